#pragma once
// What the clipboard holds, for the windows' idle updates. On X11 every look
// at the clipboard's formats is a round trip to its owner; the idle updates
// ask ten times a second, so the answer is kept until the clipboard changes.
class Zwischenablage {
public:
  static bool HatText();
  static bool HatDateien();
};
