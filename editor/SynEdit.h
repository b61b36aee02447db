#pragma once
// The editor control: a QScintilla editor that offers what the program's editor
// code expects of its control. Its lines are a text buffer (Lines, StringList)
// with line-break formats, per-line colouring and a no-save line text; control
// characters show as boxes with their hex digits; the search text, a block text
// and the per-line colouring are painted as decorations of the visible lines; and
// the program's line commands run by number through ExecuteCommand.
#include "editor/SynEditDekoration.h"
#include "editor/SynEditKeyCmds.h"
#include "editor/SynEditTextBuffer.h"
#include "editor/SynEditTypen.h"

#include "editor/QsciEinbindung.h"
#include <QFont>
#include <QKeySequence>
#include <QPointer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class QMenu;
class TSynEditScintillaListe;

enum TSynEditorOption : quint32 {
  eoAltSetsColumnMode = 1u << 0,
  eoAutoIndent = 1u << 1,
  eoAutoSizeMaxScrollWidth = 1u << 2,
  eoDisableScrollArrows = 1u << 3,
  eoDragDropEditing = 1u << 4,
  eoDropFiles = 1u << 5,
  eoEnhanceHomeKey = 1u << 6,
  eoEnhanceEndKey = 1u << 7,
  eoGroupUndo = 1u << 8,
  eoHalfPageScroll = 1u << 9,
  eoHideShowScrollbars = 1u << 10,
  eoKeepCaretX = 1u << 11,
  eoNoCaret = 1u << 12,
  eoNoSelection = 1u << 13,
  eoRightMouseMovesCursor = 1u << 14,
  eoScrollByOneLess = 1u << 15,
  eoScrollHintFollows = 1u << 16,
  eoScrollPastEof = 1u << 17,
  eoScrollPastEol = 1u << 18,
  eoShowScrollHint = 1u << 19,
  eoShowSpecialChars = 1u << 20,
  eoSmartTabDelete = 1u << 21,
  eoSmartTabs = 1u << 22,
  eoSpecialLineDefaultFg = 1u << 23,
  eoTabIndent = 1u << 24,
  eoTabsToSpaces = 1u << 25,
  eoTrimTrailingSpaces = 1u << 26,
};
Q_DECLARE_FLAGS(TSynEditorOptions, TSynEditorOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSynEditorOptions)

enum TSynEditCaretType { ctVerticalLine, ctHorizontalLine, ctHalfBlock, ctBlock };
enum TSynSelectionMode { smNormal, smLine, smColumn };

struct TSynGutter {
  bool Visible = true;
  bool ShowLineNumbers = false;
  int DigitCount = 4;
  bool AutoSize = false;
  bool LeadingZeros = false;  // kept for the options file; Scintilla draws plain numbers
  bool ZeroStart = false;     // likewise
  TColor Color = 0x00F0F0F0;
  bool UseFontStyle = false;
  QFont Font;
  TColor FontColor = clBlack;
};

// Bookmarks 0 to 9: whether their key commands work and whether the gutter shows them.
struct TSynBookMarkOpt {
  bool EnableKeys = true;
  bool GlyphsVisible = true;
  friend bool operator==(const TSynBookMarkOpt&, const TSynBookMarkOpt&) = default;
};

// A display position: 1-based column (control characters three wide, tabs to the
// next stop) and 1-based line.
struct TDisplayCoord {
  int Column = 1;
  int Row = 1;
  friend bool operator==(const TDisplayCoord&, const TDisplayCoord&) = default;
};

// Formatting as XML failed; the text and the undo history are unchanged.
class EXmlFormatFehler : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TSynEdit : public QsciScintilla {
  Q_OBJECT
public:
  // Indicators of the decorations, lowest drawn first.
  enum Indikator : int {
    kIndSteuerzeichen = 8,
    kIndSpeziellHintergrund = 9,
    kIndSpeziellText = 10,
    kIndBlock = 11,
    kIndSuche = 12,
  };

  explicit TSynEdit(QWidget* parent = nullptr);
  ~TSynEdit() override;

  // --- text -------------------------------------------------------------------
  TSynEditStringList& Lines();
  const TSynEditStringList& Lines() const;
  TSynEditStringList& StringList() { return Lines(); }
  QString Text() const;
  void SetText(const QString& text);
  // The text in the control's own form, in pieces (see TSynEditStringList::SetTextUtf8).
  bool SetTextUtf8(qsizetype groesse, const TUtf8Lieferant& liefern);
  QString LineText() const;  // the caret's line
  // Without reading a line: a line of megabytes is asked this often.
  bool ZeileLeer(int zeile) const;
  bool HatText() const;  // more than one line, or one that is not empty
  bool LoadFromFile(const QString& name, QString* fehler = nullptr);
  bool SaveToFile(const QString& name, QString* fehler = nullptr);

  // --- caret and selection (buffer positions, 1-based) --------------------------
  TBufferCoord CaretXY() const;
  void SetCaretXY(TBufferCoord p);
  // The caret to a document position, its line styled before Scintilla lays it out.
  void SetzeCaret(long position);
  // Styles the line of a document position before Scintilla lays it out, as
  // SetzeCaret does; a long line with colours a piece at a time, zwischen
  // running between the pieces (false: stop at once, the editor may be gone).
  // False when stopped so.
  bool FaerbeZeileInStuecken(long position, const std::function<bool()>& zwischen);
  // Keeps a long line with its styles before a replace-all changes it (nachher
  // false) and as the replace-all left it: an undo or redo that puts exactly
  // these bytes back gives them these styles instead of styling the line anew.
  // Only the last replace-all's line is kept; one not styled to its end is not.
  void ErsetzteZeileMerken(int zeile, bool nachher);
  int CaretX() const { return CaretXY().Char; }
  int CaretY() const { return CaretXY().Line; }
  TBufferCoord BlockBegin() const;
  TBufferCoord BlockEnd() const;
  // Selects from anker to caret; the caret stands at caret.
  void SetSelection(TBufferCoord anker, TBufferCoord caret);
  bool SelAvail() const;
  // Lines joined with CR LF.
  QString SelText() const;
  // Replaces the selection; CR LF in the text breaks lines, any other CR or LF is content.
  void SetSelText(const QString& text);
  // Offsets in Text (CR LF counting two characters).
  int SelStart() const;
  void SetSelStart(int offset);
  int SelLength() const;
  void SetSelLength(int laenge);
  void SelectAll();
  QString WordAtCursor() const;
  TSynSelectionMode SelectionMode() const;
  void SetSelectionMode(TSynSelectionMode modus);
  TDisplayCoord BufferToDisplayPos(TBufferCoord p) const;
  TBufferCoord DisplayToBufferPos(TDisplayCoord p) const;
  TDisplayCoord DisplayXY() const { return BufferToDisplayPos(CaretXY()); }

  // --- state --------------------------------------------------------------------
  bool Modified() const;
  void SetModified(bool geaendert);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool nurLesen) { setReadOnly(nurLesen); }
  bool CanUndo() const { return isUndoAvailable(); }
  bool CanRedo() const { return isRedoAvailable(); }
  void Undo() { RueckgaengigOderWieder(true); }
  void Redo() { RueckgaengigOderWieder(false); }
  void ClearUndo();
  void BeginUndoBlock() { beginUndoAction(); }
  void EndUndoBlock() { endUndoAction(); }
  bool InsertMode() const { return !overwriteMode(); }
  void SetInsertMode(bool einfuegen) { setOverwriteMode(!einfuegen); }

  // --- look ---------------------------------------------------------------------
  TSynEditorOptions Options() const { return m_optionen; }
  void SetOptions(TSynEditorOptions optionen);
  const TSynGutter& Gutter() const { return m_gutter; }
  void SetGutter(const TSynGutter& gutter);
  QFont Font() const { return m_schrift; }
  void SetFont(const QFont& schrift);
  // The text colour where no highlighter colours the text.
  TColor FontColor() const { return m_schriftFarbe; }
  void SetFontColor(TColor farbe);
  TColor Color() const { return m_farbe; }
  void SetColor(TColor farbe);
  int TabWidth() const { return m_tabBreite; }
  void SetTabWidth(int breite);
  bool WantTabs() const { return m_wantTabs; }
  void SetWantTabs(bool an) { m_wantTabs = an; }
  int RightEdge() const { return m_rechterRand; }
  void SetRightEdge(int spalte);
  TColor RightEdgeColor() const { return m_rechterRandFarbe; }
  void SetRightEdgeColor(TColor farbe);
  int ExtraLineSpacing() const { return m_zeilenAbstand; }
  void SetExtraLineSpacing(int pixel);
  TColor SelectedColorForeground() const { return m_auswahlText; }
  TColor SelectedColorBackground() const { return m_auswahlHintergrund; }
  void SetSelectedColor(TColor vordergrund, TColor hintergrund);
  TColor ActiveLineColor() const { return m_aktiveZeile; }
  void SetActiveLineColor(TColor farbe);
  TSynEditCaretType InsertCaret() const { return m_einfuegeCaret; }
  TSynEditCaretType OverwriteCaret() const { return m_ueberschreibCaret; }
  void SetInsertCaret(TSynEditCaretType art);
  void SetOverwriteCaret(TSynEditCaretType art);
  int MaxScrollWidth() const { return m_maxScrollBreite; }
  void SetMaxScrollWidth(int breite);
  int MaxUndo() const { return m_maxUndo; }
  void SetMaxUndo(int anzahl) { m_maxUndo = anzahl; }
  bool HideSelection() const { return m_auswahlVerbergen; }
  // The selection is not shown while the editor has no focus.
  void SetHideSelection(bool an);

  const TSynBookMarkOpt& BookMarkOptions() const { return m_lesezeichen; }
  void SetBookMarkOptions(const TSynBookMarkOpt& optionen);

  QsciLexer* Highlighter() const { return lexer(); }
  void SetHighlighter(QsciLexer* highlighter);

  // --- commands -----------------------------------------------------------------
  // Runs an editor command; the line commands do nothing on a read-only control.
  // ecTextFormatXml throws EXmlFormatFehler for text that is not well-formed XML.
  // ecImeStr takes a QString* as daten.
  // ecImeStr and ecString take a QString* as daten, ecGotoXY a TBufferCoord*.
  void ExecuteCommand(int befehl, QChar zeichen = QChar(), const void* daten = nullptr);
  // Lines a page command moves: a screen, half of one, either one less.
  int SeitenZeilen() const;
  // The keyboard assignment; a key in it runs its command instead of Scintilla's
  // own binding. Commands without a number keep Scintilla's keys.
  TSynEditKeyStrokes& Keystrokes() { return m_tasten; }
  const TSynEditKeyStrokes& Keystrokes() const { return m_tasten; }
  void SetKeystrokes(const TSynEditKeyStrokes& tasten) { m_tasten = tasten; }

  // --- bookmarks 0 to 9 -----------------------------------------------------------
  // Sets bookmark nummer on a line (1-based); a line outside the text sets nothing.
  void SetBookMark(int nummer, int zeile);
  void ClearBookMark(int nummer);
  // The bookmark's line (1-based), or 0 when it is not set.
  int BookMarkLine(int nummer) const;
  void GotoBookMark(int nummer);

  // --- highlights -----------------------------------------------------------------
  TColor SearchTextBackgroundColor() const { return m_suche.Hintergrund; }
  void SetSearchTextBackgroundColor(TColor farbe);
  QString SearchTextHighlight() const { return m_suche.Text; }
  void SetSearchTextHighlight(const QString& text);
  TSynSearchOptions SearchTextOptions() const { return m_suche.Optionen; }
  void SetSearchTextOptions(TSynSearchOptions optionen);
  TSynEditSearchCustom* SearchTextEngine() const { return m_suche.Engine; }
  void SetSearchTextEngine(TSynEditSearchCustom* engine) { m_suche.Engine = engine; }
  TColor BlockTextBackgroundColor() const { return m_block.Hintergrund; }
  void SetBlockTextBackgroundColor(TColor farbe);
  QString BlockTextHighlight() const { return m_block.Text; }
  void SetBlockTextHighlight(const QString& text);
  TSynSearchOptions BlockTextOptions() const { return m_block.Optionen; }
  void SetBlockTextOptions(TSynSearchOptions optionen);
  TSynEditSearchCustom* BlockTextEngine() const { return m_block.Engine; }
  void SetBlockTextEngine(TSynEditSearchCustom* engine) { m_block.Engine = engine; }

  // Decorates the lines in view: control characters, special colouring, block
  // and search matches. Runs by itself whenever text, selection or view change.
  void AktualisiereDekorationen();

  // Tells the edits made since the last notice: the buffer's lines follow them,
  // the number margin grows or shrinks, textChanged (and linesChanged when lines
  // came or went) is sent. Runs by itself after every event of the control and
  // soon after any other edit; callers that edit the document directly and
  // need the notice at once call it.
  void AenderungenMelden();

  // Styles the range with the highlighter as it would show it, lines that
  // were passed over included (for exporting it).
  void FaerbeBereich(long von, long bis);
  // The styles of the document bytes [von, bis), as they stand (a long line's
  // twins included).
  QByteArray StileVon(long von, long bis) const;

  // Scintilla position of a buffer position and back.
  long PositionVon(TBufferCoord p) const;
  TBufferCoord KoordinateVon(long position) const;

  std::function<void()> OnChange;
  std::function<void()> OnStatusChange;
  // Told of the rows in view (0-based, inclusive) before they are decorated, so
  // that an owner can give them their special colouring only when they show.
  std::function<void(int von, int bis)> VorDekoration;
  std::function<void()> OnDblClick;
  // The context menu; without one the control shows Scintilla's own.
  QPointer<QMenu> PopupMenu;
  // Files dropped on the control while eoDropFiles is set (drop point in pixels).
  std::function<void(TSynEdit* Sender, int X, int Y, const QStringList& AFiles)> OnDropFiles;

protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
  QByteArray fromMimeData(const QMimeData* quelle, bool& rectangular) const override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  bool AltOhneSpalte(const QMouseEvent* e) const;
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  // QScintilla's own text access knows nothing of the content CR and LF stand-ins;
  // Text, SetText, SelText, SetSelText and Lines are the control's text.
  using QsciScintilla::append;
  using QsciScintilla::insert;
  using QsciScintilla::insertAt;
  using QsciScintilla::replaceSelectedText;
  using QsciScintilla::selectedText;
  using QsciScintilla::setText;
  using QsciScintilla::text;

  long sci(unsigned int msg, unsigned long w = 0, long l = 0) const { return SendScintilla(msg, w, l); }
  void Modifiziert(int position, int art, int laenge);
  void VorAenderung(long position, long laenge, bool einfuegen);
  void Nachgezogen(int zeilenDazu);
  void BefehlAusfuehren(int befehl, QChar zeichen, const void* daten);
  void UiAktualisiert(int was);
  void DoppelKlick(int position, int zeile, int tasten);
  void DekorationenNeu();
  // Decorations made so far no longer hold (text, colouring or highlights changed).
  void DekorationenVeraltet() { ++m_dekoStand; }
  // The part of a long line that shows, with a margin each side (Scintilla positions);
  // false when it is known only once the line is painted (the decorations follow then).
  bool SichtbarerTeil(int zeile, long& von, long& bis);
  void FaerbenVorLayout(int zeile);
  bool OhneFarben() const;
  void TeileInLaeufe(long anfang, long ende);
  // A long plain line styled whole before an edit: only the new characters
  // (von to bis) take their turns, the characters behind keep their pieces.
  void NeueZeichenInLaeufe(int zeile, long von, long bis);
  // Styles a long line after an edit, before Scintilla lays it out for the caret.
  void LangeZeileStilen(long position, long laenge, bool einfuegen);
  // A key in a long line edited here rather than by Scintilla (see LangeZeileBearbeiten).
  bool LangeZeileTippen(const QKeyEvent* e);
  bool LangeZeileLoeschen(bool davor);
  bool LangeZeileBearbeiten(long von, long bis, const QByteArray& neu, long caret);
  void TextStilAngleichen();
  void DekoriereTeil(class TSynDekoration& pass, int zeile, long von, long bis, long selVon, long selBis);
  // Document lines in view (0-based, inclusive); at least one line.
  void SichtbareZeilen(int& von, int& bis) const;
  void ZeilenEndeAnzeige();
  void GutterBreite();
  int RandStellen() const;  // digits the number margin needs: the fixed count or the last line number
  void StileAnwenden();
  QString TextBereich(long von, long bis) const;
  void ErsetzeBereich(long von, long bis, const QStringList& zeilen);
  // Replaces the document bytes [von, bis) by neu as one edit of the part that
  // differs; the target is the whole new text afterwards. Gives that part's
  // place in the new text (empty when nothing changed).
  std::pair<long, long> ErsetzeBytes(long von, long bis, const QByteArray& neu);
  int ZeichenInZeile(int zeile) const;
  long ZeichenZwischen(long von, long bis) const;
  void ZeichenIndex() const;
  void ScintillaTastenAbgeben();
  void WortUmwandeln(int befehl);
  // Changes the case of the selection in one pass over its bytes.
  void FallDerAuswahl(int befehl);
  void RueckgaengigOderWieder(bool rueckgaengig);
  // After an undo or redo put text into a long line: the line gets the styles
  // it had before the step when only the case of its letters changed, else it
  // is styled.
  void StileVorherZurueck(long position);

  // line commands
  void ZeilenBefehl(int befehl);
  void ZeilenVerschieben(bool hoch);
  void ZeilenErsetzen(int erste, int letzte, const QStringList& neu);
  void FormatiereAlsXml();

  std::unique_ptr<TSynEditScintillaListe> m_liste;
  TSynTextHervorhebung m_suche;
  TSynTextHervorhebung m_block;
  TSynEditorOptions m_optionen;
  TSynGutter m_gutter;
  int m_randStellen = 0;  // digits the number margin holds now
  QFont m_schrift;
  TColor m_farbe = clWhite;
  int m_tabBreite = 8;
  bool m_wantTabs = true;
  int m_rechterRand = 80;
  TColor m_rechterRandFarbe = clGray;
  int m_zeilenAbstand = 0;
  TColor m_auswahlText = clWhite;
  TColor m_auswahlHintergrund = 0x00FF9933;
  TColor m_aktiveZeile = clNone;
  TSynEditCaretType m_einfuegeCaret = ctVerticalLine;
  TSynEditCaretType m_ueberschreibCaret = ctBlock;
  int m_maxScrollBreite = 1024;
  int m_maxUndo = 1024;
  bool m_auswahlVerbergen = false;
  bool m_geaendertErzwungen = false;
  int m_zeilenEndeFormat = -1;
  bool m_dekorationLaeuft = false;
  // Where a long line shows is asked of Scintilla only while and right after it
  // paints: it lays the line out then anyway, and styled.
  bool m_zeichnet = false;
  // While a long line is styled in pieces the editor is not painted: painting
  // would style and lay out the whole line at once.
  bool m_faerbtInStuecken = false;
  long m_caretPeriode = 500;  // the caret's blink where lines are short
  bool m_dekorationNachholen = false;
  // What the decorations in view stand for: a part of each line that shows was
  // decorated for this state, and is not again while the state holds.
  struct TDekoriert {
    int zeile;
    long von, bis;
  };
  struct TDekoGrundlage {
    quint64 stand = 0;
    long laenge = -1;
    int zeilen = -1;
    long selVon = -1, selBis = -1;
    int tab = 0;
    friend bool operator==(const TDekoGrundlage&, const TDekoGrundlage&) = default;
  };
  quint64 m_dekoStand = 0;
  TDekoGrundlage m_dekoGrundlage;
  QVector<TDekoriert> m_dekoriert;
  // The caret's coordinate as last counted (a long line's column costs its length).
  mutable struct {
    long position = -1, zeilenAnfang = -1, laenge = -1;
    quint64 stand = 0;
    TBufferCoord xy;
  } m_caretXY;
  // textChanged (and linesChanged) owed for edits the buffer followed; a notice is posted.
  bool m_textMeldung = false;
  bool m_zeilenMeldung = false;
  bool m_meldungGeplant = false;
  bool m_nachherMelden = false;  // Scintilla tells edits after the fact too
  // An edit of a long line is told after the fact as well, so that it is styled before Scintilla lays it out.
  bool m_langeZeileNachher = false;
  bool m_langeZeileGestylt = false;  // to its end before the edit
  // Set while a command puts the styles of its edit back itself: a long line
  // is not styled after the edit then.
  bool m_stileKommenVomAufrufer = false;
  // Styles that come back with an undo or redo of a long line: the caret's
  // line before the step (only its case may come back), and the line before
  // and after the last replace-all in it (its bytes come back exactly).
  struct TZeilenStile {
    QByteArray text, stile;
    quint64 stand = 0;  // the highlighter's styles' state they hold for
  };
  struct {
    bool aktiv = false;  // an undo or redo is under way
    long anfang = -1;    // of the caret's line
    TZeilenStile caretZeile;
    const TZeilenStile* vorher = nullptr;  // caretZeile, or a side of the replace-all with the same bytes
    TZeilenStile ersetztVorher, ersetztNachher;
    // The highlighter they came from.
    const QsciLexer* ersetztLexer = nullptr;
  } m_stileVorher;
  // The highlighter's styles' state (see TSynCNCSyn::StilStand); 1 without colours.
  quint64 StilStand() const;
  const TZeilenStile* ErsetzteZeileGleich(long anfang, long ende) const;
  void ErsetzteZeileVergessen();
  // The side of the last replace-all that an undo (or redo) of the caret's
  // line brings back, styled anew in pieces with the window's events between
  // them when the highlighter handed its styles out afresh since. False when
  // Esc stopped it or the editor is gone: the step is not made.
  bool ErsetzteZeileNachfaerben(bool rueckgaengig);
  // The caret's long line styled anew in pieces after the highlighter handed
  // its styles out afresh, before Scintilla styles it whole to paint it.
  void LangeZeileNeuFaerben();
  // Runs faerben, which hands the bytes done to its callback between pieces:
  // the window's events run there (the text read-only, the editor not
  // painted), progress in the status bar after a second, and Esc or the
  // editor gone make the callback give false. Gives what faerben gives.
  bool FaerbeInStuecken(const std::function<bool(const std::function<bool(qint64)>&)>& faerben, qint64 gesamt);
  mutable bool m_zeichenIndex = false;
  TSynEditKeyStrokes m_tasten;
  TSynBookMarkOpt m_lesezeichen;
  TColor m_schriftFarbe = clBlack;
};
