// Search and replace of the editor services module, for every editor window.
#include "editor/SynEditDataModule.h"

#include "editor/EditorDurchgang.h"
#include "editor/StatusBar.h"
#include "editor/SynEditSearch.h"
#include "editor/dlgConfirmReplace.h"
#include "editor/ScintillaText.h"
#include "platform/Dialoge.h"

#include <QPointer>
#include <QRect>
#include <QScopeGuard>

namespace {

// Margin of the confirmation to the editor's corner and to the screen edge.
constexpr int kDialogAbstand = 15;
constexpr int kDialogMindestPos = 10;

// Matches a search looks at between two checks whether it is past its goal.
constexpr int kTrefferJeSuche = 256;

struct Treffer {
  int pos = -1;  // 0-based in the line
  int laenge = 0;
};

// The first match of the line at or after ab (forward), or the last one ending
// at or before bis (backward). The search stops once it is past them: a long
// line holds hundreds of thousands of matches.
Treffer FindeInZeile(TSynEditSearchCustom& engine, const QString& zeile, bool rueckwaerts, int ab, int bis) {
  Treffer t;
  engine.Beginne(zeile);
  for (bool mehr = true; mehr;) {
    mehr = engine.Weiter(kTrefferJeSuche);
    for (int i = 0; i < engine.ResultCount(); ++i) {
      const int p = engine.Results(i) - 1, l = engine.Lengths(i);
      if (!rueckwaerts) {
        if (p >= ab) return {p, l};
      } else if (p > bis) {
        return t;
      } else if (p + l <= bis && (p < bis || l == 0)) {
        t = {p, l};
      }
    }
  }
  return t;
}

// A replace-all lets the window's events run between its lines; a search or
// replace started from them meanwhile is turned away.
bool ersetzenLaeuft = false;

// How often the one-pass replacement looks whether to let events run and at
// Esc: every so many lines, and in a long line every so many matches.
constexpr int kZeilenJeBlick = 256;
constexpr int kTrefferJeBlick = 4096;

struct AlleErsetzt {
  int anzahl = 0;
};

// Replaces every match from line `zeile` to the end (forward) or from the first
// line up to `zeile` (backward) in one pass: the new text of the changed lines
// is built aside and set into the document a piece at a time, inside the
// caller's one undo step. On line `zeile` only matches at or after
// `spalte` (forward), or ending at or before it (backward), count. Esc stops the
// pass, also inside a long line; the matches up to there are replaced. An edit
// of the text while events run, or the editor's end, ends the pass where it is.
AlleErsetzt ErsetzeAlleInEinemSchritt(TSynEdit& editor, TStatusBar* statusBar, TSynEditSearchCustom& engine,
                                      const QString& ersatz, int zeile, int spalte, bool rueckwaerts) {
  using S = QsciScintillaBase;
  AlleErsetzt ergebnis;
  if (editor.ReadOnly()) return ergebnis;
  QPointer<TSynEdit> e(&editor);
  // The buffer follows the edits before the pass; the pass's own go untold.
  editor.AenderungenMelden();
  // Changes of others while events run.
  bool geaendert = false;
  const QMetaObject::Connection beobachter =
      QObject::connect(&editor, &QsciScintillaBase::SCN_MODIFIED, &editor, [&geaendert](int, int art) {
        geaendert |= (art & (S::SC_MOD_BEFOREINSERT | S::SC_MOD_BEFOREDELETE | S::SC_MOD_INSERTTEXT |
                             S::SC_MOD_DELETETEXT)) != 0;
      });
  const auto lassen = qScopeGuard([&] { QObject::disconnect(beobachter); });
  // Typing cannot change the text under the pass while events run.
  editor.SetReadOnly(true);
  const auto zurueck = qScopeGuard([&] {
    if (e) e->SetReadOnly(false);
  });
  const int zeilen = int(editor.SendScintilla(S::SCI_GETLINECOUNT));
  const int erste = rueckwaerts ? 0 : zeile, letzte = rueckwaerts ? zeile : zeilen - 1;
  // A range that lies on one side of the document's gap is read in place; a
  // line never moves the gap, whatever the window reads between the lines.
  auto bereich = [&editor](long von, long laenge) {
    return reinterpret_cast<const char*>(editor.SendScintilla(S::SCI_GETRANGEPOINTER, von, laenge));
  };
  // The new text of the lines from altAnfang to altEnde; set in pieces, so the
  // window answers between them. Replacements break no lines: the line
  // numbers stay as they are.
  QByteArray neu;
  long altAnfang = -1, altEnde = -1;
  int imStueck = 0;        // matches in neu
  long caret = -1, caretImStueck = -1;  // end of the last replacement made
  auto setzen = [&] {
    if (altAnfang < 0) return;
    editor.SetReadOnly(false);
    // The piece keeps its lines where they are (and with them their colouring);
    // the notices of its deleted and inserted lines would only cost time that
    // grows with the document, so the change is told once at the end.
    const long maske = editor.SendScintilla(S::SCI_GETMODEVENTMASK);
    editor.SendScintilla(S::SCI_SETMODEVENTMASK, 0UL);
    editor.SendScintilla(S::SCI_SETTARGETRANGE, altAnfang, altEnde);
    editor.SendScintilla(S::SCI_REPLACETARGET, uintptr_t(neu.size()), neu.constData());
    editor.SendScintilla(S::SCI_SETMODEVENTMASK, static_cast<unsigned long>(maske));
    editor.SetReadOnly(true);
    ergebnis.anzahl += imStueck;
    if (caretImStueck >= 0) caret = caretImStueck;
    imStueck = 0;
    caretImStueck = -1;
    neu.resize(0);
    altAnfang = -1;
  };
  // The pass's share of the text done, for the status bar.
  const long passAnfang = editor.SendScintilla(S::SCI_POSITIONFROMLINE, erste);
  const long passLaenge = qMax(1L, long(editor.SendScintilla(S::SCI_GETLINEENDPOSITION, letzte)) - passAnfang);
  TEditorDurchgang durchgang(statusBar, QStringLiteral("Ersetzen"));
  auto esc = [&durchgang] { return durchgang.Esc(); };
  // Lets the window's events run when it is time; the piece built so far goes
  // into the document first when `setzenErlaubt` (between lines). False: the
  // editor is gone.
  auto ereignisse = [&](bool setzenErlaubt, long erledigt) {
    if (!durchgang.Faellig()) return true;
    if (setzenErlaubt) setzen();
    durchgang.Ereignisse(erledigt, passLaenge);
    return !e.isNull();
  };
  bool gestoppt = false;
  int langeZeile = -1;  // the first long line changed: kept with its styles for the undo
  for (int z = erste; z <= letzte && !gestoppt; ++z) {
    if ((z - erste) % kZeilenJeBlick == 0) {
      if (!ereignisse(true, long(editor.SendScintilla(S::SCI_POSITIONFROMLINE, z)) - passAnfang)) return ergebnis;
      if (geaendert) {
        // The piece built before the change is dropped.
        altAnfang = -1;
        imStueck = 0;
        break;
      }
      if (esc()) break;
    }
    const long anfang = editor.SendScintilla(S::SCI_POSITIONFROMLINE, z);
    const long ende = editor.SendScintilla(S::SCI_GETLINEENDPOSITION, z);
    const QString text = VonScintilla(bereich(anfang, ende - anfang), ende - anfang);
    const int grenze = z == zeile ? qMin(spalte, int(text.size())) : -1;
    qsizetype pos = 0;
    bool begonnen = false;
    engine.Beginne(text);
    for (bool mehr = true; mehr;) {
      mehr = engine.Weiter(kTrefferJeBlick);
      const int n = engine.ResultCount();
      for (int i = 0; i < n; ++i) {
        const int p = engine.Results(i) - 1, l = engine.Lengths(i);
        if (z == zeile && !rueckwaerts && p < spalte) continue;
        if (z == zeile && rueckwaerts && !(p + l <= grenze && (p < grenze || l == 0))) continue;
        if (!begonnen) {
          begonnen = true;
          // The unchanged lines since the last changed one go over as they are.
          if (altAnfang < 0) altAnfang = anfang;
          else neu.append(bereich(altEnde, anfang - altEnde), anfang - altEnde);
          if (langeZeile < 0 && ende - anfang > kLangeZeileBytes) {
            langeZeile = z;
            editor.ErsetzteZeileMerken(z, false);
          }
        }
        ZuScintillaAnhaengen(QStringView(text).mid(pos, p - pos), neu);
        ZuScintillaAnhaengen(engine.Replace(text.mid(p, l), ersatz), neu);
        pos = p + l;
        ++imStueck;
        // Backward the last replacement made is the first in the text.
        if (!rueckwaerts || (caret < 0 && caretImStueck < 0)) caretImStueck = altAnfang + long(neu.size());
      }
      if (!mehr) break;
      // A long line: events and Esc between its pieces; the document stays as
      // it is until the line is done.
      if (!ereignisse(false, anfang - passAnfang + long((ende - anfang) * double(pos) / qMax<qsizetype>(1, text.size()))))
        return ergebnis;
      if (geaendert) {
        altAnfang = -1;
        imStueck = 0;
        begonnen = false;
        gestoppt = true;
        break;
      }
      if (esc()) gestoppt = true;
      // Stopped inside the line: what was replaced up to here goes in, the rest
      // of the line stays as it is.
      if (gestoppt) {
        if (begonnen) altEnde = anfang + long(ZuScintilla(QStringView(text).left(pos)).size());
        begonnen = false;
        break;
      }
    }
    if (!begonnen) continue;
    ZuScintillaAnhaengen(QStringView(text).mid(pos), neu);
    altEnde = ende;
  }
  setzen();
  if (ergebnis.anzahl > 0) {
    // Through the editor: a long line is styled before Scintilla lays it out for
    // the caret, or Qt lays out its megabytes whole; in pieces, with the
    // window's events between them.
    if (!editor.FaerbeZeileInStuecken(caret, [&] { return ereignisse(false, passLaenge); })) return ergebnis;
    if (langeZeile >= 0) editor.ErsetzteZeileMerken(langeZeile, true);
    editor.SetzeCaret(caret);
    Q_EMIT editor.textChanged();
  }
  return ergebnis;
}

} // namespace

int TSynEditDataModule1::SearchReplaceSynEdit(TSynEdit* Sender, TStatusBar* StatusBar, const QString& FindText,
                                             const QString& ReplaceText, TSynSearchOptions Options1) {
  if (!Sender || ersetzenLaeuft) return 0;
  ersetzenLaeuft = true;
  const auto frei = qScopeGuard([] { ersetzenLaeuft = false; });
  TSynEditSearchCustom* engine = nullptr;
  if (Options1 & ssWildcard) engine = SynEditWildcardSearch1;
  else if (Options1 & ssRegulaer) engine = SynEditRegexSearch1;
  else engine = SynEditSearch1;
  const bool rueckwaerts = Options1 & ssoBackwards;
  const bool ersetzen = Options1 & (ssoReplace | ssoReplaceAll);
  const bool alle = Options1 & ssoReplaceAll;
  bool fragen = Options1 & ssoPrompt;

  int anzahl = 0;
  // An empty search text finds nothing; it would match everywhere and never end.
  if (!FindText.isEmpty() && engine) {
    engine->SetPattern(FindText);
    engine->SetOptions(Options1);
    engine->LeereTreffer = true;
    TSynEditStringList& zeilen = Sender->Lines();
    TBufferCoord start = rueckwaerts || ersetzen ? Sender->BlockBegin() : Sender->BlockEnd();
    if (Options1 & ssoEntireScope) start = rueckwaerts ? TBufferCoord{INT_MAX, zeilen.Count()} : TBufferCoord{1, 1};
    int zeile = qBound(0, start.Line - 1, qMax(0, zeilen.Count() - 1));
    int spalte = start.Char - 1;  // forward: first column to look at; backward: end limit
    bool fertig = false;
    if (ersetzen) Sender->BeginUndoBlock();
    while (!fertig && zeile >= 0 && zeile < zeilen.Count()) {
      // A replacement that breaks lines goes match by match.
      if (alle && !fragen && !ReplaceText.contains(QStringLiteral("\r\n"))) {
        anzahl += ErsetzeAlleInEinemSchritt(*Sender, StatusBar, *engine, ReplaceText, zeile, spalte, rueckwaerts).anzahl;
        break;
      }
      QString text = zeilen.Strings(zeile);
      if (rueckwaerts && spalte > text.size()) spalte = int(text.size());
      for (;;) {
        const Treffer t = FindeInZeile(*engine, text, rueckwaerts, spalte, spalte);
        if (t.pos < 0) break;
        const TBufferCoord von{t.pos + 1, zeile + 1}, bis{t.pos + t.laenge + 1, zeile + 1};
        if (rueckwaerts) Sender->SetSelection(bis, von);
        else Sender->SetSelection(von, bis);
        if (!ersetzen) {
          anzahl = 1;
          fertig = true;
          break;
        }
        TSynReplaceAction aktion = raReplace;
        if (fragen) {
          aktion = raCancel;
          if (OnReplaceText) OnReplaceText(Sender, FindText, ReplaceText, zeile + 1, t.pos + 1, aktion);
          else aktion = raReplace;
        }
        if (aktion == raCancel) {
          fertig = true;
          break;
        }
        if (aktion == raSkip) {
          if (rueckwaerts) spalte = t.pos;
          else spalte = t.pos + qMax(t.laenge, 1);
          if (rueckwaerts && t.laenge == 0 && spalte == 0) break;
          continue;
        }
        if (aktion == raReplaceAll) fragen = false;
        if (aktion == raReplaceAll && !ReplaceText.contains(QStringLiteral("\r\n"))) {
          // This match and all after it without further questions.
          anzahl += ErsetzeAlleInEinemSchritt(*Sender, StatusBar, *engine, ReplaceText, zeile,
                                              rueckwaerts ? t.pos + t.laenge : t.pos, rueckwaerts).anzahl;
          fertig = true;
          break;
        }
        const QString neu = engine->Replace(text.mid(t.pos, t.laenge), ReplaceText);
        Sender->SetSelText(neu);
        ++anzahl;
        text = zeilen.Strings(zeile);
        if (!alle && aktion != raReplaceAll) {
          fertig = true;
          break;
        }
        if (rueckwaerts) {
          spalte = t.pos;
          if (spalte == 0) break;
        } else {
          // Past the inserted text; after a match of no length one more, or "$"
          // would match again behind its own replacement.
          spalte = t.pos + int(neu.size()) + (t.laenge == 0 ? 1 : 0);
        }
      }
      if (fertig) break;
      zeile += rueckwaerts ? -1 : 1;
      spalte = rueckwaerts ? INT_MAX : 0;
    }
    if (ersetzen) Sender->EndUndoBlock();
    engine->LeereTreffer = false;
  }

  const bool ersetzt = Options1 & (ssoReplace | ssoReplaceAll);
  if (anzahl > 0) {
    if (StatusBar)
      StatusBar->SetPanelText(4, ersetzt ? QString::number(anzahl) + QStringLiteral(" mal ersetzt : ") + FindText
                                         : QStringLiteral("Suchtext gefunden!"));
  } else {
    Beep();
    if (StatusBar)
      StatusBar->SetPanelText(4, ersetzt ? QStringLiteral("Suchtext nicht ersetzt!")
                                         : QStringLiteral("Suchtext nicht gefunden!"));
    const TBufferCoord b = Sender->BlockBegin(), e = Sender->BlockEnd();
    const TBufferCoord p = rueckwaerts ? b : e;
    Sender->SetSelection(p, p);
  }
  return anzahl;
}

void TSynEditDataModule1::SynEditReplaceText(TSynEdit* Sender, const QString& ASearch, const QString& AReplace,
                                             int Line, int Column, TSynReplaceAction& Action, const QRect& Monitor) {
  if (ASearch == AReplace) {
    Action = raSkip;
    return;
  }
  QPoint pos;
  if (ConfirmReplaceDialog) {
    pos = ConfirmReplaceDialog->pos();
  } else {
    ConfirmReplaceDialog = new TConfirmReplaceDialog;
    const QPoint ecke = Sender ? Sender->mapToGlobal(QPoint(0, 0)) : QPoint();
    pos = QPoint(qMax(kDialogMindestPos, ecke.x() - ConfirmReplaceDialog->width() - kDialogAbstand),
                 qMax(kDialogMindestPos, ecke.y() - ConfirmReplaceDialog->height() - kDialogAbstand));
  }
  APosReplaceDialog = pos;
  ConfirmReplaceDialog->PrepareShow(pos.x(), pos.y(), ASearch, Monitor);
  const int ergebnis = ErsetzenDialogZeigen ? ErsetzenDialogZeigen(*ConfirmReplaceDialog) : ConfirmReplaceDialog->exec();
  switch (ergebnis) {
    case mrYes: Action = raReplace; break;
    case mrNo: Action = raSkip; break;
    case mrYesToAll: Action = raReplaceAll; break;
    default: Action = raCancel; break;
  }
}
