#pragma once
// The Hurco program tree as an item model: three columns ("Daten",
// "Bemerkung", "Zeile"), remarks from the function table looked up by name
// when a text is asked for, editing of lines, the node clipboard, deleting
// with the focus rule, drops, search and the check digit after every change.
#include "editor/HurcoFunktionen.h"
#include "editor/HurcoProgramm.h"
#include "editor/HurcoPruefziffer.h"

#include <QAbstractItemModel>
#include <functional>

class THurcoBaumModell : public QAbstractItemModel {
  Q_OBJECT
public:
  enum Spalte { SpalteDaten = 0, SpalteBemerkung = 1, SpalteZeile = 2, SpaltenAnzahl = 3 };
  enum Rolle { InfoRolle = Qt::UserRole + 1 };
  // Format of dragged nodes: a count, then the node stream of each.
  static inline const QString kMimeTyp = QStringLiteral("application/x-millora-hurco-knoten");

  explicit THurcoBaumModell(QObject* parent = nullptr);
  ~THurcoBaumModell() override;

  THurcoGriff wurzel() const { return m_wurzel; }
  THurcoGriff knoten(const QModelIndex& i) const;
  QModelIndex indexVon(THurcoGriff k, int spalte = 0) const;
  // Node count and the 1-based position of k in tree order (0 for none); the
  // counts in front of each root-level node are kept until the rows change,
  // so a focus change in a big program does not count the whole tree.
  qint64 knotenAnzahl() const;
  qint64 position(THurcoGriff k) const;

  // The remark source; nullptr: remarks are the type lines.
  void setzeFunktionen(const THurcoFunktionen* f) { m_funktionen = f; }
  const THurcoFunktionen* funktionen() const { return m_funktionen; }

  // Replaces the tree by the nodes of a program text (remarks filled in).
  THurcoLeseErgebnis ladeText(QStringView Text);
  // Replaces the tree by the given nodes.
  void setzeBaum(std::unique_ptr<THurcoKnoten> wurzel);
  // Changes the nodes outside the model's own operations (a compare run);
  // the views read the tree anew afterwards.
  void umbauen(const std::function<void(THurcoGriff wurzel)>& f);
  void leeren();

  // Recount, check digit, program lines.
  void satzMENeu();
  THurcoPruefung pruefziffer(bool Eintragen, bool Pruefen);
  QStringList programmZeilen() const { return HurcoBaumInZeilen(m_wurzel); }

  // Node clipboard: a block or sub-block with its subtree; false for a line.
  static bool kopiere(THurcoGriff k, QByteArray& Strom);
  // Inserts the streamed nodes after ziel as its following siblings; nullptr
  // when ziel is no block or sub-block or the stream holds no node.
  THurcoGriff einfuegenNach(THurcoGriff ziel, const QByteArray& Strom);
  // Inserts k as child pos of eltern (nullptr: the root level); pos is clamped.
  THurcoGriff einfuegenKnoten(THurcoGriff eltern, int pos, std::unique_ptr<THurcoKnoten> k);
  // Deletes the node with its subtree; returns the node to focus: its next
  // sibling, else its parent's next sibling, else the first node (or none).
  THurcoGriff loesche(THurcoGriff k);
  // Drop rule: blocks on blocks, sub-blocks on sub-blocks of their family.
  static bool dropErlaubt(THurcoGriff quelle, THurcoGriff ziel);
  // Moves (or copies) the nodes to directly after ziel, keeping their order.
  THurcoGriff verschiebeNach(const QList<THurcoGriff>& knoten, THurcoGriff ziel, bool kopieren);

  // Tree search from the node after (before) start; nullptr when none matches.
  THurcoGriff suche(THurcoGriff start, const QString& Text, bool rueckwaerts, bool grossKlein,
                      bool ganzesWort) const;

  // Cell texts and the remark refresh that precedes them.
  QString zellText(THurcoGriff k, int spalte) const;
  void bemerkungAuffrischen(THurcoGriff k) const;

  // Runs after every change by the user: recomputes and writes the check digit
  // and tells the owner (Geaendert).
  void nachAenderung();

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override;
  Qt::DropActions supportedDragActions() const override;

Q_SIGNALS:
  // The program was changed by the user (edit, drop, paste, delete).
  void Geaendert();

private:
  void meldeZiffernZeile();
  const std::vector<qint64>& praefix() const;
  THurcoKnoten m_wurzel;
  mutable std::vector<qint64> m_praefix;  // nodes in front of root-level node i; back(): all
  mutable bool m_praefixGueltig = false;
  const THurcoFunktionen* m_funktionen = nullptr;
};

// Decodes dragged nodes; empty for foreign or damaged data.
std::vector<std::unique_ptr<THurcoKnoten>> HurcoKnotenAusMime(const QByteArray& daten);
