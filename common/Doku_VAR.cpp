/*
 * Holds the shared settings, folders and dialog filters, and resolves link files.
 * InitDokuVariablen fills the globals: the type lists pass through ErstelleTypFilter, most of the
 * results are joined into FilterAlle, and the settings file comes last because its path needs
 * DokuProgPfad. The link part stands apart: LeseVerknuepfung follows a symbolic link or reads a
 * ".desktop" file through LeseDesktopEintrag, has its Exec line split by zerlegeExec, and then
 * looks at the target on disk.
 */
#include "common/Doku_VAR.h"

#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <stdexcept>
#include <unistd.h>

TMemIniFile* UserIni = nullptr;
QString DokuProgPfad;
QString DokuTempPfad;
QString FilterAlleDateien;
QString FilterText, FilterBinaer, FilterDokumente, FilterArchiv, FilterPDF, FilterBild, FilterMedia;
QString FilterAlle;
QString FilterArchivZusatz;
QString FilterBildSichern;
int FilterIndexIcoOhneTransparenz = 0;
TextDatei DokuTextDatei;
int PingTimeout = 500;

bool AnsichtAllesSichern = false;
bool AnsichtFensterPosUndGroeseSichern = true;
bool AnsichtFensterAufteilungSichern = false;
bool AnsichtPfadEinstellungenSichern = false;
bool AnsichtVorschauEinstelungenSichern = false;
bool OptionBildAnsicht = true;
bool OptionBildEinrichten = true;
bool OptionVergleich = true;
bool OptionDokuManager1 = true, OptionDokuManager2 = true, OptionDokuManager3 = true, OptionDokuManager4 = false;
bool AbWindowsXP = false;

const char* const kListeText =
    "F,FTXT,FINI,FLOG,FBAT,FCMD,FBAK,FINF,FTEX,FPAS,FDFM,FDPR,FDPK,FDSK,FCFG,FDOF,FDPROJ,FXFM,FPRG,FINC,FC,FCC,FCPP,"
    "FCXX,FH,FHH,FHPP,FHXX,FVBS,FASM,FASC,FFOR,FST,FISS,FRC,"
    "FX3D,FBEM,FMPF,FCNC,FCAN,FDAT,FPIT,FNCP,NWD,FNC,FCS,FDWS,FJAVA,FPL,FPM,FCGI,FHTM,FHTML,FMHTML,FMHT,FXML,FXSD,"
    "FXSL,FXSLT,FDTD,FURL,DSQL,FPHP,FPHP3,FPHTML,FCSS,FJS,";
const char* const kListeBinaer = "F,FEXE,FDLL,FBIN,FCOM,";
const char* const kListeDokumente =
    "F,FRTF,FDOC,FDOCX,FDOCM,FDOT,FWPS,FXL,FXLS,FXLSX,FXLSB,FXLSM,FXLT,FXLTX,FXLTM,FXLA,FXLAM,FXLM,FXLC,FXLW,FODC,"
    "FUXDCPUP,FPPT,FPPTX,FPPTM,FPPS,FPPSX,FPPSM,FPOT,FPOTX,FPOTM,FXSN,FXSF,FMDB,FADB,FMDA,FMDE,FADE,";
const char* const kListeArchiv =
    "F,FZIP,FJAR,FXPI,F7Z,FTAR,FGZ,FGZIP,FTGZ,FTPZ,FBZ2,FBZIP2,FTBZ2,FTBZ,FRAR,FARJ,FZ,FTAZ,FLZH,FLHA,FCAB,FLZMA,FXZ,"
    "FPPMD,"
    "FSWF,FVHD,FXAR,FDMG,FMSI,FWIM,FSWM,FISO,FCHM,FCHI,FCHQ,FCHW,FHXS,FHXI,FHXR,FHXQ,FHXW,FLIT,FRPM,FDEB,FCPIO,";
const char* const kListeOffice = "F,FDOC,FDOCX,FXLS,FXLSX,FPPT,FPPTX,";
const char* const kListePDF = "F,FPDF,";
const char* const kListeBild =
    "F,FBMP,FICO,FWMF,FEMF,FJPG,FJPEG,FRLE,FTGA,FTIFF,FTIF,FFAX,FSCR,FRGB,FPSD,FPIC,FPCD,FGIF,FCUR,"
    "FJFIF,FJPE,FDIB,FWIN,FVST,FVDA,FICB,FEPS,FPCX,FPCC,FRPF,FRLA,FSGI,FRGBA,FBW,FPHIC,FPDD,FPPM,FPGM,FPBM,FHIC,FCEL,"
    "FCUT,FPSP,FPNG,FMNG,FJ2C,FJNG,FJ2K,FJP2,FPFM,FRAS,FTARGA,FWBMP,FXBM,FXPM,FDXF,FRAW,";
const char* const kListeMedia =
    "F,FAVI,FMPG,FMPEG,FMPE,FMPV,FMP3,FMP2,FMP1,FM1V,FM2V,FMPV2,FMP2V,FMPA,FM1A,FM2A,FASF,FLSF,FLSX,FIVF,FWAV,FMID,"
    "FMIDI,FRMI,FKAR,FAIF,FAIFC,FWTV,"
    "FAIFF,FAU,FSND,FMOV,FQT,F3GP,F3GP2,F3G2,F3GPP,FRA,FRM,FRAM,FRMVB,FRPM,FRT,FRP,FSMI,FSMIL,FROQ,FASX,FM3U,FPLS,"
    "FWVX,FWAX,FWMX,FWMV,FWMA,FWMP,FWM,FCDA,FAC3,FDTS,FVOB,FIFO,FD2V,FFLI,FFLC,FDDS,FG3,FEXR,FHDR,FLBM,";

// For the name "X" and the list "F,FZIP,0RAR,FTAR," the result is "X (*.ZIP,*.TAR)|*.ZIP;*.TAR;":
// the shown part separates with commas, the pattern part ends each item with a semicolon.
QString ErstelleTypFilter(const QString& name, const QString& liste) {
  // The test for empty must come first, since front() may not be called on an empty string.
  if (liste.isEmpty() || liste.front() == u'0') return {};
  QString gezeigt;
  QString muster;
  // mid(2) cuts off the flag of the whole list and its comma. The comma at the end of a list
  // yields one empty last item, which the size test below drops.
  const QStringList eintraege = liste.mid(2).split(u',');
  for (const QString& e : eintraege) {
    if (e.size() < 2 || e.front() == u'0') continue;  // switched off, or no extension
    const QString ext = e.mid(1);
    if (!gezeigt.isEmpty()) gezeigt += u',';
    gezeigt += QStringLiteral("*.") + ext;
    muster += QStringLiteral("*.") + ext + u';';
  }
  // With every item off, a bare name without patterns would be no usable filter; the empty result
  // lets InitDokuVariablen leave the kind out of FilterAlle.
  if (gezeigt.isEmpty()) return {};
  return name + QStringLiteral(" (") + gezeigt + QStringLiteral(")|") + muster;
}

namespace {
// A folder that only its owner can enter; created when missing.
bool istPrivaterOrdner(const QString& pfad) {
  // mkpath also succeeds for a folder that is already there, so the owner and type still have to
  // be checked afterwards.
  if (!QDir().mkpath(pfad)) return false;
  const QFileInfo fi(pfad);
  // isDir and ownerId look through a symbolic link at its target, hence the separate link test; a
  // link is refused even if it leads to a folder of the same user.
  if (fi.isSymLink() || !fi.isDir() || fi.ownerId() != static_cast<uint>(::geteuid())) return false;
  // The rights are narrowed on an existing folder too. If that fails, the caller falls back to a
  // fresh temporary folder.
  return QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString ermittleTempOrdner() {
  const QString cache = GebeSpezialOrdner(SpezialOrdner::Verlauf);
  if (!cache.isEmpty()) {
    const QString p = cache + QStringLiteral("/Millora/Temp");
    if (istPrivaterOrdner(p)) return p;
  }
  // No usable cache folder: a fresh private folder below the system's temporary folder.
  QTemporaryDir neu(QDir::tempPath() + QStringLiteral("/Millora-XXXXXX"));
  // The object goes out of scope on return and would otherwise delete the folder whose path is
  // being handed out.
  neu.setAutoRemove(false);
  return neu.isValid() ? neu.path() : QString();
}
} // namespace

void InitDokuVariablen() {
  FilterAlleDateien = QStringLiteral("Alle-Dateien (*.*)|*.*");
  FilterText = ErstelleTypFilter(QStringLiteral("Text-Dateien"), QString::fromLatin1(kListeText));
  FilterBinaer = ErstelleTypFilter(QStringLiteral("Bin\u00e4re-Dateien"), QString::fromLatin1(kListeBinaer));
  FilterDokumente = ErstelleTypFilter(QStringLiteral("Dokumente-Dateien"), QString::fromLatin1(kListeDokumente));
  FilterArchiv = ErstelleTypFilter(QStringLiteral("Archiv-Dateien"), QString::fromLatin1(kListeArchiv));
  FilterPDF = ErstelleTypFilter(QStringLiteral("PDF-Dateien"), QString::fromLatin1(kListePDF));
  FilterBild = ErstelleTypFilter(QStringLiteral("Bild-Dateien"), QString::fromLatin1(kListeBild));
  FilterMedia = ErstelleTypFilter(QStringLiteral("Media-Dateien"), QString::fromLatin1(kListeMedia));
  QStringList teile;
  // Each filter is a pair "label|pattern". An empty one must be skipped, or the extra "|" would
  // shift every following label and pattern by one.
  for (const QString* f : {&FilterText, &FilterPDF, &FilterBild, &FilterDokumente, &FilterMedia, &FilterArchiv})
    if (!f->isEmpty()) teile.append(*f);
  FilterAlle = teile.join(u'|');
  FilterBildSichern =
      QStringLiteral("Alle (*.JPG;*.JPEG;*.JPE;*.JFIF;*.BMP;*.PNG;*.TIF;*.TIFF;*.J2K;*.ICO;)|"
                     "*.JPG;*.JPEG;*.JPE;*.JFIF;*.BMP;*.PNG;*.TIF;*.TIFF;*.J2K;*.ICO;"
                     "|JPEG-Bilder (*.JPG)|*.JPG|JPEG-Bilder (*.JPEG)|*.JPEG|JPE-Bilder (*.JPE)|*.JPE"
                     "|JFIF-Bilder (*.JFIF)|*.JFIF"
                     "|Bitmaps Bilder (*.BMP)|*.BMP|Portable network graphic Bilder (*.PNG)|*.PNG"
                     "|PC TIF Bilder (*.TIF)|*.TIF"
                     "|Macintosh TIFF Bilder (*.TIFF)|*.TIFF|JPEG-2000 codestream (*.J2K)|*.J2K"
                     "|Symbole Transparent (*.ICO)|*.ICO|Symbole nicht Transparent (*.ICO)|*.ICO|");
  // Counted from 1, the twelfth entry of FilterBildSichern is the second *.ICO one. Both ICO
  // entries share the same pattern, so only the index tells them apart; adding or moving entries
  // above means adjusting this number.
  FilterIndexIcoOhneTransparenz = 12;
  const QString temp = ermittleTempOrdner();
  // Without a folder the path stays empty instead of turning into the relative name
  // "DokuZipTemp/".
  DokuTempPfad = temp.isEmpty() ? QString() : FuegeBackslashAn(temp) + QStringLiteral("DokuZipTemp/");
  AbWindowsXP = true;
  DokuProgPfad = ProgPfad();
  // Frees the settings object of an earlier call; on the first call the pointer is null and delete
  // does nothing.
  delete UserIni;
  UserIni = new TMemIniFile(DokuProgPfad + QStringLiteral("Ardovin.INI"));
}

// --- links -----------------------------------------------------------------------

namespace {
[[noreturn]] void keinLink(const QString& name) {
  throw std::runtime_error(QString(QStringLiteral("Keine lesbare Verkn\u00fcpfung: ") + name).toStdString());
}

// Turns \s, \n, \t and \r into the characters they stand for; any other escaped character stands
// for itself. Exec values are unescaped here and once more inside quotes by zerlegeExec: two
// backslashes and a dollar sign in the file become \$ here and a plain $ there.
QString entschluessleWert(const QString& wert) {
  QString out;
  out.reserve(wert.size());
  for (qsizetype i = 0; i < wert.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept, which also stops the read
    // below from running past the end.
    if (wert[i] != u'\\' || i + 1 == wert.size()) {
      out += wert[i];
      continue;
    }
    const QChar c = wert[++i];
    if (c == u's') out += u' ';
    else if (c == u'n') out += u'\n';
    else if (c == u't') out += u'\t';
    else if (c == u'r') out += u'\r';
    else out += c;
  }
  return out;
}

// The words of an Exec line: blanks separate, double quotes group (with \" \\ \$ \` inside),
// %% is a percent sign; a field code standing as a whole word (%f %F %u %U) becomes the files
// as whole arguments, every other field code drops out.
QStringList zerlegeExec(const QString& zeile, const QStringList& dateien = {}) {
  QStringList woerter;
  QString wort;
  bool inWort = false, inAnfuehrung = false;
  for (qsizetype i = 0; i < zeile.size(); ++i) {
    const QChar c = zeile[i];
    // Inside quotes blanks do not separate and a percent sign is plain text, so this branch must
    // come before the tests for both.
    if (inAnfuehrung) {
      if (c == u'"') inAnfuehrung = false;
      else if (c == u'\\' && i + 1 < zeile.size()) wort += zeile[++i];
      else wort += c;
      continue;
    }
    if (c == u' ' || c == u'\t') {
      if (inWort) woerter.append(wort);
      wort.clear();
      inWort = false;
      continue;
    }
    if (c == u'%' && i + 1 < zeile.size()) {
      const QChar code = zeile[++i];
      // A whole word means that no word has begun and a blank or the end follows. "prog --x=%f %f"
      // with the file a.txt gives "prog", "--x=" and "a.txt": the first code is glued to a word
      // and drops out.
      const bool ganzesWort = !inWort && (i + 1 == zeile.size() || zeile[i + 1] == u' ' || zeile[i + 1] == u'\t');
      if (code == u'%') {
        wort += u'%';
        inWort = true;
      } else if (ganzesWort && (code == u'f' || code == u'F' || code == u'u' || code == u'U')) {
        const bool alle = code == u'F' || code == u'U';
        // The small letters take the first file only. mid(0, 1) of an empty list is empty, so
        // without files the code leaves no argument behind.
        for (const QString& d : alle ? dateien : dateien.mid(0, 1))
          woerter.append(code.toLower() == u'u' ? QUrl::fromLocalFile(d).toString() : d);
      }
      continue;
    }
    inWort = true;
    if (c == u'"') inAnfuehrung = true;
    else wort += c;
  }
  // The last word has no blank after it to close it; an unclosed quote also runs up to here.
  if (inWort) woerter.append(wort);
  woerter.removeAll(QString());
  return woerter;
}

void leseDesktopDatei(VerknuepfungsInfo& info) {
  QHash<QString, QString> werte;
  if (!LeseDesktopEintrag(info.linkDatei, werte)) keinLink(info.linkDatei);
  const QString typ = werte.value(QStringLiteral("Type"));
  if (typ == QLatin1String("Link")) {
    const QUrl url(werte.value(QStringLiteral("URL")));
    // A URL that is no local file is kept as text.
    info.zielPfad = url.isLocalFile() ? url.toLocalFile() : url.toString();
  } else if (typ == QLatin1String("Application")) {
    QStringList woerter = zerlegeExec(werte.value(QStringLiteral("Exec")));
    if (woerter.isEmpty()) keinLink(info.linkDatei);
    const QString programm = woerter.takeFirst();
    // A bare program name is looked up in the search path; if nothing is found, the name itself
    // stays as the target.
    const QString gefunden = programm.contains(u'/') ? programm : QStandardPaths::findExecutable(programm);
    info.zielPfad = gefunden.isEmpty() ? programm : gefunden;
    // The quotes are gone by now, so an argument with blanks looks like two. DesktopExecArgumente
    // keeps the words apart.
    info.argumente = woerter.join(u' ');
    info.arbeitsVerzeichnis = werte.value(QStringLiteral("Path"));
  } else {
    keinLink(info.linkDatei);
  }
  // Name steps in only when the Comment key is missing; a Comment that is present but empty stays
  // empty.
  info.beschreibung = werte.value(QStringLiteral("Comment"), werte.value(QStringLiteral("Name")));
  info.symbolDatei = werte.value(QStringLiteral("Icon"));
}
} // namespace

bool LeseDesktopEintrag(const QString& datei, QHash<QString, QString>& werte) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bool imEintrag = false;
  for (const QByteArray& roh : f.readAll().split('\n')) {
    const QString zeile = QString::fromUtf8(roh).trimmed();
    if (zeile.isEmpty() || zeile.startsWith(u'#')) continue;
    if (zeile.startsWith(u'[')) {
      // Any other group header switches reading off, so keys of action groups do not mix with the
      // main ones.
      imEintrag = zeile == QLatin1String("[Desktop Entry]");
      continue;
    }
    const qsizetype gleich = zeile.indexOf(u'=');
    // Below 1 covers both a line without "=" (-1) and one with an empty key (0).
    if (!imEintrag || gleich < 1) continue;
    const QString schluessel = zeile.left(gleich).trimmed();
    // Trimming happens before unescaping, so a blank written as \s at the edge of a value
    // survives.
    if (!werte.contains(schluessel)) werte.insert(schluessel, entschluessleWert(zeile.mid(gleich + 1).trimmed()));
  }
  return true;
}

QStringList DesktopExecArgumente(const QString& exec, const QStringList& dateien) { return zerlegeExec(exec, dateien); }

void LeseVerknuepfung(VerknuepfungsInfo& info) {
  // The reset below wipes the whole struct to drop results of an earlier call, so the input name
  // is saved first and put back.
  const QString link = info.linkDatei;
  info = VerknuepfungsInfo();
  info.linkDatei = link;
  const QFileInfo fi(link);
  // The link test must come first because isFile looks through links: a symbolic link to a
  // ".desktop" file reports that file as its target and does not read it.
  if (fi.isSymLink()) info.zielPfad = fi.symLinkTarget();
  else if (fi.isFile() && fi.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) leseDesktopDatei(info);
  else keinLink(link);
  const QFileInfo ziel(info.zielPfad);
  // A missing target is no error; the link data stays filled and the target fields keep their
  // start values.
  info.zielVorhanden = !info.zielPfad.isEmpty() && ziel.exists();
  if (info.zielVorhanden) {
    info.zielIstOrdner = ziel.isDir();
    info.zielGroesse = ziel.isFile() ? ziel.size() : 0;
    info.zielGeaendert = ziel.lastModified();
  }
}
