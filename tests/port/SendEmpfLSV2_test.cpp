// The main window's LSV2 handlers: the service on the window's port, the
// folders kept in step, the trace below the send log.
#include "app/SendEmpf.h"
#include "port/LSV2DateiDienst.h"
#include "port/LSV2Skript.h"

#include "platform/Cp1252.h"
#include "support/TestHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTest>

using namespace lsv2test;

namespace {
class SendEmpfLSV2Test : public MilloraTest {};
} // namespace

TEST_F(SendEmpfLSV2Test, WindowServesTheControlAndTracesIntoTheSendLog) {
  const QString wurzel = pfad(QStringLiteral("nc"));
  ASSERT_TRUE(QDir().mkpath(wurzel + QStringLiteral("/SUB")));
  TestUhr uhr;
  TCommPortDriver drv;
  std::vector<QByteArray> gesendet;
  drv.SetProtokollMode(pkmLSV2_H);
  drv.SetSchnittstType(stTCPIP);
  drv.SetPollingDelay(65535);
  drv.OnTCPIPIfConnected = [] { return true; };
  drv.OnTCPIPSendeString = [&](const QString& s) {
    gesendet.push_back(cp1252::encode(s));
    return int(s.size());
  };
  drv.ConnectTCPIP();
  {
    TSendEmpf1 w;
    w.ComboBox1->addItem(QStringLiteral("Fraese.CNC"));
    w.CpDrv = &drv;
    w.DatenPfadO = wurzel;
    w.DatenPfadS = wurzel;
    w.LSV2DienstEinrichten();
    ASSERT_TRUE(w.LSV2Dienst);
    w.CheckBoxProdokollLogfile->click();  // as the user does
    EXPECT_TRUE(drv.LSV2LogfileActive);

    drv.TCPIPReadFileInBufferString += tcp("A_LG", QByteArray("FILE\0", 5)) + tcp("R_VR") + tcp("C_DC", "sub");
    drv.TimerWndProc();
    EXPECT_EQ(gesendet.at(1), tcp("S_VR", QByteArray("Millora\0Win32\0<No PLC>\0<No OPT>\0", 32)));
    // Changing folders is a changing command: refused while not allowed.
    EXPECT_EQ(gesendet.at(2).mid(4, 4), "T_ER");
    EXPECT_EQ(w.DatenPfadO, wurzel);

    w.LSV2Dienst->DateiLoeschenErlaubt = true;
    drv.TCPIPReadFileInBufferString += tcp("C_DC", "sub");
    drv.TimerWndProc();
    EXPECT_EQ(gesendet.back(), tcp("T_OK"));
    EXPECT_EQ(w.DatenPfadO, wurzel + QStringLiteral("/SUB"));
    EXPECT_EQ(w.DatenPfadS, w.DatenPfadO);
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
    EXPECT_EQ(log[1], QStringLiteral("Info: Empfange    : Š00Š00Š00Š05A_LGFILEŠ00"));
    EXPECT_EQ(log[2], QStringLiteral(" "));

    w.CheckBoxProdokollLogfile->click();  // as the user does
    EXPECT_FALSE(drv.LSV2LogfileActive);
  }
  drv.DisconnectTCPIP();
}
