#include "transfer/StueckweiseAnzeige.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {
// How far past the piece's size a separator is looked for.
constexpr qsizetype kTrennerSuche = 4096;
const char kName[] = "StueckweiseAnzeige";

int g_pausen = 0;
int g_langsam = 0;
// The fillings whose turn came during a pause.
std::vector<QPointer<QTimer>> g_wartend;

// Where a piece of the data from von ends: right after a separator near the
// piece's size, else where no separator, character or CR LF is cut in two.
qsizetype StueckEnde(QStringView d, qsizetype von, const QString& trenner) {
  const qsizetype n = d.size();
  if (trenner.isEmpty() || n - von <= TStueckweiseAnzeige::kStueck + kTrennerSuche) return n;
  const qsizetype ab = von + TStueckweiseAnzeige::kStueck;
  const qsizetype t = d.mid(ab, kTrennerSuche).indexOf(trenner);
  if (t >= 0 && ab + t + trenner.size() <= n) return ab + t + trenner.size();
  qsizetype ende = ab + kTrennerSuche;
  const auto geschnitten = [&] {
    if (ende >= n) return false;
    const qsizetype vorn = std::max(von, ende - trenner.size() + 1);
    const qsizetype s = d.mid(vorn, ende - vorn + trenner.size() - 1).indexOf(trenner);
    return (s >= 0 && vorn + s < ende) || d[ende].isLowSurrogate() || (d[ende - 1] == u'\r' && d[ende] == u'\n');
  };
  while (geschnitten()) ++ende;
  return ende;
}
} // namespace

TStueckweiseAnzeige::TStueckweiseAnzeige(QPlainTextEdit* Ansicht)
    : QObject(Ansicht), m_ansicht(Ansicht), m_drossel([this](std::vector<Teil> t) { Setze(std::move(t)); }) {
  setObjectName(QString::fromLatin1(kName));
  // A held text is not shown over a text that someone else set meanwhile (a
  // clear too, of an empty view as well); colouring the view replaces
  // characters by as many, and keeps it.
  QObject::connect(Ansicht->document(), &QTextDocument::contentsChange, this, [this](int, int entfernt, int hinzu) {
    if (!m_schreibt && entfernt != hinzu && m_drossel.Gehalten()) m_drossel.Verwerfen();
  });
  m_timer.setInterval(0);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
    if (g_pausen > 0) {
      m_timer.stop();
      g_wartend.emplace_back(&m_timer);
      return;
    }
    const bool langsam = g_langsam > 0;
    QElapsedTimer schritt;
    schritt.start();
    do {
      if (!NaechstesStueck()) {
        Abbrechen();
        return;
      }
    } while (!langsam && schritt.elapsed() < kSchrittMs);
    // While a send runs, a piece that took long (a long line of binary data
    // laid out) is followed by a pause of kLangsamAnteil times its cost, so
    // the send keeps most of the time.
    const int abstand = langsam ? int(std::max<qint64>(kLangsamMs, kLangsamAnteil * schritt.elapsed())) : 0;
    if (m_timer.interval() != abstand) m_timer.setInterval(abstand);
  });
}

TStueckweiseAnzeige* TStueckweiseAnzeige::Von(QPlainTextEdit* Ansicht) {
  // No meta-object of its own: found by its name.
  return dynamic_cast<TStueckweiseAnzeige*>(
      Ansicht->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly));
}

TStueckweiseAnzeige* TStueckweiseAnzeige::Fuer(QPlainTextEdit* Ansicht) {
  TStueckweiseAnzeige* a = Von(Ansicht);
  return a ? a : new TStueckweiseAnzeige(Ansicht);
}

void TStueckweiseAnzeige::Zeige(QPlainTextEdit* Ansicht, std::vector<Teil> Teile) {
  if (!Ansicht) return;
  TStueckweiseAnzeige* a = Fuer(Ansicht);
  // A held text would follow this newer one.
  if (a->m_drossel.Gehalten()) a->m_drossel.Verwerfen();
  a->Setze(std::move(Teile));
}

void TStueckweiseAnzeige::ZeigeGedrosselt(QPlainTextEdit* Ansicht, std::vector<Teil> Teile) {
  if (Ansicht) Fuer(Ansicht)->m_drossel.Setze(std::move(Teile));
}

void TStueckweiseAnzeige::Fertigstellen(QPlainTextEdit* Ansicht) {
  TStueckweiseAnzeige* a = Ansicht ? Von(Ansicht) : nullptr;
  if (!a) return;
  a->m_drossel.Nachreichen();
  if (a->m_teil >= a->m_teile.size()) return;
  while (a->NaechstesStueck()) {
  }
  a->Abbrechen();
}

TStueckweiseAnzeige::Pause::Pause() { ++g_pausen; }

TStueckweiseAnzeige::Pause::~Pause() {
  if (--g_pausen > 0) return;
  for (const QPointer<QTimer>& t : std::exchange(g_wartend, {}))
    if (t) t->start();
}

TStueckweiseAnzeige::Langsam::Langsam() { ++g_langsam; }

TStueckweiseAnzeige::Langsam::~Langsam() { --g_langsam; }

void TStueckweiseAnzeige::Abbrechen() {
  m_timer.stop();
  m_teile.clear();
  m_teil = 0;
  m_pos = 0;
  m_rest.clear();
}

void TStueckweiseAnzeige::Breite(QStringView Text) {
  m_breite.Zaehle(Text);
  const qsizetype b = std::max(m_breite.Laenge(), qsizetype(kKontrollScrollMin));
  m_ansicht->setProperty("MaxScrollWidth", int(std::min<qsizetype>(b, INT_MAX)));
}

namespace {
// A paint shapes each line it shows anew unless the line's layout keeps its
// glyphs: for a line of binary data (hundreds of kilobytes between two CR LF)
// that costs as much as laying it out, at every paint. Long lines from b on
// keep theirs; short ones cost next to nothing to shape again.
void BehalteFormung(QTextBlock b) {
  for (; b.isValid(); b = b.next())
    if (b.length() > TStueckweiseAnzeige::kStueck) b.layout()->setCacheEnabled(true);
}

// Where the last whole line of a rendered text ends (0: none ends in it). A
// CR at the very end is not yet a line end: the LF that may follow it belongs
// to the same break.
qsizetype NachLetztemUmbruch(QStringView text) {
  qsizetype i = text.size();
  if (i > 0 && text[i - 1] == u'\r') --i;
  while (i > 0 && text[i - 1] != u'\n' && text[i - 1] != u'\r') --i;
  return i;
}
} // namespace

QString TStueckweiseAnzeige::NaechsterText(bool ganz) {
  QString text = std::exchange(m_rest, QString());
  while (m_teil < m_teile.size()) {
    Teil& t = m_teile[m_teil];
    const qsizetype ende = ganz ? t.daten.size() : StueckEnde(t.daten, m_pos, t.form.trenner);
    const QString neu = t.form.darstellen(QStringView(t.daten).mid(m_pos, ende - m_pos));
    text += neu;
    m_pos = ende;
    if (m_pos >= t.daten.size()) {
      ++m_teil;
      m_pos = 0;
    }
    // A piece ends with a whole line: the window lays out a line whole each
    // time text is added to it, which for a line of binary data (hundreds of
    // kilobytes between two CR LF) would cost more with every piece.
    if (!ganz && text.size() >= kStueck && NachLetztemUmbruch(neu) > 0) break;
  }
  // The window shows lines broken by LF only.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (m_teil < m_teile.size()) {
    const qsizetype ganzeZeilen = NachLetztemUmbruch(text);
    m_rest = text.mid(ganzeZeilen);
    text.truncate(ganzeZeilen);
  }
  return text;
}

void TStueckweiseAnzeige::Setze(std::vector<Teil> Teile) {
  Abbrechen();
  m_teile = std::move(Teile);
  m_breite = {};
  qsizetype umfang = 0;
  for (const Teil& t : m_teile) umfang += t.daten.size();
  const QString erstes = NaechsterText(umfang <= kGanzBis);
  Breite(erstes);
  {
    const QScopedValueRollback schreibt(m_schreibt, true);
    // In one edit, as a setPlainText would, but the long lines keep their
    // shaping from their first layout on: the cursor's place on the screen
    // would shape the first line once more.
    QTextCursor c(m_ansicht->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.insertText(erstes);
    BehalteFormung(m_ansicht->document()->firstBlock());
    c.endEditBlock();
    m_ansicht->document()->clearUndoRedoStacks();
    m_ansicht->document()->setModified(false);
    m_ansicht->moveCursor(QTextCursor::Start);
  }
  if (m_teil >= m_teile.size()) {
    Abbrechen();
    return;
  }
  m_zeichen = m_ansicht->document()->characterCount();
  m_timer.start();
}

bool TStueckweiseAnzeige::NaechstesStueck() {
  if (!m_ansicht || m_teil >= m_teile.size()) return false;
  QTextDocument* d = m_ansicht->document();
  if (d->characterCount() != m_zeichen) return false;
  const QString text = NaechsterText(false);
  Breite(text);
  QTextCursor c(d);
  {
    const QScopedValueRollback schreibt(m_schreibt, true);
    // Inside an edit block the cursor does not work out its place on the
    // screen, which would lay out the line it stands in.
    c.beginEditBlock();
    c.movePosition(QTextCursor::End);
    const QTextBlock neu = c.block();
    c.insertText(text);
    // Before the edit ends, when the window lays out what is new.
    BehalteFormung(neu);
    c.endEditBlock();
  }
  m_zeichen = d->characterCount();
  return m_teil < m_teile.size();
}
