#pragma once
// Fixture of the background channel tests: the main window's program, settings
// and log folders inside the test's own folder, and a channel on a settings file.
#include "KanalTestWirt.h"
#include "platform/Cp1252.h"
#include "platform/Uhr.h"
#include "support/TestHelpers.h"

#include <QDir>

#include <memory>

class KanalTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    QDir().mkpath(pfad("Einst"));
    wirt.prog = pfad(QString()) + u'/';
    wirt.einst = pfad("Einst") + u'/';
    wirt.logPfad = pfad("Logs");
  }
  void TearDown() override {
    if (kanal) kanal->FormClose();
    kanal.reset();
    MilloraTest::TearDown();
  }

  void einstellung(const QString& name, const QByteArray& text) { SchreibeDatei(wirt.einst + name, text); }
  // Sets k up on the settings file name; false where that fails.
  static bool richteEin(TSendEmpfMultiTask1& k, const QString& name) {
    k.AktEinstellung = name;
    return k.FormCreate();
  }
  // A channel set up on the settings file name with text.
  std::unique_ptr<TSendEmpfMultiTask1> neuerKanal(const QString& name, const QByteArray& text) {
    einstellung(name, text);
    auto k = std::make_unique<TSendEmpfMultiTask1>(wirt);
    EXPECT_TRUE(richteEin(*k, name));
    return k;
  }
  // The same, kept in kanal and closed after the test.
  TSendEmpfMultiTask1& starteKanal(const QString& name, const QByteArray& text) {
    kanal = neuerKanal(name, text);
    return *kanal;
  }

  // Feeds text to the channel as its port driver would.
  static void empfange(TSendEmpfMultiTask1& k, const QString& t) {
    const std::u16string bytes = cp1252::alsLeitungsBytes(t);
    k.CpDrvReceiveData(bytes.data(), quint32(bytes.size()), 0);
  }
  // All lines of a log, one a line.
  static QString alles(const QList<QStringList>& log) {
    QStringList z;
    for (const QStringList& e : log) z << e;
    return z.join(u'\n');
  }
  // This year's log of a machine, as the channel writes it.
  QString maschinenLog(const QString& maschine = QStringLiteral("Maschine1")) const {
    return cp1252::decode(
        LeseDatei(wirt.logPfad + "/" + QString::number(uhr().jetzt().date().year()) + "-" + maschine + ".LOG"));
  }

  KanalTestWirt wirt;
  std::unique_ptr<TSendEmpfMultiTask1> kanal;
};
