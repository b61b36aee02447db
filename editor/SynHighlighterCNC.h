#pragma once
// The CNC highlighter as a Scintilla lexer. Its scanner colours almost every
// character from the 256-entry table; Scintilla has a limited number of styles,
// so a style is allocated per group of characters (see ZGruppen) and colour
// record (background, text colour, font style) as they turn up, and
// neighbouring characters of one style are styled as one run. Only the range Scintilla asks for is styled; lines are
// styled on their own, so a jump far ahead styles only the lines in view.
#include "editor/SynCNCScanner.h"

#include <QFont>
#include <QHash>

#include <functional>
#include "editor/QsciEinbindung.h"

class TSynCNCSyn : public QsciLexerCustom, public TSynCNCScanner {
  Q_OBJECT
public:
  explicit TSynCNCSyn(QObject* parent = nullptr);
  ~TSynCNCSyn() override;

  const char* language() const override;
  QString description(int style) const override;
  void styleText(int start, int end) override;
  int styleBitsNeeded() const override { return 8; }
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;
  bool defaultEolFill(int) const override { return false; }

  // The editor's font and background, which the styles build on.
  void SetzeSchrift(const QFont& schrift);
  void SetzeHintergrund(TColor farbe);
  // After the table, the keywords, the attributes or the comment and file-name
  // characters changed: new colours go into the styles handed out where they
  // can (see StileUmfaerben); else the attached editor styles its text anew as
  // it shows it, and StileNeu tells it.
  void Aktualisieren();
  // Takes the colours, words and characters as they are now; false when the
  // styles were handed out afresh: the text counts as unstyled then.
  bool StandNehmen();
  // The style bytes of one whole line of text (UTF-8, without its end) as the
  // highlighter styles it now, scanned in pieces: weiter gets the bytes done
  // between them and stops it with false. False too for malformed text.
  bool ZeileStilen(const QByteArray& zeile, QByteArray& stile, const std::function<bool(qint64)>& weiter);

  // Styles lines of editor e in [von, bis) that a jump ahead passed over (see
  // styleText); the editor calls it for what it is about to show. Nothing for
  // an editor the highlighter does not style (any more).
  void FaerbeUebersprungene(const QsciScintilla* e, long von, long bis);
  // Styles the text of editor e not styled yet up to bis, as Scintilla asks for
  // it; the editor calls it before Scintilla paints (see TSynEdit::paintEvent).
  void FaerbeBis(const QsciScintilla* e, long bis);
  // Styles the long line of editor e in which its styling stopped a piece
  // further, up to bis at most: a caller that lets events run between such
  // pieces styles a line of megabytes without stopping the window.
  void FaerbeStueck(const QsciScintilla* e, long bis);

  // Styles in use, and the first style of a colour record (-1 when it has none yet).
  int AnzahlStile() const { return int(m_stilFarben.size()); }
  // Counts the times the styles were handed out afresh; 0 while colours or
  // words changed that the styles do not follow yet. Styles kept aside hold
  // while it stays the same.
  quint64 StilStand() const;
  int StilVon(const TZeichenFarbe& farbe) const;
  // Bytes of text scanned for styles so far.
  qint64 GescannteBytes() const { return m_gescannteBytes; }
  const TZeichenFarbe& FarbeVonStil(int stil) const { return m_stilFarben.at(StilIndex(stil)); }
  static int StilNummer(int index);

Q_SIGNALS:
  void StileNeu();

private:
  struct Stand {
    std::array<TZeichenFarbe, 256> farben;
    std::array<quint8, 256> gruppen;
    QVector<TSynKeyWord> schluessel;
    QString kommentar, dateiname;
    TZeichenFarbe kommentarFarbe, dateinameFarbe;
    friend bool operator==(const Stand&, const Stand&) = default;
  };
  Stand AktuellerStand() const;
  // Takes the colours of neu into the styles handed out when the text's
  // style bytes stay right with them; false: they must be handed out afresh.
  bool StileUmfaerben(const Stand& neu);
  static int StilIndex(int stil);
  int Stil(int gruppe, const TZeichenFarbe& farbe);
  void StilAnwenden(int index);
  void StileZuruecksetzen();

  void FaerbeZeilen(QsciScintilla* e, int zeile, long bis);

  // Ranges of whole lines before the end of styling that were passed over,
  // with the editor they belong to.
  struct Luecke {
    long von, bis;
  };
  QVector<Luecke> m_luecken;
  // Drops what lies at or behind grenze.
  void LueckenBis(long grenze);
  QsciScintilla* m_lueckenEditor = nullptr;
  QVector<TZeichenFarbe> m_stilFarben;  // index -> record; index 0 is the default style
  QVector<int> m_stilGruppen;           // index -> group
  QHash<quint64, int> m_stile;          // group and record -> index
  QFont m_schrift;
  TColor m_hintergrund = clWhite;
  Stand m_stand;
  bool m_standGueltig = false;
  quint64 m_stilStand = 1;
  qint64 m_gescannteBytes = 0;
  QVector<Lauf> m_laeufe;
  // The last long line styled: where its runs begin, in bytes from its start.
  // A token ends where the next begins whatever follows, so an edit in the
  // line is styled anew from a run that begins well before it.
  struct LangeZeile {
    const QsciScintilla* editor = nullptr;
    long anfang = -1;
    QVector<long> laeufe;
    long laenge = 0;  // of its text when styled
    // The one edit since then (LangeZeileGeaendert): the line's text changed
    // up to aenderungBis and its length by delta; its runs from where styling
    // starts again, as they were.
    long aenderungBis = -1, delta = 0;
    QVector<long> alteLaeufe;
    // Its last run is a comment (the last entry of laeufe), and the edit lies
    // inside it: only the edited bytes take its style.
    bool endetMitKommentar = false;
    bool imKommentar = false;
    // Styled up to a piece's end only (FaerbeStueck): an edit styles it anew
    // from its start, the runs behind the piece are not known.
    bool teilweise = false;
  };
  // Set while FaerbeStueck styles: a long line ends at the asked end.
  bool m_nurStueck = false;
  LangeZeile m_langeZeile;
  // Where styling of line zeile may start again: its start, or a run of the
  // last long line before the part an edit changed.
  long NeuAb(const QsciScintilla* e, long zeilenAnfang);
  // Styles the long line of m_langeZeile from its run at pos in pieces, until
  // its runs meet the runs it had before the edit (the text behind is the same,
  // so are its styles) or its end; the style bytes go into stile. Gives where
  // styling stopped, -1 when the text does not decode whole (styled as before).
  long FaerbeBisAlteLaeufe(QsciScintilla* e, long pos, long zeileAb, long inhaltEnde, QByteArray& stile);
  qsizetype Reichweite() const;

public:
  // The editor tells an edit of a long line right after it (von to bis, in
  // bytes of the text now; the text grew by delta): a key costs the styling
  // of the runs it changes, not of the rest of the line.
  void LangeZeileGeaendert(const QsciScintilla* e, long von, long bis, long delta);
};
