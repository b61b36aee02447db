#pragma once
// One PDF page on a grey surround, rendered by QtPdf at the zoom shown: fit,
// fit width or a percentage, turned in steps of 90°, with a highlighted hit.
// The document is shared, so windows it is lent to never outlive it. Loading,
// rendering and text run in the document's PDF helper (drawing/PdfProzess.h);
// the window keeps answering, and what takes longer than kPdfZeitMs or more
// memory than the helper's ceiling is not shown, with the reason.
#include "drawing/PdfProzess.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPolygonF>
#include <functional>
#include <memory>

class QMenu;
class QTimer;

class TPdfAnsicht : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TPdfAnsicht(QWidget* parent = nullptr);
  ~TPdfAnsicht() override;

  // Loads the file in a helper of its own (the one of the file before is ended);
  // a document that wants a password asks passwort (false: cancelled). Waits
  // while the window goes on, at most ZeitGrenzeMs, or until Abbruch says so.
  bool LadeDatei(const QString& datei, const std::function<bool(QString& passwort)>& passwort,
                 QString* fehler = nullptr);
  // Waits likewise until the page asked for last is rendered; false: it was not, and why.
  bool WarteAufSeite(QString* fehler = nullptr);
  // Asked while the view waits: true gives up (another object was asked for, the window closes).
  std::function<bool()> Abbruch;
  int ZeitGrenzeMs = kPdfZeitMs;
  int SpeicherGrenzeMB = kPdfSpeicherGrenzeMB;
  // Asked while the page text or a hit is waited for (the user's own work): true gives up.
  TPdfWarten TextWarten;
  // Why the page shown cannot be rendered; empty when it is.
  QString Meldung() const { return m_meldung; }
  void Schliessen();
  std::shared_ptr<TPdfDokument> Dokument() const { return m_dok; }
  bool Aktiv() const;

  int Seite() const { return m_seite; }
  int SeitenAnzahl() const { return int(m_groessen.size()); }
  void SetzeSeite(int seite);
  QSizeF SeitenGroesse(int seite) const;  // in points
  // The page's text; empty, and why in fehler, when the helper gave up.
  QString SeitenText(int seite, QString* fehler = nullptr) const;
  // The text of the pages von to bis, joined without separator, asked all at
  // once; empty, and why in fehler, when the helper gave up or Esc stopped it.
  QString Text(int von, int bis, QString* fehler = nullptr) const;

  enum class Modus { Fit, FitBreite, Prozent };
  void SetzeFit();
  void SetzeFitBreite();
  void SetzeZoom(double prozent);
  Modus ZoomModus() const { return m_modus; }
  // The zoom shown, in percent (1 point = 1/72 inch at the screen's dpi).
  double Zoom() const;
  void SetzeRotation(int grad);
  int Rotation() const { return m_rotation; }

  void Markiere(int seite, qsizetype index, qsizetype laenge);
  QString MarkierterText() const { return m_markiertText; }
  // Size of the rendered page in pixels.
  QSize SeitenPixel() const;
  // The page as rendered last; while a render runs it may have another size.
  QImage GerenderteSeite() const { return m_bild; }

  // The paging keys: arrows, Page Up/Down, Home and End. Past the bottom of a
  // page the next one shows from its top, before the top the previous one
  // from its bottom. Plus and minus go to OnZoomSchritt. False: not a key of the view.
  bool Taste(int key);

  QMenu* PopupMenuP = nullptr;
  std::function<void(int seite)> OnSeitenWechsel;
  std::function<void(QMouseEvent*)> OnMausDruck;
  std::function<void(bool hinein)> OnZoomSchritt;

protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

private:
  void Neu();
  // Asks the page as it is to be shown now; one render at a time, the newest wish after it.
  void Rendern();
  // Waits until fertig says so; false: Abbruch (the helper ended).
  bool Warte(const std::function<bool()>& fertig);
  double Skala() const;
  QRect SeitenRechteck() const;
  // Scrolls by dy pixels; at the end of the page in that direction it turns the page.
  void Rollen(int dy);

  std::shared_ptr<TPdfDokument> m_dok;
  QList<QSizeF> m_groessen;  // the pages' sizes in points
  int m_renderNummer = 0;    // the render asked for last
  bool m_renderLaeuft = false;  // one is in the helper
  bool m_renderFertig = true;   // the page as asked last is there (or refused)
  QTimer* m_renderTakt = nullptr;
  QString m_meldung;
  int m_seite = 0;
  Modus m_modus = Modus::Fit;
  double m_zoom = 100;
  int m_rotation = 0;
  QImage m_bild;
  int m_markSeite = -1;
  qsizetype m_markIndex = 0, m_markLaenge = 0;
  QString m_markiertText;
  QList<QPolygonF> m_markBoxen;
  int m_radRest = 0;  // wheel angle not yet a whole notch
};
