/*
 * Turns office documents into PDF by running soffice without a window, once per document. A
 * private temporary folder, made on first use and kept for later calls, holds the program's
 * profile and a numbered output folder for each attempt. WandleInPdf waits for the process while
 * running the application's events, then returns the path of the PDF, or an empty string with the
 * reason in fehler.
 */
#include "docmanager/OleWandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {
// Macros stay off in the private profile, whatever a document asks for.
constexpr char kProfilOhneMakros[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"MacroSecurityLevel\" "
    "oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
    "oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "</oor:items>\n";
}  // namespace

TOleWandler::TOleWandler() : Programm(QStandardPaths::findExecutable(QStringLiteral("soffice"))) {}

// Deletes the temporary folder with the PDFs in it, so paths returned by WandleInPdf are valid no
// longer than this object.
TOleWandler::~TOleWandler() = default;

bool TOleWandler::IstOfficeDokument(const QString& datei) {
  static const QStringList endungen{"doc", "docx", "docm", "dot",  "dotx", "wps",  "xls", "xlsx", "xlsb",
                                    "xlsm", "xlt",  "xltx", "xltm", "ppt",  "pptx", "pptm", "pps", "ppsx",
                                    "ppsm", "pot",  "potx", "potm", "odt",  "ods",  "odp",  "rtf"};
  return endungen.contains(QFileInfo(datei).suffix().toLower());
}

bool TOleWandler::IstTextDokument(const QString& datei) {
  return QFileInfo(datei).suffix().compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0;
}

bool TOleWandler::Vorbereiten(QString* fehler) {
  if (m_ordner && m_ordner->isValid()) return true;
  m_ordner = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/millora-ole-XXXXXX"));
  const QString profil = m_ordner->filePath(QStringLiteral("profil/user"));
  QFile xcu(profil + QStringLiteral("/registrymodifications.xcu"));
  // The length leaves out the terminating zero, which write doesn't send either. The file closes
  // on return, so the settings are written before soffice starts.
  if (!m_ordner->isValid() || !QDir().mkpath(profil) || !xcu.open(QIODevice::WriteOnly) ||
      xcu.write(kProfilOhneMakros) != qint64(sizeof(kProfilOhneMakros) - 1)) {
    if (fehler) *fehler = QStringLiteral("Temporärer Ordner nicht anlegbar");
    // Dropping the folder lets the next call start afresh instead of passing the test at the top
    // with an incomplete profile.
    m_ordner.reset();
    return false;
  }
  return true;
}

QString TOleWandler::WandleInPdf(const QString& datei, QString* fehler) {
  if (Programm.isEmpty()) {
    if (fehler) *fehler = QStringLiteral("Kein Programm zum Umwandeln");
    return {};
  }
  if (!Vorbereiten(fehler)) return {};
  // Every document gets a fresh output folder, so no older PDF is taken for it.
  const QString aus = m_ordner->filePath(QString::number(++m_nummer));
  QDir().mkpath(aus);
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  // The absolute path: a name starting with "-" is never read as an option.
  p.start(Programm, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                     QStringLiteral("-env:UserInstallation=") +
                         QUrl::fromLocalFile(m_ordner->filePath(QStringLiteral("profil"))).toString(),
                     QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), aus,
                     QFileInfo(datei).absoluteFilePath()});
  if (!p.waitForStarted(5000)) {
    if (fehler) *fehler = p.errorString();
    return {};
  }
  // The window stays responsive; deferred deletions wait for the outer loop.
  QElapsedTimer uhr;
  uhr.start();
  // waitForFinished also returns false for a process that has already ended, so the state is asked
  // first; otherwise an end during processEvents would run on into the time limit.
  while (p.state() != QProcess::NotRunning && !p.waitForFinished(2)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (uhr.elapsed() > ZeitLimitMs) {
      p.kill();
      p.waitForFinished(2000);
      if (fehler) *fehler = QStringLiteral("Zeitüberschreitung beim Umwandeln");
      return {};
    }
  }
  // completeBaseName drops only the last suffix: for "a.b.docx" the file looked for is "a.b.pdf".
  const QString pdf = aus + u'/' + QFileInfo(datei).completeBaseName() + QStringLiteral(".pdf");
  // An exit code of 0 is not enough; the PDF must exist as well. fehler gets the program's output
  // and error text, merged above, which can be empty.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo(pdf).isFile()) {
    if (fehler) *fehler = QString::fromLocal8Bit(p.readAll()).trimmed();
    return {};
  }
  return pdf;
}
