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

QVector<TDekoLauf> TSynDekoration::Zeile(const QString& zeile, int tabBreite, const TSynEditSpecial* special,
                                         int selVon, int selBis) {
  QVector<TDekoLauf> laeufe;
  const QString anzeige = ExpandiereAnzeigeText(zeile, tabBreite);
  const bool suche = Suche(m_suche, anzeige);
  const bool block = Suche(m_block, anzeige);
  const bool speziell = special && !special->SpecialDrawArray.isEmpty();
  if (!suche && !block && !speziell) return laeufe;

  const int n = int(zeile.size());
  const QVector<int> spalten = AnzeigeSpalten(zeile, tabBreite);
  QVector<TDekoLauf> zeichen(n);
  auto setze = [&](int start, int ende, TDekoArt art, TColor hg, TColor text) {
    const TZeichenBereich b = AnzeigeBereichZuZeichen(spalten, start, ende);
    for (int k = b.von; k < b.bis; ++k) zeichen[k] = {k, k + 1, art, hg, text};
  };
  if (speziell)
    for (const TSynEditSpecialDraw& d : special->SpecialDrawArray)
      setze(d.Start, d.Ende, TDekoArt::Speziell, d.BackgroundColor, d.TextColor);
  if (block)
    for (int i = 0; i < m_block.Engine->ResultCount(); ++i)
      setze(m_block.Engine->Results(i), m_block.Engine->Results(i) + m_block.Engine->Lengths(i) - 1,
            TDekoArt::Block, m_block.Hintergrund, clNone);
  if (suche)
    for (int i = 0; i < m_suche.Engine->ResultCount(); ++i)
      setze(m_suche.Engine->Results(i), m_suche.Engine->Results(i) + m_suche.Engine->Lengths(i) - 1,
            TDekoArt::Suche, m_suche.Hintergrund, clNone);
  for (int k = qMax(0, selVon); k < qMin(n, selBis); ++k) zeichen[k].art = TDekoArt::Keine;

  for (int k = 0; k < n; ++k) {
    const TDekoLauf& z = zeichen[k];
    if (z.art == TDekoArt::Keine) continue;
    if (!laeufe.isEmpty()) {
      TDekoLauf& l = laeufe.last();
      if (l.bis == k && l.art == z.art && l.Hintergrund == z.Hintergrund && l.TextFarbe == z.TextFarbe) {
        l.bis = k + 1;
        continue;
      }
    }
    laeufe.push_back(z);
  }
  return laeufe;
}
