#pragma once
// The input buffer of the TCP/IP mode: the owner's socket events append what
// arrives, the driver takes from the front. A byte queue with a read offset,
// so that draining a large buffer in small pieces stays linear. Text appended
// or read as a string goes through the program's code page; each byte is one
// character.
#include <QByteArray>
#include <QString>
#include <deque>

class TEingangsPuffer {
public:
  TEingangsPuffer() = default;
  TEingangsPuffer(const QString& text) { *this = text; }  // NOLINT: stands in for a string field

  TEingangsPuffer& operator=(const QString& text);
  TEingangsPuffer& operator+=(const QString& text);
  TEingangsPuffer& operator+=(const QByteArray& bytes);
  void clear();

  bool isEmpty() const { return length() == 0; }
  qsizetype length() const { return m_daten.size() - m_lesePos; }
  qsizetype size() const { return length(); }
  // What has not been taken yet.
  QByteArray bytes() const { return m_daten.mid(m_lesePos); }
  QString toString() const;
  operator QString() const { return toString(); }  // NOLINT
  bool operator==(const QString& text) const { return toString() == text; }

  // Takes up to max bytes from the front, one 16-bit element per byte; returns how many.
  qsizetype nimm(char16_t* ziel, qsizetype max);
  // Takes everything that is left.
  QByteArray nimmAlles();

private:
  void verdichte();
  QByteArray m_daten;
  qsizetype m_lesePos = 0;
};

// What the sockets of one port delivered, connection by connection, in the
// order it arrived: the socket handlers only append here, the driver's poll
// tick takes the oldest connection's bytes and learns of its end only after
// them. So bytes that came before a close are still processed, and nothing of
// one connection is taken for the next.
class TVerbindungsFolge {
public:
  // A connection began; what follows belongs to it.
  void beginnt();
  // Bytes of the newest connection (or of a connectionless port).
  void daten(const QByteArray& bytes);
  // The newest connection ended.
  void endet();
  void clear() { m_folge.clear(); }

  bool leer() const { return m_folge.empty(); }
  // Moves the oldest connection's bytes to ziel; false when it has none.
  bool nachschub(TEingangsPuffer& ziel);
  // The oldest connection has ended (bytes of it may still wait).
  bool aeltesteBeendet() const { return !m_folge.empty() && m_folge.front().beendet; }
  // Bytes of the oldest connection not yet moved.
  qsizetype aeltesteWartend() const { return m_folge.empty() ? 0 : m_folge.front().bytes.size(); }
  // Bytes and connection ends not yet taken: changes whenever something is taken or comes.
  qsizetype umfang() const;
  // Forgets the oldest connection; the next one becomes the oldest.
  void entferneAelteste();

private:
  struct Abschnitt {
    QByteArray bytes;
    bool beendet = false;
  };
  std::deque<Abschnitt> m_folge;
};
