#pragma once
// The texts of the control windows: raw transfer data rendered for display,
// never changed themselves.
#include <QByteArrayView>
#include <QString>

#include <functional>

// View forms of a control window (the item index of its combo box).
enum TAnsichtsform { afOriginal = 0, afOptimiert = 1, afKeine = 2, afHurco = 3 };

// A view form that renders the data piece by piece: what looks at the whole
// of the data (its line end, whether it is CR LF text) is decided once, and
// each piece renders as it would within the whole, provided the pieces end
// right after the separator (trenner) where one lies near.
struct KontrollForm {
  std::function<QString(QStringView)> darstellen;
  QString trenner;  // empty: the data render as one piece
};

// "wie Original": every character visible; control characters as the marker
// SZ1 and two upper-case hex digits; line breaks where the data break lines.
// Z is the machine line end as characters: a single control character equal
// to it is followed by a line break.
QString KontrollTextOriginal(QChar SZ1, QStringView Stri, QStringView Z);
KontrollForm KontrollFormOriginal(QChar SZ1, QStringView Daten, QStringView Z);

// "optimiert": control characters dropped, the line end of the data (Z when it
// occurs, else the one found) turned into CR LF.
QString KontrollTextOptimiert(QStringView Stri, QStringView Z);
KontrollForm KontrollFormOptimiert(QStringView Daten, QStringView Z);

// Length of the longest line of a text (lines broken by CR LF, CR or LF).
qsizetype LaengsteZeile(QStringView Text);
// The same for a text that comes in pieces: a line may run on across them.
class TLaengsteZeile {
public:
  void Zaehle(QStringView Stueck);
  qsizetype Laenge() const { return m_laengste > m_zeile ? m_laengste : m_zeile; }

private:
  qsizetype m_laengste = 0, m_zeile = 0;
};

// Word wrap is switched off above this many characters.
inline constexpr qsizetype kKontrollUmbruchMax = 100000;
// The horizontal scroll range never falls below this many columns.
inline constexpr int kKontrollScrollMin = 256;

// A control window shows at most this many characters of the data; larger data
// show as their head and tail with a note between them. The data stay whole.
inline constexpr qsizetype kKontrollAnzeigeMax = 1 << 20;

template <class View> struct KontrollAusschnittAus {
  View kopf, schwanz;         // schwanz is empty when the data show whole
  qsizetype ausgelassen = 0;  // characters between head and tail
};
using KontrollAusschnitt = KontrollAusschnittAus<QStringView>;
// Head and tail end and begin at a line break where one lies near the cut.
KontrollAusschnitt KontrollAusschnittVon(QStringView Stri);
// The same cut of data held as their bytes (one a character).
KontrollAusschnittAus<QByteArrayView> KontrollAusschnittVon(QByteArrayView Bytes);
// The note that stands between head and tail, on lines of its own.
QString KontrollHinweisAusgelassen(qsizetype ausgelassen);
