#pragma once
// Line compare of the two compare windows, without their panes: two line
// lists are hashed, aligned by the difference engine with placeholder rows so
// that both sides of every record share one row, and the differing rows come
// back as marks, flags, colour ranges and result texts that the window puts
// on its panes. Changed rows are compared word by word.
#include "compare/Diff.h"
#include "compare/WortVergleich.h"
#include "common/Platzhalter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>


// Asked at every cancel point of a run; true stops it.
using AbbruchPruefung = std::function<bool()>;
// Steps of a compare run whose progress a window may show.
// Anzeigen: the result goes into the panes (placeholder rows, marks, colours).
enum class VergleichsAbschnitt { Suche, Ausrichten, Markieren, Anzeigen };
// How far a step is: erledigt of gesamt. Told at every look of the engine at
// pending events and every few thousand rows of the steps after it.
using FortschrittMeldung = std::function<void(VergleichsAbschnitt, qint64 erledigt, qint64 gesamt)>;
// Esc is down right now (the program compare window stops on it without asking).
bool EscGedrueckt();

// Folder mode: the name column of a listing line, that is the text before the
// " (" that opens its date part; empty for a line without one.
QString VerzeichnisSchluessel(const QString& zeile);
// One hash per line: the whole line, or in folder mode its name column without case.
THashListe HashListeAufbauen(const QStringList& zeilen, bool verzeichnisModus);
// The file a folder-listing row names below ordner: the name column with its
// marker groups turned back; empty for a placeholder, a folder or a file gone.
QString DateiAusVerzeichnisZeile(const QString& ordner, const QString& zeile);

// Runs the engine over the two hash lists and rebuilds both line lists in one
// pass with a placeholder opposite every add and delete, so that record r
// stands in row r on both sides. False when the engine run was refused or
// cancelled (nothing inserted) or `abbruch` stopped it after a record (rows up
// to there aligned, the rest as they were). Two empty lists need no run.
// Lines match only when their texts (in folder mode the name columns without
// case) are equal, whatever their hashes say. The rows given a placeholder
// go into platzhalter1 / platzhalter2 (ascending) when asked for, so a window
// can insert them into a pane that still shows the rows as they were.
bool ZeilenAusrichten(TDiff& Diff, const THashListe& hashlist1, const THashListe& hashlist2,
                      QStringList& zeilen1, QStringList& zeilen2, const AbbruchPruefung& abbruch,
                      bool verzeichnisModus = false, QVector<int>* platzhalter1 = nullptr,
                      QVector<int>* platzhalter2 = nullptr, const FortschrittMeldung& fortschritt = {});

// --- file compare window ------------------------------------------------------

// Gutter marks of the file compare window.
enum ZeilenMarkenArt : int {
  MarkeKeine = 0,
  MarkeNurHier = 1,      // the line exists only on this side
  MarkePlatzhalter = 2,  // the row stands in for a line of the other side
  MarkeGeaendert = 3,
  MarkeZuLang = 4,       // changed, too long for the word compare
};

// Changed rows longer than this on either side get MarkeZuLang and no word compare.
constexpr int kMaxWortVergleichLaenge = 1000;

struct ZeilenMarke {
  int zeile = 0;  // 0-based row
  int art = MarkeKeine;
  bool operator==(const ZeilenMarke&) const = default;
};

// Info states of the file compare window.
enum VergleichInfoTyp : int {
  InfoNochKeinVergleich = 1,
  InfoInArbeit = 2,
  InfoAbgebrochen = 3,
  InfoFehler = 4,
  InfoIdentisch = 5,
  InfoUngleich = 6,
};
// Text of the window's status bar, and the caption of its info panel.
QString VergleichInfoText(int typ, int anzahl);
QString VergleichInfoPanelText(int typ);

struct DateiVergleichErgebnis {
  QStringList zeilen1, zeilen2;  // the panes' rows afterwards
  // The rows of zeilen1 / zeilen2 that are new placeholders, ascending.
  QVector<int> platzhalter1, platzhalter2;
  QVector<ZeilenMarke> marken1, marken2;
  QVector<FarbBereich> farben1, farben2;
  int ungleich = 0;
  int infoTyp = InfoNochKeinVergleich;
  int infoAnzahl = 0;
  // Panel 4 of the pane status bars; info states 1 to 4 empty them.
  QString panel1, panel2;
  bool abgebrochen = false;
  // Completed without any difference: the window may owe its notices
  // (GleichheitsHinweise).
  bool identisch = false;
  // Started while a run of the same window was in progress: nothing was done
  // and the window changes nothing.
  bool abgewiesen = false;
};

// The notices after an identical compare of two loaded files whose encoding or
// line end differ; each at most once per window (the flag remembers).
QStringList GleichheitsHinweise(bool& VergleichKodZeilGemeldet, bool verzeichnisModus, const QString& GeladenerDateiName1,
                                const QString& GeladenerDateiName2, bool kodierungVerschieden, bool formatVerschieden);

// The compare of the file compare window.
class DateiVergleich {
public:
  TDiff Diff;
  TDiff DiffW;
  bool VerzeichnisGeladen = false;
  // The row as the editor shows it (tabs expanded), on which the word compare
  // and the colour ranges work; unset: the row as it is.
  std::function<QString(const QString&)> Expandiere;
  // Asked before each step and after every row; the window asks whether to
  // cancel when Esc was pressed during the run.
  AbbruchPruefung Abbruch;
  FortschrittMeldung Fortschritt;

  // The rows of both panes without placeholder rows; nurZeilen compares row
  // by row without alignment (Shift). A start from the event processing of a
  // running compare is turned away. Throws what the engine throws.
  // hashes1 / hashes2, when given, are hashes of the rows made alike on both
  // sides (equal rows, equal hashes), taken instead of making them again (not
  // in folder mode, whose hashes are other).
  DateiVergleichErgebnis Vergleichen(const QStringList& zeilen1, const QStringList& zeilen2, bool nurZeilen,
                                     const THashListe* hashes1 = nullptr, const THashListe* hashes2 = nullptr);
  bool Laeuft() const { return fLaeuft; }
  // Word compare of one row pair, as after an edit of a compared row.
  bool VergleichenZeileWoerter(int zeile, const QString& zeile1, const QString& zeile2,
                               QVector<FarbBereich>& farben1, QVector<FarbBereich>& farben2);
  // Marks and word colours of a changed row pair: MarkeZuLang without colours for
  // rows too long for the word compare.
  void MarkiereGeaendert(DateiVergleichErgebnis& e, int j, const QString& z1, const QString& z2);

private:
  bool VergleicheZeilen(DateiVergleichErgebnis& e);
  bool VergleicheNurZeilen(DateiVergleichErgebnis& e);
  QString Angezeigt(const QString& zeile) const { return Expandiere ? Expandiere(zeile) : zeile; }
  bool Abbrechen() const { return Abbruch && Abbruch(); }
  bool fLaeuft = false;
};

// --- program compare window ---------------------------------------------------

// Line-number rows von..bis: two blanks and the number, padded to five characters up to 999.
QStringList ZeilenNummern(int bis, int von = 1);
// The rows von..bis as the editor's document holds them (UTF-8 joined by LF),
// for a pane set in one step.
QByteArray ZeilenNummernDokument(int bis, int von = 1);
// The same text handed on in pieces, none of it held whole; and its length.
void ZeilenNummernStuecke(int bis, int von, const std::function<void(QByteArrayView)>& abgeben);
qsizetype ZeilenNummernLaenge(int bis, int von = 1);

enum class LabelFarbe { Standard, Rot, Gruen };

// The rows of one side of the program compare, read where they lie.
class ZeilenQuelle {
public:
  virtual ~ZeilenQuelle() = default;
  virtual int Anzahl() const = 0;
  virtual QString Text(int i) const = 0;
  // Characters of row i.
  virtual qsizetype Laenge(int i) const { return Text(i).size(); }
  // One hash per row; equal rows have equal hashes.
  virtual THashListe Hashes() const;
  // Row i holds the text of row j of b.
  virtual bool Gleich(int i, const ZeilenQuelle& b, int j) const { return Text(i) == b.Text(j); }
};

// The rows of a list.
class ListenZeilen final : public ZeilenQuelle {
public:
  explicit ListenZeilen(const QStringList& zeilen) : m_zeilen(zeilen) {}
  int Anzahl() const override { return int(m_zeilen.size()); }
  QString Text(int i) const override { return m_zeilen[i]; }
  qsizetype Laenge(int i) const override { return m_zeilen[i].size(); }
  THashListe Hashes() const override { return HashListeAufbauen(m_zeilen, false); }

private:
  const QStringList& m_zeilen;
};

// The flags of a differing row in the left and the right number pane.
struct ZeilenFlagge {
  int zeile = 0;
  QChar links, rechts;
  bool operator==(const ZeilenFlagge&) const = default;
};

struct ProgrammVergleichErgebnis {
  // Rows of both text panes afterwards and their number panes with the flags
  // set; left empty by a run on ZeilenQuelle, which gives zeilen and flaggen.
  QStringList zeilen1, zeilen3;
  QStringList nummern2, nummern4;
  int zeilen = 0;                  // rows of text pane 1 afterwards
  QVector<int> platzhalter1, platzhalter3;  // the rows of them that are new placeholders
  QVector<ZeilenFlagge> flaggen;   // ascending by row
  // Where each row of the aligned panes starts in their texts (rows joined by
  // one separator), and where the text would go on after the last row marked.
  QVector<qsizetype> anfang1, anfang3;
  // Offsets into the panes' texts, rows joined by one separator character.
  QVector<TextBereich> rot;        // red number rows, the same in both number panes
  QVector<TextBereich> hintergrund1, hintergrund3;  // difference background
  QVector<TextBereich> kommentar1, kommentar3;      // placeholder text in the comment colour
  // The alignment ran to its end: the window colours the text panes and then
  // applies the ranges above.
  bool ausgerichtet = false;
  // Not aligned, or stopped before every row was marked.
  bool abgebrochen = false;
  // Started while a run was in progress: nothing done, nothing to change.
  bool abgewiesen = false;
  int ungleich = 0;
  QString LabelVergl = QStringLiteral("Noch kein Vergleich");
  LabelFarbe LabelVerglFarbe = LabelFarbe::Standard;
  QString LabelVergl1, LabelVergl3;
};

// The text compare of the program compare window.
class ProgrammVergleich {
public:
  // Line counts further apart than this make the window ask before aligning.
  static constexpr int kGrosseZeilendifferenz = 3000;

  TDiff Diff;
  TDiff DiffW;
  bool VerzeichnisGeladen = false;
  AbbruchPruefung Abbruch = EscGedrueckt;
  FortschrittMeldung Fortschritt;

  // The rows of both text panes without placeholder rows. A start from the
  // event processing of a running compare is turned away. Throws what the
  // engine throws.
  ProgrammVergleichErgebnis Vergleichen(const QStringList& zeilen1, const QStringList& zeilen3);
  // The same on rows read where they lie, with no list of them made.
  ProgrammVergleichErgebnis Vergleichen(const ZeilenQuelle& q1, const ZeilenQuelle& q3);
  bool Laeuft() const { return fLaeuft; }

private:
  ProgrammVergleichErgebnis Vergleiche(const ZeilenQuelle& q1, const ZeilenQuelle& q3, bool mitListen);
  bool VergleicheZeilen(const ZeilenQuelle& q1, const ZeilenQuelle& q3, ProgrammVergleichErgebnis& e);
  bool Abbrechen() const { return Abbruch && Abbruch(); }
  bool fLaeuft = false;
};
