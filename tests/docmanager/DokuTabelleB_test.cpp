/*
 * Drives the document list TabelleB1 through the window that holds it. Entries go in with
 * SetzeEintraege, then a handler is called directly or a key or mouse event is sent, and the
 * outcome is read back as file names in list order, focus, selection, beep count or the
 * ZuordnungGeaendert flag. The flag and the count outlive a step, so a test clears or notes them
 * before the step it checks. Steps inside a test build on the list left by earlier ones.
 */
#include "DokuSuchenTest.h"

#include "docmanager/DokuTabelleB.h"
#include "platform/Dialoge.h"
#include "shell/MenuContext.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

using namespace doku;

class DokuTabelleB : public DokuSuchenTest {
protected:
  // Files a.txt ... in the test folder, as entries of the list.
  QList<TMySatzB> eintraege(const QStringList& namen) {
    QList<TMySatzB> l;
    for (const QString& n : namen) {
      // The file must exist first, since EintragAusPfad refuses a path with nothing behind it. For
      // a.txt the entry holds "a" in s[0], "a.txt" in s[1] and the folder with a closing slash in
      // s[2].
      SchreibeDatei(pfad(n), "x");
      TMySatzB s;
      EintragAusPfad(pfad(n), s);
      l.append(s);
    }
    return l;
  }
  QStringList namen(TDokuSuchen& w) {
    QStringList n;
    for (const TMySatzB& s : w.TabelleB1->Eintraege()) n.append(s.s[1]);
    return n;
  }
  static int fokus(TDokuSuchen& w) {
    const TVirtualNode* n = w.TabelleB1->FocusedNode();
    return n ? n->Index : -1;
  }
};

// The focus is on row 1, 2.txt, so the pasted entries must take rows 2 to 4. They come in the
// order z, y, x, so a sort by name on the way would show up.
TEST_F(DokuTabelleB, EinfuegenHinterDemFokusInDerReihenfolgeDerZwischenablage) {
  TDokuSuchen& w = oeffne();
  w.TabelleB1->SetzeEintraege(eintraege({"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"}));
  w.TabelleB1->FokussiereAllein(w.TabelleB1->Zeile(1));
  // Called only to create the files. fehlt.txt is not among them, so its URL must be passed over
  // without stopping the rest.
  eintraege({"z.txt", "y.txt", "x.txt"});
  // The clipboard takes ownership of this object, so it is not deleted here.
  auto* daten = new QMimeData;
  daten->setUrls({QUrl::fromLocalFile(pfad("z.txt")), QUrl::fromLocalFile(pfad("fehlt.txt")),
                  QUrl::fromLocalFile(pfad("y.txt")), QUrl::fromLocalFile(pfad("x.txt"))});
  QApplication::clipboard()->setMimeData(daten);
  w.ZuordnungGeaendert = false;
  w.TabelleB1PasteVonClipboard();
  EXPECT_EQ(namen(w), (QStringList{"1.txt", "2.txt", "z.txt", "y.txt", "x.txt", "3.txt", "4.txt", "5.txt"}));
  EXPECT_TRUE(w.ZuordnungGeaendert);
  // Nothing usable on the clipboard: a beep only.
  QApplication::clipboard()->setText("kein Pfad");
  const int piepser = dialoge().piepser;
  w.TabelleB1PasteVonClipboard();
  EXPECT_EQ(dialoge().piepser, piepser + 1);
  EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 8);
  // A name with a line break would add lines to the file: refused with a beep.
  EXPECT_FALSE(w.TabelleBEintragHinzufuegen(nullptr, {QUrl::fromLocalFile(pfad("a\nb"))}));
  EXPECT_EQ(dialoge().piepser, piepser + 2);
  // The file really exists, so the refusal can only come from the carriage return in its name.
  SchreibeDatei(pfad("c\rd.NC"), "%");
  w.TabelleBAddEintrag(pfad("c\rd.NC"), kPrefixProgramm);
  EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 8);
  EXPECT_EQ(dialoge().piepser, piepser + 3);
  w.ZuordnungGeaendert = false;
  TVirtualNode* erste = w.TabelleB1->GetFirst();
  w.TabelleB1->model()->setData(w.TabelleB1->IndexVon(erste), "neu\r\nzeile", Qt::EditRole);
  EXPECT_EQ(dialoge().piepser, piepser + 4);
  EXPECT_EQ(TTabelleB1::Satz(erste)->s[0], "1");
  EXPECT_FALSE(w.ZuordnungGeaendert);
}

TEST_F(DokuTabelleB, SortierZyklusUndSortBild) {
  TDokuSuchen& w = oeffne();
  w.TabelleB1->SetzeEintraege(eintraege({"b.txt", "c.txt", "a.txt"}));
  QHeaderView* kopf = w.TabelleB1->header();
  // Width before any sort mark. The mark adds kSortBildBreite once; turning the direction must not
  // add it again.
  const int breite = kopf->sectionSize(1);
  w.TabelleB1HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(namen(w), (QStringList{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(kopf->sectionSize(1), breite + kSortBildBreite);
  w.TabelleB1HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(namen(w), (QStringList{"c.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(kopf->sectionSize(1), breite + kSortBildBreite);
  w.TabelleB1HeaderClick(1, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(namen(w), (QStringList{"a.txt", "b.txt", "c.txt"}));
  // Shift or a click beside the columns does nothing.
  w.TabelleB1HeaderClick(1, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(namen(w), (QStringList{"a.txt", "b.txt", "c.txt"}));
  // "Nicht Sortieren": order kept, mark gone, column narrower again.
  w.TabelleB1->Verschiebe(w.TabelleB1->Zeile(0), w.TabelleB1->Zeile(2));
  // The move above made the order b, c, a. In a list still sorted, keeping the order and sorting
  // again would look the same.
  const QStringList vorher = namen(w);
  // The menu choice works on the column noted here, so it must be set before
  // TabelleB1SpaltenAuswahl. Choice 3 ends the sorting, choice 2 sorts descending.
  w.LastColumnClickB = 1;
  w.TabelleB1SpaltenAuswahl(3);
  EXPECT_EQ(namen(w), vorher);
  EXPECT_EQ(w.LastSortedB, -1);
  EXPECT_EQ(kopf->sectionSize(1), breite);
  EXPECT_TRUE(w.TabelleB1->ColumnImage(1).isNull());

  // Dropping while sorted descending by "Dateiname" sorts descending again.
  w.LastColumnClickB = 1;
  w.TabelleB1SpaltenAuswahl(2);
  EXPECT_EQ(namen(w), (QStringList{"c.txt", "b.txt", "a.txt"}));
  eintraege({"d.txt", "0.txt"});
  QMimeData daten;
  // The dropped names belong at opposite ends, d.txt first and 0.txt last, so inserting them as
  // one block cannot give the expected list.
  daten.setUrls({QUrl::fromLocalFile(pfad("0.txt")), QUrl::fromLocalFile(pfad("d.txt"))});
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &daten, Qt::LeftButton, Qt::NoModifier);
  w.TabelleB1DragDrop(&drop);
  EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction);  // the source must not delete anything
  EXPECT_EQ(namen(w), (QStringList{"d.txt", "c.txt", "b.txt", "a.txt", "0.txt"}));
  EXPECT_TRUE(w.ZuordnungGeaendert);
}

TEST_F(DokuTabelleB, VergleichIstStrengSchwacheOrdnung) {
  // The file names differ only in case, so they tie on column 1 and s[0] decides: x against y
  // gives -1, x against X gives 0.
  TMySatzB a, b, c;
  a.s[0] = "x";
  a.s[1] = "Datei";
  b.s[0] = "y";
  b.s[1] = "datei";
  c.s[0] = "X";
  c.s[1] = "DATEI";
  // Swapping the operands must turn the sign. An entry is also compared with itself, where only 0
  // equals its own negative.
  for (int spalte : {0, 1, 2, 3}) {
    for (const TMySatzB* p : {&a, &b, &c})
      for (const TMySatzB* q : {&a, &b, &c})
        EXPECT_EQ(VergleicheB(*p, *q, spalte), -VergleicheB(*q, *p, spalte));
  }
  // Equal file names: the display names decide.
  EXPECT_EQ(VergleicheB(a, b, 1), -1);
  EXPECT_EQ(VergleicheB(a, c, 1), 0);
}

// The list's comparison orders texts as Qt's case-insensitive comparison
// does, though it folds ASCII itself: case, umlauts and other letters after
// an equal start, one name the start of another, characters beyond 16 bits.
TEST_F(DokuTabelleB, TheComparisonOrdersAsTheCaseInsensitiveOne) {
  const QStringList texte{"", "a", "A", "ab", "aB", "a b", "b", "\u00e4", "\u00c4x", "\u00df", "SS", "ss",
                          "Teil1", "teil10", "TEIL2", "Zeichnung 7", "zeichnung 70", "\u0130", "i", "\U00010400",
                          "\U00010428", "x\u00e9", "X\u00c9", "abk", "AB\u212A", "ab\u212Ax", "teil\u00e4", "TEIL\u00c4",
                          "Teil[", "teil_", "TEIL@", "teil`", "Z", "z{", "\u00ff", "\u0178"};
  for (const QString& x : texte)
    for (const QString& y : texte) {
      // Only the sign of Qt's result has a meaning, so it is reduced to -1, 0 or 1: c = 5 gives 1
      // - 0 = 1.
      const int c = QString::compare(x, y, Qt::CaseInsensitive);
      ASSERT_EQ(VergleicheOhneFall(x, y), (c > 0) - (c < 0)) << x.toStdString() << " / " << y.toStdString();
    }
  // Random texts of those characters, most with a common start.
  QRandomGenerator zufall(815);
  // Held as strings because a character beyond 16 bits needs two QChars. The fixed seed above
  // repeats the same texts in each run, so a failure can be reproduced.
  const QStringList zeichen{"a", "A", "z", "Z", "[", "`", "@", "_", "{", " ", "0", "\u00e4", "\u00c4", "\u00df",
                            "\u1e9e", "\u212a", "k", "\U00010400", "\U00010428", "\u0130", "\u0131", "i", "\u00e9"};
  const auto text = [&](int laenge) {
    QString t;
    for (int i = 0; i < laenge; ++i) t += zeichen[zufall.bounded(int(zeichen.size()))];
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    const QString anfang = text(zufall.bounded(4));
    const QString x = anfang + text(zufall.bounded(4)), y = anfang + text(zufall.bounded(4));
    const int c = QString::compare(x, y, Qt::CaseInsensitive);
    ASSERT_EQ(VergleicheOhneFall(x, y), (c > 0) - (c < 0)) << x.toStdString() << " / " << y.toStdString();
  }
  QList<TMySatzB> eintraege;
  for (int i = 0; i < 300; ++i) {
    TMySatzB s;
    // Repeats values within a column so that the sort meets ties. With 36 texts, i = 0 and f = 2
    // give index 14, "TEIL2"; i = 1 gives 5 + 14 = 19.
    for (int f = 0; f < 3; ++f) s.s[f] = texte[(i * (f + 3) + f * 7 + i / 5) % texte.size()];
    eintraege.append(s);
  }
  // A header click sorts the list by it, stably, up and down.
  TDokuSuchen& w = oeffne();
  w.TabelleB1->SetzeEintraege(eintraege);
  w.TabelleB1HeaderClick(2, Qt::LeftButton, Qt::NoModifier);
  QList<TMySatzB> erwartet = eintraege;
  std::stable_sort(erwartet.begin(), erwartet.end(),
                   [](const TMySatzB& a, const TMySatzB& b) { return VergleicheB(a, b, 2) < 0; });
  const auto gleich = [](const QList<TMySatzB>& x, const QList<TMySatzB>& y) {
    for (qsizetype i = 0; i < x.size(); ++i)
      for (int f = 0; f < 3; ++f)
        if (x[i].s[f] != y[i].s[f]) return false;
    return x.size() == y.size();
  };
  EXPECT_TRUE(gleich(w.TabelleB1->Eintraege(), erwartet));
  w.TabelleB1HeaderClick(2, Qt::LeftButton, Qt::NoModifier);
  // Descending is a stable sort with the test turned round. Reading the ascending list backwards
  // would also reverse entries that compare equal.
  std::stable_sort(erwartet.begin(), erwartet.end(),
                   [](const TMySatzB& a, const TMySatzB& b) { return VergleicheB(a, b, 2) > 0; });
  EXPECT_TRUE(gleich(w.TabelleB1->Eintraege(), erwartet));
}

TEST_F(DokuTabelleB, TastenUndOeffnen) {
  TDokuSuchen& w = oeffne();
  QList<TMySatzB> l = eintraege({"Abc.txt", "Teil.txt", "Test.txt"});
  TMySatzB fehlt;
  fehlt.s[0] = "Weg";
  fehlt.s[1] = "weg.pdf";
  fehlt.s[2] = pfad("nirgends") + "/";
  l.append(fehlt);
  w.TabelleB1->SetzeEintraege(l);
  w.TabelleB1->setFocus();
  // A letter key jumps to the next entry starting with it and wraps at the end: Teil, Test, then
  // Teil again. Quick repeats are not joined to a search for "TT".
  QTest::keyClick(w.TabelleB1, Qt::Key_T);
  EXPECT_EQ(fokus(w), 1);
  QTest::keyClick(w.TabelleB1, Qt::Key_T);
  EXPECT_EQ(fokus(w), 2);
  QTest::keyClick(w.TabelleB1, Qt::Key_T);
  EXPECT_EQ(fokus(w), 1);
  const int piepser = dialoge().piepser;
  // No entry starts with Q. The focus must stay on Teil.txt, because the Enter check below opens
  // the focused entry.
  QTest::keyClick(w.TabelleB1, Qt::Key_Q);
  EXPECT_EQ(dialoge().piepser, piepser + 1);

  // A missing document shows the red cross, looked up once.
  const int vorher = w.TabelleB1->SymbolSuchen;
  TVirtualNode* weg = w.TabelleB1->Zeile(3);
  // The first request looks the document up and stores the negative picture number in ImageIndex,
  // -8 for DokuBild(8). The second must be answered from that value, so SymbolSuchen grows by one
  // only.
  const QIcon kreuz = w.TabelleB1->model()->data(w.TabelleB1->IndexVon(weg), Qt::DecorationRole).value<QIcon>();
  w.TabelleB1->model()->data(w.TabelleB1->IndexVon(weg), Qt::DecorationRole);
  EXPECT_EQ(w.TabelleB1->SymbolSuchen, vorher + 1);
  EXPECT_EQ(TTabelleB1::Satz(weg)->ImageIndex, -8);
  EXPECT_EQ(kreuz.cacheKey(), DokuBild(8).cacheKey());

  // Enter hands the file's URL to the desktop; Alt+Enter opens the properties.
  QList<QUrl> geoeffnet;
  QStringList eigenschaften;
  w.DesktopOeffnen = [&](const QUrl& u) {
    geoeffnet.append(u);
    return true;
  };
  // Alt+Enter reaches the shell's "Eigenschaften" dialog.
  shellStarter().eigenschaften = [&](const QStringList& p, QWidget*) { eigenschaften.append(p); };
  w.TabelleB1->SetSelected(w.TabelleB1->FocusedNode(), true);
  QTest::keyClick(w.TabelleB1, Qt::Key_Return);
  ASSERT_EQ(geoeffnet.size(), 1);
  EXPECT_EQ(geoeffnet[0], QUrl::fromLocalFile(pfad("Teil.txt")));
  EXPECT_EQ(geoeffnet[0].scheme(), "file");
  QTest::keyClick(w.TabelleB1, Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(eigenschaften, QStringList{pfad("Teil.txt")});
  // The hook is not part of this window and refers to the local eigenschaften, so it must be reset
  // before that list goes out of scope.
  SetzeShellStarterZurueck();
  EXPECT_EQ(geoeffnet.size(), 1);

  // Delete removes the selected entries, the documents stay.
  w.ZuordnungGeaendert = false;
  QTest::keyRelease(w.TabelleB1, Qt::Key_Delete);
  EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 3);
  EXPECT_TRUE(w.ZuordnungGeaendert);
  EXPECT_TRUE(QFile::exists(pfad("Teil.txt")));

  // Several selected entries go at once; the rest keep their order and icons,
  // and the first one becomes the only selected entry.
  w.TabelleB1->SetzeEintraege(eintraege({"a.txt", "b.txt", "c.txt", "d.txt"}));
  TVirtualNode* c = w.TabelleB1->Zeile(2);
  // Asks for the icon first so that ImageIndex is filled. c.txt then moves from row 2 to row 1 and
  // must carry the value along.
  w.TabelleB1->Symbol(c);
  const int bild = TTabelleB1::Satz(c)->ImageIndex;
  w.TabelleB1->ClearSelection();
  w.TabelleB1->SetSelected(w.TabelleB1->Zeile(1), true);
  w.TabelleB1->SetSelected(w.TabelleB1->Zeile(3), true);
  QTest::keyRelease(w.TabelleB1, Qt::Key_Delete);
  EXPECT_EQ(namen(w), (QStringList{"a.txt", "c.txt"}));
  EXPECT_EQ(TTabelleB1::Satz(w.TabelleB1->Zeile(1))->ImageIndex, bild);
  EXPECT_EQ(fokus(w), 0);
  EXPECT_EQ(w.TabelleB1->SelectedCount(), 1);
}

TEST_F(DokuTabelleB, VerschiebenHinterDasZielOderNachOben) {
  TDokuSuchen& w = oeffne();
  struct Fall {
    int von, nach;  // nach -1: no entry under the drop point
    QStringList erwartet;
  };
  // Moving 0 to 2 puts a.txt behind c.txt, and 3 to 0 puts d.txt behind a.txt. The top is reached
  // only without a target, and a move onto itself changes nothing.
  const Fall faelle[] = {{0, 2, {"b.txt", "c.txt", "a.txt", "d.txt"}},
                         {3, 0, {"a.txt", "d.txt", "b.txt", "c.txt"}},
                         {2, -1, {"c.txt", "a.txt", "b.txt", "d.txt"}},
                         {1, 1, {"a.txt", "b.txt", "c.txt", "d.txt"}}};
  for (const Fall& f : faelle) {
    w.TabelleB1->SetzeEintraege(eintraege({"a.txt", "b.txt", "c.txt", "d.txt"}));
    const QString name = w.TabelleB1->Eintraege()[f.von].s[1];
    // The returned node holds the entry after the move, so the name is checked through it and not
    // through the node passed in.
    TVirtualNode* n = w.TabelleB1->Verschiebe(w.TabelleB1->Zeile(f.von), w.TabelleB1->Zeile(f.nach));
    EXPECT_EQ(namen(w), f.erwartet) << f.von << " " << f.nach;
    EXPECT_EQ(TTabelleB1::Satz(n)->s[1], name);
  }
}

TEST_F(DokuTabelleB, UmbenennenNurDerBemerkungImEditor) {
  TDokuSuchen& w = oeffne();
  w.TabelleB1->SetzeEintraege(eintraege({"a.txt", "b.txt"}));
  TVirtualNode* n = w.TabelleB1->GetFirst();
  w.TabelleB1->setFocus();
  w.ZuordnungGeaendert = false;
  // Only column 0 can be edited; the file name in column 1 has to keep matching the document on
  // disk.
  EXPECT_FALSE(w.TabelleB1->EditNode(n, 1));
  ASSERT_TRUE(w.TabelleB1->EditNode(n, 0));
  auto* editor = w.TabelleB1->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "a");
  // Keys go to the editor while it is open: Delete removes no entry.
  QTest::keyClick(editor, Qt::Key_Delete);
  EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 2);
  editor->setText("Zeichnung");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits on the next pass
  EXPECT_FALSE(w.TabelleB1->IsEditing());
  EXPECT_EQ(TTabelleB1::Satz(n)->s[0], "Zeichnung");
  EXPECT_TRUE(w.ZuordnungGeaendert);
  EXPECT_EQ(w.TabelleB1->Eintraege()[0].s[1], "a.txt");
}

TEST_F(DokuTabelleB, KopfKlickKopfMenueUndRechtsklick) {
  TDokuSuchen& w = oeffne();
  w.TabelleB1->SetzeEintraege(eintraege({"b.txt", "c.txt", "a.txt"}));
  QHeaderView* kopf = w.TabelleB1->header();
  const QPoint mitte(kopf->sectionViewportPosition(1) + kopf->sectionSize(1) / 2, kopf->height() / 2);
  QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, mitte);
  EXPECT_EQ(namen(w), (QStringList{"a.txt", "b.txt", "c.txt"}));
  EXPECT_FALSE(w.TabelleB1->ColumnImage(1).isNull());

  // A right click on the header opens the column menu without the folder list's entries.
  QStringList sichtbar;
  // The menu holds up the right click until it is closed, so the timer must be set before the
  // click. It fires while the menu is open, picks an entry and closes it.
  QTimer::singleShot(0, &w, [&] {
    for (QAction* a : w.PopupMenuColum->actions())
      if (a->isVisible() && !a->isSeparator()) sichtbar << a->text();
    w.PopupMenuColum->findChild<QAction*>("FallendSortieren1")->trigger();
    w.PopupMenuColum->close();
  });
  QTest::mouseClick(kopf->viewport(), Qt::RightButton, {}, mitte);
  EXPECT_EQ(namen(w), (QStringList{"c.txt", "b.txt", "a.txt"}));
  EXPECT_TRUE(sichtbar.contains("Nicht Sortieren"));
  EXPECT_FALSE(sichtbar.contains("Dateiname"));
  EXPECT_FALSE(sichtbar.contains("Sortieren Datum Spezial"));
  EXPECT_EQ(w.PopupMenuColumAuswahl, -1);

  // A right click on an entry makes it the focused and only selected one.
  w.TabelleB1->SetSelected(w.TabelleB1->Zeile(0), true);
  w.TabelleB1->SetSelected(w.TabelleB1->Zeile(1), true);
  const QRect zeile = w.TabelleB1->visualRect(w.TabelleB1->IndexVon(w.TabelleB1->Zeile(2)));
  QTest::mousePress(w.TabelleB1->viewport(), Qt::RightButton, {}, zeile.center());
  w.PopupMenuT->close();
  EXPECT_EQ(w.TabelleB1->SelectedCount(), 1);
  EXPECT_EQ(fokus(w), 2);
}

TEST_F(DokuTabelleB, ShiftKlickZeigtDenOrdnerDesEintrags) {
  TDokuSuchen& w = oeffne();
  QDir().mkpath(pfad("unter"));
  w.TabelleB1->SetzeEintraege(eintraege({"unter/b.txt"}));
  // This call toggles the folder view. Here it hides the view, so that the Shift click has to
  // bring it back.
  w.OrdnerAnzeigenClick();
  ASSERT_FALSE(w.PathExplorerVT1->isVisibleTo(&w));
  const QRect zeile = w.TabelleB1->visualRect(w.TabelleB1->IndexVon(w.TabelleB1->GetFirst()));
  QTest::mouseClick(w.TabelleB1->viewport(), Qt::LeftButton, Qt::ShiftModifier, zeile.center());
  EXPECT_EQ(w.LastFocus, w.TabelleB1);
  EXPECT_TRUE(w.PathExplorerVT1->isVisibleTo(&w));
  EXPECT_EQ(w.PathExplorerVT1->AktFolder, pfad("unter") + u'/');
  // Without Shift the folder view stays as it is.
  w.OrdnerAnzeigenClick();
  QTest::mouseClick(w.TabelleB1->viewport(), Qt::LeftButton, {}, zeile.center());
  EXPECT_FALSE(w.PathExplorerVT1->isVisibleTo(&w));
}
