#pragma once
// Printers as the print set-up sees them: names, papers with their Windows
// paper codes, paper sources and the page metrics. The real service asks Qt's
// print support; tests put a fake in its place.
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct TPapier {
  QString Name;
  int Code = 0;     // Windows paper code, so stored presets keep working
  QSizeF GroesseMM; // upright
};

struct TPapierquelle {
  QString Name;
  int Nummer = 0;
  QString Kennung; // the printer's own name of a bin (CUPS "media-source")
};

// What a printer reports for one paper, in its pixels, upright.
struct TDruckerRohmetrik {
  int DpiX = 0, DpiY = 0;
  int BreitePx = 0, HoehePx = 0;                 // physical paper
  int DruckbarBreitePx = 0, DruckbarHoehePx = 0; // printable area
};

class TDruckerDienst {
public:
  virtual ~TDruckerDienst() = default;
  virtual QStringList Drucker() const = 0;
  virtual QString StandardDrucker() const = 0;
  virtual QList<TPapier> Papiere(const QString& drucker) const = 0;
  virtual QList<TPapierquelle> Papierquellen(const QString& drucker) const = 0;
  virtual TDruckerRohmetrik Metrik(const QString& drucker, int papierCode) const = 0;
};

// The name of the stand-in printer when the system has none.
inline QString PdfDruckerName() { return QStringLiteral("PDF-Datei"); }
// Printers of the system through Qt; without any, one "PDF-Datei" printer.
std::unique_ptr<TDruckerDienst> ErzeugeQtDruckerDienst();
// The input slots CUPS reports for a printer; none when it has none.
QList<TPapierquelle> CupsPapierquellen(const QString& drucker);

// List entries of the paper box, each with its code: "Wie im Drucker" (0), the
// papers as "A4\t 210x297mm\t    Nr.9", last "Benutzerdefiniertes Format" (256).
constexpr int BenutzerPapierCode = 256;
QList<TPapierquelle> LesePapierformate(const TDruckerDienst& dienst, const QString& drucker);
// Index of the entry with the code, else 0 ("Wie im Drucker").
int PapierEintragMitCode(const QList<TPapierquelle>& eintraege, int code);

// Printer metrics in millimetres, in page orientation.
struct TDruckerMetrik {
  double PrinterPageWidthMM = 0, PrinterPageHeightMM = 0;
  double PrinterLeftMM = 0, PrinterTopMM = 0;
  double PixelWidthMM = 1, PixelHeightMM = 1;
  int PrinterPageWidth = 0, PrinterPageHeight = 0;
  void Tausche(); // to the other orientation
};
TDruckerMetrik BerechneDruckerMetrik(const TDruckerRohmetrik& roh, bool quer);

struct TRaender {
  double Links = 0, Oben = 0, Rechts = 0, Unten = 0;
  bool operator==(const TRaender&) const = default;
};
// Portrait and landscape exchange the left with the top and the right with the bottom margin.
inline TRaender TauscheRaender(const TRaender& r) { return {r.Oben, r.Links, r.Unten, r.Rechts}; }
// Margins raised to the unprintable border (unless kept), and reset to it
// when two opposite margins leave no room.
TRaender PasseRaenderAn(TRaender r, const TDruckerMetrik& m, double breite, double laenge, bool aufDruckbarAnheben);

// True when the page has to be portrait.
bool GetAutoPapierformat(bool textModus, bool automatisch, bool quer, int bildBreite, int bildHoehe);

// Key filters of the number fields: the character to take, or none (refused).
enum class TZahlFilter { Positiv, MitVorzeichen, Ganzzahl };
std::optional<QChar> FilterZahlTaste(QChar c, TZahlFilter filter);
