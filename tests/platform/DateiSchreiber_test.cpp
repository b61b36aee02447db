#include "platform/DateiSchreiber.h"

#include "support/TestHelpers.h"
#include "support/VollesDateisystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace {

const QString kVoll = QStringLiteral("Kein Speicherplatz auf dem Ger\u00e4t");

class DateiSchreiberTest : public MilloraTest {
protected:
  void TearDown() override {
    SetzeDateiSchreiberFehler({});
    MilloraTest::TearDown();
  }
  // Names in the folder other than the ones given: a temporary file left behind.
  QStringList Fremde(const QStringList& erwartet) const {
    QStringList namen = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : erwartet) namen.removeAll(n);
    return namen;
  }
};

QByteArray Bytes(qsizetype n) {
  QByteArray b(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) b[i] = char('A' + i % 26);
  return b;
}

} // namespace

// A failure at any step leaves the old file as it was, no temporary file,
// and the reason in German; small files fail where the buffer is written out,
// large ones while they are written.
TEST_F(DateiSchreiberTest, AFailedStepLeavesTheOldFileAndSaysWhy) {
  const struct {
    SchreibSchritt schritt;
    qsizetype groesse;
  } faelle[] = {
      {SchreibSchritt::Oeffnen, 200},     {SchreibSchritt::Leeren, 200},      {SchreibSchritt::Sync, 200},
      {SchreibSchritt::Umbenennen, 200},  {SchreibSchritt::Leeren, 20000},    {SchreibSchritt::Schreiben, 300000},
      {SchreibSchritt::Leeren, 300000},   {SchreibSchritt::Sync, 300000},     {SchreibSchritt::Umbenennen, 300000},
  };
  const QString name = pfad(QStringLiteral("ALT.NC"));
  const QByteArray alt = Bytes(4710);
  for (const auto& f : faelle) {
    SchreibeDatei(name, alt);
    int gefragt = 0;
    SetzeDateiSchreiberFehler([&](SchreibSchritt s, const QString& datei) {
      EXPECT_EQ(datei, name);
      if (s != f.schritt) return 0;
      ++gefragt;
      return ENOSPC;
    });
    QString fehler;
    // Written in pieces of 4 KB, as a stream writes.
    const QByteArray neu = Bytes(f.groesse);
    EXPECT_FALSE(SichereDatei(name, [&](QIODevice& d) {
      for (qsizetype ab = 0; ab < neu.size(); ab += 4096)
        if (d.write(neu.mid(ab, 4096)) < 0) return false;
      return true;
    }, &fehler)) << int(f.schritt) << " " << f.groesse;
    EXPECT_GE(gefragt, 1) << int(f.schritt) << " " << f.groesse;
    EXPECT_EQ(fehler, kVoll);
    EXPECT_EQ(LeseDatei(name), alt) << int(f.schritt) << " " << f.groesse;
    EXPECT_EQ(Fremde({QStringLiteral("ALT.NC")}), QStringList()) << int(f.schritt) << " " << f.groesse;
  }
}

TEST_F(DateiSchreiberTest, ReplacesWholeKeepsPermissionsAndFollowsALink) {
  const QString name = pfad(QStringLiteral("P.NC"));
  SchreibeDatei(name, "alt");
  ASSERT_TRUE(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  const QFile::Permissions rechte = QFile::permissions(name);
  ASSERT_TRUE(QFile::link(name, pfad(QStringLiteral("LINK.NC"))));
  const QByteArray neu = Bytes(100000);
  QString fehler;
  ASSERT_TRUE(SichereDatei(pfad(QStringLiteral("LINK.NC")), neu, &fehler)) << fehler.toStdString();
  EXPECT_EQ(LeseDatei(name), neu);
  EXPECT_TRUE(QFileInfo(pfad(QStringLiteral("LINK.NC"))).isSymLink());
  EXPECT_EQ(QFile::permissions(name), rechte);
  // A new file, empty or not, and a seek back into what was written (as picture writers do).
  ASSERT_TRUE(SichereDatei(pfad(QStringLiteral("LEER")), QByteArray()));
  EXPECT_TRUE(QFileInfo::exists(pfad(QStringLiteral("LEER"))));
  ASSERT_TRUE(SichereDatei(pfad(QStringLiteral("KOPF")), [](QIODevice& d) {
    return d.write("xxxx-rest") == 9 && d.seek(0) && d.write("KOPF") == 4 && d.seek(d.size()) && d.write("!") == 1;
  }));
  EXPECT_EQ(LeseDatei(pfad(QStringLiteral("KOPF"))), QByteArray("KOPF-rest!"));
  EXPECT_EQ(Fremde({"P.NC", "LINK.NC", "LEER", "KOPF"}), QStringList());
  // A cancelled or abandoned write changes nothing.
  {
    TDateiSchreiber s(name);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("halb");
  }
  EXPECT_EQ(LeseDatei(name), neu);
  EXPECT_EQ(Fremde({"P.NC", "LINK.NC", "LEER", "KOPF"}), QStringList());
}

// An append that fails leaves the log as long as it was; a log it was to
// create is not left behind empty.
TEST_F(DateiSchreiberTest, AFailedAppendLeavesTheLogAsItWas) {
  const QString log = pfad(QStringLiteral("LogfileSenden.TXT"));
  SchreibeDatei(log, "Wann: alt\r\n");
  ASSERT_TRUE(HaengeAnDatei(log, "Wann: neu\r\n"));
  EXPECT_EQ(LeseDatei(log), QByteArray("Wann: alt\r\nWann: neu\r\n"));
  for (SchreibSchritt s : {SchreibSchritt::Oeffnen, SchreibSchritt::Schreiben, SchreibSchritt::Sync}) {
    SetzeDateiSchreiberFehler([s](SchreibSchritt t, const QString&) { return t == s ? ENOSPC : 0; });
    QString fehler;
    EXPECT_FALSE(HaengeAnDatei(log, Bytes(30000), &fehler)) << int(s);
    EXPECT_EQ(fehler, kVoll);
    EXPECT_EQ(LeseDatei(log), QByteArray("Wann: alt\r\nWann: neu\r\n")) << int(s);
    EXPECT_FALSE(HaengeAnDatei(pfad(QStringLiteral("NEU.LOG")), "x"));
    EXPECT_FALSE(QFileInfo::exists(pfad(QStringLiteral("NEU.LOG")))) << int(s);
  }
}

// The real thing: a full tmpfs takes neither a small nor a large file nor an
// append, and the files already there stay whole.
TEST_F(DateiSchreiberTest, AFullFileSystemLosesNothing) {
  VollesDateisystem fs("256k");
  if (!fs.Gemountet()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const QString name = fs.Pfad(QStringLiteral("T.CNC"));
  const QString log = fs.Pfad(QStringLiteral("FehlerProtokoll.TXT"));
  const QByteArray alt = Bytes(425);
  ASSERT_TRUE(SichereDatei(name, alt));
  ASSERT_TRUE(HaengeAnDatei(log, Bytes(4096)));  // one whole page: any more needs room
  fs.Fuelle();
  for (qsizetype groesse : {qsizetype(200), qsizetype(5000), qsizetype(20000), qsizetype(200000)}) {
    QString fehler;
    EXPECT_FALSE(SichereDatei(name, Bytes(groesse), &fehler)) << groesse;
    EXPECT_EQ(fehler, kVoll) << groesse;
    EXPECT_EQ(LeseDatei(name), alt) << groesse;
    EXPECT_FALSE(SichereDatei(fs.Pfad(QStringLiteral("recv.H")), Bytes(groesse)));
    EXPECT_FALSE(QFileInfo::exists(fs.Pfad(QStringLiteral("recv.H"))));
    EXPECT_FALSE(HaengeAnDatei(log, Bytes(groesse), &fehler)) << groesse;
    EXPECT_EQ(LeseDatei(log), Bytes(4096)) << groesse;
  }
  fs.Leere();
  EXPECT_TRUE(SichereDatei(name, Bytes(5000)));
  EXPECT_EQ(QFileInfo(name).size(), 5000);
}

// A folder made with the folders above it, or the system's reason why not.
TEST_F(DateiSchreiberTest, AFolderIsMadeWithItsParentsOrTheReasonIsGiven) {
  const QString tief = m_dir.filePath(QStringLiteral("a/b/c"));
  QString grund;
  EXPECT_TRUE(ErstelleOrdner(tief, &grund));
  EXPECT_TRUE(QFileInfo(tief).isDir());
  EXPECT_TRUE(ErstelleOrdner(tief, &grund)) << "an existing folder is no failure";

  QFile f(m_dir.filePath(QStringLiteral("datei")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_FALSE(ErstelleOrdner(m_dir.filePath(QStringLiteral("datei")), &grund));
  EXPECT_EQ(grund, QStringLiteral("Ist kein Verzeichnis"));
  EXPECT_FALSE(ErstelleOrdner(m_dir.filePath(QStringLiteral("datei/unter")), &grund));
  EXPECT_EQ(grund, QStringLiteral("Ist kein Verzeichnis"));
  EXPECT_FALSE(ErstelleOrdner(QStringLiteral("/proc/millora-test"), &grund));
  EXPECT_FALSE(grund.isEmpty());
}

// A signal's end drops what is being written, also by another thread: the
// half file goes at once, the old file stays, and a file written afterwards
// (the logs of the end) is written whole.
TEST_F(DateiSchreiberTest, DroppingOpenWritersRemovesTheirHalfFiles) {
  const QString name = pfad(QStringLiteral("ALT.NC"));
  const QByteArray alt = Bytes(4710);
  SchreibeDatei(name, alt);
  TDateiSchreiber f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(Bytes(300000)), 300000);
  ASSERT_EQ(Fremde({QStringLiteral("ALT.NC")}).size(), 1);

  VerwerfeOffeneSchreiber();
  EXPECT_TRUE(Fremde({QStringLiteral("ALT.NC")}).isEmpty());
  EXPECT_EQ(f.write(Bytes(10)), -1);
  EXPECT_FALSE(f.commit());
  EXPECT_EQ(LeseDatei(name), alt);

  const QString log = pfad(QStringLiteral("LOG.TXT"));
  EXPECT_TRUE(SichereDatei(log, Bytes(70000)));
  EXPECT_EQ(LeseDatei(log), Bytes(70000));
  EXPECT_TRUE(Fremde({QStringLiteral("ALT.NC"), QStringLiteral("LOG.TXT")}).isEmpty());
}

// Files that replace their targets together: each is written whole under its
// hidden name first and only then put in place, through a link and with the
// old file's permissions; a writer dropped or given up between the two halves
// leaves its target as it was and no hidden file.
TEST_F(DateiSchreiberTest, WrittenFirstAndReplacedLaterAllOrNothing) {
  const QString a = pfad(QStringLiteral("A.PNG")), b = pfad(QStringLiteral("B.PNG"));
  SchreibeDatei(a, "alt a");
  SchreibeDatei(b, "alt b");
  ASSERT_TRUE(QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner));
  const QFile::Permissions rechte = QFile::permissions(a);
  ASSERT_TRUE(QFile::link(b, pfad(QStringLiteral("L.PNG"))));
  const QStringList ziele{"A.PNG", "B.PNG", "L.PNG"};
  const auto fertig = [](const QString& ziel, const QByteArray& daten) {
    auto s = std::make_unique<TDateiSchreiber>(ziel);
    EXPECT_TRUE(s->open(QIODevice::WriteOnly) && s->write(daten) == daten.size() && s->schreibeFertig());
    return s;
  };
  {
    auto sa = fertig(a, Bytes(70000));
    auto sb = fertig(pfad(QStringLiteral("L.PNG")), "neu b");
    EXPECT_EQ(LeseDatei(a), "alt a");
    EXPECT_EQ(LeseDatei(b), "alt b");
    EXPECT_EQ(Fremde(ziele).size(), 2);
    EXPECT_EQ(sa->write("mehr"), -1);
  }
  EXPECT_EQ(Fremde(ziele), QStringList());

  auto sa = fertig(a, Bytes(70000));
  auto sb = fertig(pfad(QStringLiteral("L.PNG")), "neu b");
  ASSERT_TRUE(sa->ersetzeZiel()) << sa->Fehler().toStdString();
  ASSERT_TRUE(sb->ersetzeZiel()) << sb->Fehler().toStdString();
  EXPECT_EQ(LeseDatei(a), Bytes(70000));
  EXPECT_EQ(QFile::permissions(a), rechte);
  EXPECT_EQ(LeseDatei(b), "neu b");
  EXPECT_TRUE(QFileInfo(pfad(QStringLiteral("L.PNG"))).isSymLink());
  EXPECT_EQ(Fremde(ziele), QStringList());
  EXPECT_FALSE(sa->ersetzeZiel());

  // Given up at the program's end, or failing at the rename: the old file stays.
  auto sc = fertig(a, "nie");
  VerwerfeOffeneSchreiber();
  EXPECT_FALSE(sc->ersetzeZiel());
  SetzeDateiSchreiberFehler([](SchreibSchritt s, const QString&) { return s == SchreibSchritt::Umbenennen ? EXDEV : 0; });
  auto sd = fertig(a, "nie");
  EXPECT_FALSE(sd->ersetzeZiel());
  EXPECT_FALSE(sd->Fehler().isEmpty());
  EXPECT_EQ(LeseDatei(a), Bytes(70000));
  EXPECT_EQ(Fremde(ziele), QStringList());
}
