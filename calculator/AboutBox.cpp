/*
 * Lays out a small info dialog once in the constructor but leaves its two memory labels empty;
 * showEvent fills them from a fresh reading whenever the window is shown. Closing deletes the
 * object, and the destructor then clears the global pointer, so that code testing the pointer does
 * not reach a dead dialog.
 */
#include "calculator/AboutBox.h"

#include "common/NeuesElement.h"
#include "common/SystemSpeicher.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent, QWidget* mitte) : QDialog(parent), m_mitte(mitte) {
  setObjectName(QStringLiteral("AboutBox"));
  // Goes for accept() from the OK button too, so the dialog must be created with new and not be
  // used after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Info"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* l = new QVBoxLayout(this);
  auto* panel = neu<QFrame>("Panel1", this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* p = new QGridLayout(panel);
  auto* symbol = neu<QLabel>("ProgramIcon", QStringLiteral("🖩"), panel);
  QFont gross = symbol->font();
  gross.setPointSize(gross.pointSize() * 3);
  symbol->setFont(gross);
  p->addWidget(symbol, 0, 0, 4, 1);
  p->addWidget(neu<QLabel>("ProductName", QStringLiteral("Millora Taschenrechner"), panel), 0, 1);
  p->addWidget(neu<QLabel>("Version", QStringLiteral("Version 1.0"), panel), 1, 1);
  p->addWidget(neu<QLabel>("Datum", QStringLiteral(__DATE__), panel), 2, 1);
  p->addWidget(neu<QLabel>("Copyright", QStringLiteral("Millora Werkstattsoftware"), panel), 3, 1);
  p->addWidget(new QLabel(QStringLiteral("Physikalisch verfügbarer Speicher :"), panel), 4, 0, 1, 2);
  PhysMem = neu<QLabel>("PhysMem", panel);
  p->addWidget(PhysMem, 4, 2);
  p->addWidget(new QLabel(QStringLiteral("Verwendeter Speicher"), panel), 5, 0, 1, 2);
  FreeRes = neu<QLabel>("FreeRes", panel);
  p->addWidget(FreeRes, 5, 2);
  l->addWidget(panel);
  auto* ok = neu<QPushButton>("OKButton", QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  l->addWidget(ok, 0, Qt::AlignHCenter);
}

TAboutBox::~TAboutBox() {
  // A second instance may own the pointer by now; only the one it names may clear it.
  if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::showEvent(QShowEvent* e) {
  const TSpeicherStand s = AktuellerSpeicherStand();
  PhysMem->setText(PhysMemKBText(s));
  FreeRes->setText(SpeicherLastText(s));
  adjustSize();
  // Comes after the texts and adjustSize(), since the offset is half of the final size. m_mitte is
  // a plain pointer and must still exist at each show.
  if (m_mitte) move(m_mitte->frameGeometry().center() - rect().center());
  QDialog::showEvent(e);
}
