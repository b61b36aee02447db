#include "transfer/ProgrammName.h"

#include "settings/MaschinenEinstellungen.h"
#include "common/DateiVorlage.h"
#include "common/Mil_VAR.h"
#include "common/SteuerzeichenText.h"
#include "port/DateinameImOrdner.h"
#include "transfer/HurcoKonvertierung.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

const QString kUnerlaubteDateinamenZeichen = QStringLiteral("\"*/:<>?\\|");

namespace {

constexpr qsizetype kMaxNameZeichen = 255;
constexpr qsizetype kMaxNameBytes = 255;  // NAME_MAX of the usual Linux file systems

const QString kFehler103 = QStringLiteral("Fehler (103) Sichern");
const QString kFehlerErmitteln = QStringLiteral("Fehler beim ermitteln des Dateinamens! ");
const QString kFehlerErmittelnHurco = QStringLiteral("Fehler beim ermitteln des Hurco Dateinamens! ");

// Upper case one character at a time, so that positions in the upper-cased
// text are those of the original ("ß" stays one character).
QString GrossJeZeichen(const QString& s) {
  QString aus = s;
  for (QChar& c : aus) c = c.toUpper();
  return aus;
}

QString TrimmeSteuerzeichen(QStringView s) {
  qsizetype a = 0, e = s.size();
  while (a < e && s[a].unicode() <= u' ') ++a;
  while (e > a && s[e - 1].unicode() <= u' ') --e;
  return s.mid(a, e - a).toString();
}

struct MarkerFund {
  QString text;
  qsizetype anfang = 0;  // 1-based, first character behind the begin marker; 0 not found
  qsizetype ende = -1;   // length of the text in the window; -1 end marker missing
};

// The text between a begin marker (Begin, else Begin2) and an end marker (Ende,
// else Ende2) that lies in the window behind the begin marker.
MarkerFund MarkerSuche(QStringView daten, const QString& begin, const QString& begin2, const QString& ende,
                       const QString& ende2, const TransferUmgebung& u) {
  MarkerFund f;
  QString marker = SuchMarker(begin, u);
  qsizetype p = FindeGross(daten, marker, 0, u.Nachrichten);
  if (p < 0 && !begin2.isEmpty()) {
    marker = SuchMarker(begin2, u);
    p = FindeGross(daten, marker, 0, u.Nachrichten);
  }
  if (p < 0) return f;
  f.anfang = p + marker.size() + 1;
  const QStringView fenster = daten.mid(p + marker.size(), kMarkerFenster);
  qsizetype e = FindeGross(fenster, SuchMarker(ende, u));
  if (e < 0 && !ende2.isEmpty()) e = FindeGross(fenster, SuchMarker(ende2, u));
  f.ende = e;
  if (e > 0) f.text = TrimmeSteuerzeichen(fenster.left(e));
  return f;
}

// Windows drops a trailing point of a file name; "." as save extension means none.
QString MitEndung(const QString& name, const QString& endung) {
  return endung == QLatin1String(".") ? name : name + endung;
}

QString FehlerText(const QString& pfad, const QString& name) {
  if (pfad.isEmpty() || name.isEmpty()) return kFehlerErmitteln + pfad + name;
  return kFehlerErmitteln + pfad + u'\\' + name;
}

bool Abgelehnt(const QString& meldung, const TransferUmgebung& u) {
  u.meldeFehler(kFehler103, meldung);
  return false;
}

// Steps shared by both paths: template, save extension, a folder the template
// builds, and the safe form of name and folder.
bool NameAusVorlage(QString& DateiName, QString& DateiPfad, const NamensRegeln& r, const TransferUmgebung& u) {
  DateiName = MitEndung(ErweitereDateinamenVorlage(r.DateinameModifizierung, DateiName, false), r.DatenEXTSichern);
  const qsizetype t = qMax(DateiName.lastIndexOf(u'\\'), DateiName.lastIndexOf(u'/'));
  if (t >= 0) {
    DateiPfad += QStringLiteral("\\") + DateiName.left(t);
    DateiName = DateiName.mid(t + 1);
  }
  QString normiert;
  const bool nameSicher = !DateiName.isEmpty() && DateiName != u"." && DateiName != u".." &&
                          !DateiName.contains(QChar(0)) && QFile::encodeName(DateiName).size() <= kMaxNameBytes;
  if (!nameSicher || !NormiereFremdenPfad(DateiPfad, normiert)) return Abgelehnt(FehlerText(DateiPfad, DateiName), u);
  DateiPfad = normiert;
  return true;
}

// The name in the head of a program of the common controls, for data in which
// the configured name markers find no begin marker: the default markers know
// only one form, and any other program would never be saved under its name.
// anfang: 1-based position of the name, laenge: its length.
QString NameAusProgrammkopf(QStringView daten, qsizetype& anfang, qsizetype& laenge) {
  static const QRegularExpression kKoepfe[] = {
      // %_N_TEIL1_MPF (also subprograms)
      QRegularExpression(QStringLiteral(R"(%_N_(\w+?)_(?:MPF|SPF)\b)"), QRegularExpression::CaseInsensitiveOption),
      // 0 BEGIN PGM 1234 MM
      QRegularExpression(QStringLiteral(R"(\bBEGIN\s+PGM\s+(\S+)\s+(?:MM|INCH)\b)"),
                         QRegularExpression::CaseInsensitiveOption),
      // O2000 (WELLE) at the start of a line, after the tape start "%" if any; the
      // editor hands its lines joined by the line end in its hex text ("Š0D").
      QRegularExpression(QStringLiteral(R"((?:^|[\r\n]|)") + SZZeichen + QStringLiteral(R"(0[aAdD])[ \t%]*(O\d{1,8})(?=[\s(;)") +
                         SZZeichen + QStringLiteral(R"(]|$))")),
  };
  // One character more than the head, to see whether a name at its end goes on.
  const QString kopf = daten.left(kProgrammkopfLaenge + 1).toString();
  for (const QRegularExpression& re : kKoepfe) {
    const QRegularExpressionMatch m = re.match(kopf);
    // A name that the head's limit cuts is not the program's name.
    if (!m.hasMatch() || m.capturedEnd(1) > kProgrammkopfLaenge) continue;
    anfang = m.capturedStart(1) + 1;
    laenge = m.capturedLength(1);
    return m.captured(1);
  }
  return QString();
}

bool NormalerWeg(QStringView daten, QString& DateiName, QString& DateiPfad, bool MitHandSichernLeer,
                 NamensRegeln& r, const TransferUmgebung& u, DateinamenPositionen& pos) {
  if (!r.BeginVerz.isEmpty() && !r.EndeVerz.isEmpty()) {
    const MarkerFund f = MarkerSuche(daten, r.BeginVerz, QString(), r.EndeVerz, QString(), u);
    pos.DateiVerzPosAnfang = f.anfang;
    pos.DateiVerzPosEnde = f.ende;
    if (!f.text.isEmpty()) DateiPfad = QStringLiteral("\\") + f.text;
  }
  const bool nameMarker = (!r.BeginName.isEmpty() || !r.BeginName2.isEmpty()) &&
                          (!r.EndeName.isEmpty() || !r.EndeName2.isEmpty());
  if (nameMarker) {
    const MarkerFund f = MarkerSuche(daten, r.BeginName, r.BeginName2, r.EndeName, r.EndeName2, u);
    pos.DateiNamePosAnfang = f.anfang;
    pos.DateiNamePosEnde = f.ende;
    DateiName = r.KanalModus ? f.text.toUpper() : f.text;
    if (f.anfang == 0) {
      DateiName = NameAusProgrammkopf(daten, pos.DateiNamePosAnfang, pos.DateiNamePosEnde);
      if (r.KanalModus) DateiName = DateiName.toUpper();
    }
  }
  if (MitHandSichernLeer && r.AutoHandSichern && DateiName.isEmpty() && r.BeginName.isEmpty() &&
      r.BeginName2.isEmpty() && r.EndeName.isEmpty() && r.EndeName2.isEmpty()) {
    DateiName = r.DatenEXTSichern;  // the dialog proposes the extension alone
    return true;
  }
  if (DateiName.isEmpty() || DateiName == r.DatenEXTSichern || !PruefeDateinamen(DateiName, true, r, u))
    return Abgelehnt(kFehlerErmitteln + DateiName, u);
  return NameAusVorlage(DateiName, DateiPfad, r, u);
}

bool HurcoWeg(const QString& daten, QString& DateiName, QString& DateiPfad, NamensRegeln& r,
              const TransferUmgebung& u, const THurcoZeichen& hurco, DateinamenPositionen& pos) {
  pos = {1, 1, 1, 1};
  DateiName = HurcoDateiname(hurco, daten, r.DatenEXTSichern);
  if (DateiName.isEmpty() || DateiName == r.DatenEXTSichern || !PruefeDateinamen(DateiName, true, r, u)) {
    if ((r.BeginName.isEmpty() && r.BeginName2.isEmpty()) || (r.EndeName.isEmpty() && r.EndeName2.isEmpty()))
      return Abgelehnt(kFehlerErmittelnHurco + DateiName, u);
    const MarkerFund f = MarkerSuche(daten, r.BeginName, r.BeginName2, r.EndeName, r.EndeName2, u);
    DateiName = f.anfang > 0 ? f.text + r.DatenEXTSichern : QString();
    if (!r.KanalModus) DateiName = DateiName.toUpper();
    if (DateiName.isEmpty() || DateiName == r.DatenEXTSichern || !PruefeDateinamen(DateiName, true, r, u))
      return Abgelehnt(kFehlerErmitteln + DateiName, u);
  }
  if (r.HurcoVerzeichnisErmitteln) DateiPfad = HurcoVerzeichnis(hurco, daten, DateiName);
  DateiName = DateinameOhneExt(DateiName, false);
  return NameAusVorlage(DateiName, DateiPfad, r, u);
}

} // namespace

QString SuchMarker(const QString& marker, const TransferUmgebung& u) {
  return marker.isEmpty() ? QString() : u.wandleHex(GrossJeZeichen(marker));
}

namespace {
// QChar::toUpper, with the characters of received data looked up in a table:
// a program without a marker is searched to its end.
inline char16_t gross(char16_t c) {
  static const auto tabelle = [] {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = QChar(char16_t(i)).toUpper().unicode();
    return t;
  }();
  return c < 256 ? tabelle[c] : QChar(c).toUpper().unicode();
}
} // namespace

// A marker's first character is found by searching the text for each of these.
std::vector<char16_t> GrossVarianten(char16_t g) {
  using Paar = std::pair<char16_t, char16_t>;  // upper case, code unit
  static const auto paare = [] {
    std::vector<Paar> p;
    p.reserve(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) p.emplace_back(gross(char16_t(c)), char16_t(c));
    std::sort(p.begin(), p.end());
    return p;
  }();
  const auto [von, bis] =
      std::equal_range(paare.begin(), paare.end(), Paar{g, 0}, [](const Paar& a, const Paar& b) { return a.first < b.first; });
  std::vector<char16_t> v;
  for (auto it = von; it != bis; ++it) v.push_back(it->second);
  return v;
}

qsizetype FindeGross(QStringView text, QStringView marker, qsizetype ab, const std::function<void()>& zwischendurch) {
  if (marker.isEmpty()) return -1;
  const qsizetype letzte = text.size() - marker.size();
  ab = qMax<qsizetype>(ab, 0);
  if (ab > letzte) return -1;
  // A program without the marker is searched to its end: the candidates for
  // the first character come from the library's vectorised character search,
  // one position per variant that only moves forward. The search goes a block
  // at a time: a variant that does not occur (the lower case of an NC text)
  // would otherwise be sought to the end of a reception for every program in it.
  // Zwischendurch runs after 4M characters or 10 ms, whichever comes first:
  // on a busy machine a few megabytes can take longer than a user waits.
  constexpr qsizetype kBlock = 1 << 16;
  constexpr int kBloeckeBisZwischendurch = 64;
  constexpr qint64 kMsBisZwischendurch = 10;
  int bloecke = 0;
  const std::vector<char16_t> varianten = GrossVarianten(marker[0].unicode());
  QElapsedTimer seitZwischendurch;
  if (zwischendurch) seitZwischendurch.start();
  const size_t anzahl = varianten.size();
  std::vector<qsizetype> naechste(anzahl);
  const char16_t* z = text.utf16();
  for (qsizetype von = ab; von <= letzte; von += kBlock) {
    // Never before the first block: a short text is searched without a pass of the events.
    if (zwischendurch && von > ab &&
        (++bloecke >= kBloeckeBisZwischendurch || seitZwischendurch.elapsed() >= kMsBisZwischendurch)) {
      zwischendurch();
      bloecke = 0;
      seitZwischendurch.start();
    }
    // The starts of this block; a match may reach beyond it.
    const QStringView starts = text.mid(von, qMin(kBlock, letzte + 1 - von));
    for (size_t j = 0; j < anzahl; ++j) naechste[j] = starts.indexOf(QChar(varianten[j]));
    for (;;) {
      size_t j = anzahl;
      for (size_t k = 0; k < anzahl; ++k)
        if (naechste[k] >= 0 && (j == anzahl || naechste[k] < naechste[j])) j = k;
      if (j == anzahl) break;
      const qsizetype i = von + naechste[j];
      qsizetype k = 1;
      while (k < marker.size() && gross(z[i + k]) == marker[k].unicode()) ++k;
      if (k == marker.size()) return i;
      naechste[j] = starts.indexOf(QChar(varianten[j]), naechste[j] + 1);
    }
  }
  return -1;
}

NamensRegeln NamensRegelnAus(const MachineSettings& e) {
  NamensRegeln r;
  r.AutoDateiname = e.F.AutoDateiname;
  r.AutoHandSichern = e.U.AutoHandSichern;
  r.HurcoDateinameErmitteln = e.U.HurcoDateinameErmitteln;
  r.HurcoVerzeichnisErmitteln = e.U.HurcoVerzeichnisErmitteln;
  r.BeginVerz = e.U.BeginVerz;
  r.EndeVerz = e.U.EndeVerz;
  r.BeginName = e.U.BeginName;
  r.BeginName2 = e.U.BeginName2;
  r.EndeName = e.U.EndeName;
  r.EndeName2 = e.U.EndeName2;
  r.DateinameModifizierung = e.U.DateinameModifizierung;
  r.DatenEXTSichern = e.F.DatenEXTSichern;
  r.DateinameUZEntfernen = e.U.DateinameUZEntfernen;
  r.DateinameUZErsetzen = e.U.DateinameUZErsetzen;
  return r;
}

bool PruefeDateinamen(QString& Name, bool Meldung, NamensRegeln& Regeln, const TransferUmgebung& Umgebung) {
  if (Regeln.DateinameUZErsetzen.isEmpty()) Regeln.DateinameUZErsetzen = QStringLiteral("_");
  if (Name.size() > kMaxNameZeichen) throw std::length_error("Dateiname zu lang");
  for (QChar& c : Name) {
    if (!kUnerlaubteDateinamenZeichen.contains(c)) continue;
    if (Regeln.DateinameUZEntfernen) {
      c = Regeln.DateinameUZErsetzen[0];
      continue;
    }
    if (Meldung)
      Umgebung.meldeFehler(kFehler103, QStringLiteral("Fehler, unerlaubte Zeichen / \\ ? \"  * : < > | im Dateinamen ") +
                                           Name);
    return false;
  }
  return true;
}

bool ErmittleDateinamen(const QString& EmpfDaten, QString& DateiName, QString& DateiPfad, bool MitHandSichernLeer,
                        NamensRegeln& Regeln, const TransferUmgebung& Umgebung, const THurcoZeichen* Hurco,
                        DateinamenPositionen* Positionen) {
  // The search lets the window's events run, which may change or clear the
  // caller's reception: this copy keeps the text being searched as it was.
  const QString daten = EmpfDaten;
  DateiName.clear();
  DateiPfad.clear();
  DateinamenPositionen pos;
  bool ok = true;
  try {
    if (!Regeln.AutoDateiname && !Regeln.AutoHandSichern) {
      ok = true;
    } else if (Regeln.HurcoDateinameErmitteln && Hurco) {
      ok = HurcoWeg(daten, DateiName, DateiPfad, Regeln, Umgebung, *Hurco, pos);
    } else {
      ok = NormalerWeg(daten, DateiName, DateiPfad, MitHandSichernLeer, Regeln, Umgebung, pos);
    }
  } catch (const std::exception&) {
    ok = Abgelehnt(FehlerText(DateiPfad, DateiName), Umgebung);
  }
  if (Positionen) *Positionen = pos;
  return ok;
}

QString ZielImEmpfangsordner(const QString& Empfangsordner, const QString& DateiPfad, const QString& DateiName) {
  if (DateiName.isEmpty() || DateiName.contains(u'/') || DateiName.contains(u'\\')) return QString();
  return PfadImOrdner(Empfangsordner, DateiPfad + u'/' + DateiName);
}
