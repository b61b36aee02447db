// Opening a file or a folder listing into a side of the program compare
// window, its line numbers, and saving a side with its remark.
#include "compare/VergleichenH.h"

#include "compare/Vergleichen.h"
#include "compare/VergleichenHSeite.h"
#include "compare/VergleichsPane.h"
#include "common/DateienImOrdner.h"
#include "common/HexCodeText.h"
#include "common/Mil_VAR.h"
#include "common/PfadTitel.h"
#include "editor/HurcoBaum.h"
#include "editor/HurcoProgramm.h"
#include "editor/SynEdit.h"
#include "platform/Cp1252.h"
#include "platform/Cp1252Datei.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"
#include "platform/GrossDatei.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Exactly 2147483648 bytes is already refused, since the test in DateiLaden is >=. The leading
// qint64(2) makes the product 64 bits wide; in plain int it would overflow.
constexpr qint64 kMaxDateiBytes = qint64(2) * 1024 * 1024 * 1024;
const QString kDQ = QStringLiteral("\"");

} // namespace

void TVergleichenH1::SetzeZeilenNummern(Seite& s, int anzahl) {
  // Straight into the pane, a piece at a time.
  s.nummern->SetTextUtf8(ZeilenNummernLaenge(anzahl), [anzahl](const TUtf8Abgabe& abgeben) {
    ZeilenNummernStuecke(anzahl, 1, abgeben);
    return true;
  });
  // The width follows the digits of the last row, so it can be fitted only once the numbers are
  // in.
  NummernBreiteAnpassen(*s.nummern);
  s.nummern->SetCaretXY({1, 1});
}

// The rows are joined with CR LF between them and none at the end, so three names give three rows
// and not a fourth empty one.
void TVergleichenH1::SetzeSeitenZeilen(Seite& s, const QStringList& zeilen, const QVector<bool>& geteilt) {
  SetzeSeitenText(s, zeilen.join(QStringLiteral("\r\n")), geteilt);
}

void TVergleichenH1::SetzeSeitenText(Seite& s, const QString& text, const QVector<bool>& geteilt) {
  SeiteFuellen(s, [&] { s.text->SetText(text); }, geteilt);
}

// The filling itself is left to the caller: SetzeSeitenText passes a finished string, DateiLaden a
// delivery straight from the file's bytes. The split marks are set after it, because geteilt
// counts in rows of the new text. An empty geteilt, as for a folder listing, marks nothing.
void TVergleichenH1::SeiteFuellen(Seite& s, const std::function<void()>& fuellen, const QVector<bool>& geteilt) {
  s.marken->EigeneAenderung();
  // Filling must not decide whether the side counts as modified, so the flag is put back
  // afterwards. The loaders clear it themselves in SeiteGefuellt.
  const bool geaendert = s.text->Modified();
  // The first line outlives a new text and the new lines take its state: 0,
  // so only the split rows need theirs.
  s.text->SendScintilla(QsciScintilla::SCI_SETLINESTATE, 0UL, 0L);
  fuellen();
  s.text->SetModified(geaendert);
  // The split rows carry their mark in the line state, so it moves with them.
  for (int i = 0; i < geteilt.size(); ++i)
    if (geteilt[i]) s.text->SendScintilla(QsciScintilla::SCI_SETLINESTATE, i, 1L);
  // The pass number sits in the line state above bit 3, so it grows by 16 and leaves the four low
  // bits to the marks. A split row last coloured in pass 16 holds 17; once the pass is 32, that
  // row no longer counts as coloured.
  s.generation += 16;
}

// Puts the placeholder rows of a compare into the rows already in the pane instead of setting the
// whole text anew. The order matters: old colouring off, old placeholders out, new ones in, then
// the line states trimmed, and last a new colouring pass.
void TVergleichenH1::PlatzhalterSetzen(Seite& s, const QVector<int>& platzhalter, const EinfuegeSchritt& schritt) {
  s.marken->EigeneAenderung();
  TSynEdit& p = *s.text;
  TSynEditStringList& l = p.Lines();
  // The colouring of the rows is made anew, as after setting the text.
  if (l.HatSpecials()) {
    // The bracket makes one update of the whole sweep, however many rows lose their colouring.
    l.BeginUpdate();
    for (int i = 0; i < l.Count(); ++i)
      if (l.GetSpecial(i)) l.PutSpecial(i, nullptr);
    l.EndUpdate();
  }
  // Rows left by the last compare have to go before new ones are inserted, or the side would
  // gather the gaps of both.
  if (Verglichen) PlatzhalterZeilenEntfernen(p);
  PlatzhalterZeilenEinfuegen(p, platzhalter, schritt);
  // Each row keeps its split mark (it moved with the row) and its placeholder
  // mark; the marks of the colouring passes go.
  constexpr long bleibt = 1L | kPlatzhalterZustand;
  // The state is written back only where a bit outside the two marks is set. A split row from pass
  // 32 holds 33 and goes back to 1; a row holding just 1 is read and left alone.
  for (int i = 0; i < l.Count(); ++i)
    if (const long zustand = p.SendScintilla(QsciScintilla::SCI_GETLINESTATE, i); zustand & ~bleibt)
      p.SendScintilla(QsciScintilla::SCI_SETLINESTATE, i, zustand & bleibt);
  s.generation += 16;
}

// Turns BitBtn1 off along with the other result buttons. SeiteGefuellt turns it on again once both
// sides have text, so a load that fails between the two ends without an automatic compare.
void TVergleichenH1::VergleichsAnzeigeZuruecksetzen() {
  LabelVergl->setText(QStringLiteral("Noch kein Vergleich"));
  LabelVergl->setStyleSheet(QString());
  Uebergeben = false;
  for (QPushButton* b : {BitBtn10, BitBtn11, BitBtn1, BitBtn3, BitBtn9}) b->setEnabled(false);
  LabelVergl1->clear();
  LabelVergl3->clear();
}

// A side has its rows: buttons, the other side back, numbers, colours, caret.
void TVergleichenH1::SeiteGefuellt(Seite& s) {
    s.sichern->setEnabled(true);
    s.drucken->setEnabled(true);
    // Has to run while Verglichen still tells of the last compare; the loaders change it only
    // after this method is done.
    AndereSeiteZurueck(s);
    SetzeZeilenNummern(s, s.text->Lines().Count());
    BitBtn1->setEnabled(SeiteHatText(*fSeite1) && SeiteHatText(*fSeite3));
    FarbenZuruecksetzen(s.text);
    s.text->setFocus();
    s.text->SetCaretXY({1, 1});
    // Comes after the steps that touch the pane, so a side just loaded counts as unmodified and
    // undo cannot lead back to the text before it.
    s.text->SetModified(false);
    s.text->ClearUndo();
}

void TVergleichenH1::BitBtn8Click(QObject* Sender) { OeffnenClick(*fSeite1, Sender); }
void TVergleichenH1::BitBtn5Click(QObject* Sender) { OeffnenClick(*fSeite3, Sender); }

// A null Sender stands for a call from the program itself, which skips the file dialog. With
// conversion type 2 the file is first tried as a Hurco program for the tree; the other types go
// straight to the text pane and hide the trees if they are showing.
void TVergleichenH1::OeffnenClick(Seite& s, QObject* Sender) {
  DateiVonExternLaden = Sender == nullptr;
  // ProgrammSichern converts back only for a type above 0, so -1 lets the side be saved as plain
  // text until a load finds a type.
  s.Typ = -1;
  Seite& a = andere(s);
  if (EditorVergleichKonvertierenTyp == 2) {
    if (!TabellenSichtbar()) {
      SetzeTabelleHVisible(true);
      s.text->SetText(QString());
      s.nummern->SetText(QString());
      // The other side's text stays behind its empty tree: nothing of it to save or print.
      a.sichern->setEnabled(false);
      a.drucken->setEnabled(false);
      TabelleH1Click(TabelleH3);
    }
    if (DateiLadenHurco(s) == 1) {
      // No Hurco program: the same file goes into the text pane without a dialog.
      SetzeTabelleHVisible(false);
      s.baum->modell()->leeren();
      // A compare can stand only between two texts, so it ends here if the other pane has none of
      // its own to show.
      if (BaumInTextPane(a) || !a.text->HatText()) Verglichen = false;
      // These buttons went off when the trees came up. With the text panes back they follow the
      // text the other side still holds.
      a.sichern->setEnabled(a.text->HatText());
      a.drucken->setEnabled(a.text->HatText());
      // LetztesRTF names the other side just for this one refresh and then goes to the side being
      // loaded.
      LetztesRTF = a.nr;
      ZeigeZeilevonZeilen();
      LetztesRTF = s.nr;
      // The attempt as a Hurco program was handed the same side, so the type is reset once more
      // before the plain load.
      s.Typ = -1;
      DateiLaden(s);
    }
  } else {
    if (TabellenSichtbar()) {
      SetzeTabelleHVisible(false);
      s.baum->modell()->leeren();
    }
    DateiLaden(s);
  }
  // A side without a name takes over this one, so its own file dialog starts at the same place.
  if (a.DateiName.isEmpty()) a.DateiName = s.DateiName;
}

// Common end of both loaders, reached after success, after an error and when the user gives up on
// a large file. The flags are reset before the events run, so whatever those events start no
// longer sees a load in progress.
void TVergleichenH1::LadenEnde(Seite& s) {
  RichEdWndProcAktive = false;
  SetzeSanduhr(false);
  DateiVonExternLaden = false;
  CheckBox1Checked = RichEdit1->HatText() && RichEdit3->HatText() && CheckBox1->isChecked();
  QCoreApplication::processEvents();
  Q_UNUSED(s);
}

// Without the automatic compare the other side returns to its plain state. With it, just the
// difference marks go and the rows are numbered again as they stand, placeholders included.
void TVergleichenH1::AndereSeiteZurueck(Seite& s) {
  Seite& a = andere(s);
  if (!a.text->HatText() || !Verglichen) return;
  if (!CheckBox2->isChecked()) {
    SeiteOhneVergleich(a);
    return;
  }
  // The compare that follows takes the placeholders out itself.
  DifferenzenLoeschen();
  SetzeZeilenNummern(a, a.text->Lines().Count());
}

// The name comes from OpenDialog1FileName for a call from the program and from the dialog
// otherwise. Up to the size check nothing of the side has changed. After it come the title, the
// questions about size, the text with its split marks, the remark and SeiteGefuellt, and at the
// end the compare if it is automatic.
void TVergleichenH1::DateiLaden(Seite& s) {
  const bool extern_ = DateiVonExternLaden;
  QString name = OpenDialog1FileName;
  // A modified side is not overwritten without the question of closing.
  if (!SchliessenFrage(s)) {
    // LadenEnde is not reached on this way out, so the flag is cleared here; otherwise the next
    // load would skip its dialog.
    DateiVonExternLaden = false;
    return;
  }
  if (!extern_) {
    name = dialoge().oeffneDatei(QStringLiteral("Öffnen"), !s.DateiName.isEmpty() ? s.DateiName : OpenDialogInitialDir,
                                 OpenDialogFilter);
    if (name.isEmpty()) {
      s.text->setFocus();
      return;
    }
  }
  VerzeichnisGeladen = false;
  // Stays true unless the other side has text and the automatic compare is on. In that case the
  // question about black and white below is left out.
  bool frisch = true;
  SetzeSanduhr(true);
  RichEdWndProcAktive = true;
  try {
    // Read first: a file that cannot be had leaves the side as it was.
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
    const qint64 S = f.size();
    const QString zuGross = QStringLiteral("Datei ist zu groß (") + QString::number(S) + QStringLiteral(" Byte)");
    if (S >= kMaxDateiBytes) throw std::runtime_error(zuGross.toStdString());
    VergleichsAnzeigeZuruecksetzen();
    if (andere(s).text->HatText() && CheckBox2->isChecked()) frisch = false;
    s.Pfad = QFileInfo(name).absolutePath() + u'/';
    // The bracket opened in this title is closed by the row count added at the end of the load,
    // because the count is known only when the text is in the pane.
    SetzePfadTitel(s.box, {}, name, QStringLiteral("  (") + GroessenText(S) + u' ' + GebeDateiDatumText(name) + u' ');
    s.text->setToolTip(name);
    s.nummern->setToolTip(name);
    // The question is whether to abandon the opening, so Ja leaves and Nein goes on. Leaving here
    // also passes over the automatic compare.
    if (S > 10'000'000 &&
        MessageDlg(QStringLiteral("Datei öffnen ") + kDQ + name + kDQ + QStringLiteral("\r\rDie Datei ist relativ groß! ") +
                       GroessenText(S) + QStringLiteral("\r\rDas einlesen kann deshalb relativ lange dauern!\r\rDas öffnen Abrechen?"),
                   dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja) {
      LadenEnde(s);
      return;
    }
    if (frisch && !extern_ && S > 50'000 && CheckBox7->isChecked() &&
        MessageDlg(QStringLiteral("Datei öffnen ") + kDQ + name + kDQ + QStringLiteral("\r\rDie Datei ist relativ groß! ") +
                       GroessenText(S) +
                       QStringLiteral("\r\rDas Farbige Text formatieren kann deshalb relativ lange dauern!\r\rIn Schwarz-Weiß öffnen?"),
                   dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja)
      CheckBox7->setChecked(false);
    QCoreApplication::processEvents();
    // A conversion, or a pane that appends a line end at the end of the file, takes the way over a
    // decoded string. Other files go in as bytes, which spares that second copy of a large file.
    if (((EditorVergleichKonvertierenTyp == 1 || EditorVergleichKonvertierenTyp == 2) && KonvertiereDatenEmpfangen) ||
        s.text->Lines().AppendNewLineAtEOF()) {
      // The Hurco conversion works on the whole text.
      QString text;
      // A file below the size limit can still be more than memory holds; that is reported with the
      // same text as a file over the limit.
      try {
        if (!cp1252::decodeGelesen(f, text)) throw std::runtime_error(f.errorString().toStdString());
      } catch (const std::bad_alloc&) {
        throw std::runtime_error(zuGross.toStdString());
      }
      f.close();
      // Comes before TextVorbereiten because the converted text is what gets divided into rows,
      // and its line end is the one kept in ZEnde for saving.
      if ((EditorVergleichKonvertierenTyp == 1 || EditorVergleichKonvertierenTyp == 2) && KonvertiereDatenEmpfangen)
        s.Typ = KonvertiereDatenEmpfangen(text);
      SeitenZeilen z = TextVorbereiten(text);
      // Lets go of the decoded copy before the pane makes its own.
      text.clear();
      s.ZEnde = z.ZEnde;
      SetzeSeitenText(s, z.text, z.geteilt);
    } else {
      // The bytes go into the pane's document as its rows, with no decoded copy.
      TGrossBytes bytes;
      try {
        QString fehler;
        if (!LeseBisZumEnde(f, bytes, fehler)) throw std::runtime_error(fehler.toStdString());
      } catch (const std::bad_alloc&) {
        throw std::runtime_error(zuGross.toStdString());
      }
      f.close();
      // The view owns no memory, so bytes has to live until the pane is filled. SetTextUtf8
      // fetches the pieces from d inside SeiteFuellen, while both still exist.
      SeitenDokument d(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
      s.ZEnde = d.ZEnde;
      SeiteFuellen(s, [&] {
        s.text->SetTextUtf8(d.DokumentBytes, [&d](const TUtf8Abgabe& abgeben) {
          d.Liefere(abgeben);
          return true;
        });
      }, d.geteilt);
    }
    // Every file's text ends in a row after its last line end: an empty file
    // is one empty row, a side that can be compared.
    if (s.text->Lines().Count() == 0) s.text->Lines().Add(QString());
    s.DateiName = name;
    s.geladen = name;
    // A file that carries the remark extension itself has no remark of its own. The dot is put
    // before the suffix for the test: "teil.txt" gives ".TXT", and a name without a suffix gives
    // just ".".
    if (('.' + QFileInfo(name).suffix()).toUpper() != DatenEXTBem.toUpper() && ProgBemLesen) ProgBemLesen(name, s.bem);
    else s.bem->clear();
    SeiteGefuellt(s);
    ErgaenzePfadTitel(s.box, QStringLiteral("  ") + QString::number(s.text->Lines().Count()) + QStringLiteral(" Zeilen)"));
  } catch (const std::exception& e) {
    Fehler(QStringLiteral("Fehler (118) Daten-Laden Vergleich"),
           QStringLiteral("Fehler beim Laden der Datei (") + name + QStringLiteral(")! ") + QString::fromUtf8(e.what()));
    s.text->setFocus();
  }
  LadenEnde(s);
  // Verglichen is left as it was when a compare follows, since PlatzhalterSetzen takes the old
  // placeholder rows out only while it is set.
  if (CheckBox2->isChecked() && BitBtn1->isEnabled()) VergleichenClick();
  else Verglichen = false;
}

void TVergleichenH1::BitBtn16Click(QObject* Sender) {
  EditKAText = QStringLiteral("(");
  DateiVonExternLaden = Sender == nullptr;
  VerzeichnisLaden(*fSeite1);
}

void TVergleichenH1::BitBtn17Click(QObject* Sender) {
  EditKAText = QStringLiteral("(");
  DateiVonExternLaden = Sender == nullptr;
  VerzeichnisLaden(*fSeite3);
}

// Shows a folder as text, one entry to a row, so that two folders are compared like two files. A
// call from the program passes the folder in s.Pfad; otherwise the dialog starts there and its
// choice replaces it.
void TVergleichenH1::VerzeichnisLaden(Seite& s) {
  const bool extern_ = DateiVonExternLaden;
  QString ordner = s.Pfad;
  if (!SchliessenFrage(s)) {
    DateiVonExternLaden = false;
    return;
  }
  if (!extern_ && !dialoge().waehleVerzeichnis(QStringLiteral("Bitte Verzeichnis auswählen"), ordner)) {
    s.text->setFocus();
    return;
  }
  VerzeichnisGeladen = true;
  bool frisch = true;
  SetzeSanduhr(true);
  RichEdWndProcAktive = true;
  try {
    VergleichsAnzeigeZuruecksetzen();
    ordner = EntferneBackslash(ordner);
    QStringList liste;
    GetFilesInDirectory(ordner, QStringLiteral("*.*"), liste, true, true, true, true, true);
    // A name with a line break or another control character stays one row.
    for (QString& z : liste) z = SteuerzeichenZuHexCodeText(z);
    if (andere(s).text->HatText() && CheckBox2->isChecked()) frisch = false;
    s.Pfad = ordner;
    SetzePfadTitel(s.box, QStringLiteral("Verzeichnisvergleich: "), ordner, {});
    // Asked only for more than 1000 entries with colours on, and not for a call from the program.
    if (frisch && !extern_ && liste.size() > 1000 && CheckBox7->isChecked() &&
        MessageDlg(QStringLiteral("Verzeichnisvergleich ") + kDQ + ordner + kDQ +
                       QStringLiteral("\r\rDie Verzeichnis Daten sind relativ groß!\r\rDas Farbige Text formatieren kann "
                                      "deshalb relativ lange dauern!\r\rIn Schwarz-Weiß öffnen?"),
                   dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja)
      CheckBox7->setChecked(false);
    SetzeSeitenZeilen(s, liste, {});
    // The rows were joined here and have no line end of their own to keep, so a saved listing gets
    // CR LF.
    s.ZEnde = QStringLiteral("\r\n");
    // The listing is named beside the folder, not inside it: "/daten/teile" becomes
    // "/daten/teile.TXT". The root gives "/.TXT", since its own slash would otherwise be doubled.
    s.DateiName = (ordner == QLatin1String("/") ? QString() : ordner) + QStringLiteral(".TXT");
    s.geladen = s.DateiName;
    s.bem->clear();
    SeiteGefuellt(s);
    ErgaenzePfadTitel(s.box, QStringLiteral("  (") + QString::number(s.text->Lines().Count()) + QStringLiteral(" Einträge)"));
  } catch (const std::exception& e) {
    Fehler(QStringLiteral("Fehler (118) Daten-Laden Verzeichnis Vergleich"),
           QStringLiteral("Fehler beim Laden des Vereichnisses (") + ordner + QStringLiteral(")! ") + QString::fromUtf8(e.what()));
    s.text->setFocus();
  }
  LadenEnde(s);
  Verglichen = false;
  if (CheckBox2->isChecked() && BitBtn1->isEnabled()) VergleichenClick();
}

void TVergleichenH1::BitBtn6Click() { SeiteSichern(*fSeite1); }
void TVergleichenH1::BitBtn7Click() { SeiteSichern(*fSeite3); }

// Asks for a name and saves the tree or the text, whichever is showing. The two save methods take
// the name from s.DateiName, so it is set before they run, and a cancelled dialog leaves it alone.
void TVergleichenH1::SeiteSichern(Seite& s) {
  const bool baum = TabellenSichtbar();
  // An empty tree is no program: saving it would empty the file.
  if (baum && s.baum->modell()->rowCount() == 0) {
    SetzeFocus(s.nr);
    return;
  }
  QString name;
  if (baum) {
    // The file type chooses the Hurco form: transfer, disk or text.
    int typ = s.Typ == HurcoUebertragungsForm ? 1 : s.Typ == HurcoDiskForm ? 2 : 3;
    name = dialoge().speichereDatei(QStringLiteral("Speichern unter"), s.DateiName,
                                    QStringLiteral("Hurco Übertragungs-Typ (*);;Hurco Disk-Typ (*);;Hurco Text-Typ (*)"), typ);
    // The type changes only when a name was chosen, so a cancelled dialog keeps the form the
    // program was loaded in.
    if (!name.isEmpty()) s.Typ = typ == 1 ? HurcoUebertragungsForm : typ == 2 ? HurcoDiskForm : HurcoTextForm;
  } else {
    name = dialoge().speichereDatei(QStringLiteral("Speichern unter"), s.DateiName, SaveDialogFilter);
  }
  if (name.isEmpty()) {
    SetzeFocus(s.nr);
    return;
  }
  s.DateiName = name;
  if (baum) ProgrammSichernHurco(s);
  else ProgrammSichern(s);
  if (('.' + QFileInfo(name).suffix()).toUpper() != DatenEXTBem.toUpper()) {
    if (ProgBemSichern) ProgBemSichern(name, s.bem);
  } else {
    s.bem->clear();
  }
  SetzeFocus(s.nr);
}

void TVergleichenH1::ProgrammSichern(Seite& s) {
  const QString name = s.DateiName;
  SetzeSanduhr(true);
  QCoreApplication::processEvents();
  // Asked twice: before writing, to refuse, and again after an error, to word the message. A file
  // that does not exist yet is not held to the writable test.
  auto geschuetzt = [&] { return DateiIstSchreibgeschuetzt(name) || (QFileInfo::exists(name) && !QFileInfo(name).isWritable()); };
  try {
    // The old file stays until the new one is complete; a protected file is refused.
    if (geschuetzt()) throw std::runtime_error("Zugriff verweigert");
    const QStringList zeilen = s.text->Lines().Zeilen();
    const QVector<bool> platzhalter = PlatzhalterZeilen(*s.text);
    QString daten;
    // A converted side goes back to its control form as one string joined with CR LF, without the
    // placeholder rows, which belong to the display alone.
    if ((EditorVergleichKonvertierenTyp == 1 || EditorVergleichKonvertierenTyp == 2) && s.Typ > 0 && KonvertiereDatenSenden) {
      QStringList ohne;
      for (int i = 0; i < zeilen.size(); ++i)
        if (!platzhalter[i]) ohne.append(zeilen[i]);
      daten = KonvertiereDatenSenden(s.Typ * 100, HexCodeTextZuSteuerzeichen(ohne.join(QStringLiteral("\r\n"))));
    } else {
      // Done before the line states are read, because the split marks are taken from them just
      // below.
      s.marken->Nachziehen();
      QVector<bool> geteilt(zeilen.size());
      // Bit 0 of the line state is the split mark; the masking drops the placeholder mark and the
      // colouring pass.
      for (int i = 0; i < zeilen.size(); ++i) geteilt[i] = s.text->SendScintilla(QsciScintilla::SCI_GETLINESTATE, i) & 1;
      daten = SeitenText(zeilen, geteilt, platzhalter, s.ZEnde, HexCodeTextZuSteuerzeichen);
    }
    TDateiSchreiber f(name);
    const QByteArray bytes = cp1252::encode(daten);
    // The parts run in order and stop at the first failure. A short write counts as one too, so
    // commit is reached only with every byte written.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
      throw std::runtime_error(f.errorString().toStdString());
    // Reached only after the commit, so a failed save leaves the side modified and its changes
    // still count as unsaved.
    s.text->SetModified(false);
    s.geladen = name;
    // The size is read from the file just written, since encoding and line ends make it differ
    // from the text in the pane.
    SetzePfadTitel(s.box, {}, name,
                   QStringLiteral("  (") + GroessenText(QFileInfo(name).size()) + u' ' + GebeDateiDatumText(name) +
                       QStringLiteral("   ") + QString::number(s.text->Lines().Count()) + QStringLiteral(" Zeilen)"));
    s.text->setToolTip(name);
    s.nummern->setToolTip(name);
  } catch (const std::exception& e) {
    Fehler(QStringLiteral("Fehler (119) Daten-Sichern Vergleich"),
           QStringLiteral("Fehler beim Sichern der Datei (") + name +
               (geschuetzt() ? QStringLiteral(") , Datei ist Schreibgeschützt! ") : QStringLiteral(")! ")) +
               QString::fromUtf8(e.what()));
  }
  SetzeSanduhr(false);
}
