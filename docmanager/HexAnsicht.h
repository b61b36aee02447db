#pragma once
// The preview's hex view: a table of 16 bytes a row (characters, hex pairs,
// offset) over THexPuffer. Cell texts are made when painted, so a file of
// millions of rows costs no memory per row.
#include "docmanager/HexPuffer.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>

class QMenu;
class TZeilenAuswahl;

class THexModell : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit THexModell(THexPuffer& puffer, QObject* parent = nullptr) : QAbstractTableModel(parent), m_puffer(puffer) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  // After a new load: the row count follows the buffer.
  void Neu();
  void ZeileGeaendert(int zeile);
  std::function<void(int zeile, int spalte)> OnNeuerText;

private:
  THexPuffer& m_puffer;
  int m_zeilen = 0;
};

class THexAnsicht : public QTableView {
  Q_OBJECT
public:
  explicit THexAnsicht(QWidget* parent = nullptr);

  THexPuffer Puffer;
  THexModell* Modell = nullptr;
  QMenu* PopupMenuH = nullptr;

  // LadeDateiInBuffer and SetzeTabelleHAnzahlZeilen in one. The window's events
  // run between the pieces read; after a second the progress shows in the
  // status text. Esc or Abbruch stops the load and the view keeps what it
  // showed. A call while a load runs is refused.
  bool LadeDatei(const QString& datei, QString* fehler = nullptr);
  bool Laedt() const { return m_laedt; }
  void SetzeTabelleHAnzahlZeilen();
  int FokusZeile() const;
  int FokusSpalte() const;
  QList<int> MarkierteZeilen() const;
  int AnzahlMarkiert() const;
  // Focuses and solely selects a row at a column.
  void FokussiereZelle(int zeile, int spalte);
  void HEXZeigeZeilevonZeilen();
  void TabelleHFocusChanged();
  // The three row copies of the menu.
  void ZeilenKopieren(THexPuffer::KopierArt art);
  void AlleAnwaehlen();
  void AlleAbwaehlen();
  void MarkierungUmkehren();
  // Writes the bytes; on failure the file stays, the error is logged and false comes back.
  bool Sichern(const QString& datei);

  int HotZeile() const { return m_hot; }

  std::function<void()> OnGeaendert;                       // a byte changed: enable saving
  std::function<void(const QString&)> OnStatusText;       // last panel of the window's status bar
  std::function<void(const QString&)> OnZeilenLabel;      // the preview's size label
  std::function<void()> OnKlick;                          // LastFocus := the hex view
  std::function<void(const QString& FehlerM1, const QString& FehlerM2)> FehlerProdo;
  std::function<bool()> Abbruch;  // asked between the pieces of a load: true stops it

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) override;

private:
  void Tippen(QChar zeichen);
  void ZwischenablageTaste(bool einfuegen);
  void Geaendert(int zeile);
  int m_hot = -1;
  bool m_laedt = false;
  TZeilenAuswahl* m_auswahl = nullptr;
};
