#pragma once
// A program line longer than a pane row is shown in several rows; each row but
// the last carries a mark (bit 0 of its line state) so that saving joins them
// again. Scintilla keeps line states by row index, not by text: a row the user
// breaks in two would leave the mark on the upper half and hand the new row the
// state of the row below it, and joining two rows would keep the upper row's.
// This follows the user's edits of a pane so that each mark stays at the end of
// the text it belonged to. The window's own edits set their marks themselves.
#include <QObject>

class TSynEdit;

class TeilungsMarken : public QObject {
public:
  explicit TeilungsMarken(TSynEdit& pane);
  // An edit of the user follows (a command of the window's menu): marks move with it.
  void BenutzerAenderung();
  // Sets the marks of a finished insertion that broke a row; readers of the
  // marks call it first.
  void Nachziehen();
  // The window's own edit follows, which sets its marks itself: the user's
  // edit is finished.
  void EigeneAenderung();

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void Modifiziert(int position, int art, int laenge);
  bool Mark(int zeile) const;
  void SetzeMark(int zeile, bool an);

  TSynEdit& m_pane;
  bool m_benutzer = false;
  // The insertion under way: its row, that row's mark and the row count before it.
  int m_zeile = -1;
  bool m_mark = false;
  int m_zeilenVorher = 0;
};
