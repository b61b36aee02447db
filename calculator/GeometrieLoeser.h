#pragma once
// The solvers of the geometry pages, free of widgets: the window hands over the
// values and given markers of its fields and the field the user typed into, and
// writes back what comes out.
#include <QPoint>
#include <QString>
#include <QRect>

#include <array>
#include <optional>

// Triangle quantities in the order of the fields ZEditD1..ZEditD19.
enum DreieckGroesse {
  Da, Db, Dc, DAlpha, DBeta, DGamma,  // inputs
  DHa, DHb, DHc, DRi, DRu, DUmfang, DFlaeche, DSa, DSb, DSc, DWa, DWb, DWc,
  kDreieckGroessen
};

// Circle quantities in the order of the fields ZEditK1..ZEditK17.
enum KreisGroesse {
  Kr, Kd, KAlpha, KHi, KHa, KBogen, KSehne, KRi, KT, KUi, KUa, KAi, KAr, KA, KU, KAs, KAg,
  kKreisGroessen
};

// Dreieck, Kreis: a refused input. KeinDreieck, FlachesDreieck: three given
// sides that form no triangle (the longest is longer than, or exactly as long
// as, the other two together); nothing is computed from them.
enum class GeometrieMeldung { Keine, Dreieck, Kreis, KeinDreieck, FlachesDreieck };
extern const char* const kDreieckMeldung;
extern const char* const kKreisMeldung;
QString GeometrieMeldungText(GeometrieMeldung m);

template <int N>
struct GeometrieLauf {
  std::array<double, N> werte{};
  std::array<bool, N> gegeben{};
  std::array<bool, N> berechnet{};
  // In: the field the user typed into; out: the one treated as Sender.
  int sender = 0;
  bool senderLeer = false;  // in: its text is empty
  GeometrieMeldung meldung = GeometrieMeldung::Keine;
  // The typed value was refused (message) or emptied: its typing no longer counts.
  bool senderZurueckgesetzt = false;
  // The triangle stopped after a cleared input: nothing is written.
  bool abgebrochen = false;
  // The Sender's own field is set to its value (an angle out of range became 0).
  bool senderSchreiben = false;
  // Circle: fields whose given marker the typed value replaced.
  std::array<bool, N> markerGeloescht{};
};
using DreieckLauf = GeometrieLauf<kDreieckGroessen>;
using KreisLauf = GeometrieLauf<kKreisGroessen>;

void BerechneDreieck(DreieckLauf& lauf);
void BerechneKreis(KreisLauf& lauf);

// The first given field in the order of the Part's inputs, else the first field.
int ErsterGegebener(const bool* gegeben, int anzahl);

// Previews in the 104 x 104 box, from the fields' values (as they are shown).
struct DreieckVorschau {
  QPoint ecken[3];
};
std::optional<DreieckVorschau> BerechneDreieckVorschau(double b, double c, double hc, double alpha);

struct KreisVorschau {
  bool kreis = false;            // disc (2, 2)-(102, 102)
  std::optional<QRect> innen;    // the hole, from (x1, y1) to (x2, y2) as topLeft and bottomRight
  std::optional<QPoint> sehne1;  // the chord from sehne1 to sehne2 and the pie between them
  QPoint sehne2;
};
KreisVorschau BerechneKreisVorschau(double r, double ri, double ha, double s);
