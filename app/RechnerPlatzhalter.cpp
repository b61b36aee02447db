/*
 * Shows a fixed notice in a separate window; the constructor leaves TRechner unset, while the
 * destructor clears it.
 */
#include "app/RechnerPlatzhalter.h"

#include <QLabel>
#include <QVBoxLayout>

TTRechner* TRechner = nullptr;

TTRechner::TTRechner(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TRechner"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Rechner"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Der Werkstattrechner ist in dieser Version noch nicht enthalten.")));
  resize(360, 120);
}

TTRechner::~TTRechner() {
  // Another instance may be registered by now; its pointer must survive this one's end.
  if (TRechner == this) TRechner = nullptr;
}
