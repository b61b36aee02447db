// The editors' context menu: edit actions, text functions, copying as RTF or
// HTML, control characters, the keyboard assignment as menu entries and the
// options dialog; and the small menu that asks for plain or formatted text.
#include "editor/SynEditDataModule.h"

#include "common/Mil_VAR.h"
#include "editor/EditorDurchgang.h"
#include "editor/ScintillaText.h"
#include "editor/SynEditModulLogik.h"
#include "editor/SynExport.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHash>
#include <QIODevice>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>

namespace {

const QString kRtfTitel = QStringLiteral("RTF Export in Zwischenablage");
const QString kHtmlTitel = QStringLiteral("HTML Export in Zwischenablage)");

// Width, in pixels of the measuring font, that a keyboard entry's name is padded to.
constexpr int kTastenTextBreite = 199;

// One line of a menu table. In the tables a null text stands for a separator, which then uses only
// the name.
struct Eintrag {
  const char* name;
  const char16_t* text;
  int tag;  // 0: no tag
  const char16_t* hinweis;
};

// The submenus that are emptied and refilled on each showing. The names have to agree with those
// given in MenusAufbauen and returned by TastaturMenuFuer, since the menus are found by name.
const QStringList kTastaturMenus = {QStringLiteral("TastaturBewegen1"), QStringLiteral("TastaturSelektieren1"),
                                    QStringLiteral("TastaturLschen1"), QStringLiteral("TastaturSonstige1"),
                                    QStringLiteral("TastaturMarkierung1")};

// Sorts an editor command into a submenu by its number. 212 lies in the second movement range and
// goes to TastaturBewegen1; 200 fits no range and ends up in TastaturSonstige1.
QString TastaturMenuFuer(int befehl) {
  if ((befehl >= 0 && befehl <= 99) || (befehl >= 211 && befehl <= 214)) return QStringLiteral("TastaturBewegen1");
  if (befehl >= 100 && befehl <= 199) return QStringLiteral("TastaturSelektieren1");
  if (befehl >= 300 && befehl <= 399) return QStringLiteral("TastaturMarkierung1");
  if (befehl >= 501 && befehl <= 508) return QStringLiteral("TastaturLschen1");
  return QStringLiteral("TastaturSonstige1");
}

QString TextFunktionFrage(int tag) {
  switch (tag) {
  case tfUmbruchInZeichen: return QStringLiteral("Bitte die/das ersatz Zeichen eingeben!");
  case tfZeichenInUmbruch: return QStringLiteral("Bitte die/das ersetzen Zeichen eingeben!");
  case tfUmbruchVorZeichen:
  case tfUmbruchNachZeichen: return QStringLiteral("Bitte die/das Zeichen eingeben!");
  default: return QStringLiteral("Bitte die/das einfügen Zeichen eingeben!");
  }
}

// The wait cursor from here to the end of the scope, whatever way it is left.
struct Sanduhr {
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};

TColor ZuTColor(const QColor& c) { return FarbeAusRgb(c.red(), c.green(), c.blue()); }

} // namespace

// Creates both menus with their fixed entries; what depends on the current editor is added or set
// when a menu is about to show. The object names are more than labels: MenuEintrag, UnterMenu and
// Zwischenablage1Click go by them, so a renamed entry has to be renamed there too.
void TSynEditDataModule1::MenusAufbauen() {
  PopupMenu1 = new QMenu;
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto eintrag = [this](QMenu* menu, const Eintrag& e) {
    auto* a = menu->addAction(QString::fromUtf16(e.text));
    a->setObjectName(QLatin1String(e.name));
    if (e.hinweis) {
      a->setStatusTip(QString::fromUtf16(e.hinweis));
      a->setToolTip(QString::fromUtf16(e.hinweis));
    }
    // A tag other than 0 makes the entry a command of PopupMenuTastaturKommandoClick. Without one
    // nothing is connected here, and the caller has to do it.
    if (e.tag) {
      SetzeTag(a, e.tag);
      connect(a, &QAction::triggered, this, [this, a] { PopupMenuTastaturKommandoClick(a); });
    }
    return a;
  };
  // Adds an entry that passes its click on to an existing action. The text is copied once, so a
  // later change of the action's text does not reach the menu.
  auto aktion = [&](QMenu* menu, const char* name, QAction* ziel, const QString& hinweis = QString()) {
    auto* a = menu->addAction(ziel->text());
    a->setObjectName(QLatin1String(name));
    if (!hinweis.isEmpty()) a->setStatusTip(hinweis);
    connect(a, &QAction::triggered, ziel, &QAction::trigger);
  };
  auto trenner = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };
  // Menu and menu action get the same name, so that UnterMenu finds the one and MenuEintrag the
  // other.
  auto unter = [&](QMenu* menu, const char* name, const QString& text, const QString& hinweis = QString()) {
    auto* m = menu->addMenu(text);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    if (!hinweis.isEmpty()) m->menuAction()->setStatusTip(hinweis);
    return m;
  };

  aktion(PopupMenu1, "Rueckgaengig1", BearbeitenEditUndo1, QStringLiteral("Rückgängig|Letzte Aktion rückgängig machen"));
  eintrag(PopupMenu1, {"Wiederholen1", u"&Wiederholen\tStrg+Umsch+Z", -1, u"Wiederholen|Letzte Aktion wiederholen"});
  trenner(PopupMenu1, "N1");
  aktion(PopupMenu1, "Ausschneiden1", BearbeitenEditCut1);
  aktion(PopupMenu1, "Kopieren1", BearbeitenEditCopy1);
  aktion(PopupMenu1, "Einfgen1", BearbeitenEditPaste1);
  aktion(PopupMenu1, "Lschen1", BearbeitenEditDelete1);
  trenner(PopupMenu1, "N2");
  aktion(PopupMenu1, "Allesmarkieren1", EditSelectAll1);
  eintrag(PopupMenu1, {"Sonderzeichenanzeigen1", u"Sonderzeichen anzeigen/ausblenden", -6,
                       u"Zeigt Zeilenumbrüche, Leerzeichen und Tabulatoren mit Sonderzeichen an"});
  trenner(PopupMenu1, "N6");

  QMenu* text = unter(PopupMenu1, "extFunktionen1", QStringLiteral("Text Funktionen"));
  const Eintrag textEintraege[] = {
      {"MarkierunginGrobuchstaben1", u"Markierung/Text in Großbuchstaben", -2, nullptr},
      {"MarkierunginKleinbuchstaben1", u"Markierung/Text in Kleinbuchstaben", -3, nullptr},
      {"MarkierungBuchstabenUmkehren1", u"Markierung/Text Buchstaben Umkehren", -4, nullptr},
      {"MarkierungTexthervorheben1", u"Markierung/Text hervorheben", -16, nullptr},
      {"N3", nullptr, 0, nullptr},
      {"LeerundSteuerzeichenamZeilenanfangloeschen1", u"Zeilenanfang - Leer- und Steuerzeichen löschen", -7, nullptr},
      {"LeerundSteuerzeichenamZeilenendeloeschen1", u"Zeilenende - Leer- und Steuerzeichen löschen", -8, nullptr},
      {"LeerundSteuerzeichenamZeilenanfangundEndeloeschen1", u"Zeilenanfang und Ende - Leer- und Steuerzeichen löschen", -9, nullptr},
      {"N7", nullptr, 0, nullptr},
      {"SortierensteigendMarkierungText1", u"Sortieren steigend, Markierung/Text", -10, nullptr},
      {"SortierenfallendMarkierungText1", u"Sortieren fallend, Markierung/Text", -11, nullptr},
      {"N10", nullptr, 0, nullptr},
      {"AlleZeilenmitMarkierungimInhaltloeschen1", u"Alle Zeilen, mit Markierung im Inhalt, löschen", -12, nullptr},
      {"AlleZeilenohneMarkierungimInhaltloeschen1", u"Alle Zeilen, ohne Markierung im Inhalt, löschen", -13, nullptr},
      {"AlleZeilenohneInhaltloeschen1", u"Alle Zeilen, ohne Inhalt löschen", -14, nullptr},
      {"N11", nullptr, 0, nullptr},
      {"ZeilenumbruchersetzeninZeichen1", u"Zeilenumbruch ersetzen in Zeichen", -17, nullptr},
      {"ZeichenersetzeninZeilenumbruch1", u"Zeichen ersetzen in Zeilenumbruch", -18, nullptr},
      {"ZeilenumbrucheinfgenvorZeichen1", u"Zeilenumbruch einfügen vor Zeichen", -19, nullptr},
      {"ZeilenumbrucheinfgennachZeichen1", u"Zeilenumbruch einfügen nach Zeichen", -20, nullptr},
      {"ZeichenamanfangderZeileeinfgen1", u"Zeichen am anfang der Zeile einfügen", -22, nullptr},
      {"ZeichenamendederZeileeinfgen1", u"Zeichen am ende der Zeile einfügen", -21, nullptr},
      {"N12", nullptr, 0, nullptr},
      {"TextinXMLFormatformatieren1", u"Text in XML Format formatieren", -15, nullptr},
  };
  for (const Eintrag& e : textEintraege) {
    if (e.text) eintrag(text, e);
    else trenner(text, e.name);
  }

  QMenu* ablage = unter(PopupMenu1, "Zwischenablage1", QStringLiteral("In Zwischenablage Kopieren als"));
  const Eintrag ablageEintraege[] = {
      {"RTFFormatiert1", u"RTF Formatiert", 0, u"Selektierten oder gesamten Text im RTF Format kopieren"},
      {"HTLMFormatiert1", u"HTLM Formatiert", 0, u"Selektierten oder gesamten Text im HTLM Format kopieren"},
      {"N13", nullptr, 0, nullptr},
      {"RTFQuelltext1", u"RTF Quelltext", 0, u"Selektierten oder gesamten Text im Quell RTF Format kopieren"},
      {"HTMLQuelltext1", u"HTML Quelltext", 0, u"Selektierten oder gesamten Text im Quell HTLM Format kopieren"},
  };
  for (const Eintrag& e : ablageEintraege) {
    if (!e.text) {
      trenner(ablage, e.name);
      continue;
    }
    QAction* a = eintrag(ablage, e);
    // These entries have tag 0, so this is their only connection; the handler tells them apart by
    // object name.
    connect(a, &QAction::triggered, this, [this, a] { Zwischenablage1Click(a); });
  }

  // Stays empty here; the first call of PopupMenu1Popup fills it.
  unter(PopupMenu1, "SteuerzeichenEinfuegen1", QStringLiteral("Steuerzeichen 0..31 einfügen"),
        QStringLiteral("Einfügen von ASCII Steuerzeichen 0 bis 31"));
  trenner(PopupMenu1, "N4");
  unter(PopupMenu1, "TastaturBewegen1", QStringLiteral("Tastatur Bewegen"));
  unter(PopupMenu1, "TastaturSelektieren1", QStringLiteral("Tastatur Selektieren"));
  unter(PopupMenu1, "TastaturLschen1", QStringLiteral("Tastatur Löschen"));
  unter(PopupMenu1, "TastaturSonstige1", QStringLiteral("Tastatur Sonstige"));
  unter(PopupMenu1, "TastaturMarkierung1", QStringLiteral("Tastatur Markierung"));
  trenner(PopupMenu1, "N5");
  eintrag(PopupMenu1, {"EinstellungenfrEditor1", u"Einstellungen für Editor", -5, nullptr});
  trenner(PopupMenu1, "N9");
  // Has no handler: choosing it just closes the menu.
  auto* abbrechen = PopupMenu1->addAction(QStringLiteral("Abbrechen\tEsc"));
  abbrechen->setObjectName(QStringLiteral("Abbrechen1"));
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TSynEditDataModule1::PopupMenu1Popup);

  PopupMenu2 = new QMenu;
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  const Eintrag menu2[] = {
      {"AlsreinenText1", u"Als reinen Text", 1, nullptr},
      {"AlsFormatiertenTextbergeben1", u"Als formatierten Text", 2, nullptr},
      {"N8", nullptr, 0, nullptr},
      {"Abbrechen2", u"Abbrechen\tEsc", 0, nullptr},
  };
  for (const Eintrag& e : menu2) {
    if (!e.text) {
      trenner(PopupMenu2, e.name);
      continue;
    }
    // Not built with eintrag, because that would connect the tags 1 and 2 to
    // PopupMenuTastaturKommandoClick, which would run them as editor commands. The tag is set here
    // even when it is 0, so that Abbrechen2 reports a value as well.
    auto* a = PopupMenu2->addAction(QString::fromUtf16(e.text));
    a->setObjectName(QLatin1String(e.name));
    SetzeTag(a, e.tag);
    connect(a, &QAction::triggered, this, [this, a] { AlsreinenText1Click(a); });
  }
  connect(PopupMenu2, &QMenu::aboutToShow, this, &TSynEditDataModule1::PopupMenu2Popup);
}

// Searches PopupMenu1 with its submenus first, then PopupMenu2, and returns the first hit. The
// result is null for an unknown name or before the menus are built, so callers test it.
QAction* TSynEditDataModule1::MenuEintrag(const QString& name) const {
  for (QMenu* m : {PopupMenu1, PopupMenu2}) {
    if (!m) continue;
    for (QAction* a : m->findChildren<QAction*>())
      if (a->objectName() == name) return a;
  }
  return nullptr;
}

QMenu* TSynEditDataModule1::UnterMenu(const QString& name) const {
  return PopupMenu1 ? PopupMenu1->findChild<QMenu*>(name) : nullptr;
}

// clear() also deletes the actions the menu owns, and their connections go with them. Without this
// step every showing would add the same keyboard entries again.
void TSynEditDataModule1::TastaturMenusLeeren() {
  for (const QString& name : kTastaturMenus)
    if (QMenu* m = UnterMenu(name)) m->clear();
}

// Brings the menu in line with the current editor just before it appears. The keyboard submenus
// are emptied before the test for an editor, so without one they show no entries of an earlier
// editor.
void TSynEditDataModule1::PopupMenu1Popup() {
  try {
    QFont mass(QStringLiteral("Arial"));
    mass.setPixelSize(11);
    const QFontMetrics fm(mass);
    TastaturMenusLeeren();

    QMenu* steuer = UnterMenu(QStringLiteral("SteuerzeichenEinfuegen1"));
    // The control characters are the same for every editor and are therefore built once; the test
    // for an empty menu prevents a second set.
    if (steuer && steuer->actions().isEmpty()) {
      for (int c = 0; c < 32; ++c) {
        QAction* a = steuer->addAction(SteuerzeichenEintrag(c));
        a->setObjectName(QStringLiteral("Steuerzeichen%1").arg(c));
        // Codes 0 to 31 become the tags -100 to -131, apart from the other functions' tags: tab,
        // code 9, gets -109. PopupMenuTastaturKommandoClick reverses this.
        SetzeTag(a, -(100 + c));
        connect(a, &QAction::triggered, this, [this, a] { PopupMenuTastaturKommandoClick(a); });
      }
    }
    if (!SynEdit) return;
    TSynEdit& e = *SynEdit;

    auto freigeben = [this](std::initializer_list<const char*> namen, bool an) {
      for (const char* n : namen)
        if (QAction* a = MenuEintrag(QLatin1String(n))) a->setEnabled(an);
    };
    freigeben({"Wiederholen1"}, e.CanRedo());
    freigeben({"MarkierunginGrobuchstaben1", "MarkierunginKleinbuchstaben1", "MarkierungBuchstabenUmkehren1",
               "SortierensteigendMarkierungText1", "SortierenfallendMarkierungText1"},
              !e.ReadOnly());
    // These functions need a normal selection besides a writable text, so they are greyed out in
    // the other selection modes.
    freigeben({"LeerundSteuerzeichenamZeilenanfangloeschen1", "LeerundSteuerzeichenamZeilenendeloeschen1",
               "LeerundSteuerzeichenamZeilenanfangundEndeloeschen1", "AlleZeilenmitMarkierungimInhaltloeschen1",
               "AlleZeilenohneMarkierungimInhaltloeschen1", "TextinXMLFormatformatieren1",
               "AlleZeilenohneInhaltloeschen1"},
              !e.ReadOnly() && e.SelectionMode() == smNormal);
    // The whole export submenu depends on a highlighter being set.
    if (QMenu* ablage = UnterMenu(QStringLiteral("Zwischenablage1"))) ablage->setEnabled(e.Highlighter() != nullptr);

    for (const TSynEditKeyStroke& k : e.Keystrokes()) {
      // Commands from ecUserFirst on are left out of the menu.
      if (k.Command >= ecUserFirst) continue;
      QMenu* ziel = UnterMenu(TastaturMenuFuer(k.Command));
      if (!ziel) continue;
      QString text = EditorCommandToName(k.Command);
      // The second shortcut is shown only when the first is empty.
      const QKeySequence& taste = !k.ShortCut.isEmpty() ? k.ShortCut : k.ShortCut2;
      // Spaces widen the name beyond 199 pixels in the measuring font, so the key names after the
      // tab start at about the same place. An entry without a key needs no filling.
      if (!taste.isEmpty()) {
        while (fm.horizontalAdvance(text) <= kTastenTextBreite) text += u' ';
        text += u'\t' + ShortCutToText(taste);
      }
      QAction* a = ziel->addAction(text);
      SetzeTag(a, k.Command);
      connect(a, &QAction::triggered, this, [this, a] { PopupMenuTastaturKommandoClick(a); });
    }
    // Comes after the loop so that the separator and this entry stand below the bookmark commands.
    // Both have to be added on each showing, because the submenu was emptied before.
    if (QMenu* marken = UnterMenu(QStringLiteral("TastaturMarkierung1"))) {
      marken->addSeparator();
      QAction* a = marken->addAction(QStringLiteral("Alle Markierungen löschen"));
      SetzeTag(a, -99);
      connect(a, &QAction::triggered, this, [this, a] { PopupMenuTastaturKommandoClick(a); });
    }
  } catch (...) {
    // The menu shows what was built.
  }
}

// Common target of the tagged entries in PopupMenu1. Negative tags stand for the menu's own
// functions, with text functions and control characters as ranges below the switch; tags from 0 to
// 65535 are editor command numbers passed on as they are. A new fixed tag must stay out of these
// ranges.
void TSynEditDataModule1::PopupMenuTastaturKommandoClick(QAction* Sender) {
  if (!Sender || !SynEdit) return;
  TSynEdit& e = *SynEdit;
  const int tag = TagVon(Sender);
  switch (tag) {
  case -1: e.Redo(); return;
  case -2: e.ExecuteCommand(ecUpperCaseBlock); return;
  case -3: e.ExecuteCommand(ecLowerCaseBlock); return;
  case -4: e.ExecuteCommand(ecToggleCaseBlock); return;
  case -5: SynEditOptionenDialog(); return;
  // The exclusive or flips just this one option and leaves the others as they were.
  case -6: e.SetOptions(e.Options() ^ eoShowSpecialChars); return;
  case -7: e.ExecuteCommand(ecLinesTrimLeft); return;
  case -8: e.ExecuteCommand(ecLinesTrimRight); return;
  case -9: e.ExecuteCommand(ecLinesTrim); return;
  case -10: e.ExecuteCommand(ecLinesSortAscending); return;
  case -11: e.ExecuteCommand(ecLinesSortDescending); return;
  case -12: e.ExecuteCommand(ecLinesDeleteContaining); return;
  case -13: e.ExecuteCommand(ecLinesDeleteNotContaining); return;
  case -14: e.ExecuteCommand(ecLinesDeleteEmpty); return;
  case -15: {
    Sanduhr uhr;
    // Handles pending events first, so the closing menu can be redrawn before the formatting
    // blocks the window.
    QCoreApplication::processEvents();
    try {
      e.ExecuteCommand(ecTextFormatXml);
    } catch (const EXmlFormatFehler& f) {
      MessageDlg(QString::fromStdString(f.what()), dlg::Typ::Fehler, dlg::OK);
    }
    return;
  }
  case -16: SetBlockTextHighlight(&e, e.SelAvail() ? e.SelText() : QString()); return;
  case -99:
    for (int n = 0; n <= 9; ++n) e.ClearBookMark(n);
    return;
  default: break;
  }
  // The constants run downwards, so the first named is the upper bound. In the menu table these
  // are the tags -17 to -22.
  if (tag <= tfUmbruchInZeichen && tag >= tfZeichenAmZeilenanfang) {
    TextFunktionAusfuehren(Sender, tag);
  } else if (tag <= -100 && tag >= -131) {
    // Tag -109 gives 109 - 100 = 9, the tab. The string is built from one QChar and so has length
    // 1 even for NUL.
    const QString zeichen(QChar(char16_t(-tag - 100)));
    e.ExecuteCommand(ecImeStr, QChar(), &zeichen);
  } else if (tag >= 0 && tag <= 65535) {
    e.ExecuteCommand(tag);
  }
}

// Asks for the characters, lets TextFunktion compute the new text and puts it in place of the
// selection. The caller has already checked that SynEdit is set.
void TSynEditDataModule1::TextFunktionAusfuehren(QAction* eintrag, int tag) {
  TSynEdit& e = *SynEdit;
  Sanduhr uhr;
  QCoreApplication::processEvents();
  QString t;
  if (!InputQuery(eintrag->text(), TextFunktionFrage(tag), t)) return;
  // Selects the whole text only after the question has been answered, so that cancelling leaves
  // the cursor and the selection alone.
  if (!e.SelAvail()) e.SelectAll();
  const QString ergebnis = TextFunktion(tag, e.SelText(), t);
  // Groups the replacement, so that one undo brings back the old text.
  e.BeginUndoBlock();
  e.SetSelText(ergebnis);
  e.EndUndoBlock();
}

// --- export ------------------------------------------------------------------------------------

QByteArray TSynEditDataModule1::Exportieren(int Typ) {
  if (!SynEdit || Typ < etRtfFormatiert || Typ > etHtmlQuelltext) return QByteArray();
  TSynEdit& e = *SynEdit;
  using B = QsciScintillaBase;
  const bool rtf = Typ == etRtfFormatiert || Typ == etRtfQuelltext;
  TSynExportDaten d;
  d.Titel = rtf ? kRtfTitel : kHtmlTitel;
  d.SchriftName = e.Font().family();
  // Qt reports -1 as the point size of a font set in pixels; 10 is used then.
  d.SchriftGroesse = e.Font().pointSize() > 0 ? e.Font().pointSize() : 10;
  d.Hintergrund = FarbeAufgeloest(e.Color());
  // Style 0 holds the editor's own colours and serves text without a highlighter. Styles taken
  // from the lexer follow from index 1.
  d.Stile = {TSynExportStil{FarbeAufgeloest(e.FontColor()), clNone, 0}};

  const bool auswahl = e.SelAvail();
  // Scintilla positions count bytes, not characters, and so do von, bis and the positions derived
  // from them.
  const long von = auswahl ? e.SendScintilla(B::SCI_GETSELECTIONSTART) : 0;
  const long bis = auswahl ? e.SendScintilla(B::SCI_GETSELECTIONEND) : e.SendScintilla(B::SCI_GETLENGTH);
  QsciLexer* lexer = e.Highlighter();
  // Scintilla styles text only as needed, so the range has to be coloured before its style bytes
  // are read below.
  e.FaerbeBereich(von, bis);

  // Remembers which entry of d.Stile belongs to a lexer style, so fonts and colours are asked for
  // once per style and not for every character.
  QHash<int, int> stilIndex;
  auto stilVon = [&](int stil) {
    if (!lexer) return 0;
    auto it = stilIndex.constFind(stil);
    if (it != stilIndex.constEnd()) return *it;
    const QFont f = lexer->font(stil);
    TSynExportStil s;
    s.Vordergrund = ZuTColor(lexer->color(stil));
    const TColor papier = ZuTColor(lexer->paper(stil));
    // A paper equal to the document background is stored as none, which leaves the background to
    // the document.
    s.Hintergrund = papier == d.Hintergrund ? clNone : papier;
    s.Stil = TFontStyles((f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
                         (f.strikeOut() ? fsStrikeOut : 0));
    const int index = int(d.Stile.size());
    d.Stile.push_back(s);
    stilIndex.insert(stil, index);
    return index;
  };

  // A large text is read in pieces with the window's events between them; the
  // editor stays as it is meanwhile, and Esc stops the copy with nothing made.
  const QPointer<TSynEdit> ziel(&e);
  const bool nurLesen = e.ReadOnly();
  // Keeps the user from changing the text while events are handled, since von, bis and the line
  // numbers would no longer fit. The guard below restores the former state on every way out.
  e.SetReadOnly(true);
  const auto zurueck = qScopeGuard([&] {
    if (ziel) ziel->SetReadOnly(nurLesen);
  });
  TEditorDurchgang durchgang(TEditorDurchgang::StatusBarVon(&e), QStringLiteral("Kopieren"));
  const int ersteZeile = int(e.SendScintilla(B::SCI_LINEFROMPOSITION, von));
  const int letzteZeile = int(e.SendScintilla(B::SCI_LINEFROMPOSITION, bis));
  constexpr long kStueckBytes = 1 << 16;
  for (int z = ersteZeile; z <= letzteZeile; ++z) {
    // First and last line are cut to the selection, and the line end characters are left out. A
    // selection ending at the very start of a line gives an empty last line.
    const long anfang = qMax(von, long(e.SendScintilla(B::SCI_POSITIONFROMLINE, z)));
    const long ende = qMin(bis, long(e.SendScintilla(B::SCI_GETLINEENDPOSITION, z)));
    QVector<TSynExportLauf> laeufe;
    // The line's styles in one call; runs go by their colour, a long line's
    // twins (the same look) included.
    const QByteArray stile = lexer ? e.StileVon(anfang, ende) : QByteArray();
    long laufAb = anfang;
    // No style has the number -1, so the first character opens a run.
    int laufStil = -1;
    for (long pos = anfang; pos <= ende;) {
      const long stueckEnde = qMin(ende, pos + kStueckBytes);
      // From the open run's start: it may reach back into the pieces before.
      const long basis = laufAb;
      // Fetched anew for each piece, because events may run between two pieces and the pointer is
      // not to be relied on after them.
      const char* p = reinterpret_cast<const char*>(e.SendScintilla(B::SCI_GETRANGEPOINTER, basis, ende - basis));
      // Closes the run that reaches up to bisHier and starts the next one there. At the first
      // character of the line nothing lies between the two, and no empty run is stored.
      auto lauf = [&](long bisHier) {
        if (bisHier > laufAb) laeufe.push_back({VonScintilla(p + (laufAb - basis), bisHier - laufAb), laufStil});
        laufAb = bisHier;
      };
      for (; pos < stueckEnde; ++pos) {
        // Only the first byte of a character can start a run: in C3 A4 the second byte gives 80
        // under the mask and is passed over. This also holds when a piece ends inside a character,
        // since the run stays open across pieces.
        if ((static_cast<unsigned char>(p[pos - basis]) & 0xC0) == 0x80) continue;  // inside a character
        // Clearing the twin bit gives both variants of a style the same index, so neighbouring
        // twins merge into one run.
        const int stil = lexer ? stilVon(static_cast<unsigned char>(stile.constData()[pos - anfang]) & ~kStilZwilling) : 0;
        if (stil == laufStil) continue;
        lauf(pos);
        laufStil = stil;
      }
      if (pos >= ende) {
        lauf(ende);
        break;
      }
      if (durchgang.Faellig()) {
        // The total is twice the length, because reading counts as the first half. The editor must
        // be tested before the next use of e.
        durchgang.Ereignisse(pos - von, 2 * (bis - von));
        if (!ziel || durchgang.Esc()) return QByteArray();
      }
    }
    // Empty lines are stored too, so the writer gets as many lines as the range has.
    d.Zeilen.push_back(laeufe);
    if (durchgang.Faellig()) {
      durchgang.Ereignisse(ende - von, 2 * (bis - von));
      if (!ziel || durchgang.Esc()) return QByteArray();
    }
  }
  // Reading is the first half of the way, writing the second.
  const auto weiter = [&](qsizetype geschrieben, qsizetype alle) {
    if (!durchgang.Faellig()) return true;
    durchgang.Ereignisse((bis - von) + (bis - von) * geschrieben / qMax<qsizetype>(1, alle), 2 * (bis - von));
    return ziel && !durchgang.Esc();
  };
  return rtf ? ExportiereRtf(d, weiter) : ExportiereHtml(d, weiter);
}

// Writes the export and rewinds, so the caller can read from the start; the stream must therefore
// be open for writing and seekable. An empty export leaves it untouched.
void TSynEditDataModule1::ExportToStreamFormatiert(int Typ, QIODevice* Stream) {
  if (!Stream) return;
  const QByteArray daten = Exportieren(Typ);
  if (daten.isEmpty()) return;
  Stream->write(daten);
  Stream->seek(0);
}

void TSynEditDataModule1::Zwischenablage1Click(QAction* Sender) {
  if (!Sender || !SynEdit) return;
  const QString name = Sender->objectName();
  const int typ = name == QLatin1String("RTFFormatiert1")    ? etRtfFormatiert
                  : name == QLatin1String("HTLMFormatiert1") ? etHtmlFormatiert
                  : name == QLatin1String("RTFQuelltext1")   ? etRtfQuelltext
                  : name == QLatin1String("HTMLQuelltext1")  ? etHtmlQuelltext
                                                             : 0;
  const QByteArray daten = Exportieren(typ);
  // A cancelled export keeps the present content of the clipboard.
  if (daten.isEmpty()) return;
  auto* mime = new QMimeData;
  switch (typ) {
  case etRtfFormatiert:
    // Offered under both names in use for RTF, so programs asking for either one find it.
    mime->setData(QStringLiteral("text/rtf"), daten);
    mime->setData(QStringLiteral("application/rtf"), daten);
    break;
  case etHtmlFormatiert: mime->setHtml(QString::fromUtf8(daten)); break;
  // The source variants go out as plain text, so pasting shows the markup itself. The RTF bytes
  // are read as Windows-1252, the HTML bytes as UTF-8.
  case etRtfQuelltext: mime->setText(cp1252::decode(daten)); break;
  default: mime->setText(QString::fromUtf8(daten)); break;
  }
  // The clipboard takes ownership of mime, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TSynEditDataModule1::PopupMenu2Popup() {
  if (QAction* a = MenuEintrag(QStringLiteral("AlsFormatiertenTextbergeben1")))
    a->setEnabled(SynEdit && SynEdit->Highlighter());
}

// Leaves the choice as a tag on the menu itself: 1 for plain, 2 for formatted, 0 for Abbrechen2.
// Closing the menu without choosing an entry triggers nothing and keeps the previous tag.
void TSynEditDataModule1::AlsreinenText1Click(QAction* Sender) {
  if (PopupMenu2) SetzeTag(PopupMenu2, TagVon(Sender));
}
