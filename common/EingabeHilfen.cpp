#include "common/EingabeHilfen.h"

#include <QAction>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QMenu>
#include <QWidget>

bool FokusWechselt(const QFocusEvent* e) {
  return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

void LenkeMenueAktionUm(QMenu* menu, const char* objektName, const std::function<void()>& aktion) {
  for (QAction* a : menu->actions()) {
    if (a->objectName() != QLatin1String(objektName)) continue;
    a->disconnect(SIGNAL(triggered(bool)));
    QObject::connect(a, &QAction::triggered, menu, [aktion] { aktion(); });
  }
}

void SetzeHintergrund(QWidget* w, const QColor& farbe) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, farbe);
  w->setPalette(p);
}

void SetzeStatusText(QLineEdit* feld, const QString& text) {
  if (feld->text() != text) feld->setText(text);
}

void SetzeStatusText(QPlainTextEdit* memo, const QString& text) {
  if (memo->toPlainText() != text) memo->setPlainText(text);
}

void LeereMemo(QPlainTextEdit* memo) {
  const QTextDocument* d = memo->document();
  if (!d->isEmpty() || d->isUndoAvailable() || d->isRedoAvailable()) memo->clear();
}
