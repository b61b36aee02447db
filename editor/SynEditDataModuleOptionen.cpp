// The editor options file: one layout for every editor options file, read into
// and written from the module's current editor, and the options dialog on it.
#include "editor/SynEditDataModule.h"

#include "editor/SynEditModulLogik.h"
#include "editor/SynEditOptionsDialog.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QFile>

namespace {

// Section names shared by loading and saving. Renaming one makes the values in existing files
// unreachable, and loading then falls back to its defaults.
const QString kAllgemein = QStringLiteral("Allgemein");
const QString kGutter = QStringLiteral("Gutter");
const QString kSelection = QStringLiteral("Selection");
const QString kRightEdge = QStringLiteral("Right-Edge");
const QString kLineSpacing = QStringLiteral("Line-Spacing");
const QString kBookmarks = QStringLiteral("Bookmarks");
const QString kFont = QStringLiteral("Font");
const QString kOptions = QStringLiteral("Options");
const QString kCaret = QStringLiteral("Caret");
const QString kKeystrokes = QStringLiteral("Keystrokes");

// Pairs the key in the options section with its flag. Loading and saving both walk the same table,
// so a new row is enough to make an option persistent.
struct DateiOption {
  const char* name;
  TSynEditorOption option;
};
// The options the file carries, in the order they are written.
const DateiOption kDateiOptionen[] = {
    {"eoAutoIndent", eoAutoIndent},
    {"eoAutoSizeMaxScrollWidth", eoAutoSizeMaxScrollWidth},
    {"eoDragDropEditing", eoDragDropEditing},
    {"eoSmartTabs", eoSmartTabs},
    {"eoAltSetsColumnMode", eoAltSetsColumnMode},
    {"eoHalfPageScroll", eoHalfPageScroll},
    {"eoScrollByOneLess", eoScrollByOneLess},
    {"eoScrollPastEof", eoScrollPastEof},
    {"eoScrollPastEol", eoScrollPastEol},
    {"eoShowScrollHint", eoShowScrollHint},
    {"eoTabsToSpaces", eoTabsToSpaces},
    {"eoTrimTrailingSpaces", eoTrimTrailingSpaces},
    {"eoKeepCaretX", eoKeepCaretX},
    {"eoSmartTabDelete", eoSmartTabDelete},
    {"eoRightMouseMovesCursor", eoRightMouseMovesCursor},
    {"eoEnhanceHomeKey", eoEnhanceHomeKey},
    {"eoEnhanceEndKey", eoEnhanceEndKey},
    {"eoGroupUndo", eoGroupUndo},
    {"eoDisableScrollArrows", eoDisableScrollArrows},
    {"eoHideShowScrollbars", eoHideShowScrollbars},
    {"eoShowSpecialChars", eoShowSpecialChars},
};

// Colours are stored as signed numbers, system colours negative.
TColor LeseFarbe(const TMemIniFile& ini, const QString& s, const QString& k, TColor aktuell) {
  // The colour passes through a signed number with its bits unchanged: 0xFF000005 is stored as
  // -16777211, and the step through quint32 restores the same pattern. A missing key gives the
  // current colour back by the same route.
  return TColor(quint32(ini.ReadInteger(s, k, qint32(aktuell))));
}
// Counterpart of LeseFarbe; the two conversions must stay inverse to each other.
void SchreibeFarbe(TMemIniFile& ini, const QString& s, const QString& k, TColor farbe) {
  ini.WriteInteger(s, k, qint32(farbe));
}

// Collects the four separate font attributes into one set of flags, the form that FontStyleText
// turns into text.
TFontStyles StilVon(const QFont& f) {
  return TFontStyles((f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
                     (f.strikeOut() ? fsStrikeOut : 0));
}

// Works on its own copy of the font, so each value that is absent from the file keeps the setting
// passed in. The prefix separates fonts that are stored alike: "Gutter" reads GutterFontName, an
// empty prefix reads FontName. The colour is not part of a QFont, so callers read it separately.
QFont LeseSchrift(const TMemIniFile& ini, const QString& s, const QString& praefix, QFont f) {
  f.setFamily(ini.ReadString(s, praefix + QStringLiteral("FontName"), f.family()));
  const int groesse = ini.ReadInteger(s, praefix + QStringLiteral("FontSize"), f.pointSize());
  // Qt gives a point size of -1 for a font sized in pixels, and that value can also come back from
  // the file. Only a positive size is applied; otherwise the size stays as it was.
  if (groesse > 0) f.setPointSize(groesse);
  // The current style is offered as text, so a missing key goes through the same parsing as a
  // stored one.
  const TFontStyles stil = FontStyleAusText(ini.ReadString(s, praefix + QStringLiteral("FontStyle"), FontStyleText(StilVon(f))));
  f.setBold(stil & fsBold);
  f.setItalic(stil & fsItalic);
  f.setUnderline(stil & fsUnderline);
  f.setStrikeOut(stil & fsStrikeOut);
  return f;
}

// Writes the keys that LeseSchrift reads, plus the colour, which loading fetches with LeseFarbe
// under the same prefix.
void SchreibeSchrift(TMemIniFile& ini, const QString& s, const QString& praefix, const QFont& f, TColor farbe) {
  ini.WriteString(s, praefix + QStringLiteral("FontName"), f.family());
  ini.WriteInteger(s, praefix + QStringLiteral("FontSize"), f.pointSize());
  SchreibeFarbe(ini, s, praefix + QStringLiteral("FontColor"), farbe);
  ini.WriteString(s, praefix + QStringLiteral("FontStyle"), FontStyleText(StilVon(f)));
}

TSynEditCaretType LeseCaret(const TMemIniFile& ini, const QString& k, TSynEditCaretType aktuell) {
  const int wert = ini.ReadInteger(kCaret, k, int(aktuell));
  // The number is checked before the cast, so a value outside the caret types leaves the current
  // caret. This relies on ctVerticalLine being the lowest and ctBlock the highest value.
  return wert >= ctVerticalLine && wert <= ctBlock ? TSynEditCaretType(wert) : aktuell;
}

} // namespace

// Reads the options file into the current editor. Most values use the editor's present setting as
// default, so a file with only some of the keys changes only those. The exceptions are the
// automatic formatting flag, the option flags and the keystrokes, each with its own rule below.
void TSynEditDataModule1::SynEditOptionenLoadFromIni() {
  if (SynEditInifileName.isEmpty() || !SynEdit) return;
  TSynEdit& e = *SynEdit;
  const TMemIniFile ini(SynEditInifileName);
  // Saving sets this mark. Without it nothing is applied and the editor keeps its settings.
  if (!ini.ReadBool(kAllgemein, QStringLiteral("IniOK"), false)) return;
  // An exception anywhere in this block, even before the keystroke section is reached, ends in the
  // handler that resets the keyboard assignment.
  try {
    // A missing key means true here, whatever the flag was before the call.
    SynEditFormatierungAuto = ini.ReadBool(kAllgemein, QStringLiteral("FormatierungAuto"), true);
    e.SetWantTabs(ini.ReadBool(kAllgemein, QStringLiteral("WantTabs"), e.WantTabs()));

    // The gutter is changed as a copy and handed back in one call, so the editor takes over all
    // its values together.
    TSynGutter g = e.Gutter();
    g.Visible = ini.ReadBool(kGutter, QStringLiteral("GutterVisible"), g.Visible);
    g.DigitCount = ini.ReadInteger(kGutter, QStringLiteral("GutterDigitCount"), g.DigitCount);
    g.AutoSize = ini.ReadBool(kGutter, QStringLiteral("GutterAutoSize"), g.AutoSize);
    g.ShowLineNumbers = ini.ReadBool(kGutter, QStringLiteral("GutterShowLineNumbers"), g.ShowLineNumbers);
    g.LeadingZeros = ini.ReadBool(kGutter, QStringLiteral("GutterLeadingZeros"), g.LeadingZeros);
    g.ZeroStart = ini.ReadBool(kGutter, QStringLiteral("GutterZeroStart"), g.ZeroStart);
    g.Color = LeseFarbe(ini, kGutter, QStringLiteral("GutterColor"), g.Color);
    g.UseFontStyle = ini.ReadBool(kGutter, QStringLiteral("GutterUseFontStyle"), g.UseFontStyle);
    // The prefix gives GutterFontName, GutterFontSize and GutterFontStyle; the colour follows on
    // its own because it is a separate field of the gutter.
    g.Font = LeseSchrift(ini, kGutter, QStringLiteral("Gutter"), g.Font);
    g.FontColor = LeseFarbe(ini, kGutter, QStringLiteral("GutterFontColor"), g.FontColor);
    e.SetGutter(g);

    e.SetSelectedColor(LeseFarbe(ini, kSelection, QStringLiteral("SelectedColorForeground"), e.SelectedColorForeground()),
                       LeseFarbe(ini, kSelection, QStringLiteral("SelectedColorBackground"), e.SelectedColorBackground()));
    e.SetActiveLineColor(LeseFarbe(ini, kSelection, QStringLiteral("ActiveLineColorBackground"), e.ActiveLineColor()));
    e.SetRightEdge(ini.ReadInteger(kRightEdge, QStringLiteral("RightEdge"), e.RightEdge()));
    e.SetRightEdgeColor(LeseFarbe(ini, kRightEdge, QStringLiteral("RightEdgeColor"), e.RightEdgeColor()));
    e.SetExtraLineSpacing(ini.ReadInteger(kLineSpacing, QStringLiteral("ExtraLineSpacing"), e.ExtraLineSpacing()));
    e.SetTabWidth(ini.ReadInteger(kLineSpacing, QStringLiteral("TabWidth"), e.TabWidth()));
    // Copied, changed and set back as a whole, like the gutter.
    TSynBookMarkOpt b = e.BookMarkOptions();
    b.EnableKeys = ini.ReadBool(kBookmarks, QStringLiteral("BookMarkOptionsEnableKeys"), b.EnableKeys);
    b.GlyphsVisible = ini.ReadBool(kBookmarks, QStringLiteral("BookMarkOptionsGlyphsVisible"), b.GlyphsVisible);
    e.SetBookMarkOptions(b);
    e.SetFont(LeseSchrift(ini, kFont, QString(), e.Font()));
    e.SetFontColor(LeseFarbe(ini, kFont, QStringLiteral("FontColor"), e.FontColor()));

    // Built from scratch instead of from the editor's present options: a flag that is missing from
    // the file is switched off, and so is one that is not in the table. File dropping has no key
    // and is therefore set here, or loading would turn it off.
    TSynEditorOptions optionen = eoDropFiles;
    for (const DateiOption& o : kDateiOptionen)
      if (ini.ReadBool(kOptions, QLatin1String(o.name), false)) optionen |= o.option;
    e.SetOptions(optionen);

    e.SetInsertCaret(LeseCaret(ini, QStringLiteral("InsertCaret"), e.InsertCaret()));
    e.SetOverwriteCaret(LeseCaret(ini, QStringLiteral("OverwriteCaret)"), e.OverwriteCaret()));

    // A missing or zero count leaves the present keyboard assignment alone. A positive one
    // replaces it completely: with a count of 3 the old entries are cleared and Command_0 to
    // Command_2 are read.
    const int anzahl = ini.ReadInteger(kKeystrokes, QStringLiteral("Command_Count"), 0);
    if (anzahl > 0) {
      e.Keystrokes().Clear();
      for (int i = 0; i < anzahl; ++i) {
        const QString n = QString::number(i);
        const int befehl = ini.ReadInteger(kKeystrokes, QStringLiteral("Command_") + n, 0);
        const QString t1 = ini.ReadString(kKeystrokes, QStringLiteral("ShortCut1_") + n, QString());
        const QString t2 = ini.ReadString(kKeystrokes, QStringLiteral("ShortCut2_") + n, QString());
        // An entry may have no shortcut or only one; empty text becomes an empty sequence without
        // being parsed.
        e.Keystrokes().Add(befehl, t1.isEmpty() ? QKeySequence() : TextToShortCut(t1),
                           t2.isEmpty() ? QKeySequence() : TextToShortCut(t2));
      }
    }
  } catch (...) {
    // What was read stays; a keyboard assignment read only in part would be worse than the defaults.
    e.Keystrokes().ResetDefaults();
  }
}

// Mirrors the load method key for key, so a change of name or section has to be made in both. Only
// the current editor is saved, not SynEditVergleich. The values are gathered in the ini object and
// written out together by UpdateFile at the end.
void TSynEditDataModule1::SynEditOptionenSaveToIni() {
  if (SynEditInifileName.isEmpty() || !SynEdit) return;
  const TSynEdit& e = *SynEdit;
  TMemIniFile ini(SynEditInifileName);
  // Loading ignores a file without this mark.
  ini.WriteBool(kAllgemein, QStringLiteral("IniOK"), true);
  ini.WriteBool(kAllgemein, QStringLiteral("FormatierungAuto"), SynEditFormatierungAuto);
  ini.WriteBool(kAllgemein, QStringLiteral("WantTabs"), e.WantTabs());

  const TSynGutter& g = e.Gutter();
  ini.WriteBool(kGutter, QStringLiteral("GutterVisible"), g.Visible);
  ini.WriteInteger(kGutter, QStringLiteral("GutterDigitCount"), g.DigitCount);
  ini.WriteBool(kGutter, QStringLiteral("GutterAutoSize"), g.AutoSize);
  ini.WriteBool(kGutter, QStringLiteral("GutterShowLineNumbers"), g.ShowLineNumbers);
  ini.WriteBool(kGutter, QStringLiteral("GutterLeadingZeros"), g.LeadingZeros);
  ini.WriteBool(kGutter, QStringLiteral("GutterZeroStart"), g.ZeroStart);
  SchreibeFarbe(ini, kGutter, QStringLiteral("GutterColor"), g.Color);
  ini.WriteBool(kGutter, QStringLiteral("GutterUseFontStyle"), g.UseFontStyle);
  // Also writes GutterFontColor, so no separate line for it is needed here.
  SchreibeSchrift(ini, kGutter, QStringLiteral("Gutter"), g.Font, g.FontColor);

  SchreibeFarbe(ini, kSelection, QStringLiteral("SelectedColorForeground"), e.SelectedColorForeground());
  SchreibeFarbe(ini, kSelection, QStringLiteral("SelectedColorBackground"), e.SelectedColorBackground());
  SchreibeFarbe(ini, kSelection, QStringLiteral("ActiveLineColorBackground"), e.ActiveLineColor());
  ini.WriteInteger(kRightEdge, QStringLiteral("RightEdge"), e.RightEdge());
  SchreibeFarbe(ini, kRightEdge, QStringLiteral("RightEdgeColor"), e.RightEdgeColor());
  ini.WriteInteger(kLineSpacing, QStringLiteral("ExtraLineSpacing"), e.ExtraLineSpacing());
  ini.WriteInteger(kLineSpacing, QStringLiteral("TabWidth"), e.TabWidth());
  ini.WriteBool(kBookmarks, QStringLiteral("BookMarkOptionsEnableKeys"), e.BookMarkOptions().EnableKeys);
  ini.WriteBool(kBookmarks, QStringLiteral("BookMarkOptionsGlyphsVisible"), e.BookMarkOptions().GlyphsVisible);
  // With an empty prefix the keys are plain FontName, FontSize, FontColor and FontStyle; their own
  // section keeps them apart from the gutter font.
  SchreibeSchrift(ini, kFont, QString(), e.Font(), e.FontColor());

  // Options that are off are written as well, so the file states each table entry explicitly.
  for (const DateiOption& o : kDateiOptionen) ini.WriteBool(kOptions, QLatin1String(o.name), e.Options().testFlag(o.option));
  // Stored as the number of the caret type; reordering that enumeration would change the meaning
  // of existing files.
  ini.WriteInteger(kCaret, QStringLiteral("InsertCaret"), int(e.InsertCaret()));
  ini.WriteInteger(kCaret, QStringLiteral("OverwriteCaret)"), int(e.OverwriteCaret()));

  const TSynEditKeyStrokes& tasten = e.Keystrokes();
  // The count tells the load loop how far to read; the numbers in the keys run from 0 to count -
  // 1.
  ini.WriteInteger(kKeystrokes, QStringLiteral("Command_Count"), tasten.Count());
  for (int i = 0; i < tasten.Count(); ++i) {
    const QString n = QString::number(i);
    ini.WriteInteger(kKeystrokes, QStringLiteral("Command_") + n, tasten[i].Command);
    if (!tasten[i].ShortCut.isEmpty())
      ini.WriteString(kKeystrokes, QStringLiteral("ShortCut1_") + n, ShortCutToText(tasten[i].ShortCut));
    if (!tasten[i].ShortCut2.isEmpty())
      ini.WriteString(kKeystrokes, QStringLiteral("ShortCut2_") + n, ShortCutToText(tasten[i].ShortCut2));
  }
  QString fehler;
  // A failed write is shown to the user but not returned, so a caller cannot tell it from a
  // successful save.
  if (!ini.UpdateFile(&fehler))
    MessageDlg(QStringLiteral("Die Editor Einstellungen konnten nicht gesichert werden:\r\n%1\r\n%2")
                   .arg(SynEditInifileName, fehler),
               dlg::Typ::Fehler, dlg::OK);
}

// Runs the options dialog on the current editor and its compare partner and returns the dialog's
// result. Afterwards the options file is saved, removed or left alone, depending on that result.
int TSynEditDataModule1::SynEditOptionenDialog() {
  // The destructor empties both containers on every way out, including the early return and an
  // exception, so they exist only while this method runs.
  struct Aufraeumen {
    TSynEditDataModule1* m;
    ~Aufraeumen() {
      m->EditOptions.reset();
      m->EditOptionsSave.reset();
    }
  } aufraeumen{this};
  EditOptions = std::make_unique<TSynEditorOptionsContainer>();
  EditOptionsSave = std::make_unique<TSynEditorOptionsContainer>();
  EditOptions->AssignFrom(SynEdit, SynEditVergleich);
  // Filled from the same editors before the dialog starts, so it holds the starting values beside
  // the set in EditOptions.
  EditOptionsSave->AssignFrom(SynEdit, SynEditVergleich);
  const int ergebnis = SynEditOptionsDialog1->Execute(EditOptions.get(), EditOptionsSave.get(), SynEditFormatierungAuto);
  // Without a file name there is nothing to save or remove, so the result is passed on at once.
  if (SynEditInifileName.isEmpty()) return ergebnis;
  if (ergebnis == orOKSichern) {
    // Saving reads from the current editor, not from the containers, so the dialog must have
    // applied its values to the editor by the time Execute returns.
    SynEditOptionenSaveToIni();
  } else if (ergebnis == orStandard) {
    // Removing the file does not change the open editor, which keeps its settings for now; hence
    // the message that the window has to be closed.
    QFile::remove(SynEditInifileName);
    MessageDlg(QStringLiteral("Damit die Standardeinstellungen wieder aktiv werden, müssen Sie das Fenster schließen!"),
               dlg::Typ::Information, dlg::OK);
  }
  return ergebnis;
}
