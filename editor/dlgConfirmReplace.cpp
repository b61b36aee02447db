/*
 * Builds the replace prompt and sets it up for one match at a time. Each button closes the dialog
 * with its own modal result, which is how the caller learns the answer. PrepareShow has to run
 * before each showing, since the constructor leaves the question empty and the window unplaced.
 */
#include "editor/dlgConfirmReplace.h"

#include "editor/SynEditModulLogik.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TConfirmReplaceDialog* ConfirmReplaceDialog = nullptr;

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConfirmReplaceDialog"));
  setWindowTitle(QStringLiteral("Ersetzen bestätigen"));
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  lblConfirmation = new QLabel(this);
  lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
  lblConfirmation->setWordWrap(true);
  lblConfirmation->setMinimumWidth(260);

  // Makes a button whose click ends the dialog with ergebnis; the number is captured by value
  // because the click comes long after this helper has returned.
  auto knopf = [this](const QString& text, const char* name, int ergebnis) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, this, [this, ergebnis] { done(ergebnis); });
    return b;
  };
  btnReplace = knopf(QStringLiteral("&Ja"), "btnReplace", mrYes);
  btnSkip = knopf(QStringLiteral("&Nein"), "btnSkip", mrNo);
  // Esc runs through reject(), which is overridden to give this same result instead of QDialog's
  // own 0.
  btnCancel = knopf(QStringLiteral("Abbrechen"), "btnCancel", mrCancel);
  btnReplaceAll = knopf(QStringLiteral("&Alle ersetzen"), "btnReplaceAll", mrYesToAll);
  btnReplace->setDefault(true);

  auto* raster = new QGridLayout(this);
  raster->addWidget(Image1, 0, 0, Qt::AlignTop);
  raster->addWidget(lblConfirmation, 0, 1);
  auto* knoepfe = new QHBoxLayout;
  for (QPushButton* b : {btnReplace, btnSkip, btnCancel, btnReplaceAll}) knoepfe->addWidget(b);
  raster->addLayout(knoepfe, 1, 0, 1, 2);
  setLayout(raster);
  adjustSize();
}

TConfirmReplaceDialog::~TConfirmReplaceDialog() {
  // Only the instance the variable points to clears it; destroying another one leaves it as it is.
  if (ConfirmReplaceDialog == this) ConfirmReplaceDialog = nullptr;
}

void TConfirmReplaceDialog::PrepareShow(int X, int Y, const QString& AReplaceText, const QRect& Monitor) {
  // The question is written with CR breaks; the label breaks lines at LF.
  QString frage = QStringLiteral("Diesen Suchtext ersetzen?\r\r\"%1\"").arg(AReplaceText);
  // The replacement runs after the text is inserted, so a CR inside the search text becomes a line
  // break too.
  lblConfirmation->setText(frage.replace(u'\r', u'\n'));
  move(PlatziereImMonitor({X, Y}, frameGeometry().size(), Monitor));
}
