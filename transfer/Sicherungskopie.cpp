/*
 * Derives the names of a backup and its companion files from a program's full name and a set of
 * rules, then makes the copies through one shared copy routine. The same rules must go to naming,
 * copying and later deletion, or a companion is looked for under another name. A backup passes the
 * on/off switch, the write-protection test, folder creation and the copy in that order, and the
 * first failure is reported and ends it. Nothing is remembered between calls; the files found on
 * disk decide the result.
 */
#include "transfer/Sicherungskopie.h"

#include "platform/DateiSchreiber.h"
#include "settings/MaschinenEinstellungen.h"
#include "common/DateiVorlage.h"
#include "common/Mil_VAR.h"
#include "platform/SystemFehler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

const QString kFehler119 = QStringLiteral("Fehler (119) Sicherungsdatei erstellen");
constexpr qint64 kKopierBlock = 1 << 20;  // bytes per read while copying
// Caps only the part used inside companion names; the backup itself gets the whole extension.
constexpr qsizetype kMaxEndungOhnePunkt = 10;

bool IstAbsolut(const QString& t) { return t.startsWith(u'/'); }

// Copies quelle over ziel through a temporary file, so ziel is replaced only
// by a complete copy; the copy keeps the source's modification time.
bool KopiereErsetzend(const QString& quelle, const QString& ziel, QString& fehler) {
  errno = 0;  // the reason of a failure is the number its call leaves
  QFile ein(quelle);
  if (!ein.open(QIODevice::ReadOnly)) {
    fehler = DateiFehlerGrund(ein);
    return false;
  }
  TDateiSchreiber aus(ziel);
  if (!aus.open(QIODevice::WriteOnly)) {
    fehler = aus.Fehler();
    return false;
  }
  while (!ein.atEnd()) {
    const QByteArray block = ein.read(kKopierBlock);
    // An empty block alone is no failure: without an error it writes zero bytes and the loop asks
    // atEnd again. An empty source skips the loop and still commits an empty copy.
    if (block.isEmpty() && ein.error() != QFileDevice::NoError) {
      fehler = DateiFehlerGrund(ein);
      aus.cancelWriting();
      return false;
    }
    // A short write counts as a failure too, so a partly written block never reaches the commit.
    if (aus.write(block) != block.size()) {
      fehler = aus.Fehler();
      aus.cancelWriting();
      return false;
    }
  }
  const QDateTime geaendert = QFileInfo(quelle).lastModified();
  if (!aus.commit()) {
    fehler = aus.Fehler();
    return false;
  }
  QFile kopie(ziel);
  // ReadWrite keeps the content, where WriteOnly alone would truncate the finished copy. A time
  // that cannot be set is ignored, since the data is already in place.
  if (kopie.open(QIODevice::ReadWrite)) kopie.setFileTime(geaendert, QFileDevice::FileModificationTime);
  return true;
}

} // namespace

SicherungsRegeln SicherungsRegelnAus(const MachineSettings& e, const QString& DatenEXTDoku) {
  // KanalModus is not filled here and stays false; a background channel has to set it on the
  // result.
  SicherungsRegeln r;
  r.BAKDateiErstellen = e.U.BAKDateiErstellen;
  r.SicherungskopieModifizierung = e.U.SicherungskopieModifizierung;
  r.DatenEXTKopie = e.F.DatenEXTKopie;
  r.DatenEXTBem = e.F.DatenEXTBem;
  r.DatenEXTDoku = DatenEXTDoku;
  r.DatenEXTSichern = e.F.DatenEXTSichern;
  return r;
}

SicherungsNamen BildeSicherungsNamen(const QString& Datei, const SicherungsRegeln& Regeln) {
  // Either separator ends the folder part: "/nc/X.CNC" gives t = 3, folder "/nc/" and name
  // "X.CNC". Without a separator t is -1, so the folder is empty and the whole text is the name.
  const qsizetype t = qMax(Datei.lastIndexOf(u'/'), Datei.lastIndexOf(u'\\'));
  const QString ordner = Datei.left(t + 1);
  const QString basis = DateinameOhneExtSichern(Datei.mid(t + 1), Regeln.DatenEXTSichern);
  QString vorlage = ErweitereDateinamenVorlage(Regeln.SicherungskopieModifizierung, basis, false);
  // This must come before the drive and root tests, because IstAbsolut knows only "/".
  // "D:\Sicherung\X" becomes "D:/Sicherung/X", then "/Sicherung/X", which counts as absolute.
  vorlage.replace(u'\\', u'/');
  // "D:\Sicherung\..." names a drive; Linux has one root.
  if (vorlage.size() >= 2 && vorlage[1] == u':' && vorlage[0].isLetter()) vorlage = vorlage.mid(2);
  // A relative result, subfolders included, lands below the program's folder.
  const QString ort = IstAbsolut(vorlage) ? vorlage : ordner + vorlage;
  // ".BAK" gives "-BAK". With a template result of "(X)" in "/nc/", the backup is "/nc/(X).BAK"
  // and its remark copy "/nc/(X)-BAK.BEM". BegleitdateiName builds the same suffix, so change both
  // together.
  const QString endung = u'-' + Regeln.DatenEXTKopie.mid(1, kMaxEndungOhnePunkt);
  const QString begleit = ort + endung;
  SicherungsNamen n;
  n.Kopie = ort + Regeln.DatenEXTKopie;
  n.BemKopie = (Regeln.KanalModus ? ordner + basis + endung : begleit) + Regeln.DatenEXTBem;
  n.DokuKopie = begleit + Regeln.DatenEXTDoku;
  n.BemQuelle = ordner + basis + Regeln.DatenEXTBem;
  n.DokuQuelle = ordner + basis + Regeln.DatenEXTDoku;
  return n;
}

QString BegleitdateiName(const QString& Datei, const QString& Endung, const SicherungsRegeln& Regeln) {
  const QString basis = DateinameOhneExtSichern(Datei, Regeln.DatenEXTSichern);
  const qsizetype punkt = Datei.lastIndexOf(u'.');
  const qsizetype trenner = qMax(Datei.lastIndexOf(u'/'), Datei.lastIndexOf(u'\\'));
  // The point must lie behind the last separator: in "/nc.BAK/X" it belongs to the folder, so X is
  // treated as a program.
  const bool kopie = !Regeln.DatenEXTKopie.isEmpty() && punkt > trenner &&
                     QStringView(Datei).mid(punkt).compare(Regeln.DatenEXTKopie, Qt::CaseInsensitive) == 0;
  if (!kopie) return basis + Endung;
  return basis + u'-' + Regeln.DatenEXTKopie.mid(1, kMaxEndungOhnePunkt) + Endung;
}

void LoescheBegleitdatei(const QString& Datei, const QString& Endung, const SicherungsRegeln& Regeln) {
  if (Datei.isEmpty()) return;
  const QString begleiter = BegleitdateiName(Datei, Endung, Regeln);
  if (QFileInfo(begleiter).isFile()) QFile::remove(begleiter);
}

SicherungsErgebnis ErstelleBAKDatei(const QString& Datei, const SicherungsRegeln& Regeln,
                                    const TransferUmgebung& Umgebung) {
  if (!Regeln.BAKDateiErstellen) return SicherungsErgebnis::Aus;
  QString kopieName;
  try {
    const SicherungsNamen n = BildeSicherungsNamen(Datei, Regeln);
    kopieName = n.Kopie;
    // Both write protections are tested before anything changes.
    for (const QString& geschuetzt : {n.Kopie, Datei}) {
      if (IstDateiSchreibgeschuetzt(geschuetzt)) {
        Umgebung.meldeFehler(kFehler119, QStringLiteral("Fehler beim erstellen der Sicherungsdatei (") + geschuetzt +
                                             QStringLiteral(") ist schreibgeschützt!"));
        return SicherungsErgebnis::Fehler;
      }
    }
    // This value stays when Datei is no regular file; the companion files below are still copied
    // then.
    SicherungsErgebnis ergebnis = SicherungsErgebnis::KeinProgramm;
    if (QFileInfo(Datei).isFile()) {
      const QString kopieOrdner = QFileInfo(n.Kopie).absolutePath();
      QString fehler;
      // The copy is tried only once the folder exists. Either failure leaves ergebnis unchanged
      // and fills fehler, so the one test below reports both.
      if (QString grund; !ErstelleOrdner(kopieOrdner, &grund)) {
        fehler = QStringLiteral("Verzeichnis ") + kopieOrdner + QStringLiteral(" kann nicht erstellt werden! ") + grund;
      } else if (KopiereErsetzend(Datei, n.Kopie, fehler)) {
        ergebnis = SicherungsErgebnis::Erstellt;
      }
      if (ergebnis != SicherungsErgebnis::Erstellt) {
        Umgebung.meldeFehler(kFehler119, QStringLiteral("Fehler beim erstellen der Sicherungsdatei (") + n.Kopie +
                                             QStringLiteral(")! ") + fehler);
        return SicherungsErgebnis::Fehler;
      }
    }
    // Companion files follow silently; a program without remark keeps an older remark copy.
    QString egal;
    if (QFileInfo(n.BemQuelle).isFile()) KopiereErsetzend(n.BemQuelle, n.BemKopie, egal);
    if (QFileInfo(n.DokuQuelle).isFile()) KopiereErsetzend(n.DokuQuelle, n.DokuKopie, egal);
    return ergebnis;
  } catch (const std::exception& e) {
    // kopieName is still empty here if building the names itself threw.
    Umgebung.meldeFehler(kFehler119, QStringLiteral("Fehler beim erstellen der Sicherungsdatei (") + kopieName +
                                         QStringLiteral(")! ") + QString::fromLocal8Bit(e.what()));
    return SicherungsErgebnis::Fehler;
  }
}

QString BakInfoText(const QString& DatenEXTKopie) {
  return QStringLiteral("Info: vor dem Sichern, wurde vom bereits vorhandenen Programm eine Sicherungskopie (") +
         DatenEXTKopie + QStringLiteral(") erstellt!");
}

bool IstDateiSchreibgeschuetzt(const QString& Datei) {
  try {
    return DateiIstSchreibgeschuetzt(Datei);
  } catch (...) {
    // A test that throws does not stop the backup; if the copy then fails, KopiereErsetzend
    // supplies the reason.
    return false;
  }
}
