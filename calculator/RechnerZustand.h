#pragma once

#include <QString>

#include <functional>

// The pocket calculator's immediate-execution state machine, free of widgets: the
// window feeds it key tokens and shows the four texts it holds.
class RechnerZustand {
 public:
  enum class Taste {
    Punkt, Plus, Minus, Mal, Geteilt, Mod, Gleich,
    AC, C, MC, MR, MMinus, MPlus,
    Quadrat, Wurzel, Vorzeichen, Pi, Ruecktaste, Prozent, Kehrwert,
    Waehrung1Zu2, Waehrung2Zu1,
  };

  // The refused key: the window plays the default beep.
  std::function<void()> piep;

  void ziffer(int wert);  // 0..9
  void taste(Taste t);
  // A typed character as the window's key-press handler maps it; false when it means no key.
  bool zeichen(QChar c);
  // Clipboard text: taken only when all of it is one number.
  bool einfuegen(const QString& text);
  // Decimals box: index 0 "Auto", index n gives n - 1 decimals; rewrites every number text.
  void setzeStellenIndex(int index);

  int eingabeStatus() const { return status_; }
  const QString& operand1() const { return operand1_; }
  const QString& operand2() const { return operand2_; }
  QChar rechenZeichen() const { return rechenZeichen_; }
  int anzeigeStellen() const { return stellen_; }
  const QString& anzeige() const { return anzeige_; }        // Label1
  const QString& zwischenspeicher() const { return puffer_; }  // Label2
  const QString& operation() const { return operation_; }    // Label3
  const QString& speicher() const { return speicher_; }      // Label4

  double weFaktor = 1.95583;

 private:
  QString& aktuellerOperand() { return status_ == 1 ? operand1_ : operand2_; }
  void zeige(const QString& text);
  void zeigeWert(double wert);
  void fehler();
  void zeichenAnhaengen(QChar c);
  void operatorTaste(QChar zeichen);
  void rechne();
  // A result: display, first operand, "=  "; non-finite values show "Error".
  void zeigeErgebnis(double wert);
  QString formatiere(double wert) const;

  int status_ = 1;
  QString operand1_, operand2_;
  QChar rechenZeichen_;
  int stellen_ = -1;
  QString anzeige_ = QStringLiteral("0");
  QString puffer_, operation_;
  QString speicher_ = QStringLiteral("0");
};
