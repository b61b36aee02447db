// Search and replace of the editor services module, for every editor window.
#include "editor/SynEditDataModule.h"

#include "editor/StatusBar.h"
#include "editor/SynEditSearch.h"
#include "editor/dlgConfirmReplace.h"
#include "platform/Dialoge.h"

#include <QRect>

namespace {

// Margin of the confirmation to the editor's corner and to the screen edge.
constexpr int kDialogAbstand = 15;
constexpr int kDialogMindestPos = 10;

struct Treffer {
  int pos = -1;  // 0-based in the line
  int laenge = 0;
};

// The first match of the line at or after ab (forward), or the last one ending
// at or before bis (backward).
Treffer FindeInZeile(TSynEditSearchCustom& engine, const QString& zeile, bool rueckwaerts, int ab, int bis) {
  const int n = engine.FindAll(zeile);
  Treffer t;
  for (int i = 0; i < n; ++i) {
    const int p = engine.Results(i) - 1, l = engine.Lengths(i);
    if (!rueckwaerts) {
      if (p >= ab) return {p, l};
    } else if (p + l <= bis && (p < bis || l == 0)) {
      t = {p, l};
    }
  }
  return t;
}

} // namespace

int TSynEditDataModule1::SearchReplaceSynEdit(TSynEdit* Sender, TStatusBar* StatusBar, const QString& FindText,
                                             const QString& ReplaceText, TSynSearchOptions Options1) {
  if (!Sender) return 0;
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
