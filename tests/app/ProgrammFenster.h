#pragma once
// Every window and dialog of the program, each opened from a started main
// window as the user opens it, in a program folder with one document of each
// kind. The window tour and the layout test share this list.
#include "SendEmpfTest.h"

#include "app/EditorModul.h"
#include "app/HilfeFenster.h"
#include "common/CFileListBox.h"
#include "common/Doku_VAR.h"
#include "common/VirtualStringTree.h"
#include "compare/Vergleichen.h"
#include "compare/VergleichenH.h"
#include "docmanager/BildAnsicht.h"
#include "docmanager/BildQuellen.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/DokuTabelleB.h"
#include "editor/SuchDialoge.h"
#include "editor/SynEditDataModule.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

struct ProgrammFenster {
  const char* name;
  // A window: opens it and returns it shown. A dialog with a loop of its own
  // (modal): opens it and returns after the loop, with nullptr.
  std::function<QWidget*()> oeffne;
  bool modal = false;
  // Further states of the window worth a look (the document kinds of a
  // preview): each one set up, then handed on by its name.
  std::function<void(QWidget*, const std::function<void(const QString&)>&)> zustaende = {};
};

// Shows each document of the manager's list in its preview, one after the
// other, each clicked as the user does.
inline void ZeigeJedesDokument(QWidget* fenster, const std::function<void(const QString&)>& gezeigt) {
  auto* d = static_cast<TDokuSuchen*>(fenster);
  d->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(d));
  int nr = 0;
  for (TVirtualNode* n = d->TabelleB1->GetFirst(); n; n = d->TabelleB1->GetNext(n)) {
    const TMySatzB* s = TTabelleB1::Satz(n);
    const QString datei = s ? s->s[1] : QString();
    d->TabelleB1->scrollTo(d->TabelleB1->IndexVon(n));
    const QRect zeile = d->TabelleB1->visualRect(d->TabelleB1->IndexVon(n));
    QTest::mouseClick(d->TabelleB1->viewport(), Qt::LeftButton, {}, zeile.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->LetzteVorschauDatei.endsWith(u'/' + datei); }, 10000))
        << datei.toStdString() << " not shown, the preview holds " << d->LetzteVorschauDatei.toStdString();
    QApplication::processEvents();
    if (gezeigt) gezeigt(QStringLiteral("Eintrag%1").arg(++nr));
  }
}

class ProgrammFensterTest : public SendEmpfTest {
protected:
  void SetUp() override {
    SendEmpfTest::SetUp();
    QDir().mkpath(pfad("HILFE"));
    SchreibeDatei(pfad("HILFE/index.html"), "<html lang=\"de\"><body><h1>Inhalt</h1></body></html>");
    SchreibeDatei(pfad("A.NC"), "%\r\nO1000 (WELLE)\r\nN10 G0 X0 Y0\r\nN20 G1 X10 F200\r\nN30 M30\r\n%");
    SchreibeDatei(pfad("B.NC"), "%\r\nO1000 (WELLE)\r\nN10 G0 X0 Y0\r\nN20 G1 X12 F200\r\nN25 G1 Z-1\r\nN30 M30\r\n%");
    SchreibeDatei(pfad("T.TXT"), "Probe\r\nText\r\n");
    SchreibeDatei(pfad("D.BIN"), QByteArray("\x00\x01\x02\xff\x80Millora", 12));
    QImage bild(64, 48, QImage::Format_RGB32);
    bild.fill(Qt::darkCyan);
    bild.save(pfad("B.PNG"));
    {
      QPdfWriter pdf(pfad("S.PDF"));
      QPainter p(&pdf);
      p.drawText(200, 200, QStringLiteral("Seite 1"));
    }
    SchreibeDatei(pfad("Z.DXF"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n"
                                 "0\nCIRCLE\n8\n0\n10\n50\n20\n25\n40\n20\n0\nENDSEC\n0\nEOF\n");
    FuehreAus(QStringLiteral("zip"), {QStringLiteral("-q"), pfad("P.ZIP"), pfad("T.TXT")});
    ErzeugeEditorModul();
    starte();
  }
  void TearDown() override {
    schliesseAlle();
    fenster_.reset();
    FreigebenEditorModul();
    SendEmpfTest::TearDown();
  }
  // Windows of the program besides the main window, newest last.
  static QList<QPointer<QWidget>> offeneFenster() {
    QList<QPointer<QWidget>> r;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !qobject_cast<TSendEmpf1*>(w)) r << w;
    return r;
  }
  void schliesseAlle() {
    for (const QPointer<QWidget>& w : offeneFenster())
      if (w) w->close();
    QApplication::processEvents();
  }
  template <class T> static T* neuestes() {
    T* r = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && !qobject_cast<TSendEmpf1*>(w)) r = t;
    return r;
  }

  // The windows besides the main window, then the dialogs with loops of their own.
  QList<ProgrammFenster> fenster() {
    TSendEmpf1& w = f();
    return {
        {"Programmvergleich",
         [&w, this]() -> QWidget* {
           // "Vergl." on the send tab with a program chosen in the list.
           w.PageControl1->setCurrentWidget(w.TabSheet3);
           w.DatenPfadO = m_dir.path();
           w.SendeListeNachEinstellungen();
           w.FilterComboBox1->setCurrentText(QStringLiteral("*.*"));
           w.FileListBox1->SetMask(QStringLiteral("*.*"));
           QTest::qWaitFor([&w] { return !w.FileListBox1->Liest(); }, 20000);
           const int treffer = w.FileListBox1->FindeEintrag(QStringLiteral("A.NC"));
           if (treffer >= 0) w.FileListBox1->setCurrentRow(treffer);
           QTest::mouseClick(w.BitBtn45, Qt::LeftButton);
           TVergleichen1* v = neuestes<TVergleichen1>();
           // With changed settings the main window keeps its settings tab, where "Vergl." opens nothing.
           if (!v) v = w.ErzeugeDateiVergleich(nullptr);
           // The sides as the user loads them (the first one too when settings typed into hide it from the list).
           if (v) w.DateiVergleichLaden(v, treffer >= 0 ? QString() : pfad("A.NC"), pfad("B.NC"));
           return v;
         }},
        {"Hurco-Vergleich",
         [&w, this]() -> QWidget* {
           w.VergleichNeuOeffnen(pfad("A.NC"), pfad("B.NC"));
           return neuestes<TVergleichenH1>();
         }},
        {"Dokumenten-Manager",
         [&w, this]() -> QWidget* {
           w.SetzeDokuStatusUndDateiname(pfad("A.NC"), w.EditSBem);
           w.BitBtn62Click();
           auto* d = neuestes<TDokuSuchen>();
           if (!d) return nullptr;
           // One document of each preview kind, each shown in turn.
           for (const char* datei : {"T.TXT", "D.BIN", "B.PNG", "S.PDF", "Z.DXF", "P.ZIP"})
             d->TabelleBAddEintrag(pfad(datei), QStringLiteral("Probe"));
           ZeigeJedesDokument(d, {});
           return d;
         },
         false, ZeigeJedesDokument},
        {"DXF-Ansicht",
         [this]() -> QWidget* {
           auto* a = new TBildAnsicht;
           a->setAttribute(Qt::WA_DeleteOnClose);
           a->LetzteVorschauDatei = pfad("Z.DXF");
           a->SetzeDxf(LadeDxfZeichnung(pfad("Z.DXF")));
           a->show();
           return a;
         }},
        {"Taschenrechner",
         [&w]() -> QWidget* {
           // F8 in the main window.
           QApplication::setActiveWindow(&w);
           QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F8);
           return neuestes<QMainWindow>();
         }},
        {"LSV2-Manager",
         [&w]() -> QWidget* {
           w.LSV2ManagerAnzeigen(true);
           // A listing asked for while not connected: the status shows why.
           if (auto* b = LSV2Manager1->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1")))
             QTest::mouseClick(b, Qt::LeftButton);
           return LSV2Manager1;
         }},
        {"Kermit-Manager",
         [&w]() -> QWidget* {
           w.KermitManagerAnzeigen(true);
           return KermitManager1;
         }},
        {"Hilfe",
         [&w]() -> QWidget* {
           w.HilfeAnzeigen(6100);
           return w.HilfeFenster;
         }},
        {"Suchen-Ersetzen",
         [&w]() -> QWidget* {
           w.SuchenTextDialogClick(w.BitBtn14);
           return w.ReplaceDialog1;
         }},
        {"Satzeingabe", [&w]() -> QWidget* { w.SpeedButtonBlochEClick(); return nullptr; }, true},
        {"Druckeinrichtung",
         [&w]() -> QWidget* {
           w.PageControl1->setCurrentWidget(w.TabSheet3);
           QTest::mouseClick(w.BitBtn30, Qt::LeftButton);
           return nullptr;
         },
         true},
        {"Bemerkungssuche",
         [&w]() -> QWidget* {
           w.findChild<QPushButton*>(QStringLiteral("BitBtn43"))->click();
           return nullptr;
         },
         true},
        {"Datenfilter", [&w]() -> QWidget* { w.DatenfilterBearbeiten(0); return nullptr; }, true},
        {"Dateinamen-Vorlage", [&w]() -> QWidget* { w.BitBtn71Click(nullptr); return nullptr; }, true},
        {"Passwort-aendern", [&w]() -> QWidget* { w.BitBtn46Click(); return nullptr; }, true},
        {"Editor-Optionen",
         []() -> QWidget* {
           SynEditDataModule1->SynEditOptionenDialog();
           return nullptr;
         },
         true},
    };
  }

  // Opens a dialog with a loop of its own and hands each dialog that shows in
  // it to tue, then closes it with Esc from the loop; the number seen.
  static int BedieneModal(const ProgrammFenster& fe, const std::function<void(QWidget*)>& tue) {
    int gesehen = 0;
    QTimer schliesser;
    schliesser.setInterval(20);
    QObject::connect(&schliesser, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d) return;
      ++gesehen;
      tue(d);
      QTest::keyClick(d, Qt::Key_Escape);
      if (d->isVisible()) d->close();
    });
    schliesser.start();
    fe.oeffne();
    schliesser.stop();
    QApplication::processEvents();
    return gesehen;
  }
};
