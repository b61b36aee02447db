/*
 * Helpers for input widgets that change texts, colours, fonts and menu actions with few side
 * effects. For a hidden memo SetzeStatusTextBeimZeigen parks the text in a TextBeimZeigen child,
 * whose event filter writes it when the memo is shown; until then StatusTextBeimZeigen answers
 * with the parked text.
 */
#include "common/EingabeHilfen.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QMenu>
#include <QWidget>

bool FokusWechselt(const QFocusEvent* e) {
  // Opening a popup or switching windows moves the focus only for a while, so neither counts as a
  // change.
  return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

void LenkeMenueAktionUm(QMenu* menu, const char* objektName, const std::function<void()>& aktion) {
  for (QAction* a : menu->actions()) {
    if (a->objectName() != QLatin1String(objektName)) continue;
    // Drops every receiver of the signal first, otherwise the action's former effect would run
    // beside the new one.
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
  // setText resets the cursor, selection and undo history, so an equal text is left alone.
  if (feld->text() != text) feld->setText(text);
}

void OhneFormung(QWidget* w) {
  QFont f = w->font();
  f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
  w->setFont(f);
}

void SetzeStatusText(QPlainTextEdit* memo, const QString& text) {
  if (memo->toPlainText() != text) memo->setPlainText(text);
}

namespace {

// The text a hidden memo takes when it is shown; a child of the memo.
class TextBeimZeigen final : public QObject {
public:
  explicit TextBeimZeigen(QPlainTextEdit* memo) : QObject(memo), m_memo(memo) { memo->installEventFilter(this); }
  // Without a meta-object of its own, found among the memo's children by its type.
  static TextBeimZeigen* von(const QPlainTextEdit* memo) {
    for (QObject* k : memo->children())
      if (auto* t = dynamic_cast<TextBeimZeigen*>(k)) return t;
    return nullptr;
  }
  QString text;
  bool offen = false;

protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (obj == m_memo && ev->type() == QEvent::Show && offen) {
      offen = false;
      SetzeStatusText(m_memo, text);
    }
    // The memo still has to handle its own Show event.
    return false;
  }

private:
  QPlainTextEdit* m_memo;
};

} // namespace

void SetzeStatusTextBeimZeigen(QPlainTextEdit* memo, const QString& text) {
  auto* spaeter = TextBeimZeigen::von(memo);
  if (memo->isVisible()) {
    // A text parked earlier is now outdated and would overwrite this one at the next showing.
    if (spaeter) spaeter->offen = false;
    SetzeStatusText(memo, text);
    return;
  }
  // One helper serves the memo for its lifetime; a later text replaces the parked one.
  if (!spaeter) spaeter = new TextBeimZeigen(memo);
  spaeter->text = text;
  spaeter->offen = true;
}

QString StatusTextBeimZeigen(const QPlainTextEdit* memo) {
  const auto* spaeter = TextBeimZeigen::von(memo);
  return spaeter && spaeter->offen ? spaeter->text : memo->toPlainText();
}

void LeereMemo(QPlainTextEdit* memo) {
  const QTextDocument* d = memo->document();
  // An empty memo can still hold undo steps, which clear() removes as well.
  if (!d->isEmpty() || d->isUndoAvailable() || d->isRedoAvailable()) memo->clear();
}
