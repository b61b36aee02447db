/*
 * Writes styled lines as a complete RTF or HTML document, held in memory. Both writers walk the
 * lines run by run, skip empty runs, and return an empty array as soon as the progress callback
 * says stop. RTF numbers its colours while the body is made, so the body comes first and the
 * header with the colour table is put before it afterwards. HTML needs no such order: it turns the
 * style list into CSS classes and the runs refer to them by number.
 */
#include "editor/SynExport.h"

#include "common/RtfText.h"

#include <QHash>

namespace {

// Colour table index of each colour used, in order of first use.
class FarbTabelle {
public:
  // The colour is appended before its number is taken, so numbers start at 1: the first colour
  // gets 1, the second 2, and a repeated one its old number. Callers resolve system colours first,
  // so that equal colours share an entry.
  int Index(TColor c) {
    auto it = m_index.constFind(c);
    if (it != m_index.constEnd()) return *it;
    m_farben.push_back(c);
    return m_index[c] = int(m_farben.size());  // \cf0 is the automatic colour
  }
  const QVector<TColor>& Farben() const { return m_farben; }

private:
  QHash<TColor, int> m_index;
  QVector<TColor> m_farben;
};

// Resolves system colours, then swaps the stored blue-green-red order: clMaroon, 0x00000080,
// becomes #800000.
QString HtmlFarbe(TColor c) {
  c = FarbeAufgeloest(c);
  return QStringLiteral("#%1%2%3")
      .arg(RotVon(c), 2, 16, QLatin1Char('0'))
      .arg(GruenVon(c), 2, 16, QLatin1Char('0'))
      .arg(BlauVon(c), 2, 16, QLatin1Char('0'));
}

void HtmlTextAnhaengen(const QString& text, QString& aus) {
  for (QChar q : text) {
    const char16_t c = q.unicode();
    switch (c) {
    case u'&': aus += u"&amp;"; break;
    case u'<': aus += u"&lt;"; break;
    case u'>': aus += u"&gt;"; break;
    case u'"': aus += u"&quot;"; break;
    default:
      // Control characters are not allowed as they stand; they keep their code.
      if (c < 0x20 && c != u'\t') aus += QStringLiteral("&#x%1;").arg(int(c), 2, 16, QLatin1Char('0'));
      else aus += q;
    }
  }
}

// Asks weiter every so many runs.
class Zwischenfrage {
public:
  Zwischenfrage(const TSynExportDaten& daten, const TExportWeiter& weiter) : m_weiter(weiter) {
    // The total is only needed for the callback, so without one the counting is saved. It includes
    // empty runs, because the writers call Weiter before they skip those.
    if (m_weiter)
      for (const QVector<TSynExportLauf>& zeile : daten.Zeilen) m_alle += zeile.size();
  }
  bool Weiter() {
    // The first question comes at run 4096, the next at 8192; a text with fewer runs is never
    // asked about.
    if (!m_weiter || ++m_geschrieben % kLaeufeJeFrage) return true;
    return m_weiter(m_geschrieben, m_alle);
  }

private:
  static constexpr qsizetype kLaeufeJeFrage = 4096;
  const TExportWeiter& m_weiter;
  qsizetype m_geschrieben = 0, m_alle = 0;
};

} // namespace

QByteArray ExportiereRtf(const TSynExportDaten& daten, const TExportWeiter& weiter) {
  Zwischenfrage frage(daten, weiter);
  FarbTabelle farben;
  // Taken before any style, so the document background is always colour 1.
  const int hintergrund = farben.Index(FarbeAufgeloest(daten.Hintergrund));
  QByteArray koerper;
  // Sized once: grown step by step, the text of a long program is copied again and again.
  qsizetype geschaetzt = 0;
  for (const QVector<TSynExportLauf>& zeile : daten.Zeilen)
    for (const TSynExportLauf& lauf : zeile) geschaetzt += lauf.Text.size() + 40;
  // Only an estimate: 40 bytes a run allow for control words, 8 a line for the break. Text with
  // many escapes may still make the array grow.
  koerper.reserve(geschaetzt + 8 * daten.Zeilen.size());
  // The control words of each style, made at its first use (which numbers its
  // colours): a long line of coordinates changes style every few characters.
  QHash<int, QByteArray> koepfe;
  // The returned reference points into the hash and holds only until the next insertion; the
  // caller appends it at once. A style number outside Stile yields the default style.
  auto kopf = [&](int stil) -> const QByteArray& {
    auto it = koepfe.find(stil);
    if (it != koepfe.end()) return *it;
    const TSynExportStil& s = daten.Stile.value(stil);
    // clNone must be replaced here: FarbeAufgeloest passes it through, and its low bytes would
    // enter the table as white.
    const TColor hg = s.Hintergrund == clNone ? daten.Hintergrund : s.Hintergrund;
    // \plain drops the formatting of the run before, so bold does not carry over. \fs counts half
    // points: size 10 gives \fs20.
    QByteArray k = "\\plain\\f0\\fs" + QByteArray::number(daten.SchriftGroesse * 2);
    k += "\\cf" + QByteArray::number(farben.Index(FarbeAufgeloest(s.Vordergrund)));
    k += "\\highlight" + QByteArray::number(farben.Index(FarbeAufgeloest(hg)));
    if (s.Stil & fsBold) k += "\\b";
    if (s.Stil & fsItalic) k += "\\i";
    if (s.Stil & fsUnderline) k += "\\ul";
    if (s.Stil & fsStrikeOut) k += "\\strike";
    // The space ends the last control word; without it a text starting with a letter or digit
    // would be read as part of that word.
    k += ' ';
    return *koepfe.insert(stil, k);
  };
  // No style is active yet, so the first run with text writes its control words. The style stays
  // active across \par, so a next line in the same style needs none.
  int aktiv = -1;
  for (qsizetype z = 0; z < daten.Zeilen.size(); ++z) {
    if (z) koerper += "\\par\n";
    for (const TSynExportLauf& lauf : daten.Zeilen[z]) {
      if (!frage.Weiter()) return QByteArray();
      if (lauf.Text.isEmpty()) continue;
      if (lauf.Stil != aktiv) {
        koerper += kopf(lauf.Stil);
        aktiv = lauf.Stil;
      }
      RtfTextAnhaengen(lauf.Text, koerper);
    }
  }

  QByteArray aus = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
  RtfTextAnhaengen(daten.SchriftName, aus);
  // The empty entry before the first semicolon is colour 0, which keeps the entries below in step
  // with the numbers from FarbTabelle.
  aus += ";}}\n{\\colortbl;";
  for (TColor c : farben.Farben())
    aus += "\\red" + QByteArray::number(RotVon(c)) + "\\green" + QByteArray::number(GruenVon(c)) + "\\blue" +
           QByteArray::number(BlauVon(c)) + ';';
  aus += "}\n";
  if (!daten.Titel.isEmpty()) {
    aus += "{\\info{\\title ";
    RtfTextAnhaengen(daten.Titel, aus);
    aus += "}}\n";
  }
  aus += "\\viewkind4\\cbpat" + QByteArray::number(hintergrund) + ' ';
  aus += koerper;
  aus += "\n}\n";
  return aus;
}

QByteArray ExportiereHtml(const TSynExportDaten& daten, const TExportWeiter& weiter) {
  Zwischenfrage frage(daten, weiter);
  QString css;
  // The class number is the index in Stile, the same number the spans below use.
  for (qsizetype i = 0; i < daten.Stile.size(); ++i) {
    const TSynExportStil& s = daten.Stile[i];
    css += QStringLiteral(".s%1 { color: %2;").arg(i).arg(HtmlFarbe(s.Vordergrund));
    if (s.Hintergrund != clNone) css += QStringLiteral(" background-color: %1;").arg(HtmlFarbe(s.Hintergrund));
    if (s.Stil & fsBold) css += QStringLiteral(" font-weight: bold;");
    if (s.Stil & fsItalic) css += QStringLiteral(" font-style: italic;");
    // Both lines go into one declaration, since a second text-decoration would replace the first.
    if ((s.Stil & fsUnderline) && (s.Stil & fsStrikeOut)) css += QStringLiteral(" text-decoration: underline line-through;");
    else if (s.Stil & fsUnderline) css += QStringLiteral(" text-decoration: underline;");
    else if (s.Stil & fsStrikeOut) css += QStringLiteral(" text-decoration: line-through;");
    css += QStringLiteral(" }\n");
  }

  QString titel;
  HtmlTextAnhaengen(daten.Titel, titel);
  QString schrift;
  HtmlTextAnhaengen(daten.SchriftName, schrift);
  QString aus = QStringLiteral(
                    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
                    "body { background-color: %2; }\npre { font-family: '%3', monospace; font-size: %4pt; }\n")
                    .arg(titel, HtmlFarbe(daten.Hintergrund), schrift)
                    .arg(daten.SchriftGroesse);
  aus += css;
  aus += QStringLiteral("</style>\n</head>\n<body>\n<pre>");
  QHash<int, QString> spans;  // the opening tag of each style
  for (qsizetype z = 0; z < daten.Zeilen.size(); ++z) {
    // Inside pre a plain newline breaks the line; written before each line but the first, it
    // leaves no empty line at the end.
    if (z) aus += u'\n';
    for (const TSynExportLauf& lauf : daten.Zeilen[z]) {
      if (!frage.Weiter()) return QByteArray();
      if (lauf.Text.isEmpty()) continue;
      auto it = spans.find(lauf.Stil);
      if (it == spans.end()) it = spans.insert(lauf.Stil, QStringLiteral("<span class=\"s%1\">").arg(lauf.Stil));
      aus += *it;
      HtmlTextAnhaengen(lauf.Text, aus);
      aus += u"</span>";
    }
  }
  aus += QStringLiteral("</pre>\n</body>\n</html>\n");
  return aus.toUtf8();
}
