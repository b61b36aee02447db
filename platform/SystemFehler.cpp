/*
 * Words system and file errors in German from one table. SystemFehlerText looks a number up
 * directly; DateiFehlerGrund has only a QFileDevice to go by and tries three sources in turn: the
 * system message in its error string, the errno left by the failed call, and last Qt's own error
 * category. The more exact source comes first, as a category such as ReadError hides the cause.
 */
#include "platform/SystemFehler.h"

#include <QFileDevice>
#include <cerrno>
#include <cstring>

namespace {
struct Eintrag {
  int nr;
  const char16_t* text;
};
// The wording of the German C library, so that a reason reads the same everywhere.
constexpr Eintrag kTexte[] = {
    {EPERM, u"Die Operation ist nicht erlaubt"},
    {ENOENT, u"Datei oder Verzeichnis nicht gefunden"},
    {EIO, u"Eingabe-/Ausgabefehler"},
    {ECANCELED, u"Der Vorgang wurde abgebrochen"},
    {ENXIO, u"Kein solches Gerät oder keine solche Adresse"},
    {EBADF, u"Ungültiger Dateideskriptor"},
    {EAGAIN, u"Die Ressource ist zur Zeit nicht verfügbar"},
    {ENOMEM, u"Nicht genügend Hauptspeicher verfügbar"},
    {EACCES, u"Keine Berechtigung"},
    {EBUSY, u"Das Gerät oder die Ressource ist belegt"},
    {EEXIST, u"Die Datei existiert bereits"},
    {EXDEV, u"Ungültiger Link über Gerätegrenzen hinweg"},
    {ENODEV, u"Kein passendes Gerät gefunden"},
    {ENOTDIR, u"Ist kein Verzeichnis"},
    {EISDIR, u"Ist ein Verzeichnis"},
    {EINVAL, u"Das Argument ist ungültig"},
    {ENFILE, u"Zu viele offene Dateien im System"},
    {EMFILE, u"Zu viele offene Dateien"},
    {ENOTTY, u"Unpassender IOCTL (I/O-Control) für das Gerät"},
    {ETXTBSY, u"Das Programm kann nicht ausgeführt oder verändert werden (busy)"},
    {EFBIG, u"Datei zu groß"},
    {ENOSPC, u"Kein Speicherplatz auf dem Gerät"},
    {ESPIPE, u"Ungültige Positionierung"},
    {EROFS, u"Das Dateisystem ist nur lesbar"},
    {EMLINK, u"Zu viele Links"},
    {EPIPE, u"Datenübergabe unterbrochen (broken pipe)"},
    {ENAMETOOLONG, u"Der Dateiname ist zu lang"},
    {ENOTEMPTY, u"Das Verzeichnis ist nicht leer"},
    {ELOOP, u"Zu viele Ebenen aus symbolischen Links"},
    {EDQUOT, u"Der zugewiesene Plattenplatz (Quota) ist überschritten"},
    {ETIMEDOUT, u"Die Wartezeit für die Verbindung ist abgelaufen"},
    {ECONNREFUSED, u"Verbindungsaufbau abgelehnt"},
    {ECONNRESET, u"Die Verbindung wurde vom Kommunikationspartner zurückgesetzt"},
    {EHOSTUNREACH, u"Keine Route zum Zielrechner"},
};
} // namespace

// A number without an entry still gives a usable text: 9999 becomes "Systemfehler 9999".
QString SystemFehlerText(int fehler) {
  for (const Eintrag& e : kTexte)
    if (e.nr == fehler) return QString::fromUtf16(e.text);
  return QStringLiteral("Systemfehler ") + QString::number(fehler);
}

// Call it right after the failed operation, before another call can overwrite errno.
QString DateiFehlerGrund(const QFileDevice& datei) {
  // Saved before anything else, since the string work below may change errno.
  const int nr = errno;
  // Qt words a system failure as the C library does: find the error it names.
  const QString meldung = datei.errorString();
  // Searches for the C library's wording inside the message, so extra text around it does no harm:
  // a message containing "No such file or directory" leads to the ENOENT entry. The first entry
  // that fits wins.
  for (const Eintrag& e : kTexte)
    if (!meldung.isEmpty() && meldung.contains(QString::fromLocal8Bit(std::strerror(e.nr)), Qt::CaseInsensitive))
      return QString::fromUtf16(e.text);
  // "Unknown error" or nothing: the failing call left its number behind.
  if (nr != 0 && nr != EINTR) return SystemFehlerText(nr);
  switch (datei.error()) {
  case QFileDevice::ReadError: return QStringLiteral("Lesefehler");
  case QFileDevice::WriteError: return QStringLiteral("Schreibfehler");
  case QFileDevice::OpenError: return QStringLiteral("Die Datei kann nicht geöffnet werden");
  case QFileDevice::ResourceError: return QStringLiteral("Kein Speicherplatz auf dem Gerät");
  case QFileDevice::PermissionsError: return QStringLiteral("Keine Berechtigung");
  case QFileDevice::RenameError: return QStringLiteral("Die Datei kann nicht umbenannt werden");
  case QFileDevice::RemoveError: return QStringLiteral("Die Datei kann nicht gelöscht werden");
  case QFileDevice::CopyError: return QStringLiteral("Die Datei kann nicht kopiert werden");
  // Categories without a wording here keep Qt's message, in whatever language that is.
  default: return meldung.isEmpty() ? QStringLiteral("Unbekannter Fehler") : meldung;
  }
}
