/*
 * Runs the input dialog for one function of the table. Each regular show starts FormShow, which
 * resets the rows and fills them from the record at AktPosA, so TabelleAS and AktPosA must be set
 * before the dialog is shown. After that, changes in a field go to ActionList1Update, which reads
 * the widgets back, has the text built, refreshes the preview and enables or disables the accept
 * button. Keys and focus changes of the fields pass through eventFilter, which filters characters,
 * moves between rows and checks an edit when it is left. ErgebnisString holds the result after
 * acceptance.
 */
#include "editor/FunktionsEingabeDialog.h"

#include "platform/Dialoge.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 6950;

QLabel* farbLabel(QWidget* parent, const char* farbe, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(parent);
  l->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(farbe)));
  l->setAlignment(a);
  return l;
}
}  // namespace

// Creates all rows once; FormShow reuses them and shows as many as the function needs. The widgets
// belong to their Qt parents, so nothing here deletes them.
TFunktionEingabe1::TFunktionEingabe1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FunktionEingabe1"));
  setWindowTitle(QStringLiteral("Funktionen Eingabedialog"));
  auto* l = new QVBoxLayout(this);
  LabelFU1 = new QLabel(this);
  QFont fett = LabelFU1->font();
  fett.setBold(true);
  LabelFU1->setFont(fett);
  LabelBE1 = new QLabel(this);
  l->addWidget(LabelFU1);
  l->addWidget(LabelBE1);
  auto* flaeche = new QScrollArea(this);
  flaeche->setWidgetResizable(true);
  auto* inhalt = new QWidget;
  auto* zeilen = new QVBoxLayout(inhalt);
  for (int z = 0; z < kMaxEingabeZeilen; ++z) {
    Zeile& r = Zeilen[z];
    r.Panel = new QWidget(inhalt);
    r.Panel->setObjectName(QStringLiteral("Panel%1").arg(z + 1));
    auto* g = new QGridLayout(r.Panel);
    g->setContentsMargins(2, 2, 2, 2);
    r.LabelS = farbLabel(r.Panel, "purple");
    r.LabelI = new QLabel(r.Panel);
    r.LabelB = farbLabel(r.Panel, "blue", Qt::AlignRight | Qt::AlignVCenter);
    r.Edit = new QLineEdit(r.Panel);
    r.Edit->setObjectName(QStringLiteral("Edit%1").arg(z + 1));
    r.Liste = new QComboBox(r.Panel);
    r.Liste->setObjectName(QStringLiteral("ComboBox%1").arg(z + 1));
    // The same column widths in every row, so the fields line up.
    r.LabelS->setMinimumWidth(140);
    r.LabelB->setMinimumWidth(50);
    r.LabelM = farbLabel(r.Panel, "red");
    r.LabelM->setMinimumWidth(10);
    r.LabelE = farbLabel(r.Panel, "blue");
    g->addWidget(r.LabelI, 0, 2, 1, 3);
    g->addWidget(r.LabelS, 1, 0);
    g->addWidget(r.LabelB, 1, 1);
    g->addWidget(r.Edit, 1, 2);
    // Shares the grid cell with the edit. FormShow makes one of the two visible, and that
    // visibility later tells which kind of row it is.
    g->addWidget(r.Liste, 1, 2);
    g->addWidget(r.LabelM, 1, 3);
    g->addWidget(r.LabelE, 1, 4);
    g->setColumnStretch(2, 1);
    zeilen->addWidget(r.Panel);
    r.Edit->installEventFilter(this);
    r.Liste->installEventFilter(this);
    connect(r.Edit, &QLineEdit::textChanged, this, [this] { ActionList1Update(); });
    connect(r.Liste, &QComboBox::currentIndexChanged, this, [this] { ActionList1Update(); });
  }
  zeilen->addStretch(1);
  flaeche->setWidget(inhalt);
  l->addWidget(flaeche, 1);
  auto* legende = farbLabel(this, "red");
  legende->setText(QStringLiteral("* = Muss Eingabe"));
  l->addWidget(legende);
  auto* vorschau = new QHBoxLayout;
  vorschau->addWidget(new QLabel(QStringLiteral("Vorschau:"), this));
  LabelVorschau = new QLabel(this);
  LabelVorschau->setObjectName(QStringLiteral("LabelVorschau"));
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  mono.setBold(true);
  LabelVorschau->setFont(mono);
  vorschau->addWidget(LabelVorschau, 1);
  l->addLayout(vorschau);
  auto* knoepfe = new QHBoxLayout;
  const auto knopf = [&](const char* name, const QString& text, const QString& hinweis) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hinweis);
    // In a QDialog push buttons are auto-default, and Enter in a field would then press one of
    // them instead of moving to the next row.
    b->setAutoDefault(false);
    knoepfe->addWidget(b);
    return b;
  };
  BitBtn4 = knopf("BitBtn4", QStringLiteral("Hilfe (F1)"), QStringLiteral("Hilfestellung zum Programm aufrufen"));
  BitBtn12 = knopf("BitBtn12", QStringLiteral("(F8)"), QStringLiteral("Rechner"));
  knoepfe->addStretch(1);
  BitBtn1 = knopf("BitBtn1", QStringLiteral("Abbrechen (ESC)"), QStringLiteral("Eingaben verwerfen, Dialog schlie\u00dfen"));
  BitBtn2 = knopf("BitBtn2", QStringLiteral("\u00dcbernehmen (F2)"), QStringLiteral("Eingaben \u00fcbernehmen, Dialog schlie\u00dfen"));
  l->addLayout(knoepfe);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn12, &QPushButton::clicked, this, [this] {
    if (RechnerZeigen) RechnerZeigen();
  });
  resize(560, 520);
}

void TFunktionEingabe1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Going on would run FormShow and wipe what the user has typed.
  if (e->spontaneous()) return;
  // To the right of the main window, vertically centred on its monitor.
  if (QWidget* haupt = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect m = haupt->screen() ? haupt->screen()->availableGeometry() : QRect();
    // The right edges end 5 pixels apart: a main window at x 100 with width 1000 and a dialog 560
    // wide give x 535.
    move(haupt->x() + haupt->width() - width() - 5, (m.height() - height() - 30) / 2);
  }
  FormShow();
}

void TFunktionEingabe1::FormShow() {
  ErgebnisString.clear();
  m_zeilen = 0;
  TextBlockAktiv = false;
  m_selbstUebernommen = false;
  // Points into the caller's table, not at a copy, so the table must not be changed in size or
  // destroyed while the dialog is in use. A missing table or an index out of range gives null, and
  // ActionList1Update then does nothing.
  m_satz = TabelleAS && AktPosA >= 0 && AktPosA < TabelleAS->size() ? &(*TabelleAS)[AktPosA] : nullptr;
  for (Zeile& r : Zeilen) {
    r.Panel->setVisible(false);
    // Signals are blocked while fields are reset or filled, because each change would otherwise
    // call ActionList1Update with half-filled rows.
    r.Edit->blockSignals(true);
    r.Edit->clear();
    r.Edit->setReadOnly(false);
    r.Edit->setVisible(true);
    r.Edit->blockSignals(false);
    r.Liste->blockSignals(true);
    r.Liste->clear();
    r.Liste->setVisible(false);
    r.Liste->blockSignals(false);
  }
  if (!m_satz) return;
  const ASatz& s = *m_satz;
  LabelFU1->setText(s[kFeldName]);
  LabelBE1->setText(s[kFeldBeschreibung]);
  for (int j = 0; j < kEditorArgumente; ++j) {
    const auto f = [&](int k) { return s[ArgFeld(j, k)]; };
    // Wholly empty arguments take no row, so shown rows close up: with arguments 0 and 2 filled,
    // argument 2 lands in row 1. Row numbers are therefore not argument numbers.
    if (f(afBeschreibung).isEmpty() && f(afBeginn).isEmpty() && f(afEingabe).isEmpty() && f(afInfo).isEmpty() &&
        f(afEnde).isEmpty())
      continue;
    const int typ = EingabeTypNummer(f(afTyp));
    const int art = EingabeArtNummer(f(afArt));
    if (typ == kTypTextBlock) TextBlockAktiv = true;
    // The index stays in range as long as kEditorArgumente is not larger than the number of rows
    // built in the constructor.
    Zeile& r = Zeilen[m_zeilen++];
    r.Panel->setVisible(true);
    r.LabelS->setText(f(afBeschreibung));
    r.LabelB->setText(f(afBeginn));
    r.LabelE->setText(f(afEnde));
    // The asterisk is more than decoration: ActionList1Update reads it back to learn that the row
    // is mandatory.
    r.LabelM->setText(art == 0 ? QStringLiteral("*") : QString());
    r.Edit->blockSignals(true);
    if ((typ >= 0 && typ <= 8) || typ == kTypTextBlock) {
      r.Edit->setText(f(afEingabe));
      r.Typ = typ;
    } else if (typ >= 9 && typ <= 11) {
      r.Edit->clear();
      r.Edit->setVisible(false);
      r.Liste->setVisible(true);
      r.Typ = typ;
      r.Liste->blockSignals(true);
      // Types 9, 10 and 11 use the lists 0, 1 and 2.
      r.Liste->addItems(AuswahlListenEintraege(AuswahlListen[typ - 9], art == 0));
      // Filling an empty combo box selects its first entry, so the index is set explicitly.
      // Without a default it becomes -1, and a mandatory list then waits for a choice. A default
      // is matched by prefix, so a bare value finds the entry with its remark.
      r.Liste->setCurrentIndex(f(afEingabe).isEmpty() ? -1
                                                      : SucheComboBoxXIndexOf(AuswahlListenEintraege(
                                                                                  AuswahlListen[typ - 9], art == 0),
                                                                              f(afEingabe)));
      r.Liste->blockSignals(false);
    }
    r.Edit->setReadOnly(art == 2);
    r.Edit->blockSignals(false);
    r.LabelI->setText(f(afInfo) + QStringLiteral(" (") + f(afTyp) + u')');
  }
  if (m_zeilen == 0)
    MessageDlg(QStringLiteral("Fehler im Funktionsaufbau, Keine Eingabe erforderlich!"), dlg::Typ::Fehler, dlg::OK);
  else
    FokusAufZeile(0, false);
  // Needed once by hand, since filling the rows sent no signals.
  ActionList1Update();
}

// Reads the state of the rows from the widgets each time, so there is no second copy of the input
// to keep in step. It runs on each change of a field and again before acceptance.
void TFunktionEingabe1::ActionList1Update() {
  if (!m_satz) return;
  QList<TEingabeZeile> zeilen;
  for (int z = 0; z < m_zeilen; ++z) {
    const Zeile& r = Zeilen[z];
    TEingabeZeile e;
    e.Beginn = r.LabelB->text();
    e.Ende = r.LabelE->text();
    e.Muss = r.LabelM->text() == QLatin1String("*");
    // isVisibleTo asks whether the list would show if the dialog did, so the answer does not
    // depend on the dialog being on screen already.
    e.IstListe = r.Liste->isVisibleTo(this);
    e.Text = e.IstListe ? r.Liste->currentText() : r.Edit->text();
    e.NurLesen = r.Edit->isReadOnly();
    e.ListeGewaehlt = r.Liste->currentIndex() >= 0;
    e.ListeOffen = r.Liste->view() && r.Liste->view()->isVisible();
    zeilen.append(e);
  }
  const TEingabeErgebnis e = BaueFunktionsEingabe((*m_satz)[kFeldName], zeilen, TextBlockAktiv);
  BitBtn2->setEnabled(e.OKAktiv());
  if (!e.OKAktiv()) BitBtn2->setDefault(false);
  LabelVorschau->setText(e.Vorschau());
  // While the input is incomplete the last complete text stays in ErgebnisString; the disabled
  // button keeps BitBtn2Click from accepting it.
  if (e.OKAktiv()) ErgebnisString = e.ErgebnisString();
  // With nothing to fill in, the dialog accepts itself. The flag is set first because BitBtn2Click
  // calls this method again and would start another timer. The zero timer lets the current event,
  // such as the show event, finish before the dialog closes, and visibility is tested again in
  // case it was closed meanwhile.
  if (e.AlleFest && !m_selbstUebernommen && isVisible()) {
    m_selbstUebernommen = true;
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) BitBtn2Click();
    });
  }
}

// Returns true when the field may be left. Edits that are not in one of the rows pass too, so
// callers can hand over whichever edit has the focus.
bool TFunktionEingabe1::PruefeEingabe(QLineEdit* edit) {
  const int z = ZeileVon(edit);
  // Fields of kind "Keine Eingabe" are not the user's to correct: checking them
  // could only repeat the same message.
  if (z < 0 || edit->isReadOnly() || m_pruefungLaeuft) return true;
  const QString meldung = PruefeEingabeText(Zeilen[z].Typ, edit->text());
  if (meldung.isEmpty()) return true;
  // The message box can set off further focus events that lead back here; the flag lets those pass
  // instead of stacking a second message.
  m_pruefungLaeuft = true;
  MessageBoxText(meldung, QStringLiteral("Fehler"), dlg::Typ::Fehler, dlg::OK);
  m_pruefungLaeuft = false;
  edit->setFocus();
  return false;
}

void TFunktionEingabe1::BitBtn2Click() {
  // Brings the button state and ErgebnisString up to date before either is relied on.
  ActionList1Update();
  if (!BitBtn2->isEnabled()) return;
  // F2 and Enter accept without moving the focus, so the check on leaving the field has not run
  // for the current edit.
  if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && !PruefeEingabe(edit)) return;
  accept();
}

int TFunktionEingabe1::ZeileVon(QObject* feld) const {
  for (int z = 0; z < kMaxEingabeZeilen; ++z)
    if (Zeilen[z].Edit == feld || Zeilen[z].Liste == feld) return z;
  return -1;
}

// A row number out of range is ignored, which also covers a dialog without rows. With oeffnen set,
// a list that still has no text drops down at once so the user can choose.
void TFunktionEingabe1::FokusAufZeile(int z, bool oeffnen) {
  if (z < 0 || z >= m_zeilen) return;
  QWidget* ziel = Zeilen[z].Liste->isVisibleTo(this) ? static_cast<QWidget*>(Zeilen[z].Liste) : Zeilen[z].Edit;
  ziel->setFocus();
  if (auto* liste = qobject_cast<QComboBox*>(ziel); oeffnen && liste && liste->currentText().isEmpty() && isVisible())
    liste->showPopup();
}

// Up and Down wrap around: with 4 rows, Down in row 3 goes to row 0 and Up in row 0 goes to row 3.
// Enter shares the default branch with Down.
void TFunktionEingabe1::WandernFunktionen(QWidget* feld, int taste) {
  const int z = ZeileVon(feld);
  switch (taste) {
    case Qt::Key_PageUp: FokusAufZeile(0); break;
    case Qt::Key_PageDown: FokusAufZeile(m_zeilen - 1); break;
    case Qt::Key_Up: FokusAufZeile(z <= 0 ? m_zeilen - 1 : z - 1); break;
    default: FokusAufZeile(z + 1 >= m_zeilen ? 0 : z + 1); break;
  }
}

bool TFunktionEingabe1::eventFilter(QObject* o, QEvent* e) {
  const int z = ZeileVon(o);
  if (z < 0) return QDialog::eventFilter(o, e);
  if (e->type() == QEvent::FocusOut) {
    const auto grund = static_cast<QFocusEvent*>(e)->reason();
    if (auto* edit = qobject_cast<QLineEdit*>(o);
        edit && grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason)
      PruefeEingabe(edit);
  } else if (e->type() == QEvent::FocusIn) {
    // Makes the accept button the default in the last row only; in earlier rows Enter is meant to
    // move on.
    if (BitBtn2->isEnabled()) BitBtn2->setDefault(z == m_zeilen - 1);
  } else if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const int taste = k->key();
    // Handled before the field sees them. Returning true ends the event here, so the action does
    // not run a second time through the parent.
    if (taste == Qt::Key_F2 || taste == Qt::Key_Escape || taste == Qt::Key_F8) {
      keyPressEvent(k);
      return true;
    }
    auto* liste = qobject_cast<QComboBox*>(o);
    const bool offen = liste && liste->view() && liste->view()->isVisible();
    // The keypad modifier is deliberately not in the mask, since Enter on the number pad carries
    // it and must work like Return.
    if (!(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
      const bool enter = taste == Qt::Key_Return || taste == Qt::Key_Enter;
      if (enter && z == m_zeilen - 1 && BitBtn2->isEnabled()) {
        BitBtn2Click();
        return true;
      }
      // An open list keeps Up, Down and Enter for its own selection; otherwise these keys change
      // rows.
      if (!(offen && (taste == Qt::Key_Up || taste == Qt::Key_Down || enter)) &&
          (taste == Qt::Key_Up || taste == Qt::Key_Down || enter || taste == Qt::Key_PageUp ||
           taste == Qt::Key_PageDown)) {
        WandernFunktionen(static_cast<QWidget*>(o), taste);
        return true;
      }
    }
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && !k->text().isEmpty() && !edit->isReadOnly()) {
      const QChar c = k->text().at(0);
      // Control characters outside these five, such as Tab, skip the filter and keep their normal
      // effect.
      if (c.unicode() >= 32 || c.unicode() == 3 || c.unicode() == 8 || c.unicode() == 22 || c.unicode() == 24 ||
          c.unicode() == 26) {
        const QChar erlaubt = FilterEingabeTaste(Zeilen[z].Typ, c, KommaAlsPunkt);
        if (erlaubt.isNull()) {
          if (c.unicode() >= 32) Beep();
          return true;
        }
        // The event still carries the typed comma, so the point is inserted by hand and the event
        // dropped. Like typing, insert replaces a selection.
        if (erlaubt != c) {
          edit->insert(QString(erlaubt));
          return true;
        }
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

// Reached from eventFilter for keys in a row, and directly when the focus is elsewhere in the
// dialog, such as on a button. F2, Escape and F8 return without the base class, so Escape takes
// the same path as the cancel button.
void TFunktionEingabe1::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F2:
      if (BitBtn2->isEnabled()) BitBtn2Click();
      return;
    case Qt::Key_Escape:
      BitBtn1Click();
      return;
    case Qt::Key_F8:
      if (RechnerZeigen) RechnerZeigen();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
