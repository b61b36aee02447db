/*
 * Holds list logic without widgets: the search for a first letter, the info tip, the status line
 * of a folder list and the building of name filters. The functions keep no state apart from one
 * shared MIME database; callers pass in rows, flags and texts and get back an index, a yes or no,
 * or a finished string.
 */
#include "docmanager/DokuListen.h"

#include "common/Doku_VAR.h"
#include "common/Mil_VAR.h"

#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

namespace {
QChar gefaltet(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }
bool beginntMit(const QString& name, QChar taste) { return !name.isEmpty() && gefaltet(name[0]) == gefaltet(taste); }
} // namespace

bool IstSuchTaste(QChar t) {
  return t == u'.' || (t >= u'0' && t <= u'9') || (t >= u'A' && t <= u'Z') || (t >= u'a' && t <= u'z');
}

int ErstbuchstabenSuche(const QStringList& namen, int fokus, QChar taste) {
  const int n = int(namen.size());
  if (n == 0) return -1;
  const int bezug = fokus >= 0 && fokus < n ? fokus : 0;
  // For Abc, Bcd, Axy and key a, focus 0 starts at 1 and finds 2; focus 2 starts at 3, so the
  // second loop wraps to 0.
  const int start = beginntMit(namen[bezug], taste) ? bezug + 1 : 0;
  for (int i = start; i < n; ++i)
    if (beginntMit(namen[i], taste)) return i;
  for (int i = 0; i < n; ++i)
    if (beginntMit(namen[i], taste)) return i;
  return -1;
}

QString InfoTipp(const QString& pfad) {
  const QFileInfo fi(pfad);
  if (!fi.exists()) return {};
  static const QMimeDatabase mime;
  QString typ = fi.isDir() ? QStringLiteral("Dateiordner") : mime.mimeTypeForFile(fi).comment();
  // A type without a description falls back to the upper-cased suffix.
  if (typ.isEmpty()) typ = fi.suffix().toUpper() + QStringLiteral("-Datei");
  QString tipp = QStringLiteral("Typ: ") + typ;
  if (!fi.isDir())
    tipp += QStringLiteral("\nGr\u00f6\u00dfe: ") + ZahlMitTausendern(double(fi.size()) / 1024.0, 1) + QStringLiteral(" KB");
  tipp += QStringLiteral("\n\u00c4nderungsdatum: ") + fi.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
  return tipp;
}

QString OrdnerListeStatusText(int liste, const OrdnerListenZustand& z) {
  const int n = z.zeilen - 2;
  QString a, b;
  if (z.fokus < 0 || z.markiert.isEmpty()) {
    a = QString::number(n) + QStringLiteral(" Objekt(e)");
    if (!z.freierSpeicher.isEmpty()) a += QStringLiteral("  ") + z.freierSpeicher;
  } else {
    // Back rows among the selection; they are left out of the marked count.
    const int k = int(z.markiert.contains(0)) + int(z.markiert.contains(1));
    if (z.fokus == 0 && z.markiert.contains(0))
      a = QString::number(n) + QStringLiteral(" Objekt(e) | Zeile: Ordner zur\u00fcck");
    else if (z.fokus == 1 && z.markiert.contains(1))
      a = QString::number(n) + QStringLiteral(" Objekt(e) | Zeile: Hauptebene zur\u00fcck");
    // An empty a means no back row is both focused and selected, so the text becomes a position:
    // row 4 of 12 gives Objekt 3 von 10.
    if (a.isEmpty()) b = QStringLiteral(" von ") + QString::number(n);
    const int echte = int(z.markiert.size()) - k;
    if (echte > 1) b += QStringLiteral("  (") + QString::number(echte) + QStringLiteral(" markiert)");
    // value() gives an empty text for a missing column, which is skipped.
    if (z.markiert.size() == 1 && k == 0)
      for (int spalte : {3, 1, 5, 2})
        if (!z.einzelTexte.value(spalte).isEmpty()) b += QStringLiteral(" | ") + z.einzelTexte.value(spalte);
    if (a.isEmpty()) a = QStringLiteral("Objekt ") + QString::number(z.fokus + 1 - 2);
  }
  return QStringLiteral("Dateien/Ordner(#") + QString::number(liste) + QStringLiteral("): ") + a + b;
}

QString ErstelleFilterAusEndungen(const QString& text) {
  if (text.isEmpty()) return {};
  QString t = text;
  // The added comma leaves one empty piece at the end, which the loop skips: TXT,PDF becomes
  // *.TXT;*.PDF;
  if (!t.endsWith(u',')) t += u',';
  QString aus;
  const QStringList teile = t.split(u',');
  for (int i = 0; i + 1 < teile.size(); ++i) aus += QStringLiteral("*.") + teile[i] + u';';
  return aus;
}

bool IstVerboteneEndungsTaste(QChar c) { return QStringLiteral("./:<>\\|").contains(c); }

QString DateiTypFilterString(const bool (&flags)[10], const QString& eigeneEndungen) {
  // Flag 1 overrides everything; without it, flag 2 must be set before flags 3 to 9 count.
  if (flags[1]) return FilterAlle;
  if (!flags[2]) return {};
  QString s;
  const QString* kinds[] = {&FilterText, &FilterBild, &FilterPDF, &FilterDokumente, &FilterMedia, &FilterArchiv};
  for (int i = 0; i < 6; ++i)
    if (flags[3 + i]) s += *kinds[i];
  if (flags[9]) s += ErstelleFilterAusEndungen(eigeneEndungen.toUpper());
  return s;
}

QString DateiTypFilterText(const bool (&flags)[10]) {
  QString t;
  for (int i = 1; i <= 9; ++i) t += flags[i] ? u'J' : u'N';
  return t;
}
