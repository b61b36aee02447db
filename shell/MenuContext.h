#pragma once
// Context menus and verbs of the explorer views: the menu of a set of items
// (or of a folder's background) with the caller's own popup entries merged in
// and a hook that may take over chosen commands; the default verb (what a
// double click does) and named verbs without a menu.
//
// The verbs are the program's own: "open", "openwith", "cut", "copy", "paste",
// "delete", "rename" (only through the hook), "newfolder", "properties" and,
// with Shift held while the menu opens, "copyaspath". Paste, new folder and
// deletion run in the file-operation service (DateiOperationen.h).
//
// The four state variables are set by the callers in the GUI thread right
// before a menu or a default-verb run and are cleared after it.
#include "shell/ShellPfad.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

using TShellMenuVerbEvent = std::function<void(const QString& verb, quint32 id, bool& handled)>;

extern TShellMenuVerbEvent ShellMenuHook;  // cleared after every menu
extern QMenu* ShellMenuPopup;              // the caller's entries for the next menu; cleared after it
extern QString DefaultVerbParameters;      // arguments for the next default-verb run; cleared after it
extern QString DefaultVerbDirectory;       // working folder for it; cleared after it

enum class TShellMenuModus { Menue, StandardVerb, BenanntesVerb };

constexpr quint32 kErsteShellId = 1;
constexpr quint32 kLetzteShellId = 32767;
constexpr int kErsteEigeneId = 50001;
constexpr int kNichtGemischt = 1000000;

// The tag of a popup entry (the identifier it got in the last merge).
int MenueTag(const QAction* a);
void SetzeMenueTag(QAction* a, int tag);
// The key text a popup entry shows in the merged menu: one set by the host
// ("Umsch+-"), else its shortcut's.
QString MenueTastenText(const QAction* a);
void SetzeMenueTastenText(QAction* a, const QString& text);

bool ShellContextMenuForItems(TShellMenuModus modus, const QString& verb, QWidget* owner, const QPoint& punkt,
                              const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items);
bool ShellContextMenuForFileList(TShellMenuModus modus, const QString& verb, QWidget* owner, const QPoint& punkt,
                                 const QString& ordnerPfad, const QStringList* namen);

// items.isEmpty(): the folder's background menu.
bool ShowItemsContextMenu(const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner, const QPoint& punkt);
bool InvokeItemsDefaultVerb(const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner);
bool InvokeItemsVerb(const QString& verb, const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner);
bool InvokeFilesDefaultVerb(const QString& ordnerPfad, const QStringList& namen, QWidget* owner);
bool InvokeFilesVerb(const QString& verb, const QString& ordnerPfad, const QStringList& namen, QWidget* owner);

// Merges the popup's visible entries below the shell menu's own (exposed for tests).
void MergePopupIntoShellMenu(QMenu* shellMenue, QMenu* popup);

// Files as the desktop passes them (clipboard, drag): text/uri-list plus x-special/gnome-copied-files.
QMimeData* DateienMimeDaten(const QStringList& pfade, bool ausschneiden);
void DateienInZwischenablage(const QStringList& pfade, bool ausschneiden);
// Only local file:// URLs count.
QStringList DateienAusZwischenablage(bool* ausschneiden = nullptr);
QStringList DateienAusMimeDaten(const QMimeData* daten);
bool ZwischenablageHatDateien();

// Dropping local files into a folder, the same for the folder list and the tree.
// The action of a left-button drop: Ctrl+Shift links, Ctrl copies, Shift moves;
// without keys a move within one file system, else a copy.
Qt::DropAction AblegeAktionNachTasten(const QStringList& quellen, const QString& ziel, Qt::KeyboardModifiers tasten);
// A right-button drop asks: "Hierher kopieren", "Hierher verschieben",
// "Verknüpfungen hier erstellen" or "Abbrechen" (IgnoreAction).
Qt::DropAction FrageAblegeAktion(QWidget* owner, const QPoint& global);
// Copies or moves through the file-operation service (names that exist are
// asked for), or makes links; only base names reach the folder.
void Ablegen(const QStringList& quellen, const QString& ziel, Qt::DropAction aktion);

// Starting programs and opening files, replaceable by tests. Programs start with
// argument lists, never through a shell.
struct ShellStarter {
  std::function<bool(const QString& programm, const QStringList& argumente, const QString& ordner)> starte;
  std::function<bool(const QUrl& url)> oeffne;
  // Shows the menu at the point and returns the chosen entry (nullptr: none).
  std::function<QAction*(QMenu* menue, const QPoint& punkt)> zeigeMenue;
  // "Öffnen mit..." and "Eigenschaften" dialogs.
  std::function<void(const QStringList& pfade, QWidget* owner)> oeffnenMit;
  std::function<void(const QStringList& pfade, QWidget* owner)> eigenschaften;
};
ShellStarter& shellStarter();
// Back to the real program start, desktop handler, menu and dialogs.
void SetzeShellStarterZurueck();
