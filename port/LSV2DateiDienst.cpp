/*
 * Serves the file commands and requests that a machine control sends over LSV2, working on one
 * folder that stands for the drive of the control. Verbinde hooks the service to the driver, and
 * CpDrvLSV2Order then sorts the telegrams: commands go to Kommando, requests to Anfrage, answers
 * to ManagerAntwort. SetzeServierterOrdner has to come first, because LoeseNamenAuf refuses names
 * while the root is empty. Results leave on three ways: status text, the Error text of the order
 * and a telegram back to the control. Since work is interrupted by event pumping, m_Arbeitet keeps
 * a second command out until the first has ended.
 */
#include "port/LSV2DateiDienst.h"

#include "common/Mil_VAR.h"
#include "platform/DateiSchreiber.h"
#include "port/DateinameImOrdner.h"
#include "platform/Cp1252.h"
#include "platform/DelphiDatum.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <exception>
#include <filesystem>

namespace {

// Separates the names inside a payload and ends the fields of the answers. A QString carries its
// own length, so appending this character does not cut the text.
const QChar NUL(0);
constexpr int kZweiterNameMax = 100;  // characters of the second part of a two-name payload
// A file of 150 KiB is copied in blocks of 64, 64 and 22 KiB, so memory use does not grow with the
// file.
constexpr qint64 kKopierBlock = 64 * 1024;

// The reason brings its own leading separator: "FD", "A.H" and " , nicht angemeldet" give "Befehl
// FD A.H , nicht angemeldet".
QString befehlText(const QString& funktion, const QString& daten, const QString& grund) {
  return QStringLiteral("Befehl ") + funktion + u' ' + daten + grund;
}

// encodeName gives the byte form that Qt itself uses for file names, so a name with umlauts
// reaches the same file here as through QFile.
std::filesystem::path fsPfad(const QString& p) { return std::filesystem::path(QFile::encodeName(p).toStdString()); }

// Renames within the served folder; an existing target file is replaced in one step.
bool benenneUm(const QString& von, const QString& nach) {
  // With an error_code the rename reports a failure through ec instead of throwing, so callers get
  // a plain false.
  std::error_code ec;
  std::filesystem::rename(fsPfad(von), fsPfad(nach), ec);
  return !ec;
}

// Copies through a temporary file that replaces the target only when complete.
bool kopiere(const QString& von, const QString& nach) {
  QFile quelle(von);
  if (!quelle.open(QIODevice::ReadOnly)) return false;
  TDateiSchreiber ziel(nach);
  if (!ziel.open(QIODevice::WriteOnly)) return false;
  // An empty source skips the loop and still reaches the commit. Each early return leaves the
  // function without a commit, which is what keeps an incomplete copy from becoming the target.
  while (!quelle.atEnd()) {
    const QByteArray block = quelle.read(kKopierBlock);
    if (block.isEmpty() && quelle.error() != QFileDevice::NoError) return false;
    if (ziel.write(block) != block.size()) return false;
  }
  return ziel.commit();
}

} // namespace

// One command of the control: its status label, the word of its exception
// text and, for the commands that change files or folders, the text of the refusal.
struct TLSV2DateiDienst::Befehl {
  QString Funktion;
  // Ends with a colon and a blank, because the payload is appended directly behind it in the
  // status lines.
  QString Label;
  // Completes the phrase " , Fehler bei " in the Error text when a command fails.
  QString Wort;
  QString NichtErlaubt;  // empty: always served
};

TLSV2DateiDienst::TLSV2DateiDienst(TCommPortDriver& CpDrv) : CpDrv(CpDrv) {}

// Both handlers hold the bare this pointer, so this object must live for as long as the driver may
// still call them.
void TLSV2DateiDienst::Verbinde() {
  CpDrv.OnLSV2Order = [this](TCommPortDriver* s, TLSV2TelegrammTyp t, const QString& f, const QString& d,
                             QString& e) { CpDrvLSV2Order(s, t, f, d, e); };
  CpDrv.OnLSV2Logfile = [this](TCommPortDriver* s, const QString& art, const char16_t* p, quint32 n) {
    CpDrvLSV2Logfile(s, art, p, n);
  };
}

// Sets both working folders back to the root, which drops an earlier folder change by DC. Relative
// names and listings start at DatenPfadO; received files go to DatenPfadS.
void TLSV2DateiDienst::SetzeServierterOrdner(const QString& Ordner) {
  m_Wurzel = EntferneBackslash(Ordner);
  DatenPfadO = m_Wurzel;
  DatenPfadS = m_Wurzel;
}

// --- small steps -----------------------------------------------------------------------

void TLSV2DateiDienst::Status(const QString& Text) {
  // A channel writes no status lines here; its few messages go through MultiTaskStatus instead.
  if (KanalModus) return;
  if (Umgebung.SetzeEditSText) {
    Umgebung.SetzeEditSText(Text);
    return;
  }
  // Without a display hook the texts are kept here, newest first, so the trimming to kStatusZeilen
  // takes the oldest from the end.
  StatusListe.prepend(Text);
  while (StatusListe.size() > kStatusZeilen) StatusListe.removeLast();
}

void TLSV2DateiDienst::MultiTaskStatus(const QString& Text) {
  if (Umgebung.SetzeMultiTaskStatus) Umgebung.SetzeMultiTaskStatus(Text);
}

// Runs pending events in the middle of a command, so driver handlers can enter this object again
// before the caller continues. The m_Arbeitet check in CpDrvLSV2Order exists for that case.
void TLSV2DateiDienst::Pumpe() {
  if (Umgebung.Pumpe)
    Umgebung.Pumpe();
  else
    QCoreApplication::processEvents();
}

// Takes the locked sense while the hook takes the enabled sense, hence the negation. Callers pair
// true before the work with false after their try block, so a std::exception also ends with the
// windows enabled again.
void TLSV2DateiDienst::Sperre(bool gesperrt) {
  if (!KanalModus && Umgebung.SetzeEnabled) Umgebung.SetzeEnabled(!gesperrt);
}

// Positive acknowledgement to the control. On false the callers read the reason from
// FLSV2SendError.
bool TLSV2DateiDienst::SendeOK() { return CpDrv.SendDataLSV2(ltT_Kontrolle, QStringLiteral("T_OK"), QString()); }

// Only the lvBinClient state counts as logged in; in any other state the dispatcher refuses
// commands and requests.
bool TLSV2DateiDienst::Angemeldet() const { return CpDrv.LSV2BlockRecord.LSV2VerbStatus == lvBinClient; }

// --- names -------------------------------------------------------------------------------

bool TLSV2DateiDienst::LoeseNamenAuf(const QString& Name, QString& Pfad) const {
  // Cleared first, so a refused name leaves an empty path and not the value the caller had before.
  Pfad.clear();
  if (m_Wurzel.isEmpty() || Name.contains(NUL)) return false;
  QString n = Name;
  // From here on one separator is enough for the drive test and the split, whichever slash the
  // control wrote.
  n.replace(u'\\', u'/');
  // "TNC:\NC_PROG\X.H", "C:\X.H": a drive stands for the served folder.
  static const QRegularExpression kLaufwerk(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*:"));
  bool absolut = false;
  // "TNC:\NC_PROG\X.H" loses its four characters "TNC:" and becomes "/NC_PROG/X.H", which then
  // counts from the root. "TNC:X.H" counts from the root too, although no slash follows the drive.
  if (const auto m = kLaufwerk.match(n); m.hasMatch()) {
    n.remove(0, m.capturedLength());
    absolut = true;
  }
  // One drive part has been removed by now, so a colon still present belongs to no accepted form,
  // as in "A:B:X.H".
  if (n.contains(u':')) return false;
  if (n.startsWith(u'/')) absolut = true;

  // The || binds tighter than the ?:, so this reads: root for an absolute name or when no working
  // folder is set, otherwise the working folder.
  QString aktuell = absolut || DatenPfadO.isEmpty() ? m_Wurzel : DatenPfadO;
  // Skipping empty parts makes "A//B" equal to "A/B". An empty name has no parts and resolves to
  // the start folder itself, so callers must check whether they got a file or a folder.
  for (const QString& teil : n.split(u'/', Qt::SkipEmptyParts)) {
    // Going up is refused outright and not computed, even where the result would still lie below
    // the root.
    if (teil == u"..") return false;
    if (teil == u".") continue;
    QString weiter = aktuell + u'/' + teil;
    // exists() follows links and reports a dangling one as missing. The isSymLink test keeps such
    // a link as it is, so that ImServiertenOrdner can refuse it, instead of looking for another
    // entry with a similar name.
    if (!QFileInfo::exists(weiter) && !QFileInfo(weiter).isSymLink()) {
      // The controls write names in any case; an entry that differs only in case is meant.
      const QString e = EintragOhneGrossKlein(aktuell, teil);
      // Without a match the part stays as written. That is how the name of a file or folder yet to
      // be created gets through.
      if (!e.isEmpty()) weiter = aktuell + u'/' + e;
    }
    aktuell = weiter;
  }

  // Checked on the finished path, because a link in any part on the way may lead out of the root
  // although the text of the path looks right.
  if (!ImServiertenOrdner(aktuell)) return false;
  Pfad = aktuell;
  return true;
}

bool TLSV2DateiDienst::ImServiertenOrdner(const QString& Pfad) const {
  // The deepest part that exists, its symlinks resolved, must lie in the served folder.
  const QString wurzel = QFileInfo(m_Wurzel).canonicalFilePath();
  // canonicalFilePath is empty when the root does not exist. Without this return the prefix tested
  // below would be just "/" and match every absolute path.
  if (wurzel.isEmpty()) return false;
  // Climbs until something exists. With root /srv/nc and /srv/nc/NEU/X.H, where NEU is missing, it
  // tries the file, then NEU, then /srv/nc, which equals the root, and returns true.
  for (QString p = Pfad;;) {
    const QFileInfo fi(p);
    if (fi.exists()) {
      const QString echt = fi.canonicalFilePath();
      // The added slash matters: without it /srv/nc2 would count as lying in /srv/nc.
      return echt == wurzel || echt.startsWith(wurzel + u'/');
    }
    if (fi.isSymLink()) return false;  // a link that leads nowhere
    const qsizetype t = p.lastIndexOf(u'/');
    // Stops at a leading slash or when no slash is left; nothing on the way existed.
    if (t <= 0) return false;
    p.truncate(t);
  }
}

// An entry carries fixed-width fields ahead of its name, and mid(kLSV2EintragsFelder) cuts down to
// the name. The entries must come from a listing of this same Ordner, otherwise the wrong paths
// are tested.
void TLSV2DateiDienst::NurImServiertenOrdner(const QString& Ordner, QStringList& Liste) const {
  // A link out of the folder is not there for the machine: no size, no date of what it points to.
  Liste.removeIf([&](const QString& e) { return !ImServiertenOrdner(Ordner + u'/' + e.mid(kLSV2EintragsFelder)); });
}

// Turns a local folder into the form the control knows: with root /srv/nc, /srv/nc/A/B becomes
// "C:\A\B\" and the root itself "C:\".
QString TLSV2DateiDienst::MaschinenPfad(const QString& Ordner) const {
  QString rel = QDir(m_Wurzel).relativeFilePath(Ordner);
  // A folder outside the root is reported as the root, so no part of the local path above it goes
  // to the machine.
  if (rel == u"." || rel == u".." || rel.startsWith(QStringLiteral("../"))) rel.clear();
  rel.replace(u'/', u'\\');
  return QStringLiteral("C:\\") + (rel.isEmpty() ? QString() : rel + u'\\');
}

// Both forms fill 30 characters, so the date column lines up: a name without a dot is padded to
// 30, otherwise the base name to 26 and the extension to 4, where ".H" gets two blanks. Longer
// parts are not cut and push the columns to the right.
QString TLSV2DateiDienst::DateiZeilenText(const TLSV2FileListBoxExData& Eintrag) {
  const QString& n = Eintrag.Name;
  QString name;
  if (!n.contains(u'.'))
    name = n.leftJustified(30, u' ');
  else
    name = DateinameOhneExt(n, false).leftJustified(26, u' ') + n.mid(n.lastIndexOf(u'.')).leftJustified(4, u' ');
  return name + QStringLiteral("  ") + Eintrag.Date + QStringLiteral("  ") + Eintrag.Size + QStringLiteral("  ") +
         Eintrag.Atribut;
}

// --- dispatcher ----------------------------------------------------------------------------

void TLSV2DateiDienst::CpDrvLSV2Order(TCommPortDriver*, TLSV2TelegrammTyp TelegrammTyp,
                                      const QString& TelegrammFunktion, const QString& DatenEin, QString& Error) {
  // The engine has undoubled the DLE pairs of the serial line already.
  QString Daten = DatenEin;
  // A NUL left at the end would make LoeseNamenAuf refuse the name. NULs inside the payload must
  // stay, because Kommando splits two names at them.
  EntferneNullzeichenAmEnde(Daten);
  Error.clear();
  const QString& f = TelegrammFunktion;
  const bool dnc = CpDrv.LSV2BlockRecord.DNCModusAktiv;

  switch (TelegrammTyp) {
  case ltA_Verbindung:
    // For the login text below, "ABC", NUL and more shows only "ABC". Without a NUL indexOf gives
    // -1, and left(-1) returns the whole text.
    if (KanalModus) return;
    // The access name only; a password after it is not shown.
    if (f == u"LG")
      Status(QStringLiteral("Verbindung: Maschine hat sich verbunden (") + Daten.left(Daten.indexOf(NUL)) + u')');
    else if (f == u"LO")
      Status(QStringLiteral("Verbindung: Maschine hat sich getrennt"));
    return;
  case ltC_Kommando:
  case ltR_Anfrage: {
    // Commands and requests share this check, so the handlers behind it do not test the login
    // again.
    if (!Angemeldet()) {
      Error = befehlText(f, Daten, QStringLiteral(" , nicht angemeldet"));
      Status(Error);
      return;
    }
    // A command runs and pumps events; a second one now would work on the
    // same line and files in the middle of the first.
    if (m_Arbeitet) {
      // Only Error is set; the status line stays with the command that is still running.
      Error = befehlText(f, Daten, QStringLiteral(" , nicht möglich"));
      return;
    }
    // Restores the old value on every way out, exceptions included. A flag left at true would have
    // all later commands and requests refused.
    QScopedValueRollback<bool> arbeitet(m_Arbeitet, true);
    if (TelegrammTyp == ltC_Kommando)
      Kommando(f, Daten, Error);
    else
      Anfrage(f, Daten, Error);
    return;
  }
  case ltM_Nachricht:
    if (f != u"DR") return;
    if (KanalModus) {
      // Without the hook the file last taken up by Dateianforderung is named.
      const QString info = Umgebung.DateiInfo ? Umgebung.DateiInfo() : m_SendDatei;
      MultiTaskStatus(QStringLiteral("Multitask: ") + AktEinstellung + QStringLiteral("  Sende Datei: ") + info);
    } else if (dnc) {
      Status(QStringLiteral("DNC Datei Übertragung wieder aufgenommen (") + Daten + u')');
    }
    return;
  case ltX_QuittNachricht:
    if (!KanalModus && dnc && f == u"DR") Status(QStringLiteral("Information von Maschine (") + Daten + u')');
    return;
  case ltS_Senden:
  case ltT_Kontrolle:
    ManagerAntwort(TelegrammTyp, f, Daten);
    return;
  case lt_Unbekannt:
    return;
  }
}

// --- commands -------------------------------------------------------------------------------

void TLSV2DateiDienst::Kommando(const QString& Funktion, QString Daten, QString& Error) {
  // Built once, on the first call. A new code needs a row here and its own branch in the chain
  // below: a code with a row but no branch would end in the last else and be treated as an
  // attribute change.
  static const Befehl kBefehle[] = {
      {QStringLiteral("FL"), QStringLiteral("Datei Empfang: "), QStringLiteral("Datei Empfang"), {}},
      {QStringLiteral("NC"), QStringLiteral("Datei Empfang: "), QStringLiteral("Datei Empfang"), {}},
      {QStringLiteral("ST"), QStringLiteral("Status Empfang: "), QStringLiteral("Status Empfang"), {}},
      {QStringLiteral("DM"), QStringLiteral("Verzeichnis Empfang: "), QStringLiteral("Verzeichnis Empfang"),
       QStringLiteral(" , Verzeichnis Empfang nicht erlaubt")},
      {QStringLiteral("DC"), QStringLiteral("Verzeichniswechsel: "), QStringLiteral("Verzeichniswechsel"),
       QStringLiteral(" , Verzeichniswechsel nicht erlaubt")},
      {QStringLiteral("FD"), QStringLiteral("Datei Löschen: "), QStringLiteral("Datei Löschen"),
       QStringLiteral(" , Datei Löschen nicht erlaubt")},
      {QStringLiteral("DD"), QStringLiteral("Verzeichnis Löschen: "), QStringLiteral("Verzeichnis Löschen"),
       QStringLiteral(" , Verzeichnis Löschen nicht erlaubt")},
      {QStringLiteral("FR"), QStringLiteral("Datei Umbenennen: "), QStringLiteral("Datei Umbenennen"),
       QStringLiteral(" , Datei Umbenennen nicht erlaubt")},
      {QStringLiteral("FC"), QStringLiteral("Datei Kopieren: "), QStringLiteral("Datei Kopieren"),
       QStringLiteral(" , Datei Kopieren nicht erlaubt")},
      {QStringLiteral("FA"), QStringLiteral("Datei Attribut: "), QStringLiteral("Datei Attribut setzen"),
       QStringLiteral(" , Datei Attribut nicht erlaubt")},
      {QStringLiteral("CC"), QStringLiteral("CC Empfang: "), QStringLiteral("CC Empfang"), {}},
  };
  const Befehl* gefunden = nullptr;
  for (const Befehl& b : kBefehle)
    if (b.Funktion == Funktion) gefunden = &b;
  // An unknown code ends here with Error still empty and without a telegram from this service.
  if (!gefunden) return;
  const Befehl& b = *gefunden;

  // Two names (FR, FC) or a name and the guard number (FA), NUL between.
  QString erster, zweiter;
  // The blank is neither of the two values that Attribut acts on, so a payload without a flag
  // changes no rights.
  QChar kennung(u' ');
  const bool zweiNamen = Funktion == u"FR" || Funktion == u"FC" || Funktion == u"FA";
  if (zweiNamen) {
    // FA puts a flag ahead of the name. One leading NUL is dropped and the next character is taken
    // as the flag: NUL, 1, "X.H", NUL, number gives kennung 1 and leaves "X.H", NUL, number for
    // the split below.
    if (Funktion == u"FA") {
      if (Daten.startsWith(NUL)) Daten.remove(0, 1);
      if (!Daten.isEmpty()) {
        kennung = Daten.front();
        Daten.remove(0, 1);
      }
    }
    const qsizetype p = Daten.indexOf(NUL);
    // -1 means that no separator came, 0 that the first name is empty; both are refused before
    // anything is locked.
    if (p <= 0) {
      const QString lang = Funktion == u"FR"   ? QStringLiteral(" , Datei Umbenennen, Fehler im Namen")
                           : Funktion == u"FC" ? QStringLiteral(" , Datei Kopieren, Fehler im Namen")
                                               : QStringLiteral(" , Datei Attribut, Fehler im Namen");
      Status(b.Label + Daten + QStringLiteral(" , Fehler im Namen"));
      Error = befehlText(Funktion, Daten, lang);
      Pumpe();
      return;
    }
    // For "A.H", NUL, "B.H" p is 3, which gives "A.H" and "B.H".
    erster = Daten.left(p);
    zweiter = Daten.mid(p + 1, kZweiterNameMax);
    // From here on Daten serves only for display in these three commands, and the texts show
    // "A.H:B.H". This has to follow the split, since the separator is gone afterwards.
    Daten[p] = u':';
  }

  Status(b.Label + Daten + QStringLiteral(" , in Arbeit ..."));
  Sperre(true);
  // Lets the display show the new status and the lock before the work starts.
  Pumpe();
  try {
    // The one place where the permission is checked. It applies to rows with a refusal text, which
    // includes creating and changing folders; the handlers called below rely on it and do not ask
    // again.
    if (!b.NichtErlaubt.isEmpty() && !DateiLoeschenErlaubt) {
      Ablehnen(b, Daten, QStringLiteral(" , nicht erlaubt"), b.NichtErlaubt, Error);
    } else if (Funktion == u"FL" || Funktion == u"NC") {
      DateiEmpfang(b, Daten, Error);
    } else if (Funktion == u"ST" || Funktion == u"CC") {
      // ST and CC are only acknowledged; their payload has no further effect here.
      if (!SendeOK()) Status(b.Label + Daten + QStringLiteral(" , Fehler ") + CpDrv.FLSV2SendError);
    } else if (Funktion == u"DM" || Funktion == u"DC" || Funktion == u"DD") {
      Verzeichnis(b, Funktion, Daten, Error);
    } else if (Funktion == u"FD") {
      DateiLoeschen(b, Daten, Error);
    } else if (Funktion == u"FR") {
      Umbenennen(b, erster, zweiter, Daten, Error);
    } else if (Funktion == u"FC") {
      Kopieren(b, erster, zweiter, Daten, Error);
    } else {
      Attribut(b, kennung, erster, zweiter, Daten, Error);
    }
  } catch (const std::exception&) {
    Status(b.Label + QStringLiteral("Fehler!"));
    Error = befehlText(Funktion, Daten, QStringLiteral(" , Fehler bei ") + b.Wort);
  }
  Sperre(false);
  Pumpe();
}

// Kurz goes to the status line, Lang into Error. No telegram is sent from here.
void TLSV2DateiDienst::Ablehnen(const Befehl& b, const QString& Daten, const QString& Kurz, const QString& Lang,
                                QString& Error) {
  Status(b.Label + Daten + Kurz);
  Error = befehlText(b.Funktion, Daten, Lang);
  Pumpe();
}

// Called after the work on the files is done. A failed acknowledgement changes the status and the
// return value, but does not undo that work.
bool TLSV2DateiDienst::Fertig(const Befehl& b, const QString& Daten) {
  Status(b.Label + Daten + QStringLiteral(" , fertig"));
  if (SendeOK()) return true;
  Status(b.Label + Daten + QStringLiteral(" , Fehler ") + CpDrv.FLSV2SendError);
  return false;
}

void TLSV2DateiDienst::ZielVorbereiten(const QString& Ziel) {
  // A new target has nothing to back up, and a folder is left alone.
  if (!QFileInfo(Ziel).isFile()) return;
  if (Umgebung.ErstelleBAKDatei) {
    Umgebung.ErstelleBAKDatei(Ziel);
    return;
  }
  // The backup is a copy: the target itself is replaced in one step afterwards.
  kopiere(Ziel, DateinameOhneExt(Ziel, false) + QStringLiteral(".BAK"));
}

// Prepares a reception but takes no data: it checks the name, hands it to the driver and
// acknowledges, whereupon the control starts sending.
bool TLSV2DateiDienst::DateiEmpfang(const Befehl& b, const QString& Daten, QString& Error) {
  QString pfad;
  // The whole name has to resolve, yet only its last part is used: "TNC:\SUB\X.H" is received as
  // "X.H" in DatenPfadS, not in SUB.
  const QString name = LoeseNamenAuf(Daten, pfad) ? QFileInfo(pfad).fileName() : QString();
  if (name.isEmpty()) {
    // A name the service refuses ends like a failed command.
    Status(b.Label + QStringLiteral("Fehler!"));
    Error = befehlText(b.Funktion, Daten, QStringLiteral(" , Fehler bei ") + b.Wort);
    return false;
  }
  // The reception saves the file under this name in the receive folder: a
  // target that cannot be written there is refused now, before the machine
  // sends the data and takes the file for delivered.
  const QString ziel = DateiImOrdner(DatenPfadS, name);
  const QFileInfo zi(ziel);
  const QFileInfo ordner(DatenPfadS);
  // An existing target must be a writable file, and an existing receive folder must be writable as
  // well.
  if (ziel.isEmpty() || zi.isDir() || (zi.exists() && !zi.isWritable()) || (ordner.isDir() && !ordner.isWritable())) {
    Status(b.Label + QStringLiteral("Fehler!"));
    Error = befehlText(b.Funktion, Daten, QStringLiteral(" , Fehler bei ") + b.Wort);
    return false;
  }
  // The name holds even when the answer cannot go out: a control that sends a file and
  // closes at once has its file and its end in the input already.
  CpDrv.FProtokollDateiname = name;
  if (!SendeOK()) {
    Status(b.Label + Daten + QStringLiteral(" , Fehler ") + CpDrv.FLSV2SendError);
    return false;
  }
  Pumpe();
  return true;
}

bool TLSV2DateiDienst::Verzeichnis(const Befehl& b, const QString& Funktion, const QString& Daten, QString& Error) {
  QString pfad;
  const bool gueltig = LoeseNamenAuf(Daten, pfad);
  if (Funktion == u"DM") {
    // A folder that is already there counts as success, so a control may repeat the command.
    // mkpath also creates missing folders in between.
    if (!gueltig || !(QFileInfo(pfad).isDir() || QDir().mkpath(pfad))) {
      Ablehnen(b, Daten, QStringLiteral(" , Fehler ") + CpDrv.FLSV2SendError,
               QStringLiteral(" , Verzeichnis Empfang nicht möglich"), Error);
      return false;
    }
    if (!SendeOK()) {
      Status(b.Label + Daten + QStringLiteral(" , Fehler ") + CpDrv.FLSV2SendError);
      return false;
    }
    Status(b.Label + Daten + QStringLiteral(" , fertig"));
    return true;
  }
  if (Funktion == u"DC") {
    if (!gueltig || !QFileInfo(pfad).isDir()) {
      Ablehnen(b, Daten, QStringLiteral(" , nicht möglich"), QStringLiteral(" , Verzeichniswechsel nicht möglich"),
               Error);
      return false;
    }
    // Sending and receiving move together, and the hook hears of the change before the
    // acknowledgement goes out.
    DatenPfadO = EntferneBackslash(pfad);
    DatenPfadS = DatenPfadO;
    if (Umgebung.OrdnerGewechselt) Umgebung.OrdnerGewechselt(DatenPfadO, DatenPfadS);
    return Fertig(b, Daten);
  }
  // DD: only an empty folder can be removed, and never the served folder itself.
  if (!gueltig || !QFileInfo(pfad).isDir()) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht vorhanden"), QStringLiteral(" , Verzeichnis Löschen, nicht vorhanden"),
             Error);
    return false;
  }
  // Comparing canonical paths recognises the root in any spelling, such as "C:\" or ".". rmdir
  // then fails by itself on a folder that still has entries.
  if (QFileInfo(pfad).canonicalFilePath() == QFileInfo(m_Wurzel).canonicalFilePath() || !QDir().rmdir(pfad)) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht möglich"), QStringLiteral(" , Verzeichnis Löschen nicht möglich"),
             Error);
    return false;
  }
  return Fertig(b, Daten);
}

bool TLSV2DateiDienst::DateiLoeschen(const Befehl& b, const QString& Daten, QString& Error) {
  QString pfad;
  // isFile is false for folders, so FD on a folder is answered as not present; removing folders is
  // left to DD.
  if (!LoeseNamenAuf(Daten, pfad) || !QFileInfo(pfad).isFile()) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht vorhanden"), QStringLiteral(" , Datei Löschen, nicht vorhanden"), Error);
    return false;
  }
  // Linux would remove a write-protected file from a writable folder; the machine may not.
  if (DateiIstSchreibgeschuetzt(pfad) || !QFile::remove(pfad)) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht möglich"), QStringLiteral(" , Datei Löschen nicht möglich"), Error);
    return false;
  }
  // The hooks run only after the removal has succeeded, so a refused deletion leaves the companion
  // files alone.
  if (Umgebung.BemerkungZuruecksetzen) Umgebung.BemerkungZuruecksetzen();
  if (Umgebung.BegleitdateienLoeschen) Umgebung.BegleitdateienLoeschen(pfad);
  return Fertig(b, Daten);
}

bool TLSV2DateiDienst::Umbenennen(const Befehl& b, const QString& Quelle, const QString& Ziel, const QString& Daten,
                                  QString& Error) {
  QString von, nach;
  // Both names are resolved up front, but the kind of the source decides the branch: a file may
  // replace an existing file, a folder may not replace a folder.
  const bool quelleGueltig = LoeseNamenAuf(Quelle, von);
  const bool zielGueltig = LoeseNamenAuf(Ziel, nach);
  const QFileInfo qi(von);
  if (quelleGueltig && qi.isFile()) {
    bool ok = zielGueltig && !QFileInfo(nach).isDir();
    if (ok) {
      // The backup has to come before the rename, which replaces the old target at once.
      ZielVorbereiten(nach);
      // Tested explicitly because on Linux a rename needs write access to the folder only and
      // would replace a write-protected file.
      ok = !DateiIstSchreibgeschuetzt(nach) && benenneUm(von, nach);
    }
    if (!ok) {
      Ablehnen(b, Daten, QStringLiteral(" , nicht möglich"), QStringLiteral(" , Datei Umbenennen nicht möglich"), Error);
      return false;
    }
    if (Umgebung.BemerkungZuruecksetzen) Umgebung.BemerkungZuruecksetzen();
    if (Umgebung.BegleitdateienLoeschen) Umgebung.BegleitdateienLoeschen(von);
    return Fertig(b, Daten);
  }
  if (quelleGueltig && qi.isDir()) {
    // Same command with another label, so the status lines speak of a folder while Error keeps the
    // code of the command.
    const Befehl ordner{b.Funktion, QStringLiteral("Verzeichnis Umbenennen: "), b.Wort, b.NichtErlaubt};
    if (zielGueltig && QFileInfo(nach).isDir()) {
      Ablehnen(ordner, Daten, QStringLiteral(" , bereits vorhanden"),
               QStringLiteral(" , Verzeichnis Umbenennen, bereits vorhanden"), Error);
      return false;
    }
    // The root must stay where it is: m_Wurzel and the paths built from it would otherwise point
    // to a folder that is gone.
    const bool wurzel = qi.canonicalFilePath() == QFileInfo(m_Wurzel).canonicalFilePath();
    if (!zielGueltig || wurzel || !benenneUm(von, nach)) {
      Ablehnen(ordner, Daten, QStringLiteral(" , nicht möglich"), QStringLiteral(" , Verzeichnis Umbenennen nicht möglich"),
               Error);
      return false;
    }
    Status(ordner.Label + Daten + QStringLiteral(" , fertig"));
    if (SendeOK()) return true;
    Status(b.Label + Daten + QStringLiteral(" , Fehler ") + CpDrv.FLSV2SendError);
    return false;
  }
  Ablehnen(b, Daten, QStringLiteral(" , nicht vorhanden"), QStringLiteral(" , Datei Umbenennen, nicht vorhanden"), Error);
  return false;
}

bool TLSV2DateiDienst::Kopieren(const Befehl& b, const QString& Quelle, const QString& Ziel, const QString& Daten,
                                QString& Error) {
  QString von, nach;
  if (!LoeseNamenAuf(Quelle, von) || !QFileInfo(von).isFile()) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht vorhanden"), QStringLiteral(" , Datei Kopieren, nicht vorhanden"), Error);
    return false;
  }
  // A file is not copied onto itself, not even through a link or another spelling. For a target
  // that does not exist yet canonicalFilePath is empty, so it differs from the source and passes.
  bool ok = LoeseNamenAuf(Ziel, nach) && !QFileInfo(nach).isDir() &&
            QFileInfo(von).canonicalFilePath() != QFileInfo(nach).canonicalFilePath();
  if (ok) {
    ZielVorbereiten(nach);
    // The copy starts only if the target is not write-protected; as in Umbenennen, the replacement
    // itself would not be stopped by that.
    ok = !DateiIstSchreibgeschuetzt(nach) && kopiere(von, nach);
  }
  if (!ok) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht möglich"), QStringLiteral(" , Datei Kopieren nicht möglich"), Error);
    return false;
  }
  if (Umgebung.BemerkungZuruecksetzen) Umgebung.BemerkungZuruecksetzen();
  return Fertig(b, Daten);
}

bool TLSV2DateiDienst::Attribut(const Befehl& b, QChar Kennung, const QString& Datei, const QString& Kennzahl,
                                const QString& Daten, QString& Error) {
  QString pfad;
  if (!LoeseNamenAuf(Datei, pfad) || !QFileInfo(pfad).isFile()) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht vorhanden"), QStringLiteral(" , Datei Attribut, Datei nicht vorhanden"),
             Error);
    return false;
  }
  // Starts from the current rights so that only write bits change: 0664 becomes 0444 with
  // protection on, and 0644 once it is off again, since only the owner gets the right back.
  QFileDevice::Permissions rechte = QFile::permissions(pfad);
  constexpr QFileDevice::Permissions kSchreiben =
      QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  if (Kennung == NUL)
    rechte |= QFileDevice::WriteOwner;  // write protection off
  else if (Kennung == QChar(1))
    rechte &= ~kSchreiben;  // write protection on
  // The number sent along must match before any right is touched; the || stops before
  // setPermissions if it does not.
  if (Kennzahl != QLatin1String(kLSV2AttributKennzahl) || !QFile::setPermissions(pfad, rechte)) {
    Ablehnen(b, Daten, QStringLiteral(" , nicht möglich"), QStringLiteral(" , Datei Attribut setzen, nicht möglich"),
             Error);
    return false;
  }
  return Fertig(b, Daten);
}

// --- requests -----------------------------------------------------------------------------

void TLSV2DateiDienst::Anfrage(const QString& Funktion, const QString& Daten, QString& Error) {
  if (Funktion == u"VR") {
    // Four fields, each closed by its own NUL, the last one included.
    const QString version = QStringLiteral("Millora") + NUL + QStringLiteral("Win32") + NUL +
                            QStringLiteral("<No PLC>") + NUL + QStringLiteral("<No OPT>") + NUL;
    SendeAntwort(QStringLiteral("Version senden: "), Funktion, Daten, QStringLiteral("S_VR"), version, Error);
  } else if (Funktion == u"ST") {
    static const QString kStatus = cp1252::decode(QByteArray::fromHex("00002F20000027100000" "5630"));
    SendeAntwort(QStringLiteral("Remote Status senden: "), Funktion, Daten, QStringLiteral("S_ST"), kStatus, Error);
  } else if (Funktion == u"PR") {
    // Holds a single NUL, an empty parameter list. It goes out as it is in channel mode and on
    // lines other than TCP/IP.
    QString parameter(NUL);
    if (!KanalModus && CpDrv.SchnittstType() == stTCPIP)
      parameter = QStringLiteral("iTNC530") + NUL + QStringLiteral("340422 12 SP2") + NUL +
                  QStringLiteral("U1000V3_1.6") + NUL + QStringLiteral("%0000111100000001") + NUL;
    SendeAntwort(QStringLiteral("Sytemparameter senden: "), Funktion, Daten, QStringLiteral("S_PR"), parameter, Error);
  } else if (Funktion == u"DI") {
    // Free space, 32 attribute letters each with three NUL, 32 flag bytes, the folder.
    static const QString kAttribute = [] {
      QString a;
      // The 13 letters written out and 19 times X make 32; with three NULs behind each letter the
      // block is 128 characters long.
      const QString buchstaben = QStringLiteral("RHSXDAXXTXXCO") + QString(19, u'X');
      for (QChar c : buchstaben) a += c + QString(3, NUL);
      return a;
    }();
    // Five given bytes and 27 filled ones make the 32 flags, one for each attribute letter.
    static const QString kFlags = cp1252::decode(QByteArray::fromHex("2309010140") + QByteArray(27, '\x01'));
    const QString info = GebeFreienSpeicherAls4Byte(DatenPfadO) + kAttribute + kFlags + MaschinenPfad(DatenPfadO) + NUL;
    SendeAntwort(QStringLiteral("Verzeichnisinfo senden: "), Funktion, Daten, QStringLiteral("S_DI"), info, Error);
  } else if (Funktion == u"DR") {
    VerzeichnisSenden(Daten, Error);
  } else if (Funktion == u"FI") {
    DateiAnfrage(Daten, Error);
  } else if (Funktion == u"FL" || Funktion == u"NC") {
    Dateianforderung(Funktion, Daten, Error);
  }
}

// Common way out for the requests answered with one telegram. Error is written only if the sending
// fails; otherwise it stays empty, as the dispatcher left it.
void TLSV2DateiDienst::SendeAntwort(const QString& Label, const QString& Funktion, const QString& Daten,
                                    const QString& Telegramm, const QString& Payload, QString& Error) {
  Status(Label + QStringLiteral("in Arbeit ..."));
  if (Funktion != u"DI") Pumpe();
  if (CpDrv.SendDataLSV2(ltS_Senden, Telegramm, Payload)) {
    Status(Label + QStringLiteral("fertig"));
  } else {
    Status(Label + QStringLiteral("Fehler ") + CpDrv.FLSV2SendError);
    Error = befehlText(Funktion, Daten, QStringLiteral(" , Fehler Senden, ") + CpDrv.FLSV2SendError);
  }
  Pumpe();
}

void TLSV2DateiDienst::VerzeichnisSenden(const QString& Daten, QString& Error) {
  const QString label = QStringLiteral("Verzeichnis senden: ");
  Status(label + QStringLiteral("in Arbeit ..."));
  Sperre(true);
  Pumpe();
  // Shared by both ways to fail, a lost entry and a lost end telegram.
  const auto fehler = [&] {
    Status(label + QStringLiteral("Fehler ") + CpDrv.FLSV2SendError);
    Error = befehlText(QStringLiteral("DR"), Daten, QStringLiteral(" , Fehler Senden, ") + CpDrv.FLSV2SendError);
    Pumpe();
  };
  try {
    // DateiFilter narrows the listing only outside channel mode.
    const QString maske = KanalModus || DateiFilter.isEmpty() ? QStringLiteral("*.*") : DateiFilter.toUpper();
    QStringList liste;
    LSV2DirectoryList(DatenPfadO, maske, liste, true, true, true);
    // Names with ".." are refused, so the parent is not offered either.
    liste.removeIf([](const QString& e) { return e.mid(kLSV2EintragsFelder) == u".."; });
    NurImServiertenOrdner(DatenPfadO, liste);
    bool ok = true;
    for (const QString& eintrag : std::as_const(liste)) {
      // Each entry goes only after the control has taken the one before.
      if (!CpDrv.SendDataLSV2(ltS_Senden, QStringLiteral("S_DR"), eintrag + NUL)) {
        ok = false;
        break;
      }
      Pumpe();
    }
    // T_FD closes the listing and goes out only if all entries were sent. An empty folder sends no
    // entry and goes straight to T_FD.
    if (ok && CpDrv.SendDataLSV2(ltT_Kontrolle, QStringLiteral("T_FD"), QString())) {
      Pumpe();
      Status(label + QStringLiteral("fertig"));
      Pumpe();
    } else {
      fehler();
    }
  } catch (const std::exception&) {
    Status(label + QStringLiteral("Fehler!"));
    Error = befehlText(QStringLiteral("DR"), Daten, QStringLiteral(" , Fehler Senden Verzeichnis"));
  }
  Sperre(false);
  Pumpe();
}

void TLSV2DateiDienst::DateiAnfrage(const QString& Daten, QString& Error) {
  const QString label = QStringLiteral("Datei anfrage: ");
  Status(label + Daten + QStringLiteral(" , in Arbeit ..."));
  Sperre(true);
  Pumpe();
  try {
    // The name may carry a folder; the mask is its last part.
    QString ordner = DatenPfadO;
    QString maske = Daten;
    QString n = Daten;
    n.replace(u'\\', u'/');
    // In "TNC:\SUB\X.H" the last separator is at 8, which gives the folder "TNC:\SUB\" and the
    // mask "X.H"; in "TNC:X.H" the colon at 3 does the same. Replacing the slashes keeps the
    // length, so the index found in n also fits Daten.
    const qsizetype t = std::max(n.lastIndexOf(u'/'), n.lastIndexOf(u':'));
    bool gueltig = true;
    if (t >= 0) {
      gueltig = LoeseNamenAuf(Daten.left(t + 1), ordner);
      maske = Daten.mid(t + 1);
    }
    QStringList liste;
    // A refused folder or an empty mask leaves the list empty and is answered like a file that
    // does not exist.
    if (gueltig && !maske.isEmpty()) LSV2DirectoryList(ordner, maske, liste, true, false, true);
    NurImServiertenOrdner(ordner, liste);
    // Exactly one hit counts. A mask that fits several entries is answered with T_ER as well.
    const bool vorhanden = liste.size() == 1;
    const bool gesendet =
        vorhanden ? CpDrv.SendDataLSV2(ltS_Senden, QStringLiteral("S_FI"), liste.front() + NUL)
                  : CpDrv.SendDataLSV2(ltT_Kontrolle, QStringLiteral("T_ER"), QString(QChar(1)) + u' ');
    if (gesendet)
      Status(label + Daten + (vorhanden ? QStringLiteral(" , fertig, vorhanden") : QStringLiteral(" , fertig, nicht vorhanden")));
    else
      Status(label + Daten + QStringLiteral(" , Fehler ") + CpDrv.FLSV2SendError);
    Pumpe();
  } catch (const std::exception&) {
    Status(label + QStringLiteral("Fehler!"));
    Error = befehlText(QStringLiteral("FI"), Daten, QStringLiteral(" , Fehler Datei anfrage"));
  }
  Sperre(false);
  Pumpe();
}

void TLSV2DateiDienst::Dateianforderung(const QString& Funktion, const QString& Daten, QString& Error) {
  const QString label = QStringLiteral("Dateianforderung: ");
  Status(label + Daten + QStringLiteral(" , in Arbeit ..."));
  if (!KanalModus && Umgebung.VorDateianforderung) Umgebung.VorDateianforderung();
  Sperre(true);
  Pumpe();
  // Taken by reference, so the DNC flag set below is the one the driver and the handlers of this
  // service see.
  TLSV2BlockRecord& r = CpDrv.LSV2BlockRecord;
  try {
    QString datei;
    if (!LoeseNamenAuf(Daten, datei) || !QFileInfo(datei).isFile()) {
      Status(label + Daten + QStringLiteral(" , nicht vorhanden"));
      Error = befehlText(Funktion, Daten, QStringLiteral(" , Datei nicht vorhanden"));
    } else {
      Pumpe();
      bool geladen = false;
      // With this hook m_SendDaten is not filled here, while the fallback further down sends
      // m_SendDaten. Whoever sets the load hook should therefore set DatenSenden too.
      if (Umgebung.DatenLadenZumSenden) {
        geladen = Umgebung.DatenLadenZumSenden(datei);
      } else {
        QFile f(datei);
        geladen = f.open(QIODevice::ReadOnly);
        // Decoding as cp1252 gives one character for each byte, which suits LSV2DateiSenden, as it
        // sends character by character.
        if (geladen) m_SendDaten = cp1252::decode(f.readAll());
      }
      if (!geladen) {
        const QString grund = QStringLiteral(" , wurde durch einen Ladefehler abgebrochen!");
        Status(label + Daten + grund);
        Error = befehlText(Funktion, Daten, grund);
      } else {
        m_SendDatei = datei;
        // The driver gets the name as the control wrote it; m_SendDatei keeps the resolved path.
        CpDrv.FProtokollSendDateiname = Daten;
        // Block by block for execution: only for this one send.
        r.DNCModusAktiv = Funktion == u"NC";
        {
          // Ends DNC mode on every way out, also when the sending throws. CpDrvLSV2Order and
          // ManagerAntwort read the flag and would otherwise report later telegrams as part of a
          // DNC transfer.
          auto dncAus = qScopeGuard([&r] { r.DNCModusAktiv = false; });
          if (Umgebung.DatenSenden)
            Umgebung.DatenSenden();
          else
            LSV2DateiSenden(CpDrv, m_SendDaten);
        }
        // The outcome is read from the driver and not from a return value, so it is judged the
        // same way for the hook and for LSV2DateiSenden.
        const QString fehler = CpDrv.FLSV2SendError;
        if (!fehler.isEmpty()) {
          Status(label + Daten + QStringLiteral(" , Fehler ") + fehler);
          // A broken send is reported through the status and these hooks; Error stays empty in
          // this case.
          if (Umgebung.SendeErgebnisFehler) Umgebung.SendeErgebnisFehler(QStringLiteral("Fehler beim senden"), datei);
          // A channel names the full path; its DateiInfo is the status line's file text.
          const QString info = !KanalModus && Umgebung.DateiInfo ? Umgebung.DateiInfo() : datei;
          if (Umgebung.FehlerProdo)
            Umgebung.FehlerProdo(QStringLiteral("Fehler (106) Senden"),
                                 QStringLiteral("Dateianforderung, Fehler beim Senden (") + fehler +
                                     QStringLiteral(") Datei: ") + info);
        } else {
          Status(label + Daten + QStringLiteral(" , fertig"));
        }
      }
    }
  } catch (const std::exception&) {
    Status(label + Daten + QStringLiteral(" , Fehler!"));
    Error = befehlText(Funktion, Daten, QStringLiteral(" , Fehler bei Dateianforderung"));
  }
  Sperre(false);
  Pumpe();
}

// --- answers for the remote manager ----------------------------------------------------------

void TLSV2DateiDienst::ManagerAntwort(TLSV2TelegrammTyp Typ, const QString& Funktion, const QString& Daten) {
  const bool dnc = CpDrv.LSV2BlockRecord.DNCModusAktiv;
  if (KanalModus) {
    // A channel only shows that the control holds its send.
    if (Typ == ltT_Kontrolle && ((Funktion == u"BD" && dnc) || Funktion == u"WT"))
      MultiTaskStatus(QStringLiteral("Multitask: ") + AktEinstellung + QStringLiteral("  Sende Datei: unterbrochen ") +
                      Daten);
    return;
  }
  if (Typ == ltS_Senden) {
    if (Funktion == u"VR") {
      QString info = Daten;
      // The fields arrive separated by NUL; blanks make one readable line of them.
      for (QChar& c : info)
        if (c.unicode() < 32) c = u' ';
      if (Umgebung.MaschinenInfo) Umgebung.MaschinenInfo(info);
      // An answer has arrived, so the request is no longer pending, and the tick notes when that
      // was. The T_ telegrams below set the tick to 0 instead.
      EmpfVerzeichnisAktiv = false;
      EmpfVerzeichnisGetTickCount = uhr().tickMs();
    } else if (Funktion == u"DI") {
      // The folder is the last field, so the search runs backwards to the nearest control
      // character and takes what follows. This needs the closing NUL to be gone, which
      // CpDrvLSV2Order sees to; otherwise the search would stop at once with an empty text.
      for (qsizetype i = Daten.size() - 1; i >= 0; --i)
        if (Daten[i].unicode() < 32) {
          if (Umgebung.AktVerz) Umgebung.AktVerz(Daten.mid(i + 1, kAktVerzZeichen));
          break;
        }
      if (Umgebung.FreierSpeicher) Umgebung.FreierSpeicher(Wandle4ByteInSpeicherText(Daten.left(4)));
      EmpfVerzeichnisAktiv = false;
      EmpfVerzeichnisGetTickCount = uhr().tickMs();
    } else if (Funktion == u"DR") {
      QString rest = Daten;
      // One telegram may hold several entries; the loop ends when the decoder finds no further one
      // in rest.
      while (const auto eintrag = LSV2DecodeDirEntry(rest)) {
        if (eintrag->IsDir) {
          if (Umgebung.OrdnerHinzu) Umgebung.OrdnerHinzu(*eintrag);
        } else if (Umgebung.DateiHinzu) {
          Umgebung.DateiHinzu(DateiZeilenText(*eintrag), *eintrag);
        }
      }
      // T_OK asks for the next part; the listing ends with T_FD.
      if (SendeOK()) {
        // Only the tick is renewed. EmpfVerzeichnisAktiv is left as it is, because more parts may
        // follow until T_FD lowers it.
        EmpfVerzeichnisGetTickCount = uhr().tickMs();
      } else {
        Status(QStringLiteral("Ordner/Dateien-Anforderung: Fehler ") + CpDrv.FLSV2SendError);
      }
      Pumpe();
    }
    return;
  }
  // T_ telegrams.
  if (Funktion == u"FD") {
    // T_FD ends a listing as well as a file, so the message about a received file needs the end
    // mark of the driver and a name.
    if (CpDrv.FProtokollUebertragungsEnde && !Daten.isEmpty())
      Status(QStringLiteral("Datei Empfang: ") + Daten + QStringLiteral(" , empfang beendet"));
    Pumpe();
    EmpfVerzeichnisAktiv = false;
    EmpfVerzeichnisGetTickCount = 0;
  } else if (Funktion == u"OK") {
    EmpfVerzeichnisAktiv = false;
    EmpfVerzeichnisGetTickCount = 0;
  } else if (Funktion == u"ER" && EmpfVerzeichnisAktiv) {
    // The control's refusal ends the request at once: waiting for an answer
    // that will not come only held the windows locked.
    QString text = Daten;
    for (QChar& c : text)
      if (c.unicode() < 32) c = u' ';
    text = text.trimmed();
    // A refusal without text gets a default one, so AnforderungAbgelehnt is not empty after a
    // refusal.
    AnforderungAbgelehnt = text.isEmpty() ? QStringLiteral("Abbruch, negative Quittierungsantwort erhalten") : text;
    EmpfVerzeichnisAktiv = false;
    EmpfVerzeichnisGetTickCount = 0;
  } else if (Funktion == u"BD") {
    if (dnc)
      Status(QStringLiteral("DNC Datei Übertragung von Maschine unterbrochen, warte ... (") + Daten + u')');
    else if (CpDrv.SchnittstType() == stTCPIP)
      Status(QStringLiteral("Übertragung von Maschine unterbrochen, warte ... (") + Daten + u')');
  } else if (Funktion == u"WT") {
    Status(QStringLiteral("Datei Übertragung von Maschine unterbrochen, warte ... (") + Daten + u')');
  }
}

// --- protocol trace ----------------------------------------------------------------------------

void TLSV2DateiDienst::CpDrvLSV2Logfile(TCommPortDriver*, const QString& Art, const char16_t* DataPtr,
                                        quint32 DataSize) {
  // Without a receiver for the trace the conversion is skipped as well.
  if (!Umgebung.SendeLogAnhaengen) return;
  QString text = cp1252::ausLeitungsBytes(DataPtr, qsizetype(DataSize));
  if (!text.isEmpty() && Umgebung.SteuerzeichenAlsHex) text = Umgebung.SteuerzeichenAlsHex(text);
  // In this Delphi format nn stands for the minutes, because mm is the month.
  const QString wann = FormatDateTime(QStringLiteral("dd.mm.yyyy  hh:nn:ss"), uhr().jetzt());
  // Three lines for each telegram; the last holds a blank and sets the entries apart.
  Umgebung.SendeLogAnhaengen(
      {QStringLiteral("Wann: ") + wann +
           (KanalModus ? QStringLiteral(" Multitask Einstellung: ") : QStringLiteral("  Einstellung: ")) + AktEinstellung,
       QStringLiteral("Info: ") + Art + text, QStringLiteral(" ")});
}

// --- file send -------------------------------------------------------------------------------

bool LSV2DateiSenden(TCommPortDriver& CpDrv, const QString& Text) {
  TLSV2BlockRecord& r = CpDrv.LSV2BlockRecord;
  // The result at the end is read from this text, so an old error would make a good send look
  // failed.
  CpDrv.FLSV2SendError.clear();
  // The phase must be set before the character that belongs to it: the same NUL opens the file
  // here and closes it in ldDateiendephase. If the opening fails, neither text nor end is sent.
  r.LSV2DateiSendPhase = ldInitphase;
  if (!CpDrv.SendChar(QChar(0))) return false;
  // The first failed character ends the text, but the closing step below still runs.
  for (QChar c : Text)
    if (!CpDrv.SendChar(c)) break;
  r.LSV2DateiSendPhase = ldDateiendephase;
  CpDrv.SendChar(QChar(0));
  // The return value of the closing character is not used; its failure shows up only in the error
  // text.
  return CpDrv.FLSV2SendError.isEmpty();
}
