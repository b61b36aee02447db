// What the preview hands on: printing through the print set-up, the picture
// view window, the clipboard copies and the PDF as text.
#include "docmanager/VorschauBereich.h"

#include "common/Doku_VAR.h"
#include "common/FreeWinBitmap.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "docmanager/BildAnsicht.h"
#include "docmanager/BildQuellen.h"
#include "docmanager/BildZoomPanel.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/HexAnsicht.h"
#include "docmanager/PdfAnsicht.h"
#include "docmanager/PdfSuche.h"
#include "docmanager/VorschauSuche.h"
#include "editor/SuchDialoge.h"
#include "docmanager/VorschauDrucken.h"
#include "docmanager/VorschauText.h"
#include "drawing/BildEinrichten.h"
#include "drawing/DruckBild.h"
#include "drawing/SeitenQuelle.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "platform/Dialoge.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVideoWidget>

namespace {

// A PDF page at the size shown: 6000 pixels on the long side above 36 million pixels.
QSize PdfKopierGroesse(QSize s) {
  // An empty size is handed back as it is, which also keeps the ratio below from dividing by zero.
  if (s.isEmpty()) return s;
  // Both sides are divided by 1000 first, so the product is in million pixels. 5000 x 7000 gives
  // 35 and stays; 8000 x 6000 gives 48, the ratio is 1.33 and the result 6000 x 4500. A square
  // page takes the second branch and becomes 6000 x 6000.
  if (double(s.width()) / 1000.0 * double(s.height()) / 1000.0 <= 36) return s;
  const double r = std::abs(double(s.width()) / s.height());
  return s.width() > s.height() ? QSize(6000, qRound(6000 / r)) : QSize(qRound(r * 6000), 6000);
}

}  // namespace

// ------------------------------------------------------------ work on the PDF

TVorschauBereich::TPdfArbeit::TPdfArbeit(TVorschauBereich& v, bool escStoppt)
    : m_v(v), m_vorher(v.PDFViewer1->TextWarten), m_vorherBild(TPdfSeitenZeichnung::Warten) {
  m_uhr.start();
  TPdfWarten w;
  // The empty text asks without a question of its own. Without escStoppt no Abbruch is set here,
  // and the caller has to provide another way to stop.
  if (escStoppt) w.Abbruch = [] { return EscAbbruchFrage(QString()); };
  w.Fortschritt = [this](qint64) {
    // The bar appears once, and only when the work takes longer than kAnzeigeAbMs, so short reads
    // do not flicker.
    if (m_gezeigt || m_uhr.elapsed() < kAnzeigeAbMs) return;
    m_gezeigt = true;
    // A busy bar: the library says nothing of how far it is.
    m_v.F.ZipProgress(0, pszipStarting, QStringLiteral("PDF wird gelesen (Esc bricht ab)"));
  };
  // Both the viewer's text reading and the page drawing get these settings. The second is shared
  // by all page drawings, which is why the destructor has to put both back.
  v.PDFViewer1->TextWarten = w;
  TPdfSeitenZeichnung::Warten = w;
}

TVorschauBereich::TPdfArbeit::~TPdfArbeit() {
  // Restoring what was found at the start lets these objects nest, as in the repeated call of
  // PdfSuchen: the inner one gives the outer one's settings back.
  m_v.PDFViewer1->TextWarten = m_vorher;
  TPdfSeitenZeichnung::Warten = m_vorherBild;
  // The bar is ended only when it was started.
  if (m_gezeigt) m_v.F.ZipProgress(0, pszipEnding, QString());
}

// ---------------------------------------------------------------------- printing

bool TVorschauBereich::DateiDrucken(const QString& datei) {
  // Shares m_laeuft with BitBtn9Click: while a preview is loading, nothing is printed, and a
  // preview asked for during the print has to wait.
  if (m_laeuft) return false;
  m_laeuft = true;
  const auto ende = qScopeGuard([this] { LaufEnde(); });
  const QString k = VorschauSchluessel(datei);
  TSchrittErgebnis e = TSchrittErgebnis::Fehler;
  if (SchluesselIn(k, Filter.PDF)) {
    e = LadePdf(datei);
  } else if (SchluesselIn(k, Filter.Bild)) {
    TVorschauSchritt s{TVorschauArt::Bild};
    s.MehrseitigesBild = IstMehrseitigesBild(k);
    e = LadeBild(datei, s);
  } else if (SchluesselIn(k, Filter.Text) || SchluesselIn(k, Filter.DatenEXTFuerDoku)) {
    e = LadeText(datei, F.ToolButtonVText);
  }
  // Only a file that is really shown gets printed, since DruckAusgClick prints whichever view is
  // visible.
  if (e != TSchrittErgebnis::Gezeigt) return false;
  F.LetzteVorschauDatei = datei;
  DruckAusgClick();
  return true;
}

void TVorschauBereich::DruckAusgClick() {
  F.SetzeLastFocus();
  const QString datei = F.LetzteVorschauDatei;
  if (F.PanelSynMemo->isVisible()) {
    TSynEdit* m = Text->SynMemo1;
    // A selection of at least one character is printed alone, otherwise the whole text.
    const QString text = m->SelText().size() >= 1 ? m->SelText() : m->Text();
    ZeigeBildEinrichten(
        [&](TBildEinrichten& f) {
          f.TextModusAktiv = true;
          f.QRMemo1.Zeilen = DruckTextZeilen(text, qMax(1, m->TabWidth()));
        },
        datei, nullptr);
    return;
  }
  if (F.PanelBMP->isVisible()) {
    // Declared outside the lambda because the set-up goes on using the page source after the
    // lambda has returned; it lives until ZeigeBildEinrichten is back.
    std::unique_ptr<TSeitenQuelle> seiten;
    const int n = Bild->ComboBoxSeiten->count();
    ZeigeBildEinrichten(
        [&](TBildEinrichten& f) {
          BildDruckFuellen(f, *Bild, datei, bool(m_dxf));
          if (FMultiBitmap) DruckSeitenFuellen(f, seiten, datei, n, Bild->ComboBoxSeiten->currentIndex());
          f.SetzePaintBoxBild();
        },
        datei, nullptr);
    // The preview's page is locked again.
    if (FMultiBitmap && n > 1) Bild->ComboBoxSeitenChange();
    return;
  }
  if (F.PanelPDFViewer1->isVisible() && PDFViewer1->Dokument()) {
    std::unique_ptr<TSeitenQuelle> seiten;
    ZeigeBildEinrichten(
        [&](TBildEinrichten& f) {
          TPdfSeitenZeichnung seite(PDFViewer1->Dokument(), PDFViewer1->Seite());
          PdfDruckFuellen(f, seite, PDFViewer1->Rotation());
          DruckSeitenFuellen(f, seiten, datei, PDFViewer1->SeitenAnzahl(), PDFViewer1->Seite(), PDFViewer1->Dokument());
          f.SetzePaintBoxBild();
        },
        datei, [this](const QString&, const QString& grund) { F.StatusBar->SetPanelText(0, grund); });
    return;
  }
  if (Hex->isVisible()) {
    const QList<int> zeilen = HexDruckZeilen(Hex->Puffer.AnzahlZeilen(), Hex->MarkierteZeilen());
    const qsizetype n = zeilen.size();
    if (n > kHexDruckFrageAb) {
      const QString zeile = QStringLiteral("\r\n");
      const int antwort = MessageDlg(QStringLiteral("Sie möchten ") + QString::number(n) +
                                         QStringLiteral(" Zeilen Drucken!") + zeile + zeile +
                                         QStringLiteral("Das Drucken kann deshalb etwas länger dauern!") + zeile +
                                         zeile + QStringLiteral("Vorgang abbrechen?") + zeile,
                                     dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein);
      // The question is whether to cancel, so Yes is the answer that ends the printing.
      if (antwort == dlg::Ja) return;
    }
    // The rows are made before any window, so that an abandoned print leaves none behind.
    SetzeSanduhr(true);
    auto aus = qScopeGuard([] { SetzeSanduhr(false); });
    QStringList text;
    text.reserve(n);
    for (int z : zeilen) {
      if (EscAbbruchFrage(QStringLiteral("Daten drucken"))) return;
      text << HexDruckZeile(Hex->Puffer.Bytes(), z);
    }
    // The guard covers only the early return by Esc. Once the rows are complete the cursor is
    // reset by hand, so that the set-up dialog does not open under the wait cursor.
    aus.dismiss();
    SetzeSanduhr(false);
    ZeigeBildEinrichten(
        [&](TBildEinrichten& f) {
          f.TextModusAktiv = true;
          f.QRMemo1.Zeilen = text;
        },
        datei, nullptr);
  }
}

// ------------------------------------------------------------- the picture view

void TVorschauBereich::BildansichtOeffnenClick() {
  F.SetzeLastFocus();
  // A video needs no view window: the preview's own video widget goes to full screen.
  if (WMP90 && F.PanelMedia->isVisible()) {
    WMP90->play();
    Video->setFullScreen(true);
    return;
  }
  auto* a = new TBildAnsicht(nullptr);
  BildAnsicht = a;
  a->LetzteVorschauDatei = F.LetzteVorschauDatei;
  a->SetzeVorschauSichern(VorschauSichern->isEnabled());
  a->setWindowTitle(F.LetzteVorschauDatei);
  bool modal = false;
  if (F.PanelBMP->isVisible()) {
    a->Pane->VorschauDrehenWinkel = Bild->VorschauDrehenWinkel;
    if (m_dxf) {
      a->SetzeDxf(LadeDxfZeichnung(F.LetzteVorschauDatei));
    } else if (FMultiBitmap && Bild->ComboBoxSeiten->count() > 1) {
      // The preview gives up its locked page, because the view works on the same multi-page
      // picture. For the same reason the view is modal: nobody can turn pages in the preview
      // meanwhile.
      Bild->SeiteFreigeben();
      a->SetzeMultiBitmap(FMultiBitmap, Bild->ComboBoxSeiten->currentIndex());
      modal = true;
    } else if (FPage) {
      a->SetzeFreeImage(FPage);
    } else {
      // The pane already got the angle, so the picture is handed over without it: at 90 degrees it
      // is turned by -90, otherwise the turn would count twice.
      a->SetzeBild(Bild->OriginalBild().transformed(QTransform().rotate(-Bild->VorschauDrehenWinkel)));
    }
  } else if (F.PanelPDFViewer1->isVisible() && PDFViewer1->Dokument()) {
    a->SetzePdf(PDFViewer1->Dokument(), PDFViewer1->Seite(), PDFViewer1->Rotation());
    modal = PDFViewer1->SeitenAnzahl() > 1;
  } else {
    // Neither a picture nor a PDF is showing, so the view created above is not needed.
    delete a;
    return;
  }
  if (modal) {
    a->setWindowModality(Qt::ApplicationModal);
    if (BildAnsichtZeigen) BildAnsichtZeigen(a, true);
    else {
      // This loop ends with the view's destruction, not with its closing. The view has to delete
      // itself when closed, or the call would not return.
      QEventLoop schleife;
      connect(a, &QObject::destroyed, &schleife, &QEventLoop::quit);
      a->show();
      schleife.exec();
    }
    // The preview locks its own page again.
    if (FMultiBitmap && F.PanelBMP->isVisible()) Bild->ComboBoxSeitenChange();
    return;
  }
  if (BildAnsichtZeigen) BildAnsichtZeigen(a, false);
  else a->show();
  QCoreApplication::processEvents();
}

// ----------------------------------------------------------------- clipboard

void TVorschauBereich::SeiteAlsBildKopieren() {
  if (!PDFViewer1->Dokument()) return;
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  TPdfArbeit arbeit(*this, true);
  // The page is drawn anew at the size on screen, limited by PdfKopierGroesse, and with the
  // current rotation. A failed drawing leaves the clipboard as it was.
  const QSize groesse = PdfKopierGroesse(PDFViewer1->SeitenPixel());
  TPdfSeitenZeichnung seite(PDFViewer1->Dokument(), PDFViewer1->Seite());
  const QImage bild = seite.Bild(groesse, PDFViewer1->Rotation());
  if (bild.isNull()) {
    F.StatusBar->SetPanelText(0, seite.Fehler());
    return;
  }
  QApplication::clipboard()->setImage(bild);
}

QString TVorschauBereich::PdfText(int von, int bis) {
  TPdfArbeit arbeit(*this, true);
  QString fehler;
  const QString text = PDFViewer1->Text(von, bis, &fehler);
  // An error is only reported in the status bar; the text that came with it is still returned to
  // the caller.
  if (!fehler.isEmpty()) F.StatusBar->SetPanelText(0, fehler);
  return text;
}

void TVorschauBereich::TextvonSeitekopieren1Click(int art) {
  if (!F.PanelPDFViewer1->isVisible()) return;
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  // 1 is the selected text, 2 the page shown, anything else the whole document. Page numbers count
  // from 0, so the last page is the count less 1.
  const QString text = art == 1   ? PDFViewer1->MarkierterText()
                       : art == 2 ? PdfText(PDFViewer1->Seite(), PDFViewer1->Seite())
                                  : PdfText(0, PDFViewer1->SeitenAnzahl() - 1);
  QApplication::clipboard()->setText(text);
}

void TVorschauBereich::PdfSuchen() {
  TFindDialog* d = Suche->FindDialog1;
  const QString text = d->FindText();
  if (text.isEmpty() || !PDFViewer1->Dokument()) {
    Beep();
    return;
  }
  PdfSuche->SeitenAnzahl = PDFViewer1->SeitenAnzahl();
  // Esc is asked between the pages, with the question.
  TPdfArbeit arbeit(*this, false);
  // While this is set, PDFViewer1PageChange does not restart the search. Without it, moving to the
  // page of a hit would lose the position from which the next search goes on.
  m_pdfSucheLaeuft = true;
  const auto ende = qScopeGuard([this] { m_pdfSucheLaeuft = false; });
  const bool runter = d->Down();
  const TPdfSuche::Treffer t = PdfSuche->Suche(text, PDFViewer1->Seite(), runter, d->MatchCase(), d->WholeWord());
  if (t.seite >= 0) {
    // The page is changed before the marking, so that the hit lies on the page shown.
    if (t.seite != PDFViewer1->Seite()) {
      ComboBoxSeiten->setCurrentIndex(t.seite);
      PDFViewer1->SetzeSeite(t.seite);
    }
    PDFViewer1->Markiere(t.seite, t.index, t.laenge);
    return;
  }
  if (PdfSuche->Abgebrochen()) {
    Beep();
    F.StatusBar->SetPanelText(0, QStringLiteral("PDF Durchsuchen mit der ESC Taste abgebrochen!"));
  }
  const int antwort = MessageDlg(QStringLiteral("Der Suchtext \"") + text +
                                     QStringLiteral("\" konnte nicht gefunden werden.\r\r") +
                                     (runter ? QStringLiteral("Soll vom Begin an weitergesucht werden?")
                                             : QStringLiteral("Soll vom Ende aus weitergesucht werden?")),
                                 dlg::Typ::Information, dlg::Ja | dlg::Nein);
  if (antwort != dlg::Ja) return;
  const int start = runter ? 0 : PDFViewer1->SeitenAnzahl() - 1;
  ComboBoxSeiten->setCurrentIndex(start);
  PDFViewer1->SetzeSeite(start);
  // m_pdfSucheLaeuft is still set here, so the page change above did not reset the search; it has
  // to be done explicitly before the search runs again from the first or last page.
  PdfSuche->NeuAnfangen();
  m_pdfSucheLaeuft = false;
  PdfSuchen();
}

void TVorschauBereich::PDFAlsTextClick() {
  if (!PDFViewer1->Dokument()) return;
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  QString fehler;
  TPdfArbeit arbeit(*this, true);
  const QString text = PDFViewer1->Text(0, PDFViewer1->SeitenAnzahl() - 1, &fehler);
  // Unlike PdfText, an error here ends the action: the PDF stays visible and the text editor is
  // not filled.
  if (!fehler.isEmpty()) {
    F.StatusBar->SetPanelText(0, fehler);
    return;
  }
  Text->SynMemo1->SetText(text);
  // The filled-in text is no edit by the user and must not count as one.
  Text->SynMemo1->SetModified(false);
  F.PanelPDFViewer1->setVisible(false);
  F.PanelSynMemo->setVisible(true);
  PDFAlsText->setVisible(false);
  // Tag 1 marks a PDF shown as text. The PDF stays loaded behind it, so AlsPDFAnzeigenClick only
  // has to swap the panels back.
  PDFAlsText->setProperty("Tag", 1);
  AlsPDFAnzeigen->setVisible(true);
}

void TVorschauBereich::AlsPDFAnzeigenClick() {
  // The text was only a copy drawn from the PDF, so it is dropped without a question.
  Text->SynMemo1->SetText(QString());
  F.PanelSynMemo->setVisible(false);
  F.PanelPDFViewer1->setVisible(true);
  PDFAlsText->setProperty("Tag", 0);
  PDFAlsText->setVisible(true);
  AlsPDFAnzeigen->setVisible(false);
}
