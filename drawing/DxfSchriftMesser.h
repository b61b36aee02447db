#pragma once
// Measures texts in the font of a text style, at a font height of 96 pixels.
// The drawing asks it for text widths and the cap height of its fonts; tests
// install a measurer with fixed metrics so that layouts do not depend on the
// fonts a machine has.
#include <QString>
#include <memory>

class TDxfSchriftMesser {
public:
  virtual ~TDxfSchriftMesser() = default;
  // The family as the system's font list writes it, or empty when no font of
  // that name (in any case) is installed.
  virtual QString SchriftImSystem(const QString& name) = 0;
  virtual void SetzeSchrift(const QString& name) = 0;
  // Cell height of the text "A" in pixels.
  virtual double TextHoehe() = 0;
  // Height of the black box of the glyph "A" in pixels.
  virtual double GlyphHoehe() = 0;
  virtual double TextBreite(const QString& text) = 0;
};

// Qt's fonts; without a GUI application (no font database) a fixed estimate.
std::unique_ptr<TDxfSchriftMesser> NeuerSystemSchriftMesser();
