#include "editor/HurcoBaum.h"

#include "HurcoTestHilfen.h"
#include "app/SendEmpfTest.h"
#include "app/SendEmpfVariablen.h"
#include "platform/Cp1252.h"

#include <QLabel>

namespace {

class SendEmpfHurcoTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    starte();
    f().EditorVergleichKonvertierenTyp = 2;
    ZeilenEnde = QStringLiteral("$0D$0A");
    f().ErzeugeTabelleH(&f());
    f().LabelPDateiTyp = new QLabel(&f());
    f().LabelPDateiStatus = new QLabel(&f());
    dialoge().reset();
  }
  // Opens the file named in the open dialog without showing it.
  int oeffne(const QString& datei) {
    f().OpenDialog1FileName = datei;
    QObject knopf;
    knopf.setObjectName("BitBtn20");
    return f().EditorLadenHurco(&knopf);
  }
  QString richtigesProgramm(int form) {
    auto w = std::make_unique<THurcoKnoten>();
    HurcoTextEinlesen(HurcoText(HurcoBeispielZeilen()), *w);
    PruefzifferTabelleHBerechen(*w, true, false);
    return HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(*w), form, 2, "\r\n");
  }
  QStringList texte() {
    QStringList aus;
    for (const Nachricht& n : dialoge().gezeigt) aus << n.text;
    return aus;
  }
};

} // namespace

TEST_F(SendEmpfHurcoTest, OpensAndSavesEachFormByteForByte) {
  for (int form : {HurcoUebertragungsForm, HurcoDiskForm, HurcoTextForm}) {
    const QByteArray bytes = cp1252::encode(richtigesProgramm(form));
    const QString datei = pfad(QStringLiteral("P%1.HD3").arg(form));
    SchreibeDatei(datei, bytes);
    EXPECT_EQ(oeffne(datei), -1);
    EXPECT_TRUE(texte().isEmpty()) << texte().join("|").toStdString();
    EXPECT_EQ(f().EditorGeladenKonvertierenTyp, form);
    EXPECT_EQ(f().LabelPDateiTyp->text(), HurcoFormText(form));
    EXPECT_EQ(f().LabelPDateiStatus->text(), "geladen");
    EXPECT_TRUE(EditorGesichert);
    EXPECT_EQ(f().TabelleH->fokusKnoten(), ersterKnoten(f().TabelleH->modell()->wurzel()));
    SchreibeDatei(datei, "");
    f().ProgrammSichernHurco();
    EXPECT_EQ(LeseDatei(datei), bytes) << form;
  }
}

TEST_F(SendEmpfHurcoTest, AWrongCheckDigitIsReportedAndLeftAsItIs) {
  SchreibeDatei(pfad("P.HD3"), cp1252::encode(HurcoText({"_ULTIMAX3_", "2", "255", "17"})));
  EXPECT_EQ(oeffne(pfad("P.HD3")), -1);
  ASSERT_EQ(dialoge().gezeigt.size(), 1);
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Warnung);
  EXPECT_TRUE(dialoge().gezeigt[0].text.contains("Berechnet: 2088\rVorhandene: 17"));
  EXPECT_EQ(f().TabelleH->modell()->wurzel().letztesKind()->erstesKind()->Satz.Daten, "17");
}

TEST_F(SendEmpfHurcoTest, OtherProgramsAndUnreadableCountsOpenAsText) {
  SchreibeDatei(pfad("A.NC"), "%\r\nO1000\r\n");
  EXPECT_EQ(oeffne(pfad("A.NC")), 1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("wurde nicht als Hurco Ultimax erkannt!"));

  dialoge().reset();
  SchreibeDatei(pfad("B.HD3"), "_ULTIMAX3_\r\n1a\r\n0\r\n");
  EXPECT_EQ(oeffne(pfad("B.HD3")), 1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("Fehler in Zeile=2  Daten=1a")) << texte()[0].toStdString();
}

TEST_F(SendEmpfHurcoTest, LineEndWarningAndLargeFileQuestion) {
  ZeilenEnde = QStringLiteral("$0A$0D");
  // No empty line: LF CR does not occur in the CR LF text.
  SchreibeDatei(pfad("P.HD3"), "_ULTIMAX3_\r\n2\r\n255\r\n2088");
  EXPECT_EQ(oeffne(pfad("P.HD3")), -1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("Das von Ihnen angegebene Zeilenende wurde im Programm nicht gefunden!"));
  EXPECT_EQ(f().TabelleH->modell()->wurzel().anzahl(), 2);  // opened all the same
  dialoge().reset();
  ZeilenEnde = QStringLiteral("$0D");
  EXPECT_EQ(oeffne(pfad("P.HD3")), -1);
  EXPECT_TRUE(texte().isEmpty());

  dialoge().reset();
  SchreibeDatei(pfad("G.HD3"), QByteArray(10'000'001, 'x'));
  dialoge().antworte(dlg::Ja);
  EXPECT_EQ(oeffne(pfad("G.HD3")), -1);
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].contains("Die Datei ist relativ groß! 9.766 KB "));
  EXPECT_EQ(f().EditorDateiname, "NoName");

  dialoge().reset();
  SchreibeDatei(pfad("G.HD3"), QByteArray(10'000'000, 'x'));
  EXPECT_EQ(oeffne(pfad("G.HD3")), 1);  // no question; then not a Hurco program
  EXPECT_FALSE(texte()[0].contains("relativ groß"));
}

TEST_F(SendEmpfHurcoTest, AFailedSaveIsLoggedAndTheTreeKeepsItsDigit) {
  SchreibeDatei(pfad("P.HD3"), cp1252::encode(HurcoText({"_ULTIMAX3_", "2", "255", "17"})));
  dialoge().antworte(dlg::OK);
  oeffne(pfad("P.HD3"));
  f().EditorDateiname = pfad("fehlt/P.HD3");
  f().ProgrammSichernHurco();
  EXPECT_TRUE(f().FehlerLog().Zeilen().join('\n').contains("Fehler (119) Daten-Sichern"));
  EXPECT_TRUE(f().FehlerLog().Zeilen().join('\n').contains("Fehler beim Programm-Sichern der Datei (" + pfad("fehlt/P.HD3") + ")! "));
  EXPECT_EQ(f().TabelleH->modell()->wurzel().letztesKind()->erstesKind()->Satz.Daten, "2088");
}

TEST_F(SendEmpfHurcoTest, RawCheckDigitTestOfReceivedData) {
  const QString ok = richtigesProgramm(HurcoUebertragungsForm);
  f().PruefzifferPruefung(ok);
  EXPECT_TRUE(texte().isEmpty());
  f().PruefzifferPruefung(ok.left(ok.size() - 30));
  ASSERT_EQ(texte().size(), 1);
  EXPECT_TRUE(texte()[0].endsWith("Püfziffer in den Daten nicht gefunden!"));
  EXPECT_EQ(dialoge().gezeigt[0].typ, dlg::Typ::Fehler);
}
