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
// it holds nothing.
struct Lauf {
  TDiff& diff;
  bool& laeuft;
  Lauf(TDiff& d, bool& l) : diff(d), laeuft(l) { laeuft = true; }
  ~Lauf() {
    laeuft = false;
    diff.Clear();
  }
};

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
  return p < 0 ? QString() : zeile.left(p);
}

THashListe HashListeAufbauen(const QStringList& zeilen, bool verzeichnisModus) {
  THashListe h;
  h.reserve(zeilen.size());
  if (verzeichnisModus) {
    for (const QString& z : zeilen) h.append(LineHash(VerzeichnisSchluessel(z), true, false));
  } else {
    for (const QString& z : zeilen) h.append(LineHash(z, false, false));
  }
  return h;
}

void LoescheZeilenNichtVorhanden(QStringList& zeilen) { zeilen.removeAll(kZeileNichtVorhanden); }

QString DateiAusVerzeichnisZeile(const QString& ordner, const QString& zeile) {
  if (zeile == kZeileNichtVorhanden) return QString();
  // The name column ends at the date part; a name may hold " (" itself.
  QString n = VerzeichnisSchluessel(FuegeBackslashAn(ordner) + zeile);
  while (n.endsWith(u' ')) n.chop(1);
  n = HexCodeTextZuSteuerzeichen(n);
  return QFileInfo(n).isFile() ? n : QString();
}

bool ZeilenAusrichten(TDiff& Diff, const THashListe& hashlist1, const THashListe& hashlist2,
                      QStringList& zeilen1, QStringList& zeilen2, const AbbruchPruefung& abbruch,
                      bool verzeichnisModus, QVector<int>* platzhalter1, QVector<int>* platzhalter2) {
  if (hashlist1.isEmpty() && hashlist2.isEmpty()) {
    Diff.Clear();
    return true;
  }
  const QLocale gebiet;
  const auto schluessel = [&](int seite, int i) {
    // Read only: the lists may share their rows with the caller's, which a write would copy.
    const QString& z = std::as_const(seite == 0 ? zeilen1 : zeilen2)[i];
    return verzeichnisModus ? gebiet.toLower(VerzeichnisSchluessel(z)) : z;
  };
  if (!ExecuteBestaetigt(Diff, hashlist1, hashlist2, schluessel)) return false;

  QStringList neu1, neu2;
  neu1.reserve(Diff.Count());
  neu2.reserve(Diff.Count());
  qsizetype i1 = 0, i2 = 0;
  bool fertig = true;
  for (const TCompareRec& r : Diff.Compares()) {
    switch (r.Kind) {
      case ckAdd:
        if (platzhalter1) platzhalter1->append(int(neu1.size()));
        neu1.append(kZeileNichtVorhanden);
        neu2.append(zeilen2.value(i2++));
        break;
      case ckDelete:
        if (platzhalter2) platzhalter2->append(int(neu2.size()));
        neu1.append(zeilen1.value(i1++));
        neu2.append(kZeileNichtVorhanden);
        break;
      case ckNone:
      case ckModify:
        neu1.append(zeilen1.value(i1++));
        neu2.append(zeilen2.value(i2++));
        break;
    }
    if (abbruch && abbruch()) {
      fertig = false;
      break;
    }
  }
  // Cancelled: the rows not reached stay as they were, below the aligned ones.
  for (; i1 < zeilen1.size(); ++i1) neu1.append(zeilen1[i1]);
  for (; i2 < zeilen2.size(); ++i2) neu2.append(zeilen2[i2]);
  zeilen1 = std::move(neu1);
  zeilen2 = std::move(neu2);
  return fertig;
}

// --- file compare window ------------------------------------------------------

QString VergleichInfoText(int typ, int anzahl) {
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
    default: return VergleichInfoText(typ, 0);
  }
}

QStringList GleichheitsHinweise(bool& VergleichKodZeilGemeldet, bool verzeichnisModus, const QString& GeladenerDateiName1,
                                const QString& GeladenerDateiName2, bool kodierungVerschieden, bool formatVerschieden) {
  QStringList r;
  if (VergleichKodZeilGemeldet || verzeichnisModus || GeladenerDateiName1.isEmpty() || GeladenerDateiName2.isEmpty())
    return r;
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
  Lauf lauf(Diff, fLaeuft);
  e.zeilen1 = zeilen1;
  e.zeilen2 = zeilen2;
  bool fertig;
  if (nurZeilen) {
    fertig = !Abbrechen() && VergleicheNurZeilen(e);
  } else {
    const bool gegeben = hashes1 && hashes2 && !VerzeichnisGeladen;
    const THashListe h1 = gegeben ? *hashes1 : HashListeAufbauen(zeilen1, VerzeichnisGeladen);
    const THashListe h2 = gegeben ? *hashes2 : HashListeAufbauen(zeilen2, VerzeichnisGeladen);
    fertig = !Abbrechen() && ZeilenAusrichten(Diff, h1, h2, e.zeilen1, e.zeilen2, Abbruch, VerzeichnisGeladen, &e.platzhalter1,
                                                   &e.platzhalter2) && !Abbrechen() &&
             VergleicheZeilen(e);
  }
  if (!fertig) {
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
  return ::VergleichenZeileWoerter(DiffW, zeile, Angezeigt(zeile1), Angezeigt(zeile2), farben1, farben2);
}

void DateiVergleich::MarkiereGeaendert(DateiVergleichErgebnis& e, int j, const QString& z1, const QString& z2) {
  const bool zuLang = z1.size() > kMaxWortVergleichLaenge || z2.size() > kMaxWortVergleichLaenge;
  e.marken1.append({j, zuLang ? MarkeZuLang : MarkeGeaendert});
  e.marken2.append({j, zuLang ? MarkeZuLang : MarkeGeaendert});
  if (!zuLang) VergleichenZeileWoerter(j, z1, z2, e.farben1, e.farben2);
}

bool DateiVergleich::VergleicheZeilen(DateiVergleichErgebnis& e) {
  auto ganzeZeile = [this](QVector<FarbBereich>& ziel, int j, const QString& zeile) {
    const int laenge = int(Angezeigt(zeile).size());
    if (laenge > 0) ziel.append({j, 1, laenge});
  };
  bool fertig = true;
  int j = 0;
  for (const TCompareRec& r : Diff.Compares()) {
    const QString& z1 = std::as_const(e.zeilen1)[j];
    const QString& z2 = std::as_const(e.zeilen2)[j];
    if (r.Kind == ckAdd || r.Kind == ckDelete) {
      const bool nur2 = r.Kind == ckAdd;
      e.marken1.append({j, nur2 ? MarkePlatzhalter : MarkeNurHier});
      e.marken2.append({j, nur2 ? MarkeNurHier : MarkePlatzhalter});
      ganzeZeile(e.farben1, j, z1);
      ganzeZeile(e.farben2, j, z2);
      ++e.ungleich;
    } else if (IstAenderung(r, VerzeichnisGeladen, z1, z2)) {
      MarkiereGeaendert(e, j, z1, z2);
      ++e.ungleich;
    }
    ++j;
    if (Abbrechen()) {
      fertig = false;
      break;
    }
  }
  if (e.ungleich > 0) {
    e.infoTyp = InfoUngleich;
    e.infoAnzahl = e.ungleich;
    e.panel1 = QString::number(Diff.DiffStats().adds) + QStringLiteral(" gelöscht");
    e.panel2 = QString::number(Diff.DiffStats().deletes) + QStringLiteral(" hinzugefügt");
  } else {
    e.infoTyp = InfoIdentisch;
    e.infoAnzahl = Diff.Count();
    e.identisch = fertig;
  }
  return fertig;
}

bool DateiVergleich::VergleicheNurZeilen(DateiVergleichErgebnis& e) {
  // The rows are read only; they share their text with the caller's lists.
  const QStringList& zeilen1 = e.zeilen1;
  const QStringList& zeilen2 = e.zeilen2;
  const int m = int(std::max(zeilen1.size(), zeilen2.size()));
  bool fertig = true;
  for (int j = 0; j < m; ++j) {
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
void HaengeNummerAn(QByteArray& ziel, int n) {
  ziel += "  ";
  ziel += QByteArray::number(n);
  if (n < 10) ziel += "  ";
  else if (n < 100) ziel += ' ';
}
} // namespace

QStringList ZeilenNummern(int bis, int von) {
  QStringList r;
  r.reserve(std::max(bis - von + 1, 0));
  QByteArray z;
  for (int n = std::max(von, 1); n <= bis; ++n) {
    z.resize(0);
    HaengeNummerAn(z, n);
    r.append(QString::fromLatin1(z));
  }
  return r;
}

QByteArray ZeilenNummernDokument(int bis) {
  QByteArray t;
  t.reserve(qsizetype(std::max(bis, 0)) * 8);
  for (int n = 1; n <= bis; ++n) {
    if (n > 1) t += '\n';
    HaengeNummerAn(t, n);
  }
  return t;
}

ProgrammVergleichErgebnis ProgrammVergleich::Vergleichen(const QStringList& zeilen1, const QStringList& zeilen3) {
  ProgrammVergleichErgebnis e;
  if (fLaeuft) {
    e.abgewiesen = true;
    return e;
  }
  Lauf lauf(Diff, fLaeuft);
  e.zeilen1 = zeilen1;
  e.zeilen3 = zeilen3;
  const THashListe h1 = HashListeAufbauen(zeilen1, VerzeichnisGeladen);
  const THashListe h3 = HashListeAufbauen(zeilen3, VerzeichnisGeladen);
  // Esc down before the alignment skips it; marks follow only a finished one,
  // since only then record j stands in row j.
  if (!Abbrechen()) e.ausgerichtet = ZeilenAusrichten(Diff, h1, h3, e.zeilen1, e.zeilen3, Abbruch, VerzeichnisGeladen,
                                                      &e.platzhalter1, &e.platzhalter3);
  e.nummern2 = ZeilenNummern(int(e.zeilen1.size()));
  e.nummern4 = e.nummern2;
  e.abgebrochen = !(e.ausgerichtet && !Abbrechen() && VergleicheZeilen(e));
  return e;
}

bool ProgrammVergleich::VergleicheZeilen(ProgrammVergleichErgebnis& e) {
  bool fertig = true;
  qsizetype p1 = 0, pn = 0, p3 = 0;
  const qsizetype nummernZeilen = e.nummern2.size();
  auto flagge = [&](int j, QChar links, QChar rechts) {
    if (j >= nummernZeilen) return;
    e.nummern2[j][0] = links;
    e.nummern4[j][0] = rechts;
    e.rot.append({pn, e.nummern2[j].size()});
  };
  int j = 0;
  for (const TCompareRec& r : Diff.Compares()) {
    if (j >= e.zeilen1.size() || j >= e.zeilen3.size()) break;
    const QString& z1 = e.zeilen1[j];
    const QString& z3 = e.zeilen3[j];
    if (r.Kind == ckAdd || r.Kind == ckDelete) {
      const bool nur3 = r.Kind == ckAdd;
      flagge(j, nur3 ? u'-' : u'+', nur3 ? u'+' : u'-');
      if (nur3) e.kommentar1.append({p1, kZeileNichtVorhanden.size()});
      else e.kommentar3.append({p3, kZeileNichtVorhanden.size()});
      if (!z1.isEmpty()) e.hintergrund1.append({p1, z1.size()});
      if (!z3.isEmpty()) e.hintergrund3.append({p3, z3.size()});
      ++e.ungleich;
    } else if (IstAenderung(r, VerzeichnisGeladen, z1, z3)) {
      const QChar f = z1.size() == z3.size() ? QChar(0x2021) : z1.size() < z3.size() ? QChar(u'<') : QChar(u'>');
      flagge(j, f, f);
      VergleichenWoerter(DiffW, z1, z3, p1, p3, e.hintergrund1, e.hintergrund3);
      ++e.ungleich;
    }
    p1 += z1.size() + 1;
    p3 += z3.size() + 1;
    if (j < nummernZeilen) pn += e.nummern2[j].size() + 1;
    ++j;
    if (Abbrechen()) {
      fertig = false;
      break;
    }
  }
  const TDiffStats& s = Diff.DiffStats();
  if (e.ungleich > 0) {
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
