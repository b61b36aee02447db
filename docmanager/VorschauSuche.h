#pragma once
// Find in the preview: one modeless find dialog for the text preview and the
// hex view, its preset per view, its placement and one search run in the view
// that is shown. Ctrl+F, F3 and Shift+F3 in the text preview reach it too.
#include <QObject>
#include <QPointer>
#include <functional>

class TFindDialog;
class TVorschauText;
class THexAnsicht;
class QWidget;

class TVorschauSuche : public QObject {
  Q_OBJECT
public:
  TVorschauSuche(TVorschauText* text, THexAnsicht* hex, QWidget* fensterParent);
  ~TVorschauSuche() override;

  enum class Ansicht { Keine, Text, Hex, Pdf };
  // The view that takes part: the one that is visible (a hook may decide).
  Ansicht AktiveAnsicht() const;

  void SuchenTextDialogClick();
  void FindDialog1Find();
  // F3 (Shift: upward) in the text preview or the PDF view: repeat the search, or open the dialog
  // when it has no find text yet.
  void WeiterSuchen(bool hoch);

  TFindDialog* FindDialog1 = nullptr;
  // The preview frame and the panel whose coordinates place the dialog.
  QPointer<QWidget> GroupBoxVor;
  QPointer<QWidget> PanelErgVor;
  std::function<Ansicht()> AnsichtHook;
  // One search run in the PDF view; its owner holds the page texts.
  std::function<void()> PdfSuchen;
  // Gives the PDF view's key holder the focus before the dialog opens.
  std::function<void()> PdfFokus;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void Platziere();
  void TextSuchen();
  void HexSuchen();
  TVorschauText* m_text;
  THexAnsicht* m_hex;
  QPointer<QWidget> m_editor;  // the text view's editor, whose Ctrl+F and F3 the filter takes
};
