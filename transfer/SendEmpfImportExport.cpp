// The main window's import (program files fed through the reception) and
// export (programs of the send tab copied, or written in Hurco disk form).
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "common/CFileListBox.h"
#include "common/Meldungen.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"
#include "transfer/OrdnerUeberwachung.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Lets queued events run, so the status line and the locked window are drawn while a loop over
// many files holds the thread.
void nachrichten() { QCoreApplication::processEvents(); }

// The layout on Seite that holds Nachbar.
QBoxLayout* layoutMit(QWidget* Seite, QWidget* Nachbar) {
  if (!Seite || !Nachbar) return nullptr;
  // findChildren also goes through nested layouts, while indexOf finds direct entries only, so the
  // result is the innermost row holding Nachbar and a position taken from it can be used for
  // inserting.
  for (QBoxLayout* l : Seite->findChildren<QBoxLayout*>())
    if (l->indexOf(Nachbar) >= 0) return l;
  return nullptr;
}

// A run over many files: the window is locked and error boxes do not raise it
// until the returned guard goes.
auto StapelSperre(TSendEmpf1& w) {
  // A counter and not a flag, so that overlapping runs each take back only their own step.
  ++w.FehlerProdoMessageDlgActivCount;
  w.SetzeEnabled(false);
  nachrichten();
  // The caller must keep the guard in a named variable for the whole run; a discarded return value
  // would unlock the window at once.
  return qScopeGuard([&w] {
    // The test keeps the counter from going below zero if it was reset during the run.
    if (w.FehlerProdoMessageDlgActivCount > 0) --w.FehlerProdoMessageDlgActivCount;
    w.SetzeEnabled(true);
    nachrichten();
  });
}

QString mitTrenner(QString Ordner) {
  if (!Ordner.endsWith(u'/')) Ordner += u'/';
  return Ordner;
}

} // namespace

void TSendEmpf1::ImportExportEinrichten() {
  BitBtnImport = new QPushButton(QStringLiteral("Import"));
  BitBtnImport->setObjectName(QStringLiteral("BitBtnImport"));
  BitBtnImport->setToolTip(QStringLiteral("Importiert Daten von Diskette, und verarbeitet Sie wie beim Empfangen"));
  CheckBoxImportDateiLoeschen = new QCheckBox(QStringLiteral("L\u00f6schen"));
  CheckBoxImportDateiLoeschen->setObjectName(QStringLiteral("CheckBoxImportDateiLoeschen"));
  CheckBoxImportDateiLoeschen->setToolTip(QStringLiteral("Nach dem Import Datei auf Diskette l\u00f6schen"));
  BitBtnExport = new QPushButton(QStringLiteral("Export"));
  BitBtnExport->setObjectName(QStringLiteral("BitBtnExport"));
  BitBtnExport->setToolTip(QStringLiteral("Kopiert Daten auf Diskette, oder andere Datentr\u00e4ger"));
  // Below the receive tab's controls, so that its button row keeps its width.
  if (QBoxLayout* reihe = layoutMit(TabSheet1, BitBtn27)) {
    // Looks for the grid that has the button row as a direct cell; other grids on the tab are
    // passed over.
    for (QGridLayout* g : TabSheet1->findChildren<QGridLayout*>()) {
      if (g->indexOf(reihe) < 0) continue;
      auto* import = new QHBoxLayout;
      import->addWidget(BitBtnImport);
      import->addWidget(CheckBoxImportDateiLoeschen);
      import->addStretch(1);
      // rowCount() is one past the last row, so the import controls get a new row and move nothing
      // that is already placed.
      g->addLayout(import, g->rowCount(), 1);
      break;
    }
  }
  if (QBoxLayout* l = layoutMit(TabSheet3, BitBtn28)) l->insertWidget(l->indexOf(BitBtn28) + 1, BitBtnExport);
  connect(BitBtnImport, &QPushButton::clicked, this, [this] { ImportClick(BitBtnImport); });
  connect(BitBtnExport, &QPushButton::clicked, this, [this] { BitBtnExportClick(); });
}

// There is no diskette drive here: the files always come from a chosen folder.
void TSendEmpf1::ImportClick(QObject*) {
  // Clears a cancel left over from an earlier run; without this the import would stop after its
  // first file.
  TrennenClickAktiv = false;
  const QString maske = QStringLiteral("*") + DatenEXTSichern;
  QString F, M = maske, ordner;
  QStringList dateien;
  if (dialoge().waehleVerzeichnis(QStringLiteral("Import Verzeichnis ausw\u00e4hlen"), ordner) && !ordner.isEmpty()) {
    F = mitTrenner(ordner);
    M = F + maske;
    dateien = TOrdnerUeberwachung::Dateien(F, maske);
  }
  // A cancelled dialog and a folder without matching files both end here, because the list is
  // empty in either case.
  if (dateien.isEmpty()) {
    MessageDlg(QStringLiteral("Keine Dateien zum Importieren gefunden!\r\r") + M, dlg::Typ::Fehler, dlg::OK);
    return;
  }
  // Taken only now, after the early return, and held through the closing message; each return
  // below unlocks the window through it.
  const auto ende = StapelSperre(*this);
  TOrdnerUeberwachung& kern = OrdnerUeberwKern();
  // Read once before the loop, so that all files of a run are fed with the same settings.
  const OrdnerUeberwEinstellungen e = OrdnerUeberwEinstellungenFenster();
  const int n = int(dateien.size());
  for (int i = 0; i < n; ++i) {
    const QString N = dateien[i];
    EditE2->setText(QStringLiteral("Lese Datei  ") + N + QStringLiteral("  (") + QString::number(i + 1) +
                    QStringLiteral(" von ") + QString::number(n) + u')');
    nachrichten();
    QFile datei(F + N);
    QByteArray bytes;
    if (datei.open(QIODevice::ReadOnly)) bytes = datei.readAll();
    // Covers a failed open, a read error and a short read. An empty file passes, with 0 of 0
    // bytes. A bad file ends the whole run, and the files before it stay imported.
    if (!datei.isOpen() || datei.error() != QFileDevice::NoError || bytes.size() < datei.size()) {
      MessageDlg(QStringLiteral("Import wurde wegen eines lesefehlers abgebrochen!\r\r") + F + N, dlg::Typ::Fehler,
                 dlg::OK);
      return;
    }
    // The bytes become text by code page 1252 and then take the way of received data; the returned
    // outcome decides below whether the source may go.
    const EmpfangsAusgang a = kern.EmpfangFuettern(kern.SendeText(e, cp1252::decode(bytes)), 0);
    // Tested after the feeding and before the deletion, so a cancelled run keeps the source of the
    // file it was working on.
    if (TrennenClickAktiv) {
      MessageDlg(QStringLiteral("Import wurde abgebrochen!\r\r") + M, dlg::Typ::Information, dlg::OK);
      return;
    }
    if (!CheckBoxImportDateiLoeschen->isChecked()) continue;
    // Only a saved program may lose its source file.
    if (a == EmpfangsAusgang::Gesichert)
      QFile::remove(F + N);
    else
      FehlerProdo(QStringLiteral("Fehler Import"),
                  QStringLiteral("Empfang nicht gesichert, Datei nicht gel\u00f6scht\r\nDatei: ") + F + N);
  }
  MessageDlg(QStringLiteral("Import abgeschlossen!\r\r") + M + QStringLiteral("\r\r") + QString::number(n) +
                 QStringLiteral(" Dateien"),
             dlg::Typ::Information, dlg::OK);
}

void TSendEmpf1::BitBtnExportClick() {
  TrennenClickAktiv = false;
  const QString S = mitTrenner(FileListBox1->Directory());
  QStringList namen;
  namen << FileListBox1->AusgewaehlteEintraege();
  // Without a selection the row under the cursor counts as chosen, so one program can be exported
  // without marking it.
  if (namen.isEmpty() && FileListBox1->currentRow() >= 0) namen << FileListBox1->AktuellerEintrag();
  if (namen.isEmpty()) {
    MessageDlg(QStringLiteral("Keine Dateien zum Export ausgew\u00e4hlt!"), dlg::Typ::Fehler, dlg::OK);
    return;
  }
  // The dialog opens at the send folder shown, not at the process's working folder.
  QString ziel = AngezeigterSendeOrdner();
  // Cancelling is no error: the export ends without a message and before the window is locked.
  if (!dialoge().waehleVerzeichnis(QStringLiteral("Export Verzeichnis ausw\u00e4hlen"), ziel) || ziel.isEmpty()) return;
  const QString D = mitTrenner(ziel);
  const auto ende = StapelSperre(*this);
  TransferUmgebung u;
  u.FehlerProdo = [this](const QString& m1, const QString& m2) { FehlerProdo(m1, m2); };
  // The table is filled on first use and kept for later exports.
  if (!HurcoZeichen.gefuellt()) HurcoZeichen.Fuellen();
  const int n = int(namen.size());
  for (int i = 0; i < n; ++i) {
    const QString N = namen[i];
    EditE2->setText(QStringLiteral("Exportiere Datei  ") + N + QStringLiteral("  (") + QString::number(i + 1) +
                    QStringLiteral(" von ") + QString::number(n) + u')');
    // In Hurco form the program must pass through the send tab's loading, so SendDaten() holds the
    // last exported program afterwards. The plain copy goes from file to file and leaves the
    // loaded data alone.
    if (HurcoDateinameErmitteln) {
      DatenLadenZumSenden(S + N);
      // A failed load ends the run, since SendDaten() would not hold this program and something
      // else would be written under its name.
      if (!Geladen()) {
        LoescheDialogBeiMaus();
        MessageDlg(QStringLiteral("Der Export, wurde durch einen Ladefehler (siehe Logfile) abgebrochen!"),
                   dlg::Typ::Information, dlg::OK);
        return;
      }
      // SendDaten() is bytes, the conversion works on text, hence the decoding; the target keeps
      // the name of the source.
      ExportHurco(HurcoZeichen, cp1252::decode(SendDaten()), D + N, u);
    } else {
      ExportKopieren(S + N, D + N, u);
    }
    nachrichten();
  }
  MessageDlg(QStringLiteral("Export abgeschlossen!\r\r") + QString::number(n) + QStringLiteral(" Dateien"),
             dlg::Typ::Information, dlg::OK);
}
