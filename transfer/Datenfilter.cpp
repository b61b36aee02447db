/*
 * Edits a search-and-replace filter as a table of pairs. The table is two list widgets side by
 * side: row i of ListBox1 is the search text and row i of ListBox2 its replacement, so both must
 * keep the same length and the same current row. Two edit fields show the current row and write
 * typed text straight back into it. BearbeiteDatenfilter splits the filter into rows, runs the
 * dialog and joins the rows again after acceptance. The flag m_synchronisiere keeps the lists'
 * selection signals from answering each other.
 */
#include "transfer/Datenfilter.h"

#include "common/DateiVorlage.h"
#include "platform/Dialoge.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QChar kSZZeichen = QChar(0x0160);  // "Š", may stand for "$" in hex groups
// Name of the dynamic property that holds a widget's help context; the constructor sets it and
// eventFilter reads it back.
const char* const kHilfeKontextEigenschaft = "hilfeKontext";

QPushButton* knopf(QWidget* parent, const char* name, const QString& text, bool nimmtFokus = true) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  // The insert buttons leave the focus in the edit field whose caret they write at.
  if (!nimmtFokus) b->setFocusPolicy(Qt::NoFocus);
  return b;
}

} // namespace

TDatenfilter1::TDatenfilter1(const TransferUmgebung& Umgebung, QWidget* parent)
    : QDialog(parent), m_umgebung(Umgebung) {
  setWindowTitle(QStringLiteral("Datenfilter bearbeiten / erstellen"));
  setObjectName(QStringLiteral("Datenfilter1"));

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox2 = new QListWidget(this);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  EditSuch = new QLineEdit(this);
  EditSuch->setObjectName(QStringLiteral("EditSuch"));
  EditErsetz = new QLineEdit(this);
  EditErsetz->setObjectName(QStringLiteral("EditErsetz"));
  for (QListWidget* l : {ListBox1, ListBox2}) {
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);  // long entries scroll sideways
    l->setSelectionMode(QAbstractItemView::SingleSelection);
  }

  BitBtnNeu = knopf(this, "BitBtnNeu", QStringLiteral("Neu"));
  BitBtnLoeschen = knopf(this, "BitBtnLoeschen", QStringLiteral("Löschen"));
  BitBtnNachUnten = knopf(this, "BitBtnNachUnten", QStringLiteral("nach unten"));
  BitBtnNachOben = knopf(this, "BitBtnNachOben", QStringLiteral("nach oben"));
  BitBtnSZZeichen = knopf(this, "BitBtnSZZeichen", QString(kSZZeichen), false);
  BitBtnPlatzhalter = knopf(this, "BitBtnPlatzhalter", kPlatzhalter, false);
  BitBtnUebernehmen = knopf(this, "BitBtnUebernehmen", QStringLiteral("Übernehmen (F2)"));
  BitBtnAbbrechen = knopf(this, "BitBtnAbbrechen", QStringLiteral("&Abbrechen (Esc)"));
  BitBtnHilfe = knopf(this, "BitBtnHilfe", QStringLiteral("Hilfe (F1)"));

  auto* raster = new QGridLayout;
  raster->addWidget(new QLabel(QStringLiteral("Suchen nach:"), this), 0, 0);
  raster->addWidget(new QLabel(QStringLiteral("Ersetzen durch:"), this), 0, 1);
  raster->addWidget(ListBox1, 1, 0);
  raster->addWidget(ListBox2, 1, 1);
  raster->addWidget(EditSuch, 2, 0);
  raster->addWidget(EditErsetz, 2, 1);

  auto* tabellenKnoepfe = new QHBoxLayout;
  for (QPushButton* b : {BitBtnNeu, BitBtnLoeschen, BitBtnNachUnten, BitBtnNachOben, BitBtnSZZeichen, BitBtnPlatzhalter})
    tabellenKnoepfe->addWidget(b);
  tabellenKnoepfe->addStretch();
  tabellenKnoepfe->addWidget(new QLabel(QStringLiteral("möglicher Platzhalter (%??%)"), this));

  auto* info = new QLabel(
      QStringLiteral("Info: Das suchen und ersetzen wird in der Reihenfolge durchlaufen, wie Sie in der Tabelle angelegt sind!"),
      this);
  info->setWordWrap(true);

  auto* abschluss = new QHBoxLayout;
  abschluss->addWidget(BitBtnHilfe);
  abschluss->addStretch();
  abschluss->addWidget(BitBtnUebernehmen);
  abschluss->addWidget(BitBtnAbbrechen);

  auto* haupt = new QVBoxLayout(this);
  haupt->addLayout(raster);
  haupt->addLayout(tabellenKnoepfe);
  haupt->addWidget(info);
  haupt->addLayout(abschluss);
  resize(640, 420);

  connect(BitBtnNeu, &QPushButton::clicked, this, &TDatenfilter1::NeuClick);
  connect(BitBtnLoeschen, &QPushButton::clicked, this, &TDatenfilter1::LoeschenClick);
  connect(BitBtnNachUnten, &QPushButton::clicked, this, &TDatenfilter1::NachUntenClick);
  connect(BitBtnNachOben, &QPushButton::clicked, this, &TDatenfilter1::NachObenClick);
  connect(BitBtnSZZeichen, &QPushButton::clicked, this, &TDatenfilter1::SZZeichenClick);
  connect(BitBtnPlatzhalter, &QPushButton::clicked, this, &TDatenfilter1::PlatzhalterClick);
  connect(BitBtnUebernehmen, &QPushButton::clicked, this, &TDatenfilter1::UebernehmenClick);
  connect(BitBtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtnHilfe, &QPushButton::clicked, this, &TDatenfilter1::HilfeClick);
  connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, &TDatenfilter1::UebernehmenClick);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TDatenfilter1::HilfeClick);

  // Both lists always show the same row.
  auto folge = [this](QListWidget* andere) {
    return [this, andere](int zeile) {
      if (m_synchronisiere) return;
      m_synchronisiere = true;
      andere->setCurrentRow(zeile);
      zeigeZeile(zeile);
      m_synchronisiere = false;
    };
  };
  connect(ListBox1, &QListWidget::currentRowChanged, this, folge(ListBox2));
  connect(ListBox2, &QListWidget::currentRowChanged, this, folge(ListBox1));
  // Selecting a row by click leads directly to editing the matching half of the pair, even if that
  // row was already the current one.
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { EditSuch->setFocus(); });
  connect(ListBox2, &QListWidget::itemClicked, this, [this] { EditErsetz->setFocus(); });
  // textEdited, unlike textChanged, stays silent on setText, so filling the fields in zeigeZeile
  // does not write back into the lists.
  connect(EditSuch, &QLineEdit::textEdited, this, [this] { uebernimmEdit(EditSuch); });
  connect(EditErsetz, &QLineEdit::textEdited, this, [this] { uebernimmEdit(EditErsetz); });

  for (QLineEdit* e : {EditSuch, EditErsetz}) e->installEventFilter(this);
  // The element type is spelled out because the braces mix lists and buttons, from which no common
  // type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{ListBox1, ListBox2, BitBtnNeu, BitBtnLoeschen, BitBtnNachUnten,
                                                     BitBtnNachOben, BitBtnSZZeichen, BitBtnPlatzhalter,
                                                     BitBtnUebernehmen, BitBtnAbbrechen, BitBtnHilfe}) {
    w->setProperty(kHilfeKontextEigenschaft, kHilfeKontext);
    w->installEventFilter(this);
  }
}

// Replaces the whole table. Pairs without a search text are dropped from both lists together,
// which keeps the rows aligned. A failure is reported instead of passed on, and the dialog can
// still open.
void TDatenfilter1::ZerlegeFilterDaten(const QString& FilterSuchen, const QString& FilterErsetzen) {
  ListBox1->clear();
  ListBox2->clear();
  try {
    for (const TFilterPaar& p : FilterPaare(FilterSuchen, FilterErsetzen)) {
      if (p.Suchen.isEmpty()) continue;
      ListBox1->addItem(p.Suchen);
      ListBox2->addItem(p.Ersetzen);
    }
  } catch (...) {
    m_umgebung.meldeFehler(QStringLiteral("Fehler beim zerlegen vom Daten-Filter"),
                           QStringLiteral("Beim zerlegen vom Daten-Filter ist ein Fehler aufgetreten! (Filter: ") +
                               FilterSuchen + QStringLiteral("  ") + FilterErsetzen + QStringLiteral(")"));
  }
}

QList<TFilterPaar> TDatenfilter1::Zeilen() const {
  QList<TFilterPaar> zeilen;
  // Relies on equal lengths: item(i) would be null for a row missing in ListBox2.
  for (int i = 0; i < ListBox1->count(); ++i) zeilen.append({ListBox1->item(i)->text(), ListBox2->item(i)->text()});
  return zeilen;
}

void TDatenfilter1::ErstelleFilterDaten(QString& FilterSuchen, QString& FilterErsetzen) const {
  ErstelleFilterListen(Zeilen(), FilterSuchen, FilterErsetzen);
}

void TDatenfilter1::showEvent(QShowEvent* ev) {
  QDialog::showEvent(ev);
  // At least one row must exist, because typed text is stored in the current item and would have
  // nowhere to go in an empty table.
  if (ListBox1->count() == 0) {
    ListBox1->addItem(QString());
    ListBox2->addItem(QString());
  }
  waehleZeile(0);
  EditSuch->setFocus();
}

// Selects a row in both lists and refreshes the fields. The explicit zeigeZeile is needed because
// the handlers are muted here, and because currentRowChanged does not fire if the row number stays
// the same while its text has changed.
void TDatenfilter1::waehleZeile(int zeile) {
  m_synchronisiere = true;
  ListBox1->setCurrentRow(zeile);
  ListBox2->setCurrentRow(zeile);
  m_synchronisiere = false;
  zeigeZeile(zeile);
}

void TDatenfilter1::zeigeZeile(int zeile) {
  // Row -1, meaning no selection, is valid input and empties both fields.
  const bool gueltig = zeile >= 0 && zeile < ListBox1->count();
  EditSuch->setText(gueltig ? ListBox1->item(zeile)->text() : QString());
  EditErsetz->setText(gueltig ? ListBox2->item(zeile)->text() : QString());
}

// Writes a field into the current item of its own list. The pair stays together only because both
// lists share the current row; without a current item nothing is stored.
void TDatenfilter1::uebernimmEdit(QLineEdit* edit) {
  QListWidget* liste = edit == EditSuch ? ListBox1 : ListBox2;
  if (QListWidgetItem* item = liste->currentItem()) item->setText(edit->text());
}

void TDatenfilter1::NeuClick() {
  // The new row goes directly below the current one: with row 2 selected it becomes row 3, and
  // with none selected -1 + 1 gives 0.
  const int zeile = ListBox1->currentRow() + 1;  // at the top when none is selected
  ListBox1->insertItem(zeile, QString());
  ListBox2->insertItem(zeile, QString());
  waehleZeile(zeile);
  EditSuch->setFocus();
}

void TDatenfilter1::LoeschenClick() {
  const int zeile = ListBox1->currentRow();
  if (ListBox1->count() <= 1) {
    // The table never becomes empty: the last row is only cleared.
    for (QListWidget* l : {ListBox1, ListBox2})
      if (l->count() == 1) l->item(0)->setText(QString());
    waehleZeile(0);
    return;
  }
  if (zeile < 0) return;
  // Taking the current item moves the selection and fires signals while one list is already a row
  // shorter than the other. The flag holds the handlers back until the rows match again.
  m_synchronisiere = true;
  // takeItem gives up the list's ownership, so the item has to be deleted here.
  delete ListBox1->takeItem(zeile);
  delete ListBox2->takeItem(zeile);
  m_synchronisiere = false;
  // Selects the row above: deleting row 3 leads to row 2. Deleting row 0 stays at 0, now holding
  // the former row 1.
  waehleZeile(qMax(zeile - 1, 0));
}

// Swaps the texts of two rows in both lists and leaves the items in place. Selecting b afterwards
// lets the selection follow the moved pair, so repeated clicks carry it further. Both indices must
// be valid; the callers check that.
void TDatenfilter1::tauscheZeilen(int a, int b) {
  for (QListWidget* l : {ListBox1, ListBox2}) {
    const QString t = l->item(a)->text();
    l->item(a)->setText(l->item(b)->text());
    l->item(b)->setText(t);
  }
  waehleZeile(b);
}

void TDatenfilter1::NachUntenClick() {
  const int zeile = ListBox1->currentRow();
  // Excludes both no selection (-1) and the last row: with 4 rows, row 2 may still move to 3, but
  // row 3 stays.
  if (zeile >= 0 && zeile < ListBox1->count() - 1) tauscheZeilen(zeile, zeile + 1);
}

void TDatenfilter1::NachObenClick() {
  const int zeile = ListBox1->currentRow();
  // The test for more than 0 covers both the top row and a missing selection.
  if (zeile > 0) tauscheZeilen(zeile, zeile - 1);
}

void TDatenfilter1::fuegeEin(QLineEdit* edit, const QString& text) {
  edit->insert(text);
  // Stores the result in the row directly, so the table does not depend on which signals insert()
  // sends.
  uebernimmEdit(edit);
}

void TDatenfilter1::SZZeichenClick() {
  // Clicking the button does not take the focus, so this is still the field the user was typing
  // in. If the focus is elsewhere, for example on a list, nothing is inserted.
  QWidget* fokus = focusWidget();
  if (fokus == EditSuch || fokus == EditErsetz) fuegeEin(static_cast<QLineEdit*>(fokus), QString(kSZZeichen));
}

void TDatenfilter1::PlatzhalterClick() {
  // The wildcard belongs to search items only.
  if (focusWidget() == EditSuch) fuegeEin(EditSuch, kPlatzhalter);
}

void TDatenfilter1::UebernehmenClick() {
  // A single row is accepted even with an empty search text: the table cannot shrink below one
  // row, so this is how a user leaves the filter empty.
  if (ListBox1->count() < 2) {
    accept();
    return;
  }
  // With two or more rows each needs a search text. The first row without one is selected before
  // the warning appears, so the user sees which is meant, and the dialog stays open.
  for (int i = 0; i < ListBox1->count(); ++i) {
    if (!ListBox1->item(i)->text().isEmpty()) continue;
    waehleZeile(i);
    ListBox1->setFocus();
    MessageDlg(QStringLiteral("Ein \"Suchen nach\" darf nich leer sein!\r\rBitte einen Text eingeben oder den Eintrag löschen!"),
               dlg::Typ::Warnung, dlg::OK);
    return;
  }
  accept();
}

void TDatenfilter1::HilfeClick() {
  if (m_umgebung.ZeigeHilfe) m_umgebung.ZeigeHilfe(kHilfeKontext);
}

bool TDatenfilter1::eventFilter(QObject* obj, QEvent* ev) {
  if ((obj == EditSuch || obj == EditErsetz) && ev->type() == QEvent::KeyPress) {
    const int taste = static_cast<QKeyEvent*>(ev)->key();
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter) return true;  // neither closes nor reaches the field
  }
  if (ev->type() == QEvent::ContextMenu) {
    // The edit fields are filtered too, for the Enter key, but carry no such property, so a
    // context menu there leaves the help context unchanged.
    const QVariant kontext = obj->property(kHilfeKontextEigenschaft);
    if (kontext.isValid() && m_umgebung.SetzeToolHelpContext) m_umgebung.SetzeToolHelpContext(kontext.toInt());
  }
  return QDialog::eventFilter(obj, ev);
}

bool BearbeiteDatenfilter(QString& FilterSuchen, QString& FilterErsetzen, const TransferUmgebung& Umgebung,
                          QWidget* parent) {
  TDatenfilter1 dialog(Umgebung, parent);
  // Must come before exec(): showEvent selects the first row and adds a blank one only if the
  // table is still empty.
  dialog.ZerlegeFilterDaten(FilterSuchen, FilterErsetzen);
  // Both strings keep their old values on cancel, as they are rewritten only after acceptance.
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.ErstelleFilterDaten(FilterSuchen, FilterErsetzen);
  return true;
}
