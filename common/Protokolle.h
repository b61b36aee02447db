#pragma once
// The error, send and receive logs and the yearly machine logs, without
// widgets: entry layouts, newest entry first, the line limit, files, the drop
// rules of the error log and the user's command on error.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;

// How other windows report a failure to the error log: where, what.
using TFehlerProdoEvent = std::function<void(const QString& FehlerM1, const QString& FehlerM2)>;

// Lines a log memo keeps; the oldest lines go first.
inline constexpr int kMaxLogZeilen = 10000;

// "dd.mm.yyyy  hh:nn:ss" (two blanks), as every log writes its time.
QString LogZeitStempel(const QDateTime& zeit);

// Reports that are not logged at all: exceptions of the document manager's
// combo boxes while they handle a message, and Win32 API noise.
bool FehlerMeldungVerwerfen(const QString& FehlerM1, const QString& FehlerM2);

// "Wann", "Wo", "Was" with the further non-empty message lines indented by
// six blanks, then a line holding one blank. An empty message gives no "Was".
// A background channel's entry names it "Multitask Einstellung: ".
QStringList FehlerEintrag(const QDateTime& wann, const QString& FehlerM1, const QString& FehlerM2,
                          const QString& einstellung, bool multitask = false);
// "Wann: ...  Einstellung: ...", "Info: " + text, a line holding one blank; a
// channel's: "Wann: ... Multitask Einstellung: ...".
QStringList InfoEintrag(const QDateTime& wann, const QString& text, const QString& einstellung,
                        bool multitask = false);

// LogfilePfad/yyyy-<settings name without extension>.LOG
QString MaschinenLogDateiname(const QString& logfilePfad, const QDate& heute, const QString& einstellung);
// Appends the lines (CR LF, code page) and creates the folder when missing. False on failure.
bool MaschinenLogAnhaengen(const QString& datei, const QStringList& zeilen);

// One log as lines, newest entry on top. Keeps a journal of what changed since
// the last look, so that a view can follow without redrawing everything.
class TLogListe {
public:
  explicit TLogListe(qsizetype grenze = kMaxLogZeilen) : m_grenze(grenze) {}
  const QStringList& Zeilen() const { return m_zeilen; }
  qsizetype Anzahl() const { return m_zeilen.size(); }

  // Puts an entry on top; with begrenzt the oldest lines beyond the limit are cut.
  void EintragOben(const QStringList& eintrag, bool begrenzt = true);
  // Appends lines at the end (protocol traces write downwards).
  void ZeilenAnhaengen(const QStringList& zeilen);
  void Leeren();
  void SetzeZeilen(const QStringList& zeilen);

  // Reads the file (code page, any line end); a missing file leaves the log as it is.
  bool Laden(const QString& datei);
  // Writes all lines with CR LF through a temporary file; a write-protected
  // file is left alone (false, no reason). False on failure, with the reason in fehler.
  bool Sichern(const QString& datei, QString* fehler = nullptr) const;

  // What changed since the last Aenderungen() call: the view then shows
  // neuOben + the first alteBehalten lines it showed + neuUnten.
  struct Aenderung {
    bool neu = false;          // the view must take all lines afresh
    qsizetype neuOben = 0;     // lines put on top
    qsizetype alteBehalten = 0;
    qsizetype neuUnten = 0;    // lines appended at the end
  };
  Aenderung Aenderungen();
  bool Geaendert() const { return m_geaendert; }

private:
  static QStringList alsZeilen(const QStringList& texte);
  void schneide(qsizetype grenze);
  qsizetype m_grenze;
  QStringList m_zeilen;
  qsizetype m_neuOben = 0;
  qsizetype m_alteBehalten = 0;
  qsizetype m_neuUnten = 0;
  bool m_neu = true;
  bool m_geaendert = false;
};

// Gathers requests to write and carries them out once after a short delay, so
// that a burst of reports writes the file once. Schreiben() writes at once.
class TVerzoegertesSchreiben : public QObject {
  Q_OBJECT
public:
  TVerzoegertesSchreiben(int verzoegerungMs, std::function<void()> schreiben, QObject* parent = nullptr);
  ~TVerzoegertesSchreiben() override;
  void Vormerken();
  bool Vorgemerkt() const;
  void Schreiben();

private:
  QTimer* m_timer;
  std::function<void()> m_schreiben;
};

// The command on error: parts separated by ";"; the rest after the last ";"
// counts too, even when empty.
QStringList ZerlegeFehlerBefehle(const QString& text);

// How one part runs: a file that can be executed is started, another file, a
// folder or an address is opened with the desktop's handler, anything else is
// read as program and arguments (quoted as on a command line, never by a shell).
struct FehlerBefehl {
  enum Art { Nichts, Starten, Oeffnen };
  Art art = Nichts;
  QString programm;       // Starten: the program; Oeffnen: file, folder or address
  QStringList argumente;
};
FehlerBefehl DeuteFehlerBefehl(const QString& teil);
