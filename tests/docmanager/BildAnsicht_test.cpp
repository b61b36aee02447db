// The picture view window: placement, saving with the automatic copy and the
// JPEG quality (checked by ImageMagick), printing hand-over.
#include "docmanager/BildAnsicht.h"

#include "common/Doku_VAR.h"
#include "docmanager/BildZoomPanel.h"
#include "drawing/BildEinrichten.h"
#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QGroupBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Tests the picture view window through its own handlers, menu actions and check boxes, and judges
// the result by the files on disk, read back with ImageMagick. Each test opens its window through
// oeffne, which sets the target file and the picture before showing it. The window's settings go
// to an ini object owned by the fixture and lent to the global UserIni, so the window must be gone
// before that pointer is cleared.
class BildAnsichtTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    InitDokuVariablen();
    delete UserIni;
    ini = std::make_unique<TMemIniFile>(pfad("Ardovin.INI"));
    UserIni = ini.get();
    BildAnsichtPosUndGroese = true;
  }
  void TearDown() override {
    // The QPointer turns null by itself if the window was already destroyed, so it is not deleted
    // twice.
    if (a) delete a.data();
    // ini still owns the object; clearing the global keeps later code from using or deleting it
    // through UserIni.
    UserIni = nullptr;
    MilloraTest::TearDown();
  }
  TBildAnsicht& oeffne(const QImage& bild, const QString& datei) {
    a = new TBildAnsicht;
    a->LetzteVorschauDatei = datei;
    a->SetzeBild(bild);
    a->show();
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns a reference.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(a.data()));
    return *a;
  }
  std::unique_ptr<TMemIniFile> ini;
  QPointer<TBildAnsicht> a;
};

QImage Bild(int w, int h) {
  QImage b(w, h, QImage::Format_RGB32);
  b.fill(Qt::darkCyan);
  return b;
}

}  // namespace

TEST_F(BildAnsichtTest, FirstShowIsMaximizedAndClosingWritesThePlace) {
  TBildAnsicht& f = oeffne(Bild(40, 30), pfad("b.png"));
  // The ini is still empty here, so there is no stored place to restore.
  EXPECT_TRUE(f.isMaximized());
  f.showNormal();
  f.setGeometry(20, 30, 700, 500);
  f.close();
  EXPECT_EQ(ini->ReadInteger("Einstellungen-Bild-Ansicht", "Width", 0), 700);
  EXPECT_EQ(ini->ReadString("Einstellungen-Bild-Ansicht", "WindowState", ""), "wsNormal");
  EXPECT_TRUE(ini->ReadBool("Einstellungen-Bild-Ansicht", "PosUndGroeseMerken", false));
}

TEST_F(BildAnsichtTest, SavingKeepsTheOldFileAndUsesTheQuality) {
  const QString ziel = pfad("Bild.jpg");
  SchreibeDatei(ziel, "alt");
  TestUhr uhr;
  TBildAnsicht& f = oeffne(Bild(64, 48), ziel);
  ASSERT_TRUE(f.VorschauSichernClick(3));
  // The copy's name holds the time of saving to the second, so the expected name is built from
  // uhr.
  const QString kopie = pfad("Bild-bis" + uhr.jetzt().toString("yyyyMMdd-HHmmss") + ".jpg");
  EXPECT_EQ(LeseDatei(kopie), "alt");
  // 75 is the quality in force before anything is chosen in the box; 64x48 shows the picture was
  // written at full size.
  EXPECT_EQ(FuehreAus("identify", {"-format", "%Q %wx%h", ziel}), "75 64x48");
  f.ComboBoxJpegQ->setCurrentIndex(f.ComboBoxJpegQ->findText("90"));
  f.CheckBoxAutoKopie->setChecked(false);
  ASSERT_TRUE(f.VorschauSichernClick(3));
  EXPECT_EQ(FuehreAus("identify", {"-format", "%Q", ziel}), "90");

  // Save as: a name without extension gets ".JPG"; a failed write reports and leaves the target.
  f.Pane->SetzeZoom();
  // The answer must be set beforehand, since the file name is asked for inside the call.
  dialoge().antworteDatei(pfad("neu"));
  ASSERT_TRUE(f.VorschauSichernAlsClick(1));
  EXPECT_EQ(f.LetzteVorschauDatei, pfad("neu.JPG"));
  EXPECT_TRUE(QFile::exists(pfad("neu.JPG")));
  f.LetzteVorschauDatei = pfad("fehlt/x.jpg");
  EXPECT_FALSE(f.VorschauSichernClick(3));
  EXPECT_EQ(dialoge().gezeigt.last().text, "Fehler beim Erstellen der Datei \"x.jpg\"!");
}

TEST_F(BildAnsichtTest, PrintHandsThePictureOver) {
  TBildAnsicht& f = oeffne(Bild(64, 48), pfad("b.png"));
  int breite = 0;
  // The timer fires only once an event loop runs, which happens inside DruckAusgClick while the
  // set-up window is open. Rejecting it lets the call return; if no window appears, breite stays 0
  // and the check fails.
  QTimer::singleShot(0, [&] {
    if (!BildEinrichten) return;
    breite = BildEinrichten->PaintBox1PictureWidth;
    BildEinrichten->reject();
  });
  f.DruckAusgClick();
  EXPECT_EQ(breite, 64);
  EXPECT_FALSE(BildEinrichten);
}

TEST_F(BildAnsichtTest, ThePicturesContextMenuSavesAsTheButtonsDo) {
  const QString ziel = pfad("Bild.png");
  TBildAnsicht& f = oeffne(Bild(64, 48), ziel);
  QStringList texte;
  // Separators become "-", so one comparison covers texts, order and grouping.
  for (QAction* a : f.Pane->PopupMenuB->actions()) texte << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texte, QStringList({"Zoom Optimal", "Zoom Original", "Zoom Vergrößern", "Zoom Verkleinern", "-",
                                "Bild Zoom kopieren", "Bild Ansicht kopieren", "Sichern aktuelle Zoom Größe",
                                "Sichern aktuelle sichtbare Ansicht", "Sichern Original Größe",
                                "Sichern als aktuelle Zoom Größe", "Sichern als... aktuelle sichtbare Ansicht",
                                "Sichern als... Original Größe", "-", "Abbruch"}));
  auto eintrag = [&](const QString& text) {
    for (QAction* a : f.Pane->PopupMenuB->actions())
      if (a->text() == text) return a;
    // The cast gives both returns the type QAction*, which the lambda's return type deduction
    // needs.
    return static_cast<QAction*>(nullptr);
  };
  QAction* sichern = eintrag("Sichern Original Größe");
  QAction* sichernAls = eintrag("Sichern als... Original Größe");
  ASSERT_TRUE(sichern && sichernAls);
  EXPECT_EQ(sichernAls->toolTip(), "Sichert das Bild mit neuen Namen/Typ und in der Original Größe und aktueller Ansicht");
  // The plain save entries follow the save button; saving under a new name enables both.
  EXPECT_FALSE(sichern->isEnabled());
  EXPECT_TRUE(sichernAls->isEnabled());
  f.CheckBoxAutoKopie->setChecked(false);
  dialoge().antworteDatei(pfad("neu.png"));
  sichernAls->trigger();
  EXPECT_EQ(FuehreAus("identify", {"-format", "%wx%h", pfad("neu.png")}), "64x48");
  EXPECT_EQ(f.LetzteVorschauDatei, pfad("neu.png"));
  EXPECT_TRUE(sichern->isEnabled() && f.VorschauSichern->isEnabled());
  // Without this removal the last check would pass on the file left by the save under a new name,
  // even if the plain entry wrote nothing.
  QFile::remove(pfad("neu.png"));
  sichern->trigger();
  EXPECT_EQ(FuehreAus("identify", {"-format", "%wx%h", pfad("neu.png")}), "64x48");
}
