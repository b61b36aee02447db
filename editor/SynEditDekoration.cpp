/*
 * Works out, one line at a time, which characters are drawn as special ranges, block matches or
 * search matches. The constructor loads the patterns into the engines, so Zeile only has to
 * search. Zeile builds the line's display text, lets each engine search it, maps the hits back to
 * buffer characters, paints them into one entry per character and joins equal neighbours into
 * runs. Both highlights are held by reference: a text cleared here is cleared for the caller too,
 * and both must outlive the object.
 */
#include "editor/SynEditDekoration.h"

#include "editor/SteuerZeichen.h"

#include <exception>

TSynDekoration::TSynDekoration(TSynTextHervorhebung& suche, TSynTextHervorhebung& block)
    : m_suche(suche), m_block(block) {
  Bereite(m_suche);
  if (m_block.Text == m_suche.Text) m_block.Text.clear();
  Bereite(m_block);
}

void TSynDekoration::Bereite(TSynTextHervorhebung& h) {
  if (!Aktiv(h)) return;
  // The expansion works on a copy, so Text stays as entered and the constructor compares the two
  // raw texts.
  QString muster = h.Text;
  ExpandControlCharacter(muster);
  h.Engine->SetOptions(h.Optionen);
  h.Engine->SetPattern(muster);
}

bool TSynDekoration::Suche(TSynTextHervorhebung& h, const QString& anzeige) {
  if (!Aktiv(h) || anzeige.isEmpty()) return false;
  try {
    return h.Engine->FindAll(anzeige) > 0;
  } catch (const std::exception&) {
    // An invalid expression switches the highlight off for good, quietly.
    h.Text.clear();
    return false;
  }
}

namespace {

// The display text of a piece of a line whose characters begin at the given
// columns: control characters as marker groups, TABs as blanks up to their stop.
QString AnzeigeTextDesStuecks(const QString& stueck, const QVector<int>& spalten) {
  QString s = stueck;
  ExpandControlCharacter(s);
  if (!stueck.contains(u'\t')) return s;
  QString aus;
  aus.reserve(s.size());
  // k is the read position in s, where a TAB counts as one character and a control character as
  // three. With spalten 9, 10, 13, 14 the piece a, TAB, b becomes a, three blanks, b.
  int k = 0;
  for (qsizetype i = 0; i < stueck.size(); ++i) {
    if (stueck[i] == u'\t') {
      aus.append(QString(spalten[i + 1] - spalten[i], u' '));
      ++k;
    } else {
      const int breite = IstSteuerZeichen(stueck[i]) ? 3 : 1;
      aus.append(QStringView(s).mid(k, breite));
      k += breite;
    }
  }
  return aus;
}

} // namespace

QVector<TDekoLauf> TSynDekoration::Zeile(const QString& zeile, int tabBreite, const TSynEditSpecial* special,
                                         int selVon, int selBis, int ersteSpalte) {
  QVector<TDekoLauf> laeufe;
  const bool speziell = special && !special->SpecialDrawArray.isEmpty();
  if (!speziell && !SucheAktiv() && !BlockAktiv()) return laeufe;
  const QVector<int> spalten = AnzeigeSpalten(zeile, tabBreite, ersteSpalte);
  const QString anzeige =
      ersteSpalte == 1 ? ExpandiereAnzeigeText(zeile, tabBreite) : AnzeigeTextDesStuecks(zeile, spalten);
  const bool suche = Suche(m_suche, anzeige);
  const bool block = Suche(m_block, anzeige);
  if (!suche && !block && !speziell) return laeufe;

  const int n = int(zeile.size());
  // Match positions count in the piece's display text, ranges in the line's.
  const int versatz = ersteSpalte - 1;
  QVector<TDekoLauf> zeichen(n);
  // start and ende are display columns, both included. A hit at 5 with length 3 in a piece that
  // begins at column 101 covers 105 to 107.
  auto setze = [&](int start, int ende, TDekoArt art, TColor hg, TColor text) {
    const TZeichenBereich b = AnzeigeBereichZuZeichen(spalten, start, ende);
    for (int k = b.von; k < b.bis; ++k) zeichen[k] = {k, k + 1, art, hg, text};
  };
  if (speziell)
    for (const TSynEditSpecialDraw& d : special->SpecialDrawArray)
      setze(d.Start, d.Ende, TDekoArt::Speziell, d.BackgroundColor, d.TextColor);
  if (block)
    for (int i = 0; i < m_block.Engine->ResultCount(); ++i)
      setze(versatz + m_block.Engine->Results(i), versatz + m_block.Engine->Results(i) + m_block.Engine->Lengths(i) - 1,
            TDekoArt::Block, m_block.Hintergrund, clNone);
  if (suche)
    for (int i = 0; i < m_suche.Engine->ResultCount(); ++i)
      setze(versatz + m_suche.Engine->Results(i), versatz + m_suche.Engine->Results(i) + m_suche.Engine->Lengths(i) - 1,
            TDekoArt::Suche, m_suche.Hintergrund, clNone);
  // Resetting art is enough, since the loop below skips such entries. The bounds keep a selection
  // that reaches past the line inside the array.
  for (int k = qMax(0, selVon); k < qMin(n, selBis); ++k) zeichen[k].art = TDekoArt::Keine;

  for (int k = 0; k < n; ++k) {
    const TDekoLauf& z = zeichen[k];
    if (z.art == TDekoArt::Keine) continue;
    if (!laeufe.isEmpty()) {
      TDekoLauf& l = laeufe.last();
      // A gap, another kind or another colour starts a new run.
      if (l.bis == k && l.art == z.art && l.Hintergrund == z.Hintergrund && l.TextFarbe == z.TextFarbe) {
        l.bis = k + 1;
        continue;
      }
    }
    laeufe.push_back(z);
  }
  return laeufe;
}
