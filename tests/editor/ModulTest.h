#pragma once
// A data module and a shown editor that is its current editor.
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/TastenStatus.h"
#include "support/TestHelpers.h"

#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

class ModulTest : public MilloraTest {
protected:
  void SetUp() override {
    MilloraTest::SetUp();
    modul = std::make_unique<TSynEditDataModule1>();
    SynEditDataModule1 = modul.get();
    e.resize(600, 300);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    modul->SynEdit = &e;
  }
  void TearDown() override {
    modul.reset();
    MilloraTest::TearDown();
  }
  TSynEditDataModule1& m() { return *modul; }

  std::unique_ptr<TSynEditDataModule1> modul;
  TSynEdit e;
};

// Esc goes down once the window's events have run. Each look takes a while,
// as on a loaded machine, so that a long pass is due to let events through.
class EscNachEreignissen final : public TastenStatus {
public:
  EscNachEreignissen() {
    setzeTastenStatus(this);
    QTimer::singleShot(0, [this] { m_ereignisse = true; });
  }
  ~EscNachEreignissen() override { setzeTastenStatus(nullptr); }
  bool gedrueckt(Taste t) override {
    if (t != Taste::Esc) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return m_ereignisse;
  }
  bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }

private:
  bool m_ereignisse = false;
};
