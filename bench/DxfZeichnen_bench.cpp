// Drawing a DXF drawing of 100,000 primitives 2000 pixels wide.
#include "drawing/DxfCanvas.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

// Builds the drawing as DXF text in memory and loads it once, so the loop times only painting,
// again and again onto the same image.
static void BM_DxfHunderttausendPrimitive(benchmark::State& state) {
  QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 100000; ++i) {
    // A grid of 1000 by 100: i = 2503 gives x = 503, y = 2 and, being odd, a line to 503.8, 2.5.
    const QByteArray x = QByteArray::number(i % 1000), y = QByteArray::number(i / 1000);
    if (i % 2)
      dxf += "0\nLINE\n8\n0\n62\n" + QByteArray::number(1 + i % 7) + "\n10\n" + x + "\n20\n" + y + "\n11\n" +
             QByteArray::number(i % 1000 + 0.8) + "\n21\n" + y + ".5\n";
    else
      dxf += "0\nARC\n8\n0\n10\n" + x + "\n20\n" + y + "\n40\n0.4\n50\n10\n51\n250\n";
  }
  dxf += "0\nENDSEC\n0\nEOF\n";
  TDxfCanvas c;
  c.LoadFromBytes(dxf);
  c.SetWidth(2000);
  QImage ziel(c.Width(), c.Height(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&ziel);
    c.Draw(p, QRect(0, 0, ziel.width(), ziel.height()));
  }
  state.counters["Primitive"] = double(c.FDrawList.size());
}
BENCHMARK(BM_DxfHunderttausendPrimitive)->Unit(benchmark::kMillisecond);
