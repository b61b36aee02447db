#pragma once
// The input buffer of the TCP/IP mode: the owner's socket events append what
// arrives, the driver takes from the front. A byte queue with a read offset,
// so that draining a large buffer in small pieces stays linear. Text appended
// or read as a string goes through the program's code page; each byte is one
// character.
#include <QByteArray>
#include <QString>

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

private:
  void verdichte();
  QByteArray m_daten;
  qsizetype m_lesePos = 0;
};
