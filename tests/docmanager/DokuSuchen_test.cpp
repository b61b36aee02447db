#include "common/Doku_VAR.h"
#include "docmanager/DokuLayout.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/DokuTabelleB.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "platform/MemIniFile.h"
#include "shell/MenuContext.h"
#include "DokuSuchenTest.h"
#include "support/VollesDateisystem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QPointer>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

using namespace doku;

class DokuSuchen : public DokuSuchenTest {};

TEST_F(DokuSuchen, ErsterStartMaximiertUndAbschnittVollstaendig) {
  TDokuSuchen& w = oeffne();
  EXPECT_TRUE(w.isMaximized());
  EXPECT_EQ(w.PathExplorerVT1AktFolder, haken.DokuPfad);
  const auto m = abschnitt(kAbschnitt);
  EXPECT_EQ(m.value("AufStandardZurueksetzen"), "0");
  for (const char* key : {"Top", "Left", "Width", "Height", "WindowState", "TabelleB1HorHeightSave",
                          "PanelPVT1HorHeightSave", "PanelErgVorWidthSave", "OrdnerAnsicht",
                          "PathExplorerVT1AktFolderPARSING", "ZoomBox", "ZeitVorschauZeit", "CheckBoxFarbigS"})
    EXPECT_TRUE(m.contains(key)) << key;
  EXPECT_EQ(m.value("PathExplorerVT1AktFolderPARSING"), haken.DokuPfad);

  // The reset request writes 1; closing with the window switch on withdraws it again.
  dialoge().antworte(dlg::Ja);
  dialoge().antworte(dlg::OK);
  w.Ansichtzurcksetzen1Click();
  EXPECT_EQ(abschnitt(kAbschnitt).value("AufStandardZurueksetzen"), "1");
  EXPECT_TRUE(w.close());
  EXPECT_EQ(abschnitt(kAbschnitt).value("AufStandardZurueksetzen"), "0");
  EXPECT_EQ(abschnitt(kAbschnitt).value("AnsichtFensterPosUndGroeseSichern1"), "1");
}

TEST_F(DokuSuchen, KleinesFensterBehaeltMindestgroessen) {
  ini->WriteBool(kAbschnitt, "AufStandardZurueksetzen", false);
  TDokuSuchen& w = oeffne();
  w.showNormal();
  w.resize(1100, 900);
  QApplication::processEvents();
  const int gewaehlt = w.TabelleB1HorHeightSave;
  w.resize(600, 400);
  QApplication::processEvents();
  EXPECT_GE(w.OrdnerExplorerVT1->height(), kMinHoeheOrdnerListe);
  EXPECT_GE(w.PathExplorerVT1->height(), kMinHoeheBaum);
  EXPECT_GE(w.PanelErgVor->width(), kMinBreiteVorschau);
  EXPECT_EQ(w.StatusBar->PanelText(0), FensterGroesseText(w.frameGeometry().width(), w.frameGeometry().height()));
  // Enlarged again, the assignment list gets its height back.
  w.resize(1100, 900);
  QApplication::processEvents();
  EXPECT_EQ(w.TabelleB1->height(), gewaehlt);
  // Hiding and showing the panes keeps the chosen proportions.
  const double prozent = w.PanelPVT1HorHeightSave;
  w.OrdnerAnzeigenClick();
  EXPECT_FALSE(w.PathExplorerVT1->isVisible());
  w.OrdnerAnzeigenClick();
  QApplication::processEvents();
  EXPECT_TRUE(w.PathExplorerVT1->isVisible());
  EXPECT_EQ(w.PanelPVT1HorHeightSave, prozent);
  EXPECT_EQ(w.TabelleB1->height(), gewaehlt);
}

TEST_F(DokuSuchen, ZweiFensterTeilenDasEditorModul) {
  TDokuSuchen& a = oeffne();
  TDokuSuchen& b = oeffne();
  EXPECT_EQ(a.windowTitle(), QStringLiteral("Dokumentenmanager f\u00fcr Programm: TEIL1.NC"));
  EXPECT_EQ(b.windowTitle(), a.windowTitle());
  EXPECT_NE(&a, &b);
  EXPECT_EQ(modul->SynEdit, b.SynMemo1);
  EXPECT_EQ(modul->SynEditInifileName, DokuProgPfad + "ArdovinEditor.INI");
  // Closing a window that does not hold the module leaves it alone.
  QPointer<TDokuSuchen> erstes(&a);
  EXPECT_TRUE(a.close());
  QApplication::processEvents();
  EXPECT_EQ(modul->SynEdit, b.SynMemo1);
  // Closing the holder releases it; another window takes it back when activated.
  TDokuSuchen& c = oeffne();
  EXPECT_EQ(modul->SynEdit, c.SynMemo1);
  EXPECT_TRUE(c.close());
  EXPECT_EQ(modul->SynEdit, nullptr);
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(&b);
  QApplication::processEvents();
  EXPECT_EQ(modul->SynEdit, b.SynMemo1);
}

TEST_F(DokuSuchen, SchliessenFragtNachUngesichertenAenderungen) {
  SchreibeDatei(pfad("TEIL1.NC"), "%\r\n");
  SchreibeDatei(pfad("TEIL1.BEM"), "Bem");
  // A program without assignment file: the two automatic entries, not marked as changed.
  TDokuSuchen& w = oeffne(true);
  ASSERT_EQ(w.TabelleB1->ChildCount(nullptr), 2);
  EXPECT_EQ(w.TabelleB1->Eintraege()[0].s[0], "Bemerkung-TEIL1");
  EXPECT_EQ(w.TabelleB1->Eintraege()[1].s[0], "Programm-TEIL1");
  EXPECT_FALSE(w.ZuordnungGeaendert);

  w.ZuordnungGeaendert = true;
  dialoge().antworte(dlg::Abbrechen);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  // Yes with a save that fails keeps the window open and the change.
  w.GeladeneDokuDatei = pfad("ordner.DZO");
  QDir().mkpath(w.GeladeneDokuDatei);
  dialoge().antworte(dlg::Ja);
  dialoge().antworte(dlg::OK);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.ZuordnungGeaendert);
  EXPECT_TRUE(dialoge().gezeigt.last().text.contains("Fehler (106)"));
  // No: closes without saving.
  dialoge().antworte(dlg::Nein);
  EXPECT_TRUE(w.close());
}

// A save that finds the disk full names that as the last line of its message.
TEST_F(DokuSuchen, AFailedAssignmentSaveNamesTheSystemsReason) {
  SchreibeDatei(pfad("TEIL1.NC"), "%\r\n");
  TDokuSuchen& w = oeffne(true);
  w.TabelleBAddEintrag(pfad("TEIL1.NC"), QStringLiteral("Eigen-"));
  w.GeladeneDokuDatei = pfad("TEIL1.DZO");
  {
    SchreibFehlerBeim voll(SchreibSchritt::Sync);
    EXPECT_FALSE(w.ToolButton8Click());
  }
  ASSERT_FALSE(dialoge().gezeigt.isEmpty());
  EXPECT_EQ(dialoge().gezeigt.last().text, "Datei-Erstellen/\u00dcberschreiben!\r\n\r\nFehler (106) beim Sichern der Datei:\r\n" +
                                               pfad("TEIL1.DZO") + "\r\n\r\n" + kKeinPlatz);
  EXPECT_FALSE(QFile::exists(pfad("TEIL1.DZO")));
}

// Ctrl+C in the assignment list puts the selected documents on the clipboard
// as files, as the folder lists do; a document that is gone is left out.
TEST_F(DokuSuchen, CtrlCCopiesTheSelectedDocumentsAsFiles) {
  SchreibeDatei(pfad("a.txt"), "a");
  SchreibeDatei(pfad("b.pdf"), "b");
  SchreibeDatei(pfad("weg.txt"), "c");
  TDokuSuchen& w = oeffne();
  for (const char* d : {"a.txt", "b.pdf", "weg.txt"}) w.TabelleBAddEintrag(pfad(d), QString());
  QFile::remove(pfad("weg.txt"));
  QApplication::clipboard()->clear();
  w.TabelleB1->setFocus();
  for (int z = 0; z < 3; ++z) w.TabelleB1->SetSelected(w.TabelleB1->Zeile(z), true);
  QTest::keyClick(w.TabelleB1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(DateienAusMimeDaten(QApplication::clipboard()->mimeData()), (QStringList{pfad("a.txt"), pfad("b.pdf")}));
  EXPECT_EQ(w.TabelleB1->ChildCount(nullptr), 3);
}

TEST_F(DokuSuchen, HakenSpalteSchaltetAutosave) {
  ini->WriteBool(kAbschnitt, "AufStandardZurueksetzen", false);
  TDokuSuchen& w = oeffne();
  EXPECT_FALSE(TDokuSuchen::KlickInHakenSpalte(5, 0));
  EXPECT_TRUE(TDokuSuchen::KlickInHakenSpalte(6, 0));
  EXPECT_TRUE(TDokuSuchen::KlickInHakenSpalte(20, 0));
  EXPECT_FALSE(TDokuSuchen::KlickInHakenSpalte(21, 0));
  // In the tick column: the switch toggles, nothing is saved.
  w.AnsichtSichernClick(w.AnsichtPfadEinstellungenSichern1, 10);
  EXPECT_TRUE(AnsichtPfadEinstellungenSichern);
  EXPECT_TRUE(w.AnsichtPfadEinstellungenSichern1->isChecked());
  EXPECT_FALSE(ini->ValueExists(kAbschnitt, "PathExplorerVT1AktFolderPARSING"));
  // Beside it: that group is saved now.
  w.AnsichtSichernClick(w.AnsichtPfadEinstellungenSichern1, 60);
  EXPECT_EQ(ini->ReadString(kAbschnitt, "PathExplorerVT1AktFolderPARSING", ""), haken.DokuPfad);
  // "alles" asks first.
  dialoge().antworte(dlg::Nein);
  w.AnsichtSichernClick(w.AnsichtAllesSichern1, 60);
  EXPECT_FALSE(ini->ValueExists(kAbschnitt, "ZoomBox"));
  AnsichtPfadEinstellungenSichern = false;
}
