#pragma once
// What a compare run reads from an editor pane and puts into it. Placeholder
// rows go in, and out again, where they stand: the other rows, their line
// states and markers stay as they are, and a large pane is not set anew for
// the few rows a compare adds.
#include "compare/ZeilenVergleich.h"
#include "compare/Diff.h"
#include "platform/GrossSpeicher.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>
#include <vector>

class TSynEdit;

// Sets the pane's rows in one step; the pane keeps its line-end format,
// encoding and modified flag.
void PaneZeilenSetzen(TSynEdit& pane, const QStringList& zeilen);

// A placeholder row carries this bit in its line state (the program compare
// window keeps split marks in bit 0, single-row colouring in bit 1 and its
// colouring passes from bit 4 on). A row is a placeholder while it has the bit
// and still reads as one: a line of a file whose text is the placeholder's is
// a line like any other, and a placeholder row the user typed over is text.
constexpr long kPlatzhalterZustand = 4;
bool IstPlatzhalterZeile(const TSynEdit& pane, int zeile);
// Gives row zeile the placeholder bit or takes it away; its other bits stay.
void SetzePlatzhalterZustand(TSynEdit& pane, int zeile, bool an);
// For each row of the pane whether it is a placeholder row.
QVector<bool> PlatzhalterZeilen(const TSynEdit& pane);
// The pane's rows but its placeholder rows, joined by CR LF.
QString TextOhnePlatzhalter(const TSynEdit& pane);

// Told how many rows of how many are in so far.
using EinfuegeSchritt = std::function<void(qint64 erledigt, qint64 gesamt)>;
// Inserts a placeholder row at each of the given rows (ascending; the rows the
// placeholders have once all are in). A new row has the placeholder state only.
// Large runs go in in pieces, each told to schritt.
void PlatzhalterZeilenEinfuegen(TSynEdit& pane, const QVector<int>& zeilen, const EinfuegeSchritt& schritt = {});
// Takes every placeholder row out of the pane; false when it had none.
bool PlatzhalterZeilenEntfernen(TSynEdit& pane);

// After a compare both panes stay equally long: the shorter gets placeholder
// rows at its end, or the longer loses the placeholder rows standing at its end.
void TextZeilenGleichSetzen(TSynEdit& p1, TSynEdit& p2);

// Brings a pane of plain row numbers (ZeilenNummern, no flag yet) to the
// given number of rows in place: the missing rows go at its end, and the
// flagged rows get their flag (the right one in the right pane). False, with
// the pane unchanged, when it shows anything else or more rows.
bool NummernInPaneSetzen(TSynEdit& pane, int anzahl, const QVector<ZeilenFlagge>& flaggen, bool rechts);

// The rows of a pane for a compare run, read in its document: no copy and no
// string per row until the texts are asked for. The rows are hashed from
// their bytes, so the hashes match only those of another pane. A run that
// processes events may see the pane edited: from then on the rows read as
// empty and Veraltet() tells the run's result is void.
class PaneZeilenQuelle final : public ZeilenQuelle {
public:
  // ohnePlatzhalter leaves the placeholder rows out.
  PaneZeilenQuelle(TSynEdit& pane, bool ohnePlatzhalter);
  ~PaneZeilenQuelle() override;
  PaneZeilenQuelle(const PaneZeilenQuelle&) = delete;
  PaneZeilenQuelle& operator=(const PaneZeilenQuelle&) = delete;
  int Anzahl() const override { return int(m_zeilen.size()); }
  QString Text(int i) const override;
  qsizetype Laenge(int i) const override;
  THashListe Hashes() const override;
  bool Gleich(int i, const ZeilenQuelle& b, int j) const override;
  bool Veraltet() const { return m_veraltet; }

  // All rows decoded, in one piece: the strings point into a text this
  // object keeps, valid while it lives; a large text lies in huge pages.
  const QStringList& Texte();
  // Texte() and Hashes() of both at once, the second on a worker thread that
  // is done on return; nothing may edit the panes before.
  static void TexteUndHashes(PaneZeilenQuelle& a, PaneZeilenQuelle& b);

private:
  struct Zeile {
    qsizetype anfang;
    qsizetype laenge;
  };
  QByteArrayView Bytes(int i) const;
  void Vorbereiten();
  const char* m_daten = "";
  std::vector<Zeile, TGrossSpeicher<Zeile>> m_zeilen;
  bool m_veraltet = false;
  QMetaObject::Connection m_beobachter;
  bool m_dekodiert = false;
  std::vector<char16_t, TGrossSpeicher<char16_t>> m_text;
  QStringList m_texte;
  THashListe m_hashes;
};
