// The special area of the calculator: barcode check characters, date functions
// and number conversions.
#include "calculator/Spezialseiten.h"
#include "calculator/TaschenRechner.h"
#include "common/DEdit.h"
#include "common/NeuesElement.h"
#include "platform/Dialoge.h"
#include "platform/Uhr.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label and the field are made without a parent here. The grid passed in is already installed
// on a group box, so adding them to it makes that box their owner.
QLineEdit* Feld(QGridLayout* l, int zeile, const QString& beschriftung, const char* name, bool nurLesen) {
  auto* e = neu<QLineEdit>(name);
  e->setReadOnly(nurLesen);
  l->addWidget(new QLabel(beschriftung), zeile, 0);
  l->addWidget(e, zeile, 1);
  return e;
}

// The pages share one rectangle inside Panel10, so they lie on top of each other and the opaque
// background covers what is beneath. The top edge at 34 leaves room for the button row, which ends
// at 4 + 26 = 30. A page starts hidden until its button is clicked.
QFrame* Seite(QWidget* bereich, const char* name) {
  auto* s = neu<QFrame>(name, bereich);
  s->setGeometry(4, 34, 474, 316);
  s->setFrameStyle(QFrame::Panel | QFrame::Raised);
  s->setAutoFillBackground(true);
  s->hide();
  return s;
}

// Has to be called after the page's content was added: the stretch takes the remaining height and
// so pushes the note to the bottom edge.
void Hinweis(QVBoxLayout* l) {
  l->addStretch(1);
  l->addWidget(new QLabel(QStringLiteral("Berechnungen ohne Gewähr")));
}

// Letters typed or pasted become upper case, the cursor stays where it was.
void GrossBuchstaben(QLineEdit* e) {
  // textEdited is emitted for the user's input but not for setText, so the setText below does not
  // call this handler again, and texts set by the program keep their case.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
    const QString gross = text.toUpper();
    if (gross == text) return;
    // Must be read before setText, which moves the cursor to the end of the text.
    const int cursor = e->cursorPosition();
    e->setText(gross);
    e->setCursorPosition(cursor);
  });
}

}  // namespace

// Builds the button row first, then the three pages, each with its fields before its connections.
// The handlers write to the result fields without checking them, so a signal must not be connected
// before those fields exist.
void TTRechner::ErzeugeSpezialBereich() {
  Panel10 = neu<QFrame>("Panel10", centralWidget());
  Panel10->setGeometry(260, 0, 482, 354);
  Panel10->setProperty("hilfe", 9940);
  BarcodeB = NeuerKnopf(Panel10, "BarcodeB", QStringLiteral("|||"), QStringLiteral("Barcodeberechnungen"),
                        QRect(4, 4, 60, 26), 9940);
  DatumUhrB = NeuerKnopf(Panel10, "DatumUhrB", QString(), QStringLiteral("Datums / Uhrzeitberechnungen"),
                         QRect(68, 4, 60, 26), 9940);
  ZahlensystemeB = NeuerKnopf(Panel10, "ZahlensystemeB", QStringLiteral("0010"), QStringLiteral("Zahlensysteme"),
                              QRect(132, 4, 60, 26), 9940);
  BitBtn9 = NeuerKnopf(Panel10, "BitBtn9", QString(), QStringLiteral("Druck die aktuelle Ansicht aus"),
                       QRect(430, 4, 48, 26), 9940);
  DatumUhrB->setIcon(RechnerSymbol(RechnerSymbolArt::Kalender));
  BitBtn9->setIcon(RechnerSymbol(RechnerSymbolArt::Drucker));
  connect(BarcodeB, &QPushButton::clicked, this, [this] { BarcodeBClick(); });
  connect(DatumUhrB, &QPushButton::clicked, this, [this] { DatumUhrBClick(); });
  connect(ZahlensystemeB, &QPushButton::clicked, this, [this] { ZahlensystemeBClick(); });
  connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn5Click(); });

  // Barcode page.
  Panel11 = Seite(Panel10, "Panel11");
  auto* s11 = new QVBoxLayout(Panel11);
  auto* g1 = new QGroupBox(QStringLiteral("Prüfziffer/Zeichen von Barcodes berechnen "));
  auto* l1 = new QGridLayout(g1);
  ComboBox4 = neu<QComboBox>("ComboBox4");
  // The order of these entries is a contract: Edit2Change casts the current index straight to
  // BarcodeTyp, so inserting or moving an entry needs the same change in that enumeration.
  ComboBox4->addItems({QStringLiteral("Code 39"), QStringLiteral("Interleaved 2 of 5"), QStringLiteral("EAN 13 und 8")});
  l1->addWidget(new QLabel(QStringLiteral("Barcode-Typ")), 0, 0);
  l1->addWidget(ComboBox4, 0, 1);
  Edit2 = Feld(l1, 1, QStringLiteral("Barcode ohne Prüfziffer"), "Edit2", false);
  Edit3 = Feld(l1, 2, QStringLiteral("Prüfziffer"), "Edit3", true);
  Edit4 = Feld(l1, 3, QStringLiteral("Barcode mit Prüfziffer"), "Edit4", true);
  s11->addWidget(g1);
  Hinweis(s11);
  GrossBuchstaben(Edit2);
  // textChanged also reports texts set by the program, so the result follows the upper-case text
  // that GrossBuchstaben puts in. The connection comes after Edit3 and Edit4 were created, because
  // the handler clears both.
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  // Another barcode type gives another check character for the same input, so the choice
  // recalculates too. Filling the box above already moved its index from -1 to 0, which goes
  // unnoticed because the connection is made afterwards.
  connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] { Edit2Change(); });

  // Date page.
  Panel12 = Seite(Panel10, "Panel12");
  auto* s12 = new QVBoxLayout(Panel12);
  auto* g2 = new QGroupBox(QStringLiteral("Datumsfunktionen"));
  auto* l2 = new QGridLayout(g2);
  DEdit1 = neu<TDEdit>("DEdit1");
  DEdit1->setToolTip(QStringLiteral("Datum"));
  DEdit1->SetDateFormatOnExit(QStringLiteral("dd.mm.yyyy"));
  DEdit1->SetHintButton(QStringLiteral("zum Kalender"));
  DEdit1->SetHintCalendar(QStringLiteral(
      "Übernahme: Doppel-Click/Enter, Bewegen: mit Cursortasten + - Bild-Auf Bild-Ab zusammen mit Shift und Strg"));
  l2->addWidget(new QLabel(QStringLiteral("Datumseingabe/Auswahl")), 0, 0);
  l2->addWidget(DEdit1, 0, 1);
  Edit5 = Feld(l2, 1, QStringLiteral("KW"), "Edit5", true);
  Edit6 = Feld(l2, 2, QStringLiteral("Tag im Jahr"), "Edit6", true);
  Edit7 = Feld(l2, 3, QStringLiteral("Wochentag"), "Edit7", true);
  Edit8 = Feld(l2, 4, QStringLiteral("Tage bis Heute"), "Edit8", true);
  s12->addWidget(g2);
  Hinweis(s12);
  // Connected last because DEdit1Change fills Edit5 to Edit8, which must exist by then.
  connect(DEdit1, &QLineEdit::textChanged, this, [this] { DEdit1Change(); });

  // Number-system page.
  Panel13 = Seite(Panel10, "Panel13");
  auto* s13 = new QVBoxLayout(Panel13);
  auto* g3 = new QGroupBox(QStringLiteral(" Dez - Hex - Okt - Bin Umwandlungen "));
  auto* l3 = new QGridLayout(g3);
  Edit9 = Feld(l3, 0, QStringLiteral("Dezimal"), "Edit9", false);
  Edit10 = Feld(l3, 1, QStringLiteral("Hexadezimal"), "Edit10", false);
  Edit12 = Feld(l3, 2, QStringLiteral("Octal"), "Edit12", false);
  Edit11 = Feld(l3, 3, QStringLiteral("Binnär"), "Edit11", false);
  auto* g4 = new QGroupBox(QStringLiteral(" Winkel - Bogenmaß "));
  auto* l4 = new QGridLayout(g4);
  Edit13 = Feld(l4, 0, QStringLiteral("Winkel"), "Edit13", false);
  Edit14 = Feld(l4, 1, QStringLiteral("Bogenmaß"), "Edit14", false);
  auto* g5 = new QGroupBox(QStringLiteral(" Sin - Cos - Tan "));
  auto* l5 = new QGridLayout(g5);
  Edit15 = Feld(l5, 0, QStringLiteral("Winkel °"), "Edit15", false);
  Edit16 = Feld(l5, 1, QStringLiteral("Sinus"), "Edit16", true);
  Edit17 = Feld(l5, 2, QStringLiteral("Cosinus"), "Edit17", true);
  Edit18 = Feld(l5, 3, QStringLiteral("Tangens"), "Edit18", true);
  auto* winkel = new QHBoxLayout;
  winkel->addWidget(g4);
  winkel->addWidget(g5);
  s13->addWidget(g3);
  s13->addLayout(winkel);
  Hinweis(s13);
  // Listening to textEdited keeps the conversions from chasing each other: writing the partner
  // fields with setText does not emit it. GrossBuchstaben is connected first and slots run in the
  // order of connection, so the conversion already finds upper-case text.
  for (QLineEdit* e : {Edit9, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15}) {
    GrossBuchstaben(e);
    connect(e, &QLineEdit::textEdited, this, [this, e] { ZahlFeldGeaendert(e); });
  }
  for (QLineEdit* e : {Edit16, Edit17, Edit18}) GrossBuchstaben(e);
}

void TTRechner::BarcodeBClick() {
  Panel11->show();
  Panel12->hide();
  Panel13->hide();
  Edit2->setFocus();
}

void TTRechner::DatumUhrBClick() {
  Panel12->show();
  Panel11->hide();
  Panel13->hide();
  DEdit1->setFocus();
  // Called even if the date is unchanged, because the number of days until today depends on the
  // clock and may be out of date since the page was last open.
  DEdit1Change();
}

void TTRechner::ZahlensystemeBClick() {
  Panel13->show();
  Panel11->hide();
  Panel12->hide();
  Edit9->setFocus();
}

// Both results are emptied before anything is calculated, so a check character of the previous
// input cannot remain beside a new one. An empty input ends there.
void TTRechner::Edit2Change() {
  Edit3->clear();
  Edit4->clear();
  if (Edit2->text().isEmpty()) return;
  const BarcodeErgebnis e = BerechneBarcode(BarcodeTyp(ComboBox4->currentIndex()), Edit2->text());
  Edit3->setText(e.pruefzeichen);
  Edit4->setText(e.mitPruefzeichen);
  // This runs on each change of the text, so the dialog is kept for the Code 39 error. The other
  // case without a check character just leaves the focus in the input field.
  if (e.code39Fehler) MessageBoxText(kCode39Fehler, QStringLiteral("Fehler"), dlg::Typ::Information, dlg::OK);
  if (e.code39Fehler || e.pruefzeichen.isEmpty()) Edit2->setFocus();
}

void TTRechner::DEdit1Change() {
  if (!DEdit1) return;
  const QDateTime zeit = DEdit1->DateTime();
  // An unusable input becomes a null date, and the calls below are made with it as well, so there
  // is a single path for valid and invalid input.
  const QDate datum = zeit.isValid() ? zeit.date() : QDate();
  QString tag;
  // The call returns the calendar week and fills tag through the pointer, so Edit6 has to be set
  // after it.
  Edit5->setText(GebeKalenderwocheUndTag(datum, &tag));
  Edit6->setText(tag);
  Edit7->setText(Wochentag(datum));
  Edit8->setText(datum.isValid() ? QString::number(TageBisHeute(datum, uhr().jetzt().date())) : QString());
  // An empty week is the sign that there is no usable date. Weekday and day count are then cleared
  // too, whatever the calls above returned for it.
  if (Edit5->text().isEmpty()) {
    Edit7->clear();
    Edit8->clear();
  }
}

// Converts from the field the user is typing in to its partners. That field itself is not written,
// so its cursor and a half-typed number stay as they are.
void TTRechner::ZahlFeldGeaendert(QLineEdit* feld) {
  const QString text = feld->text();
  if (feld == Edit13 || feld == Edit14) {
    // Angle and radian are a pair that convert into each other. If the text cannot be converted
    // the optional is empty and the partner field is cleared, so no old value stands beside the
    // new input.
    const std::optional<QString> wert = feld == Edit13 ? WinkelZuBogenmass(text) : BogenmassZuWinkel(text);
    (feld == Edit13 ? Edit14 : Edit13)->setText(wert.value_or(QString()));
    return;
  }
  if (feld == Edit15) {
    const std::optional<WinkelWerte> w = WinkelFunktionen(text);
    Edit16->setText(w ? w->sinus : QString());
    Edit17->setText(w ? w->cosinus : QString());
    Edit18->setText(w ? w->tangens : QString());
    return;
  }
  // Octal is the fallback of this chain. That holds because Edit12 is the one connected field left
  // after the branches above; another number field would need its own case here.
  const ZahlFeld art = feld == Edit9 ? ZahlFeld::Dez : feld == Edit10 ? ZahlFeld::Hex : feld == Edit11 ? ZahlFeld::Bin
                                                                                                      : ZahlFeld::Okt;
  const ZahlFelder f = WandleZahlensystem(art, text.toUpper());
  if (feld != Edit9) Edit9->setText(f.dez);
  if (feld != Edit10) Edit10->setText(f.hex);
  if (feld != Edit11) Edit11->setText(f.bin);
  if (feld != Edit12) Edit12->setText(f.okt);
}

// Filters a key before the field gets it. True means the key is used up, false lets it take its
// normal way, which is also the answer for objects that are not fields of the number page.
bool TTRechner::SpezialTaste(QObject* o, QKeyEvent* e) {
  TastenFilter filter;
  if (o == Edit9 || o == Edit12) filter = TastenFilter::GanzeZahl;
  else if (o == Edit10) filter = TastenFilter::HexZahl;
  else if (o == Edit11) filter = TastenFilter::BinZahl;
  else if (o == Edit13 || o == Edit14 || o == Edit15 || o == Edit16 || o == Edit17 || o == Edit18)
    filter = TastenFilter::RealZahl;
  else return false;
  const QString text = e->text();
  // Keys without text, such as the arrows, and input of several characters at once pass
  // unfiltered. Backspace carries one control character and therefore does reach the filter.
  if (text.size() != 1) return false;
  const FilterTaste f = PruefeFilterTaste(filter, text[0]);
  if (f.art == FilterTaste::Schlucken) return true;
  if (f.art == FilterTaste::Piepen) {
    Beep();
    return true;
  }
  // The filter can answer with a different character from the one typed. That one is inserted and
  // the original key swallowed, otherwise both would appear.
  if (f.zeichen != text[0]) {
    // The cast is sound because o was compared with the line edits above; anything else has
    // already returned. Edit16 to Edit18 are read-only, so there the key is swallowed without
    // inserting.
    auto* feld = static_cast<QLineEdit*>(o);
    // Inserting counts as the user's edit, so the field converts at once.
    if (!feld->isReadOnly()) feld->insert(QString(f.zeichen));
    return true;
  }
  return false;
}
