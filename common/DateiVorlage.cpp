#include "common/DateiVorlage.h"

#include "common/Mil_VAR.h"
#include "platform/DelphiDatum.h"
#include "platform/Uhr.h"

#include <QStringView>
#include <stdexcept>

const QString kPlatzhalter = QStringLiteral("(%??%)");
const QString kFehlerDateinameAufbau = QStringLiteral("Fehler_Dateiname_Aufbau");

namespace {

constexpr int kMaxErsetzungenJeArt = 100;  // a template holds each placeholder at most this often
constexpr qsizetype kMaxRestZeichen = 1000; // characters kept behind a replaced placeholder
constexpr qsizetype kMaxParameterZeichen = 10;
constexpr int kGanzerRest = 1000;           // length of a COPY that names none

enum class Art { Ordner4in2, Dateiname, Gross, Klein, Copy, Datum, Kw, Replace };

struct Platzhalter {
  Art art;
  QString kopf;
  bool mitParameter;  // the span runs to the closing "%)"
};

const Platzhalter kPlatzhalterFolge[] = {
    {Art::Ordner4in2, QStringLiteral("(%ORDNER4in2%)"), false},
    {Art::Dateiname, QStringLiteral("(%DATEINAME%)"), false},
    {Art::Gross, QStringLiteral("(%UPPERCASE-DATEINAME%)"), false},
    {Art::Klein, QStringLiteral("(%LOWERCASE-DATEINAME%)"), false},
    {Art::Copy, QStringLiteral("(%COPY-DATEINAME"), true},
    {Art::Datum, QStringLiteral("(%DATUM"), true},
    {Art::Kw, QStringLiteral("(%KW%)"), false},
    {Art::Replace, QStringLiteral("(%REPLACE"), true},
};

// Index of the "%)" that closes a parameter placeholder. A wildcard inside the
// parameters ends in "%)" too; it does not close the placeholder, so that a
// REPLACE can carry one.
qsizetype ParameterEnde(const QString& t, qsizetype ab) {
  static const QString zu = QStringLiteral("%)");
  const qsizetype wildcardEnde = kPlatzhalter.size() - zu.size();
  for (qsizetype p = ab;;) {
    const qsizetype e = t.indexOf(zu, p);
    if (e < 0) return -1;
    if (e - wildcardEnde >= ab && QStringView(t).mid(e - wildcardEnde, kPlatzhalter.size()) == kPlatzhalter) {
      p = e + zu.size();
      continue;
    }
    return e;
  }
}

// ",A,B" -> A and B: the text after the first comma (at most 10 characters) is
// cut at its next comma; the second part is limited to 10 characters again.
void TeileParameter(const QString& parameter, QString& erster, QString& zweiter) {
  const QString p = parameter.mid(parameter.indexOf(u',') + 1, kMaxParameterZeichen);
  const qsizetype k = p.indexOf(u',');
  if (k < 0) {
    erster = p;
    zweiter.clear();
    return;
  }
  erster = p.left(k);
  zweiter = p.mid(k + 1, kMaxParameterZeichen);
}

int ZahlOderNull(const QString& text) {
  try {
    return TextZuGanzzahl(text);
  } catch (const std::exception&) {
    return 0;
  }
}

bool InAnfuehrung(const QString& s) { return s.startsWith(u'"'); }
// The text between the first and the last character of a quoted parameter.
QString Innen(const QString& s) { return s.size() < 2 ? QString() : s.mid(1, s.size() - 2); }

QString CopyWert(const QString& parameter, const QString& name) {
  QString ab, bis;
  TeileParameter(parameter, ab, bis);
  qsizetype start = 0;  // 1-based
  if (InAnfuehrung(ab)) {
    const QString such = Innen(ab);
    const qsizetype f = such.isEmpty() ? -1 : name.indexOf(such, 0, Qt::CaseInsensitive);
    start = f >= 0 ? f + 1 + such.size() : such.size();
  } else {
    start = ZahlOderNull(ab);
  }
  if (start < 1) start = 1;
  qsizetype laenge = 0;
  if (InAnfuehrung(bis)) {
    const QString such = Innen(bis);
    laenge = such.isEmpty() ? -1 : name.mid(start - 1).indexOf(such, 0, Qt::CaseInsensitive);
  } else {
    laenge = ZahlOderNull(bis);
  }
  if (laenge < 1) laenge = kGanzerRest;
  const QString wert = name.mid(start - 1, laenge);
  return wert.isEmpty() ? QStringLiteral("?") : wert;
}

QString KalenderwocheHeute() {
  const QString heute = uhr().jetzt().date().toString(QStringLiteral("dd.MM.yyyy"));
  try {
    return GebeKalenderwoche(heute).mid(3, 2);  // "yy/ww"
  } catch (const std::exception&) {
    return QString();
  }
}

} // namespace

QString ErweitereDateinamenVorlage(const QString& Vorlage, const QString& Dateiname, bool Pruefen) {
  if (Vorlage.isEmpty() || Vorlage == kPlatzhalterFolge[1].kopf) return Dateiname;
  QString t = Vorlage;
  for (const Platzhalter& ph : kPlatzhalterFolge) {
    int anzahl = 0;
    for (;;) {
      const qsizetype p = t.indexOf(ph.kopf);
      if (p < 0) break;
      qsizetype spanEnde = p + ph.kopf.size();
      QString parameter;
      if (ph.mitParameter) {
        const qsizetype e = ParameterEnde(t, spanEnde);
        if (e < 0) break;  // never closed: stays as written
        parameter = t.mid(spanEnde, e - spanEnde);
        spanEnde = e + 2;
      }
      if (++anzahl > kMaxErsetzungenJeArt) return Dateiname;
      QString wert;
      QString alt, neu;
      switch (ph.art) {
        case Art::Ordner4in2: {
          QString n = Dateiname;
          if (n.size() < 4) n = QString(4 - n.size(), u'0') + n;
          wert = n.left(2);
          break;
        }
        case Art::Dateiname: wert = Dateiname; break;
        case Art::Gross: wert = Dateiname.toUpper(); break;
        case Art::Klein: wert = Dateiname.toLower(); break;
        case Art::Copy: wert = CopyWert(parameter, Dateiname); break;
        case Art::Datum: wert = FormatDateTime(parameter, uhr().jetzt()); break;
        case Art::Kw: wert = KalenderwocheHeute(); break;
        case Art::Replace: TeileParameter(parameter, alt, neu); break;
      }
      t = t.left(p) + wert + t.mid(spanEnde, kMaxRestZeichen);
      if (ph.art == Art::Replace) t = PlatzhalterErsetzen(t, alt, neu);
    }
  }
  if (Pruefen && !DateinameGueltig(t)) return kFehlerDateinameAufbau;
  return t.isEmpty() ? Dateiname : t;
}

QString PlatzhalterErsetzen(const QString& Quelle, const QString& Muster, const QString& Ersatz) {
  if (Muster.isEmpty() || Quelle.isEmpty()) return Quelle;
  QString vor, nach;
  const qsizetype w = Muster.indexOf(kPlatzhalter);
  if (w < 0) {
    vor = Muster;
  } else if (w == 0) {
    vor = Muster.mid(kPlatzhalter.size());  // taken literally, even with a second wildcard
  } else {
    vor = Muster.left(w);
    nach = Muster.mid(w + kPlatzhalter.size());
  }
  if (vor.isEmpty()) return Quelle;
  qsizetype p = Quelle.indexOf(vor);
  if (p < 0) return Quelle;

  const QStringView quelle(Quelle);
  QString aus;
  aus.reserve(Quelle.size());
  qsizetype pos = 0;
  while (p >= 0) {
    qsizetype ende = p + vor.size();
    if (!nach.isEmpty()) {
      const qsizetype q = Quelle.indexOf(nach, ende);
      if (q < 0) break;  // a suffix that never comes leaves the rest as it is
      ende = q + nach.size();
    }
    aus.append(quelle.mid(pos, p - pos));
    aus.append(Ersatz);
    pos = ende;
    p = Quelle.indexOf(vor, pos);
  }
  aus.append(quelle.mid(pos));
  return aus;
}
