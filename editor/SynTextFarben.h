#pragma once
// The CNC colouring for plain text views (the control windows of the send and
// receive tabs): each line is coloured by the CNC scanner's runs when the view
// comes to paint it or when it changes in view. A coloured line is laid out at once, so colouring a whole
// large text would stop the window for as long as it takes; lines out of sight
// stay plain until they are shown.
#include <QPointer>
#include <QList>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>

#include <utility>

class QPlainTextEdit;
class TSynCNCScanner;

class TSynTextFarben final : public QSyntaxHighlighter {
public:
  // The scanner is not owned; it must outlive the colouring or be removed
  // first. The colouring belongs to the view's document.
  TSynTextFarben(TSynCNCScanner& Scanner, QPlainTextEdit* Ansicht);

protected:
  void highlightBlock(const QString& text) override;
  bool eventFilter(QObject* Objekt, QEvent* Ereignis) override;

private:
  void FaerbeSichtbare();
  // The first line in view and how many lines the view shows.
  std::pair<QTextBlock, int> ImBild() const;
  // The formats the colouring gives a line, as its layout holds them once coloured.
  QList<QTextLayout::FormatRange> Bereiche(const QString& text) const;

  TSynCNCScanner& m_scanner;
  QPointer<QPlainTextEdit> m_ansicht;
  // Lines are coloured only on the way to the screen; a change of the text
  // leaves the changed lines out of view plain.
  bool m_faerben = false;
};
