/*
 * Hashes two sets of lines, has the engine align them and turns its records into rows, marks,
 * flags, colour ranges and result texts. A run walks the records twice: first to place a
 * placeholder opposite every add and delete, then to mark the rows that differ. The second walk
 * takes record j for row j, so it follows only a complete first one. The file compare rebuilds
 * string lists and marks by row number, while the program compare reads through ZeilenQuelle and
 * keeps running offsets into the joined texts. Both hold a Lauf for the whole run, which empties
 * the line engine at the end, so whatever the window needs must be in the result by then.
 */
#include "compare/ZeilenVergleich.h"

#include "compare/LineHash.h"
#include "common/HexCodeText.h"
#include "common/Mil_VAR.h"
#include "platform/TastenStatus.h"

#include <QFileInfo>
#include <QLocale>

#include <utility>

namespace {
// Marks the run and empties the line engine on every way out: between runs
// it holds nothing. The engine's progress goes to the window meanwhile.
struct Lauf {
  TDiff& diff;
  // Refers to the owner's fLaeuft, so a start that arrives from event processing during the run
  // finds it set.
  bool& laeuft;
  Lauf(TDiff& d, bool& l, const FortschrittMeldung& fortschritt) : diff(d), laeuft(l) {
    laeuft = true;
    if (fortschritt)
      diff.OnFortschritt = [fortschritt](qint64 erledigt, qint64 gesamt) {
        fortschritt(VergleichsAbschnitt::Suche, erledigt, gesamt);
      };
  }
  // Runs on an exception from the engine too. Without that the flag would stay set and every later
  // start would be turned away.
  ~Lauf() {
    laeuft = false;
    diff.OnFortschritt = nullptr;
    diff.Clear();
  }
};

// Tells the progress of a loop over gesamt rows every few thousand of them.
void Takt(const FortschrittMeldung& fortschritt, VergleichsAbschnitt abschnitt, qint64 i, qint64 gesamt) {
  // True for i = 0, 4096, 8192 and so on. The callers pass an index below gesamt, so the full
  // count itself is not reported.
  if (fortschritt && (i & 4095) == 0) fortschritt(abschnitt, i, gesamt);
}

// Walks the engine's records in order: zeile(kind, i1, i2) for each, with -1
// on the side a placeholder stands on; stops after the record where abbruch
// says so. True when it came to the end; i1 and i2 are the rows passed.
template <class Zeile>
bool Ausrichtung(const TDiff& Diff, const AbbruchPruefung& abbruch, const FortschrittMeldung& fortschritt,
                 VergleichsAbschnitt abschnitt, qsizetype& i1, qsizetype& i2, Zeile&& zeile) {
  const qint64 gesamt = Diff.Count();
  qint64 j = 0;
  for (const TCompareRec& r : Diff.Compares()) {
    Takt(fortschritt, abschnitt, j++, gesamt);
    // Example: the records none, add, none give zeile the pairs (0, 0), (-1, 1), (1, 2) and leave
    // i1 = 2, i2 = 3.
    switch (r.Kind) {
      case ckAdd: zeile(r.Kind, qsizetype(-1), i2++); break;
      case ckDelete: zeile(r.Kind, i1++, qsizetype(-1)); break;
      case ckNone:
      case ckModify: zeile(r.Kind, i1++, i2++); break;
    }
    // Asked after the callback, so the current record is complete and i1 and i2 already name the
    // first rows not reached. A stop at the very last record still returns false.
    if (abbruch && abbruch()) return false;
  }
  return true;
}

quintptr ZeilenHash(const QString& z, bool verzeichnisModus) {
  // The hashed text must be the one the callers give the engine as key, the whole line or the name
  // column, or equal rows could get different hashes.
  return verzeichnisModus ? LineHash(VerzeichnisSchluessel(z), true, false) : LineHash(z, false, false);
}

bool IstAenderung(const TCompareRec& r, bool verzeichnisModus, const QString& zeile1, const QString& zeile2) {
  // In folder mode only the name columns were compared; a match whose date
  // or size differ is a change all the same.
  return r.Kind == ckModify || (verzeichnisModus && r.Kind == ckNone && zeile1 != zeile2);
}
} // namespace

bool EscGedrueckt() { return tastenStatus().gedrueckt(Taste::Esc); }

QString VerzeichnisSchluessel(const QString& zeile) {
  // The date part is the last " (" of the line: names may hold " (" themselves
  // ("Teil (2).NC"), the date and size texts never do.
  const qsizetype p = zeile.lastIndexOf(QLatin1String(" ("));
  // "Teil (2).NC (x)" gives "Teil (2).NC". Lines without " (" all share the empty key, so in
  // folder mode they count as equal to each other in the alignment.
  return p < 0 ? QString() : zeile.left(p);
}

THashListe HashListeAufbauen(const QStringList& zeilen, bool verzeichnisModus) {
  THashListe h;
  h.reserve(zeilen.size());
  for (const QString& z : zeilen) h.append(ZeilenHash(z, verzeichnisModus));
  return h;
}


QString DateiAusVerzeichnisZeile(const QString& ordner, const QString& zeile) {
  // The placeholder text is no listing line and must not be joined to the folder as if it were a
  // name.
  if (zeile == kZeileNichtVorhanden) return QString();
  // The name column ends at the date part; a name may hold " (" itself.
  QString n = VerzeichnisSchluessel(FuegeBackslashAn(ordner) + zeile);
  while (n.endsWith(u' ')) n.chop(1);
  // Comes after the trailing blanks are cut, so a character that a marker group turns into cannot
  // be cut off with them.
  n = HexCodeTextZuSteuerzeichen(n);
  return QFileInfo(n).isFile() ? n : QString();
}

bool ZeilenAusrichten(TDiff& Diff, const THashListe& hashlist1, const THashListe& hashlist2,
                      QStringList& zeilen1, QStringList& zeilen2, const AbbruchPruefung& abbruch,
                      bool verzeichnisModus, QVector<int>* platzhalter1, QVector<int>* platzhalter2,
                      const FortschrittMeldung& fortschritt) {
  // The engine may still hold older records; clearing it keeps a later walk from finding any.
  if (hashlist1.isEmpty() && hashlist2.isEmpty()) {
    Diff.Clear();
    return true;
  }
  const QLocale gebiet;
  // Gives the engine the text behind a hash by side (0 is the first list) and row, so that it can
  // confirm a match.
  const auto schluessel = [&](int seite, int i) {
    // Read only: the lists may share their rows with the caller's, which a write would copy.
    const QString& z = std::as_const(seite == 0 ? zeilen1 : zeilen2)[i];
    return verzeichnisModus ? gebiet.toLower(VerzeichnisSchluessel(z)) : z;
  };
  // Nothing has been written to the line lists yet, so the caller keeps them unchanged.
  if (!ExecuteBestaetigt(Diff, hashlist1, hashlist2, schluessel)) return false;

  // Building new lists avoids inserting into the old ones, where each placeholder would shift all
  // the rows after it.
  QStringList neu1, neu2;
  neu1.reserve(Diff.Count());
  neu2.reserve(Diff.Count());
  qsizetype i1 = 0, i2 = 0;
  const bool fertig =
      Ausrichtung(Diff, abbruch, fortschritt, VergleichsAbschnitt::Ausrichten, i1, i2, [&](TChangeKind, qsizetype a, qsizetype b) {
    // The size before the append is the row the placeholder will take. With A, B against A, X, B
    // the second record is an add: platzhalter1 gets 1 and neu1 becomes A, placeholder, B.
    if (a < 0 && platzhalter1) platzhalter1->append(int(neu1.size()));
    if (b < 0 && platzhalter2) platzhalter2->append(int(neu2.size()));
    neu1.append(a < 0 ? kZeileNichtVorhanden : zeilen1.value(a));
    neu2.append(b < 0 ? kZeileNichtVorhanden : zeilen2.value(b));
  });
  // Cancelled: the rows not reached stay as they were, below the aligned ones.
  for (; i1 < zeilen1.size(); ++i1) neu1.append(zeilen1[i1]);
  // After a complete walk nothing is left here. After a stop the two remainders may differ in
  // length, and so may the lists.
  for (; i2 < zeilen2.size(); ++i2) neu2.append(zeilen2[i2]);
  // The old lists are replaced only now, because the walk and the two loops above read from them.
  zeilen1 = std::move(neu1);
  zeilen2 = std::move(neu2);
  return fertig;
}

// --- file compare window ------------------------------------------------------

QString VergleichInfoText(int typ, int anzahl) {
  // The meaning of anzahl depends on typ: all rows when identical, the differing rows when not.
  // The other states ignore it.
  switch (typ) {
    case InfoNochKeinVergleich: return QStringLiteral("Noch kein Vergleich");
    case InfoInArbeit: return QStringLiteral("Vergleich in Arbeit...");
    case InfoAbgebrochen: return QStringLiteral("Vergleich wurde abgebrochen!");
    case InfoFehler: return QStringLiteral("Fehler beim Vergleich!");
    case InfoIdentisch: return QStringLiteral("Vergleich: Identisch! Zeilen: ") + QString::number(anzahl);
    case InfoUngleich:
      return QStringLiteral("Vergleich: nicht Identisch!, ") + QString::number(anzahl) + QStringLiteral(" Zeile/n ungleich");
    default: return QString();
  }
}

QString VergleichInfoPanelText(int typ) {
  switch (typ) {
    case InfoIdentisch: return QStringLiteral("Vergleich: Identisch!");
    case InfoUngleich: return QStringLiteral("Vergleich: nicht Identisch!");
    // The states that end up here have texts without a number, so the count passed is of no
    // matter.
    default: return VergleichInfoText(typ, 0);
  }
}

QStringList GleichheitsHinweise(bool& VergleichKodZeilGemeldet, bool verzeichnisModus, const QString& GeladenerDateiName1,
                                const QString& GeladenerDateiName2, bool kodierungVerschieden, bool formatVerschieden) {
  QStringList r;
  if (VergleichKodZeilGemeldet || verzeichnisModus || GeladenerDateiName1.isEmpty() || GeladenerDateiName2.isEmpty())
    return r;
  // Set before the two checks, so an identical compare with nothing to report uses up the notices
  // as well. The early return above leaves the flag alone.
  VergleichKodZeilGemeldet = true;
  if (kodierungVerschieden)
    r << QStringLiteral("Vergleich: die Daten sind gleich, jedoch die Zeichenkodierung / Encoding sind verschieden!");
  if (formatVerschieden)
    r << QStringLiteral("Vergleich: die Daten sind gleich, jedoch das Dateiformat / Zeilenende sind verschieden!");
  return r;
}

DateiVergleichErgebnis DateiVergleich::Vergleichen(const QStringList& zeilen1, const QStringList& zeilen2, bool nurZeilen,
                                                  const THashListe* hashes1, const THashListe* hashes2) {
  DateiVergleichErgebnis e;
  if (fLaeuft) {
    // Clearing the engine or the rows now would wreck the run in progress.
    e.abgewiesen = true;
    return e;
  }
  // Must stand after the refusal above: its destructor would otherwise clear the engine and the
  // flag of the run in progress.
  Lauf lauf(Diff, fLaeuft, Fortschritt);
  e.zeilen1 = zeilen1;
  e.zeilen2 = zeilen2;
  bool fertig;
  if (nurZeilen) {
    fertig = !Abbrechen() && VergleicheNurZeilen(e);
  } else {
    // Given hashes count only as a pair. One given list beside one made here could hash equal rows
    // differently.
    const bool gegeben = hashes1 && hashes2 && !VerzeichnisGeladen;
    const THashListe h1 = gegeben ? *hashes1 : HashListeAufbauen(zeilen1, VerzeichnisGeladen);
    const THashListe h2 = gegeben ? *hashes2 : HashListeAufbauen(zeilen2, VerzeichnisGeladen);
    // The order of the chain matters: VergleicheZeilen reads row j for record j, which holds only
    // once ZeilenAusrichten has reached its end.
    fertig = !Abbrechen() && ZeilenAusrichten(Diff, h1, h2, e.zeilen1, e.zeilen2, Abbruch, VerzeichnisGeladen, &e.platzhalter1,
                                                   &e.platzhalter2, Fortschritt) && !Abbrechen() &&
             VergleicheZeilen(e);
  }
  if (!fertig) {
    // Marks, colours and the count found before the stop remain in the result; only the verdict
    // and its texts are reset.
    e.abgebrochen = true;
    e.identisch = false;
    e.infoTyp = InfoAbgebrochen;
    e.infoAnzahl = 0;
    e.panel1.clear();
    e.panel2.clear();
  }
  return e;
}

bool DateiVergleich::VergleichenZeileWoerter(int zeile, const QString& zeile1, const QString& zeile2,
                                             QVector<FarbBereich>& farben1, QVector<FarbBereich>& farben2) {
  // Inside the class the member hides the free function of the same name, hence the leading ::.
  // The ranges found count characters of the displayed row, not of the raw one.
  return ::VergleichenZeileWoerter(DiffW, zeile, Angezeigt(zeile1), Angezeigt(zeile2), farben1, farben2);
}

void DateiVergleich::MarkiereGeaendert(DateiVergleichErgebnis& e, int j, const QString& z1, const QString& z2) {
  // Measured on the raw row, before tabs are expanded. A row of 1000 characters is still compared
  // by words, one of 1001 is not, and one long side is enough to mark both.
  const bool zuLang = z1.size() > kMaxWortVergleichLaenge || z2.size() > kMaxWortVergleichLaenge;
  e.marken1.append({j, zuLang ? MarkeZuLang : MarkeGeaendert});
  e.marken2.append({j, zuLang ? MarkeZuLang : MarkeGeaendert});
  if (!zuLang) VergleichenZeileWoerter(j, z1, z2, e.farben1, e.farben2);
}

bool DateiVergleich::VergleicheZeilen(DateiVergleichErgebnis& e) {
  auto ganzeZeile = [this](QVector<FarbBereich>& ziel, int j, const QString& zeile) {
    const int laenge = int(Angezeigt(zeile).size());
    // Columns run from 1 to laenge inclusive; an empty row would give the range 1 to 0.
    if (laenge > 0) ziel.append({j, 1, laenge});
  };
  bool fertig = true;
  int j = 0;
  for (const TCompareRec& r : Diff.Compares()) {
    Takt(Fortschritt, VergleichsAbschnitt::Markieren, j, Diff.Count());
    const QString& z1 = std::as_const(e.zeilen1)[j];
    const QString& z2 = std::as_const(e.zeilen2)[j];
    if (r.Kind == ckAdd || r.Kind == ckDelete) {
      const bool nur2 = r.Kind == ckAdd;
      e.marken1.append({j, nur2 ? MarkePlatzhalter : MarkeNurHier});
      e.marken2.append({j, nur2 ? MarkeNurHier : MarkePlatzhalter});
      // Both sides are coloured, so the text of the placeholder row gets a range too.
      ganzeZeile(e.farben1, j, z1);
      ganzeZeile(e.farben2, j, z2);
      ++e.ungleich;
    } else if (IstAenderung(r, VerzeichnisGeladen, z1, z2)) {
      MarkiereGeaendert(e, j, z1, z2);
      ++e.ungleich;
    }
    ++j;
    // Asked after the row is finished. A stop at the last row also counts as cancelled, although
    // all rows are marked.
    if (Abbrechen()) {
      fertig = false;
      break;
    }
  }
  if (e.ungleich > 0) {
    e.infoTyp = InfoUngleich;
    e.infoAnzahl = e.ungleich;
    // Each panel speaks for its own pane: an add has its placeholder in the first pane, so that
    // pane counts it as deleted, and the reverse holds for the second.
    e.panel1 = QString::number(Diff.DiffStats().adds) + QStringLiteral(" gelöscht");
    e.panel2 = QString::number(Diff.DiffStats().deletes) + QStringLiteral(" hinzugefügt");
  } else {
    e.infoTyp = InfoIdentisch;
    e.infoAnzahl = Diff.Count();
    // A stopped run without a difference so far must not pass for identical.
    e.identisch = fertig;
  }
  return fertig;
}

bool DateiVergleich::VergleicheNurZeilen(DateiVergleichErgebnis& e) {
  // The rows are read only; they share their text with the caller's lists.
  const QStringList& zeilen1 = e.zeilen1;
  const QStringList& zeilen2 = e.zeilen2;
  // Two empty lists give m = 0; the loop is skipped and the result is identical with 0 rows.
  const int m = int(std::max(zeilen1.size(), zeilen2.size()));
  bool fertig = true;
  for (int j = 0; j < m; ++j) {
    Takt(Fortschritt, VergleichsAbschnitt::Markieren, j, m);
    // No rows are inserted in this mode, so a surplus row is marked only on the side that has it.
    if (j >= zeilen1.size()) {
      e.marken2.append({j, MarkeNurHier});
      if (const int l = int(Angezeigt(zeilen2[j]).size()); l > 0) e.farben2.append({j, 1, l});
      ++e.ungleich;
    } else if (j >= zeilen2.size()) {
      e.marken1.append({j, MarkeNurHier});
      if (const int l = int(Angezeigt(zeilen1[j]).size()); l > 0) e.farben1.append({j, 1, l});
      ++e.ungleich;
    } else if (zeilen1[j] != zeilen2[j]) {
      MarkiereGeaendert(e, j, zeilen1[j], zeilen2[j]);
      ++e.ungleich;
    }
    if (Abbrechen()) {
      fertig = false;
      break;
    }
  }
  if (e.ungleich > 0) {
    e.infoTyp = InfoUngleich;
    e.infoAnzahl = e.ungleich;
  } else {
    e.infoTyp = InfoIdentisch;
    e.infoAnzahl = m;
    e.identisch = fertig;
  }
  return fertig;
}

// --- program compare window ---------------------------------------------------

namespace {
// Writes the number row of n at z; returns the end.
char* SchreibeNummer(char* z, int n) {
  char ziffern[12];
  int k = 0;
  // Digits come out last first and are turned round below. The test k == 0 lets the number 0 still
  // produce one digit.
  for (unsigned v = unsigned(n); k == 0 || v > 0; v /= 10) ziffern[k++] = char('0' + v % 10);
  *z++ = ' ';
  *z++ = ' ';
  while (k > 0) *z++ = ziffern[--k];
  // Pads to five characters: 7 gets two blanks after it, 42 gets one, 123 none. From 1000 on the
  // row grows, so 1234 takes six.
  if (n < 10) {
    *z++ = ' ';
    *z++ = ' ';
  } else if (n < 100) {
    *z++ = ' ';
  }
  return z;
}
// Two blanks and the ten digits of the largest 32-bit int make 12 characters, so this leaves room
// to spare.
constexpr int kNummerMax = 16;
// Measures by really writing the number, so the width cannot drift from what SchreibeNummer puts
// out.
int NummerBreite(int n) {
  char z[kNummerMax];
  return int(SchreibeNummer(z, n) - z);
}
void HaengeNummerAn(QByteArray& ziel, int n) {
  char z[kNummerMax];
  ziel.append(z, SchreibeNummer(z, n) - z);
}
} // namespace

QStringList ZeilenNummern(int bis, int von) {
  QStringList r;
  // A range with bis below von gives a negative count, which is raised to 0.
  r.reserve(std::max(bis - von + 1, 0));
  QByteArray z;
  for (int n = std::max(von, 1); n <= bis; ++n) {
    z.resize(0);
    HaengeNummerAn(z, n);
    r.append(QString::fromLatin1(z));
  }
  return r;
}

void ZeilenNummernStuecke(int bis, int von, const std::function<void(QByteArrayView)>& abgeben) {
  von = std::max(von, 1);
  char puffer[1 << 16];
  char* z = puffer;
  for (int n = von; n <= bis; ++n) {
    // Keeps room for one break and one number: at most 65519 bytes used plus 17 still fit the
    // 65536. The buffer is filled again after the call, so abgeben must use or copy the piece at
    // once.
    if (z - puffer > qsizetype(sizeof puffer) - kNummerMax - 1) {
      abgeben(QByteArrayView(puffer, z - puffer));
      z = puffer;
    }
    // Written before every number but the first, so the text has no break at its end and a later
    // piece may start with one.
    if (n > von) *z++ = '\n';
    z = SchreibeNummer(z, n);
  }
  if (z > puffer) abgeben(QByteArrayView(puffer, z - puffer));
}

qsizetype ZeilenNummernLaenge(int bis, int von) {
  von = std::max(von, 1);
  if (bis < von) return 0;
  // n rows have n - 1 breaks between them.
  qsizetype laenge = qsizetype(bis) - von;  // the breaks
  // The numbers of one count of digits at a time.
  for (qint64 ab = 1; ab <= bis; ab *= 10) {
    // Cuts the block 1-9, 10-99, 100-999 and so on to the range asked for. For 8 to 120 that is 2,
    // 90 and 21 rows of five characters, 565, and with the 112 breaks 677. The 64-bit type keeps
    // ab * 10 from overflowing near the largest int.
    const qint64 a = std::max<qint64>(ab, von), e = std::min<qint64>(ab * 10 - 1, bis);
    if (a <= e) laenge += (e - a + 1) * NummerBreite(int(ab));
  }
  return laenge;
}

QByteArray ZeilenNummernDokument(int bis, int von) {
  QByteArray t;
  t.reserve(ZeilenNummernLaenge(bis, von));
  ZeilenNummernStuecke(bis, von, [&t](QByteArrayView stueck) { t.append(stueck); });
  return t;
}

THashListe ZeilenQuelle::Hashes() const {
  THashListe h;
  h.reserve(Anzahl());
  for (int i = 0; i < Anzahl(); ++i) h.append(LineHash(Text(i)));
  return h;
}

ProgrammVergleichErgebnis ProgrammVergleich::Vergleichen(const QStringList& zeilen1, const QStringList& zeilen3) {
  // ListenZeilen only refers to the lists. The temporaries and the caller's lists both outlive
  // this call, and the result holds its own rows.
  return Vergleiche(ListenZeilen(zeilen1), ListenZeilen(zeilen3), true);
}

ProgrammVergleichErgebnis ProgrammVergleich::Vergleichen(const ZeilenQuelle& q1, const ZeilenQuelle& q3) {
  return Vergleiche(q1, q3, false);
}

ProgrammVergleichErgebnis ProgrammVergleich::Vergleiche(const ZeilenQuelle& q1, const ZeilenQuelle& q3, bool mitListen) {
  ProgrammVergleichErgebnis e;
  if (fLaeuft) {
    e.abgewiesen = true;
    return e;
  }
  Lauf lauf(Diff, fLaeuft, Fortschritt);
  const QLocale gebiet;
  // In folder mode rows match by their name column without case.
  auto schluessel = [&](int seite, int i) {
    const QString z = (seite == 0 ? q1 : q3).Text(i);
    return VerzeichnisGeladen ? gebiet.toLower(VerzeichnisSchluessel(z)) : z;
  };
  auto hashes = [&](const ZeilenQuelle& q) {
    if (!VerzeichnisGeladen) return q.Hashes();
    THashListe h;
    h.reserve(q.Anzahl());
    for (int i = 0; i < q.Anzahl(); ++i) h.append(ZeilenHash(q.Text(i), true));
    return h;
  };
  // Outside folder mode each source makes its own hashes, so two different kinds of source must
  // hash equal rows alike to be matched.
  const THashListe h1 = hashes(q1), h3 = hashes(q3);
  qsizetype i1 = 0, i3 = 0;
  int zeilen = 0;
  // Esc down before the alignment skips it; marks follow only a finished one,
  // since only then record j stands in row j.
  if (!Abbrechen()) {
    if (h1.isEmpty() && h3.isEmpty()) {
      Diff.Clear();
      // Counts as aligned, so the marking still runs; it finds no record and reports identical
      // with 0 rows.
      e.ausgerichtet = true;
    } else if (ExecuteBestaetigt(
                   Diff, h1, h3,
                   [&](int a, int b) { return VerzeichnisGeladen ? schluessel(0, a) == schluessel(1, b) : q1.Gleich(a, q3, b); },
                   schluessel)) {
      if (mitListen) {
        e.zeilen1.reserve(Diff.Count());
        e.zeilen3.reserve(Diff.Count());
      }
      e.ausgerichtet = Ausrichtung(Diff, Abbruch, Fortschritt, VergleichsAbschnitt::Ausrichten, i1, i3,
                                   [&](TChangeKind, qsizetype a, qsizetype b) {
        // zeilen is the row now being built; it is counted up only after both sides are done.
        if (a < 0) e.platzhalter1.append(zeilen);
        if (b < 0) e.platzhalter3.append(zeilen);
        if (mitListen) {
          e.zeilen1.append(a < 0 ? kZeileNichtVorhanden : q1.Text(int(a)));
          e.zeilen3.append(b < 0 ? kZeileNichtVorhanden : q3.Text(int(b)));
        }
        ++zeilen;
      });
    }
  }
  // Stopped: the rows not reached stay as they were, below the aligned ones.
  e.zeilen = zeilen + int(q1.Anzahl() - i1);
  if (mitListen) {
    for (; i1 < q1.Anzahl(); ++i1) e.zeilen1.append(q1.Text(int(i1)));
    for (; i3 < q3.Anzahl(); ++i3) e.zeilen3.append(q3.Text(int(i3)));
  }
  // Marking is skipped unless the alignment is complete, and the labels then keep their initial
  // values.
  e.abgebrochen = !(e.ausgerichtet && !Abbrechen() && VergleicheZeilen(q1, q3, e));
  if (mitListen) {
    e.nummern2 = ZeilenNummern(e.zeilen);
    e.nummern4 = e.nummern2;
    // Each number row starts with a blank; the flag replaces it, so neither widths nor offsets
    // change. Flags exist only after a complete alignment, so f.zeile lies within the number rows.
    for (const ZeilenFlagge& f : e.flaggen) {
      e.nummern2[f.zeile][0] = f.links;
      e.nummern4[f.zeile][0] = f.rechts;
    }
  }
  return e;
}

bool ProgrammVergleich::VergleicheZeilen(const ZeilenQuelle& q1, const ZeilenQuelle& q3, ProgrammVergleichErgebnis& e) {
  // Running offsets of the current row in text pane 1, in the number panes and in text pane 3.
  // They must advance for every record, also for equal rows.
  qsizetype p1 = 0, pn = 0, p3 = 0;
  const qsizetype P = kZeileNichtVorhanden.size();
  e.anfang1.reserve(e.zeilen + 1);
  e.anfang3.reserve(e.zeilen + 1);
  auto flagge = [&](int j, QChar links, QChar rechts) {
    e.flaggen.append({j, links, rechts});
    // Uses pn before it moves on, so the range covers the number of row j, which is j + 1.
    e.rot.append({pn, NummerBreite(j + 1)});
  };
  int j = 0;
  qsizetype i1 = 0, i3 = 0;
  const bool fertig = Ausrichtung(Diff, Abbruch, Fortschritt, VergleichsAbschnitt::Markieren, i1, i3,
                                  [&](TChangeKind k, qsizetype a, qsizetype b) {
    // A placeholder row takes up the length of its own text in the pane, so the offsets after it
    // must include that.
    const qsizetype l1 = a < 0 ? P : q1.Laenge(int(a)), l3 = b < 0 ? P : q3.Laenge(int(b));
    e.anfang1.append(p1);
    e.anfang3.append(p3);
    if (a < 0 || b < 0) {
      const bool nur3 = a < 0;
      flagge(j, nur3 ? u'-' : u'+', nur3 ? u'+' : u'-');
      if (nur3) e.kommentar1.append({p1, P});
      else e.kommentar3.append({p3, P});
      if (l1 > 0) e.hintergrund1.append({p1, l1});
      if (l3 > 0) e.hintergrund3.append({p3, l3});
      ++e.ungleich;
    } else if (k == ckModify || (VerzeichnisGeladen && k == ckNone && q1.Text(int(a)) != q3.Text(int(b)))) {
      // In folder mode only the name columns were compared; a match whose
      // date or size differ is a change all the same.
      const QChar f = l1 == l3 ? QChar(0x2021) : l1 < l3 ? QChar(u'<') : QChar(u'>');
      // Both panes get the same sign: a double dagger for equal lengths, otherwise < or > as the
      // left row is shorter or longer.
      flagge(j, f, f);
      // Given the row's offsets, the word compare appends ranges that already count from the start
      // of the whole text.
      VergleichenWoerter(DiffW, q1.Text(int(a)), q3.Text(int(b)), p1, p3, e.hintergrund1, e.hintergrund3);
      ++e.ungleich;
    }
    // The 1 is the separator between rows. Rows "AB" and "C" start at 0 and 3, and the closing
    // entry is 5.
    p1 += l1 + 1;
    p3 += l3 + 1;
    pn += NummerBreite(j + 1) + 1;
    ++j;
  });
  // The extra entry lets the length of row j be taken as anfang1[j + 1] - anfang1[j] - 1 for the
  // last marked row too.
  e.anfang1.append(p1);
  e.anfang3.append(p3);
  const TDiffStats& s = Diff.DiffStats();
  if (e.ungleich > 0) {
    // ungleich is counted during the walk, the other figures come from the engine. In folder mode
    // a row matched by name but with another date or size is in both ungleich and matches.
    e.LabelVergl = QStringLiteral("Vergleich: nicht Identisch, ") + QString::number(e.ungleich) +
                   QStringLiteral(" Zeile/n ungleich, ") + QString::number(s.matches) + QStringLiteral(" gleich, ") +
                   QString::number(s.modifies) + QStringLiteral(" geändert");
    e.LabelVerglFarbe = LabelFarbe::Rot;
    e.LabelVergl1 = QString::number(s.adds) + QStringLiteral(" gelöscht");
    e.LabelVergl3 = QString::number(s.deletes) + QStringLiteral(" hinzugefügt");
  } else {
    e.LabelVergl = QStringLiteral("Vergleich: Identisch! Zeilen: ") + QString::number(Diff.Count());
    e.LabelVerglFarbe = LabelFarbe::Gruen;
  }
  return fertig;
}
