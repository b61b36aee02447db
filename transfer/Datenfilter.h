#pragma once
// The dialog that edits one data filter as a two-column table of search and
// replace items ("Datenfilter bearbeiten / erstellen").
#include "transfer/FilterDaten.h"
#include "transfer/TransferUmgebung.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class TDatenfilter1 : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHilfeKontext = 7151;

  explicit TDatenfilter1(const TransferUmgebung& Umgebung, QWidget* parent = nullptr);

  // Fills the table from a filter's two lists; pairs without a search item are left out.
  void ZerlegeFilterDaten(const QString& FilterSuchen, const QString& FilterErsetzen);
  // The two lists of the table, each with one item per row.
  void ErstelleFilterDaten(QString& FilterSuchen, QString& FilterErsetzen) const;
  QList<TFilterPaar> Zeilen() const;

  void NeuClick();
  void LoeschenClick();
  void NachUntenClick();
  void NachObenClick();
  void SZZeichenClick();
  void PlatzhalterClick();
  void UebernehmenClick();
  void HilfeClick();

  QListWidget* ListBox1;  // "Suchen nach:"
  QListWidget* ListBox2;  // "Ersetzen durch:"
  QLineEdit* EditSuch;
  QLineEdit* EditErsetz;
  QPushButton* BitBtnNeu;
  QPushButton* BitBtnLoeschen;
  QPushButton* BitBtnNachUnten;
  QPushButton* BitBtnNachOben;
  QPushButton* BitBtnSZZeichen;
  QPushButton* BitBtnPlatzhalter;
  QPushButton* BitBtnUebernehmen;
  QPushButton* BitBtnAbbrechen;
  QPushButton* BitBtnHilfe;

protected:
  void showEvent(QShowEvent* ev) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

private:
  void waehleZeile(int zeile);
  void zeigeZeile(int zeile);
  void tauscheZeilen(int a, int b);
  void fuegeEin(QLineEdit* edit, const QString& text);
  void uebernimmEdit(QLineEdit* edit);

  TransferUmgebung m_umgebung;
  bool m_synchronisiere = false;
};

// Edits a filter's two lists in the dialog (modal); true, with both lists
// rewritten, when the user took the table over.
bool BearbeiteDatenfilter(QString& FilterSuchen, QString& FilterErsetzen, const TransferUmgebung& Umgebung,
                          QWidget* parent = nullptr);
