// The document manager's actions: which are enabled for the list in use, the
// selection and name-copy handlers, the context menu of the assignment list
// and the archive table.
#include "docmanager/DokuSuchen.h"
#include "docmanager/VorschauBereich.h"

#include "common/Mil_VAR.h"
#include "common/ZeilenAuswahl.h"
#include "common/Zwischenablage.h"
#include "docmanager/DokuTabelleB.h"
#include "docmanager/DokuTabelleZ.h"
#include "docmanager/HexAnsicht.h"
#include "platform/Dialoge.h"
#include "platform/TastenStatus.h"
#include "shell/MenuContext.h"
#include "shell/OrdnerExplorerVT.h"
#include "shell/PathExplorerVT.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace {
constexpr int kAktionsTakt = 50;  // ms between two updates at most
}

// Expects the tables and the actions AlleAnW1, AlleAbW1, Einfuegen, Loeschen, Kopieren and
// Ausschneiden to exist already, since it only connects or mirrors them. It must run once per
// window: a second run would connect these handlers again, and each click would then act twice.
void TDokuSuchen::ErzeugeAktionen() {
  auto aktion = [this](const char* name, const QString& text, const QString& hinweis) {
    // The window is the parent and so deletes the action with itself.
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hinweis);
    a->setStatusTip(hinweis);
    return a;
  };
  DateinameKopieren2 = aktion("DateinameKopieren2", QStringLiteral("Dateiname/n kopieren"),
                              QStringLiteral("Kopiert die Dateiname/n in die Zwischenablage"));
  PfadDateinamenkopieren2 = aktion("PfadDateinamenkopieren2", QStringLiteral("Pfad+Dateiname/n kopieren"),
                                   QStringLiteral("Kopiert den Pfad+Dateiname/n in die Zwischenablage"));
  OeffnenStAnwendung = aktion("OeffnenStAnwendung", QStringLiteral("\u00d6ffnen mit Standard Anwendung"),
                              QStringLiteral("Datei mit Standard Anwendung \u00f6ffnen "));
  OeffnenMit = aktion("OeffnenMit", QStringLiteral("\u00d6ffnen mit ..."),
                      QStringLiteral("Dialog Datei mit ... Anwendung \u00f6ffnen "));
  DruckenMitStandardanwendung = aktion("DruckenMitStandardanwendung", QStringLiteral("Drucken mit Standard Anwendung"),
                                       QStringLiteral("Datei Drucken mit Standard Anwendung"));
  // Has no text of its own, so its menu entry further down is given one explicitly.
  Vorschau = aktion("Vorschau", QString(), QStringLiteral("Aktuelles Objekt in Vorschau anzeigen (Leertaste)"));

  PopupMenuT = new QMenu(this);
  PopupMenuT->setObjectName(QStringLiteral("PopupMenuT"));
  auto eintrag = [this](const char* name, const QString& text) {
    QAction* a = PopupMenuT->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  // The menu shows only what can be used, so its entries are hidden and shown
  // at every popup. The window's actions also sit in the tool bar and carry the
  // keys; the menu therefore has entries of its own that take over an action's
  // state at the popup and run its handler.
  auto spiegel = [this](QAction* quelle, const QString& text) {
    // The entry forwards its signal to the source's signal, so every handler connected to the
    // source runs as if the source had been used. The source's enabled state is not checked on
    // that way; the entry relies on PopupMenuTPopup having copied that state.
    QAction* a = PopupMenuT->addAction(text);
    a->setObjectName(QStringLiteral("PopupMenuT_") + quelle->objectName());
    a->setStatusTip(quelle->statusTip());
    connect(a, &QAction::triggered, quelle, &QAction::triggered);
    // Menu entry first, source second; PopupMenuTPopup unpacks the pairs in this order.
    m_popupSpiegel.append(std::pair(a, quelle));
    return a;
  };
  spiegel(OeffnenStAnwendung, OeffnenStAnwendung->text());
  spiegel(OeffnenMit, OeffnenMit->text());
  spiegel(DruckenMitStandardanwendung, DruckenMitStandardanwendung->text());
  PopupMenuT->addSeparator();
  QAction* einfuegen = spiegel(Einfuegen, Einfuegen->text());
  einfuegen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // With the widget context the key is displayed beside the entry but does not compete with the
  // same key on the window's own action.
  einfuegen->setShortcutContext(Qt::WidgetShortcut);
  OeffnenmitParameter1 = eintrag("OeffnenmitParameter1", QStringLiteral("\u00d6ffnen mit Parameter"));
  OeffnenmitParameter1->setVisible(false);
  PopupMenuT->addSeparator();
  spiegel(Vorschau, QStringLiteral("Vorschau"));
  PopupMenuT->addSeparator();
  spiegel(AlleAnW1, QStringLiteral("Alle anw\u00e4hlen"));
  spiegel(AlleAbW1, QStringLiteral("Alle abw\u00e4hlen"));
  Markierungumkehren1 = eintrag("Markierungumkehren1", QStringLiteral("Markierung umkehren"));
  EintragausListeentfernen1 = eintrag("EintragausListeentfernen1", QStringLiteral("Eintrag aus Liste entfernen"));
  alleKnotenReduzieren1 = eintrag("alleKnotenReduzieren1", QStringLiteral("alle Knoten reduzieren"));
  alleKnotenErweitern1 = eintrag("alleKnotenErweitern1", QStringLiteral("alle Knoten erweitern"));
  PopupMenuT->addSeparator();
  spiegel(DateinameKopieren2, DateinameKopieren2->text());
  spiegel(PfadDateinamenkopieren2, PfadDateinamenkopieren2->text());
  PopupMenuT->addSeparator();
  Extrahierenach1 = eintrag("Extrahierenach1", QStringLiteral("Extrahiere nach..."));
  Extrahierehierher1 = eintrag("Extrahierehierher1", QStringLiteral("Extrahiere hierher"));
  ExtrahiereindenOrdner1 = eintrag("ExtrahiereindenOrdner1", QStringLiteral("Extrahiere in den Ordner"));
  PopupMenuT->addSeparator();
  Kopieren1 = eintrag("Kopieren1", QStringLiteral("Kopieren"));
  // Shown in the menu; the archive table takes the key itself.
  Kopieren1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  Kopieren1->setShortcutContext(Qt::WidgetShortcut);
  PopupMenuT->addSeparator();
  ZuordnungSichern1 = eintrag("ZuordnungSichern1", QStringLiteral("Zuordnung sichern"));
  ZuordnungSichernAls1 = eintrag("ZuordnungSichernAls1", QStringLiteral("Zuordnung sichern als ..."));
  PopupMenuT->addSeparator();
  Abbruch2 = eintrag("Abbruch2", QStringLiteral("Abbruch"));
  // aboutToShow comes before the menu is laid out, so texts and visibility set in the handler
  // already apply to this popup.
  connect(PopupMenuT, &QMenu::aboutToShow, this, [this] { PopupMenuTPopup(); });

  connect(AlleAnW1, &QAction::triggered, this, [this] { AlleAnW1Execute(); });
  connect(AlleAbW1, &QAction::triggered, this, [this] { AlleAbW1Execute(); });
  connect(Markierungumkehren1, &QAction::triggered, this, [this] { Markierungumkehren1Click(); });
  connect(DateinameKopieren2, &QAction::triggered, this, [this] { DateinameKopieren1Click(); });
  connect(PfadDateinamenkopieren2, &QAction::triggered, this, [this] { PfadDateinamenkopieren1Click(); });
  connect(OeffnenStAnwendung, &QAction::triggered, this, [this] { OeffnenmitStandardAnwendung1Click(); });
  connect(DruckenMitStandardanwendung, &QAction::triggered, this, [this] { DruckenMitStandardanwendungExecute(); });
  // VorschauAnzeigen is a callback that may be unset; the action then does nothing.
  connect(Vorschau, &QAction::triggered, this, [this] {
    if (VorschauAnzeigen) VorschauAnzeigen(Vorschau);
  });
  connect(EintragausListeentfernen1, &QAction::triggered, this, [this] { EintragausListeentfernen1Click(); });
  connect(alleKnotenReduzieren1, &QAction::triggered, this, [this] { alleKnotenReduzieren1Click(); });
  connect(alleKnotenErweitern1, &QAction::triggered, this, [this] { alleKnotenErweitern1Click(); });
  connect(ZuordnungSichern1, &QAction::triggered, this, [this] { ToolButton8Click(); });
  connect(ZuordnungSichernAls1, &QAction::triggered, this, [this] { ToolButton9Click(); });
  connect(Einfuegen, &QAction::triggered, this, [this] { EinfuegenExecute(); });
  connect(Loeschen, &QAction::triggered, this, [this] { LoeschenExecute(); });
  connect(Kopieren, &QAction::triggered, this, [this] { KopierenExecute(); });
  connect(Ausschneiden, &QAction::triggered, this, [this] { AusschneidenExecute(); });
  connect(Kopieren1, &QAction::triggered, this, [this] { Kopieren1Click(); });
  connect(Extrahierehierher1, &QAction::triggered, this, [this] { Extrahierehierher1Click(); });
  connect(ExtrahiereindenOrdner1, &QAction::triggered, this, [this] { ExtrahiereindenOrdner1Click(); });
  connect(Extrahierenach1, &QAction::triggered, this, [this] { Extrahierenach1Click(); });
  connect(OeffnenmitParameter1, &QAction::triggered, this, [this] { OeffnenmitParameter1Click(); });
  connect(OeffnenMit, &QAction::triggered, this, [this] { OeffnenMitExecute(); });
  for (QTreeView* t : {static_cast<QTreeView*>(TabelleB1), TabelleZ}) {
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position arrives in viewport coordinates, so it is mapped through the
    // viewport; mapping through the table itself would shift the menu by the header and frame.
    // popup() returns at once, without waiting for a choice.
    connect(t, &QWidget::customContextMenuRequested, this,
            [this, t](const QPoint& p) { PopupMenuT->popup(t->viewport()->mapToGlobal(p)); });
  }
  // The states depend on focus, selection and clipboard together, so they are polled instead of
  // being updated at each place that changes one of them. At 50 ms that is up to 20 rounds a
  // second, so anything called from ActionListAUpdate has to stay cheap.
  m_aktionsTimer = new QTimer(this);
  m_aktionsTimer->setInterval(kAktionsTakt);
  connect(m_aktionsTimer, &QTimer::timeout, this, [this] { ActionListAUpdate(); });
  m_aktionsTimer->start();
}

// Takes a snapshot of the focused element and its selection as input for BerechneAktionen. The
// first matching branch wins; if none matches, the element-specific fields keep their defaults.
// Although const, it refreshes the cached archive facts.
AktionsFakten TDokuSuchen::AktuelleFakten() const {
  AktionsFakten f;
  QWidget* aktiv = QApplication::focusWidget();
  f.dateienInZwischenablage = Zwischenablage::HatDateien();
  f.autoOrdnerVorschau = AutoAlleOrdner1->isChecked();
  f.zuordnungGeaendert = ZuordnungGeaendert;
  // A cell editor is a child widget of its table, so focus on a descendant of the table, not on
  // the table itself, counts as editing.
  auto bearbeitet = [](QTreeView* t, QWidget* w) { return w && w != t && t->isAncestorOf(w); };
  if (aktiv == TabelleB1 || bearbeitet(TabelleB1, aktiv)) {
    f.element = AktivesElement::Zuordnungsliste;
    f.markiert = TabelleB1->SelectedCount();
    f.bearbeitet = bearbeitet(TabelleB1, aktiv);
  } else if (aktiv == TabelleZ) {
    f.element = AktivesElement::ArchivTabelle;
    // Counting and checking the selected archive entries may walk a large tree, so it happens only
    // when the selection's state number differs from the one last seen. For example, 40 rounds
    // with an unchanged number cost one calculation at most. The cached values hold only as long
    // as every relevant change also changes that number.
    if (const quint64 stand = m_zAuswahl->Stand(); stand != m_zFaktenStand) {
      m_zFaktenStand = stand;
      m_zFaktenMarkiert = TabelleZModell->AnzahlMarkiert();
      m_zFaktenNurDateien = TabelleZnurDateienMarkiert(TabelleZModell->Baum(), TabelleZMarkiert());
    }
    f.markiert = m_zFaktenMarkiert;
    f.nurDateien = m_zFaktenNurDateien;
  } else if (TOrdnerExplorerVT* l = AktiveOrdnerListe()) {
    f.element = AktivesElement::OrdnerListe;
    f.markiert = l->SelectedCount();
    f.bearbeitet = l->IsEditing();
    const TVirtualNode* erster = l->GetFirstSelected();
    const TShellItem* erstes = erster ? l->Item(erster) : nullptr;
    // -1 stands for "no first entry", so that it cannot be mistaken for a real type.
    f.ersteArt = erstes ? erstes->Typ : -1;
    // A single selected entry whose type is above 2 is not usable, but the same entry within a
    // larger selection is. One entry of type 3 gives false, one of type 2 gives true, and two
    // entries starting with type 3 give true.
    f.auswahlBrauchbar = erstes && f.markiert > 0 && !(f.markiert == 1 && erstes->Typ > 2);
    f.baumKannEinfuegen = PathExplorerVT1->AktCanPaste;
  } else if (aktiv == PathExplorerVT1) {
    f.element = AktivesElement::OrdnerBaum;
    f.baumKannEinfuegen = PathExplorerVT1->AktCanPaste;
  } else if (aktiv && aktiv == TabelleH) {
    // The test for a focus widget comes first because without it a missing focus and a missing hex
    // view, both null, would compare equal and land here.
    f.element = AktivesElement::HexAnsicht;
  } else if (aktiv == BitBtn9) {
    f.element = AktivesElement::VorschauKnopf;
  }
  return f;
}

// Called by the timer and directly by PopupMenuTPopup, which needs current states before it
// decides what to show.
void TDokuSuchen::ActionListAUpdate() {
  // While the flag is off every state stays as it was, for the popup too.
  if (!ActionListAUpdateEnabled) return;
  // An exception must not leave a slot into Qt's event loop, which does not support that. If
  // something throws, the actions already set keep their new state, the others keep the old one
  // until a later round gets through.
  try {
    Beenden1->setEnabled(true);
    Hilfe1->setEnabled(true);
    if (VorschauBereich) VorschauBereich->TextStatusAktualisieren();
    ToolButton8->setEnabled(ZuordnungGeaendert);
    // While it runs the timed preview must stay stoppable, wherever the focus went.
    BitBtnZeitVorschau->setEnabled(LastFocus == OrdnerExplorerVT1 || LastFocus == TabelleB1 ||
                                   (VorschauBereich && VorschauBereich->AutoVorschauZeitAktiv));
    VerlaufKnoepfeAktualisieren();
    // All actions are judged from one snapshot, so they cannot contradict each other within a
    // round.
    const AktionsZustand z = BerechneAktionen(AktuelleFakten());
    AlleAnW1->setEnabled(z.AlleAnW1);
    AlleAbW1->setEnabled(z.AlleAbW1);
    Markierungumkehren1->setEnabled(z.Markierungumkehren1);
    Einfuegen->setEnabled(z.Einfuegen);
    Loeschen->setEnabled(z.Loeschen);
    Kopieren->setEnabled(z.Kopieren);
    Ausschneiden->setEnabled(z.Ausschneiden);
    DateinameKopieren2->setEnabled(z.DateinameKopieren2);
    PfadDateinamenkopieren2->setEnabled(z.PfadDateinamenkopieren2);
    OeffnenStAnwendung->setEnabled(z.OeffnenStAnwendung);
    OeffnenMit->setEnabled(z.OeffnenMit);
    DruckenMitStandardanwendung->setEnabled(z.DruckenMitStandardanwendung);
    Vorschau->setEnabled(z.Vorschau);
    EintragausListeentfernen1->setEnabled(z.EintragausListeentfernen1);
    ZuordnungSichern1->setEnabled(z.ZuordnungSichern1);
    ZuordnungSichernAls1->setEnabled(z.ZuordnungSichernAls1);
  } catch (...) {
  }
}

// Null unless the hex view itself has the focus, so callers can use the result as both test and
// pointer.
THexAnsicht* TDokuSuchen::FokusHexAnsicht() const {
  QWidget* aktiv = QApplication::focusWidget();
  return aktiv && aktiv == TabelleH ? qobject_cast<THexAnsicht*>(aktiv) : nullptr;
}

void TDokuSuchen::AlleAnW1Execute() {
  // A branch added between the two calls must not return early, or the hourglass would stay on.
  // The same holds for the other handlers built this way.
  SetzeSanduhr(true);
  // The folder lists are asked first by command number; true means the command was dealt with,
  // hence the empty branch. This file uses 2 to select all, 3 to deselect, 4 to invert, 5 to copy
  // names and 6 to copy paths.
  if (OrdnerListeBefehl(2)) {
  } else if (QApplication::focusWidget() == TabelleZ) {
    // With Shift (held now, as the folder lists ask): every entry of the selected entries' types.
    TabelleZAlleAnwaehlen(tastenStatus().gedrueckt(Taste::Umschalt));
  } else if (THexAnsicht* hex = FokusHexAnsicht()) {
    hex->AlleAnwaehlen();
  }
  SetzeSanduhr(false);
}

void TDokuSuchen::AlleAbW1Execute() {
  SetzeSanduhr(true);
  if (OrdnerListeBefehl(3)) {
  } else if (QApplication::focusWidget() == TabelleZ) {
    // The selection is changed from code, so the click handling is run by hand afterwards.
    SetzeTabelleZAuswahl({});
    TabelleZClick();
  } else if (THexAnsicht* hex = FokusHexAnsicht()) {
    hex->AlleAbwaehlen();
  }
  SetzeSanduhr(false);
}

void TDokuSuchen::Markierungumkehren1Click() {
  SetzeSanduhr(true);
  if (OrdnerListeBefehl(4)) {
  } else if (QApplication::focusWidget() == TabelleZ) {
    TabelleZMarkierungUmkehren();
  } else if (THexAnsicht* hex = FokusHexAnsicht()) {
    hex->MarkierungUmkehren();
  }
  SetzeSanduhr(false);
}

namespace {
// The names (or paths in the archive) of the selected archive entries, one per line.
QString archivNamen(const TTabelleZModell& m, const QSet<int>& markiert, int spalte) {
  QStringList l;
  // Walks the tree instead of the set, because a QSet has no defined order; the lines thus follow
  // the order of the tree.
  for (int k : m.Baum().Baumreihenfolge())
    if (markiert.contains(k)) l.append(m.Baum().knoten[k].satz.s[spalte]);
  // The line break stands only between entries: three names give two breaks, a single name none.
  return l.join(QStringLiteral("\r\n"));
}
} // namespace

void TDokuSuchen::DateinameKopieren1Click() {
  SetzeSanduhr(true);
  QWidget* aktiv = QApplication::focusWidget();
  if (OrdnerListeBefehl(5)) {
  } else if (aktiv == TabelleZ) {
    QApplication::clipboard()->setText(archivNamen(*TabelleZModell, TabelleZMarkiert(), 0));
  } else if (aktiv == TabelleB1) {
    // From the assignment list only the first selected entry is copied, unlike the archive table,
    // which copies all of them. With nothing selected the clipboard keeps its content.
    if (const TMySatzB* s = TTabelleB1::Satz(TabelleB1->GetFirstSelected())) QApplication::clipboard()->setText(s->s[1]);
  }
  SetzeSanduhr(false);
}

void TDokuSuchen::PfadDateinamenkopieren1Click() {
  SetzeSanduhr(true);
  QWidget* aktiv = QApplication::focusWidget();
  if (OrdnerListeBefehl(6)) {
  } else if (aktiv == TabelleZ) {
    QApplication::clipboard()->setText(archivNamen(*TabelleZModell, TabelleZMarkiert(), 7));
  } else if (aktiv == TabelleB1) {
    // Folder and name are joined without a separator, so s[2] has to end with one: "C:/Daten/" and
    // "a.txt" give "C:/Daten/a.txt".
    if (const TMySatzB* s = TTabelleB1::Satz(TabelleB1->GetFirstSelected()))
      QApplication::clipboard()->setText(s->s[2] + s->s[1]);
  }
  SetzeSanduhr(false);
}

void TDokuSuchen::OeffneMitDesktop(const QString& pfad) {
  // Without a handler of the desktop the own dialog offers the applications.
  if (!DesktopOeffnen || !DesktopOeffnen(QUrl::fromLocalFile(pfad))) shellStarter().oeffnenMit({pfad}, this);
}

void TDokuSuchen::OeffnenmitStandardAnwendung1Click() {
  QWidget* aktiv = QApplication::focusWidget();
  if (aktiv == TabelleZ) {
    // The flag tells the two ways of opening apart: false here, true from OeffnenMitExecute.
    OeffneArchivEintraege(false);
    return;
  }
  if (aktiv != TabelleB1) return;
  // Every selected entry is opened, in the list's sorted order; OeffnenMitExecute takes only the
  // first.
  for (TVirtualNode* n : TabelleB1->GetSortedSelection()) {
    const TMySatzB* s = TTabelleB1::Satz(n);
    // An entry without a folder has no path to open and is skipped silently.
    if (!s->s[2].isEmpty()) OeffneMitDesktop(s->s[2] + s->s[1]);
  }
}

void TDokuSuchen::OeffnenMitExecute() {
  QWidget* aktiv = QApplication::focusWidget();
  if (aktiv == TabelleZ) {
    OeffneArchivEintraege(true);
    return;
  }
  if (aktiv != TabelleB1) return;
  const TMySatzB* s = TTabelleB1::Satz(TabelleB1->GetFirstSelected());
  if (s && !s->s[2].isEmpty()) shellStarter().oeffnenMit({s->s[2] + s->s[1]}, this);
}

// Printing goes through the program's own print set-up: the extracted file entries of the
// archive table each, or the first selected entry of the assignment list; other kinds beep.
void TDokuSuchen::DruckenMitStandardanwendungExecute() {
  QWidget* aktiv = QApplication::focusWidget();
  QStringList dateien;
  if (aktiv == TabelleZ) {
    dateien = EntpackeMarkierteArchivDateien(false);
  } else if (aktiv == TabelleB1) {
    const TMySatzB* s = TTabelleB1::Satz(TabelleB1->GetFirstSelected());
    if (!s) return;
    // Without a folder the list stays empty, so nothing is printed and nothing beeps.
    if (!s->s[2].isEmpty()) dateien << s->s[2] + s->s[1];
  }
  // The tests run from left to right, so the print callback is reached only for an existing file
  // and only if it is set. A failure beeps once and the loop goes on: of three paths with one
  // folder among them, two are still printed.
  for (const QString& d : std::as_const(dateien))
    if (!QFileInfo(d).isFile() || !DateiDrucken || !DateiDrucken(d)) Beep();
}

// The order matters: show everything, refresh the actions, decide the menu's own entries, copy the
// mirrored states, and only then hide what is disabled.
void TDokuSuchen::PopupMenuTPopup() {
  // A hidden entry reads as disabled: show them all first, so that the states set
  // since the last popup count.
  for (QAction* a : PopupMenuT->actions()) a->setVisible(true);
  ActionListAUpdate();
  // ActionListAUpdate does not touch these four, so without the reset they would keep the state of
  // the previous popup.
  for (QAction* a : {Kopieren1, OeffnenmitParameter1, alleKnotenReduzieren1, alleKnotenErweitern1}) a->setEnabled(false);
  QString archivDatei, archivOrdner;
  if (LastFocus == TabelleZ) {
    if (TabelleZModell->AnzahlMarkiert() > 0) {
      Kopieren1->setEnabled(true);
      // A negative result means there is no single selected entry; the entries that need exactly
      // one then stay disabled.
      if (const int k = TabelleZEinzigMarkiert(); k >= 0) {
        const TMySatzZ& s = TabelleZModell->Baum().knoten[k].satz;
        // The ending is compared without regard to case, so "Setup.exe" qualifies as well.
        OeffnenmitParameter1->setEnabled(s.Typ == 0 && s.s[0].endsWith(QStringLiteral(".EXE"), Qt::CaseInsensitive));
        if (!TabelleZModell->Baum().knoten[k].kinder.isEmpty()) {
          // Only the direction that would change something is offered: an open node can be
          // reduced, a closed one expanded. An entry without children gets neither.
          const bool offen = TabelleZ->isExpanded(TabelleZModell->IndexVon(k));
          alleKnotenErweitern1->setEnabled(!offen);
          alleKnotenReduzieren1->setEnabled(offen);
        }
      }
      // Extraction refers to the archive file last previewed, which must still exist. "/tmp/a.zip"
      // gives the name "a.zip" and the folder "/tmp/"; the slash is appended because the menu
      // texts join further parts directly to it.
      if (QFileInfo(LetzteVorschauDatei).isFile()) {
        archivDatei = QFileInfo(LetzteVorschauDatei).fileName();
        archivOrdner = QFileInfo(LetzteVorschauDatei).absolutePath() + u'/';
      }
    } else if (Listenansicht->isVisible()) {
      // With nothing selected there is no single node to ask for its state, so both directions are
      // offered.
      alleKnotenReduzieren1->setEnabled(true);
      alleKnotenErweitern1->setEnabled(true);
    }
  }
  // An empty archivDatei serves as the sign that there is nothing to extract; it stays empty
  // unless entries are selected and the file exists.
  for (QAction* a : {Extrahierenach1, Extrahierehierher1, ExtrahiereindenOrdner1}) a->setEnabled(!archivDatei.isEmpty());
  if (!archivDatei.isEmpty()) {
    // Long paths are shortened in the middle to a width in pixels, measured with the list's font,
    // so that start and end stay readable and the menu does not grow with the path.
    const QFontMetrics fm(TabelleB1->font());
    Extrahierehierher1->setText(QStringLiteral("Extrahiere hierher ") +
                                fm.elidedText(archivOrdner, Qt::ElideMiddle, 270));
    ExtrahiereindenOrdner1->setText(
        QStringLiteral("Extrahiere in den Ordner ") +
        fm.elidedText(archivOrdner + DateinameOhneExt(archivDatei, false) + u'/', Qt::ElideMiddle, 240));
  }
  // Has to follow ActionListAUpdate, which sets the sources, and precede the hiding below, which
  // reads the entries.
  for (const auto& [eintrag, aktion] : std::as_const(m_popupSpiegel)) eintrag->setEnabled(aktion->isEnabled());
  // An entry shows exactly when it can be used; separators and "Abbruch" stay.
  for (QAction* a : PopupMenuT->actions())
    if (!a->isSeparator() && a != Abbruch2) a->setVisible(a->isEnabled());
}
