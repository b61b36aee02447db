#include "editor/EditSpeichern.h"

#include "common/SteuerzeichenText.h"
#include "common/DateiVorlage.h"
#include "common/Mil_VAR.h"
#include "editor/SynEditTextBuffer.h"
#include "transfer/HurcoKonvertierung.h"

#include <QFileInfo>

#include <algorithm>

namespace {
const QString kDQ = QStringLiteral("\"");
const QString kVorlagenOrdner = QStringLiteral("Vorlagen-Neu");

QString OhneSchraegstrich(QString s) {
  while (s.size() > 1 && (s.endsWith(u'/') || s.endsWith(u'\\'))) s.chop(1);
  return s;
}

QString Ordner(const QString& datei) { return QFileInfo(datei).path(); }

// Markers in the form the editor shows ("$" as the marker), no error log entry.
TransferUmgebung EditorUmgebung() {
  TransferUmgebung still;
  still.WandleHEXimStriNachStrimitSteuerzeichen = [](const QString& s) { return DollarStriToSZStri(s); };
  return still;
}

// Pieces of the search text are gathered to this size before they are searched.
constexpr qsizetype kAuszugStueck = 64 << 10;
// Stands between parts of the excerpt that do not meet: a noncharacter, which
// neither a program in the code page nor a marker holds.
constexpr char16_t kAuszugTrenner = 0xFFFF;
// The head as the detection reads it, with the character behind it that tells
// whether a name at its end is whole.
constexpr qsizetype kKopf = kProgrammkopfLaenge + 1;
} // namespace

TNamensAuszug::TNamensAuszug(const NamensRegeln& Regeln) {
  const TransferUmgebung u = EditorUmgebung();
  for (const QString* m : {&Regeln.BeginVerz, &Regeln.BeginName, &Regeln.BeginName2}) {
    const QString s = SuchMarker(*m, u);
    if (s.isEmpty()) continue;
    m_marker.push_back(s);
    m_rest = qMax(m_rest, s.size() + kMarkerFenster);
    for (size_t c = 0; c < m_ersteZeichen.size(); ++c)
      m_ersteZeichen[c] = m_ersteZeichen[c] || QChar(char16_t(c)).toUpper() == s[0];
  }
}

// A marker's first place counts once its window is complete, or at the text's
// end. One pass for all markers: only where a marker's first character stands
// are the markers compared.
void TNamensAuszug::Suche(bool ende) {
  const qsizetype n = m_puffer.size();
  const char16_t* z = reinterpret_cast<const char16_t*>(m_puffer.constData());
  std::vector<bool> gesucht(size_t(m_marker.size()));
  qsizetype offen = 0;
  for (qsizetype k = 0; k < m_marker.size(); ++k) {
    gesucht[size_t(k)] = !m_marker[k].isEmpty();
    offen += gesucht[size_t(k)] ? 1 : 0;
  }
  // The first character decides as in FindeGross; one outside the table (the
  // line end's marker sign stands in every line) is upper-cased here, as a
  // call of FindeGross for it costs two allocations.
  auto koennteAnfangen = [&](char16_t c) {
    if (c < m_ersteZeichen.size()) return m_ersteZeichen[c];
    const QChar g = QChar(c).toUpper();
    return std::any_of(m_marker.cbegin(), m_marker.cend(), [g](const QString& m) { return !m.isEmpty() && m[0] == g; });
  };
  for (qsizetype i = 0; i < n && offen > 0; ++i) {
    if (!koennteAnfangen(z[i])) continue;
    for (qsizetype k = 0; k < m_marker.size(); ++k) {
      QString& m = m_marker[k];
      if (!gesucht[size_t(k)] || FindeGross(QStringView(z + i, qMin(m.size(), n - i)), m) != 0) continue;
      gesucht[size_t(k)] = false;
      --offen;
      const qsizetype laenge = m.size() + kMarkerFenster;
      if (!ende && i + laenge > n) continue;  // stays in the kept rest
      m_teile.push_back({m_pufferAb + i, m_puffer.mid(i, laenge)});
      m.clear();
    }
  }
}

void TNamensAuszug::OhneAbwesende(const std::function<bool(const std::vector<char16_t>&)>& kommtVor) {
  for (QString& m : m_marker)
    if (!m.isEmpty() && !kommtVor(GrossVarianten(m[0].unicode()))) m.clear();
}

bool TNamensAuszug::SuchtNoch() const {
  return m_kopf.size() < kKopf ||
         std::any_of(m_marker.cbegin(), m_marker.cend(), [](const QString& m) { return !m.isEmpty(); });
}

bool TNamensAuszug::Nimm(QStringView Stueck) {
  // The head names the program when no marker does: the detection reads it too.
  if (m_kopf.size() < kKopf) m_kopf.append(Stueck.left(kKopf - m_kopf.size()));
  m_puffer.append(Stueck);
  if (m_puffer.size() < kAuszugStueck + m_rest) return true;
  Suche(false);
  const qsizetype weg = m_puffer.size() - m_rest;
  m_puffer.remove(0, weg);
  m_pufferAb += weg;
  return SuchtNoch();
}

QString TNamensAuszug::Text() {
  Suche(true);
  if (!m_kopf.isEmpty()) m_teile.push_back({0, m_kopf});
  std::sort(m_teile.begin(), m_teile.end(), [](const Teil& a, const Teil& b) { return a.ab < b.ab; });
  QString aus;
  qsizetype bis = -1;  // text position behind what the excerpt holds
  for (const Teil& t : m_teile) {
    if (t.ab > bis) {
      if (bis >= 0) aus += QChar(kAuszugTrenner);
      aus += t.text;
    } else if (t.ab + t.text.size() > bis) {
      aus += QStringView(t.text).mid(bis - t.ab);
    }
    bis = qMax(bis, t.ab + t.text.size());
  }
  return aus;
}

QString NamensSuchText(const QStringList& Zeilen, const QString& ZeilenEndeHex) {
  return Zeilen.join(DollarStriToSZStri(ZeilenEndeHex));
}

QString NamensSuchAuszug(const TSynEditStringList& Zeilen, const QString& ZeilenEndeHex, const NamensRegeln& Regeln) {
  TNamensAuszug auszug(Regeln);
  const QString trenner = DollarStriToSZStri(ZeilenEndeHex);
  // Most programs hold few of the markers: one whose first character stands
  // nowhere costs no walk over the lines.
  auszug.OhneAbwesende([&](const std::vector<char16_t>& anfaenge) {
    return std::any_of(anfaenge.cbegin(), anfaenge.cend(), [&](char16_t c) { return trenner.contains(QChar(c)); }) ||
           Zeilen.EnthaeltEines(anfaenge);
  });
  if (!auszug.SuchtNoch()) return auszug.Text();
  bool erste = true;
  Zeilen.FuerAlleZeilen([&](QStringView z) {
    if (!erste && !auszug.Nimm(trenner)) return false;
    erste = false;
    return auszug.Nimm(z);
  });
  return auszug.Text();
}

EditNamensErgebnis ErmittleProgrammEditDateinamen(const QString& SuchText, const NamensRegeln& Regeln,
                                                  const THurcoZeichen* Hurco) {
  EditNamensErgebnis e;
  if (!Regeln.AutoDateiname && !Regeln.AutoHandSichern) return e;
  // The receive detection with the editor's forms: markers in the marker form the
  // editor shows, no template, no folder from Hurco data, and no error log entry
  // (the caller asks the user instead).
  NamensRegeln r = Regeln;
  r.DateinameModifizierung = QStringLiteral("(%DATEINAME%)");
  r.HurcoVerzeichnisErmitteln = false;
  const TransferUmgebung still = EditorUmgebung();
  const bool hurco = r.HurcoDateinameErmitteln && Hurco;
  try {
    QString name, pfad;
    const bool ok = ErmittleDateinamen(SuchText, name, pfad, false, r, still, hurco ? Hurco : nullptr);
    e.DateiName = name.toUpper();
    e.DateiPfad = pfad;
    e.art = ok && !e.DateiName.isEmpty() && e.DateiName != Regeln.DatenEXTSichern.toUpper()
                ? EditNamensErgebnis::Gefunden
                : EditNamensErgebnis::NichtGefunden;
  } catch (...) {
    e = EditNamensErgebnis{EditNamensErgebnis::Fehler, {}, {}};
  }
  return e;
}

QString ErwarteterPfad(const QString& Ziel, const EditNamensErgebnis& Name, const QString& DatenPfadO,
                       const QString& DatenPfadS) {
  const QString o = OhneSchraegstrich(DatenPfadO), s = OhneSchraegstrich(DatenPfadS);
  QString basis = Ordner(Ziel);
  if (!o.isEmpty() && Ziel.startsWith(o + Name.DateiPfad + u'/')) basis = o;
  else if (!s.isEmpty() && Ziel.startsWith(s + Name.DateiPfad + u'/')) basis = s;
  return (OhneSchraegstrich(basis) + Name.DateiPfad + u'/' + Name.DateiName).toUpper();
}

bool ZielPasst(const QString& Ziel, const EditNamensErgebnis& Name, const QString& DatenPfadO,
               const QString& DatenPfadS) {
  if (Ziel.contains(Name.DateiPfad + u'/' + Name.DateiName)) return true;
  return ErwarteterPfad(Ziel, Name, DatenPfadO, DatenPfadS) == Ziel.toUpper();
}

QString SpeichernAlsVorschlag(const EditNamensErgebnis& Name, const QString& EditorDateiname, bool HatDatei,
                              const NamensRegeln& Regeln, const QString& DatenPfadS) {
  const QString s = OhneSchraegstrich(DatenPfadS);
  if (!Regeln.AutoDateiname && !Regeln.AutoHandSichern)
    return HatDatei ? EditorDateiname : s + u'/' + Regeln.DatenEXTSichern.toUpper();
  QString name = Name.art == EditNamensErgebnis::Gefunden ? Name.DateiName
                 : HatDatei                               ? QFileInfo(EditorDateiname).fileName()
                                                          : Regeln.DatenEXTSichern;
  try {
    name = ErweitereDateinamenVorlage(Regeln.DateinameModifizierung, name, false);
  } catch (...) {
  }
  // The template may name a folder; only the name part is proposed.
  name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
  if (!Name.DateiPfad.isEmpty()) {
    const QString ziel = ZielImEmpfangsordner(s, Name.DateiPfad, name);
    if (!ziel.isEmpty()) return ziel;
  }
  return s + u'/' + name;
}

bool IstVorlagenDatei(const QString& Datei, const QString& ProgPfad) {
  QString p = ProgPfad;
  if (!p.endsWith(u'/')) p += u'/';
  return Datei.startsWith(p + kVorlagenOrdner);
}

bool OhneNamenVorDerEndung(const QString& Datei) {
  const QString name = QFileInfo(Datei).fileName();
  return name.startsWith(u'.') && name.lastIndexOf(u'.') == 0;
}

QString KeinNameFrage(const QString& Kopf, const QString& Caption) {
  return Kopf + kDQ + Caption + kDQ +
         QStringLiteral("\r\rEs konnte im Programmtext kein Dateiname ermittelt werden!\r\rDas Sichern abbrechen?");
}

QString NamensFehlerFrage(const QString& Caption) {
  return QStringLiteral("Programm Sichern ") + kDQ + Caption + kDQ +
         QStringLiteral("\r\rEs ist ein Fehler beim ermitteln des Dateinamens im Programmtext aufgetreten!\r\r"
                        "Das Sichern abbrechen?");
}

QString AbweichungFrageSichern(const QString& Ziel, const QString& Erwartet) {
  return QStringLiteral("Programm Sichern ") + kDQ + QFileInfo(Ziel).fileName().toUpper() + kDQ +
         QStringLiteral("\r\rDer Programmpfad oder/und Dateiname, weichen von dem im CNC-Programm ermittelten ab!"
                        "\r\rErmittelt : \r") +
         Erwartet + QStringLiteral("\r\rSichern/geladen : \r") + Ziel.toUpper() +
         QStringLiteral("\r\rDas Sichern abbrechen?");
}

QString AbweichungFrageSichernAls(const QString& Ziel, const QString& Erwartet) {
  return QStringLiteral("Programm Sichern als ") + kDQ + QFileInfo(Ziel).fileName().toUpper() + kDQ +
         QStringLiteral("\r\rDer eingegebene Programmpfad oder/und Dateiname, weichen von dem im CNC-Programm "
                        "ermittelten ab!\r\rErmittelt : \r") +
         Erwartet + QStringLiteral("\r\rEingegeben/ausgew\u00e4hlt : \r") + Ziel.toUpper() +
         QStringLiteral("\r\rDas Sichern abbrechen?");
}

QString AbweichungInfoOeffnen(const QString& Caption, const QString& Erwartet, const QString& Geoeffnet) {
  return QStringLiteral("Info: Programm \u00f6ffnen ") + kDQ + Caption + kDQ +
         QStringLiteral("\r\rDer Programmpfad oder/und Dateiname, weichen von dem im CNC-Programm ermittelten ab!"
                        "\r\rErmittelt : \r") +
         Erwartet + QStringLiteral("\r\rGe\u00f6ffnet : \r") + Geoeffnet.toUpper() + QStringLiteral("\r\r");
}

QString KeinNameInfoOeffnen(const QString& Caption) {
  return QStringLiteral("Info: Programm \u00f6ffnen ") + kDQ + Caption + kDQ +
         QStringLiteral("\r\rEs konnte im CNC-Programm kein Dateiname ermittelt werden!");
}

QString KeinNameVorDerEndungText(const QString& Name) {
  return QStringLiteral("Der Dateiname ") + kDQ + Name + kDQ +
         QStringLiteral(" enth\u00e4lt keinen Namen vor der Endung!\r\rBitte geben Sie einen Dateinamen ein.");
}

QString NichtGesichertText(const QString& Caption) {
  return QStringLiteral("Programm ") + kDQ + Caption + kDQ +
         QStringLiteral(" wurde noch nicht gesichert!\r\rBitte zuvor Sichern!");
}
