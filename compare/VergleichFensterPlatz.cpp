#include "compare/VergleichFensterPlatz.h"

#include "common/Mil_VAR.h"
#include "platform/MemIniFile.h"

#include <QWidget>
#include <algorithm>

TVergleichFensterPlatz GespeicherterVergleichPlatz(const TMemIniFile& Ini, const QString& Abschnitt,
                                                   const QRect& Bildschirm) {
  const QRect& m = Bildschirm;
  // A size stored on a larger screen must not push the buttons off this one.
  const int w = std::min(m.width(), Ini.ReadInteger(Abschnitt, QStringLiteral("Width"), m.width() / 4 * 3));
  const int h = std::min(m.height(), Ini.ReadInteger(Abschnitt, QStringLiteral("Height"), m.height() / 4 * 3));
  const int top = Ini.ReadInteger(Abschnitt, QStringLiteral("Top"), (m.height() - h - 30) / 2);
  const int left = Ini.ReadInteger(Abschnitt, QStringLiteral("Left"), (m.width() - w) / 2);
  return {QRect(left, top, w, h), Ini.ReadString(Abschnitt, QStringLiteral("WindowState"), QString())};
}

void SetzeVergleichPlatz(QWidget& Fenster, const TVergleichFensterPlatz& Platz) {
  QRect r = Platz.Platz;
  // The window is never smaller than its controls need: placed at the size it gets.
  r.setSize(r.size().expandedTo(Fenster.minimumSize()));
  r.moveTo(std::min(r.left(), DesktopRechts() - r.width()), std::min(r.top(), DesktopUnten() - r.height()));
  Fenster.resize(r.size());
  Fenster.move(r.topLeft());
  if (Platz.Zustand == QLatin1String("wsMaximized")) Fenster.setWindowState(Fenster.windowState() | Qt::WindowMaximized);
  else if (Platz.Zustand == QLatin1String("wsNormal")) Fenster.setWindowState(Fenster.windowState() & ~Qt::WindowMaximized);
}
