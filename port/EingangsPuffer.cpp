#include "port/EingangsPuffer.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <utility>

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

QByteArray TEingangsPuffer::nimmAlles() {
  QByteArray rest = m_lesePos == 0 ? std::exchange(m_daten, QByteArray()) : m_daten.mid(m_lesePos);
  clear();
  return rest;
}

void TEingangsPuffer::verdichte() {
  if (m_lesePos >= kVerdichtenAb && m_lesePos * 2 >= m_daten.size()) {
    m_daten.remove(0, m_lesePos);
    m_lesePos = 0;
  }
}

// --- connections in arrival order ------------------------------------------------------------------

void TVerbindungsFolge::beginnt() {
  // A connection that was not told to have ended ends with the next one's start.
  if (!m_folge.empty() && !m_folge.back().beendet) m_folge.back().beendet = true;
  m_folge.push_back({});
}

void TVerbindungsFolge::daten(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  if (m_folge.empty() || m_folge.back().beendet) m_folge.push_back({});
  m_folge.back().bytes.append(bytes);
}

void TVerbindungsFolge::endet() {
  if (m_folge.empty() || m_folge.back().beendet) m_folge.push_back({});
  m_folge.back().beendet = true;
}

bool TVerbindungsFolge::nachschub(TEingangsPuffer& ziel) {
  if (m_folge.empty() || m_folge.front().bytes.isEmpty()) return false;
  ziel += m_folge.front().bytes;
  m_folge.front().bytes.clear();
  return true;
}

qsizetype TVerbindungsFolge::umfang() const {
  qsizetype n = 0;
  for (const Abschnitt& a : m_folge) n += a.bytes.size() + 1;
  return n;
}

void TVerbindungsFolge::entferneAelteste() {
  if (!m_folge.empty()) m_folge.pop_front();
}
