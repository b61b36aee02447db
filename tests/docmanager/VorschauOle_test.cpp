// Office documents in the preview: converted to PDF by LibreOffice where it is
// installed (or by a stand-in converter that records how it was called),
// otherwise the path of a document that no program serves.
#include "VorschauBereichTest.h"

#include "docmanager/OleWandler.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

class VorschauOleTest : public VorschauBereichTest {
protected:
  // A converter script; its arguments go to aufruf.txt, one per line.
  QString wandler(const QByteArray& rumpf) {
    const QString skript = pfad("wandler.sh");
    SchreibeDatei(skript, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + pfad("aufruf.txt").toUtf8() +
                              "'\n" + rumpf);
    QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return skript;
  }
  // Shown from the list, then again by a kind button.
  void zeigeMitKnopf(QToolButton* knopf) {
    zeige(0);
    knopf->click();
  }
};

}  // namespace

TEST_F(VorschauOleTest, AnOfficeDocumentIsShownAsTheConvertedPdf) {
  const QString vorlage = pdf("vorlage.pdf", 2);
  // The stand-in copies a PDF to where LibreOffice would write it.
  v->OleWandler->Programm = wandler(
      "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && aus=$2; shift; done\n"
      "cp '" + vorlage.toUtf8() + "' \"$aus/$(basename -- \"${1%.*}\").pdf\"\n");
  const QString doc = text("-Bericht.docx", "kein echtes Word");
  zuordnen({doc});
  zeige(0);
  EXPECT_EQ(sichtbar(), "PanelPDFViewer1");
  EXPECT_EQ(w->ToolButtonVOLE->property("ImageIndex").toInt(), 2);
  EXPECT_EQ(v->ComboBoxSeiten->count(), 2);
  EXPECT_TRUE(titel().contains("-Bericht.docx")) << titel().toStdString();
  EXPECT_EQ(w->LetzteVorschauDatei, doc);

  const QStringList args = QString::fromUtf8(LeseDatei(pfad("aufruf.txt"))).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(args.size(), 9) << args.join(' ').toStdString();
  EXPECT_EQ(args[0], "--headless");
  EXPECT_TRUE(args.contains("--convert-to") && args.contains("pdf"));
  // The document goes as an absolute path, so its leading "-" is no option.
  EXPECT_EQ(args.last(), doc);
  const QString profil = args.filter("-env:UserInstallation=file://").value(0).section(u'=', 1);
  ASSERT_FALSE(profil.isEmpty());
  const QString profilOrdner = QUrl(profil).toLocalFile();
  EXPECT_TRUE(LeseDatei(profilOrdner + "/user/registrymodifications.xcu").contains("DisableMacrosExecution"));
  // The profile lies in a folder that only the user may enter.
  const QFileDevice::Permissions rechte = QFileInfo(QFileInfo(profilOrdner).path()).permissions();
  EXPECT_FALSE(rechte & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther));
}

TEST_F(VorschauOleTest, WithoutAConverterAnOfficeDocumentSaysThatLibreOfficeIsNeeded) {
  v->OleWandler->Programm.clear();
  const QString doc = zip("a.docx", {text("document.xml", "<w:document/>")});
  const QString rtf = text("b.rtf", "{\\rtf1 Klartext}");
  zuordnen({doc, rtf});
  const auto meldung = [&] {
    return v->LabelVorschauMeldung->isVisibleTo(w) ? v->LabelVorschauMeldung->text() : QString();
  };
  // Automatic, and forced by the OLE button: its bytes are no preview; the reason is.
  zeige(0);
  EXPECT_EQ(sichtbar(), "");
  EXPECT_TRUE(meldung().contains("LibreOffice") && meldung().contains("\"soffice\"")) << meldung().toStdString();
  w->ToolButtonVOLE->click();
  EXPECT_EQ(titel(), " Keine Vorschau ");
  EXPECT_EQ(sichtbar(), "");
  EXPECT_TRUE(meldung().contains("LibreOffice")) << meldung().toStdString();
  // An RTF document is text: without a converter it is shown as such.
  w->ToolButtonVOLE->setChecked(false);
  w->ToolButtonVAuto->setChecked(true);
  zeige(1);
  EXPECT_EQ(sichtbar(), "PanelSynMemo");
  EXPECT_TRUE(w->SynMemo1->Lines().Text().contains("Klartext"));
  EXPECT_EQ(meldung(), QString());
}

TEST_F(VorschauOleTest, AConverterThatHangsOrFailsEndsWithoutPreview) {
  const QString doc = text("a.xlsx", "x");
  zuordnen({doc});
  v->OleWandler->ZeitLimitMs = 300;
  for (const QByteArray& rumpf : {QByteArray("exec sleep 60\n"), QByteArray("echo kaputt; exit 3\n")}) {
    SCOPED_TRACE(rumpf.toStdString());
    v->OleWandler->Programm = wandler(rumpf);
    zeigeMitKnopf(w->ToolButtonVOLE);
    EXPECT_EQ(titel(), " Keine Vorschau ");
    EXPECT_FALSE(w->PanelPDFViewer1->isVisible());
  }
}

TEST_F(VorschauOleTest, LibreOfficeConvertsADocument) {
  if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "soffice (LibreOffice) ist nicht installiert";
  // An RTF document is text that LibreOffice's writer reads; a first run builds the profile,
  // which takes long on a loaded machine.
  const QString rtf = text("brief.rtf", "{\\rtf1\\ansi Hallo Vorschau\\par}");
  zuordnen({rtf});
  v->OleWandler->ZeitLimitMs = 400000;
  w->ToolButtonVOLE->setChecked(true);
  w->ToolButtonVAuto->setChecked(false);
  zeige(0);
  ASSERT_EQ(sichtbar(), "PanelPDFViewer1") << titel().toStdString();
  EXPECT_TRUE(v->PdfText(0, 0).contains("Hallo Vorschau")) << v->PdfText(0, 0).toStdString();
}
