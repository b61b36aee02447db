#include "port/EingangsPuffer.h"

#include "platform/Cp1252.h"

#include <algorithm>

namespace {
// Taken bytes are dropped from the storage once they are this many and at
// least half of it, so each byte is moved at most about once.
constexpr qsizetype kVerdichtenAb = 64 * 1024;
} // namespace

TEingangsPuffer& TEingangsPuffer::operator=(const QString& text) {
  m_daten = cp1252::encode(text);
  m_lesePos = 0;
  return *this;
}

TEingangsPuffer& TEingangsPuffer::operator+=(const QString& text) {
  verdichte();
  cp1252::encodeAppend(text, m_daten);
  return *this;
}

TEingangsPuffer& TEingangsPuffer::operator+=(const QByteArray& bytes) {
  verdichte();
  m_daten.append(bytes);
  return *this;
}

void TEingangsPuffer::clear() {
  m_daten.clear();
  m_lesePos = 0;
}

QString TEingangsPuffer::toString() const {
  return cp1252::decode(m_daten.constData() + m_lesePos, length());
}

qsizetype TEingangsPuffer::nimm(char16_t* ziel, qsizetype max) {
  const qsizetype n = std::min(max, length());
  if (n <= 0) return 0;
  const auto* von = reinterpret_cast<const unsigned char*>(m_daten.constData()) + m_lesePos;
  std::copy(von, von + n, ziel);
  m_lesePos += n;
  if (m_lesePos == m_daten.size()) {
    m_daten.resize(0);  // keeps the capacity for the next chunks
    m_lesePos = 0;
  }
  return n;
}

void TEingangsPuffer::verdichte() {
  if (m_lesePos >= kVerdichtenAb && m_lesePos * 2 >= m_daten.size()) {
    m_daten.remove(0, m_lesePos);
    m_lesePos = 0;
  }
}
