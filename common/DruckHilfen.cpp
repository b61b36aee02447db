/*
 * Prints text lines, rich text, tree rows or a picture on the one printer the object owns. Every
 * print method first passes the dialog through dialogBestaetigt and returns quietly when it is
 * cancelled. Memo and tree both end as plain lines in druckeZeilen, which lets zeichneZeile place
 * them one after another with a running y; rich text lays itself out, and a picture is painted
 * directly. Printer errors leave as std::runtime_error.
 */
#include "common/DruckHilfen.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeView>
#include <cmath>
#include <stdexcept>

TDrucken1* Drucken1 = nullptr;

namespace {
constexpr int kTabBreiteZeichen = 8;

// Lays one line out at the page width; long lines wrap instead of running off the page.
void zeichneZeile(QPainter& maler, QPrinter& drucker, const QString& zeile, const QFont& schrift, qreal& y) {
  // Only the width and height are used, since the painter's origin already lies at the corner of
  // the printable area.
  const QRectF seite = drucker.pageLayout().paintRectPixels(drucker.resolution());
  // Naming the printer as paint device makes the font measure in printer dots rather than screen
  // pixels; the tab width and line height below need the same.
  QTextLayout layout(zeile, schrift, &drucker);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(QFontMetricsF(schrift, &drucker).horizontalAdvance(u' ') * kTabBreiteZeichen);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<QTextLine> zeilen;
  for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
    l.setLineWidth(seite.width());
    zeilen.append(l);
  }
  layout.endLayout();
  const qreal hoehe = QFontMetricsF(schrift, &drucker).lineSpacing();
  if (zeilen.isEmpty()) {  // an empty line still takes its place
    if (y + hoehe > seite.height() && y > 0) {
      if (!drucker.newPage()) throw std::runtime_error("Druckerfehler: neue Seite");
      y = 0;
    }
    y += hoehe;
    return;
  }
  for (QTextLine& l : zeilen) {
    // The test for y > 0 keeps a line taller than the page from starting new pages: it is drawn at
    // the top of the current one.
    if (y + l.height() > seite.height() && y > 0) {
      if (!drucker.newPage()) throw std::runtime_error("Druckerfehler: neue Seite");
      y = 0;
    }
    // Taking off the line's own offset within the layout leaves y alone to decide the position. y
    // belongs to the caller and carries on into the next text line.
    l.draw(&maler, QPointF(0, y - l.y()));
    y += l.height();
  }
}

void druckeZeilen(QPrinter& drucker, const QStringList& zeilen, const QFont& schrift) {
  // If a line throws, the painter's destructor still ends the job.
  QPainter maler;
  if (!maler.begin(&drucker)) throw std::runtime_error("Der Drucker kann nicht ge\u00f6ffnet werden");
  maler.setFont(schrift);
  qreal y = 0;
  zeichneZeile(maler, drucker, QStringLiteral(" "), schrift, y);
  for (const QString& z : zeilen) zeichneZeile(maler, drucker, z, schrift, y);
  if (!maler.end()) throw std::runtime_error("Druckerfehler beim Abschluss des Druckauftrags");
}

// Writes a row before its children and skips hidden rows with everything below them. At level 2
// the columns "a" and "b" give four blanks and then "a  b".
void sammleZeilen(const QTreeView* baum, const QModelIndex& eltern, int ebene, QStringList& out) {
  const QAbstractItemModel* m = baum->model();
  const int spalten = m->columnCount(eltern);
  for (int r = 0; r < m->rowCount(eltern); ++r) {
    if (baum->isRowHidden(r, eltern)) continue;
    QString zeile(ebene * 2, u' ');
    bool erste = true;
    for (int c = 0; c < spalten; ++c) {
      if (baum->isColumnHidden(c)) continue;
      // The separator depends on the first visible column, not on column 0, which may be hidden.
      if (!erste) zeile += QStringLiteral("  ");
      zeile += m->index(r, c, eltern).data(Qt::DisplayRole).toString();
      erste = false;
    }
    out.append(zeile);
    const QModelIndex kind = m->index(r, 0, eltern);
    if (m->hasChildren(kind) && baum->isExpanded(kind)) sammleZeilen(baum, kind, ebene + 1, out);
  }
}
} // namespace

TDrucken1::TDrucken1(QObject* parent) : QObject(parent), m_drucker(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("Drucken1"));
  PrintDialog1 = [](QPrinter& p) {
    QPrintDialog dialog(&p, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
  };
}

TDrucken1::~TDrucken1() {
  // Another instance may have taken the global pointer meanwhile; only the own entry is cleared.
  if (Drucken1 == this) Drucken1 = nullptr;
}

// An empty function counts as cancelled.
bool TDrucken1::dialogBestaetigt() { return PrintDialog1 && PrintDialog1(*m_drucker); }

void TDrucken1::MemoDrucken(const QPlainTextEdit* Memo1) {
  if (!Memo1) return;
  // Lines as the memo holds them (not as it wraps them on screen).
  const QString text = Memo1->toPlainText();
  // Splitting an empty text would give one empty line, so an empty memo passes an empty list.
  MemoDrucken(text.isEmpty() ? QStringList() : text.split(u'\n'), Memo1->font());
}

void TDrucken1::MemoDrucken(const QStringList& zeilen, const QFont& schrift, const QString& titel) {
  if (!dialogBestaetigt()) return;
  if (!titel.isEmpty()) m_drucker->setDocName(titel);
  druckeZeilen(*m_drucker, zeilen, schrift);
}

void TDrucken1::RichEditDrucken(QTextEdit* RichEdit1, const QString& titel) {
  if (!RichEdit1 || !dialogBestaetigt()) return;
  m_drucker->setDocName(titel);
  RichEdit1->print(m_drucker.get());
  // print() returns nothing, so the printer's state is the only sign of a failure.
  if (m_drucker->printerState() == QPrinter::Error) throw std::runtime_error("Druckerfehler beim Drucken des Textes");
}

QStringList BaumZeilen(const QTreeView* baum) {
  QStringList out;
  if (baum && baum->model()) sammleZeilen(baum, baum->rootIndex(), 0, out);
  return out;
}

void TDrucken1::TreeDrucken(const QTreeView* VirtualStringTree) {
  if (!VirtualStringTree || !dialogBestaetigt()) return;
  druckeZeilen(*m_drucker, BaumZeilen(VirtualStringTree), VirtualStringTree->font());
}

void TDrucken1::BildDrucken(const QImage& bild, double fensterDpiX, double fensterDpiY) {
  // The dialog is asked last, so unusable input returns without showing it.
  if (bild.isNull() || fensterDpiX <= 0 || fensterDpiY <= 0 || !dialogBestaetigt()) return;
  // A picture 960 pixels wide from a 96 dpi window becomes 960 * 600 / 96 = 6000 dots at 600 dpi;
  // less 200 that is 5800, and starting at 200 it ends at 6000.
  const int breite = int(std::lround(bild.width() * double(m_drucker->logicalDpiX()) / fensterDpiX)) - 200;
  const int hoehe = int(std::lround(bild.height() * double(m_drucker->logicalDpiY()) / fensterDpiY)) - 200;
  QPainter maler;
  if (!maler.begin(m_drucker.get())) throw std::runtime_error("Druckerfehler beim Drucken des Bildes");
  if (breite > 0 && hoehe > 0) maler.drawImage(QRect(200, 200, breite, hoehe), bild);
  maler.end();
}
