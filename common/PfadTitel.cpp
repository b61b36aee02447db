#include "common/PfadTitel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QVariant>

#include <algorithm>

namespace {

// Room a title needs besides its text: the frame's corner and the gaps beside the text.
constexpr int kTitelRand = 25;

struct Teile {
  static constexpr const char* kuerzer = "PfadTitelKuerzer";
  static constexpr const char* vorn = "PfadTitelVorn";
  static constexpr const char* pfad = "PfadTitelPfad";
  static constexpr const char* hinten = "PfadTitelHinten";
};

void Kuerzen(QGroupBox* box) {
  const QString vorn = box->property(Teile::vorn).toString();
  const QString pfad = box->property(Teile::pfad).toString();
  const QString hinten = box->property(Teile::hinten).toString();
  const QFontMetrics fm(box->font());
  const int platz = std::max(40, box->width() - fm.horizontalAdvance(vorn + hinten) - kTitelRand);
  box->setTitle(vorn + fm.elidedText(pfad, Qt::ElideMiddle, platz) + hinten);
}

// Shortens the title again when the box's width changes.
class Kuerzer : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) Kuerzen(static_cast<QGroupBox*>(o));
    return false;
  }
};

} // namespace

void SetzePfadTitel(QGroupBox* box, const QString& vorn, const QString& pfad, const QString& hinten) {
  if (!box->property(Teile::kuerzer).toBool()) {
    box->installEventFilter(new Kuerzer(box));
    box->setProperty(Teile::kuerzer, true);
  }
  box->setProperty(Teile::vorn, vorn);
  box->setProperty(Teile::pfad, pfad);
  box->setProperty(Teile::hinten, hinten);
  box->setToolTip(pfad);
  Kuerzen(box);
}

void ErgaenzePfadTitel(QGroupBox* box, const QString& mehr) {
  box->setProperty(Teile::hinten, QString(box->property(Teile::hinten).toString() + mehr));
  Kuerzen(box);
}
