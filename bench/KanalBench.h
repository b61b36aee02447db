#pragma once
// What the background channel benchmarks share: the tests' host of a channel
// without machine logs, a program folder of their own and connected channels
// on settings files there, and the 10 MB program they receive.
#include "platform/Cp1252.h"
#include "platform/ProgPfad.h"
#include "tests/transfer/KanalTestWirt.h"
#include "transfer/SendEmpfMultiTask1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

inline constexpr qsizetype kGroesse = 10 << 20;

// Program number nr, kGroesse bytes of numbered lines.
inline QByteArray programm(int nr) {
  QByteArray b = "%_N_TEIL" + QByteArray::number(nr) + "_MPF\r\n";
  b.reserve(kGroesse + 64);
  for (int i = 0; b.size() < kGroesse; ++i) b += "N" + QByteArray::number(i) + " G1 X" + QByteArray::number(i % 997) + " Y-12.5\r\n";
  b.truncate(kGroesse);
  return b;
}

// A temporary program folder with the settings folder Einst, the program's
// folder while it lives.
class KanalBenchUmgebung {
public:
  KanalBenchUmgebung() {
    SetzeProgPfad(dir.path());
    wirt.prog = dir.path() + u'/';
    wirt.einst = dir.path() + QStringLiteral("/Einst/");
    wirt.logPfad = wirt.prog;
    wirt.maschinenLog = false;
    wirt.handErgebnis.clear();
    QDir().mkpath(wirt.einst);
  }
  ~KanalBenchUmgebung() { SetzeProgPfad(QString()); }
  KanalBenchUmgebung(const KanalBenchUmgebung&) = delete;
  KanalBenchUmgebung& operator=(const KanalBenchUmgebung&) = delete;

  // A connected channel on the settings file Maschine<nr>.CNC with text; null where that fails.
  std::unique_ptr<TSendEmpfMultiTask1> verbundenerKanal(int nr, const QString& text) {
    const QString einst = QStringLiteral("Maschine%1.CNC").arg(nr);
    QFile f(wirt.einst + einst);
    f.open(QIODevice::WriteOnly);
    f.write(cp1252::encode(text));
    f.close();
    auto k = std::make_unique<TSendEmpfMultiTask1>(wirt);
    k->AktEinstellung = einst;
    if (!k->FormCreate() || !k->VerbindungClick()) return nullptr;
    return k;
  }
  // Where channel nr saves program nr (settings DatenPfad-S=Empf<nr>, DatenEXT=.NC).
  QString datei(int nr) const { return dir.filePath(QStringLiteral("Empf%1/TEIL%1.NC").arg(nr)); }

  QTemporaryDir dir;
  KanalTestWirt wirt;
};
