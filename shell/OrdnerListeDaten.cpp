/*
 * Supplies the data behind a folder list: its columns, its rows, the state that outlives a
 * re-read, and an event log. SetCreateData restores a saved column layout, then BindDetailColumns
 * ties columns to the details a folder kind offers; rows are built after that, because filling
 * follows ShellCol and Sichtbar. FuelleOrdner takes each directory entry through LiesEintrag, the
 * filter and the cell texts, lets TZellTeiler share equal strings, and hands the row on. For a
 * refresh, Stand or StandBits records selection, cut marks and focus by path, and Abgleichen puts
 * them onto the newly read rows. Rows with Typ 3 or more are back entries without a file behind
 * them, so lookups, filters and path states pass them by.
 */
#include "shell/OrdnerListeDaten.h"

#include <fcntl.h>
#include <unistd.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "platform/DelphiDatum.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/OrdnerLesen.h"
#include "platform/ProgPfad.h"
#include "platform/Uhr.h"

namespace {

struct StandardSpalte {
  const char* titel;
  int breite;
  int position;
  bool sichtbar;
  TColumnSortType sortTyp;
};
// The host's eight columns: titles, widths, positions (until set-up).
const StandardSpalte kStandard[8] = {
    {"Dateiname", 250, 0, true, stDName},  {"Größe", 70, 3, true, stText},
    {"Typ", 120, 1, true, stTyp},          {"Geändert", 100, 2, true, stDatum},
    {"Attribute", 35, 4, true, stText},    {"Erstellt", 100, 5, true, stDatum},
    {"Letzter Zugriff", 100, 6, false, stDatum}, {"Pfad+Name", 500, 7, true, stDName},
};

// Only the low four bits choose the sort: 2 gives numbers, 3 gives dates, everything else sorts as
// text. 0x221, for example, has 1 there and sorts as text.
TColumnSortType SortNachWert(uint32_t flags) {
  switch (flags & 0x0F) {
    case 2: return stZahl;
    case 3: return stDatum;
    default: return stText;
  }
}

// Details matching this test get no new column in MapDetailColumn, and they do not make a restored
// detail column available again. A standard column with the same title is still bound to them.
bool AusgeschlosseneDetails(uint32_t flags) {
  return (flags & 0xC0) != 0 || flags == 0x221 || flags == 0x20221;
}

// The visual order of the columns: list of logical indexes.
std::vector<int> Reihenfolge(const std::vector<TSpalte>& spalten) {
  std::vector<int> ordnung(spalten.size());
  for (size_t i = 0; i < spalten.size(); ++i) ordnung[i] = int(i);
  // The sort is stable, so columns that share a Position keep their logical order and the result
  // does not vary between calls.
  std::stable_sort(ordnung.begin(), ordnung.end(),
                   [&](int a, int b) { return spalten[size_t(a)].Position < spalten[size_t(b)].Position; });
  return ordnung;
}

// The inverse of Reihenfolge: ordnung names the logical column at each visual place. {0, 2, 1}
// gives column 2 Position 1 and column 1 Position 2. The positions come out as 0 to n-1 without
// gaps, provided ordnung holds each column once.
void PositionenAus(std::vector<TSpalte>& spalten, const std::vector<int>& ordnung) {
  for (size_t p = 0; p < ordnung.size(); ++p) spalten[size_t(ordnung[p])].Position = int(p);
}

// Strict integer conversion of a part of the saved layout.
bool Zahl(const QString& text, int& wert) {
  bool ok = false;
  // wert is overwritten even when the conversion fails (it is then 0), so only the returned flag
  // tells whether the number counts.
  wert = text.trimmed().toInt(&ok);
  return ok && !text.trimmed().isEmpty();
}

}  // namespace

// The place of an entry in the list is its detail number: it becomes ShellCol and is the number
// DateiDetailText switches on. Reordering the file folder list therefore means changing that
// switch, ZeitNummer and the type check in LiesZeile with it. An empty list makes
// BindDetailColumns fall back to the standard columns.
QList<TDetailSpalte> DetailSpalten(TOrdnerArt art) {
  switch (art) {
    case TOrdnerArt::Dateiordner:
      return {{QStringLiteral("Dateiname"), 1, 0, 30},       {QStringLiteral("Größe"), 2, 1, 10},
              {QStringLiteral("Typ"), 1, 0, 20},             {QStringLiteral("Geändert"), 3, 0, 16},
              {QStringLiteral("Attribute"), 1, 0, 5},        {QStringLiteral("Erstellt"), 3, 0, 16},
              {QStringLiteral("Letzter Zugriff"), 3, 0, 16}, {QStringLiteral("Rechte"), 1, 0, 10},
              {QStringLiteral("Besitzer"), 1, 0, 12}};
    case TOrdnerArt::Computer:
      return {{QStringLiteral("Name"), 1, 0, 30}, {QStringLiteral("Typ"), 1, 0, 20},
              {QStringLiteral("Gesamtgröße"), 2, 1, 12}, {QStringLiteral("Freier Speicher"), 2, 1, 12}};
    case TOrdnerArt::Wurzel:
      return {};
  }
  return {};
}

// Spalten and ColumnExtInfo are parallel: entry i of both describes the same column, so whatever
// adds to one must add to the other. The first eight entries are addressed by fixed numbers
// elsewhere, above all 0 and 7, and must stay in this order.
TOrdnerSpalten::TOrdnerSpalten() {
  for (int i = 0; i < 8; ++i) {
    TSpalte s;
    s.Titel = QString::fromUtf8(kStandard[i].titel);
    s.Breite = kStandard[i].breite;
    s.Position = kStandard[i].position;
    s.Sichtbar = kStandard[i].sichtbar;
    if (i == 1) s.Ausrichtung = Qt::AlignRight;
    Spalten.push_back(s);
    TColumnExtInfo c;
    c.DefaultName = s.Titel;
    c.SortTyp = kStandard[i].sortTyp;
    c.Visible = s.Sichtbar;
    ColumnExtInfo.push_back(c);
  }
}

// Rebuilds ColumnExtInfo from Spalten, lays the saved lines over it and then sorts the columns
// into place. ini may be null; the defaults then stand, but the ordering step still runs.
void TOrdnerSpalten::SetCreateData(const TMemIniFile* ini, const QString& sektion) {
  ColumnExtInfo.resize(Spalten.size());
  for (int i = 0; i < Anzahl(); ++i) {
    TColumnExtInfo& c = ColumnExtInfo[size_t(i)];
    c.DefaultName = Spalten[size_t(i)].Titel;
    c.ShellCol = -1;
    // During this method ColFlags holds the wanted visual position, not detail flags. Without a
    // saved line a column wants its own logical index, which replaces the positions of kStandard:
    // size, at 3 there, ends up at 1.
    c.ColFlags = uint32_t(i);
    c.Visible = Spalten[size_t(i)].Sichtbar;
    c.CanVisible = true;
    c.DetailsVisible = false;
    c.DataType = dtDefault;
    c.SortTyp = i < 8 ? kStandard[i].sortTyp : stText;
  }
  if (ini) {
    bool vollstaendig = true;
    for (int n = 0;; ++n) {
      const QString wert = ini->ReadString(sektion, QStringLiteral("Nr %1").arg(n), QStringLiteral("-2"));
      // The default "-2" marks a missing key and ends the list, so the numbering must run without
      // gaps: a line after a hole is not read.
      if (wert == QLatin1String("-2")) break;
      // name#P position#B width#T data type#V visible#D details visible#E
      static const char* const kMarken[] = {"#P", "#B", "#T", "#V", "#D", "#E"};
      qsizetype stellen[6];
      bool ok = true;
      for (int m = 0; m < 6 && ok; ++m) {
        // Each mark is searched behind the previous one, so all six must be there in this order.
        // "Typ#P1#B120#T0#V1#D0#E" has its marks at 3, 6, 11, 14, 17 and 20, which yields the
        // numbers 1, 120, 0, 1 and 0.
        stellen[m] = wert.indexOf(QLatin1String(kMarken[m]), m ? stellen[m - 1] + 2 : 0);
        ok = stellen[m] >= 0;
      }
      int zahlen[5] = {};
      for (int m = 0; m < 5 && ok; ++m)
        ok = Zahl(wert.mid(stellen[m] + 2, stellen[m + 1] - stellen[m] - 2), zahlen[m]);
      // A malformed line ends the reading. Columns from the lines before it keep their restored
      // values, but the general settings below are then left as they were.
      if (!ok) {
        vollstaendig = false;
        break;
      }
      const QString name = wert.left(stellen[0]);
      const int position = zahlen[0], breite = zahlen[1], datenTyp = zahlen[2];
      // The first eight lines belong to the standard columns by number; their saved name and data
      // type are not used. Later lines each append a detail column.
      if (n <= 7) {
        if (n >= Anzahl()) continue;
        Spalten[size_t(n)].Breite = breite;
        // The name column does not take its visibility from the saved line, since the list always
        // shows it.
        if (n > 0) ColumnExtInfo[size_t(n)].Visible = zahlen[3] == 1;
        ColumnExtInfo[size_t(n)].ColFlags = uint32_t(position);
      } else {
        TSpalte s;
        s.Titel = name;
        s.Breite = breite;
        // A restored detail column starts hidden and not selectable. MapDetailColumn finds it by
        // title once a folder offers that detail, and so its saved width and visibility come back
        // into use.
        s.Sichtbar = false;
        s.Position = Anzahl();
        Spalten.push_back(s);
        TColumnExtInfo c;
        c.ShellCol = -1;
        // A negative saved position matches no step of the loop below, so such a column simply
        // stays where it was appended.
        c.ColFlags = uint32_t(position);
        c.SortTyp = stText;
        c.CanVisible = false;
        c.DefaultName = name;
        // The saved number is forced into 0 to 3 before the cast, so a damaged entry cannot
        // produce a value outside that range.
        c.DataType = TDataType(qBound(0, datenTyp, 3));
        c.Visible = zahlen[3] == 1;
        c.DetailsVisible = zahlen[4] == 1;
        ColumnExtInfo.push_back(c);
      }
    }
    if (vollstaendig) {
      TabelleAutoFitColumns = ini->ReadBool(sektion, QStringLiteral("AutoBreite"), TabelleAutoFitColumns);
      ErsteSpalteFixiert1Aktiv = ini->ReadBool(sektion, QStringLiteral("ErsteSpalteFixiert"), ErsteSpalteFixiert1Aktiv);
      LastSorted = ini->ReadInteger(sektion, QStringLiteral("LastSortedNr"), LastSorted);
      // The direction is stored as a number: 2 is descending, anything else, including a missing
      // key, is ascending.
      Absteigend = ini->ReadInteger(sektion, QStringLiteral("LastSortedTyp"), 1) == 2;
    }
  }
  // Each column moves to its position, from the last position down to 0.
  std::vector<int> ordnung = Reihenfolge(Spalten);
  int letzte = 0;
  for (const TColumnExtInfo& c : ColumnExtInfo) letzte = std::max(letzte, int(c.ColFlags));
  for (int p = letzte; p >= 0; --p)
    for (int i = 0; i < Anzahl(); ++i) {
      if (int(ColumnExtInfo[size_t(i)].ColFlags) != p) continue;
      // The column is taken out before it is put back at p, so ordnung keeps each index exactly
      // once. Starting from {0,2,3,1,4,5,6,7} with each column wanting its own index, moving 3
      // gives {0,2,1,3,...} and moving 2 gives {0,1,2,3,...}.
      ordnung.erase(std::find(ordnung.begin(), ordnung.end(), i));
      // A saved position may lie beyond the end of the shortened list; the limit then appends the
      // column.
      ordnung.insert(ordnung.begin() + std::min<ptrdiff_t>(p, ptrdiff_t(ordnung.size())), i);
    }
  PositionenAus(Spalten, ordnung);
  // From here on ColFlags is free for the flags of the bound detail, so the temporary positions
  // must not remain in it.
  for (TColumnExtInfo& c : ColumnExtInfo) c.ColFlags = 0;
  // Restored detail columns stay hidden until a folder offers them.
  for (int i = 0; i < std::min(Anzahl(), 8); ++i) Spalten[size_t(i)].Sichtbar = i == 0 || ColumnExtInfo[size_t(i)].Visible;
}

// Unbinds all columns, then offers the details of the folder kind one by one. It can be called
// again for another kind, because everything bound before is reset first. Widths, positions and
// the user's Visible choice survive the reset. At least eight columns must exist.
void TOrdnerSpalten::BindDetailColumns(TOrdnerArt art, int buchstabenBreite) {
  for (int i = 0; i < Anzahl(); ++i) {
    Spalten[size_t(i)].Sichtbar = false;
    // The titles must be back at their defaults before the mapping, which compares titles. A
    // heading left at "Attr." from the last binding would not match "Attribute" and a second
    // column would be added.
    Spalten[size_t(i)].Titel = ColumnExtInfo[size_t(i)].DefaultName;
    ColumnExtInfo[size_t(i)].ShellCol = -1;
    ColumnExtInfo[size_t(i)].ColFlags = 0;
    ColumnExtInfo[size_t(i)].CanVisible = false;
  }
  Spalten[0].Sichtbar = true;
  ColumnExtInfo[0].CanVisible = true;
  // Column 7 shows the path with the name, which none of the detail lists offers. It is released
  // here, as the mapping would leave it unavailable.
  ColumnExtInfo[7].CanVisible = true;
  Spalten[7].Sichtbar = ColumnExtInfo[7].Visible;
  const QList<TDetailSpalte> details = DetailSpalten(art);
  if (details.isEmpty()) {
    // No detail source: the standard columns by their own visibility.
    ColumnExtInfo[0].Visible = true;
    for (int i = 0; i < 8; ++i) {
      ColumnExtInfo[size_t(i)].CanVisible = true;
      Spalten[size_t(i)].Titel = ColumnExtInfo[size_t(i)].DefaultName;
      Spalten[size_t(i)].Sichtbar = ColumnExtInfo[size_t(i)].Visible;
    }
    // Only the visible heading is shortened. DefaultName keeps the long form, from which the next
    // binding starts.
    Spalten[4].Titel = QStringLiteral("Attr.");
    return;
  }
  for (int c = 0; c < details.size(); ++c) MapDetailColumn(c, details[c], buchstabenBreite);
}

// Binds detail c to a column with the same title, or appends a column for it. Detail 0 goes to
// column 0 whatever its title, so the "Name" of the computer view lands in the "Dateiname" column
// and renames its heading.
void TOrdnerSpalten::MapDetailColumn(int c, const TDetailSpalte& d, int buchstabenBreite) {
  if (d.Titel.isEmpty()) return;
  int gefunden = c == 0 ? 0 : -1;
  for (int i = 0; gefunden < 0 && i < Anzahl(); ++i)
    if (Spalten[size_t(i)].Titel.compare(d.Titel, Qt::CaseInsensitive) == 0) gefunden = i;
  if (gefunden >= 0) {
    TColumnExtInfo& info = ColumnExtInfo[size_t(gefunden)];
    TSpalte& spalte = Spalten[size_t(gefunden)];
    if (info.ShellCol != -1) return;  // the first offer wins
    info.ShellCol = c;
    info.ColFlags = d.Flags;
    info.SortTyp = SortNachWert(d.Flags);
    // A detail column is not released yet at this point: unless it is marked Visible, it has to
    // pass the exclusion test below first, and then follows DetailsVisible.
    if (info.DataType != dtDetails) info.CanVisible = true;
    if (c == 0) spalte.Titel = d.Titel;
    if (d.Titel.startsWith(QLatin1String("Attribut"))) spalte.Titel = QStringLiteral("Attr.");
    if (info.Visible) {
      spalte.Sichtbar = true;
    } else if (info.DataType == dtDetails && !AusgeschlosseneDetails(d.Flags)) {
      info.CanVisible = true;
      spalte.Sichtbar = info.DetailsVisible;
    }
    return;
  }
  if (AusgeschlosseneDetails(d.Flags)) return;
  // Has to be noted before the append, because Anzahl() grows with it and the comparison would
  // then fail.
  const bool pfadZuletzt = Spalten[7].Position == Anzahl() - 1;
  TSpalte s;
  s.Titel = d.Titel;
  s.Sichtbar = true;
  s.Position = Anzahl();
  s.Ausrichtung = d.Format == 1 ? Qt::AlignRight : d.Format == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  // Two characters of room are added to the stated length: 10 characters at 7 pixels each give a
  // width of 84.
  s.Breite = (d.Zeichen + 2) * buchstabenBreite;
  Spalten.push_back(s);
  TColumnExtInfo info;
  info.SortTyp = SortNachWert(d.Flags);
  info.ShellCol = c;
  info.ColFlags = d.Flags;
  info.DataType = dtDetails;
  info.CanVisible = true;
  info.DetailsVisible = true;
  info.DefaultName = d.Titel;
  ColumnExtInfo.push_back(info);
  // Keeps the path column at the right edge if it was there. With eight columns the new one gets
  // Position 8 and the path has 7; afterwards the new one has 7 and the path 8.
  if (pfadZuletzt) {
    std::vector<int> ordnung = Reihenfolge(Spalten);
    ordnung.erase(std::find(ordnung.begin(), ordnung.end(), 7));
    ordnung.push_back(7);
    PositionenAus(Spalten, ordnung);
  }
}

// Gives the column bound to detail c, or -1. c must not be negative, since unbound columns carry
// ShellCol -1 and would match.
int TOrdnerSpalten::SpalteFuerDetail(int c) const {
  for (int i = 0; i < Anzahl(); ++i)
    if (ColumnExtInfo[size_t(i)].ShellCol == c) return i;
  return -1;
}

// ---------------------------------------------------------------------------

bool FilterLaesstDurch(const TShellItem& item, const TOrdnerFilter& filter) {
  // The back entries pass unconditionally, so no filter setting can remove the way up.
  if (item.Typ >= 3) return true;
  if (filter.VersteckteOrdnerAusblenden && (item.Attr & saVersteckt)) return false;
  if (filter.SystemOrdnerAusblenden && (item.Attr & saSpezial)) return false;
  // Value 1 lists everything except folders, value 2 lists folders only; other values do not
  // restrict the kind.
  if (filter.OrdnerUndDateienListenVT == 1 && item.Typ == 1) return false;
  if (filter.OrdnerUndDateienListenVT == 2 && item.Typ != 1) return false;
  // Folders are done here: the name and type filters below apply to files alone.
  if (item.Typ == 1) return true;
  if (filter.DateiNameFilterAktiv && !filter.DateiNameFilter.isEmpty()) {
    const bool enthalten = item.DisplayName.contains(filter.DateiNameFilter, Qt::CaseInsensitive);
    // With the plain filter a name that lacks the text is dropped, with the inverted one a name
    // that contains it.
    if (enthalten == filter.DateiNameFilterNicht) return false;
  }
  if (filter.DateiTypFilter) {
    const QString name = item.Pfad.mid(item.Pfad.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    // The semicolon closes the key, so that ".C;" is not found inside ".CPP;". The search is
    // case-sensitive, hence the filter list must hold upper-case extensions, each with its dot and
    // a closing semicolon. "a.tar.gz" is looked up as ".GZ;".
    const QString schluessel = (punkt < 0 ? QString() : name.mid(punkt).toUpper()) + QLatin1Char(';');
    // A name without a dot passes only if the filter list is empty.
    if (schluessel == QLatin1String(";")) return filter.DateiTypFilterExtStringVT.isEmpty();
    return filter.DateiTypFilterExtStringVT.contains(schluessel);
  }
  return true;
}

// Whole kilobytes for files; other kinds get an empty text. Anything from 1 to 1023 bytes shows as
// "1 KB" so that it does not look empty. Above that 2560 bytes (2.5) become 2 KB and 3584 bytes
// (3.5) become 4 KB.
QString SizeToStr(const TShellItem& item) {
  if (item.Typ != 0 && item.Typ != 2) return {};
  if (item.Size == 0) return QStringLiteral("0 KB");
  if (item.Size < 1024) return QStringLiteral("1 KB");
  // Halves go to the even neighbour; large sizes are written in full.
  const int alt = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double kb = std::nearbyint(double(item.Size) / 1024.0);
  // The rounding mode belongs to the whole thread, and nearbyint obeys it. It is put back at once
  // so that other calculations keep theirs.
  std::fesetround(alt);
  return ZahlMitTausendern(kb, 0) + QStringLiteral(" KB");
}

// Keeps digits and turns the decimal comma into a point; thousands separators, blanks and the unit
// fall away. "1.234,5 KB" becomes 1234.5. A text without digits, or with two commas, gives 0. A
// minus sign is dropped as well.
double TextToZahl(const QString& text) {
  QString zahl;
  for (const QChar z : text) {
    if (z >= QLatin1Char('0') && z <= QLatin1Char('9')) zahl += z;
    else if (z == QLatin1Char(',')) zahl += QLatin1Char('.');
  }
  bool ok = false;
  const double wert = zahl.toDouble(&ok);
  return ok ? wert : 0.0;
}

static QString KilobyteNeuText(double kb) {
  QString text = ZahlMitTausendern(kb, 1) + QStringLiteral(" KB");
  // With one decimal and the ending " KB" the separator is the fifth character from the end: in
  // "12,5 KB" that is index 2. Setting it directly makes it a comma whatever the number formatting
  // put there.
  text[text.size() - 5] = QLatin1Char(',');
  return text;
}

// Turns the size text of column 1 into bytes and also rewrites that text: KB, MB and texts without
// a unit become kilobytes with one decimal, GB and TB texts stay as they are. "1,5 MB" returns
// 1572864 and is shown as 1536 KB. Rows that are not files, or that have no size text, give 0 and
// are left alone.
qint64 StrToSize(TShellItem& item) {
  if ((item.Typ != 0 && item.Typ != 2) || item.ShellData.size() < 2 || item.ShellData[1].isEmpty()) return 0;
  QString& text = item.ShellData[1];
  // Read before the branches, as they overwrite the text through the reference.
  const double wert = TextToZahl(text);
  double bytes = wert;
  if (text.contains(QLatin1String("KB"))) {
    text = KilobyteNeuText(wert);
    bytes = wert * 1024.0;
  } else if (text.contains(QLatin1String("MB"))) {
    text = KilobyteNeuText(wert * 1024.0);
    bytes = wert * 1048576.0;
  } else if (text.contains(QLatin1String("GB"))) {
    bytes = wert * 1073741824.0;
  } else if (text.contains(QLatin1String("TB"))) {
    bytes = wert * 1099511627776.0;
  } else {
    // A number without a known unit is taken as bytes, so 2048 is shown as 2 KB.
    text = KilobyteNeuText(wert / 1024.0);
  }
  return qint64(std::trunc(bytes));
}

namespace {
struct AttributBit {
  char buchstabe;
  uint32_t bit;
};
// The order of this table is the order of the letters in the text: 0x23 is written as "RHA".
// AttributesToStr and StrToAttributes both use it, so the two directions cannot drift apart.
const AttributBit kAttributBits[] = {{'R', 0x01},  {'H', 0x02},  {'S', 0x04},   {'A', 0x20},  {'D', 0x10},
                                     {'C', 0x800}, {'T', 0x100}, {'E', 0x4000}, {'I', 0x2000}};
}  // namespace

QString AttributesToStr(uint32_t windowsAttribute) {
  QString text;
  for (const AttributBit& a : kAttributBits)
    if (windowsAttribute & a.bit) text += QLatin1Char(a.buchstabe);
  return text;
}

// Reads the letters back from column 4, in whatever order they stand there. Letters not in the
// table are ignored, and a row with fewer than five cells gives 0.
uint32_t StrToAttributes(const TShellItem& item) {
  if (item.ShellData.size() < 5) return 0;
  uint32_t bits = 0;
  for (const AttributBit& a : kAttributBits)
    if (item.ShellData[4].contains(QLatin1Char(a.buchstabe))) bits |= a.bit;
  return bits;
}

QString AttributeInfoStri(const QString& attr) {
  QString text = attr;
  // Walks the original letters, not text, which grows inside the loop. "RA" becomes "RA
  // Schreibgeschützt Archiv".
  for (const QChar z : attr) {
    switch (z.unicode()) {
      case 'A': text += QStringLiteral(" Archiv"); break;
      case 'C': text += QStringLiteral(" Komprimiert"); break;
      case 'D': text += QStringLiteral(" Verzeichnis"); break;
      case 'E': text += QStringLiteral(" Verschlüsselt"); break;
      case 'H': text += QStringLiteral(" Versteckt"); break;
      case 'I': text += QStringLiteral(" Nicht-Indiziert"); break;
      case 'L': text += QStringLiteral(" Analysepunkt"); break;
      case 'N': text += QStringLiteral(" Normal"); break;
      case 'R': text += QStringLiteral(" Schreibgeschützt"); break;
      case 'S': text += QStringLiteral(" System"); break;
      case 'T': text += QStringLiteral(" Temporär"); break;
      default: text += QStringLiteral(" ?"); break;
    }
  }
  return text;
}

QString DatumText(const QDateTime& zeit) {
  return zeit.isValid() ? FormatDateTime(QStringLiteral("c"), zeit.toLocalTime()) : QString();
}

// Only four of the bits in kAttributBits can arise from a row, so a hidden read-only folder reads
// "RHD". The system bit stands for the special files marked in FillShellItemAus.
uint32_t WindowsAttribute(const TShellItem& item) {
  uint32_t bits = 0;
  if (item.Attr & saSchreibgeschuetzt) bits |= 0x01;
  if (item.Attr & saVersteckt) bits |= 0x02;
  if (item.Attr & saSpezial) bits |= 0x04;
  if (item.Attr & saOrdner) bits |= 0x10;
  return bits;
}

// ---------------------------------------------------------------------------

namespace {

// The type of a file by its name: MIME type name and its description. The
// answer for a name depends on its extensions only when it has a base before
// the first dot; such answers are kept per extension.
void TypVonName(const QString& name, QString& iconKey, QString& typ) {
  static QMimeDatabase datenbank;
  // One lock guards both the cache and the database lookup, so rows may be built in several
  // threads at once.
  static QMutex sperre;
  static QHash<QString, std::pair<QString, QString>> nachEndung;
  // The first dot counts, not the last: "a.tar.gz" is kept under ".tar.gz" and cannot take the
  // answer for ".gz". A name such as ".profile" has its dot at 0, yields no key and is looked up
  // each time.
  const qsizetype punkt = name.indexOf(u'.');
  const QString endung = punkt > 0 ? name.mid(punkt) : QString();
  QMutexLocker halten(&sperre);
  if (!endung.isEmpty()) {
    const auto it = nachEndung.constFind(endung);
    if (it != nachEndung.constEnd()) {
      iconKey = it->first;
      typ = it->second;
      return;
    }
  }
  // Matches by name alone, without opening the file, which keeps long listings fast.
  const QMimeType mime = datenbank.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  iconKey = mime.name();
  typ = mime.comment();
  if (!endung.isEmpty()) nachEndung.insert(endung, {iconKey, typ});
}

QString OrdnerTyp(QString& iconKey) {
  static const QString name = QStringLiteral("inode/directory");
  static const QString kommentar = QMimeDatabase().mimeTypeForName(name).comment();
  iconKey = name;
  return kommentar;
}

// Bit i is tested from the owner's read bit down to the others' execute bit: 0750 gives
// "rwxr-x---". Bits above these nine are not shown.
QString Rechte(uint32_t modus) {
  QString text = QStringLiteral("---------");
  const char buchstaben[] = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i)
    if (modus & (0400u >> i)) text[i] = QLatin1Char(buchstaben[i]);
  return text;
}

// Names are looked up once per user number and kept as long as the program runs. If there is no
// entry or the lookup fails, the number itself becomes the text, and that is kept too.
QString Besitzer(uint32_t uid) {
  static QMutex sperre;
  static QHash<uint32_t, QString> namen;
  QMutexLocker halten(&sperre);
  auto it = namen.constFind(uid);
  if (it != namen.constEnd()) return *it;
  struct passwd eintrag {};
  struct passwd* ergebnis = nullptr;
  char puffer[4096];
  const QString name = getpwuid_r(uid, &eintrag, puffer, sizeof puffer, &ergebnis) == 0 && ergebnis
                           ? QString::fromLocal8Bit(ergebnis->pw_name)
                           : QString::number(uid);
  return *namen.insert(uid, name);
}

// Whether the user may write an entry of this mode and owner (the file's own
// bits; what ls shows, without asking the file system for each entry).
bool Schreibbar(uint32_t modus, uint32_t uid, uint32_t gid) {
  // User and groups are read at the first call and then kept. Exactly one class decides: with mode
  // 0464 the owner gets false although the group may write, because the owner's bits come first.
  static const uid_t ich = ::geteuid();
  static const std::vector<gid_t> gruppen = [] {
    // The first call only asks for the number of groups, the second fills the list and its result
    // trims it. The effective group is appended because getgroups need not include it.
    std::vector<gid_t> g(size_t(std::max(0, ::getgroups(0, nullptr))));
    g.resize(size_t(std::max(0, ::getgroups(int(g.size()), g.data()))));
    g.push_back(::getegid());
    return g;
  }();
  if (ich == 0) return true;
  if (uid == ich) return modus & S_IWUSR;
  if (std::find(gruppen.begin(), gruppen.end(), gid) != gruppen.end()) return modus & S_IWGRP;
  return modus & S_IWOTH;
}

// What one statx of an entry gives the row.
struct Eintragsdaten {
  struct statx st {};
  bool gelesen = false;
  bool schreibbar = false;
  qint64 groesse = 0;  // a link: the size of what it points to
};

// Reads one entry relative to ordnerFd, or by absolute path with AT_FDCWD. st describes a link
// itself, while size and writability come from its target. On failure the size stays 0 and
// schreibbar false, so a row built from it appears read-only.
bool LiesEintrag(int ordnerFd, const char* name, Eintragsdaten& e) {
  constexpr unsigned maske = STATX_BASIC_STATS | STATX_BTIME;
  e.gelesen = ::statx(ordnerFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, maske, &e.st) == 0;
  if (!e.gelesen) return false;
  e.schreibbar = Schreibbar(e.st.stx_mode, e.st.stx_uid, e.st.stx_gid);
  e.groesse = qint64(e.st.stx_size);
  if (S_ISLNK(e.st.stx_mode)) {
    struct statx ziel {};
    // Without the no-follow flag this second call reaches the target. A dangling link fails here
    // and counts as empty and not writable.
    const bool da = ::statx(ordnerFd, name, AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &ziel) == 0;
    e.groesse = da ? qint64(ziel.stx_size) : 0;
    e.schreibbar = da && Schreibbar(ziel.stx_mode, ziel.stx_uid, ziel.stx_gid);
  }
  return true;
}

// A time of an entry, empty when it has none.
QString ZeitText(const struct statx_timestamp& t, bool vorhanden = true) {
  // A time of exactly zero is treated as missing, in the same way as in SetzeZeit.
  if (!vorhanden || (t.tv_sec == 0 && t.tv_nsec == 0)) return {};
  return ::ZeitText(qint64(t.tv_sec), t.tv_nsec >= 1000000);
}

// Name, size and attributes come from the row, the rest from the entry just read. DisplayName,
// Size and Attr must therefore be set before this is called.
QString DateiDetailText(const Eintragsdaten& e, const TShellItem& item, const QString& typ, int c) {
  switch (c) {
    case 0: return item.DisplayName;
    case 1: return SizeToStr(item);
    case 2: return typ;
    case 3: return ZeitText(e.st.stx_mtime, e.gelesen);
    case 4: return AttributesToStr(WindowsAttribute(item));
    // Not every file system records a creation time; the mask of the answer tells whether the
    // field was filled.
    case 5: return ZeitText(e.st.stx_btime, e.gelesen && (e.st.stx_mask & STATX_BTIME));
    case 6: return ZeitText(e.st.stx_atime, e.gelesen);
    case 7: return e.gelesen ? Rechte(e.st.stx_mode) : QString();
    case 8: return e.gelesen ? Besitzer(e.st.stx_uid) : QString();
    default: return {};
  }
}

// The times of the detail columns 3, 5 and 6, in the order of TShellItem::Zeiten.
int ZeitNummer(int c) { return c == 3 ? 0 : c == 5 ? 1 : c == 6 ? 2 : -1; }

// Column spalte of the row shows its time k (detail c) as the entry has it;
// an entry without such a time leaves the column empty.
void SetzeZeit(const Eintragsdaten& e, TShellItem& item, int spalte, int c) {
  const int k = ZeitNummer(c);
  const struct statx_timestamp& t = c == 3 ? e.st.stx_mtime : c == 5 ? e.st.stx_btime : e.st.stx_atime;
  const bool vorhanden = e.gelesen && (c != 5 || (e.st.stx_mask & STATX_BTIME));
  // The column number is stored in a qint8, hence the limit of 127. All these cases return without
  // touching the row, and SetzeDetail has emptied the cell beforehand.
  if (k < 0 || spalte > 127 || !vorhanden || (t.tv_sec == 0 && t.tv_nsec == 0)) return;
  item.Zeiten[k] = qint64(t.tv_sec);
  item.ZeitSpalte[k] = qint8(spalte);
  // Replaces bit k only, since ZeitMs holds the flags of all three times. For k = 1 with at least
  // one full millisecond, bit value 2 is set; otherwise it is cleared.
  item.ZeitMs = quint8((item.ZeitMs & ~(1u << k)) | (t.tv_nsec >= 1000000 ? 1u << k : 0u));
}

// Column spalte of a row shows detail c: a time as a number, anything else as text.
void SetzeDetail(const Eintragsdaten& e, TShellItem& item, const QString& typ, int spalte, int c) {
  if (ZeitNummer(c) >= 0) {
    // Empties the cell first, so that neither an old text nor an old time remains when the entry
    // has no such time.
    ZelleLeeren(item, spalte);
    SetzeZeit(e, item, spalte, c);
    return;
  }
  // A time still assigned to this column has to go, because ZellText prefers it to the text.
  for (qint8& z : item.ZeitSpalte)
    if (z == spalte) z = -1;
  QString text = DateiDetailText(e, item, typ, c);
  // Writes only when the text differs: a write detaches the string list, which may be shared
  // between many rows.
  if (text != item.ShellData.at(spalte)) item.ShellData[spalte] = std::move(text);
}

// The entry of a row of a file folder as it is now, and the type text when
// detail c is the type; false when the entry is gone.
bool LiesZeile(const TShellItem& item, int c, Eintragsdaten& e, QString& typ) {
  if (item.Typ >= 3 || item.Pfad.isEmpty()) return false;
  // The closing slash of a folder is cut, as a path ending in one is resolved through a link that
  // may have taken the folder's place. The root "/" is kept.
  const QString pfad = item.Typ == 1 && item.Pfad.size() > 1 && item.Pfad.endsWith(u'/') ? item.Pfad.chopped(1) : item.Pfad;
  if (!LiesEintrag(AT_FDCWD, QFile::encodeName(pfad).constData(), e)) return false;
  QString iconKey;
  // Only the type detail needs the MIME lookup, so the other details skip it.
  if (c == 2) {
    if (item.Typ == 1) typ = OrdnerTyp(iconKey);
    else TypVonName(item.DisplayName, iconKey, typ);
  }
  return true;
}

// A row from an entry of a folder (ordner ends with "/").
bool FillShellItemAus(const QString& ordner, const QString& name, const Eintragsdaten& e, TShellItem& item,
                      const TOrdnerSpalten& spalten, const TOrdnerFilter& filter) {
  // Sets kind, attributes and path first, then asks the filter, and only then fills size and
  // texts, so rejected entries stay cheap. It returns false for those, leaving item half filled.
  // An entry that could not be read still gets a row, without times, rights or owner.
  const uint32_t modus = e.st.stx_mode;
  item.Typ = 0;
  item.Size = 0;
  item.Attr = saDateisystem;
  item.DisplayName = name;
  item.Pfad = ordner + name;
  if (e.gelesen) {
    if (S_ISDIR(modus)) item.Attr |= saOrdner;
    if (S_ISLNK(modus)) item.Attr |= saLink;
    if (S_ISCHR(modus) || S_ISBLK(modus) || S_ISSOCK(modus) || S_ISFIFO(modus)) item.Attr |= saSpezial;
  }
  if (name.startsWith(u'.')) item.Attr |= saVersteckt;
  // No write bit at all reads as read-only even for a user who could write anyway.
  if ((e.gelesen && !(modus & 0222)) || !e.schreibbar) item.Attr |= saSchreibgeschuetzt;
  // A link to a folder stays a link: opening it is the host's business.
  item.Typ = (item.Attr & saOrdner) ? 1 : 0;
  item.ImageIndex = -1;
  // Folder paths end with a slash throughout. Finde compares exactly and StandAnwenden chops it
  // off where needed, so both depend on this form.
  if (item.Typ == 1) item.Pfad += u'/';
  if (!FilterLaesstDurch(item, filter)) return false;
  // Folders keep Size 0; a measured size is put back later by StandAnwenden.
  if (item.Typ == 0) item.Size = e.groesse;

  const int anzahl = spalten.Anzahl();
  // The name column reads the name itself (ZellText).
  item.ShellData = QStringList(anzahl, QString());
  for (qint8& z : item.ZeitSpalte) z = -1;
  item.ZeitMs = 0;
  QString typ;
  if (item.Typ == 1) typ = OrdnerTyp(item.IconKey);
  else TypVonName(name, item.IconKey, typ);
  // Stays false if no column besides the name is bound. Columns 1 to 6 are then filled with the
  // details of the same number, which fit the standard columns. Column 7 is left out because it is
  // the path there, while detail 7 is the rights.
  bool gemappt = false;
  for (int i = 1; i < anzahl; ++i) {
    const TColumnExtInfo& c = spalten.ColumnExtInfo[size_t(i)];
    gemappt = gemappt || c.ShellCol >= 0;
    // Hidden columns stay empty to save the work; DateiDetailSetzen can fill such a cell later.
    if (spalten.Spalten[size_t(i)].Sichtbar && c.ShellCol >= 0) SetzeDetail(e, item, typ, i, c.ShellCol);
  }
  // Without a detail source the standard texts are filled all the same.
  if (!gemappt)
    for (int i = 1; i < std::min(anzahl, 7); ++i) SetzeDetail(e, item, typ, i, i);
  return true;
}

QString OrdnerVon(const QString& pfad) {
  const qsizetype schnitt = pfad.lastIndexOf(u'/');
  return schnitt < 0 ? QString() : pfad.left(schnitt + 1);
}

}  // namespace

bool FillShellItem(const QFileInfo& info, TShellItem& item, const TOrdnerSpalten& spalten,
                   const TOrdnerFilter& filter) {
  const QString pfad = info.absoluteFilePath();
  Eintragsdaten e;
  // The result is not needed here, as e records a failure itself and the row is built either way.
  LiesEintrag(AT_FDCWD, QFile::encodeName(pfad).constData(), e);
  return FillShellItemAus(OrdnerVon(pfad), info.fileName(), e, item, spalten, filter);
}

namespace {
// Replaces a value by an equal one seen before, so both use the same implicitly shared data. The
// content stays the same; only memory is saved.
template <class T>
void Teile(T& wert, QHash<T, T>& bekannt) {
  if (wert.isEmpty()) return;
  if (const auto it = bekannt.constFind(wert); it != bekannt.cend()) {
    wert = *it;
    return;
  }
  // Keeps the table small when nearly all values differ. After clearing, only the sharing starts
  // over; rows already built are unaffected.
  if (bekannt.size() >= 4096) bekannt.clear();
  bekannt.insert(wert, wert);
}
}  // namespace

// Shares the cell texts per column first and the whole list afterwards, so the list that is kept
// already holds shared texts. Times are stored as numbers outside the list, which makes equal
// lists far more frequent.
void TZellTeiler::Teile(TShellItem& item) {
  if (m_texte.size() < size_t(item.ShellData.size())) m_texte.resize(size_t(item.ShellData.size()));
  for (qsizetype i = 0; i < item.ShellData.size(); ++i)
    if (!item.ShellData.at(i).isEmpty()) {
      QString text = item.ShellData.at(i);
      ::Teile(text, m_texte[size_t(i)]);
      // Assigns only if the data really differs, since writing through the index would detach the
      // list for nothing.
      if (!text.isSharedWith(item.ShellData.at(i))) item.ShellData[i] = text;
    }
  ::Teile(item.ShellData, m_listen);
  ::Teile(item.IconKey, m_typen);
}

void FuelleOrdner(const QString& ordner, const TOrdnerSpalten& spalten, const TOrdnerFilter& filter,
                  const std::function<bool(TShellItem&&)>& je) {
  const QString mitSchraegstrich = ordner.endsWith(u'/') ? ordner : ordner + u'/';
  // Lives for this one reading, so rows share strings only with rows of the same call.
  TZellTeiler teiler;
  JederOrdnerEintrag(ordner, [&](int fd, const char* n) {
    Eintragsdaten e;
    LiesEintrag(fd, n, e);
    TShellItem item;
    // A filtered entry answers true so that the walk goes on; for the others the answer is the one
    // je gives.
    if (!FillShellItemAus(mitSchraegstrich, QFile::decodeName(n), e, item, spalten, filter)) return true;
    teiler.Teile(item);
    return je(std::move(item));
  });
}

// Reads the entry afresh for a single cell of an existing row. If the entry has gone, the cell is
// emptied; back entries and column numbers outside the row are ignored.
void DateiDetailSetzen(TShellItem& item, int spalte, int c) {
  if (item.Typ >= 3 || spalte < 0 || spalte >= item.ShellData.size()) return;
  Eintragsdaten e;
  QString typ;
  if (LiesZeile(item, c, e, typ)) SetzeDetail(e, item, typ, spalte, c);
  else ZelleLeeren(item, spalte);
}

void ZelleLeeren(TShellItem& item, int spalte) {
  for (qint8& z : item.ZeitSpalte)
    if (z == spalte) z = -1;
  // The check for an empty text avoids detaching a shared list without need.
  if (spalte >= 0 && spalte < item.ShellData.size() && !item.ShellData.at(spalte).isEmpty()) item.ShellData[spalte].clear();
}

QString ZeitText(qint64 sekunden, bool mitMs) {
  const time_t sek = time_t(sekunden);
  struct tm lokal {};
  if (!::localtime_r(&sek, &lokal)) return {};
  // Midnight to the second counts as a bare date only if no milliseconds are present: 00:00:00.250
  // is still a time of day. That is why the millisecond flag is kept with each stored time.
  const bool mitternacht = lokal.tm_hour == 0 && lokal.tm_min == 0 && lokal.tm_sec == 0 && !mitMs;
  return DatumZeitText(lokal, mitternacht);
}

bool ZellZeit(const TShellItem& item, int spalte, qint64& sekunden, bool& mitMs) {
  for (int k = 0; k < 3; ++k)
    if (item.ZeitSpalte[k] == spalte && spalte >= 0) {
      sekunden = item.Zeiten[k];
      mitMs = (item.ZeitMs >> k) & 1;
      return true;
    }
  return false;
}

// Looks for a stored time first, then for the text. The name cell is normally left empty and falls
// back to DisplayName, so the name is not held twice.
QString ZellText(const TShellItem& item, int spalte) {
  qint64 sekunden = 0;
  bool mitMs = false;
  if (ZellZeit(item, spalte, sekunden, mitMs)) return ZeitText(sekunden, mitMs);
  if (spalte < 0 || spalte >= item.ShellData.size()) return {};
  if (spalte == 0 && item.ShellData.at(0).isEmpty()) return item.DisplayName;
  return item.ShellData.at(spalte);
}

QStringList ZellTexte(const TShellItem& item) {
  QStringList texte;
  texte.reserve(item.ShellData.size());
  for (int i = 0; i < item.ShellData.size(); ++i) texte << ZellText(item, i);
  return texte;
}

// Gives a detail as text without changing the row, also for a column that is hidden or does not
// exist.
QString DateiDetail(const TShellItem& item, int c) {
  Eintragsdaten e;
  QString typ;
  return LiesZeile(item, c, e, typ) ? DateiDetailText(e, item, typ, c) : QString();
}

QList<TShellItem> ZurueckEintraege(int spalten) {
  QList<TShellItem> eintraege;
  // Both names are padded to twelve characters. The kinds 3 and 4 are what the rest of the code
  // recognises as back entries, and Stand numbers its bits from 3.
  const struct {
    QString name, typ;
    int bild, art;
  } werte[] = {{QStringLiteral(".") + QString(11, QLatin1Char(' ')), QStringLiteral("Ordner zurück"), -5, 3},
               {QStringLiteral("..") + QString(10, QLatin1Char(' ')), QStringLiteral("Hauptebene zurück"), -6, 4}};
  for (const auto& w : werte) {
    TShellItem item;
    item.DisplayName = w.name;
    // At least three cells are needed because the type text goes into cell 2.
    item.ShellData = QStringList(std::max(spalten, 3), QString());
    item.ShellData[2] = w.typ;
    item.ImageIndex = w.bild;
    item.Typ = w.art;
    eintraege << item;
  }
  return eintraege;
}

// Adds up the apparent sizes of regular files, so a file with two hard links below the folder
// counts twice. Throws on an empty path. After an abort it returns the sum so far, so the caller
// has to look at its own flag to tell the difference.
qint64 OrdnerGroesse(const QString& pfad, const std::atomic<bool>* abbruch) {
  if (pfad.isEmpty()) throw std::runtime_error("leerer Pfad");
  qint64 summe = 0;
  // Depth first over the folder; links are counted as themselves, never entered.
  std::vector<QByteArray> offen{QFile::encodeName(pfad)};
  while (!offen.empty()) {
    // Checked once per folder, so a very large single folder is still read to its end.
    if (abbruch && abbruch->load()) break;
    // A copy is needed: the element is popped at once, and the callback pushes into the same
    // vector.
    const QByteArray ordner = offen.back();
    offen.pop_back();
    JederOrdnerEintrag(ordner, [&](int fd, const char* name) {
      struct stat st {};
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
      if (S_ISDIR(st.st_mode)) {
        // Folders starting with a dot are not entered, which covers "." and ".." as well as hidden
        // ones. Hidden files in the visited folders do count.
        if (name[0] != '.') offen.push_back(ordner + '/' + name);
      } else if (S_ISREG(st.st_mode)) {
        summe += st.st_size;
      }
      return true;
    });
  }
  return summe;
}

// The limit is 1024 cubed: one byte less is still shown in kilobytes, while 1610612736 bytes show
// as 1.5 in GB.
QString OrdnerGroesseText(qint64 bytes) {
  if (bytes < 1073741824LL) return ZahlMitTausendern(double(bytes) / 1024.0, 1) + QStringLiteral(" KB");
  return ZahlMitTausendern(double(bytes) / 1073741824.0, 1) + QStringLiteral(" GB");
}

// ---------------------------------------------------------------------------

bool IstNeuName(const QString& name) {
  // Upper case makes the test ignore case. "Bericht (neu).txt" and also "Neuss.txt" match, "Ganz
  // neu.txt" does not, as the word must stand at the start or in brackets.
  const QString gross = name.toUpper();
  return gross.startsWith(QLatin1String("NEU")) || gross.startsWith(QLatin1String("NEW")) ||
         gross.contains(QLatin1String("(NEU)")) || gross.contains(QLatin1String("(NEW)"));
}

int TOrdnerZeilen::SelectedCount(int hoechstens) const {
  int n = 0;
  // Stops at hoechstens, so asking whether more than one row is selected costs little with 2 as
  // the limit.
  for (size_t i = 0; i < zeilen.size() && n < hoechstens; ++i) n += zeilen[i].selected ? 1 : 0;
  return n;
}

// Adds the rows unselected at the end, so existing row numbers and the focus remain valid.
void TOrdnerZeilen::Anfuegen(QList<TShellItem> items) {
  zeilen.reserve(zeilen.size() + size_t(items.size()));
  for (TShellItem& item : items) zeilen.push_back({std::move(item), false});
}

namespace {
// Paths of one folder share their start: compared from the end first, most
// rows are passed without comparing the folder's path once more.
bool GleicherPfad(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  const qsizetype ende = std::min<qsizetype>(a.size(), 8);
  return std::equal(a.cend() - ende, a.cend(), b.cend() - ende) && a == b;
}
}  // namespace

int TOrdnerZeilen::Finde(const QString& pfad) const {
  for (int i = 0; i < Anzahl(); ++i)
    if (zeilen[size_t(i)].item.Typ < 3 && GleicherPfad(zeilen[size_t(i)].item.Pfad, pfad)) return i;
  return -1;
}

// The places in orte may be outdated, so each is checked against the current rows before it
// counts. The order of pfade is the order of preference.
int TOrdnerZeilen::FindeIn(const QStringList& pfade, const QHash<QString, int>& orte) const {
  for (const QString& p : pfade)
    if (const auto it = orte.constFind(p); it != orte.cend() && *it >= 0 && *it < Anzahl()) {
      const TShellItem& item = zeilen[size_t(*it)].item;
      if (item.Typ < 3 && item.Pfad == p) return *it;
    }
  return -1;
}

int TOrdnerZeilen::FindeErsten(const QStringList& pfade, const QHash<QString, int>* orte) const {
  // The first path and its second form (with or without "/") name one entry:
  // a row found for either is the answer.
  if (orte && pfade.size() >= 2)
    if (const int zeile = FindeIn(pfade.mid(0, 2), *orte); zeile >= 0) return zeile;
  // rang is the index of the best path found so far, and only better ones are still compared. With
  // three paths a row matching the third sets it to 2; a later row matching the first sets it to 0
  // and ends the search.
  int beste = -1, rang = int(pfade.size());
  for (int i = 0; i < Anzahl() && rang > 0; ++i) {
    const TShellItem& item = zeilen[size_t(i)].item;
    if (item.Typ >= 3) continue;
    for (int k = 0; k < rang; ++k)
      if (GleicherPfad(item.Pfad, pfade[k])) {
        beste = i;
        rang = k;
        break;
      }
  }
  return beste;
}

QHash<QString, int> TOrdnerZeilen::Orte(const QSet<QString>& pfade) const {
  QHash<QString, int> orte;
  if (pfade.isEmpty()) return orte;
  // Marks which path lengths occur, so most rows are passed without computing a hash. If two rows
  // had the same path, the later one would be entered.
  std::vector<char> laengen;
  for (const QString& p : pfade) {
    if (laengen.size() <= size_t(p.size())) laengen.resize(size_t(p.size()) + 1, 0);
    laengen[size_t(p.size())] = 1;
  }
  for (size_t i = 0; i < zeilen.size(); ++i) {
    const TShellItem& item = zeilen[i].item;
    const size_t n = size_t(item.Pfad.size());
    if (item.Typ < 3 && n < laengen.size() && laengen[n] && pfade.contains(item.Pfad)) orte.insert(item.Pfad, int(i));
  }
  return orte;
}

namespace {
// Size texts of a measurement not finished: not kept by a refresh.
bool IstGemessen(const QString& text) {
  return !text.isEmpty() && text != QLatin1String("???") && text != QLatin1String("berechne...");
}

// Texts of the same row share their data: equal without a look at it.
bool GleicherText(const QString& a, const QString& b) {
  return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// The order counts as well. Stand collects paths in row order, so a mere re-sorting makes two
// states unequal; Unterschied then compares them as sets.
bool GleichePfade(const std::vector<QString>& a, const std::vector<QString>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), GleicherText);
}

QSet<QString> AlsMenge(const std::vector<QString>& pfade) {
  QSet<QString> menge;
  menge.reserve(qsizetype(pfade.size()));
  for (const QString& p : pfade) menge.insert(p);
  return menge;
}
}  // namespace

bool TZeilenStand::operator==(const TZeilenStand& b) const {
  return fokusZeile == b.fokusZeile && zurueckMarkiert == b.zurueckMarkiert && neueMarkieren == b.neueMarkieren &&
         GleicherText(fokusPfad, b.fokusPfad) && GleichePfade(markiert, b.markiert) &&
         GleichePfade(ausgeschnitten, b.ausgeschnitten) &&
         std::equal(ordnerGroessen.begin(), ordnerGroessen.end(), b.ordnerGroessen.begin(), b.ordnerGroessen.end(),
                    [](const TOrdnerGroesse& x, const TOrdnerGroesse& y) {
                      return GleicherText(x.pfad, y.pfad) && GleicherText(x.text, y.text) && x.bytes == y.bytes;
                    });
}

// Collects the paths whose rows may look different from alt, suitable as nur for StandAnwenden. A
// folder size that only alt had is not reported, since StandAnwenden writes sizes but does not
// remove them.
QSet<QString> TZeilenStand::Unterschied(const TZeilenStand& alt, const QSet<QString>& neu) const {
  QSet<QString> anders;
  const auto einseitig = [&](const std::vector<QString>& a, const std::vector<QString>& b) {
    if (GleichePfade(a, b)) return;
    const QSet<QString> x = AlsMenge(a), y = AlsMenge(b);
    for (const QString& p : x)
      if (!y.contains(p)) anders.insert(p);
    for (const QString& p : y)
      if (!x.contains(p)) anders.insert(p);
  };
  einseitig(markiert, alt.markiert);
  einseitig(ausgeschnitten, alt.ausgeschnitten);
  QHash<QString, const TOrdnerGroesse*> vorher;
  for (const TOrdnerGroesse& g : alt.ordnerGroessen) vorher.insert(g.pfad, &g);
  for (const TOrdnerGroesse& g : ordnerGroessen)
    if (const TOrdnerGroesse* v = vorher.value(g.pfad); !v || v->text != g.text || v->bytes != g.bytes) anders.insert(g.pfad);
  // If the marking of new rows was switched on or off, each new row is affected.
  if (neueMarkieren != alt.neueMarkieren) anders.unite(neu);
  // The focus path is included even if unchanged: StandAnwenden starts without a focus and finds
  // it again only on a row it visits.
  if (!fokusPfad.isEmpty()) anders.insert(fokusPfad);
  return anders;
}

void TZeilenStand::PfadeAusBits(const std::vector<char>& bits, const std::vector<TBekannteZeile>& zeilen) {
  // bits covers all rows, zeilen only those with a path. With 12 bits and 10 paths the offset is 2
  // and bits[2] belongs to zeilen[0]. This needs the back entries at the front and both lists from
  // the same row order.
  const size_t vorne = bits.size() - zeilen.size();  // the back entries
  for (size_t i = vorne; i < bits.size(); ++i) {
    if (bits[i] & 1) markiert.push_back(zeilen[i - vorne].pfad);
    if (bits[i] & 2) ausgeschnitten.push_back(zeilen[i - vorne].pfad);
  }
}

// Without mitPfaden the selected and cut paths stay empty. StandBits records them far more
// cheaply, and PfadeAusBits can add them later with the list from BekannteVon.
TZeilenStand TOrdnerZeilen::Stand(bool mitPfaden) const {
  TZeilenStand s;
  bool irgendeiner = false;
  for (const TOrdnerZeile& z : zeilen) {
    const TShellItem& item = z.item;
    if (item.Typ >= 3) {
      // Bit 0 stands for the back entry of kind 3, bit 1 for kind 4.
      if (z.selected) s.zurueckMarkiert |= 1 << (item.Typ - 3);
      continue;
    }
    irgendeiner = irgendeiner || z.selected;
    if (z.selected && mitPfaden) s.markiert.push_back(item.Pfad);
    if (item.Cuted && mitPfaden) s.ausgeschnitten.push_back(item.Pfad);
    // Measured folder sizes are kept because a newly read folder row has no size text.
    if (item.Typ == 1 && item.ShellData.size() > 1 && IstGemessen(item.ShellData[1]))
      s.ordnerGroessen.push_back({item.Pfad, item.ShellData[1], item.Size});
  }
  if (fokus >= 0 && fokus < Anzahl()) {
    if (zeilen[size_t(fokus)].item.Typ >= 3) s.fokusZeile = fokus;
    else s.fokusPfad = zeilen[size_t(fokus)].item.Pfad;
  }
  // New rows are to be marked later if no real row was selected, or if the focus was on the first
  // row or nowhere.
  s.neueMarkieren = !irgendeiner || fokus <= 0;
  return s;
}

std::vector<char> TOrdnerZeilen::StandBits() const {
  std::vector<char> bits(zeilen.size());
  for (size_t i = 0; i < zeilen.size(); ++i) bits[i] = char((zeilen[i].selected ? 1 : 0) | (zeilen[i].item.Cuted ? 2 : 0));
  return bits;
}

// Applies a recorded state to the rows. Without nur each row is set, and those the state does not
// mention are cleared; with nur only the named rows change. Back entries and the focus are set in
// both cases.
void TOrdnerZeilen::StandAnwenden(const TZeilenStand& stand, const QSet<QString>& neu, const QSet<QString>& auswaehlen,
                                  const QSet<QString>* nur) {
  const QSet<QString> markiert = AlsMenge(stand.markiert), cut = AlsMenge(stand.ausgeschnitten);
  QHash<QString, const TOrdnerGroesse*> groessen;
  for (const TOrdnerGroesse& g : stand.ordnerGroessen) groessen.insert(g.pfad, &g);
  const bool neue = stand.neueMarkieren && !neu.isEmpty();
  // The lengths of the paths that may carry a state: the other rows are passed
  // by their length alone, without hashing a million paths.
  std::vector<char> laengen;
  const auto merke = [&](const QString& p, int dazu = 0) {
    const size_t n = size_t(p.size() + dazu);
    if (laengen.size() <= n) laengen.resize(n + 1, 0);
    laengen[n] = 1;
  };
  if (nur) {
    for (const QString& p : *nur) merke(p);
  } else {
    for (const QSet<QString>* menge : {&markiert, &cut})
      for (const QString& p : *menge) merke(p);
    for (const TOrdnerGroesse& g : stand.ordnerGroessen) merke(g.pfad);
    if (neue)
      for (const QString& p : neu) merke(p);
    for (const QString& p : auswaehlen) {
      merke(p);
      merke(p, 1);  // a folder's path ends with "/"
    }
  }
  if (!stand.fokusPfad.isEmpty()) merke(stand.fokusPfad);
  // A focus path has priority and is resolved in the loop; until then the focus is -1 and stays so
  // if the path is gone. A focus row is used only if it still exists.
  fokus = stand.fokusPfad.isEmpty() && stand.fokusZeile < Anzahl() ? stand.fokusZeile : -1;
  for (size_t i = 0; i < zeilen.size(); ++i) {
    TOrdnerZeile& z = zeilen[i];
    TShellItem& item = z.item;
    if (item.Typ >= 3) {
      z.selected = (stand.zurueckMarkiert >> (item.Typ - 3)) & 1;
      continue;
    }
    const QString& p = item.Pfad;
    if (size_t(p.size()) >= laengen.size() || !laengen[size_t(p.size())] || (nur && !nur->contains(p))) {
      // With nur a row outside the set keeps its present state, so it must not be cleared here.
      if (!nur) z.selected = item.Cuted = false;
      continue;
    }
    z.selected = markiert.contains(p) || (neue && neu.contains(p)) ||
                 (!auswaehlen.isEmpty() && (auswaehlen.contains(p) || (item.Typ == 1 && auswaehlen.contains(p.chopped(1)))));
    item.Cuted = cut.contains(p);
    if (item.Typ == 1 && item.ShellData.size() > 1)
      if (const TOrdnerGroesse* g = groessen.value(p)) {
        item.ShellData[1] = g->text;
        item.Size = g->bytes;
      }
    if (p == stand.fokusPfad) fokus = int(i);
  }
}

// Paths from bekanntDazu are known without a row and get -1. The listed rows are entered after
// them, so a path in both ends up with its row number.
TBekannte::TBekannte(const TAbgleich& abgleich) : m_zeilen(abgleich.bekannt) {
  m_index.reserve((m_zeilen ? qsizetype(m_zeilen->size()) : 0) + abgleich.bekanntDazu.size());
  for (const QString& p : abgleich.bekanntDazu) m_index.insert(p, -1);
  if (m_zeilen)
    for (size_t i = 0; i < m_zeilen->size(); ++i) m_index.insert((*m_zeilen)[i].pfad, qsizetype(i));
}

// Swaps path and name for equal strings already held, so a re-read folder does not store them a
// second time. The text itself does not change.
void TBekannte::Teilen(TShellItem& item) const {
  const auto it = m_index.constFind(item.Pfad);
  if (it == m_index.cend()) return;
  item.Pfad = it.key();
  if (*it >= 0)
    if (const QString& name = (*m_zeilen)[size_t(*it)].name; name == item.DisplayName) item.DisplayName = name;
}

// Rows whose path was not known count as new. They are determined before the state is applied,
// which needs them to mark new rows, and are returned to the caller.
QSet<QString> Abgleichen(TOrdnerZeilen& gelesen, const TAbgleich& abgleich, const TBekannte& bekannt) {
  QSet<QString> neu;
  for (const TOrdnerZeile& z : gelesen.zeilen)
    if (z.item.Typ < 3 && !bekannt.Enthaelt(z.item.Pfad)) neu.insert(z.item.Pfad);
  gelesen.StandAnwenden(abgleich.stand, neu, abgleich.auswaehlen);
  return neu;
}

// Takes the rows in list order without the back entries, which is the arrangement PfadeAusBits
// relies on.
TBekannteZeilen BekannteVon(const std::vector<TOrdnerZeile>& zeilen) {
  auto bekannt = std::make_shared<std::vector<TBekannteZeile>>();
  bekannt->reserve(zeilen.size());
  for (const TOrdnerZeile& z : zeilen)
    if (z.item.Typ < 3) bekannt->push_back({z.item.Pfad, z.item.DisplayName});
  return bekannt;
}

// ---------------------------------------------------------------------------

QString TEreignisLog::Datei() const { return ProgPfad() + m_name + QStringLiteral("_Fehler.TXT"); }

QStringList TEreignisLog::Zeilen() const {
  QMutexLocker halten(&m_sperre);
  return m_zeilen;
}

// Keeps the line in memory only; it reaches the file together with the next Eintrag.
void TEreignisLog::Zeile(const QString& text) {
  QMutexLocker halten(&m_sperre);
  nimmAuf(text);
}

// The caller must hold m_sperre.
void TEreignisLog::nimmAuf(const QString& text) {
  m_zeilen << uhr().jetzt().toString(QStringLiteral("hh:mm:ss.zzz")) + text;
  if (m_zeilen.size() > kEreignisLogZeilen) m_zeilen.removeFirst();
  // After old lines have been dropped, no more lines can be unwritten than the list still holds.
  m_ungeschrieben = qMin(m_ungeschrieben + 1, m_zeilen.size());
}

void TEreignisLog::Eintrag(const QString& text) {
  bool piepen = false;
  {
    QMutexLocker halten(&m_sperre);
    nimmAuf(text);
    // New lines are appended; the file is cut back to the list only when it
    // has grown a tenth beyond it, so an entry costs the same on a full log.
    if (m_dateiZeilen + m_ungeschrieben > kEreignisLogZeilen + kEreignisLogZeilen / 10) {
      TDateiSchreiber datei(Datei());
      if (datei.open(QIODevice::WriteOnly)) {
        datei.write(cp1252::encode(m_zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // The count changes only after a successful commit; otherwise it stays above the limit and
        // the next entry tries the rewrite again.
        if (datei.commit()) m_dateiZeilen = m_zeilen.size();
      }
    } else {
      // The first entry of a run starts the file afresh.
      QString neu;
      // The unwritten lines are the last ones: with 50 lines and 3 unwritten the loop starts at
      // 47.
      for (qsizetype i = m_zeilen.size() - m_ungeschrieben; i < m_zeilen.size(); ++i)
        neu += m_zeilen[i] + QStringLiteral("\r\n");
      const QByteArray bytes = cp1252::encode(neu);
      if (m_dateiZeilen == 0 ? SichereDatei(Datei(), bytes) : HaengeAnDatei(Datei(), bytes))
        m_dateiZeilen += m_ungeschrieben;
    }
    m_ungeschrieben = 0;
    const qint64 jetzt = uhr().tickMs();
    // At most one beep a second, so a burst of entries does not turn into a continuous tone.
    if (jetzt - m_letzterPiep >= 1000) {
      m_letzterPiep = jetzt;
      piepen = true;
    }
  }
  // Sounds after the lock is released, so other threads can log meanwhile.
  if (piepen) Beep();
}
