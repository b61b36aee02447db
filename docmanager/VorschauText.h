#pragma once
// The text preview: an editor with its status bar and the switches for word
// wrap and colouring. It loads a file in one read with the highlighter the
// editor services pick and saves it back in the encoding it was read with.
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class TStatusBar;
class TSynEdit;

class TVorschauText : public QWidget {
  Q_OBJECT
public:
  explicit TVorschauText(QWidget* parent = nullptr);
  ~TVorschauText() override;

  enum class Ergebnis { Geladen, Fehler, BinaereFormDatei };
  // Fills SynMemo1. A form file in binary form is not loaded: the caller shows
  // it in the hex view. Fehler: the file could not be read (reason in *fehler).
  Ergebnis LadeTextvonDateiInSynMemo(const QString& Datei, QString* fehler = nullptr);
  // Empties the view (the preview's reset).
  void Leeren();
  // Writes the text to Datei through a temporary file; on failure the file stays
  // as it was, the error is logged and the text stays modified.
  bool Sichern(const QString& Datei);
  void SetzeZeilenumbruch(bool an);
  void CheckBoxZUClick();
  void CheckBoxFarbigSClick(bool vomBenutzer = true);

  TSynEdit* SynMemo1 = nullptr;
  TStatusBar* StatusBarSynMemo = nullptr;
  QCheckBox* CheckBoxZU = nullptr;
  QCheckBox* CheckBoxFarbigS = nullptr;
  bool SynDfmSyn1DFMGeladen = false;
  bool SynDfmSyn1DFMWasText = false;

  // The editor took the focus (the window's LastFocus).
  std::function<void()> OnEnter;
  // Name whose extension picks the highlighter when "Farbig" is ticked (the
  // preview's caption); the loaded file when unset.
  std::function<QString()> AnzeigeName;
  std::function<void(const QString& FehlerM1, const QString& FehlerM2)> FehlerProdo;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QString m_datei;
};

// "Sichern als" of the text or hex view: asks for the new name, starting at the
// shown file; empty when cancelled.
QString VorschauSichernAlsName(const QString& LetzteVorschauDatei);
