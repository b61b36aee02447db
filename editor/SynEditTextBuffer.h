#pragma once
// The editor's text buffer: lines with their special colouring, the line-break
// format found on load and written on save, lines that are never saved,
// and the display text of a line. The buffer keeps its own lines; the editor
// control derives a buffer that keeps them in its Scintilla document instead.
#include "editor/SynEditKodierung.h"
#include "editor/SynEditTypen.h"
#include "platform/GrossSpeicher.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// The lines of a text as slices (start, length) and the format of its first break.
struct TZeilenTeilung {
  struct Zeile {
    qsizetype start;
    qsizetype laenge;
  };
  QVector<Zeile> zeilen;
  TSynEditFileFormat format = sffDos;
};

// Splits a text into lines: the first line break decides the format and the
// break character; CR or LF that belong to no break of that format stay in their
// line, so that the lines and the format give back the text unchanged.
TZeilenTeilung TeileInZeilen(QStringView text, bool appendNewLineAtEOF);

// Text in the form the editor control keeps it (UTF-8, lines joined by LF,
// content CR and LF as their stand-ins), handed over a piece at a time: the
// source calls the sink for each piece and tells whether it could read all.
using TUtf8Abgabe = std::function<void(QByteArrayView)>;
using TUtf8Lieferant = std::function<bool(const TUtf8Abgabe&)>;

class TSynEditStringList {
public:
  TSynEditStringList();
  virtual ~TSynEditStringList();
  TSynEditStringList(const TSynEditStringList&) = delete;
  TSynEditStringList& operator=(const TSynEditStringList&) = delete;

  int Count() const { return AnzahlZeilen(); }
  // The line's text; "" for an index outside the lines.
  QString Strings(int index) const;
  QString operator[](int index) const { return Strings(index); }
  // Replaces a line's text; the line keeps its special colouring.
  void Put(int index, const QString& text);
  int Add(const QString& text);
  void AddStrings(const QStringList& zeilen);
  void Insert(int index, const QString& text);
  void InsertStrings(int index, const QStringList& zeilen);
  void InsertLines(int index, int anzahl);
  void Delete(int index);
  void DeleteLines(int index, int anzahl);
  void Clear();
  // Swaps two whole lines, their colouring included.
  void Exchange(int index1, int index2);
  QStringList Zeilen() const;
  // Hands every line to f in order, without a copy of all lines; f returns
  // false to stop. False when it stopped.
  virtual bool FuerAlleZeilen(const std::function<bool(QStringView)>& f) const;
  // Whether any line holds one of the characters.
  virtual bool EnthaeltEines(const std::vector<char16_t>& zeichen) const;

  // All lines joined with CR LF, none left out, no break at the end.
  QString Text() const { return TextMitTrenner(u"\r\n"); }
  // All lines joined with the given separator, none left out.
  virtual QString TextMitTrenner(QStringView trenner) const;
  // Sets the lines from a text and detects the format (same as SetTextStr).
  void SetText(const QString& text) { SetTextStr(text); }
  void SetTextStr(const QString& text);
  // Sets the lines from text in the control's form, delivered in pieces
  // (groesse: its bytes, exact or estimated, to size the storage once), so no
  // second copy of a large program exists; the format becomes CR LF. False
  // when the source failed; the lines then hold what came.
  bool SetTextUtf8(qsizetype groesse, const TUtf8Lieferant& liefern);
  // The text as it is saved: the format's break, no-save lines left out.
  QString GetTextStr() const;

  // The saved text in the buffer's encoding (Windows-1252, one byte per character,
  // unless the buffer was given another), with the mark when WriteBOM asks for it.
  QByteArray SaveToBytes() const;
  bool SaveToStream(QIODevice& ziel) const;
  // Writes through a temporary file that replaces the target only when complete.
  bool SaveToFile(const QString& name, QString* fehler = nullptr) const;
  // Reads a byte order mark (and takes its encoding) or the system code page.
  bool LoadFromStream(QIODevice& quelle);
  bool LoadFromFile(const QString& name, QString* fehler = nullptr);

  TSynEditFileFormat FileFormat() const { return m_format; }
  // An ordinal outside the formats stores nothing.
  void SetFileFormat(int format);
  QString LineBreak() const { return m_lineBreak; }
  bool AppendNewLineAtEOF() const { return m_appendNewLineAtEOF; }
  void SetAppendNewLineAtEOF(bool an) { m_appendNewLineAtEOF = an; }
  TSynEncoding Encoding() const { return m_encoding; }
  void SetEncoding(TSynEncoding encoding) { m_encoding = encoding; }
  // Whether saving writes the encoding's byte order mark; set by loading to
  // whether the file had one.
  bool WriteBOM() const { return m_writeBOM; }
  void SetWriteBOM(bool an) { m_writeBOM = an; }
  // Lines for which the test holds are left out when the list saves itself
  // (a compare window's placeholder rows); they stay in Text().
  using TNoSaveLine = std::function<bool(int index)>;
  void SetNoSaveLine(TNoSaveLine test) { m_noSaveLine = std::move(test); }

  // The line's special colouring, owned by the buffer; nullptr when it has none
  // or for an index outside the lines.
  PSynEditSpecial GetSpecial(int index) const;
  // Replaces the line's colouring (the old one is disposed); nullptr removes it.
  // Throws ESynEditStringList for an index outside the lines.
  void PutSpecial(int index, std::unique_ptr<TSynEditSpecial> special);
  // Appends one range to the line's colouring, creating it when the line has none.
  void AddSpecialDraw(int index, const TSynEditSpecialDraw& bereich);
  bool HatSpecials() const { return !m_special.empty(); }

  // The line as the editor shows it: control characters, then tabs expanded.
  // Sets FExpandControlCharacterFound; "" (flag untouched) outside the lines.
  QString GetExpandedString(int index);
  bool FExpandControlCharacterFound = false;
  int TabWidth() const { return m_tabWidth; }
  void SetTabWidth(int breite) { m_tabWidth = breite > 0 ? breite : 1; }

  // Changes between BeginUpdate and EndUpdate are reported once, at the end.
  void BeginUpdate();
  void EndUpdate();
  std::function<void()> OnChange;

protected:
  // Line storage; a derived buffer keeps its lines elsewhere.
  virtual int AnzahlZeilen() const;
  virtual QString LeseZeile(int index) const;
  virtual void SchreibeZeile(int index, const QString& text);
  virtual void FuegeZeilenEin(int index, const QStringList& zeilen);
  virtual void EntferneZeilen(int index, int anzahl);
  virtual void SetzeAlleZeilen(QStringView text, const TZeilenTeilung& teilung);
  virtual bool SetzeAlleZeilenUtf8(qsizetype groesse, const TUtf8Lieferant& liefern);
  // A rough character count of all lines, to size the saved text once.
  virtual qsizetype GeschaetzteLaenge() const;

  // The storage reports lines that came or went, so the colouring follows them.
  void ZeilenEingefuegt(int index, int anzahl);
  void ZeilenEntfernt(int index, int anzahl);
  // Lines came or went, it is not known where: the colouring keeps one slot a line.
  void AbgleichSpecials();
  // A storage that learns of its changes late reports them here, before the
  // colouring is read or written.
  virtual void ZeilenNachziehen() const {}
  void Geaendert();
  // Told of every reported change before OnChange, which belongs to the buffer's users.
  virtual void Gemeldet() {}

private:
  template <class Anhaengen>
  void FuerGespeicherteTeile(Anhaengen&& anhaengen) const;
  void PruefeIndex(int index) const;

  QStringList m_zeilen;
  // Empty until the first colouring; one slot per line, for a large program in huge pages.
  std::vector<std::unique_ptr<TSynEditSpecial>, TGrossSpeicher<std::unique_ptr<TSynEditSpecial>>> m_special;
  TSynEditFileFormat m_format = sffDos;
  QString m_lineBreak = QStringLiteral("\r\n");
  TNoSaveLine m_noSaveLine;
  bool m_appendNewLineAtEOF = false;
  TSynEncoding m_encoding = seKeine;
  bool m_writeBOM = true;
  int m_tabWidth = 8;
  int m_updateCount = 0;
  bool m_aenderungOffen = false;
};
