/*
 * Works through a monitored folder: a pass lists the matching files, feeds a file to the
 * reception, sends it, or sends what a job list names, then moves, deletes or keeps it according
 * to the result. The port is reached through the sink S, and events are handled while a fed
 * reception is awaited, so a disconnect can arrive in mid-pass. Files left behind by a failure are
 * kept in m_fehlgeschlagen and passed over until they change. StartIntervall supplies the period
 * for the owner's timer, which is stopped during a pass. Two export functions write a single
 * target and report failures.
 */
#include "transfer/OrdnerUeberwachung.h"

#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "platform/SystemFehler.h"
#include "platform/Uhr.h"
#include "transfer/HurcoKonvertierung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <stdexcept>

const QString TOrdnerUeberwachung::kFehlerBereich = QStringLiteral("Fehler Ordner \u00dcberwachung");

namespace {

// Throws instead of returning partial text: a read that ends short of the file's size counts as a
// failure too, so a cut-off program is never fed. The exception passes through Empfang or
// Auftragsliste up to the handler in Durchgang.
QString leseDatei(const QString& P) {
  QFile f(P);
  const auto fehler = [&] {
    return std::runtime_error(QString(f.errorString() + QStringLiteral(" (") + P + u')').toStdString());
  };
  if (!f.open(QIODevice::ReadOnly)) throw fehler();
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError || bytes.size() < f.size()) throw fehler();
  return cp1252::decode(bytes);
}

bool istAuftragsZeichen(QChar c) {
  return c == u'\t' || c == u'"' || c == u'\'' || c == u',' || c == u';';
}

// Delphi's Trim: blanks and control characters at both ends.
QString trimmeSteuerzeichen(const QString& s) {
  // a and b bound a half-open range; text made only of blanks ends with a == b and gives an empty
  // string.
  qsizetype a = 0, b = s.size();
  while (a < b && s[a].unicode() <= 32) ++a;
  while (b > a && s[b - 1].unicode() <= 32) --b;
  return s.mid(a, b - a);
}

} // namespace

int TOrdnerUeberwachung::StartIntervall(const OrdnerUeberwEinstellungen& E) {
  // The shortest period is 5 seconds. 30 gives 30000 ms, and from 2147483 seconds on the result is
  // held at INT_MAX, because the multiplication could overflow an int. VPfad and the upper limit
  // of Dann are left to Durchgang.
  if (E.Aktiv && E.AlleXSec > 4 && E.Dann >= 0 && E.Danach >= 0 && !E.UPfad.isEmpty())
    return E.AlleXSec >= INT_MAX / 1000 ? INT_MAX : E.AlleXSec * 1000;
  if (E.Aktiv && !KanalModus)
    S.FehlerProdo(kFehlerBereich, QStringLiteral("Einstellungen nicht g\u00fcltig f\u00fcr eine \u00dcberwachung"));
  return 0;
}

bool TOrdnerUeberwachung::Durchgang(const OrdnerUeberwEinstellungen& E) {
  // "/a/b" and "/a/b/" are the same folder: moving into it would leave every file where it is.
  if (E.Danach == 0 && (E.VPfad.isEmpty() || QDir::cleanPath(E.VPfad) == QDir::cleanPath(E.UPfad))) {
    if (!KanalModus)
      S.FehlerProdo(kFehlerBereich, QStringLiteral("Einstellungen Pfade nicht g\u00fcltig f\u00fcr eine Verschiebung"));
    return false;
  }
  // A busy or unconnected port is no failure: true keeps the timer going, and the next pass tries
  // again.
  if (S.EmpfDatenAktiv() || S.DatenSendenAktiv() || !S.IfConnected()) return true;
  if (E.Dann < 0 || E.Dann > 2) return true;
  // An extension ".NC" gives the mask "*.NC", an empty one "*". Job lists are listed with "*"
  // because their two permitted extensions are checked in the loop.
  const QStringList liste =
      Dateien(E.UPfad, E.Dann == 2 ? QStringLiteral("*") : QStringLiteral("*") + E.DatenEXTSichern);
  if (liste.isEmpty()) return true;

  bool weiter = true;
  // From here to DurchgangEndet there must be no return, or the owner would stay locked. The early
  // exits therefore all stand above this call.
  S.DurchgangBeginnt(E.Dann);
  try {
    for (const QString& name : liste) {
      const QString P = QDir(E.UPfad).filePath(name);
      if (Vermerkt(P)) continue;
      Ausgang a = Ausgang::Erledigt;
      if (E.Dann == 0) {
        a = Empfang(E, P);
      } else if (E.Dann == 1) {
        // Loading and sending report their own failures.
        a = S.SendeDatei(P) ? Ausgang::Erledigt : Ausgang::Gemeldet;
      } else {
        const QString ext = QFileInfo(name).suffix().toUpper();
        // Skipped before Danach, so a file that is no job list is neither moved nor deleted.
        if (ext != QStringLiteral("TXT") && ext != QStringLiteral("CSV")) continue;
        a = Auftragsliste(P);
      }
      Danach(E, name, a);
      // Checked after Danach, so that a file already finished is still moved or deleted before the
      // pass ends.
      if (S.TrennenClickAktiv()) break;
    }
  } catch (const std::exception& e) {
    S.FehlerProdo(QStringLiteral("Fehler \u00dcberwachung aktiv"),
                  QStringLiteral("Unerwarteter Fehler bei der Abarbeitung \"\u00dcberwachung aktiv\"\r\n") +
                      QString::fromStdString(e.what()));
    // The file that threw never reached Danach: it stays in the folder and is not noted as failed.
    weiter = false;
  }
  S.DurchgangEndet();
  return weiter;
}

QString TOrdnerUeberwachung::SendeText(const OrdnerUeberwEinstellungen& E, QString Daten) {
  // The start and end characters are added last, so neither the filter nor the conversion can
  // alter them.
  if (E.FilterSendenAktiv) S.SetzeFilterDaten(E.FilterSendenSuchen, E.FilterSendenErsetzen, Daten);
  if (E.SendenKonvertierenTyp >= 1) S.KonvertiereDatenSenden(E.SendenKonvertierenTyp, Daten);
  if (!E.SendBeginnZ.isEmpty()) Daten.prepend(S.HEXStriToStri(E.SendBeginnZ));
  if (!E.SendAbschlussZ.isEmpty()) Daten.append(S.HEXStriToStri(E.SendAbschlussZ));
  return Daten;
}

EmpfangsAusgang TOrdnerUeberwachung::EmpfangFuettern(const QString& Text, qint64 TimeoutMs) {
  // Must come before the first piece, otherwise EmpfangGesichert could answer for an earlier
  // program.
  S.EmpfangVorbereiten();
  // 250 characters go out as pieces of 100, 100 and 50.
  for (qsizetype i = 0; i < Text.size(); i += kStueck) S.EmpfangStueck(Text.mid(i, kStueck));
  // The clock starts after the last piece, so the time spent feeding does not count towards the
  // timeout.
  const qint64 start = uhr().tickMs();
  while (S.EmpfDatenAktiv() && !S.TrennenClickAktiv()) {
    S.Nachrichten();
    uhr().schlafe(2);
    if (TimeoutMs > 0 && uhr().tickMs() - start >= TimeoutMs) return EmpfangsAusgang::Zeitueberschreitung;
  }
  // A reception still active here means the user disconnected. If it ended by itself, its own
  // result counts even when a disconnect came as well.
  if (S.EmpfDatenAktiv()) return EmpfangsAusgang::Abbruch;
  return S.EmpfangGesichert() ? EmpfangsAusgang::Gesichert : EmpfangsAusgang::NichtGesichert;
}

TOrdnerUeberwachung::Ausgang TOrdnerUeberwachung::Empfang(const OrdnerUeberwEinstellungen& E, const QString& P) {
  switch (EmpfangFuettern(SendeText(E, leseDatei(P)), kEmpfangTimeoutMs)) {
  case EmpfangsAusgang::Gesichert: return Ausgang::Erledigt;
  case EmpfangsAusgang::NichtGesichert: return Ausgang::Fehler;
  case EmpfangsAusgang::Abbruch: return Ausgang::Abbruch;
  case EmpfangsAusgang::Zeitueberschreitung: break;
  }
  S.FehlerProdo(kFehlerBereich + u' ', QStringLiteral("Simuliere Empfang Timeout\r\nDatei: ") + QFileInfo(P).fileName());
  // Gemeldet rather than Fehler, so that Danach does not report the same file a second time.
  return Ausgang::Gemeldet;
}

TOrdnerUeberwachung::Ausgang TOrdnerUeberwachung::Auftragsliste(const QString& P) {
  const QString basis = QFileInfo(P).absolutePath();
  bool alle = true, erstes = true;
  for (const QString& zeile : AuftragsZeilen(leseDatei(P))) {
    const QString datei = AuftragsPfad(zeile, basis);
    if (datei.isEmpty() || !QFileInfo(datei).isFile()) continue;
    // Abbruch leaves the job list in place, so the next pass starts it again from its first line,
    // including files already sent.
    if (!erstes && S.TrennenClickAktiv()) return Ausgang::Abbruch;
    erstes = false;
    // A failed send does not stop the list; the remaining files are still sent, and the list as a
    // whole then counts as failed.
    if (!S.SendeDatei(datei)) alle = false;
  }
  return alle ? Ausgang::Erledigt : Ausgang::Gemeldet;
}

void TOrdnerUeberwachung::Danach(const OrdnerUeberwEinstellungen& E, const QString& Name, Ausgang A) {
  const QString P = QDir(E.UPfad).filePath(Name);
  if (A == Ausgang::Abbruch) return;  // taken again by the next pass
  if (A == Ausgang::Erledigt) {
    if (E.Danach == 0) Verschiebe(E.UPfad, E.VPfad, Name);
    else if (E.Danach == 1) QFile::remove(P);
    return;
  }
  // A file whose program was not saved or not sent is never deleted.
  if (A == Ausgang::Fehler)
    S.FehlerProdo(kFehlerBereich, QStringLiteral("Empfang nicht gesichert") +
                                      (E.Danach == 0 ? QString() : QStringLiteral(", Datei nicht gel\u00f6scht")) +
                                      QStringLiteral("\r\nDatei: ") + P);
  // A failed file is moved away like a good one when moving is set. Only if it stays, because
  // deletion is set or the move failed, are its size and time noted to keep the next pass from
  // repeating the failure.
  if (E.Danach == 0 && Verschiebe(E.UPfad, E.VPfad, Name)) return;
  const QFileInfo fi(P);
  if (fi.exists()) m_fehlgeschlagen.insert(P, Stand{fi.size(), fi.lastModified()});
}

bool TOrdnerUeberwachung::Vermerkt(const QString& P) const {
  const auto it = m_fehlgeschlagen.constFind(P);
  if (it == m_fehlgeschlagen.cend()) return false;
  const QFileInfo fi(P);
  // Either a new size or a new time releases the file, so a corrected program saved under the same
  // name is taken again.
  return fi.size() == it->Groesse && fi.lastModified() == it->Zeit;
}

QStringList TOrdnerUeberwachung::AuftragsZeilen(const QString& Text) {
  static const QRegularExpression umbruch(QStringLiteral("\r\n|\r|\n"));
  QStringList aus;
  for (const QString& roh : Text.split(umbruch)) {
    QString z = trimmeSteuerzeichen(roh);
    // One character goes from each end, so "TEIL1.NC" in quotes becomes TEIL1.NC. The second
    // emptiness check is needed because a line holding a single separator is empty after the first
    // removal.
    if (!z.isEmpty() && istAuftragsZeichen(z.front())) z.remove(0, 1);
    if (!z.isEmpty() && istAuftragsZeichen(z.back())) z.chop(1);
    if (!z.isEmpty()) aus << z;
  }
  return aus;
}

QString TOrdnerUeberwachung::AuftragsPfad(const QString& Zeile, const QString& Basis) {
  if (Zeile.isEmpty() || Zeile.contains(QChar(0))) return {};
  QString p = Zeile;
  p.replace(u'\\', u'/');
  // A drive of another system names nothing here.
  if (p.size() >= 2 && p[1] == u':' && p[0].isLetter()) return {};
  // With Basis /jobs, the line sub\..\A.NC becomes /jobs/A.NC.
  return QDir::cleanPath(QDir::isAbsolutePath(p) ? p : QDir(Basis).filePath(p));
}

QStringList TOrdnerUeberwachung::Dateien(const QString& Ordner, const QString& Maske) {
  QDir dir(Ordner);
  dir.setNameFilters({Maske});
  // Without QDir::CaseSensitive the mask ignores case, so "*.NC" also finds a.nc.
  dir.setFilter(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

bool TOrdnerUeberwachung::Verschiebe(const QString& Ordner, const QString& Ziel, const QString& Name) {
  const QString von = QDir(Ordner).filePath(Name);
  const QString nach = QDir(Ziel).filePath(Name);
  if (!QDir().mkpath(Ziel)) return false;
  std::error_code ec;
  // Replaces an existing target in one step on the same file system.
  std::filesystem::rename(QFile::encodeName(von).toStdString(), QFile::encodeName(nach).toStdString(), ec);
  if (!ec) return true;
  // Reached when the direct rename fails, for example between two file systems. QFile::rename can
  // copy there but refuses an existing target, so that one has to go first.
  if (QFileInfo(nach).isFile() && !QFile::remove(nach)) return false;
  return QFile::rename(von, nach);
}

namespace {
// The system's reason, when known, is the message's last line.
void ExportKopierenFehler(const QString& Ziel, const QString& Grund, const TransferUmgebung& U) {
  U.meldeFehler(QStringLiteral("Fehler Export-Kopieren"),
                QStringLiteral("Fehler beim Export-Kopieren der Daten (") + Ziel + QStringLiteral(")!") +
                    (Grund.isEmpty() ? QString() : QStringLiteral("\r\n") + Grund));
}
} // namespace

bool ExportHurco(const THurcoZeichen& Tabelle, QString Daten, const QString& Ziel, const TransferUmgebung& U) {
  KonvertiereDatenEmpfangen(Tabelle, 2, Daten, U);
  TDateiSchreiber f(Ziel);
  if (f.open(QIODevice::WriteOnly) && f.write(cp1252::encode(Daten)) >= 0 && f.commit()) return true;
  ExportKopierenFehler(Ziel, f.Fehler(), U);
  return false;
}

bool ExportKopieren(const QString& Quelle, const QString& Ziel, const TransferUmgebung& U) {
  QFile q(Quelle);
  TDateiSchreiber f(Ziel);
  errno = 0;  // a failed read leaves its number
  // The source is opened first, so a missing source leaves the target unopened. An empty source
  // skips the loop and is still committed as an empty target.
  if (q.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly)) {
    bool ok = true;
    while (ok && !q.atEnd()) {
      const QByteArray block = q.read(1 << 20);
      ok = q.error() == QFileDevice::NoError && f.write(block) == block.size();
    }
    if (ok && f.commit()) return true;
  }
  // An error on the source takes precedence; otherwise the reason comes from the writer.
  ExportKopierenFehler(Ziel, q.error() != QFileDevice::NoError ? DateiFehlerGrund(q) : f.Fehler(), U);
  return false;
}

void OrdnerUeberwTimerStellen(QTimer*& Timer, QObject& Besitzer, int Ms, const std::function<void(QTimer*)>& Durchgang) {
  if (Ms <= 0) {
    OrdnerUeberwTimerFreigeben(Timer);
    return;
  }
  if (!Timer) {
    Timer = new QTimer(&Besitzer);
    Timer->setObjectName(QStringLiteral("OrdnerUeberwTimer"));
    QTimer* t = Timer;
    // The slot is bound once, at creation: a later call with another Durchgang changes only the
    // interval. t is captured by value because the reference Timer need not outlive this call.
    QObject::connect(t, &QTimer::timeout, &Besitzer, [Durchgang, t] { Durchgang(t); });
  }
  Timer->setInterval(Ms);
  // On a timer already running this begins the interval anew.
  Timer->start();
}

void OrdnerUeberwTimerFreigeben(QTimer*& Timer) {
  if (!Timer) return;
  Timer->stop();
  // A disconnect may come while a pass of this timer runs.
  Timer->deleteLater();
  // The owner's pointer is cleared at once, which is how OrdnerUeberwTimerDurchgang notices that
  // its timer was given up during the pass.
  Timer = nullptr;
}

void OrdnerUeberwTimerDurchgang(QTimer*& Timer, const std::function<bool()>& Durchgang) {
  QTimer* t = Timer;
  if (!t) return;
  // The pass handles events while it waits, so a running timer could start a second pass inside
  // the first.
  t->stop();
  const bool weiter = Durchgang();
  // Stopped or made anew while the pass ran: that timer stays as it is.
  if (weiter && Timer == t) t->start();
}
