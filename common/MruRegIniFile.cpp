/*
 * Stores and reads typed values in an INI file, either one named by path or one standing in for a
 * registry root. The typed methods turn their values into text and go through ReadString and
 * WriteString, which apply the quoting of MruWertKodieren and MruWertDekodieren. Data access
 * begins in Lesen or Schreiben: they build the store if a setter marked it stale, check the rights
 * in registry mode, read the file and translate the caller's section. Changes end in
 * Zurueckschreiben, which saves at once or, inside a batch, leaves the saving to the outermost
 * EndUpdate.
 */
#include "common/MruRegIniFile.h"

#include "platform/Cp1252.h"
#include "platform/DelphiDatum.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace {
const QLatin1String kVerlauf("Verlauf");

// A leading quote forces encoding because MruWertDekodieren would otherwise strip a plain "x" down
// to x. An empty value stays empty, and front() and back() need that early return.
bool mussKodiert(const QString& w) {
  if (w.isEmpty()) return false;
  const auto rand = [](QChar c) { return c == u' ' || c == u'\t'; };
  if (rand(w.front()) || rand(w.back()) || w.front() == u'"') return true;
  for (QChar c : w)
    if (c.unicode() < 0x20) return true;
  return !cp1252::darstellbar(w);
}

// Windows names of the roots; the current user's file has no suffix.
const char* const kRootNamen[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                  "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// One of these bits is enough. keyEnumerateSubKeys alone does not permit reading, not even for
// ReadSections, which also passes through Lesen.
bool darfLesen(TMruRegAccess a) { return a & (keyQueryValue | keyRead | keyExecute | keyAllAccess); }
bool darfSchreiben(TMruRegAccess a) { return a & (keySetValue | keyWrite | keyAllAccess); }
} // namespace

QString MruWertKodieren(const QString& wert) {
  if (!mussKodiert(wert)) return wert;
  QString s = QStringLiteral("\"");
  for (QChar c : wert) {
    switch (c.unicode()) {
    case u'\\': s += QLatin1String("\\\\"); break;
    case u'"': s += QLatin1String("\\\""); break;
    case u'\r': s += QLatin1String("\\r"); break;
    case u'\n': s += QLatin1String("\\n"); break;
    case u'\t': s += QLatin1String("\\t"); break;
    default:
      if (c.unicode() < 0x20 || cp1252::byteVon(c.unicode()) < 0)
        s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        s += c;
    }
  }
  return s + u'"';
}

QString MruWertDekodieren(const QString& g) {
  // Text without a quote at both ends counts as unencoded and comes back unchanged. The length
  // test keeps a lone quote from serving as both ends.
  if (g.size() < 2 || g.front() != u'"' || g.back() != u'"') return g;
  QString s;
  for (qsizetype i = 1; i < g.size() - 1; ++i) {
    // A backslash directly before the closing quote has nothing to escape and is kept, so "C:\"
    // gives C:\.
    if (g[i] != u'\\' || i + 1 >= g.size() - 1) { s += g[i]; continue; }
    const QChar n = g[++i];
    switch (n.unicode()) {
    case u'r': s += u'\r'; break;
    case u'n': s += u'\n'; break;
    case u't': s += u'\t'; break;
    case u'u': {
      bool ok = false;
      const ushort code = g.mid(i + 1, 4).toUShort(&ok, 16);
      if (ok && i + 4 < g.size() - 1) { s += QChar(code); i += 4; }
      else s += QLatin1String("\\u");
      break;
    }
    default: s += n;  // "\\", "\"" and anything unknown stand for themselves
    }
  }
  return s;
}

TMruRegIniFile::TMruRegIniFile(QObject* owner) : QObject(owner) {}
TMruRegIniFile::~TMruRegIniFile() = default;

void TMruRegIniFile::SetPath(const QString& v) {
  // After the first access FPath holds the resolved path, so the comparison is with that and not
  // with the text set earlier.
  if (v == FPath) return;
  FPath = v;
  FRefreshStorage = true;
}

void TMruRegIniFile::SetPathType(TMruPathType v) {
  if (v == FPathType) return;
  FPathType = v;
  FRefreshStorage = true;
}

void TMruRegIniFile::SetRegKey(TMruRegKey v) {
  if (v == FRegKey) return;
  FRegKey = v;
  FRefreshStorage = true;
}

void TMruRegIniFile::SetRegAccess(TMruRegAccess v) {
  if (v == FRegAccess) return;
  FRegAccess = v;
  FRefreshStorage = true;
}

QString TMruRegIniFile::RegistryDatei(TMruRegKey root) {
  // The enum value is the index into kRootNamen, so both must keep the same order.
  const int i = static_cast<int>(root);
  const QString name = root == TMruRegKey::hkeyCurrentUser ? QString(kVerlauf)
                                                            : kVerlauf + u'-' + QLatin1String(kRootNamen[i]);
  return ProgPfad() + name + QLatin1String(".INI");
}

// The setters only mark the store as stale; it is built here at the next access, so several
// properties can be set in a row without opening a file for each.
void TMruRegIniFile::UpdateStorage() {
  if (!FRefreshStorage) return;
  FIni.reset();
  QString pfad = FPath;
  if (FPathType == TMruPathType::ptRegistry) {
    if (pfad.isEmpty()) {
      QString titel = QCoreApplication::applicationName();
      if (titel.isEmpty()) titel = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
      pfad = QLatin1String("\\Software\\Temp\\") + titel;
    }
    FIni = std::make_unique<TMemIniFile>(RegistryDatei(FRegKey));
  } else {
    // The program file's own INI is the options file the main window holds and rewrites.
    if (pfad.isEmpty()) pfad = ProgPfad() + kVerlauf + QLatin1String(".INI");
    else pfad = AbsoluterPfad(pfad);
    FIni = std::make_unique<TMemIniFile>(pfad);
  }
  // From here on Path() returns the resolved path, and IniAbschnitt relies on it for the registry
  // key.
  FPath = pfad;
  FRefreshStorage = false;
}

// In registry mode \Software\Temp\App and Liste become Software\Temp\App\Liste. An empty section
// names the key itself, without a trailing backslash.
QString TMruRegIniFile::IniAbschnitt(const QString& section) const {
  if (FPathType == TMruPathType::ptIniFile) return section;
  QString schluessel = FPath;
  while (schluessel.startsWith(u'\\')) schluessel.remove(0, 1);
  if (!schluessel.isEmpty() && !schluessel.endsWith(u'\\') && !section.isEmpty()) schluessel += u'\\';
  return schluessel + section;
}

// UpdateStorage must come first, since it creates FIni and settles FPath. The returned reference
// lasts only until a changed property makes a later access rebuild the store.
TMemIniFile& TMruRegIniFile::Lesen(const QString& section, QString& iniSection) {
  UpdateStorage();
  if (FPathType == TMruPathType::ptRegistry && !darfLesen(FRegAccess))
    throw EMruSpeicherFehler("Zugriff verweigert");
  LeseFrisch();
  iniSection = IniAbschnitt(section);
  return *FIni;
}

// Asks for the write right only, even though callers compare with stored entries. The caller must
// call Zurueckschreiben after a change.
TMemIniFile& TMruRegIniFile::Schreiben(const QString& section, QString& iniSection) {
  UpdateStorage();
  if (FPathType == TMruPathType::ptRegistry && !darfSchreiben(FRegAccess))
    throw EMruSpeicherFehler("Zugriff verweigert");
  LeseFrisch();
  iniSection = IniAbschnitt(section);
  return *FIni;
}

void TMruRegIniFile::LeseFrisch() {
  // Within a batch the pending changes exist only in memory, so a second read would lose them.
  if (FStapel > 0 && FStapelGelesen) return;
  FIni->Reload();
  FStapelGelesen = FStapel > 0;
}

void TMruRegIniFile::BeginUpdate() {
  if (FStapel++ > 0) return;
  FStapelGelesen = false;
  FStapelGeaendert = false;
}

void TMruRegIniFile::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, and inner calls only lower the count.
  if (FStapel == 0 || --FStapel > 0) return;
  FStapelGelesen = false;
  // The count is already 0, so Zurueckschreiben really writes. The flag is cleared beforehand and
  // does not survive an exception. A write failure in a batch therefore surfaces here, not at the
  // WriteString that caused it.
  if (std::exchange(FStapelGeaendert, false)) Zurueckschreiben();
}

void TMruRegIniFile::Zurueckschreiben() {
  if (FStapel > 0) {
    FStapelGeaendert = true;
    return;
  }
  QString fehler;
  if (!FIni->UpdateFile(&fehler))
    throw EMruSpeicherFehler(QStringLiteral("%1: %2").arg(FIni->FileName(), fehler).toStdString());
}

bool TMruRegIniFile::SectionExists(const QString& section) {
  QString s;
  return Lesen(section, s).SectionExists(s);
}

bool TMruRegIniFile::ValueExists(const QString& section, const QString& name) {
  QString s;
  return Lesen(section, s).ValueExists(s, name);
}

QString TMruRegIniFile::ReadString(const QString& section, const QString& name, const QString& def) {
  QString s;
  TMemIniFile& ini = Lesen(section, s);
  // The existence test separates a stored empty value, which is returned as empty, from a missing
  // one, which gives def.
  return ini.ValueExists(s, name) ? MruWertDekodieren(ini.ReadString(s, name, QString())) : def;
}

void TMruRegIniFile::WriteString(const QString& section, const QString& name, const QString& value) {
  QString s;
  TMemIniFile& ini = Schreiben(section, s);
  const QString gespeichert = MruWertKodieren(value);
  // Compares the stored forms and skips the file write when nothing changes. A missing name is
  // still created, even for an empty value.
  if (ini.ValueExists(s, name) && ini.ReadString(s, name, QString()) == gespeichert) return;
  ini.WriteString(s, name, gespeichert);
  Zurueckschreiben();
}

int TMruRegIniFile::ReadInteger(const QString& section, const QString& name, int def) {
  int v = def;
  // A missing name reaches the parser as empty text. Whenever the parser refuses the text, def is
  // returned, whatever v holds by then.
  return DelphiTextZuInt(ReadString(section, name, QString()), v) ? v : def;
}

void TMruRegIniFile::WriteInteger(const QString& section, const QString& name, int value) {
  WriteString(section, name, QString::number(value));
}

bool TMruRegIniFile::ReadBool(const QString& section, const QString& name, bool def) {
  // Any number other than 0 counts as true; def travels as 1 or 0.
  return ReadInteger(section, name, def ? 1 : 0) != 0;
}

void TMruRegIniFile::WriteBool(const QString& section, const QString& name, bool value) {
  WriteInteger(section, name, value ? 1 : 0);
}

double TMruRegIniFile::ReadFloat(const QString& section, const QString& name, double def) {
  double v = def;
  return DelphiTextZuFloat(ReadString(section, name, QString()), v) ? v : def;
}

void TMruRegIniFile::WriteFloat(const QString& section, const QString& name, double value) {
  WriteString(section, name, DelphiFloatZuText(value));
}

QDate TMruRegIniFile::ReadDate(const QString& section, const QString& name, const QDate& def) {
  QDate d;
  return TextZuDatum(ReadString(section, name, QString()), d) ? d : def;
}

void TMruRegIniFile::WriteDate(const QString& section, const QString& name, const QDate& value) {
  WriteString(section, name, FormatDateTime(QStringLiteral("dd.mm.yyyy"), QDateTime(value, QTime(0, 0))));
}

QDateTime TMruRegIniFile::ReadDateTime(const QString& section, const QString& name, const QDateTime& def) {
  QDateTime z;
  return TextZuDatumZeit(ReadString(section, name, QString()), z) ? z : def;
}

void TMruRegIniFile::WriteDateTime(const QString& section, const QString& name, const QDateTime& value) {
  // In this Delphi format nn means minutes, as mm is the month. Fractions of a second are not
  // stored.
  WriteString(section, name, FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), value));
}

QTime TMruRegIniFile::ReadTime(const QString& section, const QString& name, const QTime& def) {
  const QTime t = QTime::fromString(ReadString(section, name, QString()).trimmed(), QStringLiteral("H:m:s"));
  return t.isValid() ? t : def;
}

void TMruRegIniFile::WriteTime(const QString& section, const QString& name, const QTime& value) {
  // An invalid time becomes empty text, which ReadTime later answers with its default.
  WriteString(section, name, value.toString(QStringLiteral("HH:mm:ss")));
}

void TMruRegIniFile::ReadSection(const QString& section, QStringList& strings) {
  QString s;
  // Appends to the caller's list without clearing it, as ReadSections and ReadSectionValues do
  // too.
  strings.append(Lesen(section, s).ReadSection(s));
}

void TMruRegIniFile::ReadSections(QStringList& strings) {
  QString s;
  TMemIniFile& ini = Lesen(QString(), s);
  if (FPathType == TMruPathType::ptIniFile) {
    strings.append(ini.ReadSections());
    return;
  }
  // Subkeys of the key: sections one level below it.
  const QString vorn = s.isEmpty() ? QString() : s + u'\\';
  for (const QString& a : ini.ReadSections()) {
    if (!a.startsWith(vorn, Qt::CaseInsensitive)) continue;
    // Below Software\App, the section Software\App\Liste\Neu yields Liste, even if Liste has no
    // section of its own. Deeper sections would repeat that name, hence the test for duplicates.
    const QString rest = a.mid(vorn.size()).section(u'\\', 0, 0);
    if (!rest.isEmpty() && !strings.contains(rest, Qt::CaseInsensitive)) strings.append(rest);
  }
}

void TMruRegIniFile::ReadSectionValues(const QString& section, QStringList& strings) {
  QString s;
  TMemIniFile& ini = Lesen(section, s);
  if (FPathType == TMruPathType::ptIniFile) {
    for (const QString& name : ini.ReadSection(s))
      strings.append(name + u'=' + MruWertDekodieren(ini.ReadString(s, name, QString())));
    return;
  }
  QStringList namen = ini.ReadSection(s);
  // Registry mode lists names sorted without regard to case; INI mode keeps the order ReadSection
  // gives.
  std::sort(namen.begin(), namen.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // Both texts go into a single arg call, so a %2 inside a name is not replaced.
  for (const QString& name : namen)
    strings.append(QStringLiteral("%1=%2").arg(name, MruWertDekodieren(ini.ReadString(s, name, QString()))));
}

void TMruRegIniFile::EraseSection(const QString& section) {
  QString s;
  TMemIniFile& ini = Schreiben(section, s);
  // Nothing to erase means no file write, and inside a batch no pending one; DeleteKey does the
  // same.
  if (!ini.SectionExists(s)) return;
  ini.EraseSection(s);
  Zurueckschreiben();
}

void TMruRegIniFile::DeleteKey(const QString& section, const QString& name) {
  QString s;
  TMemIniFile& ini = Schreiben(section, s);
  if (!ini.ValueExists(s, name)) return;
  ini.DeleteKey(s, name);
  Zurueckschreiben();
}
