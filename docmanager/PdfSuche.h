#pragma once
// Find in a PDF over its page texts: one page search runs at a time and the
// next run continues it; a new text, a page change or a click starts anew.
#include <QHash>
#include <QString>
#include <functional>

class TPdfSuche {
public:
  struct Treffer {
    int seite = -1;  // -1: no hit
    qsizetype index = 0;
    qsizetype laenge = 0;
  };

  // Text of a page (0-based); asked at most once a page in a run.
  std::function<QString(int seite)> SeitenText;
  int SeitenAnzahl = 0;
  // Asked before each further page; true stops the run without a hit.
  std::function<bool()> Abbruch;

  bool FindDialog1FirstSearch = true;
  QString FindDialog1SearchText;

  // One run from the current page. No hit (also after Abbruch): seite -1 and
  // the next run starts anew.
  Treffer Suche(const QString& text, int aktSeite, bool runter, bool matchCase, bool wholeWord);
  bool Abgebrochen() const { return m_abgebrochen; }
  // A page change, a click or a new document: the next run starts on its page.
  void NeuAnfangen() { FindDialog1FirstSearch = true; }

private:
  bool BeginFind(int seite, bool vomEnde);
  bool FindNext(Treffer& t);
  bool FindPrev(Treffer& t);
  const QString& Text(int seite);

  QHash<int, QString> m_cache;
  int m_seite = -1;
  qsizetype m_cursor = 0;
  QString m_text;
  Qt::CaseSensitivity m_fall = Qt::CaseInsensitive;
  bool m_ganzesWort = false;
  bool m_abgebrochen = false;
};

// "px-b"/"px-h" of a PDF page: the zoom in percent that shows the page n
// pixels wide (high), the page side given in points (1/72 inch).
double PdfZoomFuerPixel(int n, double seitePunkte, double dpi);
