// The archive operations of the document manager window against the real
// archivers: extraction compared with unzip and 7z, names that lead out of the
// target, packing checked by unzip and 7z, copy, drag, opening with parameters.
#include "DokuSuchenTest.h"

#include "common/Mil_VAR.h"
#include "platform/TastenStatus.h"
#include "docmanager/DokuTabelleZ.h"
#include "editor/StatusBar.h"
#include "shell/MenuContext.h"
#include "shell/OrdnerExplorerVT.h"
#include "shell/PathExplorerVT.h"

#include <QHeaderView>
#include <QMenu>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <QHelpEvent>
#include <QToolTip>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

class DokuSuchenArchiv : public DokuSuchenTest {
protected:
  void SetUp() override {
    DokuSuchenTest::SetUp();
    altTemp = DokuTempPfad;
    altFilter = FilterArchiv;
    DokuTempPfad = pfad("temp/DokuZipTemp/");
    FilterArchiv = ErstelleTypFilter(QStringLiteral("Archiv-Dateien"), QString::fromLatin1(kListeArchiv));
  }
  void TearDown() override {
    SetzeShellStarterZurueck();
    DokuSuchenTest::TearDown();
    DokuTempPfad = altTemp;
    FilterArchiv = altFilter;
  }

  static void Laufe(const QString& ordner, const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.setWorkingDirectory(ordner);
    p.start(programm, argumente);
    ASSERT_TRUE(p.waitForFinished(30000)) << programm.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << programm.toStdString() << p.readAllStandardError().toStdString();
  }
  QString Ordner(const QString& rel) {
    QDir().mkpath(pfad(rel));
    return QDir::cleanPath(pfad(rel));
  }
  // Names with a blank and umlauts, a nested folder and a file of all 256 byte values.
  void Quelle(const QString& rel) {
    const QString q = Ordner(rel + "/a b/Unterordner");
    SchreibeDatei(q + "/Gr\u00f6\u00dfe \u00fc.txt", "Text\r\n");
    QByteArray alle;
    for (int i = 0; i < 256; ++i) alle.append(char(i));
    SchreibeDatei(pfad(rel + "/alle.bin"), alle);
  }

  // The tree goes to the folder; the list shows it with the named items selected.
  void ZeigeOrdner(TDokuSuchen& w, const QString& ordner, const QStringList& namen) {
    ASSERT_TRUE(w.PathExplorerVT1->SetPathFromName(false, ordner));
    TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
    auto gefunden = [&] {
      QList<TVirtualNode*> n;
      for (TVirtualNode* k = l->GetFirst(); k; k = l->GetNextSibling(k))
        if (namen.contains(l->Item(k)->DisplayName)) n.append(k);
      return n;
    };
    QTRY_VERIFY(l->AktFolder == ordner + '/' && !l->Leser.PopulateIDListActive && gefunden().size() == namen.size());
    l->setFocus();
    l->ClearSelection();
    const QList<TVirtualNode*> n = gefunden();
    for (TVirtualNode* k : n) l->SetSelected(k, true);
    l->SetFocusedNode(n.first());
    w.LastFocus = l;
  }
  // r.zip with RUN.EXE ("MZ") and liesmich.txt ("l").
  QString ProgrammUndTextArchiv() {
    const QString q = Ordner("q");
    SchreibeDatei(q + "/RUN.EXE", "MZ");
    SchreibeDatei(q + "/liesmich.txt", "l");
    const QString d = Ordner("d");
    Laufe(q, "zip", {"-q", d + "/r.zip", "RUN.EXE", "liesmich.txt"});
    return d + "/r.zip";
  }
  // The archive in the table with the entries of the given paths selected.
  void ZeigeArchiv(TDokuSuchen& w, const QString& archiv, const QStringList& pfade) {
    w.TabelleZ->setVisible(true);
    w.LeseArchivInTabelleZ(archiv);
    w.TabelleZ->setFocus();
    w.TabelleZ->clearSelection();
    const ZBaum& b = w.TabelleZModell->Baum();
    for (int k = 0; k < b.knoten.size(); ++k)
      if (pfade.contains(b.knoten[k].satz.s[7])) {
        w.TabelleZ->selectionModel()->select(w.TabelleZModell->IndexVon(k),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w.TabelleZ->selectionModel()->setCurrentIndex(w.TabelleZModell->IndexVon(k), QItemSelectionModel::NoUpdate);
      }
    ASSERT_EQ(w.TabelleZMarkiert().size(), pfade.size()) << pfade.join(',').toStdString();
    w.LastFocus = w.TabelleZ;
  }
  static QStringList Zeilen(const QByteArray& text) {
    QStringList l = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    l.sort();
    return l;
  }

  QString altTemp, altFilter;
};

}  // namespace

// Listing an archive of many folders fits the columns once, not once per
// folder that the table opens.
TEST_F(DokuSuchenArchiv, VieleOrdnerWerdenEinmalVermessen) {
  TDokuSuchen& w = oeffne();
  const QString d = Ordner("d");
  FuehreAus("/usr/bin/python3", {"-c", R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
for o in range(100):
    z.writestr('ordner%d/' % o, '')
    for i in range(20): z.writestr('ordner%d/O%d.nc' % (o, i), 'M30\n')
z.close())", d + "/viele.zip"});
  w.TabelleZAutoFitColumns = true;
  w.TabelleZ->setVisible(true);
  w.LeseArchivInTabelleZ(d + "/viele.zip");
  ASSERT_EQ(w.TabelleZModell->Baum().knoten.size(), 2100);
  EXPECT_TRUE(w.TabelleZ->isExpanded(w.TabelleZModell->index(99, 0)));
  // The name column measures up to 1500 nodes, the path column up to 200.
  EXPECT_EQ(w.ZellenGemessen, 1500 + 200);
}

// A file row is never an opened row: the table's expandAll kept every file as
// an expanded index, and each sort then moved all of them.
TEST_F(DokuSuchenArchiv, NurOrdnerSindAufgeklappt) {
  TDokuSuchen& w = oeffne();
  const QString d = Ordner("d");
  FuehreAus("/usr/bin/python3", {"-c", R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('oben.nc', 'M30\n')
for o in ('leer/', 'a/', 'a/b/'): z.writestr(o, '')
for i in range(3): z.writestr('a/b/O%d.nc' % i, 'M30\n')
z.close())", d + "/klein.zip"});
  w.TabelleZ->setVisible(true);
  w.LeseArchivInTabelleZ(d + "/klein.zip");
  const ZBaum& b = w.TabelleZModell->Baum();
  ASSERT_EQ(b.knoten.size(), 7);
  for (int k = 0; k < b.knoten.size(); ++k)
    EXPECT_EQ(w.TabelleZ->isExpanded(w.TabelleZModell->IndexVon(k)), b.knoten[k].satz.Typ == 1) << b.knoten[k].satz.s[7].toStdString();
}

// Listing redraws the progress bar when its filled part grows, not once per
// entry: 5,000 redraws of a shown window took longer than the listing.
TEST_F(DokuSuchenArchiv, FortschrittZeichnetNichtJedenEintrag) {
  TDokuSuchen& w = oeffne();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QString d = Ordner("d");
  FuehreAus("/usr/bin/python3", {"-c", R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
for i in range(40000): z.writestr('O%d.nc' % i, 'M30\n')
z.close())", d + "/viele.zip"});
  struct Zaehler : QObject {
    int bilder = 0, breite = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("FProgressBar")) {
        ++bilder;
        breite = std::max(breite, static_cast<QWidget*>(o)->width());
      }
      return false;
    }
  } zaehler;
  qApp->installEventFilter(&zaehler);
  w.LeseArchivInTabelleZ(d + "/viele.zip");
  qApp->removeEventFilter(&zaehler);
  ASSERT_EQ(w.TabelleZS.size(), 40000);
  ASSERT_GT(zaehler.bilder, 0);
  // At most one redraw for each pixel of the bar, and the start and the end.
  EXPECT_LE(zaehler.bilder, zaehler.breite + 4);
}

// The listing runs beside the window: its timers tick meanwhile (before, the
// window stood still for the whole listing); a listing over the bound keeps the
// first entries and the status bar says how many there are; a listing ended by
// the caller leaves the table empty.
TEST_F(DokuSuchenArchiv, ListingRunsBesideTheWindowIsBoundedAndEnds) {
  TDokuSuchen& w = oeffne();
  const QString d = Ordner("d");
  FuehreAus("/usr/bin/python3", {"-c", R"(
import sys, zipfile, random
random.seed(7)
z = zipfile.ZipFile(sys.argv[1], 'w')
for i in range(30000): z.writestr('o%d/P%08d.nc' % (i % 37, random.randrange(10**8)) + str(i), 'N10 G0 X%d\n' % random.randrange(1000))
z.close())", d + "/gross.zip"});
  int ticks = 0;
  QTimer takt;
  QObject::connect(&takt, &QTimer::timeout, [&] { ++ticks; });
  takt.start(5);
  ASSERT_TRUE(w.LeseArchivInTabelleZ(d + "/gross.zip"));
  takt.stop();
  EXPECT_EQ(w.TabelleZS.size(), 30000);
  EXPECT_GE(ticks, 5);

  w.VorschauEintraege = 1000;
  ASSERT_TRUE(w.LeseArchivInTabelleZ(d + "/gross.zip"));
  EXPECT_EQ(w.TabelleZS.size(), 1000);
  EXPECT_EQ(w.StatusBar->PanelText(2), QStringLiteral("Die Vorschau zeigt die ersten 1.000 von 30.000 Einträgen des Archivs"));

  EXPECT_FALSE(w.LeseArchivInTabelleZ(d + "/gross.zip", [] { return true; }));
  EXPECT_TRUE(w.TabelleZS.isEmpty());
}

// "Extrahiere in den Ordner" from the folder list gives what unzip and 7z give.
TEST_F(DokuSuchenArchiv, ExtrahierenAusDerOrdnerlisteWieUnzipUnd7z) {
  Quelle("quelle");
  const QString d = Ordner("d");
  Laufe(pfad("quelle"), "zip", {"-q", "-r", d + "/Satz.zip", "a b", "alle.bin"});
  Laufe(pfad("quelle"), "7z", {"a", "-bd", d + "/Paket.7z", "a b", "alle.bin"});
  Laufe(d, "unzip", {"-q", "-d", pfad("ref-zip"), "Satz.zip"});
  Laufe(d, "7z", {"x", "-bd", "-o" + pfad("ref-7z"), "Paket.7z"});
  TDokuSuchen& w = oeffne();
  ZeigeOrdner(w, d, {"Satz.zip"});
  w.ExtrahiereindenOrdner1Click();
  FuehreAus("diff", {"-r", d + "/Satz", pfad("ref-zip")});
  ZeigeOrdner(w, d, {"Paket.7z"});
  w.ExtrahiereindenOrdner1Click();
  FuehreAus("diff", {"-r", d + "/Paket", pfad("ref-7z")});
  // "hierher" asks before it overwrites: No to all keeps what is there.
  SchreibeDatei(d + "/alle.bin", "eigen");
  dialoge().antworte(dlg::NeinFuerAlle);
  ZeigeOrdner(w, d, {"Satz.zip"});
  w.Extrahierehierher1Click();
  EXPECT_EQ(LeseDatei(d + "/alle.bin"), "eigen");
  EXPECT_TRUE(QFileInfo::exists(d + "/a b/Unterordner/Gr\u00f6\u00dfe \u00fc.txt"));
  // A file that is no archive kind is left alone.
  SchreibeDatei(d + "/Notiz.txt", "x");
  ZeigeOrdner(w, d, {"Notiz.txt"});
  w.ExtrahiereindenOrdner1Click();
  EXPECT_FALSE(QFileInfo::exists(d + "/Notiz"));
  EXPECT_EQ(w.FProgressBar, nullptr);
}

// Esc tapped while one large entry is written, as the window system hands the
// key over between two looks of the extraction: the question comes, and "Ja"
// ends it without a file; meanwhile a click goes nowhere.
TEST_F(DokuSuchenArchiv, EinGetipptesEscBeendetDasEntpackenEinesGrossenEintrags) {
  const QString q = Ordner("gross");
  {
    QFile f(q + "/NULLEN.BIN");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(768) << 20));
  }
  const QString d = Ordner("ziel");
  Laufe(q, "zip", {"-q", "-1", d + "/n.zip", "NULLEN.BIN"});
  QFile::remove(q + "/NULLEN.BIN");
  TDokuSuchen& w = oeffne();
  ZeigeOrdner(w, d, {"n.zip"});
  QWindow* fenster = w.windowHandle();
  ASSERT_NE(fenster, nullptr);
  int runden = 0;
  QTimer tipp;
  QObject::connect(&tipp, &QTimer::timeout, [&] {
    if (++runden != 2) return;
    const QPoint mitte(w.width() / 2, w.height() / 2);
    QWindowSystemInterface::handleMouseEvent(fenster, mitte, fenster->mapToGlobal(mitte), Qt::RightButton,
                                             Qt::RightButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(fenster, mitte, fenster->mapToGlobal(mitte), Qt::NoButton,
                                             Qt::RightButton, QEvent::MouseButtonRelease);
    QWindowSystemInterface::handleKeyEvent(fenster, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent(fenster, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  });
  tipp.start(1);
  dialoge().antworte(dlg::Ja);
  w.Extrahierehierher1Click();
  tipp.stop();
  ASSERT_GE(runden, 2) << "the window's events ran during the extraction";
  EXPECT_FALSE(QFileInfo::exists(d + "/NULLEN.BIN"));
  EXPECT_EQ(QDir(d).entryList(QDir::Files | QDir::Hidden), QStringList{"n.zip"});
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(w.FProgressBar, nullptr);
}

// The list's own context menu carries the window's archive entries and works on that list.
TEST_F(DokuSuchenArchiv, DasMenueDerOrdnerlisteEntpacktMitDemFenster) {
  Quelle("quelle");
  const QString d = Ordner("d");
  Laufe(pfad("quelle"), "zip", {"-q", "-r", d + "/Satz.zip", "a b", "alle.bin"});
  Laufe(d, "unzip", {"-q", "-d", pfad("ref-zip"), "Satz.zip"});
  TDokuSuchen& w = oeffne();
  ZeigeOrdner(w, d, {"Satz.zip"});
  EXPECT_TRUE(w.OrdnerExplorerVT1->ShellMenuZipEntpackVisible) << "the window offers its archive entries";
  EXPECT_TRUE(w.OrdnerExplorerVT1->ZipExt.contains(".ZIP;"));
  EXPECT_TRUE(w.OrdnerExplorerVT1->CheckSupport());
  w.LastFocus = w.TabelleB1;
  ASSERT_NE(w.OrdnerExplorerVT1->ShellMenuItem(10), nullptr);
  w.OrdnerExplorerVT1->ShellMenuItem(10)->trigger();
  EXPECT_EQ(w.LastFocus, w.OrdnerExplorerVT1);
  FuehreAus("diff", {"-r", d + "/Satz", pfad("ref-zip")});
}

// Entries named "../x" or "/x" are refused whatever the source; the rest arrives.
TEST_F(DokuSuchenArchiv, NamenAusDemZielHinausWerdenAbgewiesen) {
  const QString d = Ordner("d");
  FuehreAus("/usr/bin/python3",
            {"-c",
             "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
             "z.writestr('../draussen.txt','x')\nz.writestr('/absolut.txt','x')\nz.writestr('gut.txt','g')\nz.close()\n",
             d + "/Boese.zip"});
  TDokuSuchen& w = oeffne();
  ZeigeOrdner(w, d, {"Boese.zip"});
  w.ExtrahiereindenOrdner1Click();
  EXPECT_EQ(LeseDatei(d + "/Boese/gut.txt"), "g");
  ZeigeArchiv(w, d + "/Boese.zip", {"../draussen.txt", "gut.txt"});
  w.Extrahierehierher1Click();
  EXPECT_EQ(LeseDatei(d + "/gut.txt"), "g");
  for (const QString& p : QStringList{pfad("draussen.txt"), d + "/draussen.txt", "/absolut.txt", d + "/Boese/absolut.txt"})
    EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
  // Copying the same entries puts only the safe one on the clipboard.
  w.Kopieren1Click();
  const QList<QUrl> urls = QApplication::clipboard()->mimeData()->urls();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_TRUE(urls[0].toLocalFile().endsWith("/_Copy_/gut.txt"));
}

// From the table: a folder gives its subtree, a single inner zip unpacks beside
// the outer archive, and no execute bit is taken from the archive.
TEST_F(DokuSuchenArchiv, ExtrahierenAusDerTabelle) {
  const QString q = Ordner("q");
  Ordner("q/dir/sub");
  SchreibeDatei(q + "/dir/sub/f.txt", "f");
  SchreibeDatei(q + "/dir/werkzeug", "#!/bin/sh\n");
  QFile::setPermissions(q + "/dir/werkzeug", QFile::permissions(q + "/dir/werkzeug") | QFileDevice::ExeOwner);
  SchreibeDatei(q + "/i.txt", "innen");
  Laufe(q, "zip", {"-q", "inner.ZIP", "i.txt"});
  const QString d = Ordner("d");
  Laufe(q, "zip", {"-q", "-r", d + "/outer.zip", "dir", "inner.ZIP"});
  TDokuSuchen& w = oeffne();
  ZeigeArchiv(w, d + "/outer.zip", {"inner.ZIP"});
  w.Extrahierehierher1Click();
  EXPECT_EQ(LeseDatei(d + "/i.txt"), "innen");
  EXPECT_TRUE(QFileInfo::exists(DokuTempPfad + "inner.ZIP"));
  EXPECT_FALSE(QFileInfo::exists(d + "/inner.ZIP"));

  ZeigeArchiv(w, d + "/outer.zip", {"dir"});
  w.ExtrahiereindenOrdner1Click();
  EXPECT_EQ(LeseDatei(d + "/outer/dir/sub/f.txt"), "f");
  EXPECT_FALSE(QFileInfo::exists(d + "/outer/inner.ZIP"));
  ASSERT_TRUE(QFileInfo::exists(d + "/outer/dir/werkzeug"));
  EXPECT_FALSE(QFileInfo(d + "/outer/dir/werkzeug").isExecutable());

  // "Extrahiere nach..." into a chosen folder; cancelled, nothing happens.
  ZeigeArchiv(w, d + "/outer.zip", {"dir/sub/f.txt"});
  w.Extrahierenach1Click();
  EXPECT_FALSE(QFileInfo::exists(d + "/dir"));
  dialoge().antworteDatei(Ordner("gewaehlt"));
  w.Extrahierenach1Click();
  EXPECT_EQ(LeseDatei(pfad("gewaehlt/dir/sub/f.txt")), "f");
}

TEST_F(DokuSuchenArchiv, PackenMitDenNamenDerAuswahl) {
  const QString x = Ordner("x");
  for (const char* n : {"a.txt", "b.nc", "Bericht.txt"}) SchreibeDatei(x + '/' + n, n);
  TDokuSuchen& w = oeffne();
  ZeigeOrdner(w, x, {"a.txt", "b.nc", "Bericht.txt"});
  w.PackeInDateiClick(true);
  EXPECT_EQ(Zeilen(FuehreAus("unzip", {"-Z1", x + "/x.zip"})), (QStringList{"Bericht.txt", "a.txt", "b.nc"}));

  ZeigeOrdner(w, x, {"Bericht.txt"});
  w.PackeInDateiClick(true);
  EXPECT_EQ(Zeilen(FuehreAus("unzip", {"-Z1", x + "/Bericht.zip"})), QStringList{"Bericht.txt"});
  w.PackeInDateiClick(false);
  FuehreAus("7z", {"t", "-bd", x + "/Bericht.7z"});

  // "Nein" to the overwrite question leaves the old archive as it was.
  const QByteArray vorher = LeseDatei(x + "/Bericht.zip");
  SchreibeDatei(x + "/Bericht.txt", "anders");
  dialoge().antworte(dlg::Nein);
  w.PackeInDateiClick(true);
  EXPECT_EQ(LeseDatei(x + "/Bericht.zip"), vorher);
  // A folder keeps its name and its contents.
  Ordner("x/Teile");
  SchreibeDatei(x + "/Teile/t.txt", "t");
  ZeigeOrdner(w, x, {"Teile"});
  w.PackeInDateiClick(true);
  EXPECT_TRUE(Zeilen(FuehreAus("unzip", {"-Z1", x + "/Teile.zip"})).contains("Teile/t.txt"));
}

TEST_F(DokuSuchenArchiv, KopierenUndZiehenGebenDieEntpacktenDateien) {
  const QString q = Ordner("q");
  Ordner("q/fotos");
  SchreibeDatei(q + "/fotos/Bild.png", "p");
  SchreibeDatei(q + "/liesmich.txt", "l");
  const QString d = Ordner("d");
  Laufe(q, "zip", {"-q", "-r", d + "/a.zip", "fotos", "liesmich.txt"});
  // Something old in "_Copy_" and a link in it that leads out.
  const QString kopie = DokuTempPfad + "_Copy_/";
  QDir().mkpath(kopie);
  SchreibeDatei(kopie + "alt.txt", "alt");
  SchreibeDatei(Ordner("draussen") + "/bleibt.txt", "b");
  QFile::link(pfad("draussen"), kopie + "link");
  TDokuSuchen& w = oeffne();
  ZeigeArchiv(w, d + "/a.zip", {});
  QApplication::clipboard()->setText("vorher");
  w.Kopieren1Click();
  EXPECT_EQ(QApplication::clipboard()->text(), "vorher") << "nothing selected, nothing happens";
  EXPECT_EQ(w.TabelleZModell->mimeData({}), nullptr) << "no drag without a selection";

  ZeigeArchiv(w, d + "/a.zip", {"fotos", "liesmich.txt"});
  w.Kopieren1Click();
  const QMimeData* ablage = QApplication::clipboard()->mimeData();
  QStringList pfade;
  for (const QUrl& u : ablage->urls()) pfade << u.toLocalFile();
  EXPECT_EQ(pfade, (QStringList{kopie + "fotos", kopie + "liesmich.txt"}));
  EXPECT_TRUE(ablage->data("x-special/gnome-copied-files").startsWith("copy\n"));
  EXPECT_FALSE(QFileInfo::exists(kopie + "alt.txt"));
  EXPECT_EQ(LeseDatei(pfad("draussen/bleibt.txt")), "b") << "the link was removed, not followed";
  EXPECT_EQ(LeseDatei(kopie + "fotos/Bild.png"), "p");

  std::unique_ptr<QMimeData> zug(w.TabelleZModell->mimeData({}));
  ASSERT_TRUE(zug);
  EXPECT_EQ(zug->urls().size(), 2);
  EXPECT_FALSE(w.TabelleZ->acceptDrops());
}

TEST_F(DokuSuchenArchiv, OeffnenAusDemArchiv) {
  const QString q = Ordner("q");
  Ordner("q/bin");
  SchreibeDatei(q + "/bin/run.sh", "#!/bin/sh\n");
  SchreibeDatei(q + "/PROG.EXE", "MZ");
  SchreibeDatei(q + "/Hilfe.TXT", "h");
  const QString d = Ordner("d");
  Laufe(q, "zip", {"-q", "-r", d + "/p.zip", "bin", "PROG.EXE", "Hilfe.TXT"});
  QStringList geoeffnet;
  struct Start {
    QString programm, ordner;
    QStringList argumente;
  };
  QList<Start> gestartet;
  shellStarter().starte = [&](const QString& p, const QStringList& a, const QString& o) {
    gestartet.append({p, o, a});
    return true;
  };
  TDokuSuchen& w = oeffne();
  w.DesktopOeffnen = [&](const QUrl& u) {
    geoeffnet << u.toLocalFile();
    return true;
  };
  // A single .TXT: only that entry; a single .EXE: the whole archive.
  ZeigeArchiv(w, d + "/p.zip", {"Hilfe.TXT"});
  QTest::keyClick(w.TabelleZ, Qt::Key_Return);  // Enter opens as the menu entry does
  EXPECT_EQ(geoeffnet, QStringList{DokuTempPfad + "Hilfe.TXT"});
  EXPECT_FALSE(QFileInfo::exists(DokuTempPfad + "PROG.EXE"));
  ZeigeArchiv(w, d + "/p.zip", {"PROG.EXE"});
  w.OeffnenmitStandardAnwendung1Click();
  EXPECT_TRUE(QFileInfo::exists(DokuTempPfad + "bin/run.sh"));

  // Printing hands each extracted file entry to the print set-up, never the whole archive.
  QStringList gedruckt;
  w.DateiDrucken = [&](const QString& p) {
    gedruckt << p;
    return true;
  };
  QDir(DokuTempPfad).removeRecursively();
  ZeigeArchiv(w, d + "/p.zip", {"Hilfe.TXT"});
  w.DruckenMitStandardanwendungExecute();
  EXPECT_EQ(gedruckt, QStringList{DokuTempPfad + "Hilfe.TXT"});
  EXPECT_FALSE(QFileInfo::exists(DokuTempPfad + "bin/run.sh"));

  // With parameters: a script runs with the text as an argument list, in its folder.
  ZeigeArchiv(w, d + "/p.zip", {"bin/run.sh"});
  dialoge().antworteEingabe("--a \"b c\"");
  w.OeffnenmitParameter1Click();
  ASSERT_EQ(gestartet.size(), 1);
  EXPECT_EQ(gestartet[0].programm, DokuTempPfad + "bin/run.sh");
  EXPECT_EQ(gestartet[0].argumente, (QStringList{"--a", "b c"}));
  EXPECT_EQ(gestartet[0].ordner, DokuTempPfad + "bin/");
  EXPECT_EQ(w.OeffnenMitParameterText, "--a \"b c\"");
  // Cancelled: nothing starts.
  w.OeffnenmitParameter1Click();
  EXPECT_EQ(gestartet.size(), 1);
}

TEST_F(DokuSuchenArchiv, FortschrittImStatusbalken) {
  TDokuSuchen& w = oeffne();
  w.ZipProgress(3, pszipStarting, "a.zip");
  ASSERT_TRUE(w.FProgressBar);
  EXPECT_EQ(w.FProgressBar->maximum(), 3);
  EXPECT_EQ(w.StatusBar->PanelText(2), "a.zip");
  w.ZipProgress(2, pszipRunning, "x.txt");
  EXPECT_EQ(w.FProgressBar->value(), 2);
  EXPECT_EQ(w.StatusBar->PanelText(2), "x.txt");
  w.ZipProgress(qint64(INT_MAX) + 1, pszipRunning, "zu gross");
  EXPECT_EQ(w.StatusBar->PanelText(2), "x.txt");
  w.ZipProgress(3, pszipEnding, "a.zip");
  EXPECT_EQ(w.FProgressBar, nullptr);
}

// zlib from the folder list: the file becomes a zlib stream that zlib-flate reads back.
TEST_F(DokuSuchenArchiv, ZLibAusDerOrdnerliste) {
  const QString d = Ordner("d");
  const QByteArray inhalt("G01 X1\r\n\0\rY2\n", 14);
  SchreibeDatei(d + "/O1.nc", inhalt);
  TDokuSuchen& w = oeffne();
  ZeigeOrdner(w, d, {"O1.nc"});
  w.KomprimierungZLibDateiClick();
  EXPECT_EQ(FuehreAus("zlib-flate", {"-uncompress"}, LeseDatei(d + "/O1.nc")), inhalt);
  w.DeKomprimierungZLibDateiClick();
  EXPECT_EQ(LeseDatei(d + "/O1.nc"), inhalt);
}

// A cell of the table whose text is cut short shows it in full as its hint; one that fits shows none.
TEST_F(DokuSuchenArchiv, HinweisNurFuerAbgeschnitteneZellen) {
  const QString q = Ordner("hinweis");
  const QString lang = QStringLiteral("Ein_ziemlich_langer_Name_einer_Zeichnung_im_Archiv_der_nicht_passt.txt");
  SchreibeDatei(q + "/" + lang, "x");
  SchreibeDatei(q + "/a.txt", "x");
  Laufe(q, "/usr/bin/zip", {"-q", "h.zip", lang, "a.txt"});
  TDokuSuchen& w = oeffne();
  ZeigeArchiv(w, q + "/h.zip", {"a.txt"});
  w.TabelleZ->header()->resizeSection(0, 150);
  const ZBaum& b = w.TabelleZModell->Baum();
  auto hinweis = [&](const QString& name) {
    for (int k = 0; k < b.knoten.size(); ++k)
      if (b.knoten[k].satz.s[0] == name) {
        const QRect r = w.TabelleZ->visualRect(w.TabelleZModell->IndexVon(k));
        QHelpEvent e(QEvent::ToolTip, r.center(), w.TabelleZ->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(w.TabelleZ->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
      }
    return QStringLiteral("<fehlt>");
  };
  EXPECT_EQ(hinweis(lang), lang);
  hinweis("a.txt");
  QTRY_VERIFY(!QToolTip::isVisible());
}

// Expanding all folders of the table stops at Esc; what was opened by then stays open.
TEST_F(DokuSuchenArchiv, AlleKnotenErweiternHaeltBeiEsc) {
  const QString q = Ordner("baum");
  for (const char* o : {"a/b", "a/c", "d/e"}) SchreibeDatei(Ordner(QStringLiteral("baum/") + o) + "/x.txt", "x");
  Laufe(q, "/usr/bin/zip", {"-q", "-r", "t.zip", "a", "d"});
  TDokuSuchen& w = oeffne();
  ZeigeArchiv(w, q + "/t.zip", {});
  const ZBaum& b = w.TabelleZModell->Baum();
  auto offen = [&] {
    int n = 0;
    for (int k = 0; k < b.knoten.size(); ++k)
      if (!b.knoten[k].kinder.isEmpty() && w.TabelleZ->isExpanded(w.TabelleZModell->IndexVon(k))) ++n;
    return n;
  };
  w.alleKnotenReduzieren1Click();
  ASSERT_EQ(offen(), 0);
  {
    // Esc comes with the second question.
    struct Esc final : TastenStatus {
      int rest = 1;
      Esc() { setzeTastenStatus(this); }
      ~Esc() override { setzeTastenStatus(nullptr); }
      bool gedrueckt(Taste t) override { return t == Taste::Esc && --rest < 0; }
      bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }
    } esc;
    w.alleKnotenErweitern1Click();
    EXPECT_GE(offen(), 1);
    EXPECT_LT(offen(), 5);
  }
  w.alleKnotenErweitern1Click();
  EXPECT_EQ(offen(), 5);  // a, a/b, a/c, d, d/e
}

// The table's header check box selects all entries or none and follows the selection.
TEST_F(DokuSuchenArchiv, KopfKastenDerTabelle) {
  const QString q = Ordner("kasten");
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) SchreibeDatei(q + "/" + n, "x");
  Laufe(q, "/usr/bin/zip", {"-q", "k.zip", "a.txt", "b.txt", "c.txt"});
  TDokuSuchen& w = oeffne();
  ZeigeArchiv(w, q + "/k.zip", {"b.txt"});
  ASSERT_NE(w.TabelleZKopfKasten, nullptr);
  EXPECT_FALSE(w.TabelleZKopfKasten->An());
  QHeaderView* kopf = w.TabelleZ->header();
  const QPoint kasten(kopf->sectionViewportPosition(0) + 6, kopf->height() / 2);
  QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, kasten);
  EXPECT_EQ(w.TabelleZMarkiert().size(), 3);
  EXPECT_TRUE(w.TabelleZKopfKasten->An());
  QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, kasten);
  EXPECT_TRUE(w.TabelleZMarkiert().isEmpty());
  EXPECT_FALSE(w.TabelleZKopfKasten->An());
  // Selecting every entry otherwise checks it; the title still sorts.
  w.TabelleZ->selectAll();
  EXPECT_TRUE(w.TabelleZKopfKasten->An());
  QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(1) + 20, kasten.y()));
  EXPECT_EQ(w.LastSortedZ, 1);
}

// Right-clicks as the user makes them: the context menu shows what can be used
// each time anew (an entry hidden once comes back), with the menu's own texts,
// and the window's actions stay in the tool bar.
TEST_F(DokuSuchenArchiv, KontextmenueDerTabelle) {
  const QString archiv = ProgrammUndTextArchiv();
  SchreibeDatei(pfad("a.txt"), "a");
  TDokuSuchen& w = oeffne();
  w.TabelleBAddEintrag(pfad("a.txt"), QString());
  // The right-click on the list's entry would start its preview in place of the
  // archive table a moment later; this test is about the menus only.
  if (w.CheckBoxAutovorschau->isChecked()) QTest::mouseClick(w.CheckBoxAutovorschau, Qt::LeftButton);
  ASSERT_FALSE(w.AutoVorschau);
  ZeigeArchiv(w, archiv, {});
  auto zeile = [&](const QString& name) {
    const ZBaum& b = w.TabelleZModell->Baum();
    for (int k = 0; k < b.knoten.size(); ++k)
      if (b.knoten[k].satz.s[0] == name) return w.TabelleZ->visualRect(w.TabelleZModell->IndexVon(k)).center();
    return QPoint();
  };
  // The press goes to the window, which makes the context menu event of it.
  auto menue = [&](QAbstractItemView* liste, const QPoint& punkt) {
    const QPoint imFenster = liste->viewport()->mapTo(&w, punkt);
    QTest::mousePress(w.windowHandle(), Qt::RightButton, {}, imFenster);
    QStringList sichtbar;
    if (!QTest::qWaitFor([&] { return w.PopupMenuT->isVisible(); }, 20000)) return QStringList{"<kein Menü>"};
    for (QAction* a : w.PopupMenuT->actions())
      if (a->isVisible() && !a->isSeparator()) sichtbar << a->text();
    w.PopupMenuT->close();
    QTest::mouseRelease(w.windowHandle(), Qt::RightButton, {}, imFenster);
    return sichtbar;
  };
  auto hat = [](const QStringList& l, const QString& anfang) {
    return std::any_of(l.begin(), l.end(), [&](const QString& t) { return t.startsWith(anfang); });
  };

  QStringList m = menue(w.TabelleZ, zeile("RUN.EXE"));
  EXPECT_EQ(w.TabelleZMarkiert().size(), 1);
  for (const char* t : {"\u00d6ffnen mit Parameter", "Extrahiere nach...", "Extrahiere hierher ", "Extrahiere in den Ordner ",
                        "Kopieren", "Alle anw\u00e4hlen", "Alle abw\u00e4hlen", "Dateiname/n kopieren", "Abbruch"})
    EXPECT_TRUE(hat(m, QString::fromUtf8(t))) << t << " in " << m.join('|').toStdString();
  EXPECT_FALSE(hat(m, "  F8") || hat(m, "Strg+F8")) << m.join('|').toStdString();
  EXPECT_FALSE(hat(m, "Eintrag aus Liste entfernen"));

  m = menue(w.TabelleB1, w.TabelleB1->visualRect(w.TabelleB1->IndexVon(w.TabelleB1->Zeile(0))).center());
  EXPECT_TRUE(hat(m, "Eintrag aus Liste entfernen")) << m.join('|').toStdString();
  for (const char* t : {"\u00d6ffnen mit Parameter", "Extrahiere", "Kopieren", "Alle anw\u00e4hlen"})
    EXPECT_FALSE(hat(m, QString::fromUtf8(t))) << t << " in " << m.join('|').toStdString();
  EXPECT_TRUE(w.AlleAnW1->isVisible()) << "the tool bar keeps its F8 button";

  m = menue(w.TabelleZ, zeile("liesmich.txt"));
  EXPECT_TRUE(hat(m, "Extrahiere nach...") && hat(m, "Kopieren") && hat(m, "Eintrag") == false) << m.join('|').toStdString();
  EXPECT_FALSE(hat(m, "\u00d6ffnen mit Parameter")) << "not for a text file";
  m = menue(w.TabelleZ, zeile("RUN.EXE"));
  EXPECT_TRUE(hat(m, "\u00d6ffnen mit Parameter")) << m.join('|').toStdString();

  // F8 still selects all after the menus. Its shortcut needs the window active
  // again and the action enabled by the idle update for the table's focus,
  // both of which a busy machine gives late.
  const bool bereit = QTest::qWaitFor([&] {
    if (QApplication::activeWindow() != &w) w.activateWindow();
    else if (QApplication::focusWidget() != w.TabelleZ) w.TabelleZ->setFocus();
    return w.AlleAnW1->isEnabled() && QApplication::focusWidget() == w.TabelleZ;
  }, 20000);
  QWidget* fokus = QApplication::focusWidget();
  ASSERT_TRUE(bereit) << "focus: " << (fokus ? fokus->metaObject()->className() : "none") << " "
                      << (fokus ? fokus->objectName().toStdString() : std::string());
  QTest::keyClick(w.TabelleZ, Qt::Key_F8);
  EXPECT_EQ(w.TabelleZMarkiert().size(), 2);

}

// Ctrl+C in the archive table copies the entries as files, not the cell's text.
TEST_F(DokuSuchenArchiv, StrgCDerTabelleKopiertDieEintraege) {
  const QString archiv = ProgrammUndTextArchiv();
  TDokuSuchen& w = oeffne();
  ZeigeArchiv(w, archiv, {"liesmich.txt"});
  QApplication::clipboard()->setText("vorher");
  QTest::keyClick(w.TabelleZ, Qt::Key_C, Qt::ControlModifier);
  QStringList pfade;
  for (const QUrl& u : QApplication::clipboard()->mimeData()->urls()) pfade << u.toLocalFile();
  EXPECT_EQ(pfade, QStringList{DokuTempPfad + "_Copy_/liesmich.txt"})
      << "archive " << w.LetzteVorschauDatei.toStdString() << ", focus "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-") << ", marked "
      << w.TabelleZMarkiert().size() << ", last focus " << (w.LastFocus == w.TabelleZ);
  EXPECT_EQ(LeseDatei(DokuTempPfad + "_Copy_/liesmich.txt"), "l");
}

// A tar cut short lists what could be read, and the status bar says it is damaged.
TEST_F(DokuSuchenArchiv, EinAbgeschnittenesArchivNenntDenSchaden) {
  TDokuSuchen& w = oeffne();
  const QString q = Ordner("q");
  SchreibeDatei(q + "/A.NC", QByteArray(3000, 'A'));
  SchreibeDatei(q + "/B.NC", QByteArray(3000, 'B'));
  const QString d = Ordner("d");
  Laufe(q, "tar", {"-cf", d + "/ganz.tar", "A.NC", "B.NC"});
  QByteArray b = LeseDatei(d + "/ganz.tar");
  b.truncate(512 + 3000 + 100);
  SchreibeDatei(d + "/kurz.tar", b);
  w.TabelleZ->setVisible(true);
  w.LeseArchivInTabelleZ(d + "/kurz.tar");
  EXPECT_TRUE(w.StatusBar->PanelText(2).startsWith(u"Archiv beschädigt"_qs)) << w.StatusBar->PanelText(2).toStdString();
  w.LeseArchivInTabelleZ(d + "/ganz.tar");
  EXPECT_FALSE(w.StatusBar->PanelText(2).contains(u"beschädigt"_qs));
}
