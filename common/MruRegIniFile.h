#pragma once
// History storage of the combo boxes: one INI-style interface over an INI file
// or over the "registry". Linux has no registry, so registry mode keeps its
// keys in INI files in the program folder: "Verlauf.INI" for the current user,
// "Verlauf-<ROOT>.INI" for the other roots; the key path and the section form
// one INI section ("[SuchTextMemo\SuchTexteDS]").
//
// Every operation reads the file again and every write replaces it through a
// temporary file, so several boxes and other sections of the same file keep
// their entries; between BeginUpdate and EndUpdate the file is read once and
// written once. Values round-trip exactly: a value the INI line would change
// (blanks at either end, CR, LF, TAB, a leading quote, characters outside the
// code page) is written as a quoted text with backslash escapes.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <stdexcept>

class TMemIniFile;

enum class TMruPathType { ptIniFile, ptRegistry };
enum class TMruRegKey {
  hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers,
  hkeyPerformanceData, hkeyCurrentConfig, hkeyDynData
};
enum TMruRegAccessKey : unsigned {
  keyQueryValue = 1u << 0, keySetValue = 1u << 1, keyCreateSubKey = 1u << 2,
  keyEnumerateSubKeys = 1u << 3, keyNotify = 1u << 4, keyCreateLink = 1u << 5,
  keyRead = 1u << 6, keyWrite = 1u << 7, keyExecute = 1u << 8, keyAllAccess = 1u << 9
};
using TMruRegAccess = unsigned;  // set of TMruRegAccessKey

// A storage operation that the store cannot carry out (no right, file not writable).
class EMruSpeicherFehler : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Stored form of a value and back (see the header comment).
QString MruWertKodieren(const QString& wert);
QString MruWertDekodieren(const QString& gespeichert);

class TMruRegIniFile : public QObject {
  Q_OBJECT
public:
  explicit TMruRegIniFile(QObject* owner = nullptr);
  ~TMruRegIniFile() override;

  QString Path() const { return FPath; }
  void SetPath(const QString& v);
  TMruPathType PathType() const { return FPathType; }
  void SetPathType(TMruPathType v);
  TMruRegKey RegKey() const { return FRegKey; }
  void SetRegKey(TMruRegKey v);
  TMruRegAccess RegAccess() const { return FRegAccess; }
  void SetRegAccess(TMruRegAccess v);

  bool SectionExists(const QString& section);
  bool ValueExists(const QString& section, const QString& name);
  QString ReadString(const QString& section, const QString& name, const QString& def);
  void WriteString(const QString& section, const QString& name, const QString& value);
  int ReadInteger(const QString& section, const QString& name, int def);
  void WriteInteger(const QString& section, const QString& name, int value);
  bool ReadBool(const QString& section, const QString& name, bool def);
  void WriteBool(const QString& section, const QString& name, bool value);
  double ReadFloat(const QString& section, const QString& name, double def);
  void WriteFloat(const QString& section, const QString& name, double value);
  QDate ReadDate(const QString& section, const QString& name, const QDate& def);
  void WriteDate(const QString& section, const QString& name, const QDate& value);
  QDateTime ReadDateTime(const QString& section, const QString& name, const QDateTime& def);
  void WriteDateTime(const QString& section, const QString& name, const QDateTime& value);
  QTime ReadTime(const QString& section, const QString& name, const QTime& def);
  void WriteTime(const QString& section, const QString& name, const QTime& value);
  void ReadSection(const QString& section, QStringList& strings);
  void ReadSections(QStringList& strings);
  void ReadSectionValues(const QString& section, QStringList& strings);
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& name);

  // Writes between the two calls go to the file once, at the end (calls nest).
  void BeginUpdate();
  void EndUpdate();

  // The file that holds the values of a registry root.
  static QString RegistryDatei(TMruRegKey root);

private:
  void UpdateStorage();
  // The file read afresh; the INI section that holds a section of the caller.
  TMemIniFile& Lesen(const QString& section, QString& iniSection);
  TMemIniFile& Schreiben(const QString& section, QString& iniSection);
  void Zurueckschreiben();
  void LeseFrisch();
  QString IniAbschnitt(const QString& section) const;

  QString FPath;
  TMruPathType FPathType = TMruPathType::ptIniFile;
  TMruRegKey FRegKey = TMruRegKey::hkeyCurrentUser;
  TMruRegAccess FRegAccess = keyAllAccess;
  bool FRefreshStorage = true;
  int FStapel = 0;               // open BeginUpdate calls
  bool FStapelGelesen = false;   // the file was read within the batch
  bool FStapelGeaendert = false; // a write waits for EndUpdate
  std::unique_ptr<TMemIniFile> FIni;  // the INI file, or the file behind the registry root
};
