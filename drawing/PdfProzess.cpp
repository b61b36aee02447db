#include "drawing/PdfProzess.h"

#include "platform/HelferProzess.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Whoever can start the helper can be it: the program and the test programs.
const bool PdfDienstGemeldet = helferprozess::Melde(kPdfDienstArgument, PdfDienstHauptprogramm);

constexpr int kWacheMs = 50;
// A page rendered for the view that has taken this long gives way to what the user waits for.
constexpr int kVorrangAbMs = 500;
// The longest the reading of one answer holds the window's events back.
constexpr int kLesenAmStueckMs = 20;

}  // namespace

QSize PdfRenderGroesse(QSize g) {
  if (g.isEmpty()) return g;
  double s = 1;
  const double pixel = double(g.width()) * g.height();
  if (pixel > double(kPdfSeitePixelMax)) s = std::sqrt(double(kPdfSeitePixelMax) / pixel);
  s = qMin(s, double(kPdfSeiteKanteMax) / qMax(g.width(), g.height()));
  if (s >= 1) return g;
  return QSize(qMax(1, int(g.width() * s)), qMax(1, int(g.height() * s)));
}

std::shared_ptr<TPdfDokument> NeuesPdfDokument() {
  return std::shared_ptr<TPdfDokument>(new TPdfDokument, [](TPdfDokument* d) {
    d->Beende(QString());
    d->deleteLater();
  });
}

TPdfDokument::TPdfDokument(QObject* parent) : QObject(parent) {
  (void)PdfDienstGemeldet;
  m_wache = new QTimer(this);
  m_wache->setInterval(kWacheMs);
  connect(m_wache, &QTimer::timeout, this, [this] { Wache(); });
}

TPdfDokument::~TPdfDokument() {
  // Nobody is left to be told.
  for (TAnfrage& a : m_offen) a.fertig = nullptr;
  Beende(QString());
}

qint64 TPdfDokument::ProzessId() const { return m_prozess ? m_prozess->processId() : 0; }

bool TPdfDokument::Starte() {
  m_endGrund.clear();
  m_hatKopf = false;
  m_daten.clear();
  m_gelesen = 0;
  m_prozess = new QProcess(this);
  m_prozess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(m_prozess, &QProcess::readyReadStandardOutput, this, [this] { Lies(); });
  connect(m_prozess, &QProcess::finished, this,
          [this](int code, QProcess::ExitStatus status) { Beendet(code, status == QProcess::CrashExit); });
  connect(m_prozess, &QProcess::started, this, [this] { m_kopfUhr.start(); });
  connect(m_prozess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) Beende(QStringLiteral("Die PDF-Bibliothek kann nicht gestartet werden."));
  });
  m_prozess->start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(kPdfDienstArgument), QString::number(SpeicherGrenzeMB)});
  return m_prozess != nullptr;
}

void TPdfDokument::Stelle(TPdfArt art, const QByteArray& daten, TFertig fertig, qint64 bisherMs) {
  if (!m_prozess) {
    // Opened before: a new helper opens the file again first.
    if (art != TPdfArt::Oeffne && !Offen()) {
      TPdfAntwort a;
      a.Fehler = m_endGrund.isEmpty() ? QStringLiteral("Die PDF-Datei ist nicht geöffnet.") : m_endGrund;
      if (fertig) fertig(a);
      return;
    }
    if (!Starte()) return;
    if (art != TPdfArt::Oeffne) {
      const QPointer<TPdfDokument> selbst(this);
      Stelle(TPdfArt::Oeffne, Packe(m_datei, m_passwort), [selbst](const TPdfAntwort& a) {
        if (selbst && !a.Fehler.isEmpty()) selbst->m_endGrund = a.Fehler;
      });
    }
  }
  if (!m_prozess) {
    TPdfAntwort a;
    a.Fehler = m_endGrund;
    if (fertig) fertig(a);
    return;
  }
  const quint32 kopf[2] = {quint32(art), quint32(daten.size())};
  m_prozess->write(reinterpret_cast<const char*>(kopf), sizeof kopf);
  m_prozess->write(daten);
  // The clock of the first request runs from the helper's start on, not from the system's work to start it.
  if (m_offen.empty()) {
    if (m_prozess->state() == QProcess::Running) m_kopfUhr.start();
    else m_kopfUhr.invalidate();
  }
  // The request asked right after a file was opened is what the user waits for with the
  // opening: both together have the time limit.
  if (art != TPdfArt::Oeffne) bisherMs += std::exchange(m_oeffnenMs, 0);
  m_offen.push_back({art, daten, std::move(fertig), ++m_nummer, bisherMs});
  m_wache->start();
}

void TPdfDokument::Oeffne(const QString& datei, const QString& passwort, TFertig fertig) {
  Beende(QString());
  m_oeffnenMs = 0;
  m_datei = datei;
  m_seiten.clear();
  const QPointer<TPdfDokument> selbst(this);
  Stelle(TPdfArt::Oeffne, Packe(datei, passwort), [selbst, passwort, fertig](const TPdfAntwort& a) {
    if (selbst && a.Fehler.isEmpty()) {
      selbst->m_seiten = a.Seiten;
      selbst->m_passwort = passwort;
    }
    if (fertig) fertig(a);
  });
}

void TPdfDokument::Rendere(int seite, QSize groesse, int grad, bool anmerkungen, bool aufWeiss, TFertig fertig) {
  Stelle(TPdfArt::Rendere, Packe(qint32(seite), PdfRenderGroesse(groesse), qint32(grad), anmerkungen, aufWeiss),
         std::move(fertig));
}

void TPdfDokument::Text(int seite, TFertig fertig) { Stelle(TPdfArt::Text, Packe(qint32(seite)), std::move(fertig)); }

void TPdfDokument::Auswahl(int seite, qsizetype index, qsizetype laenge, TFertig fertig) {
  Stelle(TPdfArt::Auswahl, Packe(qint32(seite), qint32(qBound<qsizetype>(0, index, qsizetype(INT_MAX))),
                                 qint32(qBound<qsizetype>(0, laenge, qsizetype(INT_MAX)))),
         std::move(fertig));
}

void TPdfDokument::Lies() {
  if (m_imLesen) return;
  m_imLesen = true;
  const QPointer<TPdfDokument> selbst(this);
  const auto ende = qScopeGuard([selbst] {
    if (selbst) selbst->m_imLesen = false;
  });
  // A large answer is read on for a few ms before the window's events get their turn.
  QElapsedTimer takt;
  takt.start();
  while (m_prozess) {
    if (!m_hatKopf) {
      if (m_prozess->bytesAvailable() < 8) return;
      quint32 kopf[2];
      m_prozess->read(reinterpret_cast<char*>(kopf), sizeof kopf);
      if (kopf[1] > kPdfRahmenMax || m_offen.empty()) {
        Beende(QStringLiteral("Die PDF-Bibliothek hat eine beschädigte Antwort gegeben."));
        return;
      }
      m_art = kopf[0];
      m_daten = QByteArray(qsizetype(kopf[1]), Qt::Uninitialized);
      m_gelesen = 0;
      m_hatKopf = true;
    }
    // Read straight into the answer, so that a page is held once, not also in the pipe's buffer.
    const qint64 n = m_prozess->read(m_daten.data() + m_gelesen, m_daten.size() - m_gelesen);
    if (n < 0) return;
    m_gelesen += n;
    if (m_gelesen < m_daten.size()) {
      if (takt.elapsed() > kLesenAmStueckMs || !m_prozess->waitForReadyRead(kLesenAmStueckMs)) return;
      if (!selbst) return;
      continue;
    }
    m_hatKopf = false;
    Erledige(TPdfArt(m_art), std::exchange(m_daten, QByteArray()));
  }
}

void TPdfDokument::Erledige(TPdfArt art, const QByteArray& daten) {
  TAnfrage anfrage = std::move(m_offen.front());
  m_offen.pop_front();
  const qint64 dauerMs = (m_kopfUhr.isValid() ? m_kopfUhr.elapsed() : 0) + anfrage.bisherMs;
  m_kopfUhr.start();
  if (anfrage.art == TPdfArt::Oeffne && art == TPdfArt::Geoeffnet) {
    // A request waiting behind the opening (a new helper opens the file again) has waited that long.
    if (!m_offen.empty()) m_offen.front().bisherMs += dauerMs;
    else m_oeffnenMs = dauerMs;
  }
  if (m_offen.empty()) m_wache->stop();
  TPdfAntwort a;
  QDataStream s(daten);
  switch (art) {
    case TPdfArt::Geoeffnet: s >> a.Seiten; break;
    case TPdfArt::Textantwort: a.Text = QString::fromUtf8(daten); break;
    case TPdfArt::Auswahlantwort: s >> a.Text >> a.Boxen; break;
    case TPdfArt::Fehler: s >> a.Fehler >> a.PasswortFalsch; break;
    case TPdfArt::Bild: {
      qint32 breite = 0, hoehe = 0, zeile = 0, format = 0;
      s >> breite >> hoehe >> zeile >> format;
      const qsizetype kopf = qsizetype(s.device()->pos());
      const bool passt = breite > 0 && hoehe > 0 && zeile >= breite * 4 &&
                         qint64(zeile) * hoehe == qint64(daten.size()) - kopf &&
                         (format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied ||
                          format == QImage::Format_RGB32);
      if (!passt) {
        a.Fehler = QStringLiteral("Die PDF-Bibliothek hat eine beschädigte Antwort gegeben.");
        break;
      }
      // The picture lies in the answer's bytes; it keeps them while it lives.
      auto* halter = new QByteArray(daten);
      a.Bild = QImage(reinterpret_cast<const uchar*>(halter->constData()) + kopf, breite, hoehe, zeile,
                      QImage::Format(format), [](void* h) { delete static_cast<QByteArray*>(h); }, halter);
      break;
    }
    default: a.Fehler = QStringLiteral("Die PDF-Bibliothek hat eine beschädigte Antwort gegeben."); break;
  }
  if (s.status() != QDataStream::Ok && a.Fehler.isEmpty())
    a.Fehler = QStringLiteral("Die PDF-Bibliothek hat eine beschädigte Antwort gegeben.");
  if (anfrage.fertig) anfrage.fertig(a);
}

QString TPdfDokument::ZeitText(TPdfArt art) const {
  const QString s = QString::number(ZeitGrenzeMs / 1000.0);
  switch (art) {
    case TPdfArt::Oeffne: return QStringLiteral("Die PDF-Bibliothek braucht für die Datei länger als %1 s.").arg(s);
    case TPdfArt::Rendere: return QStringLiteral("Die PDF-Bibliothek braucht für die Seite länger als %1 s.").arg(s);
    default: return QStringLiteral("Die PDF-Bibliothek braucht für den Text der Seite länger als %1 s.").arg(s);
  }
}

void TPdfDokument::Wache() {
  if (m_offen.empty()) {
    m_wache->stop();
    return;
  }
  if (!m_kopfUhr.isValid() || m_kopfUhr.elapsed() + m_offen.front().bisherMs <= ZeitGrenzeMs) return;
  // Only the request the helper is stuck on fails; what was asked behind it
  // (the text asked while a page renders) goes to a new helper.
  const TPdfArt art = m_offen.front().art;
  std::deque<TAnfrage> dahinter;
  if (art != TPdfArt::Oeffne && Offen()) {
    dahinter.assign(std::make_move_iterator(m_offen.begin() + 1), std::make_move_iterator(m_offen.end()));
    m_offen.resize(1);
  }
  const QPointer<TPdfDokument> selbst(this);
  Beende(ZeitText(art));
  if (!selbst) return;
  for (TAnfrage& a : dahinter) Stelle(a.art, a.daten, std::move(a.fertig));
}

void TPdfDokument::Beendet(int code, bool absturz) {
  QString grund;
  if (!absturz && code == kPdfEndeSpeicher)
    grund = QStringLiteral("Die PDF-Bibliothek braucht für die Datei mehr als %1 MB Speicher.").arg(SpeicherGrenzeMB);
  else if (absturz || code != 0)
    grund = QStringLiteral("Die PDF-Bibliothek ist an der Datei gescheitert.");
  else
    grund = QStringLiteral("Die PDF-Bibliothek wurde beendet.");
  Beende(grund);
}

void TPdfDokument::Beende(const QString& grund) {
  if (QProcess* p = std::exchange(m_prozess, nullptr)) {
    p->disconnect(this);
    if (p->state() == QProcess::NotRunning) {
      p->deleteLater();
    } else {
      // Freed once the system has ended it, so that nobody waits for a
      // process that lets go of gigabytes.
      p->setParent(QCoreApplication::instance());
      connect(p, &QProcess::finished, p, &QObject::deleteLater);
      p->kill();
    }
  }
  m_wache->stop();
  m_hatKopf = false;
  m_daten.clear();
  if (!grund.isEmpty()) m_endGrund = grund;
  std::deque<TAnfrage> offen;
  offen.swap(m_offen);
  const QPointer<TPdfDokument> selbst(this);
  for (TAnfrage& a : offen) {
    TPdfAntwort antwort;
    antwort.Fehler = grund.isEmpty() ? QStringLiteral("Die PDF-Bibliothek wurde beendet.") : grund;
    if (a.fertig) a.fertig(antwort);
  }
}

TPdfAntwort TPdfDokument::Warte(const std::function<void(TFertig)>& anfrage, const TPdfWarten& warten) {
  auto ergebnis = std::make_shared<std::optional<TPdfAntwort>>();
  const quint64 vorher = m_nummer;
  anfrage([ergebnis](const TPdfAntwort& a) { *ergebnis = a; });
  if (!WarteBis([ergebnis] { return ergebnis->has_value(); }, warten, vorher) && !ergebnis->has_value()) {
    TPdfAntwort a;
    a.Fehler = m_endGrund.isEmpty() ? QStringLiteral("Abgebrochen.") : m_endGrund;
    return a;
  }
  return **ergebnis;
}

void TPdfDokument::Vorziehen(quint64 nachAnfrage) {
  if (!m_prozess || m_offen.size() < 2 || m_offen.front().art != TPdfArt::Rendere || !Offen() ||
      !m_kopfUhr.isValid() || m_kopfUhr.elapsed() < kVorrangAbMs)
    return;
  // The render itself may be what is waited for (a print, a copy as picture).
  if (m_offen.front().nummer > nachAnfrage) return;
  if (std::none_of(m_offen.begin(), m_offen.end(), [nachAnfrage](const TAnfrage& a) { return a.nummer > nachAnfrage; }))
    return;
  // The page starts again in the new helper, within what is left of its time.
  m_offen.front().bisherMs += m_kopfUhr.elapsed();
  std::deque<TAnfrage> reihe, danach;
  for (TAnfrage& a : m_offen) (a.nummer > nachAnfrage ? reihe : danach).push_back(std::move(a));
  for (TAnfrage& a : danach) reihe.push_back(std::move(a));
  m_offen.clear();
  const QPointer<TPdfDokument> selbst(this);
  Beende(QString());
  if (!selbst) return;
  for (TAnfrage& a : reihe) Stelle(a.art, a.daten, std::move(a.fertig), a.bisherMs);
}

bool TPdfDokument::WarteBis(const std::function<bool()>& fertig, const TPdfWarten& warten,
                            std::optional<quint64> nachAnfrage) {
  const QPointer<TPdfDokument> selbst(this);
  QElapsedTimer uhr;
  uhr.start();
  while (!fertig()) {
    if (warten.Abbruch && warten.Abbruch()) {
      if (selbst) Beende(QStringLiteral("Abgebrochen."));
      return false;
    }
    if (warten.Fortschritt) warten.Fortschritt(uhr.elapsed());
    if (nachAnfrage) Vorziehen(*nachAnfrage);
    if (!selbst) return fertig();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!selbst) return fertig();
    Wache();
    if (fertig()) break;
    // Wakes as soon as the helper answers, the window's events waiting at most a few ms.
    if (m_prozess && m_prozess->state() == QProcess::Running) m_prozess->waitForReadyRead(5);
    else QThread::msleep(2);
  }
  return true;
}
