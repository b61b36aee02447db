#pragma once
// Printing a control's content straight to the printer, without the print
// set-up window: the lines of a memo, a rich text, a tree. Callers create the
// object, call one method and free it.
#include <QFont>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QImage;
class QPlainTextEdit;
class QPrinter;
class QTextEdit;
class QTreeView;

class TDrucken1 : public QObject {
  Q_OBJECT
public:
  explicit TDrucken1(QObject* parent = nullptr);
  ~TDrucken1() override;

  // Shows the print dialog on the printer; false when the user cancels.
  // Tests put a function here that picks a PDF file instead.
  std::function<bool(QPrinter&)> PrintDialog1;
  QPrinter& Drucker() { return *m_drucker; }

  // A line holding one blank, then every line of the memo as a printed line in
  // the memo's font. Printer failures throw std::runtime_error.
  void MemoDrucken(const QPlainTextEdit* Memo1);
  // titel: the print job's document title (empty: none).
  void MemoDrucken(const QStringList& zeilen, const QFont& schrift, const QString& titel = QString());
  // The print job carries the title (the shown program's name).
  void RichEditDrucken(QTextEdit* RichEdit1, const QString& titel);
  // The expanded rows of the tree, indented by level, without the header.
  void TreeDrucken(const QTreeView* VirtualStringTree);
  // A window picture on one page: stretched by the printer's resolution over the
  // window's (dpi), less 200 printer pixels each way, placed at (200, 200).
  void BildDrucken(const QImage& bild, double fensterDpiX, double fensterDpiY);

private:
  bool dialogBestaetigt();
  std::unique_ptr<QPrinter> m_drucker;
};

// The instance while a caller uses it.
extern TDrucken1* Drucken1;

// Visible rows of a tree as text lines: two blanks per level, the columns
// separated by two blanks.
QStringList BaumZeilen(const QTreeView* baum);
