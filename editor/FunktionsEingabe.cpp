/*
 * Holds the rules for typed input: a filter for single keys, a check for a finished field, helpers
 * for list entries and the assembly of the final text. The key filter looks at one character
 * without its surroundings, so "1-2" can be typed into a number field and is caught by
 * PruefeEingabeText. BaueFunktionsEingabe does not repeat that check; it judges whether rows are
 * filled, not whether their values are valid.
 */
#include "editor/FunktionsEingabe.h"

#include "common/Mil_VAR.h"

#include <cmath>

namespace {

bool istSteuerTaste(QChar c) {
  const ushort u = c.unicode();
  return u == 3 || u == 8 || u == 22 || u == 24 || u == 26;
}

bool istZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

bool erlaubt(int typ, QChar c) {
  if (istSteuerTaste(c)) return true;
  switch (typ) {
    case 0: case 4: case 6:
      return istZiffer(c) || c == u',' || c == u'-' || c == u'.';
    case 1: case 3:
      return istZiffer(c) || c == u'-';
    case 2:
      return istZiffer(c);
    case 5:
      return istZiffer(c) || c == u',' || c == u'.';
    case 7:
      return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    default:
      return true;
  }
}

}  // namespace

QChar FilterEingabeTaste(int typ, QChar taste, bool kommaAlsPunkt) {
  if (typ < 0 || typ > 7) return taste;
  // Replaced before the type is tested, so a whole-number type still refuses the resulting point.
  if (kommaAlsPunkt && taste == u',') taste = u'.';
  return erlaubt(typ, taste) ? taste : QChar();
}

QString PruefeEingabeText(int typ, const QString& text) {
  if (typ < 0 || typ > 7 || text.isEmpty()) return {};
  QString zahl = text;
  const qsizetype komma = zahl.indexOf(u',');
  // Just the first comma becomes a point, so "1,5" is read as 1.5 while "1,2,3" fails as a number.
  if (komma >= 0) zahl[komma] = u'.';
  bool ok = false;
  const double wert = zahl.toDouble(&ok);
  ok = ok && std::isfinite(wert);
  if (typ <= 6 && !ok) return QStringLiteral("Eingabe ist keine Zahl!");
  if ((typ == 2 || typ == 5) && (!ok || wert < 0)) return QStringLiteral("Eingabe ist nicht Positiv!");
  if ((typ == 3 || typ == 6) && (!ok || wert > 0)) return QStringLiteral("Eingabe ist nicht Negativ!");
  // Looks at the original text, so "5,0" is refused although its value is whole. Zero passes both
  // sign checks above.
  if (typ >= 1 && typ <= 3 && (text.contains(u',') || text.contains(u'.')))
    return QStringLiteral("Eingabe ist keine Ganze Zahl!");
  return {};
}

QString GebeComboBoxXWert(const QString& eintrag) {
  const qsizetype p = eintrag.indexOf(QStringLiteral(" ("));
  return p < 0 ? eintrag : eintrag.left(p);
}

int SucheComboBoxXIndexOf(const QStringList& eintraege, const QString& stri) {
  for (int i = 0; i < eintraege.size(); ++i)
    if (eintraege[i].startsWith(stri)) return i;
  return -1;
}

QStringList AuswahlListenEintraege(const QList<QPair<QString, QString>>& zeilen, bool muss) {
  QStringList e;
  if (!muss) e.append(QString());
  for (const auto& [wert, bem] : zeilen)
    if (!wert.isEmpty() || !bem.isEmpty()) e.append(wert + QStringLiteral(" (") + bem + u')');
  return e;
}

QString TEingabeErgebnis::Vorschau() const { return u'"' + WandleZeilenumbruecheInLeerzeichen(Text) + u'"'; }
QString TEingabeErgebnis::ErgebnisString() const { return ZeilenumbruchDekodieren(Text); }

TEingabeErgebnis BaueFunktionsEingabe(const QString& befehl, const QList<TEingabeZeile>& zeilen, bool textBlock) {
  TEingabeErgebnis e;
  bool irgendeinWert = false;
  for (const TEingabeZeile& z : zeilen) {
    if (z.IstListe) continue;
    if (!z.Text.isEmpty()) {
      e.Text += z.Beginn + z.Text + z.Ende;
      irgendeinWert = true;
    } else if (z.Muss) {
      e.Vollstaendig = false;
    }
    // One editable row is enough to clear AlleFest; it stays true when all rows are read-only
    // edits, or when there are none.
    if (!z.NurLesen) e.AlleFest = false;
  }
  bool listeOffen = false;
  for (const TEingabeZeile& z : zeilen) {
    if (!z.IstListe) continue;
    if (!z.Text.isEmpty()) e.Text += z.Beginn + GebeComboBoxXWert(z.Text) + z.Ende;
    // A mandatory list counts as filled once an entry is selected and the drop-down is closed
    // again.
    if ((!z.ListeGewaehlt || z.ListeOffen) && z.Muss) e.Vollstaendig = false;
    // A list the user can still choose from waits for the user.
    e.AlleFest = false;
    irgendeinWert = irgendeinWert || z.ListeGewaehlt;
    listeOffen = listeOffen || z.ListeOffen;
  }
  if (!irgendeinWert || listeOffen) e.Vollstaendig = false;
  if (!textBlock) e.Text.prepend(befehl);
  return e;
}
