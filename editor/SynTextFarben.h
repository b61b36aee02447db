#pragma once
// The CNC colouring for plain text views (the control windows of the send and
// receive tabs): each line is coloured by the CNC scanner's runs.
#include <QSyntaxHighlighter>

class QTextDocument;
class TSynCNCScanner;

class TSynTextFarben final : public QSyntaxHighlighter {
public:
  // The scanner is not owned; it must outlive the colouring or be removed first.
  TSynTextFarben(TSynCNCScanner& Scanner, QTextDocument* Dokument);

protected:
  void highlightBlock(const QString& text) override;

private:
  TSynCNCScanner& m_scanner;
};
