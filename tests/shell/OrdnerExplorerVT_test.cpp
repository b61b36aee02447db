#include "shell/OrdnerExplorerVT.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>

#include "platform/MemIniFile.h"
#include "support/TestHelpers.h"

namespace {

class OrdnerExplorerVTTest : public MilloraTest {};

QStringList Zelltexte(TOrdnerExplorerVT& liste, int spalte) {
  QStringList texte;
  for (int i = 0; i < liste.model()->rowCount(); ++i) texte << liste.model()->index(i, spalte).data().toString();
  return texte;
}

}  // namespace

// The list on screen: a folder with the back entries, folders first, texts of
// the columns, the settings section read at set-up.
TEST_F(OrdnerExplorerVTTest, ShowsAFolder) {
  const QString o = pfad(QStringLiteral("daten"));
  QDir().mkpath(o + QStringLiteral("/Programme"));
  SchreibeDatei(o + QStringLiteral("/O1234.nc"), QByteArray(2048, 'x'));
  SchreibeDatei(o + QStringLiteral("/Bericht.txt"), "Text");
  QFile::setPermissions(o + QStringLiteral("/Bericht.txt"), QFileDevice::ReadOwner);
  TMemIniFile ini(pfad(QStringLiteral("Ardovin.INI")));
  ini.WriteString(QStringLiteral("OrdnerExplorerVT1"), QStringLiteral("DateiTypFilterAngewaehlt"), QStringLiteral("NJJ"));
  TOrdnerExplorerVT liste;
  liste.setObjectName(QStringLiteral("OrdnerExplorerVT1"));
  liste.ProgIni = &ini;
  int klicks = 0;
  liste.OnAfterSetPhathThread = [&](QObject*) { ++klicks; };
  liste.SetCreateData();
  EXPECT_FALSE(liste.DateiTypFilterAngewaehlt[1]);
  EXPECT_TRUE(liste.DateiTypFilterAngewaehlt[3]);
  EXPECT_FALSE(liste.DateiTypFilterAngewaehlt[4]);
  liste.resize(900, 300);
  liste.show();
  ASSERT_TRUE(liste.SetPathFromName(o));
  QTRY_VERIFY(!liste.Leser.PopulateIDListActive);
  EXPECT_EQ(klicks, 1);
  EXPECT_EQ(Zelltexte(liste, 0), (QStringList{".           ", "..          ", "Programme", "Bericht.txt", "O1234.nc"}));
  EXPECT_EQ(Zelltexte(liste, 1)[4], QStringLiteral("2 KB"));
  EXPECT_EQ(Zelltexte(liste, 7)[2], o + QStringLiteral("/Programme/"));
  // A read-only file paints maroon.
  EXPECT_EQ(liste.model()->index(3, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0, 0));
  EXPECT_FALSE(liste.header()->isSectionHidden(8));  // "Rechte"
  EXPECT_TRUE(liste.SetzeFocusDatei(QStringLiteral("o1234.NC")));
  EXPECT_EQ(liste.Item(liste.FocusedNode())->DisplayName, QStringLiteral("O1234.nc"));
  const QString bild = qEnvironmentVariable("MILLORA_BILD");
  if (!bild.isEmpty()) liste.grab().save(bild);

  liste.SichereFilterUndEinstellungen(0);
  EXPECT_EQ(ini.ReadString(QStringLiteral("OrdnerExplorerVT1"), QStringLiteral("DateiTypFilterAngewaehlt"), {}),
            QStringLiteral("NJJNNNNNN"));
  liste.MemoryFree();
}
