/*
 * Holds, edits and stores the NC functions as flat records of strings, where ArgFeld maps row and
 * field to a position. TabelleBS is a working copy of the current record's argument rows: row
 * operations change it and write the rows back, while inserting or deleting a record ends in
 * ZeigeFunktion, which reloads it. The file is read by index into fresh records and written from
 * one buffer built beforehand.
 */
#include "editor/FunktionsTabelle.h"

#include "editor/Nummerierung.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"

#include <algorithm>

const QStringList& EingabeTypen() {
  // The order is fixed: a position is the number of the type, and "Text Block" must stay at 12 to
  // match kTypTextBlock.
  static const QStringList typen = {
      QStringLiteral("Beliebige Zahl"),     QStringLiteral("Ganze Zahl"),
      QStringLiteral("Ganze Zahl Positiv"), QStringLiteral("Ganze Zahl Negativ"),
      QStringLiteral("Komma Zahl"),         QStringLiteral("Komma Zahl Positiv"),
      QStringLiteral("Komma Zahl Negativ"), QStringLiteral("Nur Text"),
      QStringLiteral("Beliebig"),           QStringLiteral("Auswahl Liste 1"),
      QStringLiteral("Auswahl Liste 2"),    QStringLiteral("Auswahl Liste 3"),
      QStringLiteral("Text Block")};
  return typen;
}

const QStringList& EingabeArten() {
  static const QStringList arten = {QStringLiteral("Muss Eingabe"), QStringLiteral("Kann Eingabe"),
                                    QStringLiteral("Keine Eingabe")};
  return arten;
}

static int nummerIn(const QStringList& liste, const QString& name) {
  for (int i = 0; i < liste.size(); ++i)
    if (liste[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int EingabeTypNummer(const QString& name) { return nummerIn(EingabeTypen(), name); }
int EingabeArtNummer(const QString& name) { return nummerIn(EingabeArten(), name); }

TArgumentZeile NeueArgumentZeile() {
  TArgumentZeile z;
  z[afTyp] = EingabeTypen().first();
  z[afArt] = EingabeArten().first();
  return z;
}

// All 60 rows get the first type and the first kind, the other fields stay empty. The type of row
// 0 lands in field 2 + 3 = 5, that of row 1 in field 13.
ASatz NeuerSatz() {
  ASatz s;
  const TArgumentZeile z = NeueArgumentZeile();
  for (int r = 0; r < kArgumentZeilen; ++r) SetzeArgumentZeile(s, r, z);
  return s;
}

TArgumentZeile ArgumentZeile(const ASatz& satz, int r) {
  TArgumentZeile z;
  for (int k = 0; k < kArgumentFelder; ++k) z[k] = satz[ArgFeld(r, k)];
  return z;
}

void SetzeArgumentZeile(ASatz& satz, int r, const TArgumentZeile& zeile) {
  for (int k = 0; k < kArgumentFelder; ++k) satz[ArgFeld(r, k)] = zeile[k];
}

QString TrimmeName(const QString& text) {
  qsizetype a = 0, e = text.size();
  while (a < e && text[a].unicode() <= 32) ++a;
  while (e > a && text[e - 1].unicode() <= 32) --e;
  return text.mid(a, e - a);
}

// Only the stored name is trimmed, so a search name with outer blanks finds nothing. Letter case
// counts, and of equal names the first wins.
int SucheFunktion(const TSatzListe& liste, const QString& name) {
  for (int i = 0; i < liste.size(); ++i)
    if (TrimmeName(liste[i][kFeldName]) == name) return i;
  return -1;
}

// Joins begin, input and end of the used rows behind the name. Name "G1" and a row with begin " X"
// and input "10" give "G1 X10". In the list entry the widths only pad: a name longer than max1 is
// kept whole and shifts what follows.
QString GetFunktionanBearbeitenAuswahlText(const ASatz& satz, int max1, int max2, bool nurParameter) {
  QString text;
  bool mitName = true;
  for (int r = 0; r < kEditorArgumente; ++r) {
    // Type and kind are left out of this test because a new row already has both; counting them
    // would make empty rows look used.
    const bool benutzt = !satz[ArgFeld(r, afBeschreibung)].isEmpty() || !satz[ArgFeld(r, afBeginn)].isEmpty() ||
                         !satz[ArgFeld(r, afEingabe)].isEmpty() || !satz[ArgFeld(r, afInfo)].isEmpty() ||
                         !satz[ArgFeld(r, afEnde)].isEmpty();
    if (!benutzt) continue;
    text += satz[ArgFeld(r, afBeginn)] + satz[ArgFeld(r, afEingabe)] + satz[ArgFeld(r, afEnde)];
    // A used text block row stands in for the whole function text, so the name is not put in
    // front.
    if (EingabeTypNummer(satz[ArgFeld(r, afTyp)]) == kTypTextBlock) mitName = false;
  }
  if (mitName) text.prepend(satz[kFeldName]);
  if (nurParameter) return text;
  return satz[kFeldName].leftJustified(max1) + u' ' + satz[kFeldBeschreibung].leftJustified(max2) + u' ' + u'"' +
         text + u'"';
}

// --- file ---------------------------------------------------------------------------------

namespace {

const QByteArray kKopf = QByteArrayLiteral("-48");
const QByteArray kSatzMarke = QByteArrayLiteral(" -2 ");

// Integer of an index field: leading blanks, an optional sign, digits to the end.
bool leseIndex(QStringView feld, int& wert) {
  qsizetype i = 0;
  while (i < feld.size() && feld[i] == u' ') ++i;
  const QStringView rest = feld.mid(i);
  if (rest.isEmpty()) return false;
  // A sign must be followed by digits: " -2" and "12" pass, a lone "-" or a trailing blank fails.
  qsizetype z = (rest[0] == u'-' || rest[0] == u'+') ? 1 : 0;
  if (z == rest.size()) return false;
  for (qsizetype j = z; j < rest.size(); ++j)
    if (rest[j] < u'0' || rest[j] > u'9') return false;
  bool ok = false;
  wert = rest.toInt(&ok);
  return ok;
}

}  // namespace

QByteArray FunktionenDateiInhalt(const TSatzListe& liste) {
  QByteArray aus;
  aus.reserve(16 + liste.size() * kSatzFelder * 8);
  aus += kKopf + "\r\n";
  for (const ASatz& satz : liste) {
    aus += kSatzMarke + "\r\n";
    for (int k = 0; k < kSatzFelder; ++k) {
      // The written index is one less than the field: " -1" is the name, "  0" the description,
      // "480" the last argument field. That leaves -2 free as the record marker.
      aus += QByteArray::number(k - 1).rightJustified(3, ' ');
      cp1252::encodeAppend(satz[k], aus);
      aus += "\r\n";
    }
  }
  return aus;
}

// The first line alone fixes the index width: "-48" means three characters, anything else two.
// Lines that are too short or have no valid index are skipped.
TFunktionenLesen LeseFunktionen(const QByteArray& daten) {
  TFunktionenLesen e;
  const QString text = cp1252::decode(daten);
  // The lines are read where they stand: a table of a thousand functions has
  // half a million of them, most empty fields.
  int breite = 0;  // older files have no header and two-character indexes
  ASatz* aktuell = nullptr;
  FuerJedeZeile(text, [&](QStringView zeile) {
    if (breite == 0) breite = zeile == QLatin1String("-48") ? 3 : 2;
    int index = 0;
    if (!e.ok || zeile.size() < breite || !leseIndex(zeile.left(breite), index)) return;
    // The header line itself gives index -48, which fits neither branch and is passed over.
    if (index == -2) {
      // A record starts with the default type and kind, so a field without a line in the file
      // keeps them. A line with an index and no text does overwrite: "  4" empties the type of row
      // 0.
      e.saetze.append(NeuerSatz());
      // Appending can move the records in memory, so the pointer is taken anew after each append.
      aktuell = &e.saetze.last();
    } else if (index >= -1 && index <= kSatzFelder - 2) {
      if (!aktuell) {
        e.ok = false;
        return;
      }
      (*aktuell)[index + 1] = zeile.mid(breite).toString();
    }
  });
  if (e.ok && e.saetze.isEmpty()) e.saetze.append(NeuerSatz());
  return e;
}

bool SchreibeFunktionenDatei(const QString& datei, const TSatzListe& liste, QString* fehler) {
  TDateiSchreiber f(datei);
  if (!f.open(QIODevice::WriteOnly)) {
    if (fehler) *fehler = f.errorString();
    return false;
  }
  const QByteArray inhalt = FunktionenDateiInhalt(liste);
  // A short write counts as a failure like a failed commit. The error text is fetched before
  // cancelWriting, while it still belongs to the step that failed.
  if (f.write(inhalt) != inhalt.size() || !f.commit()) {
    if (fehler) *fehler = f.errorString();
    f.cancelWriting();
    return false;
  }
  return true;
}

// --- working state --------------------------------------------------------------------------

TFunktionsTabelle::TFunktionsTabelle() {
  // One record has to exist from the start, since Aktuell() indexes the table without a check.
  TabelleAS.append(NeuerSatz());
  TabelleBS.fill(NeueArgumentZeile());
  TabelleACopy = NeuerSatz();
  TabelleBCopy = NeueArgumentZeile();
}

void TFunktionsTabelle::SetzeTabelle(TSatzListe liste) {
  TabelleAS = std::move(liste);
  if (TabelleAS.isEmpty()) TabelleAS.append(NeuerSatz());
  // The old AktPosA may lie beyond the new table, so the display goes back to the first function.
  ZeigeFunktion(0);
}

void TFunktionsTabelle::NeueZeileStringListeA(int nr, bool amEnde) {
  if (amEnde)
    TabelleAS.append(NeuerSatz());
  else
    TabelleAS.insert(std::clamp(nr, 0, int(TabelleAS.size())), NeuerSatz());
}

// May leave the table empty or AktPosA past its end; the caller has to restore both, as
// LoescheFunktion does.
void TFunktionsTabelle::ZeileLoeschA(int index) {
  if (index >= 0 && index < TabelleAS.size()) TabelleAS.removeAt(index);
}

// Clears the working copy only; the record changes when AktPosDatenBAnTabelleA writes the row
// back.
void TFunktionsTabelle::ZeileLoeschB(int index) {
  if (index >= 0 && index < kArgumentZeilen) TabelleBS[index] = NeueArgumentZeile();
}

void TFunktionsTabelle::ZeigeFunktion(int index) {
  // Needs at least one record: with an empty table the upper bound would be -1, below the lower
  // one, which std::clamp does not allow.
  AktPosA = std::clamp(index, 0, int(TabelleAS.size()) - 1);
  for (int r = 0; r < kArgumentZeilen; ++r) TabelleBS[r] = ArgumentZeile(Aktuell(), r);
}

void TFunktionsTabelle::AktPosDatenBAnTabelleA(int pos) {
  if (pos >= 0 && pos < kArgumentZeilen) SetzeArgumentZeile(Aktuell(), pos, TabelleBS[pos]);
}

void TFunktionsTabelle::SetzeArgumentFeld(int k, const QString& text) {
  TabelleBS[AktPosB][k] = text;
  Aktuell()[ArgFeld(AktPosB, k)] = text;
}

// Inserts before the current function, but behind it when it is the last. Of five functions,
// position 2 puts the new one at 2 and moves the old to 3; position 4 appends at 5.
bool TFunktionsTabelle::NeueFunktion(int fokus) {
  if (fokus >= 0 && fokus < TabelleAS.size()) AktPosA = fokus;
  if (TabelleAS.size() == 1 || AktPosA >= TabelleAS.size() - 1) {
    NeueZeileStringListeA(0, true);
    AktPosA = int(TabelleAS.size()) - 1;
  } else {
    NeueZeileStringListeA(AktPosA, false);
  }
  ZeigeFunktion(AktPosA);
  return true;
}

bool TFunktionsTabelle::LoescheFunktion(int fokus) {
  if (fokus >= 0 && fokus < TabelleAS.size()) AktPosA = fokus;
  ZeileLoeschA(AktPosA);
  if (TabelleAS.isEmpty()) NeueZeileStringListeA(0, true);
  // The follower slides into the freed position and becomes current; after deleting the last
  // function it is the one before.
  ZeigeFunktion(std::min(AktPosA, int(TabelleAS.size()) - 1));
  return true;
}

bool TFunktionsTabelle::LoescheArgument(int fokus) {
  if (fokus >= 0 && fokus < kArgumentZeilen) AktPosB = fokus;
  // Later rows move up by one, each written to the record at once; the last row then has no source
  // and is made new.
  for (int r = AktPosB; r < kArgumentZeilen - 1; ++r) {
    TabelleBS[r] = TabelleBS[r + 1];
    AktPosDatenBAnTabelleA(r);
  }
  ZeileLoeschB(kArgumentZeilen - 1);
  AktPosDatenBAnTabelleA(kArgumentZeilen - 1);
  return true;
}

bool TFunktionsTabelle::SchneideFunktionAus(int fokus) {
  if (fokus >= 0 && fokus < TabelleAS.size()) AktPosA = fokus;
  TabelleACopy = Aktuell();
  return LoescheFunktion(AktPosA);
}

bool TFunktionsTabelle::SchneideArgumentAus(int fokus) {
  if (fokus >= 0 && fokus < kArgumentZeilen) AktPosB = fokus;
  TabelleBCopy = TabelleBS[AktPosB];
  return LoescheArgument(AktPosB);
}

void TFunktionsTabelle::KopiereFunktion(int fokus) {
  if (fokus >= 0 && fokus < TabelleAS.size()) AktPosA = fokus;
  TabelleACopy = Aktuell();
  TabelleACopy[kFeldName] += u'?';
}

void TFunktionsTabelle::KopiereArgument(int fokus) {
  if (fokus >= 0 && fokus < kArgumentZeilen) AktPosB = fokus;
  TabelleBCopy = TabelleBS[AktPosB];
}

bool TFunktionsTabelle::FuegeFunktionEin(int fokus) {
  NeueFunktion(fokus);
  Aktuell() = TabelleACopy;
  // Each paste marks the next copy once more, so pasted names stay apart.
  TabelleACopy[kFeldName] += u'?';
  // NeueFunktion has loaded the rows of the still empty record, so they must be read again after
  // the copy is in place.
  ZeigeFunktion(AktPosA);
  return true;
}

bool TFunktionsTabelle::FuegeArgumentEin(int fokus) {
  if (fokus >= 0 && fokus < kArgumentZeilen) AktPosB = fokus;
  // Runs from the end so that each row is read before it is overwritten; from the top, row AktPosB
  // would be repeated down to the end. The content of the last row drops out.
  for (int r = kArgumentZeilen - 1; r > AktPosB; --r) {
    TabelleBS[r] = TabelleBS[r - 1];
    AktPosDatenBAnTabelleA(r);
  }
  TabelleBS[AktPosB] = TabelleBCopy;
  AktPosDatenBAnTabelleA(AktPosB);
  return true;
}

void TFunktionsTabelle::KopiereAlleArgumente() {
  AArrayBAlleCopy = Aktuell();
  AlleArgumenteKopiert = true;
}

bool TFunktionsTabelle::FuegeAlleArgumenteEin() {
  if (!AlleArgumenteKopiert) return false;
  // Only the argument rows are taken from the copied record; the target keeps its name and
  // description.
  for (int r = 0; r < kArgumentZeilen; ++r) {
    TabelleBS[r] = ArgumentZeile(AArrayBAlleCopy, r);
    AktPosDatenBAnTabelleA(r);
  }
  return true;
}
