#pragma once
// The CNC colouring for plain text views (the control windows of the send and
// receive tabs): each line is coloured by the CNC scanner's runs when the view
// comes to paint it or when it changes in view. A coloured line is laid out at
// once, so colouring a whole large text would stop the window for as long as
// it takes; lines out of sight stay plain until they are shown. Nor do they
// get a layout of their own (a few hundred bytes a line), which a syntax
// highlighter gives every line it is told of.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <utility>

class QPlainTextEdit;
class TSynCNCScanner;

class TSynTextFarben final : public QObject {
  Q_OBJECT

public:
  // The scanner is not owned; it must outlive the colouring or be removed
  // first. The colouring belongs to the view's document; removed, it leaves
  // the lines plain.
  TSynTextFarben(TSynCNCScanner& Scanner, QPlainTextEdit* Ansicht);
  ~TSynTextFarben() override;

protected:
  bool eventFilter(QObject* Objekt, QEvent* Ereignis) override;

private:
  void Geaendert(int Von, int Entfernt, int Hinzu);
  void FaerbeSichtbare();
  // The first line in view and how many lines the view shows.
  std::pair<QTextBlock, int> ImBild() const;
  // The formats the colouring gives a line, as its layout holds them once coloured.
  QList<QTextLayout::FormatRange> Bereiche(const QString& text) const;
  // Gives the line its formats (none: plain) and has it laid out anew.
  void Setze(QTextBlock Zeile, const QList<QTextLayout::FormatRange>& Formate);

  TSynCNCScanner& m_scanner;
  QPointer<QPlainTextEdit> m_ansicht;
  QPointer<QTextDocument> m_dokument;
};
