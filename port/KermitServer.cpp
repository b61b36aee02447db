/*
 * Carries out the orders a machine sends to the PC's Kermit server and handles listings coming
 * back from another server. An order runs through one dispatcher, whose helpers check paths
 * against the configured folder, touch the files or folders, and leave everything the window has
 * to do in the returned record. A listing arrives in chunks that are collected as text until the
 * driver signals its end or an error; the window is then told to parse it or gets an error
 * message. The active flag spans that whole time and decides whether the window must be unlocked.
 */
#include "port/KermitServer.h"

#include <QRegularExpression>

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "port/CommPortDriver.h"
#include "port/EntfernterPfad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kParameterMax = 200;     // characters of a generic command's parameter
constexpr int kVerzeichnisTimerMs = 200;
constexpr int kRemoteTimerMinMs = 100;  // a send delay of 0 still leaves the order time to end

QString ohneTrenner(const QString& pfad) {
  QString p = QDir::cleanPath(pfad);
  return p.size() > 1 && p.endsWith(u'/') ? p.chopped(1) : p;
}

// The canonical path is empty for a folder that does not exist, so two missing folders do not
// count as equal.
bool gleicherOrdner(const QString& a, const QString& b) {
  const QString ka = QFileInfo(a).canonicalFilePath();
  return !ka.isEmpty() && ka == QFileInfo(b).canonicalFilePath();
}

// Fills RemoteDateien and the timer interval only on success; each refusal returns with Error set
// and the interval still 0, so no timer is armed.
void auftragR(const QString& Daten, const TKermitServerEinstellungen& e, const TKermitServerOrdner& o,
              TKermitAuftrag& a) {
  if (!e.RemoteSenden) {
    a.Error = QStringLiteral("Datei ") + Daten + QStringLiteral(" Remote ist nicht aktiviert!");
    return;
  }
  a.Error.clear();
  const QString nichtGefunden = QStringLiteral("Datei ") + Daten + QStringLiteral(" wurde nicht gefunden!");
  const bool maske = Daten.contains(u'*') || Daten.contains(u'?');
  QString pfad;
  // A plain name that is not a file at its resolved path also goes on to the search below, which
  // then uses it as the mask.
  if (!maske && LoeseEntferntenPfad(o.Wurzel, o.DatenPfadO, Daten, pfad) && QFileInfo(pfad).isFile()) {
    a.RemoteDateien = {pfad};
  } else {
    // A mask may name a folder below the served one.
    QString m = Daten;
    m.replace(u'\\', u'/');
    const qsizetype t = m.lastIndexOf(u'/');
    QString ordner = o.DatenPfadO;
    // "TEILE\*.NC" is split into the folder "TEILE/" and the mask "*.NC". Without a separator t is
    // -1, so the folder stays DatenPfadO and the whole text is the mask.
    if (t >= 0 && !LoeseEntferntenPfad(o.Wurzel, o.DatenPfadO, m.left(t + 1), ordner)) {
      a.Error = nichtGefunden;
      return;
    }
    a.RemoteDateien = FindeDateienUnterhalb(o.Wurzel, ordner, m.mid(t + 1), e.RemoteUnterVerz);
    if (a.RemoteDateien.isEmpty()) {
      a.Error = nichtGefunden;
      return;
    }
  }
  a.TimerRemoteMs = e.RemoteSendeverz > 0 ? e.RemoteSendeverz * 1000 : kRemoteTimerMinMs;
}

// The folders in o change only after all checks have passed, so a refused order leaves the server
// where it was. The save folder then moves along with the send folder.
void auftragGC(const QString& parameter, TKermitServerOrdner& o, TKermitAuftrag& a) {
  a.Error.clear();
  if (parameter.isEmpty()) {
    a.Error = QStringLiteral("Verzeichniswechsel: kein Verzeichnis angegeben!");
    return;
  }
  QString neu;
  if (parameter == QLatin1String(".") || parameter == QLatin1String("..") || parameter == QLatin1String("\\")) {
    // One level up, but never above the configured folder.
    neu = QFileInfo(ohneTrenner(o.DatenPfadO)).path();
    // Standing in Wurzel itself already refuses the step up; the parent must also exist and lie
    // below Wurzel.
    if (gleicherOrdner(o.DatenPfadO, o.Wurzel) || !QFileInfo(neu).isDir() || !LiegtUnterhalb(o.Wurzel, neu)) {
      a.Error = QStringLiteral("Verzeichniswechsel: zurueck nicht moeglich!");
      return;
    }
  } else if (!LoeseEntferntenPfad(o.Wurzel, o.DatenPfadO, parameter, neu) || !QFileInfo(neu).isDir()) {
    a.Error = QStringLiteral("Verzeichniswechsel: ") + parameter + QStringLiteral(" nicht gefunden!");
    return;
  }
  o.DatenPfadO = ohneTrenner(neu);
  o.DatenPfadS = o.DatenPfadO;
  a.OrdnerGewechselt = true;
  a.ManagerStatus = QStringLiteral("Remote Verzeichniswechsel ausgeführt");
}

// GeloeschteDatei is set only once the file is really gone, because the window removes the remark
// and document files on the strength of it. The removal comes last in its condition, so it is not
// tried when the setting or the write protection forbids it.
void auftragGE(const QString& parameter, const TKermitServerEinstellungen& e, const TKermitServerOrdner& o,
               TKermitAuftrag& a) {
  a.Error.clear();
  if (parameter.isEmpty()) {
    a.Error = QStringLiteral("Datei loeschen: keine Datei angegeben!");
    return;
  }
  QString pfad;
  if (!LoeseEntferntenPfad(o.Wurzel, o.DatenPfadO, parameter, pfad) || !QFileInfo(pfad).isFile()) {
    a.Error = QStringLiteral("Datei loeschen: ") + parameter + QStringLiteral(" nicht gefunden!");
    return;
  }
  // The machine may delete only where the settings allow it, and never a write-protected file.
  if (!e.DateiLoeschenErlaubt || DateiIstSchreibgeschuetzt(pfad) || !QFile::remove(pfad)) {
    a.Error = QStringLiteral("Datei loeschen: ") + parameter + QStringLiteral(" konnte nicht gelöscht werden!");
    return;
  }
  a.GeloeschteDatei = pfad;
  a.ManagerStatus = QStringLiteral("Remote Datei loeschen: ") + parameter + QStringLiteral(" gelöscht");
}

} // namespace

TKermitAuftrag KermitAuftragAusfuehren(const QString& Order, const QString& Daten,
                                       const TKermitServerEinstellungen& Einstellungen, TKermitServerOrdner& Ordner) {
  TKermitAuftrag a;
  // Preset for every order that is not recognised. The helpers and the D branch replace or clear
  // it, so leaving the switch early means refused.
  a.Error = QStringLiteral("Befehl ") + Daten + QStringLiteral(" wird nicht unterstuetzt");
  if (Order == QLatin1String("R")) {
    auftragR(Daten, Einstellungen, Ordner, a);
    return a;
  }
  if (Order != QLatin1String("G") || Daten.isEmpty()) return a;
  // Skips the command letter and the length character, whose value is not checked against the
  // text. A bare "D" gives an empty parameter.
  const QString parameter = Daten.mid(2, kParameterMax).trimmed();
  switch (Daten[0].unicode()) {
  case u'D': {
    if (Einstellungen.NurVerzeichnisOhneMaske && Daten != QLatin1String("D")) break;
    a.Error.clear();
    a.VerzeichnisSenden = true;
    a.TimerRemoteMs = kVerzeichnisTimerMs;
    QString maske = parameter;
    // The two steps build on each other: ".\*." first becomes "*." and then "*.*".
    if (maske.startsWith(QLatin1String(".\\"))) maske.remove(0, 2);
    if (maske == QLatin1String("*.")) maske = QStringLiteral("*.*");
    a.RemoteVerzeichnisMaske = maske;
    break;
  }
  case u'C': auftragGC(parameter, Ordner, a); break;
  case u'E': auftragGE(parameter, Einstellungen, Ordner, a); break;
  default: break;
  }
  return a;
}

// Accepts two layouts and tells them apart by the first line: if that is already a C-Kermit entry
// there is no folder line, and AktVerz stays empty. Line ends may be CR LF, CR or LF.
TKermitVerzeichnis KermitVerzeichnisZerlegen(const QString& Daten) {
  // C-Kermit as the server lists in the form of its DIRECTORY command, without a
  // folder line: "-rw-r--r--   13  2026-12-15 04:09:36  HOLE.NC" ("d..." a folder).
  static const QRegularExpression kCKermitZeile(
      QStringLiteral(R"(^([-dlcbps])[-rwxsStT]{9}\S*\s+\d+\s+\d{4}-\d\d-\d\d\s+\d\d:\d\d(?::\d\d)?\s+(.+?)\s*$)"));
  TKermitVerzeichnis v;
  QString text = Daten;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  QStringList zeilen = text.split(u'\n');
  if (!zeilen.isEmpty() && zeilen.last().isEmpty()) zeilen.removeLast();
  if (zeilen.isEmpty()) return v;
  qsizetype ab = 0;
  if (!kCKermitZeile.match(zeilen[0]).hasMatch()) {
    // A single line that is no C-Kermit entry could only be the folder line, so the result stays
    // empty.
    if (zeilen.size() < 2) return v;
    const qsizetype doppelpunkt = zeilen[0].indexOf(u':');
    // Only the first colon separates: "Ordner: C:\NC" gives "C:\NC". Without a colon, or with one
    // at the very start, the whole line is taken.
    v.AktVerz = doppelpunkt >= 1 ? zeilen[0].mid(doppelpunkt + 1).trimmed().left(kParameterMax) : zeilen[0];
    ab = 1;
  }
  for (qsizetype i = ab; i < zeilen.size(); ++i) {
    const QString& z = zeilen[i];
    if (const QRegularExpressionMatch m = kCKermitZeile.match(z); m.hasMatch()) {
      // Only type "d" counts as a folder; links and devices land among the files.
      const QString name = m.captured(2).left(kParameterMax);
      (m.captured(1) == u"d" ? v.Ordner : v.Dateien).append(name);
      continue;
    }
    if (const qsizetype dir = z.indexOf(QLatin1String("<DIR>")); dir >= 1) {
      const QString name = z.left(dir).trimmed();
      if (!name.isEmpty()) v.Ordner.append(name);
      continue;
    }
    const QString t = z.trimmed();
    if (t.isEmpty()) continue;
    // The last blank separates the extension, so names may contain blanks: "TEIL 1   NC" becomes
    // "TEIL 1.NC". A line without a blank is taken as the complete name.
    const qsizetype blank = t.lastIndexOf(u' ');
    if (blank < 0)
      v.Dateien.append(t);
    else
      v.Dateien.append(QString(t.left(blank).trimmed() + u'.' + t.mid(blank + 1).trimmed()).left(kParameterMax));
  }
  return v;
}

// --- directory reception -------------------------------------------------------------------

void TKermitVerzeichnisEmpfang::Daten(TCommPortDriver& Port, TKermitVerzeichnisDienste& Fenster,
                                      const char16_t* DataPtr, quint32 DataSize, quint32 Error) {
  // The handler processes events: the same port must not deliver the next chunk meanwhile.
  Port.PausePolling();
  // Resumes polling on every return path, including the early ones below.
  struct Weiter {
    TCommPortDriver& p;
    ~Weiter() { p.ContinuePolling(); }
  } weiter{Port};

  // The end flag is tested before the error text, so a finished transfer is shown even if an error
  // text is set.
  if (DataSize == 0 && Port.FProtokollUebertragungsEnde) {
    Ende(Port, Fenster);
    return;
  }
  if (DataSize == 0 && !Port.FKermitEmpfangsFehler.isEmpty()) {
    // A server answers a filter that matches nothing with E (C-Kermit: "No
    // files match"): that is an empty listing, not a failure.
    if (Port.FKermitEmpfangsFehler.startsWith(QLatin1String("No files match"), Qt::CaseInsensitive)) {
      // Drops text of an earlier listing, which VerzeichnisFertig would otherwise find and show as
      // the content.
      EmpfDatenVerz.clear();
      EmpfDatenVerzLaenge = 0;
      Ende(Port, Fenster);
    } else {
      Abbruch(Port, Fenster);
    }
    return;
  }
  // The silence timer stands still while a chunk is handled and is started anew afterwards, so it
  // measures the gap between chunks and not the whole transfer.
  Fenster.Timer1Stoppen();
  if (!EmpfVerzeichnisAktiv) ReceiveDataErrorList.clear();
  if (Fenster.SchnittstellenFehlerMelden()) {
    const QString text = TCommPortDriver::GetComErrorText(Error);
    if (!text.isEmpty() && !ReceiveDataErrorList.contains(text)) ReceiveDataErrorList.append(text);
  }
  // An empty call with neither end nor error carries no data; it only keeps the window responsive
  // and extends the wait of a running listing.
  if (DataSize == 0) {
    Fenster.Nachrichten();
    if (EmpfVerzeichnisAktiv) Fenster.Timer1Starten(Port.KermitTimeoutReceive);
    return;
  }
  // Skipped when the flag is already set, so the window is not locked a second time.
  if (!EmpfVerzeichnisAktiv) {
    Fenster.SetzeEnabled(false);
    Fenster.Nachrichten();
    EmpfDatenVerzLaenge = 0;
    EmpfDatenVerz.clear();
    EmpfVerzeichnisAktiv = true;
    Fenster.ManagerStatus(QStringLiteral("Empfange Verzeichnis Daten:"));
  }
  EmpfDatenVerz += cp1252::ausLeitungsBytes(DataPtr, qsizetype(DataSize));
  // Counts line bytes, which is what the status line reports.
  EmpfDatenVerzLaenge += int(DataSize);
  Fenster.Timer1Starten(Port.KermitTimeoutReceive);
  Fenster.ManagerStatus(QStringLiteral("Empfange Verzeichnis Daten: ") + QString::number(EmpfDatenVerzLaenge) +
                        QStringLiteral(" Byte"));
}

// Interface errors noted on the way are reported, but the listing is shown all the same.
// VerzeichnisFertig gets no text passed, so EmpfDatenVerz must still be complete when it is
// called; the flag is reset only after that.
void TKermitVerzeichnisEmpfang::Ende(TCommPortDriver& Port, TKermitVerzeichnisDienste& Fenster) {
  Fenster.Timer1Stoppen();
  // One unlock for the one lock of a listing: the manager's request or the first chunk.
  if (EmpfVerzeichnisAktiv) Fenster.SetzeEnabled(true);
  Fenster.Nachrichten();
  if (!ReceiveDataErrorList.isEmpty())
    Fenster.FehlerProdo(QStringLiteral("Fehler (122) Empfang"),
                        QStringLiteral("Beim Verzeichniss Empfang wurden folgende Fehler erkannt: \r\n\r\n") +
                            ReceiveDataErrorList.join(QStringLiteral("\r\n")));
  Fenster.ManagerStatus(QStringLiteral("Verzeichnis-Anforderung: beendet!"));
  Fenster.VerzeichnisFertig();
  EmpfVerzeichnisAktiv = false;
  Fenster.VerzeichnisWartet(false);
}

// Unlike a normal end, this does not call VerzeichnisFertig. The partial text stays in
// EmpfDatenVerz until the next listing's first chunk clears it.
void TKermitVerzeichnisEmpfang::Abbruch(TCommPortDriver& Port, TKermitVerzeichnisDienste& Fenster) {
  // The server gave up: a partial listing is not shown as the folder's content.
  Fenster.Timer1Stoppen();
  if (EmpfVerzeichnisAktiv) Fenster.SetzeEnabled(true);
  EmpfVerzeichnisAktiv = false;
  Fenster.VerzeichnisWartet(false);
  Fenster.ManagerStatus(QStringLiteral("Verzeichnis-Anforderung: Fehler!"));
  Fenster.FehlerProdo(QStringLiteral("Fehler bei Verzeichnis-Anforderung"),
                      QStringLiteral("Fehler bei Verzeichnis-Anforderung (") + Port.FKermitEmpfangsFehler +
                          u')');
}
