#pragma once
// File-name templates for received programs and the wildcard replace that the
// templates and the data filters share.
#include <QString>

// The wildcard of search items and REPLACE parameters: any run of characters.
extern const QString kPlatzhalter;  // "(%??%)"

// The result of a template that gives no valid name while checking is on.
extern const QString kFehlerDateinameAufbau;  // "Fehler_Dateiname_Aufbau"

// Expands the placeholders of a template for a program name. An empty template,
// or exactly "(%DATEINAME%)", gives the name itself; an empty result as well.
// With pruefen set a result that is no valid file name gives kFehlerDateinameAufbau.
// The date placeholders read the program's clock (uhr()).
QString ErweitereDateinamenVorlage(const QString& Vorlage, const QString& Dateiname, bool Pruefen);

// Replaces every match of Muster in Quelle by Ersatz (inserted literally). The
// first wildcard in Muster splits it into a prefix and a suffix; a match runs
// from a prefix to the first suffix after it, across lines. Matches are found
// from left to right, the leftmost first, and never overlap.
QString PlatzhalterErsetzen(const QString& Quelle, const QString& Muster, const QString& Ersatz);
