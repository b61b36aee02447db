#pragma once
// Describes the computer the program runs on: system name and version text for
// the information tab, user and computer names for the exception log, and
// whether the program runs in its development set-up.
#include <QByteArray>
#include <QString>

// The system's product name ("Debian GNU/Linux 12 (bookworm)"); "Linux" when unknown.
QString GebeWindowsName();
// "  Ver. <kernel release>  ID:<version id>  64 Bit": two blanks first, the bit text last.
QString GebeWindowsVersionText();
QString GebeBitText();
// Upper case; empty when the system does not tell.
QString GebeBenutzername();
QString GebeComputername();

// Readers of single values, each with the value to use when the system has none.
QString LeseWindowsProduktname(const QString& vorgabe);
QString LeseWindowsHauptversion(const QString& vorgabe);
QString LeseWindowsNebenversion(const QString& vorgabe);
QString LeseWindowsBuild(const QString& vorgabe);
QString LeseWindowsReleaseId(const QString& vorgabe);

// The same from given texts: the content of os-release and the kernel release.
QString OsReleaseWert(const QByteArray& osRelease, const QString& schluessel);
QString VersionTextAus(const QByteArray& osRelease, const QString& kernelRelease);

// Set at program start from the environment variable MILLORA_ENTWICKLUNG (set, not "0").
extern bool EntwicklungsumgebungAktiv;
extern bool EntwicklungsumgebungNichtAktiv;
extern const char* const kEntwicklungsVariable;
