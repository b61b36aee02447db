/*
 * Turns stored percentages into pixel sizes that respect the minimum sizes, and back again: the
 * two Prozent functions undo the percentage step of the Breite and Hoehe functions, without the
 * minimums.
 */
#include "docmanager/DokuLayout.h"

#include <QtMath>
#include <algorithm>

using namespace doku;

int PanelErgVorBreite(int clientBreite, double prozent, int noetig) {
  const int b = qRound(clientBreite / 100.0 * prozent);
  return std::max({b, kMinBreiteVorschau, noetig});
}

int PanelPVT1Hoehe(int panelLOHoehe, double prozent) {
  int h = qRound((panelLOHoehe - kSplitterDicke) / 100.0 * prozent);
  if (h < kMinHoeheBaum) h = kMinHoeheBaum;
  // The tree's minimum wins: 300 high at 80 percent gives 236, leaving 59, so h becomes 300 - 105
  // - 5 = 190.
  if (panelLOHoehe - h - kSplitterDicke < kMinHoeheBaum) h = panelLOHoehe - kMinHoeheBaum - kSplitterDicke;
  return std::max(h, 0);
}

int TabelleB1HoeheNachPruefung(int L, int B, int P, int S, int kopf) {
  const int M = kMinHoeheOrdnerListe;
  if (L < M || B + L + kopf + kSplitterDicke > P) return std::max(P - M - kopf - kSplitterDicke, 0);
  // With L 200, B 50 and S 100 the list could grow to 170 and stops at S.
  if (L > M && B < S) return B + L - M > S ? S : B + L - M;
  return -1;
}

double PanelPVT1Prozent(int panelPVT1Hoehe, int panelLOHoehe) {
  const double raum = (panelLOHoehe - kSplitterDicke) / 100.0;
  return raum > 0 ? std::clamp(panelPVT1Hoehe / raum, 0.0, 100.0) : kStandardProzentPVT1;
}

double PanelErgVorProzent(int panelBreite, int clientBreite) {
  return clientBreite > 0 ? std::clamp(panelBreite / (clientBreite / 100.0), 0.0, 100.0) : kStandardProzentVorschau;
}

QString FensterGroesseText(int breite, int hoehe) {
  return QStringLiteral("Fenster Breite: ") + QString::number(breite) + QStringLiteral(" px  H\u00f6he: ") +
         QString::number(hoehe) + QStringLiteral(" px");
}
