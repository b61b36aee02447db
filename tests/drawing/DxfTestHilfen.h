#pragma once
// Building DXF text in tests, and a font measurer with fixed metrics: every
// character is exactly as wide as the text is high, so layouts are exact.
#include "drawing/DxfCanvas.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// "0 LINE|8 0|10 1.5" -> the groups as DXF lines; the first blank separates
// code and value, "||" stands for a "|" in a value.
QByteArray Gruppen(const QString& kurz, const char* zeilenEnde = "\n");
// A whole file: optional header, tables and blocks sections, the entities, EOF.
QByteArray Zeichnung(const QString& entities, const QString& tabellen = {}, const QString& bloecke = {},
                     const QString& header = {});

class FesterMesser final : public TDxfSchriftMesser {
public:
  QString SchriftImSystem(const QString& name) override { return name.toUpper() == u"ARIAL" ? QStringLiteral("Arial") : QString(); }
  void SetzeSchrift(const QString& name) override { schrift = name; }
  double TextHoehe() override { return 100; }
  double GlyphHoehe() override { return 70; }
  double TextBreite(const QString& text) override { return 70.0 * text.size(); }
  QString schrift;
};

// A canvas that measures with FesterMesser.
struct TestCanvas : TDxfCanvas {
  TestCanvas() { SetzeSchriftMesser(std::make_unique<FesterMesser>()); }
};

// Loads and fails the test when the load fails.
void LadeOk(TDxfCanvas& c, const QByteArray& daten);
