// Every tab of the main window after the start: its German caption, and the
// controls do not cover each other. With MILLORA_BILDSCHIRMFOTOS naming a folder, a picture of each tab is
// saved there (for looking at the window under a real display server).
#include "SendEmpfTest.h"
#include "LayoutPruefung.h"

#include "app/ProgrammStart.h"
#include "common/MilLed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>

namespace {

class SendEmpfLayoutTest : public SendEmpfTest {};

TEST_F(SendEmpfLayoutTest, EveryTabShowsItsCaptionAndItsControlsWithoutOverlap) {
  // A first start: the options file gets the default colours and lists, as the window shows them.
  QFile::remove(pfad("Millora.INI"));
  TSendEmpf1& w = starte();
  w.CheckBox21->setChecked(true);
  w.CheckBox21Click();
  const QString ordner = qEnvironmentVariable("MILLORA_BILDSCHIRMFOTOS");
  const QStringList beschriftungen = {"&Senden",  "&Empfangen",     "&Bearbeiten", "Farben/Listen", "Funktionen",
                                      "Terminal", "Ei&nstellungen", "Logfile",     " &Info "};
  ASSERT_EQ(w.PageControl1->count(), beschriftungen.size());
  for (int i = 0; i < w.PageControl1->count(); ++i) {
    ASSERT_TRUE(w.PageControl1->isTabVisible(i)) << i;
    EXPECT_EQ(w.PageControl1->tabText(i), beschriftungen[i]);
    w.PageControl1->setCurrentIndex(i);
    QApplication::processEvents();
    const QString name = w.PageControl1->currentWidget()->objectName();
    ASSERT_EQ(w.PageControl1->currentIndex(), i) << name.toStdString();
    EXPECT_EQ(Ueberlappungen(&w).join("; ").toStdString(), "") << name.toStdString();
    // The page is on screen inside the window, not a page of no size.
    QWidget* seite = w.PageControl1->currentWidget();
    EXPECT_TRUE(seite->isVisible()) << name.toStdString();
    const QRect imFenster(seite->mapTo(&w, QPoint()), seite->size());
    EXPECT_TRUE(w.rect().contains(imFenster)) << name.toStdString();
    EXPECT_GT(seite->width() * seite->height(), 0) << name.toStdString();
    if (!ordner.isEmpty()) w.grab().save(ordner + QStringLiteral("/%1-%2.png").arg(i).arg(name));
  }
}

TEST_F(SendEmpfLayoutTest, AtItsSmallestTheWindowKeepsEveryButtonAtItsHeight) {
  TSendEmpf1& w = starte();
  w.CheckBox21->setChecked(true);
  w.CheckBox21Click();
  w.resize(1, 1);  // the window stops at its minimum size
  QApplication::processEvents();
  for (int i = 0; i < w.PageControl1->count(); ++i) {
    w.PageControl1->setCurrentIndex(i);
    QApplication::processEvents();
    const QString name = w.PageControl1->currentWidget()->objectName();
    EXPECT_EQ(GequetschteKnoepfe(&w).join("; ").toStdString(), "") << name.toStdString();
  }
}

// The longest connection texts stay whole at the window's smallest size, which fits a 1024 px screen.
TEST_F(SendEmpfLayoutTest, AtItsSmallestTheWindowShowsTheWholeConnectionStatus) {
  TSendEmpf1& w = starte();
  w.resize(1, 1);
  QApplication::processEvents();
  EXPECT_LE(w.width(), 1024);
  for (const QString& text :
       {QStringLiteral("Client wurde getrennt, wird neu verbunden... (192.168.100.200 auf Port 65535)"),
        QStringLiteral("Server wird verbunden, warte auf Client... (Port 65535)"),
        QString::fromUtf8("Fehler! COM-Port Einstellungen prüfen (/dev/ttyUSB0)")}) {
    w.Edit1->setText(text);
    QApplication::processEvents();
    // The frame and the text margins take a few pixels on each side.
    EXPECT_LE(w.Edit1->fontMetrics().horizontalAdvance(text) + 12, w.Edit1->width()) << text.toStdString();
    EXPECT_EQ(w.Edit1->toolTip(), text);
  }
}

// The window opens with its title bar on the screen's free area.
TEST_F(SendEmpfLayoutTest, TheWindowOpensOnTheScreen) {
  TSendEmpf1& w = starte();
  const QRect frei = w.screen()->availableGeometry();
  EXPECT_TRUE(frei.contains(w.geometry().topLeft())) << w.x() << "," << w.y();
}

// A 1024x768 screen with a title bar (about 30 px) and a panel (about 48 px)
// holds the window at its smallest.
TEST_F(SendEmpfLayoutTest, AtItsSmallestTheWindowFitsA1024x768Screen) {
  TSendEmpf1& w = starte();
  const QSize kleinst = w.minimumSizeHint().expandedTo(w.minimumSize());
  EXPECT_LE(kleinst.width(), 1024);
  EXPECT_LE(kleinst.height(), 768 - 30 - 48);
}

TEST_F(SendEmpfLayoutTest, QtsOwnDialogsAndMenusSpeakGerman) {
  ASSERT_TRUE(LadeQtUebersetzungen()) << "Qt's German translations are not installed";
  TSendEmpf1& w = starte();
  for (int i = 0; i < w.PageControl1->count(); ++i) {
    w.PageControl1->setCurrentIndex(i);
    QApplication::processEvents();
    EXPECT_EQ(EnglischeTexte(&w).join("; ").toStdString(), "") << i;
  }
  // The context menu of every text field.
  QLineEdit feld;
  std::unique_ptr<QMenu> menue(feld.createStandardContextMenu());
  EXPECT_EQ(EnglischeTexte(menue.get()).join("; ").toStdString(), "");
  // The file dialog as the program shows it, and a dialog's standard buttons.
  QFileDialog datei(nullptr, QString(), pfad(""), QStringLiteral("CNC-Dateien (*.MPF)"));
  datei.setOption(QFileDialog::DontUseNativeDialog);
  datei.setAcceptMode(QFileDialog::AcceptSave);
  EXPECT_EQ(EnglischeTexte(&datei).join("; ").toStdString(), "");
  QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(EnglischeTexte(&knoepfe).join("; ").toStdString(), "");
}

// Buttons and lamps without a caption of their own say what they do as their hint.
TEST_F(SendEmpfLayoutTest, TheFrameButtonsAndThePortLampsCarryTheirHints) {
  TSendEmpf1& w = starte();
  const struct {
    QWidget* w;
    const char* hinweis;
  } faelle[] = {
      {w.BitBtn45, "Datei/Programm vergleichen"},
      {w.BitBtn12, "Taschenrechner einblenden"},
      {w.MilLed1, "Maschine ist empfangsbereit"},
      {w.MilLed2, "Software ist empfangsbereit"},
      {w.MilLed3, "Maschine ist mit Schnittstelle verbunden"},
      {w.MilLed4, "Software ist mit Schnittstelle verbunden"},
      {w.MilLed5, "Maschine ist empfangsbereit"},
  };
  for (const auto& c : faelle) {
    ASSERT_TRUE(c.w) << c.hinweis;
    EXPECT_EQ(c.w->toolTip().toStdString(), c.hinweis) << c.w->objectName().toStdString();
  }
  // "XP/Vista-Style aktivieren" frames the function table's tool bar, and unframes it.
  ASSERT_TRUE(w.ToolBarA);
  w.CheckBox16->setChecked(true);
  EXPECT_TRUE(w.ToolBarA->styleSheet().contains(QLatin1String("border")));
  w.CheckBox16->setChecked(false);
  EXPECT_TRUE(w.ToolBarA->styleSheet().isEmpty());
}

// Type descriptions, sizes, dates and key names come from Qt in the default
// locale's language: the file dialogs and the document manager show them.
TEST_F(SendEmpfLayoutTest, QtsTypeNamesSizesAndKeyNamesAreGerman) {
  SetzeDeutscheSprache();
  struct Zuruecksetzen {
    ~Zuruecksetzen() { QLocale::setDefault(QLocale::c()); }
  } zurueck;
  QMimeDatabase db;
  EXPECT_EQ(db.mimeTypeForName(QStringLiteral("application/zip")).comment(), QStringLiteral("Zip-Archiv"));
  EXPECT_EQ(db.mimeTypeForName(QStringLiteral("image/png")).comment(), QStringLiteral("PNG-Bild"));
  EXPECT_EQ(db.mimeTypeForName(QStringLiteral("text/plain")).comment(), QStringLiteral("Einfaches Textdokument"));
  EXPECT_EQ(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText), QStringLiteral("Entf"));
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete).toString(QKeySequence::NativeText),
            QStringLiteral("Strg+Umschalt+Entf"));
  // The columns of the file dialog's list take the type from the default
  // locale; sizes and dates come from the system locale, which the program's
  // environment makes German before Qt reads it.
  SchreibeDatei(pfad("Probe.txt"), QByteArray(142, 'x'));
  QFileSystemModel modell;
  const QModelIndex wurzel = modell.setRootPath(pfad(""));
  QTRY_VERIFY(modell.rowCount(wurzel) > 0);
  const QModelIndex datei = modell.index(pfad("Probe.txt"));
  QTRY_COMPARE(modell.index(datei.row(), 2, wurzel).data().toString(), QStringLiteral("Einfaches Textdokument"));
  const QByteArray vorher[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LC_TIME"), qgetenv("LANG")};
  qputenv("LC_ALL", "C");
  SetzeDeutscheUmgebung();
  EXPECT_TRUE(qgetenv("LC_ALL").isEmpty());
  EXPECT_EQ(qgetenv("LC_MESSAGES"), QByteArray("de_DE.UTF-8"));
  EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("de_DE.UTF-8"));
  EXPECT_EQ(qgetenv("LANG"), QByteArray("C"));
  const char* namen[] = {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LANG"};
  for (int i = 0; i < 4; ++i) {
    if (vorher[i].isEmpty()) qunsetenv(namen[i]);
    else qputenv(namen[i], vorher[i]);
  }
}

} // namespace
