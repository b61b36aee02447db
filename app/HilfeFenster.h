#pragma once
// The program's own help window: the German HTML pages of the folder "HILFE"
// in the program folder, opened at the page of a help topic number.
#include <QWidget>

class QPushButton;
class QTextBrowser;

// The page (file name in the help folder) of a help topic; the contents page
// for a topic without a page of its own.
QString HilfeSeite(int kontext);
constexpr const char* kHilfeInhalt = "index.html";

// The help folder (with a trailing "/"): the program folder's own "HILFE",
// else the one shipped beside the program; empty when neither has the pages.
QString HilfeOrdnerFinden(const QString& programmOrdner, const QString& mitgeliefert);

class THilfeFenster : public QWidget {
  Q_OBJECT
public:
  // ordner: the help folder with a trailing "/".
  explicit THilfeFenster(const QString& ordner, QWidget* parent = nullptr);
  // Shows the page of the topic and brings the window to the front.
  void ZeigeThema(int kontext);
  // The page shown, as a file name in the help folder.
  QString GezeigteSeite() const;

  QTextBrowser* Browser = nullptr;
  QPushButton* BitBtnInhalt = nullptr;
  QPushButton* BitBtnZurueck = nullptr;
  QPushButton* BitBtnVor = nullptr;
  QPushButton* BitBtnSchliessen = nullptr;

private:
  QString m_ordner;
};
