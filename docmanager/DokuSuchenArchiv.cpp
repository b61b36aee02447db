// The archive operations of the document manager window: listing an archive
// into its table, extracting (from a folder list, from the table, a zip inside
// the archive), packing, zlib, copying and dragging entries out, opening an
// entry with parameters, and the progress bar in the status bar.
#include "docmanager/DokuSuchen.h"

#include "common/Doku_VAR.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "docmanager/DokuTabelleZ.h"
#include "docmanager/DokuZLib.h"
#include "editor/StatusBar.h"
#include "platform/Dialoge.h"
#include "shell/MenuContext.h"
#include "shell/OrdnerExplorerVT.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <climits>
#include <utility>

namespace {
constexpr int kFortschrittRand = 4;  // px between the status bar's edge and the progress bar

// Wait cursor and progress bar for the archive component while one operation runs.
class Fortschritt {
public:
  explicit Fortschritt(TDokuSuchen* w) : m_w(w) {
    SetzeSanduhr(true);
    w->zip1.OnProgress = [w](TzipMil*, T7zInArchive*, T7zOutArchive*, qint64 wert, TzipProgressStage stufe,
                             const QString& datei) { w->ZipProgress(wert, int(stufe), datei); };
    // The document manager never takes an execute bit from an archive.
    w->zip1.AusfuehrbarUebernehmen = false;
  }
  ~Fortschritt() {
    m_w->zip1.OnProgress = nullptr;
    SetzeSanduhr(false);
  }

private:
  TDokuSuchen* m_w;
};

// Held while an archive operation lets the window paint: the window's
// events run, but the user's keys, clicks and wheel turns are dropped, so that
// none starts another operation meanwhile. An Esc among them is noted, also a
// tap too short to be seen held at the next look.
class NurEscDurch final : public QObject {
public:
  NurEscDurch() { qApp->installEventFilter(this); }
  ~NurEscDurch() override { qApp->removeEventFilter(this); }
  bool getippt = false;

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) getippt = true;
        e->accept();  // an accepted override keeps the key from becoming a shortcut
        return true;
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd: return true;
      default: return false;
    }
  }
};

// A path made of a folder and an entry name, or nothing when the name would
// lead out of the folder.
QString UnterOrdner(const QString& ordner, const QString& eintrag) {
  const QString rel = SichererEintragsPfad(eintrag);
  return rel.isEmpty() ? QString() : FuegeBackslashAn(ordner) + rel;
}

const QString kCopyOrdner = QStringLiteral("_Copy_/");
}  // namespace

// --- the table fed from the archive ---------------------------------------------------

bool TDokuSuchen::LeseArchivInTabelleZ(const QString& archiv, const std::function<bool()>& abbrechen) {
  LetzteVorschauDatei = archiv;
  // The former listing and table are let go in the thread too: freeing a large
  // one costs about what listing it did.
  QList<TMyASatzZ1> alteEintraege = std::exchange(TabelleZS, {});
  ZBaum alterBaum = TabelleZModell->NimmBaum();
  // Listed, and its tree built, in a thread of its own: the window answers and
  // paints meanwhile, and abbrechen (a newer preview, Esc) ends the listing.
  struct Listung {
    TzipMil zip;
    QList<TMyASatzZ1> eintraege;
    ZBaum baum;
  };
  const auto l = std::make_shared<Listung>();
  const bool baumAnsicht = TabelleZBaumAnsicht;
  l->zip.Bibliothek = zip1.Bibliothek;
  l->zip.SetArchivname(archiv);
  l->zip.Fileliste = &l->eintraege;
  l->zip.ListenGrenze = VorschauEintraege;
  l->zip.ListenAbbruch = abbrechen && abbrechen();
  QThread* faden = QThread::create([l, baumAnsicht, alt = std::move(alteEintraege),
                                    alterBaum = std::move(alterBaum)]() mutable {
    alt = {};
    alterBaum = {};
    if (l->zip.ListenAbbruch) return;
    l->zip.DecompressFileNames();
    if (!l->zip.ListenAbbruch) l->baum = BaueArchivBaum(l->eintraege, baumAnsicht);
  });
  SetzeSanduhr(true);
  QEventLoop warten;
  connect(faden, &QThread::finished, &warten, &QEventLoop::quit);
  QTimer takt;
  bool balken = false;
  connect(&takt, &QTimer::timeout, &warten, [&] {
    if (!l->zip.ListenAbbruch && abbrechen && abbrechen()) l->zip.ListenAbbruch = true;
    const quint32 anzahl = l->zip.ListenAnzahl;
    if (anzahl == 0) return;
    if (!balken) {
      balken = true;
      ZipProgress(std::min<qint64>(anzahl, VorschauEintraege), pszipStarting, QFileInfo(archiv).fileName());
    }
    ZipProgress(l->zip.ListenStand, pszipRunning, QFileInfo(archiv).fileName());
  });
  takt.start(100);
  faden->start();
  warten.exec();
  faden->wait();
  delete faden;
  takt.stop();
  if (balken) ZipProgress(0, pszipEnding, QString());
  SetzeSanduhr(false);
  if (l->zip.ListenAbbruch) return false;
  TabelleZS = std::move(l->eintraege);
  ZeigeArchivBaum(std::move(l->baum), baumAnsicht);
  // The user's sort survives a rebuild.
  if (LastSortedZ >= 0) {
    SortFolgeAufZ = m_zSortRichtung;
    LastSortZ = LastSortedZ;
    TabelleZHeaderClick(LastSortedZ, Qt::NoButton, Qt::NoModifier);
  }
  // A cut or damaged archive lists what could be read; the status bar says what is wrong.
  if (!l->zip.ListenSchaden.isEmpty()) {
    SetzeStatusText(2, l->zip.ListenSchaden);
  } else if (l->zip.ListenAnzahl > quint32(TabelleZS.size())) {
    const QLocale deutsch(QLocale::German);
    SetzeStatusText(2, QStringLiteral("Die Vorschau zeigt die ersten ") + deutsch.toString(TabelleZS.size()) +
                           QStringLiteral(" von ") + deutsch.toString(qlonglong(l->zip.ListenAnzahl)) +
                           QStringLiteral(" Einträgen des Archivs"));
  }
  return true;
}

QString TDokuSuchen::ArchivOrdner() const { return FuegeBackslashAn(QFileInfo(LetzteVorschauDatei).absolutePath()); }

// --- progress ---------------------------------------------------------------------------

void TDokuSuchen::ZipProgress(qint64 Wert, int Stufe, const QString& Datei) {
  try {
    if (Wert > INT_MAX || Wert < INT_MIN) return;
    // The window paints meanwhile; the user's clicks and keys are dropped, so that none
    // starts another operation, and an Esc among them is noted.
    const auto zeichne = [this] {
      NurEscDurch filter;
      QCoreApplication::processEvents();
      ArchivEscGetippt = ArchivEscGetippt || filter.getippt;
    };
    switch (Stufe) {
      case pszipStarting: {
        ArchivEscGetippt = false;
        if (!FProgressBar) {
          FProgressBar = new QProgressBar(StatusBar);
          FProgressBar->setObjectName(QStringLiteral("FProgressBar"));
          FProgressBar->setTextVisible(false);
        }
        const QList<QLabel*> panels = StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        const int breite = panels.isEmpty() ? 500 : panels.first()->width();
        FProgressBar->setGeometry(kFortschrittRand, kFortschrittRand, breite,
                                  std::max(StatusBar->height() - 6, 4));
        FProgressBar->setProperty("bytes", false);
        FProgressBar->setRange(0, std::max(int(Wert), 0));
        FProgressBar->setValue(0);
        FProgressBar->show();
        SetzeStatusText(2, Datei);
        zeichne();
        break;
      }
      case pszipRunning:
        // The bar redraws itself when its filled part grows by a pixel; a redraw
        // for every entry of a large listing costs far more than the listing.
        // Once bytes are reported, they move the bar; the entries name the file only.
        if (FProgressBar && !FProgressBar->property("bytes").toBool()) FProgressBar->setValue(int(Wert));
        SetzeStatusText(2, Datei);
        break;
      case pszipEnding:
        if (FProgressBar) {
          FProgressBar->setValue(FProgressBar->maximum() - 1);
          FProgressBar->setValue(FProgressBar->maximum());
          FProgressBar->repaint();
          zeichne();
          delete FProgressBar;
          FProgressBar = nullptr;
        }
        SetzeStatusText(2, QString());
        zeichne();
        break;
      case pszipBytes:
        // One large entry: the bar follows its bytes, the window paints, Esc ends it.
        if (FProgressBar) {
          FProgressBar->setProperty("bytes", true);
          FProgressBar->setRange(0, 1000);
          FProgressBar->setValue(int(Wert));
        }
        zeichne();
        if (std::exchange(ArchivEscGetippt, false) ? EscAbbruchBestaetigt(QStringLiteral("Archiv entpacken"))
                                                   : EscAbbruchFrage(QStringLiteral("Archiv entpacken")))
          zip1.Abbruch = true;
        break;
      default: break;
    }
  } catch (...) {
  }
}

// --- extraction ---------------------------------------------------------------------------

namespace {
QString OhneEndung(const QString& pfad) {
  const QFileInfo fi(pfad);
  return FuegeBackslashAn(fi.absolutePath()) + DateinameOhneExt(fi.fileName(), false);
}
}  // namespace

bool TDokuSuchen::WaehleExtraktZiel(const QString& start, QString& ziel) {
  ziel.clear();
  if (!WaehleVerzeichnis(ziel, QStringLiteral("Bitte \"Extrahiere nach...\" Verzeichnis ausw\u00e4hlen"), start))
    return false;
  ziel = FuegeBackslashAn(ziel);
  return true;
}

void TDokuSuchen::ExtrahiereArchivDatei(const QString& archiv, const QString& ziel) {
  // Archive kinds and self-extracting programs only; other files are left alone.
  if (!IstArchivArt(archiv, true)) return;
  Fortschritt f(this);
  zip1.SetArchivname(archiv);
  zip1.SetZielverzeichnis(ziel);
  zip1.DecompressAll(false, true);
}

void TDokuSuchen::Extrahiere(int Ziel) {
  if (LastFocus == OrdnerExplorerVT1 || LastFocus == OrdnerExplorerVT3) {
    const QList<const TShellItem*> items = OrdnerListeMarkiert(static_cast<TOrdnerExplorerVT*>(LastFocus.data()));
    if (items.isEmpty()) return;
    const QString archiv = items.first()->Pfad;
    QString ziel;
    if (Ziel == 0) ziel = FuegeBackslashAn(QFileInfo(archiv).absolutePath());
    else if (Ziel == 1) ziel = FuegeBackslashAn(OhneEndung(archiv));
    else if (!WaehleExtraktZiel(QFileInfo(archiv).absolutePath(), ziel)) return;
    ExtrahiereArchivDatei(archiv, ziel);
    return;
  }
  if (LastFocus != TabelleZ) return;
  const QSet<int> markiert = TabelleZMarkiert();
  if (markiert.isEmpty()) return;
  const QString ordner = ArchivOrdner();
  const TMySatzZ& erstes = TabelleZModell->Baum().knoten[*markiert.begin()].satz;
  if (markiert.size() == 1 && erstes.s[0].endsWith(QStringLiteral(".ZIP"), Qt::CaseInsensitive)) {
    // A zip inside the archive: taken out into the temporary folder, then unpacked from there.
    const QString innen = UnterOrdner(DokuTempPfad, erstes.s[7]);
    if (innen.isEmpty()) return;
    {
      Fortschritt f(this);
      ZipStringList = {erstes.s[7]};
      zip1.StringList = &ZipStringList;
      zip1.SetZielverzeichnis(DokuTempPfad);
      zip1.SetArchivname(LetzteVorschauDatei);
      zip1.DecompressAtStringList(true, false);
    }
    QString ziel;
    if (Ziel == 0) ziel = ordner;
    else if (Ziel == 1) ziel = ordner + DateinameOhneExt(erstes.s[0], false) + u'/';
    else if (!WaehleExtraktZiel(ordner, ziel)) return;
    ExtrahiereArchivDatei(innen, ziel);
    return;
  }
  QString ziel;
  if (Ziel == 0) ziel = ordner;
  else if (Ziel == 1) ziel = ordner + DateinameOhneExt(QFileInfo(LetzteVorschauDatei).fileName(), false) + u'/';
  else if (!WaehleExtraktZiel(ordner, ziel)) return;
  Fortschritt f(this);
  ZipStringList = EstelleZipStringListZ(TabelleZModell->Baum(), markiert);
  zip1.StringList = &ZipStringList;
  zip1.SetZielverzeichnis(ziel);
  zip1.SetArchivname(LetzteVorschauDatei);
  zip1.DecompressAtStringList(false, true);
}

void TDokuSuchen::Extrahierehierher1Click() { Extrahiere(0); }
void TDokuSuchen::ExtrahiereindenOrdner1Click() { Extrahiere(1); }
void TDokuSuchen::Extrahierenach1Click() { Extrahiere(2); }

// --- packing and zlib -----------------------------------------------------------------------

void TDokuSuchen::PackeInDateiClick(bool zip) {
  if (LastFocus != OrdnerExplorerVT1 && LastFocus != OrdnerExplorerVT3) return;
  auto* l = static_cast<TOrdnerExplorerVT*>(LastFocus.data());
  const QList<const TShellItem*> items = OrdnerListeMarkiert(l);
  if (items.isEmpty() || l->AktFolder.isEmpty()) return;
  const QString basis = FuegeBackslashAn(l->AktFolder);
  QString name;
  if (items.size() == 1) name = items.first()->Typ == 1 ? items.first()->DisplayName : DateinameOhneExt(items.first()->DisplayName, false);
  else name = QFileInfo(EntferneBackslash(basis)).fileName();  // the root of the file system gives none
  if (name.isEmpty()) name = QStringLiteral("Archive");
  name += zip ? QStringLiteral(".zip") : QStringLiteral(".7z");
  ZipStringList.clear();
  for (const TShellItem* i : items) ZipStringList.append(i->Pfad);
  Fortschritt f(this);
  zip1.SetZielverzeichnis(basis);
  zip1.SetArchivname(basis + name);
  zip1.StringList = &ZipStringList;
  zip1.CompressAtStringList(false);
}

namespace {
// The focused file of the folder list that was used last.
QString fokussierteDatei(QWidget* letzte, TOrdnerExplorerVT* a, TOrdnerExplorerVT* b) {
  if (letzte != a && letzte != b) return {};
  auto* l = static_cast<TOrdnerExplorerVT*>(letzte);
  const TShellItem* i = l->Item(l->FocusedNode());
  return i && i->Typ == 0 ? i->Pfad : QString();
}
}  // namespace

// Both fail silently: the file stays as it was.
void TDokuSuchen::KomprimierungZLibDateiClick() {
  QString fehler;
  if (const QString d = fokussierteDatei(LastFocus, OrdnerExplorerVT1, OrdnerExplorerVT3); !d.isEmpty())
    KomprimiereZLibDatei(d, fehler);
}

void TDokuSuchen::DeKomprimierungZLibDateiClick() {
  QString fehler;
  if (const QString d = fokussierteDatei(LastFocus, OrdnerExplorerVT1, OrdnerExplorerVT3); !d.isEmpty())
    DekomprimiereZLibDatei(d, fehler);
}

// --- clipboard, drag out, opening -------------------------------------------------------------

QStringList TDokuSuchen::TabelleZKopieBereitstellen(bool Attribute) {
  const QSet<int> markiert = TabelleZMarkiert();
  if (markiert.isEmpty() || DokuTempPfad.isEmpty()) return {};
  const QString kopie = DokuTempPfad + kCopyOrdner;
  {
    Fortschritt f(this);
    // Links inside are removed, never followed.
    QDir(kopie).removeRecursively();
    ZipStringList = EstelleZipStringListZ(TabelleZModell->Baum(), markiert);
    zip1.StringList = &ZipStringList;
    zip1.SetZielverzeichnis(kopie);
    zip1.SetArchivname(LetzteVorschauDatei);
    zip1.DecompressAtStringList(true, Attribute);
  }
  QStringList pfade;
  for (const QString& name : EstelleZipStringListDateienOrdnerZ(TabelleZModell->Baum(), markiert)) {
    const QString p = UnterOrdner(kopie, name);
    if (!p.isEmpty() && QFileInfo::exists(p)) pfade.append(p);
  }
  return pfade;
}

void TDokuSuchen::Kopieren1Click() {
  if (LastFocus != TabelleZ || TabelleZMarkiert().isEmpty()) return;
  const QStringList pfade = TabelleZKopieBereitstellen(false);
  if (pfade.isEmpty()) {
    Beep();
    return;
  }
  DateienInZwischenablage(pfade, false);
}

void TDokuSuchen::TabelleZZiehenEinrichten() {
  TabelleZModell->ZiehDaten = [this]() -> QMimeData* {
    const QStringList pfade = TabelleZKopieBereitstellen(true);
    return pfade.isEmpty() ? nullptr : DateienMimeDaten(pfade, false);
  };
}

QStringList TDokuSuchen::EntpackeMarkierteArchivDateien(bool ganzesArchivBeiExe) {
  const QSet<int> markiert = TabelleZMarkiert();
  if (markiert.isEmpty() || DokuTempPfad.isEmpty()) return {};
  const QStringList dateien = EstelleZipStringListDateienZ(TabelleZModell->Baum(), markiert);
  if (dateien.isEmpty()) return {};
  {
    Fortschritt f(this);
    zip1.SetArchivname(LetzteVorschauDatei);
    zip1.SetZielverzeichnis(DokuTempPfad);
    // A program finds its companion files only when the whole archive is there.
    if (ganzesArchivBeiExe && markiert.size() == 1 && dateien.first().endsWith(QStringLiteral(".EXE"), Qt::CaseInsensitive)) {
      zip1.DecompressAll(true, false);
    } else {
      ZipStringList = dateien;
      zip1.StringList = &ZipStringList;
      zip1.DecompressAtStringList(true, false);
    }
  }
  QStringList pfade;
  for (const QString& name : dateien) {
    const QString p = UnterOrdner(DokuTempPfad, name);
    if (!p.isEmpty() && QFileInfo::exists(p)) pfade << p;
  }
  return pfade;
}

void TDokuSuchen::OeffneArchivEintraege(bool mitDialog) {
  const QStringList pfade = EntpackeMarkierteArchivDateien(!mitDialog);
  if (pfade.isEmpty()) return;
  if (mitDialog) {
    const ZBaum& baum = TabelleZModell->Baum();
    const int fokus = TabelleZModell->Knoten(TabelleZ->currentIndex());
    if (fokus < 0 || baum.knoten[fokus].satz.Typ != 0) return;
    const QString p = UnterOrdner(DokuTempPfad, baum.knoten[fokus].satz.s[7]);
    if (!p.isEmpty() && QFileInfo::exists(p)) shellStarter().oeffnenMit({p}, this);
    return;
  }
  for (const QString& p : pfade) OeffneMitDesktop(p);
}

namespace {
// A file Linux can run itself: a program or a script with its interpreter line.
bool IstProgramm(const QString& pfad) {
  QFile f(pfad);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray kopf = f.read(4);
  return kopf.startsWith("\x7f" "ELF") || kopf.startsWith("#!");
}
}  // namespace

void TDokuSuchen::OeffnenmitParameter1Click() {
  if (QApplication::focusWidget() != TabelleZ) return;
  const QSet<int> markiert = TabelleZMarkiert();
  if (markiert.isEmpty() || DokuTempPfad.isEmpty()) return;
  Fortschritt f(this);
  const ZBaum& baum = TabelleZModell->Baum();
  int erstes = -1;
  for (int k : baum.Baumreihenfolge())
    if (markiert.contains(k)) {
      erstes = k;
      break;
    }
  if (erstes < 0 || baum.knoten[erstes].satz.Typ != 0) return;
  QString parameter = OeffnenMitParameterText;
  if (!dialoge().eingabe(QStringLiteral("\u00d6ffnen mit Parameter"), QStringLiteral("Parameter"), parameter)) return;
  OeffnenMitParameterText = parameter;
  const TMySatzZ& s = baum.knoten[erstes].satz;
  EntpackeMarkierteArchivDateien(true);
  const QString datei = UnterOrdner(DokuTempPfad, s.s[7]);
  if (datei.isEmpty() || !QFileInfo::exists(datei)) return;
  if (!IstProgramm(datei)) {
    OeffneMitDesktop(datei);
    return;
  }
  // Only this explicit request makes the extracted program runnable; the
  // parameters are an argument list, never a shell line.
  QFile::setPermissions(datei, QFile::permissions(datei) | QFileDevice::ExeOwner);
  shellStarter().starte(datei, QProcess::splitCommand(parameter), FuegeBackslashAn(QFileInfo(datei).absolutePath()));
}
