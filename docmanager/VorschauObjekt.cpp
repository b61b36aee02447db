#include "docmanager/VorschauObjekt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

constexpr uint32_t kDateisystem = 0x40000000;

bool IstImArchiv(const TVorschauListenStand& s) { return s.XPZipDateiAktiv && !s.XPZipDateiAktivName.isEmpty(); }

// An entry path as the archive names it: "\" and "/" separate; relative, no "..", no NUL.
QString SichererRelativerPfad(const QString& name) {
  QString pfad = name;
  pfad.replace(u'\\', u'/');
  if (pfad.startsWith(u'/') || (pfad.size() >= 2 && pfad[1] == u':') || pfad.contains(QChar(0))) return {};
  QStringList teile;
  for (const QString& teil : pfad.split(u'/', Qt::SkipEmptyParts)) {
    if (teil == QStringLiteral("..")) return {};
    if (teil != QStringLiteral(".")) teile << teil;
  }
  return teile.join(u'/');
}

void ArchivEintragVorbereiten(TVorschauObjekt& o, const QString& tempPfad, const QString& archiv, const QString& eintrag) {
  QString ordner;
  o.Objekt = ArchivEintragZiel(tempPfad, archiv, eintrag, &ordner);
  if (o.Objekt.isEmpty()) {
    o.Ergebnis = TFindeErgebnis::Fehler;
    return;
  }
  o.Extrahieren = true;
  o.Archivname = archiv;
  o.Zielverzeichnis = ordner;
  o.Eintrag = eintrag;
}

TVorschauObjekt Ordnerliste(const TVorschauListenStand& s, const TLinkAufloeser& link) {
  TVorschauObjekt o;
  const bool vt3 = s.Liste == TVorschauListe::Ordner3;
  o.ZeitVorschauStoppen = vt3 && s.ZeitVorschauAktiv;
  const bool zeit = s.ZeitVorschauAktiv && !vt3;
  if (!s.MitSender && s.Markiert > 1 && (vt3 || !zeit)) return o;
  if (!s.HatFokus) {
    if (zeit) o.Ergebnis = TFindeErgebnis::NaechsteDatei;
    return o;
  }
  o.Objekt = s.Pfad;
  if (s.OrdnerErlaubt && s.Typ == 1 && s.NachEndung) {
    o.IstOrdner = true;
    o.Einfuegen = s.Attr & kDateisystem;
    o.ArchivStand = true;
    o.XPZipDateiAktiv = s.XPZipDateiAktiv;
    o.XPZipDateiAktivName = s.XPZipDateiAktivName;
    o.XPZipDateiAktivOrdner = IstImArchiv(s) ? s.Pfad : s.XPZipDateiAktivOrdner;
    o.Ergebnis = TFindeErgebnis::Objekt;
    return o;
  }
  if (s.Typ == 1 || s.Typ == 3 || s.Typ == 4) {
    if (zeit) o.Ergebnis = TFindeErgebnis::NaechsteDatei;
    return o;
  }
  o.Ergebnis = TFindeErgebnis::Objekt;
  bool aufgeloest = false;
  QString ziel;
  bool zielOrdner = false;
  if (s.NachEndung && link && link(s.Pfad, ziel, zielOrdner)) {
    aufgeloest = true;
    o.Objekt = ziel;
    if (zielOrdner) o.IstOrdner = o.Einfuegen = true;
  }
  if (!aufgeloest && IstImArchiv(s))
    ArchivEintragVorbereiten(o, s.TempPfad, s.XPZipDateiAktivName, s.XPZipDateiAktivOrdner + s.DisplayName);
  return o;
}

TVorschauObjekt Zuordnungsliste(const TVorschauListenStand& s, const TLinkAufloeser& link) {
  TVorschauObjekt o;
  if (!s.MitSender && s.Markiert > 1 && !s.ZeitVorschauAktiv) return o;
  if (!s.HatFokus) {
    if (s.ZeitVorschauAktiv) o.Ergebnis = TFindeErgebnis::NaechsteDatei;
    return o;
  }
  const QString ordner = s.Ordner.isEmpty() || s.Ordner.endsWith(u'/') ? s.Ordner : s.Ordner + u'/';
  if (!s.Datei.isEmpty()) {
    o.Ergebnis = TFindeErgebnis::Objekt;
    o.Objekt = ordner + s.Datei;
    QString ziel;
    bool zielOrdner = false;
    // A link to a folder is not followed here.
    if (s.NachEndung && link && link(o.Objekt, ziel, zielOrdner) && !zielOrdner) o.Objekt = ziel;
    return o;
  }
  if (s.ZeitVorschauAktiv) {
    o.Ergebnis = TFindeErgebnis::NaechsteDatei;
    return o;
  }
  if (!(s.OrdnerErlaubt && s.NachEndung)) return o;
  o.Ergebnis = TFindeErgebnis::Objekt;
  o.Objekt = ordner;
  o.IstOrdner = o.Einfuegen = true;
  return o;
}

TVorschauObjekt Archivtabelle(const TVorschauListenStand& s) {
  TVorschauObjekt o;
  o.ZeitVorschauStoppen = s.ZeitVorschauAktiv;
  if (!s.HatFokus || s.Eintrag.isEmpty()) {
    o.Ergebnis = TFindeErgebnis::Fehler;
    return o;
  }
  o.Ergebnis = TFindeErgebnis::Objekt;
  ArchivEintragVorbereiten(o, s.TempPfad, s.Archiv, s.Eintrag);
  return o;
}

QSet<QString>& Kopien() {
  static QSet<QString> kopien;
  return kopien;
}
QString& KopienWurzel() {
  static QString wurzel;
  return wurzel;
}

}  // namespace

TVorschauObjekt VorschauObjektFinden(const TVorschauListenStand& s, const TLinkAufloeser& link) {
  switch (s.Liste) {
    case TVorschauListe::Ordner1:
    case TVorschauListe::Ordner3: return Ordnerliste(s, link);
    case TVorschauListe::Zuordnung: return Zuordnungsliste(s, link);
    case TVorschauListe::Archiv: return Archivtabelle(s);
    case TVorschauListe::Keine: break;
  }
  TVorschauObjekt o;
  o.Ergebnis = TFindeErgebnis::Objekt;  // an empty object: " Keine Vorschau "
  return o;
}

QString ArchivEintragZiel(const QString& tempPfad, const QString& archiv, const QString& eintrag, QString* ordner) {
  if (tempPfad.isEmpty()) return {};
  QString name = QFileInfo(archiv).fileName();
  if (const qsizetype punkt = name.lastIndexOf(u'.'); punkt > 0) name.truncate(punkt);
  const QString unter = SichererRelativerPfad(name);
  const QString rel = SichererRelativerPfad(eintrag);
  if (unter.isEmpty() || unter.contains(u'/') || rel.isEmpty()) return {};
  const QString wurzel = tempPfad.endsWith(u'/') ? tempPfad : tempPfad + u'/';
  if (ordner) *ordner = wurzel + unter + u'/';
  return wurzel + unter + u'/' + rel;
}

void MerkeVorschauKopie(const QString& datei, const QString& tempPfad) {
  if (Kopien().isEmpty() && QCoreApplication::instance())
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { EntferneVorschauKopien(); });
  Kopien().insert(datei);
  KopienWurzel() = QDir::cleanPath(tempPfad);
}

void EntferneVorschauKopien() {
  const QString wurzel = KopienWurzel();
  for (const QString& datei : std::as_const(Kopien())) {
    const QFileInfo info(datei);
    // Only what lies below the temporary folder, and never through a link.
    if (wurzel.isEmpty() || !QDir::cleanPath(datei).startsWith(wurzel + u'/')) continue;
    if (info.isFile() || info.isSymLink()) QFile::remove(datei);
    for (QString ordner = QDir::cleanPath(info.absolutePath()); ordner.startsWith(wurzel + u'/');
         ordner = QFileInfo(ordner).absolutePath())
      if (!QDir().rmdir(ordner)) break;
  }
  Kopien().clear();
}

TNaechsterEintrag NaechsterEintrag(int anzahl, QList<int> markiert, int fokus) {
  TNaechsterEintrag n;
  std::sort(markiert.begin(), markiert.end());
  if (markiert.size() > 1) {
    if (fokus < 0) return n;
    const auto danach = std::upper_bound(markiert.begin(), markiert.end(), fokus);
    if (danach == markiert.end()) return n;
    n.Stopp = false;
    n.Fokus = *danach;
    return n;
  }
  if (anzahl <= 0) return n;
  const int start = markiert.size() == 1 && fokus >= 0 ? fokus : 0;
  if (start + 1 >= anzahl) return n;
  n.Stopp = false;
  n.Fokus = start + 1;
  n.NurDiesen = true;
  return n;
}
