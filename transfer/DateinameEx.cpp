/*
 * Lets the user build a file-name template from placeholder buttons and see at once what it makes
 * of an example name. BearbeiteDateinamenVorlage fills the dialog, runs it and copies the template
 * back only after it was accepted. Inside, each change to the template or the example leads to
 * AktualisiereVorschau, which renders through DateinameVorschau. Help goes through callbacks in
 * the environment object, which may be unset.
 */
#include "transfer/DateinameEx.h"

#include "common/DateiVorlage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

const QString kStandardVorlage = QStringLiteral("(%DATEINAME%)");

// One row of the placeholder list: the object name of its button, the text that is both caption
// and inserted placeholder, and the explanation shown beside it.
struct PlatzhalterKnopf {
  const char* name;
  const char* text;
  const char* erklaerung;
};

// The order here is the order on screen and in SpeedButtons, not that of the numbers in the names:
// SpeedButtons[1] is "SpeedButton4". A new row needs no further code, because the constructor
// loops over the table.
const PlatzhalterKnopf kKnoepfe[] = {
    {"SpeedButton1", "(%DATEINAME%)", "(%DATEINAME%) ermittelter Original Dateiname (hier = TestDateiName)"},
    {"SpeedButton4", "(%UPPERCASE-DATEINAME%)",
     "(%UPPERCASE-DATEINAME%) Original Dateiname in Großbuchstaben (hier = TESTDATEINAME)"},
    {"SpeedButton5", "(%LOWERCASE-DATEINAME%)",
     "(%LOWERCASE-DATEINAME%) Original Dateiname in Kleinbuchstaben (hier = testdateiname)"},
    {"SpeedButton6", "(%COPY-DATEINAME,1,4%)",
     "(%COPY-DATEINAME,Ab,Anzahl%) kopiert aus Original Dateiname, ab Stelle, Anzahl Zeichen"},
    {"SpeedButton7", "(%COPY-DATEINAME,\"\",\"\"%)",
     "(%COPY-DATEINAME,\"Ab\",\"Bis\"%) kopiert aus Original Dateiname, ab Zeichen, bis Zeichen"},
    {"SpeedButton2", "(%DATUM-yyyymmdd-hhnnss%)",
     "(%DATUM-yyyymmdd-hhnnss%) wobei yyyymmddhhnnsszz auch anders kombiniert werden kann"},
    {"SpeedButton3", "(%KW%)", "(%KW%)"},
    {"SpeedButton8", "(%REPLACE,,%)", "(%REPLACE,Alt,Neu%) Ersetzt Alt in Neu"},
    {"SpeedButton9", "(%ORDNER4in2%)",
     "(%ORDNER4in2%) erstellt einen Ordnernamen aus den Dateinamen, die ersten 2 Stellen aus einer 4 stelligen Zahll"},
};

QPushButton* knopf(QWidget* parent, const char* name, const QString& text, const QString& hinweis) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default, so Enter in a text field could otherwise press one
  // of them.
  b->setAutoDefault(false);
  b->setToolTip(hinweis);
  return b;
}

} // namespace

QString DateinameVorschau(const QString& Vorlage, const QString& Beispiel, const QString& DateiEndung) {
  const bool pruefen = !Vorlage.contains(u'\\');  // a template with "\" builds a path
  // The extension is appended as it stands, without adding a dot, and is not part of the check.
  return ErweitereDateinamenVorlage(Vorlage, Beispiel, pruefen) + DateiEndung;
}

TDateinameEx1::TDateinameEx1(const TransferUmgebung& Umgebung, QWidget* parent)
    : QDialog(parent), m_umgebung(Umgebung) {
  setObjectName(QStringLiteral("DateinameEx1"));
  setWindowTitle(QStringLiteral("Dateiname Modifizierung"));

  EditBesNrAufbau = new QLineEdit(this);
  EditBesNrAufbau->setObjectName(QStringLiteral("EditBesNrAufbau"));
  EditTestDateiName = new QLineEdit(QStringLiteral("TestDateiName"), this);
  EditTestDateiName->setObjectName(QStringLiteral("EditTestDateiName"));
  LabelBVorschau = new QLabel(QStringLiteral("Vorschau"), this);
  LabelBVorschau->setObjectName(QStringLiteral("LabelBVorschau"));

  auto* oben = new QGridLayout;
  oben->addWidget(new QLabel(QStringLiteral("Aufbau des Dateinamen"), this), 0, 0);
  oben->addWidget(EditBesNrAufbau, 0, 1);
  oben->addWidget(new QLabel(QStringLiteral("Beispiel Dateinamen"), this), 1, 0);
  oben->addWidget(EditTestDateiName, 1, 1);
  oben->addWidget(new QLabel(QStringLiteral("Vorschau"), this), 2, 0);
  oben->addWidget(LabelBVorschau, 2, 1);

  auto* liste = new QGridLayout;
  liste->addWidget(new QLabel(QStringLiteral("Liste der Variablen die verwendet werden können"), this), 0, 0, 1, 2);
  int zeile = 1;
  for (const PlatzhalterKnopf& k : kKnoepfe) {
    auto* b = knopf(this, k.name, QString::fromUtf8(k.text), QStringLiteral("Variable an aktueller stelle einfügen"));
    b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the template at its caret
    const QString text = QString::fromUtf8(k.text);
    // The lambda keeps its own copy of the text, so each button inserts its own placeholder.
    connect(b, &QPushButton::clicked, this, [this, text] { FuegePlatzhalterEin(text); });
    SpeedButtons.append(b);
    liste->addWidget(b, zeile, 0);
    liste->addWidget(new QLabel(QString::fromUtf8(k.erklaerung), this), zeile, 1);
    ++zeile;
  }

  BitBtn1 = knopf(this, "BitBtn1", QStringLiteral("Übernehmen (F2)"),
                  QStringLiteral("Aktuelle Daten übernehmen und Fenster schließen"));
  BitBtn2 = knopf(this, "BitBtn2", QStringLiteral("&Abbrechen (Esc)"), QStringLiteral("Abbruch, Fenster schließen"));
  BitBtn4 = knopf(this, "BitBtn4", QStringLiteral("Hilfe (F1)"), QStringLiteral("Hilfestellung zum Programm aufrufen"));
  auto* unten = new QHBoxLayout;
  unten->addStretch();
  unten->addWidget(BitBtn1);
  unten->addWidget(BitBtn2);
  unten->addWidget(BitBtn4);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(oben);
  layout->addLayout(liste);
  layout->addLayout(unten);

  // textChanged also fires for changes made by code, so setText and inserted placeholders refresh
  // the preview as typing does.
  connect(EditBesNrAufbau, &QLineEdit::textChanged, this, &TDateinameEx1::AktualisiereVorschau);
  connect(EditTestDateiName, &QLineEdit::textChanged, this, &TDateinameEx1::AktualisiereVorschau);
  connect(BitBtn1, &QPushButton::clicked, this, &TDateinameEx1::UebernehmenClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn4, &QPushButton::clicked, this, &TDateinameEx1::HilfeClick);
  connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, [this] {
    // The shortcut belongs to the dialog, not to the button, so a disabled button would not stop
    // F2 without this test.
    if (BitBtn1->isEnabled()) UebernehmenClick();
  });
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TDateinameEx1::HilfeClick);

  // The filter is needed because a context menu event on a button goes to the button first;
  // eventFilter uses it to set the help context.
  for (QPushButton* b : SpeedButtons) b->installEventFilter(this);
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn4}) b->installEventFilter(this);
}

void TDateinameEx1::AktualisiereVorschau() {
  // A template is often incomplete while being typed. An exception from its expansion must not
  // leave a slot called by Qt's event loop, so it ends here and the last good preview remains.
  try {
    LabelBVorschau->setText(DateinameVorschau(EditBesNrAufbau->text(), EditTestDateiName->text(), DateiEndung));
  } catch (const std::exception&) {
    // the preview stays as it was
  }
}

void TDateinameEx1::FuegePlatzhalterEin(const QString& Text) {
  EditBesNrAufbau->insert(Text);  // replaces a selection
  EditBesNrAufbau->setFocus();
  AktualisiereVorschau();
}

void TDateinameEx1::UebernehmenClick() {
  // An empty template is never handed back from here: the field gets the standard one before
  // accept(), and BearbeiteDateinamenVorlage reads the field afterwards. Blanks alone do not count
  // as empty.
  if (EditBesNrAufbau->text().isEmpty()) EditBesNrAufbau->setText(kStandardVorlage);
  accept();
}

void TDateinameEx1::HilfeClick() {
  if (m_umgebung.ZeigeHilfe) m_umgebung.ZeigeHilfe(kHilfeKontext);
}

// Draws the first preview even if the template passed in was empty, since setting an empty text on
// an empty field sends no textChanged.
void TDateinameEx1::showEvent(QShowEvent* ev) {
  QDialog::showEvent(ev);
  EditBesNrAufbau->setFocus();
  AktualisiereVorschau();
}

bool TDateinameEx1::eventFilter(QObject* obj, QEvent* ev) {
  // Only notes the help context; the event itself goes on to its usual handling.
  if (ev->type() == QEvent::ContextMenu && m_umgebung.SetzeToolHelpContext) m_umgebung.SetzeToolHelpContext(kHilfeKontext);
  return QDialog::eventFilter(obj, ev);
}

bool BearbeiteDateinamenVorlage(QString& Vorlage, const QString& DateiEndung, const TransferUmgebung& Umgebung,
                                QWidget* parent) {
  TDateinameEx1 dialog(Umgebung, parent);
  // Set before the template, because setText below already triggers a preview that uses the
  // extension.
  dialog.DateiEndung = DateiEndung;
  dialog.EditBesNrAufbau->setText(Vorlage);
  // On cancel the caller's template is left untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  Vorlage = dialog.EditBesNrAufbau->text();
  return true;
}
