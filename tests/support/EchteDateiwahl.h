#pragma once
// The real save dialog, typed into as the user does: the dialog opens in
// ordner, the name goes into its name field and Return accepts it. Qt's own
// question about replacing a file is noted and answered as set; a dialog that
// stays open after a "No" is cancelled. The program's messages stay scripted.
#include "platform/QtDialoge.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class EchteDateiwahl final : public DialogService {
public:
  EchteDateiwahl(const QString& ordner, const QString& getippt, bool ersetzen) {
    setzeDialoge(this);
    m_bediener.setInterval(10);
    QObject::connect(&m_bediener, &QTimer::timeout, [this, ordner, getippt, ersetzen] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        qtFragen << box->text();
        box->button(ersetzen ? QMessageBox::Yes : QMessageBox::No)->click();
      } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
        if (m_getippt) {
          d->reject();
          return;
        }
        m_getippt = true;
        d->setDirectory(ordner);
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        QApplication::setActiveWindow(d);
        name->setFocus();
        name->setText(getippt);
        // Outside this timer's call: it must answer the question that Return may bring.
        QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
      }
    });
    m_bediener.start();
  }
  ~EchteDateiwahl() override { setzeDialoge(&ScriptedDialogs::aktiv()); }
  EchteDateiwahl(const EchteDateiwahl&) = delete;
  EchteDateiwahl& operator=(const EchteDateiwahl&) = delete;

  int zeige(Nachricht& n) override { return ScriptedDialogs::aktiv().zeige(n); }
  QString speichereDatei(const QString& t, const QString& s, const QString& f) override {
    return m_echte.speichereDatei(t, s, f);
  }
  QString speichereDatei(const QString& t, const QString& s, const QString& f, int& typ,
                         Ueberschreiben frage = Ueberschreiben::DialogFragt) override {
    return m_echte.speichereDatei(t, s, f, typ, frage);
  }

  QStringList qtFragen;  // Qt's questions, as it asked them

private:
  QtDialoge m_echte;
  QTimer m_bediener;
  bool m_getippt = false;
};
