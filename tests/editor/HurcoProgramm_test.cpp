#include "editor/HurcoProgramm.h"

#include "HurcoTestHilfen.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

THurcoGriff wurzelVon(const QStringList& zeilen, THurcoGriff w) {
  const THurcoLeseErgebnis e = HurcoTextEinlesen(HurcoText(zeilen), w);
  EXPECT_TRUE(e.ok) << e.Zeile;
  return w;
}

} // namespace

TEST(HurcoProgramm, BuildsBlocksLinesAndSubBlocksUnderTheirOwner) {
  THurcoKnoten w;
  wurzelVon(HurcoBeispielZeilen(), w);
  // Root: header, block 0, owner 49 (with the 35 and 40 sub-blocks), empty free line, 255.
  ASSERT_EQ(w.anzahl(), 5);
  THurcoGriff kopf = w.kind(0);
  EXPECT_EQ(kopf.typ(), -1);
  EXPECT_EQ(kopf.istSatz(), HurcoZeile);
  THurcoGriff b0 = w.kind(1);
  EXPECT_EQ(b0.istSatz(), HurcoBlock);
  EXPECT_EQ(b0.typ(), 0);
  EXPECT_EQ(b0.satzME(), 3);
  ASSERT_EQ(b0.anzahl(), 2);
  EXPECT_EQ(b0.kind(1)->daten(), "MM");
  EXPECT_EQ(b0.kind(1)->typ(), 0);
  EXPECT_EQ(b0.kind(1)->satzME(), 3);

  THurcoGriff b49 = w.kind(2);
  EXPECT_EQ(b49.typ(), 49);
  ASSERT_EQ(b49.anzahl(), 4);  // both data lines in program order, then the sub-blocks
  EXPECT_EQ(b49.kind(0)->daten(), "TIEFE 3");
  EXPECT_EQ(b49.kind(1)->daten(), "VORSCHUB 100");
  EXPECT_EQ(b49.kind(2)->typ(), 35);
  EXPECT_EQ(b49.kind(2)->istSatz(), HurcoUnterBlock);
  EXPECT_EQ(b49.kind(2)->anzahl(), 2);
  EXPECT_EQ(b49.kind(3)->typ(), 40);
  EXPECT_EQ(w.kind(3)->daten(), "");
  EXPECT_EQ(w.kind(4)->typ(), 255);
}

TEST(HurcoProgramm, TreeGivesBackTheProgramLinesInTheirOrder) {
  const QStringList zeilen = HurcoBeispielZeilen("1234");
  THurcoKnoten w;
  EXPECT_EQ(HurcoBaumInZeilen(wurzelVon(zeilen, w)), zeilen);
  // The name search reads the first nodes in tree order: the owner before its sub-blocks.
  EXPECT_EQ(HurcoErsteDaten(w, 8), QStringList({"_ULTIMAX3_", "0", "MASCHINE", "MM", "49", "TIEFE 3", "VORSCHUB 100", "35"}));
}

TEST(HurcoProgramm, OnlyTheFamilyRunDirectlyInFrontIsGathered) {
  // 55 belongs to the other family and stops the run; the 33 in front of it stays a block.
  THurcoKnoten w;
  wurzelVon({"_ULTIMAX3_", "1", "33", "1", "55", "1", "36", "2", "49", "A"}, w);
  ASSERT_EQ(w.anzahl(), 4);
  EXPECT_EQ(w.kind(1)->typ(), 33);
  EXPECT_EQ(w.kind(1)->istSatz(), HurcoBlock);
  EXPECT_EQ(w.kind(2)->typ(), 55);
  ASSERT_EQ(w.kind(3)->anzahl(), 2);
  EXPECT_EQ(w.kind(3)->kind(1)->typ(), 36);
}

TEST(HurcoProgramm, LineRulesForEndsControlCharactersEmptyLinesAndShortBlocks) {
  struct Fall {
    const char* name;
    QString text;
    QStringList erwartet;  // Daten of the nodes in tree order
  };
  const Fall faelle[] = {
      {"final CR LF gives an empty free line", "_ULTIMAX3_\r\n2\r\n0\r\nA\r\n", {"_ULTIMAX3_", "0", "A", ""}},
      {"tab line becomes a marker free line and ends the block",
       "_ULTIMAX3_\r\n3\r\n0\r\n\tX\r\n1\r\n7", {"_ULTIMAX3_", "0", QString::fromUtf16(u"\u016009X"), "7"}},
      {"empty line between blocks", "_ULTIMAX3_\r\n1\r\n5\r\n\r\n1\r\n6", {"_ULTIMAX3_", "5", "", "6"}},
      {"count 1 gives a block without lines", "_ULTIMAX3_\r\n1\r\n8\r\n1\r\n9", {"_ULTIMAX3_", "8", "9"}},
      {"lone CR stays inside the line", "_ULTIMAX3_\rX", {QString::fromUtf16(u"_ULTIMAX3_\u01600DX")}},
  };
  for (const Fall& f : faelle) {
    THurcoKnoten w;
    ASSERT_TRUE(HurcoTextEinlesen(f.text, w).ok) << f.name;
    QStringList daten;
    for (THurcoGriff k = ersterKnoten(w); k; k = k->naechster()) daten << k->daten();
    EXPECT_EQ(daten, f.erwartet) << f.name;
  }
}

TEST(HurcoProgramm, ACountOrTypeLineThatIsNoNumberNamesItsLine) {
  THurcoKnoten w;
  THurcoLeseErgebnis e = HurcoTextEinlesen(HurcoText({"_ULTIMAX3_", "2", "0", "A", "1a", "0"}), w);
  EXPECT_FALSE(e.ok);
  EXPECT_EQ(e.Zeile, 5);
  EXPECT_EQ(e.Daten, "1a");
  const QString m = HurcoMeldungLesefehler("P.HD3", e);
  EXPECT_TRUE(m.contains("Fehler in Zeile=5  Daten=1a\r\r")) << m.toStdString();
  EXPECT_TRUE(m.startsWith("Programm öffnen \"P.HD3\"\r\r"));

  // An empty type line is no number either.
  e = HurcoTextEinlesen(HurcoText({"_ULTIMAX3_", "2", "", "A"}), w);
  EXPECT_EQ(e.Zeile, 3);
  EXPECT_EQ(e.Daten, "");
}

TEST(HurcoProgramm, RecountTakesTheLinesOfBlocksAndSubBlocks) {
  THurcoKnoten w;
  wurzelVon(HurcoBeispielZeilen(), w);
  THurcoGriff b49 = w.kind(2);
  b49.entnehmen(1);                                    // one data line less
  b49.kind(1)->anhaengen(std::make_unique<THurcoKnoten>());  // one line more in the 35 sub-block
  HurcoSatzMENeuBerechnen(w);
  EXPECT_EQ(b49.satzME(), 2);
  EXPECT_EQ(b49.kind(1)->satzME(), 4);
  EXPECT_EQ(w.kind(0)->satzME(), 0);  // free lines keep theirs
  EXPECT_EQ(w.kind(1)->satzME(), 3);
}

TEST(HurcoProgramm, CodedFilesRoundTripByteForByte) {
  QString text = HurcoText(HurcoBeispielZeilen("77"));
  for (int form : {HurcoUebertragungsForm, HurcoDiskForm}) {
    QString datei = text;
    ASSERT_EQ(KonvertiereDatenSenden(HurcoTabelle(), form * 100, datei), 0);
    const QByteArray bytes = cp1252::encode(datei);

    const THurcoDateiText d = HurcoDateiDekodieren(HurcoTabelle(), cp1252::decode(bytes), 2);
    EXPECT_EQ(d.Form, form);
    EXPECT_TRUE(d.IstHurco);
    THurcoKnoten w;
    ASSERT_TRUE(HurcoTextEinlesen(d.Text, w).ok);
    const QString zurueck = HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(w), form, 2, "\r\n");
    EXPECT_EQ(cp1252::encode(zurueck), bytes) << form;
  }
}

TEST(HurcoProgramm, DiskFormKeepsByte8AAndControlCharactersAsMarkerGroups) {
  // A disk-form line holding a tab (bit 7 set: 0x89) and the LF code 0x8A.
  const QByteArray bytes("_ULTIMAX3_\r\n\xB1\x8D\x8A\xB7\x8D\x8A\xC1\x89\xC2\x8D\x8A");
  const THurcoDateiText d = HurcoDateiDekodieren(HurcoTabelle(), cp1252::decode(bytes), 2);
  ASSERT_EQ(d.Form, HurcoDiskForm);
  THurcoKnoten w;
  ASSERT_TRUE(HurcoTextEinlesen(d.Text, w).ok);
  ASSERT_EQ(w.anzahl(), 4);
  EXPECT_EQ(w.kind(1)->typ(), 7);
  EXPECT_EQ(w.kind(2)->daten(), QString::fromUtf16(u"A\u016009B"));
  EXPECT_EQ(w.kind(3)->daten(), "");
  EXPECT_EQ(cp1252::encode(HurcoDateiInhalt(HurcoTabelle(), HurcoBaumInZeilen(w), HurcoDiskForm, 2, "\r\n")), bytes);
}

TEST(HurcoProgramm, TextFormIsWrittenWithTheConfiguredLineEnd) {
  THurcoKnoten w;
  wurzelVon({"_ULTIMAX3_", "2", "0", QString::fromUtf16(u"A\u016009"), ""}, w);
  const QStringList zeilen = HurcoBaumInZeilen(w);
  EXPECT_EQ(HurcoDateiInhalt(HurcoTabelle(), zeilen, HurcoTextForm, 2, "\r\n"), "_ULTIMAX3_\r\n2\r\n0\r\nA\t\r\n");
  EXPECT_EQ(HurcoDateiInhalt(HurcoTabelle(), zeilen, HurcoTextForm, 2, "\n\r\r"), "_ULTIMAX3_\n\r\r2\n\r\r0\n\r\rA\t\n\r\r");
  EXPECT_EQ(HurcoDateiInhalt(HurcoTabelle(), zeilen, HurcoTextForm, 2, " "), "_ULTIMAX3_20A\t");
  // A transfer-form program whose header was edited away cannot be coded: no silent change of form.
  EXPECT_THROW(HurcoDateiInhalt(HurcoTabelle(), {"KEIN", "2", "255", "0"}, HurcoUebertragungsForm, 2, "\r\n"),
               std::runtime_error);
}

TEST(HurcoProgramm, DecodingOnlyWhenTheSettingAsksAndRecognisesHurcoText) {
  QString coded = HurcoText(HurcoBeispielZeilen());
  KonvertiereDatenSenden(HurcoTabelle(), 100, coded);
  EXPECT_EQ(HurcoDateiDekodieren(HurcoTabelle(), coded, 0).Form, HurcoTextForm);
  EXPECT_FALSE(HurcoDateiDekodieren(HurcoTabelle(), coded, 0).IstHurco);
  EXPECT_EQ(HurcoDateiDekodieren(HurcoTabelle(), coded, 1).Form, HurcoUebertragungsForm);
  const THurcoDateiText t = HurcoDateiDekodieren(HurcoTabelle(), "_ULTIMAX3_\r\n1\r\n0", 2);
  EXPECT_EQ(t.Form, HurcoTextForm);
  EXPECT_TRUE(t.IstHurco);
  EXPECT_FALSE(HurcoDateiDekodieren(HurcoTabelle(), "%\r\nO1000", 2).IstHurco);
}

TEST(HurcoProgramm, LineEndCheckAndSizeTexts) {
  const QString crlf = HurcoText({"_ULTIMAX3_", "1", "0"});
  EXPECT_TRUE(HurcoZeilenendeFehlt(crlf, "\n\r"));
  EXPECT_FALSE(HurcoZeilenendeFehlt(crlf, "\r"));
  const QString m = HurcoMeldungZeilenende("P", crlf, "$0A$0D");
  EXPECT_TRUE(m.contains("Ermittelt : \r$0D$0A\r\rEingegeben : \r$0A$0D\r\r")) << m.toStdString();
  EXPECT_TRUE(HurcoMeldungZeilenende("P", "_ULTIMAX3_", "$0D").contains("Ermittelt : \r\r\rEingegeben"));
  EXPECT_EQ(HurcoGroessenText(1023), "1023 Byte ");
  EXPECT_EQ(HurcoGroessenText(10'000'001), "9.766 KB ");
  EXPECT_TRUE(HurcoMeldungGross("/a/P", 2048).contains("Die Datei ist relativ groß! 2 KB \r\r"));
  EXPECT_EQ(HurcoFormText(HurcoUebertragungsForm), "Übertragungs-Typ");
}

// A line is kept in one of three forms by its length and characters; every
// form reads back, compares and survives copies and reassignment to another.
TEST(HurcoSatz, LinesReadBackInEveryFormAfterCopiesAndReassignment) {
  const QString texte[] = {"", "X1", "X2", QString(11, u'9'), QString(12, u'9'), QString(11, u'9') + u'8',
                           QString(15, u'9'), QString(70'000, u'7') + u'€', "X-123.450 Y-456.780 Ä€«",
                           QString::fromUtf16(u"ŠĀ nicht in der Codepage und länger"), "Ā"};
  for (const QString& a : texte)
    for (const QString& b : texte) {
      THurcoText t = a;
      EXPECT_EQ(t.text(), a);
      EXPECT_EQ(t.size(), a.size());
      EXPECT_TRUE(t == a);
      THurcoText kopie = t;
      t = b;
      EXPECT_EQ(t.text(), b) << a.toStdString() << " -> " << b.toStdString();
      EXPECT_EQ(kopie.text(), a);
      EXPECT_EQ(t == kopie, a == b);
      THurcoText verschoben = std::move(kopie);
      kopie = verschoben;
      EXPECT_EQ(kopie.text(), a);
      EXPECT_EQ(verschoben.isEmpty(), a.isEmpty());
      t = QStringView(t.text());  // from its own text
      EXPECT_EQ(t.text(), b);
    }
}

// Texts of 12 to 64 characters share chunks by size class: three chunks' worth
// of one class, whole chunks emptied and filled anew, every text read back (a
// chunk handed back or reused with a live text in it would show here).
TEST(HurcoSatz, LongerLinesKeepTheirTextWhenOthersComeAndGoAcrossChunks) {
  auto text = [](int i) { return QString::number(i).rightJustified(17 + i % 8, u'X'); };
  const int n = 250'000;
  std::vector<THurcoText> texte(n);
  for (int i = 0; i < n; ++i) texte[size_t(i)] = text(i);
  auto stimmt = [&](int leerAb, int leerBis) {
    for (int i = 0; i < n; ++i)
      if (texte[size_t(i)].text() != (i >= leerAb && i < leerBis ? QString() : text(i))) return false;
    return true;
  };
  for (int i = 0; i < 150'000; ++i) texte[size_t(i)].clear();
  for (int i = 0; i < 100'000; ++i) texte[size_t(i)] = text(i);
  EXPECT_TRUE(stimmt(100'000, 150'000));
  for (int i = 100'000; i < n; ++i) texte[size_t(i)].clear();
  EXPECT_TRUE(stimmt(100'000, n));
  for (int i = 100'000; i < n; ++i) texte[size_t(i)] = text(i);
  EXPECT_TRUE(stimmt(0, 0));
}

TEST(HurcoSatz, RemarksAreHeldOncePerTextAndStayWithTheirNode) {
  const int vorher = THurcoBemerkung::Anzahl();
  std::vector<TMySatzH> saetze(300);
  for (size_t i = 0; i < saetze.size(); ++i) {
    saetze[i].Bem = QStringLiteral("Bohren %1").arg(i % 3);  // a string of its own each time
    saetze[i].Info = QStringLiteral("Tiefe");
  }
  EXPECT_EQ(THurcoBemerkung::Anzahl(), vorher + 4);
  saetze[0].Bem = QStringLiteral("anders");
  TMySatzH kopie = saetze[1];
  kopie.Bem.clear();
  EXPECT_EQ(saetze[0].Bem, QStringLiteral("anders"));
  EXPECT_EQ(saetze[3].Bem, QStringLiteral("Bohren 0"));
  EXPECT_EQ(saetze[1].Bem, QStringLiteral("Bohren 1"));
  EXPECT_TRUE(kopie.Bem.isEmpty());
  EXPECT_EQ(kopie.Info, QStringLiteral("Tiefe"));
  saetze.clear();
  kopie = TMySatzH();
  EXPECT_EQ(THurcoBemerkung::Anzahl(), vorher);

  // A released text's place is taken by another; handing over the first
  // string again must not find the newcomer.
  const QString alpha = QStringLiteral("Alpha");
  { THurcoBemerkung weg = alpha; }
  THurcoBemerkung beta = QStringLiteral("Beta");
  THurcoBemerkung wieder = alpha;
  EXPECT_EQ(wieder.text(), "Alpha");
  EXPECT_EQ(beta.text(), "Beta");

  // The node stream carries the texts themselves.
  THurcoKnoten k;
  k.setzeIstSatz(HurcoBlock);
  k.setzeDaten(QStringLiteral("31"));
  k.setzeBem(QStringLiteral("Fräsen €"));
  k.setzeInfo(QStringLiteral("Info"));
  QByteArray strom;
  SchreibeKnoten(k, strom);
  qsizetype pos = 0;
  const auto gelesen = LeseKnoten(strom, pos);
  ASSERT_TRUE(gelesen);
  EXPECT_EQ(gelesen->bem(), QStringLiteral("Fräsen €"));
  EXPECT_EQ(gelesen->info(), QStringLiteral("Info"));
}

TEST(HurcoSatz, NodesKeepTheirDataAcrossBlocksWhenOthersAreFreedAndReused) {
  // More nodes than one block holds, every other one freed and its place
  // taken by a new node; then the trees go and are built again.
  constexpr int kBloecke = 100, kZeilen = 1'000;
  for (int runde = 0; runde < 2; ++runde) {
    THurcoKnoten w, neu;
    for (int b = 0; b < kBloecke; ++b) {
      THurcoGriff block = w.anhaengen(std::make_unique<THurcoKnoten>());
      for (int i = 0; i < kZeilen; ++i) {
        auto k = std::make_unique<THurcoKnoten>();
        k->setzeSatzME(b * kZeilen + i);
        k->setzeDaten(QString::number(i));
        block->anhaengen(std::move(k));
      }
    }
    for (int b = 0; b < kBloecke; ++b) {
      for (int i = kZeilen - 2; i >= 0; i -= 2) w.kind(b)->entnehmen(i);
      for (int i = 0; i < kZeilen / 2; ++i) neu.anhaengen(std::make_unique<THurcoKnoten>())->setzeSatzME(-i);
    }
    for (int b = 0; b < kBloecke; ++b) {
      THurcoGriff block = w.kind(b);
      ASSERT_EQ(block->anzahl(), kZeilen / 2);
      for (int i = 0; i < block->anzahl(); ++i) {
        ASSERT_EQ(block->kind(i)->satzME(), b * kZeilen + 2 * i + 1);
        ASSERT_EQ(block->kind(i)->daten(), QString::number(2 * i + 1));
      }
    }
    for (int i = 0; i < neu.anzahl(); ++i) ASSERT_EQ(neu.kind(i)->satzME(), -(i % (kZeilen / 2)));
  }
}

TEST(HurcoSatz, ChildrenKeepOrderParentAndRowThroughInsertsRemovalsAndMoves) {
  // Children made one after the other are kept as a run; inserting among them,
  // taking one out of the middle, cutting the tail and moving nodes between a
  // root on the stack and a parent in the node blocks must leave every child's
  // parent, row and place as a plain list of them says.
  std::mt19937 zufall(7);
  THurcoKnoten a;
  auto b = std::make_unique<THurcoKnoten>();
  std::vector<THurcoGriff> listeA, listeB;
  const auto pruefe = [](THurcoGriff e, const std::vector<THurcoGriff>& liste) {
    ASSERT_EQ(e.anzahl(), int(liste.size()));
    for (int i = 0; i < e.anzahl(); ++i) {
      ASSERT_EQ(e.kind(i), liste[size_t(i)]) << i;
      ASSERT_EQ(e.kind(i)->eltern(), e) << i;
      ASSERT_EQ(e.kind(i)->zeile(), i) << i;
    }
  };
  for (int schritt = 0; schritt < 3000; ++schritt) {
    if (schritt % 300 == 0) {
      // Fresh runs: nodes made one after the other.
      a.leeren();
      b->leeren();
      listeA.clear();
      listeB.clear();
      for (int i = 0; i < 30; ++i) listeA.push_back(a.anhaengen(std::make_unique<THurcoKnoten>()));
      for (int i = 0; i < 30; ++i) listeB.push_back(b->anhaengen(std::make_unique<THurcoKnoten>()));
    }
    const bool inB = zufall() % 2;
    THurcoGriff e = inB ? *b : a;
    THurcoGriff andere = inB ? a : *b;
    auto& liste = inB ? listeB : listeA;
    auto& andereListe = inB ? listeA : listeB;
    const int n = int(liste.size());
    switch (zufall() % 6) {
      case 0:
      case 1:
        liste.push_back(e.anhaengen(std::make_unique<THurcoKnoten>()));
        break;
      case 2: {
        const int pos = int(zufall() % unsigned(n + 1));
        liste.insert(liste.begin() + pos, e.einfuegen(pos, std::make_unique<THurcoKnoten>()));
        break;
      }
      case 3:
      case 4:
        if (n > 0) {
          const int pos = int(zufall() % unsigned(n));
          auto k = e.entnehmen(pos);
          ASSERT_EQ(k.get(), liste[size_t(pos)]);
          ASSERT_EQ(k->eltern(), nullptr);
          liste.erase(liste.begin() + pos);
          andereListe.push_back(andere.anhaengen(std::move(k)));
        }
        break;
      default:
        if (n > 4) {
          const int pos = int(zufall() % unsigned(n));
          const auto weg = e.entnehmenAb(pos);
          ASSERT_EQ(int(weg.size()), n - pos);
          for (size_t i = 0; i < weg.size(); ++i) ASSERT_EQ(weg[i].get(), liste[size_t(pos) + i]);
          liste.resize(size_t(pos));
        }
        break;
    }
    pruefe(a, listeA);
    pruefe(*b, listeB);
  }
  // A subtree goes with its node: its children still name it.
  THurcoGriff block = a.anhaengen(std::make_unique<THurcoKnoten>());
  for (int i = 0; i < 5; ++i) block->anhaengen(std::make_unique<THurcoKnoten>())->setzeSatzME(i);
  b->anhaengen(a.entnehmen(block->zeile()));
  ASSERT_EQ(block->eltern(), b.get());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(block->kind(i)->eltern(), block);
    EXPECT_EQ(block->kind(i)->satzME(), i);
  }
  EXPECT_EQ(b->knotenAnzahl(), 1 + qint64(listeB.size()) + 6);
}

namespace {

// What a block's line should read, kept beside the tree.
struct ErwarteteZeile {
  QString daten, bem, info;
  int vergleich = 0;
  bool platzhalter = false;
  bool unterBlock = false;
};

std::unique_ptr<THurcoKnoten> neuerBlock(int typ) {
  auto b = std::make_unique<THurcoKnoten>();
  b->setzeIstSatz(HurcoBlock);
  b->setzeTyp(typ);
  b->setzeSatzME(9);
  b->setzeDaten(QString::number(typ));
  return b;
}

std::unique_ptr<THurcoKnoten> zeileFuer(THurcoGriff block, const ErwarteteZeile& z) {
  auto k = std::make_unique<THurcoKnoten>();
  if (z.unterBlock) {
    k->setzeIstSatz(HurcoUnterBlock);
    k->setzeTyp(33);
    k->anhaengen(std::make_unique<THurcoKnoten>())->setzeDaten(QStringLiteral("U"));
  } else {
    k->setzeTyp(block.typ());
    k->setzeSatzME(block.satzME());
  }
  k->setzeDaten(z.daten);
  k->setzeBem(z.bem);
  k->setzeInfo(z.info);
  k->setzeVergleich(z.vergleich);
  k->setzePlatzhalter(z.platzhalter);
  return k;
}

void pruefeBlock(THurcoGriff block, const std::vector<ErwarteteZeile>& soll) {
  ASSERT_EQ(block.anzahl(), int(soll.size()));
  for (int i = 0; i < block.anzahl(); ++i) {
    THurcoGriff k = block.kind(i);
    const ErwarteteZeile& z = soll[size_t(i)];
    ASSERT_EQ(k.eltern(), block) << i;
    ASSERT_EQ(k.zeile(), i) << i;
    ASSERT_EQ(k.daten(), z.daten) << i;
    ASSERT_EQ(k.bem(), z.bem) << i;
    ASSERT_EQ(k.info(), z.info) << i;
    ASSERT_EQ(k.vergleich(), z.vergleich) << i;
    ASSERT_EQ(k.platzhalter(), z.platzhalter) << i;
    ASSERT_EQ(k.istSatz(), z.unterBlock ? HurcoUnterBlock : HurcoZeile) << i;
    ASSERT_EQ(k.typ(), z.unterBlock ? 33 : block.typ()) << i;
    ASSERT_EQ(k.anzahl(), z.unterBlock ? 1 : 0) << i;
    if (z.unterBlock) {
      ASSERT_EQ(k.kind(0)->eltern(), k) << i;
    }
  }
}

} // namespace

TEST(HurcoSatz, BlockLinesKeepTheirFieldsThroughInsertsRemovalsMovesAndCopies) {
  // A block keeps its lines as records in one array that grows through the
  // size classes and beyond them; lines go in and out at any row, move to a
  // block of another tree and are copied with their block, with sub-blocks
  // among them, and every line must read as a plain list of them says.
  std::mt19937 zufall(11);
  THurcoKnoten baum1, baum2;
  THurcoGriff bloecke[] = {baum1.anhaengen(neuerBlock(31)), baum2.anhaengen(neuerBlock(31))};
  std::vector<ErwarteteZeile> soll[2];
  int nr = 0;
  const auto neueZeile = [&] {
    ErwarteteZeile z;
    ++nr;
    z.daten = nr % 5 == 0 ? QStringLiteral("X-%1.500 Y-17.250 lang").arg(nr) : QStringLiteral("X%1").arg(nr % 1000);
    z.bem = nr % 3 ? QStringLiteral("Eingabe %1").arg(nr % 7) : QString();
    z.info = QStringLiteral("Info %1").arg(nr % 4);
    z.unterBlock = nr % 29 == 0;
    return z;
  };
  for (int schritt = 0; schritt < 600; ++schritt) {
    const int s = int(zufall() % 2);
    THurcoGriff b = bloecke[s];
    auto& liste = soll[s];
    const int n = int(liste.size());
    switch (zufall() % 8) {
      case 0:
      case 1: {
        // A run of lines, now and then past the largest size class.
        const int menge = schritt % 97 == 5 ? 2500 : 1 + int(zufall() % 12);
        for (int i = 0; i < menge; ++i) {
          const int pos = int(zufall() % unsigned(liste.size() + 1));
          const ErwarteteZeile z = neueZeile();
          if (!z.unterBlock && z.bem.isEmpty() && i % 2) {
            THurcoGriff neu = b.einfuegenZeile(pos, z.daten);
            neu.setzeInfo(z.info);
          } else {
            ASSERT_EQ(b.einfuegen(pos, zeileFuer(b, z)).zeile(), pos);
          }
          liste.insert(liste.begin() + pos, z);
        }
        break;
      }
      case 2:
      case 3:
        if (n > 0) {
          // Out of one block and into the other tree's.
          const int pos = int(zufall() % unsigned(n));
          auto k = b.entnehmen(pos);
          ASSERT_TRUE(k);
          EXPECT_EQ(k->eltern(), nullptr);
          EXPECT_EQ(k->daten(), liste[size_t(pos)].daten);
          EXPECT_EQ(k->vergleich(), liste[size_t(pos)].vergleich);
          THurcoGriff ziel = bloecke[1 - s];
          const int zielPos = int(zufall() % unsigned(soll[1 - s].size() + 1));
          ziel.einfuegen(zielPos, std::move(k));
          soll[1 - s].insert(soll[1 - s].begin() + zielPos, liste[size_t(pos)]);
          liste.erase(liste.begin() + pos);
        }
        break;
      case 4:
        if (n > 0) {
          // The marks of a compare, beside the records only once one is set.
          const int pos = int(zufall() % unsigned(n));
          THurcoGriff k = b.kind(pos);
          const int v = int(zufall() % 3) * 4;
          k.setzeVergleich(v);
          k.setzePlatzhalter(v == 8);
          liste[size_t(pos)].vergleich = v;
          liste[size_t(pos)].platzhalter = v == 8;
        }
        break;
      case 5:
        if (n > 0) {
          const int pos = int(zufall() % unsigned(n));
          const QString text = QStringLiteral("neu %1").arg(schritt);
          b.kind(pos).setzeDaten(text);
          b.kind(pos).setzeBem(text);
          liste[size_t(pos)].daten = liste[size_t(pos)].bem = text;
        }
        break;
      case 6:
        if (n > 4 && zufall() % 4 == 0) {
          // The tail taken out whole comes out in its order.
          const int pos = n - 1 - int(zufall() % 4u);
          const auto weg = b.entnehmenAb(pos);
          ASSERT_EQ(int(weg.size()), n - pos);
          for (size_t i = 0; i < weg.size(); ++i) {
            EXPECT_EQ(weg[i]->daten(), liste[size_t(pos) + i].daten);
            EXPECT_EQ(weg[i]->bem(), liste[size_t(pos) + i].bem);
          }
          liste.resize(size_t(pos));
        }
        break;
      default: {
        // A copy of the block in the other tree reads the same, and so does the node stream.
        auto kopie = b.kopie();
        pruefeBlock(kopie, liste);
        QByteArray strom;
        SchreibeKnoten(b, strom);
        qsizetype p = 0;
        auto gelesen = LeseKnoten(strom, p);
        ASSERT_TRUE(gelesen);
        THurcoGriff g = baum2.anhaengen(std::move(gelesen));
        ASSERT_EQ(g.anzahl(), int(liste.size()));
        for (int i = 0; i < g.anzahl(); ++i) ASSERT_EQ(g.kind(i)->daten(), liste[size_t(i)].daten);
        baum2.entnehmen(g.zeile());
        break;
      }
    }
    pruefeBlock(bloecke[0], soll[0]);
    pruefeBlock(bloecke[1], soll[1]);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(baum1.knotenAnzahl() + baum2.knotenAnzahl(),
            4 + qint64(soll[0].size() + soll[1].size()) +
                std::count_if(soll[0].begin(), soll[0].end(), [](const auto& z) { return z.unterBlock; }) +
                std::count_if(soll[1].begin(), soll[1].end(), [](const auto& z) { return z.unterBlock; }));
}

TEST(HurcoSatz, ALineNeedingMoreThanARecordBecomesANodeInItsPlace) {
  THurcoKnoten baum;
  THurcoGriff block = baum.anhaengen(neuerBlock(40));
  for (int i = 0; i < 4; ++i) block.einfuegenZeile(i, QString::number(i));
  const THurcoGriff zweite = block.kind(1);

  // A type or count of its own, a child, or a remark number the record cannot hold.
  zweite.setzeTyp(55);
  block.kind(2).anhaengen(std::make_unique<THurcoKnoten>())->setzeDaten(QStringLiteral("Kind"));
  std::vector<THurcoBemerkung> viele;
  for (int i = 0; THurcoBemerkung::Anzahl() <= 0x10000; ++i) viele.emplace_back(QStringLiteral("Bemerkung %1").arg(i));
  const QString spaet = QStringLiteral("spät vergeben");
  block.kind(3).setzeBem(spaet);
  block.kind(3).setzeInfo(spaet);

  EXPECT_EQ(zweite, block.kind(1));
  EXPECT_EQ(zweite.typ(), 55);
  EXPECT_EQ(block.kind(0).typ(), 40);
  EXPECT_EQ(block.kind(2).anzahl(), 1);
  EXPECT_EQ(block.kind(2).kind(0).eltern(), block.kind(2));
  EXPECT_EQ(block.kind(3).bem(), spaet);
  EXPECT_EQ(block.kind(3).info(), spaet);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(block.kind(i).daten(), QString::number(i));
    EXPECT_EQ(block.kind(i).zeile(), i);
  }
  // The rows in front move on: the nodes' rows follow.
  block.entnehmen(0);
  block.einfuegenZeile(0, QStringLiteral("a"));
  block.einfuegenZeile(0, QStringLiteral("b"));
  EXPECT_EQ(block.kind(2).typ(), 55);
  EXPECT_EQ(block.kind(2).zeile(), 2);
  EXPECT_EQ(block.kind(4).bem(), spaet);
  EXPECT_EQ(block.kind(4).zeile(), 4);
  auto kopie = block.kopie();
  EXPECT_EQ(THurcoGriff(kopie).kind(4).bem(), spaet);
  EXPECT_EQ(THurcoGriff(kopie).kind(3).anzahl(), 1);
  viele.clear();

  // A block's new type leaves its lines theirs, and so does a block made a
  // line and a block again.
  block.setzeTyp(41);
  EXPECT_EQ(block.kind(0).typ(), 40);
  block.setzeIstSatz(HurcoZeile);
  block.setzeIstSatz(HurcoBlock);
  ASSERT_EQ(block.anzahl(), 5);
  EXPECT_EQ(block.kind(0).daten(), "b");
  EXPECT_EQ(block.kind(0).typ(), 40);
  EXPECT_EQ(block.kind(4).bem(), spaet);
  EXPECT_EQ(block.knotenAnzahl(), 7);
}

TEST(HurcoSatz, ArraysOfManyBlocksSurviveTheirNeighboursRelease) {
  // Blocks of many sizes fill several chunks; every other block goes, the
  // rest grow into the freed arrays, and all goes and is built again.
  for (int runde = 0; runde < 2; ++runde) {
    THurcoKnoten w;
    constexpr int kBloecke = 3000;
    for (int b = 0; b < kBloecke; ++b) {
      THurcoGriff block = w.anhaengen(neuerBlock(31));
      for (int i = 0; i < b % 60; ++i) block.einfuegenZeile(i, QStringLiteral("%1/%2").arg(b).arg(i));
    }
    for (int b = kBloecke - 2; b >= 0; b -= 2) w.entnehmen(b);
    for (int b = 0; b < w.anzahl(); ++b) {
      THurcoGriff block = w.kind(b);
      const int alt = (2 * b + 1) % 60;
      for (int i = alt; i < alt + 7; ++i) block.einfuegenZeile(i, QStringLiteral("%1/%2").arg(2 * b + 1).arg(i));
    }
    for (int b = 0; b < w.anzahl(); ++b) {
      THurcoGriff block = w.kind(b);
      ASSERT_EQ(block.anzahl(), (2 * b + 1) % 60 + 7);
      for (int i = 0; i < block.anzahl(); ++i) ASSERT_EQ(block.kind(i).daten(), QStringLiteral("%1/%2").arg(2 * b + 1).arg(i));
    }
  }
}

TEST(HurcoProgramm, TwoTreesReadAtOnceAreTheTreesReadOneAfterTheOther) {
  // Two programs with families, long lines and characters beyond ASCII, large
  // enough that both threads take many chunks of the shared stores at once.
  auto programm = [](int bloecke, int art) {
    QStringList z{"_ULTIMAX3_"};
    for (int i = 0; i < bloecke; ++i) {
      if (i % 50 == 7) z << "2" << "35" << QStringLiteral("TIEFE %1.5 VORSCHUB %2").arg(i).arg(art) << "2" << "49" << "T";
      else z << "4" << QString::number(1 + (i + art) % 20) << QStringLiteral("X-%1.250 Y%2.125").arg(i).arg(art) << "Z1"
             << (i % 97 == 3 ? QString(70, u'€') : QStringLiteral("M%1").arg(i % 9));
    }
    return HurcoText(z << "2" << "255" << "0");
  };
  const QString a = programm(30000, 1), b = programm(25000, 2);
  auto bild = [](THurcoGriff w) {
    QStringList r;
    for (THurcoGriff k = ersterKnoten(w); k; k = k->naechster())
      r << QStringLiteral("%1|%2|%3|%4|").arg(k->ebene()).arg(k->istSatz()).arg(k->typ()).arg(k->satzME()) + k->daten().text();
    return r;
  };
  THurcoKnoten einzelnA, einzelnB;
  ASSERT_TRUE(HurcoTextEinlesen(a, einzelnA).ok);
  ASSERT_TRUE(HurcoTextEinlesen(b, einzelnB).ok);
  const QStringList bildA = bild(einzelnA), bildB = bild(einzelnB);
  for (int runde = 0; runde < 3; ++runde) {
    auto wa = std::make_unique<THurcoKnoten>();
    auto wb = std::make_unique<THurcoKnoten>();
    auto zweiter = std::async(std::launch::async, [&] { return HurcoTextEinlesen(b, *wb); });
    const THurcoLeseErgebnis ea = HurcoTextEinlesen(a, *wa);
    const THurcoLeseErgebnis eb = zweiter.get();
    EXPECT_TRUE(ea.ok && eb.ok);
    EXPECT_EQ(bild(*wa), bildA) << runde;
    EXPECT_EQ(bild(*wb), bildB) << runde;
    // Freed at once as well, in the other order.
    auto frei = std::async(std::launch::async, [&] { wa.reset(); });
    wb.reset();
    frei.get();
  }
}
