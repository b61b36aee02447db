/*
 * Runs a pocket calculator as a state machine whose display, operands and memory are held as text.
 * Characters are translated to keys, digits extend the current operand, and an operator key stores
 * its sign and sets status_ to 2, which marks a calculation as pending. The next operator or the
 * equals key completes it through rechne, which returns status_ to 1. Results are stored as
 * displayed, so the following step reads the formatted text again and not the original double.
 */
#include "calculator/RechnerZustand.h"

#include "calculator/Zahlentext.h"

#include <cmath>

namespace {

const QString kFehler = QStringLiteral("Error");
const QString kErgebnis = QStringLiteral("=  ");
constexpr int kMaxOperandLaenge = 19;
// Mod works on 64-bit integer parts; beyond them the remainder is meaningless.
constexpr double kMaxGanzzahl = 9223372036854775808.0;  // 2^63

}  // namespace

QString RechnerZustand::formatiere(double wert) const { return FormatiereZahl(wert, stellen_); }

void RechnerZustand::zeige(const QString& text) {
  anzeige_ = text;
  aktuellerOperand() = anzeige_;
}

// The common exit of the one-number keys: an overflow, such as the square of a huge value, ends in
// the error state instead of showing "inf".
void RechnerZustand::zeigeWert(double wert) {
  if (!std::isfinite(wert)) {
    fehler();
    return;
  }
  zeige(formatiere(wert));
}

// Only the display receives the word; operand1_ is emptied so that it is not taken for a number.
void RechnerZustand::fehler() {
  anzeige_ = kFehler;
  status_ = 1;
  operand1_.clear();
}

void RechnerZustand::ziffer(int wert) {
  if (wert >= 0 && wert <= 9) zeichenAnhaengen(QChar(u'0' + wert));
}

void RechnerZustand::zeichenAnhaengen(QChar c) {
  QString& operand = aktuellerOperand();
  // The length test comes first, so a long result refuses digits until C, AC or an operator.
  if (operand.size() >= kMaxOperandLaenge) {
    if (piep) piep();
    return;
  }
  // A digit after a finished result starts a new number: with 12 shown, 5 gives 5 and not 125.
  // Clearing before the test for a second point keeps a point in the old result from blocking the
  // new one.
  if (status_ == 1 && operation_ == kErgebnis) {
    operand1_.clear();
    operation_.clear();
  }
  if (c == u'.' && operand.contains(u'.')) {
    if (piep) piep();
    return;
  }
  operand += c;
  anzeige_ = operand;
}

// A pending calculation is finished with the old sign before the new one is stored, so keys work
// strictly from left to right: 2 + 3 x 4 gives 20. Without a second operand only the sign is
// exchanged.
void RechnerZustand::operatorTaste(QChar zeichen) {
  if (status_ == 1) operand2_.clear();
  else if (!operand2_.isEmpty()) rechne();
  rechenZeichen_ = zeichen;
  status_ = 2;
  operation_ = QString(zeichen) + QStringLiteral("  ");
  if (anzeige_ != kFehler) puffer_ = anzeige_;
}

void RechnerZustand::rechne() {
  // Without a pending operator the equals key does nothing, so pressing it again does not repeat
  // the calculation.
  if (status_ != 2) return;
  const double x = LiesZahl(operand1_);
  const double y = LiesZahl(operand2_);
  double ergebnis = 0;
  switch (rechenZeichen_.unicode()) {
    case u'+': ergebnis = x + y; break;
    case u'-': ergebnis = x - y; break;
    case u'x': ergebnis = x * y; break;
    case u'÷':
      if (y == 0) return fehler();
      ergebnis = x / y;
      break;
    case u'M': {
      const double a = std::trunc(x);
      const double b = std::trunc(y);
      // A divisor with integer part 0 divides by zero as well.
      if (b == 0 || std::fabs(a) >= kMaxGanzzahl || std::fabs(b) >= kMaxGanzzahl) return fehler();
      // The sign follows the first operand: -7.9 and 3 become -7 and 3, with remainder -1.
      ergebnis = double(qint64(a) % qint64(b));
      puffer_ = formatiere(std::trunc(LiesZahl(puffer_)));
      break;
    }
    default: return;
  }
  zeigeErgebnis(ergebnis);
}

void RechnerZustand::zeigeErgebnis(double wert) {
  if (!std::isfinite(wert)) return fehler();
  anzeige_ = formatiere(wert);
  status_ = 1;
  operand1_ = anzeige_;
  operand2_.clear();
  operation_ = kErgebnis;
}

void RechnerZustand::taste(Taste t) {
  const double v = LiesZahl(anzeige_);
  switch (t) {
    case Taste::Punkt: zeichenAnhaengen(u'.'); break;
    case Taste::Plus: operatorTaste(u'+'); break;
    case Taste::Minus: operatorTaste(u'-'); break;
    case Taste::Mal: operatorTaste(u'x'); break;
    case Taste::Geteilt: operatorTaste(u'÷'); break;
    case Taste::Mod: operatorTaste(u'M'); break;
    case Taste::Gleich: rechne(); break;
    case Taste::AC:
      operand1_.clear();
      operand2_.clear();
      anzeige_ = QStringLiteral("0");
      status_ = 1;
      puffer_.clear();
      operation_.clear();
      break;
    case Taste::C:
      aktuellerOperand().clear();
      anzeige_ = QStringLiteral("0");
      break;
    case Taste::MC: speicher_ = QStringLiteral("0"); break;
    case Taste::MR: zeige(speicher_); break;
    case Taste::MMinus:
    case Taste::MPlus: {
      const double m = LiesZahl(speicher_);
      const double neu = t == Taste::MPlus ? m + v : m - v;
      // On overflow the memory keeps its old content.
      if (std::isfinite(neu)) speicher_ = formatiere(neu);
      else if (piep) piep();
      break;
    }
    case Taste::Quadrat: zeigeWert(v * v); break;
    case Taste::Wurzel:
      if (v < 0) fehler();
      else zeigeWert(std::sqrt(v));
      break;
    case Taste::Kehrwert:
      if (v == 0) fehler();
      else zeigeWert(1 / v);
      break;
    case Taste::Vorzeichen:
      if (anzeige_ != kFehler) zeige(anzeige_.startsWith(u'-') ? anzeige_.mid(1) : u'-' + anzeige_);
      break;
    case Taste::Pi: zeige(QStringLiteral("3.14159265358979")); break;
    case Taste::Ruecktaste: zeige(anzeige_.chopped(qMin<qsizetype>(1, anzeige_.size()))); break;
    // Takes the percentage of the first operand whatever the pending operator is, and ends the
    // calculation: 200 + 10 followed by this key shows 20.
    case Taste::Prozent: zeigeErgebnis(LiesZahl(operand2_) / 100 * LiesZahl(operand1_)); break;
    case Taste::Waehrung1Zu2: zeigeWert(v / weFaktor); break;
    case Taste::Waehrung2Zu1: zeigeWert(v * weFaktor); break;
  }
}

// Returns false for a character without a key, so the caller can tell it was not used. The letter
// M clears the memory here and does not start Mod, although Mod uses M as its sign.
bool RechnerZustand::zeichen(QChar c) {
  if (c >= u'0' && c <= u'9') {
    ziffer(c.unicode() - u'0');
    return true;
  }
  switch (c.unicode()) {
    case u'*': case u'x': taste(Taste::Mal); return true;
    case u'+': taste(Taste::Plus); return true;
    case u'-': taste(Taste::Minus); return true;
    case u'/': case u'÷': taste(Taste::Geteilt); return true;
    case u',': case u'.': taste(Taste::Punkt); return true;
    case u'=': taste(Taste::Gleich); return true;
    case u'A': case u'a': taste(Taste::AC); return true;
    case u'C': case u'c': taste(Taste::C); return true;
    case u'M': case u'm': taste(Taste::MC); return true;
    default: return false;
  }
}

// Text that is not strictly a number leaves the state untouched.
bool RechnerZustand::einfuegen(const QString& text) {
  bool ok = false;
  const double wert = LiesZahlStreng(text, &ok);
  if (ok) zeige(formatiere(wert));
  return ok;
}

void RechnerZustand::setzeStellenIndex(int index) {
  // Index 0 becomes -1 for automatic decimals; index 3 means 2 decimals.
  stellen_ = index <= 0 ? -1 : index - 1;
  // Each text is rebuilt from itself, so digits dropped by a lower setting do not return with a
  // higher one.
  for (QString* text : {&anzeige_, &puffer_, &speicher_, &operand1_, &operand2_})
    *text = formatiere(LiesZahl(*text));
}
