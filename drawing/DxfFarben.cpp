/*
 * Builds two tables of 256 colours, one for a black and one for a white background. The black
 * table is computed from a scheme of hues and brightness levels and then corrected entry by entry;
 * the white one is a copy of it with a few entries replaced. Both are built on first use and
 * handed out by reference for the rest of the program.
 */
#include "drawing/DxfFarben.h"

#include <cmath>

namespace {

struct Eintrag {
  int index, r, g, b;
};

// Entries of the black background table that differ from the hue scheme.
constexpr Eintrag Abweichungen[] = {
  {33, 165, 124, 82}, {43, 165, 145, 82}, {63, 145, 165, 82}, {73, 124, 165, 82},
  {79, 28, 38, 0}, {113, 82, 165, 124}, {123, 82, 165, 145}, {128, 0, 38, 38},
  {143, 82, 145, 165}, {153, 82, 124, 165}, {172, 0, 165, 0}, {193, 124, 82, 165},
  {203, 145, 82, 165}, {223, 165, 82, 145}, {233, 165, 82, 124},
};

// Entries that differ on white: 7 turns from white to black, and yellow, 2, is darkened a little.
constexpr Eintrag AufWeiss[] = {
  {0, 255, 255, 255}, {2, 225, 225, 0}, {3, 0, 128, 0}, {7, 0, 0, 0}, {8, 65, 65, 65},
  {9, 128, 128, 128}, {11, 255, 121, 121}, {12, 213, 0, 0}, {13, 255, 0, 0},
  {14, 128, 0, 0}, {15, 185, 0, 0}, {255, 255, 255, 255},
};

TColorArray baueSchwarz() {
  TColorArray t{};
  const Eintrag basis[] = {{0, 0, 0, 0}, {1, 255, 0, 0}, {2, 255, 255, 0}, {3, 0, 255, 0},
                           {4, 0, 255, 255}, {5, 0, 0, 255}, {6, 255, 0, 255}, {7, 255, 255, 255},
                           {8, 128, 128, 128}, {9, 192, 192, 192}};
  for (const auto& e : basis) t[size_t(e.index)] = RGBFarbe(e.r, e.g, e.b);
  // Rising channels read this ramp as c[k], falling ones as c[4 - k]. The final 255 is thus met
  // only at k = 0 of a falling channel, which joins it to the sector before: hue 3 is 255, 191, 0
  // and hue 4 is 255, 255, 0.
  const int c[5] = {0, 63, 127, 191, 255};
  const int hell[5] = {255, 165, 127, 76, 38};
  for (int h = 0; h < 24; ++h) {
    const int s = h / 4, k = h % 4;
    int rgb[3];
    switch (s) {
    case 0: rgb[0] = 255; rgb[1] = c[k]; rgb[2] = 0; break;
    case 1: rgb[0] = c[4 - k]; rgb[1] = 255; rgb[2] = 0; break;
    case 2: rgb[0] = 0; rgb[1] = 255; rgb[2] = c[k]; break;
    case 3: rgb[0] = 0; rgb[1] = c[4 - k]; rgb[2] = 255; break;
    case 4: rgb[0] = c[k]; rgb[1] = 0; rgb[2] = 255; break;
    default: rgb[0] = 255; rgb[1] = 0; rgb[2] = c[4 - k]; break;
    }
    // Even indexes hold the hue at brightness V, odd ones lie halfway from there to grey V. Index
    // 22 is 165, 41, 0 and index 23 is 165, 103, 82.
    for (int v = 0; v < 10; v += 2) {
      const int V = hell[v / 2];
      int gerade[3], ungerade[3];
      for (int i = 0; i < 3; ++i) {
        gerade[i] = int(std::lround(rgb[i] * V / 255.0));
        ungerade[i] = (gerade[i] + V) / 2;
      }
      t[size_t(10 + 10 * h + v)] = RGBFarbe(gerade[0], gerade[1], gerade[2]);
      t[size_t(11 + 10 * h + v)] = RGBFarbe(ungerade[0], ungerade[1], ungerade[2]);
    }
  }
  // Must follow the loop, which fills the same entries: for index 33 it yields a green of 123,
  // where the table wants 124.
  for (const auto& e : Abweichungen) t[size_t(e.index)] = RGBFarbe(e.r, e.g, e.b);
  const int grau[5] = {84, 118, 160, 192, 224};
  for (int i = 0; i < 5; ++i) t[size_t(250 + i)] = RGBFarbe(grau[i], grau[i], grau[i]);
  t[255] = clBlack;
  return t;
}

} // namespace

const TColorArray& DxfWhiteOnBlackColors() {
  static const TColorArray tabelle = baueSchwarz();
  return tabelle;
}

const TColorArray& DxfBlackOnWhiteColors() {
  static const TColorArray tabelle = [] {
    TColorArray t = DxfWhiteOnBlackColors();
    for (const auto& e : AufWeiss) t[size_t(e.index)] = RGBFarbe(e.r, e.g, e.b);
    return t;
  }();
  return tabelle;
}
