// The print set-up window: the first showing, and the outputs (printer,
// printer dialog, screen preview). Each output builds its own report from
// the window's model, so the page on screen never has to be rearranged and
// put back, whatever fails.
#include "drawing/BildEinrichten.h"

#include "common/Mil_VAR.h"
#include "drawing/AusgabeFortschritt.h"
#include "drawing/BerichtExport.h"
#include "drawing/BildPlatzierung.h"
#include "drawing/SeitenAnsicht.h"
#include "drawing/SeitenQuelle.h"
#include "platform/ArbeitsFaden.h"
#include "platform/Dialoge.h"
#include "platform/DruckDialog.h"
#include "platform/MemIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <cmath>

namespace {
const QString kEinrichten = QStringLiteral("Einstellungen-Druck-Einrichten");
const QString kVorschau = QStringLiteral("Einstellungen-Druck-Vorschau");
// The print engine key under which Qt hands job options to CUPS.
constexpr auto CupsOptionen = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// An output from start to end, also when it ends by an exception: the output
// buttons are off while it runs and on again the moment it ends, not at the
// next tick of the action list, which would drop a click on the window that
// has just shown again.
struct AusgabeLaeuftGerade {
  TBildEinrichten& fenster;
  explicit AusgabeLaeuftGerade(TBildEinrichten& f) : fenster(f) {
    fenster.AusgabeLaeuft = true;
    fenster.ActionList1Update();
  }
  ~AusgabeLaeuftGerade() {
    fenster.AusgabeLaeuft = false;
    fenster.ActionList1Update();
  }
};

// A printer as the target of a print in the worker thread.
class TDruckerZiel final : public TDruckZiel {
public:
  explicit TDruckerZiel(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}
  QPagedPaintDevice* Geraet(QString&) override { return m_printer.get(); }
  // A print stopped sends no job.
  void Verwerfen() override { m_printer->abort(); }

private:
  std::unique_ptr<QPrinter> m_printer;
};
} // namespace

// --- first showing ----------------------------------------------------------------------------

void TBildEinrichten::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TBildEinrichten::FormShow() {
  DummyImageEditSetFocus();
  if (BildEinrichtenAktiv) return;
  BildEinrichtenAktiv = true;
  Layout.TextModus = TextModusAktiv;
  LeseFensterEinstellungen();
  QRMemo1.Sichtbar = TextModusAktiv;
  if (TextModusAktiv) {
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn21, CheckBoxO, ComboBoxQ, Label28}) w->hide();
    AktEinstellung = LabelText->text();
  } else {
    AktEinstellung = PdfAktiv() ? LabelPDF->text() : LabelBild->text();
    if (PaintBox1PictureWidth <= 0 && PaintBox1Picture) {
      PaintBox1PictureWidth = PaintBox1Picture->Width();
      PaintBox1PictureHeight = PaintBox1Picture->Height();
    }
  }
  // Header line defaults; the preset read below may change them.
  QRLabel1.Size.setHeight(1);
  ComboBox1->setCurrentIndex(0);
  ComboBox1Change();
  RadioButton3->setChecked(true);
  RadioButton8->setChecked(true);
  SetzeMemoSchrift(QRMemo1.Schrift);
  SetzeKopfSchrift(QRLabel1.Font);
  Edit13Change();
  // Printers in the system's order, the current one selected.
  ListBox1->clear();
  const QStringList drucker = m_dienst->Drucker();
  ListBox1->addItems(drucker);
  PrinterSettings.PrinterIndex = std::max<int>(0, drucker.indexOf(m_dienst->StandardDrucker()));
  ListBox1->setCurrentRow(PrinterSettings.PrinterIndex);
  PageControl1->setCurrentIndex(0);
  BerechneRatioNeu(false);
  DruckerSetzen(nullptr);
  LeseVoreinstellungsDateien();
  EinstellungenLesen(AktEinstellung);
  DruckPosBerechen(nullptr);
  ScrollBarPos();
  SetzePaintBox1Memo2();
  PaintBox1PaintErlaubt = true;
  DummyImageEditSetFocus();
  Timer2->start();
}

// --- window settings ----------------------------------------------------------------------------

void TBildEinrichten::LeseFensterEinstellungen() {
  if (!UserIni) return;
  TMemIniFile& ini = *UserIni;
  if (ini.ReadBool(kEinrichten, QStringLiteral("PosUndGroeseMerken"), true)) {
    QRect r = geometry();
    r = QRect(ini.ReadInteger(kEinrichten, QStringLiteral("Left"), r.left()),
              ini.ReadInteger(kEinrichten, QStringLiteral("Top"), r.top()),
              ini.ReadInteger(kEinrichten, QStringLiteral("Width"), r.width()),
              ini.ReadInteger(kEinrichten, QStringLiteral("Height"), r.height()));
    // A position from another desktop comes back onto this one.
    if (r.right() > DesktopRechts()) r.moveLeft(std::max(DesktopLinks(), DesktopRechts() - r.width()));
    if (r.bottom() > DesktopUnten()) r.moveTop(std::max(DesktopOben(), DesktopUnten() - r.height()));
    if (r.left() < DesktopLinks()) r.moveLeft(DesktopLinks());
    if (r.top() < DesktopOben()) r.moveTop(DesktopOben());
    setGeometry(r);
    if (ini.ReadString(kEinrichten, QStringLiteral("WindowState"), QString()) == QStringLiteral("wsMaximized"))
      setWindowState(Qt::WindowMaximized);
  }
  TVorschauEinstellungen& v = VorschauEinstellungen;
  v.Maximiert = ini.ReadString(kVorschau, QStringLiteral("WindowState"), QStringLiteral("wsMaximized")) ==
                QStringLiteral("wsMaximized");
  v.Breite = ini.ReadInteger(kVorschau, QStringLiteral("Width"), v.Breite);
  v.Hoehe = ini.ReadInteger(kVorschau, QStringLiteral("Height"), v.Hoehe);
  const QString zoom = ini.ReadString(kVorschau, QStringLiteral("Zoom"), QStringLiteral("qrZoomToFit"));
  v.ZoomModus = zoom == QStringLiteral("qrZoomToWidth") ? TVorschauEinstellungen::Zoom::Width
                : zoom == QStringLiteral("qrZoom100")   ? TVorschauEinstellungen::Zoom::Hundert
                                                        : TVorschauEinstellungen::Zoom::Fit;
}

void TBildEinrichten::SchreibeFensterEinstellungen() {
  TMemIniFile& ini = *UserIni;
  const bool merken = CheckBox1->isChecked();
  if (merken) {
    const QRect r = isMaximized() ? normalGeometry() : geometry();
    ini.WriteInteger(kEinrichten, QStringLiteral("Top"), r.top());
    ini.WriteInteger(kEinrichten, QStringLiteral("Left"), r.left());
    ini.WriteInteger(kEinrichten, QStringLiteral("Width"), r.width());
    ini.WriteInteger(kEinrichten, QStringLiteral("Height"), r.height());
    if (!isMinimized())
      ini.WriteString(kEinrichten, QStringLiteral("WindowState"),
                      isMaximized() ? QStringLiteral("wsMaximized") : QStringLiteral("wsNormal"));
  }
  ini.WriteBool(kEinrichten, QStringLiteral("PosUndGroeseMerken"), merken);
  if (!merken) return;
  const TVorschauEinstellungen& v = VorschauEinstellungen;
  ini.WriteString(kVorschau, QStringLiteral("WindowState"), v.Maximiert ? QStringLiteral("wsMaximized") : QStringLiteral("wsNormal"));
  if (!v.Maximiert) {
    ini.WriteInteger(kVorschau, QStringLiteral("Width"), v.Breite);
    ini.WriteInteger(kVorschau, QStringLiteral("Height"), v.Hoehe);
  }
  switch (v.ZoomModus) {
    case TVorschauEinstellungen::Zoom::Fit: ini.WriteString(kVorschau, QStringLiteral("Zoom"), QStringLiteral("qrZoomToFit")); break;
    case TVorschauEinstellungen::Zoom::Width: ini.WriteString(kVorschau, QStringLiteral("Zoom"), QStringLiteral("qrZoomToWidth")); break;
    case TVorschauEinstellungen::Zoom::Hundert: ini.WriteString(kVorschau, QStringLiteral("Zoom"), QStringLiteral("qrZoom100")); break;
    default: break;
  }
}

// --- the report as it is output -------------------------------------------------------------------

void TBildEinrichten::BerichtAufbauen() {
  TSeitenBericht& r = QuickRep1;
  TBerichtSeite& s = r.Seite;
  s.Quer = PageQuer;
  // The report holds the paper upright.
  s.BreiteMM = PageQuer ? Layout.Laenge : Layout.Breite;
  s.LaengeMM = PageQuer ? Layout.Breite : Layout.Laenge;
  s.RandLinks = Layout.RandLinks;
  s.RandRechts = Layout.RandRechts;
  s.RandOben = Layout.RandOben;
  s.RandUnten = Layout.RandUnten;
  r.Titel = QFileInfo(m_dateiname).fileName();
  r.Bilder.clear();
  r.Labels.clear();
  r.BeimSeitenStart = nullptr;
  if (TextModusAktiv) {
    // The printable area ends where the memo ends; further lines flow on to the next page.
    r.Memo = QRMemo1;
    r.Memo.Sichtbar = true;
    r.Memo.RechteckMM = Layout.Dokument;
    r.Memo.Rahmen = CheckBox5->isChecked();
    s.RandUnten = Layout.Laenge - Layout.Dokument.bottom();
    if (r.BandItems.isEmpty()) r.BandItems = QStringList{QStringLiteral("1")};
  } else {
    r.Memo.Sichtbar = false;
    r.Memo.Zeilen.clear();
    TBerichtBild bild;
    bild.Rahmen = CheckBox5->isChecked();
    bild.RechteckMM = PlatziereDruckteil(Layout.Dokument, Layout.Breite, Layout.Laenge, s.RandLinks, s.RandOben,
                                         s.RandRechts, s.RandUnten, VorschauDrehenWinkel).P;
    r.Bilder.push_back(bild);
    // Each page gets its picture when it starts (one band item per page).
    r.BeimSeitenStart = [this](int, int item) {
      if (PrepareAktiv || QuickRep1.Bilder.empty()) return;
      QuickRep1.Bilder.front().Bild = DruckSeitenBild(item);
    };
  }
  if (CheckBox2->isChecked()) {
    TBerichtLabel l;
    l.RechteckMM = QRLabel1.Size;
    l.Schrift = QRLabel1.Font;
    l.Degree = QRLabel1.Degree;
    l.Ausrichtung = QRLabel1.Alignment;
    l.Farbe = QRLabel1.Farbe;
    l.Text = [this](int seite) { return FusszeileFormatiert(seite); };
    r.Labels.push_back(l);
  }
  r.Vorbereiten();
}

QImage TBildEinrichten::DruckSeitenBild(int item) {
  const TBerichtSeite& seite = QuickRep1.Seite;
  // A PDF page comes turned from its renderer, so its part is cut as it lies on the page.
  const bool pdf = PdfAktiv();
  const int winkel = pdf ? 0 : VorschauDrehenWinkel;
  const TDruckTeil t = PlatziereDruckteil(Layout.Dokument, Layout.Breite, Layout.Laenge, seite.RandLinks, seite.RandOben,
                                          seite.RandRechts, seite.RandUnten, winkel);
  if (SeitenBild) return SeitenBild(item, t.P);
  if (t.P.width() <= 0 || t.P.height() <= 0) return {};
  if (pdf && FMultiBitmap) FMultiBitmap->SetzeDrehung(PDFRotationAngle);
  const QSize eigen = pdf ? PdfEigeneGroesse(item) : QSize(PaintBox1PictureWidth, PaintBox1PictureHeight);
  const int qualitaet = ComboBoxQ->currentIndex();
  // The picture unturned at its own size: a page of a multi-page picture or PDF, or the picture.
  QImage quelle;
  auto* raster = dynamic_cast<TRasterBild*>(PaintBox1Picture.get());
  if (pdf && FMultiBitmap) {
    quelle = FMultiBitmap->Seite(item, DruckGroesse(qualitaet, m_ausgabeZiel, eigen, Layout.Dokument.size(),
                                                    Layout.Dokument.size(), Metrik.PixelWidthMM));
    // The library gave up on the page at the size for paper: the window's page is printed as shown.
    if (quelle.isNull() && item == FPageStartSeite && raster) quelle = raster->Bild();
  } else if (FMultiBitmap) {
    quelle = FMultiBitmap->Seite(item);
  } else if (raster) {
    quelle = raster->Bild();
  } else if (PaintBox1Picture && !PaintBox1Picture->Empty()) {
    const bool quer = winkel == 90 || winkel == 270;
    const QSize ganz = DruckGroesse(qualitaet, m_ausgabeZiel, eigen, Layout.Dokument.size(), Layout.Dokument.size(),
                                    Metrik.PixelWidthMM);
    quelle = PaintBox1Picture->AlsBild(quer ? ganz.height() : ganz.width(), quer ? ganz.width() : ganz.height());
  }
  if (quelle.isNull()) return {};
  const QSize groesse =
      DruckGroesse(qualitaet, m_ausgabeZiel, eigen, t.P.size(), Layout.Dokument.size(), Metrik.PixelWidthMM);
  const bool glatt = CheckBoxO->isChecked() && PaintBox1Picture && !PaintBox1Picture->Dxf();
  auto teil = std::make_shared<QImage>();
  const auto aufbereiten = [teil, quelle, t, winkel, groesse, glatt,
                            hintergrund = CheckBox3->isChecked() ? m_hintergrund : QImage()] {
    *teil = DruckteilBild(quelle, t, winkel, groesse, glatt);
    if (!hintergrund.isNull()) ZeichneHintergrundbild(*teil, hintergrund);
  };
  // The preview paints its pages from here, also while an output waits for
  // its worker: no events in between then.
  if (!m_ausgabeWarten || TArbeitsFaden::ImWarten()) {
    aufbereiten();
    return *teil;
  }
  // In a print or export, cutting and scaling a picture of many millions of
  // pixels runs in a worker thread, the window going on. Given up on: the page
  // gets no picture (the output stops before it is painted).
  TArbeitsFaden faden;
  return faden.Fuehre(aufbereiten, *m_ausgabeWarten) ? *teil : QImage();
}

QSize TBildEinrichten::PdfEigeneGroesse(int item) const {
  // On paper the document in tenths of a millimetre times half the printer's pixels per
  // millimetre, which the work image limit brings down to 6000 pixels; elsewhere the page in points.
  // The document as it lies on the page (the renderer turns the page), not the paper: a page
  // of another shape than the paper, such as a plotter roll, would be rendered stretched.
  if (m_ausgabeZiel == TAusgabeZiel::Drucker)
    return {qRound(Layout.Dokument.width() * 10 * Metrik.PixelWidthMM / 2),
            qRound(Layout.Dokument.height() * 10 * Metrik.PixelHeightMM / 2)};
  if (FMultiBitmap) return FMultiBitmap->SeitenGroesse(item);
  return {PaintBox1PictureWidth, PaintBox1PictureHeight};
}

bool TBildEinrichten::LadeHintergrundbild(QObject* Sender) {
  m_hintergrund = QImage();
  const QString datei = Edit17->text();
  bool geladen = datei.isEmpty();
  if (!geladen && !QFileInfo::exists(datei)) {
    // Only the user's own choice is answered; a preset's missing picture stays quiet.
    if (Sender)
      MessageDlg(QStringLiteral("Die Datei \"") + datei + QStringLiteral("\" Existiert nicht!"), dlg::Typ::Fehler, dlg::OK);
  } else if (!geladen) {
    geladen = m_hintergrund.load(datei);
    if (!geladen && Sender)
      MessageDlg(QStringLiteral("Das Hintergrundbild ") + datei + QStringLiteral(" konnte nicht geladen werden!"),
                 dlg::Typ::Fehler, dlg::OK);
  }
  PaintBox1->update();
  return geladen;
}

void TBildEinrichten::ZeichneGedreht(QPainter& p, const QRectF& ziel) const {
  if (!PaintBox1Picture) return;
  p.save();
  const int w = VorschauDrehenWinkel;
  p.translate(ziel.center());
  p.rotate(w);
  const QSizeF g = (w == 90 || w == 270) ? ziel.size().transposed() : ziel.size();
  PaintBox1Picture->Draw(p, QRectF(QPointF(-g.width() / 2, -g.height() / 2), g));
  p.restore();
}

// --- printing ----------------------------------------------------------------------------------------

void TBildEinrichten::DruckAusgClick(bool mitDialog) {
  if (AusgabeLaeuft) return;
  const AusgabeLaeuftGerade laeuft(*this);
  SetzeSanduhr(true);
  struct SanduhrAus {
    ~SanduhrAus() { SetzeSanduhr(false); }
  } sanduhrAus;
  m_ausgabeZiel = TAusgabeZiel::Drucker;
  try {
    BerichtAufbauen();
    DruckeBericht(QuickRep1, mitDialog);
  } catch (...) {
    Wiederherstellen();
    throw;
  }
  Wiederherstellen();
}

bool TBildEinrichten::DruckerEinrichtenFuerBericht() {
  TDruckAuswahl wahl;
  wahl.drucker = m_dienst->Drucker();
  wahl.druckerIndex = PrinterSettings.PrinterIndex;
  wahl.kopien = PrinterSettings.Copies;
  wahl.sortiert = PrinterSettings.Collate == 1;
  wahl.nurEinrichten = true;
  if (!DruckDialog(wahl)) return false;
  PrinterSettings.PrinterIndex = std::clamp(wahl.druckerIndex, 0, std::max(0, int(wahl.drucker.size()) - 1));
  PrinterSettings.Copies = std::max(1, wahl.kopien);
  PrinterSettings.Collate = wahl.sortiert ? 1 : 0;
  return true;
}

void TBildEinrichten::DruckeBericht(TSeitenBericht& bericht, bool mitDialog, QStatusBar* leiste) {
  const QStringList drucker = m_dienst->Drucker();
  int druckerIndex = PrinterSettings.PrinterIndex;
  int kopien = PrinterSettings.Copies, von = 0, bis = 0;
  bool sortiert = PrinterSettings.Collate == 1;
  QString datei = DruckDatei;
  if (mitDialog) {
    TDruckAuswahl wahl;
    wahl.drucker = drucker;
    wahl.druckerIndex = druckerIndex;
    wahl.kopien = kopien;
    wahl.sortiert = sortiert;
    PrepareAktiv = true;
    wahl.maxSeite = std::max(1, bericht.Vorbereiten());
    PrepareAktiv = false;
    wahl.datei = datei;
    // A cancelled dialog prints nothing.
    if (!DruckDialog(wahl)) return;
    druckerIndex = std::clamp(wahl.druckerIndex, 0, std::max(0, int(drucker.size()) - 1));
    kopien = std::max(1, wahl.kopien);
    sortiert = wahl.sortiert;
    von = wahl.vonSeite;
    bis = wahl.bisSeite;
    datei = wahl.datei;
    if (druckerIndex != PrinterSettings.PrinterIndex) {
      PrinterSettings.PrinterIndex = druckerIndex;
      DruckerSetzen(BitBtn3);
      if (&bericht == &QuickRep1) BerichtAufbauen();
    }
  }
  const QString name = drucker.value(druckerIndex);
  if (datei.isEmpty() && name == PdfDruckerName()) {
    // The stand-in printer writes a PDF file of the user's choice.
    datei = dialoge().speichereDatei(QStringLiteral("Druck in Datei"), QFileInfo(m_dateiname).path(),
                                     QStringLiteral("PDF-Datei (*.pdf)"));
    if (datei.isEmpty()) return;
  }
  std::shared_ptr<TDruckZiel> ziel;
  if (!datei.isEmpty()) {
    // A file gets the exact page size in points, as PDF viewers expect it.
    ziel = PdfDateiZiel(datei, bericht.Titel);
  } else {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(name);
    printer->setDocName(bericht.Titel);
    printer->setFullPage(true);
    printer->setCopyCount(kopien);
    printer->setCollateCopies(sortiert);
    if (PrinterSettings.UseCustomBinCode) {
      for (const TPapierquelle& q : Papierquellen)
        if (q.Nummer == PrinterSettings.CustomBinCode && !q.Kennung.isEmpty())
          printer->printEngine()->setProperty(CupsOptionen, QStringList{QStringLiteral("media-source"), q.Kennung});
    }
    ziel = std::make_shared<TDruckerZiel>(std::move(printer));
  }
  // The pages are painted in a worker thread: the window goes on and Esc stops the print.
  QString grund;
  TSeitenBericht::TStand stand = TSeitenBericht::TStand::Abgebrochen;
  AusgabeImFaden(bericht, von, bis, leiste ? leiste : StatusBar, QStringLiteral("Drucken"), [&](const TFadenWarten& warten, const auto& seite) {
    stand = bericht.DruckeImFaden(std::move(ziel), von, bis, warten, grund, seite);
    return stand == TSeitenBericht::TStand::Abgebrochen;
  });
  if (stand == TSeitenBericht::TStand::Fehler && FehlerProdo)
    FehlerProdo(QStringLiteral("Fehler Drucken"),
                QStringLiteral("Der Ausdruck auf \"") + name + QStringLiteral("\" ist fehlgeschlagen!") +
                    (grund.isEmpty() ? QString() : QStringLiteral("\r\n") + grund));
}

void TBildEinrichten::AusgabeImFaden(TSeitenBericht& bericht, int von, int bis, QStatusBar* leiste,
                                     const QString& aktion, const TAusgabeLauf& lauf) {
  // The preview's print and save buttons may come again meanwhile.
  if (m_ausgabeImFaden) return;
  m_ausgabeImFaden = true;
  const auto ende = qScopeGuard([this] { m_ausgabeImFaden = false; });
  if (bericht.Seitenzahl() == 0) bericht.Vorbereiten();
  const int seiten = bericht.Seitenzahl();
  const int erste = std::max(1, von), letzte = bis <= 0 ? seiten : std::min(bis, seiten);
  TAusgabeFortschritt fortschritt(leiste, aktion, letzte - erste + 1);
  m_ausgabeWarten = &fortschritt.Warten();
  const auto ohneWarten = qScopeGuard([this] { m_ausgabeWarten = nullptr; });
  if (lauf(fortschritt.Warten(), [&](int s) { fortschritt.Seite(s - erste + 1); })) fortschritt.MeldeAbbruch();
}

void TBildEinrichten::Wiederherstellen() {
  if (ZeigeSeiteWieder) ZeigeSeiteWieder(FPageStartSeite);
  SetzeQRLabel1();
  SetzePaintBox1Memo2();
  PaintBox1->update();
  DummyImageEditSetFocus();
  // Every output ends here; the close comes once it has returned to the window's loop.
  if (m_schliessenNachAusgabe) {
    m_schliessenNachAusgabe = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

// --- screen preview ------------------------------------------------------------------------------------

void TBildEinrichten::BitBtn12Click() {
  if (AusgabeLaeuft) return;
  const AusgabeLaeuftGerade laeuft(*this);
  const bool sichtbar = isVisible();
  // Hidden as a widget only: QDialog's own hide would end the caller's modal
  // run of this window underneath the preview, which then deletes the window
  // while the preview still runs and leaves the caller's window blocked.
  QWidget::setVisible(false);
  m_ausgabeZiel = TAusgabeZiel::Vorschau;
  try {
    BerichtAufbauen();
    if (VorschauZeigen) VorschauZeigen(QuickRep1, VorschauEinstellungen);
  } catch (...) {
    DruckerSetzen(nullptr);
    Wiederherstellen();
    if (sichtbar) show();
    throw;
  }
  DruckerSetzen(nullptr);
  Wiederherstellen();
  if (sichtbar) show();
}
