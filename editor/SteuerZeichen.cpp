/*
 * Turns a line into its display form and converts between buffer positions and display columns.
 * The column functions share Breite, whose widths match the text that ExpandiereAnzeigeText
 * builds. AnzeigeSpalten delivers a table of start columns, and AnzeigeBereichZuZeichen searches
 * it. Word limits are found separately through IsWordBreakChar.
 */
#include "editor/SteuerZeichen.h"

#include "common/Mil_VAR.h"

#include <algorithm>

namespace {

constexpr char16_t kHex[] = u"0123456789ABCDEF";

// Zero or less becomes 1, which keeps the modulo in Breite from dividing by zero.
int TabBreite(int tabBreite) { return tabBreite > 0 ? tabBreite : 1; }

// Display width of one character that starts at display column spalte (1-based).
int Breite(QChar c, int spalte, int tab) {
  // With stops every 8 columns, a TAB at column 3 is 8 - 2 = 6 wide and the next character starts
  // at 9.
  if (c.unicode() == 9) return tab - (spalte - 1) % tab;
  return IstSteuerZeichen(c) ? 3 : 1;
}

} // namespace

bool ExpandControlCharacter(QString& text) {
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  qsizetype anzahl = 0;
  for (qsizetype i = 0; i < n; ++i)
    if (in[i] < 32 && in[i] != 9) ++anzahl;
  if (anzahl == 0) return false;
  // One pass into a result of its final size.
  QString aus(n + 2 * anzahl, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(aus.data());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = in[i];
    if (c < 32 && c != 9) {
      *out++ = kSteuerMarker;
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 15];
    } else {
      *out++ = c;
    }
  }
  text = std::move(aus);
  return true;
}

QString ExpandiereAnzeigeText(const QString& zeile, int tabBreite, bool* gefunden) {
  QString s = zeile;
  const bool steuer = ExpandControlCharacter(s);
  if (gefunden) *gefunden = steuer;
  return ExpandiereTabs(s, TabBreite(tabBreite), u' ');
}

int BufferZuAnzeigeSpalte(QStringView zeile, int zeichen, int tabBreite) {
  const int tab = TabBreite(tabBreite);
  int spalte = 1;
  const int bis = qMax(0, zeichen - 1);
  for (int i = 0; i < bis; ++i) spalte += i < zeile.size() ? Breite(zeile[i], spalte, tab) : 1;
  return spalte;
}

int AnzeigeZuBufferSpalte(QStringView zeile, int spalte, int tabBreite) {
  const int tab = TabBreite(tabBreite);
  int s = 1;
  for (int i = 0; i < zeile.size(); ++i) {
    const int b = Breite(zeile[i], s, tab);
    if (spalte < s + b) return i + 1;
    s += b;
  }
  // Behind the end each column counts as one character: three plain letters leave s at 4, so
  // column 6 gives 3 + 1 + 2 = 6.
  return int(zeile.size()) + 1 + qMax(0, spalte - s);
}

QVector<int> AnzeigeSpalten(QStringView zeile, int tabBreite, int ersteSpalte) {
  const int tab = TabBreite(tabBreite);
  QVector<int> spalten(zeile.size() + 1);
  int s = ersteSpalte;
  for (qsizetype i = 0; i < zeile.size(); ++i) {
    spalten[i] = s;
    s += Breite(zeile[i], s, tab);
  }
  spalten[zeile.size()] = s;
  return spalten;
}

// The table must ascend and end with the column after the line. For {1, 4, 5}, a control character
// and a letter, the range 2..3 gives [0, 1).
TZeichenBereich AnzeigeBereichZuZeichen(const QVector<int>& spalten, int start, int ende) {
  const int n = int(spalten.size()) - 1;
  if (ende < start || n <= 0) return {};
  // first character whose cells reach start; first character that begins after ende
  const int von = int(std::upper_bound(spalten.begin() + 1, spalten.end(), start) - spalten.begin()) - 1;
  const int bis = int(std::upper_bound(spalten.begin(), spalten.begin() + n, ende) - spalten.begin());
  return von < bis ? TZeichenBereich{von, bis} : TZeichenBereich{};
}

bool IsWordBreakChar(QChar c) {
  if (c.unicode() == kSteuerMarker) return true;
  if (c.unicode() <= 32) return true;
  if (c == u'_') return false;
  return !c.isLetterOrNumber();
}

TZeichenBereich WortBei(QStringView zeile, int pos) {
  const int n = int(zeile.size());
  pos = qBound(0, pos, n);
  // A position directly behind a word still belongs to it: in "ab " position 2 steps back to 1 and
  // gives [0, 2).
  if ((pos >= n || IsWordBreakChar(zeile[pos])) && pos > 0 && !IsWordBreakChar(zeile[pos - 1])) --pos;
  if (pos >= n || IsWordBreakChar(zeile[pos])) return {pos, pos};
  int von = pos, bis = pos;
  while (von > 0 && !IsWordBreakChar(zeile[von - 1])) --von;
  while (bis < n && !IsWordBreakChar(zeile[bis])) ++bis;
  return {von, bis};
}
