/*
 * Turns rows of the function table into selection lists and Hurco blocks, and finds functions by
 * name in a line of text. The list builders measure the column widths first and then append to the
 * three parallel lists together, so one position means the same function in all of them and
 * Indizes leads back to the table row. In the tree, the type number and the level of a block
 * decide which functions are offered for it. Nothing is remembered between calls, so results
 * follow from the arguments alone.
 */
#include "editor/FunktionsAuswahl.h"

#include "common/Mil_VAR.h"

#include <QHash>
#include <QVector>

#include <algorithm>

namespace {
constexpr int kMaxBeschreibungsSpalte = 60;  // longer descriptions do not widen the column
}

TFunktionsAuswahl BaueEditorAuswahl(const TSatzListe& tabelle) {
  TFunktionsAuswahl a;
  int max1 = 0, max2 = 0;
  for (const ASatz& s : tabelle) {
    max1 = std::max(max1, int(s[kFeldName].size()));
    // Descriptions of 60 or more characters are left out of the measuring, not cut to 60: lengths
    // 12, 59 and 75 give a width of 59.
    if (s[kFeldBeschreibung].size() < kMaxBeschreibungsSpalte)
      max2 = std::max(max2, int(s[kFeldBeschreibung].size()));
  }
  for (int i = 0; i < tabelle.size(); ++i) {
    a.ComboEintraege.append(
        WandleZeilenumbruecheInLeerzeichen(GetFunktionanBearbeitenAuswahlText(tabelle[i], max1, max2, false)));
    a.ListEintraege.append(tabelle[i][kFeldName]);
    a.Indizes.append(i);
  }
  return a;
}

namespace {
// Longer lines are searched in one pass (a line of megabytes upper-cased and
// searched once for every name cost a key on it a good part of a second).
constexpr qsizetype kEinDurchlaufAb = 8192;

// Must give the same answer as the search in VorauswahlInZeile, since the line length alone
// decides which of the two runs. Here the line is upper-cased one character at a time while the
// names are compared as they stand.
int VorauswahlInLangerZeile(const TSatzListe& tabelle, const QString& zeile) {
  // The names by their first character; the earliest place where one begins wins, there the first in the table.
  QHash<char16_t, QVector<int>> nachErstem;
  // Appending in table order keeps each bucket ascending, which settles a tie at one position in
  // favour of the lower index.
  for (int i = 0; i < tabelle.size(); ++i)
    if (!tabelle[i][kFeldName].isEmpty()) nachErstem[tabelle[i][kFeldName][0].unicode()].append(i);
  if (nachErstem.isEmpty()) return -1;
  const qsizetype n = zeile.size();
  for (qsizetype p = 0; p < n; ++p) {
    const auto it = nachErstem.constFind(zeile[p].toUpper().unicode());
    if (it == nachErstem.constEnd()) continue;
    for (const int i : *it) {
      const QString& name = tabelle[i][kFeldName];
      // Keeps zeile[p + k] in range when a name would run past the end of the line.
      if (p + name.size() > n) continue;
      // Starts at 1 because the bucket lookup has already matched the first character.
      qsizetype k = 1;
      while (k < name.size() && zeile[p + k].toUpper() == name[k]) ++k;
      if (k == name.size()) return i;
    }
  }
  return -1;
}
} // namespace

int VorauswahlInZeile(const TSatzListe& tabelle, const QString& zeile) {
  if (zeile.size() > kEinDurchlaufAb) return VorauswahlInLangerZeile(tabelle, zeile);
  const QString gross = zeile.toUpper();
  int beste = -1;
  qsizetype bestePos = -1;
  for (int i = 0; i < tabelle.size(); ++i) {
    const QString& name = tabelle[i][kFeldName];
    if (name.isEmpty()) continue;
    const qsizetype p = gross.indexOf(name);
    // The strict comparison keeps the lower index when two names begin at the same place: with
    // "G1" before "G10" in the table, the line "G10" gives "G1".
    if (p >= 0 && (beste < 0 || p < bestePos)) {
      beste = i;
      bestePos = p;
    }
  }
  return beste;
}

int CaretNachFunktion(const QString& name, const QString& text) {
  if (!text.startsWith(name)) return -1;
  // For name "G1" and text "G1 X5" the first non-blank is at 3, so 4 is returned and the caret
  // stands between "X" and "5".
  for (qsizetype i = name.size(); i < text.size(); ++i)
    if (text[i] != u' ') return int(i + 1);
  return int(name.size());
}

// 49 and 69 lie just outside the ranges and give 0, so BaueBaumAuswahl offers them with the root
// functions and not inside a block.
int HurcoTypFamilie(int typ) {
  if (typ >= 31 && typ <= 48) return 31;
  if (typ >= 50 && typ <= 68) return 50;
  return 0;
}

int HurcoNameAlsTyp(const QString& name) {
  if (name.isEmpty()) return -1;
  // toInt alone would also take a sign or surrounding blanks, so "-5" is refused here. Digits too
  // large for an int fail below and give -1 as well.
  for (QChar c : name)
    if (c < u'0' || c > u'9') return -1;
  bool ok = false;
  const int n = name.toInt(&ok);
  return ok ? n : -1;
}

THurcoFunktionsBlock BaueHurcoFunktionsBlock(const ASatz& satz, bool wurzelEbene) {
  THurcoFunktionsBlock b;
  b.Block.Daten = satz[kFeldName];
  b.Block.Bem = satz[kFeldBeschreibung];
  bool ok = false;
  const int typ = b.Block.Daten.toInt(&ok);
  b.Block.Typ = ok ? typ : -1;
  b.Block.IstSatz = wurzelEbene ? 1 : 2;
  // SatzME counts the block itself plus its rows up to the first one with neither description nor
  // input, so two filled rows give 3.
  int anzahl = 1;
  for (int r = 0; r < kArgumentZeilen; ++r) {
    if (satz[ArgFeld(r, afBeschreibung)].isEmpty() && satz[ArgFeld(r, afEingabe)].isEmpty()) break;
    ++anzahl;
  }
  b.Block.SatzME = anzahl;
  if (anzahl == 1) {
    b.Block.SatzME = 0;
    b.Block.IstSatz = 0;
    b.Block.Typ = -1;
    return b;
  }
  for (int r = 0; r < anzahl - 1; ++r) {
    if (satz[ArgFeld(r, afBeschreibung)].isEmpty()) break;
    THurcoKnotenWerte z;
    z.Daten = satz[ArgFeld(r, afEingabe)];
    z.Bem = satz[ArgFeld(r, afInfo)];
    z.Info = satz[ArgFeld(r, afBeschreibung)];
    z.Typ = b.Block.Typ;
    z.SatzME = b.Block.SatzME;
    b.Zeilen.append(z);
  }
  return b;
}

QString HurcoBegleitFunktion(const THurcoKnotenWerte& block, bool& alsKind) {
  alsKind = true;
  if (block.IstSatz == 1 && block.Typ == 49) return QStringLiteral("31");
  if (block.IstSatz == 1 && block.Typ == 69) return QStringLiteral("50");
  alsKind = false;
  if (block.IstSatz == 2 && block.Typ == 43) return QStringLiteral("44");
  return {};
}

const QStringList& HurcoGeruestNamen() {
  static const QStringList namen = {
      QStringLiteral("_ULTIMAX3_"), QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),
      QStringLiteral("0"),          QStringLiteral("10"), QStringLiteral("0"),  QStringLiteral("30"),
      QStringLiteral("49"),         QStringLiteral("69"), QStringLiteral("0"),  QStringLiteral("0"),
      QStringLiteral("255"),        QString()};
  return namen;
}

QList<int> HurcoGeruestIndizes(const TSatzListe& tabelle) {
  QList<int> nr;
  // "0" stands in the list several times, so its index is returned several times too; removing
  // duplicates would change the skeleton.
  for (const QString& name : HurcoGeruestNamen())
    if (const int i = SucheFunktion(tabelle, name); i >= 0) nr.append(i);
  return nr;
}

TFunktionsAuswahl BaueBaumAuswahl(const TSatzListe& tabelle, const THurcoKnotenWerte& knoten) {
  TFunktionsAuswahl a;
  // The sub-block test comes first: a sub-block whose type belongs to no family gets an empty
  // list, even with type -1.
  const bool unterSatz = knoten.IstSatz == 2;
  const bool wurzelOderFrei = knoten.IstSatz == 1 || knoten.Typ == -1;
  if (!unterSatz && !wurzelOderFrei) return a;  // a line of a block offers nothing
  int breite = 0;
  for (const ASatz& s : tabelle) breite = std::max(breite, int(s[kFeldName].size()));
  // One extra column separates the longest name from its description.
  ++breite;
  for (int i = 0; i < tabelle.size(); ++i) {
    const ASatz& s = tabelle[i];
    const int t = HurcoNameAlsTyp(s[kFeldName]);
    bool anbieten = false, vorwaehlen = false;
    if (unterSatz) {
      anbieten = HurcoTypFamilie(t) != 0 && HurcoTypFamilie(t) == HurcoTypFamilie(knoten.Typ);
      vorwaehlen = anbieten && t == knoten.Typ;
    } else {
      anbieten = HurcoTypFamilie(t) == 0;
      vorwaehlen = anbieten && s[kFeldName] == knoten.Daten;
    }
    if (!anbieten) continue;
    // The size before the append is the position this entry is about to get, which differs from
    // table index i once a row has been skipped.
    if (vorwaehlen) a.Vorauswahl = int(a.Indizes.size());
    a.ComboEintraege.append(s[kFeldName].leftJustified(breite) + s[kFeldBeschreibung]);
    a.ListEintraege.append(s[kFeldName]);
    a.Indizes.append(i);
  }
  return a;
}
