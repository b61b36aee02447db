/*
 * Places dialogs and asks the questions that windows share. MeldungMitMerken first looks for a
 * stored answer, then fills a Nachricht, hands it to dialoge() and turns the result back into a
 * button bit. The placement goes along as a callback, so AktuelleDialogUmgebung reads windows,
 * monitors and mouse when the position is asked for, and PlatziereDialog works on that snapshot
 * and the shared DialogOptionen. EscAbbruchFrage reaches the user the same way from within long
 * loops.
 */
#include "common/Meldungen.h"

#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "platform/Uhr.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

TDialogOptionen* DialogOptionen = nullptr;
const char* const kAbschnittDialogmeldungen = "Dialogmeldungen";

void LoescheDialogBeiMaus() {
  if (DialogOptionen) DialogOptionen->dieserDialogBeiMaus = false;
}

namespace {
// Distance kept from the monitor's edges.
constexpr int kRandOben = 50;      // pixels, top and bottom
constexpr int kRandSeite = 20;     // pixels, left and right
// Twice the margins above (2 * 50 and 2 * 20). Change them together: a dialog that passes the size
// test then has room for both margins, and the two limits cannot contradict each other.
constexpr int kMindestUeberhangHoehe = 100;
constexpr int kMindestUeberhangBreite = 40;
constexpr int kEscWarteMs = 10;
} // namespace

QPoint PlatziereDialog(const QSize& dialog, const DialogUmgebung& u, bool mausErlaubt) {
  const int b = dialog.width();
  const int h = dialog.height();
  if (!u.hatHauptfenster) {
    // With no monitor in the list value(0) gives a null rectangle, and the dialog is centred on
    // the point 0, 0.
    const QRect m = u.monitore.value(0);
    return {m.left() + (m.width() - b) / 2, m.top() + (m.height() - h) / 2};
  }
  QRect mon = u.referenzMonitor;
  int x = u.referenz.left() + (u.referenz.width() - b) / 2;
  int y = u.referenz.top() + (u.referenz.height() - h) / 2;
  if (mausErlaubt && DialogOptionen && DialogOptionen->dialogeBeiMaus && DialogOptionen->dieserDialogBeiMaus) {
    for (const QRect& m : u.monitore) {
      if (u.maus.x() >= m.left() && u.maus.x() < m.left() + m.width()) {
        mon = m;
        break;
      }
    }
    x = u.maus.x() - b / 2;
    y = u.maus.y() - h / 2;
  }
  // A dialog that does not fit with its margins is centred on the monitor. The
  // test is on the monitor's size, so a monitor below or right of another one
  // is treated like the first.
  if (mon.height() < h + kMindestUeberhangHoehe) {
    y = mon.top() + (mon.height() - h) / 2;
  } else {
    // On a monitor from 0 to 1080 a dialog 300 high may start at 1080 - 300 - 50 = 730 at the
    // lowest; a wanted 900 is moved up to that.
    if (y + h > mon.top() + mon.height() - kRandOben) y = mon.top() + mon.height() - h - kRandOben;
    if (y < mon.top() + kRandOben) y = mon.top() + kRandOben;
  }
  if (mon.width() < b + kMindestUeberhangBreite) {
    x = mon.left() + (mon.width() - b) / 2;
  } else {
    if (x + b > mon.left() + mon.width() - kRandSeite) x = mon.left() + mon.width() - b - kRandSeite;
    if (x < mon.left() + kRandSeite) x = mon.left() + kRandSeite;
  }
  return {x, y};
}

namespace {
// Popups, tool windows and dialogs fail the type test; a window that fails any test here is
// replaced by the main window as reference.
bool taugtAlsReferenz(const QWindow* w, const QWindow* ausser) {
  return w && w != ausser && w->isVisible() && w->type() == Qt::Window &&
         !(w->windowStates() & Qt::WindowMinimized) && !(w->flags() & Qt::WindowStaysOnTopHint) &&
         !w->objectName().startsWith(QLatin1String("QRProgressForm"));
}

QRect monitorVon(const QWindow* w) {
  const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect();
}
} // namespace

DialogUmgebung AktuelleDialogUmgebung(const QWindow* ausser) {
  DialogUmgebung u;
  // The screen and cursor functions need a GUI application; without one the caller gets the
  // default record, which has no main window.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return u;
  // The primary screen goes first because PlatziereDialog takes entry 0 when there is no main
  // window; the loop skips it to avoid a duplicate.
  if (QScreen* p = QGuiApplication::primaryScreen()) u.monitore.append(p->geometry());
  for (QScreen* s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) u.monitore.append(s->geometry());
  u.maus = QCursor::pos();
  // The main window is the first top-level window that belongs to no other one.
  const QWindow* haupt = nullptr;
  for (const QWindow* w : QGuiApplication::topLevelWindows()) {
    if (w != ausser && w->type() == Qt::Window && !w->transientParent()) {
      haupt = w;
      break;
    }
  }
  if (!haupt) return u;
  u.hatHauptfenster = true;
  const QWindow* ref = QGuiApplication::focusWindow();
  if (!taugtAlsReferenz(ref, ausser)) ref = haupt;
  u.referenz = ref->frameGeometry();
  u.referenzMonitor = monitorVon(ref);
  return u;
}

int MeldungMitMerken(const QString& text, dlg::Typ typ, int knoepfe, int hilfeKontext, int standardErgebnis,
                     const QStringList& beschriftungen, bool& merken, const QString& checkText,
                     const QString& schluessel, TMemIniFile* ini, int behaltenKnopf) {
  const bool mitCheck = !checkText.isEmpty();
  const bool mitIni = mitCheck && !schluessel.isEmpty() && ini;
  const QString abschnitt = QString::fromLatin1(kAbschnittDialogmeldungen);
  if (mitIni) {
    // merken is handed in as the default, so a key not yet stored makes no difference and the
    // question is shown.
    const bool gespeichert = ini->ReadBool(abschnitt, schluessel, merken);
    if (gespeichert != merken) {
      merken = gespeichert;
      return standardErgebnis;
    }
  }

  Nachricht n;
  n.text = text;
  n.typ = typ;
  n.knoepfe = knoepfe;
  n.hilfeKontext = hilfeKontext;
  // The index in this list links a button bit to its caption and, after the dialog, the pressed
  // position to its bit.
  QList<int> reihe;  // the buttons in the order the dialog shows them
  for (int bit = 0; bit < 16; ++bit)
    if (knoepfe & (1 << bit)) reihe.append(1 << bit);
  bool eigeneBeschriftung = false;
  for (qsizetype i = 0; i < beschriftungen.size() && i < reihe.size(); ++i)
    if (!beschriftungen[i].isEmpty()) eigeneBeschriftung = true;
  // One caption of its own turns all buttons into free ones. standard and escapeKnopf are then
  // positions in reihe, not button bits, and -1 when the button is not shown.
  if (eigeneBeschriftung) {
    for (qsizetype i = 0; i < reihe.size(); ++i)
      n.freieKnoepfe.append(i < beschriftungen.size() && !beschriftungen[i].isEmpty() ? beschriftungen[i]
                                                                                     : KnopfText(reihe[i]));
    n.standard = static_cast<int>(reihe.indexOf(standardErgebnis));
    // Esc presses the button that stands for keeping, cancel or no, whatever its caption.
    n.escapeKnopf = static_cast<int>(reihe.indexOf(EscapeKnopf(knoepfe, behaltenKnopf)));
  } else {
    n.standard = reihe.contains(standardErgebnis) ? standardErgebnis : dlg::Kein;
    n.behaltenKnopf = behaltenKnopf;
  }
  if (mitCheck) {
    n.merkenText = checkText;
    n.merken = merken;
  }
  // Error messages do not follow the mouse, even when the options ask for it.
  const bool maus = typ != dlg::Typ::Fehler;
  n.platzierung = [maus](const QSize& groesse) { return PlatziereDialog(groesse, AktuelleDialogUmgebung(), maus); };

  Beep();
  int ergebnis = dialoge().zeige(n);
  // A free button comes back as FreierKnopf plus its position; smaller values, such as a closed
  // dialog, pass unchanged.
  if (eigeneBeschriftung && ergebnis >= dlg::FreierKnopf) ergebnis = reihe.value(ergebnis - dlg::FreierKnopf, dlg::Kein);
  if (mitCheck) {
    merken = n.merken;
    if (mitIni) ini->WriteBool(abschnitt, schluessel, merken);
  }
  return ergebnis;
}

bool EscAbbruchFrage(const QString& aktion, bool getippt) {
  if (!getippt && !tastenStatus().gedrueckt(Taste::Esc)) return false;
  // Pending events go first, so that applicationState reflects a change of the active window that
  // was still queued. Esc counts only while this application is in front.
  QCoreApplication::processEvents();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
      QGuiApplication::applicationState() != Qt::ApplicationActive)
    return false;
  if (aktion.isEmpty()) return true;
  Nachricht n;
  n.typ = dlg::Typ::Bestaetigung;
  n.knoepfe = dlg::Ja | dlg::Nein;
  n.standard = dlg::Nein;
  n.text = QStringLiteral("Diese Meldung wurde ausgel\u00f6st durch das Dr\u00fccken der ESC Taste\r\n\r\nAktuelle Aktion:\r\n") +
           aktion + QStringLiteral("\r\n\r\nVorgang Abbrechen?");
  // An answer that is neither yes nor no asks again.
  for (;;) {
    uhr().schlafe(kEscWarteMs);
    Beep();
    const int antwort = dialoge().zeige(n);
    if (antwort == dlg::Ja) return true;
    if (antwort == dlg::Nein) return false;
  }
}
