/*
 * Splits one line into coloured tokens. SetLine stores a lower-cased copy and resets the position;
 * each Next then sets start, kind and group of one token, which GetTokenAttribute and
 * GetTokenGruppe read. Next tries keywords first, then comments, then the file name mark, and
 * takes what is left as symbols. Laeufe drives this loop for a whole line and joins neighbours of
 * equal look.
 */
#include "editor/SynCNCScanner.h"

TSynCNCScanner::TSynCNCScanner() {
  CommentAttri = {QStringLiteral("Comment"), QStringLiteral("Kommentar"), clNone, clNone, fsItalic};
  FilenameAttri = {QStringLiteral("Filename"), QStringLiteral("Dateiname"), clNone, clNone, 0};
  IdentifierAttri = {QStringLiteral("Identifier"), QStringLiteral("Bezeichner "), clNone, clNone, 0};
  KeyAttri = {QStringLiteral("ReservedWord"), QStringLiteral("Reserviertes Wort"), clNone, clNone, 0};
  NumberAttri = {QStringLiteral("Number"), QStringLiteral("Zahl"), clNone, clNone, 0};
  SpaceAttri = {QStringLiteral("Space"), QStringLiteral("Leerzeichen"), clNone, clNone, 0};
  StringAttri = {QStringLiteral("String"), QStringLiteral("Text"), clNone, clNone, 0};
  SymbolAttri = {QStringLiteral("Symbol"), QStringLiteral("Symbol"), clNone, clNone, 0};

  // The order counts: the fill sets a default for all entries, the slots override it, the
  // character entries copy the slots, and single letters such as F or G are recoloured last.
  ZFarben.fill(TZeichenFarbe{clNone, clBlack, 0});
  ZFarben[kSlotHintergrund].Foreground = clWhite;
  ZFarben[kSlotSteuerzeichen].Foreground = clRed;
  ZFarben[kSlotDateiname].Foreground = 0x008000FF;
  ZFarben[kSlotSonstige].Foreground = clBlack;
  ZFarben[kSlotKommentar].Foreground = clGray;
  ZFarben[kSlotKomma].Foreground = clBlue;
  ZFarben[kSlotMinus] = {clNone, clRed, fsBold};
  ZFarben[kSlotPunkt].Foreground = clBlue;
  ZFarben[kSlotZiffern].Foreground = clBlue;
  ZFarben[32].Foreground = clGreen;
  for (int c = '0'; c <= '9'; ++c) ZFarben[c] = ZFarben[kSlotZiffern];
  for (int c = 'A'; c <= 'Z'; ++c) ZFarben[c] = ZFarben[32];
  for (int c = 'a'; c <= 'z'; ++c) ZFarben[c] = ZFarben[32];
  ZFarben['$'] = ZFarben[kSlotSteuerzeichen];
  ZFarben['-'] = ZFarben[kSlotMinus];
  ZFarben['.'] = ZFarben[kSlotPunkt];
  for (char c : {'F', 'M', 'S', 'T', 'f', 'm', 's', 't'}) ZFarben[uchar(c)].Foreground = clMaroon;
  ZFarben['G'].Foreground = clRed;
  ZFarben['g'].Foreground = clRed;
  ZFarben[138] = ZFarben[kSlotSteuerzeichen];

  // These are copies, so a later change in ZFarben does not reach the two attributes by itself.
  CommentAttri.Foreground = ZFarben[kSlotKommentar].Foreground;
  FilenameAttri.Foreground = ZFarben[kSlotDateiname].Foreground;

  // Keywords must be in lower case, because they are compared with the lower-cased line.
  AddKeyWord(QStringLiteral("g"), clNone, clRed, 0);
  for (const char* k : {"m", "t", "d", "h", "s", "f"}) AddKeyWord(QLatin1String(k), clNone, clMaroon, 0);
  CommentChars = QStringLiteral("(;/");
  DefaultFilter = StandardFilter();
}

void TSynCNCScanner::AddKeyWord(const QString& wort, TColor hintergrund, TColor vordergrund, TFontStyles stil) {
  KeyWords.push_back({wort, {hintergrund, vordergrund, stil}});
}

QString TSynCNCScanner::GetLanguageName() { return QStringLiteral("CNC-Numeric"); }
QString TSynCNCScanner::GetFriendlyLanguageName() { return QStringLiteral("CNC Numeric"); }

QString TSynCNCScanner::SampleSource() {
  return QStringLiteral(
      ";CNC Numeric sample source\r\n%1011101\r\nN  20 G0 X0 Z6\r\nN  25 G1 X0 Z-22\r\n"
      "N  45 (Bemerkung)\r\n/Bemerkung\r\n{Bemerkung}\r\nM30");
}

QString TSynCNCScanner::StandardFilter() {
  return QStringLiteral("CNC Dateien (*.cnc;*.din;*.ncp;*.tap;*.mpf;*.dat)|*.cnc;*.din;*.ncp;*.tap;*.mpf;*.dat");
}

TSynHighlighterAttributes* TSynCNCScanner::GetDefaultAttribute(int index) {
  switch (index) {
  case 0: return &CommentAttri;
  case 1: return &IdentifierAttri;
  case 2: return &KeyAttri;
  case 3: return &StringAttri;
  case 4: return &SpaceAttri;
  case 5: return &SymbolAttri;
  default: return nullptr;
  }
}

// Keeps the result below 256 for both tables. Blanks, control characters and codes from 256 up
// share entry 0, except U+0161, which gets 138.
int TSynCNCScanner::TabellenIndex(QChar c) {
  const char16_t u = c.unicode();
  if (u == 0x0161) return 138;  // the lower-cased dollar marker
  if (u <= 32 || u >= 256) return 0;
  return u;
}

int TSynCNCScanner::GetTokenGruppe() const {
  switch (m_tokenID) {
  case tkComment: return kGruppeKommentar;
  case tkFilename: return kGruppeDateiname;
  default: return m_tokenGruppe;
  }
}

const TSynHighlighterAttributes& TSynCNCScanner::GetTokenAttribute() const {
  switch (m_tokenID) {
  case tkComment: return CommentAttri;
  case tkFilename: return FilenameAttri;
  case tkKey: return KeyAttri;
  case tkNumber: return NumberAttri;
  case tkSpace: return SpaceAttri;
  case tkString: return StringAttri;
  case tkSymbol: return SymbolAttri;
  case tkIdentifier:
  case tkUnknown: break;
  }
  return IdentifierAttri;
}

// A quick filter for Next: the keyword list is searched only where a keyword can begin. It is
// rebuilt for each line, so changed keywords take effect with the next SetLine.
void TSynCNCScanner::NeueErsteZeichen() {
  m_ersteZeichen.fill(false);
  m_hoheErsteZeichen = false;
  for (const TSynKeyWord& k : KeyWords) {
    if (k.Wort.isEmpty()) continue;
    const char16_t u = k.Wort[0].unicode();
    if (u < 256) m_ersteZeichen[u] = true;
    else m_hoheErsteZeichen = true;
  }
}

void TSynCNCScanner::SetLine(const QString& zeile) {
  m_zeile = zeile;
  // Per character, so the line keeps its length and the positions stay the editor's.
  for (QChar& c : m_zeile) c = c.toLower();
  m_run = 0;
  m_tokenPos = 0;
  m_tokenID = tkUnknown;
  NeueErsteZeichen();
}

// Moves on by at least one position even on an empty line or behind the end, so a loop that waits
// for m_run to pass the end finishes.
void TSynCNCScanner::Next() {
  m_tokenPos = m_run;
  const int n = int(m_zeile.size());
  if (n == 0) {
    ++m_run;
    return;
  }
  const QChar c = m_run < n ? m_zeile[m_run] : QChar(0);
  // SymbolAttri is recoloured at each token that gets this far, so its colour has to be read
  // before the next call.
  SymbolAttri.SetzeFarbe(ZFarben[size_t(TabellenIndex(c))]);
  m_tokenGruppe = ZGruppen[size_t(TabellenIndex(c))];

  m_tokenID = tkIdentifier;
  const char16_t u = c.unicode();
  if (m_run < n && ((u < 256 && m_ersteZeichen[u]) || (u >= 256 && m_hoheErsteZeichen))) {
    const QStringView rest = QStringView(m_zeile).mid(m_run);
    // The first match in list order wins, not the longest: with "g" listed before "g1", the latter
    // is never reached.
    for (qsizetype i = 0; i < KeyWords.size(); ++i) {
      const TSynKeyWord& k = KeyWords[i];
      // An empty keyword would match everywhere without moving on: it never matches.
      if (k.Wort.isEmpty() || !rest.startsWith(k.Wort)) continue;
      m_tokenID = tkKey;
      m_tokenGruppe = GruppeVonWort(int(i));
      KeyAttri.SetzeFarbe(k.Farbe);
      m_run += int(k.Wort.size());
      // Digits and dots directly behind the keyword belong to its token: "g01.5x" gives "g01.5",
      // while "t-1" gives only "t".
      while (m_run < n) {
        const char16_t z = m_zeile[m_run].unicode();
        if ((z < u'0' || z > u'9') && z != u'.') break;
        ++m_run;
      }
      return;
    }
  }
  // Tested after the keywords, so a comment character that also begins a matching keyword does not
  // start a comment here.
  if (m_run < n && CommentChars.contains(c)) {
    m_tokenID = tkComment;
    m_run = n;
    return;
  }
  if (m_run < n && !FilenameChars.isEmpty() && QStringView(m_zeile).mid(m_run).startsWith(FilenameChars)) {
    m_tokenID = tkFilename;
    m_run += int(FilenameChars.size());
    return;
  }
  m_tokenID = tkSymbol;
  // A marker and its two hex digits form one token. The limit to n covers a group cut off at the
  // line's end.
  const int schritt = u == kSteuerMarker ? 3 : 1;
  m_run = m_run < n ? qMin(n, m_run + schritt) : m_run + 1;
}

void TSynCNCScanner::Laeufe(const QString& zeile, QVector<Lauf>& aus) {
  aus.clear();
  SetLine(zeile);
  const int n = int(m_zeile.size());
  while (m_run < n) {
    Next();
    // Taken as a copy, since the next call to Next may recolour the attribute. With equal groups,
    // "10" becomes one run of length 2 that keeps the start of its first digit.
    const TZeichenFarbe f = GetTokenAttribute().Farbe();
    const int gruppe = GetTokenGruppe();
    const int laenge = m_run - m_tokenPos;
    if (!aus.isEmpty() && aus.last().farbe == f && aus.last().gruppe == gruppe) aus.last().laenge += laenge;
    else aus.push_back({m_tokenPos, laenge, f, gruppe});
  }
}
