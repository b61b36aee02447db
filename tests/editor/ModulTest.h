#pragma once
// A data module and a shown editor that is its current editor.
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "support/TestHelpers.h"

#include <QTest>
#include <memory>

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
