#pragma once
// The program's general combo box: a history of entered texts (most recent
// first) in an INI file or the registry store, three entries appended to the
// edit field's context menu (remove the entry, remove all, store the text),
// auto-completion of the edit field from the item list, a restricted entry mode
// in which only texts that begin an item can be typed, text alignment and a
// drop-down list wider than the box.
#include "common/AutoComplete.h"
#include "common/EingabeHilfen.h"
#include "common/MruRegIniFile.h"

#include <QComboBox>
#include <QPointer>
#include <functional>

class QCompleter;
class QLineEdit;
class QMenu;
class QPainter;
class QStringListModel;

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TCComboBox(QWidget* parent = nullptr);
  ~TCComboBox() override;

  // Properties.
  bool AllowEdit() const { return FAllowEdit; }
  void SetAllowEdit(bool v) { FAllowEdit = v; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  // The edit field holds its letters in this case, typed, pasted or set.
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase v);
  TAutoCompleteOptions AutoCompleteOptions() const { return FAutoCompleteOptions; }
  void SetAutoCompleteOptions(TAutoCompleteOptions v);
  int MaxHistory() const { return FMaxHistory; }
  void SetMaxHistory(int v) { FMaxHistory = v; }
  QString MruPath() const { return FMruPath; }
  void SetMruPath(const QString& v) { FMruPath = v; }
  TMruRegIniFile* MruRegIniFile() const { return FMruRegIniFile; }
  void SetMruRegIniFile(TMruRegIniFile* v) { FMruRegIniFile = v; }
  QString MruSection() const { return FMruSection; }
  void SetMruSection(const QString& v) { FMruSection = v; }
  QString MruID() const { return FMruID; }
  void SetMruID(const QString& v) { FMruID = v; }
  bool MruLoadOnEnter() const { return FMruLoadOnEnter; }
  void SetMruLoadOnEnter(bool v) { FMruLoadOnEnter = v; }
  QString RemoveItemCaption() const { return FRemoveItemCaption; }
  void SetRemoveItemCaption(const QString& v) { FRemoveItemCaption = v; }
  QString RemoveAllItemCaption() const { return FRemoveAllItemCaption; }
  void SetRemoveAllItemCaption(const QString& v) { FRemoveAllItemCaption = v; }
  QString SaveItemCaption() const { return FSaveItemCaption; }
  void SetSaveItemCaption(const QString& v) { FSaveItemCaption = v; }
  bool SelectFirstItemOnLoad() const { return FSelectFirstItemOnLoad; }
  void SetSelectFirstItemOnLoad(bool v) { FSelectFirstItemOnLoad = v; }
  int DropDownWidth() const { return FDropDownWidth; }
  virtual void SetDropDownWidth(int v);
  bool AutoUpdateMRUList() const { return FAutoUpdateMRUList; }
  void SetAutoUpdateMRUList(bool v) { FAutoUpdateMRUList = v; }
  // A second source of suggestions: the names of the file system below the typed folder.
  bool AutoCompleteFileSystem() const { return FAutoCompleteFileSystem; }
  void SetAutoCompleteFileSystem(bool v) { FAutoCompleteFileSystem = v; }
  // The box holds paths: it takes the width its layout gives it instead of its
  // longest entry's, and shows a path that does not fit shortened in the
  // middle while it has no focus, with the whole path as the hint.
  bool PfadAnzeige() const { return FPfadAnzeige; }
  void SetPfadAnzeige(bool v);

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle v);
  QString Text() const;
  void SetText(const QString& t);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int i);

  // History.
  virtual void LoadMRUList(bool AClear, bool AMoveToTop);
  virtual void SaveMRUList();
  virtual void RemoveItem();
  virtual void RemoveAllItems();
  virtual void SaveItem();
  virtual void UpdateMRUList();
  // For owners that set the properties after creation: loads the history to the top.
  virtual void Loaded();

  // Section and name set, and a store to put them in.
  bool StorageConfigured() const;
  // The edit field's standard menu with the history entries appended; the caller owns it.
  QMenu* CreateEditMenu(QWidget* parent = nullptr);
  // The suggestions the completion offers right now (empty while none are shown).
  QStringList OfferedSuggestions() const;
  bool AutoCompleteSuspended() const { return FIsDisableAutoComplete; }
  // The list drops down with the completion suspended.
  void showPopup() override;
  void hidePopup() override;

  // Raised on every change by the user (typing, choosing an item) and on the
  // corrections of the restricted mode.
  std::function<void()> OnChange;

protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  // Runs one storage operation on the linked store, or on a temporary one in
  // registry mode at MruPath; failures are swallowed (false).
  bool WithStorage(const std::function<void(TMruRegIniFile&)>& aktion);
  QString CountName() const;
  QString ItemName(int i) const;

  virtual void Change();
  virtual void DoEnter();
  virtual void DoExit();
  // The edit field was created anew (style change): hook it up.
  virtual void EditCreated();
  // Paints over the edit field after its own painting; true: something to paint.
  virtual bool MaltUeberEdit() const;
  virtual void MaleUeberEdit(QPainter& p);

  // Searches: case-sensitive exact, case-insensitive exact, case-insensitive prefix.
  int IndexOfExact(const QString& s) const;
  int IndexOfText(const QString& s) const;
  int IndexOfPrefix(const QString& s) const;
  // Moves an item with all its data; the edit text stays.
  void MoveItem(int from, int to);
  // Item index without touching the edit text or raising signals.
  void SelectQuietly(int i);
  bool Restricted() const;

  int FMruCount = -1;
  bool FDataIsLoaded = false;
  bool FUserModified = false;
  int FLastItemIndex = -1;
  QString FLastText;

private:
  bool TasteVerarbeiten(QKeyEvent* e);  // true: consumed
  bool EingeschraenkteTaste(QKeyEvent* e);
  void Vorschlagen(bool eingefuegt);
  void EnableAutoComplete();
  void DisableAutoComplete();
  QStringList Kandidaten(const QString& text) const;
  void NachBenutzerAenderung();

  bool FAllowEdit = true;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  void WendeCharCaseAn();
  TAutoCompleteOptions FAutoCompleteOptions = acoAutoSuggest;
  int FMaxHistory = 25;
  QString FMruPath;
  QPointer<TMruRegIniFile> FMruRegIniFile;
  QString FMruSection;
  QString FMruID;
  bool FMruLoadOnEnter = false;
  QString FRemoveItemCaption = QStringLiteral("&Eintrag aus Liste entfernen");
  QString FRemoveAllItemCaption = QStringLiteral("&Alle Einträge aus Liste entfernen");
  QString FSaveItemCaption = QStringLiteral("Aktuellen Eintrag in Liste speichern");
  bool FSelectFirstItemOnLoad = false;
  int FDropDownWidth = 0;
  bool FAutoUpdateMRUList = true;
  bool FAutoCompleteFileSystem = false;
  bool FPfadAnzeige = false;
  TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;

  bool FIsDisableAutoComplete = false;
  bool FImFokus = false;
  bool FListeOffen = false;
  bool FLetzteTasteFuegtEin = false;
  QCompleter* FCompleter = nullptr;
  QPointer<QLineEdit> FVerbundenesEdit;
  QStringListModel* FKandidaten = nullptr;
};
