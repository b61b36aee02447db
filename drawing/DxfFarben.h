#pragma once
// The DXF colour index tables: one for drawing on black, one for drawing on white.
#include "drawing/DxfTypen.h"

#include <array>

using TColorArray = std::array<TColor, 256>;

const TColorArray& DxfWhiteOnBlackColors();
const TColorArray& DxfBlackOnWhiteColors();

// Pen colours of dimension primitives, dowel symbols and centre marks.
constexpr TColor DimensionColor = 0x7F7F7F;
constexpr TColor DowelSymbolColor = 0x007F00;
constexpr TColor CenterMarkColor = 0x7F7F7F;
