/*
 * Searches a PDF's text page by page in either direction. Suche() goes on from m_cursor while
 * text, options and page stay the same; otherwise BeginFind() sets the cursor to the start of the
 * page, or to its end when searching upwards. Without a hit it moves on to the last or first page
 * and does not wrap around, asking Abbruch before each further page. Page texts are cached for one
 * Suche() only.
 */
#include "docmanager/PdfSuche.h"

namespace {

bool Wortzeichen(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The underscore counts as part of a word, so "a" is no whole word in "a_b".
bool GanzesWort(const QString& text, qsizetype i, qsizetype n) {
  return (i == 0 || !Wortzeichen(text[i - 1])) && (i + n >= text.size() || !Wortzeichen(text[i + n]));
}

}  // namespace

const QString& TPdfSuche::Text(int seite) {
  auto it = m_cache.find(seite);
  if (it == m_cache.end()) it = m_cache.insert(seite, SeitenText ? SeitenText(seite) : QString());
  return *it;
}

bool TPdfSuche::BeginFind(int seite, bool vomEnde) {
  if (seite < 0 || seite >= SeitenAnzahl || m_text.isEmpty()) return false;
  m_seite = seite;
  m_cursor = vomEnde ? Text(seite).size() : 0;
  return true;
}

bool TPdfSuche::FindNext(Treffer& t) {
  const QString& s = Text(m_seite);
  for (qsizetype i = s.indexOf(m_text, m_cursor, m_fall); i >= 0; i = s.indexOf(m_text, i + 1, m_fall)) {
    if (m_ganzesWort && !GanzesWort(s, i, m_text.size())) continue;
    t = {m_seite, i, m_text.size()};
    m_cursor = i + 1;  // the next run finds the following hit, never this one
    return true;
  }
  m_cursor = s.size();
  return false;
}

bool TPdfSuche::FindPrev(Treffer& t) {
  const QString& s = Text(m_seite);
  // At cursor 0 the loop must not start: lastIndexOf() takes -1 as the end of the text.
  for (qsizetype i = m_cursor - 1; i >= 0; --i) {
    i = s.lastIndexOf(m_text, i, m_fall);
    if (i < 0) break;
    if (m_ganzesWort && !GanzesWort(s, i, m_text.size())) continue;
    t = {m_seite, i, m_text.size()};
    m_cursor = i;
    return true;
  }
  m_cursor = 0;
  return false;
}

TPdfSuche::Treffer TPdfSuche::Suche(const QString& text, int aktSeite, bool runter, bool matchCase, bool wholeWord) {
  m_abgebrochen = false;
  m_cache.clear();
  if (text != FindDialog1SearchText) FindDialog1FirstSearch = true;
  FindDialog1SearchText = text;
  const Qt::CaseSensitivity fall = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // After a hit m_seite is the hit's page; the caller must pass that page to continue behind it.
  if (fall != m_fall || wholeWord != m_ganzesWort || text != m_text || aktSeite != m_seite)
    FindDialog1FirstSearch = true;
  m_text = text;
  m_fall = fall;
  m_ganzesWort = wholeWord;

  Treffer t;
  int i = aktSeite;
  bool gefunden = true;
  if (FindDialog1FirstSearch) gefunden = BeginFind(i, !runter);
  if (gefunden) gefunden = runter ? FindNext(t) : FindPrev(t);
  while (!gefunden && (runter ? i < SeitenAnzahl - 1 : i > 0)) {
    if (Abbruch && Abbruch()) {
      m_abgebrochen = true;
      break;
    }
    i += runter ? 1 : -1;
    if (BeginFind(i, !runter)) gefunden = runter ? FindNext(t) : FindPrev(t);
  }
  if (!gefunden) {
    FindDialog1FirstSearch = true;
    return {};
  }
  FindDialog1FirstSearch = false;
  return t;
}

// The percentage at which seitePunkte fill n pixels: 600 points at 96 dpi are 800 pixels, so n =
// 400 gives 50. Unusable input gives 0, which SetzeZoom() ignores.
double PdfZoomFuerPixel(int n, double seitePunkte, double dpi) {
  if (n < 1 || seitePunkte <= 0 || dpi <= 0) return 0;
  return n / (seitePunkte / 72.0 * dpi) * 100.0;
}
