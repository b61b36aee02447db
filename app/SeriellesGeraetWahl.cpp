#include "app/SeriellesGeraetWahl.h"

#include "platform/SeriellerPort.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalBlocker>

TSeriellesGeraetWahl::TSeriellesGeraetWahl(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  Fuellen();
  connect(this, &QComboBox::activated, this, [this] { Gewaehlt(); });
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { Gewaehlt(); });
  // The field, the line edit's, also changes while the box's signals are blocked.
  connect(lineEdit(), &QLineEdit::textChanged, this, [this] { HinweisSetzen(); });
  HinweisSetzen();
}

void TSeriellesGeraetWahl::HinweisSetzen() {
  // A long path shows only its end in the field: the hint holds all of it.
  const QString hinweis = QStringLiteral("Ger\u00e4t, f\u00fcr das der COM-Port steht (Auswahl der gefundenen "
                                         "Ger\u00e4te oder Pfad eingeben)");
  const QString pfad = GewaehltesGeraet();
  setToolTip(pfad.isEmpty() ? hinweis : pfad + u'\n' + hinweis);
}

void TSeriellesGeraetWahl::Fuellen() {
  const QString text = currentText();
  const QSignalBlocker sperre(this);
  clear();
  for (const SeriellesGeraetZurWahl& g : SerielleGeraeteZurWahl(GeraeteOrdner)) addItem(g.anzeige, g.pfad);
  setCurrentIndex(-1);
  setEditText(text);
}

void TSeriellesGeraetWahl::showPopup() {
  Fuellen();
  // The list as wide as its longest name, the box may be narrower.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + 24);
  QComboBox::showPopup();
}

void TSeriellesGeraetWahl::ZeigePort(const QString& portName) {
  const QSignalBlocker sperre(this);
  m_gemeldet = SeriellesGeraet(portName);
  const int i = findData(m_gemeldet);
  if (i >= 0) {
    setCurrentIndex(i);
  } else {
    setCurrentIndex(-1);
    setEditText(m_gemeldet);
  }
}

QString TSeriellesGeraetWahl::GewaehltesGeraet() const {
  const QString text = currentText().trimmed();
  // A listed device shows its readable name; the path is its data.
  const int i = findText(text);
  return i >= 0 ? itemData(i).toString() : text;
}

void TSeriellesGeraetWahl::Gewaehlt() {
  const QString pfad = GewaehltesGeraet();
  if (pfad.isEmpty() || pfad == m_gemeldet) return;
  m_gemeldet = pfad;
  if (OnGewaehlt) OnGewaehlt(pfad);
}
