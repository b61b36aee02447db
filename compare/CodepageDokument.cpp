#include "compare/CodepageDokument.h"

#include "editor/ScintillaText.h"
#include "editor/SynEdit.h"
#include "platform/Cp1252.h"

#include <QByteArray>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
// Pieces handed to the document at a time.
constexpr qsizetype kStueckBytes = 1 << 20;

// The break the lines are split at and the format it stands for: the first
// CR or LF of the text decides, as for a text set in one piece; a CR or LF
// that is no such break stays in its line.
struct Umbruch {
  QByteArrayView folge;  // empty: the text has no break
  TSynEditFileFormat format = sffDos;
};

Umbruch ErsterUmbruch(QByteArrayView b) {
  const qsizetype n = b.size();
  qsizetype i = 0;
  while (i < n && b[i] != CR && b[i] != LF) ++i;
  if (i == n) return {};
  if (b[i] == CR) {
    if (i + 1 < n && b[i + 1] == LF) return {QByteArrayView("\r\n", 2), sffDos};
    return {QByteArrayView("\r", 1), sffMac};
  }
  if (n - i - 1 >= 2 && b[i + 1] == CR && b[i + 2] == CR) return {QByteArrayView("\n\r\r", 3), sffCNC};
  return {QByteArrayView("\n", 1), sffUnix};
}

// The document bytes of a byte inside a line: its character in UTF-8, a CR or
// LF as its stand-in.
QByteArrayView DokumentZeichen(unsigned char c) {
  static const char cr[] = {char(0xEE), char(0x80), char(0x8D)};
  static const char lf[] = {char(0xEE), char(0x80), char(0x8A)};
  if (c == CR) return QByteArrayView(cr, 3);
  if (c == LF) return QByteArrayView(lf, 3);
  return cp1252::utf8(c);
}

// Walks the lines of the bytes and hands the document on: each line's
// characters, LF between the lines. Ausgabe has roh(view) for bytes as they
// stand and zeichen(view) for a converted one.
template <class Ausgabe>
void Liefere(QByteArrayView b, const Umbruch& u, bool ohneLeereLetzteZeile, Ausgabe& aus) {
  auto zeile = [&](qsizetype von, qsizetype bis) {
    qsizetype lauf = von;
    for (qsizetype k = von; k < bis; ++k) {
      const auto c = static_cast<unsigned char>(b[k]);
      if (c < 0x80 && c != CR && c != LF) continue;
      if (k > lauf) aus.roh(b.sliced(lauf, k - lauf));
      aus.zeichen(DokumentZeichen(c));
      lauf = k + 1;
    }
    if (bis > lauf) aus.roh(b.sliced(lauf, bis - lauf));
  };
  const qsizetype n = b.size();
  if (u.folge.isEmpty()) {
    zeile(0, n);
    return;
  }
  qsizetype p = b.indexOf(u.folge);
  zeile(0, p);
  p += u.folge.size();
  bool endetMitUmbruch = p == n;
  while (p < n) {
    const qsizetype q = b.indexOf(u.folge, p);
    aus.roh(QByteArrayView("\n", 1));
    if (q < 0) {
      zeile(p, n);
      endetMitUmbruch = false;
      break;
    }
    zeile(p, q);
    p = q + u.folge.size();
    endetMitUmbruch = p == n;
  }
  // A text that ends in a break has an empty last line, unless the buffer
  // adds the break at the end on saving.
  if (endetMitUmbruch && !ohneLeereLetzteZeile) aus.roh(QByteArrayView("\n", 1));
}

struct Zaehler {
  qsizetype bytes = 0;
  void roh(QByteArrayView v) { bytes += v.size(); }
  void zeichen(QByteArrayView v) { bytes += v.size(); }
};

struct Stuecke {
  const TUtf8Abgabe& abgeben;
  QByteArray stueck;
  void roh(QByteArrayView v) {
    // Long runs go on as they stand, without a copy into the piece.
    if (v.size() >= kStueckBytes / 4) {
      leeren();
      abgeben(v);
      return;
    }
    stueck.append(v);
    if (stueck.size() >= kStueckBytes) leeren();
  }
  void zeichen(QByteArrayView v) { roh(v); }
  void leeren() {
    if (!stueck.isEmpty()) abgeben(stueck);
    stueck.resize(0);
  }
};

} // namespace

void CodepageTextSetzen(TSynEdit& pane, QByteArrayView bytes) {
  const Umbruch u = ErsterUmbruch(bytes);
  const bool ohneLeereLetzteZeile = pane.Lines().AppendNewLineAtEOF();
  Zaehler z;
  Liefere(bytes, u, ohneLeereLetzteZeile, z);
  if (z.bytes == 0 && !bytes.isEmpty()) {
    // A single break makes one empty line, which the document holds no byte of.
    pane.SetText(cp1252::decode(bytes.data(), bytes.size()));
    return;
  }
  pane.SetTextUtf8(z.bytes, [&](const TUtf8Abgabe& abgeben) {
    Stuecke s{abgeben, {}};
    s.stueck.reserve(kStueckBytes + 64);
    Liefere(bytes, u, ohneLeereLetzteZeile, s);
    s.leeren();
    return true;
  });
  pane.Lines().SetFileFormat(u.format);
}
