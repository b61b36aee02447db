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

#include <utility>
#include <vector>

class TSynEdit;

// Sets the pane's rows in one step; the pane keeps its line-end format,
// encoding and modified flag.
void PaneZeilenSetzen(TSynEdit& pane, const QStringList& zeilen);

// Inserts a placeholder row at each of the given rows (ascending; the rows the
// placeholders have once all are in). A new row has line state 0.
void PlatzhalterZeilenEinfuegen(TSynEdit& pane, const QVector<int>& zeilen);
// Takes every placeholder row out of the pane; false when it had none.
bool PlatzhalterZeilenEntfernen(TSynEdit& pane);

// Brings a pane of plain row numbers (ZeilenNummern, no flag yet) to the
// given number of rows in place: the missing rows go at its end, and the
// flagged rows get their flag (the right one in the right pane). False, with
// the pane unchanged, when it shows anything else or more rows.
bool NummernInPaneSetzen(TSynEdit& pane, int anzahl, const QVector<ZeilenFlagge>& flaggen, bool rechts);

// The rows of a pane for a compare run, decoded in one piece: the rows point
// into `text` and are valid only while it lives; a large text lies in huge pages.
struct PaneZeilen {
  PaneZeilen() = default;
  PaneZeilen(PaneZeilen&&) = default;
  PaneZeilen& operator=(PaneZeilen&&) = default;
  std::vector<char16_t, TGrossSpeicher<char16_t>> text;
  QStringList zeilen;
  THashListe hashes;  // LineHash of every row, when asked for
};
// ohnePlatzhalter leaves the placeholder rows out.
PaneZeilen LiesPaneZeilen(const TSynEdit& pane, bool ohnePlatzhalter, bool mitHashes = false);
// Both panes at once, the second on a worker thread that is done on return.
std::pair<PaneZeilen, PaneZeilen> LiesPaneZeilen(const TSynEdit& pane1, const TSynEdit& pane2, bool ohnePlatzhalter,
                                                 bool mitHashes);

// The rows of a pane for a compare run, read in its document: no decoded copy
// and no string per row. The rows are hashed from their bytes, so the
// hashes match only those of another pane. A run that processes events may
// see the pane edited: from then on the rows read as empty and Veraltet()
// tells the run's result is void.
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

private:
  struct Zeile {
    qsizetype anfang;
    qsizetype laenge;
  };
  QByteArrayView Bytes(int i) const;
  const char* m_daten = "";
  std::vector<Zeile, TGrossSpeicher<Zeile>> m_zeilen;
  bool m_veraltet = false;
  QMetaObject::Connection m_beobachter;
};
