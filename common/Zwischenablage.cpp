/*
 * Both questions share one static record; dataChanged only marks it stale, and the next question
 * looks at the clipboard again.
 */
#include "common/Zwischenablage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

struct Stand {
  QPointer<QClipboard> ablage; // a new application brings a new clipboard
  bool gueltig = false;
  bool text = false;
  bool dateien = false;
};

const Stand& aktuell() {
  static Stand s;
  QClipboard* cb = QGuiApplication::clipboard();
  // The QPointer is null once its clipboard is gone, so a successor is noticed and gets its own
  // connection.
  if (s.ablage != cb) {
    s.ablage = cb;
    s.gueltig = false;
    QObject::connect(cb, &QClipboard::dataChanged, cb, [] { s.gueltig = false; });
  }
  if (!s.gueltig) {
    const QMimeData* d = cb->mimeData();
    // No mime data counts as neither text nor files.
    s.text = d && d->hasText();
    s.dateien = d && d->hasUrls();
    s.gueltig = true;
  }
  return s;
}

} // namespace

bool Zwischenablage::HatText() { return aktuell().text; }
bool Zwischenablage::HatDateien() { return aktuell().dateien; }
