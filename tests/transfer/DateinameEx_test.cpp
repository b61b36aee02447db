/*
 * Exercises file-name templates on two levels: the plain preview function over a table of cases,
 * and the dialog driven through its own widgets, opened directly or by the modal call that edits a
 * caller's template. The dialogs take their surroundings from the fixture.
 */
#include "transfer/DateinameEx.h"

#include "support/TestHelpers.h"
#include "TestUmgebung.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST(DateinameVorschau, ExpandsTheExampleAndChecksNamesWithoutFolder) {
  struct Fall {
    QString vorlage, vorschau;
  };
  const Fall faelle[] = {
      {"(%UPPERCASE-DATEINAME%)", "TESTDATEINAME.NC"},
      {"(%COPY-DATEINAME,1,4%)", "Test.NC"},
      {"A?(%DATEINAME%)", "Fehler_Dateiname_Aufbau.NC"},
      {"A:\\(%DATEINAME%)", "A:\\TestDateiName.NC"},  // builds a path: not checked as a name
      {"", "TestDateiName.NC"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(DateinameVorschau(f.vorlage, "TestDateiName", ".NC"), f.vorschau) << f.vorlage.toStdString();
}

class DateinameEx : public MilloraTest {
protected:
  TestUmgebung umgebung;
};

TEST_F(DateinameEx, InsertReplacesTheSelectionAndThePreviewFollows) {
  TDateinameEx1 dialog(umgebung.umgebung());
  dialog.DateiEndung = QStringLiteral(".NC");
  dialog.EditBesNrAufbau->setText(QStringLiteral("A_XX_B"));
  dialog.show();
  ASSERT_EQ(dialog.SpeedButtons.size(), 9);
  EXPECT_EQ(dialog.LabelBVorschau->text(), "A_XX_B.NC");

  // Selects the two X of "A_XX_B", so the inserted placeholder replaces them and "A_" and "_B"
  // stay around it.
  dialog.EditBesNrAufbau->setSelection(2, 2);
  dialog.SpeedButtons[2]->click();  // "(%LOWERCASE-DATEINAME%)"
  EXPECT_EQ(dialog.EditBesNrAufbau->text(), "A_(%LOWERCASE-DATEINAME%)_B");
  EXPECT_EQ(dialog.LabelBVorschau->text(), "A_testdateiname_B.NC");

  QTest::keyClicks(dialog.EditTestDateiName, "X");
  EXPECT_EQ(dialog.LabelBVorschau->text(), "A_testdateinamex_B.NC");
}

TEST_F(DateinameEx, TakingOverAnEmptyTemplateStoresTheNameAlone) {
  QString vorlage = QStringLiteral("(%KW%)");
  // Queued before the modal call, which blocks until the dialog closes; the timer fires inside
  // that dialog's event loop.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TDateinameEx1*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->EditBesNrAufbau->clear();
    d->BitBtn1->click();
  });
  EXPECT_TRUE(BearbeiteDateinamenVorlage(vorlage, ".BAK", umgebung.umgebung()));
  EXPECT_EQ(vorlage, "(%DATEINAME%)");

  // Closing without taking over makes the call return false.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(BearbeiteDateinamenVorlage(vorlage, ".BAK", umgebung.umgebung()));
}
