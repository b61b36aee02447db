#pragma once
// What a user sees wrong in a window's layout: controls that cover each other
// and captions cut by a control narrower than its text.
#include "common/CComboBox.h"
#include "common/PfadTitel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

inline QString Beschreibe(const QWidget* w) {
  return QStringLiteral("%1 (%2,%3 %4x%5)")
      .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
      .arg(w->x())
      .arg(w->y())
      .arg(w->width())
      .arg(w->height());
}

// Shown controls that share a parent and cover each other; with nurBenannte
// only those with a control name.
inline QStringList Ueberlappungen(QWidget* wurzel, bool nurBenannte = true) {
  QStringList out;
  QList<QWidget*> eltern = wurzel->findChildren<QWidget*>();
  eltern.prepend(wurzel);
  for (QWidget* e : eltern) {
    if (!e->isVisible()) continue;
    QList<QWidget*> kinder;
    for (QObject* o : e->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || !w->isVisible() || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
      if (nurBenannte && w->objectName().isEmpty()) continue;
      // Only what lies inside the parent shows.
      if (!w->geometry().intersects(e->rect())) continue;
      kinder.append(w);
    }
    for (qsizetype i = 0; i < kinder.size(); ++i)
      for (qsizetype j = i + 1; j < kinder.size(); ++j)
        if (kinder[i]->geometry().intersects(kinder[j]->geometry()))
          out.append(Beschreibe(kinder[i]) + QStringLiteral(" / ") + Beschreibe(kinder[j]));
  }
  return out;
}

// Visible buttons squeezed below the height they ask for.
inline QStringList GequetschteKnoepfe(QWidget* wurzel) {
  QStringList out;
  for (QAbstractButton* b : wurzel->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(wurzel) || b->objectName().startsWith(QLatin1String("qt_"))) continue;
    if (b->height() < b->sizeHint().height())
      out << QStringLiteral("%1 \"%2\" %3<%4").arg(b->objectName(), b->text()).arg(b->height()).arg(b->sizeHint().height());
  }
  return out;
}

// Shown controls whose caption does not fit: buttons, check boxes, labels,
// group box titles and the text shown in a combo box, and tool bars that hide
// some of their buttons behind their extension button.
inline QStringList AbgeschnitteneTexte(QWidget* wurzel) {
  QStringList out;
  QList<QWidget*> alle = wurzel->findChildren<QWidget*>();
  alle.prepend(wurzel);
  auto text = [](QString t) { return t.remove(u'&'); };
  for (QWidget* w : alle) {
    if (!w->isVisible() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    const QFontMetrics fm = w->fontMetrics();
    auto melde = [&](const QString& t, int noetig, int hoch) {
      if (w->width() < noetig || w->height() < hoch)
        out << QStringLiteral("%1 \"%2\" braucht %3x%4").arg(Beschreibe(w), t).arg(noetig).arg(hoch);
    };
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      auto* b = static_cast<QAbstractButton*>(w);
      if (!b->text().isEmpty()) melde(text(b->text()), b->sizeHint().width(), fm.height());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      // Push and tool buttons: the text, an icon beside it and the frame.
      const QString t = text(b->text());
      if (t.isEmpty() || (qobject_cast<QToolButton*>(w) &&
                          static_cast<QToolButton*>(w)->toolButtonStyle() == Qt::ToolButtonIconOnly))
        continue;
      const int bild = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
      melde(t, fm.horizontalAdvance(t) + bild + 8, fm.height() + 4);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
        continue;
      const QString t = l->text().split(u'\n').first();
      melde(t, fm.horizontalAdvance(text(t)) + 2 * l->margin(), fm.height());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (!g->title().isEmpty()) melde(text(g->title()), fm.horizontalAdvance(text(g->title())) + 16, fm.height());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // The text shown, beside the arrow: a path box shows a long path shortened, whole in its hint.
      QString gezeigt = c->currentText();
      auto* pfadBox = qobject_cast<TCComboBox*>(c);
      if (const QString kurz = pfadBox && pfadBox->PfadAnzeige() ? GekuerzterPfad(c->lineEdit()) : QString(); !kurz.isEmpty()) {
        if (c->lineEdit()->toolTip() != c->currentText()) out << Beschreibe(w) + QStringLiteral(" zeigt den Pfad nicht ganz im Hinweis");
        gezeigt = kurz;
      }
      if (!gezeigt.isEmpty()) melde(gezeigt, fm.horizontalAdvance(gezeigt) + 28, fm.height());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // A field the user cannot type into shows its text whole; paths may scroll.
      if ((e->isReadOnly() || !e->isEnabled()) && !e->text().contains(u'/') && !qobject_cast<QComboBox*>(e->parentWidget()))
        melde(e->text(), fm.horizontalAdvance(e->text()) + 8, fm.height());
    } else if (auto* t = qobject_cast<QToolBar*>(w)) {
      if (auto* mehr = t->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")); mehr && mehr->isVisible())
        out << Beschreibe(w) + QStringLiteral(" zeigt nicht alle Knöpfe");
    }
  }
  return out;
}

// Qt's English texts of buttons, labels, menus and fields, without their "&".
inline const QStringList kEnglisch = {"Cancel", "Open", "Save", "Save As", "Look in:", "File name:", "Files of type:",
                               "Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All", "Yes", "No", "Close",
                               "Apply", "Reset", "Help", "Press shortcut", "Detail View", "List View", "Back",
                               "Forward", "Parent Directory", "Create New Folder", "Choose", "Del",
                               // and words of the program's own that were once English
                               "Keep off", "NoName", "Begin"};

// The English texts among those a window and its menus show.
inline QStringList EnglischeTexte(QWidget* wurzel) {
  QStringList texte;
  auto nimm = [&](QString t) {
    t.remove(u'&');
    const qsizetype tab = t.indexOf(u'\t');  // a menu entry's key stands behind a tab
    if (tab >= 0) {
      texte << t.mid(tab + 1).trimmed();
      t.truncate(tab);
    }
    texte << t.trimmed();
  };
  QList<QWidget*> alle = wurzel->findChildren<QWidget*>();
  alle.prepend(wurzel);
  for (QWidget* w : alle) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) nimm(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) nimm(l->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) nimm(e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) nimm(c->itemText(i));
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
      for (int i = 0; i < v->model()->columnCount(); ++i) nimm(v->model()->headerData(i, Qt::Horizontal).toString());
    for (QAction* a : w->actions()) nimm(a->text() + u'\t' + a->shortcut().toString(QKeySequence::NativeText));
  }
  QStringList out;
  for (const QString& t : texte)
    if (kEnglisch.contains(t)) out << t;
  out.removeDuplicates();
  return out;
}
