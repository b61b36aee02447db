// The filter and options panel of the folder list below the assignment list:
// folders on top, what the list shows, the file-type filter and the user's own
// extensions, each group savable as the list's default.
#include "docmanager/DokuSuchen.h"

#include "common/Mil_VAR.h"
#include "docmanager/BildZoom.h"
#include "docmanager/DokuListen.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "shell/OrdnerExplorerVT.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// The group has a fixed height, so these values must leave room for all of its controls. A filter
// control added in ErzeugeFilterPanel needs a larger open height.
constexpr int kFilterHoeheOffen = 236;  // px of the filter group with the type filter ticked
constexpr int kFilterHoeheZu = 54;
constexpr int kPanelHoeheMax = 375;
}  // namespace

void TDokuSuchen::ErzeugeFilterPanel() {
  // Gives a new widget its parent and object name and returns it with its own type. The parent
  // deletes it later, so none of these pointers is freed by hand.
  auto neu = [](auto* w, QWidget* eltern, const char* name) {
    w->setParent(eltern);
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  PanelOptionenVT = neu(new QFrame, this, "PanelOptionenVT");
  PanelOptionenVT->setFrameShape(QFrame::StyledPanel);
  PanelOptionenVT->setAutoFillBackground(true);
  PanelOptionenVT->setFixedWidth(250);
  PanelOptionenVT->hide();
  auto* aussen = new QVBoxLayout(PanelOptionenVT);
  aussen->setContentsMargins(2, 2, 2, 2);
  auto* kopf = new QHBoxLayout;
  kopf->addStretch(1);
  SpeedButton7 = neu(new QToolButton, PanelOptionenVT, "SpeedButton7");
  SpeedButton7->setText(QStringLiteral("X"));
  SpeedButton7->setToolTip(QStringLiteral("Erweiterte Optionen Schlie\u00dfen"));
  kopf->addWidget(SpeedButton7);
  aussen->addLayout(kopf);
  ScrollBox2 = neu(new QScrollArea, PanelOptionenVT, "ScrollBox2");
  ScrollBox2->setWidgetResizable(true);
  ScrollBox2->setFrameShape(QFrame::NoFrame);
  aussen->addWidget(ScrollBox2);
  auto* inhalt = new QWidget;
  auto* spalte = new QVBoxLayout(inhalt);
  spalte->setContentsMargins(0, 0, 0, 0);
  ScrollBox2->setWidget(inhalt);

  // Radio buttons exclude one another among siblings of the same parent. The two group boxes thus
  // keep the choice of what is listed apart from the choice of file types; under one parent,
  // picking "Nur Dateien listen" would clear the other choice.
  PanelSonstigeOptVT = neu(new QGroupBox(QStringLiteral("Liste")), inhalt, "PanelSonstigeOptVT");
  auto* sonst = new QVBoxLayout(PanelSonstigeOptVT);
  OrdnerObenListenVT = neu(new QCheckBox(QStringLiteral("Ordner oben listen")), PanelSonstigeOptVT, "OrdnerObenListenVT");
  OrdnerUndDateienListenVT = neu(new QRadioButton(QStringLiteral("Ordner und Dateien listen")), PanelSonstigeOptVT,
                                 "OrdnerUndDateienListenVT");
  NurDateienListenVT = neu(new QRadioButton(QStringLiteral("Nur Dateien listen")), PanelSonstigeOptVT, "NurDateienListenVT");
  NurOrdnerListenVT = neu(new QRadioButton(QStringLiteral("Nur Ordner listen")), PanelSonstigeOptVT, "NurOrdnerListenVT");
  VTSonstigeEinstellungenSichern1 =
      neu(new QPushButton(QStringLiteral("als Standard sichern")), PanelSonstigeOptVT, "VTSonstigeEinstellungenSichern1");
  for (QWidget* w : {static_cast<QWidget*>(OrdnerObenListenVT), static_cast<QWidget*>(OrdnerUndDateienListenVT),
                     static_cast<QWidget*>(NurDateienListenVT), static_cast<QWidget*>(NurOrdnerListenVT),
                     static_cast<QWidget*>(VTSonstigeEinstellungenSichern1)})
    sonst->addWidget(w);
  spalte->addWidget(PanelSonstigeOptVT);

  PanelVTFilter = neu(new QGroupBox(QStringLiteral("Filter")), inhalt, "PanelVTFilter");
  auto* filter = new QVBoxLayout(PanelVTFilter);
  CheckBoxDateiTypFilterVT = neu(new QCheckBox(QStringLiteral("Datei-Typ Filter")), PanelVTFilter, "CheckBoxDateiTypFilterVT");
  VTFilterAlleBekanntenDateien1 = neu(new QRadioButton(QStringLiteral("alle bekannten Dateienendungen")), PanelVTFilter,
                                      "VTFilterAlleBekanntenDateien1");
  VTFilterAlleMarkiertenTypen1 = neu(new QRadioButton(QStringLiteral("alle markierten Dateiendungen")), PanelVTFilter,
                                     "VTFilterAlleMarkiertenTypen1");
  filter->addWidget(CheckBoxDateiTypFilterVT);
  filter->addWidget(VTFilterAlleBekanntenDateien1);
  filter->addWidget(VTFilterAlleMarkiertenTypen1);
  // The order is binding: row i belongs to DateiTypFilterAngewaehlt[3 + i], so the text files are
  // at 3 and the user's own extensions at 9. Moving a row would give its tick another meaning.
  const char* const arten[][2] = {{"VTFilterAlleTextDateien1", "alle Text Dateien"},
                                  {"VTFilterAlleBildDateien1", "alle Bild Dateien"},
                                  {"VTFilterAllePDFDateien1", "alle PDF Dateien"},
                                  {"VTFilterAlleOLEDateien1", "alle OLE (Office) Dateien"},
                                  {"VTFilterAlleMediaDateien1", "alle Media Dateien"},
                                  {"VTFilterAlleZipDateien1", "alle ZIP Dateien"},
                                  {"VTFilterAlleAngegebenDateien1", "alle angegebenen Dateiendungen"}};
  for (int i = 0; i < 7; ++i) {
    VTFilterArten[i] = neu(new QCheckBox(QString::fromUtf8(arten[i][1])), PanelVTFilter, arten[i][0]);
    filter->addWidget(VTFilterArten[i]);
  }
  VTFilterEditAngegebeneDateien1 = neu(new QComboBox, PanelVTFilter, "VTFilterEditAngegebeneDateien1");
  VTFilterEditAngegebeneDateien1->setEditable(true);
  VTFilterEditAngegebeneDateien1->setToolTip(QStringLiteral("Dateifilter, getrennt mit , z.B \"PAS,DOC,JPG\""));
  VTFilterEditAngegebeneDateien1->lineEdit()->installEventFilter(this);
  filter->addWidget(VTFilterEditAngegebeneDateien1);
  VTFilterEinstellungenSichern1 =
      neu(new QPushButton(QStringLiteral("als Standard sichern")), PanelVTFilter, "VTFilterEinstellungenSichern1");
  filter->addWidget(VTFilterEinstellungenSichern1);
  filter->addStretch(1);
  spalte->addWidget(PanelVTFilter);
  spalte->addStretch(1);
  // The wheel over either group and its controls scrolls the panel (a combo box there must not step).
  for (QWidget* gruppe : {static_cast<QWidget*>(PanelSonstigeOptVT), static_cast<QWidget*>(PanelVTFilter)}) {
    gruppe->installEventFilter(this);
    // Runs after all controls exist, since findChildren sees only those already there. It reaches
    // the line edit a second time; Qt then moves the filter instead of adding it twice, so each
    // event still arrives once.
    for (QWidget* w : gruppe->findChildren<QWidget*>()) w->installEventFilter(this);
  }

  FilterVT1->setCheckable(true);
  // These connections use clicked, which setChecked() does not emit. FilterVT1Click can therefore
  // load the controls from the list without starting the handlers.
  connect(FilterVT1, &QToolButton::clicked, this, [this] { FilterVT1Click(); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
  connect(CheckBoxDateiTypFilterVT, &QCheckBox::clicked, this, [this] { CheckBoxDateiTypFilterVTClick(CheckBoxDateiTypFilterVT); });
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(VTFilterAlleBekanntenDateien1),
                             static_cast<QAbstractButton*>(VTFilterAlleMarkiertenTypen1)})
    connect(b, &QAbstractButton::clicked, this, [this] { VTFilterAlleBekanntenDateien1Click(); });
  for (QCheckBox* c : VTFilterArten) connect(c, &QCheckBox::clicked, this, [this] { VTFilterAlleBekanntenDateien1Click(); });
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(OrdnerObenListenVT), static_cast<QAbstractButton*>(OrdnerUndDateienListenVT),
                             static_cast<QAbstractButton*>(NurDateienListenVT), static_cast<QAbstractButton*>(NurOrdnerListenVT)})
    connect(b, &QAbstractButton::clicked, this, [this] { SetzeFilterVTClick(); });
  // currentTextChanged also fires when the program sets the text, unlike clicked. That is why
  // FilterVT1Click blocks the signals of this box while filling it.
  connect(VTFilterEditAngegebeneDateien1, &QComboBox::currentTextChanged, this, [this] { SetzeFilterVTClick(); });
  connect(VTSonstigeEinstellungenSichern1, &QPushButton::clicked, this, [this] { VTSonstigeEinstellungenSichern1Click(); });
  connect(VTFilterEinstellungenSichern1, &QPushButton::clicked, this, [this] { VTFilterEinstellungenSichern1Click(); });
  // The panel closes when the focus leaves it.
  m_fokusWechsel = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* jetzt) {
    // The new focus is null when the whole application loses it, and a popup such as the box's
    // drop-down list is a window of its own. Neither closes the panel; only a widget of this
    // window outside it does.
    if (PanelOptionenVT->isVisible() && jetzt && jetzt->window() == this && !PanelOptionenVT->isAncestorOf(jetzt))
      SpeedButton7Click();
  });
}

bool TDokuSuchen::FilterEreignis(QObject* obj, QEvent* ev) {
  // The test for PanelVTFilter covers events that arrive before the panel has been built.
  if (ev->type() == QEvent::Wheel && PanelVTFilter && obj->isWidgetType()) {
    auto* w = static_cast<QWidget*>(obj);
    for (QWidget* gruppe : {static_cast<QWidget*>(PanelSonstigeOptVT), static_cast<QWidget*>(PanelVTFilter)})
      if (w == gruppe || gruppe->isAncestorOf(w)) {
        OptionenRad(static_cast<QWheelEvent*>(ev));
        return true;
      }
  }
  if (!VTFilterEditAngegebeneDateien1 || obj != VTFilterEditAngegebeneDateien1->lineEdit() || ev->type() != QEvent::KeyPress)
    return false;
  auto* ke = static_cast<QKeyEvent*>(ev);
  // Returning true ends the event here, so neither the field nor the window acts on Return, Enter
  // or Escape typed into the extension text.
  if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Escape) return true;
  const QString t = ke->text();
  // Arrow and function keys have an empty text and pass. One typed character is checked, and a
  // forbidden one is dropped with a beep before it reaches the field.
  if (t.size() == 1 && IstVerboteneEndungsTaste(t[0])) {
    Beep();
    return true;
  }
  return false;
}

void TDokuSuchen::OptionenRad(QWheelEvent* e) {
  e->accept();
  QScrollBar* v = ScrollBox2->verticalScrollBar();
  QScrollBar* h = ScrollBox2->horizontalScrollBar();
  const int rasten = RadRasten(m_optionenRadRest, e->angleDelta());
  const Qt::KeyboardModifiers m = e->modifiers();
  for (int i = 0; i < qAbs(rasten); ++i) {
    // A negative count means the wheel was turned towards the user, which scrolls down. With -2
    // notches, no modifier and a single step of 20, the value grows by 2 * 3 * 20 = 120. The
    // scroll bar limits it to its range.
    const int runter = rasten < 0 ? 1 : -1;
    // Shift whatever else is held, then Ctrl, then Alt.
    if (m & Qt::ShiftModifier) h->setValue(h->value() + runter * h->singleStep());
    else if (m & Qt::ControlModifier) v->setValue(v->value() + runter * v->pageStep());
    else if (m & Qt::AltModifier) v->setValue(runter > 0 ? v->maximum() : v->minimum());
    else v->setValue(v->value() + runter * 3 * v->singleStep());
  }
}

void TDokuSuchen::FilterVT1Click() {
  // The value 1 ties the panel to the list below the assignments. The other handlers return early
  // without it, so it has to be set before they are called further down.
  FilterVT1ActiveVT = 1;
  if (PanelOptionenVT->isVisible()) {
    SpeedButton7Click();
    return;
  }
  TOrdnerExplorerVT* l = OrdnerExplorerVT1;
  // The controls are loaded from the list each time the panel opens, so the list's fields are the
  // real state and the panel only shows them.
  OrdnerObenListenVT->setChecked(l->Leser.OrdnerObenListenVT);
  const int was = l->Leser.Filter.OrdnerUndDateienListenVT;
  (was == 2 ? NurOrdnerListenVT : was == 1 ? NurDateienListenVT : OrdnerUndDateienListenVT)->setChecked(true);
  CheckBoxDateiTypFilterVT->setChecked(l->Leser.Filter.DateiTypFilter);
  VTFilterAlleBekanntenDateien1->setChecked(l->DateiTypFilterAngewaehlt[1]);
  VTFilterAlleMarkiertenTypen1->setChecked(l->DateiTypFilterAngewaehlt[2]);
  for (int i = 0; i < 7; ++i) VTFilterArten[i]->setChecked(l->DateiTypFilterAngewaehlt[3 + i]);
  VTFilterEditAngegebeneDateien1->blockSignals(true);
  VTFilterEditAngegebeneDateien1->setEditText(l->VTFilterEditAngegebeneDateien);
  VTFilterEditAngegebeneDateien1->blockSignals(false);
  OrdnerExplorerVT1Enter();
  l->setFocus();
  // The button is checkable, so the click has already flipped it. It is set back to tell whether a
  // filter is active, not whether the panel is open.
  FilterVT1->setChecked(was > 0 || l->Leser.Filter.DateiTypFilter);
  // Both handlers run while the panel is still hidden: they set size, visibility and colours, but
  // SetzeFilterVTClick returns at its visibility test. Opening the panel therefore does not read
  // the folder again. Moving show() above them would.
  CheckBoxDateiTypFilterVTClick(nullptr);
  VTFilterAlleBekanntenDateien1Click();
  PanelOptionenVT->show();
  PanelOptionenVT->raise();
  // The focus goes into the panel last, because a hidden widget can't take it and the panel closes
  // once the focus is on another widget of the window.
  OrdnerObenListenVT->setFocus();
}

// Without a sender only the layout is refreshed; with the check box as sender, a real click, the
// filter is applied too.
void TDokuSuchen::CheckBoxDateiTypFilterVTClick(QObject* Sender) {
  if (FilterVT1ActiveVT != 1) return;
  const QPoint unten = FilterVT1->mapTo(this, QPoint(0, FilterVT1->height()));
  PanelOptionenVT->move(unten.x() + 4, unten.y());
  const bool offen = CheckBoxDateiTypFilterVT->isChecked();
  // setFixedHeight takes effect at once, so the height() read further down already returns 236 or
  // 54.
  PanelVTFilter->setFixedHeight(offen ? kFilterHoeheOffen : kFilterHoeheZu);
  // Without the type filter only the check box and the save button show.
  for (QWidget* w : {static_cast<QWidget*>(VTFilterAlleBekanntenDateien1), static_cast<QWidget*>(VTFilterAlleMarkiertenTypen1),
                     static_cast<QWidget*>(VTFilterEditAngegebeneDateien1)})
    w->setVisible(offen);
  for (QCheckBox* c : VTFilterArten) c->setVisible(offen);
  // The smallest of three heights wins: the content, 375, and the room down to the window's edge
  // less 15. With the first group at 140 and the button at 20, the open filter needs 140 + 236 + 5
  // + 20 + 8 = 409 and gets 375, so the panel scrolls; closed it needs 227 and gets that.
  const int hoehe = std::min({PanelSonstigeOptVT->sizeHint().height() + PanelVTFilter->height() + 5 + SpeedButton7->height() + 8,
                              kPanelHoeheMax, height() - unten.y() - 15});
  // In a very low window the remaining room can be tiny or negative; 60 keeps the close button
  // within reach.
  PanelOptionenVT->setFixedHeight(std::max(hoehe, 60));
  ScrollBox2->ensureWidgetVisible(VTFilterEinstellungenSichern1);
  if (Sender == CheckBoxDateiTypFilterVT) SetzeFilterVTClick();
}

void TDokuSuchen::VTFilterAlleBekanntenDateien1Click() {
  const bool markierte = VTFilterAlleMarkiertenTypen1->isChecked();
  bool eineArt = false;
  // The loop goes through all the boxes even after a ticked one is found, because each must be
  // enabled or disabled. Disabled boxes keep their ticks for the next time.
  for (QCheckBox* c : VTFilterArten) {
    c->setEnabled(markierte);
    eineArt = eineArt || c->isChecked();
  }
  VTFilterEditAngegebeneDateien1->setEnabled(markierte);
  // Marked kinds without a ticked kind: the radio button turns red.
  QPalette p = VTFilterAlleMarkiertenTypen1->palette();
  // The normal colour comes from the application's palette, since the button's own may still hold
  // the red of an earlier call.
  p.setColor(QPalette::WindowText, markierte && !eineArt ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::WindowText));
  VTFilterAlleMarkiertenTypen1->setPalette(p);
  SetzeFilterVTClick();
}

void TDokuSuchen::SetzeFilterVTClick() {
  // A hidden panel changes nothing in the list. FilterVT1Click relies on this while it sets up the
  // controls.
  if (!PanelOptionenVT->isVisible() || FilterVT1ActiveVT != 1) return;
  TOrdnerExplorerVT* l = OrdnerExplorerVT1;
  l->Leser.OrdnerObenListenVT = OrdnerObenListenVT->isChecked();
  // Radio buttons to number: folders only gives 2, files only 1, everything else 0. FilterVT1Click
  // maps the same numbers back.
  l->Leser.Filter.OrdnerUndDateienListenVT = NurOrdnerListenVT->isChecked() ? 2 : NurDateienListenVT->isChecked() ? 1 : 0;
  l->Leser.Filter.DateiTypFilter = CheckBoxDateiTypFilterVT->isChecked();
  l->DateiTypFilterAngewaehlt[1] = VTFilterAlleBekanntenDateien1->isChecked();
  l->DateiTypFilterAngewaehlt[2] = VTFilterAlleMarkiertenTypen1->isChecked();
  for (int i = 0; i < 7; ++i) l->DateiTypFilterAngewaehlt[3 + i] = VTFilterArten[i]->isChecked();
  l->VTFilterEditAngegebeneDateien = VTFilterEditAngegebeneDateien1->currentText();
  // Has to follow the assignments above, as it reads the ticks and the extension text from the
  // list, and has to come before the reload, which filters by its result.
  SetzeFilterStringVT(l);
  FilterVT1->setChecked(l->Leser.Filter.OrdnerUndDateienListenVT > 0 || l->Leser.Filter.DateiTypFilter);
  // The tree's folder is read again into the list, without a history entry.
  PathExplorerVT1FocusChanged();
}

// The focus is given back before the panel is hidden, since hiding a focused widget makes Qt
// choose the next one itself. The focus change can call this method again from within; that inner
// call already hides the panel, and the second hide() has no effect.
void TDokuSuchen::SpeedButton7Click() {
  try {
    SetzeLastFocus();
  } catch (...) {
  }
  // A click on the checkable button has flipped it, so its state is derived from the list's filter
  // once more.
  if (FilterVT1ActiveVT == 1)
    FilterVT1->setChecked(OrdnerExplorerVT1->Leser.Filter.OrdnerUndDateienListenVT > 0 ||
                          OrdnerExplorerVT1->Leser.Filter.DateiTypFilter);
  PanelOptionenVT->hide();
}

void TDokuSuchen::VTSonstigeEinstellungenSichern1Click() {
  if (FilterVT1ActiveVT != 1) return;
  // The argument picks the group to save: 1 for the list options, 2 for the file-type filter in
  // the next method. Neither button stores the other's settings.
  OrdnerExplorerVT1->SichereFilterUndEinstellungen(1);
  if (UserIni) UserIni->UpdateFile();
}

void TDokuSuchen::VTFilterEinstellungenSichern1Click() {
  if (FilterVT1ActiveVT != 1) return;
  OrdnerExplorerVT1->SichereFilterUndEinstellungen(2);
  // The settings object holds its values in memory; UpdateFile writes them out now instead of
  // leaving them to a later save.
  if (UserIni) UserIni->UpdateFile();
}
