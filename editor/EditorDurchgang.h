#pragma once
// A pass of the editor services over a large text (replace-all, a copy as RTF
// or HTML) that keeps the window answering: the window's events run between
// its pieces, panel 4 of a status bar says how far it is once it lasts longer
// than a second, and Esc, held or tapped since the pass began, stops it.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class TStatusBar;

class TEditorDurchgang {
public:
  // was: the pass's name in the status bar ("Ersetzen" gives "Ersetzen 40 % - Abbruch mit ESC").
  TEditorDurchgang(TStatusBar* statusBar, const QString& was);
  // The panel gets back the text it had before the progress.
  ~TEditorDurchgang();
  TEditorDurchgang(const TEditorDurchgang&) = delete;
  TEditorDurchgang& operator=(const TEditorDurchgang&) = delete;
  // Time to let the window's events run.
  bool Faellig() const { return m_uhr.elapsed() >= kEreignisseAlleMs; }
  // Lets the window's events run when it is time, telling the share done
  // (erledigt of gesamt) after a second. Anything may be gone afterwards.
  void Ereignisse(qint64 erledigt, qint64 gesamt);
  // Esc held now, or pressed since the pass began: a tap while events run is
  // gone from the keyboard by the next look.
  bool Esc() const;
  // The status bar of the editor's window: the first one beside the editor or
  // one of its parents.
  static TStatusBar* StatusBarVon(const QObject* editor);

private:
  static constexpr qint64 kEreignisseAlleMs = 25;
  static constexpr qint64 kFortschrittAbMs = 1000;
  QPointer<TStatusBar> m_status;
  QString m_was;
  QString m_textVorher;
  bool m_fortschrittGezeigt = false;
  quint64 m_escMarke;
  QElapsedTimer m_uhr, m_dauer;
};
