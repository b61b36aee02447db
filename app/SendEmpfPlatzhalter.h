#pragma once
// Stand-ins for what the main window uses of components that join later.
// TOrdnerWaechter stands for the shell change watcher of the shared controls;
// the window sets Recursive, then PathList, then Active, and gets OnNotify.
#include "platform/Dialoge.h"

#include <QObject>
#include <QStringList>
#include <functional>

class TShellNotifyPlatzhalter : public QObject {
public:
  using QObject::QObject;
  bool Active = false;
  bool Recursive = false;
  QStringList PathList;
  std::function<void(QObject* Sender, int Event, const QString& Path1, const QString& Path2)> OnNotify;
  void SetActive(bool an) { Active = an; }
  // A new list switches the watch off, as the real watcher does.
  void SetPathList(const QStringList& pfade) {
    Active = false;
    PathList = pfade;
  }
};
using TOrdnerWaechter = TShellNotifyPlatzhalter;

// Program entry: the editor data module and the replace-confirmation dialog,
// created after the main window.
void ErzeugeEditorModul();
void FreigebenEditorModul();
