// A zoom rebuilds the work image once; for a 6000 x 4000 picture that must stay
// well below a second, smoothed or not.
#include "docmanager/BildZoomPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <benchmark/benchmark.h>

namespace {

void ZoomNeuaufbau(benchmark::State& state) {
  TBildZoomPanel pane;
  pane.resize(1200, 900);
  pane.show();
  QImage bild(6000, 4000, QImage::Format_RGB32);
  bild.fill(Qt::darkCyan);
  pane.CheckBoxO->setChecked(state.range(0) != 0);
  pane.SetzeBild(bild);
  int i = 0;
  for (auto _ : state) {
    pane.ZoomBox->setEditText(i++ % 2 ? QStringLiteral("50") : QStringLiteral("75"));
    pane.LastZommOptimal = false;
    pane.SetzeZoom();
  }
}
BENCHMARK(ZoomNeuaufbau)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
