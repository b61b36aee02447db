#pragma once
// Large data into a plain text view in pieces, a few milliseconds of them per
// turn of the event loop: rendering and taking a megabyte of lines in one go stops the window
// for longer than a user waits. The first piece shows at once, the rest
// follows at the end of the text. A new text for the view, or a change of its
// text by anyone else (a clear), drops what is still to come.
#include "transfer/GedrosselteAnzeige.h"
#include "transfer/KontrollText.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <vector>

class QPlainTextEdit;

class TStueckweiseAnzeige final : public QObject {
public:
  // About this many characters of the data a piece; a piece always ends
  // with a whole line of the view, so a long line comes in one.
  static constexpr qsizetype kStueck = 16 * 1024;
  // Data up to this long show at once.
  static constexpr qsizetype kGanzBis = 128 * 1024;
  // A turn appends pieces until this much time has passed: small pieces keep
  // a turn short on a busy machine, several a turn keep the filling as fast.
  static constexpr int kSchrittMs = 5;

  // A part of the shown text: data and the form that renders them.
  struct Teil {
    QString daten;
    KontrollForm form;
  };

  // The view's text becomes the parts rendered one after the other, its lines
  // broken by LF; its "MaxScrollWidth" follows the longest line shown so far.
  // The filling belongs to the view.
  static void Zeige(QPlainTextEdit* Ansicht, std::vector<Teil> Teile);
  // As Zeige, but at most once per interval (TGedrosselt): a machine that
  // uploads program after program would have each one laid out, of which the
  // user sees one in many. A text that comes sooner is held and shows when
  // the interval is over; a newer text or a change by anyone else drops it.
  static void ZeigeGedrosselt(QPlainTextEdit* Ansicht, std::vector<Teil> Teile);
  // A held text and the rest of a text still being filled in, now: before
  // the view's text is read whole.
  static void Fertigstellen(QPlainTextEdit* Ansicht);

  // While one lives, every view's filling waits and goes on when the last
  // ends: a transfer that passes the events only while its packets travel
  // would wait for the pieces (a piece of binary data takes 20 ms to lay out,
  // a packet's round trip a tenth of a millisecond).
  class Pause {
  public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
  };
  // While one lives, a filling appends one piece every kLangsamMs: a plain
  // send passes the events while the device's queue drains, which a turn of
  // pieces outlasts on a fast line; the view still fills faster than a
  // serial line sends.
  static constexpr int kLangsamMs = 250;
  // ... or this many times as long as the last piece took, whichever is longer.
  static constexpr int kLangsamAnteil = 4;
  class Langsam {
  public:
    Langsam();
    ~Langsam();
    Langsam(const Langsam&) = delete;
    Langsam& operator=(const Langsam&) = delete;
  };

private:
  explicit TStueckweiseAnzeige(QPlainTextEdit* Ansicht);
  static TStueckweiseAnzeige* Von(QPlainTextEdit* Ansicht);
  // The view's filling, made when it has none.
  static TStueckweiseAnzeige* Fuer(QPlainTextEdit* Ansicht);
  void Setze(std::vector<Teil> Teile);
  // The next rendered piece of text; empty when nothing more is to come.
  QString NaechsterText(bool ganz);
  // Appends the next piece; false when nothing more is to come.
  bool NaechstesStueck();
  void Abbrechen();
  void Breite(QStringView Text);

  QPointer<QPlainTextEdit> m_ansicht;
  TGedrosselt<std::vector<Teil>> m_drossel;
  bool m_schreibt = false;  // the view's text changes by Setze or NaechstesStueck
  std::vector<Teil> m_teile;
  size_t m_teil = 0;
  qsizetype m_pos = 0;
  // The rendered text after the last whole line: it begins the next piece.
  QString m_rest;
  // The view's character count after the last piece: anything else means the
  // text was changed by someone else.
  int m_zeichen = 0;
  TLaengsteZeile m_breite;
  QTimer m_timer;
};
