#pragma once
// The Hurco program tree control (TabelleH) on the program's tree control over
// THurcoBaumModell: coloured drawing of the data column with the grey info
// text behind it, editing of lines, the node clipboard commands, drag and
// drop of blocks and sub-blocks, the context menus, the column layout,
// search and printing.
#include "editor/HurcoBaumModell.h"
#include "editor/HurcoSpalten.h"

#include "common/VirtualStringTree.h"

#include <QColor>
#include <array>
#include <functional>

class QMenu;
class TMemIniFile;
class THurcoBaumDelegat;

// The node clipboard: the last copied or cut block in the node stream format.
struct THurcoAblage {
  QByteArray* Strom = nullptr;
  int* Typ = nullptr;
  int* IstSatz = nullptr;
};

class THurcoBaum : public TVirtualStringTree {
  Q_OBJECT
public:
  // modell: a model of its own (taken over); nullptr gives the edit tab's.
  explicit THurcoBaum(QWidget* parent = nullptr, THurcoBaumModell* modell = nullptr);
  ~THurcoBaum() override;

  THurcoBaumModell* modell() const { return m_modell; }
  THurcoGriff fokusKnoten() const;
  bool bearbeitet() const { return state() == QAbstractItemView::EditingState; }
  void fokussiere(THurcoGriff k, bool zentriert = false);

  // Hooks of the owner.
  std::function<void(int FunktionPos)> FunktionEinfuegen;  // "Funktion Einfügen": record of the table
  std::function<void()> SuchenDialog;                      // Ctrl+F
  std::function<void(int Kontext)> Hilfe;
  std::function<TMemIniFile*()> ProgIni;                   // for "Spaltenbreite und Anordnung sichern"

  // The owner's node clipboard; without one the tree keeps its own.
  void setzeAblage(const THurcoAblage& a) { m_ablage = a; }

  // Clipboard commands on the focused node; each marks the program changed
  // and rewrites the check digit when it changed the tree.
  void Kopieren();
  void Ausschneiden();
  void Einfuegen();
  void Loeschen();
  // "Alle Unterknoten ausblenden" / "einblenden", "Zum ersten/letzten Eintrag".
  void AlleAusblenden();
  void AlleEinblenden();
  void ZumErsten();
  void ZumLetzten();

  // Drops the source tree's selected nodes after ziel (copies them when
  // kopieren); false when the drop rule refuses.
  bool Ablegen(THurcoBaum* quelle, THurcoGriff ziel, bool kopieren);

  // Finds and focuses the next (previous) matching node after the focused one.
  bool Suchen(const QString& Text, bool rueckwaerts, bool grossKlein, bool ganzesWort);
  // The find dialog's tree search: when nothing is found up to the end (start),
  // asks whether to go on from the start (end) and searches again on Yes.
  bool SuchenMitFrage(const QString& Text, bool rueckwaerts, bool grossKlein, bool ganzesWort);

  // Font, row height and colours (from the text editor and the colour profile).
  void setzeSchrift(const QFont& schrift, const QColor& hintergrund, const QColor& statisch);
  // Coloured drawing of the data column, one colour per character code.
  void setzeFarben(const std::array<QColor, 256>& farben, bool farbig);

  // Column layout in Millora.INI, section "<name>E-Spalten" unless set here.
  QString SpaltenAbschnitt;
  void SpaltenSichern(TMemIniFile& ini) const;
  void SpaltenLesen(const TMemIniFile& ini);

  // "Ze:   5/ 12": the focused node's position in tree order and the node count.
  QString StatusText() const;

  QMenu* PopupMenuH() const { return m_popup; }
  QMenu* PopupMenuColum() const { return m_popupSpalten; }

  // Prints the tree's shown lines through the print window.
  void Drucken();

  // Rows only: the line column stands left of the data column, and following
  // the data column sideways would scroll the line numbers out of sight.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
  void FokusGeaendert();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void BeginDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  void erzeugeMenues();
  void fuelleFunktionsMenue();
  bool dropErlaubt(QDropEvent* e, THurcoGriff* ziel) const;

  THurcoBaumModell* m_modell;
  THurcoBaumDelegat* m_delegat;
  QMenu* m_popup = nullptr;
  QMenu* m_funktionsMenue = nullptr;
  QMenu* m_popupSpalten = nullptr;
  QByteArray m_eigenerStrom;
  int m_eigenerTyp = -2, m_eigenerIstSatz = -2;
  THurcoAblage m_ablage;
};
