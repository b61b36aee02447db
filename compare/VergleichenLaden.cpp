// Loading a file or a folder listing into a pane of the file compare window,
// saving a pane and discarding it.
#include "compare/Vergleichen.h"
#include "compare/VergleichsPane.h"

#include "compare/CodepageDokument.h"
#include "compare/VergleichenSeite.h"
#include "common/HexCodeText.h"
#include "common/Mil_VAR.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "editor/SynEditDataModule.h"
#include "editor/SynEditKodierung.h"
#include "platform/Cp1252.h"
#include "platform/Dialoge.h"
#include "platform/GrossDatei.h"
#include "platform/SystemFehler.h"
#include "common/DateienImOrdner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>

#include <new>
#include <vector>
#include <stdexcept>

namespace {

// Files this large are refused before the pane is touched.
constexpr qint64 kMaxTGrossBytes = qint64(2) * 1024 * 1024 * 1024;

// Carries the reason a file could not be read as UTF-8 text. DateiLaden catches it as
// std::exception and turns what() back with fromUtf8, so umlauts come through. The handler for
// bad_alloc in LeseDateiGanz does not catch it, so a read error keeps its own reason.
class LadeFehler : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

QString ZuGrossText(qint64 n) { return QStringLiteral("Datei ist zu groß (") + QString::number(n) + QStringLiteral(" Byte)"); }

// Returns the whole file or throws; there is no partial result. An empty file is no error and
// gives no bytes.
TGrossBytes LeseDateiGanz(const QString& name) {
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) throw LadeFehler(DateiFehlerGrund(f).toStdString());
  const qint64 groesse = f.size();
  if (groesse >= kMaxTGrossBytes) throw LadeFehler(ZuGrossText(groesse).toStdString());
  TGrossBytes b;
  QString fehler;
  try {
    if (!LeseBisZumEnde(f, b, fehler)) throw LadeFehler(DateiFehlerGrund(f).toStdString());
  } catch (const std::bad_alloc&) {
    // Memory can run out below the fixed limit as well, and the user is then told the same: too
    // large, with the size.
    throw LadeFehler(ZuGrossText(groesse).toStdString());
  }
  return b;
}

// Ends in exactly one slash: "/daten/a.txt" gives "/daten/", and for "/a.txt" the root is already
// "/" and gets no second one.
QString Ordner(const QString& datei) {
  const QString o = QFileInfo(datei).absolutePath();
  return o.endsWith(u'/') ? o : o + u'/';
}

} // namespace

// Asks the file system and not the pane, so it can run before the file is read; a file that does
// not exist counts as 0 bytes.
QString TVergleichen1::GroessenDatumText(const QString& datei) const {
  QString t = QStringLiteral("    ( ") + QString::number(QFileInfo(datei).size()) + QStringLiteral(" Byte ");
  const QString datum = GebeDateiDatumText(datei);
  if (!datum.isEmpty()) t += QStringLiteral(" ") + datum + QStringLiteral(" ) ");
  return t;
}

bool TVergleichen1::OeffnenErlaubt(int nr) { return SchliessenFrage(nr); }

// Has to run before Verglichen is cleared, or it does nothing. With the automatic compare on it
// leaves the other pane as it is, for the compare that follows the load.
void TVergleichen1::AnderenSeiteBereinigen(int nr) {
  TSynEdit* ander = nr == 1 ? SynMemo2 : SynMemo1;
  if (Verglichen && !ander->ZeileLeer(0) && !CheckBoxAutoVergl->isChecked())
    LoescheVergleichsDarstellung(ander);
}

// A null Sender marks a call from the program, for which DateiLaden takes the name already stored
// for the side instead of asking.
void TVergleichen1::BitBtnDOeffnen1Click(QObject* Sender) {
  DateiVonExternLaden = Sender == nullptr;
  VergleichKodZeilGemeldet = false;
  SynMemo1->setFocus();
  PaneBetreten(SynMemo1);
  DateiLaden(1);
  // The empty other side takes this name over, so its first file dialog opens at the same place.
  if (GeladenerDateiName2.isEmpty()) GeladenerDateiName2 = GeladenerDateiName1;
}

void TVergleichen1::BitBtnDOeffnen2Click(QObject* Sender) {
  DateiVonExternLaden = Sender == nullptr;
  VergleichKodZeilGemeldet = false;
  SynMemo2->setFocus();
  PaneBetreten(SynMemo2);
  DateiLaden(2);
  if (GeladenerDateiName1.isEmpty()) GeladenerDateiName1 = GeladenerDateiName2;
}

// Settles the name, empties the pane, reads the file and then fills the pane by the first of four
// ways that applies. An error is reported and leaves the pane empty. The controls for highlighter,
// encoding and file format are brought into line last, once the text is in.
void TVergleichen1::DateiLaden(int nr) {
  Seite& s = seite(nr);
  QString name = s.DateiName;
  const bool extern_ = DateiVonExternLaden;
  // Taken into a local and cleared at once, so no early return below can leave it set for the next
  // load.
  DateiVonExternLaden = false;
  // A modified pane is not overwritten without the question of closing.
  if (!OeffnenErlaubt(nr)) return;
  if (!extern_) {
    // The dialog starts at the side's last file, then its last folder, then the general starting
    // folder.
    const QString start = !s.DateiName.isEmpty() ? s.DateiName : !s.Pfad.isEmpty() ? s.Pfad : OpenDialogInitialDir;
    name = dialoge().oeffneDatei(QStringLiteral("Öffnen"), start, OpenDialogFilter);
    if (name.isEmpty()) return;
  }
  VerzeichnisGeladen = false;
  SetzeVergleichInfo(InfoNochKeinVergleich, 0);
  SetzeSanduhr(true);
  try {
    AnderenSeiteBereinigen(nr);
    Verglichen = false;
    s.DateiName = name;
    s.geladen = name;
    s.Liste = false;
    s.Pfad = Ordner(name);
    s.CaptionEx = GroessenDatumText(name);
    s.Caption = name;
    SetzeGroupBoxCaption();
    s.box->setToolTip(name);
    s.pane->setToolTip(name);
    // The pane is emptied before the file is read: one that cannot be read
    // leaves no text of an earlier file under its name for a save.
    s.pane->SetText(QString());
    s.pane->SetModified(false);
    s.pane->ClearUndo();
    // A default for the ways below that do not report a line end; the two hooks are handed ZEnde
    // and can replace it.
    s.ZEnde = QStringLiteral("\r\n");
    TGrossBytes bytes = LeseDateiGanz(name);
    // Only a view: it is good as long as bytes keeps its content.
    const QByteArrayView gelesen(bytes.data(), qsizetype(bytes.size()));
    QsciLexer* h = nullptr;
    if (SynEditDataModule1 && SynEditDataModule1->SynEditFormatierungAuto)
      h = SynEditDataModule1->GetHighlighterForFile(name);
    // Chosen before the text goes in: a long line is styled and laid out once,
    // not a second time for a highlighter set afterwards.
    if (!h) h = nr == 1 ? DefaultHighlighter1 : DefaultHighlighter2;
    s.pane->SetHighlighter(h);
    // The order decides. This hook works on the raw bytes and says by its result whether it filled
    // the pane; if it declines, the text hook is tried, then an encoding mark, then the code page.
    if (FDatenInPaneLaden && FDatenInPaneLaden(gelesen, *s.pane, s.KonvertierenTyp, s.ZEnde)) {
      // In the pane as the hook below would have set it.
    } else if (FDatenFormatiereInZeilenendeCRLF) {
      const QString text = FDatenFormatiereInZeilenendeCRLF(cp1252::decode(gelesen.data(), gelesen.size()), false,
                                                            s.KonvertierenTyp, s.ZEnde);
      s.pane->SetText(text);
    } else if (BeginntMitKodierungsMarke(gelesen)) {
      // The bytes read above, not the file a second time, decoded as the
      // editor reads a file (its encoding found); they go before the pane is filled.
      TDekodierterText d = DekodiereText(QByteArray::fromRawData(gelesen.data(), gelesen.size()));
      // fromRawData does not copy, so the bytes may go only after the decoding is done. Letting
      // them go before SetText keeps the file and the pane's text from being held together.
      // Nothing below this may use gelesen.
      TGrossBytes().swap(bytes);
      s.pane->SetText(d.text);
      // Kept with the lines so that a later SaveToFile knows the encoding and whether the file
      // began with a mark.
      s.pane->Lines().SetEncoding(d.encoding);
      s.pane->Lines().SetWriteBOM(d.bom);
    } else {
      // Without a mark the file is in the code page: its bytes go into the
      // pane as they are read, with no decoded copy of the whole file.
      CodepageTextSetzen(*s.pane, gelesen);
      s.pane->Lines().SetEncoding(seAnsi);
      s.pane->Lines().SetWriteBOM(false);
    }
    // Filling the pane is itself a change, so the state is cleared a second time; otherwise a
    // fresh load would count as modified and could be undone to an empty pane.
    s.pane->SetModified(false);
    s.pane->ClearUndo();
    QString hName;
    if (s.pane->Highlighter() && SynEditDataModule1) {
      THighlighterListe namen;
      SynEditDataModule1->SetListHighlightersFriendlyName(namen);
      for (const auto& n : namen)
        if (n.Highlighter == s.pane->Highlighter()) hName = n.Name;
    }
    // A pane whose highlighter is not in the list shows entry 0.
    s.highlighter->setCurrentIndex(hName.isEmpty() ? 0 : s.highlighter->findText(hName));
    if (SynEditDataModule1) {
      // The two calls after this are given just their combo box, so the module has to point at
      // this pane first.
      SynEditDataModule1->SynEdit = s.pane;
      SynEditDataModule1->SetComboBoxEncodingIndex(s.encoding);
      SynEditDataModule1->SetComboBoxFileFormatIndex(s.format);
    }
  } catch (const std::exception& e) {
    FehlerMelden(QStringLiteral("Fehler (118) Daten-Laden Vergleich"), QStringLiteral("Fehler beim Laden der Datei (") +
                                                                           name + QStringLiteral(")! ") +
                                                                           QString::fromUtf8(e.what()));
  }
  SetzeSanduhr(false);
  QCoreApplication::processEvents();
  // Both panes need something in their first row. After a failed load this pane is empty, so no
  // compare starts.
  if (CheckBoxAutoVergl->isChecked() && !SynMemo1->ZeileLeer(0) && !SynMemo2->ZeileLeer(0))
    VergleichenClick();
  AktualisierungAnstossen();
}

void TVergleichen1::BitBtnVOeffnen1Click(QObject* Sender) {
  DateiVonExternLaden = Sender == nullptr;
  VerzeichnisLaden(1);
  if (VerzeichnisGeLadenPfad2.isEmpty()) VerzeichnisGeLadenPfad2 = VerzeichnisGeLadenPfad1;
}

void TVergleichen1::BitBtnVOeffnen2Click(QObject* Sender) {
  DateiVonExternLaden = Sender == nullptr;
  VerzeichnisLaden(2);
  if (VerzeichnisGeLadenPfad1.isEmpty()) VerzeichnisGeLadenPfad1 = VerzeichnisGeLadenPfad2;
}

// Fills the pane with the entries of a folder, one to a row, so that the compare treats it like a
// file. A call from the program takes the folder from s.Pfad. Unlike a file, a listing gets no
// highlighter.
void TVergleichen1::VerzeichnisLaden(int nr) {
  Seite& s = seite(nr);
  QString pfad = s.Pfad;
  const bool extern_ = DateiVonExternLaden;
  DateiVonExternLaden = false;
  if (!OeffnenErlaubt(nr)) return;
  if (!extern_ && !dialoge().waehleVerzeichnis(QStringLiteral("Bitte Verzeichnis auswählen"), pfad)) return;
  VerzeichnisGeladen = true;
  SetzeVergleichInfo(InfoNochKeinVergleich, 0);
  SetzeSanduhr(true);
  s.pane->setFocus();
  PaneBetreten(s.pane);
  try {
    const QString ordner = EntferneBackslash(pfad);
    // The compare ends before the pane empties: the upkeep run by the events
    // below would otherwise pad it to the other side's rows.
    AnderenSeiteBereinigen(nr);
    Verglichen = false;
    s.pane->SetText(QString());
    s.Pfad = ordner;
    s.Caption = ordner;
    s.box->setToolTip(ordner);
    s.pane->setToolTip(ordner);
    QCoreApplication::processEvents();
    QStringList zeilen;
    GetFilesInDirectory(ordner, QStringLiteral("*.*"), zeilen, true, true, true, true, true);
    // A name with a line break or another control character stays one row.
    for (QString& z : zeilen) z = SteuerzeichenZuHexCodeText(z);
    s.pane->SetText(zeilen.join(QStringLiteral("\r\n")));
    s.pane->SetHighlighter(nullptr);
    s.highlighter->setCurrentIndex(0);
    // "/daten/teile" is named "/daten/teile.TXT", beside the folder and not in it. For the root
    // this gives "/.TXT", the name the save button looks for.
    s.DateiName = (ordner == QLatin1String("/") ? QString() : ordner) + QStringLiteral(".TXT");
    s.geladen = s.DateiName;
    // Tells the save button that the name was made up from a folder and not chosen by the user.
    s.Liste = true;
    s.pane->SetCaretXY({1, 1});
    s.pane->SetModified(false);
    s.pane->ClearUndo();
    s.CaptionEx = QStringLiteral("    ( Verzeichnisvergleich: ") + QString::number(s.pane->Lines().Count()) +
                  QStringLiteral(" Einträge )");
    SetzeGroupBoxCaption();
  } catch (const std::exception& e) {
    FehlerMelden(QStringLiteral("Fehler (118) Daten-Laden Verzeichnis Vergleich"),
                 QStringLiteral("Fehler beim Laden des Verzeichnisses (") + pfad + QStringLiteral(")! ") +
                     QString::fromUtf8(e.what()));
  }
  SetzeSanduhr(false);
  Verglichen = false;
  QCoreApplication::processEvents();
  if (CheckBoxAutoVergl->isChecked() && !SynMemo1->ZeileLeer(0) && !SynMemo2->ZeileLeer(0))
    VergleichenClick();
  AktualisierungAnstossen();
}

// Serves the save buttons of both sides. Sender gives the side, and whether it is that side's
// plain save button decides if a dialog may be left out. Without a name there is a dialog in
// either case, starting at the folder.
void TVergleichen1::BitBtnSichernAls1Click(QObject* Sender) {
  Seite& s = seite(Sender == BitBtnSichernAls2 || Sender == BitBtnSichern2 ? 2 : 1);
  s.pane->setFocus();
  PaneBetreten(s.pane);
  const QString start = !s.DateiName.isEmpty() ? s.DateiName : s.Pfad;
  // The plain save writes without a dialog, except a listing of the root
  // folder, whose name beside the folder cannot be had.
  const bool ohneDialog = Sender == s.sichern && !s.DateiName.isEmpty() &&
                          !(s.Liste && QFileInfo(s.DateiName).absolutePath() == QLatin1String("/") &&
                            QFileInfo(s.DateiName).fileName() == QLatin1String(".TXT"));
  if (!ohneDialog) {
    const QString name = dialoge().speichereDatei(QStringLiteral("Speichern unter"), start, SaveDialogFilter);
    // Left before the name is stored, so a cancelled dialog changes nothing for the side.
    if (name.isEmpty()) return;
    s.DateiName = name;
  }
  if (SynEditDataModule1) SynEditDataModule1->SetFileFormat(s.format->currentIndex());
  ProgrammSichern(s.nr);
}

void TVergleichen1::BitBtnSichernAls2Click(QObject* Sender) {
  // Anything but BitBtnSichern2 is passed on as BitBtnSichernAls2, so a null Sender still reaches
  // side 2 and not side 1. The cast gives both branches of the choice one type.
  BitBtnSichernAls1Click(Sender == BitBtnSichern2 ? static_cast<QObject*>(BitBtnSichern2) : BitBtnSichernAls2);
}

// Returns true only when the file was written; an error is shown here and gives false. With the
// hook the text goes out without placeholder rows and in the side's own conversion type and line
// end, otherwise the pane writes itself.
bool TVergleichen1::ProgrammSichern(int nr) {
  Seite& s = seite(nr);
  const QString name = s.DateiName;
  SetzeSanduhr(true);
  QCoreApplication::processEvents();
  bool ok = false;
  try {
    // The old file stays until the new one is complete; a protected file is refused.
    if (DateiIstSchreibgeschuetzt(name) || (QFileInfo::exists(name) && !QFileInfo(name).isWritable()))
      throw std::runtime_error("Zugriff verweigert");
    if (FDatenFormatiereCRLFInZeilenendeSichereDatei) {
      FDatenFormatiereCRLFInZeilenendeSichereDatei(TextOhnePlatzhalter(*s.pane), name, s.ZEnde, s.KonvertierenTyp);
    } else {
      if (SynEditDataModule1) {
        SynEditDataModule1->SynEdit = s.pane;
        // The encoding chosen in the combo box counts, not the one the file was loaded with, so a
        // changed choice takes effect with this save.
        s.pane->Lines().SetEncoding(SynEditDataModule1->GetEncoding(s.encoding->currentIndex()));
      }
      QString fehler;
      if (!s.pane->SaveToFile(name, &fehler)) throw std::runtime_error(fehler.toStdString());
    }
    // From here on the file is written. An error before this keeps the pane modified and the old
    // name in geladen.
    s.pane->SetModified(false);
    s.geladen = name;
    s.CaptionEx = GroessenDatumText(name);
    s.Caption = name;
    s.box->setToolTip(name);
    s.pane->setToolTip(name);
    SetzeGroupBoxCaption();
    ok = true;
  } catch (const std::exception& e) {
    // Tested again because the error may have come from the writing and not from the check above;
    // the message names the protection only where it holds.
    const bool geschuetzt = DateiIstSchreibgeschuetzt(name) || (QFileInfo::exists(name) && !QFileInfo(name).isWritable());
    FehlerMelden(QStringLiteral("Fehler (119) Daten-Sichern Vergleich"),
                 QStringLiteral("Fehler beim Sichern der Datei (") + name +
                     (geschuetzt ? QStringLiteral(") , Datei ist Schreibgeschützt! ") : QStringLiteral(")! ")) +
                     QString::fromUtf8(e.what()));
  }
  SetzeSanduhr(false);
  AktualisierungAnstossen();
  return ok;
}

// Empties a side without the question of closing. The folder in s.Pfad stays, so the next dialog
// starts there.
void TVergleichen1::BitBtnNeu1Click(QObject* Sender) {
  Seite& s = seite(Sender == BitBtnNeu1 ? 1 : 2);
  s.pane->SetText(QString());
  s.pane->SetModified(false);
  s.pane->ClearUndo();
  s.pane->setFocus();
  // With no name left, the next save goes through the dialog and cannot write over the file shown
  // before.
  s.DateiName.clear();
  s.geladen.clear();
  s.Liste = false;
  s.CaptionEx.clear();
  s.Caption = s.nr == 1 ? QStringLiteral("Datei 1") : QStringLiteral("Datei 2");
  s.box->setToolTip(s.Caption);
  s.pane->setToolTip(s.Caption);
  SetzeGroupBoxCaption();
  TSynEdit* ander = anderer(s.pane);
  // Done whatever the automatic compare is set to, since no compare follows here that would redraw
  // the other pane.
  if (Verglichen && !ander->ZeileLeer(0)) LoescheVergleichsDarstellung(ander);
  Verglichen = false;
  SetzeVergleichInfo(InfoNochKeinVergleich, 0);
  AktualisierungAnstossen();
}
