/*
 * Checks how the object to preview is chosen from the state of a list, how copies taken from
 * archives are placed and removed, how the timed preview steps on, and how rows are laid out for
 * printing. Most tests need no window or file: they fill a TVorschauListenStand by hand, pass it
 * with a link resolver to VorschauObjektFinden and read the result. Only the test of the copies
 * writes to disk, where each copy must be registered before the clean-up can remove it.
 */
#include "docmanager/VorschauObjekt.h"
#include "docmanager/VorschauDrucken.h"

#include "support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The base state is one selected, focused row, which yields an object; tests then change single
// fields. A path ending in a slash leaves DisplayName empty, because QFileInfo::fileName() returns
// what follows the last slash.
TVorschauListenStand Ordner1(const QString& pfad, int typ = 0) {
  TVorschauListenStand s;
  s.Liste = TVorschauListe::Ordner1;
  s.HatFokus = true;
  s.Markiert = 1;
  s.NachEndung = true;
  s.Pfad = pfad;
  s.DisplayName = QFileInfo(pfad).fileName();
  s.Typ = typ;
  s.TempPfad = QStringLiteral("/tmp/x/DokuZipTemp/");
  return s;
}

// Returning false means "no link", so the path of the row stands as it is.
TLinkAufloeser KeinLink() {
  return [](const QString&, QString&, bool&) { return false; };
}

}  // namespace

TEST(VorschauObjekt, SelectionAndFocusDecideWhetherTheAutomaticPreviewActs) {
  struct Fall {
    TVorschauListe liste;
    bool mitSender, zeit, fokus;
    int markiert, typ;
    TFindeErgebnis erwartet;
  };
  // Columns: list, sender, timer, focus, selected count, type, expected result. Without focus the
  // timer alone turns Ende into NaechsteDatei. In the last row it lets three selected entries
  // through, where two without timer or sender end.
  const Fall faelle[] = {
      // Two selected: the automatic preview does nothing, Space previews the focused one.
      {TVorschauListe::Ordner1, false, false, true, 2, 0, TFindeErgebnis::Ende},
      {TVorschauListe::Ordner1, true, false, true, 2, 0, TFindeErgebnis::Objekt},
      {TVorschauListe::Zuordnung, false, false, true, 2, 0, TFindeErgebnis::Ende},
      {TVorschauListe::Zuordnung, true, false, true, 2, 0, TFindeErgebnis::Objekt},
      // The timed preview steps over what has no focus or is no file.
      {TVorschauListe::Ordner1, false, true, false, 0, 0, TFindeErgebnis::NaechsteDatei},
      {TVorschauListe::Ordner1, false, false, false, 0, 0, TFindeErgebnis::Ende},
      {TVorschauListe::Ordner1, false, true, true, 1, 3, TFindeErgebnis::NaechsteDatei},
      {TVorschauListe::Ordner1, false, false, true, 1, 4, TFindeErgebnis::Ende},
      {TVorschauListe::Ordner3, false, true, true, 1, 3, TFindeErgebnis::Ende},
      {TVorschauListe::Ordner3, false, false, true, 2, 0, TFindeErgebnis::Ende},
      {TVorschauListe::Ordner1, false, true, true, 3, 0, TFindeErgebnis::Objekt},
  };
  for (const Fall& f : faelle) {
    TVorschauListenStand s = Ordner1(QStringLiteral("/d/a.txt"), f.typ);
    s.Liste = f.liste;
    s.MitSender = f.mitSender;
    s.ZeitVorschauAktiv = f.zeit;
    s.HatFokus = f.fokus;
    s.Markiert = f.markiert;
    // The assignment list joins these two and the folder list takes Pfad. Both must give
    // "/d/a.txt", so the missing slash after "/d" has to be added.
    s.Ordner = QStringLiteral("/d");
    s.Datei = QStringLiteral("a.txt");
    const TVorschauObjekt o = VorschauObjektFinden(s, KeinLink());
    EXPECT_EQ(o.Ergebnis, f.erwartet) << int(f.liste) << f.mitSender << f.zeit << f.fokus << f.markiert << f.typ;
    if (o.Ergebnis == TFindeErgebnis::Objekt) {
      EXPECT_EQ(o.Objekt, QStringLiteral("/d/a.txt"));
    }
  }
}

TEST(VorschauObjekt, FoldersAndLinks) {
  // A folder row is a folder only where folders may be shown.
  TVorschauListenStand s = Ordner1(QStringLiteral("/d/sub/"), 1);
  s.Attr = 0x40000000;
  s.OrdnerErlaubt = true;
  TVorschauObjekt o = VorschauObjektFinden(s, KeinLink());
  EXPECT_TRUE(o.IstOrdner);
  EXPECT_TRUE(o.Einfuegen);
  s.OrdnerErlaubt = false;
  EXPECT_EQ(VorschauObjektFinden(s, KeinLink()).Ergebnis, TFindeErgebnis::Ende);

  // A link to a folder is followed in the folder list, not in the assignment list.
  const TLinkAufloeser link = [](const QString& p, QString& ziel, bool& ordner) {
    // Both lists get this same resolver, so a different outcome can only come from the list.
    if (!p.endsWith(QStringLiteral("link"))) return false;
    ziel = QStringLiteral("/ziel/");
    ordner = true;
    return true;
  };
  // The type stays 0 here, so the folder flag comes from the resolver and not from the row.
  o = VorschauObjektFinden(Ordner1(QStringLiteral("/d/link")), link);
  EXPECT_TRUE(o.IstOrdner);
  EXPECT_EQ(o.Objekt, QStringLiteral("/ziel/"));
  TVorschauListenStand b;
  b.Liste = TVorschauListe::Zuordnung;
  b.HatFokus = true;
  b.NachEndung = true;
  b.Ordner = QStringLiteral("/d/");
  b.Datei = QStringLiteral("link");
  o = VorschauObjektFinden(b, link);
  EXPECT_FALSE(o.IstOrdner);
  EXPECT_EQ(o.Objekt, QStringLiteral("/d/link"));

  // An assigned folder (empty file name).
  b.Datei.clear();
  b.OrdnerErlaubt = true;
  o = VorschauObjektFinden(b, link);
  EXPECT_TRUE(o.IstOrdner);
  EXPECT_EQ(o.Objekt, QStringLiteral("/d/"));
}

TEST(VorschauObjekt, ArchiveEntriesStayBelowTheTemporaryFolder) {
  const QString t = QStringLiteral("/tmp/x/DokuZipTemp/");
  // The archive's name without its extension becomes a folder of its own, and backslashes in the
  // entry become slashes.
  EXPECT_EQ(ArchivEintragZiel(t, "/a/s.zip", "dir\\f.txt"), t + "s/dir/f.txt");
  // Only the last extension is cut: "v1.2.tar" gives "v1.2", not "v1".
  EXPECT_EQ(ArchivEintragZiel(t, "/a/v1.2.tar", "f"), t + "v1.2/f");
  // An empty result is the refusal. "a/../../f" goes down one level and up two, so it would end
  // above the archive's folder; "" and "." name no file.
  for (const char* boese : {"../f", "a/../../f", "/etc/passwd", "C:\\x", "", "."})
    EXPECT_TRUE(ArchivEintragZiel(t, "/a/s.zip", QString::fromLatin1(boese)).isEmpty()) << boese;
  // Cutting ".zip" from "...zip" leaves "..", which as a folder name would lead out of the
  // temporary folder.
  EXPECT_TRUE(ArchivEintragZiel(t, "/a/...zip", "f").isEmpty());
  EXPECT_TRUE(ArchivEintragZiel(QString(), "/a/s.zip", "f").isEmpty());

  // The folder list inside an archive, and the archive table.
  TVorschauListenStand s = Ordner1(QStringLiteral("/a/s.zip/dir/f.txt"));
  // Inside an archive the entry is the active folder plus DisplayName, here "dir/" + "f.txt".
  // Zielverzeichnis is the archive's own folder, without the "dir" of the entry.
  s.XPZipDateiAktiv = true;
  s.XPZipDateiAktivName = QStringLiteral("/a/s.zip");
  s.XPZipDateiAktivOrdner = QStringLiteral("dir/");
  s.DisplayName = QStringLiteral("f.txt");
  TVorschauObjekt o = VorschauObjektFinden(s, KeinLink());
  EXPECT_TRUE(o.Extrahieren);
  EXPECT_EQ(o.Objekt, t + "s/dir/f.txt");
  EXPECT_EQ(o.Zielverzeichnis, t + "s/");
  EXPECT_EQ(o.Eintrag, QStringLiteral("dir/f.txt"));
  // Pfad keeps its valid value, so the error must come from the entry name built from these two
  // fields.
  s.DisplayName = QStringLiteral("..");
  s.XPZipDateiAktivOrdner = QStringLiteral("../");
  EXPECT_EQ(VorschauObjektFinden(s, KeinLink()).Ergebnis, TFindeErgebnis::Fehler);

  TVorschauListenStand z;
  z.Liste = TVorschauListe::Archiv;
  z.HatFokus = true;
  z.ZeitVorschauAktiv = true;
  z.TempPfad = t;
  z.Archiv = QStringLiteral("/a/s.zip");
  z.Eintrag = QStringLiteral("f.txt");
  o = VorschauObjektFinden(z, KeinLink());
  EXPECT_TRUE(o.ZeitVorschauStoppen);
  EXPECT_EQ(o.Objekt, t + "s/f.txt");
  // Losing the focus is an error here even with the timer on, while the folder list would go to
  // the next file.
  z.HatFokus = false;
  EXPECT_EQ(VorschauObjektFinden(z, KeinLink()).Ergebnis, TFindeErgebnis::Fehler);
}

class VorschauKopien : public MilloraTest {};

TEST_F(VorschauKopien, RemovedWithTheFoldersTheyLeaveEmpty) {
  const QString t = pfad("DokuZipTemp/");
  // The copy lies three folders deep (s/a/b), so the clean-up has to climb after deleting the
  // file.
  const QString kopie = ArchivEintragZiel(t, "s.zip", "a/b/f.txt");
  QDir().mkpath(QFileInfo(kopie).absolutePath());
  SchreibeDatei(kopie, "x");
  // This file is never registered, so it must survive, and the temporary folder with it.
  SchreibeDatei(t + "fremd.txt", "y");
  MerkeVorschauKopie(kopie, t);
  // Something outside the temporary folder is never removed.
  SchreibeDatei(pfad("draussen.txt"), "z");
  MerkeVorschauKopie(pfad("draussen.txt"), t);
  EntferneVorschauKopien();
  EXPECT_FALSE(QFileInfo::exists(kopie));
  EXPECT_FALSE(QFileInfo::exists(t + "s"));
  EXPECT_TRUE(QFileInfo::exists(t + "fremd.txt"));
  EXPECT_TRUE(QFileInfo::exists(pfad("draussen.txt")));
}

TEST(VorschauObjekt, TimedPreviewSteps) {
  // Three selected, the second focused: the start focuses the first, then 2nd, 3rd, stop.
  EXPECT_EQ(NaechsterEintrag(5, {1, 2, 3}, 1).Fokus, 2);
  EXPECT_FALSE(NaechsterEintrag(5, {1, 2, 3}, 1).NurDiesen);
  // The order in which rows were selected does not count: after 2 comes 3, although 3 stands first
  // in the list.
  EXPECT_EQ(NaechsterEintrag(5, {3, 1, 2}, 2).Fokus, 3);
  EXPECT_TRUE(NaechsterEintrag(5, {1, 2, 3}, 3).Stopp);
  // A focus of -1 is no row to continue from, so the run stops despite the selection.
  EXPECT_TRUE(NaechsterEintrag(5, {1, 2, 3}, -1).Stopp);
  // One selected: down the level, moving the selection, stop after the last.
  const TNaechsterEintrag n = NaechsterEintrag(5, {2}, 2);
  EXPECT_EQ(n.Fokus, 3);
  EXPECT_TRUE(n.NurDiesen);
  // Rows count from 0, so 4 is the last of five.
  EXPECT_TRUE(NaechsterEintrag(5, {4}, 4).Stopp);
  // With nothing selected the step does not go on from the focused row 3: the result is 1, not 4.
  EXPECT_EQ(NaechsterEintrag(5, {}, 3).Fokus, 1);
  EXPECT_TRUE(NaechsterEintrag(0, {}, -1).Stopp);
}

TEST(VorschauDrucken, HexRowsAndTextLines) {
  QByteArray daten("ABCDEFGHIJKLMNOP\x01xyz", 20);
  const QString zweite = HexDruckZeile(daten, 1);
  // A row is 16 characters, a blank, 32 hex digits, a blank and an 8-digit offset: 16 + 1 + 32 + 1
  // + 8 = 58.
  ASSERT_EQ(zweite.size(), 58);
  // Four of the 20 bytes are left for the second row. The 12 missing ones are padded with 12 and
  // 24 blanks so the offset keeps its column; byte 01 prints as a dot.
  EXPECT_EQ(zweite, QString(".xyz") + QString(12, ' ') + ' ' + "0178797A" + QString(24, ' ') + ' ' + "00000010");
  EXPECT_TRUE(HexDruckZeile(daten, 0).startsWith("ABCDEFGHIJKLMNOP 4142"));
  // A single selected row prints the whole table; from two on only the selected rows are printed,
  // in ascending order.
  EXPECT_EQ(HexDruckZeilen(3, {1}), (QList<int>{0, 1, 2}));
  EXPECT_EQ(HexDruckZeilen(3, {2, 0}), (QList<int>{0, 2}));
  // The tab fills up to column 4, so one character before it leaves three blanks. A zero character
  // becomes a blank.
  EXPECT_EQ(DruckTextZeilen(QString("a\tb\r\nx") + QChar(0) + "y", 4), (QStringList{"a   b", "x y"}));
}
