#include "update/Installation.h"

#include "platform/Dialoge.h"
#include "platform/SystemFehler.h"
#include "platform/Uhr.h"
#include "update/UpdateAblauf.h"
#include "update/UpdateDateisystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using update::kLfCr;

const QString kAbbruch = QStringLiteral("Update wird abgebrochen!");

QString systemFehler() { return SystemFehlerText(errno); }

enum class Art { Fehlt, Datei, Ordner, Link, Anderes };

Art artVon(const QString& pfad) {
  struct stat st{};
  if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0) return Art::Fehlt;
  if (S_ISLNK(st.st_mode)) return Art::Link;
  if (S_ISDIR(st.st_mode)) return Art::Ordner;
  if (S_ISREG(st.st_mode)) return Art::Datei;
  return Art::Anderes;
}

unsigned modusVon(const QString& pfad) {
  struct stat st{};
  if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0) return 0644;
  return st.st_mode & 07777;
}

// A free name beside ziel for a file in transit.
QString temporaerNeben(const QString& ziel, const char* art) {
  const QFileInfo fi(ziel);
  return fi.path() + QStringLiteral("/.") + fi.fileName() + u'.' + QLatin1String(art) + u'-' +
         QString::number(QCoreApplication::applicationPid()) + u'-' +
         QString::number(QRandomGenerator::global()->generate(), 36);
}

bool entferne(const QString& pfad) { return ::unlink(QFile::encodeName(pfad).constData()) == 0; }

// Writes one file by temporary name and rename, so the old one stays whole on failure.
bool schreibeGestuft(UpdateDateisystem& fs, const QString& quelle, const QString& ziel, unsigned modus,
                     QString& fehler) {
  const QString temp = temporaerNeben(ziel, "neu");
  if (!fs.kopiere(quelle, temp, modus, fehler)) return false;
  if (fs.benenneUm(temp, ziel, fehler)) return true;
  entferne(temp);
  return false;
}

bool istUnter(const QString& pfad, const QString& ordner) {
  return pfad == ordner || pfad.startsWith(ordner.endsWith(u'/') ? ordner : ordner + u'/');
}

void zeige(const QString& text, dlg::Typ typ) {
  Nachricht n;
  n.text = text;
  n.typ = typ;
  n.knoepfe = dlg::OK;
  dialoge().zeige(n);
}

void zeigeAbbruch(const QString& text) { zeige(text + kLfCr + kLfCr + kAbbruch, dlg::Typ::Fehler); }

struct Eintrag {
  QString quelle;
  QString ziel;
  unsigned modus = 0644;
  QString neu;  // staged copy
  QString alt;  // the replaced file, kept until the end
  bool gesetzt = false;
  bool freiwillig = false;  // the dated copy: its failure stops nothing
};

struct Plan {
  std::vector<QString> ordner;  // folders to make below the program folder, parents first
  std::vector<Eintrag> dateien;
};

// Collects "Update-Files" and checks every target before anything changes.
bool plane(const QString& quellOrdner, const QString& programmOrdner, UpdateDateisystem& fs, Plan& plan,
           QString& datei, QString& fehler) {
  if (artVon(quellOrdner) != Art::Ordner) {
    datei = quellOrdner;
    fehler = QStringLiteral("Der Ordner ist nicht vorhanden");
    return false;
  }
  QStringList rel;
  QStringList ordnerRel;
  std::function<bool(const QString&)> sammle = [&](const QString& unter) -> bool {
    QDir d(quellOrdner + u'/' + unter);
    const QStringList namen =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : namen) {
      const QString r = unter.isEmpty() ? name : unter + u'/' + name;
      switch (artVon(quellOrdner + u'/' + r)) {
        case Art::Datei: rel << r; break;
        case Art::Ordner:
          ordnerRel << r;
          if (!sammle(r)) return false;
          break;
        case Art::Link:
          datei = quellOrdner + u'/' + r;
          fehler = QStringLiteral("Verkn\u00fcpfungen werden nicht installiert");
          return false;
        default:
          datei = quellOrdner + u'/' + r;
          fehler = QStringLiteral("Keine gew\u00f6hnliche Datei");
          return false;
      }
    }
    return true;
  };
  if (!sammle(QString())) return false;

  // The shipped program files take the program's names; they win over plain
  // files of those names.
  auto zielName = [&](const QString& r, unsigned& modus) -> QString {
    if (r.compare(update::kProgrammGeliefert, Qt::CaseInsensitive) == 0) {
      modus = 0755;
      return update::kProgrammDatei;
    }
    if (r.compare(update::kUninstallGeliefert, Qt::CaseInsensitive) == 0) {
      modus = 0755;
      return update::kUninstallDatei;
    }
    return r;
  };
  QStringList ersetzt;
  for (const QString& r : rel) {
    unsigned m = 0;
    const QString z = zielName(r, m);
    if (z != r) ersetzt << z;
  }

  // A path below the program folder must stay inside it, also through links.
  auto pruefeZiel = [&](const QString& r, bool alsOrdner) -> bool {
    const QString ziel = programmOrdner + u'/' + r;
    const Art art = artVon(ziel);
    datei = ziel;
    if (art == Art::Link) {
      QString wohin = QFileInfo(ziel).canonicalFilePath();
      if (wohin.isEmpty()) wohin = QDir::cleanPath(QFileInfo(ziel).symLinkTarget());
      if (!istUnter(wohin, programmOrdner)) {
        fehler = QStringLiteral("Die Verkn\u00fcpfung f\u00fchrt aus dem Programmordner hinaus");
        return false;
      }
      if (alsOrdner && !QFileInfo(wohin).isDir()) {
        fehler = QStringLiteral("Dort liegt eine Datei statt eines Ordners");
        return false;
      }
      return true;
    }
    if (alsOrdner && art != Art::Fehlt && art != Art::Ordner) {
      fehler = QStringLiteral("Dort liegt eine Datei statt eines Ordners");
      return false;
    }
    if (!alsOrdner && art != Art::Fehlt && art != Art::Datei) {
      fehler = QStringLiteral("Dort liegt ein Ordner statt einer Datei");
      return false;
    }
    return true;
  };
  for (const QString& r : ordnerRel) {
    if (!pruefeZiel(r, true)) return false;
    if (artVon(programmOrdner + u'/' + r) == Art::Fehlt) plan.ordner.push_back(programmOrdner + u'/' + r);
  }
  for (const QString& r : rel) {
    unsigned modus = (modusVon(quellOrdner + u'/' + r) & 0777) | 0600;
    const QString z = zielName(r, modus);
    if (z == r && ersetzt.contains(r, Qt::CaseSensitive)) continue;
    if (!pruefeZiel(z, false)) return false;
    Eintrag e;
    e.quelle = quellOrdner + u'/' + r;
    e.ziel = programmOrdner + u'/' + z;
    e.modus = modus;
    plan.dateien.push_back(e);
  }
  datei.clear();
  return true;
}

qint64 groesseVon(const QString& pfad) {
  struct stat st{};
  if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return qint64(st.st_size);
}

// What a file of this size takes on disk: whole blocks and one for its entry.
qint64 platzFuer(qint64 groesse) {
  constexpr qint64 kBlock = 4096;
  return (groesse + kBlock - 1) / kBlock * kBlock + kBlock;
}

dev_t geraetVon(QString pfad) {
  while (artVon(pfad) == Art::Fehlt && QFileInfo(pfad).path() != pfad) pfad = QFileInfo(pfad).path();
  struct stat st{};
  return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

QString megabyte(qint64 bytes) {
  return QLocale(QLocale::German, QLocale::Germany).toString(double(bytes) / (1024.0 * 1024.0), 'f', 2) +
         QStringLiteral(" MB");
}

// Checks the room before anything changes: the staged new files and the dated
// copy of the old program lie beside the old files until the end, and the
// backup copies the whole folder. Empty when there is room, else the message.
QString pruefePlatz(const Plan& plan, const QString& programmOrdner, const QString& sicherung, UpdateDateisystem& fs) {
  qint64 noetig = 0;
  for (const Eintrag& e : plan.dateien) noetig += platzFuer(groesseVon(e.quelle));
  noetig += platzFuer(groesseVon(programmOrdner + u'/' + update::kProgrammDatei));
  qint64 fuerSicherung = 0;
  if (!sicherung.isEmpty()) {
    QDirIterator it(programmOrdner, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) fuerSicherung += platzFuer(groesseVon(it.next()));
  }
  const bool gemeinsam = !sicherung.isEmpty() && geraetVon(sicherung) == geraetVon(programmOrdner);
  if (gemeinsam) noetig += fuerSicherung;
  auto pruefe = [&](const QString& ort, qint64 bedarf) -> QString {
    qint64 frei = 0;
    QString grund;
    if (!fs.freierPlatz(ort, frei, grund))
      return QStringLiteral("Der freie Speicherplatz in \"") + ort + QStringLiteral("\" kann nicht ermittelt werden: ") +
             grund;
    if (frei >= bedarf) return {};
    return QStringLiteral("Nicht gen\u00fcgend freier Speicherplatz in \"") + ort + QStringLiteral("\": ben\u00f6tigt werden ") +
           megabyte(bedarf) + QStringLiteral(", frei sind ") + megabyte(frei) + u'.';
  };
  QString meldung = pruefe(programmOrdner, noetig);
  if (meldung.isEmpty() && !sicherung.isEmpty() && !gemeinsam) meldung = pruefe(sicherung, fuerSicherung);
  return meldung;
}

// A second name for the file at ziel: a hard link, or a copy where the file
// system has none.
bool bewahre(UpdateDateisystem& fs, const QString& ziel, const QString& alt, QString& fehler) {
  if (::link(QFile::encodeName(ziel).constData(), QFile::encodeName(alt).constData()) == 0) return true;
  return fs.kopiere(ziel, alt, modusVon(ziel), fehler);
}

void raeumeAuf(Plan& plan) {
  for (Eintrag& e : plan.dateien)
    if (!e.neu.isEmpty() && !e.gesetzt) entferne(e.neu);
  for (auto it = plan.ordner.rbegin(); it != plan.ordner.rend(); ++it)
    ::rmdir(QFile::encodeName(*it).constData());
}

// A replaced file that could not be put back: the new one holds its name, the
// old one stays under its second name.
struct Behalten {
  QString ziel;
  QString alt;
};

// All files under temporary names first, then renamed into place; on failure
// everything replaced is put back and nothing new stays, except where a way
// back fails (behalten).
bool fuehreAus(Plan& plan, UpdateDateisystem& fs, QString& datei, QString& fehler, std::vector<Behalten>& behalten) {
  for (const QString& o : plan.ordner) {
    if (::mkdir(QFile::encodeName(o).constData(), 0777) != 0 && errno != EEXIST) {
      datei = o;
      fehler = systemFehler();
      raeumeAuf(plan);
      return false;
    }
  }
  for (Eintrag& e : plan.dateien) {
    if (!e.neu.isEmpty() || e.freiwillig) continue;
    const QString temp = temporaerNeben(e.ziel, "neu");
    if (!fs.kopiere(e.quelle, temp, e.modus, fehler)) {
      datei = e.ziel;
      raeumeAuf(plan);
      return false;
    }
    e.neu = temp;
  }
  bool ok = true;
  for (Eintrag& e : plan.dateien) {
    if (e.neu.isEmpty()) continue;
    if (e.freiwillig && artVon(e.ziel) != Art::Fehlt && artVon(e.ziel) != Art::Datei) {
      entferne(e.neu);
      e.neu.clear();
      continue;
    }
    QString grund;
    // The old file keeps its place and gets a second name; the rename of the
    // new file then replaces it in one step, so no failure leaves the name empty.
    if (artVon(e.ziel) != Art::Fehlt) {
      const QString alt = temporaerNeben(e.ziel, "alt");
      if (bewahre(fs, e.ziel, alt, grund)) e.alt = alt;
      else ok = false;
    }
    if (ok && !fs.benenneUm(e.neu, e.ziel, grund)) {
      ok = false;
      if (!e.alt.isEmpty()) entferne(e.alt);
      e.alt.clear();
    }
    if (!ok && e.freiwillig) {
      entferne(e.neu);
      e.neu.clear();
      ok = true;
      continue;
    }
    if (!ok) {
      datei = e.ziel;
      fehler = grund;
      break;
    }
    e.gesetzt = true;
  }
  if (!ok) {
    for (auto it = plan.dateien.rbegin(); it != plan.dateien.rend(); ++it) {
      if (!it->gesetzt) continue;
      QString grund;
      if (!it->alt.isEmpty()) {
        // A failed way back leaves the new file under the name and the old one
        // under its second name: never the last copy of anything is removed.
        if (!fs.benenneUm(it->alt, it->ziel, grund)) behalten.push_back({it->ziel, it->alt});
      } else if (!(it->freiwillig && !behalten.empty())) {
        // The dated copy of the old program stays when something could not be put back.
        entferne(it->ziel);
      }
      it->gesetzt = false;
      it->neu.clear();
    }
    raeumeAuf(plan);
    return false;
  }
  for (const Eintrag& e : plan.dateien)
    if (!e.alt.isEmpty()) entferne(e.alt);
  return true;
}

} // namespace

void WarteMilliSekunden(int ms) {
  if (ms < 1) return;
  const qint64 start = uhr().tickMs();
  for (qint64 vergangen = 0; vergangen < ms; vergangen = uhr().tickMs() - start)
    uhr().schlafe(int(qMin<qint64>(ms - vergangen, 50)));
}

QString DatierteKopie(const QDate& tag) { return update::kProgrammDatei + QStringLiteral("-bis") + tag.toString(QStringLiteral("yyyyMMdd")); }

bool KopiereOrdnerBaum(const QString& quelle, const QString& ziel, UpdateDateisystem& fs, QString& fehler) {
  if (artVon(ziel) == Art::Fehlt && !QDir().mkpath(ziel)) {
    fehler = ziel + QStringLiteral(": ") + systemFehler();
    return false;
  }
  if (artVon(ziel) != Art::Ordner) {
    fehler = ziel + QStringLiteral(": Kein Ordner");
    return false;
  }
  const QStringList namen = QDir(quelle).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : namen) {
    const QString q = quelle + u'/' + name;
    const QString z = ziel + u'/' + name;
    QString grund;
    switch (artVon(q)) {
      case Art::Datei:
        if (artVon(z) == Art::Ordner) grund = QStringLiteral("Dort liegt ein Ordner statt einer Datei");
        else schreibeGestuft(fs, q, z, modusVon(q), grund);
        break;
      case Art::Ordner:
        if (!KopiereOrdnerBaum(q, z, fs, fehler)) return false;
        ::chmod(QFile::encodeName(z).constData(), modusVon(q) & 0777);
        break;
      case Art::Link: {
        char puffer[4096];
        const ssize_t n = ::readlink(QFile::encodeName(q).constData(), puffer, sizeof puffer - 1);
        if (n < 0) {
          grund = systemFehler();
          break;
        }
        const Art vorher = artVon(z);
        if (vorher == Art::Ordner) {
          grund = QStringLiteral("Dort liegt ein Ordner statt einer Verkn\u00fcpfung");
          break;
        }
        if (vorher != Art::Fehlt) entferne(z);
        if (::symlink(QByteArray(puffer, int(n)).constData(), QFile::encodeName(z).constData()) != 0) grund = systemFehler();
        break;
      }
      default:
        break;  // sockets and pipes are no part of a program
    }
    if (!grund.isEmpty()) {
      fehler = z + QStringLiteral(": ") + grund;
      return false;
    }
  }
  return true;
}

bool InstallFiles(const QString& programmOrdner, const QString& wizardOrdner, const InstallationsHaken& haken,
                  UpdateDateisystem& fs) {
  auto schritt = [&](int n) {
    if (haken.fortschritt) haken.fortschritt(n);
    if (haken.verarbeite) haken.verarbeite();
  };
  QString f = programmOrdner;
  if (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
  // Links in the folder's own path are resolved once; below it none is followed out.
  const QString kanonisch = QFileInfo(f).canonicalFilePath();
  if (!kanonisch.isEmpty()) f = kanonisch;
  const QString quellOrdner = QDir::cleanPath(wizardOrdner + u'/' + update::kUpdateOrdner);
  const QString kopierFehler = QStringLiteral("Unerwarteter Fehler, die Installationsdateien konnten nicht Kopiert werden!");

  Plan plan;
  QString datei, fehler;
  if (!plane(quellOrdner, f, fs, plan, datei, fehler)) {
    zeigeAbbruch(kopierFehler + kLfCr + kLfCr + u'"' + datei + QStringLiteral("\": ") + fehler);
    return false;
  }

  Nachricht frage;
  frage.text = QStringLiteral("M\u00f6chten Sie vor dem Update eine Sicherung Ihres kompletten Programmes erstellen?");
  frage.typ = dlg::Typ::Bestaetigung;
  frage.knoepfe = dlg::Ja | dlg::Nein | dlg::Abbrechen;
  const int antwort = dialoge().zeige(frage);
  if (antwort != dlg::Ja && antwort != dlg::Nein) return false;
  const QString sicherung = f + QStringLiteral(" - Kopie vor dem Update");
  if (const QString platz = pruefePlatz(plan, f, antwort == dlg::Ja ? sicherung : QString(), fs); !platz.isEmpty()) {
    zeigeAbbruch(platz);
    return false;
  }
  if (antwort == dlg::Ja) {
    QString grund;
    if (!KopiereOrdnerBaum(f, sicherung, fs, grund)) {
      zeigeAbbruch(QStringLiteral("Unerwarteter Fehler, Programmordnersicherung konnte nicht Kopiert werden!") + kLfCr +
                   kLfCr + grund);
      return false;
    }
    zeige(QStringLiteral("Sicherungskopie \"") + sicherung + QStringLiteral("\" wurde angelegt!") + kLfCr + kLfCr +
              QStringLiteral("Diesen Ordner k\u00f6nnen Sie nach dem Update und Programmtest wieder l\u00f6schen!"),
          dlg::Typ::Information);
  }

  if (haken.zeigeStatus) haken.zeigeStatus(true);
  if (haken.verarbeite) haken.verarbeite();
  WarteMilliSekunden(500);
  schritt(10);

  if (!QDir().mkpath(f)) {
    zeigeAbbruch(QStringLiteral("Unerwarteter Fehler, das Installationsverzeichnis \"") + f +
                 QStringLiteral("/\" konnte nicht erstellt werden!"));
    return false;
  }
  // The dated copy of the old program goes in with the new files (and back out
  // with them on failure); when it cannot be made, the update goes on without it.
  const QString alt = f + u'/' + update::kProgrammDatei;
  if (artVon(alt) == Art::Datei) {
    Eintrag e;
    e.quelle = alt;
    e.ziel = f + u'/' + DatierteKopie(uhr().jetzt().date());
    e.modus = modusVon(alt);
    e.freiwillig = true;
    const QString temp = temporaerNeben(e.ziel, "neu");
    QString egal;
    if (fs.kopiere(e.quelle, temp, e.modus, egal)) e.neu = temp;
    plan.dateien.insert(plan.dateien.begin(), e);
  }
  schritt(10);

  std::vector<Behalten> behalten;
  if (!fuehreAus(plan, fs, datei, fehler, behalten)) {
    QString text = kopierFehler + kLfCr + kLfCr + u'"' + datei + QStringLiteral("\": ") + fehler;
    for (const Behalten& b : behalten)
      text += kLfCr + kLfCr + QStringLiteral("Die bisherige Datei \"") + b.ziel +
              QStringLiteral("\" konnte nicht zur\u00fcckgestellt werden, sie liegt unter \"") + b.alt + QStringLiteral("\".");
    zeigeAbbruch(text);
    return false;
  }
  schritt(20);
  schritt(25);
  schritt(5);
  schritt(5);
  schritt(10);
  WarteMilliSekunden(500);
  schritt(15);
  WarteMilliSekunden(500);
  zeige(QStringLiteral("Update hat alle Dateien erfolgreich installiert!"), dlg::Typ::Information);
  if (haken.zeigeStatus) haken.zeigeStatus(false);
  return true;
}
