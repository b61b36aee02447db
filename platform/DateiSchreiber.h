#pragma once
// The one way the program writes a file: whole or not at all.
//
// The bytes go into a temporary file in the target's folder; commit() writes
// out what is still buffered, syncs, closes and renames it over the target,
// checking each step. Any failure removes the temporary file, leaves the old
// file as it was and keeps the reason in German. (QSaveFile::commit() can
// report success for a file whose last buffered bytes found no room, leaving
// it empty.)
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <atomic>
#include <functional>

// The steps at which a write can fail.
enum class SchreibSchritt { Oeffnen, Schreiben, Leeren, Sync, Umbenennen };

class TDateiSchreiber : public QIODevice {
public:
  explicit TDateiSchreiber(const QString& ziel);
  ~TDateiSchreiber() override;  // a file neither committed nor cancelled is dropped

  // Only WriteOnly (Text is accepted and ignored: bytes are written as given).
  bool open(OpenMode modus) override;
  // Makes the written bytes the target. False with Fehler() on any failure.
  // The same as schreibeFertig() followed by ersetzeZiel().
  bool commit();
  // For files that replace their targets together or not at all: the first
  // half of commit() writes out what is buffered, syncs and closes the hidden
  // file; the second puts it in the target's place. Until then the target is
  // as it was, and a writer dropped or cancelled removes its hidden file.
  bool schreibeFertig();
  bool ersetzeZiel();
  // Drops what was written; the target stays as it was.
  void cancelWriting();

  QString fileName() const { return m_ziel; }
  // The German reason of the first failure; empty while all went well.
  QString Fehler() const { return m_fehler; }

  bool isSequential() const override { return false; }
  bool seek(qint64 pos) override;
  qint64 size() const override;

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* daten, qint64 laenge) override;

private:
  bool schreibePuffer(SchreibSchritt schritt);
  bool scheitere(int nr);
  void verwerfe();

  QString m_ziel;   // the file replaced; a symbolic link's target
  QString m_temp;
  int m_fd = -1;
  QByteArray m_puffer;
  qint64 m_pufferAb = 0;  // file offset of the buffer's first byte
  qint64 m_groesse = 0;   // bytes on the disk so far
  QString m_fehler;
  std::atomic<bool> m_verworfen{false};  // by VerwerfeOffeneSchreiber
  friend void VerwerfeOffeneSchreiber();
};

// Drops every file being written at this moment, in any thread: its
// temporary file goes at once, its writer fails from its next step on, and
// the targets stay as they were. Writers opened later are not touched. For
// the program's end by a signal.
void VerwerfeOffeneSchreiber();

// Writes daten as datei through TDateiSchreiber. False with the reason in fehler.
bool SichereDatei(const QString& datei, const QByteArray& daten, QString* fehler = nullptr);
// The same with the bytes put out by schreiben (false when it failed).
bool SichereDatei(const QString& datei, const std::function<bool(QIODevice&)>& schreiben, QString* fehler = nullptr);

// Appends daten to datei (created when missing) and syncs it. A failure cuts
// the file back to its old length, so a log is never left shorter or with
// half an entry. False with the reason in fehler.
bool HaengeAnDatei(const QString& datei, const QByteArray& daten, QString* fehler = nullptr);

// Why the system refuses writing over datei, for a file found write-protected
// before the writer is asked: a read-only file system, no right to it; a file
// whose mode denies its owner writing is refused for root too.
QString SchreibschutzGrund(const QString& datei);

// Creates ordner with the folders above it, as QDir::mkpath does, but keeps
// the system's reason when it cannot (a file in the way, no right, a full or
// read-only disk). An existing folder is success.
bool ErstelleOrdner(const QString& ordner, QString* fehler = nullptr);

// Writes all n bytes to the descriptor, at offset ab or (ab < 0) at its end,
// going on after an interrupted write. 0 or the errno (ENOSPC when nothing went).
int SchreibeAlles(int fd, const char* p, qint64 n, qint64 ab = -1);

// Test seam: the hook is asked before each step for the file being written
// (the target's name) and returns the errno to fail it with, or 0. An append
// is asked for Oeffnen, Schreiben and Sync, SchreibschutzGrund for Oeffnen.
void SetzeDateiSchreiberFehler(std::function<int(SchreibSchritt, const QString& datei)> hook);
