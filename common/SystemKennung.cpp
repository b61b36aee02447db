/*
 * Collects system, kernel, user and host names from os-release, uname, the password database and
 * gethostname and turns them into display text. OsReleaseWert and VersionTextAus work on texts
 * passed in, while the functions without such parameters fetch the live values anew at each call.
 * The development flags differ: they are worked out once, when the program's globals are
 * initialised.
 */
#include "common/SystemKennung.h"

#include "common/Mil_VAR.h"

#include <QFile>
#include <QStringList>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

const char* const kEntwicklungsVariable = "MILLORA_ENTWICKLUNG";

namespace {
bool entwicklungAusUmgebung() {
  const QByteArray v = qgetenv(kEntwicklungsVariable);
  return !v.isEmpty() && v != "0";
}

// The second path is tried only when the first cannot be opened; a first file that opens counts
// even if it is empty.
QByteArray osRelease() {
  for (const char* pfad : {"/etc/os-release", "/usr/lib/os-release"}) {
    QFile f(QString::fromLatin1(pfad));
    if (f.open(QIODevice::ReadOnly)) return f.readAll();
  }
  return {};
}

QString kernelRelease() {
  utsname u{};
  if (::uname(&u) != 0) return {};
  return QString::fromLocal8Bit(u.release);
}

// "6.1.0-18-amd64": major, minor and the rest as the build.
QStringList kernelTeile(const QString& release) {
  // "5.14.0-70.el9.x86_64" splits into five parts; the surplus ones are joined again, giving "5",
  // "14" and "0-70.el9.x86_64". Short input is padded, so callers may use the indexes 0 to 2
  // without a check.
  QStringList teile = release.split(u'.');
  while (teile.size() > 3) teile[2] += u'.' + teile.takeAt(3);
  while (teile.size() < 3) teile.append(QString());
  return teile;
}

QString oderVorgabe(const QString& wert, const QString& vorgabe) { return wert.isEmpty() ? vorgabe : wert; }
} // namespace

bool EntwicklungsumgebungAktiv = entwicklungAusUmgebung();
// Must stay below the flag it is derived from: globals of one source file are initialised in the
// order of their definition. Changing one flag later does not change the other.
bool EntwicklungsumgebungNichtAktiv = !EntwicklungsumgebungAktiv;

QString OsReleaseWert(const QByteArray& osRelease, const QString& schluessel) {
  for (const QByteArray& roh : osRelease.split('\n')) {
    const QString zeile = QString::fromUtf8(roh).trimmed();
    const qsizetype gleich = zeile.indexOf(u'=');
    // The whole key has to match, so NAME does not find PRETTY_NAME. The first matching line wins.
    if (zeile.startsWith(u'#') || gleich < 1 || zeile.left(gleich) != schluessel) continue;
    const QString wert = zeile.mid(gleich + 1);
    if (wert.size() < 2 || (wert.front() != u'"' && wert.front() != u'\'') || wert.back() != wert.front())
      return wert;
    QString out;
    const QStringView innen = QStringView(wert).mid(1, wert.size() - 2);
    for (qsizetype i = 0; i < innen.size(); ++i) {
      // Inside double quotes a backslash is dropped and the next character taken literally; inside
      // single quotes it is an ordinary character.
      if (innen[i] == u'\\' && wert.front() == u'"' && i + 1 < innen.size()) ++i;
      out += innen[i];
    }
    return out;
  }
  return {};
}

QString VersionTextAus(const QByteArray& os, const QString& release) {
  const QStringList k = kernelTeile(release);
  const QString id = OsReleaseWert(os, QStringLiteral("VERSION_ID"));
  return QStringLiteral("  Ver. ") + k[0] + u'.' + k[1] + u'.' + k[2] + QStringLiteral("  ") +
         (id.isEmpty() ? QString() : QStringLiteral("ID:") + id) + QStringLiteral("  ") + GebeBitText();
}

QString LeseWindowsProduktname(const QString& vorgabe) {
  const QByteArray os = osRelease();
  return oderVorgabe(oderVorgabe(OsReleaseWert(os, QStringLiteral("PRETTY_NAME")), OsReleaseWert(os, QStringLiteral("NAME"))),
                     vorgabe);
}

QString LeseWindowsHauptversion(const QString& vorgabe) { return oderVorgabe(kernelTeile(kernelRelease())[0], vorgabe); }
QString LeseWindowsNebenversion(const QString& vorgabe) { return oderVorgabe(kernelTeile(kernelRelease())[1], vorgabe); }
QString LeseWindowsBuild(const QString& vorgabe) { return oderVorgabe(kernelTeile(kernelRelease())[2], vorgabe); }

QString LeseWindowsReleaseId(const QString& vorgabe) {
  const QString id = OsReleaseWert(osRelease(), QStringLiteral("VERSION_ID"));
  return id.isEmpty() ? vorgabe : QStringLiteral("ID:") + id;
}

QString GebeWindowsName() { return LeseWindowsProduktname(QStringLiteral("Linux")); }
QString GebeWindowsVersionText() { return VersionTextAus(osRelease(), kernelRelease()); }
QString GebeBitText() { return IstProgramm64Bit() ? QStringLiteral("64 Bit") : QStringLiteral("32 Bit"); }

QString GebeBenutzername() {
  std::vector<char> puffer(16384);
  passwd pw{};
  passwd* gefunden = nullptr;
  QString name;
  // getpwuid_r returns 0 with a null result for a user without an entry, so both are tested.
  // pw_name points into puffer and is copied before that goes.
  if (::getpwuid_r(::geteuid(), &pw, puffer.data(), puffer.size(), &gefunden) == 0 && gefunden)
    name = QString::fromLocal8Bit(gefunden->pw_name);
  if (name.isEmpty()) name = qEnvironmentVariable("USER");
  return name.toUpper();
}

QString GebeComputername() {
  char puffer[256] = {};
  // One byte less than the buffer is offered, so the last zero stays and a cut-off name is still
  // terminated.
  if (::gethostname(puffer, sizeof puffer - 1) != 0) return {};
  // The short name, as machine shops know their computers.
  return QString::fromLocal8Bit(puffer).section(u'.', 0, 0).toUpper();
}
