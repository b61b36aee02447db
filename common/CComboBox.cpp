/*
 * An editable combo box that adds a stored history, a popup with suggestions and a mode that
 * admits nothing but texts matching an item. A key passes TasteVerarbeiten before the field sees
 * it; the edit it causes then runs through NachBenutzerAenderung to Change and on to Vorschlagen.
 * FLastText holds the last accepted text and is what a rejected input falls back to. DoEnter and
 * DoExit frame one visit to the field: the first takes the starting state, the second brings the
 * history up to date and settles the final item. List changes mostly run with the box's signals
 * blocked and the text saved, because QComboBox alters text and index along with its items.
 */
#include "common/CComboBox.h"

#include "common/MruRegIniFile.h"
#include "common/PfadTitel.h"
#include "platform/Dialoge.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringListModel>

namespace {
// Keeps the edit text, the cursor and the current item (by identity) across
// changes of the item list, which QComboBox answers by changing both.
class TextWahrer {
public:
  // The blocker lasts as long as the object, and the destructor body runs before it is released,
  // so the restoring is as silent as the change itself. The line edit's own signals are not
  // blocked.
  explicit TextWahrer(TCComboBox& box) : m_box(box), m_blocker(&box) {
    if (QLineEdit* le = box.lineEdit()) {
      m_text = le->text();
      m_cursor = le->cursorPosition();
      m_selStart = le->selectionStart();
      m_selLaenge = static_cast<int>(le->selectedText().size());
    }
    // The item is remembered instead of its row because the row may move meanwhile. The item must
    // not be deleted while this object lives; taking it out and putting it back is fine.
    if (auto* m = qobject_cast<QStandardItemModel*>(box.model()))
      m_aktuell = box.currentIndex() >= 0 ? m->item(box.currentIndex()) : nullptr;
  }
  ~TextWahrer() {
    const int i = m_aktuell ? m_aktuell->row() : -1;
    // The index goes first, since setting it overwrites the edit text that is restored afterwards.
    if (m_box.currentIndex() != i) m_box.setCurrentIndex(i);
    if (QLineEdit* le = m_box.lineEdit()) {
      if (le->text() != m_text) le->setText(m_text);
      // A selection brings its own cursor position, so only one of the two is restored.
      if (m_selLaenge > 0) le->setSelection(m_selStart, m_selLaenge);
      else le->setCursorPosition(m_cursor);
    }
  }

private:
  TCComboBox& m_box;
  QSignalBlocker m_blocker;
  QString m_text;
  int m_cursor = 0, m_selStart = -1, m_selLaenge = 0;
  QStandardItem* m_aktuell = nullptr;
};

constexpr int kMaxNachText = 255;   // the part after the cursor that a key computation looks at
constexpr int kMaxDateiVorschlaege = 1000;
} // namespace

// The completer has to exist before EditCreated attaches it to the line edit.
TCComboBox::TCComboBox(QWidget* parent) : QComboBox(parent) {
  setInsertPolicy(QComboBox::NoInsert);
  // Items added to an empty box leave the text alone (QComboBox would select the
  // first one unless a placeholder is set).
  setPlaceholderText(QStringLiteral(" "));
  setMaxVisibleItems(8);
  // The completer works on a list of its own, not on the box's model, so that file names can be
  // offered beside the items.
  FKandidaten = new QStringListModel(this);
  FCompleter = new QCompleter(FKandidaten, this);
  FCompleter->setCaseSensitivity(Qt::CaseInsensitive);
  FCompleter->setFilterMode(Qt::MatchStartsWith);
  FCompleter->setCompletionMode(QCompleter::PopupCompletion);
  // An open suggestion list receives the keys itself; the filter is the way to catch Tab there.
  FCompleter->popup()->installEventFilter(this);
  connect(FCompleter, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& s) {
    if (!lineEdit()) return;
    // setText does not count as the user's edit and so emits no textEdited; Change is therefore
    // called by hand.
    lineEdit()->setText(s);
    Change();
  });
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { Change(); });
  setEditable(true);
  EditCreated();
}

TCComboBox::~TCComboBox() = default;

// Must run each time the box gets a line edit, because filter, connections, alignment and letter
// case belong to the single edit. Without an edit it does nothing.
void TCComboBox::EditCreated() {
  QLineEdit* le = lineEdit();
  if (!le) return;
  setCompleter(nullptr);  // our own completion replaces the box's inline one
  FCompleter->setWidget(le);
  // Calling this again for the same edit must not connect it twice, or one keystroke would be
  // handled twice.
  if (FVerbundenesEdit != le) {
    FVerbundenesEdit = le;
    le->installEventFilter(this);
    connect(le, &QLineEdit::textEdited, this, [this] { NachBenutzerAenderung(); });
    connect(le, &QLineEdit::textChanged, this, [this] { WendeCharCaseAn(); });
    connect(le, &QLineEdit::textChanged, this, [this, le](const QString& t) {
      if (FPfadAnzeige) le->setToolTip(t);
    });
  }
  if (FPfadAnzeige) le->setToolTip(le->text());
  SetAlignment(FAlignment);
  WendeCharCaseAn();
}

void TCComboBox::SetCharCase(TEditCharCase v) {
  FCharCase = v;
  WendeCharCaseAn();
}

void TCComboBox::WendeCharCaseAn() {
  QLineEdit* le = lineEdit();
  if (!le || FCharCase == TEditCharCase::ecNormal) return;
  const QString t = le->text();
  const QString neu = FCharCase == TEditCharCase::ecUpperCase ? t.toUpper() : t.toLower();
  if (neu == t) return;
  // The caret stays where the user typed; the text's length may change ("ß" to "SS").
  const int pos = le->cursorPosition() + int(neu.size() - t.size());
  le->setText(neu);  // its own change finds the text converted
  le->setCursorPosition(qBound(0, pos, int(neu.size())));
}

void TCComboBox::SetStyle(TComboBoxStyle v) {
  FStyle = v;
  const bool editierbar = v == TComboBoxStyle::csDropDown || v == TComboBoxStyle::csSimple;
  // Changing between two editable styles keeps the line edit with its text. Only a change of
  // editability destroys or creates one, and a new one needs EditCreated.
  if (editierbar == isEditable()) return;
  setEditable(editierbar);
  EditCreated();
}

void TCComboBox::SetPfadAnzeige(bool v) {
  FPfadAnzeige = v;
  // Room for a short folder name; the layout gives it the rest.
  setSizeAdjustPolicy(v ? QComboBox::AdjustToMinimumContentsLengthWithIcon : QComboBox::AdjustToContentsOnFirstShow);
  setMinimumContentsLength(v ? 16 : 0);
  if (QLineEdit* le = lineEdit()) {
    // The tool tip holds the full path because the field shows it shortened.
    le->setToolTip(v ? le->text() : QString());
    le->update();
  }
}

bool TCComboBox::MaltUeberEdit() const { return FPfadAnzeige; }

void TCComboBox::MaleUeberEdit(QPainter& p) {
  if (FPfadAnzeige) MaleGekuerztenPfad(lineEdit(), p);
}

void TCComboBox::SetAlignment(TAlignment v) {
  FAlignment = v;
  if (QLineEdit* le = lineEdit())
    le->setAlignment((v == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TCComboBox::SetAutoCompleteOptions(TAutoCompleteOptions v) {
  if (v == FAutoCompleteOptions) return;
  FAutoCompleteOptions = v;
  FCompleter->popup()->setLayoutDirection(v & acoRtlReading ? Qt::RightToLeft : Qt::LeftToRight);
  // A non-empty set merely lifts the lock; suggestions come with the next edit. An empty set
  // closes a list that is open.
  if (v) EnableAutoComplete();
  else DisableAutoComplete();
}

void TCComboBox::SetDropDownWidth(int v) {
  if (v == FDropDownWidth) return;
  FDropDownWidth = v;
  view()->setMinimumWidth(qMax(0, v));
}

QString TCComboBox::Text() const { return currentText(); }

void TCComboBox::SetText(const QString& t) {
  if (QLineEdit* le = lineEdit()) {
    le->setText(t);
    return;
  }
  // Without a line edit a text can only be shown by choosing its item. The comparison ignores
  // case, and an unknown text leaves no item selected.
  setCurrentIndex(findText(t, Qt::MatchFixedString));
}

// An index past the end selects nothing instead of being ignored.
void TCComboBox::SetItemIndex(int i) { setCurrentIndex(i < count() ? i : -1); }

bool TCComboBox::Restricted() const {
  return !FAllowEdit && lineEdit() && (FStyle == TComboBoxStyle::csDropDown || FStyle == TComboBoxStyle::csSimple);
}

// The three searches go from strict to loose and return the first hit or -1. Callers chain them in
// this order so that an exact item wins over one that merely begins alike.
int TCComboBox::IndexOfExact(const QString& s) const {
  for (int i = 0; i < count(); ++i)
    if (itemText(i) == s) return i;
  return -1;
}

int TCComboBox::IndexOfText(const QString& s) const {
  for (int i = 0; i < count(); ++i)
    if (itemText(i).compare(s, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// An empty text is a prefix of every item, so it finds item 0 in a list that is not empty. Callers
// that treat empty input differently must check before.
int TCComboBox::IndexOfPrefix(const QString& s) const {
  for (int i = 0; i < count(); ++i)
    if (itemText(i).startsWith(s, Qt::CaseInsensitive)) return i;
  return -1;
}

void TCComboBox::MoveItem(int from, int to) {
  auto* m = qobject_cast<QStandardItemModel*>(model());
  if (!m || from == to || from < 0 || from >= count()) return;
  TextWahrer wahrer(*this);
  // takeRow hands the items over without deleting them, which the pointer kept by this object
  // relies on.
  const QList<QStandardItem*> zeile = m->takeRow(from);
  // The target counts in the list after the removal: moving 2 to 0 turns A, B, C into C, A, B. A
  // target past the end appends.
  m->insertRow(qBound(0, to, m->rowCount()), zeile);
}

// Makes an item current while the typed text, cursor and selection stay: with "Be" in the field
// the index can point to "Berlin" without completing the text.
void TCComboBox::SelectQuietly(int i) {
  QLineEdit* le = lineEdit();
  const QString text = le ? le->text() : QString();
  const int cursor = le ? le->cursorPosition() : 0;
  const int selStart = le ? le->selectionStart() : -1;
  const int selLaenge = le ? static_cast<int>(le->selectedText().size()) : 0;
  QSignalBlocker b(this);
  setCurrentIndex(i);
  if (!le) return;
  if (le->text() != text) le->setText(text);
  if (selLaenge > 0) le->setSelection(selStart, selLaenge);
  else le->setCursorPosition(cursor);
}

// ---- history ----

bool TCComboBox::StorageConfigured() const {
  // Needs a place to store, a section and an ID; if one is missing, loading and saving do nothing.
  return (!FMruPath.isEmpty() || FMruRegIniFile) && !FMruSection.isEmpty() && !FMruID.isEmpty();
}

QString TCComboBox::CountName() const { return FMruID + QLatin1String("_Count"); }
QString TCComboBox::ItemName(int i) const { return FMruID + QLatin1String("_Item") + QString::number(i); }

// Uses the store that was set, otherwise opens a temporary one on the registry path for this one
// action. Exceptions end here, so a broken store cannot disturb the input.
bool TCComboBox::WithStorage(const std::function<void(TMruRegIniFile&)>& aktion) {
  try {
    if (FMruRegIniFile) {
      aktion(*FMruRegIniFile);
    } else {
      TMruRegIniFile temp;
      temp.SetPathType(TMruPathType::ptRegistry);
      temp.SetPath(FMruPath);
      aktion(temp);
    }
    return true;
  } catch (...) {
    return false;  // a failing store leaves the list as far as it got
  }
}

// AClear starts from an empty list, otherwise present items stay. AMoveToTop puts the stored
// entries in front in their stored order; without it, missing ones are appended and the rest keep
// their place.
void TCComboBox::LoadMRUList(bool AClear, bool AMoveToTop) {
  if (!StorageConfigured()) return;
  if (AClear) {
    QSignalBlocker b(this);
    // This empties the field as well, and the text is saved only after it; a caller that needs the
    // text must put it back, as DoEnter does.
    setCurrentIndex(-1);
    clear();
  }
  WithStorage([&](TMruRegIniFile& s) {
    TextWahrer wahrer(*this);
    int n = s.ReadInteger(FMruSection, CountName(), 0);
    if (n > 0) {
      // Only the values present count: a stored count of two billion costs nothing.
      QStringList namen;
      s.ReadSection(FMruSection, namen);
      const QString vorn = FMruID + QLatin1String("_Item");
      int hoechste = -1;
      for (const QString& name : namen) {
        if (!name.startsWith(vorn, Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int k = name.mid(vorn.size()).toInt(&ok);
        // Comparing with the number written back admits just the form ItemName produces, so "07"
        // or "+7" do not count.
        if (ok && k >= 0 && QString::number(k) == name.mid(vorn.size())) hoechste = qMax(hoechste, k);
      }
      // With a stored count of 2000000000 and items 0 to 4 present, n becomes 5; without any item
      // it becomes 0.
      n = qMin(n, hoechste + 1);
    }
    // The next target row. With A, B in the box and B, C stored, B moves to row 0, then C is added
    // at the end and moves to row 1, giving B, C, A.
    int p = 0;
    for (int j = 0; j < n; ++j) {
      // An entry that cannot be read is skipped and the remaining ones are still loaded.
      try {
        const QString v = s.ReadString(FMruSection, ItemName(j), QString());
        if (v.isEmpty()) continue;
        if (AMoveToTop) {
          int k = IndexOfExact(v);
          if (k < 0) {
            addItem(v);
            k = count() - 1;
          }
          p = qMin(p, count() - 1);
          MoveItem(k, p);
        } else if (IndexOfExact(v) < 0) {
          addItem(v);
        }
        ++p;
      } catch (...) {
      }
    }
  });
  // Stands after the storage action because the saved text and index are restored at its end and
  // would undo this choice.
  if (FSelectFirstItemOnLoad && count() > 0) setCurrentIndex(0);
  // Set even if the store failed, so showEvent does not try again.
  FDataIsLoaded = true;
}

void TCComboBox::SaveMRUList() {
  if (!StorageConfigured()) return;
  WithStorage([&](TMruRegIniFile& s) {
    const int n = qMin(count(), FMaxHistory);
    s.BeginUpdate();
    // EndUpdate has to follow BeginUpdate on both ways out; the exception then goes on to
    // WithStorage.
    try {
      s.WriteInteger(FMruSection, CountName(), n);
      for (int i = 0; i < n; ++i) s.WriteString(FMruSection, ItemName(i), itemText(i));
      // Removes what a longer list left behind: with 3 items and a maximum of 10, the names 3 to 9
      // are deleted.
      for (int i = n; i < FMaxHistory; ++i) s.DeleteKey(FMruSection, ItemName(i));
    } catch (...) {
      s.EndUpdate();  // what was changed so far is kept
      throw;
    }
    s.EndUpdate();
  });
}

void TCComboBox::UpdateMRUList() {
  if (!StorageConfigured()) return;
  const QString t = Text();
  if (t.isEmpty()) return;
  // The search respects case, so "abc" and "ABC" are kept as two entries.
  const int i = IndexOfExact(t);
  if (i < 0) {
    {
      // The block ends before saving. Inserting and selecting stay silent because the text in the
      // field is the same as before.
      QSignalBlocker b(this);
      insertItem(0, t);
      setCurrentIndex(0);
    }
    SaveMRUList();
  } else {
    MoveItem(i, 0);
    QSignalBlocker b(this);
    setCurrentIndex(0);
  }
}

void TCComboBox::Loaded() { LoadMRUList(false, true); }

// The field is emptied even if its text is not in the list, and Change reports the whole step once
// at the end.
void TCComboBox::RemoveItem() {
  const int i = IndexOfExact(Text());
  if (i >= 0) {
    {
      QSignalBlocker b(this);
      removeItem(i);
    }
    SaveMRUList();
  }
  {
    QSignalBlocker b(this);
    setCurrentIndex(-1);
    SetText(QString());
  }
  Change();
}

void TCComboBox::RemoveAllItems() {
  Nachricht n;
  n.text = QStringLiteral("Wirklich alle %1 Einträge aus der Liste löschen?").arg(count());
  n.typ = dlg::Typ::Bestaetigung;
  n.knoepfe = dlg::Ja | dlg::Abbrechen;
  // Anything but a clear yes keeps the list.
  if (dialoge().zeige(n) != dlg::Ja || count() == 0) return;
  {
    QSignalBlocker b(this);
    clear();
  }
  // With the list empty this writes a count of 0 and deletes the stored items, so the clearing
  // also holds for the next load.
  SaveMRUList();
  {
    QSignalBlocker b(this);
    SetText(QString());
    setCurrentIndex(-1);
  }
  Change();
}

void TCComboBox::SaveItem() { UpdateMRUList(); }

// The caller owns the menu and must delete it, as the context menu branch of eventFilter does. The
// history entries appear only with a configured store and a caption of their own.
QMenu* TCComboBox::CreateEditMenu(QWidget* parent) {
  QMenu* menu = lineEdit() ? lineEdit()->createStandardContextMenu() : new QMenu(parent);
  // The window flags are passed along because setParent without them would turn the popup menu
  // into an embedded child widget.
  if (parent && lineEdit()) menu->setParent(parent, menu->windowFlags());
  if (!StorageConfigured()) return menu;
  menu->addSeparator();
  if (!FRemoveItemCaption.isEmpty() && IndexOfText(Text()) >= 0)
    menu->addAction(FRemoveItemCaption, this, [this] { RemoveItem(); });
  if (!FRemoveAllItemCaption.isEmpty()) menu->addAction(FRemoveAllItemCaption, this, [this] { RemoveAllItems(); });
  if (!FSaveItemCaption.isEmpty() && !Text().isEmpty()) {
    menu->addSeparator();
    menu->addAction(FSaveItemCaption, this, [this] { SaveItem(); });
  }
  return menu;
}

// ---- change tracking and the restricted mode ----

void TCComboBox::NachBenutzerAenderung() {
  // Comes first because it may reject the text or adapt its case, and suggestions must be built on
  // what remains.
  Change();
  Vorschlagen(FLetzteTasteFuegtEin);
  // The flag counts for one edit. Otherwise a paste or deletion after a typed character would have
  // its text completed as well.
  FLetzteTasteFuegtEin = false;
}

// Common end of every change the user causes. In the restricted mode the text must be empty, equal
// an item or begin one; otherwise the previous text returns and OnChange is not called.
void TCComboBox::Change() {
  FUserModified = true;
  if (Restricted()) {
    QLineEdit* le = lineEdit();
    const QString t = le->text();
    // The value -2 lets an empty text past both the prefix search and the rejection, without
    // choosing an item.
    int i = t.isEmpty() ? -2 : IndexOfExact(t);  // an empty text always passes
    if (i == -1) i = IndexOfPrefix(t);
    if (i == -1) {
      const int pos = le->cursorPosition();
      le->setText(FLastText);
      // If "Berlin" was accepted and the fourth character is now a wrong one, pos is 4 and c is 3:
      // "Berlin" returns with "lin" selected, ready to be typed over.
      const int c = qBound(0, pos - 1, static_cast<int>(FLastText.size()));
      le->setSelection(c, static_cast<int>(FLastText.size()) - c);
      Beep();
      return;
    }
    if (i >= 0) {
      // The typed part takes the item's case.
      const QString eintrag = itemText(i);
      QString neu = t;
      // "be" becomes "Be" if the item is "Berlin"; the text is not lengthened here.
      for (qsizetype k = 0; k < qMin(neu.size(), eintrag.size()); ++k)
        if (neu[k] != eintrag[k]) neu[k] = eintrag[k];
      if (neu != t) {
        const int pos = le->cursorPosition();
        const int selStart = le->selectionStart();
        const int selLaenge = static_cast<int>(le->selectedText().size());
        le->setText(neu);
        if (selLaenge > 0) le->setSelection(selStart, selLaenge);
        else le->setCursorPosition(pos);
      }
      if (currentIndex() != i) SelectQuietly(i);
    }
  }
  if (OnChange) OnChange();
  // Taken after OnChange, so a text that the handler itself puts in counts as the accepted one.
  FLastItemIndex = currentIndex();
  FLastText = Text();
}

// Works out what the text would be after the key and checks it against the items before the field
// changes. True means the key is used up, either carried out here or refused with a beep.
bool TCComboBox::EingeschraenkteTaste(QKeyEvent* e) {
  QLineEdit* le = lineEdit();
  const bool rueck = e->key() == Qt::Key_Backspace;
  const bool entf = e->key() == Qt::Key_Delete;
  const QString zeichen = e->text();
  const bool druckbar = !zeichen.isEmpty() && zeichen[0].unicode() >= 32 && zeichen[0] != QChar(127) &&
                        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!rueck && !entf && !druckbar) return false;

  const QString t = le->text();
  const int selLaenge = static_cast<int>(le->selectedText().size());
  // The selection is what the key would replace; without one the cursor marks the place. With
  // "lin" selected in "Berlin", an "n" makes neu "Bern".
  const int selStart = selLaenge > 0 ? le->selectionStart() : le->cursorPosition();
  const QString vor = t.left(selStart);
  const QString nach = t.mid(selStart + selLaenge).left(kMaxNachText);
  QString neu;
  if (rueck) neu = selLaenge > 0 ? vor + nach : vor.left(qMax(0, vor.size() - 1)) + nach;
  else if (entf) neu = selLaenge > 0 ? vor + nach : vor + nach.mid(1);
  else neu = vor + zeichen + nach;

  // With completion switched on this is a mere check: a fitting key goes on to the field, and
  // Change and Vorschlagen do the rest.
  if (FAutoCompleteOptions) {
    if (!neu.isEmpty() && IndexOfPrefix(neu) < 0) {
      Beep();
      return true;
    }
    return false;
  }
  // Without completion the box completes itself: the text becomes the item found,
  // selected from the cursor to the end.
  int c = selStart;
  // The selection starts after a typed character, but one place further left after Backspace.
  // Typing "e" at "B" plus selected "onn" finds "Berlin" and selects "rlin"; Backspace then
  // selects "erlin". Without this step back, Backspace would stay in place.
  if (rueck) c = qMax(0, c - 1);
  else if (!entf) c = c + 1;
  // An emptied text looks for an empty item first; failing that, the prefix search settles on the
  // first item. Only an empty list leads to the beep.
  int i = neu.isEmpty() ? IndexOfExact(neu) : -1;
  if (i < 0 && entf) i = IndexOfText(neu);
  if (i < 0) i = IndexOfPrefix(neu);
  if (i < 0) {
    Beep();
    return true;
  }
  const QString eintrag = itemText(i);
  {
    QSignalBlocker b(this);
    setCurrentIndex(i);
  }
  le->setText(eintrag);
  // The cursor must not lie behind the end of the item found.
  c = qMin(c, static_cast<int>(eintrag.size()));
  le->setSelection(c, static_cast<int>(eintrag.size()) - c);
  Change();
  return true;
}

bool TCComboBox::TasteVerarbeiten(QKeyEvent* e) {
  if ((e->modifiers() & Qt::ControlModifier) || e->key() == Qt::Key_Control) {
    DisableAutoComplete();
    // Keeps suggestions away while Ctrl shortcuts are in use; releasing a key lifts the lock again
    // unless Ctrl is still held.
    FIsDisableAutoComplete = true;
  }
  if (!lineEdit()) return false;
  if (Restricted() && EingeschraenkteTaste(e)) return true;
  const bool offen = FCompleter->popup()->isVisible();
  // Up and Down would otherwise change the current item. If the option is set they are used up
  // here even when there is nothing to suggest.
  if (!offen && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && (FAutoCompleteOptions & acoUpDownKeyDropsList) &&
      !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && !FIsDisableAutoComplete && !FListeOffen) {
    FKandidaten->setStringList(Kandidaten(lineEdit()->text()));
    FCompleter->setCompletionPrefix(lineEdit()->text());
    if (FCompleter->completionCount() > 0) FCompleter->complete();
    return true;
  }
  const QString z = e->text();
  // Backspace (8) and Delete (127) carry text too but insert nothing. Vorschlagen must know the
  // difference, or it would append again what was just deleted.
  FLetzteTasteFuegtEin = !z.isEmpty() && z[0].unicode() >= 32 && z[0] != QChar(127);
  return false;
}

void TCComboBox::keyPressEvent(QKeyEvent* e) {
  if (TasteVerarbeiten(e)) {
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
}

void TCComboBox::keyReleaseEvent(QKeyEvent* e) {
  // Ctrl counts as held only if another key was released; letting go of Ctrl itself ends the lock.
  const bool ctrl = (e->modifiers() & Qt::ControlModifier) && e->key() != Qt::Key_Control;
  if (FIsDisableAutoComplete && !ctrl) EnableAutoComplete();
  QComboBox::keyReleaseEvent(e);
}

bool TCComboBox::eventFilter(QObject* o, QEvent* e) {
  QLineEdit* le = lineEdit();
  if (o == FCompleter->popup() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      if (FAutoCompleteOptions & acoUseTab) {
        QModelIndex i = FCompleter->popup()->currentIndex();
        // Without a highlighted row Tab takes the first suggestion.
        if (!i.isValid()) i = FCompleter->completionModel()->index(0, 0);
        FCompleter->popup()->hide();
        if (i.isValid() && le) {
          le->setText(i.data().toString());
          Change();
        }
      } else {
        FCompleter->popup()->hide();
        // The list has swallowed the Tab, so the focus is moved by hand.
        focusNextPrevChild(k->key() == Qt::Key_Tab);
      }
      return true;
    }
    return false;
  }
  if (!le || o != le) return QComboBox::eventFilter(o, e);
  switch (e->type()) {
  case QEvent::Paint:
    if (!MaltUeberEdit()) break;
    // Calling event directly bypasses the event filters, so this branch does not enter itself
    // again. The overlay needs the finished field beneath it, and returning true prevents a second
    // painting over it.
    static_cast<QObject*>(le)->event(e);  // the field's own painting first
    {
      QPainter p(le);
      MaleUeberEdit(p);
    }
    return true;
  case QEvent::KeyPress:
    // Keys the completion's list hands on arrive here without passing the box.
    if (FCompleter->popup()->isVisible() && TasteVerarbeiten(static_cast<QKeyEvent*>(e))) return true;
    break;
  case QEvent::KeyRelease: {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool ctrl = (k->modifiers() & Qt::ControlModifier) && k->key() != Qt::Key_Control;
    if (FIsDisableAutoComplete && !ctrl) EnableAutoComplete();
    break;
  }
  case QEvent::ContextMenu: {
    const QPoint pos = static_cast<QContextMenuEvent*>(e)->globalPos();
    // An action can destroy the field, and the menu with it, while exec runs. The guarded pointer
    // is then null and the delete does nothing.
    QPointer<QMenu> menu = CreateEditMenu();
    menu->exec(pos);
    delete menu.data();
    return true;
  }
  default: break;
  }
  return QComboBox::eventFilter(o, e);
}

// ---- completion ----

void TCComboBox::EnableAutoComplete() { FIsDisableAutoComplete = false; }

// Closes the open list but sets no lock; the next edit may open it again unless the caller sets
// the flag.
void TCComboBox::DisableAutoComplete() {
  if (FCompleter->popup()->isVisible()) FCompleter->popup()->hide();
}

QStringList TCComboBox::Kandidaten(const QString& text) const {
  QStringList liste;
  TEnumString eintraege(model());
  eintraege.Next(count(), liste);
  if (FAutoCompleteFileSystem) {
    const qsizetype schnitt = text.lastIndexOf(u'/');
    if (schnitt >= 0) {
      // For "/home/ab" the folder is "/home/". Entries carry this path in front so that they match
      // the typed text as a prefix, and folders end in a slash so that typing can go on inside
      // them.
      const QString ordner = text.left(schnitt + 1);
      const QFileInfoList inhalt =
          QDir(ordner).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
      for (qsizetype i = 0; i < inhalt.size() && i < kMaxDateiVorschlaege; ++i)
        liste.append(ordner + inhalt[i].fileName() + (inhalt[i].isDir() ? QStringLiteral("/") : QString()));
    }
  }
  liste.removeDuplicates();
  return liste;
}

void TCComboBox::Vorschlagen(bool eingefuegt) {
  QLineEdit* le = lineEdit();
  const bool aus = !le || !FAutoCompleteOptions || FIsDisableAutoComplete || FListeOffen;
  const QString t = le ? le->text() : QString();
  if (aus || t.isEmpty()) {
    DisableAutoComplete();
    return;
  }
  FKandidaten->setStringList(Kandidaten(t));
  FCompleter->setCompletionPrefix(t);
  const bool gefunden = FCompleter->completionCount() > 0;
  // Text is appended only behind a character just typed at the end; anywhere else it would get in
  // the way of editing.
  if ((FAutoCompleteOptions & acoAutoAppend) && eingefuegt && gefunden && !le->hasSelectedText() &&
      le->cursorPosition() == t.size()) {
    const QString erster = FCompleter->completionModel()->index(0, 0).data().toString();
    if (erster.size() > t.size()) {
      // The typed part keeps its case and only the rest comes from the suggestion: "be" becomes
      // "berlin" with "rlin" selected, so the next key replaces it.
      le->setText(t + erster.mid(t.size()));
      le->setSelection(static_cast<int>(t.size()), static_cast<int>(erster.size() - t.size()));
      Change();
    }
  }
  if ((FAutoCompleteOptions & acoAutoSuggest) && gefunden) FCompleter->complete();
  else DisableAutoComplete();
}

QStringList TCComboBox::OfferedSuggestions() const {
  QStringList out;
  if (!FCompleter->popup()->isVisible()) return out;
  const QAbstractItemModel* m = FCompleter->completionModel();
  for (int i = 0; i < m->rowCount(); ++i) out.append(m->index(i, 0).data().toString());
  return out;
}

// ---- focus, list ----

void TCComboBox::showEvent(QShowEvent* e) {
  QComboBox::showEvent(e);
  // Loads once, at the first showing. With FMruLoadOnEnter set, DoEnter loads instead at each
  // visit.
  if (!FDataIsLoaded && StorageConfigured() && !FMruLoadOnEnter) LoadMRUList(false, false);
}

void TCComboBox::showPopup() {
  DisableAutoComplete();
  // Suggestions stay away while the box's own list is open, so two lists do not lie over each
  // other.
  FListeOffen = true;
  QComboBox::showPopup();
}

void TCComboBox::hidePopup() {
  QComboBox::hidePopup();
  FListeOffen = false;
  EnableAutoComplete();
}

void TCComboBox::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  // FImFokus makes DoEnter and DoExit run once per visit, even if focus events repeat or a loss
  // does not count as leaving.
  if (FImFokus) return;
  FImFokus = true;
  DoEnter();
}

void TCComboBox::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  if (!FokusWechselt(e) || !FImFokus) return;
  FImFokus = false;
  DisableAutoComplete();
  DoExit();
}

// Takes the starting state for the visit. With FMruLoadOnEnter the list is read anew, which loses
// the text; it is then put back from FLastText.
void TCComboBox::DoEnter() {
  FUserModified = false;
  FLastItemIndex = currentIndex();
  FLastText = Text();
  if (!FMruLoadOnEnter || !StorageConfigured()) return;
  LoadMRUList(true, true);
  {
    QSignalBlocker b(this);
    const int i = IndexOfExact(FLastText);
    if (i >= 0) setCurrentIndex(i);
    // Set after the index, so a text that matches no item survives too.
    SetText(FLastText);
  }
  FLastItemIndex = currentIndex();
  FLastText = Text();
}

void TCComboBox::DoExit() {
  // A visit without a change by the user leaves the history alone.
  if (FUserModified && FAutoUpdateMRUList) UpdateMRUList();
  if (!FAllowEdit && (FStyle == TComboBoxStyle::csSimple || FStyle == TComboBoxStyle::csDropDownList)) {
    const QString t = Text();
    int i = IndexOfExact(t);
    if (i < 0) i = IndexOfText(t);
    if (i < 0) i = IndexOfPrefix(t);
    if (i < 0) {
      // No item fits, so the first one is taken; with an empty list the text stays.
      if (count() > 0 && currentIndex() != 0) {
        setCurrentIndex(0);
        Change();
      }
    } else if (i != currentIndex()) {
      setCurrentIndex(i);
      Change();
    }
  } else if (Text() != FLastText) {
    // The text was changed by the program without passing through Change, so it is reported now.
    Change();
  }
  // Must come last, because Change sets the flag again.
  FUserModified = false;
}
