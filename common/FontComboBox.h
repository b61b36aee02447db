#pragma once
// Two drawn descendants of the history combo box: a font box that lists the
// font families with a type glyph, can show each name in its own font, and
// keeps the fonts chosen while it exists on top above a separator; and a box
// whose owner paints a picture into a strip left of the edit text.
#include "common/CComboBox.h"

#include <QFont>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <functional>

// One font family as the font box sees it.
struct TSchriftFamilie {
  QString Name;
  bool Skalierbar = true;   // outline font (the TrueType glyph)
  bool Festbreite = false;  // fixed pitch
  bool Symbol = false;      // symbol characters only
};
// The families of the system; tests put their own list here (empty: the font database).
void SetzeSchriftQuelle(std::function<QList<TSchriftFamilie>()> quelle);

class TFontComboBox : public TCComboBox {
  Q_OBJECT
public:
  enum class TFontDevice { fdScreen, fdPrinter };
  enum class TFontType { ftAll, ftTrueType, ftFixedPitch, ftPrinter };
  enum class TShowStyle { ssFontName, ssFontSample, ssFontNameAndSample };
  // Flags each item carries, as the font enumeration gives them.
  static constexpr int kTrueType = 0x04;
  static constexpr int kVariablePitch = 0x01;  // clear: fixed pitch

  explicit TFontComboBox(QWidget* parent = nullptr);

  TFontDevice FontDevice() const { return FFontDevice; }
  void SetFontDevice(TFontDevice v);
  TFontType FontType() const { return FFontType; }
  void SetFontType(TFontType v);
  bool ShowSymbolFonts() const { return FShowSymbolFonts; }
  void SetShowSymbolFonts(bool v);
  TShowStyle ShowStyle() const { return FShowStyle; }
  void SetShowStyle(TShowStyle v);
  QString SampleText() const { return FSampleText; }
  void SetSampleText(const QString& v);
  QString SelectedFontName();
  void SetSelectedFontName(const QString& name);
  QFont SelectedFont();
  void SetSelectedFont(const QFont& f);
  // Index of the last recently used entry on top (-1: none).
  int MruCount() const { return FMruCount; }

  // Lists the families anew (the selected name stays).
  void Rebuild();
  virtual void EnumerateFonts();
  QPixmap Glyph(int flags) const;

protected:
  void changeEvent(QEvent* e) override;

private:
  void PromoteSelectedFont();
  void LoadTypeGlyphs();

  TFontDevice FFontDevice = TFontDevice::fdScreen;
  TFontType FFontType = TFontType::ftAll;
  bool FShowSymbolFonts = true;
  TShowStyle FShowStyle = TShowStyle::ssFontNameAndSample;
  QString FSampleText = QStringLiteral("AaBbYyZzIi0189");
  QFont FSelFont;
  QPixmap FTrueTypeBmp, FFixedPitchBmp, FTrueTypeFixedBmp, FPrinterBmp, FDeviceBmp;
  bool FImAufbau = false;
};

// Combo box with a picture left of its edit text, painted by its owner.
class TCComboboxDraw : public TCComboBox {
  Q_OBJECT
public:
  explicit TCComboboxDraw(QWidget* parent = nullptr);
  // Called whenever the edit field repaints: the painter on the field and the strip (0, 0, 18, height).
  std::function<void(QWidget* sender, QPainter& painter, const QRect& rect)> OnDrawEditBmp;

protected:
  void EditCreated() override;
  bool MaltUeberEdit() const override;
  void MaleUeberEdit(QPainter& p) override;
};
