// The send tab's file browser: folder list, file filter, file list with date
// and size, sorting, and the two edits that find an entry while the user types.
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "common/CFileListBox.h"
#include "common/Mil_VAR.h"
#include "transfer/OrdnerListe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace {

// The file commands of the send tab on or off; deletion only while allowed.
void dateiBefehle(TSendEmpf1& W, bool an) {
  W.BitBtn31->setEnabled(an);
  W.BitBtn20->setEnabled(an);
  W.BitBtn34->setEnabled(an);
  W.BitBtn32->setEnabled(an && W.CheckBox19->isChecked());
}

bool mehrfach(const TCFileListBox& l) { return l.selectionMode() != QAbstractItemView::SingleSelection; }

} // namespace

void TSendEmpf1::FileListBox1Change(QObject* Sender) {
  try {
    if (FileListBox1->count() == 0) FileListBox1->setCurrentRow(-1);
    if (Sender == DirectoryListBox1) {
      SendeDateiListeLesen([this] { FileListBox1->SetDirectory(DirectoryListBox1->Directory()); });
      SetzeShellNotifyD(true);
    }
    const int zeile = FileListBox1->currentRow();
    const bool zaehlt = zeile >= 0 && (!mehrfach(*FileListBox1) || FileListBox1->IstAusgewaehlt(zeile));
    if (zaehlt) {
      const QString name = FileListBox1->Eintrag(zeile);
      BitBtn20->setEnabled(true);
      if (CheckBox19->isChecked()) BitBtn32->setEnabled(true);
      if (EditFile->text() == name && Geladen()) return;
      BitBtn28Click(nullptr);
      dateiBefehle(*this, true);
      EditFile->setText(name);
      if (CheckBox10->isChecked()) BitBtn31Click(nullptr);
      ProgBemLesen(FileListBox1->FileName(), EditSBem);
    } else if (!EditFile->text().isEmpty()) {
      BitBtn28Click(nullptr);
      EditFile->clear();
      dateiBefehle(*this, false);
      ProgBemLesen(FileListBox1->FileName(), EditSBem);
    }
  } catch (...) {
  }
}

void TSendEmpf1::EditFileChange(QObject*) {
  try {
    if (!FileListBox1) return;
    if (FileListBox1->count() == 0) FileListBox1->setCurrentRow(-1);
    // The edit's own flag marks typing; EditFileModified a change the program asks to count.
    if (!EditFile->isModified() && !EditFileModified) return;
    EditFile->setModified(false);
    EditFileModified = false;
    const QString text = EditFile->text();
    if (FileListBox1->currentRow() >= 0 && FileListBox1->AktuellerEintrag() == text && Geladen() &&
        GebeDateiAlter(FileListBox1->FileName()) == GeladenFileAge)
      return;
    // Selecting below must not count as a click on the list.
    const QSignalBlocker still(FileListBox1);
    if (!text.isEmpty()) {
      // The first entry that begins with the text, without case; with
      // multi-select every such entry is selected and every other one not.
      const int treffer = FileListBox1->WaehleAnfang(text, mehrfach(*FileListBox1));
      BitBtn28Click(nullptr);
      if (treffer < 0) {
        FileListBox1->clearSelection();
        FileListBox1->setCurrentRow(-1);
        dateiBefehle(*this, false);
      } else {
        FileListBox1->setCurrentRow(treffer, mehrfach(*FileListBox1) ? QItemSelectionModel::Current
                                                                      : QItemSelectionModel::ClearAndSelect);
        dateiBefehle(*this, true);
        if (CheckBox10->isChecked()) BitBtn31Click(nullptr);
      }
      ProgBemLesen(FileListBox1->FileName(), EditSBem);
    } else {
      FileListBox1->clearSelection();
      FileListBox1->setCurrentRow(-1);
      BitBtn28Click(nullptr);
    }
  } catch (...) {
  }
}

void TSendEmpf1::ComboBoxSortChange() {
  FileListBox1->SetSortType(ComboBoxSort->currentIndex());
  if (ComboBoxSort->hasFocus()) FileListBox1->Sort();
}

void TSendEmpf1::DirectoryListBox1MouseUp() {
  try {
    DirectoryListBox1->OpenCurrent();
    DirectoryListBox1->scrollToItem(DirectoryListBox1->currentItem(), QAbstractItemView::PositionAtTop);
  } catch (...) {
  }
}

void TSendEmpf1::EditFolderEnter() { DirectoryListBox1ItemIndexSave = DirectoryListBox1->currentRow(); }

void TSendEmpf1::EditFolderChange() {
  if (!EditFolder->hasFocus()) return;
  try {
    const QString text = EditFolder->text().toUpper();
    if (text.isEmpty()) {
      DirectoryListBox1->setCurrentRow(DirectoryListBox1ItemIndexSave);
      DirectoryListBox1->scrollToItem(DirectoryListBox1->currentItem(), QAbstractItemView::PositionAtTop);
      return;
    }
    for (int i = DirectoryListBox1ItemIndexSave + 1; i < DirectoryListBox1->count(); ++i) {
      if (DirectoryListBox1->item(i)->text().toUpper().startsWith(text)) {
        DirectoryListBox1->setCurrentRow(i);
        DirectoryListBox1->scrollToItem(DirectoryListBox1->item(i), QAbstractItemView::PositionAtTop);
        return;
      }
    }
  } catch (...) {
  }
}

// --- the folder shown, for the folder watchers and the settings ----------------------------

QString TSendEmpf1::AngezeigterSendeOrdner() {
  if (DirectoryListBox1 && !DirectoryListBox1->Directory().isEmpty()) return DirectoryListBox1->Directory();
  return ErstelleDatenPfad(DatenPfadO);
}

void TSendEmpf1::SendeDateiListeAktualisieren() {
  if (!FileListBox1) return;
  try {
    FileListBox1->setSelectionMode(MehrfachauswahlBeimSenden ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::SingleSelection);
    // A read under way is not started anew (a big folder that keeps changing
    // would never be shown): the refresh follows it.
    if (FileListBox1->Liest()) {
      SendeListeNochmal = true;
      return;
    }
    // The list keeps its current and selected entries by name; once the folder
    // is read, the typed name is found again.
    SendeListeAbgleichen = true;
    SendeDateiListeLesen([this] { FileListBox1->SetDirectory(AngezeigterSendeOrdner()); });
  } catch (...) {
  }
}

void TSendEmpf1::SendeOrdnerListeAktualisieren() {
  if (!DirectoryListBox1) return;
  try {
    const QString ordner = DirectoryListBox1->Directory();
    const auto merk = DirectoryListBox1->OnChange;
    DirectoryListBox1->OnChange = nullptr;
    DirectoryListBox1->SetDirectory(ordner.isEmpty() ? ErstelleDatenPfad(DatenPfadO) : ordner);
    DirectoryListBox1->OnChange = merk;
  } catch (...) {
  }
}

void TSendEmpf1::SendeDateiListeLeeren() {
  if (FileListBox1) FileListBox1->Clear();
}

// The file list after the settings were read: the home folder, the filter of
// the load extension and the selection mode.
void TSendEmpf1::SendeListeNachEinstellungen() {
  if (!FileListBox1 || !DirectoryListBox1) return;
  try {
    FileListBox1->setSelectionMode(MehrfachauswahlBeimSenden ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::SingleSelection);
    {
      const QSignalBlocker still(FilterComboBox1);
      FilterComboBox1->clear();
      const QString laden = DatenEXTLaden.isEmpty() ? QString() : u'*' + DatenEXTLaden;
      if (!laden.isEmpty()) FilterComboBox1->addItem(laden);
      FilterComboBox1->addItem(QStringLiteral("*.*"));
      FilterComboBox1->setCurrentIndex(0);
    }
    DirectoryListBox1->SetDirectory(ErstelleDatenPfad(DatenPfadO));
  } catch (...) {
  }
  SendeDateiListeLesen([this] {
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
    FileListBox1->SetMask(FilterComboBox1->currentText());
  });
}

// Reads the file list (in the worker; the list follows when it is read); a
// folder that cannot be read leaves it empty.
void TSendEmpf1::SendeDateiListeLesen(const std::function<void()>& Lesen) {
  try {
    Lesen();
  } catch (...) {
    FileListBox1->Clear();
  }
}
