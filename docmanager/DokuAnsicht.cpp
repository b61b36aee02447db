/*
 * Saves and restores the document manager's view settings through a TMemIniFile that the caller
 * supplies. Each group has a writer and a reader that must agree on the key names. The readers
 * start from values given by the caller, so a missing key leaves the current or default setting in
 * place. Window and layout values are brought into a usable range while reading, and the column
 * reader leaves unset whatever it did not find.
 */
#include "docmanager/DokuAnsicht.h"

#include "common/Doku_VAR.h"
#include "docmanager/DokuLayout.h"
#include "platform/MemIniFile.h"

#include <algorithm>
#include <array>

using namespace doku;

// The texts are also the stored form: LeseFensterGruppe compares against wsNormal and wsMaximized,
// so a changed spelling would make it drop the states already saved.
QString FensterZustandText(DokuFensterZustand z) {
  switch (z) {
  case DokuFensterZustand::Minimiert: return QStringLiteral("wsMinimized");
  case DokuFensterZustand::Maximiert: return QStringLiteral("wsMaximized");
  default: return QStringLiteral("wsNormal");
  }
}

void SchreibeFensterGruppe(TMemIniFile& ini, const QRect& normal, DokuFensterZustand zustand) {
  // Saving a window ends a pending reset. Without this line the flag set by
  // FordereZuruecksetzenAn, or its default of true when the key is missing, would still ask for
  // the defaults next time.
  ini.WriteBool(kAbschnitt, QStringLiteral("AufStandardZurueksetzen"), false);
  // An invalid rectangle leaves the four stored numbers as they were, while the window state below
  // is written in either case.
  if (normal.isValid()) {
    ini.WriteInteger(kAbschnitt, QStringLiteral("Top"), normal.top());
    ini.WriteInteger(kAbschnitt, QStringLiteral("Left"), normal.left());
    ini.WriteInteger(kAbschnitt, QStringLiteral("Width"), normal.width());
    ini.WriteInteger(kAbschnitt, QStringLiteral("Height"), normal.height());
  }
  ini.WriteString(kAbschnitt, QStringLiteral("WindowState"), FensterZustandText(zustand));
}

void SchreibeLayoutGruppe(TMemIniFile& ini, const DokuLayoutWerte& w) {
  ini.WriteInteger(kAbschnitt, QStringLiteral("TabelleB1HorHeightSave"), w.TabelleB1HorHeightSave);
  ini.WriteFloat(kAbschnitt, QStringLiteral("PanelPVT1HorHeightSave"), w.PanelPVT1HorHeightSave);
  ini.WriteFloat(kAbschnitt, QStringLiteral("PanelErgVorWidthSave"), w.PanelErgVorWidthSave);
  ini.WriteBool(kAbschnitt, QStringLiteral("OrdnerAnsicht"), w.OrdnerAnsicht);
}

void SchreibePfadGruppe(TMemIniFile& ini, const QString& ordner) {
  ini.WriteString(kAbschnitt, QStringLiteral("PathExplorerVT1AktFolderPARSING"), ordner);
}

namespace {
// Key and field of every Boolean of the preview group, in the stored order.
template <typename W>
auto vorschauSchalter(W& w) {
  using B = decltype(&w.AutoKeineDateien1);
  // Writer and reader share this table, so a switch added here is both saved and loaded. The
  // pointers refer into w, which must outlive the array; a const w yields pointers to const. The
  // size has to match the rows, because a surplus element would hold null pointers that the loops
  // dereference.
  return std::array<std::pair<const char*, B>, 15>{{
      {"AutoKeineDateien1", &w.AutoKeineDateien1},
      {"AutoAlleDateien1", &w.AutoAlleDateien1},
      {"AutoAlleBekanntenDateien1", &w.AutoAlleBekanntenDateien1},
      {"AutoMarkiertenTypen1", &w.AutoMarkiertenTypen1},
      {"AutoAlleTextDateien1", &w.AutoAlleTextDateien1},
      {"AutoAlleBildDateien1", &w.AutoAlleBildDateien1},
      {"AutoAllePDFDateien1", &w.AutoAllePDFDateien1},
      {"AutoAlleOLEDateien1", &w.AutoAlleOLEDateien1},
      {"AutoAlleMediaDateien1", &w.AutoAlleMediaDateien1},
      {"AutoAlleZIPDateien1", &w.AutoAlleZIPDateien1},
      {"AutoAlleOrdner1", &w.AutoAlleOrdner1},
      {"CheckBoxAutovorschau", &w.CheckBoxAutovorschau},
      {"CheckBoxO", &w.CheckBoxO},
      {"CheckBoxZU", &w.CheckBoxZU},
      {"CheckBoxFarbigS", &w.CheckBoxFarbigS},
  }};
}
} // namespace

void SchreibeVorschauGruppe(TMemIniFile& ini, const DokuVorschauWerte& w) {
  for (const auto& [key, feld] : vorschauSchalter(w)) ini.WriteBool(kAbschnitt, QString::fromLatin1(key), *feld);
  ini.WriteString(kAbschnitt, QStringLiteral("ZoomBox"), w.ZoomBox);
  ini.WriteBool(kAbschnitt, QStringLiteral("ZoomDauerhaft"), w.ZoomDauerhaft);
  ini.WriteBool(kAbschnitt, QStringLiteral("TabelleZBaumAnsicht"), w.TabelleZBaumAnsicht);
  ini.WriteInteger(kAbschnitt, QStringLiteral("ZeitVorschauZeit"), w.ZeitVorschauZeit);
  ini.WriteInteger(kAbschnitt, QStringLiteral("VorschauDrehenWinkel"), w.VorschauDrehenWinkel);
  ini.WriteBool(kAbschnitt, QStringLiteral("RotationDauerhaft"), w.RotationDauerhaft);
}

void SchreibeAutosaveSchalter(TMemIniFile& ini) {
  ini.WriteBool(kAbschnitt, QStringLiteral("AnsichtAllesSichern1"), AnsichtAllesSichern);
  ini.WriteBool(kAbschnitt, QStringLiteral("AnsichtFensterPosUndGroeseSichern1"), AnsichtFensterPosUndGroeseSichern);
  ini.WriteBool(kAbschnitt, QStringLiteral("AnsichtFensterAufteilungSichern1"), AnsichtFensterAufteilungSichern);
  ini.WriteBool(kAbschnitt, QStringLiteral("AnsichtPfadEinstellungenSichern1"), AnsichtPfadEinstellungenSichern);
  ini.WriteBool(kAbschnitt, QStringLiteral("AnsichtVorschauEinstelungenSichern1"), AnsichtVorschauEinstelungenSichern);
}

void FordereZuruecksetzenAn(TMemIniFile& ini) {
  ini.WriteBool(kAbschnitt, QStringLiteral("AufStandardZurueksetzen"), true);
}

bool ZuruecksetzenAngefordert(const TMemIniFile& ini) {
  return ini.ReadBool(kAbschnitt, QStringLiteral("AufStandardZurueksetzen"), true);
}

// Only the position changes, the size is kept. On a desktop of 1920 x 1080 at the origin, a left
// of 2000 becomes 0, while 1900 stays although just 20 pixels remain visible. The edge is computed
// as x plus width because QRect::right() is one less.
QRect KlemmeAufDesktop(QRect r, const QRect& desktop) {
  int left = std::max(r.left(), 0), top = std::max(r.top(), 0);
  if (left >= desktop.x() + desktop.width()) left = 0;
  if (top >= desktop.y() + desktop.height()) top = 0;
  r.moveTo(left, top);
  return r;
}

DokuFensterGelesen LeseFensterGruppe(const TMemIniFile& ini, const QRect& aktuell, const QRect& desktop) {
  DokuFensterGelesen g;
  QRect r(ini.ReadInteger(kAbschnitt, QStringLiteral("Left"), aktuell.left()),
          ini.ReadInteger(kAbschnitt, QStringLiteral("Top"), aktuell.top()),
          ini.ReadInteger(kAbschnitt, QStringLiteral("Width"), aktuell.width()),
          ini.ReadInteger(kAbschnitt, QStringLiteral("Height"), aktuell.height()));
  // One unusable dimension replaces both: a stored 800 x 0 takes the whole current size, not just
  // the current height.
  if (r.width() <= 0 || r.height() <= 0) r.setSize(aktuell.size());
  g.rechteck = KlemmeAufDesktop(r, desktop);
  const QString z = ini.ReadString(kAbschnitt, QStringLiteral("WindowState"), QString());
  // Any other text, including wsMinimized and a missing key, leaves zustand empty, so a window
  // saved while minimized is not reported as minimized.
  if (z == u"wsNormal") g.zustand = DokuFensterZustand::Normal;
  else if (z == u"wsMaximized") g.zustand = DokuFensterZustand::Maximiert;
  return g;
}

// The limits are applied after the defaults have been filled in, so a default outside the range is
// corrected as well. A stored percentage of 130 comes back as 100, and -5 as 0.
DokuLayoutWerte LeseLayoutGruppe(const TMemIniFile& ini, const DokuLayoutWerte& standard) {
  DokuLayoutWerte w = standard;
  w.TabelleB1HorHeightSave = std::max(
      ini.ReadInteger(kAbschnitt, QStringLiteral("TabelleB1HorHeightSave"), standard.TabelleB1HorHeightSave),
      kMinHoeheOrdnerListe);
  w.PanelErgVorWidthSave = std::clamp(
      ini.ReadFloat(kAbschnitt, QStringLiteral("PanelErgVorWidthSave"), standard.PanelErgVorWidthSave), 0.0, 100.0);
  w.PanelPVT1HorHeightSave = std::clamp(
      ini.ReadFloat(kAbschnitt, QStringLiteral("PanelPVT1HorHeightSave"), standard.PanelPVT1HorHeightSave), 0.0,
      100.0);
  w.OrdnerAnsicht = ini.ReadBool(kAbschnitt, QStringLiteral("OrdnerAnsicht"), standard.OrdnerAnsicht);
  return w;
}

QString LesePfadGruppe(const TMemIniFile& ini, const QString& standard) {
  return ini.ReadString(kAbschnitt, QStringLiteral("PathExplorerVT1AktFolderPARSING"), standard);
}

DokuVorschauWerte LeseVorschauGruppe(const TMemIniFile& ini, const DokuVorschauWerte& standard) {
  DokuVorschauWerte w = standard;
  // Each field still holds the value copied from standard and serves as its own default; the
  // pointer writes straight into w.
  for (const auto& [key, feld] : vorschauSchalter(w)) *feld = ini.ReadBool(kAbschnitt, QString::fromLatin1(key), *feld);
  w.ZoomBox = ini.ReadString(kAbschnitt, QStringLiteral("ZoomBox"), w.ZoomBox);
  w.ZoomDauerhaft = ini.ReadBool(kAbschnitt, QStringLiteral("ZoomDauerhaft"), w.ZoomDauerhaft);
  w.TabelleZBaumAnsicht = ini.ReadBool(kAbschnitt, QStringLiteral("TabelleZBaumAnsicht"), w.TabelleZBaumAnsicht);
  w.ZeitVorschauZeit = ini.ReadInteger(kAbschnitt, QStringLiteral("ZeitVorschauZeit"), w.ZeitVorschauZeit);
  w.VorschauDrehenWinkel = ini.ReadInteger(kAbschnitt, QStringLiteral("VorschauDrehenWinkel"), w.VorschauDrehenWinkel);
  w.RotationDauerhaft = ini.ReadBool(kAbschnitt, QStringLiteral("RotationDauerhaft"), w.RotationDauerhaft);
  return w;
}

// The list must be in index order, because the visibility text has one character per list element
// and is read back by column index: "101" hides the column with index 1. The "Nr" keys carry the
// display order separately, through each column's position.
void SchreibeSpaltenAbschnitt(TMemIniFile& ini, const QString& abschnitt, const QList<SpaltenZustand>& spalten,
                              bool autoBreite, bool mitSichtbar) {
  QString sichtbar;
  for (const SpaltenZustand& s : spalten) {
    ini.WriteInteger(abschnitt, QStringLiteral("Nr ") + QString::number(s.position), s.tag);
    // The sort image's extra width is taken off so that it does not add up over repeated saving: a
    // column 128 wide with the image is stored as 100.
    ini.WriteInteger(abschnitt, QStringLiteral("Breite ") + QString::number(s.tag),
                     s.sortBild ? s.breite - kSortBildBreite : s.breite);
    sichtbar += s.sichtbar ? u'1' : u'0';
  }
  if (mitSichtbar) ini.WriteString(abschnitt, QStringLiteral("Sichtbar"), sichtbar);
  ini.WriteBool(abschnitt, QStringLiteral("AutoBreite"), autoBreite);
}

// The counter p has two roles: in "Nr p" it is a display position, in "Breite p" a column index.
// The entries at place p of the two result lists therefore usually describe different columns.
SpaltenGelesen LeseSpaltenAbschnitt(const TMemIniFile& ini, const QString& abschnitt, const QList<int>& breiten,
                                    bool mitSichtbar) {
  SpaltenGelesen g;
  const int anzahl = int(breiten.size());
  for (int p = 0; p < anzahl; ++p) {
    const QString nr = QStringLiteral("Nr ") + QString::number(p);
    // A missing position only ends the loop, and visibility and automatic width are still read. A
    // tag out of range returns at once without them: with four columns and the stored tags 0, 2,
    // 7, the result has two tags, two widths and nothing else.
    if (!ini.ValueExists(abschnitt, nr)) break;
    const int tag = ini.ReadInteger(abschnitt, nr, -1);
    if (tag < 0 || tag >= anzahl) return g;
    g.tagAnPosition.append(tag);
    g.breiteVonIndex.append(ini.ReadInteger(abschnitt, QStringLiteral("Breite ") + QString::number(p), breiten[p]));
  }
  if (mitSichtbar && ini.ValueExists(abschnitt, QStringLiteral("Sichtbar"))) {
    const QString s = ini.ReadString(abschnitt, QStringLiteral("Sichtbar"), QString());
    // The empty first element keeps the list aligned with the column indices. For four columns the
    // text "101" gives unset, false, true, unset, since the text has no character for index 3.
    g.sichtbarVonIndex.append(std::nullopt);
    for (int k = 1; k < anzahl; ++k)
      g.sichtbarVonIndex.append(k < s.size() ? std::optional<bool>(s[k] == u'1') : std::nullopt);
  }
  // The value stays unset when the key is missing, so the caller can tell "not stored" from a
  // stored false.
  if (ini.ValueExists(abschnitt, QStringLiteral("AutoBreite")))
    g.autoBreite = ini.ReadBool(abschnitt, QStringLiteral("AutoBreite"), true);
  return g;
}
