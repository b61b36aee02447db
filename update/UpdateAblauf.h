#pragma once
// The wizard's fixed names, its page order with the button states of every
// page change, the folder proposal from the uninstall entry, the folder
// checks and the summary; all without widgets.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class UpdateDateisystem;

namespace update {

inline const QString kProgrammTitel = QStringLiteral("Millora Datentransfer");
inline const QString kUpdateOrdner = QStringLiteral("Update-Files");
inline const QString kLizenzText = QStringLiteral("Update-LIZENZ.RTF");
inline const QString kInstallText = QStringLiteral("Update-INSTALL.RTF");
inline const QString kLiesmichText = QStringLiteral("Update-LIESMICH.RTF");
inline const QString kStandardOrdner = QStringLiteral("/opt/millora");
// The main program's file in the program folder, and what the update ships for it.
inline const QString kProgrammDatei = QStringLiteral("millora");
inline const QString kProgrammGeliefert = QStringLiteral("Millora.EX_");
inline const QString kUninstallDatei = QStringLiteral("UnInstall");
inline const QString kUninstallGeliefert = QStringLiteral("UnInstall.EX_");
// The uninstall entry: an INI file below the XDG config folders.
inline const QString kUninstallEintrag = QStringLiteral("millora/Uninstall.INI");
inline const QString kUninstallWert = QStringLiteral("UninstallString");
// LF CR, the line break of the wizard's messages.
inline const QString kLfCr = QStringLiteral("\n\r");

enum class Seite { Willkommen, Lizenz, Information, Ordner, Bereit, Abschluss, Fertig };

// What the buttons show after a page change.
struct SeitenZustand {
  Seite seite = Seite::Willkommen;
  bool weiterAn = true;
  QString weiterText = QStringLiteral("&Weiter");
  bool zurueckAn = false;       // visible and enabled
  bool abbrechenAn = true;      // visible and enabled
  bool zustimmungZurueck = false;  // "Nein" selected again
  enum class Fokus { Weiter, Zurueck, Text } fokus = Fokus::Weiter;
};

// "&Weiter" on the given page: the state of the next page. From the
// finished page there is none (the window closes).
std::optional<SeitenZustand> NachWeiter(Seite aktuell);
// "&Zurück" on the given page; none where the page has no way back.
std::optional<SeitenZustand> NachZurueck(Seite aktuell);

// The folder of an uninstall command: quotes and arguments removed, then the
// text before the last "/" (the root stays "/"). An unquoted value with blanks
// is cut at the first blank before which an existing file ends, as a shell
// of the other platform would.
QString OrdnerAusUninstallWert(const QString& wert, const std::function<bool(const QString&)>& istDatei);

// The program folder to propose: from the first uninstall entry found in the
// config folders (user first) with a non-empty value, else the default.
QString VorgeschlagenerOrdner(const QStringList& konfigOrdner, UpdateDateisystem& fs);
// The config folders searched, user first.
QStringList UninstallSuchOrdner();

// Checks the chosen program folder; empty when it passes, else the message.
QString PruefeProgrammOrdner(const QString& ordner, UpdateDateisystem& fs);

// The summary lines for the ready page.
QStringList Zusammenfassung(const QString& ordner);

// Texts shown by the wizard.
QString MeldungLaeuftNoch();
QString MeldungLizenzFehlt();
QString FrageAbbrechen();

} // namespace update
