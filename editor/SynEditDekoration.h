#pragma once
// Which characters of a line get which decoration: the line's special colouring,
// the block-text matches and the search-text matches, in this order, each later
// one covering the earlier ones, and nothing inside the selection. Ranges and
// matches are counted in the line's display text, as the compare windows and the
// engines see it, and come out as buffer characters for the editor control.
#include "editor/SynEditSearch.h"
#include "editor/SynEditTypen.h"

#include <QPointer>
#include <QString>
#include <QVector>

// One highlight of the editor: the text, its search options, the engine that
// finds it and its background colour.
struct TSynTextHervorhebung {
  QString Text;
  TSynSearchOptions Optionen;
  QPointer<TSynEditSearchCustom> Engine;
  TColor Hintergrund = clNone;
};

enum class TDekoArt : quint8 { Keine, Speziell, Block, Suche };

// A run of buffer characters [von, bis) with one decoration. TextFarbe is the
// special colouring's text colour; block and search matches keep the text colour.
struct TDekoLauf {
  int von = 0;
  int bis = 0;
  TDekoArt art = TDekoArt::Keine;
  TColor Hintergrund = clNone;
  TColor TextFarbe = clNone;
  friend bool operator==(const TDekoLauf&, const TDekoLauf&) = default;
};

// One pass over the lines that are shown. Building it prepares the engines once:
// the patterns get their control characters expanded like the display texts,
// and a block text equal to the search text is cleared (the search wins). A
// pattern that its engine rejects clears its highlight text, without a message.
class TSynDekoration {
public:
  TSynDekoration(TSynTextHervorhebung& suche, TSynTextHervorhebung& block);
  // The runs of one line; the selection is [selVon, selBis) in buffer characters.
  // A piece of a long line is given with the display column its first character
  // begins at; matches are then looked for in the piece alone.
  QVector<TDekoLauf> Zeile(const QString& zeile, int tabBreite, const TSynEditSpecial* special,
                           int selVon = 0, int selBis = 0, int ersteSpalte = 1);
  bool SucheAktiv() const { return Aktiv(m_suche); }
  bool BlockAktiv() const { return Aktiv(m_block); }

private:
  static bool Aktiv(const TSynTextHervorhebung& h) { return h.Engine && !h.Text.isEmpty(); }
  static void Bereite(TSynTextHervorhebung& h);
  bool Suche(TSynTextHervorhebung& h, const QString& anzeige);

  TSynTextHervorhebung& m_suche;
  TSynTextHervorhebung& m_block;
};
