/*
 * Builds and runs the context menu of the explorer views, carries out its verbs and exchanges
 * files by clipboard and drop. Calls with a folder path and names are turned into a folder object
 * with items and end in ShellContextMenuForItems, which shows a menu, runs the default verb or
 * runs a named one. A chosen menu entry goes to the caller's popup action or to the hook and then
 * to fuehreVerbAus. Programs, dialogs and the menu display are reached through the replaceable
 * functions of shellStarter(); file changes go to TDateiOperationen, so success there means
 * started, not finished.
 */
#include "shell/MenuContext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Dialoge.h"
#include "shell/DateiOperationen.h"
#include "shell/ShellDialoge.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QStatusTipEvent>
#include <algorithm>

// Hook and popup are set by the caller before menu mode and are cleared when that menu ends; a
// caller sets them again for each menu.
TShellMenuVerbEvent ShellMenuHook;
QMenu* ShellMenuPopup = nullptr;
// Parameters and working folder for the next default verb. They are cleared after a run that had
// at least one path.
QString DefaultVerbParameters;
QString DefaultVerbDirectory;

namespace {
struct Verb {
  const char* verb;
  const char* text;
  const char* hinweis;
};
// The position in this table makes the identifier: "open" is kErsteShellId, "paste" kErsteShellId
// + 5. The hook receives this number, so reordering the rows changes what it sees.
const Verb kVerben[] = {
    {"open", "Öffnen", "Öffnet das Element mit dem zugeordneten Programm"},
    {"openwith", "Öffnen mit...", "Öffnet das Element mit einem gewählten Programm"},
    {"cut", "Ausschneiden", "Verschiebt die Auswahl in die Zwischenablage"},
    {"copy", "Kopieren", "Kopiert die Auswahl in die Zwischenablage"},
    {"copyaspath", "Als Pfad kopieren", "Kopiert den Pfad der Auswahl als Text in die Zwischenablage"},
    {"paste", "Einfügen", "Fügt die Dateien der Zwischenablage ein"},
    {"delete", "Löschen", "Verschiebt die Auswahl in den Papierkorb"},
    {"rename", "Umbenennen", "Benennt das Element um"},
    {"newfolder", "Neuer Ordner", "Erstellt einen neuen Ordner"},
    {"properties", "Eigenschaften", "Zeigt die Eigenschaften der Auswahl an"},
};

// Puts the verb on the action as a property, which is what the menu evaluation reads later. A verb
// missing from the table adds nothing and gives null.
QAction* fuegeVerbEin(QMenu* m, const char* verb, bool aktiv = true) {
  for (size_t i = 0; i < std::size(kVerben); ++i) {
    if (qstrcmp(kVerben[i].verb, verb) != 0) continue;
    QAction* a = m->addAction(QString::fromUtf8(kVerben[i].text));
    a->setData(int(kErsteShellId + i));
    a->setProperty("verb", QString::fromLatin1(verb));
    a->setStatusTip(QString::fromUtf8(kVerben[i].hinweis));
    a->setEnabled(aktiv);
    return a;
  }
  return nullptr;
}

// Sent directly, not posted, so the event may live on the stack. An empty text clears the hint.
void zeigeHinweis(QWidget* owner, const QString& text) {
  if (!owner) return;
  QStatusTipEvent e(text);
  QCoreApplication::sendEvent(owner, &e);
}

// Several entries of one file-system folder.
bool eintraegeEinesOrdners(const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items) {
  // A single entry is left to the general way. Names with a slash are excluded because the callers
  // join the bare name to the folder's path.
  return items.size() > 1 && !ordner->DateiPfad().isEmpty() &&
         std::all_of(items.begin(), items.end(), [](const ShellPfad& i) {
           return i.Anzahl() == 1 && i.Letztes().art == ShellElement::Art::Eintrag && !i.Letztes().name.contains(u'/');
         });
}

// The items' file-system paths; empty when one of them has none. Entries of
// one folder join their names to its path: joining a million item lists held
// the Del question back for seconds.
QStringList pfadeVon(const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items) {
  QStringList pfade;
  if (ordner->Pfad().Anzahl() > 0 && eintraegeEinesOrdners(ordner, items)) {
    QString basis = ordner->DateiPfad();
    // For the root the slash is already there, giving "/x" and not "//x".
    if (!basis.endsWith(u'/')) basis += u'/';
    pfade.reserve(items.size());
    for (const ShellPfad& i : items) pfade << basis + i.Letztes().name;
    return pfade;
  }
  for (const ShellPfad& i : items) {
    const QString p = JoinIdLists(ordner->Pfad(), i).DateiPfad();
    if (p.isEmpty()) return {};
    pfade << p;
  }
  return pfade;
}

// Moving, deleting and renaming an entry ask the folder that holds it: for many
// entries of one folder the folder is asked once and each entry only whether it
// is there, relative to the open folder, instead of five lookups of its path.
bool alleImOrdnerHaben(const QString& ordnerPfad, const QVector<ShellPfad>& items) {
  if (!QFileInfo(ordnerPfad).isWritable()) return false;
  // Names are looked up relative to this descriptor, so the folder's path is resolved once.
  // O_CLOEXEC keeps it out of programs started meanwhile.
  const int fd = ::open(QFile::encodeName(ordnerPfad).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool alle = true;
  struct stat st;
  for (const ShellPfad& i : items)
    if (::fstatat(fd, QFile::encodeName(i.Letztes().name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // One missing entry decides the answer; break instead of return, so the descriptor is still
      // closed.
      alle = false;
      break;
    }
  ::close(fd);
  return alle;
}

bool alleHaben(const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, quint32 bits) {
  using namespace ShellAttr;
  // The short way answers only for these three rights. One further bit in bits sends the whole
  // question to GetAttributesOf, item by item.
  if (!(bits & ~(KannUmbenennen | KannLoeschen | KannVerschieben)) && eintraegeEinesOrdners(ordner, items))
    return alleImOrdnerHaben(ordner->DateiPfad(), items);
  for (const ShellPfad& i : items)
    if (ordner->GetAttributesOf(i, bits) != bits) return false;
  // Without this test an empty selection would pass the loop and count as having every right.
  return !items.isEmpty();
}

QString nameVon(const QString& pfad) {
  const QString n = QFileInfo(pfad).fileName();
  return n.isEmpty() ? pfad : n;
}

// pfade must not be empty, because the result is recognised by its first path; fuehreVerbAus
// returns earlier in that case.
void loescheInPapierkorb(const QStringList& pfade) {
  auto& dienst = TDateiOperationen::Standard();
  // The handler has to cut its own connection, which exists only after connect returns; the shared
  // pointer lets it reach the value stored later.
  auto verbindung = std::make_shared<QMetaObject::Connection>();
  *verbindung = QObject::connect(&dienst, &TDateiOperationen::Fertig, &dienst, [verbindung, pfade](const TDateiOpErgebnis& r) {
    // Fertig reports the jobs of all callers. The first handled path, or the first failed one if
    // none was handled, shows whether this is our trash job.
    if (r.art != TDateiOpErgebnis::Papierkorb || !pfade.contains(r.erledigt.value(0, r.fehlgeschlagen.value(0)))) return;
    // Disconnected before the question below, so the handler serves one result only.
    QObject::disconnect(*verbindung);
    if (r.fehlgeschlagen.isEmpty()) return;
    // What the trash cannot take is deleted for good only when the user says so.
    const QString text = r.fehlgeschlagen.size() == 1
                             ? QStringLiteral("„%1“ kann nicht in den Papierkorb verschoben werden.\n\nEndgültig löschen?").arg(nameVon(r.fehlgeschlagen.front()))
                             : QStringLiteral("%1 Elemente können nicht in den Papierkorb verschoben werden.\n\nEndgültig löschen?").arg(r.fehlgeschlagen.size());
    if (MessageDlg(text, dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja) TDateiOperationen::Standard().Loeschen(r.fehlgeschlagen);
  });
  dienst.InPapierkorb(pfade);
}

// Runs one verb for the selection, or for the folder itself when items is empty. True means the
// verb was started or handed on; false covers a refused question, missing paths and unknown verbs.
bool fuehreVerbAus(const QString& verb, const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner) {
  const QStringList pfade = pfadeVon(ordner, items);
  const QString ordnerPfad = ordner->DateiPfad();
  if (verb == QLatin1String("properties")) {
    shellStarter().eigenschaften(items.isEmpty() ? QStringList{ordnerPfad} : pfade, owner);
    return !(items.isEmpty() ? ordnerPfad.isEmpty() : pfade.isEmpty());
  }
  if (verb == QLatin1String("paste") || verb == QLatin1String("newfolder")) {
    QString ziel = ordnerPfad;
    // A single selected folder is the target itself; otherwise the folder being shown is.
    if (items.size() == 1 && !pfade.isEmpty() && QFileInfo(pfade.front()).isDir()) ziel = pfade.front();
    if (ziel.isEmpty() || !QFileInfo(ziel).isDir()) return false;
    if (verb == QLatin1String("newfolder")) {
      TDateiOperationen::Standard().NeuerOrdner(ziel);
      return true;
    }
    bool ausschneiden = false;
    const QStringList quellen = DateienAusZwischenablage(&ausschneiden);
    if (quellen.isEmpty()) return false;
    const EinfuegePlan plan = PlaneEinfuegen(quellen, ziel, ausschneiden);
    // Leaves before the clipboard is cleared, so a cancelled paste of cut files can be tried
    // again.
    if (plan.abgebrochen) return false;
    if (ausschneiden) QApplication::clipboard()->clear();  // moved files cannot be pasted twice
    TDateiOperationen::Standard().Einfuegen(plan);
    return true;
  }
  if (pfade.isEmpty()) return false;
  // Goes back through ShellContextMenuForItems in default-verb mode, where the default parameters
  // are applied.
  if (verb == QLatin1String("open")) return InvokeItemsDefaultVerb(ordner, items, owner);
  if (verb == QLatin1String("openwith")) {
    shellStarter().oeffnenMit(pfade, owner);
    return true;
  }
  if (verb == QLatin1String("copy") || verb == QLatin1String("cut")) {
    DateienInZwischenablage(pfade, verb == QLatin1String("cut"));
    return true;
  }
  if (verb == QLatin1String("copyaspath")) {
    QApplication::clipboard()->setText(pfade.join(u'\n'));
    return true;
  }
  if (verb == QLatin1String("delete")) {
    const QString text = pfade.size() == 1
                             ? QStringLiteral("Soll „%1“ in den Papierkorb verschoben werden?").arg(nameVon(pfade.front()))
                             : QStringLiteral("Sollen diese %1 Elemente in den Papierkorb verschoben werden?").arg(pfade.size());
    if (MessageDlg(text, dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) != dlg::Ja) return false;
    loescheInPapierkorb(pfade);
    return true;
  }
  return false;  // "rename" only through the caller's hook
}

// Searches the popup and one level below it, the same depth to which mische gives out identifiers.
QAction* findeGemischt(QMenu* popup, int id) {
  if (!popup) return nullptr;
  for (QAction* a : popup->actions()) {
    if (MenueTag(a) == id) return a;
    if (a->menu())
      for (QAction* k : a->menu()->actions())
        if (MenueTag(k) == id) return k;
  }
  return nullptr;
}

// One merged entry: a copy of the popup entry that carries the new identifier.
QAction* kopiereEintrag(QAction* quelle, int id, bool mitKindern) {
  auto* a = new QAction(quelle->icon(), QString());
  QString text = quelle->text();
  // Text after a tab appears in the menu's shortcut column. The copy gets no shortcut of its own,
  // so the key stays with the original action.
  if (const QString taste = MenueTastenText(quelle); !mitKindern && !taste.isEmpty()) text += u'\t' + taste;
  a->setText(text);
  // Entries of an exclusive group are shown as checkable even if the action itself is not marked
  // so.
  a->setCheckable(quelle->isCheckable() || (quelle->actionGroup() && quelle->actionGroup()->isExclusive()));
  a->setChecked(quelle->isChecked());
  a->setEnabled(quelle->isEnabled());
  a->setStatusTip(quelle->statusTip().isEmpty() ? quelle->toolTip() : quelle->statusTip());
  // Copy and original carry the same number; from the chosen copy it leads back to the original,
  // which is the one triggered.
  a->setData(id);
  SetzeMenueTag(quelle, id);
  return a;
}

// Merges the visible entries of quelle into ziel: no leading separator, never two in a row.
void mische(QMenu* ziel, const QList<QAction*>& quelle, int& zaehler, bool oberste, QMenu* shellMenue) {
  // Separators are judged per level, while zaehler runs on through the submenus, so numbers do not
  // repeat. The entries separator, A, separator, separator, B become A, separator, B with
  // kErsteEigeneId, +1 and +2.
  int gemischt = 0;
  bool letzterTrenner = false;
  for (QAction* e : quelle) {
    // Removes the number of an earlier merge, so an entry skipped below cannot be found by it.
    SetzeMenueTag(e, kNichtGemischt);
    if (!e->isVisible()) continue;
    if (e->isSeparator() || e->text() == QLatin1String("-")) {
      if (gemischt == 0 || letzterTrenner) continue;
      ziel->addSeparator();
      SetzeMenueTag(e, ++zaehler);
      ++gemischt;
      letzterTrenner = true;
      continue;
    }
    letzterTrenner = false;
    ++gemischt;
    // Only the top level gets submenus; an entry with children further down becomes a plain one.
    const bool kinder = e->menu() && oberste;
    QAction* a = kopiereEintrag(e, ++zaehler, kinder);
    if (kinder) {
      // Entries with children stand right below the shell menu's first entry.
      auto* unter = new QMenu(a->text(), shellMenue);
      a->setMenu(unter);
      // Adding an action to a menu does not hand over ownership, so the parent is set to have it
      // deleted with the menu.
      a->setParent(shellMenue);
      mische(unter, e->menu()->actions(), zaehler, false, shellMenue);
      const QList<QAction*> vorhanden = shellMenue->actions();
      // Each submenu entry goes to position 1, so a later one stands above those inserted before
      // it.
      if (vorhanden.size() > 1) shellMenue->insertAction(vorhanden.at(1), a);
      else shellMenue->addAction(a);
    } else {
      a->setParent(ziel);
      ziel->addAction(a);
    }
  }
}
} // namespace

int MenueTag(const QAction* a) { return a ? a->property("Tag").toInt() : 0; }
void SetzeMenueTag(QAction* a, int tag) {
  if (a) a->setProperty("Tag", tag);
}

// The text set by hand wins over the action's real shortcut; it can show a key that is handled
// elsewhere.
QString MenueTastenText(const QAction* a) {
  if (!a) return {};
  const QString text = a->property("TastenText").toString();
  return text.isEmpty() ? a->shortcut().toString(QKeySequence::NativeText) : text;
}
void SetzeMenueTastenText(QAction* a, const QString& text) {
  if (a) a->setProperty("TastenText", text);
}

void MergePopupIntoShellMenu(QMenu* shellMenue, QMenu* popup) {
  if (!shellMenue || !popup) return;
  // The counter is raised before use, so the first merged entry gets exactly kErsteEigeneId.
  int zaehler = kErsteEigeneId - 1;
  shellMenue->addSeparator();
  mische(shellMenue, popup->actions(), zaehler, true, shellMenue);
}

namespace {
ShellStarter standardStarter() {
  ShellStarter s;
  s.starte = [](const QString& programm, const QStringList& argumente, const QString& ordner) {
    return QProcess::startDetached(programm, argumente, ordner);
  };
  s.oeffne = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // exec blocks until the menu closes and returns null when nothing was chosen.
  s.zeigeMenue = [](QMenu* m, const QPoint& p) { return m->exec(p); };
  s.oeffnenMit = [](const QStringList& pfade, QWidget* owner) { ZeigeOeffnenMit(pfade, owner); };
  s.eigenschaften = [](const QStringList& pfade, QWidget* owner) { ZeigeEigenschaften(pfade, owner); };
  return s;
}
} // namespace

// Returns the shared object by reference: functions assigned to it hold for all later calls until
// SetzeShellStarterZurueck puts the standard ones back.
ShellStarter& shellStarter() {
  static ShellStarter s = standardStarter();
  return s;
}

void SetzeShellStarterZurueck() { shellStarter() = standardStarter(); }

bool ShellContextMenuForItems(TShellMenuModus modus, const QString& verb, QWidget* owner, const QPoint& punkt,
                              const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items) {
  if (!ordner) return false;
  if (modus == TShellMenuModus::BenanntesVerb) return fuehreVerbAus(verb, ordner, items, owner);
  if (modus == TShellMenuModus::StandardVerb) {
    const QStringList pfade = pfadeVon(ordner, items);
    // Stays false for items without a path. Below, the call stands before "&& ok", so one failure
    // does not keep the remaining items from being opened.
    bool ok = !pfade.isEmpty();
    for (const QString& p : pfade) {
      const QFileInfo fi(p);
      // Executable files are started with the default parameters. With no default folder set,
      // "/a/b/prog" runs in "/a/b". Everything else goes to the program assigned to it.
      if (fi.isFile() && fi.isExecutable()) {
        const QString ordnerArbeit = DefaultVerbDirectory.isEmpty() ? fi.absolutePath() : DefaultVerbDirectory;
        ok = shellStarter().starte(fi.absoluteFilePath(), QProcess::splitCommand(DefaultVerbParameters), ordnerArbeit) && ok;
      } else {
        ok = shellStarter().oeffne(QUrl::fromLocalFile(p)) && ok;
      }
    }
    if (!pfade.isEmpty()) {
      DefaultVerbParameters.clear();
      DefaultVerbDirectory.clear();
    }
    return ok;
  }

  // Menu mode: whatever happens, the caller's popup and hook hold for this one menu only.
  QPointer<QMenu> popup = ShellMenuPopup;
  const TShellMenuVerbEvent hook = ShellMenuHook;
  // The destructor runs on each return below. The chosen action belongs to the menu, so it is read
  // before the function ends.
  struct Aufraeumen {
    QMenu* menue;
    ~Aufraeumen() {
      delete menue;
      ShellMenuPopup = nullptr;
      ShellMenuHook = nullptr;
    }
  } aufraeumen{new QMenu(owner)};
  QMenu* menue = aufraeumen.menue;
  const bool umschalt = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
  const QStringList pfade = pfadeVon(ordner, items);
  using namespace ShellAttr;
  // Without items the menu is that of the folder's background; items without a file path get only
  // a disabled "properties".
  if (items.isEmpty()) {
    const QString p = ordner->DateiPfad();
    fuegeVerbEin(menue, "paste", ZwischenablageHatDateien() && QFileInfo(p).isWritable());
    fuegeVerbEin(menue, "newfolder", QFileInfo(p).isWritable());
    if (umschalt) fuegeVerbEin(menue, "copyaspath", !p.isEmpty());
    menue->addSeparator();
    fuegeVerbEin(menue, "properties", !p.isEmpty());
  } else if (pfade.isEmpty()) {
    fuegeVerbEin(menue, "properties", false);
  } else {
    fuegeVerbEin(menue, "open");
    if (items.size() == 1) fuegeVerbEin(menue, "openwith");
    menue->addSeparator();
    // Kept for "delete" below, which spares a second pass over a large selection.
    const bool verschieben = alleHaben(ordner, items, KannVerschieben);
    fuegeVerbEin(menue, "cut", verschieben);
    fuegeVerbEin(menue, "copy");
    if (umschalt) fuegeVerbEin(menue, "copyaspath");
    if (items.size() == 1 && QFileInfo(pfade.front()).isDir()) fuegeVerbEin(menue, "paste", ZwischenablageHatDateien());
    menue->addSeparator();
    // Entries of a folder may be deleted exactly when they may be moved: both ask the folder.
    fuegeVerbEin(menue, "delete", eintraegeEinesOrdners(ordner, items) ? verschieben : alleHaben(ordner, items, KannLoeschen));
    // Offered only with a hook, since fuehreVerbAus does not carry out "rename" itself, and only
    // for one item.
    if (hook && items.size() == 1) fuegeVerbEin(menue, "rename", alleHaben(ordner, items, KannUmbenennen));
    menue->addSeparator();
    fuegeVerbEin(menue, "properties");
  }
  if (popup) MergePopupIntoShellMenu(menue, popup);
  QObject::connect(menue, &QMenu::aboutToHide, menue, [owner] { zeigeHinweis(owner, QString()); });

  QAction* gewaehlt = shellStarter().zeigeMenue(menue, punkt);
  if (!gewaehlt) return false;
  const int id = gewaehlt->data().toInt();
  // Identifiers from kErsteEigeneId on belong to the caller's popup: its own action is triggered,
  // and the hook is not asked.
  if (id >= kErsteEigeneId) {
    if (QAction* eigen = findeGemischt(popup, id)) {
      eigen->trigger();
      return true;
    }
    return false;
  }
  QString verbText = gewaehlt->property("verb").toString();
  if (verbText.isEmpty()) verbText = QStringLiteral("UNKNOWNCOMMAND");
  bool handled = false;
  // The hook sees the verb first. It sets handled to take it over; otherwise the standard handling
  // follows.
  if (hook) hook(verbText, quint32(id), handled);
  if (handled) return true;
  return fuehreVerbAus(verbText, ordner, items, owner);
}

bool ShellContextMenuForFileList(TShellMenuModus modus, const QString& verb, QWidget* owner, const QPoint& punkt,
                                 const QString& ordnerPfad, const QStringList* namen) {
  if (!namen) return false;
  ShellOrdnerPtr ordner;
  ShellPfad kind;
  QVector<ShellPfad> items;
  // An empty list means the folder itself, as on its background. A list with one empty name means
  // the item that ordnerPfad names. Otherwise the names are looked up in that folder.
  if (namen->isEmpty()) {
    if (!PathToParentFolder(-1, ordnerPfad, ordner, kind)) return false;
    ordner = ordner->BindToObject(ShellPfad::Wurzel());
  } else if (namen->size() == 1 && namen->front().isEmpty()) {
    if (!PathToParentFolder(0, ordnerPfad, ordner, kind)) return false;
    items << kind;
  } else {
    if (!PathToParentFolder(-1, ordnerPfad, ordner, kind)) return false;
    for (const QString& n : *namen) {
      const ShellPfad i = ordner->ParseDisplayName(n);
      // Names that cannot be resolved are left out, and the verb runs for the others.
      if (!i.IstNil()) items << i;
    }
    // Without this return an empty selection would count as the folder's background, and
    // "properties", for one, would act on the folder.
    if (items.isEmpty()) return false;
  }
  return ShellContextMenuForItems(modus, verb, owner, modus == TShellMenuModus::Menue ? punkt : QPoint(), ordner, items);
}

// This and the next functions only fix the mode; the work is done in the two functions above.
bool ShowItemsContextMenu(const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner, const QPoint& punkt) {
  return ShellContextMenuForItems(TShellMenuModus::Menue, {}, owner, punkt, ordner, items);
}

bool InvokeItemsDefaultVerb(const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner) {
  return ShellContextMenuForItems(TShellMenuModus::StandardVerb, {}, owner, {}, ordner, items);
}

bool InvokeItemsVerb(const QString& verb, const ShellOrdnerPtr& ordner, const QVector<ShellPfad>& items, QWidget* owner) {
  return ShellContextMenuForItems(TShellMenuModus::BenanntesVerb, verb, owner, {}, ordner, items);
}

bool InvokeFilesDefaultVerb(const QString& ordnerPfad, const QStringList& namen, QWidget* owner) {
  return ShellContextMenuForFileList(TShellMenuModus::StandardVerb, {}, owner, {}, ordnerPfad, &namen);
}

bool InvokeFilesVerb(const QString& verb, const QString& ordnerPfad, const QStringList& namen, QWidget* owner) {
  return ShellContextMenuForFileList(TShellMenuModus::BenanntesVerb, verb, owner, {}, ordnerPfad, &namen);
}

// --- clipboard -------------------------------------------------------------------------

QMimeData* DateienMimeDaten(const QStringList& pfade, bool ausschneiden) {
  auto* daten = new QMimeData;
  QList<QUrl> urls;
  QByteArray gnome = ausschneiden ? "cut" : "copy";
  for (const QString& p : pfade) {
    const QUrl u = QUrl::fromLocalFile(p);
    urls << u;
    gnome += '\n' + u.toEncoded();
  }
  daten->setUrls(urls);
  daten->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
  return daten;
}

void DateienInZwischenablage(const QStringList& pfade, bool ausschneiden) {
  // The clipboard takes ownership of the data object.
  QApplication::clipboard()->setMimeData(DateienMimeDaten(pfade, ausschneiden));
}

QStringList DateienAusMimeDaten(const QMimeData* daten) {
  QStringList pfade;
  if (!daten) return pfade;
  // URLs that are not local files are skipped, so the list may be shorter than the data or empty.
  for (const QUrl& u : daten->urls())
    if (u.isLocalFile() && !u.toLocalFile().isEmpty()) pfade << u.toLocalFile();
  return pfade;
}

QStringList DateienAusZwischenablage(bool* ausschneiden) {
  const QMimeData* daten = QApplication::clipboard()->mimeData();
  // Set before the first return, so the caller gets a defined value even from an empty clipboard.
  if (ausschneiden) *ausschneiden = false;
  if (!daten) return {};
  const QStringList pfade = DateienAusMimeDaten(daten);
  // Data without the GNOME format gives an empty array here and so counts as copied, which leaves
  // the sources in place.
  if (ausschneiden) *ausschneiden = daten->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("cut");
  return pfade;
}

bool ZwischenablageHatDateien() { return !DateienAusZwischenablage().isEmpty(); }

// --- dropping files ---------------------------------------------------------------------------

namespace {
// "/a/b/" becomes "/a/b", since a path ending in a slash has no file name; "/" stays as it is.
QString ohneEndSchraegstrich(const QString& pfad) { return pfad.size() > 1 && pfad.endsWith(u'/') ? pfad.chopped(1) : pfad; }
} // namespace

Qt::DropAction AblegeAktionNachTasten(const QStringList& quellen, const QString& ziel, Qt::KeyboardModifiers tasten) {
  // Both keys together are tested first, as either single test below would match too.
  if ((tasten & Qt::ControlModifier) && (tasten & Qt::ShiftModifier)) return Qt::LinkAction;
  if (tasten & Qt::ControlModifier) return Qt::CopyAction;
  if (tasten & Qt::ShiftModifier) return Qt::MoveAction;
  struct stat a {}, b {};
  // Without keys the file system decides: same device as the target means move, another one copy.
  // Only the first source is looked at, and a path that cannot be read leads to copy, which keeps
  // the source.
  if (!quellen.isEmpty() && ::stat(QFile::encodeName(ohneEndSchraegstrich(quellen.front())).constData(), &a) == 0 &&
      ::stat(QFile::encodeName(ziel).constData(), &b) == 0 && a.st_dev == b.st_dev)
    return Qt::MoveAction;
  return Qt::CopyAction;
}

Qt::DropAction FrageAblegeAktion(QWidget* owner, const QPoint& global) {
  QMenu menue(owner);
  menue.setObjectName(QStringLiteral("AblegeMenue"));
  QAction* kopieren = menue.addAction(QStringLiteral("Hierher kopieren"));
  QAction* verschieben = menue.addAction(QStringLiteral("Hierher verschieben"));
  QAction* verknuepfen = menue.addAction(QStringLiteral("Verkn\u00fcpfungen hier erstellen"));
  menue.addSeparator();
  menue.addAction(QStringLiteral("Abbrechen"));
  QAction* gewaehlt = shellStarter().zeigeMenue(&menue, global);
  // "Abbrechen" and a menu closed without a choice match none of the three actions and give
  // IgnoreAction.
  return gewaehlt == kopieren ? Qt::CopyAction : gewaehlt == verschieben ? Qt::MoveAction
                                               : gewaehlt == verknuepfen ? Qt::LinkAction : Qt::IgnoreAction;
}

// Every action other than LinkAction and MoveAction is treated as a copy, so the caller must sort
// out IgnoreAction first.
void Ablegen(const QStringList& quellen, const QString& ziel, Qt::DropAction aktion) {
  if (aktion == Qt::LinkAction) {
    for (const QString& q : quellen) {
      const QString name = QFileInfo(ohneEndSchraegstrich(q)).fileName();
      // Links are made at once in the calling thread, without a plan or question. QFile::link does
      // not replace an existing name; such a source beeps and the next one follows.
      if (name.isEmpty() || !QFile::link(ohneEndSchraegstrich(q), QDir(ziel).filePath(name))) Beep();
    }
    return;
  }
  const EinfuegePlan plan = PlaneEinfuegen(quellen, ziel, aktion == Qt::MoveAction);
  if (!plan.abgebrochen) TDateiOperationen::Standard().Einfuegen(plan);
}
