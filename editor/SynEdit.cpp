#include "editor/SynEdit.h"

#include "editor/ScintillaText.h"
#include "editor/SynHighlighterListe.h"
#include "editor/SteuerZeichen.h"
#include "editor/SynEditScintillaListe.h"
#include "editor/SynHighlighterCNC.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// QScintilla's accessible counts the characters from the document's start at
// every caret move and every paint: on a large document each step of the caret
// costs the whole text before it. While no assistive technology listens, the
// control gets Qt's plain widget interface, which asks for nothing of the text.
QAccessibleInterface* OhneTextZugang(const QString& klasse, QObject* o) {
  if (klasse == QLatin1String("TSynEdit") && o && o->isWidgetType() && !QAccessible::isActive())
    return new QAccessibleWidget(static_cast<QWidget*>(o), QAccessible::EditableText);
  return nullptr;
}

QColor ZuQColor(TColor c) {
  c = FarbeAufgeloest(c);
  return QColor(RotVon(c), GruenVon(c), BlauVon(c));
}

// Glyph of bookmark n: its digit on a small tile.
QPixmap LesezeichenBild(int n) {
  QPixmap bild(12, 14);
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 96, 192));
  p.setPen(QColor(0, 48, 96));
  p.drawRoundedRect(QRectF(0.5, 0.5, 11, 13), 2, 2);
  QFont f = p.font();
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 12, 14), Qt::AlignCenter, QString::number(n));
  return bild;
}

constexpr int kLesezeichenRand = 1;  // the symbol margin

// Lines decorated when the control cannot tell how many it shows (not laid out yet).
constexpr int kZeilenOhneAnsicht = 100;

// A line longer than kLangeZeileBytes is decorated in its part that shows, not
// whole: the decorations of a line of megabytes would cost that much at every update.
// Characters decorated beyond each side of a long line's part that shows.
constexpr long kRandZeichen = 512;
// On a line longer than this the caret does not blink.
constexpr long kCaretRuhigBytes = 256 << 10;

constexpr int kIndikatoren[] = {TSynEdit::kIndSteuerzeichen, TSynEdit::kIndSpeziellHintergrund,
                                TSynEdit::kIndSpeziellText, TSynEdit::kIndBlock, TSynEdit::kIndSuche};

} // namespace

TSynEdit::TSynEdit(QWidget* parent)
    : QsciScintilla(parent), m_liste(std::make_unique<TSynEditScintillaListe>(*this)) {
  static const bool zugang = (QAccessible::installFactory(OhneTextZugang), true);
  Q_UNUSED(zugang);
  setUtf8(true);
  sci(SCI_SETEOLMODE, SC_EOL_LF);
  m_caretPeriode = sci(SCI_GETCARETPERIOD);
  sci(SCI_SETPASTECONVERTENDINGS, 1);

  // Control characters show as boxes with their two hex digits.
  for (int c = 0; c < 32; ++c) {
    if (c == 9 || c == 10 || c == 13) continue;
    const char schluessel[2] = {char(c), 0};  // NUL: the empty key stands for it
    SendScintilla(SCI_SETREPRESENTATION, schluessel, QByteArray::number(c, 16).toUpper().rightJustified(2, '0').constData());
  }
  SendScintilla(SCI_SETREPRESENTATION, ZuScintilla(u"\r").constData(), "0D");
  SendScintilla(SCI_SETREPRESENTATION, ZuScintilla(u"\n").constData(), "0A");

  auto indikator = [&](int n, int stil) {
    sci(SCI_INDICSETSTYLE, n, stil);
    sci(SCI_INDICSETUNDER, n, 1);
    sci(SCI_INDICSETALPHA, n, 255);
    sci(SCI_INDICSETOUTLINEALPHA, n, 255);
  };
  indikator(kIndSteuerzeichen, INDIC_TEXTFORE);
  sci(SCI_INDICSETFORE, kIndSteuerzeichen, long(clRed));
  indikator(kIndSpeziellHintergrund, INDIC_FULLBOX);
  sci(SCI_INDICSETFLAGS, kIndSpeziellHintergrund, SC_INDICFLAG_VALUEBEFORE);
  indikator(kIndSpeziellText, INDIC_TEXTFORE);
  sci(SCI_INDICSETFLAGS, kIndSpeziellText, SC_INDICFLAG_VALUEBEFORE);
  indikator(kIndBlock, INDIC_FULLBOX);
  indikator(kIndSuche, INDIC_FULLBOX);
  SetSearchTextBackgroundColor(0x00C4E1FF);
  SetBlockTextBackgroundColor(0x00CEFFCE);

  // Scintilla tells of an edit after the fact by default, and QScintilla then
  // counts the characters from the document's start up to it for its
  // accessibility event, listened to or not: in a large program every key near
  // its end cost the whole text before it. The control is told before each
  // edit instead and follows it once it is done (AenderungenMelden). The
  // performer flags would let the after-notices through as well.
  m_nachherMelden = QAccessible::isActive();
  sci(SCI_SETMODEVENTMASK,
      (sci(SCI_GETMODEVENTMASK) & ~(SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER | SC_PERFORMED_UNDO |
                                    SC_PERFORMED_REDO | SC_MULTISTEPUNDOREDO | SC_LASTSTEPINUNDOREDO |
                                    SC_MULTILINEUNDOREDO | SC_STARTACTION)) |
          SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE |
          (m_nachherMelden ? SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT : 0));
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int pos, int art, const char*, int laenge, int, int, int, int, int, int) {
            Modifiziert(pos, art, laenge);
          });
  // A long line takes every width from Scintilla's width cache (see
  // kLangeZeileBytes): 1,024 entries did not hold each character of varied
  // text in every style and twin, and each miss lays a character out anew.
  sci(SCI_SETPOSITIONCACHE, 16384);
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &TSynEdit::UiAktualisiert);
  // QScintilla's own answer to every caret move walks the caret's line from its
  // start for a column nobody here asks for (its cursor signal, brace matching).
  disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)));
  // Without colours Scintilla asks for styles before it lays lines out.
  connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, [this](int) {
    if (!OhneFarben()) return;
    int von, bis;
    SichtbareZeilen(von, bis);
    for (int z = von; z <= bis; ++z) FaerbenVorLayout(z);
  });
  connect(this, &QsciScintillaBase::SCN_DOUBLECLICK, this, &TSynEdit::DoppelKlick);
  connect(this, &QsciScintilla::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
  // Colouring changed through the buffer: show it.
  m_liste->BeiAenderung = [this] {
    DekorationenVeraltet();
    AenderungenMelden();
    AktualisiereDekorationen();
  };
  m_liste->Nachgezogen = [this](int zeilenDazu) { Nachgezogen(zeilenDazu); };
  m_liste->NeuerText = [this] { ErsetzteZeileVergessen(); };

  m_schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  m_schrift.setPointSize(10);
  m_gutter.Font = m_schrift;
  ScintillaTastenAbgeben();
  for (int n = 0; n <= 9; ++n) markerDefine(LesezeichenBild(n), n);
  setMarginMarkerMask(0, 0);
  setMarginMarkerMask(kLesezeichenRand, 0x3FF);
  SetTabWidth(8);
  SetRightEdge(m_rechterRand);
  SetSelectedColor(m_auswahlText, m_auswahlHintergrund);
  SetOptions(eoAutoIndent | eoDragDropEditing | eoDropFiles | eoGroupUndo | eoScrollPastEol | eoShowScrollHint |
             eoSmartTabDelete | eoSmartTabs | eoTabsToSpaces);
  StileAnwenden();
}

TSynEdit::~TSynEdit() {
  // The base class outlives the buffer; nothing may reach it on the way out.
  disconnect(this, nullptr, this, nullptr);
  m_liste->BeiAenderung = nullptr;
  m_liste->NeuerText = nullptr;
  m_liste->Nachgezogen = nullptr;
}

TSynEditStringList& TSynEdit::Lines() { return *m_liste; }
const TSynEditStringList& TSynEdit::Lines() const { return *m_liste; }

QString TSynEdit::Text() const { return m_liste->Text(); }

void TSynEdit::SetText(const QString& text) {
  m_liste->SetText(text);
  m_geaendertErzwungen = false;
}

bool TSynEdit::SetTextUtf8(qsizetype groesse, const TUtf8Lieferant& liefern) {
  const bool ok = m_liste->SetTextUtf8(groesse, liefern);
  m_geaendertErzwungen = false;
  return ok;
}

QString TSynEdit::LineText() const { return m_liste->Strings(CaretY() - 1); }

bool TSynEdit::ZeileLeer(int zeile) const {
  return zeile < 0 || zeile >= m_liste->DokumentZeilen() || m_liste->ZeilenEnde(zeile) == m_liste->ZeilenAnfang(zeile);
}

bool TSynEdit::HatText() const {
  const int n = m_liste->Count();
  return n > 1 || (n == 1 && !ZeileLeer(0));
}

bool TSynEdit::LoadFromFile(const QString& name, QString* fehler) {
  const bool ok = m_liste->LoadFromFile(name, fehler);
  if (ok) m_geaendertErzwungen = false;
  return ok;
}

bool TSynEdit::SaveToFile(const QString& name, QString* fehler) { return m_liste->SaveToFile(name, fehler); }

// --- positions -------------------------------------------------------------------------

int TSynEdit::ZeichenInZeile(int zeile) const {
  return int(ZeichenZwischen(m_liste->ZeilenAnfang(zeile), m_liste->ZeilenEnde(zeile)));
}

// Scintilla counts characters one step at a time, several calls deep: the column at
// the end of a line of megabytes is counted here in one pass over its bytes.
long TSynEdit::ZeichenZwischen(long von, long bis) const {
  constexpr long kSelbstZaehlenAb = 4096;
  if (bis - von < kSelbstZaehlenAb) return sci(SCI_COUNTCHARACTERS, von, bis);
  if (sci(SCI_GETCODEPAGE) != SC_CP_UTF8) return bis - von;
  const char* p = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, von, bis - von));
  // Malformed bytes count as Scintilla counts them.
  if (!p || !QByteArrayView(p, bis - von).isValidUtf8()) return sci(SCI_COUNTCHARACTERS, von, bis);
  return long(Utf8Zeichen(p, bis - von));
}

long TSynEdit::PositionVon(TBufferCoord p) const {
  const int zeile = qBound(0, p.Line - 1, m_liste->DokumentZeilen() - 1);
  const int zeichen = qBound(0, p.Char - 1, ZeichenInZeile(zeile));
  return sci(SCI_POSITIONRELATIVE, m_liste->ZeilenAnfang(zeile), zeichen);
}

TBufferCoord TSynEdit::KoordinateVon(long position) const {
  const int zeile = int(sci(SCI_LINEFROMPOSITION, position));
  return {int(ZeichenZwischen(m_liste->ZeilenAnfang(zeile), position)) + 1, zeile + 1};
}

// Counted anew only when caret or text moved: the status bars ask for it at every
// update, and the column at the end of a line of megabytes costs its length.
TBufferCoord TSynEdit::CaretXY() const {
  const long pos = sci(SCI_GETCURRENTPOS);
  const int zeile = int(sci(SCI_LINEFROMPOSITION, pos));
  const long anfang = m_liste->ZeilenAnfang(zeile);
  const long laenge = sci(SCI_GETLENGTH);
  auto& c = m_caretXY;
  if (c.position != pos || c.zeilenAnfang != anfang || c.laenge != laenge || c.stand != m_dekoStand) {
    c.position = pos;
    c.zeilenAnfang = anfang;
    c.laenge = laenge;
    c.stand = m_dekoStand;
    c.xy = {int(ZeichenZwischen(anfang, pos)) + 1, zeile + 1};
  }
  return c.xy;
}

void TSynEdit::SetCaretXY(TBufferCoord p) { SetzeCaret(PositionVon(p)); }

void TSynEdit::SetzeCaret(long position) {
  FaerbenVorLayout(int(sci(SCI_LINEFROMPOSITION, position)));
  sci(SCI_GOTOPOS, position);
}

bool TSynEdit::FaerbeZeileInStuecken(long position, const std::function<bool()>& zwischen) {
  // Pieces of a few milliseconds each.
  constexpr long kStueckBytes = 1 << 18;
  const int zeile = int(sci(SCI_LINEFROMPOSITION, position));
  const long ende = sci(SCI_GETLINEENDPOSITION, zeile);
  const long anfang = m_liste->ZeilenAnfang(zeile);
  auto* cnc = qobject_cast<TSynCNCSyn*>(lexer());
  if (cnc && ende - anfang > kLangeZeileBytes) {
    for (long gestylt = sci(SCI_GETENDSTYLED); gestylt < ende;) {
      cnc->FaerbeStueck(this, qMin(ende, qMax(gestylt, anfang) + kStueckBytes));
      const long weiter = sci(SCI_GETENDSTYLED);
      if (weiter <= gestylt) break;
      gestylt = weiter;
      if (gestylt >= ende) break;
      QPointer<TSynEdit> ich(this);
      m_faerbtInStuecken = true;
      const bool fortsetzen = zwischen();
      if (!ich) return false;
      m_faerbtInStuecken = false;
      if (!fortsetzen) {
        viewport()->update();
        return false;
      }
    }
    viewport()->update();
  }
  FaerbenVorLayout(zeile);
  return true;
}

// Scintilla lays a line out whole to find where a character shows, and again
// once the line is styled: a long line is styled before it is asked.
void TSynEdit::FaerbenVorLayout(int zeile) {
  const long ende = sci(SCI_GETLINEENDPOSITION, zeile);
  const long anfang = m_liste->ZeilenAnfang(zeile);
  const long gestylt = sci(SCI_GETENDSTYLED);
  if (ende - anfang <= kLangeZeileBytes || gestylt >= ende) return;
  if (OhneFarben()) TeileInLaeufe(anfang, ende);
  // From where styling stopped: the highlighter styles an edited line anew
  // from a run before the edit, not from the line's start.
  else FaerbeBereich(qMax(anfang, gestylt), ende);
}

// No highlighter, or one that colours nothing ("Text").
bool TSynEdit::OhneFarben() const { return !lexer() || qobject_cast<const TSynPlainSyn*>(lexer()); }

// A long line without colours, from where styling stopped (an edit leaves
// the part before it styled) to its end: each character a piece of its own.
void TSynEdit::TeileInLaeufe(long anfang, long ende) {
  long von = qBound(anfang, sci(SCI_GETENDSTYLED), ende);
  const auto* text = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, anfang, ende - anfang));
  if (!text) return;
  while (von > anfang && (static_cast<unsigned char>(text[von - anfang]) & 0xC0) == 0x80) --von;
  const bool zwillingZuerst = von > anfang && !(sci(SCI_GETSTYLEAT, von - 1) & kStilZwilling);
  QByteArray stile(ende - von, '\0');
  ZeichenEinzelnStilen(text + (von - anfang), stile.data(), stile.size(), zwillingZuerst);
  sci(SCI_STARTSTYLING, von, 0xFF);
  SendScintilla(SCI_SETSTYLINGEX, stile.size(), stile.constData());
}

void TSynEdit::NeueZeichenInLaeufe(int zeile, long von, long bis) {
  const long anfang = m_liste->ZeilenAnfang(zeile), ende = sci(SCI_GETLINEENDPOSITION, zeile);
  if (ende - anfang <= kLangeZeileBytes || sci(SCI_GETENDSTYLED) < von) {
    FaerbenVorLayout(zeile);
    return;
  }
  if (bis > von) TeileInLaeufe(anfang, bis);
  // Two neighbours of one style where the edit joins make a piece of two, which
  // Scintilla takes from its cache as well.
  sci(SCI_STARTSTYLING, ende, 0xFF);
}

// The twin of the text style that long plain lines are styled with looks the same.
void TSynEdit::TextStilAngleichen() {
  char schrift[128] = {};
  SendScintilla(SCI_STYLEGETFONT, 0, static_cast<void*>(schrift));
  SendScintilla(SCI_STYLESETFONT, kStilZwilling, static_cast<const char*>(schrift));
  for (const auto& [lesen, setzen] : {std::pair{SCI_STYLEGETSIZEFRACTIONAL, SCI_STYLESETSIZEFRACTIONAL},
                                      {SCI_STYLEGETWEIGHT, SCI_STYLESETWEIGHT},
                                      {SCI_STYLEGETITALIC, SCI_STYLESETITALIC},
                                      {SCI_STYLEGETUNDERLINE, SCI_STYLESETUNDERLINE},
                                      {SCI_STYLEGETFORE, SCI_STYLESETFORE},
                                      {SCI_STYLEGETBACK, SCI_STYLESETBACK},
                                      {SCI_STYLEGETCHARACTERSET, SCI_STYLESETCHARACTERSET},
                                      {SCI_STYLEGETEOLFILLED, SCI_STYLESETEOLFILLED},
                                      {SCI_STYLEGETCASE, SCI_STYLESETCASE},
                                      {SCI_STYLEGETVISIBLE, SCI_STYLESETVISIBLE},
                                      {SCI_STYLEGETCHANGEABLE, SCI_STYLESETCHANGEABLE},
                                      {SCI_STYLEGETHOTSPOT, SCI_STYLESETHOTSPOT}})
    sci(setzen, kStilZwilling, sci(lesen, 0));
}

bool TSynEdit::SelAvail() const { return sci(SCI_GETSELECTIONSTART) != sci(SCI_GETSELECTIONEND); }

TBufferCoord TSynEdit::BlockBegin() const { return KoordinateVon(sci(SCI_GETSELECTIONSTART)); }
TBufferCoord TSynEdit::BlockEnd() const { return KoordinateVon(sci(SCI_GETSELECTIONEND)); }

void TSynEdit::SetSelection(TBufferCoord anker, TBufferCoord caret) {
  const long pos = PositionVon(caret);
  FaerbenVorLayout(int(sci(SCI_LINEFROMPOSITION, pos)));
  sci(SCI_SETSEL, PositionVon(anker), pos);
}

QString TSynEdit::TextBereich(long von, long bis) const {
  if (bis <= von) return QString();
  const char* p = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, von, bis - von));
  QString aus;
  long start = 0;
  const long n = bis - von;
  for (long i = 0; i <= n; ++i) {
    if (i < n && p[i] != '\n' && p[i] != '\r') continue;
    if (start > 0) aus += u"\r\n";
    aus += VonScintilla(p + start, i - start);
    if (i < n && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return aus;
}

QString TSynEdit::SelText() const { return TextBereich(sci(SCI_GETSELECTIONSTART), sci(SCI_GETSELECTIONEND)); }

void TSynEdit::ErsetzeBereich(long von, long bis, const QStringList& zeilen) {
  QByteArray b;
  for (qsizetype i = 0; i < zeilen.size(); ++i) {
    if (i) b += '\n';
    ZuScintillaAnhaengen(zeilen[i], b);
  }
  ErsetzeBytes(von, bis, b);
}

std::pair<long, long> TSynEdit::ErsetzeBytes(long von, long bis, const QByteArray& neu) {
  // Only the part that differs goes in: a command that changes a line of
  // megabytes at its ends (lines trimmed, a character put at its start, a
  // line sorted that was in order) then costs what a key there costs, its
  // styling and its undo step included.
  const qsizetype alt = bis - von;
  const char* p = alt > 0 ? reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, von, alt)) : nullptr;
  const auto [vorn, hinten] = p ? GleicheRaender(p, alt, neu.constData(), neu.size()) : TGleicheRaender();
  if (vorn + hinten < qMax(alt, neu.size())) {
    sci(SCI_SETTARGETRANGE, von + long(vorn), bis - long(hinten));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(neu.size() - vorn - hinten), neu.constData() + vorn);
  }
  // Callers find the whole new text as the target.
  sci(SCI_SETTARGETRANGE, von, von + long(neu.size()));
  AenderungenMelden();
  return {von + long(vorn), von + long(neu.size() - hinten)};
}

void TSynEdit::SetSelText(const QString& text) {
  if (ReadOnly()) return;
  const long von = sci(SCI_GETSELECTIONSTART);
  const QStringList zeilen = text.split(QStringLiteral("\r\n"));
  ErsetzeBereich(von, sci(SCI_GETSELECTIONEND), zeilen);
  SetzeCaret(sci(SCI_GETTARGETEND));
}

// Scintilla keeps a character index per line only once asked to; it costs time on
// every edit, so only controls whose callers use text offsets have it.
void TSynEdit::ZeichenIndex() const {
  if (m_zeichenIndex) return;
  m_zeichenIndex = true;
  sci(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

// Text offsets count each line break as CR LF; the document's line index counts it once.
int TSynEdit::SelStart() const {
  ZeichenIndex();
  const long pos = sci(SCI_GETSELECTIONSTART);
  const int zeile = int(sci(SCI_LINEFROMPOSITION, pos));
  return int(sci(SCI_INDEXPOSITIONFROMLINE, zeile, SC_LINECHARACTERINDEX_UTF16)) + zeile +
         int(ZeichenZwischen(m_liste->ZeilenAnfang(zeile), pos));
}

int TSynEdit::SelLength() const {
  ZeichenIndex();
  const long pos = sci(SCI_GETSELECTIONEND);
  const int zeile = int(sci(SCI_LINEFROMPOSITION, pos));
  const int ende = int(sci(SCI_INDEXPOSITIONFROMLINE, zeile, SC_LINECHARACTERINDEX_UTF16)) + zeile +
                   int(ZeichenZwischen(m_liste->ZeilenAnfang(zeile), pos));
  return ende - SelStart();
}

namespace {

// Scintilla position of a Text offset (line breaks counting two).
long PositionAusOffset(const TSynEdit& e, const TSynEditScintillaListe& liste, int offset) {
  auto anfang = [&](int z) {
    return e.SendScintilla(QsciScintillaBase::SCI_INDEXPOSITIONFROMLINE, z, QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16) + z;
  };
  int lo = 0, hi = liste.DokumentZeilen() - 1;
  while (lo < hi) {
    const int mitte = (lo + hi + 1) / 2;
    if (anfang(mitte) <= offset) lo = mitte; else hi = mitte - 1;
  }
  return e.PositionVon({int(offset - anfang(lo)) + 1, lo + 1});
}

} // namespace

void TSynEdit::SetSelStart(int offset) {
  ZeichenIndex();
  SetzeCaret(PositionAusOffset(*this, *m_liste, qMax(0, offset)));
}

void TSynEdit::SetSelLength(int laenge) {
  ZeichenIndex();
  const long von = sci(SCI_GETSELECTIONSTART);
  sci(SCI_SETSEL, von, PositionAusOffset(*this, *m_liste, qMax(0, SelStart() + laenge)));
}

void TSynEdit::SelectAll() { sci(SCI_SELECTALL); }

QString TSynEdit::WordAtCursor() const {
  const QString zeile = LineText();
  const TZeichenBereich w = WortBei(zeile, CaretX() - 1);
  return zeile.mid(w.von, w.bis - w.von);
}

TSynSelectionMode TSynEdit::SelectionMode() const {
  switch (sci(SCI_GETSELECTIONMODE)) {
  case SC_SEL_RECTANGLE:
  case SC_SEL_THIN: return smColumn;
  case SC_SEL_LINES: return smLine;
  default: return smNormal;
  }
}

void TSynEdit::SetSelectionMode(TSynSelectionMode modus) {
  sci(SCI_SETSELECTIONMODE, modus == smColumn ? SC_SEL_RECTANGLE : modus == smLine ? SC_SEL_LINES : SC_SEL_STREAM);
}

TDisplayCoord TSynEdit::BufferToDisplayPos(TBufferCoord p) const {
  return {BufferZuAnzeigeSpalte(m_liste->Strings(p.Line - 1), p.Char, m_tabBreite), p.Line};
}

TBufferCoord TSynEdit::DisplayToBufferPos(TDisplayCoord p) const {
  return {AnzeigeZuBufferSpalte(m_liste->Strings(p.Row - 1), p.Column, m_tabBreite), p.Row};
}

// --- state ---------------------------------------------------------------------------------

bool TSynEdit::Modified() const { return m_geaendertErzwungen || sci(SCI_GETMODIFY) != 0; }

void TSynEdit::SetModified(bool geaendert) {
  const bool alt = Modified();
  if (geaendert) {
    m_geaendertErzwungen = true;
  } else {
    m_geaendertErzwungen = false;
    sci(SCI_SETSAVEPOINT);
  }
  if (alt != Modified()) Q_EMIT modificationChanged(Modified());
}

void TSynEdit::ClearUndo() {
  sci(SCI_EMPTYUNDOBUFFER);
  ErsetzteZeileVergessen();
}

// --- look -------------------------------------------------------------------------------------

void TSynEdit::SetOptions(TSynEditorOptions o) {
  m_optionen = o;
  setAutoIndent(o.testFlag(eoAutoIndent));
  setIndentationsUseTabs(!o.testFlag(eoTabsToSpaces));
  sci(SCI_SETENDATLASTLINE, !o.testFlag(eoScrollPastEof));
  sci(SCI_SETSCROLLWIDTHTRACKING, o.testFlag(eoAutoSizeMaxScrollWidth));
  sci(SCI_SETTABINDENTS, o.testFlag(eoTabIndent));
  sci(SCI_SETBACKSPACEUNINDENTS, o.testFlag(eoSmartTabDelete));
  sci(SCI_SETVIEWWS, o.testFlag(eoShowSpecialChars) ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE);
  // The caret may stand beyond the end of a line; a column selection always may.
  sci(SCI_SETVIRTUALSPACEOPTIONS,
      SCVS_RECTANGULARSELECTION | (o.testFlag(eoScrollPastEol) ? SCVS_USERACCESSIBLE : SCVS_NONE));
  // Alt with the mouse selects a column, also when pressed during a drag;
  // without the option the mouse events lose their Alt (ohneAltSpalte).
  sci(SCI_SETMOUSESELECTIONRECTANGULARSWITCH, o.testFlag(eoAltSetsColumnMode));
  const Qt::ScrollBarPolicy leisten = o.testFlag(eoHideShowScrollbars) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  setVerticalScrollBarPolicy(leisten);
  setHorizontalScrollBarPolicy(leisten);
  SetInsertCaret(m_einfuegeCaret);
  m_zeilenEndeFormat = -1;
  ZeilenEndeAnzeige();
}

// With special characters shown, the line break of the buffer's format stands
// after every line as the hex digits of its characters.
void TSynEdit::ZeilenEndeAnzeige() {
  const bool zeigen = m_optionen.testFlag(eoShowSpecialChars);
  const int format = zeigen ? int(m_liste->FileFormat()) : -2;
  if (format == m_zeilenEndeFormat) return;
  m_zeilenEndeFormat = format;
  if (!zeigen || format == sffNO) {
    sci(SCI_SETVIEWEOL, 0);
    return;
  }
  QStringList gruppen;
  for (QChar c : ZeilenUmbruchVon(TSynEditFileFormat(format)))
    gruppen << QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
  SendScintilla(SCI_SETREPRESENTATION, "\n", gruppen.join(u' ').toLatin1().constData());
  sci(SCI_SETVIEWEOL, 1);
}

void TSynEdit::SetGutter(const TSynGutter& gutter) {
  m_gutter = gutter;
  StileAnwenden();
}

void TSynEdit::GutterBreite() {
  if (!m_gutter.Visible) {
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    return;
  }
  setMarginLineNumbers(0, m_gutter.ShowLineNumbers);
  if (m_gutter.ShowLineNumbers) {
    // A fixed width is a least width: a cut number would lose its leading digits.
    const int stellen = RandStellen();
    m_randStellen = stellen;
    setMarginWidth(0, QString(stellen + 1, u'9'));
    setMarginWidth(kLesezeichenRand, m_lesezeichen.GlyphsVisible ? 16 : 0);
  } else {
    setMarginWidth(0, 0);
    setMarginWidth(1, 16);
  }
  setMarginMarkerMask(kLesezeichenRand, m_lesezeichen.GlyphsVisible ? 0x3FF : 0);
}

void TSynEdit::SetFont(const QFont& schrift) {
  m_schrift = schrift;
  StileAnwenden();
}

void TSynEdit::SetFontColor(TColor farbe) {
  m_schriftFarbe = farbe;
  StileAnwenden();
}

void TSynEdit::SetColor(TColor farbe) {
  m_farbe = farbe;
  StileAnwenden();
}

void TSynEdit::StileAnwenden() {
  if (QsciLexer* l = lexer()) {
    if (auto* cnc = qobject_cast<TSynCNCSyn*>(l)) {
      cnc->SetzeSchrift(m_schrift);
      cnc->SetzeHintergrund(m_farbe);
    } else {
      l->setFont(m_schrift);
      l->setDefaultPaper(ZuQColor(m_farbe));
      l->setPaper(ZuQColor(m_farbe));
      if (OhneFarben()) TextStilAngleichen();
    }
  } else {
    setFont(m_schrift);
    setColor(ZuQColor(m_schriftFarbe));
    setPaper(ZuQColor(m_farbe));
    TextStilAngleichen();
  }
  setMarginsBackgroundColor(ZuQColor(m_gutter.Color));
  setMarginsForegroundColor(ZuQColor(m_gutter.UseFontStyle ? m_gutter.FontColor : m_schriftFarbe));
  setMarginsFont(m_gutter.UseFontStyle ? m_gutter.Font : m_schrift);
  GutterBreite();
}

void TSynEdit::SetTabWidth(int breite) {
  m_tabBreite = qMax(1, breite);
  DekorationenVeraltet();
  setTabWidth(m_tabBreite);
  m_liste->SetTabWidth(m_tabBreite);
}

void TSynEdit::SetRightEdge(int spalte) {
  m_rechterRand = spalte;
  setEdgeColumn(qMax(0, spalte));
  setEdgeMode(spalte > 0 ? EdgeLine : EdgeNone);
}

void TSynEdit::SetRightEdgeColor(TColor farbe) {
  m_rechterRandFarbe = farbe;
  setEdgeColor(ZuQColor(farbe));
}

void TSynEdit::SetExtraLineSpacing(int pixel) {
  m_zeilenAbstand = qMax(0, pixel);
  sci(SCI_SETEXTRAASCENT, m_zeilenAbstand / 2);
  sci(SCI_SETEXTRADESCENT, m_zeilenAbstand - m_zeilenAbstand / 2);
}

void TSynEdit::SetSelectedColor(TColor vordergrund, TColor hintergrund) {
  m_auswahlText = vordergrund;
  m_auswahlHintergrund = hintergrund;
  if (vordergrund == clNone) resetSelectionForegroundColor();
  else setSelectionForegroundColor(ZuQColor(vordergrund));
  if (hintergrund == clNone) resetSelectionBackgroundColor();
  else setSelectionBackgroundColor(ZuQColor(hintergrund));
}

void TSynEdit::SetActiveLineColor(TColor farbe) {
  m_aktiveZeile = farbe;
  setCaretLineVisible(farbe != clNone);
  if (farbe != clNone) setCaretLineBackgroundColor(ZuQColor(farbe));
}

void TSynEdit::SetInsertCaret(TSynEditCaretType art) {
  m_einfuegeCaret = art;
  if (m_optionen.testFlag(eoNoCaret)) sci(SCI_SETCARETSTYLE, CARETSTYLE_INVISIBLE);
  else sci(SCI_SETCARETSTYLE, (art == ctBlock || art == ctHalfBlock) ? CARETSTYLE_BLOCK : CARETSTYLE_LINE);
}

void TSynEdit::SetOverwriteCaret(TSynEditCaretType art) { m_ueberschreibCaret = art; }

void TSynEdit::SetMaxScrollWidth(int breite) {
  m_maxScrollBreite = qMax(1, breite);
  sci(SCI_SETSCROLLWIDTH, m_maxScrollBreite);
}

void TSynEdit::SetHighlighter(QsciLexer* highlighter) {
  if (highlighter != lexer()) ErsetzteZeileVergessen();
  if (auto* alt = qobject_cast<TSynCNCSyn*>(lexer())) disconnect(alt, &TSynCNCSyn::StileNeu, this, nullptr);
  if (auto* cnc = qobject_cast<TSynCNCSyn*>(highlighter))
    connect(cnc, &TSynCNCSyn::StileNeu, this, &TSynEdit::LangeZeileNeuFaerben, Qt::UniqueConnection);
  {
    // Setting a lexer asks for the whole document to be styled at once, which
    // freezes the window for seconds on a large program; the lines are styled
    // as they come into view instead.
    const QSignalBlocker ohneFaerben(this);
    setLexer(highlighter);
  }
  StileAnwenden();
  viewport()->update();
}

// --- highlights and decorations ---------------------------------------------------------------

void TSynEdit::SetSearchTextBackgroundColor(TColor farbe) {
  m_suche.Hintergrund = farbe;
  sci(SCI_INDICSETFORE, kIndSuche, long(farbe));
}

void TSynEdit::SetBlockTextBackgroundColor(TColor farbe) {
  m_block.Hintergrund = farbe;
  sci(SCI_INDICSETFORE, kIndBlock, long(farbe));
}

void TSynEdit::SetSearchTextHighlight(const QString& text) {
  if (text == m_suche.Text) return;
  m_suche.Text = text;
  DekorationenNeu();
}

void TSynEdit::SetSearchTextOptions(TSynSearchOptions optionen) {
  if (optionen == m_suche.Optionen) return;
  m_suche.Optionen = optionen;
  if (!m_suche.Text.isEmpty()) DekorationenNeu();
}

void TSynEdit::SetBlockTextHighlight(const QString& text) {
  if (text == m_block.Text) return;
  m_block.Text = text;
  DekorationenNeu();
}

void TSynEdit::SetBlockTextOptions(TSynSearchOptions optionen) {
  if (optionen == m_block.Optionen) return;
  m_block.Optionen = optionen;
  if (!m_block.Text.isEmpty()) DekorationenNeu();
}

void TSynEdit::DekorationenNeu() {
  DekorationenVeraltet();
  const long laenge = sci(SCI_GETLENGTH);
  for (int ind : kIndikatoren) {
    sci(SCI_SETINDICATORCURRENT, ind);
    sci(SCI_INDICATORCLEARRANGE, 0, laenge);
  }
  AktualisiereDekorationen();
}

void TSynEdit::SichtbareZeilen(int& von, int& bis) const {
  const int zeilen = m_liste->DokumentZeilen();
  const long sichtbar = sci(SCI_LINESONSCREEN);
  const long erste = sci(SCI_GETFIRSTVISIBLELINE);
  von = qBound(0, int(sci(SCI_DOCLINEFROMVISIBLE, erste)), zeilen - 1);
  bis = qBound(von, int(sci(SCI_DOCLINEFROMVISIBLE, erste + (sichtbar > 0 ? sichtbar : kZeilenOhneAnsicht))), zeilen - 1);
}

void TSynEdit::paintEvent(QPaintEvent* e) {
  if (m_faerbtInStuecken) return;
  if (auto* cnc = qobject_cast<TSynCNCSyn*>(lexer())) {
    int von, bis;
    SichtbareZeilen(von, bis);
    // Scintilla styles up to the second line after the rows in view in the
    // middle of its paint. A colour new to the highlighter defines a style
    // there, which drops the pixmaps Scintilla paints with, and Scintilla's
    // assertion on them ends the program: the text is styled before.
    const int zeilen = m_liste->DokumentZeilen();
    cnc->FaerbeBis(this, bis + 2 < zeilen ? m_liste->ZeilenAnfang(bis + 2) : sci(SCI_GETLENGTH));
    // Lines that the highlighter passed over on a jump ahead get their colours
    // before they are drawn.
    cnc->FaerbeUebersprungene(this, m_liste->ZeilenAnfang(von), sci(SCI_GETLINEENDPOSITION, bis));
  }
  m_zeichnet = true;
  QsciScintilla::paintEvent(e);
  if (m_dekorationNachholen) {
    m_dekorationNachholen = false;
    AktualisiereDekorationen();
  }
  m_zeichnet = false;
}

void TSynEdit::FaerbeBereich(long von, long bis) {
  if (!lexer()) return;
  // What is styled stays: Scintilla would style from von anew, a line of
  // megabytes in one go.
  if (const long gestylt = sci(SCI_GETENDSTYLED); gestylt < bis) sci(SCI_COLOURISE, qMax(von, gestylt), bis);
  if (auto* cnc = qobject_cast<TSynCNCSyn*>(lexer())) cnc->FaerbeUebersprungene(this, von, bis);
}

QByteArray TSynEdit::StileVon(long von, long bis) const {
  if (bis <= von) return QByteArray();
  // Scintilla's range for SCI_GETSTYLEDTEXT (Sci_TextRange): the text is filled
  // with each byte and its style, and two NUL bytes. Asked byte by byte, a
  // long line costs seconds.
  struct {
    long von, bis;
    char* text;
  } bereich{von, bis, nullptr};
  QByteArray gemischt(2 * (bis - von) + 2, Qt::Uninitialized);
  bereich.text = gemischt.data();
  SendScintilla(SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&bereich));
  QByteArray stile(bis - von, Qt::Uninitialized);
  char* s = stile.data();
  const char* g = gemischt.constData();
  for (long i = 0; i < bis - von; ++i) s[i] = g[2 * i + 1];
  return stile;
}

// The part of a long line that shows: from the left end of its first row in view
// to the right end of its last, and a margin each side, so that a small scroll
// finds it decorated still.
bool TSynEdit::SichtbarerTeil(int zeile, long& von, long& bis) {
  const long anfang = m_liste->ZeilenAnfang(zeile);
  const long ende = sci(SCI_GETLINEENDPOSITION, zeile);
  const long reihen = sci(SCI_LINESONSCREEN);
  const int hoehe = int(sci(SCI_TEXTHEIGHT, zeile));
  von = ende;
  bis = anfang;
  if (reihen > 0 && hoehe > 0 && isVisible()) {
    if (!m_zeichnet) {
      // Asked now, the line would be laid out once more before it is painted.
      m_dekorationNachholen = true;
      viewport()->update();
      return false;
    }
    FaerbenVorLayout(zeile);
    const long erste = sci(SCI_GETFIRSTVISIBLELINE);
    const long breite = viewport()->width();
    for (long r = 0; r <= reihen; ++r) {
      if (sci(SCI_DOCLINEFROMVISIBLE, erste + r) != zeile) continue;
      const long y = r * hoehe + hoehe / 2;
      von = qMin(von, sci(SCI_POSITIONFROMPOINT, 0, y));
      bis = qMax(bis, sci(SCI_POSITIONFROMPOINT, breite, y));
    }
  }
  if (bis < von) von = bis = anfang;  // no row in view to ask: the line's start
  von = qMax(anfang, sci(SCI_POSITIONRELATIVE, von, -kRandZeichen));
  const long weiter = sci(SCI_POSITIONRELATIVE, bis, kRandZeichen);
  bis = weiter > 0 ? qMin(ende, weiter) : ende;
  return true;
}

// Decorates the characters [von, bis) of a line, which begin and end at characters.
void TSynEdit::DekoriereTeil(TSynDekoration& pass, int zeile, long von, long bis, long selVon, long selBis) {
  for (int ind : kIndikatoren) {
    sci(SCI_SETINDICATORCURRENT, ind);
    sci(SCI_INDICATORCLEARRANGE, von, bis - von);
  }
  if (bis <= von) return;
  auto fuelle = [&](int ind, long a, long b, long wert) {
    if (b <= a) return;
    sci(SCI_SETINDICATORCURRENT, ind);
    sci(SCI_SETINDICATORVALUE, wert);
    sci(SCI_INDICATORFILLRANGE, a, b - a);
  };
  const char* daten = reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, von, bis - von));
  const QString text = VonScintilla(daten, bis - von);
  const int n = int(text.size());
  QVector<long> bytes(n + 1);
  long b = von;
  for (int i = 0; i < n; ++i) {
    bytes[i] = b;
    const char16_t c = text[i].unicode();
    b += (c == 13 || c == 10) ? 3 : Utf8Laenge(c);
  }
  bytes[n] = b;
  auto zeichenBei = [&](long pos) { return int(std::lower_bound(bytes.begin(), bytes.end(), pos) - bytes.begin()); };
  const bool inAuswahl = selVon < bis && selBis > von;
  const int sv = inAuswahl ? zeichenBei(qMax(selVon, von)) : 0;
  const int sb = inAuswahl ? zeichenBei(qMin(selBis, bis)) : 0;

  // A run of control characters looks the same as its characters one by one.
  for (int i = 0; i < n;) {
    if (!IstSteuerZeichen(text[i])) {
      ++i;
      continue;
    }
    int k = i + 1;
    while (k < n && IstSteuerZeichen(text[k])) ++k;
    fuelle(kIndSteuerzeichen, bytes[i], bytes[k], 1);
    i = k;
  }
  const TSynEditSpecial* special = m_liste->GetSpecial(zeile);
  const long anfang = m_liste->ZeilenAnfang(zeile);
  // A piece further in the line needs the column it begins at, where columns count.
  int ersteSpalte = 1;
  if (von > anfang && ((special && !special->SpecialDrawArray.isEmpty()) || pass.SucheAktiv() || pass.BlockAktiv() ||
                       text.contains(u'\t')))
    ersteSpalte = AnzeigeSpalteNach(reinterpret_cast<const char*>(sci(SCI_GETRANGEPOINTER, anfang, von - anfang)),
                                    von - anfang, 1, m_tabBreite);
  for (const TDekoLauf& l : pass.Zeile(text, m_tabBreite, special, sv, sb, ersteSpalte)) {
    const long a = bytes[l.von], e = bytes[l.bis];
    switch (l.art) {
    case TDekoArt::Speziell:
      if (l.Hintergrund != clNone) fuelle(kIndSpeziellHintergrund, a, e, long(l.Hintergrund) | SC_INDICVALUEBIT);
      if (l.TextFarbe != clNone) fuelle(kIndSpeziellText, a, e, long(l.TextFarbe) | SC_INDICVALUEBIT);
      break;
    case TDekoArt::Block: fuelle(kIndBlock, a, e, 1); break;
    case TDekoArt::Suche: fuelle(kIndSuche, a, e, 1); break;
    case TDekoArt::Keine: break;
    }
  }
}

void TSynEdit::AktualisiereDekorationen() {
  if (m_dekorationLaeuft) return;
  m_dekorationLaeuft = true;
  ZeilenEndeAnzeige();

  const int zeilen = m_liste->DokumentZeilen();
  int von, bis;
  SichtbareZeilen(von, bis);
  // The owner's colouring of the rows in view may change them (and the state below).
  if (VorDekoration && zeilen > 0) VorDekoration(von, bis);

  TDekoGrundlage grundlage;
  grundlage.stand = m_dekoStand;
  grundlage.laenge = sci(SCI_GETLENGTH);
  grundlage.zeilen = zeilen;
  grundlage.selVon = sci(SCI_GETSELECTIONSTART);
  grundlage.selBis = sci(SCI_GETSELECTIONEND);
  if (grundlage.selVon == grundlage.selBis) grundlage.selVon = grundlage.selBis = -1;  // a caret hides nothing
  grundlage.tab = m_tabBreite;
  QVector<TDekoriert> vorher;
  if (grundlage == m_dekoGrundlage) vorher.swap(m_dekoriert);
  m_dekoGrundlage = grundlage;
  m_dekoriert.clear();

  std::optional<TSynDekoration> pass;
  for (int z = von; z <= bis; ++z) {
    const long anfang = m_liste->ZeilenAnfang(z);
    const long ende = sci(SCI_GETLINEENDPOSITION, z);
    long teilVon = anfang, teilBis = ende;
    auto alt = std::find_if(vorher.cbegin(), vorher.cend(), [z](const TDekoriert& d) { return d.zeile == z; });
    if (ende - anfang > kLangeZeileBytes && !SichtbarerTeil(z, teilVon, teilBis)) {
      if (alt != vorher.cend()) m_dekoriert.append(*alt);
      continue;
    }
    if (alt != vorher.cend() && alt->von <= teilVon && alt->bis >= teilBis) {
      m_dekoriert.append(*alt);  // decorated for this state already
      continue;
    }
    if (!pass) pass.emplace(m_suche, m_block);
    DekoriereTeil(*pass, z, teilVon, teilBis, grundlage.selVon, grundlage.selBis);
    m_dekoriert.append({z, teilVon, teilBis});
  }
  m_dekorationLaeuft = false;
}

void TSynEdit::Modifiziert(int position, int art, int laenge) {
  if (art & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) {
    VorAenderung(position, laenge, art & SC_MOD_BEFOREINSERT);
  } else if (art & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
    // Told after the fact as well: QScintilla has sent its signals itself.
    m_liste->Nachziehen();
    m_textMeldung = m_zeilenMeldung = false;
    if (m_stileVorher.aktiv && (art & SC_MOD_INSERTTEXT) && laenge > kLangeZeileBytes) StileVorherZurueck(position);
    if (m_langeZeileNachher) {
      m_langeZeileNachher = false;
      if (!m_nachherMelden) sci(SCI_SETMODEVENTMASK, sci(SCI_GETMODEVENTMASK) & ~(SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT));
      LangeZeileStilen(position, laenge, art & SC_MOD_INSERTTEXT);
    }
  }
}

// Scintilla lays the line out for the caret before it paints: styled now, the
// line is laid out once for the edit instead of twice.
void TSynEdit::LangeZeileStilen(long position, long laenge, bool einfuegen) {
  const long bis = einfuegen ? position + laenge : position;
  const int zeile = int(sci(SCI_LINEFROMPOSITION, position));
  if (auto* cnc = qobject_cast<TSynCNCSyn*>(lexer()))
    cnc->LangeZeileGeaendert(this, position, bis, einfuegen ? laenge : -laenge);
  if (OhneFarben() && m_langeZeileGestylt) NeueZeichenInLaeufe(zeile, position, bis);
  else FaerbenVorLayout(zeile);
}

// Besides its layout, Scintilla answers a key in a long line with walks over
// the line before the caret: QScintilla counts the characters from the
// document's start for its accessibility notice of the edit (told after the
// fact, which the styling above needs), and Backspace counts the caret's column
// to see whether it unindents. A character typed, or one deleted by Backspace
// or Delete, in a long line is therefore edited here, styled, and then the
// caret is shown, as Scintilla would do it; anything else goes Scintilla's way.
bool TSynEdit::LangeZeileBearbeiten(long von, long bis, const QByteArray& neu, long caret) {
  const int zeile = int(sci(SCI_LINEFROMPOSITION, von));
  const long ende = sci(SCI_GETLINEENDPOSITION, zeile);
  if (ende - m_liste->ZeilenAnfang(zeile) <= kLangeZeileBytes || bis > ende) return false;
  m_langeZeileGestylt = sci(SCI_GETENDSTYLED) >= ende;
  m_stileKommenVomAufrufer = true;
  if (bis > von) sci(SCI_DELETERANGE, von, bis - von);
  if (!neu.isEmpty()) SendScintilla(SCI_INSERTTEXT, uintptr_t(von), neu.constData());
  m_stileKommenVomAufrufer = false;
  if (bis > von) LangeZeileStilen(von, bis - von, false);
  if (!neu.isEmpty()) LangeZeileStilen(von, neu.size(), true);
  sci(SCI_GOTOPOS, caret);
  sci(SCI_CHOOSECARETX);
  return true;
}

// Only where Scintilla would do no more than insert or delete at one caret.
static bool EinfachesCaret(const TSynEdit& e) {
  using B = QsciScintillaBase;
  return !e.ReadOnly() && e.SendScintilla(B::SCI_GETSELECTIONS) == 1 &&
         e.SendScintilla(B::SCI_GETSELECTIONSTART) == e.SendScintilla(B::SCI_GETSELECTIONEND) &&
         e.SendScintilla(B::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL) == 0 &&
         e.SendScintilla(B::SCI_GETSELECTIONNANCHORVIRTUALSPACE, 0UL) == 0 && !e.SendScintilla(B::SCI_AUTOCACTIVE) &&
         !e.SendScintilla(B::SCI_CALLTIPACTIVE) && e.SendScintilla(B::SCI_GETWRAPMODE) == B::SC_WRAP_NONE;
}

bool TSynEdit::LangeZeileTippen(const QKeyEvent* e) {
  const QString text = e->text();
  if (m_nachherMelden || text.isEmpty() || !text[0].isPrint() || sci(SCI_GETOVERTYPE) ||
      (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) || !EinfachesCaret(*this))
    return false;
  const QByteArray neu = text.toUtf8();
  const long pos = sci(SCI_GETCURRENTPOS);
  if (!LangeZeileBearbeiten(pos, pos, neu, pos + neu.size())) return false;
  Q_EMIT SCN_CHARADDED(int(text.toUcs4().value(0)));
  return true;
}

bool TSynEdit::LangeZeileLoeschen(bool davor) {
  if (m_nachherMelden || !EinfachesCaret(*this)) return false;
  const long pos = sci(SCI_GETCURRENTPOS);
  const int zeile = int(sci(SCI_LINEFROMPOSITION, pos));
  long von = pos, bis = pos;
  if (davor) {
    // Within the line's indentation Backspace may unindent: Scintilla decides that.
    if (pos <= sci(SCI_GETLINEINDENTPOSITION, zeile)) return false;
    von = sci(SCI_POSITIONBEFORE, pos);
  } else {
    // At the line's end Delete joins the next line.
    if (pos >= sci(SCI_GETLINEENDPOSITION, zeile)) return false;
    bis = sci(SCI_POSITIONAFTER, pos);
  }
  if (bis <= von || !sci(SCI_STYLEGETCHANGEABLE, sci(SCI_GETSTYLEAT, von) & 0xFF)) return false;
  return LangeZeileBearbeiten(von, bis, QByteArray(), von);
}

void TSynEdit::VorAenderung(long position, long laenge, bool einfuegen) {
  // The edit before this one is done by now.
  AenderungenMelden();
  DekorationenVeraltet();
  // An assistive technology that came up since wants the after-notices.
  if (QAccessible::isActive() != m_nachherMelden) {
    m_nachherMelden = !m_nachherMelden;
    const long maske = sci(SCI_GETMODEVENTMASK);
    sci(SCI_SETMODEVENTMASK, m_nachherMelden ? maske | SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT
                                             : maske & ~(SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT));
  }
  m_liste->VorAenderung(position, laenge, einfuegen);
  const int zeile = int(sci(SCI_LINEFROMPOSITION, position));
  const long zeilenEnde = sci(SCI_GETLINEENDPOSITION, zeile);
  // Also a line that the insert makes long (an undo that puts a long line
  // back, a paste): Scintilla lays it out for the caret right after.
  // An edit of its own in the line as it was before the last replace-all
  // there: that replace-all can no longer be redone, nor come back by undo.
  if (!m_stileVorher.aktiv && !m_stileVorher.ersetztVorher.text.isEmpty() &&
      ErsetzteZeileGleich(m_liste->ZeilenAnfang(zeile), zeilenEnde) == &m_stileVorher.ersetztVorher)
    ErsetzteZeileVergessen();
  if (m_stileVorher.aktiv && laenge > kLangeZeileBytes) {
    // A large step of an undo or redo: its line is styled once the text is in (StileVorherZurueck).
    sci(SCI_SETMODEVENTMASK, sci(SCI_GETMODEVENTMASK) | SC_MOD_INSERTTEXT);
  } else if (!m_nachherMelden && !m_stileKommenVomAufrufer &&
             zeilenEnde - m_liste->ZeilenAnfang(zeile) + (einfuegen ? laenge : 0) > kLangeZeileBytes) {
    m_langeZeileNachher = true;
    m_langeZeileGestylt = sci(SCI_GETENDSTYLED) >= zeilenEnde;
    sci(SCI_SETMODEVENTMASK, sci(SCI_GETMODEVENTMASK) | SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
  }
  // Edits outside the control's own events are told on the next pass of the event loop at the latest.
  if (!m_meldungGeplant) {
    m_meldungGeplant = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          m_meldungGeplant = false;
          AenderungenMelden();
        },
        Qt::QueuedConnection);
  }
}

void TSynEdit::Nachgezogen(int zeilenDazu) {
  m_textMeldung = true;
  if (zeilenDazu == 0) return;
  m_zeilenMeldung = true;
  if (m_gutter.Visible && m_gutter.ShowLineNumbers && RandStellen() != m_randStellen) GutterBreite();
}

void TSynEdit::AenderungenMelden() {
  m_liste->Nachziehen();
  if (!m_textMeldung) return;
  const bool zeilen = m_zeilenMeldung;
  m_textMeldung = m_zeilenMeldung = false;
  const QPointer<TSynEdit> selbst(this);
  Q_EMIT textChanged();
  if (zeilen && selbst) Q_EMIT linesChanged();
}

// Typing, mouse edits and drops are told when their event is done; a handler
// may have closed the window and the control with it.
bool TSynEdit::event(QEvent* e) {
  if (e->type() == QEvent::DeferredDelete) return QsciScintilla::event(e);
  const QPointer<TSynEdit> selbst(this);
  const bool r = QsciScintilla::event(e);
  if (selbst) AenderungenMelden();
  return r;
}

bool TSynEdit::viewportEvent(QEvent* e) {
  const QPointer<TSynEdit> selbst(this);
  const bool r = QsciScintilla::viewportEvent(e);
  if (selbst) AenderungenMelden();
  return r;
}

int TSynEdit::RandStellen() const {
  const int noetig = int(QString::number(m_liste->DokumentZeilen()).size());
  return qMax(qMax(1, m_gutter.DigitCount), noetig);
}

void TSynEdit::UiAktualisiert(int) {
  // Scintilla walks a line whole at every paint of its row, also for each blink
  // of the caret: on a line of megabytes the caret stands still, so that the
  // window idles.
  const int zeile = int(sci(SCI_LINEFROMPOSITION, sci(SCI_GETCURRENTPOS)));
  const bool ruhig = sci(SCI_GETLINEENDPOSITION, zeile) - m_liste->ZeilenAnfang(zeile) > kCaretRuhigBytes;
  const long periode = ruhig ? 0 : m_caretPeriode;
  if (sci(SCI_GETCARETPERIOD) != periode) sci(SCI_SETCARETPERIOD, periode);
  AktualisiereDekorationen();
  if (OnStatusChange) OnStatusChange();
}

// A double click on a word makes it the block text; a control character or its
// stand-in ends the word, unlike in Scintilla's own word selection.
void TSynEdit::DoppelKlick(int position, int zeile, int) {
  if (position >= 0) {
    if (!m_optionen.testFlag(eoNoSelection)) {
      const TZeichenBereich w = WortBei(m_liste->Strings(zeile), KoordinateVon(position).Char - 1);
      SetSelection({w.von + 1, zeile + 1}, {w.bis + 1, zeile + 1});
    } else {
      SetCaretXY(CaretXY());
    }
    SetBlockTextHighlight(SelText());
  }
  if (OnDblClick) OnDblClick();
}

// --- keys and clipboard -----------------------------------------------------------------------

void TSynEdit::SetHideSelection(bool an) {
  m_auswahlVerbergen = an;
  sci(SCI_HIDESELECTION, an && !hasFocus());
}

void TSynEdit::focusInEvent(QFocusEvent* e) {
  if (m_auswahlVerbergen) sci(SCI_HIDESELECTION, 0);
  QsciScintilla::focusInEvent(e);
}

void TSynEdit::focusOutEvent(QFocusEvent* e) {
  if (m_auswahlVerbergen) sci(SCI_HIDESELECTION, 1);
  QsciScintilla::focusOutEvent(e);
}

int TSynEdit::SeitenZeilen() const {
  int n = std::max(1, int(sci(SCI_LINESONSCREEN)));
  if (m_optionen.testFlag(eoHalfPageScroll)) n = std::max(1, n / 2);
  if (m_optionen.testFlag(eoScrollByOneLess)) n = std::max(1, n - 1);
  return n;
}

void TSynEdit::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && !m_wantTabs) {
    e->ignore();
    focusNextPrevChild(e->key() == Qt::Key_Tab);
    return;
  }
  // Shift+Tab arrives as Backtab, keypad keys with their own modifier.
  Qt::Key taste = Qt::Key(e->key());
  Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (taste == Qt::Key_Backtab) taste = Qt::Key_Tab, mods |= Qt::ShiftModifier;
  if (taste == Qt::Key_Enter) taste = Qt::Key_Return;
  const int i = m_tasten.FindShortCut(QKeySequence(QKeyCombination(mods, taste)));
  if (i >= 0) {
    const int befehl = m_tasten[i].Command;
    const bool lesezeichen = (befehl >= ecGotoMarker0 && befehl <= ecGotoMarker9) ||
                             (befehl >= ecSetMarker0 && befehl <= ecSetMarker9);
    if (!lesezeichen || m_lesezeichen.EnableKeys) ExecuteCommand(befehl);
    e->accept();
    return;
  }
  if (LangeZeileTippen(e)) {
    e->accept();
    return;
  }
  QsciScintilla::keyPressEvent(e);
}

// --- bookmarks -----------------------------------------------------------------------------

void TSynEdit::SetBookMarkOptions(const TSynBookMarkOpt& optionen) {
  m_lesezeichen = optionen;
  GutterBreite();
}

void TSynEdit::SetBookMark(int nummer, int zeile) {
  if (nummer < 0 || nummer > 9 || zeile < 1 || zeile > m_liste->DokumentZeilen()) return;
  ClearBookMark(nummer);
  markerAdd(zeile - 1, nummer);
}

void TSynEdit::ClearBookMark(int nummer) {
  if (nummer >= 0 && nummer <= 9) markerDeleteAll(nummer);
}

int TSynEdit::BookMarkLine(int nummer) const {
  if (nummer < 0 || nummer > 9) return 0;
  const long z = sci(SCI_MARKERNEXT, 0, 1L << nummer);
  return z < 0 ? 0 : int(z) + 1;
}

void TSynEdit::GotoBookMark(int nummer) {
  if (const int z = BookMarkLine(nummer)) SetCaretXY({1, z});
}

// --- drops and the mouse -------------------------------------------------------------------

void TSynEdit::dragEnterEvent(QDragEnterEvent* e) {
  if (OnDropFiles && m_optionen.testFlag(eoDropFiles) && e->mimeData()->hasUrls()) {
    e->acceptProposedAction();
    return;
  }
  QsciScintilla::dragEnterEvent(e);
}

void TSynEdit::dragMoveEvent(QDragMoveEvent* e) {
  if (OnDropFiles && m_optionen.testFlag(eoDropFiles) && e->mimeData()->hasUrls()) {
    e->acceptProposedAction();
    return;
  }
  QsciScintilla::dragMoveEvent(e);
}

void TSynEdit::dropEvent(QDropEvent* e) {
  if (OnDropFiles && m_optionen.testFlag(eoDropFiles) && e->mimeData()->hasUrls()) {
    QStringList dateien;
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile()) dateien << url.toLocalFile();
    e->acceptProposedAction();
    const QPoint p = e->position().toPoint();
    OnDropFiles(this, p.x(), p.y(), dateien);
    return;
  }
  QsciScintilla::dropEvent(e);
}

void TSynEdit::contextMenuEvent(QContextMenuEvent* e) {
  if (!PopupMenu) {
    QsciScintilla::contextMenuEvent(e);
    return;
  }
  PopupMenu->popup(e->globalPos());
  e->accept();
}

void TSynEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton && m_optionen.testFlag(eoRightMouseMovesCursor)) {
    const QPoint p = viewport()->mapFrom(this, e->position().toPoint());
    const long pos = sci(SCI_POSITIONFROMPOINT, p.x(), p.y());
    if (pos < sci(SCI_GETSELECTIONSTART) || pos > sci(SCI_GETSELECTIONEND)) sci(SCI_GOTOPOS, pos);
  }
  if (!AltOhneSpalte(e)) {
    QsciScintilla::mousePressEvent(e);
    return;
  }
  QMouseEvent ohneAlt(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                      e->modifiers() & ~Qt::AltModifier);
  QsciScintilla::mousePressEvent(&ohneAlt);
}

void TSynEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!AltOhneSpalte(e)) {
    QsciScintilla::mouseMoveEvent(e);
    return;
  }
  QMouseEvent ohneAlt(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                      e->modifiers() & ~Qt::AltModifier);
  QsciScintilla::mouseMoveEvent(&ohneAlt);
}

// Scintilla always selects a column with Alt held; the option decides here.
bool TSynEdit::AltOhneSpalte(const QMouseEvent* e) const {
  return e->modifiers().testFlag(Qt::AltModifier) && !m_optionen.testFlag(eoAltSetsColumnMode);
}

// Copied text carries CR and LF of line contents as themselves, not as stand-ins;
// the document's own bytes ride along, so that pasting or dropping into a control
// of the program keeps a content CR or LF inside its line.
namespace {
const QString kDokumentText = QStringLiteral("application/x-millora-editor");
}

QMimeData* TSynEdit::toMimeData(const QByteArray& text, bool rectangular) const {
  QString s = QString::fromUtf8(text);
  InhaltZurueck(s.data(), s.data() + s.size());
  QMimeData* daten = QsciScintilla::toMimeData(s.toUtf8(), rectangular);
  daten->setData(kDokumentText, text);
  return daten;
}

QByteArray TSynEdit::fromMimeData(const QMimeData* quelle, bool& rectangular) const {
  const QByteArray text = QsciScintilla::fromMimeData(quelle, rectangular);
  return quelle->hasFormat(kDokumentText) ? quelle->data(kDokumentText) : text;
}
