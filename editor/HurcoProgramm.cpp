/*
 * Carries a Hurco program from file to tree and back. Opening decodes the raw data, tells from its
 * start whether it is a Hurco program, and cuts the text into nodes below the root. Saving walks
 * the tree into program lines and joins them, coded or plain. In the text a block is a count line,
 * a type line and its data lines, with sub-blocks standing before their owner; in the tree they
 * hang below it. The stored counts are written as they are, so after lines were added or removed
 * they must be recounted before the tree is turned into lines.
 */
#include "editor/HurcoProgramm.h"

#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "transfer/HurcoKonvertierung.h"

#include <stdexcept>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// An empty string is no number either; wert is 0 after a failure.
bool alsZahl(QStringView s, std::int32_t& wert) {
  bool ok = false;
  wert = s.toInt(&ok, 10);
  return ok;
}

// A type-49 or type-69 block takes the run of its family's blocks in front of it.
void sammleUnterBloecke(THurcoGriff wurzel, THurcoGriff block) {
  // With a free line in row 0, types 31 and 32 in rows 1 and 2 and the new type 49 in row 3, start
  // goes from 3 to 1. An earlier owner ends the run too, as 49 and 69 lie outside both families.
  int start = block.zeile();
  while (start > 0) {
    THurcoGriff s = wurzel.kind(start - 1);
    if (s.istSatz() != HurcoBlock || !PruefeTypFamilie(s.typ(), block.typ() == 49 ? 31 : 50)) break;
    --start;
  }
  // n is fixed before the first removal, because each one moves block up a row. Taking from the
  // same row start and inserting at i keeps the program order.
  for (int i = 0, n = block.zeile() - start; i < n; ++i) {
    auto k = wurzel.entnehmen(start);
    k->setzeIstSatz(HurcoUnterBlock);
    block.einfuegen(i, std::move(k));
  }
}

QString ausTabelle(const TransferUmgebung& u, const QString& s) {
  return WandleSZimStriNachStrimitSteuerzeichen(s, [&u](const QString& a, const QString& b) { u.meldeFehler(a, b); });
}

} // namespace

QString HurcoFormText(int Form) {
  switch (Form) {
    case HurcoTextForm: return QStringLiteral("Text-Typ");
    case HurcoUebertragungsForm: return QStringLiteral("Übertragungs-Typ");
    case HurcoDiskForm: return QStringLiteral("Disk-Typ");
    default: return QString();
  }
}

// Only the low byte is shown: a tab (9) gives the digits 09.
QString HurcoSteuerzeichenText(QChar Ch) {
  return QString(SZZeichen) + QStringLiteral("%1").arg(Ch.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Works as a small state machine: rest is the number of lines the open block still expects, and
// aktuell the last node made. With rest at 0, a line after a node is read as a count, and without
// a node as a free line; so the first line is always free. After the lines "3", "50", "A", "B" the
// block has SatzME 3, type 50 and two data lines.
THurcoLeseErgebnis HurcoTextEinlesen(QStringView Text, THurcoGriff wurzel) {
  wurzel.leeren();
  THurcoGriff aktuell = nullptr;
  std::int32_t anzahl = 0, rest = 0;
  int zeilenImBlock = 0;
  qint64 nr = 0;
  qsizetype pos = 0;
  const char16_t* zeichen = Text.utf16();
  const qsizetype n = Text.size();
  for (bool weiter = true; weiter;) {
    // The line's end and whether it holds control characters, in one pass.
    bool steuer = false;
    qsizetype ende = pos;
    for (; ende < n; ++ende)
      if (zeichen[ende] < 32) {
        // Only the pair ends a line; a CR or LF standing alone stays in it as a control character.
        if (zeichen[ende] == u'\r' && ende + 1 < n && zeichen[ende + 1] == u'\n') break;
        steuer = true;
      }
    // A text ending in CR LF yields one more, empty line, which keeps that line end when the tree
    // is written again.
    if (ende >= n) {
      ende = n;
      weiter = false;
    }
    const QStringView roh = Text.mid(pos, ende - pos);
    pos = ende + 2;
    ++nr;

    // A line is made a string of its own only when its control characters
    // must become marker groups; the nodes keep short lines in place.
    QString steuerText;
    if (steuer) {
      steuerText.reserve(roh.size() + 8);
      for (QChar c : roh) steuerText += c.unicode() < 32 ? HurcoSteuerzeichenText(c) : QString(c);
      // Such a line becomes a free line even inside a block, which ends there with the lines it
      // has.
      rest = 0;
      aktuell = nullptr;
    }
    const QStringView zeile = steuer ? QStringView(steuerText) : roh;
    // Between blocks an empty line is a free line, not a failed count; inside a block it is data.
    if (zeile.isEmpty() && rest == 0) aktuell = nullptr;

    if (rest > 0) {
      // Equal only directly after the count line, since rest drops with every line taken.
      if (rest == anzahl) {
        auto block = std::make_unique<THurcoKnoten>();
        std::int32_t typ = 0;
        if (!alsZahl(zeile, typ)) return {false, nr, zeile.toString()};
        block->setzeTyp(typ);
        block->setzeDaten(zeile);
        block->setzeSatzME(anzahl);
        block->setzeIstSatz(HurcoBlock);
        // The block must hang in the tree before sub-blocks are gathered: they are found through
        // its row.
        aktuell = wurzel.anhaengen(std::move(block));
        zeilenImBlock = 0;
        if (IstBesitzerTyp(aktuell->typ())) sammleUnterBloecke(wurzel, *aktuell);
        // Room for the lines the count promises (as far as the text can hold them).
        const qsizetype zeilenRest = (Text.size() - pos) / 2 + 1;
        // On the last line pos is the size plus 2, so zeilenRest is -2 / 2 + 1 = 0. The 4096
        // limits only this reservation; the array grows for further lines.
        aktuell->reserviere(aktuell->anzahl() + int(std::min<qsizetype>(anzahl - 1, std::min<qsizetype>(zeilenRest, 4096))));
      } else if (aktuell) {
        // An owner block keeps its data lines in program order in front of its sub-blocks.
        aktuell->einfuegenZeile(IstBesitzerTyp(aktuell->typ()) ? zeilenImBlock : aktuell->anzahl(), zeile);
        ++zeilenImBlock;
      }
      --rest;
    } else if (aktuell) {
      if (!alsZahl(zeile, anzahl)) return {false, nr, zeile.toString()};
      // A count of 0 or less opens no block, and the next line is read as a count again.
      rest = anzahl;
    } else {
      auto k = std::make_unique<THurcoKnoten>();
      k->setzeDaten(zeile);
      aktuell = wurzel.anhaengen(std::move(k));
    }
  }
  THurcoLeseErgebnis e;
  e.Abgeschnitten = rest > 0;
  e.Zeile = nr;
  return e;
}

QStringList HurcoBaumInZeilen(THurcoGriff wurzel) {
  QStringList aus;
  THurcoGriff k = ersterKnoten(wurzel);
  while (k) {
    THurcoGriff s = k;
    if (HurcoIstPlatzhalter(k)) {
      k = k->naechsterNachTeilbaum();
      continue;
    }
    // Lines report the type of their block, so the kind is tested as well.
    if (s.istSatz() != HurcoZeile && IstBesitzerTyp(s.typ())) {
      for (int i = 0; i < k->anzahl(); ++i) {
        THurcoGriff u = k->kind(i);
        if (u.istSatz() != HurcoUnterBlock || HurcoIstPlatzhalter(u)) continue;
        aus << QString::number(u.satzME()) << u.daten();
        for (int j = 0; j < u.anzahl(); ++j)
          if (!HurcoIstPlatzhalter(*u.kind(j))) aus << u.kind(j)->daten();
      }
      aus << QString::number(s.satzME()) << s.daten();
      for (int i = 0; i < k->anzahl(); ++i) {
        THurcoGriff z = k->kind(i);
        if (z.istSatz() == HurcoZeile && !HurcoIstPlatzhalter(z)) aus << z.daten();
      }
      // The children are already written; naechster() would descend and write them twice.
      k = k->naechsterNachTeilbaum();
      continue;
    }
    if (s.istSatz() != HurcoZeile) aus << QString::number(s.satzME());
    aus << s.daten();
    k = k->naechster();
  }
  return aus;
}

QStringList HurcoErsteDaten(THurcoGriff wurzel, int Anzahl) {
  QStringList aus;
  for (THurcoGriff k = ersterKnoten(wurzel); k && aus.size() < Anzahl; k = k->naechster()) aus << k->daten();
  return aus;
}

// The type line counts, the count line does not. An owner with two lines and three sub-blocks gets
// 3, as sub-blocks carry counts of their own. Placeholders are left out, as they are in
// HurcoBaumInZeilen.
void HurcoSatzMENeuBerechnen(THurcoGriff wurzel) {
  for (int i = 0; i < wurzel.anzahl(); ++i) {
    THurcoGriff b = wurzel.kind(i);
    if (HurcoIstPlatzhalter(b) || b.istSatz() == HurcoZeile) continue;
    int zeilen = 0;
    for (int j = 0; j < b.anzahl(); ++j) {
      THurcoGriff k = b.kind(j);
      if (HurcoIstPlatzhalter(k)) continue;
      if (k.istSatz() == HurcoZeile) {
        ++zeilen;
      } else if (k.istSatz() == HurcoUnterBlock) {
        int n = 0;
        for (int m = 0; m < k.anzahl(); ++m) n += HurcoIstPlatzhalter(*k.kind(m)) ? 0 : 1;
        k.setzeSatzME(1 + n);
      }
    }
    b.setzeSatzME(1 + zeilen);
  }
}

THurcoDateiText HurcoDateiDekodieren(const THurcoZeichen& Tabelle, QString Daten, int EditorVergleichKonvertierenTyp,
                                     const TransferUmgebung& Umgebung) {
  THurcoDateiText d;
  if (EditorVergleichKonvertierenTyp == 1 || EditorVergleichKonvertierenTyp == 2) {
    const int f = KonvertiereDatenEmpfangen(Tabelle, 1, Daten, Umgebung);
    d.Form = f > 0 ? f : HurcoTextForm;
  }
  // Must stand before the move, which takes the text out of Daten.
  d.IstHurco = Daten.startsWith(QLatin1String("_ULTIMAX"));
  d.Text = std::move(Daten);
  return d;
}

QString HurcoDateiInhalt(const THurcoZeichen& Tabelle, const QStringList& Zeilen, int Form,
                         int EditorVergleichKonvertierenTyp, const QString& Zeilenende,
                         const TransferUmgebung& Umgebung) {
  if ((EditorVergleichKonvertierenTyp == 1 || EditorVergleichKonvertierenTyp == 2) && Form > 0) {
    // Marker groups are turned into characters before the coding, so that they are coded as such.
    QString text = ausTabelle(Umgebung, Zeilen.join(kCRLF));
    // The coding refuses a text that is no Hurco text program; writing it
    // uncoded would silently change the file's form.
    if (KonvertiereDatenSenden(Tabelle, Form * 100, text, Umgebung) < 0)
      throw std::runtime_error("Das Programm ist kein HURCO Ultimax Programm und kann nicht als " +
                               HurcoFormText(Form).toStdString() + " gesichert werden!");
    return text;
  }
  const QString ende = Zeilenende == QLatin1String(" ") ? QString() : Zeilenende;
  QString aus;
  qsizetype laenge = 0;
  for (const QString& z : Zeilen) laenge += z.size() + ende.size();
  aus.reserve(laenge);
  for (qsizetype i = 0; i < Zeilen.size(); ++i) {
    // The line end goes between lines only; a final one comes from an empty last line.
    if (i > 0) aus += ende;
    aus += ausTabelle(Umgebung, Zeilen[i]);
  }
  return aus;
}

bool HurcoZeilenendeFehlt(const QString& Text, const QString& Zeilenende) {
  return !Zeilenende.isEmpty() && !Text.contains(Zeilenende);
}

QString HurcoGroessenText(qint64 Bytes) {
  if (Bytes < 1024) return QString::number(Bytes) + QStringLiteral(" Byte ");
  // 1536 bytes are 1.5 and round to 2 KB. The closing blank belongs to the text in both cases.
  return ZahlMitTausendern(double(qRound64(Bytes / 1024.0)), 0) + QStringLiteral(" KB ");
}

QString HurcoMeldungGross(const QString& Pfad, qint64 Bytes) {
  return QStringLiteral("Datei öffnen \"") + Pfad + QStringLiteral("\"\r\rDie Datei ist relativ groß! ") +
         HurcoGroessenText(Bytes) +
         QStringLiteral("\r\rDas einlesen kann deshalb relativ lange dauern!\r\rDas öffnen Abrechen?");
}

QString HurcoMeldungNichtErkannt(const QString& Name) {
  return QStringLiteral("Programm öffnen \"") + Name +
         QStringLiteral("\"\r\rDas ausgewählte Programm wurde nicht als Hurco Ultimax erkannt!\r\r"
                        "Es wird deshalb als Standard Programm in den Editor geladen!");
}

QString HurcoMeldungZeilenende(const QString& Name, const QString& Text, const QString& ZeilenendeHex) {
  // CR LF is the only line end looked for; without it the found value stays empty.
  const QString gefunden = Text.contains(kCRLF) ? QStringLiteral("$0D$0A") : QString();
  return QStringLiteral("Programm öffnen \"") + Name +
         QStringLiteral("\"\r\rDas von Ihnen angegebene Zeilenende wurde im Programm nicht gefunden!\r\r"
                        "Ermittelt : \r") +
         gefunden + QStringLiteral("\r\rEingegeben : \r") + ZeilenendeHex +
         QStringLiteral("\r\rBitte stellen Sie sicher, das Sie die richtigen Einstellungen verwenden!\r\r"
                        "Wenn Sie diese Datei Sichern, wird Sie eventuell Fehlerhaft gesichert!!!");
}

// Meant for a failed result: after a successful read Daten is empty and Zeile is just the number
// of lines.
QString HurcoMeldungLesefehler(const QString& Name, const THurcoLeseErgebnis& e) {
  return QStringLiteral("Programm öffnen \"") + Name +
         QStringLiteral("\"\r\rDas ausgewählte Programm konnte nicht als Hurco Ultimax eingelesen werden!\r\r"
                        "Fehler in Zeile=") +
         QString::number(e.Zeile) + QStringLiteral("  Daten=") + e.Daten +
         QStringLiteral("\r\rEs wird deshalb als Standard Programm in den Editor geladen!");
}
