#include "docmanager/VorschauEntscheidung.h"

#include <QFileInfo>

#include <limits>

namespace {

const QString kExe = QStringLiteral(".EXE;");

}  // namespace

QString TVorschauFilter::AlleBekannten() const {
  return Text + u'|' + PDF + u'|' + Bild + u'|' + Dokumente + u'|' + Media + u'|' + Archiv;
}

QString VorschauSchluessel(const QString& pfad) {
  const QString name = QFileInfo(pfad).fileName();
  const qsizetype punkt = name.lastIndexOf(u'.');
  if (punkt < 0) return QStringLiteral(";");
  return name.mid(punkt).toUpper() + u';';
}

bool SchluesselIn(const QString& schluessel, const QString& liste) {
  return schluessel != QStringLiteral(";") && liste.contains(schluessel, Qt::CaseInsensitive);
}

bool IstMehrseitigesBild(const QString& schluessel) {
  return schluessel == QStringLiteral(".TIF;") || schluessel == QStringLiteral(".TIFF;") ||
         schluessel == QStringLiteral(".ICO;") || schluessel == QStringLiteral(".GIF;");
}

bool GroessenFrage(qint64 bytes, qint64 abMiB) { return abMiB > 0 && bytes / 1048576 > abMiB; }

TVorschauPlan VorschauEntscheiden(const TVorschauAnfrage& a, const TVorschauFilter& f) {
  TVorschauPlan plan;
  const TAutoVorschauHaken& h = a.Haken;
  const QString& k = plan.Schluessel = VorschauSchluessel(a.Pfad);
  auto in = [&k](const QString& liste) { return SchluesselIn(k, liste); };

  // With Auto down, any call but a kind button's own releases the kind buttons.
  const bool kindKnopfRuft = a.KnopfAufruf && a.ArtKnopf != TVorschauArt::Keine;
  const TVorschauArt knopf = a.AutoKnopfGedrueckt && !kindKnopfRuft ? TVorschauArt::Keine : a.ArtKnopf;
  plan.AlleArten = a.MitSender || (a.AutoVorschau && h.AlleDateien) || (!a.AutoVorschau && a.ZeitVorschauAktiv);
  plan.NachEndung = knopf == TVorschauArt::Keine &&
                    (a.AutoKnopfGedrueckt || (!a.KnopfAufruf && (a.MitSender || a.ZeitVorschauAktiv)));
  if (a.KnopfAufruf && !plan.NachEndung) plan.AlleArten = false;
  const bool alle = plan.AlleArten, ne = plan.NachEndung;
  const QString archiv = f.Archiv + kExe;

  bool zeige = alle || a.KnopfAufruf;
  if (!zeige && a.AutoVorschau) {
    zeige = (h.AlleOrdner && a.IstOrdner) || h.AlleDateien ||
            (h.AlleBekanntenDateien && (in(f.AlleBekannten()) || in(f.DatenEXTFuerDoku))) ||
            (h.MarkiertenTypen && k != QStringLiteral(";") &&
             ((h.Text && in(f.Text)) || (h.Bild && in(f.Bild)) || (h.PDF && in(f.PDF)) || (h.OLE && in(f.Dokumente)) ||
              (h.Media && in(f.Media)) || (h.ZIP && in(archiv)) || (h.Text && in(f.DatenEXTFuerDoku))));
  }
  plan.ZeigeAn = zeige;
  if (!zeige) {
    plan.Ende = QStringLiteral(" Keine Auto Vorschau ");
    return plan;
  }
  if (a.IstOrdner) {
    plan.Schritte.append({TVorschauArt::Ordner});
    plan.Ende = QStringLiteral(" Keine Vorschau ");
    return plan;
  }
  const QString keineVorschau = QStringLiteral(" Keine Vorschau ");
  plan.Ende = keineVorschau;

  if (knopf == TVorschauArt::Bild || (ne && in(f.Bild))) {
    TVorschauSchritt s{TVorschauArt::Bild};
    s.MehrseitigesBild = IstMehrseitigesBild(k);
    s.WeiterBeiFehler = knopf != TVorschauArt::Bild;
    plan.Schritte.append(s);
  }
  if (knopf == TVorschauArt::Text || (ne && (in(f.Text) || in(f.DatenEXTFuerDoku)))) {
    TVorschauSchritt s{TVorschauArt::Text};
    s.FrageAbMiB = 200;
    plan.Schritte.append(s);
    return plan;
  }
  if (knopf == TVorschauArt::Hex || ((h.AlleDateien || alle) && ne && in(f.Binaer))) {
    TVorschauSchritt s{TVorschauArt::Hex};
    s.FrageAbMiB = 200;
    s.NurOhneArchiv = knopf != TVorschauArt::Hex && k == kExe;
    plan.Schritte.append(s);
    if (!s.NurOhneArchiv) return plan;
  }
  if (knopf == TVorschauArt::PDF || (ne && in(f.PDF))) {
    TVorschauSchritt s{TVorschauArt::PDF};
    s.WeiterBeiFehler = knopf != TVorschauArt::PDF;
    plan.Schritte.append(s);
  }
  if (knopf == TVorschauArt::Archiv && !in(archiv)) return plan;
  if (knopf == TVorschauArt::Archiv || (ne && in(archiv))) {
    plan.Schritte.append({TVorschauArt::Archiv});
    return plan;
  }
  if (knopf == TVorschauArt::Media || (ne && in(f.Media))) {
    TVorschauSchritt s{TVorschauArt::Media};
    s.WeiterBeiFehler = alle && knopf != TVorschauArt::Media;
    plan.Schritte.append(s);
    if (!s.WeiterBeiFehler) return plan;
  }
  TVorschauSchritt ole{TVorschauArt::OLE};
  ole.FrageAbMiB = 50;
  ole.OleAlsText = knopf != TVorschauArt::OLE;
  const bool oleSelbst =
      knopf == TVorschauArt::OLE || (ne && k != QStringLiteral(";") && (alle || in(f.Dokumente)));
  ole.NurNachFehlversuch = !oleSelbst;
  plan.Schritte.append(ole);
  plan.Ende = QStringLiteral(" Keine Auto Vorschau Datei ");
  return plan;
}

TVorschauArt VorschauAusfuehren(const TVorschauPlan& plan,
                                const std::function<TSchrittErgebnis(const TVorschauSchritt&, bool fehlversuch)>& lade,
                                QString& ende) {
  bool fehlversuch = false;
  for (const TVorschauSchritt& s : plan.Schritte) {
    if (s.NurNachFehlversuch && !fehlversuch) continue;
    switch (lade(s, fehlversuch)) {
      case TSchrittErgebnis::Gezeigt: ende.clear(); return s.Art;
      case TSchrittErgebnis::Uebersprungen: continue;
      case TSchrittErgebnis::Fehler:
        if (s.WeiterBeiFehler) {
          fehlversuch = true;
          continue;
        }
        ende = QStringLiteral(" Keine Vorschau ");
        return TVorschauArt::Keine;
    }
  }
  ende = plan.Ende;
  return TVorschauArt::Keine;
}

QString AutoVorschauHinweis(bool an, const TAutoVorschauHaken& h) {
  if (!an) return QStringLiteral("Auto Vorschau nicht aktiv");
  QString art = QStringLiteral("keine Dateien");
  if (h.AlleDateien) art = QStringLiteral("alle Dateien");
  else if (h.AlleBekanntenDateien) art = QStringLiteral("alle bekannten Dateien");
  else if (h.MarkiertenTypen) {
    art = QStringLiteral("markierte Typen");
    const std::pair<bool, const char*> arten[] = {{h.Text, ", Text"}, {h.Bild, ", Bild"},   {h.PDF, ", PDF"},
                                                  {h.OLE, ", OLE"},   {h.Media, ", Media"}, {h.ZIP, ", ZIP"}};
    for (const auto& [gesetzt, text] : arten)
      if (gesetzt) art += QString::fromLatin1(text);
  }
  if (h.AlleOrdner) art += QStringLiteral(", alle Ordner");
  return QStringLiteral("Auto Vorschau aktiv (") + art + u')';
}

int ZeitVorschauIntervall(bool geladen, qint64 sekunden) {
  if (!geladen) return 50;
  if (sekunden < 1) return 500;
  // 2147483647 seconds would overflow the millisecond interval.
  return int(qMin<qint64>(sekunden * 1000, std::numeric_limits<int>::max()));
}

TZeichenFilter NurGanzeZahlen(QChar zeichen) {
  const char16_t c = zeichen.unicode();
  if (c == u'\r' || c == 27) return TZeichenFilter::Schlucken;
  if ((c >= u'0' && c <= u'9') || c == u'-' || c == 8 || c == 3 || c == 22 || c == 24 || c == 26)
    return TZeichenFilter::Pass;
  return TZeichenFilter::Piep;
}
