// The main window's side of the LSV2 remote manager: it creates, places,
// shows and frees the window and routes the file service's answers into it.
#include "app/SendEmpf.h"
#include "common/FensterPlatz.h"

#include "platform/MemIniFile.h"
#include "port/LSV2DateiDienst.h"
#include "port/LSV2Manager.h"
#include "port/LSV2ManagerHilfen.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QLayout>
#include <QTabWidget>

namespace {
const QString kSonstiges = QStringLiteral("Sonstiges");
const QString kOben = QStringLiteral("LSV2Manager-Oben");
const QString kLinks = QStringLiteral("LSV2Manager-Links");
const QString kBreite = QStringLiteral("LSV2Manager-Breite");
const QString kHoehe = QStringLiteral("LSV2Manager-Hoehe");
constexpr int kAbstandOben = 310;  // default place below the main window's top, pixels
constexpr int kAbstandLinks = 10;

// The settings page's buttons on the screen; while another page is shown, the
// settings page is laid out at that page's size to find them.
QRect EinstellungsKnoepfe(TSendEmpf1& w) {
  QWidget* seite = w.TabSheet2;
  QWidget* gezeigt = w.PageControl1 ? w.PageControl1->currentWidget() : nullptr;
  if (!seite || !gezeigt) return {};
  if (seite != gezeigt && seite->geometry() != gezeigt->geometry()) {
    seite->setGeometry(gezeigt->geometry());
    if (seite->layout()) seite->layout()->activate();
  }
  QRect r;
  for (const char* name : {"BitBtn23", "BitBtn21", "BitBtn22", "BitBtn13"})
    if (auto* b = seite->findChild<QWidget*>(QLatin1String(name)); b && !b->isHidden())
      r |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
  return r;
}

} // namespace

void TSendEmpf1::LSV2ManagerNachEinstellungen() {
  LSV2ManagerAnzeigen(CpDrv && CpDrv->ProtokollMode() == pkmLSV2_H);
}

void TSendEmpf1::LSV2ManagerAnzeigen(bool Anzeigen) {
  try {
    QWidget* senden = findChild<QWidget*>(QStringLiteral("BitBtn33"));
    if (!Anzeigen) {
      if (senden) senden->setToolTip(QStringLiteral("aktuelle Daten am Maschine senden"));
      if (!LSV2Manager1) return;
      try {
        if (ProgIni) {
          ProgIni->WriteInteger(kSonstiges, kOben, LSV2Manager1->pos().y());
          ProgIni->WriteInteger(kSonstiges, kLinks, LSV2Manager1->pos().x());
          ProgIni->WriteInteger(kSonstiges, kBreite, LSV2Manager1->width());
          ProgIni->WriteInteger(kSonstiges, kHoehe, LSV2Manager1->height());
        }
      } catch (...) {
      }
      TLSV2Manager1* m = LSV2Manager1;
      LSV2Manager1 = nullptr;
      m->close();
      delete m;
      return;
    }
    if (!LSV2Manager1) {
      // A tool window of the main window: it stays above it and goes with it.
      LSV2Manager1 = new TLSV2Manager1(*this, this);
      QRect platz(x() + kAbstandLinks, y() + kAbstandOben, TLSV2Manager1::kDesignBreite, TLSV2Manager1::kDesignHoehe);
      if (ProgIni) {
        platz = QRect(ProgIni->ReadInteger(kSonstiges, kLinks, platz.x()), ProgIni->ReadInteger(kSonstiges, kOben, platz.y()),
                      ProgIni->ReadInteger(kSonstiges, kBreite, platz.width()),
                      ProgIni->ReadInteger(kSonstiges, kHoehe, platz.height()));
      }
      QList<QRect> monitore;
      for (const QScreen* s : QGuiApplication::screens()) monitore << s->geometry();
      platz = LSV2ManagerPlatz(platz, monitore);
      const QScreen* bildschirm = QGuiApplication::screenAt(platz.topLeft());
      if (!bildschirm) bildschirm = screen();
      // Its layout may need more than the stored size (larger fonts): that is the size to fit.
      platz.setSize(platz.size().expandedTo(LSV2Manager1->minimumSizeHint()));
      // Stored is the place of the frame; whole on the screen with it.
      const QMargins rahmen = FensterRahmen(*LSV2Manager1);
      platz.translate(rahmen.left(), rahmen.top());
      if (bildschirm) {
        const QRect frei = bildschirm->availableGeometry();
        platz = FensterImBildschirm(platz, rahmen, frei);
        platz = LSV2ManagerNebenKnoepfen(platz.marginsAdded(rahmen), EinstellungsKnoepfe(*this), frei).marginsRemoved(rahmen);
      }
      LSV2Manager1->setGeometry(platz);
      if (LSV2Dienst) LSV2Dienst->DateiFilter = LSV2Manager1->ComboBoxFilter->currentText();
    }
    if (senden)
      senden->setToolTip(QStringLiteral("aktuelle Daten am Maschine senden, zusammen mit Strg-Taste im DNC Blockweise Modus"));
    LSV2Manager1->EditEEmpfV->setText(DatenPfadS);
    LSV2Manager1->EditESendeV->setText(DatenPfadO);
    LSV2Manager1->show();
    activateWindow();
  } catch (...) {
  }
}

void TSendEmpf1::LSV2ManagerEinhaengen() {
  if (!LSV2Dienst) return;
  TLSV2DateiDienst* d = LSV2Dienst.get();
  LSV2DienstUmgebung& u = d->Umgebung;
  // Without the window the lines go to the service's own list.
  u.SetzeEditSText = [d](const QString& t) {
    if (LSV2Manager1) {
      LSV2Manager1->SetzeEditSText(t);
      return;
    }
    d->StatusListe.prepend(t);
    while (d->StatusListe.size() > TLSV2DateiDienst::kStatusZeilen) d->StatusListe.removeLast();
  };
  u.SetzeEnabled = [this](bool setze) { SetzeEnabled(setze); };
  u.MaschinenInfo = [](const QString& t) {
    if (LSV2Manager1) LSV2Manager1->LabelMaschinenInfo->setText(t);
  };
  u.AktVerz = [](const QString& t) {
    if (LSV2Manager1) LSV2Manager1->AktVerz->setText(t);
  };
  u.FreierSpeicher = [](const QString& t) {
    if (LSV2Manager1) LSV2Manager1->LabelFreierSpeicher->setText(t);
  };
  u.OrdnerHinzu = [](const TLSV2FileListBoxExData& e) {
    if (LSV2Manager1) LSV2Manager1->OrdnerHinzu(e);
  };
  u.DateiHinzu = [](const QString& t, const TLSV2FileListBoxExData& e) {
    if (LSV2Manager1) LSV2Manager1->DateiHinzu(t, e);
  };
}
