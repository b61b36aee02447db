/*
 * Checks how message boxes are built, answered and placed, how a held Esc key leads to an abort
 * question, and which extension a save name receives. A test queues an answer on the fixture's
 * dialog double, makes the call, then reads the recorded Nachricht. Placement is checked as plain
 * arithmetic on a hand-made DialogUmgebung and again with a real window. Dialog service, key state
 * and DialogOptionen are global, so one pointed at a local object must be put back before that
 * object goes.
 */
#include "common/Meldungen.h"
#include "platform/MemIniFile.h"
#include "platform/QtDialoge.h"
#include "support/EchteDateiwahl.h"
#include "platform/TastenStatus.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {
class MeldungTest : public MilloraTest {};

const QRect kMonitor(0, 0, 1920, 1080);

DialogUmgebung umgebung(const QRect& referenz, const QRect& monitor = kMonitor) {
  DialogUmgebung u;
  u.hatHauptfenster = true;
  u.referenz = referenz;
  u.referenzMonitor = monitor;
  u.monitore = {monitor};
  return u;
}

class EscGehalten final : public TastenStatus {
public:
  // The constructor installs the object as the global key state; the destructor sets that state to
  // null without restoring an earlier one, so lifetimes must not overlap.
  explicit EscGehalten(bool gehalten) : m_gehalten(gehalten) { setzeTastenStatus(this); }
  ~EscGehalten() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override { return t == Taste::Esc && m_gehalten; }
  bool gedruecktSeitLetzterAbfrage(Taste) override { return false; }

private:
  bool m_gehalten;
};
} // namespace

TEST_F(MeldungTest, CaptionsReplaceTheFirstButtonsAndTheAnswerIsTheButtonsOwnResult) {
  bool merken = false;
  // Free buttons count from zero, so this presses the second, "Akt Ansicht". It took the place of
  // Nein, and the call turns the index back into that button's result.
  dialoge().antworte(dlg::FreierKnopf + 1);
  const int r = MeldungMitMerken("Welche Ansicht?", dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen, 0,
                                 dlg::Abbrechen, {"Original", "Akt Ansicht"}, merken);
  EXPECT_EQ(r, dlg::Nein);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  const Nachricht& n = dialoge().gezeigt[0];
  // Two captions meet three buttons, so Abbrechen keeps its standard text. With free buttons,
  // standard is an index into this list.
  EXPECT_EQ(n.freieKnoepfe, QStringList({"Original", "Akt Ansicht", KnopfText(dlg::Abbrechen)}));
  EXPECT_EQ(n.standard, 2);  // the cancel button is the default
  EXPECT_TRUE(n.merkenText.isEmpty());
  EXPECT_EQ(dialoge().piepser, 1);
}

// Own captions turn the buttons into free ones; Esc still presses the one
// that stands for cancel, in the real dialog too.
TEST_F(MeldungTest, EscPressesTheCancelButtonWhenCaptionsReplaceTheButtons) {
  bool merken = false;
  MeldungMitMerken("Welche Ansicht?", dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen, 0, dlg::Ja,
                   {"Original", "Akt Ansicht"}, merken);
  Nachricht n = dialoge().gezeigt.at(0);
  // The default is Ja at index 0, so a 2 here shows that Esc follows Abbrechen and not the
  // default.
  EXPECT_EQ(n.escapeKnopf, 2);

  n.platzierung = nullptr;
  // zeige blocks until the box closes, so the key press comes from a timer started beforehand; a
  // tick that finds no modal box yet does nothing.
  QTimer esc;
  QObject::connect(&esc, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
  });
  esc.start(10);
  QtDialoge echt;
  EXPECT_EQ(echt.zeige(n), dlg::FreierKnopf + 2);
}

TEST_F(MeldungTest, StandardButtonsStayStandardWithTheChosenDefault) {
  bool merken = false;
  EXPECT_EQ(MeldungMitMerken("Weiter?", dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein, 17, dlg::Nein, {}, merken), dlg::Nein);
  const Nachricht& n = dialoge().gezeigt.at(0);
  EXPECT_TRUE(n.freieKnoepfe.isEmpty());
  EXPECT_EQ(n.knoepfe, dlg::Ja | dlg::Nein);
  // Without captions, standard holds the dlg value itself instead of an index.
  EXPECT_EQ(n.standard, dlg::Nein);
  EXPECT_EQ(n.hilfeKontext, 17);
  EXPECT_TRUE(static_cast<bool>(n.platzierung));
}

TEST_F(MeldungTest, CheckBoxStateGoesOutAndIntoTheSettingsFile) {
  TMemIniFile ini;
  bool merken = false;
  // A dialog that ticks the box and presses OK.
  struct Ankreuzen final : public DialogService {
    int zeige(Nachricht& n) override {
      anfangs = n.merken;
      n.merken = true;
      return dlg::OK;
    }
    // Starts as true, so finding it false afterwards proves that the dialog ran and received the
    // caller's unticked state.
    bool anfangs = true;
  } ankreuzen;
  setzeDialoge(&ankreuzen);
  const int r = MeldungMitMerken("Hinweis", dlg::Typ::Information, dlg::OK, 0, dlg::OK, {}, merken,
                                 "Diese Meldung nicht mehr anzeigen", "Meldung96DPI", &ini);
  setzeDialoge(&dialoge());
  EXPECT_EQ(r, dlg::OK);
  EXPECT_FALSE(ankreuzen.anfangs);
  EXPECT_TRUE(merken);
  EXPECT_TRUE(ini.ReadBool("Dialogmeldungen", "Meldung96DPI", false));
}

TEST_F(MeldungTest, StoredAnswerThatDiffersShowsNothingAndReturnsTheDefault) {
  TMemIniFile ini;
  ini.WriteBool("Dialogmeldungen", "Meldung96DPI", true);
  bool merken = false;
  // The file holds true while the caller passes false. On that difference no box and no beep
  // follow, merken takes the stored value and the default is returned.
  const int r = MeldungMitMerken("Hinweis", dlg::Typ::Information, dlg::OK | dlg::Abbrechen, 0, dlg::Abbrechen, {},
                                 merken, "Nicht mehr anzeigen", "Meldung96DPI", &ini);
  EXPECT_EQ(r, dlg::Abbrechen);
  EXPECT_TRUE(merken);
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(dialoge().piepser, 0);

  // Without the check box the stored value is not looked at.
  merken = false;
  MeldungMitMerken("Hinweis", dlg::Typ::Information, dlg::OK, 0, dlg::OK, {}, merken, QString(), "Meldung96DPI", &ini);
  EXPECT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_FALSE(merken);
}

TEST(PlatziereDialog, CentresOverTheReferenceAndKeepsTheMarginsOfTheMonitor) {
  struct Fall {
    const char* name;
    QSize dialog;
    QRect referenz;
    QPoint erwartet;
  };
  // The dialog is centred on the reference, then kept 20 pixels from the sides and 50 from top and
  // bottom. Second row: y = 700 + (380 - 300) / 2 = 740 would end at 1040, past 1080 - 50 = 1030,
  // so y becomes 730. A height of 1000 exceeds 1080 - 100 and cannot keep both margins, so it is
  // centred on the monitor at (1080 - 1000) / 2 = 40.
  const Fall faelle[] = {
      {"centred over the window", {400, 200}, {100, 100, 1000, 800}, {400, 400}},
      {"lifted to end 50 above the bottom", {400, 300}, {0, 700, 400, 380}, {20, 730}},
      {"kept 50 below the top", {400, 300}, {0, -200, 400, 200}, {20, 50}},
      {"kept 20 from the right edge", {400, 200}, {1700, 100, 200, 200}, {1500, 100}},
      {"taller than the monitor less 100 is centred", {400, 1000}, {0, 0, 400, 100}, {20, 40}},
      {"wider than the monitor less 40 is centred", {1900, 200}, {0, 0, 400, 100}, {10, 50}},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(PlatziereDialog(f.dialog, umgebung(f.referenz), true), f.erwartet) << f.name;
}

TEST(PlatziereDialog, SecondMonitorBelowIsTreatedLikeTheFirst) {
  // Limits count from the monitor's own origin: 1080 + (1080 - 1000) / 2 = 1120 for the tall
  // dialog, and 2160 - 50 - 300 = 1810 for the one that would start at 1880.
  const QRect unten(0, 1080, 1920, 1080);
  EXPECT_EQ(PlatziereDialog({400, 1000}, umgebung({0, 1080, 400, 100}, unten), false), QPoint(20, 1120));
  EXPECT_EQ(PlatziereDialog({400, 300}, umgebung({0, 1900, 400, 260}, unten), false), QPoint(20, 1810));
}

TEST(PlatziereDialog, WithoutMainWindowCentresOnTheFirstMonitor) {
  DialogUmgebung u;
  u.monitore = {QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
  EXPECT_EQ(PlatziereDialog({200, 100}, u, true), QPoint(400, 350));
}

TEST(PlatziereDialog, MousePlacementOnlyWhenSwitchedOnAndNeverForErrors) {
  DialogUmgebung u = umgebung({0, 0, 1920, 1080});
  const QRect zweiter(1920, 0, 1280, 1024);
  u.monitore.append(zweiter);
  u.maus = QPoint(2500, 500);
  TDialogOptionen optionen{true, true};
  EXPECT_EQ(PlatziereDialog({400, 200}, u, true), QPoint(760, 440));  // no options: over the window
  DialogOptionen = &optionen;
  // Centred on the mouse: 2500 - 200 = 2300 and 500 - 100 = 400. The first monitor's right margin
  // would have given x = 1500, so the limits of the monitor under the pointer apply.
  EXPECT_EQ(PlatziereDialog({400, 200}, u, true), QPoint(2300, 400));
  EXPECT_EQ(PlatziereDialog({400, 200}, u, false), QPoint(760, 440));
  LoescheDialogBeiMaus();
  EXPECT_FALSE(optionen.dieserDialogBeiMaus);
  EXPECT_EQ(PlatziereDialog({400, 200}, u, true), QPoint(760, 440));
  DialogOptionen = nullptr;
  LoescheDialogBeiMaus();  // no options: nothing to clear
}

TEST_F(MeldungTest, ErrorDialogIsNeverPlacedAtTheMouse) {
  QWidget haupt;
  haupt.setGeometry(300, 300, 600, 400);
  haupt.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
  QCursor::setPos(5, 5);
  TDialogOptionen optionen{true, true};
  DialogOptionen = &optionen;
  bool merken = false;
  MeldungMitMerken("Fehler", dlg::Typ::Fehler, dlg::OK, 0, dlg::OK, {}, merken);
  MeldungMitMerken("Achtung", dlg::Typ::Warnung, dlg::OK, 0, dlg::OK, {}, merken);
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  const QSize groesse(200, 100);
  // The window system may move the window, so the expected points are computed from the current
  // surroundings instead of being fixed numbers.
  const DialogUmgebung jetzt = AktuelleDialogUmgebung();
  const QPoint beiMaus = PlatziereDialog(groesse, jetzt, true);
  const QPoint ohneMaus = PlatziereDialog(groesse, jetzt, false);
  // With equal points the two checks below could not tell error from warning.
  ASSERT_NE(beiMaus, ohneMaus);
  EXPECT_EQ(dialoge().gezeigt[0].platzierung(groesse), ohneMaus);
  EXPECT_EQ(dialoge().gezeigt[1].platzierung(groesse), beiMaus);
  DialogOptionen = nullptr;
}

TEST(AktuelleDialogUmgebung, TakesTheActiveWindowAsReference) {
  QWidget haupt;
  haupt.setGeometry(50, 60, 500, 400);
  haupt.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&haupt));
  const DialogUmgebung u = AktuelleDialogUmgebung();
  EXPECT_TRUE(u.hatHauptfenster);
  EXPECT_EQ(u.referenz.size(), haupt.frameGeometry().size());
  ASSERT_FALSE(u.monitore.isEmpty());
  EXPECT_EQ(u.referenzMonitor, u.monitore.first());
}

TEST_F(MeldungTest, EscQuestionAsksOnlyWhileEscIsHeldAndTheProgramIsActive) {
  {
    // The inner scope ends this key state before the next one is installed; its destructor would
    // otherwise clear the newer one.
    EscGehalten nicht(false);
    EXPECT_FALSE(EscAbbruchFrage("Daten Vergleichen"));
  }
  QWidget fenster;
  fenster.show();
  QApplication::setActiveWindow(&fenster);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
  TestUhr uhr;
  EscGehalten esc(true);
  // Without an action text, a held Esc counts as an abort at once.
  EXPECT_TRUE(EscAbbruchFrage(QString()));
  EXPECT_TRUE(dialoge().gezeigt.isEmpty());

  dialoge().antworte(dlg::Kein);  // closed without an answer: asked again
  dialoge().antworte(dlg::Ja);
  EXPECT_TRUE(EscAbbruchFrage("Daten drucken"));
  ASSERT_EQ(dialoge().gezeigt.size(), 2);
  const Nachricht& n = dialoge().gezeigt[0];
  // The literal is split after \xBC because a hex escape takes in the hex digits that follow, and
  // the c of "cken" is one.
  EXPECT_EQ(n.text, QString::fromUtf8("Diese Meldung wurde ausgel\xC3\xB6st durch das Dr\xC3\xBC" "cken der ESC Taste\r\n\r\n"
                                      "Aktuelle Aktion:\r\nDaten drucken\r\n\r\nVorgang Abbrechen?"));
  EXPECT_EQ(n.typ, dlg::Typ::Bestaetigung);
  EXPECT_EQ(n.knoepfe, dlg::Ja | dlg::Nein);
  EXPECT_EQ(n.standard, dlg::Nein);
  EXPECT_EQ(dialoge().piepser, 2);

  dialoge().reset();
  EXPECT_FALSE(EscAbbruchFrage("Daten drucken"));  // the default answer is no
}

// The real save dialog: a name typed without an extension, or ending in a
// point, gets the one of the chosen filter, also where a file of the bare name
// exists; "Alle Dateien" adds none, and a typed extension stays. Only a file
// that exists under the name returned is asked about.
TEST_F(MeldungTest, SaveDialogAddsTheChosenFiltersExtension) {
  struct Fall {
    const char* getippt;
    int typ;
    const char* erwartet;  // empty: the question was answered no
  };
  // typ counts the filters from 1: CNC files, then "Alle Dateien". BESTAND exists as a bare name,
  // so filter 1 yields the new name BESTAND.CNC without a question, while filter 2 hits the old
  // file and asks.
  const Fall faelle[] = {{"O2000", 1, "O2000.CNC"}, {"O2000", 2, "O2000"},     {"TEIL.MPF", 1, "TEIL.MPF"},
                         {"O2000.", 1, "O2000.CNC"}, {"O2000.", 2, "O2000."},   {"BESTAND", 1, "BESTAND.CNC"},
                         {"BESTAND.", 1, "BESTAND.CNC"}, {"BESTAND", 2, ""}};
  SchreibeDatei(pfad("BESTAND"), "alt");
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.getippt) + " " + std::to_string(f.typ));
    EchteDateiwahl wahl(m_dir.path(), QString::fromLatin1(f.getippt), false);
    int typ = f.typ;
    const QString datei = wahl.speichereDatei(QStringLiteral("Sichern"), m_dir.path(),
                                              QStringLiteral("CNC-Dateien (*.CNC);;Alle Dateien (*)"), typ);
    const QString erwartet = QString::fromLatin1(f.erwartet);
    EXPECT_EQ(datei, erwartet.isEmpty() ? QString() : pfad(erwartet));
    EXPECT_EQ(wahl.qtFragen.size(), erwartet.isEmpty() ? 1 : 0);
  }
  // Trailing points are dropped before the extension is added. A point in a directory name is no
  // extension, a name such as .profil counts as complete, and a path without a file name stays as
  // it is.
  for (const auto& [name, erwartet] : {std::pair{"/a/O2000", "/a/O2000.CNC"}, std::pair{"/a.b/O2000.", "/a.b/O2000.CNC"},
                                       std::pair{"/a/O2000..", "/a/O2000.CNC"}, std::pair{"/a/TEIL.MPF", "/a/TEIL.MPF"},
                                       std::pair{"/a/.profil", "/a/.profil"}, std::pair{"/a/..", "/a/.."},
                                       std::pair{"/a/", "/a/"}})
    EXPECT_EQ(MitEndung(QString::fromLatin1(name), "CNC"), QString::fromLatin1(erwartet)) << name;
  EXPECT_EQ(MitEndung("/a/O2000", ""), "/a/O2000");
  // The first pattern of the filter supplies the extension; one with a wildcard there supplies
  // none.
  EXPECT_EQ(EndungDesFilters("Einstellungen (*.CNC)"), "CNC");
  EXPECT_EQ(EndungDesFilters("Bilder (*.png *.jpg)"), "png");
  EXPECT_EQ(EndungDesFilters("Hurco (*)"), "");
  EXPECT_EQ(EndungDesFilters("Sicherung (*.B*)"), "");
}
