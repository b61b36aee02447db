#pragma once
// One PDF page on a grey surround, rendered by QtPdf at the zoom shown: fit,
// fit width or a percentage, turned in steps of 90°, with a highlighted hit.
// The document is shared, so windows it is lent to never outlive it.
#include <QAbstractScrollArea>
#include <QImage>
#include <functional>
#include <memory>

class QMenu;
class QPdfDocument;

class TPdfAnsicht : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TPdfAnsicht(QWidget* parent = nullptr);
  ~TPdfAnsicht() override;

  // Loads the file; a document that wants a password asks passwort (false:
  // cancelled). The password is used for this load only.
  bool LadeDatei(const QString& datei, const std::function<bool(QString& passwort)>& passwort,
                 QString* fehler = nullptr);
  void Schliessen();
  std::shared_ptr<QPdfDocument> Dokument() const { return m_dok; }
  bool Aktiv() const;

  int Seite() const { return m_seite; }
  int SeitenAnzahl() const;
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
  double Skala() const;
  QRect SeitenRechteck() const;
  // Scrolls by dy pixels; at the end of the page in that direction it turns the page.
  void Rollen(int dy);

  std::shared_ptr<QPdfDocument> m_dok;
  int m_seite = 0;
  Modus m_modus = Modus::Fit;
  double m_zoom = 100;
  int m_rotation = 0;
  QImage m_bild;
  int m_markSeite = -1;
  qsizetype m_markIndex = 0, m_markLaenge = 0;
  QString m_markiertText;
  int m_radRest = 0;  // wheel angle not yet a whole notch
};
