/*
 * Turns stored folders into usable paths and back, an empty one into ProgPfad().
 */
#include "settings/DatenPfad.h"

#include "platform/ProgPfad.h"

QString ErstelleDatenPfad(const QString& gespeichert) {
  return gespeichert.isEmpty() ? ProgPfad() : AbsoluterPfad(gespeichert);
}

QString ErstelleKurzenDatenPfad(const QString& pfad) { return GespeicherterPfad(pfad); }
