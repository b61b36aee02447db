/*
 * Works out what the wizard shows next and which program folder it offers and accepts, without
 * touching a widget. NachWeiter and NachZurueck turn the current page into a complete
 * SeitenZustand and remember nothing, so the caller has to keep the page and pass it in. The
 * folder proposal goes through the uninstall entries and hands each non-empty value to
 * OrdnerAusUninstallWert, which extracts the folder. PruefeProgrammOrdner then judges a folder by
 * returning either an empty string or the message to show.
 */
#include "update/UpdateAblauf.h"

#include "platform/MemIniFile.h"
#include "update/UpdateDateisystem.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace update {

// Each case sets only what differs from the defaults of SeitenZustand, so a field left out means
// Weiter on with its normal text, Abbrechen on and the focus on Weiter.
std::optional<SeitenZustand> NachWeiter(Seite aktuell) {
  SeitenZustand z;
  z.zurueckAn = true;
  switch (aktuell) {
    case Seite::Willkommen:
      z.seite = Seite::Lizenz;
      // Weiter is off because the same step puts the choice back to "Nein"; the two settings
      // belong together here and in NachZurueck.
      z.weiterAn = false;
      z.zustimmungZurueck = true;
      z.fokus = SeitenZustand::Fokus::Text;
      return z;
    case Seite::Lizenz:
      z.seite = Seite::Information;
      z.fokus = SeitenZustand::Fokus::Text;
      return z;
    case Seite::Information:
      z.seite = Seite::Ordner;
      return z;
    case Seite::Ordner:
      z.seite = Seite::Bereit;
      z.weiterText = QStringLiteral("&Update");
      return z;
    case Seite::Bereit:
      z.seite = Seite::Abschluss;
      // From this page there is no return to the ready page: NachZurueck gives nullopt for
      // Abschluss, and the disabled button matches that.
      z.zurueckAn = false;
      z.abbrechenAn = false;
      z.fokus = SeitenZustand::Fokus::Text;
      return z;
    case Seite::Abschluss:
      z.seite = Seite::Fertig;
      z.weiterText = QStringLiteral("&Beenden");
      z.abbrechenAn = false;
      return z;
    case Seite::Fertig:
      break;
  }
  return std::nullopt;
}

std::optional<SeitenZustand> NachZurueck(Seite aktuell) {
  SeitenZustand z;
  z.zurueckAn = true;
  z.fokus = SeitenZustand::Fokus::Zurueck;
  switch (aktuell) {
    case Seite::Lizenz:
      z.seite = Seite::Willkommen;
      z.zurueckAn = false;
      z.zustimmungZurueck = true;
      z.fokus = SeitenZustand::Fokus::Weiter;
      return z;
    case Seite::Information:
      z.seite = Seite::Lizenz;
      z.weiterAn = false;
      z.zustimmungZurueck = true;
      return z;
    case Seite::Ordner:
      z.seite = Seite::Information;
      return z;
    case Seite::Bereit:
      // The default weiterText replaces the "&Update" caption of the ready page.
      z.seite = Seite::Ordner;
      return z;
    case Seite::Fertig:
      z.seite = Seite::Abschluss;
      z.zurueckAn = false;
      z.abbrechenAn = false;
      z.fokus = SeitenZustand::Fokus::Weiter;
      return z;
    case Seite::Willkommen:
    case Seite::Abschluss:
      break;
  }
  return std::nullopt;
}

// A quoted value such as "C:\Prog\UnInstall.exe" /x first gets forward slashes, then loses its
// quotes and arguments, and yields C:/Prog. If the closing quote is missing, everything after the
// opening one is kept.
QString OrdnerAusUninstallWert(const QString& wert, const std::function<bool(const QString&)>& istDatei) {
  QString befehl = wert.trimmed();
  befehl.replace(u'\\', u'/');
  if (befehl.startsWith(u'"')) {
    const qsizetype ende = befehl.indexOf(u'"', 1);
    befehl = ende < 0 ? befehl.mid(1) : befehl.mid(1, ende - 1);
  } else {
    // For /opt/my app/UnInstall -x the first blank is at 7, but /opt/my is no file; at 21 the text
    // before the blank is one, so the cut is made there and the folder becomes /opt/my app. If no
    // blank fits, the value stays whole.
    for (qsizetype i = befehl.indexOf(u' '); i > 0; i = befehl.indexOf(u' ', i + 1)) {
      if (istDatei && istDatei(befehl.left(i))) {
        befehl.truncate(i);
        break;
      }
    }
  }
  const qsizetype schnitt = befehl.lastIndexOf(u'/');
  if (schnitt < 0) return QString();
  return schnitt == 0 ? QStringLiteral("/") : befehl.left(schnitt);
}

QStringList UninstallSuchOrdner() {
  return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
}

QString VorgeschlagenerOrdner(const QStringList& konfigOrdner, UpdateDateisystem& fs) {
  for (const QString& ordner : konfigOrdner) {
    const QString datei = QDir(ordner).filePath(kUninstallEintrag);
    // A missing file, a blank value or a value without a slash just moves the search on to the
    // next config folder.
    if (!fs.istDatei(datei)) continue;
    const TMemIniFile ini(datei);
    const QString wert = ini.ReadString(kProgrammTitel, kUninstallWert, QString());
    if (wert.trimmed().isEmpty()) continue;
    const QString vorschlag =
        OrdnerAusUninstallWert(wert, [&fs](const QString& p) { return fs.istDatei(p); });
    if (!vorschlag.isEmpty()) return vorschlag;
  }
  return kStandardOrdner;
}

QString PruefeProgrammOrdner(const QString& ordner, UpdateDateisystem& fs) {
  const QString zurueck = kLfCr + kLfCr + QStringLiteral("Zur\u00fcck zur Ordner auswahl!");
  const QString nichtVorhanden = kLfCr + kLfCr + QStringLiteral("Eine nicht vorhandene Version kann nicht Upgedatet werden!");
  if (ordner.isEmpty() || !fs.istOrdner(ordner))
    return QStringLiteral("Der von Ihnen angegebene Installationsordner ist nicht vorhanden!") + nichtVorhanden + zurueck;
  if (!fs.istDatei(QDir(ordner).filePath(kProgrammDatei)))
    return QStringLiteral("Das Programm ") + kProgrammDatei +
           QStringLiteral(" ist im angegebenen Installationsordner ist nicht vorhanden!") + nichtVorhanden + zurueck;
  // The file-system root cannot be a program folder (the other platform refused drive roots).
  const QString kanonisch = QFileInfo(ordner).canonicalFilePath();
  // The cleaned path catches spellings like /opt/.., the canonical one catches a link that leads
  // to the root. The canonical path is empty if the folder does not exist on the real disk, so the
  // first comparison must stay.
  if (QDir::cleanPath(ordner) == QStringLiteral("/") || kanonisch == QStringLiteral("/"))
    return QStringLiteral("Der von Ihnen angegebene Installationsordner \"") + ordner +
           QStringLiteral("\" ist nicht erlaubt!") + kLfCr + kLfCr + QStringLiteral("Zur\u00fcck zur Ordner auswahl?");
  return QString();
}

QStringList Zusammenfassung(const QString& ordner) {
  return {QStringLiteral("Zusammenfassung:"), QString(), QStringLiteral("    Installationsverzeichnis:"),
          QStringLiteral("        ") + ordner};
}

QString MeldungLaeuftNoch() {
  return QStringLiteral("Das Programm \"") + kProgrammTitel +
         QStringLiteral("\" ist noch gestartet! Bitte das Programm beenden und Update neu starten!");
}

QString MeldungLizenzFehlt() {
  return QStringLiteral("Unerwarteter Fehler, die Lizenzdatei kann nicht ge\u00f6ffnet werden!") + kLfCr + kLfCr +
         QStringLiteral("Update wird abgebrochen!");
}

QString FrageAbbrechen() {
  return QStringLiteral("Das Programm-Update ist noch nicht Installiert!") + kLfCr + kLfCr +
         QStringLiteral("Update wirklich abbrechen?");
}

} // namespace update
