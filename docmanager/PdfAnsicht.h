#pragma once
// One PDF page on a grey surround, rendered by QtPdf at the zoom shown: fit,
// fit width or a percentage, turned in steps of 90°, with a highlighted hit.
// The document is shared, so windows it is lent to never outlive it. Loading
// and rendering run in the PDF reading thread (PdfLeser.h); the window keeps
// answering, and what takes longer than kPdfZeitMs is not shown, with the reason.
#include "docmanager/PdfLeser.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPolygonF>
#include <functional>
#include <memory>

class QMenu;
class QPdfDocument;
class QTimer;

// Loading a PDF and rendering a page may take this long; then the view gives up.
constexpr int kPdfZeitMs = 4000;
// A page side beyond this is no paper (100 m; plotter rolls are shorter).
constexpr double kPdfSeiteMaxPunkte = 100.0 / 0.0254 * 72.0;
// The rendered page at most (32 bits a pixel); a larger zoom renders at the largest scale that fits.
constexpr qint64 kPdfSeitePixelMax = 36'000'000;
constexpr int kPdfSeiteKanteMax = 32767;

class TPdfAnsicht : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TPdfAnsicht(QWidget* parent = nullptr);
  ~TPdfAnsicht() override;

  // Loads the file; a document that wants a password asks passwort (false:
  // cancelled). The password is used for this load only. Waits for the reading
  // thread while the window goes on, at most ZeitGrenzeMs, or until Abbruch says so.
  bool LadeDatei(const QString& datei, const std::function<bool(QString& passwort)>& passwort,
                 QString* fehler = nullptr);
  // Waits likewise until the page asked for last is rendered; false: it was not, and why.
  bool WarteAufSeite(QString* fehler = nullptr);
  // Asked while the view waits: true gives up (another object was asked for, the window closes).
  std::function<bool()> Abbruch;
  int ZeitGrenzeMs = kPdfZeitMs;
  // Why the page shown cannot be rendered; empty when it is.
  QString Meldung() const { return m_meldung; }
  void Schliessen();
  std::shared_ptr<QPdfDocument> Dokument() const { return m_dok; }
  bool Aktiv() const;

  int Seite() const { return m_seite; }
  int SeitenAnzahl() const { return int(m_groessen.size()); }
  void SetzeSeite(int seite);
  QSizeF SeitenGroesse(int seite) const;  // in points
  QString SeitenText(int seite) const;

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
  // Waits for the reading thread until fertig says so; false: time limit or Abbruch, and why.
  bool Warte(const std::function<bool()>& fertig, const std::shared_ptr<std::atomic<bool>>& begonnen,
             QString* fehler);
  double Skala() const;
  QRect SeitenRechteck() const;
  // Scrolls by dy pixels; at the end of the page in that direction it turns the page.
  void Rollen(int dy);

  std::shared_ptr<QPdfDocument> m_dok;
  QList<QSizeF> m_groessen;  // the pages' sizes in points, read once in the reading thread
  TPdfAuftrag m_auftrag;
  int m_renderNummer = 0;    // the render asked for last
  bool m_renderFertig = true;
  QTimer* m_renderUhr = nullptr;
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
