#pragma once
// A document manager window with its preview, and files to show in it: the
// fixture of the preview's window tests.
#include "DokuSuchenTest.h"

#include "docmanager/DokuTabelleB.h"
#include "docmanager/HexAnsicht.h"
#include "docmanager/VorschauBereich.h"

#include <QGroupBox>
#include <QPainter>
#include <QPdfWriter>

class VorschauBereichTest : public DokuSuchenTest {
protected:
  void SetUp() override {
    InitDokuVariablen();
    delete UserIni;
    UserIni = nullptr;
    DokuSuchenTest::SetUp();
    DokuTempPfad = pfad("DokuZipTemp/");
    w = &oeffne();
    v = w->VorschauBereich;
  }
  // Assigns the files and focuses the first of them in the assignment list.
  void zuordnen(const QStringList& dateien) {
    for (const QString& d : dateien) w->TabelleBAddEintrag(d, QString());
    waehle({0});
  }
  void waehle(const QList<int>& zeilen, int fokus = -1) {
    TTabelleB1* l = w->TabelleB1;
    l->ClearSelection();
    for (int z : zeilen) l->SetSelected(l->Zeile(z), true);
    l->SetFocusedNode(l->Zeile(fokus < 0 ? zeilen.first() : fokus));
    w->LastFocus = w->TabelleB1;
    // The window's 50 ms upkeep enables the buttons for the list in use.
    w->ActionListAUpdate();
  }
  // Space in the assignment list.
  void zeige(int zeile) {
    waehle({zeile});
    w->BitBtn9Click(w->TabelleB1);
  }
  QString titel() const { return w->GroupBoxVor->title(); }
  QString sichtbar() const {
    QStringList s;
    for (QWidget* x : std::initializer_list<QWidget*>{w->PanelBMP, w->PanelSynMemo, w->PanelPDFViewer1, w->TabelleZ,
                                                      v->Hex, w->PanelMedia})
      if (x->isVisibleTo(w)) s << x->objectName();
    return s.join(u',');
  }
  QString bild(const QString& name, const QStringList& convert) {
    QStringList args = convert;
    args << pfad(name);
    FuehreAus("convert", args);
    return pfad(name);
  }
  QString pdf(const QString& name, int seiten) {
    QPdfWriter schreiber(pfad(name));
    schreiber.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&schreiber);
    for (int i = 0; i < seiten; ++i) {
      if (i) schreiber.newPage();
      p.drawText(100, 100, QStringLiteral("Seite %1").arg(i + 1));
    }
    return pfad(name);
  }
  QString text(const QString& name, const QByteArray& inhalt) {
    SchreibeDatei(pfad(name), inhalt);
    return pfad(name);
  }
  QString zip(const QString& name, const QStringList& dateien) {
    QStringList args{"-q", "-j", pfad(name)};
    args << dateien;
    FuehreAus("zip", args);
    return pfad(name);
  }

  TDokuSuchen* w = nullptr;
  TVorschauBereich* v = nullptr;
};

