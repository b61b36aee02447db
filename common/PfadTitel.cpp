#include "common/PfadTitel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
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

// The rectangle a frameless edit field clips its text to: its contents less the text margins.
QRect TextBereich(const QLineEdit* feld) { return feld->contentsRect().marginsRemoved(feld->textMargins()); }
// The field keeps a gap of two pixels each side of its text.
constexpr int kTextAbstand = 2;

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

QString GekuerzterPfad(const QLineEdit* feld) {
  if (feld->hasFocus()) return {};
  const QString text = feld->text();
  const QFontMetrics fm(feld->font());
  const int platz = TextBereich(feld).width() - 2 * kTextAbstand;
  if (fm.horizontalAdvance(text) <= platz) return {};
  return fm.elidedText(text, Qt::ElideMiddle, std::max(0, platz));
}

void MaleGekuerztenPfad(QLineEdit* feld, QPainter& p) {
  const QString kurz = GekuerzterPfad(feld);
  if (kurz.isEmpty()) return;
  const QRect r = TextBereich(feld);
  p.save();
  // Over all the field drew: a glyph of a scrolled text may reach into the margins.
  p.fillRect(feld->contentsRect(), feld->palette().color(QPalette::Base));
  p.setFont(feld->font());
  p.setPen(feld->palette().color(feld->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  p.drawText(r.adjusted(kTextAbstand, 0, -kTextAbstand, 0), Qt::AlignVCenter | (feld->alignment() & Qt::AlignHorizontal_Mask), kurz);
  p.restore();
}
