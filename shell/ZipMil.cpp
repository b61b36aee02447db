/*
 * Lists, extracts and packs archives through an in- or out-archive handler that is picked by the
 * file's extension. The two extracting methods share one path: check the settings, open the
 * archive with a password and byte callback, refuse it when its header is damaged, make the target
 * root, let the library ask a callback for each entry's target, then close and report. Failures
 * are thrown as EArchivFehler inside and end up as one message box, or as text in ListenSchaden
 * for a listing. Abbruch is the shared stop flag of an extraction; a listing has its own,
 * ListenAbbruch. Archive name, target folder and the lists must be set before a method is called.
 */
#include "shell/ZipMil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <cmath>

#include "common/Mil_VAR.h"
#include "platform/DelphiDatum.h"
#include "platform/Dialoge.h"

namespace {

const QString kZeile = QStringLiteral("\r\n");

// An empty folder stays empty rather than becoming "/", which would name the file-system root;
// CompressAtStringList relies on this to tell that there is no base folder.
QString MitSchraegstrich(const QString& ordner) {
  return ordner.isEmpty() || ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

// Entry paths may be written with "\"; we read them with "/".
QString EintragsPfad(const QString& roh) {
  // Trailing slashes go as well, so "docs\" and "docs" give the same key when folders are
  // remembered or names are looked up.
  QString pfad = roh;
  pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (pfad.endsWith(QLatin1Char('/'))) pfad.chop(1);
  return pfad;
}

// Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole text is the name.
QString NameTeil(const QString& pfad) { return pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1); }

// One row ties a group of extensions to the number FormatKlasse turns into a handler's class id.
struct Endung {
  // Upper case, with a dot before and after every extension, because the lookup searches for the
  // extension with both dots.
  const char* endungen;
  uint8_t xx;
};
// Everything else, and no extension, is zip (01). ".TAR" has its own handler (EE):
// the gzip handler cannot open a tar.
const Endung kEndungen[] = {
    {".ZIP.JAR.XPI.", 0x01},  {".BZ2.BZIP2.TBZ2.TBZ.", 0x02}, {".RAR.", 0x03}, {".ARJ.", 0x04},
    {".Z.TAZ.", 0x05},        {".LZH.LHA.", 0x06},            {".7Z.", 0x07},  {".CAB.", 0x08},
    {".LZMA.", 0x0A},         {".XZ.", 0x0C},                 {".PPMD.", 0x0D}, {".SWF.", 0xD7},
    {".VHD.", 0xDC},          {".XAR.", 0xE1},                {".DMG.", 0xE4},
    {".MSI.DOC.DOCX.XLS.XLSX.PPT.PPTX.", 0xE5},               {".WIM.SWM.", 0xE6}, {".ISO.", 0xE7},
    {".CHM.CHI.CHQ.CHW.HXS.HXI.HXR.HXQ.HXW.LIT.", 0xE9},      {".RPM.", 0xEB}, {".DEB.", 0xEC},
    {".CPIO.", 0xED},         {".TAR.", 0xEE},                {".GZ.GZIP.TGZ.TPZ.", 0xEF},
};

}  // namespace

// Looks only at the name, never at the content. The last extension decides: "a.tar.gz" is looked
// up as ".GZ." and gets the gzip handler.
sz::GUID ArchiveFormatFromExtension(const QString& pfad) {
  // The folder part is cut off first, so that a dot in a folder name, as in "v1.2/daten", is not
  // taken for an extension.
  const QString name = NameTeil(QString(pfad).replace(QLatin1Char('\\'), QLatin1Char('/')));
  const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
  if (punkt < 0) return sz::FormatKlasse(0x01);
  // The closing dot makes the match exact. Without it ".Z" would already be found in ".ZIP" of the
  // first row and get 01 instead of 05.
  const QString suche = name.mid(punkt).toUpper() + QLatin1Char('.');
  // The first matching row wins, so an extension should stand in one row only.
  for (const Endung& e : kEndungen)
    if (QLatin1String(e.endungen).contains(suche)) return sz::FormatKlasse(e.xx);
  return sz::FormatKlasse(0x01);
}

// Gives kilobytes with three decimals and a decimal comma. For example 12641974 bytes are
// 12345.6777 KB: five digits before the point, a step of 0.01, so 12345.68 is what gets formatted.
QString KilobyteText(quint64 bytes) {
  double kb = double(bytes) / 1024.0;
  // Seven significant digits; larger numbers are written in full, not as an exponent.
  if (kb >= 1.0) {
    // Digits before the decimal point. Values below 1 are kept out because the logarithm of 0 has
    // no finite value.
    const int stellen = int(std::floor(std::log10(kb))) + 1;
    // Up to four digits before the point, the three decimals already stay within seven digits, so
    // nothing needs rounding here.
    if (stellen > 4) {
      const double schritt = std::pow(10.0, stellen - 7);
      kb = std::round(kb / schritt) * schritt;
    }
  }
  QString text = ZahlMitTausendern(kb, 3);
  // With three decimals the separator is always the fourth character from the end; it is set to a
  // comma whatever the formatter put there.
  text[text.size() - 4] = QLatin1Char(',');
  return text;
}

// Only the low attribute bits are read, and the letters come in the fixed order R, H, S, A: 0x21
// gives "RA".
QString AttributBuchstaben(uint32_t attr) {
  QString text;
  if (attr & 0x01) text += QLatin1Char('R');
  if (attr & 0x02) text += QLatin1Char('H');
  if (attr & 0x04) text += QLatin1Char('S');
  if (attr & 0x20) text += QLatin1Char('A');
  return text;
}

// ---------------------------------------------------------------------------

void TzipMil::DoProgress(T7zInArchive* in, T7zOutArchive* out, qint64 wert, TzipProgressStage stufe,
                         const QString& datei) {
  // Listeners get only the last part of the path, even where callers pass a full target path.
  // Either in or out is null, depending on the direction of the work.
  if (OnProgress) OnProgress(this, in, out, wert, stufe, NameTeil(EintragsPfad(datei)));
}

// Shows the error itself, so a caller only has to return on false.
bool TzipMil::RequireArchivname() const {
  if (!m_archivname.isEmpty()) return true;
  MessageDlg(QStringLiteral("Fehler beim Entpacken des Archivs") + kZeile + QStringLiteral("Es ist kein Archiv Name angegeben!"),
             dlg::Typ::Fehler, dlg::OK);
  return false;
}

bool TzipMil::RequireZielverzeichnis() const {
  if (!m_zielverzeichnis.isEmpty()) return true;
  MessageDlg(QStringLiteral("Fehler beim Entpacken des Archivs") + kZeile + QStringLiteral("Es ist kein Zielverzeichnis angegeben!"),
             dlg::Typ::Fehler, dlg::OK);
  return false;
}

void TzipMil::EntpackenMelden(const QString& text) const {
  MessageDlg(QStringLiteral("Fehler beim Entpacken des Archivs") + kZeile + m_archivname + kZeile + text,
             dlg::Typ::Fehler, dlg::OK);
}

// Ending reports the count the handler gives now; closing errors are passed over.
static uint32_t AnzahlOderNull(T7zInArchive* archiv) {
  // This runs after a failure too, when asking for the count may throw again; an exception here
  // would escape the caller's clean-up and skip CloseArchive.
  try {
    return archiv ? archiv->EntryCount() : 0;
  } catch (const EArchivFehler&) {
    return 0;
  }
}

// The password box: masked, never stored beyond the open archive.
static bool AskArchivePassword(QString& passwort) {
  // Cleared first, so the box does not start with an earlier password.
  passwort.clear();
  return dialoge().passwortEingabe(QStringLiteral("Archiv Passwort..."), QStringLiteral("Bitte das Passwort eingeben:"),
                                   passwort);
}

std::unique_ptr<T7zInArchive> TzipMil::Oeffnen() {
  auto archiv = NewInArchive(ArchiveFormatFromExtension(m_archivname), Bibliothek);
  // Dialogs belong to the application's thread. On that thread the box is called directly, since a
  // blocking queued call to one's own thread would deadlock.
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
    archiv->AssignPasswordCallback(AskArchivePassword);
  } else {
    archiv->AssignPasswordCallback([](QString& passwort) {
      bool ok = false;
      // The worker waits here until the box is closed, which is why capturing ok and passwort by
      // reference works. The application's thread must be running its event loop and must not
      // itself be waiting for this worker.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [&] { ok = AskArchivePassword(passwort); }, Qt::BlockingQueuedConnection);
      return ok;
    });
  }
  archiv->OpenArchiveFile(m_archivname);
  return archiv;
}

void TzipMil::BytesMelden(T7zInArchive& archiv) {
  // Clears a stop left from an earlier run; from here on the event handler may set it to end the
  // extraction.
  Abbruch = false;
  // The progress event may paint and ask the user: it runs on the extracting
  // thread only, should the library ever call from one of its own.
  archiv.AssignProgressCallback(
      [this, a = &archiv, gesamt = qint64(0), takt = QElapsedTimer(),
       faden = QThread::currentThread()](bool istGesamt, qint64 wert) mutable {
        // The library reports the total through the same callback; it is only stored, as the base
        // for later values.
        if (istGesamt) {
          gesamt = wert;
          return sz::S_OK;
        }
        // At most one event per 100 ms; the first comes at once because the timer is not yet
        // valid.
        if (QThread::currentThread() == faden && (!takt.isValid() || takt.elapsed() >= 100)) {
          takt.start();
          // Progress is in thousandths: 300 of 1200 bytes give 250. It stays 0 while the total is
          // unknown, which also avoids dividing by zero, and is held within 0 to 1000.
          DoProgress(a, nullptr, gesamt > 0 ? qBound(qint64(0), wert * 1000 / gesamt, qint64(1000)) : 0, pszipBytes,
                     m_archivname);
        }
        // Checked on every call, even when no event was sent, so a stop does not wait for the next
        // 100 ms step.
        return Abbruch ? sz::E_ABORT : sz::S_OK;
      });
}

std::unique_ptr<T7zInArchive> TzipMil::ZumEntpackenOeffnen() {
  auto archiv = Oeffnen();
  BytesMelden(*archiv);
  // A cut or damaged header leaves names, kinds and sizes in doubt (a link
  // read as a file of its text, a name cut short): nothing is written then.
  bool gebaut = false;
  const QString schaden = archiv->ArchivSchaden(&gebaut);
  // Thrown before the caller receives the archive, so its pointer stays null and Abschliessen only
  // shows the message, without an ending event.
  if (gebaut) throw EArchivFehler(schaden + QStringLiteral("; nichts entpackt"));
  return archiv;
}

QString TzipMil::ZielWurzel() const {
  if (!QDir().mkpath(m_zielverzeichnis))
    throw EArchivFehler(m_zielverzeichnis + QStringLiteral(": Ordner kann nicht angelegt werden"));
  // The canonical path has links resolved and exists only for a folder that is there, hence mkpath
  // first. Targets are made below this path, while messages and events show the folder as it was
  // given.
  return QFileInfo(m_zielverzeichnis).canonicalFilePath();
}

// Has three outcomes: S_OK with z set writes the entry, S_OK with only a text passes it over with
// that reason, and E_FAIL ends the whole extraction.
sz::HRESULT TzipMil::DateiZiel(T7zInArchive* a, uint32_t index, const QString& wurzel, const QString& rel,
                               bool attribute, std::unique_ptr<T7zEintragsZiel>& z, QString& text) const {
  uint32_t attr = a->EntryAttributes(index);
  // The upper 16 bits hold the Unix mode; this removes the execute bits of owner, group and
  // others, so 0755 becomes 0644, unless the caller wants them kept.
  if (!AusfuehrbarUebernehmen) attr &= ~(uint32_t(0111) << 16);
  text = a->EntryUebergangen(index);
  if (!text.isEmpty()) return sz::S_OK;
  z = T7zDateiZiel::Anlegen(wurzel, rel, attribute, attr, text);
  if (z) return sz::S_OK;
  // A target that cannot be made ends the extraction.
  text = MitSchraegstrich(m_zielverzeichnis) + rel + QStringLiteral(": ") + text;
  return sz::E_FAIL;
}

// Runs after success and failure alike. The archive is closed before the message box waits for the
// user, and Abbruch is cleared last because the choice of messages still reads it.
void TzipMil::Abschliessen(std::unique_ptr<T7zInArchive>& archiv, QStringList fehler, const QString& abbruch) {
  if (archiv) {
    DoProgress(archiv.get(), nullptr, AnzahlOderNull(archiv.get()), pszipEnding, m_archivname);
    archiv->CloseArchive();
  }
  // The user who ended it knows; what failed before is still told.
  if (!abbruch.isEmpty() && !Abbruch) fehler.prepend(abbruch);
  if (!fehler.isEmpty()) EntpackenMelden(fehler.join(kZeile));
  Abbruch = false;
}

// The callers read Cancel differently: DecompressAll takes it as "no to all",
// DecompressAtStringList stops choosing.
int TzipMil::UeberschreibenFragen(const QString& eintrag) const {
  const QString zwei = kZeile + kZeile;
  return MessageDlg(QStringLiteral("Archiv:") + zwei + QFileInfo(m_archivname).fileName() + zwei +
                        QStringLiteral("entpacken.") + zwei + kZeile + QStringLiteral("Datei:") + zwei + eintrag + zwei +
                        QStringLiteral("existiert bereits, überschreiben?"),
                    dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen | dlg::NeinFuerAlle | dlg::JaFuerAlle);
}


// Expects a path with "/" and no trailing slash. "docs/a.txt" gives the name "a.txt", the folder
// "docs" and the kind "txt-Datei"; date, sizes and attributes are left to the caller.
TArchivEintrag ArchivEintragAusPfad(const QString& pfad, bool ordner) {
  TArchivEintrag e;
  e.Typ = ordner ? 1 : 0;
  e.s[0] = NameTeil(pfad);
  const qsizetype schnitt = pfad.lastIndexOf(QLatin1Char('/'));
  e.s[2] = schnitt < 0 ? QString() : pfad.left(schnitt);
  if (ordner) {
    e.s[1] = QStringLiteral("Dateiordner");
  } else {
    const qsizetype punkt = e.s[0].lastIndexOf(QLatin1Char('.'));
    // The extension is cut to 20 characters, so a long tail after a dot does not fill the column;
    // a name without a dot gives just "-Datei".
    e.s[1] = (punkt < 0 ? QString() : e.s[0].mid(punkt + 1).left(20)) + QStringLiteral("-Datei");
  }
  e.s[7] = pfad;
  return e;
}

void TzipMil::DecompressFileNames() {
  ListenSchaden.clear();
  ListenAnzahl = ListenStand = 0;
  if (!RequireArchivname()) return;
  std::unique_ptr<T7zInArchive> archiv;
  try {
    // The password is asked before opening, so that archives with encrypted names list too.
    archiv = Oeffnen();
    const uint32_t anzahl = archiv->EntryCount();
    ListenAnzahl = anzahl;
    DoProgress(archiv.get(), nullptr, anzahl, pszipStarting, m_archivname);
    QSet<QString> ordner;
    // ListenAbbruch is only read here, not cleared, so it has to be false before a listing starts.
    for (uint32_t i = 0; i < anzahl && !ListenAbbruch; ++i) {
      // Set before the limit is checked, so after stopping at the limit it names the first entry
      // that was not listed.
      ListenStand = i;
      // A negative limit means none. The size counts records that were in Fileliste before the
      // call as well.
      if (ListenGrenze >= 0 && Fileliste && Fileliste->size() >= ListenGrenze) break;
      const QString pfad = EintragsPfad(archiv->EntryPath(i));
      DoProgress(archiv.get(), nullptr, i, pszipRunning, pfad);
      const bool istOrdner = archiv->EntryIsFolder(i);
      // An archive may name the same folder twice; it is listed once. Files with equal names are
      // all kept.
      if (istOrdner && ordner.contains(pfad)) continue;
      TArchivEintrag e = ArchivEintragAusPfad(pfad, istOrdner);
      const QDateTime zeit = archiv->EntryModified(i);
      e.DateTime = zeit.isValid() ? zeit.toLocalTime() : QDateTime();
      e.s[3] = e.DateTime.isValid() ? FormatDateTime(QStringLiteral("c"), e.DateTime) : QString();
      e.Attr = archiv->EntryAttributes(i);
      e.s[6] = AttributBuchstaben(e.Attr);
      if (istOrdner) {
        ordner.insert(pfad);
        e.s[4] = e.s[5] = QStringLiteral("0");
      } else {
        e.Size = archiv->EntrySize(i);
        e.s[4] = KilobyteText(archiv->EntryPackedSize(i));
        e.s[5] = KilobyteText(e.Size);
      }
      if (Fileliste) Fileliste->append(e);
    }
    // Asked after the loop, so that damage noticed while reading the entries is included.
    ListenSchaden = archiv->ArchivSchaden();
  } catch (const EArchivFehler& f) {
    // A listing that fails keeps the records made so far, and says why.
    ListenSchaden = f.text();
  }
  if (archiv) {
    DoProgress(archiv.get(), nullptr, AnzahlOderNull(archiv.get()), pszipEnding, m_archivname);
    archiv->CloseArchive();
  }
}

void TzipMil::DecompressAll(bool Ueberschreiben, bool Attribute) {
  if (!RequireArchivname() || !RequireZielverzeichnis()) return;
  std::unique_ptr<T7zInArchive> archiv;
  QStringList fehler;
  QString abbruch;
  try {
    archiv = ZumEntpackenOeffnen();
    DoProgress(archiv.get(), nullptr, archiv->EntryCount(), pszipStarting, m_archivname);
    const QString wurzel = ZielWurzel();
    const QString anzeige = MitSchraegstrich(m_zielverzeichnis);
    bool ueberschreibeAlle = Ueberschreiben, uebergeheAlle = false;
    T7zInArchive* a = archiv.get();
    // Called by the library for each entry to get its target. Leaving z empty with S_OK writes no
    // file and lets the extraction go on; text then carries the reason, or stays empty when the
    // user declined.
    const T7zGetStreamCallBack ziel = [&](uint32_t index, std::unique_ptr<T7zEintragsZiel>& z, QString& text) {
      const QString roh = EintragsPfad(a->EntryPath(index));
      // Gives an empty result for names that would leave the target folder, so this check must
      // stay ahead of everything that touches the disk.
      const QString rel = SichererEintragsPfad(roh);
      if (rel.isEmpty()) {
        // "." is the target folder itself, which is there.
        if (!(a->EntryIsFolder(index) && EintragIstZielOrdner(roh)))
          text = QStringLiteral("Name außerhalb des Zielordners abgewiesen");
        return sz::S_OK;
      }
      text = EintragsPfadZuLang(wurzel, rel);
      if (!text.isEmpty()) return sz::S_OK;
      const QString zielPfad = anzeige + rel;
      if (a->EntryIsFolder(index)) {
        if (Attribute) DoProgress(a, nullptr, index, pszipRunning, zielPfad);
        // Folders are made right here and need no target; a failure is reported through text and
        // does not end the run.
        OrdnerUnterWurzel(wurzel, rel, text);
        return sz::S_OK;
      }
      DoProgress(a, nullptr, index, pszipRunning, zielPfad);
      // An entry the handler passes over is not asked about, since it would not be written anyway;
      // DateiZiel then supplies its reason.
      if (a->EntryUebergangen(index).isEmpty() && !ueberschreibeAlle && QFileInfo::exists(zielPfad)) {
        if (uebergeheAlle) return sz::S_OK;
        switch (UeberschreibenFragen(roh)) {
          case dlg::Ja: break;
          case dlg::JaFuerAlle: ueberschreibeAlle = true; break;
          case dlg::Nein: return sz::S_OK;
          default: uebergeheAlle = true; return sz::S_OK;  // Cancel only ends the questions
        }
      }
      return DateiZiel(a, index, wurzel, rel, Attribute, z, text);
    };
    fehler = archiv->ExtractAllEntries(false, ziel);
    if (const QString schaden = archiv->ArchivSchaden(); !schaden.isEmpty()) fehler << schaden;
  } catch (const EArchivFehler& f) {
    abbruch = f.text();
  }
  Abschliessen(archiv, fehler, abbruch);
}

void TzipMil::DecompressAtStringList(bool Ueberschreiben, bool Attribute) {
  if (!RequireArchivname() || !RequireZielverzeichnis()) return;
  std::unique_ptr<T7zInArchive> archiv;
  QStringList fehler;
  QString abbruch;
  try {
    archiv = ZumEntpackenOeffnen();
    const uint32_t anzahl = archiv->EntryCount();
    DoProgress(archiv.get(), nullptr, anzahl, pszipStarting, m_archivname);
    QSet<QString> gesucht;
    // Lines and entry paths are normalised alike and compared without case. A listed folder brings
    // only itself: its contents need lines of their own. Without a StringList nothing is chosen.
    if (StringList)
      for (const QString& zeile : *StringList) gesucht.insert(EintragsPfad(zeile).toLower());
    const QString wurzel = ZielWurzel();
    const QString anzeige = MitSchraegstrich(m_zielverzeichnis);
    // The questions come first, then one pass of the library extracts what was
    // chosen: a solid archive is not decoded once per entry.
    QList<uint32_t> auswahl;
    bool uebergeheAlle = false;
    for (uint32_t i = 0; i < anzahl; ++i) {
      const QString roh = EintragsPfad(archiv->EntryPath(i));
      if (!gesucht.contains(roh.toLower())) continue;
      const QString rel = SichererEintragsPfad(roh);
      if (rel.isEmpty()) {
        if (!(archiv->EntryIsFolder(i) && EintragIstZielOrdner(roh)))
          fehler << EintragImText(roh) + QStringLiteral(": Name außerhalb des Zielordners abgewiesen");
        continue;
      }
      if (const QString zuLang = EintragsPfadZuLang(wurzel, rel); !zuLang.isEmpty()) {
        fehler << EintragImText(roh) + QStringLiteral(": ") + zuLang;
        continue;
      }
      const QString zielPfad = anzeige + rel;
      DoProgress(archiv.get(), nullptr, i, pszipRunning, zielPfad);
      if (archiv->EntryIsFolder(i)) {
        QString text;
        // Folders are made during this first pass; only files go into the selection.
        if (!OrdnerUnterWurzel(wurzel, rel, text)) fehler << EintragImText(roh) + QStringLiteral(": ") + text;
        continue;
      }
      if (!Ueberschreiben && QFileInfo::exists(zielPfad)) {
        if (uebergeheAlle) continue;
        const int antwort = UeberschreibenFragen(roh);
        if (antwort == dlg::Nein) continue;
        if (antwort == dlg::NeinFuerAlle) {
          uebergeheAlle = true;
          continue;
        }
        // Changes the local parameter, so the remaining entries skip the question. Any answer not
        // handled so far leaves the loop, and the files chosen up to then are still extracted
        // below.
        if (antwort == dlg::JaFuerAlle) Ueberschreiben = true;
        else if (antwort != dlg::Ja) break;  // Cancel ends the extraction here
      }
      auswahl << i;
    }
    T7zInArchive* a = archiv.get();
    const T7zGetStreamCallBack ziel = [&](uint32_t index, std::unique_ptr<T7zEintragsZiel>& z, QString& text) {
      // The path needs no second check for being empty: entries without a usable one never reached
      // the selection.
      return DateiZiel(a, index, wurzel, SichererEintragsPfad(EintragsPfad(a->EntryPath(index))), Attribute, z, text);
    };
    fehler << archiv->ExtractEntries(auswahl, false, ziel);
    if (const QString schaden = archiv->ArchivSchaden(); !schaden.isEmpty()) fehler << schaden;
  } catch (const EArchivFehler& f) {
    abbruch = f.text();
  }
  Abschliessen(archiv, fehler, abbruch);
}

void TzipMil::CompressAtStringList(bool Ueberschreiben) {
  const QString zwei = kZeile + kZeile;
  if (!Ueberschreiben && QFileInfo::exists(m_archivname)) {
    const int antwort = MessageDlg(QStringLiteral("Archiv:") + zwei + m_archivname + zwei + QStringLiteral("packen.") +
                                       zwei + kZeile + QStringLiteral("Datei existiert bereits, überschreiben?"),
                                   dlg::Typ::Bestaetigung, dlg::Ja | dlg::Abbrechen);
    if (antwort != dlg::Ja) return;
  }
  std::unique_ptr<T7zOutArchive> archiv;
  QString fehler;
  const qsizetype anzahl = StringList ? StringList->size() : 0;
  try {
    archiv = NewOutArchive(ArchiveFormatFromExtension(m_archivname), Bibliothek);
    DoProgress(nullptr, archiv.get(), anzahl, pszipStarting, m_archivname);
    const QString basis = MitSchraegstrich(m_zielverzeichnis);
    for (qsizetype i = 0; i < anzahl; ++i) {
      QString zeile = (*StringList)[i];
      // The trailing slash is what marks a line as a folder, so it must be read before it is cut
      // off.
      const bool ordner = zeile.endsWith(QLatin1Char('/'));
      while (zeile.size() > 1 && zeile.endsWith(QLatin1Char('/'))) zeile.chop(1);
      // Only lines below the base folder keep their relative name; others their base name.
      const QString name = !basis.isEmpty() && zeile.startsWith(basis) ? zeile.mid(basis.size())
                                                                       : QFileInfo(zeile).fileName();
      DoProgress(nullptr, archiv.get(), i, pszipRunning, name);
      if (ordner) archiv->AddFolderEntries(zeile, name, QStringLiteral("*.*"), true);
      else archiv->AddFileEntry(zeile, name);
    }
    // Entries are only collected before this point; an error while adding one jumps past the
    // write.
    archiv->WriteToFile(m_archivname);
    DoProgress(nullptr, archiv.get(), anzahl, pszipRunning, m_archivname);
  } catch (const EArchivFehler& f) {
    fehler = f.text();
  }
  if (archiv) DoProgress(nullptr, archiv.get(), anzahl, pszipEnding, m_archivname);
  // Lets go of the archive before the message box waits for the user.
  archiv.reset();
  if (!fehler.isEmpty())
    MessageDlg(QStringLiteral("Fehler beim Packen des Archivs") + kZeile + m_archivname + kZeile + fehler,
               dlg::Typ::Fehler, dlg::OK);
}

// True for any format the extension leads to, not just zip, as long as the handler can open the
// file. No password callback is set, so the test shows no password box.
bool TzipMil::IsFileArchiveZip(const QString& archivname) const {
  try {
    auto archiv = NewInArchive(ArchiveFormatFromExtension(archivname), Bibliothek);
    archiv->OpenArchiveFile(archivname);
    archiv->CloseArchive();
    return true;
  } catch (const EArchivFehler&) {
    return false;
  }
}
