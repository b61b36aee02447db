// The components the main window owns beside its widgets: the two port
// drivers, the watchers of the send folder, the document globals and the
// exception log of the development set-up.
#include "app/SendEmpf.h"

#include "settings/MaschinenEinstellungen.h"
#include "common/Doku_VAR.h"
#include "common/ExceptionLog.h"
#include "common/ShellNotify.h"
#include "common/SystemKennung.h"
#include "platform/MemIniFile.h"
#include "port/CommPortDriver.h"

#include <QTimer>
#include <QWidget>

namespace {
// Buttons for trying out transfers, shown only in the development set-up.
constexpr const char* kTestKnoepfe[] = {"BitBtn47", "ButtonTestBlockS", "Button6", "Button4"};
} // namespace

// Created with the window, before FormCreate, and freed with it: the settings
// read at start-up land on the main port.
void TSendEmpf1::ErzeugePortTreiber() {
  CpDrv = new TCommPortDriver(this);
  CpDrv->setObjectName(QStringLiteral("CpDrv"));
  // The window's own settings of the main port are the start values of the machine settings.
  SetzePortWerte(*CpDrv, MaschinenPortWerte());
  CpDrv2 = new TCommPortDriver(this);
  CpDrv2->setObjectName(QStringLiteral("CpDrv2"));
  LSV2DienstEinrichten();
  KermitEinrichten();
  TransferEinrichten();
  SendenEinrichten();
  ImportExportEinrichten();
}

void TSendEmpf1::FreigebenPortTreiber() {
  // The drivers close their ports when freed.
  delete CpDrv2;
  CpDrv2 = nullptr;
  delete CpDrv;
  CpDrv = nullptr;
}

void TSendEmpf1::ErzeugeOrdnerWaechter() {
  try {
    // Folders made, removed or renamed: the folder list follows.
    ShellNotifyO = std::make_unique<TShellNotify>();
    ShellNotifyO->SetNotifyEvents({neDriveAdd, neDriveAddGUI, neDriveRemoved, neMediaInserted, neMediaRemoved, neMkDir,
                                   neNetShare, neNetUnshare, neRenameFolder, neRmDir, neServerDisconnect,
                                   neUpdateDir});
    // A whole file system cannot be watched: the shown folder and each folder
    // above it are watched one level deep instead.
    ShellNotifyO->SetRecursive(false);
    ShellNotifyO->SetPathList(ShellNotifyStringListO);
    ShellNotifyO->OnNotify = [this](QObject* s, TShellNotifyEvent e, const QString& p1, const QString& p2) {
      ShellNotifyONotify(s, e, p1, p2);
    };
    NotifyStartTickCountO = 0;
    // Every change of the shown folder: the file list follows.
    ShellNotifyD = std::make_unique<TShellNotify>();
    ShellNotifyD->SetNotifyEvents({neAssocChanged, neAttributes, neCreate, neDelete, neDriveAdd, neDriveAddGUI,
                                   neDriveRemoved, neMediaInserted, neMediaRemoved, neMkDir, neNetShare,
                                   neNetUnshare, neRenameFolder, neRenameItem, neRmDir, neServerDisconnect,
                                   neUpdateDir, neUpdateImage, neUpdateItem});
    ShellNotifyD->SetRecursive(false);
    ShellNotifyD->SetPathList(ShellNotifyStringListD);
    ShellNotifyD->OnNotify = [this](QObject* s, TShellNotifyEvent e, const QString& p1, const QString& p2) {
      ShellNotifyDNotify(s, e, p1, p2);
    };
    NotifyStartTickCountD = 0;
  } catch (...) {
  }
}

void TSendEmpf1::FreigebenOrdnerWaechter() {
  for (QTimer* t : {NotifyNachholenD, NotifyNachholenO})
    if (t) t->stop();
  for (TShellNotify* w : {ShellNotifyO.get(), ShellNotifyD.get()})
    if (w) w->SetActive(false);
  ShellNotifyO.reset();
  ShellNotifyD.reset();
  ShellNotifyStringListO.clear();
  ShellNotifyStringListD.clear();
}

void TSendEmpf1::ErzeugeDokuVariablen() { InitDokuVariablen(); }

void TSendEmpf1::FreigebenDokuVariablen() {
  delete UserIni;
  UserIni = nullptr;
}

void TSendEmpf1::AusnahmeProtokollEinrichten() {
  if (EntwicklungsumgebungAktiv) SetzeVectoredExceptionLog(true);
}

void TSendEmpf1::TestKnoepfeVerbergen() {
  if (EntwicklungsumgebungAktiv) return;
  for (const char* name : kTestKnoepfe)
    if (auto* knopf = findChild<QWidget*>(QString::fromLatin1(name))) knopf->setVisible(false);
}

bool TSendEmpf1::EntwicklungsumgebungLaeuft() const { return EntwicklungsumgebungAktiv; }
