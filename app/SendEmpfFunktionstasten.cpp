// The window previews every key: function keys act when pressed, Ctrl and Alt
// combinations when released, each per tab (the tables are in Funktionstasten).
#include "app/SendEmpf.h"
#include "common/HilfeKontext.h"

#include "editor/SynEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

// Controls whose right click offers direct help (SendEmpfInfo.cpp).
bool DirekthilfeKlasse(const QWidget* w);

namespace {
TUmschalt umschaltVon(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

// The key press whose handler has run and that now travels on to the parents unconsumed.
const QEvent* weitergereichteTaste = nullptr;

bool liegtIn(const QWidget* w, const QString& name) {
  for (; w; w = w->parentWidget())
    if (w->objectName() == name) return true;
  return false;
}
} // namespace

bool TSendEmpf1::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
  try {
    if (Key == Qt::Key_F1) {
      // Right after a tab click the focus may stay outside the page shown: then that page's topic.
      QWidget* f = QApplication::focusWidget();
      QWidget* seite = InnersteSeite(PageControl1);
      const int kontext = HilfeKontextVon(seite && !(f && seite->isAncestorOf(f)) ? seite : f);
      HilfeAnzeigen(kontext ? kontext : 6300);
      return true;
    }
    TTastenLage lage;
    lage.Register = GezeigtesRegister();
    lage.Taste = Key;
    lage.Umschalt = umschaltVon(Shift);
    QWidget* f = QApplication::focusWidget();
    lage.FokusAufAktivemEditor = f && ActiveSynMemo && f == ActiveSynMemo;
    lage.Aktiv = [this](const QString& name) {
      if (auto* w = findChild<QWidget*>(name)) return w->isEnabled() && !VonSperreErfasst(w);
      if (auto* a = findChild<QAction*>(name)) return a->isEnabled();
      return false;
    };
    const TTastenAktion a = FunktionstasteGedrueckt(lage);
    if (!a.Handler.isEmpty()) TastenHandlerAusfuehren(a.Handler);
    return a.Verbraucht;
  } catch (...) {
    return false;
  }
}

bool TSendEmpf1::FormKeyUp(int Key, Qt::KeyboardModifiers Shift) {
  try {
    TTastenLage lage;
    lage.Register = GezeigtesRegister();
    lage.Taste = Key;
    lage.Umschalt = umschaltVon(Shift);
    QWidget* f = QApplication::focusWidget();
    lage.FokusAufTabelleB = liegtIn(f, QStringLiteral("TabelleB"));
    // While a cell is edited its editor has the focus, not the tree.
    lage.FokusAufTabelleH = f && f->objectName() == QLatin1String("TabelleH");
    lage.Aktiv = [this](const QString& name) {
      if (auto* w = findChild<QWidget*>(name)) return w->isEnabled() && !VonSperreErfasst(w);
      if (auto* a = findChild<QAction*>(name)) return a->isEnabled();
      return false;
    };
    const TTastenAktion a = TasteLosgelassen(lage);
    if (!a.Handler.isEmpty()) TastenHandlerAusfuehren(a.Handler);
    return a.Verbraucht;
  } catch (...) {
    return false;
  }
}

// A registered handler first; then the frame's own; else the click of the
// control the handler is named after ("BitBtn62Click" clicks BitBtn62, also
// while it is disabled: the tables have checked what they need).
std::function<void()> TSendEmpf1::TastenHandlerFinden(const QString& Handler) {
  if (auto it = TastenHandler.constFind(Handler); it != TastenHandler.constEnd())
    return *it ? *it : std::function<void()>([] {});
  const QHash<QString, std::function<void()>> eigene = {
      {QStringLiteral("BitBtn12Click"), [this] { BitBtn12Click(); }},
      {QStringLiteral("BitBtn3Click"), [this] { BitBtn3Click(); }},
      {QStringLiteral("SpeedButtonTSendenClick"), [this] { SpeedButtonTSendenClick(); }},
      {QStringLiteral("SuchenTextDialogClick"), [this] { SuchenTextDialogClick(nullptr); }},
      // F3 in an editor searches on with its dialog's text: the replace dialog's for the edit tab.
      {QStringLiteral("ReplaceDialog1Find"), [this] {
         TFindDialog* d = ActiveSynMemo && ActiveSynMemo == static_cast<QWidget*>(SynMemoB) ? ReplaceDialog1 : FindDialog1;
         if (d) ReplaceDialog1Find(d);
       }},
      {QStringLiteral("ComboBoxFADropDown"), [this] {
         if (auto* fa = findChild<QComboBox*>(QStringLiteral("ComboBoxFA"))) fa->showPopup();
       }},
  };
  if (auto it = eigene.constFind(Handler); it != eigene.constEnd()) return *it;
  QString name = Handler;
  if (!name.endsWith(QLatin1String("Click"))) return {};
  name.chop(5);
  if (name.endsWith(QLatin1String("Ex"))) name.chop(2);
  if (QPointer<QAbstractButton> b = findChild<QAbstractButton*>(name))
    return [b] {
      if (b) Q_EMIT b->clicked(false);
    };
  if (QPointer<QAction> act = findChild<QAction*>(name))
    return [act] {
      if (act) Q_EMIT act->triggered(false);
    };
  return {};
}

bool TSendEmpf1::TastenHandlerAusfuehren(const QString& Handler) {
  const std::function<void()> f = TastenHandlerFinden(Handler);
  if (!f) return false;
  f();
  return true;
}

// The application's events that the main window looks at first: keys for the
// key tables, the direct-help click, context menus for direct help, and its own resize.
bool TSendEmpf1::TasteVorschau(QObject* obj, QEvent* ev) {
  const QEvent::Type typ = ev->type();
  if (typ == QEvent::MouseButtonPress) return HilfeMessage(obj, ev);
  if (typ == QEvent::Resize && obj == this) {
    FormResize(this);
    return false;
  }
  if (typ == QEvent::ContextMenu) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || w->window() != this) return false;
    if (!DirekthilfeKlasse(w)) return false;
    DirektHilfePopup(w);
    PopupMenu2->popup(static_cast<QContextMenuEvent*>(ev)->globalPos());
    return true;
  }
  // Only the first delivery: a key that the focused control ignores travels on to its parents.
  // The handler may have moved the focus (a dialog, disabled controls), so the press itself
  // is remembered: with no focus left, its way up would reach the window as a second press.
  // A new press is announced by its ShortcutOverride, which forgets the old one.
  if (typ == QEvent::KeyPress && ev == weitergereichteTaste) return false;
  if (typ == QEvent::ShortcutOverride || typ == QEvent::KeyPress || typ == QEvent::KeyRelease)
    weitergereichteTaste = nullptr;
  if (typ != QEvent::KeyPress && typ != QEvent::KeyRelease) return false;
  auto* w = qobject_cast<QWidget*>(obj);
  if (!w) return false;
  QWidget* ziel = QApplication::focusWidget();
  auto* k = static_cast<QKeyEvent*>(ev);
  if (w->window() != this) {
    // F1 in the program's other windows: the topic of the focused control or of its window.
    if (typ != QEvent::KeyPress || k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier) return false;
    if (ziel ? obj != ziel : !w->isWindow()) return false;
    const int kontext = HilfeKontextVon(ziel ? ziel : w);
    if (kontext == 0) return false;
    HilfeAnzeigen(kontext);
    return true;
  }
  if (ziel ? obj != ziel : obj != this) return false;
  if (typ == QEvent::KeyRelease) return FormKeyUp(k->key(), k->modifiers());
  const bool verbraucht = FormKeyDown(k->key(), k->modifiers());
  if (!verbraucht) weitergereichteTaste = ev;
  return verbraucht;
}
