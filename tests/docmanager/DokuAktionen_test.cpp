#include "docmanager/DokuAktionen.h"
#include "docmanager/DokuArchivTabelle.h"

#include <gtest/gtest.h>

namespace {
// The enabled actions as letters, in a fixed order, so a table row reads at a glance:
// A AlleAnW1, a AlleAbW1, M Markierung umkehren, E Einfuegen, L Loeschen, K Kopieren,
// X Ausschneiden, N/P copy names/paths, O open, W open with, D print, V preview,
// R remove entry, S save, T save as.
std::string Buchstaben(const AktionsZustand& z) {
  std::string s;
  const std::pair<bool, char> felder[] = {
      {z.AlleAnW1, 'A'}, {z.AlleAbW1, 'a'}, {z.Markierungumkehren1, 'M'}, {z.Einfuegen, 'E'},
      {z.Loeschen, 'L'}, {z.Kopieren, 'K'}, {z.Ausschneiden, 'X'}, {z.DateinameKopieren2, 'N'},
      {z.PfadDateinamenkopieren2, 'P'}, {z.OeffnenStAnwendung, 'O'}, {z.OeffnenMit, 'W'},
      {z.DruckenMitStandardanwendung, 'D'}, {z.Vorschau, 'V'}, {z.EintragausListeentfernen1, 'R'},
      {z.ZuordnungSichern1, 'S'}, {z.ZuordnungSichernAls1, 'T'}};
  for (const auto& [an, c] : felder)
    if (an) s += c;
  return s;
}
} // namespace

TEST(DokuAktionen, FreigabeTabelle) {
  using E = AktivesElement;
  struct Fall {
    const char* name;
    AktionsFakten f;
    const char* erwartet;
  } faelle[] = {
      {"Ordnerliste ohne Auswahl", {E::OrdnerListe}, "AM"},
      {"Ordnerliste eine Datei", {E::OrdnerListe, 1, false, true, 0}, "AaMLKXNPOWDV"},
      {"Ordnerliste zwei, Ordner zuerst", {E::OrdnerListe, 2, false, true, 1}, "AaMLKXNPOD"},
      {"Ordnerliste Ordner mit Auto-Ordner", {E::OrdnerListe, 1, false, true, 1, true}, "AaMLKXNPOWDV"},
      {"Ordnerliste nur Zurueck-Zeile", {E::OrdnerListe, 1, false, true, 3}, "AaM"},
      {"Ordnerliste einfuegen", {E::OrdnerListe, 0, false, false, -1, false, false, true, true}, "AME"},
      {"Ordnerliste bearbeitet", {E::OrdnerListe, 1, true, true, 0}, "AMLKXNPOWDV"},
      {"Archiv ohne Auswahl", {E::ArchivTabelle}, "AaM"},
      {"Archiv eine Datei", {E::ArchivTabelle, 1, false, false, -1, false, true}, "AaMKNPOWDV"},
      {"Archiv mit Ordner", {E::ArchivTabelle, 2, false, false, -1, false, false}, "AaMKNP"},
      {"Zuordnung ohne Auswahl", {E::Zuordnungsliste}, "T"},
      {"Zuordnung Auswahl geaendert",
       {E::Zuordnungsliste, 1, false, false, -1, false, false, true, false, true}, "ELNPOWDVRST"},
      {"Zuordnung beim Umbenennen", {E::Zuordnungsliste, 1, true}, "T"},
      {"Baum", {E::OrdnerBaum, 0, false, false, -1, false, false, true, false}, "LKX"},
      {"Baum kann einfuegen", {E::OrdnerBaum, 0, false, false, -1, false, false, true, true}, "ELKX"},
      {"Hex", {E::HexAnsicht}, "AaMV"},
      {"Vorschauknopf", {E::VorschauKnopf}, "V"},
      {"Anderes", {E::Anderes, 3}, ""},
  };
  for (const Fall& c : faelle) EXPECT_EQ(Buchstaben(BerechneAktionen(c.f)), c.erwartet) << c.name;
}

namespace {
// a/            folders are made first, so b comes before x.txt
//   b/
//     y.txt
//     z.txt
//   x.txt       (b is not a's last child here; c is the last top-level folder)
// c/
//   w.txt
// top.txt
ZBaum Beispiel() {
  auto e = [](const char* pfad, int typ) { return ArchivEintragAusPfad(QString::fromLatin1(pfad), typ == 1); };
  return BaueArchivBaum({e("a", 1), e("a/b", 1), e("c", 1), e("a/x.txt", 0), e("a/b/y.txt", 0),
                         e("a/b/z.txt", 0), e("c/w.txt", 0), e("top.txt", 0)},
                        true);
}
int Knoten(const ZBaum& b, const char* pfad) {
  for (int i = 0; i < b.knoten.size(); ++i)
    if (b.knoten[i].satz.s[7] == QString::fromLatin1(pfad)) return i;
  return -1;
}
} // namespace

TEST(DokuAktionen, ListenDerMarkiertenEintraege) {
  const ZBaum b = Beispiel();
  struct Fall {
    QList<const char*> markiert;
    QStringList z, dateienOrdner, dateien;
  } faelle[] = {
      // A folder's subtree only, and the later branch's file stays in.
      {{"a/b", "c/w.txt"}, {"a/b/y.txt", "a/b/z.txt", "c/w.txt"}, {"a/b", "c/w.txt"}, {"c/w.txt"}},
      // A file inside a selected folder is taken once.
      {{"a", "a/b/y.txt", "top.txt"},
       {"a/b/y.txt", "a/b/z.txt", "a/x.txt", "top.txt"},
       {"a", "top.txt"},
       {"a/b/y.txt", "top.txt"}},
      {{"c", "a/b"}, {"a/b/y.txt", "a/b/z.txt", "c/w.txt"}, {"a/b", "c"}, {}},
      {{}, {}, {}, {}},
  };
  for (const Fall& f : faelle) {
    QSet<int> m;
    for (const char* p : f.markiert) m.insert(Knoten(b, p));
    EXPECT_EQ(EstelleZipStringListZ(b, m), f.z);
    EXPECT_EQ(EstelleZipStringListDateienOrdnerZ(b, m), f.dateienOrdner);
    EXPECT_EQ(EstelleZipStringListDateienZ(b, m), f.dateien);
  }
  EXPECT_TRUE(TabelleZnurDateienMarkiert(b, {Knoten(b, "top.txt"), Knoten(b, "c/w.txt")}));
  EXPECT_FALSE(TabelleZnurDateienMarkiert(b, {Knoten(b, "top.txt"), Knoten(b, "c")}));
  EXPECT_FALSE(TabelleZnurDateienMarkiert(b, {}));
}
