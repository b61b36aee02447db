#include "common/MalTakt.h"
#include "support/TestHelpers.h"

#include <QEvent>
#include <QLabel>
#include <QTest>

#include <utility>

namespace {
class MalZaehler final : public QObject {
public:
  QString gemalt;  // the label's text at its last paint
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::Paint) {
      gemalt = static_cast<QLabel*>(obj)->text();
    }
    return false;
  }
};
} // namespace

// Changes that come faster than the window paints are held back, never lost:
// the last text of a burst reaches the screen, by update() as by repaint(),
// also when a transfer held the window during the burst and let it go after.
TEST(MalTakt, ABurstOfChangesEndsPaintedWithItsLastText) {
  for (const auto& [sofort, uebertragung] : {std::pair{false, false}, {true, false}, {false, true}}) {
    SCOPED_TRACE(sofort ? "repaint" : "update");
    SCOPED_TRACE(uebertragung ? "transfer" : "");
    QWidget fenster;
    auto* takt = new TMalTakt(&fenster);
    QLabel label(QStringLiteral("0"), &fenster);
    label.resize(100, 20);
    MalZaehler zaehler;
    label.installEventFilter(&zaehler);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QTRY_COMPARE_WITH_TIMEOUT(zaehler.gemalt, QStringLiteral("0"), 20000);
    takt->SetzeUebertragung(uebertragung);
    for (int i = 1; i <= 50; ++i) {
      label.setText(QString::number(i));
      if (sofort) label.repaint();
      QCoreApplication::processEvents();
    }
    takt->SetzeUebertragung(false);
    QTRY_COMPARE_WITH_TIMEOUT(zaehler.gemalt, QStringLiteral("50"), 20000);
  }
}
