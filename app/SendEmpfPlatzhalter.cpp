// Stand-ins for the neighbours of the main window that join later: the
// sockets, the transfer engine, the background channels, the editor and the
// print set-up window. Each function here is the
// one place where the frame creates, uses or frees such a neighbour; when the
// real one joins, its definition takes the place of the stand-in.
#include "app/SendEmpf.h"

#include "app/DatenPfad.h"
#include "common/DruckHilfen.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "transfer/EmpfangsEngine.h"

#include <QFile>
#include <QFont>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>


// --- sockets and the print set-up ---------------------------------------------------------

void TSendEmpf1::ErzeugeDruckEinrichtung() {
  DruckEinrichtungZeigen = [](const LogDruckAuftrag& auftrag) {
    // Until the print set-up window joins, the log goes straight to the printer.
    TDrucken1 drucken;
    Drucken1 = &drucken;
    drucken.MemoDrucken(auftrag.QRMemo1, QFont(QStringLiteral("Courier New"), 10));
  };
}


// --- transfer engine -------------------------------------------------------------------------

void TSendEmpf1::OrdnerUeberwTimerFree() {
  delete OrdnerUeberwTimer;
  OrdnerUeberwTimer = nullptr;
}

void TSendEmpf1::EditFileChange(QObject*) {}

QString TSendEmpf1::AngezeigterSendeOrdner() {
  const QString gezeigt = DirectoryListBox1 ? DirectoryListBox1->property("Directory").toString() : QString();
  return gezeigt.isEmpty() ? ErstelleDatenPfad(DatenPfadO) : gezeigt;
}
void TSendEmpf1::SendeDateiListeAktualisieren() {}
void TSendEmpf1::SendeOrdnerListeAktualisieren() {}
void TSendEmpf1::SendeDateiListeLeeren() {}

// --- background channels, editor, settings, manager windows --------------------------------

void TSendEmpf1::ProtokollListenFreigeben() {}
void TSendEmpf1::ManagerFensterSchliessen() {
  KermitManagerAnzeigen(false);
  LSV2ManagerAnzeigen(false);
}

// --- remote status ----------------------------------------------------------------

void TSendEmpf1::OrdnerUeberwTimerCreate() {}
void TSendEmpf1::SetzeDokuStatusUndDateiname(const QString&, QWidget*) {}

// --- Hurco program tree and NC function table of the edit tab ------------------------------

void TSendEmpf1::BitBtn28Click(QObject*) {}
void TSendEmpf1::BitBtn29Click(QObject*) {}

// --- program remarks of the document manager -----------------------------------------------

void TSendEmpf1::ProgBemLesen(const QString& DateiName, QPlainTextEdit* EditFeld) {
  if (!EditFeld) return;
  EditFeld->clear();
  SetzeDokuStatusUndDateiname(DateiName, EditFeld);
  const QString bem = ::DateinameOhneExtSichern(DateiName, DatenEXTSichern) + DatenEXTBem;
  QFile f(bem);
  if (!DateiName.isEmpty() && f.open(QIODevice::ReadOnly)) EditFeld->setPlainText(cp1252::decode(f.readAll()));
  EditFeld->document()->setModified(false);
}

void TSendEmpf1::ProgBemSichern(const QString& DateiName, QPlainTextEdit* EditFeld) {
  if (!EditFeld) return;
  const QString bem = ::DateinameOhneExtSichern(DateiName, DatenEXTSichern) + DatenEXTBem;
  QString text = EditFeld->toPlainText();
  bool ok = true;
  if (text.isEmpty()) {
    ok = !QFile::exists(bem) || QFile::remove(bem);
  } else {
    QSaveFile f(bem);
    text.replace(u'\n', QStringLiteral("\r\n"));
    ok = f.open(QIODevice::WriteOnly) && f.write(cp1252::encode(text)) >= 0 && f.commit();
  }
  if (!ok)
    FehlerProdo(QStringLiteral("Fehler (120) Bemerkung-Sichern"),
                QStringLiteral("Fehler beim Sichern der Bemerkung (") + bem + QStringLiteral(")!"));
  if (BitBtn37) BitBtn37->setEnabled(false);
  EditFeld->document()->setModified(false);
}

// STAND-IN until the send tab joins (its own definitions replace these): loading
// only fills the send buffer, sending only records the text in the send log.
bool TSendEmpf1::DatenLadenZumSenden(const QString& Datei) {
  QFile f(Datei);
  if (!f.open(QIODevice::ReadOnly)) return false;
  SendDaten = cp1252::decode(f.readAll());
  return true;
}
void TSendEmpf1::DatenSenden() {
  DatenSendenFehler = !CpDrv || !CpDrv->SendString(SendDaten);
}
