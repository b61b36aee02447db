#pragma once
// Colour picker on the history combo box: a custom entry that opens the
// colour dialog, a default entry, the 16 standard and 25 system colours with
// German names, and up to 16 user colours kept in the history storage.
#include "common/CComboBox.h"

#include <QColor>
#include <array>
#include <functional>

class QColorDialog;

struct TColorRec {
  QString Name;
  quint32 Color = 0;
};

class TColorComboBox;

// The display names of the entries.
class TColorNames {
public:
  TColorNames();
  // Names and flags of another set; renames the entries of an attached box.
  void Assign(const TColorNames& quelle);

  QString Default() const { return FDefault; }
  void SetDefault(const QString& v);
  QString Custom() const { return FCustom; }
  void SetCustom(const QString& v);
  QString GetStdColor(int i) const;
  void SetStdColor(int i, const QString& v);  // 0 Black ... 15 White
  QString GetSysColor(int k) const;
  void SetSysColor(int k, const QString& v);  // 0 ScrollBar ... 24 InfoBk

  bool ShowSysColors = true;
  bool ShowDefaultColor = true;
  bool ShowCustomColor = true;

private:
  friend class TColorComboBox;
  TColorComboBox* FComboBox = nullptr;
  QString FDefault, FCustom;
  std::array<QString, 16> FStdColors;
  std::array<QString, 25> FSysColors;
};

// Options of the colour dialog, one bit each: the custom-colour part shown at
// once, that part kept closed, a "Hilfe" button; solid and any colour only
// concern palette displays and change nothing here.
enum TColorDialogOption : int { cdFullOpen = 1, cdPreventFullOpen = 2, cdShowHelp = 4, cdSolidColor = 8, cdAnyColor = 16 };
using TColorDialogOptions = int;
// Sets up Qt's colour dialog for the options; hilfeKontext is the topic of its "Hilfe" button.
void RichteFarbDialogEin(QColorDialog& d, TColorDialogOptions optionen, int hilfeKontext);

class TColorComboBox : public TCComboBox {
  Q_OBJECT
public:
  explicit TColorComboBox(QWidget* parent = nullptr);
  ~TColorComboBox() override;

  static const std::array<TColorRec, 16>& StandardFarben();
  static const std::array<TColorRec, 25>& SystemFarben();

  TColorNames& ColorNames() { return FColorNames; }
  void SetColorNames(const TColorNames& v) { FColorNames.Assign(v); }
  quint32 CustomColor() const { return FCustomColor; }
  void SetCustomColor(quint32 v);
  quint32 DefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(quint32 v);
  bool ShowColorNames() const { return FShowColorNames; }
  void SetShowColorNames(bool v);
  bool ShowCustomColor() const { return FShowCustomColor; }
  void SetShowCustomColor(bool v);
  bool ShowDefaultColor() const { return FShowDefaultColor; }
  void SetShowDefaultColor(bool v);
  TColorDialogOptions ColorDlgOptions() const { return FColorDlgOptions; }
  void SetColorDlgOptions(TColorDialogOptions v) { FColorDlgOptions = v; }
  bool ShowSysColors() const { return FShowSysColors; }
  void SetShowSysColors(bool v);
  quint32 SelectedColor() const;
  void SetSelectedColor(quint32 v);
  QString SelectedColorString() const;
  void SetSelectedColorString(const QString& v);

  // User slots 0 to 15 (other indexes: setters ignore them, getters answer slot 0).
  QString GetCustomColorsName(int i) const;
  void SetCustomColorsName(int i, const QString& v);
  quint32 GetCustomColors(int i) const;
  void SetCustomColors(int i, quint32 v);
  // Rebuilds the list (and loads the history when it is configured).
  void SetLoaded() { Loaded(); }
  void Loaded() override;
  quint32 GetItemColor(int index) const;

  void LoadMRUList(bool AClear, bool AMoveToTop) override;
  void SaveMRUList() override;
  void RemoveItem() override;
  void RemoveAllItems() override;
  void UpdateMRUList() override;

  // The colour dialog; tests put a scripted one here. True: a colour was chosen.
  std::function<bool(QColor& farbe)> OnColorDialog;

  // What an entry is; the names may change, the kinds do not.
  enum class Art { Benutzer, Standard, StandardFarbe, SystemFarbe, Benutzerfarbe };
  int EntryIndex(Art art, int nummer = 0) const;
  void RenameEntry(int index, const QString& name);

private:
  void SyncCustomColorItems();
  void SetzeFarbe(int index, quint32 farbe);
  void FuegeEin(int index, const QString& name, quint32 farbe, Art art, int nummer);
  void FarbDialog();
  static constexpr quint32 kFrei = 0xFFFFFF;

  TColorNames FColorNames;
  quint32 FCustomColor = 0;
  quint32 FDefaultColor = 0;
  bool FShowColorNames = true;
  bool FShowCustomColor = true;
  bool FShowDefaultColor = true;
  bool FShowSysColors = true;
  TColorDialogOptions FColorDlgOptions = cdFullOpen;
  bool FStoreColorNames = false;
  std::array<TColorRec, 16> FStdCustomColorItems;
};
