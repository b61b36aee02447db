#pragma once
// The CNC highlighter's data and scanner, without any window: a colour record per
// character code, user keywords with the digits and points that follow them,
// comments to the end of the line and the name of the current program. Every
// other character is a token of its own in the colour of its table entry.
#include "editor/SynEditTypen.h"

#include <QString>
#include <QVector>
#include <array>

struct TZeichenFarbe {
  TColor Background = clNone;
  TColor Foreground = clBlack;
  TFontStyles Style = 0;
  friend bool operator==(const TZeichenFarbe&, const TZeichenFarbe&) = default;
};

struct TSynHighlighterAttributes {
  QString Name;
  QString FriendlyName;
  TColor Background = clNone;
  TColor Foreground = clNone;
  TFontStyles Style = 0;
  TZeichenFarbe Farbe() const { return {Background, Foreground, Style}; }
  void SetzeFarbe(const TZeichenFarbe& f) { Background = f.Background; Foreground = f.Foreground; Style = f.Style; }
};

enum TtkTokenKind : int { tkComment, tkFilename, tkIdentifier, tkKey, tkNumber, tkSpace, tkString, tkSymbol, tkUnknown };

struct TSynKeyWord {
  QString Wort;
  TZeichenFarbe Farbe;
  friend bool operator==(const TSynKeyWord&, const TSynKeyWord&) = default;
};

// Named slots of the colour table, the same as in the machines' colour profiles.
enum ZFarbenSlot : int {
  kSlotHintergrund = 22, kSlotSteuerzeichen = 23, kSlotDateiname = 24, kSlotSonstige = 25,
  kSlotKommentar = 26, kSlotKomma = 27, kSlotMinus = 28, kSlotPunkt = 29, kSlotZiffern = 30,
};

class TSynCNCScanner {
public:
  TSynCNCScanner();

  std::array<TZeichenFarbe, 256> ZFarben;
  // Entries of the table that always take one colour together share a group
  // (the rows of a colour profile); each keyword, comments and the file name
  // are groups of their own. The highlighter styles each group apart, so that
  // a group's new colour leaves the style bytes of the text as they are. All
  // entries 0: the entries are told apart by colour alone.
  std::array<quint8, 256> ZGruppen{};
  static constexpr int kGruppeKommentar = 300, kGruppeDateiname = 301;
  static int GruppeVonWort(int index) { return 256 + qMin(index, 43); }
  // Tried in list order; the first keyword standing at the position wins.
  QVector<TSynKeyWord> KeyWords;
  QString CommentChars;   // each character starts a comment
  QString FilenameChars;  // the program name to mark, a whole text
  QString DefaultFilter;
  TSynHighlighterAttributes CommentAttri, FilenameAttri, IdentifierAttri, KeyAttri, NumberAttri,
      SpaceAttri, StringAttri, SymbolAttri;

  void AddKeyWord(const QString& wort, TColor hintergrund, TColor vordergrund, TFontStyles stil);

  static QString GetLanguageName();
  static QString GetFriendlyLanguageName();
  static QString SampleSource();
  static QString StandardFilter();
  bool IsFilterStored() const { return DefaultFilter != StandardFilter(); }
  // The attribute for the pack's indices 0 comment, 1 identifier, 2 keyword,
  // 3 string, 4 white space, 5 symbol; nullptr for any other.
  TSynHighlighterAttributes* GetDefaultAttribute(int index);
  // Entry of the colour table for a character of the lower-cased line.
  static int TabellenIndex(QChar c);

  // Scanning one line: SetLine, then Next until GetEol.
  void SetLine(const QString& zeile);
  void Next();
  bool GetEol() const { return m_run == m_zeile.size() + 1; }
  TtkTokenKind GetTokenID() const { return m_tokenID; }
  int GetTokenKind() const { return int(m_tokenID); }
  int GetTokenPos() const { return m_tokenPos; }
  int GetTokenLen() const { return m_run - m_tokenPos; }
  QString GetToken() const { return m_zeile.mid(m_tokenPos, m_run - m_tokenPos); }
  const TSynHighlighterAttributes& GetTokenAttribute() const;
  int GetTokenGruppe() const;

  // The colours of a whole line as runs of characters, neighbours of the same
  // colour and group merged.
  struct Lauf {
    int von;
    int laenge;
    TZeichenFarbe farbe;
    int gruppe;
  };
  void Laeufe(const QString& zeile, QVector<Lauf>& aus);
  // After Laeufe: the last run is a comment, which reaches the line's end
  // whatever its text.
  bool EndetMitKommentar() const { return m_tokenID == tkComment; }

private:
  void NeueErsteZeichen();
  QString m_zeile;  // lower-cased
  int m_run = 0;
  int m_tokenPos = 0;
  TtkTokenKind m_tokenID = tkUnknown;
  int m_tokenGruppe = 0;
  std::array<bool, 256> m_ersteZeichen{};
  bool m_hoheErsteZeichen = false;
  int m_keyWordsStand = -1;
};
