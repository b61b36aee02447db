#pragma once
// Hurco Ultimax conversational programs in their three forms and the
// conversions between them:
//   text form      begins with "_ULTIMAX", plain characters;
//   disk form      the text form with bit 7 set from the 13th character on;
//   transfer form  two code characters per character, begins with
//                  "5?554<54494=4158" (the header "_ULTIMAX" coded).
// Bit 7 and "plain" speak of a character's byte in the program's code page.
#include "transfer/TransferUmgebung.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

constexpr int HurcoZeichenMax = 140;

// One pair of the code table: a character and its two-character transfer code.
struct THurcoPaar {
  QChar Zeichen;
  QString Code;
};

// The code table. Pairs 1 to 127 code every character of a program, pairs 128
// to 140 the header line (its first 12 characters). Each engine fills its own
// copy once at its start; it is read-only afterwards.
class THurcoZeichen {
public:
  void Fuellen();
  bool gefuellt() const { return m_gefuellt; }
  // Pair i, counted from 1 as the table is.
  const THurcoPaar& paar(int i) const { return m_paare[i - 1]; }

  // The code of one character: the header group with Erste12, else the whole
  // table; a control character other than CR and LF stays single outside the
  // header; no code gives two blanks.
  QString HurcoZinZZ(const QString& Z, bool Erste12) const;
  // The character of a code; a single character is returned as it is; no code gives "?".
  QString HurcoZZinZ(const QString& ZZ) const;

  // Lookups for whole texts: the code of a byte as two characters packed into
  // one value (0: none) and the character of a code (-1: none).
  std::uint32_t kopfCode(int byte) const { return m_kopf[byte]; }
  std::uint32_t vollCode(int byte) const { return m_voll[byte]; }
  int zeichenVon(char16_t a, char16_t b) const;

private:
  std::array<THurcoPaar, HurcoZeichenMax> m_paare{};
  std::array<std::uint32_t, 256> m_kopf{};
  std::array<std::uint32_t, 256> m_voll{};
  std::array<int, 256> m_dekodiert{};
  bool m_gefuellt = false;
};

// The transfer-form header, "_ULTIMAX" coded.
extern const QString kHurcoKopfCodiert;

// Conversion types of the settings, editor and compare.
// KonvertiereDatenSenden: 1 text or disk form into transfer form, 100 text form
// back into transfer form, 200 text form back into disk form.
// KonvertiereDatenEmpfangen: 0 any form into transfer form, 1 transfer or disk
// form into text form, 2 transfer or text form into disk form.
// Result: -1 nothing converted (not the form the type is for); otherwise the
// form found: sending type 1 gives 1 for text and 2 for disk form; types 100 and
// 200 give 0; receiving gives 1 for transfer, 2 for disk and 0 for text form.
// The editor keeps the receiving type-1 result and saves with it times 100.
// A conversion works on a copy: a failure leaves Stri untouched, is reported
// through the owner's error log and gives -1.
int KonvertiereDatenSenden(const THurcoZeichen& Tabelle, int KonvertierenTyp, QString& Stri,
                           const TransferUmgebung& Umgebung = {});
int KonvertiereDatenEmpfangen(const THurcoZeichen& Tabelle, int KonvertierenTyp, QString& Stri,
                              const TransferUmgebung& Umgebung = {});

// A file's bytes (one character each) as KonvertiereDatenEmpfangen with type 1
// leaves them: the text form in Stri and the form found. The transfer form
// is decoded straight from the bytes, without a decoded copy of the coded form.
int HurcoBytesEmpfangen(const THurcoZeichen& Tabelle, QByteArrayView Bytes, QString& Stri,
                        const TransferUmgebung& Umgebung = {});

// Transfer or disk form into text form, for display and name detection; other texts stay.
void HurcoInAssci(const THurcoZeichen& Tabelle, QString& Stri, const TransferUmgebung& Umgebung = {});

// The file name written in the first 150 characters of received Hurco data: the
// text from the line start (CR, LF or "?") to the save extension.
QString HurcoDateiname(const THurcoZeichen& Tabelle, const QString& EmpfDaten, const QString& DatenEXTSichern);
// The folder written in front of that name ("C:\PROG\TEIL1\WELLE.HD3" -> "\PROG\TEIL1").
QString HurcoVerzeichnis(const THurcoZeichen& Tabelle, const QString& EmpfDaten, const QString& Dateiname);

// Test seam: runs after a conversion built its copy and before it replaces the data.
void SetzeHurcoKonvertierungTestHook(std::function<void()> hook);
