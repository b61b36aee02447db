// The main window's LSV2 handlers: the service on the window's port, the
// folders kept in step, the trace below the send log.
#include "app/SendEmpf.h"
#include "port/LSV2DateiDienst.h"
#include "port/LSV2Skript.h"

#include "platform/Cp1252.h"
#include "support/TestHelpers.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTest>

using namespace lsv2test;

namespace {
class SendEmpfLSV2Test : public MilloraTest {};
} // namespace

// No network is involved: the test appends telegrams to the driver's receive buffer, calls
// TimerWndProc by hand to have them handled, and reads the answers from gesendet, where the send
// callback collects them.
TEST_F(SendEmpfLSV2Test, WindowServesTheControlAndTracesIntoTheSendLog) {
  const QString wurzel = pfad(QStringLiteral("nc"));
  ASSERT_TRUE(QDir().mkpath(wurzel + QStringLiteral("/SUB")));
  TestUhr uhr;
  // Declared outside the window's block because the driver's callback holds a reference to it and
  // must not outlive it.
  std::vector<QByteArray> gesendet;
  {
    TSendEmpf1 w;
    TCommPortDriver& drv = *w.CpDrv;  // the window's own port
    drv.SetProtokollMode(pkmLSV2_H);
    drv.SetSchnittstType(stTCPIP);
    drv.SetPollingDelay(65535);
    drv.OnTCPIPIfConnected = [] { return true; };
    // Encoding back to cp1252 turns the string into the raw bytes, so answers can be compared
    // exactly with what tcp() builds.
    drv.OnTCPIPSendeString = [&](const QString& s) {
      gesendet.push_back(cp1252::encode(s));
      return int(s.size());
    };
    drv.ConnectTCPIP();
    w.ComboBox1->addItem(QStringLiteral("Fraese.CNC"));
    w.DatenPfadO = wurzel;
    w.DatenPfadS = wurzel;
    w.CheckBox19->setChecked(false);  // "Datei-Löschen erlauben" off
    w.LSV2DienstEinrichten();
    ASSERT_TRUE(w.LSV2Dienst);
    w.CheckBoxProdokollLogfile->click();  // as the user does
    EXPECT_TRUE(drv.LSV2LogfileActive);

    // Three telegrams arrive in one go and a single tick answers them in order, so index 0 is the
    // login, 1 the version and 2 the folder change. The explicit length 5 keeps the zero that ends
    // FILE.
    drv.TCPIPReadFileInBufferString += tcp("A_LG", QByteArray("FILE\0", 5)) + tcp("R_VR") + tcp("C_DC", "sub");
    drv.TimerWndProc();
    // The data is four zero-terminated texts, 8 + 6 + 9 + 9 = 32 bytes; without the length
    // QByteArray would stop after Millora.
    EXPECT_EQ(gesendet.at(1), tcp("S_VR", QByteArray("Millora\0Win32\0<No PLC>\0<No OPT>\0", 32)));
    // Changing folders is a changing command: refused while not allowed.
    EXPECT_EQ(gesendet.at(2).mid(4, 4), "T_ER");
    EXPECT_EQ(w.DatenPfadO, wurzel);

    w.LSV2Dienst->DateiLoeschenErlaubt = true;
    drv.TCPIPReadFileInBufferString += tcp("C_DC", "sub");
    drv.TimerWndProc();
    EXPECT_EQ(gesendet.back(), tcp("T_OK"));
    // The telegram asks for "sub", yet the path must carry the folder's spelling on disk, SUB.
    EXPECT_EQ(w.DatenPfadO, wurzel + QStringLiteral("/SUB"));
    EXPECT_EQ(w.DatenPfadS, w.DatenPfadO);
    EXPECT_EQ(w.EditEEmpfV->text(), w.DatenPfadS);  // the receive tab shows where the next program goes
    EXPECT_EQ(w.LSV2Dienst->StatusListe.value(0), QStringLiteral("Verzeichniswechsel: sub , fertig"));

    // A send folder the user chooses becomes the served folder.
    const QString anderer = pfad(QStringLiteral("anders"));
    QDir().mkpath(anderer);
    w.DatenPfadO = anderer;
    drv.TCPIPReadFileInBufferString += tcp("R_DI");
    drv.TimerWndProc();
    EXPECT_TRUE(gesendet.back().endsWith(QByteArray("C:\\\0", 4)));
    EXPECT_EQ(w.LSV2Dienst->ServierterOrdner(), anderer);

    const QStringList log = w.SendenLog().Zeilen();
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Wann: ")));
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("  Einstellung: Fraese.CNC")));
    // The login telegram as logged: four length bytes giving 5, the name A_LG, then the five data
    // bytes FILE and zero. Unprintable bytes appear as Š and two digits.
    EXPECT_EQ(log[1], QStringLiteral("Info: Empfange    : Š00Š00Š00Š05A_LGFILEŠ00"));
    EXPECT_EQ(log[2], QStringLiteral(" "));

    w.CheckBoxProdokollLogfile->click();  // as the user does
    EXPECT_FALSE(drv.LSV2LogfileActive);
    drv.DisconnectTCPIP();
  }
}

TEST_F(SendEmpfLSV2Test, WindowBacksUpByItsRulesAndDeletesCompanionFiles) {
  const QString wurzel = pfad(QStringLiteral("nc"));
  ASSERT_TRUE(QDir().mkpath(wurzel));
  const auto f = [&](const char* n) -> QString { return wurzel + u'/' + QLatin1String(n); };
  TestUhr uhr;
  TSendEmpf1 w;
  TCommPortDriver& drv = *w.CpDrv;
  drv.SetProtokollMode(pkmLSV2_H);
  drv.SetSchnittstType(stTCPIP);
  drv.SetPollingDelay(65535);
  drv.OnTCPIPIfConnected = [] { return true; };
  drv.OnTCPIPSendeString = [](const QString& s) { return int(s.size()); };
  drv.ConnectTCPIP();
  w.DatenPfadO = wurzel;
  w.DatenPfadS = wurzel;
  w.DatenEXTSichern = QStringLiteral(".NC");
  w.DatenEXTKopie = QStringLiteral(".BAK");
  w.DatenEXTBem = QStringLiteral(".BEM");
  w.DatenEXTDoku = QStringLiteral(".DZO");
  // Taken before the settings below are changed and put back at the end, so that later tests don't
  // inherit them.
  const MaschinenVariablen vorher = SendEmpfVariablen;
  BAKDateiErstellen = true;
  // %DATEINAME% stands for the name without extension and DatenEXTKopie supplies the ending, so
  // P3.NC is backed up as ALT/P3.BAK.
  SicherungskopieModifizierung = QStringLiteral("ALT\\(%DATEINAME%)");
  w.LSV2DienstEinrichten();
  w.LSV2Dienst->DateiLoeschenErlaubt = true;
  // Each file contains its own name, which later shows where a copy came from.
  for (const char* n : {"P1.NC", "P1.BEM", "P1.DZO", "P2.NC", "P2.BEM"}) SchreibeDatei(f(n), n);

  // C_FC carries source and target, each zero-terminated, 6 + 6 = 12 bytes. It is sent twice
  // because the first copy only creates P3.NC; the second finds it there and has something to back
  // up.
  drv.TCPIPReadFileInBufferString += tcp("A_LG", QByteArray("FILE\0", 5)) +
                                     tcp("C_FD", QByteArray("P1.NC\0", 6)) +
                                     tcp("C_FC", QByteArray("P2.NC\0P3.NC\0", 12)) +
                                     tcp("C_FC", QByteArray("P2.NC\0P3.NC\0", 12));
  drv.TimerWndProc();
  drv.TimerWndProc();
  drv.TimerWndProc();
  drv.TimerWndProc();
  // The telegram named P1.NC alone; its companions go by the extensions in DatenEXTBem and
  // DatenEXTDoku.
  for (const char* weg : {"P1.NC", "P1.BEM", "P1.DZO"}) EXPECT_FALSE(QFile::exists(f(weg))) << weg;
  // The second copy replaced P3.NC: the old one went to the backup the settings name.
  EXPECT_EQ(LeseDatei(f("P3.NC")), "P2.NC");
  // The backup also reads P2.NC, since the P3.NC it preserves was the first copy.
  EXPECT_EQ(LeseDatei(f("ALT/P3.BAK")), "P2.NC");
  EXPECT_FALSE(QFile::exists(f("P3.BAK")));
  drv.DisconnectTCPIP();
  SendEmpfVariablen = vorher;
}
