#pragma once
// The colour profile of a machine (a colour per character code, the class
// colours, the background, 20 user strings with their colours, font size and
// bold) and the three selection lists of the NC function input, as the
// settings file holds them. Colours are written as the settings files always
// had them: a colour name ("clBlack") or "$" and eight hex digits ($00BBGGRR).
#include "common/FarbText.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <optional>

class TMemIniFile;

// A colour as $00BBGGRR, the editor's TColor; named here without the editor's
// colour constants, so that the main window's header does not carry them.
using TProfilFarbe = quint32;


inline constexpr int kAnzahlZeichenfolgen = 20;
inline constexpr int kAnzahlListenZeilen = 20;
inline constexpr int kAnzahlListen = 3;

struct TFarbProfil {
  std::array<TProfilFarbe, 256> ZFarben{};
  TProfilFarbe ZFarbenHV = 0x00FFFF93;
  std::array<TProfilFarbe, kAnzahlZeichenfolgen + 1> ZFarbenZeichenfolge{};  // 1..20
  std::array<QString, kAnzahlZeichenfolgen + 1> Zeichenfolge;          // 1..20
  QString Groese = QStringLiteral("9");
  bool Fett = true;

  bool operator==(const TFarbProfil&) const = default;
};

// The profile the program starts with before any settings file is read.
TFarbProfil StandardFarbProfil();

// Class slots of ZFarben below 32 that the colour tab edits.
enum TFarbKlasse : int {
  fkHintergrund = 22,
  fkSteuerzeichen = 23,
  fkDateiname = 24,
  fkSonstige = 25,
  fkKommentar = 26,
  fkKomma = 27,
  fkMinus = 28,
  fkPunkt = 29,
  fkZahlen = 30,
};
// Derives the per-character colours from the class colours and the letters.
void FarbenZuweisen(std::array<TProfilFarbe, 256>& ZFarben);
// For each character code the entry its colour is derived from (itself for a
// class slot, a letter or a code no row sets).
std::array<quint8, 256> FarbGruppen();

// Writes [Farben-Bearbeiten], [Farben-Zeichenfolge] and [Schriftart].
void SchreibeFarbProfil(TMemIniFile& ini, const TFarbProfil& p);
// Reads them into p, key by key. A colour text that is no colour stops the
// reading there (what was read stays in p) and gives the key's name.
std::optional<QString> LeseFarbProfil(const TMemIniFile& ini, TFarbProfil& p);

struct TAuswahlListen {
  struct Zeile {
    QString Wert, Bem;
    bool operator==(const Zeile&) const = default;
  };
  // [liste 0..2][zeile 1..20]
  std::array<std::array<Zeile, kAnzahlListenZeilen + 1>, kAnzahlListen> Liste;

  bool operator==(const TAuswahlListen&) const = default;
};

// [Listen-Funktionen]: values and remarks unquoted, missing keys read empty.
void SchreibeAuswahlListen(TMemIniFile& ini, const TAuswahlListen& l);
void LeseAuswahlListen(const TMemIniFile& ini, TAuswahlListen& l);

// The rows of the colour tab's list: row text (its first character is the
// sample shown) and the colour each row edits.
inline constexpr int kFarbListenZeilen = 56;
QStringList FarbListenTexte();
TProfilFarbe& ZeilenFarbe(TFarbProfil& p, int zeile);
// The colours the colour choice offers first, as colour texts.
QStringList StandardFarbAuswahl();
