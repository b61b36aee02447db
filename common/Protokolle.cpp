/*
 * Builds log entries as lists of lines, keeps a log in memory and carries it to and from files.
 * Text written to a file passes through alsDateiText, which sets the line ends and the code page.
 * TLogListe counts what was added on top and at the end; Aenderungen() hands these counts out and
 * resets them, so one list can serve only one follower. TVerzoegertesSchreiben bundles write
 * requests with a timer. A command on error is cut up by ZerlegeFehlerBefehle, and
 * DeuteFehlerBefehl decides how a part is to run but starts nothing.
 */
#include "common/Protokolle.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "platform/DelphiDatum.h"
#include "platform/ProgPfad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace {
const QString kCR = QStringLiteral("\r");
const QString kBlankZeile = QStringLiteral(" ");

// Empty lines in between are kept: "a\r\n\nb" gives "a", "" and "b", while "a\n" gives just "a"
// and an empty text gives no line.
QStringList zeilenVon(const QString& text) {
  // Split at CR LF, CR or LF, as a string list takes a text; no line after a final break.
  QStringList out;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    out.append(text.mid(start, i - start));
    // Skips the LF of a CR LF pair, which would otherwise count as a further, empty line.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) out.append(text.mid(start));
  return out;
}

QByteArray alsDateiText(const QStringList& zeilen) {
  QByteArray daten;
  qsizetype groesse = 0;
  // Room for one byte per character plus CR LF, so the buffer need not grow step by step.
  for (const QString& z : zeilen) groesse += z.size() + 2;
  daten.reserve(groesse);
  for (const QString& z : zeilen) {
    cp1252::encodeAppend(z, daten);
    daten.append("\r\n", 2);
  }
  return daten;
}
} // namespace

QString LogZeitStempel(const QDateTime& zeit) {
  // In a Delphi pattern "nn" is the minutes, since "mm" is the month.
  return FormatDateTime(QStringLiteral("dd.mm.yyyy  hh:nn:ss"), zeit);
}

bool FehlerMeldungVerwerfen(const QString& FehlerM1, const QString& FehlerM2) {
  // The first pattern is sought in the place, the second in the message. Both are case-sensitive,
  // and the blanks before the colon count.
  return FehlerM1.contains(QLatin1String("E.ClassName    : ComboBoxVT")) ||
         FehlerM2.contains(QLatin1String("Win32-API-Fun"));
}

QStringList FehlerEintrag(const QDateTime& wann, const QString& FehlerM1, const QString& FehlerM2,
                          const QString& einstellung, bool multitask) {
  QStringList e;
  e << QStringLiteral("Wann: ") + LogZeitStempel(wann)
    << QStringLiteral("Wo  : ") + FehlerM1 +
           (multitask ? QStringLiteral("  (Multitask Einstellung: ") : QStringLiteral("  (Einstellung: ")) +
           einstellung + u')';
  const QStringList was = zeilenVon(FehlerM2);
  for (qsizetype i = 0; i < was.size(); ++i) {
    // The first line gets its label even when it is empty. "A\r\n\r\nB" becomes "Was : A" and an
    // indented "B"; the empty line between them is dropped.
    if (i == 0) e << QStringLiteral("Was : ") + was[0];
    else if (!was[i].isEmpty()) e << QStringLiteral("      ") + was[i];
  }
  e << kBlankZeile;
  return e;
}

QStringList InfoEintrag(const QDateTime& wann, const QString& text, const QString& einstellung, bool multitask) {
  return {QStringLiteral("Wann: ") + LogZeitStempel(wann) +
              (multitask ? QStringLiteral(" Multitask Einstellung: ") : QStringLiteral("  Einstellung: ")) + einstellung,
          QStringLiteral("Info: ") + text, kBlankZeile};
}

QString MaschinenLogDateiname(const QString& logfilePfad, const QDate& heute, const QString& einstellung) {
  // The year is part of the name, so a new file begins each year: 2024 and settings named "Fraese"
  // give "2024-Fraese.LOG".
  return FuegeBackslashAn(logfilePfad) + QString::number(heute.year()).rightJustified(4, u'0') + u'-' +
         DateinameOhneExt(einstellung, false) + QStringLiteral(".LOG");
}

bool MaschinenLogAnhaengen(const QString& datei, const QStringList& zeilen) {
  const QString ordner = QFileInfo(datei).absolutePath();
  // The folder has to exist before the append; mkpath also succeeds when it is already there.
  if (!QDir().mkpath(ordner)) return false;
  if (DateiIstSchreibgeschuetzt(datei)) return false;
  return HaengeAnDatei(datei, alsDateiText(zeilen));
}

// --- TLogListe ----------------------------------------------------------------------

// A text with line breaks counts as several lines, as it does once it is in the file.
QStringList TLogListe::alsZeilen(const QStringList& texte) {
  QStringList out;
  out.reserve(texte.size());
  for (const QString& t : texte) {
    if (t.contains(u'\r') || t.contains(u'\n')) {
      const QStringList teile = zeilenVon(t);
      out.append(teile.isEmpty() ? QStringList{QString()} : teile);
    } else {
      out.append(t);
    }
  }
  return out;
}

// The lines go in from last to first, so that the entry reads downwards on top of the log: for
// "Wann", "Info" first "Info" is prepended, then "Wann".
void TLogListe::EintragOben(const QStringList& texte, bool begrenzt) {
  const QStringList eintrag = alsZeilen(texte);
  // Prepending to a QList is amortised constant, so a full log costs no shifting.
  for (qsizetype i = eintrag.size() - 1; i >= 0; --i) m_zeilen.prepend(eintrag[i]);
  m_neuOben += eintrag.size();
  m_geaendert = true;
  if (begrenzt) schneide(m_grenze);
}

// The line limit is not applied here; appended lines are cut at the earliest by the next
// EintragOben with begrenzt.
void TLogListe::ZeilenAnhaengen(const QStringList& texte) {
  const QStringList zeilen = alsZeilen(texte);
  m_zeilen.append(zeilen);
  m_neuUnten += zeilen.size();
  m_geaendert = true;
}

// While m_neu is false, m_neuOben + m_alteBehalten + m_neuUnten equals the number of lines. Each
// cut takes a line from the end, so it is charged to the appended lines first, then to the old
// ones, then to the new ones on top. With limit 5, 4 old lines and an entry of 3, two lines go: 3
// on top and 2 old ones remain.
void TLogListe::schneide(qsizetype grenze) {
  while (m_zeilen.size() > grenze) {
    m_zeilen.removeLast();
    if (m_neu) continue;  // the view takes everything afresh anyway
    if (m_neuUnten > 0) --m_neuUnten;
    else if (m_alteBehalten > 0) --m_alteBehalten;
    else --m_neuOben;
  }
}

void TLogListe::Leeren() { SetzeZeilen({}); }

void TLogListe::SetzeZeilen(const QStringList& zeilen) {
  m_zeilen = zeilen;
  // The counts cannot describe a replaced list, so m_neu overrides them until the next
  // Aenderungen() call.
  m_neu = true;
  m_neuOben = m_alteBehalten = m_neuUnten = 0;
  m_geaendert = true;
}

bool TLogListe::Laden(const QString& datei) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray daten = f.readAll();
  // With a byte order mark the file is read as UTF-8, without the mark's three bytes; without one
  // it is read in the code page. Sichern() writes the code page in either case.
  QString text = daten.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(daten.mid(3)) : cp1252::decode(daten);
  SetzeZeilen(zeilenVon(text));
  return true;
}

bool TLogListe::Sichern(const QString& datei, QString* fehler) const {
  if (DateiIstSchreibgeschuetzt(datei)) return false;
  return SichereDatei(datei, alsDateiText(m_zeilen), fehler);
}

TLogListe::Aenderung TLogListe::Aenderungen() {
  Aenderung a;
  // While neu is set the counts may exceed the list, because schneide() does not correct them
  // then; a view must ignore them.
  a.neu = m_neu;
  a.neuOben = m_neuOben;
  a.alteBehalten = m_alteBehalten;
  a.neuUnten = m_neuUnten;
  m_neu = false;
  m_neuOben = m_neuUnten = 0;
  // From here on all present lines are the old ones that the next call counts from.
  m_alteBehalten = m_zeilen.size();
  m_geaendert = false;
  return a;
}

// --- TVerzoegertesSchreiben ---------------------------------------------------------

TVerzoegertesSchreiben::TVerzoegertesSchreiben(int verzoegerungMs, std::function<void()> schreiben, QObject* parent)
    : QObject(parent), m_timer(new QTimer(this)), m_schreiben(std::move(schreiben)) {
  m_timer->setSingleShot(true);
  m_timer->setInterval(verzoegerungMs);
  connect(m_timer, &QTimer::timeout, this, [this] { Schreiben(); });
}

TVerzoegertesSchreiben::~TVerzoegertesSchreiben() = default;

void TVerzoegertesSchreiben::Vormerken() {
  // A running timer is not restarted, so steady requests cannot put the write off again and again;
  // it falls due one delay after the first of them.
  if (!m_timer->isActive()) m_timer->start();
}

bool TVerzoegertesSchreiben::Vorgemerkt() const { return m_timer->isActive(); }

void TVerzoegertesSchreiben::Schreiben() {
  // Stopped before the callback runs, so a direct call also settles a pending request, and a
  // Vormerken() from within the callback starts a new delay.
  m_timer->stop();
  if (m_schreiben) m_schreiben();
}

// --- command on error -------------------------------------------------------------------

QStringList ZerlegeFehlerBefehle(const QString& text) {
  // Without this, split() would return one empty part for an empty text.
  if (text.isEmpty()) return {};
  return text.split(u';');
}

FehlerBefehl DeuteFehlerBefehl(const QString& teil) {
  FehlerBefehl b;
  const QString t = teil.trimmed();
  if (t.isEmpty()) return b;
  const QUrl url(t, QUrl::StrictMode);
  // The scheme needs two letters or more, so a drive letter as in "C:" is not taken for an
  // address.
  if (url.isValid() && url.scheme().size() > 1 && t.contains(QLatin1String("://"))) {
    b.art = FehlerBefehl::Oeffnen;
    b.programm = t;
    return b;
  }
  const QString datei = AbsoluterPfad(t);
  const QFileInfo fi(datei);
  // The whole text is tried as a path before it is split, so an existing file with blanks in its
  // name needs no quotes.
  if (fi.exists()) {
    b.art = fi.isFile() && fi.isExecutable() ? FehlerBefehl::Starten : FehlerBefehl::Oeffnen;
    b.programm = fi.absoluteFilePath();
    return b;
  }
  QStringList teile = QProcess::splitCommand(t);
  if (teile.isEmpty()) return b;
  b.art = FehlerBefehl::Starten;
  b.programm = teile.takeFirst();
  b.argumente = teile;
  return b;
}
