/*
 * Checks the decisions of the update wizard without opening a window: which page follows which,
 * which program folder an uninstall entry points to, and which folders are refused. The expected
 * results stand in tables or short sequences, and failure messages in the tables carry the input,
 * so a broken row can be found. The folder tests write small files below paths from pfad and run
 * the checks on them, partly through a file system object that can claim additional files.
 */
#include "update/UpdateAblauf.h"

#include "VorgetaeuschteDateien.h"
#include "support/TestHelpers.h"

#include <QDir>

using namespace update;

class UpdateAblaufTest : public MilloraTest {};

TEST_F(UpdateAblaufTest, SeitenfolgeVorUndZurueck) {
  using F = SeitenZustand::Fokus;
  // One transition and the state expected after it. von is the page being left; the other members
  // describe nach, the page reached, with its buttons, caption, consent reset and focus.
  struct Schritt {
    Seite von;
    Seite nach;
    bool weiterAn;
    const char* weiterText;
    bool zurueckAn;
    bool abbrechenAn;
    bool zustimmungZurueck;
    F fokus;
  };
  // Forward, the agreement page is the only one entered with the next button off. Its caption
  // changes only for the last steps: "&Update" on entering Bereit, "&Beenden" on entering Fertig.
  const Schritt vor[] = {
      {Seite::Willkommen, Seite::Lizenz, false, "&Weiter", true, true, true, F::Text},
      {Seite::Lizenz, Seite::Information, true, "&Weiter", true, true, false, F::Text},
      {Seite::Information, Seite::Ordner, true, "&Weiter", true, true, false, F::Weiter},
      {Seite::Ordner, Seite::Bereit, true, "&Update", true, true, false, F::Weiter},
      {Seite::Bereit, Seite::Abschluss, true, "&Weiter", false, false, false, F::Text},
      {Seite::Abschluss, Seite::Fertig, true, "&Beenden", true, false, false, F::Weiter},
  };
  // Backward, the caption is "&Weiter" in each row, so leaving Bereit or Fertig must undo the
  // special caption. The consent is reset whenever Willkommen or Lizenz is reached, in both
  // tables; returning from Ordner to Information leaves it alone.
  const Schritt zurueck[] = {
      {Seite::Lizenz, Seite::Willkommen, true, "&Weiter", false, true, true, F::Weiter},
      {Seite::Information, Seite::Lizenz, false, "&Weiter", true, true, true, F::Zurueck},
      {Seite::Ordner, Seite::Information, true, "&Weiter", true, true, false, F::Zurueck},
      {Seite::Bereit, Seite::Ordner, true, "&Weiter", true, true, false, F::Zurueck},
      {Seite::Fertig, Seite::Abschluss, true, "&Weiter", false, false, false, F::Weiter},
  };
  // ASSERT_TRUE leaves only this lambda, not the test: a transition without a result is reported
  // once, its empty optional is never read, and the loops go on with the next row.
  auto pruefe = [](const std::optional<SeitenZustand>& z, const Schritt& s) {
    ASSERT_TRUE(z.has_value()) << int(s.von);
    EXPECT_EQ(z->seite, s.nach) << int(s.von);
    EXPECT_EQ(z->weiterAn, s.weiterAn) << int(s.von);
    EXPECT_EQ(z->weiterText, QString::fromLatin1(s.weiterText)) << int(s.von);
    EXPECT_EQ(z->zurueckAn, s.zurueckAn) << int(s.von);
    EXPECT_EQ(z->abbrechenAn, s.abbrechenAn) << int(s.von);
    EXPECT_EQ(z->zustimmungZurueck, s.zustimmungZurueck) << int(s.von);
    EXPECT_EQ(z->fokus, s.fokus) << int(s.von);
  };
  for (const Schritt& s : vor) pruefe(NachWeiter(s.von), s);
  for (const Schritt& s : zurueck) pruefe(NachZurueck(s.von), s);
  // The ends of the chain yield an empty optional instead of staying on the same page.
  EXPECT_FALSE(NachWeiter(Seite::Fertig));
  EXPECT_FALSE(NachZurueck(Seite::Willkommen));
  EXPECT_FALSE(NachZurueck(Seite::Abschluss));  // no way back once installed
}

TEST_F(UpdateAblaufTest, OrdnerAusDemUninstallWert) {
  const QString mitBlank = pfad(QStringLiteral("mit blank"));
  ASSERT_TRUE(QDir().mkpath(mitBlank));
  // The one file this test creates. An unquoted value with a blank in its path is ambiguous, and
  // only a look at the disk tells where the path ends and the arguments begin.
  SchreibeDatei(mitBlank + QStringLiteral("/UnInstall"), "x");
  auto istDatei = [](const QString& p) { return QFileInfo(p).isFile(); };
  struct Fall {
    QString wert;
    // Expected folder: quotes, arguments and leading blanks are gone, and backslashes have become
    // slashes. A program directly below the root gives "/", not an empty text, while a bare name
    // without any folder gives an empty one.
    QString ordner;
  } faelle[] = {
      {QStringLiteral("/opt/millora/UnInstall"), QStringLiteral("/opt/millora")},
      {QStringLiteral("\"/srv/mil lora/UnInstall\" /x"), QStringLiteral("/srv/mil lora")},
      {QStringLiteral("\"/srv/millora/UnInstall\""), QStringLiteral("/srv/millora")},
      {mitBlank + QStringLiteral("/UnInstall /x --still"), mitBlank},
      {QStringLiteral("  /UnInstall"), QStringLiteral("/")},
      {QStringLiteral("\\opt\\millora\\UnInstall"), QStringLiteral("/opt/millora")},
      {QStringLiteral("UnInstall"), QString()},
  };
  for (const Fall& f : faelle) EXPECT_EQ(OrdnerAusUninstallWert(f.wert, istDatei), f.ordner) << f.wert.toStdString();
}

// The steps build on each other, since files written earlier stay in place: no entry, then only
// the system's, then an empty user entry beside it, then a filled one.
TEST_F(UpdateAblaufTest, VorschlagAusDemUninstallEintrag) {
  const QString benutzer = pfad(QStringLiteral("benutzer"));
  const QString system = pfad(QStringLiteral("system"));
  auto eintrag = [](const QString& ordner, const QByteArray& inhalt) {
    ASSERT_TRUE(QDir().mkpath(ordner + QStringLiteral("/millora")));
    SchreibeDatei(ordner + QStringLiteral("/millora/Uninstall.INI"), inhalt);
  };
  UpdateDateisystem& fs = echtesDateisystem();
  // Neither folder holds an entry yet, so the built-in default is expected.
  EXPECT_EQ(VorgeschlagenerOrdner({benutzer, system}, fs), QStringLiteral("/opt/millora"));
  eintrag(system, "[Millora Datentransfer]\r\nUninstallString=\"/srv/mil lora/UnInstall\" /x\r\n");
  EXPECT_EQ(VorgeschlagenerOrdner({benutzer, system}, fs), QStringLiteral("/srv/mil lora"));
  // The user's entry comes first, but an empty value is no entry.
  eintrag(benutzer, "[Millora Datentransfer]\r\nUninstallString=\r\n");
  EXPECT_EQ(VorgeschlagenerOrdner({benutzer, system}, fs), QStringLiteral("/srv/mil lora"));
  // Section and key are written in lower case here, so the lookup must ignore case; the user's
  // value now wins over the system's, which is still present.
  eintrag(benutzer, "[millora datentransfer]\r\nuninstallstring=/opt/millora2/UnInstall\r\n");
  EXPECT_EQ(VorgeschlagenerOrdner({benutzer, system}, fs), QStringLiteral("/opt/millora2"));
}

TEST_F(UpdateAblaufTest, OrdnerPruefungen) {
  VorgetaeuschteDateien fs;
  // Lets "/" appear to contain the program, so the refusal of the root below cannot be explained
  // by a missing program file.
  fs.dateien << QStringLiteral("/millora");
  const QString gut = pfad(QStringLiteral("prog"));
  ASSERT_TRUE(QDir().mkpath(gut));
  const QString ohne = pfad(QStringLiteral("leer"));
  ASSERT_TRUE(QDir().mkpath(ohne));
  SchreibeDatei(gut + QStringLiteral("/millora"), "alt");

  // An empty text means the folder is accepted; any other result is the message for the user,
  // compared here in full, line breaks included.
  EXPECT_EQ(PruefeProgrammOrdner(gut, fs), QString());
  EXPECT_EQ(PruefeProgrammOrdner(pfad(QStringLiteral("fehlt")), fs),
            QStringLiteral("Der von Ihnen angegebene Installationsordner ist nicht vorhanden!\n\r\n\r"
                           "Eine nicht vorhandene Version kann nicht Upgedatet werden!\n\r\n\r"
                           "Zur\u00fcck zur Ordner auswahl!"));
  // The folder exists but holds no program, which needs a different message from a folder that is
  // missing altogether.
  EXPECT_EQ(PruefeProgrammOrdner(ohne, fs),
            QStringLiteral("Das Programm millora ist im angegebenen Installationsordner ist nicht vorhanden!\n\r\n\r"
                           "Eine nicht vorhandene Version kann nicht Upgedatet werden!\n\r\n\r"
                           "Zur\u00fcck zur Ordner auswahl!"));
  EXPECT_EQ(PruefeProgrammOrdner(QStringLiteral("/"), fs),
            QStringLiteral("Der von Ihnen angegebene Installationsordner \"/\" ist nicht erlaubt!\n\r\n\r"
                           "Zur\u00fcck zur Ordner auswahl?"));
}
