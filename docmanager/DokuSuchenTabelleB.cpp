// The assignment list of the document manager window: reading and saving its
// file, adding entries and the caption of its group box.
#include "docmanager/DokuSuchen.h"

#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"
#include "docmanager/DokuTabelleB.h"
#include "platform/ArbeitsFaden.h"
#include "platform/Dialoge.h"

#include "docmanager/DokuListen.h"
#include "docmanager/VorschauBereich.h"
#include "platform/MemIniFile.h"
#include "platform/TastenStatus.h"
#include "platform/ThreadEnde.h"
#include "platform/Uhr.h"
#include "shell/MenuContext.h"
#include "shell/PathExplorerVT.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QScopeGuard>
#include <QUrl>

#include <atomic>
#include <tuple>
#include <utility>

namespace {
constexpr int kLesenTaktMs = 100;
constexpr qint64 kLesenFortschrittAbMs = 1000;  // quick work shows no progress
} // namespace

// One reading of the assignment file: what the thread found, and the word that ends it.
struct TDokuSuchen::ZuordnungsLesen {
  std::atomic<bool> abbruch{false};
  std::atomic<int> gelesen{0};
  std::vector<std::unique_ptr<TVirtualNode>> knoten;
  qint64 start = 0;
  quint64 escStand = 0;
  bool fortschritt = false;
  QPointer<QWidget> fokus;  // the window's focus when the reading began
  bool sortiert = false;     // a header click chose the order meanwhile
};

void TDokuSuchen::TabelleBLesen() {
  const quint64 escStand = m_escBeimOeffnen.value_or(tastenStatus().druecke(Taste::Esc));
  m_escBeimOeffnen.reset();
  TabelleBLesenBeenden();
  if (GeladeneDokuDatei.isEmpty()) return;
  TabelleB1->SetzeEintraege({});
  m_bNichtGanzGelesen = false;
  if (!QFileInfo(GeladeneDokuDatei).isFile()) return;
  auto lauf = std::make_shared<ZuordnungsLesen>();
  lauf->start = uhr().tickMs();
  lauf->escStand = escStand;
  lauf->fokus = focusWidget();
  // Read, and its nodes made, in a thread: a list of a million entries would
  // hold the window for seconds. The thread owns what it works on.
  QThread* t = QThread::create([lauf, datei = GeladeneDokuDatei, dokuPfad = Haken.DokuPfad] {
    QThread* ich = QThread::currentThread();
    const auto abbrechen = [&] { return lauf->abbruch.load(std::memory_order_relaxed) || ich->isInterruptionRequested(); };
    QList<TMySatzB> liste;
    LeseZuordnungsDatei(datei, dokuPfad, liste, abbrechen, &lauf->gelesen);
    if (!abbrechen()) lauf->knoten = TTabelleB1::BaueKnoten(std::move(liste));
  });
  m_bFaden = t;
  m_bLauf = lauf;
  connect(t, &QThread::finished, this, [this, t] {
    if (t == m_bFaden) TabelleBGelesen();
  });
  if (!m_bFortschritt) {
    m_bFortschritt = new QTimer(this);
    m_bFortschritt->setInterval(kLesenTaktMs);
    connect(m_bFortschritt, &QTimer::timeout, this, [this] { TabelleBLesenFortschritt(); });
  }
  m_bFortschritt->start();
  TabelleB1->viewport()->setCursor(Qt::BusyCursor);
  t->start();
}

void TDokuSuchen::TabelleBLesenFortschritt() {
  ZuordnungsLesen* lauf = m_bLauf.get();
  if (!lauf) return;
  if (EscSeit(lauf->escStand)) lauf->abbruch = true;
  if (uhr().tickMs() - lauf->start < kLesenFortschrittAbMs) return;
  lauf->fortschritt = true;
  SetzeStatusText(0, QStringLiteral("Einlesen... %1 (Abbruch mit ESC)").arg(lauf->gelesen.load()));
}

void TDokuSuchen::TabelleBLesenBeenden() {
  if (m_bFortschritt) m_bFortschritt->stop();
  if (!m_bFaden) return;
  QThread* t = std::exchange(m_bFaden, nullptr);
  const std::shared_ptr<ZuordnungsLesen> lauf = std::exchange(m_bLauf, {});
  t->disconnect(this);
  // It gives up within a few thousand lines; the window does not wait for that.
  ThreadBeenden(t, 0);
  TabelleB1->viewport()->unsetCursor();
  if (lauf->fortschritt) SetzeStatusText(0, QString());
}

void TDokuSuchen::TabelleBGelesen() {
  const std::shared_ptr<ZuordnungsLesen> lauf = m_bLauf;
  m_bFaden->wait();
  QThread* t = std::exchange(m_bFaden, nullptr);
  m_bLauf.reset();
  t->deleteLater();
  m_bFortschritt->stop();
  TabelleB1->viewport()->unsetCursor();
  if (lauf->abbruch) {
    m_bNichtGanzGelesen = true;
    SetzeStatusText(0, QStringLiteral("Einlesen der Dokumentenzuordnung mit der ESC Taste abgebrochen!"));
    return;
  }
  if (lauf->fortschritt) SetzeStatusText(0, QString());
  // Entries added while the file was read follow its own.
  std::vector<std::unique_ptr<TVirtualNode>> knoten = std::move(lauf->knoten);
  if (TabelleB1->GetFirst())
    for (auto& k : TTabelleB1::BaueKnoten(TabelleB1->Eintraege())) knoten.push_back(std::move(k));
  TabelleB1->SetzeKnoten(std::move(knoten));
  // A sort chosen while the file was read applies to its entries; one running
  // now sees the new rows and works its order out again.
  if (lauf->sortiert && LastSortedB >= 0 && !m_bSort) SortiereB(LastSortedB, m_b1SortRichtung == 2 ? 2 : 1);
  // Laying out a million rows takes the view a while: it gets a pass of its
  // own, and the focus and the column widths another after it.
  QTimer::singleShot(0, TabelleB1, [this, fokus = lauf->fokus] {
    TabelleB1->doItemsLayout();
    QTimer::singleShot(0, TabelleB1, [this, fokus] {
      if (TVirtualNode* erste = TabelleB1->GetFirst()) {
        TabelleB1->FokussiereAllein(erste);
        // Unless the user has gone on elsewhere in the window meanwhile.
        if (focusWidget() == fokus) TabelleB1->setFocus();
      }
      if (TabelleB1AutoFitColumns && TabelleB1->GetFirst()) TabelleB1->AutoFitColumns();
    });
  });
}

bool TDokuSuchen::ZuordnungGanzGelesen() {
  WartenBeginnt();
  const auto ende = qScopeGuard([this] { WartenEndet(); });
  while (m_bFaden) {
    if (m_bFaden->wait(QDeadlineTimer(20))) {
      TabelleBGelesen();
      break;
    }
    // Painting and the progress (which sees Esc) go on; no click starts anything else meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return !m_bNichtGanzGelesen;
}

bool TDokuSuchen::ZuordnungImFaden(const QString& text, std::function<void()> arbeit, std::function<bool()> halt) {
  SetzeSanduhr(true);
  // Events run by another wait must not wait in a loop of their own; those
  // of this window's own waits (a save chosen during a sort) may.
  if (TArbeitsFaden::ImWarten() && m_warten == 0) {
    arbeit();
    SetzeSanduhr(false);
    return true;
  }
  WartenBeginnt();
  const auto ende = qScopeGuard([this] { WartenEndet(); });
  const quint64 escStand = tastenStatus().druecke(Taste::Esc);
  bool gezeigt = false;
  TFadenWarten warten;
  warten.Abbruch = [escStand, &halt] { return EscSeit(escStand) || (halt && halt()); };
  warten.Fortschritt = [&](qint64 ms) {
    if (gezeigt || ms < kLesenFortschrittAbMs) return;
    gezeigt = true;
    SetzeStatusText(0, text);
  };
  bool fertig = false;
  {
    TArbeitsFaden faden;
    fertig = faden.Fuehre(std::move(arbeit), warten);
  }
  // What halts it (a close, a newer click) seen while the events ran wins
  // also over work that ended meanwhile.
  if (halt && halt()) fertig = false;
  if (gezeigt) SetzeStatusText(0, QString());
  SetzeSanduhr(false);
  return fertig;
}

void TDokuSuchen::WartenEndet() {
  if (--m_warten > 0 || !std::exchange(m_schliessenDanach, false)) return;
  QTimer::singleShot(0, this, [this] { close(); });
}

// One header click's sort: the thread's result and the words that end it.
struct TDokuSuchen::ZuordnungsSortieren {
  int spalte = 0;
  Qt::SortOrder richtung = Qt::AscendingOrder;
  std::atomic<bool> stopp{false};   // the thread gives up
  std::atomic<bool> fertig{false};  // the thread is done
  std::vector<int> plaetze;         // its result, once fertig
  qint64 start = 0;
  quint64 escStand = 0;
  bool abgebrochen = false;  // Esc or the window's closing
  bool veraltet = false;     // rows came, went or moved meanwhile
  bool angewandt = false;    // a save put the order in place meanwhile
};

bool TDokuSuchen::TabelleBSortieren(int spalte, Qt::SortOrder richtung) {
  QAbstractItemModel* modell = TabelleB1->model();
  const auto ende = qScopeGuard([this] { m_bSort.reset(); });
  for (;;) {
    auto lauf = std::make_shared<ZuordnungsSortieren>();
    lauf->spalte = spalte;
    lauf->richtung = richtung;
    lauf->start = uhr().tickMs();
    lauf->escStand = tastenStatus().druecke(Taste::Esc);
    m_bSort = lauf;
    // Worked out from a copy of the entries; rows added, removed or reordered
    // meanwhile (a drop, the file's entries arriving) make the result stale,
    // and the thread stops at once to start afresh.
    const auto merke = [lauf] {
      lauf->veraltet = true;
      lauf->stopp = true;
    };
    const QMetaObject::Connection wachen[] = {
        connect(modell, &QAbstractItemModel::rowsInserted, this, merke),
        connect(modell, &QAbstractItemModel::rowsRemoved, this, merke),
        connect(modell, &QAbstractItemModel::modelReset, this, merke),
        connect(modell, &QAbstractItemModel::layoutChanged, this, merke)};
    const bool fertig = ZuordnungImFaden(
        QStringLiteral("Sortieren... (Abbruch mit ESC)"),
        [lauf, eintraege = TabelleB1->Eintraege(), spalte, richtung] {
          lauf->plaetze = TTabelleB1::SortPlaetze(eintraege, spalte, richtung, &lauf->stopp);
          lauf->fertig.store(true, std::memory_order_release);
        },
        [this] { return m_geschlossen || m_schliessenDanach || m_bSortFolgt; });
    for (const QMetaObject::Connection& c : wachen) disconnect(c);
    if (lauf->angewandt) return true;
    if (!fertig || lauf->abgebrochen) {
      // The copy goes with the thread, within a few thousand steps.
      lauf->stopp = true;
      return false;
    }
    if (lauf->veraltet) continue;
    TabelleB1->BeginUpdate();
    TabelleB1->OrdneNachPlaetzen(lauf->plaetze);
    TabelleB1->EndUpdate();
    return true;
  }
}

void TDokuSuchen::SortAbwarten() {
  const std::shared_ptr<ZuordnungsSortieren> lauf = m_bSort;
  if (!lauf) return;
  bool gezeigt = false;
  WartenBeginnt();
  while (!lauf->fertig.load(std::memory_order_acquire) && !lauf->abgebrochen) {
    if (EscSeit(lauf->escStand) || m_geschlossen || m_schliessenDanach) {
      lauf->abgebrochen = true;
      lauf->stopp = true;
      break;
    }
    if (!gezeigt && uhr().tickMs() - lauf->start >= kLesenFortschrittAbMs) {
      gezeigt = true;
      SetzeStatusText(0, QStringLiteral("Sortieren... (Abbruch mit ESC)"));
    }
    // Painting goes on; no click starts anything else meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QThread::msleep(5);
  }
  WartenEndet();
  if (gezeigt) SetzeStatusText(0, QString());
  if (lauf->abgebrochen || lauf->veraltet || lauf->angewandt ||
      lauf->plaetze.size() != size_t(TabelleB1->ChildCount(nullptr)))
    return;
  lauf->angewandt = true;
  TabelleB1->BeginUpdate();
  TabelleB1->OrdneNachPlaetzen(lauf->plaetze);
  TabelleB1->EndUpdate();
}

bool TDokuSuchen::TabelleBSichern() {
  if (GeladeneDokuDatei.isEmpty()) return true;
  if (!ZuordnungGanzGelesen()) {
    MessageDlg(QStringLiteral("Die Dokumentenzuordnung wurde nicht ganz eingelesen, sie wird nicht gesichert!"),
               dlg::Typ::Fehler, dlg::OK);
    return false;
  }
  // The file gets the order a header click is working out.
  SortAbwarten();
  // The text of a million entries takes a second to make: beside the window,
  // from a copy, so that a change meanwhile counts as unsaved.
  const QString datei = GeladeneDokuDatei;
  auto ergebnis = std::make_shared<std::pair<ZuordnungGeschrieben, QString>>(ZuordnungGeschrieben::Fehler, QString());
  const bool geaendert = std::exchange(ZuordnungGeaendert, false);
  const bool fertig = ZuordnungImFaden(QStringLiteral("Sichern... (Abbruch mit ESC)"),
                                       [ergebnis, datei, eintraege = TabelleB1->Eintraege(), dokuPfad = Haken.DokuPfad] {
                                         ergebnis->first =
                                             SchreibeZuordnungsDatei(datei, eintraege, dokuPfad, ergebnis->second);
                                       });
  if (!fertig || ergebnis->first == ZuordnungGeschrieben::Fehler) {
    ZuordnungGeaendert = ZuordnungGeaendert || geaendert;
    if (fertig) MeldeDateiSichernFehler(datei, ergebnis->second);
    return false;
  }
  if (TabelleB1AutoFitColumns && TabelleB1->GetFirst()) TabelleB1->AutoFitColumns();
  TabelleB1->viewport()->update();
  return true;
}

bool TDokuSuchen::ToolButton8Click() { return TabelleBSichern(); }

void TDokuSuchen::ToolButton9Click() {
  int typ = 1;
  const QString name = dialoge().speichereDatei(QStringLiteral("Dokumentenzuordnung sichern als ..."),
                                                GeladeneDokuDatei, Haken.DokuExt + u'|' + FilterAlleDateien, typ);
  if (name.isEmpty()) return;
  // Under another name a list read in part overwrites nothing of the file it came from.
  ZuordnungGanzGelesen();
  if (name != GeladeneDokuDatei) m_bNichtGanzGelesen = false;
  GeladeneDokuDatei = name;
  TabelleBSichern();
  SetzeGroupBoxBOCaption();
}

void TDokuSuchen::TabelleBAddEintrag(const QString& Stri, const QString& Bem) {
  if (!PfadZulaessig(Stri)) {
    Beep();  // a line break in the name would add lines to the file
    return;
  }
  TMySatzB s;
  if (!EintragAusPfad(Stri, s)) return;
  s.s[0] = Bem + s.s[0];
  TabelleB1->FuegeEin(nullptr, {s});
}

void TDokuSuchen::SetzeGroupBoxBOCaption() {
  if (GeladeneDokuDatei.isEmpty()) {
    GroupBoxBO->setTitle(QStringLiteral(" Keine Zuordnung "));
    return;
  }
  const QFontMetrics fm(GroupBoxBO->font());
  const QString vorne = QStringLiteral(" Zuordnung zu: ");
  // The path gets what the words and the frame leave of the width.
  const int raum = GroupBoxBO->width() - fm.horizontalAdvance(vorne + u' ') - 16;
  GroupBoxBO->setTitle(vorne + fm.elidedText(GeladeneDokuDatei, Qt::ElideMiddle, std::max(raum, 20)) + u' ');
}

// --- list behaviour -------------------------------------------------------------------

namespace {
bool hatSortBild(QAbstractItemModel* m, int spalte) {
  return !m->headerData(spalte, Qt::Horizontal, Qt::DecorationRole).isNull();
}
} // namespace

void TDokuSuchen::ErzeugeSpaltenMenue() {
  PopupMenuColum = new QMenu(this);
  PopupMenuColum->setObjectName(QStringLiteral("PopupMenuColum"));
  auto eintrag = [this](QMenu* m, const char* name, const QString& text, int tag) {
    QAction* a = m->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setData(tag);
    return a;
  };
  eintrag(PopupMenuColum, "SteigendSortieren1", QStringLiteral("Steigend Sortieren"), 1);
  eintrag(PopupMenuColum, "FallendSortieren1", QStringLiteral("Fallend Sortieren"), 2);
  eintrag(PopupMenuColum, "NichtSortieren1", QStringLiteral("Nicht Sortieren"), 3);
  QMenu* spezial = PopupMenuColum->addMenu(QStringLiteral("Sortieren Datum Spezial"));
  spezial->menuAction()->setObjectName(QStringLiteral("SortierenDatumSpezial1"));
  eintrag(spezial, "SteigendMonat1", QStringLiteral("Steigend Monat"), 11);
  eintrag(spezial, "FallendMonat1", QStringLiteral("Fallend Monat"), 12);
  eintrag(spezial, "SteigendTag1", QStringLiteral("Steigend Tag"), 13);
  eintrag(spezial, "FallendTag1", QStringLiteral("Fallend Tag"), 14);
  PopupMenuColum->addSeparator();
  const char* spalten[] = {"Dateiname", "Typ", "Im Ordner", "Ge\u00e4ndert", "Gr\u00f6\u00dfe", "Attribut",
                           "Pfad+Name", "Infos"};
  for (int i = 0; i < 8; ++i) {
    QAction* a = eintrag(PopupMenuColum, qPrintable(QStringLiteral("SpalteAnzeigen%1").arg(i + 1)),
                         QString::fromUtf8(spalten[i]), 100 + i);
    a->setCheckable(true);
  }
  PopupMenuColum->addSeparator();
  eintrag(PopupMenuColum, "SpaltenSichern1", QStringLiteral("Spaltenbreite und Anordnung sichern"), 4);
  eintrag(PopupMenuColum, "SpaltenStandard1", QStringLiteral("Spaltenbreite und Anordnung Standard"), 5);
  eintrag(PopupMenuColum, "OptimaleSpaltenbreite1", QStringLiteral("Optimale Spaltenbreite"), 6)->setCheckable(true);
  eintrag(PopupMenuColum, "StandardSpaltenbreite1", QStringLiteral("Standard Spaltenbreite"), 7)->setCheckable(true);
  PopupMenuColum->addSeparator();
  eintrag(PopupMenuColum, "Abbruch1", QStringLiteral("Abbruch"), 0);
  connect(PopupMenuColum, &QMenu::triggered, this, [this](QAction* a) { SortierenAuswahl1Click(a); });
}

void TDokuSuchen::SortierenAuswahl1Click(QAction* Eintrag) { PopupMenuColumAuswahl = Eintrag->data().toInt(); }

void TDokuSuchen::TabelleB1Einrichten() {
  TabelleB1->setDragEnabled(true);
  TabelleB1->setAcceptDrops(true);
  TabelleB1->viewport()->setAcceptDrops(true);
  TabelleB1->setDragDropMode(QAbstractItemView::DragDrop);
  TabelleB1->setDefaultDropAction(Qt::LinkAction);
  TabelleB1->OnGetText = std::bind_front(&TDokuSuchen::TabelleB1GetText, this);
  TabelleB1->OnGetImage = std::bind_front(&TDokuSuchen::TabelleB1GetImageIndexEx, this);
  TabelleB1->OnGetHint = std::bind_front(&TDokuSuchen::TabelleB1GetHint, this);
  TabelleB1->OnCompareNodes = std::bind_front(&TDokuSuchen::TabelleB1CompareNodes, this);
  TabelleB1->OnNewText = std::bind_front(&TDokuSuchen::TabelleB1NewText, this);
  // Only the display name is the user's to edit.
  TabelleB1->OnEditing = [](TVirtualStringTree*, TVirtualNode*, int spalte, bool& erlaubt) { erlaubt = spalte == 0; };
  TabelleB1->OnFocusChanged = [this](TVirtualStringTree*, TVirtualNode* node, int) { TabelleB1Change(node); };
  TabelleB1->OnKeyDown = std::bind_front(&TDokuSuchen::TabelleB1KeyDown, this);
  TabelleB1->OnKeyPress = std::bind_front(&TDokuSuchen::TabelleB1KeyPress, this);
  TabelleB1->OnKeyUp = std::bind_front(&TDokuSuchen::TabelleB1KeyUp, this);
  TabelleB1->OnMouseDown = std::bind_front(&TDokuSuchen::TabelleB1MouseDown, this);
  TabelleB1->OnDragOver = std::bind_front(&TDokuSuchen::TabelleB1DragOver, this);
  TabelleB1->OnDragDrop = std::bind_front(&TDokuSuchen::TabelleB1DragDrop, this);
  TabelleB1->OnHeaderClick = std::bind_front(&TDokuSuchen::TabelleB1HeaderClick, this);
  TabelleB1->OnHeaderMouseUp = std::bind_front(&TDokuSuchen::TabelleB1HeaderMouseUp, this);
  connect(TabelleB1, &QAbstractItemView::clicked, this, [this] { TabelleB1Click(TabelleB1); });
  connect(TabelleB1, &QTreeView::doubleClicked, this,
          [this] { TabelleB1DblClick(QApplication::keyboardModifiers()); });
  DesktopOeffnen = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  EigenschaftenZeigen = [this](const QString& pfad) { shellStarter().eigenschaften({pfad}, this); };
}

void TDokuSuchen::TabelleB1GetText(TVirtualStringTree*, TVirtualNode* Node, int Column, TTextArt, QString& CellText) {
  if (const TMySatzB* s = TTabelleB1::Satz(Node); s && Column >= 0 && Column < 3) CellText = s->s[Column];
}

QIcon TDokuSuchen::TabelleB1GetImageIndexEx(TVirtualStringTree*, TVirtualNode* Node, int Column, TBildArt) {
  const TMySatzB* s = TTabelleB1::Satz(Node);
  if (Column != 0 || !s || (s->s[2].isEmpty() && s->s[1].isEmpty())) return {};
  return TabelleB1->Symbol(Node);
}

void TDokuSuchen::TabelleB1GetHint(TVirtualStringTree*, TVirtualNode* Node, int Column, QString& HintText) {
  const TMySatzB* s = TTabelleB1::Satz(Node);
  if (!s || Column < 0 || Column > 2) return;
  QString tipp;
  try {
    if (Column == 0 && !IstFremderPfad(s->s[2])) tipp = InfoTipp(s->s[2] + s->s[1]);
  } catch (...) {
  }
  const QString& text = s->s[Column];
  const QRect zelle = TabelleB1->visualRect(TabelleB1->IndexVon(Node, Column));
  const int raum = zelle.width() - 8 - (Column == 0 ? 18 : 0);
  const bool passt = TabelleB1->fontMetrics().horizontalAdvance(text) <= raum &&
                     zelle.right() <= TabelleB1->viewport()->width() && zelle.left() >= 0;
  HintText = passt ? tipp : (tipp.isEmpty() ? text : text + QStringLiteral("\n\n") + tipp);
  TabelleB1->setStatusTip(passt ? QStringLiteral("Mit Shift Taste zu dem Ordner wechseln") : text);
}

int TDokuSuchen::TabelleB1CompareNodes(TVirtualStringTree*, TVirtualNode* Node1, TVirtualNode* Node2, int Column) {
  const TMySatzB *a = TTabelleB1::Satz(Node1), *b = TTabelleB1::Satz(Node2);
  return a && b ? VergleicheB(*a, *b, Column) : 0;
}

void TDokuSuchen::TabelleB1NewText(TVirtualStringTree*, TVirtualNode* Node, int Column, const QString& NewText) {
  TMySatzB* s = TTabelleB1::Satz(Node);
  if (!s || Column != 0) return;
  s->ImageIndex = -1;  // looked up again in any case
  if (!EintragsNameZulaessig(NewText)) {
    // A line break would add lines to the assignment file.
    Beep();
    return;
  }
  if (NewText.isEmpty() || NewText == s->s[0]) return;
  s->s[0] = NewText;
  ZuordnungGeaendert = true;
}

bool TDokuSuchen::ZeitVorschauAktiv() const { return VorschauBereich && VorschauBereich->AutoVorschauZeitAktiv; }

void TDokuSuchen::TabelleB1Click(QObject* Sender) {
  LastFocus = TabelleB1;
  TVirtualNode* erste = TabelleB1->GetFirstSelected();
  if (!erste) return;
  if (!PathExplorerVT1->isVisibleTo(this) && !ZeitVorschauAktiv() &&
      (QApplication::keyboardModifiers() & Qt::ShiftModifier))
    OrdnerAnzeigenClick();
  if (Sender) TabelleB1Change(erste);
}

void TDokuSuchen::TabelleB1Enter() { TabelleB1Click(nullptr); }

void TDokuSuchen::TabelleB1Change(TVirtualNode* Node) {
  // With Shift the folder tree goes to the entry's folder.
  const TMySatzB* s = TTabelleB1::Satz(Node);
  if (!s || s->s[2].isEmpty() || !(QApplication::keyboardModifiers() & Qt::ShiftModifier) ||
      !PathExplorerVT1->isVisibleTo(this) || ZeitVorschauAktiv())
    return;
  try {
    if (s->s[2] != PathExplorerVT1->AktFolder) PathExplorerVT1->SetPathFromName(false, s->s[2]);
  } catch (...) {
  }
}

void TDokuSuchen::SetzeSortBild(QTreeView* tabelle, int spalte, int richtung) {
  QAbstractItemModel* m = tabelle->model();
  QHeaderView* kopf = tabelle->header();
  for (int i = 0; i < m->columnCount(); ++i) {
    if (!hatSortBild(m, i)) continue;
    m->setHeaderData(i, Qt::Horizontal, QVariant(), Qt::DecorationRole);
    kopf->resizeSection(i, kopf->sectionSize(i) - doku::kSortBildBreite);
  }
  if (spalte < 0 || (richtung != 1 && richtung != 2)) return;
  m->setHeaderData(spalte, Qt::Horizontal, DokuBild(richtung == 1 ? 0 : 1), Qt::DecorationRole);
  kopf->resizeSection(spalte, kopf->sectionSize(spalte) + doku::kSortBildBreite);
}

void TDokuSuchen::SpaltenSichern(QTreeView* tabelle, const QString& abschnitt, bool autoBreite, bool mitSichtbar) {
  if (!UserIni) return;
  QHeaderView* kopf = tabelle->header();
  QList<SpaltenZustand> spalten;
  for (int i = 0; i < kopf->count(); ++i)
    spalten.append({i, kopf->visualIndex(i), kopf->sectionSize(i), !kopf->isSectionHidden(i),
                    hatSortBild(tabelle->model(), i)});
  SchreibeSpaltenAbschnitt(*UserIni, abschnitt, spalten, autoBreite, mitSichtbar);
  UserIni->UpdateFile();
}

void TDokuSuchen::SpaltenStandard(const QString& abschnitt) {
  if (UserIni) {
    UserIni->EraseSection(abschnitt);
    UserIni->UpdateFile();
  }
  MessageDlg(QStringLiteral("Damit die Standard Anordnung/Breite wieder aktiv wird, m\u00fcssen Sie das "
                            "Programm/Fenster neu \u00f6ffnen!"),
             dlg::Typ::Information, dlg::OK);
}

void TDokuSuchen::TabelleB1HeaderClick(int Spalte, Qt::MouseButton Knopf, Qt::KeyboardModifiers Tasten) {
  if (!TabelleB1->hasFocus()) TabelleB1->setFocus();
  if (Spalte < 0 || Spalte >= TabelleB1->ColumnCount() || (Tasten & Qt::ShiftModifier)) return;
  LastColumnClickB = Spalte;
  if (Knopf == Qt::RightButton) return;
  // A click while a sort runs counts from the order asked last: the same
  // column again reverses it.
  int folge = Spalte != LastSortB ? 1 : SortFolgeAufB;
  if (m_bSortFolgt)
    folge = Spalte == m_bSortFolgt->first && m_bSortFolgt->second == 1 ? 2 : 1;
  else if (m_bSort)
    folge = Spalte == m_bSort->spalte && m_bSort->richtung == Qt::AscendingOrder ? 2 : 1;
  SortiereB(Spalte, folge);
}

void TDokuSuchen::SortiereB(int spalte, int folge) {
  m_bSortFolgt = {spalte, folge};
  if (m_bSort) {
    m_bSort->stopp = true;
    return;
  }
  while (m_bSortFolgt && !m_geschlossen && !m_schliessenDanach) {
    std::tie(spalte, folge) = *std::exchange(m_bSortFolgt, std::nullopt);
    if (folge == 1 || folge == 2) {
      // Esc leaves the order, its arrow and the next click's direction as they were.
      if (!TabelleBSortieren(spalte, folge == 1 ? Qt::AscendingOrder : Qt::DescendingOrder)) continue;
      LastSortedB = spalte;
    } else {
      LastSortedB = -1;  // no sort: the present order stays
    }
    if (m_bLauf) m_bLauf->sortiert = true;
    LastSortB = spalte;
    SetzeSortBild(TabelleB1, spalte, folge);
    m_b1SortRichtung = folge;
    SortFolgeAufB = folge == 1 ? 2 : 1;
  }
  m_bSortFolgt.reset();
}

void TDokuSuchen::TabelleB1HeaderMouseUp(const QPoint& globalPos) {
  if (!TabelleB1->hasFocus()) TabelleB1->setFocus();
  PopupMenuColumAuswahl = -1;
  for (QAction* a : PopupMenuColum->findChildren<QAction*>()) {
    const int tag = a->data().toInt();
    if (tag >= 100) a->setVisible(false);
  }
  if (auto* spezial = PopupMenuColum->findChild<QAction*>(QStringLiteral("SortierenDatumSpezial1")))
    spezial->setVisible(false);
  for (QAction* a : PopupMenuColum->actions()) {
    if (a->data().toInt() == 6) a->setChecked(TabelleB1AutoFitColumns);
    if (a->data().toInt() == 7) a->setChecked(!TabelleB1AutoFitColumns);
    if (a->menu()) a->setVisible(false);
  }
  PopupMenuColum->exec(globalPos);
  TabelleB1SpaltenAuswahl(PopupMenuColumAuswahl);
  PopupMenuColumAuswahl = -1;
}

void TDokuSuchen::TabelleB1SpaltenAuswahl(int Auswahl) {
  QHeaderView* kopf = TabelleB1->header();
  switch (Auswahl) {
  case 1:
  case 2:
  case 3: SortiereB(LastColumnClickB, Auswahl); break;
  case 4: SpaltenSichern(TabelleB1, doku::kAbschnittDB1, TabelleB1AutoFitColumns, false); break;
  case 5: SpaltenStandard(doku::kAbschnittDB1); break;
  case 6:
    if (!TabelleB1AutoFitColumns || m_b1BreitenVorAnpassung.isEmpty()) {
      m_b1BreitenVorAnpassung.clear();
      for (int i = 0; i < kopf->count(); ++i) m_b1BreitenVorAnpassung.append(kopf->sectionSize(i));
    }
    TabelleB1->AutoFitColumns();
    TabelleB1AutoFitColumns = true;
    break;
  case 7:
    for (int i = 0; i < m_b1BreitenVorAnpassung.size() && i < kopf->count(); ++i)
      kopf->resizeSection(i, m_b1BreitenVorAnpassung[i]);
    TabelleB1AutoFitColumns = false;
    break;
  default: break;
  }
}

void TDokuSuchen::TabelleB1PasteVonClipboard() {
  const QMimeData* daten = QApplication::clipboard()->mimeData();
  if (!daten || !daten->hasUrls()) {
    Beep();
    return;
  }
  TabelleBEintragHinzufuegen(TabelleB1->FocusedNode(), daten->urls());
}

bool TDokuSuchen::TabelleBEintragHinzufuegen(TVirtualNode* Nach, const QList<QUrl>& Urls) {
  SetzeSanduhr(true);
  QList<TMySatzB> neu;
  bool abgewiesen = false;
  for (const QUrl& u : Urls) {
    const QString pfad = u.toLocalFile();
    TMySatzB s;
    if (!u.isLocalFile() || !PfadZulaessig(pfad)) {
      abgewiesen = true;  // a name that would break the file's lines, or too long
      continue;
    }
    if (EintragAusPfad(pfad, s)) neu.append(s);
  }
  if (abgewiesen || Urls.isEmpty()) Beep();
  if (!neu.isEmpty()) {
    TabelleB1->FuegeEin(Nach, neu);
    ZuordnungGeaendert = true;
  }
  SetzeSanduhr(false);
  return !neu.isEmpty();
}

void TDokuSuchen::TabelleB1DblClick(Qt::KeyboardModifiers Tasten) {
  if (VorschauBereich && !ZeitVorschauAktiv()) VorschauBereich->TimerV->stop();
  const TMySatzB* s = TTabelleB1::Satz(TabelleB1->FocusedNode());
  if (!s || TabelleB1->IsEditing() || TabelleB1->SelectedCount() == 0 || s->s[2].isEmpty()) return;
  const QString pfad = s->s[2] + s->s[1];
  if (Tasten & Qt::AltModifier) {
    if (EigenschaftenZeigen) EigenschaftenZeigen(pfad);
    return;
  }
  // The desktop's handler takes no working folder; the document opens where it lies.
  if (DesktopOeffnen) DesktopOeffnen(QUrl::fromLocalFile(pfad));
}

void TDokuSuchen::EintragausListeentfernen1Click() {
  if (QApplication::focusWidget() != TabelleB1 && LastFocus != TabelleB1) return;
  const std::vector<TVirtualNode*> weg = TabelleB1->GetSortedSelection();
  if (weg.empty()) return;
  TabelleB1->Entferne(weg);
  ZuordnungGeaendert = true;
  if (TVirtualNode* erste = TabelleB1->GetFirst()) TabelleB1->FokussiereAllein(erste);
}

void TDokuSuchen::TabelleB1DragDrop(QDropEvent* de) {
  TVirtualNode* ziel = TabelleB1->GetNodeAt(QPoint(0, int(de->position().y())));
  if (de->source() == TabelleB1) {
    if (TVirtualNode* fokus = TabelleB1->FocusedNode()) {
      TabelleB1->FokussiereAllein(TabelleB1->Verschiebe(fokus, ziel));
      ZuordnungGeaendert = true;
    }
  } else if (de->mimeData()->hasUrls()) {
    TabelleBEintragHinzufuegen(ziel, de->mimeData()->urls());
    // A sort under way sees the new rows itself and works its order out again.
    if (!m_bSort && LastSortedB != -1 && !TabelleB1->header()->isSectionHidden(LastSortedB))
      SortiereB(LastSortedB, m_b1SortRichtung == 2 ? 2 : 1);
  } else {
    Beep();
  }
  // The source is told nothing happened, so it never deletes or moves its files.
  de->setDropAction(Qt::IgnoreAction);
  de->accept();
}

void TDokuSuchen::TabelleB1DragOver(QDragMoveEvent* Ereignis) {
  // Inside the list a move, from elsewhere a link.
  Ereignis->setDropAction(Ereignis->source() == TabelleB1 ? Qt::MoveAction : Qt::LinkAction);
  Ereignis->accept();
}

bool TDokuSuchen::TabelleB1MouseDown(QMouseEvent* Ereignis) {
  if (Ereignis->button() != Qt::RightButton) return false;
  if (!TabelleB1->hasFocus()) TabelleB1->setFocus();
  if (TVirtualNode* n = TabelleB1->GetNodeAt(Ereignis->position().toPoint())) TabelleB1->FokussiereAllein(n);
  return true;
}

// Ctrl+C: the selected documents go to the clipboard as files, as the folder
// lists and the archive table give theirs, to be pasted in a file manager.
static void KopiereMarkierteDokumente(TTabelleB1* TabelleB1) {
  QStringList pfade;
  for (TVirtualNode* n : TabelleB1->GetSortedSelection()) {
    const TMySatzB* s = TTabelleB1::Satz(n);
    if (s && !s->s[2].isEmpty() && QFileInfo::exists(s->s[2] + s->s[1])) pfade << s->s[2] + s->s[1];
  }
  if (pfade.isEmpty()) {
    Beep();
    return;
  }
  DateienInZwischenablage(pfade, false);
}

bool TDokuSuchen::TabelleB1KeyDown(QKeyEvent* Ereignis) {
  const Qt::KeyboardModifiers m = Ereignis->modifiers();
  if (Ereignis->key() == Qt::Key_Return || Ereignis->key() == Qt::Key_Enter) {
    TabelleB1DblClick(m);
    return true;
  }
  if (Ereignis->key() == Qt::Key_Space && !(m & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
    if (TabelleB1->SelectedCount() > 0 && VorschauAnzeigen) VorschauAnzeigen(TabelleB1);
    return true;
  }
  if (Ereignis->key() == Qt::Key_V && m == Qt::ControlModifier) {
    TabelleB1PasteVonClipboard();
    return true;
  }
  if (Ereignis->key() == Qt::Key_C && m == Qt::ControlModifier) {
    KopiereMarkierteDokumente(TabelleB1);
    return true;
  }
  return false;
}

bool TDokuSuchen::TabelleB1KeyPress(QKeyEvent* Ereignis) {
  const QString t = Ereignis->text();
  if (t.size() != 1 || !IstSuchTaste(t[0]) || (Ereignis->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
    return false;
  QStringList namen;
  for (TVirtualNode* n = TabelleB1->GetFirst(); n; n = TabelleB1->GetNextSibling(n)) namen.append(TTabelleB1::Satz(n)->s[0]);
  const TVirtualNode* fokus = TabelleB1->FocusedNode();
  TVirtualNode* ziel = TabelleB1->Zeile(ErstbuchstabenSuche(namen, fokus ? fokus->Index : -1, t[0]));
  if (!ziel) {
    Beep();
    return true;
  }
  if (Ereignis->modifiers() & Qt::ShiftModifier) {
    TabelleB1->SetFocusedNode(ziel);
    TabelleB1->SetSelected(ziel, true);
  } else {
    TabelleB1->FokussiereAllein(ziel);
  }
  TabelleB1->ScrollIntoView(ziel, false);
  return true;
}

bool TDokuSuchen::TabelleB1KeyUp(QKeyEvent* Ereignis) {
  if (Ereignis->key() != Qt::Key_Delete) return false;
  EintragausListeentfernen1Click();
  return true;
}
