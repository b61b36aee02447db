// The explorer panes in the document manager window: the folder tree and the
// folder list read real folders; status texts, navigation and history.
#include "DokuSuchenTest.h"

#include "common/FontComboBox.h"
#include "docmanager/VorschauBereich.h"
#include "editor/StatusBar.h"
#include "shell/MenuContext.h"
#include "shell/OrdnerExplorerVT.h"
#include "shell/PathExplorerVT.h"
#include "platform/TastenStatus.h"

#include <QToolBar>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWindow>
#include <functional>

namespace {

class DokuSuchenExplorer : public DokuSuchenTest {
protected:
  QString Ordner(const QString& rel) {
    QDir().mkpath(pfad(rel));
    return QDir::cleanPath(pfad(rel));
  }
  // The list after the tree went to the folder, with these items (back rows aside).
  static void WarteAufListe(TDokuSuchen& w, const QString& ordner, QStringList erwartet) {
    TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
    erwartet.sort();
    auto namen = [&] {
      QStringList n;
      for (TVirtualNode* k = l->GetFirst(); k; k = l->GetNextSibling(k))
        if (l->Item(k)->Typ < 3) n << l->Item(k)->DisplayName;
      n.sort();
      return n;
    };
    const bool da =
        QTest::qWaitFor([&] { return l->AktFolder == ordner + '/' && !l->Leser.PopulateIDListActive && namen() == erwartet; });
    ASSERT_TRUE(da) << l->AktFolder.toStdString() << " " << namen().join('|').toStdString() << " statt " << ordner.toStdString();
  }
  static TVirtualNode* Zeile(TOrdnerExplorerVT* l, int zeile) {
    TVirtualNode* n = l->GetFirst();
    for (int i = 0; n && i < zeile; ++i) n = l->GetNextSibling(n);
    return n;
  }
  static TVirtualNode* Name(TOrdnerExplorerVT* l, const QString& name) {
    for (TVirtualNode* n = l->GetFirst(); n; n = l->GetNextSibling(n))
      if (l->Item(n)->DisplayName == name) return n;
    return nullptr;
  }
  static void Markiere(TOrdnerExplorerVT* l, TVirtualNode* n) {
    l->ClearSelection();
    l->SetFocusedNode(n);
    l->SetSelected(n, true);
  }
};

}  // namespace

TEST_F(DokuSuchenExplorer, GespeicherterOrdnerUndStatustexte) {
  const QString sieben = Ordner("Teile/sieben");
  for (int i = 0; i < 7; ++i) SchreibeDatei(sieben + QString("/T%1.nc").arg(i), "x");
  const QString leer = Ordner("Teile/leer");
  // A first window writes the settings section, the second opens on the stored folder.
  delete &oeffne();
  ini->WriteString(doku::kAbschnitt, "PathExplorerVT1AktFolderPARSING", sieben + "/weg/nicht/da");
  TDokuSuchen& w = oeffne();
  // A stored folder that is gone opens on its nearest existing parent.
  WarteAufListe(w, sieben, {"T0.nc", "T1.nc", "T2.nc", "T3.nc", "T4.nc", "T5.nc", "T6.nc"});
  EXPECT_EQ(w.OrdnerExplorerVT1_Directory, sieben + '/');

  TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
  l->setFocus();
  Markiere(l, Zeile(l, 0));
  w.OrdnerExplorerVT1Click(l);
  EXPECT_EQ(w.StatusBar->PanelText(2), "Dateien/Ordner(#1): 7 Objekt(e) | Zeile: Ordner zur\u00fcck");
  EXPECT_EQ(w.LastFocus, l);
  Markiere(l, Name(l, "T4.nc"));
  w.OrdnerExplorerVT1Click(l);
  EXPECT_TRUE(w.StatusBar->PanelText(2).startsWith("Dateien/Ordner(#1): Objekt 5 von 7 | "));

  // A click while another list has the focus changes nothing.
  w.TabelleB1->setFocus();
  w.LastFocus = w.TabelleB1;
  const QString vorher = w.StatusBar->PanelText(2);
  Markiere(l, Zeile(l, 1));
  w.OrdnerExplorerVT1Click(l);
  EXPECT_EQ(w.StatusBar->PanelText(2), vorher);
  EXPECT_EQ(w.LastFocus, w.TabelleB1);

  ASSERT_TRUE(w.PathExplorerVT1->SetPathFromName(false, leer));
  WarteAufListe(w, leer, {});
  l->setFocus();
  l->ClearSelection();
  w.OrdnerExplorerVT1Click(nullptr);
  EXPECT_EQ(w.StatusBar->PanelText(2), "Dateien/Ordner(#1): 0 Objekt(e)");

  // A relative stored folder (the first-run default "Dokumente") lies in the program folder.
  ini->WriteString(doku::kAbschnitt, "PathExplorerVT1AktFolderPARSING", "Teile/sieben");
  TDokuSuchen& relativ = oeffne();
  WarteAufListe(relativ, sieben, {"T0.nc", "T1.nc", "T2.nc", "T3.nc", "T4.nc", "T5.nc", "T6.nc"});
}

TEST_F(DokuSuchenExplorer, DoppelklickVerlaufUndBearbeiten) {
  const QString oben = Ordner("oben");
  const QString unten = Ordner("oben/unten");
  SchreibeDatei(unten + "/a.txt", "a");
  const QString ziel = Ordner("ziel");
  QFile::link(ziel, oben + "/Verweis");
  TDokuSuchen& w = oeffne();
  ASSERT_TRUE(w.PathExplorerVT1->SetPathFromName(false, oben));
  WarteAufListe(w, oben, {"unten", "Verweis"});
  TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;

  // A folder: the tree goes there and the list follows.
  Markiere(l, Name(l, "unten"));
  w.OrdnerExplorerVT1DblClick();
  WarteAufListe(w, unten, {"a.txt"});
  EXPECT_EQ(w.PathExplorerVT1->AktFolder, unten + '/');
  // "Ordner zurück": the parent.
  Markiere(l, Zeile(l, 0));
  w.OrdnerExplorerVT1DblClick();
  WarteAufListe(w, oben, {"unten", "Verweis"});
  // A link to a folder is followed.
  Markiere(l, Name(l, "Verweis"));
  w.OrdnerExplorerVT1DblClick();
  WarteAufListe(w, ziel, {});

  // History: one step back; the buttons name where they lead.
  ASSERT_GE(w.PathExplorerVT1->VerlaufZ.size(), 2);
  w.ActionListAUpdate();
  EXPECT_TRUE(w.VerlaufZurueckVT1->isEnabled());
  EXPECT_EQ(w.VerlaufZurueckVT1->toolTip(), "Zur\u00fcck zu oben");
  EXPECT_FALSE(w.VerlaufVorVT1->isEnabled());
  EXPECT_EQ(w.VerlaufVorVT1->toolTip(), "Vorw\u00e4rts zu");
  w.PopupMenuZurueckVT1Popup();
  EXPECT_FALSE(w.PopupMenuZurueckVT1->actions().isEmpty());
  w.VerlaufZurueckVT1->click();
  WarteAufListe(w, oben, {"unten", "Verweis"});
  w.ActionListAUpdate();
  EXPECT_TRUE(w.VerlaufVorVT1->isEnabled());
  EXPECT_EQ(w.VerlaufVorVT1->toolTip(), "Vorw\u00e4rts zu ziel");

  // The edit actions go to the list with the focus.
  Markiere(l, Name(l, "unten"));
  l->setFocus();
  w.KopierenExecute();
  const QList<QUrl> urls = QApplication::clipboard()->mimeData()->urls();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(QDir::cleanPath(urls[0].toLocalFile()), unten);
  w.DateinameKopieren1Click();
  EXPECT_EQ(QApplication::clipboard()->text(), "unten");
}

// The folder list of the preview area navigates by itself; the tree stays.
TEST_F(DokuSuchenExplorer, VorschauListeNavigiertSelbst) {
  const QString oben = Ordner("v");
  Ordner("v/innen");
  TDokuSuchen& w = oeffne();
  TOrdnerExplorerVT* l = w.OrdnerExplorerVT3;
  const QString baum = w.PathExplorerVT1->AktFolder;
  l->setVisible(true);
  ASSERT_TRUE(l->SetPathFromName(oben));
  l->AktFolder = oben + '/';
  QTRY_VERIFY(!l->Leser.PopulateIDListActive && l->TotalCount() == 3);
  Markiere(l, Name(l, "innen"));
  w.OrdnerExplorerVT3DblClick();
  EXPECT_EQ(w.OrdnerExplorerVT3_Directory, oben + "/innen/");
  EXPECT_EQ(w.LetzteVorschauDatei, oben + "/innen/");
  QTRY_VERIFY(!l->Leser.PopulateIDListActive && l->TotalCount() == 2);
  Markiere(l, Zeile(l, 0));
  w.OrdnerExplorerVT3DblClick();
  EXPECT_EQ(w.OrdnerExplorerVT3_Directory, oben + '/');
  EXPECT_EQ(w.PathExplorerVT1->AktFolder, baum);

  // While the timed preview runs, a click in the left list leaves its timer alone, one here stops it.
  TVorschauBereich* v = w.VorschauBereich;
  v->AutoVorschauZeitAktiv = true;
  v->TimerV->start(60000);
  w.OrdnerExplorerVT1->setFocus();
  w.OrdnerExplorerVT1Click(w.OrdnerExplorerVT1);
  EXPECT_TRUE(v->TimerV->isActive());
  l->setFocus();
  w.OrdnerExplorerVT3Click(l);
  EXPECT_FALSE(v->TimerV->isActive());
  v->AutoVorschauZeitAktiv = false;
}

TEST_F(DokuSuchenExplorer, FilterPanel) {
  TDokuSuchen& w = oeffne();
  TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
  // The button must be reachable by the mouse, not hidden behind the bar's overflow.
  QTRY_VERIFY(w.FilterVT1->isVisible());
  EXPECT_LE(w.FilterVT1->geometry().right(), w.ToolBarVT1->contentsRect().right());
  QTest::mouseClick(w.FilterVT1, Qt::LeftButton);
  ASSERT_TRUE(w.PanelOptionenVT->isVisible());
  w.CheckBoxDateiTypFilterVT->click();
  EXPECT_TRUE(l->Leser.Filter.DateiTypFilter);
  EXPECT_TRUE(w.FilterVT1->isChecked());
  // Marked kinds with none ticked: a red radio button and an empty filter.
  w.VTFilterAlleMarkiertenTypen1->click();
  EXPECT_EQ(w.VTFilterAlleMarkiertenTypen1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(l->Leser.Filter.DateiTypFilterExtStringVT, "");
  // The user's extensions, typed in lower case; "." and "\" are refused with a beep.
  w.VTFilterArten[6]->click();
  const int piepser = dialoge().piepser;
  w.VTFilterEditAngegebeneDateien1->lineEdit()->setFocus();
  QTest::keyClicks(w.VTFilterEditAngegebeneDateien1->lineEdit(), "pas,d.oc\\,jpg");
  EXPECT_EQ(dialoge().piepser, piepser + 2);
  EXPECT_EQ(l->Leser.Filter.DateiTypFilterExtStringVT, "*.PAS;*.DOC;*.JPG;");
  EXPECT_NE(w.VTFilterAlleMarkiertenTypen1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // Text and pictures ticked, saved as the default of the filter group.
  w.VTFilterArten[6]->click();
  w.VTFilterArten[0]->click();
  w.VTFilterArten[1]->click();
  w.VTFilterEinstellungenSichern1->click();
  EXPECT_EQ(abschnitt("OrdnerExplorerVT1").value("DateiTypFilterAngewaehlt"), "NJJJNNNNN");
  EXPECT_EQ(abschnitt("OrdnerExplorerVT1").value("DateiTypFilter"), "1");
  // Only folders: the button stays down after closing.
  w.NurOrdnerListenVT->click();
  EXPECT_EQ(l->Leser.Filter.OrdnerUndDateienListenVT, 2);
  w.SpeedButton7Click();
  EXPECT_FALSE(w.PanelOptionenVT->isVisible());
  EXPECT_TRUE(w.FilterVT1->isChecked());
}

TEST_F(DokuSuchenExplorer, WheelOverTheOptionsPanelScrollsOnlyThePanel) {
  TDokuSuchen& w = oeffne();
  w.FilterVT1Click();
  w.CheckBoxDateiTypFilterVT->click();
  QScrollBar* bar = w.ScrollBox2->verticalScrollBar();
  QTRY_VERIFY(bar->maximum() > 3 * bar->singleStep());
  QComboBox* endungen = w.VTFilterEditAngegebeneDateien1;
  endungen->addItems({"PAS", "DOC", "JPG"});
  endungen->setCurrentIndex(1);
  const int listeVorher = w.OrdnerExplorerVT1->verticalScrollBar()->value();
  // The panel lies over the list: the window finds its controls under the pointer.
  QWidget* oben = w.childAt(w.OrdnerObenListenVT->mapTo(&w, w.OrdnerObenListenVT->rect().center()));
  ASSERT_TRUE(oben && w.PanelOptionenVT->isAncestorOf(oben));
  // A notch to the innermost control at the middle of ueber.
  auto rad = [&](QWidget* ueber, int delta, Qt::KeyboardModifiers m) {
    const QPoint mitte = ueber->rect().center();
    QWidget* ziel = ueber->childAt(mitte) ? ueber->childAt(mitte) : ueber;
    const QPointF p = ziel->mapFrom(ueber, mitte);
    QWheelEvent e(p, ziel->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, m, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ziel, &e);
  };
  // Three lines, a page with Ctrl, the ends with Alt; the value after each notch.
  struct Fall {
    QWidget* ueber;
    int delta;
    Qt::KeyboardModifiers m;
    int start, erwartet;
  };
  const int schritt = bar->singleStep(), seite = bar->pageStep(), ende = bar->maximum();
  const Fall faelle[] = {
      {w.OrdnerObenListenVT, -120, Qt::NoModifier, 0, 3 * schritt},
      {w.VTFilterArten[2], 120, Qt::NoModifier, 3 * schritt, 0},
      {w.PanelVTFilter, -120, Qt::ControlModifier, 0, std::min(seite, ende)},
      {w.VTFilterArten[0], -120, Qt::AltModifier, 0, ende},
      {w.NurDateienListenVT, 120, Qt::AltModifier, ende, 0},
      // The combo box does not step through its entries; the panel scrolls.
      {endungen, 120, Qt::NoModifier, ende, ende - 3 * schritt},
  };
  for (const Fall& f : faelle) {
    bar->setValue(f.start);
    rad(f.ueber, f.delta, f.m);
    EXPECT_EQ(bar->value(), f.erwartet) << f.ueber->objectName().toStdString();
  }
  EXPECT_EQ(endungen->currentIndex(), 1);
  EXPECT_EQ(w.OrdnerExplorerVT1->verticalScrollBar()->value(), listeVorher);
  EXPECT_TRUE(w.PanelOptionenVT->isVisible());
}

// The path box as a user works it: keys go to the box (the focus widget), the
// suggestions pop up while typing, Return goes, and leaving the box keeps the folder.
TEST_F(DokuSuchenExplorer, PfadboxMitTastenAusserhalbDesHeimordners) {
  TDokuSuchen& w = oeffne();
  TPathExplorerVT* b = w.PathExplorerVT1;
  TCComboboxDraw* box = w.ComboBoxVT1;
  for (const QString& ziel : {QStringLiteral("/usr/share"), QStringLiteral("/etc"), Ordner("Pfadbox/tief/unten")}) {
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, ziel);
    EXPECT_EQ(box->currentText(), ziel);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->AktFolder == ziel + '/'; })) << b->AktFolder.toStdString() << " statt " << ziel.toStdString();
    // The list below follows the tree.
    TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return l->AktFolder == ziel + '/' && !l->Leser.PopulateIDListActive; }));
    // Leaving the box rebuilds it from the tree and leaves the tree where it is.
    w.OrdnerExplorerVT1->setFocus();
    QTest::qWait(50);
    EXPECT_EQ(b->AktFolder, ziel + '/');
    EXPECT_EQ(box->currentText(), ziel);
    EXPECT_TRUE(b->Selected(b->FocusedNode()));
  }
  // A typed text that equals an entry ("/") is no choice: leaving the box goes nowhere.
  const QString vorher = b->AktFolder;
  box->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClicks(box, "/");
  w.OrdnerExplorerVT1->setFocus();
  QTest::qWait(50);
  EXPECT_EQ(b->AktFolder, vorher);
  EXPECT_EQ(box->currentText() + '/', vorher);
  // Typed, then chosen from the list: the choice goes.
  box->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClicks(box, "/");
  box->showPopup();
  const int computer = box->findText("Computer");
  ASSERT_GE(computer, 0);
  box->view()->setCurrentIndex(box->model()->index(computer, 0));
  QTest::keyClick(box->view(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return b->AktFolder == "Computer/"; })) << b->AktFolder.toStdString();
}

// The header check box of the folder list follows the selection of the real items.
TEST_F(DokuSuchenExplorer, KopfKastenFolgtDerAuswahl) {
  const QString zwei = Ordner("zwei");
  SchreibeDatei(zwei + "/a.nc", "a");
  SchreibeDatei(zwei + "/b.nc", "b");
  const QString leer = Ordner("nichts");
  TDokuSuchen& w = oeffne();
  TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
  ASSERT_TRUE(l->HeaderCheckBox());
  EXPECT_FALSE(w.OrdnerExplorerVT3->HeaderCheckBox());
  ASSERT_TRUE(w.PathExplorerVT1->SetPathFromName(false, zwei));
  WarteAufListe(w, zwei, {"a.nc", "b.nc"});
  l->setFocus();
  Markiere(l, Name(l, "a.nc"));
  w.OrdnerExplorerVT1Click(l);
  EXPECT_FALSE(l->HeaderChecked());
  l->SetSelected(Name(l, "b.nc"), true);
  w.OrdnerExplorerVT1Click(l);
  EXPECT_TRUE(l->HeaderChecked());
  l->SetSelected(Zeile(l, 0), true);  // a back row too: still every real item
  w.OrdnerExplorerVT1Click(l);
  EXPECT_TRUE(l->HeaderChecked());
  l->ShellMenuItem3Click();
  EXPECT_FALSE(l->HeaderChecked());
  // Only the two back rows: unchecked, whatever is selected.
  ASSERT_TRUE(w.PathExplorerVT1->SetPathFromName(false, leer));
  WarteAufListe(w, leer, {});
  l->setFocus();
  Markiere(l, Zeile(l, 0));
  l->SetSelected(Zeile(l, 1), true);
  w.OrdnerExplorerVT1Click(l);
  EXPECT_FALSE(l->HeaderChecked());
}

// The selection actions in a folder list run the list's own commands: Shift
// takes the type texts of the selected items, the back rows stay out, and
// each command changes the selection once (not once per item).
TEST_F(DokuSuchenExplorer, AuswahlAktionenDerOrdnerliste) {
  const QString o = Ordner("auswahl");
  QStringList programme, blaetter;
  for (int i = 0; i < 150; ++i) {
    programme << QStringLiteral("T%1.nc").arg(i);
    blaetter << QStringLiteral("T%1.txt").arg(i);
    SchreibeDatei(o + "/" + programme.last(), "M30");
    SchreibeDatei(o + "/" + blaetter.last(), "Blatt");
  }
  TDokuSuchen& w = oeffne();
  TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
  ASSERT_TRUE(w.PathExplorerVT1->SetPathFromName(false, o));
  WarteAufListe(w, o, programme + blaetter);
  l->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == l; }));
  Markiere(l, Name(l, "T7.txt"));
  auto markiert = [&] {
    QStringList n;
    for (TVirtualNode* k = l->GetFirst(); k; k = l->GetNextSibling(k))
      if (l->Selected(k)) n << l->Item(k)->DisplayName;
    n.sort();
    return n;
  };
  struct Umschalt final : TastenStatus {
    Umschalt() { setzeTastenStatus(this); }
    ~Umschalt() override { setzeTastenStatus(nullptr); }
    bool gedrueckt(Taste t) override { return t == Taste::Umschalt; }
    bool gedruecktSeitLetzterAbfrage(Taste t) override { return gedrueckt(t); }
  };
  QStringList alle = programme + blaetter;
  alle.sort();
  programme.sort();
  blaetter.sort();
  QSignalSpy wechsel(l->selectionModel(), &QItemSelectionModel::selectionChanged);
  const struct {
    const char* name;
    std::function<void()> befehl;
    QStringList erwartet;
  } schritte[] = {
      {"Shift + Alle anwaehlen: the text files", [&] { Umschalt u; w.AlleAnW1Execute(); }, blaetter},
      {"Markierung umkehren: the programs", [&] { w.Markierungumkehren1Click(); }, programme},
      {"Alle abwaehlen", [&] { w.AlleAbW1Execute(); }, {}},
      {"Alle anwaehlen", [&] { w.AlleAnW1Execute(); }, alle},
      {"Markierung umkehren of all", [&] { w.Markierungumkehren1Click(); }, {}},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.name);
    wechsel.clear();
    s.befehl();
    EXPECT_EQ(markiert(), s.erwartet);
    EXPECT_EQ(wechsel.count(), 1);
    EXPECT_EQ(w.StatusBar->PanelText(2).contains(QStringLiteral("%1 markiert").arg(s.erwartet.size())),
              s.erwartet.size() > 1)
        << w.StatusBar->PanelText(2).toStdString();
  }
}

// Space in the folder list hands the focused item to the preview, also a kind
// the automatic preview leaves out (a file without extension), from the first key on.
TEST_F(DokuSuchenExplorer, LeertasteZeigtDieVorschau) {
  const QString s = Ordner("s");
  SchreibeDatei(s + "/LIESMICH", "ohne Endung\r\n");
  TDokuSuchen& w = oeffne();
  ASSERT_TRUE(w.PathExplorerVT1->SetPathFromName(false, s));
  WarteAufListe(w, s, {"LIESMICH"});
  TOrdnerExplorerVT* l = w.OrdnerExplorerVT1;
  l->setFocus();
  Markiere(l, Name(l, "LIESMICH"));
  w.OrdnerExplorerVT1Click(l);
  ASSERT_NE(w.LetzteVorschauDatei, s + "/LIESMICH");
  // The key neither toggles the selection nor waits for the action update.
  QTest::keyClick(l, Qt::Key_Space);
  EXPECT_EQ(l->SelectedCount(), 1);
  QTRY_COMPARE(w.LetzteVorschauDatei, s + "/LIESMICH");
}

// A right-click on the tree: its own entries show their keys as given.
TEST_F(DokuSuchenExplorer, BaummenueZeigtSeineTasten) {
  TDokuSuchen& w = oeffne();
  QStringList texte;
  std::function<void(QMenu*)> sammle = [&](QMenu* menue) {
    for (QAction* a : menue->actions()) {
      if (!a->isSeparator() && a->isVisible()) texte << a->text();
      if (a->menu()) sammle(a->menu());
    }
  };
  shellStarter().zeigeMenue = [&](QMenu* m, const QPoint&) -> QAction* {
    sammle(m);
    return nullptr;
  };
  struct Zurueck {
    ~Zurueck() { SetzeShellStarterZurueck(); }
  } zurueck;
  TPathExplorerVT* b = w.PathExplorerVT1;
  TVirtualNode* computer = b->GetNodeFromID(ShellPfadVonName("::{Computer}"));
  ASSERT_NE(computer, nullptr);
  b->selectionModel()->setCurrentIndex(b->IndexVon(computer), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  b->SetExpanded(computer, true);
  const QPoint imFenster = b->viewport()->mapTo(&w, b->visualRect(b->IndexVon(computer)).center());
  QTest::mousePress(w.windowHandle(), Qt::RightButton, {}, imFenster);
  QTest::mouseRelease(w.windowHandle(), Qt::RightButton, {}, imFenster);
  for (const char* t : {"Knoten reduzieren\t-", "alle Knoten reduzieren\tUmsch+-", "alle Knoten erweitern\tUmsch++", "Abbruch\tEsc"})
    EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t << " in " << texte.join('|').toStdString();
  EXPECT_EQ(texte.count("Abbruch\tEsc"), 2) << texte.join('|').toStdString();
}

// Closing the window while the path box has the focus: the box goes while the
// tree still watches its events, which must not ask the half-gone box anything.
TEST_F(DokuSuchenExplorer, SchliessenMitFokusImPfadfeld) {
  TDokuSuchen& w = oeffne();
  QPointer<TDokuSuchen> offen(&w);
  QLineEdit* feld = w.ComboBoxVT1->lineEdit();
  ASSERT_NE(feld, nullptr);
  QTest::mouseClick(feld, Qt::LeftButton);
  feld->setFocus();
  QTRY_VERIFY(feld->hasFocus());
  QTest::keyClicks(feld, "/tm");
  QTest::keyClick(feld, Qt::Key_F6);
  QApplication::processEvents();
  EXPECT_TRUE(!offen || !offen->isVisible());
  delete offen.data();
  QApplication::processEvents();
  EXPECT_TRUE(offen.isNull());
}
