#pragma once
// "Nach Programmbemerkungen und Text in Programmen suchen": searches a folder
// for a text in the names or contents of remark files, saved programs and
// copies, lists each hit with its NC program, previews the hit file and hands
// the chosen program over.
#include "editor/BemerkungSuche.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TSynEdit;

class TBemSuchen1 : public QDialog {
  Q_OBJECT
public:
  explicit TBemSuchen1(QWidget* parent = nullptr);

  QLineEdit* EditSuch = nullptr;
  QListWidget* CheckListBox1 = nullptr;  // the four file kinds, filled by the opener
  QCheckBox *CheckBoxImDateinamen = nullptr, *CheckBoxImDateininhalt = nullptr, *CheckBoxMitUnterordner = nullptr;
  QCheckBox* CheckBoxFarbigS = nullptr;
  QLabel* LabelSuchVerzeichnis = nullptr;
  QPushButton *BitBtn43 = nullptr, *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn4 = nullptr;
  QTreeWidget* TabelleA = nullptr;
  TSynEdit* SynMemoS = nullptr;

  // Set by the opener.
  QString DatenEXTBem, DatenEXT2;
  std::function<QString(const QString&)> OhneExt;            // the window's name without extension
  std::function<QString(const QString&)> ZeileAnzeigen;      // control characters of a hit line as "$" text
  std::function<void(TSynEdit*, const QString& datei, const QString& text)> Vorschau;  // colours and shows
  // Hands the program over to the send tab; false when the send tab is not in front (the dialog stays).
  std::function<bool(const QString& programm)> Uebernehmen;

  // Adds the four file kinds: "*" + remark, saved and copy extension, and "*.*".
  void SetzeDateiArten(const QStringList& masken, const QList<bool>& angehakt);

  void BitBtn43Click();
  void TabelleAClick();
  void UebernehmenClick();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  bool escGedrueckt() const;
};
