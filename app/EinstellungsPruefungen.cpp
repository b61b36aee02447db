/*
 * Decides on keys and field texts of the settings page and builds file masks and dialog filters.
 * The key checks act on one character, the field checks on the finished text, so pasted text is
 * caught by the latter. Nothing here keeps state.
 */
#include "app/EinstellungsPruefungen.h"

#include "common/SteuerzeichenText.h"
#include "platform/MemIniFile.h"

namespace {

bool IstEditTaste(QChar taste) {
  const char16_t c = taste.unicode();
  // Ctrl combinations arrive as control characters, Ctrl+C as 3; refusing them would block copy
  // and paste.
  return c == 3 || c == 8 || c == 22 || c == 24 || c == 26;
}

bool IstHexZiffer(QChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

}  // namespace

bool HexTasteErlaubt(QChar taste) {
  return (taste >= u'0' && taste <= u'9') || (taste >= u'A' && taste <= u'F') || taste == u'$' ||
         taste == SZZeichen || IstEditTaste(taste);
}

bool ZahlTasteErlaubt(QChar taste) { return (taste >= u'0' && taste <= u'9') || IstEditTaste(taste); }

bool HexFeldGueltig(const QString& text) {
  if (text.isEmpty()) return true;
  // With the length a multiple of three, text[i + 2] stays in range: "$0D$0A" is checked at 0 and
  // 3.
  if (text.size() < 3 || text.size() % 3 != 0) return false;
  for (qsizetype i = 0; i < text.size(); i += 3) {
    const QChar kopf = text[i];
    if (kopf != u'$' && kopf != SZZeichen) return false;
    if (!IstHexZiffer(text[i + 1]) || !IstHexZiffer(text[i + 2])) return false;
  }
  return true;
}

bool ZahlFeldGueltig(const QString& text) {
  double wert = 0;
  return DelphiTextZuFloat(text, wert);
}

QString PruefeErweiterung(const QString& text, TErweiterungsFeld feld) {
  // Has to come before the general test for empty text, which would refuse an empty save extension
  // too.
  if (feld == TErweiterungsFeld::Sichern && text.isEmpty()) return {};
  if (feld != TErweiterungsFeld::Laden && text.contains(u'*')) return QStringLiteral("* ist hier nicht erlaubt!");
  if (text.isEmpty())
    return QStringLiteral("es muss eine Dateinamenserweiterung eingegeben werden!\r\r"
                          "F\u00fcr Dateien ohne Endung bitte . eingeben.");
  if (!text.startsWith(u'.')) return QStringLiteral("die Dateinamenserweiterung muss mit einen Punkt beginnen!");
  return {};
}

int AuswahlZahl(const QString& text, int bisher) {
  int wert = 0;
  return DelphiTextZuInt(text.trimmed(), wert) ? wert : bisher;
}

TDateiFilter BerechneDateiFilter(const QString& laden, const QString& sichern, const QString& kopie,
                                 const QString& bem, const QString& doku, bool hurco) {
  TDateiFilter f;
  QString s = QStringLiteral("*") + laden;
  // ".MPF;.CNC" has become "*.MPF;.CNC" and now turns into "*.MPF;*.CNC".
  s.replace(QStringLiteral(";."), QStringLiteral(";*."));
  const QString& k = kopie;
  // Four pairs of shown text and mask: programs, backups, both together, all files.
  f.FilterCombo = s + u'|' + s + u"|*" + k + u"|*" + k + u'|' + s + u";*" + k + u'|' + s + u";*" + k +
                  u"|*.*|*.*";
  f.DateiMaske = s;
  // Comes after FilterCombo and DateiMaske are built, so these two keep "*." for files without
  // extension.
  if (s == QStringLiteral("*.")) s = QStringLiteral("*.*");
  f.Stern = s;
  // Drops the dot and keeps at most three characters: ".MPF" gives "MPF".
  f.SichernStandardExt = sichern.mid(1, 3);
  const QString sicherungen = QStringLiteral("|Sicherungen (*") + k + u")|*" + k + u"|Alle-Dateien (*.*)|*.*";
  f.OeffnenFilter = QStringLiteral("CNC-Dateien (") + s + u")|" + s + sicherungen;
  if (hurco)
    f.SichernFilter = QStringLiteral("CNC-HURCO \u00dcbertragungs-Typ (") + s + u")|" + s +
                      u"|CNC-HURCO Disketten-Typ (" + s + u")|" + s + u"|CNC-HURCO Text-Typ (" + s + u")|" + s +
                      sicherungen;
  else
    f.SichernFilter = f.OeffnenFilter;
  f.EXTFuerDoku = laden + u';' + sichern + u';' + kopie + u';' + bem + u';' + doku + u';';
  return f;
}
