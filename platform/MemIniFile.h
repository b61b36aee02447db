#pragma once
// INI file held in memory, with the semantics the settings files were written
// under: case-insensitive sections and keys, order kept, unknown keys and
// duplicates kept (the first one wins on reading), key and value trimmed on
// loading, Windows-1252 and CR LF on disk, a blank line after each section.
#include <QString>
#include <QStringList>
#include <vector>

class TMemIniFile {
public:
  explicit TMemIniFile(const QString& dateiName = QString());

  const QString& FileName() const { return m_dateiName; }
  // Points the object at another file; with neu laden the content is replaced by that file's.
  void Rename(const QString& dateiName, bool neuLaden);
  // Reads the file again (an absent file gives an empty object).
  void Reload();
  // Writes the whole content over the file through a temporary file; false on failure.
  bool UpdateFile(QString* fehler = nullptr);

  void SetStrings(const QStringList& zeilen);
  QStringList GetStrings() const;
  void Clear();

  QString ReadString(const QString& section, const QString& ident, const QString& def) const;
  void WriteString(const QString& section, const QString& ident, const QString& value);
  int ReadInteger(const QString& section, const QString& ident, int def) const;
  void WriteInteger(const QString& section, const QString& ident, int value);
  bool ReadBool(const QString& section, const QString& ident, bool def) const;
  void WriteBool(const QString& section, const QString& ident, bool value);
  double ReadFloat(const QString& section, const QString& ident, double def) const;
  void WriteFloat(const QString& section, const QString& ident, double value);

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;        // key names
  QStringList ReadSectionValues(const QString& section) const;  // "key=value" lines
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);

  bool Modified() const { return m_geaendert; }

private:
  struct Zeile {
    QString name;
    QString wert;
    bool mitGleich = true;  // false: a line without '=' kept as it stood
  };
  struct Abschnitt {
    QString name;
    std::vector<Zeile> zeilen;
  };
  const Abschnitt* finde(const QString& section) const;
  Abschnitt* finde(const QString& section);
  Abschnitt& hole(const QString& section);
  static const Zeile* findeZeile(const Abschnitt& a, const QString& ident);

  QString m_dateiName;
  std::vector<Abschnitt> m_abschnitte;
  bool m_utf8 = false;  // the file was read with a UTF-8 byte-order mark and is written so again
  bool m_geaendert = false;
};

// Delphi-compatible number conversions used by the INI class and elsewhere.
// Integer text: optional blanks and sign, decimal digits or '$'/"0x" hexadecimal.
bool DelphiTextZuInt(const QString& text, int& wert);
// Float text with '.' as decimal separator, exponent allowed.
bool DelphiTextZuFloat(const QString& text, double& wert);
// Shortest general form with 15 significant digits, "E" exponent ("1E20", "0.1").
QString DelphiFloatZuText(double wert);
