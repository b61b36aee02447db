#pragma once
// The folder list: the rows of one folder as a flat list on the program's tree
// control, read in worker threads by TOrdnerLeser.
#include <QHash>
#include <QIcon>

#include "common/VirtualStringTree.h"
#include "shell/OrdnerListeLeser.h"
#include "shell/ShellPfad.h"

class TMemIniFile;

class TOrdnerExplorerVT : public TVirtualStringTree {
  Q_OBJECT
public:
  explicit TOrdnerExplorerVT(QWidget* parent = nullptr);
  ~TOrdnerExplorerVT() override;

  TOrdnerLeser Leser;

  // Set by the host before SetCreateData.
  TMemIniFile* ProgIni = nullptr;
  std::function<void(bool)>& SetErrorModeGlobal = Leser.SetErrorModeGlobal;
  std::function<void(bool)>& SetSaveCursorGlobal = Leser.SetSaveCursorGlobal;
  std::function<void(QObject*)>& OnClick = Leser.OnClick;
  std::function<void(QObject*)>& OnAfterSetPhathThread = Leser.OnAfterSetPhathThread;

  // Host state.
  QString AktFolder;
  bool AktCanPaste = false;
  bool XPZipDateiAktiv = false;
  QString XPZipDateiAktivName, XPZipDateiAktivOrdner;
  bool DateiTypFilterAngewaehlt[10] = {false, true, false, false, false, false, false, false, false, false};
  QString VTFilterEditAngegebeneDateien;

  // One-time set-up: columns and the saved layout, then the filter settings.
  void SetCreateData();
  // Shows a folder; false for no list or a folder that cannot be shown.
  bool SetPathFromAbsID(const ShellPfad& ordner);
  bool SetPathFromName(const QString& pfad);
  void ClearOrdnerExplorer();
  // Focuses and selects the first item of that name (any case).
  bool SetzeFocusDatei(const QString& name);
  void MemoryFree();

  // Filter settings in the list's section: 0 all, 1 list group, 2 filter group.
  void SichereFilterUndEinstellungen(int welche);
  void LeseFilterUndEinstellungen();

  const ShellPfad& ParentFolderAbsolutePItemIdList() const { return m_ordner; }
  // The row behind a node.
  TShellItem* Item(const TVirtualNode* node);

protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
  void ZeilenUebernehmen();
  void AuswahlMerken();
  void KopfAnwenden();
  QIcon Symbol(const TShellItem& item);

  ShellPfad m_ordner;
  QHash<QString, QIcon> m_symbole;  // per MIME type, fetched in the GUI thread
  class TKopf;
  TKopf* m_kopf = nullptr;
};
