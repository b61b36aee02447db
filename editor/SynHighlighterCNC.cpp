#include "editor/SynHighlighterCNC.h"

#include "editor/ScintillaText.h"

#include "editor/QsciEinbindung.h"
#include <QFontDatabase>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

// Scintilla keeps styles 32 to 39 for itself, and the upper half are the twins
// that long lines are styled with (kStilZwilling): 120 remain.
constexpr int kStileMoeglich = 120;
// Style bytes handed to Scintilla at a time.
constexpr qsizetype kStilBlockBytes = 1 << 20;
// A request that reaches this many lines beyond the styled ones styles only
// the last kVorlaufZeilen (at least two screens) before its end.
constexpr int kMindestSprungZeilen = 10000;
constexpr long kVorlaufZeilen = 500;

QColor ZuQColor(TColor c) { return QColor(RotVon(c), GruenVon(c), BlauVon(c)); }

// Colours have 24 bits and "no colour" one more; with the four style bits and
// the group's nine a record of a group fits 64 bits.
quint64 Schluessel(int gruppe, const TZeichenFarbe& f) {
  auto farbe = [](TColor c) { return c == clNone ? quint64(1) << 24 : quint64(c & 0xFFFFFF); };
  return (quint64(gruppe & 511) << 54) | (farbe(f.Background) << 29) | (farbe(f.Foreground) << 4) | quint64(f.Style & 15);
}

int Abstand(TColor a, TColor b) {
  return qAbs(RotVon(a) - RotVon(b)) + qAbs(GruenVon(a) - GruenVon(b)) + qAbs(BlauVon(a) - BlauVon(b));
}

} // namespace

TSynCNCSyn::TSynCNCSyn(QObject* parent) : QsciLexerCustom(parent) {
  m_schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  m_schrift.setPointSize(10);
  StileZuruecksetzen();
}

TSynCNCSyn::~TSynCNCSyn() = default;

const char* TSynCNCSyn::language() const { return "CNC-Numeric"; }

int TSynCNCSyn::StilNummer(int index) { return index < 32 ? index : index + 8; }
int TSynCNCSyn::StilIndex(int stil) { return stil < 32 ? stil : stil - 8; }

QString TSynCNCSyn::description(int style) const {
  style &= ~kStilZwilling;
  if (style >= 32 && style < 40) return QString();
  const int i = StilIndex(style);
  if (i < 0 || i >= m_stilFarben.size()) return QString();
  return i == 0 ? QStringLiteral("Standard") : QStringLiteral("Farbe %1").arg(i);
}

QColor TSynCNCSyn::defaultColor(int style) const {
  style &= ~kStilZwilling;
  const int i = StilIndex(style);
  return (style < 32 || style >= 40) && i >= 0 && i < m_stilFarben.size() ? ZuQColor(m_stilFarben[i].Foreground)
                                                                        : QColor(Qt::black);
}

QColor TSynCNCSyn::defaultPaper(int style) const {
  style &= ~kStilZwilling;
  const int i = StilIndex(style);
  const TColor hg = (style < 32 || style >= 40) && i >= 0 && i < m_stilFarben.size() ? m_stilFarben[i].Background : clNone;
  return ZuQColor(hg == clNone ? m_hintergrund : hg);
}

QFont TSynCNCSyn::defaultFont(int style) const {
  style &= ~kStilZwilling;
  QFont f = m_schrift;
  const int i = StilIndex(style);
  if ((style < 32 || style >= 40) && i >= 0 && i < m_stilFarben.size()) {
    const TFontStyles s = m_stilFarben[i].Style;
    f.setBold(s & fsBold);
    f.setItalic(s & fsItalic);
    f.setUnderline(s & fsUnderline);
    f.setStrikeOut(s & fsStrikeOut);
  }
  return f;
}

void TSynCNCSyn::StilAnwenden(int index) {
  const int nr = StilNummer(index);
  for (int stil : {nr, nr | kStilZwilling}) {
    setColor(defaultColor(nr), stil);
    setPaper(defaultPaper(nr), stil);
    setFont(defaultFont(nr), stil);
    setEolFill(false, stil);
  }
}

quint64 TSynCNCSyn::StilStand() const { return m_standGueltig && m_stand == AktuellerStand() ? m_stilStand : 0; }

// Style 0 belongs to no record: the bytes outside the text (line ends) keep
// it, and a record's style can take another colour without them.
void TSynCNCSyn::StileZuruecksetzen() {
  ++m_stilStand;
  m_stilFarben.clear();
  m_stilGruppen.clear();
  m_stile.clear();
  m_stilFarben.push_back(TZeichenFarbe{clNone, clBlack, 0});
  m_stilGruppen.push_back(-1);
  StilAnwenden(0);
}

int TSynCNCSyn::StilVon(const TZeichenFarbe& farbe) const {
  for (int i = 1; i < m_stilFarben.size(); ++i)
    if (m_stilFarben[i] == farbe) return StilNummer(i);
  return -1;
}

// A record without a style of its own, once all styles are taken, shares the
// style nearest in colour, preferring one of the same font style.
int TSynCNCSyn::Stil(int gruppe, const TZeichenFarbe& farbe) {
  const quint64 k = Schluessel(gruppe, farbe);
  if (const auto it = m_stile.constFind(k); it != m_stile.constEnd()) return StilNummer(*it);
  if (m_stilFarben.size() < kStileMoeglich) {
    const int index = int(m_stilFarben.size());
    m_stilFarben.push_back(farbe);
    m_stilGruppen.push_back(gruppe);
    m_stile.insert(k, index);
    StilAnwenden(index);
    return StilNummer(index);
  }
  int beste = 0, besterAbstand = INT_MAX;
  for (int i = 1; i < m_stilFarben.size(); ++i) {
    const TZeichenFarbe& f = m_stilFarben[i];
    const int a = Abstand(f.Foreground, farbe.Foreground) + Abstand(f.Background, farbe.Background) +
                  (f.Style == farbe.Style ? 0 : 1000);
    if (a < besterAbstand) { besterAbstand = a; beste = i; }
  }
  return StilNummer(beste);
}

void TSynCNCSyn::SetzeSchrift(const QFont& schrift) {
  m_schrift = schrift;
  setDefaultFont(schrift);
  for (int i = 0; i < m_stilFarben.size(); ++i)
    for (int stil : {StilNummer(i), StilNummer(i) | kStilZwilling}) setFont(defaultFont(stil), stil);
}

void TSynCNCSyn::SetzeHintergrund(TColor farbe) {
  m_hintergrund = farbe;
  setDefaultPaper(ZuQColor(farbe));
  for (int i = 0; i < m_stilFarben.size(); ++i)
    if (m_stilFarben[i].Background == clNone)
      for (int stil : {StilNummer(i), StilNummer(i) | kStilZwilling}) setPaper(ZuQColor(farbe), stil);
}

TSynCNCSyn::Stand TSynCNCSyn::AktuellerStand() const {
  return {ZFarben, ZGruppen, KeyWords, CommentChars, FilenameChars, CommentAttri.Farbe(), FilenameAttri.Farbe()};
}

// Each style stands for the characters of one group (see ZGruppen) in one
// colour record. New colours keep the style bytes when the characters of each
// style take one colour again: the style takes that one. Other groups, words,
// comment or file-name characters, characters of one style coloured apart, or
// styles shared once all were taken, do not.
bool TSynCNCSyn::StileUmfaerben(const Stand& neu) {
  const Stand& alt = m_stand;
  if (alt.gruppen != neu.gruppen || alt.kommentar != neu.kommentar || alt.dateiname != neu.dateiname ||
      alt.schluessel.size() != neu.schluessel.size() || m_stilFarben.size() >= kStileMoeglich)
    return false;
  QHash<quint64, TZeichenFarbe> wird;
  auto quelle = [&wird](int gruppe, const TZeichenFarbe& a, const TZeichenFarbe& n) {
    const quint64 k = Schluessel(gruppe, a);
    if (const auto it = wird.constFind(k); it != wird.constEnd()) return *it == n;
    wird.insert(k, n);
    return true;
  };
  for (size_t i = 0; i < alt.farben.size(); ++i)
    if (!quelle(alt.gruppen[i], alt.farben[i], neu.farben[i])) return false;
  for (qsizetype k = 0; k < alt.schluessel.size(); ++k)
    if (alt.schluessel[k].Wort != neu.schluessel[k].Wort ||
        !quelle(GruppeVonWort(int(k)), alt.schluessel[k].Farbe, neu.schluessel[k].Farbe))
      return false;
  if (!quelle(kGruppeKommentar, alt.kommentarFarbe, neu.kommentarFarbe) ||
      !quelle(kGruppeDateiname, alt.dateinameFarbe, neu.dateinameFarbe))
    return false;
  m_stile.clear();
  for (int i = 1; i < m_stilFarben.size(); ++i) {
    const auto it = wird.constFind(Schluessel(m_stilGruppen[i], m_stilFarben[i]));
    if (it != wird.constEnd() && !(*it == m_stilFarben[i])) {
      m_stilFarben[i] = *it;
      StilAnwenden(i);
    }
    // Two styles of one record now: new text takes the first.
    const quint64 k = Schluessel(m_stilGruppen[i], m_stilFarben[i]);
    if (!m_stile.contains(k)) m_stile.insert(k, i);
  }
  m_stand = neu;
  return true;
}

bool TSynCNCSyn::StandNehmen() {
  const Stand jetzt = AktuellerStand();
  if (m_standGueltig && (m_stand == jetzt || StileUmfaerben(jetzt))) return true;
  m_stand = jetzt;
  m_standGueltig = true;
  StileZuruecksetzen();
  m_langeZeile = {};
  if (QsciScintilla* e = editor()) e->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
  return false;
}

bool TSynCNCSyn::ZeileStilen(const QByteArray& zeile, QByteArray& stile, const std::function<bool(qint64)>& weiter) {
  stile.resize(0);
  const qsizetype n = zeile.size();
  const char* p = zeile.constData();
  // Malformed bytes decode to other lengths in pieces than whole.
  if (!QByteArrayView(zeile).isValidUtf8()) return false;
  stile.reserve(n);
  // How far behind a token the characters that decide its end may lie.
  qsizetype rand = FilenameChars.size();
  for (const TSynKeyWord& k : std::as_const(KeyWords)) rand = qMax(rand, k.Wort.size());
  ++rand;
  qsizetype ab = 0, stueck = 1 << 16;
  while (ab < n) {
    qsizetype m = qMin(stueck, n - ab);
    while (ab + m < n && m > 0 && (static_cast<unsigned char>(p[ab + m]) & 0xC0) == 0x80) --m;
    const QString text = QString::fromUtf8(p + ab, m);
    Laeufe(text, m_laeufe);
    m_gescannteBytes += m;
    const bool letztes = ab + m >= n;
    const char16_t* z = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype b = ab;
    for (qsizetype i = 0; i < m_laeufe.size(); ++i) {
      const Lauf& r = m_laeufe[i];
      // The runs that what follows the piece may change are scanned again with the next.
      if (!letztes && (i + 1 == m_laeufe.size() || r.von + r.laenge + rand > text.size())) break;
      qsizetype bytes = 0;
      for (int k = r.von; k < r.von + r.laenge; ++k) bytes += Utf8Laenge(z[k]);
      stile.append(bytes, char(Stil(r.gruppe, r.farbe)));
      b += bytes;
    }
    if (letztes) break;
    if (b == ab) {
      stueck *= 2;
      continue;
    }
    ab = b;
    if (!weiter(ab)) return false;
  }
  if (stile.size() != n) return false;
  ZeichenEinzelnStilen(p, stile.data(), n, false);
  return true;
}

void TSynCNCSyn::Aktualisieren() {
  // The window asks at each activation: with nothing changed that decides the
  // styles, the text keeps them, and a line of megabytes is not styled anew.
  if (m_standGueltig && m_stand == AktuellerStand()) return;
  if (m_standGueltig && StileUmfaerben(AktuellerStand())) {
    if (QsciScintilla* e = editor()) e->viewport()->update();
    return;
  }
  m_standGueltig = false;
  if (QsciScintilla* e = editor()) {
    // Everything counts as unstyled; Scintilla asks again for what it shows.
    e->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
    e->viewport()->update();
  }
  Q_EMIT StileNeu();
}

void TSynCNCSyn::styleText(int start, int end) {
  QsciScintilla* e = editor();
  if (!e) return;
  // Styles handed out afresh: all text before must be styled again.
  if (!StandNehmen()) start = 0;
  using B = QsciScintillaBase;
  if (e != m_lueckenEditor) {
    m_luecken.clear();
    m_lueckenEditor = e;
  }
  // Styling starts again here: what was passed over from here on is gone with it.
  LueckenBis(start);
  const long bis = qMin<long>(end, e->SendScintilla(B::SCI_GETLENGTH));
  int zeile = int(e->SendScintilla(B::SCI_LINEFROMPOSITION, start));
  // A jump far ahead (the end of a large program) styles only the lines before
  // the requested end; those passed over are styled when they come into view.
  const long vorlauf = qMax(2 * e->SendScintilla(B::SCI_LINESONSCREEN), kVorlaufZeilen);
  const int sprung = int(e->SendScintilla(B::SCI_LINEFROMPOSITION, bis) - vorlauf);
  if (sprung - zeile > kMindestSprungZeilen) {
    m_luecken.push_back({e->SendScintilla(B::SCI_POSITIONFROMLINE, zeile), e->SendScintilla(B::SCI_POSITIONFROMLINE, sprung)});
    zeile = sprung;
  }
  FaerbeZeilen(e, zeile, bis);
}

void TSynCNCSyn::LueckenBis(long grenze) {
  while (!m_luecken.isEmpty() && m_luecken.last().bis > grenze) {
    if (m_luecken.last().von >= grenze) m_luecken.removeLast();
    else m_luecken.last().bis = grenze;
  }
}

void TSynCNCSyn::FaerbeUebersprungene(const QsciScintilla* fuer, long von, long bis) {
  QsciScintilla* e = editor();
  if (!e || e != fuer || e != m_lueckenEditor || m_luecken.isEmpty()) return;
  using B = QsciScintillaBase;
  const long gestylt = e->SendScintilla(B::SCI_GETENDSTYLED);
  auto zeileVon = [&](long pos) { return int(e->SendScintilla(B::SCI_LINEFROMPOSITION, pos)); };
  auto anfang = [&](int zeile) { return e->SendScintilla(B::SCI_POSITIONFROMLINE, zeile); };
  // Edits and restarts moved the end of styling back; what lies behind it is asked for again.
  LueckenBis(anfang(zeileVon(gestylt)));
  const int ersteZeile = zeileVon(von), letzteZeile = zeileVon(bis);
  bool gefaerbt = false;
  for (qsizetype i = 0; i < m_luecken.size(); ++i) {
    const Luecke l = m_luecken[i];
    const int a = qMax(zeileVon(l.von), ersteZeile);
    const int b = qMin(zeileVon(l.bis), letzteZeile + 1);  // exclusive
    if (a >= b) continue;
    FaerbeZeilen(e, a, anfang(b));
    gefaerbt = true;
    // What is left of the gap before and behind the styled lines.
    QVector<Luecke> rest;
    if (anfang(a) > l.von) rest.push_back({l.von, anfang(a)});
    if (l.bis > anfang(b)) rest.push_back({anfang(b), l.bis});
    m_luecken.remove(i);
    for (qsizetype k = 0; k < rest.size(); ++k) m_luecken.insert(i + k, rest[k]);
    i += rest.size() - 1;
  }
  // Styling a gap is no progress of Scintilla's own styling.
  if (gefaerbt) startStyling(int(gestylt));
}

// A keyword or file name mark may reach this many characters across an edit
// (three bytes a character at most).
qsizetype TSynCNCSyn::Reichweite() const {
  qsizetype reicht = FilenameChars.size();
  for (const TSynKeyWord& k : std::as_const(KeyWords)) reicht = qMax(reicht, k.Wort.size());
  return 3 * (reicht + 1);
}

void TSynCNCSyn::LangeZeileGeaendert(const QsciScintilla* e, long von, long bis, long delta) {
  LangeZeile& l = m_langeZeile;
  // Only an edit inside that line counts.
  if (l.editor != e || l.anfang < 0 || von < l.anfang || von > l.anfang + l.laenge) return;
  if (l.teilweise) l.laeufe.clear();
  // A second edit before the first is styled: where the old runs lie is unknown.
  if (l.aenderungBis >= 0) l.laeufe.clear();
  l.aenderungBis = bis;
  l.delta = delta;
}

long TSynCNCSyn::NeuAb(const QsciScintilla* e, long zeilenAnfang) {
  using B = QsciScintillaBase;
  LangeZeile& l = m_langeZeile;
  l.alteLaeufe.clear();
  l.imKommentar = false;
  if (l.editor != e || l.anfang != zeilenAnfang || l.laeufe.isEmpty()) {
    l.aenderungBis = -1;
    return zeilenAnfang;
  }
  const long geaendertAb = e->SendScintilla(B::SCI_GETENDSTYLED) - zeilenAnfang;
  // A keyword or file name mark that begins before the edit may reach into it:
  // the run to start from lies that far before.
  const long unveraendert = geaendertAb - Reichweite();
  // Well behind its mark a comment stays one, whatever is typed into it.
  if (l.endetMitKommentar && unveraendert > l.laeufe.last() && l.aenderungBis >= 0) {
    l.imKommentar = true;
    return zeilenAnfang + geaendertAb;
  }
  const auto it = std::lower_bound(l.laeufe.begin(), l.laeufe.end(), unveraendert);
  if (it == l.laeufe.begin()) {
    // From the line's start, its runs as they were.
    l.alteLaeufe = std::exchange(l.laeufe, {});
    return zeilenAnfang;
  }
  const long ab = *(it - 1);
  l.alteLaeufe = QVector<long>(it - 1, l.laeufe.end());
  l.laeufe.erase(it - 1, l.laeufe.end());
  return zeilenAnfang + ab;
}

long TSynCNCSyn::FaerbeBisAlteLaeufe(QsciScintilla* e, long pos, long zeileAb, long inhaltEnde, QByteArray& stile) {
  using B = QsciScintillaBase;
  LangeZeile& l = m_langeZeile;
  // Runs after this (from the line's start) may meet the old ones: before it the text changed.
  const long treffenAb = l.aenderungBis - zeileAb + Reichweite();
  const qsizetype anfang = stile.size(), laeufeVorher = l.laeufe.size();
  long ab = pos;
  long stueck = 1 << 16;
  while (ab < inhaltEnde) {
    long n = qMin(stueck, inhaltEnde - ab);
    const char* p = reinterpret_cast<const char*>(e->SendScintilla(B::SCI_GETRANGEPOINTER, ab, n));
    // A piece ends before a character, not inside one.
    while (ab + n < inhaltEnde && n > 0 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) --n;
    const QString text = QString::fromUtf8(p, n);
    Laeufe(text, m_laeufe);
    m_gescannteBytes += n;
    const char16_t* z = reinterpret_cast<const char16_t*>(text.constData());
    const bool letztes = ab + n >= inhaltEnde;
    // The last run of a piece may go on in the next one: it is scanned again there.
    const qsizetype nehmen = m_laeufe.size() - (letztes ? 0 : 1);
    long b = ab;
    // The last run may go on, but it begins where it begins: it may meet an old one.
    for (qsizetype i = 0; i < m_laeufe.size(); ++i) {
      const Lauf& r = m_laeufe[i];
      const long q = b - zeileAb;
      if (q >= treffenAb && std::binary_search(l.alteLaeufe.begin(), l.alteLaeufe.end(), q - l.delta)) {
        // From here on the text and its runs are those before the edit.
        for (const long alt : std::as_const(l.alteLaeufe))
          if (alt >= q - l.delta) l.laeufe.append(alt + l.delta);
        return b;
      }
      if (i >= nehmen) break;
      l.laeufe.append(q);
      qsizetype bytes = 0;
      for (int k = r.von; k < r.von + r.laenge; ++k) bytes += Utf8Laenge(z[k]);
      stile.append(bytes, char(Stil(r.gruppe, r.farbe)));
      b += long(bytes);
    }
    // Malformed bytes decode to other lengths.
    if (b - ab > n || (letztes && b != inhaltEnde)) {
      stile.resize(anfang);
      l.laeufe.resize(laeufeVorher);
      return -1;
    }
    if (letztes) l.endetMitKommentar = EndetMitKommentar();
    if (nehmen <= 0) {
      stueck *= 2;
      continue;
    }
    ab = b;
  }
  return ab;
}

void TSynCNCSyn::FaerbeBis(const QsciScintilla* fuer, long bis) {
  QsciScintilla* e = editor();
  if (!e || e != fuer) return;
  using B = QsciScintillaBase;
  const long gestylt = e->SendScintilla(B::SCI_GETENDSTYLED);
  if (gestylt >= bis) return;
  // From the start of the line, as Scintilla asks (QsciLexerCustom).
  styleText(int(e->SendScintilla(B::SCI_POSITIONFROMLINE, e->SendScintilla(B::SCI_LINEFROMPOSITION, gestylt))), int(bis));
}

void TSynCNCSyn::FaerbeStueck(const QsciScintilla* fuer, long bis) {
  m_nurStueck = true;
  const auto ende = qScopeGuard([this] { m_nurStueck = false; });
  FaerbeBis(fuer, bis);
}

void TSynCNCSyn::FaerbeZeilen(QsciScintilla* e, int zeile, long bis) {
  using B = QsciScintillaBase;
  const long laenge = e->SendScintilla(B::SCI_GETLENGTH);
  const int zeilen = int(e->SendScintilla(B::SCI_GETLINECOUNT));
  const long zeilenAnfang = e->SendScintilla(B::SCI_POSITIONFROMLINE, zeile);
  long pos = NeuAb(e, zeilenAnfang);
  startStyling(int(pos));
  QByteArray stile;
  stile.reserve(qMin<qsizetype>(bis - pos, kStilBlockBytes) + 4096);
  auto abgeben = [&] {
    if (stile.isEmpty()) return;
    e->SendScintilla(B::SCI_SETSTYLINGEX, uintptr_t(stile.size()), stile.constData());
    stile.resize(0);
  };
  while (pos < bis && zeile < zeilen) {
    const long inhaltEnde = e->SendScintilla(B::SCI_GETLINEENDPOSITION, zeile);
    const long naechste = zeile + 1 < zeilen ? e->SendScintilla(B::SCI_POSITIONFROMLINE, zeile + 1) : laenge;
    const qsizetype anfang = stile.size();
    const long zeileAb = e->SendScintilla(B::SCI_POSITIONFROMLINE, zeile);
    const bool lang = inhaltEnde - zeileAb > kLangeZeileBytes;
    const bool nachAenderung = lang && m_langeZeile.anfang == zeileAb && m_langeZeile.aenderungBis >= pos &&
                               m_langeZeile.laenge + m_langeZeile.delta == inhaltEnde - zeileAb;
    // A piece of a long line ends before a character, not inside one.
    long stueckEnde = inhaltEnde;
    if (m_nurStueck && lang && !nachAenderung && bis > pos && bis < inhaltEnde) {
      stueckEnde = bis;
      while (stueckEnde > pos && (static_cast<unsigned char>(e->SendScintilla(B::SCI_GETCHARAT, stueckEnde)) & 0xC0) == 0x80)
        --stueckEnde;
    }
    const bool stueck = stueckEnde < inhaltEnde;
    const long bytes = stueckEnde - pos;
    if (!nachAenderung) {
      if (pos == zeileAb && m_langeZeile.anfang == zeileAb) m_langeZeile = {};  // styled whole: its runs anew
      if (lang && pos == zeileAb) m_langeZeile = {e, zeileAb, {}};
    }
    long gestylt = -1;
    if (nachAenderung && m_langeZeile.imKommentar) {
      // The edited bytes take the comment's style; its runs stay as they were.
      gestylt = qMin(qMax(pos, m_langeZeile.aenderungBis), inhaltEnde);
      const int stil = int(e->SendScintilla(B::SCI_GETSTYLEAT, zeileAb + m_langeZeile.laeufe.last())) & ~kStilZwilling;
      stile.append(gestylt - pos, char(stil));
    } else if (nachAenderung && bytes > 0) {
      gestylt = FaerbeBisAlteLaeufe(e, pos, zeileAb, inhaltEnde, stile);
    }
    m_langeZeile.aenderungBis = -1;
    if (gestylt >= 0 && gestylt < inhaltEnde) {
      // Met the runs before the edit: the rest of the line keeps its styles.
      const char* p = reinterpret_cast<const char*>(e->SendScintilla(B::SCI_GETRANGEPOINTER, pos, gestylt - pos));
      const bool zwillingZuerst = pos > zeileAb && !(e->SendScintilla(B::SCI_GETSTYLEAT, pos - 1) & kStilZwilling);
      ZeichenEinzelnStilen(p, stile.data() + anfang, gestylt - pos, zwillingZuerst);
      m_langeZeile.laenge = inhaltEnde - zeileAb;
      abgeben();
      startStyling(int(naechste));
      pos = naechste;
      ++zeile;
      continue;
    }
    if (gestylt >= 0) {
      // Styled to its end in pieces.
    } else if (bytes > 0) {
      const char* p = reinterpret_cast<const char*>(e->SendScintilla(B::SCI_GETRANGEPOINTER, pos, bytes));
      const QString text = QString::fromUtf8(p, bytes);
      Laeufe(text, m_laeufe);
      m_gescannteBytes += bytes;
      if (lang) m_langeZeile.endetMitKommentar = EndetMitKommentar();
      const char16_t* z = reinterpret_cast<const char16_t*>(text.constData());
      for (const Lauf& l : std::as_const(m_laeufe)) {
        if (lang) m_langeZeile.laeufe.append(pos - zeileAb + (stile.size() - anfang));
        qsizetype n = 0;
        for (int i = l.von; i < l.von + l.laenge; ++i) n += Utf8Laenge(z[i]);
        stile.append(n, char(Stil(l.gruppe, l.farbe)));
      }
      // Malformed bytes decode to other lengths: no runs to start from then.
      if (lang && stile.size() - anfang != bytes) m_langeZeile = {};
    }
    // Exactly the line's bytes, whatever the decoding made of malformed ones.
    stile.resize(anfang + bytes, 0);
    if (lang) m_langeZeile.laenge = inhaltEnde - zeileAb;
    if (lang && bytes > 0) {
      const char* p = reinterpret_cast<const char*>(e->SendScintilla(B::SCI_GETRANGEPOINTER, pos, bytes));
      const bool zwillingZuerst =
          pos > zeileAb && !(e->SendScintilla(B::SCI_GETSTYLEAT, pos - 1) & kStilZwilling);
      ZeichenEinzelnStilen(p, stile.data() + anfang, bytes, zwillingZuerst);
    }
    if (lang) m_langeZeile.teilweise = stueck;
    if (stueck) {
      // Whether the line ends in a comment is not known yet.
      m_langeZeile.endetMitKommentar = false;
      break;
    }
    stile.append(naechste - inhaltEnde, 0);
    pos = naechste;
    ++zeile;
    if (stile.size() >= kStilBlockBytes) abgeben();
  }
  abgeben();
}
