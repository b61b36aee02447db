/*
 * Reads a compare window's stored rectangle and state and applies them to the window. Reading
 * limits the size but not the position, so a caller can correct the position before
 * SetzeVergleichPlatz fits the rectangle to a screen.
 */
#include "compare/VergleichFensterPlatz.h"

#include "common/FensterPlatz.h"
#include "platform/MemIniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

TVergleichFensterPlatz GespeicherterVergleichPlatz(const TMemIniFile& Ini, const QString& Abschnitt,
                                                   const QRect& Bildschirm) {
  const QRect& m = Bildschirm;
  // A size stored on a larger screen must not push the buttons off this one.
  const int w = std::min(m.width(), Ini.ReadInteger(Abschnitt, QStringLiteral("Width"), m.width() / 4 * 3));
  const int h = std::min(m.height(), Ini.ReadInteger(Abschnitt, QStringLiteral("Height"), m.height() / 4 * 3));
  // With nothing stored, a screen 1080 high gives h = 1080 / 4 * 3 = 810 and top = (1080 - 810 -
  // 30) / 2 = 120.
  const int top = Ini.ReadInteger(Abschnitt, QStringLiteral("Top"), (m.height() - h - 30) / 2);
  const int left = Ini.ReadInteger(Abschnitt, QStringLiteral("Left"), (m.width() - w) / 2);
  return {QRect(left, top, w, h), Ini.ReadString(Abschnitt, QStringLiteral("WindowState"), QString())};
}

void SetzeVergleichPlatz(QWidget& Fenster, const TVergleichFensterPlatz& Platz, const QRect& Bildschirm) {
  QRect r = Platz.Platz;
  r.setSize(r.size().expandedTo(Fenster.minimumSize()));
  // screenAt gives null when the centre lies on no screen; Bildschirm is used then.
  const QScreen* dort = QGuiApplication::screenAt(r.center());
  Fenster.setGeometry(FensterImBildschirm(r, FensterRahmen(Fenster), dort ? dort->availableGeometry() : Bildschirm));
  if (Platz.Zustand == QLatin1String("wsMaximized")) Fenster.setWindowState(Fenster.windowState() | Qt::WindowMaximized);
  else if (Platz.Zustand == QLatin1String("wsNormal")) Fenster.setWindowState(Fenster.windowState() & ~Qt::WindowMaximized);
}
