/*
 * Passes dialog requests on to one replaceable service object and holds the rules that need no
 * window: which button answers by default or on Esc, how a file name gets its extension, how a
 * filter is rewritten for Qt. The message short forms fill a Nachricht and give it to the current
 * service, whose zeige returns the answer. Until setzeDialoge installs another service, a built-in
 * one logs the text and answers at once. The current service and the help callback are shared by
 * the whole program and have no lock.
 */
#include "platform/Dialoge.h"

#include <QtGlobal>

// Takes a single button, not a set: Ja | Nein matches no case and gives the empty text.
QString KnopfText(int knopf) {
  // Captions as the dialogs have always shown them.
  switch (knopf) {
    case dlg::Ja: return QStringLiteral("&Ja");
    case dlg::Nein: return QStringLiteral("&Nein");
    case dlg::OK: return QStringLiteral("OK");
    case dlg::Abbrechen: return QStringLiteral("Abbrechen");
    case dlg::Abbruch: return QStringLiteral("&Abbrechen");
    case dlg::Wiederholen: return QStringLiteral("&Wiederholen");
    case dlg::Ignorieren: return QStringLiteral("&Ignorieren");
    case dlg::Alle: return QStringLiteral("&Alle");
    case dlg::NeinFuerAlle: return QStringLiteral("N&ein f\u00fcr alle");
    case dlg::JaFuerAlle: return QStringLiteral("Ja f\u00fcr &alle");
    case dlg::Hilfe: return QStringLiteral("&Hilfe");
    case dlg::Schliessen: return QStringLiteral("&Schlie\u00dfen");
    default: return {};
  }
}

int StandardAntwort(const Nachricht& n) {
  // Free buttons win over knoepfe, and a negative standard counts as the first. Index 2 gives
  // 65536 + 2 = 65538, beyond the bits of the standard buttons.
  if (!n.freieKnoepfe.isEmpty()) return dlg::FreierKnopf + qMax(0, n.standard);
  if (n.standard) return n.standard;
  // The lowest bit wins, so the order of the enum decides: Nein | Abbrechen (2 | 8) answers Nein.
  for (int bit = 0; bit < 16; ++bit)
    if (n.knoepfe & (1 << bit)) return 1 << bit;
  return dlg::Kein;
}

int EscapeKnopf(int knoepfe, int behalten) {
  if (behalten != dlg::Kein && (knoepfe & behalten)) return behalten;
  // The order is the rank: with Nein and Abbrechen both in the set Esc gives Abbrechen, with OK
  // alone it gives Kein.
  for (const int k : {dlg::Abbruch, dlg::Abbrechen, dlg::Nein})
    if (knoepfe & k) return k;
  return dlg::Kein;
}

int EscapeAntwort(const Nachricht& n) {
  // An index outside the list, such as the preset -1, gives Kein instead of a number that stands
  // for no button.
  if (!n.freieKnoepfe.isEmpty())
    return n.escapeKnopf >= 0 && n.escapeKnopf < n.freieKnoepfe.size() ? dlg::FreierKnopf + n.escapeKnopf : dlg::Kein;
  return EscapeKnopf(n.knoepfe, n.behaltenKnopf);
}

QString MitEndung(const QString& datei, const QString& endung) {
  // Without a slash lastIndexOf gives -1, so the name starts at 0. Points in folder names before
  // it are not taken for an extension.
  const qsizetype anfang = datei.lastIndexOf(u'/') + 1;
  qsizetype ende = datei.size();
  // Points at the end name no extension: they give way to it.
  while (ende > anfang && datei[ende - 1] == u'.') --ende;
  if (endung.isEmpty() || ende == anfang) return datei;
  // Holds only when no points were cut from the end: "a.b" stays, while "a.b." with CNC goes on
  // and becomes "a.b.CNC".
  if (ende == datei.size() && QStringView(datei).mid(anfang).contains(u'.')) return datei;
  return datei.left(ende) + u'.' + endung;
}

QString EndungDesFilters(const QString& qtFilter) {
  const qsizetype a = qtFilter.lastIndexOf(u'(');
  const qsizetype e = qtFilter.lastIndexOf(u')');
  // The last pair of parentheses counts, so the text before it may have its own; without a pair
  // the whole entry is read as masks.
  const QString masken = a >= 0 && e > a ? qtFilter.mid(a + 1, e - a - 1) : qtFilter;
  const QString maske = masken.trimmed().section(u' ', 0, 0);
  if (!maske.startsWith(QLatin1String("*.")) || maske.size() < 3) return {};
  const QString endung = maske.mid(2);
  // A second point gives none either: "*.tar.gz" yields the empty text.
  for (const QChar c : endung)
    if (c == u'*' || c == u'?' || c == u'[' || c == u'.') return {};
  return endung;
}

bool DialogService::eingabe(const QString&, const QString&, QString&) { return false; }
bool DialogService::passwortEingabe(const QString& titel, const QString& frage, QString& wert) {
  // Goes through the virtual eingabe, so a service that overrides only that one gets password
  // questions too.
  return eingabe(titel, frage, wert);
}
QString DialogService::oeffneDatei(const QString&, const QString&, const QString&) { return {}; }
QStringList DialogService::oeffneDateien(const QString&, const QString&, const QString&) { return {}; }
QString DialogService::speichereDatei(const QString&, const QString&, const QString&) { return {}; }
QString DialogService::speichereDatei(const QString& titel, const QString& start, const QString& filter, int&,
                                      Ueberschreiben) {
  // A service with only the three-argument form is reached here as well; typ then stays as the
  // caller set it.
  return speichereDatei(titel, start, filter);
}
bool DialogService::waehleVerzeichnis(const QString&, QString&) { return false; }
void DialogService::piep() {}

namespace {
class OhneDialoge final : public DialogService {
public:
  int zeige(Nachricht& n) override {
    qWarning("%s", qPrintable(n.text));
    return StandardAntwort(n);
  }
};
OhneDialoge g_ohne;
// Never null, so dialoge() can dereference it without a check.
DialogService* g_dialoge = &g_ohne;

std::function<void(int)>& hilfeAnzeige() {
  static std::function<void(int)> anzeige;
  return anzeige;
}
} // namespace

void setzeHilfeAnzeige(std::function<void(int kontext)> anzeige) { hilfeAnzeige() = std::move(anzeige); }
void ZeigeHilfe(int kontext) {
  if (kontext != 0 && hilfeAnzeige()) hilfeAnzeige()(kontext);
}

DialogService& dialoge() { return *g_dialoge; }
// Only the pointer is kept: the service must outlive its use here, and whoever made it still owns
// it.
void setzeDialoge(DialogService* d) { g_dialoge = d ? d : &g_ohne; }

int MessageDlg(const QString& text, dlg::Typ typ, int knoepfe, int hilfeKontext) {
  Nachricht n;
  n.text = text;
  n.typ = typ;
  n.knoepfe = knoepfe;
  n.hilfeKontext = hilfeKontext;
  return dialoge().zeige(n);
}

int MessageBoxText(const QString& text, const QString& titel, dlg::Typ typ, int knoepfe) {
  Nachricht n;
  n.text = text;
  n.titel = titel;
  n.typ = typ;
  n.knoepfe = knoepfe;
  return dialoge().zeige(n);
}

void ShowMessage(const QString& text) { MessageDlg(text, dlg::Typ::Eigene, dlg::OK); }

bool InputQuery(const QString& titel, const QString& frage, QString& wert) {
  return dialoge().eingabe(titel, frage, wert);
}

void Beep() { dialoge().piep(); }

QString DateiFilterFuerQt(const QString& filter) {
  if (!filter.contains(u'|')) return filter;
  const QStringList teile = filter.split(u'|');
  QStringList aus;
  // Texts and masks come in pairs and a last piece without a partner is dropped: "CNC|*.cnc;*.nc|"
  // gives "CNC (*.cnc *.nc)".
  for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
    QString text = teile[i].trimmed();
    // Qt reads the masks from the parentheses: the mask part decides, not the text.
    if (const qsizetype k = text.indexOf(u'('); k >= 0) text = text.left(k).trimmed();
    QString masken = teile[i + 1].trimmed();
    masken.replace(u';', u' ');
    // "*.*" means every file, also those without a point in the name.
    if (masken == QLatin1String("*.*")) masken = QStringLiteral("*");
    aus << text + QStringLiteral(" (") + masken + u')';
  }
  return aus.join(QStringLiteral(";;"));
}
