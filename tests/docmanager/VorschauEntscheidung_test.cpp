/*
 * Checks how a preview request becomes a plan of loading steps, and what running that plan ends
 * with. A request and a set of extension filters go into VorschauEntscheiden; the plan it returns
 * is either spelled out as a short string and compared, or run through VorschauAusfuehren with
 * simulated loaders that fail on demand. No window is opened and the paths are only names to
 * decide on. The last test covers the small helpers beside the decision: the hint text, the timer
 * interval and the key filter.
 */
#include "docmanager/VorschauEntscheidung.h"

#include "common/Doku_VAR.h"

#include <gtest/gtest.h>

namespace {

// Built from the program's own extension lists, so the plans expected below depend on them: moving
// an extension to another list can change a row of the table.
TVorschauFilter Filter() {
  TVorschauFilter f;
  f.Bild = ErstelleTypFilter("Bild", QString::fromLatin1(kListeBild));
  f.Text = ErstelleTypFilter("Text", QString::fromLatin1(kListeText));
  f.Binaer = ErstelleTypFilter("Binaer", QString::fromLatin1(kListeBinaer));
  f.PDF = ErstelleTypFilter("PDF", QString::fromLatin1(kListePDF));
  f.Archiv = ErstelleTypFilter("Archiv", QString::fromLatin1(kListeArchiv));
  f.Media = ErstelleTypFilter("Media", QString::fromLatin1(kListeMedia));
  f.Dokumente = ErstelleTypFilter("Dokumente", QString::fromLatin1(kListeDokumente));
  // Written in the form VorschauSchluessel returns, a dot, capitals and a closing semicolon, so
  // that "/d/p.nc" can be found as ".NC;".
  f.DatenEXTFuerDoku = QStringLiteral(".NC;.H;");
  return f;
}

// Spells a plan as one word per step, in order, with the step's conditions as suffixes. "Bild*>
// OLE" is a multi-page picture that goes on to OLE when it fails; "?" marks a step only for after
// a failed attempt, "!" one only without an archive. A plan without steps gives an empty string.
QString Arten(const TVorschauPlan& p) {
  QStringList s;
  for (const TVorschauSchritt& x : p.Schritte) {
    // Indexed by the number of the enum value, so the order must match TVorschauArt. A value added
    // there needs its name here, or the index names the wrong kind or runs past the array.
    static const char* namen[] = {"-", "Ordner", "Bild", "Text", "Hex", "PDF", "Archiv", "Media", "OLE"};
    QString n = QString::fromLatin1(namen[int(x.Art)]);
    if (x.MehrseitigesBild) n += "*";
    if (x.WeiterBeiFehler) n += ">";
    if (x.NurNachFehlversuch) n += "?";
    if (x.NurOhneArchiv) n += "!";
    s << n;
  }
  return s.join(' ');
}

// Loads that fail for the kinds listed, succeed otherwise; records the order.
TVorschauArt Laufen(const TVorschauPlan& p, std::initializer_list<TVorschauArt> fehler, QString& ende,
                    QStringList* versucht = nullptr) {
  return VorschauAusfuehren(
      p,
      [&](const TVorschauSchritt& s, bool fehlversuch) {
        // Noted before the outcome is chosen, so failed steps are listed too. "8f" is kind 8, OLE,
        // called after an earlier failure.
        if (versucht) *versucht << QString::number(int(s.Art)) + (fehlversuch ? "f" : "");
        for (TVorschauArt a : fehler)
          if (a == s.Art) return TSchrittErgebnis::Fehler;
        // Linux has no OLE servers: "Package" gives text, or nothing after a failure.
        if (s.Art == TVorschauArt::OLE && (fehlversuch || !s.OleAlsText)) return TSchrittErgebnis::Fehler;
        return TSchrittErgebnis::Gezeigt;
      },
      ende);
}

}  // namespace

TEST(VorschauEntscheidung, KeysAndSizeQuestion) {
  EXPECT_EQ(VorschauSchluessel("/a/b.pdf"), ".PDF;");
  // The dot belongs to the folder, not to the file, so the key is the bare semicolon.
  EXPECT_EQ(VorschauSchluessel("/a.x/ohne"), ";");
  // The bare semicolon occurs inside "Alle;", so a plain substring search would count a file
  // without extension as listed.
  EXPECT_FALSE(SchluesselIn(";", "Alle;"));
  EXPECT_FALSE(GroessenFrage(qint64(200) << 20, 200));
  // The size counts in whole megabytes: one byte short of 201 MB is still 200 and asks nothing.
  EXPECT_FALSE(GroessenFrage((qint64(201) << 20) - 1, 200));
  EXPECT_TRUE(GroessenFrage(qint64(201) << 20, 200));
  EXPECT_TRUE(GroessenFrage(qint64(51) << 20, 50));
}

TEST(VorschauEntscheidung, Table) {
  const TVorschauFilter f = Filter();
  struct Fall {
    const char* name;
    const char* pfad;
    bool sender;
    TVorschauArt knopf;
    bool knopfAufruf;
    bool autoVorschau;
    const char* schritte;
    const char* ende;
  };
  const TVorschauArt K = TVorschauArt::Keine;
  const Fall faelle[] = {
      {"no extension, all kinds", "/d/ohne", true, K, false, false, "OLE?", " Keine Auto Vorschau Datei "},
      {"no extension, text button", "/d/ohne", false, TVorschauArt::Text, true, false, "Text", " Keine Vorschau "},
      {"text", "/d/a.txt", true, K, false, false, "Text", " Keine Vorschau "},
      {"own NC extension", "/d/p.nc", true, K, false, false, "Text", " Keine Vorschau "},
      {"multi-page tif", "/d/a.TIF", true, K, false, false, "Bild*> OLE", " Keine Auto Vorschau Datei "},
      {"gif", "/d/a.gif", true, K, false, false, "Bild*> OLE", " Keine Auto Vorschau Datei "},
      {"png", "/d/a.png", true, K, false, false, "Bild> OLE", " Keine Auto Vorschau Datei "},
      {"picture button on text", "/d/a.txt", false, TVorschauArt::Bild, true, false, "Bild OLE?",
       " Keine Auto Vorschau Datei "},
      {"exe, all kinds", "/d/s.EXE", true, K, false, false, "Hex! Archiv", " Keine Vorschau "},
      {"pdf", "/d/a.pdf", true, K, false, false, "PDF> OLE", " Keine Auto Vorschau Datei "},
      {"zip button on text", "/d/a.txt", false, TVorschauArt::Archiv, true, false, "", " Keine Vorschau "},
      {"media, all kinds", "/d/a.mp3", true, K, false, false, "Media> OLE", " Keine Auto Vorschau Datei "},
      {"document", "/d/a.docx", true, K, false, false, "OLE", " Keine Auto Vorschau Datei "},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    TVorschauAnfrage a;
    a.MitSender = c.sender;
    a.KnopfAufruf = c.knopfAufruf;
    a.ArtKnopf = c.knopf;
    // Keine as the button stands for the automatic button being down, so a row needs no column of
    // its own for it.
    a.AutoKnopfGedrueckt = c.knopf == K;
    a.AutoVorschau = c.autoVorschau;
    a.Pfad = c.pfad;
    const TVorschauPlan p = VorschauEntscheiden(a, f);
    // Holds even for the zip button on a text file, whose plan has no steps: ZeigeAn does not say
    // that there is something to load.
    EXPECT_TRUE(p.ZeigeAn);
    EXPECT_EQ(Arten(p), c.schritte);
    EXPECT_EQ(p.Ende, c.ende);
  }
}

TEST(VorschauEntscheidung, AutomaticKindsAndFallThrough) {
  const TVorschauFilter f = Filter();
  TVorschauAnfrage a;
  a.AutoVorschau = true;
  a.Haken.AlleBekanntenDateien = false;
  // Takes effect with AlleBekanntenDateien off: then the ticked kinds decide. The exe, "Hex!
  // Archiv" in the table, is left with its archive step.
  a.Haken.MarkiertenTypen = true;
  a.Haken.Text = a.Haken.Bild = false;  // only ZIP ticked
  a.Pfad = "/d/prog.EXE";
  TVorschauPlan p = VorschauEntscheiden(a, f);
  EXPECT_TRUE(p.ZeigeAn);
  EXPECT_EQ(Arten(p), "Archiv");
  QString ende;
  EXPECT_EQ(Laufen(p, {TVorschauArt::Archiv}, ende), TVorschauArt::Keine);
  EXPECT_EQ(ende, " Keine Vorschau ");

  a.Pfad = "/d/a.txt";
  p = VorschauEntscheiden(a, f);
  EXPECT_FALSE(p.ZeigeAn);
  EXPECT_EQ(p.Ende, " Keine Auto Vorschau ");

  // A kind button left down from before is released by the next automatic preview.
  a.Haken = TAutoVorschauHaken{};
  // The path is still "/d/a.txt" from above, so a plan of "Text" shows that the button's Bild was
  // not used.
  a.ArtKnopf = TVorschauArt::Bild;
  a.AutoKnopfGedrueckt = true;
  p = VorschauEntscheiden(a, f);
  EXPECT_EQ(Arten(p), "Text");

  // An unreadable picture falls through to OLE, which ends as "Package".
  TVorschauAnfrage b;
  b.MitSender = true;
  b.Pfad = "/d/kaputt.png";
  QStringList versucht;
  EXPECT_EQ(Laufen(VorschauEntscheiden(b, f), {TVorschauArt::Bild}, ende, &versucht), TVorschauArt::Keine);
  EXPECT_EQ(ende, " Keine Vorschau ");
  EXPECT_EQ(versucht, (QStringList{"2", "8f"}));

  // A document nobody takes, with all kinds allowed, shows as text through OLE.
  b.Pfad = "/d/a.xyz";
  // Nothing failed before, so the simulated OLE step succeeds only if the plan has set OleAlsText.
  EXPECT_EQ(Laufen(VorschauEntscheiden(b, f), {}, ende), TVorschauArt::OLE);

  // A media file the player cannot play: with all kinds the OLE step comes next and ends it.
  b.Pfad = "/d/a.mp3";
  // Laufen appends to the list, so the picture's entries must go first.
  versucht.clear();
  EXPECT_EQ(Laufen(VorschauEntscheiden(b, f), {TVorschauArt::Media}, ende, &versucht), TVorschauArt::Keine);
  EXPECT_EQ(versucht, (QStringList{"7", "8f"}));
  EXPECT_EQ(ende, " Keine Vorschau ");

  // A picture button on a text file: no fall-through.
  TVorschauAnfrage c;
  c.KnopfAufruf = true;
  c.AutoKnopfGedrueckt = false;
  c.ArtKnopf = TVorschauArt::Bild;
  c.Pfad = "/d/a.txt";
  EXPECT_EQ(Laufen(VorschauEntscheiden(c, f), {TVorschauArt::Bild}, ende), TVorschauArt::Keine);
  EXPECT_EQ(ende, " Keine Vorschau ");

  // "Auto - alle Ordner" previews folders automatically.
  TVorschauAnfrage o;
  o.AutoVorschau = true;
  // The flag makes this a folder; the name alone has no extension, just like "/d/ohne".
  o.IstOrdner = true;
  o.Pfad = "/d/ordner";
  EXPECT_EQ(Arten(VorschauEntscheiden(o, f)), "Ordner");
}

TEST(VorschauEntscheidung, HintTimerAndSecondsFilter) {
  TAutoVorschauHaken h;
  h.AlleBekanntenDateien = false;
  h.MarkiertenTypen = true;
  EXPECT_EQ(AutoVorschauHinweis(true, h), "Auto Vorschau aktiv (markierte Typen, Text, Bild, ZIP, alle Ordner)");
  // With the default ticks the hint names all known files in place of the single kinds.
  EXPECT_EQ(AutoVorschauHinweis(true, TAutoVorschauHaken{}), "Auto Vorschau aktiv (alle bekannten Dateien, alle Ordner)");
  EXPECT_EQ(AutoVorschauHinweis(false, h), "Auto Vorschau nicht aktiv");

  // Seconds become milliseconds, but zero gives half a second instead of a timer without delay.
  // Switched off, the interval is 50 whatever the seconds say.
  EXPECT_EQ(ZeitVorschauIntervall(true, 0), 500);
  EXPECT_EQ(ZeitVorschauIntervall(true, 3), 3000);
  EXPECT_EQ(ZeitVorschauIntervall(false, 3), 50);
  // Times 1000 this no longer fits an int, which happens from 2147484 seconds on; the result stays
  // at the largest int instead of turning negative.
  EXPECT_EQ(ZeitVorschauIntervall(true, 2147483647), 2147483647);

  // Backspace (8) and Ctrl+V (22) arrive as characters too and must pass, or the field could not
  // be corrected or pasted into.
  for (QChar c : {QChar(u'7'), QChar(u'-'), QChar(8), QChar(22)}) EXPECT_EQ(NurGanzeZahlen(c), TZeichenFilter::Pass);
  // Enter and Escape are dropped without the beep that other refused characters get.
  for (QChar c : {QChar(u'\r'), QChar(27)}) EXPECT_EQ(NurGanzeZahlen(c), TZeichenFilter::Schlucken);
  for (QChar c : {QChar(u'a'), QChar(u','), QChar(u' ')}) EXPECT_EQ(NurGanzeZahlen(c), TZeichenFilter::Piep);
}
