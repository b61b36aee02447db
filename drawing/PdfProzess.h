#pragma once
// One PDF document, opened in a PDF helper of its own (PdfDienst.h). Every
// path that reaches the PDF library comes here: the preview, its text, search
// and copies, the picture view and printing. The helper is bounded by its
// memory ceiling and ended (SIGKILL) at the time limit or when the waiting
// window gives up, so a hostile file costs at most those, and the next file
// gets a helper of its own at once. A document whose helper was ended starts a
// new one at its next request and opens the file again.
#include "drawing/PdfDienst.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QProcess;
class QTimer;

// Loading a PDF, rendering a page or reading a page's text may take this long; then the helper is ended.
// Opening a file and the request asked right after it share this time.
constexpr int kPdfZeitMs = 4000;
// A page side beyond this is no paper (100 m; plotter rolls are shorter).
constexpr double kPdfSeiteMaxPunkte = 100.0 / 0.0254 * 72.0;
// A rendered page at most (32 bits a pixel): a larger one is rendered at the largest scale within.
constexpr qint64 kPdfSeitePixelMax = 36'000'000;
constexpr int kPdfSeiteKanteMax = 32767;

// The size a page is rendered at when gewuenscht is asked: the same, or scaled
// down to lie within the ceilings.
QSize PdfRenderGroesse(QSize gewuenscht);

struct TPdfAntwort {
  QString Fehler;  // empty: answered
  bool PasswortFalsch = false;
  QList<QSizeF> Seiten;  // opened: every page's size in points
  QImage Bild;
  QString Text;
  QList<QPolygonF> Boxen;  // a selection's boxes in points
};

// How a wait for the helper goes; the window goes on meanwhile.
struct TPdfWarten {
  // Asked while waiting: true gives up (and ends the helper).
  std::function<bool()> Abbruch;
  // Called now and then with the time waited so far.
  std::function<void(qint64 ms)> Fortschritt;
};

class TPdfDokument : public QObject {
  Q_OBJECT
public:
  explicit TPdfDokument(QObject* parent = nullptr);
  ~TPdfDokument() override;

  // A request may take this long in the helper before it is ended.
  int ZeitGrenzeMs = kPdfZeitMs;
  int SpeicherGrenzeMB = kPdfSpeicherGrenzeMB;

  using TFertig = std::function<void(const TPdfAntwort&)>;
  // Requests, answered in order in the window's thread; an ended helper
  // answers each with the reason. Opening starts the helper.
  void Oeffne(const QString& datei, const QString& passwort, TFertig fertig);
  // The size is that of the turned page; it is brought within the ceilings. aufWeiss: the page
  // comes on white (opaque), put there by the helper, else with its transparent background.
  void Rendere(int seite, QSize groesse, int grad, bool anmerkungen, bool aufWeiss, TFertig fertig);
  void Text(int seite, TFertig fertig);
  void Auswahl(int seite, qsizetype index, qsizetype laenge, TFertig fertig);

  // One request, waited for while the window goes on.
  TPdfAntwort Warte(const std::function<void(TFertig)>& anfrage, const TPdfWarten& warten = {});
  // Waits while the window goes on until fertig holds; false: given up (Abbruch), the helper ended.
  // The requests asked after nachAnfrage (AnfrageNummer() before asking them) are what the
  // user waits for: they go before a page that has been rendering for the view a while.
  bool WarteBis(const std::function<bool()>& fertig, const TPdfWarten& warten = {},
                std::optional<quint64> nachAnfrage = std::nullopt);
  // The number of the request asked last.
  quint64 AnfrageNummer() const { return m_nummer; }

  // Ends the helper at once; what is still asked is answered with grund.
  void Beende(const QString& grund);
  // The file is open (its helper may have been ended since; the next request starts one).
  bool Offen() const { return !m_seiten.isEmpty(); }
  const QList<QSizeF>& Seiten() const { return m_seiten; }
  int SeitenAnzahl() const { return int(m_seiten.size()); }
  QSizeF SeitenGroesse(int seite) const { return seite >= 0 && seite < m_seiten.size() ? m_seiten[seite] : QSizeF(); }
  QString Datei() const { return m_datei; }
  // The helper's process id; 0 when none runs.
  qint64 ProzessId() const;

private:
  struct TAnfrage {
    TPdfArt art;
    QByteArray daten;
    TFertig fertig;
    quint64 nummer = 0;
    qint64 bisherMs = 0;  // spent in a helper ended to let others go first; counts against the time limit
  };
  void Stelle(TPdfArt art, const QByteArray& daten, TFertig fertig, qint64 bisherMs = 0);
  bool Starte();
  void Lies();
  void Erledige(TPdfArt art, const QByteArray& daten);
  void Beendet(int code, bool absturz);
  void Wache();
  // Puts the requests asked after nachAnfrage before a page rendering for a while, in a new helper.
  void Vorziehen(quint64 nachAnfrage);
  QString ZeitText(TPdfArt art) const;

  QProcess* m_prozess = nullptr;
  QTimer* m_wache = nullptr;
  std::deque<TAnfrage> m_offen;  // sent, in order; the first is the one the helper works on
  QElapsedTimer m_kopfUhr;       // since the first became first
  bool m_hatKopf = false;
  bool m_imLesen = false;
  quint64 m_nummer = 0;
  quint32 m_art = 0;
  QByteArray m_daten;
  qsizetype m_gelesen = 0;
  QString m_datei, m_passwort;  // kept while open, to open again in a new helper
  QList<QSizeF> m_seiten;
  QString m_endGrund;  // why the helper was ended, for what is asked meanwhile
  qint64 m_oeffnenMs = 0;  // what the last opening took, until the next request counts it
};

// A document to be shared: its last owner ends the helper at once and frees it
// once its answers have been handed out.
std::shared_ptr<TPdfDokument> NeuesPdfDokument();
