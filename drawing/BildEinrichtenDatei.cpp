// The print set-up window: export to files, saved reports and the presets
// (".DRU" files in the program folder).
#include "drawing/BildEinrichten.h"

#include "common/FarbText.h"
#include "common/ListBoxHilfen.h"
#include "common/Mil_VAR.h"
#include "drawing/BerichtDatei.h"
#include "drawing/BerichtExport.h"
#include "drawing/Kopfzeile.h"
#include "drawing/SeitenAnsicht.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QSpinBox>
#include <QUrl>
#include <cmath>

namespace {

// Exports the print job or a preview report to a file, loads saved reports into the preview, and
// keeps the window's state in named presets. Both export routes settle name and format in
// ExportFormatFuerDatei, run through Exportiere, and leave file name and page count in
// SaveDialog1FileName and AnzahlGrafikDateien for DateienOeffnen. Presets go out through
// EinstellungenSichern and come back through EinstellungenLesen, which share the same sections and
// keys, so a key changed in one must change in the other. AktEinstellung holds the current
// preset's name and ties the two preset lists and the name field together.
const QString kDrucker = QStringLiteral("Druck-Einrichten-Drucker");
const QString kText = QStringLiteral("Druck-Einrichten-Textformat");
const QString kDokument = QStringLiteral("Druck-Einrichten-Dokument");
const QString kEinrichten = QStringLiteral("Einstellungen-Druck-Einrichten");
const QString kAutomatisch = QStringLiteral("Automatisch");
// Stored in presets as a marker and compared exactly on reading. With another value here, the
// marker in existing presets would count as a real distance: on paper 210 wide, -1.111 would put
// the header at 211.111.
constexpr double KeinWert = -1.111; // header position not measured from this side

QString Gross(const QString& s) { return s.toUpper(); }

// Fonts as the preset keys hold them.
void SchreibeSchrift(TMemIniFile& ini, const QString& a, const QString& p, const QFont& f, const QColor& farbe) {
  ini.WriteString(a, p + QStringLiteral("-Font-Name"), f.family());
  // The character set is not taken from the font; LeseSchrift only checks its range.
  ini.WriteInteger(a, p + QStringLiteral("-Font-Charset"), 1);
  ini.WriteString(a, p + QStringLiteral("-Font-Color"), FarbeZuText(QColorZuFarbe(farbe)));
  ini.WriteString(a, p + QStringLiteral("-Font-Pitch"),
                  f.fixedPitch() ? QStringLiteral("Fixed") : QStringLiteral("Default"));
  // QFont reports -1 when its size was set in pixels; LeseSchrift lifts such a value to 1.
  ini.WriteInteger(a, p + QStringLiteral("-Font-Size"), f.pointSize());
  ini.WriteBool(a, p + QStringLiteral("-Font-Bold"), f.bold());
  ini.WriteBool(a, p + QStringLiteral("-Font-Italic"), f.italic());
  ini.WriteBool(a, p + QStringLiteral("-Font-Underline"), f.underline());
  ini.WriteBool(a, p + QStringLiteral("-Font-StrikeOut"), f.strikeOut());
}

// Counterpart of SchreibeSchrift. Missing keys give the font passed in name, black, 8 points and
// no styles. The colour comes back through farbe, which is set before a normal return.
QFont LeseSchrift(const TMemIniFile& ini, const QString& a, const QString& p, const QString& name, QColor& farbe) {
  QFont f(ini.ReadString(a, p + QStringLiteral("-Font-Name"), name));
  const int zeichensatz = ini.ReadInteger(a, p + QStringLiteral("-Font-Charset"), 1);
  // The value is not used for the font. A number outside 0 to 255 marks the preset as damaged, and
  // the exception ends the reading in EinstellungenLesen before the caller's font is replaced.
  if (zeichensatz < 0 || zeichensatz > 255) throw std::out_of_range("Font-Charset");
  const auto c = TextZuFarbe(ini.ReadString(a, p + QStringLiteral("-Font-Color"), QStringLiteral("clBlack")));
  // A colour text that TextZuFarbe cannot turn into a colour becomes black instead of ending the
  // reading.
  farbe = c ? FarbeZuQColor(*c) : QColor(Qt::black);
  f.setFixedPitch(ini.ReadString(a, p + QStringLiteral("-Font-Pitch"), QStringLiteral("Default")) == QStringLiteral("Fixed"));
  // Qt accepts only point sizes above zero, so 0 or a negative number becomes 1.
  f.setPointSize(std::max(1, ini.ReadInteger(a, p + QStringLiteral("-Font-Size"), 8)));
  f.setBold(ini.ReadBool(a, p + QStringLiteral("-Font-Bold"), false));
  f.setItalic(ini.ReadBool(a, p + QStringLiteral("-Font-Italic"), false));
  f.setUnderline(ini.ReadBool(a, p + QStringLiteral("-Font-Underline"), false));
  f.setStrikeOut(ini.ReadBool(a, p + QStringLiteral("-Font-StrikeOut"), false));
  return f;
}

// Centred wins over right, and neither of the two means left, so the left button need not be
// asked.
QString AusrichtungText(bool mitte, bool rechts) {
  return mitte ? QStringLiteral("Mittig") : rechts ? QStringLiteral("Rechts") : QStringLiteral("Links");
}

// The format of a chosen file: an extension appended from the filter when none was
// typed, the overwrite question, the invalid-extension message. 0: nothing to write.
int ExportFormatFuerDatei(QString& datei, int typ, int anzahl) {
  // Kept in capitals with its point, so "plan.pdf" gives ".PDF" and typed case does not matter in
  // the comparisons below.
  QString ext = QFileInfo(datei).suffix().isEmpty() ? QString() : u'.' + Gross(QFileInfo(datei).suffix());
  // typ is the filter's position counted from 1. The extension has to be on the name before the
  // existence test, or the overwrite question would be about a different file from the one
  // written. mid(1) drops the point that ExportEndung supplies.
  if (ext.isEmpty() && typ >= 1 && typ <= anzahl) {
    datei = MitEndung(datei, ExportEndung(typ).mid(1));
    ext = ExportEndung(typ);
  }
  if (QFileInfo::exists(datei) &&
      MessageDlg(QStringLiteral("Die Datei \"") + datei + QStringLiteral("\" Existiert bereits!\n\r\n\rWollen Sie die Datei überschreiben?"),
                 dlg::Typ::Warnung, dlg::Ja | dlg::Nein) != dlg::Ja)
    return 0;
  int format = ExportFormatVonEndung(ext, anzahl);
  // The Lotus filter offers ".wk2": take it as it is offered.
  if (!format && typ == ExpWB2 && ext == QStringLiteral(".WK2")) format = ExpWB2;
  // Also reached when no extension was typed and typ lies outside 1 to anzahl; ext is then empty
  // in the message.
  if (!format) {
    MessageDlg(QStringLiteral("Fehler, Sie haben eine ungültige Dateiendung angegeben: ") + ext + QStringLiteral(" !"),
               dlg::Typ::Fehler, dlg::OK);
    return 0;
  }
  // The HTML filter outranks a typed extension, but only one that passed the check above: "a.pdf"
  // under that filter is written as HTML, while an unknown extension has already been refused.
  return typ == ExpHTML ? ExpHTML : format;
}

// The reason of a failed export as the message's last line.
QString GrundZeile(const QString& grund) { return grund.isEmpty() ? QString() : QStringLiteral("\r\n") + grund; }

} // namespace

// --- export -----------------------------------------------------------------------------------------

void TBildEinrichten::SpeichernClick(bool oeffnen) {
  // The flag is set while an export from this window is under way; a further click in that time is
  // dropped.
  if (AusgabeLaeuft) return;
  const QString titel = oeffnen ? QStringLiteral("Druckausgabe in Datei und Datei öffnen") : QStringLiteral("Druckausgabe in Datei");
  SetzeSanduhr(true);
  // The destructor takes the hourglass away on every way out, including the early returns after a
  // cancelled dialogue or a refused format.
  struct SanduhrAus {
    ~SanduhrAus() { SetzeSanduhr(false); }
  } sanduhrAus;
  const QFileInfo dok(m_dateiname);
  // Suggests the document's own folder and its name without extension; with no document loaded the
  // folder part is left out.
  const QString vorschlag = (m_dateiname.isEmpty() ? QString() : dok.absolutePath() + u'/') +
                            DateinameOhneExt(dok.fileName(), false);
  const QStringList filter = ExportFilterEinrichten();
  int typ = 1;
  // The window asks about an existing file itself, once it has put on the extension.
  QString datei = dialoge().speichereDatei(titel, vorschlag, filter.join(QStringLiteral(";;")), typ,
                                           Ueberschreiben::AufruferFragt);
  if (datei.isEmpty()) return;
  // The limit of 16 belongs to this window's filter list; VorschauSpeichern passes 20 with its own
  // list.
  const int format = ExportFormatFuerDatei(datei, typ, 16);
  if (!format) return;
  // Set only once name and format are settled, so the returns above have nothing to reset.
  // ActionList1Update follows each change of the flag so that the actions can take it into
  // account.
  AusgabeLaeuft = true;
  ActionList1Update();
  SaveDialog1FileName = datei;
  TExportErgebnis e;
  m_ausgabeZiel = TAusgabeZiel::Datei;
  // An exception is turned into a failed result, so that the flag is still cleared and
  // Wiederherstellen still runs.
  try {
    BerichtAufbauen();
    // The pages can be counted only after BerichtAufbauen. A count above zero tells DateienOeffnen
    // that the export made one file per page; 0 stands for a single file.
    AnzahlGrafikDateien = ExportJeSeite(format) ? QuickRep1.Seitenzahl() : 0;
    e = Exportiere(QuickRep1, format, datei, StatusBar);
  } catch (const std::exception& x) {
    e.Ok = false;
    e.Fehler = QString::fromLocal8Bit(x.what());
  }
  AusgabeLaeuft = false;
  ActionList1Update();
  if (e.Abgebrochen)
    ;  // the status bar says so
  else if (!e.Ok)
    MessageDlg(QStringLiteral("Fehler beim Erstellen der Datei: ") + datei + QStringLiteral(" !") + GrundZeile(e.Fehler),
               dlg::Typ::Fehler, dlg::OK);
  else if (oeffnen)
    DateienOeffnen(QString());
  // Reached after success, failure and cancelling alike, and only after the files have been
  // opened.
  Wiederherstellen();
}

// Hands the work to AusgabeImFaden and picks up the result through the captured e, so that call
// must not return before the function it was given has finished. leiste may be null when there is
// no status bar to show progress in.
TExportErgebnis TBildEinrichten::Exportiere(TSeitenBericht& bericht, int format, const QString& datei, QStatusBar* leiste) {
  // A second save from the preview while one runs waits its turn: it is not started.
  TExportErgebnis e;
  // Preset as cancelled: if the function below is never run, the callers see a cancelled export
  // and show neither an error nor a file.
  e.Abgebrochen = true;
  AusgabeImFaden(bericht, 0, 0, leiste, QStringLiteral("Druckausgabe in Datei"),
                 [&](const TFadenWarten& warten, const auto& seite) {
                   e = ExportiereBericht(bericht, format, datei, warten, seite);
                   // AusgabeImFaden learns from this value whether the output was cancelled; other
                   // failures travel only in e.
                   return e.Abgebrochen;
                 });
  return e;
}

// A name given by the caller is opened as it is. An empty one means the last export, described by
// SaveDialog1FileName and AnzahlGrafikDateien, so both must be set first.
void TBildEinrichten::DateienOeffnen(const QString& Datei) {
  // The Oeffnen callback takes precedence if one is set; otherwise the desktop's default program
  // for the file is used.
  const auto oeffne = [this](const QString& d) {
    if (Oeffnen)
      Oeffnen(d);
    else
      QDesktopServices::openUrl(QUrl::fromLocalFile(d));
  };
  if (!Datei.isEmpty()) {
    oeffne(Datei);
    return;
  }
  if (AnzahlGrafikDateien > 0) {
    // Page files count from 1. With three pages the names for 1, 2 and 3 are tried and those not
    // on disk are skipped; the plain export name is not opened in this case.
    for (int i = 1; i <= AnzahlGrafikDateien; ++i) {
      const QString d = ExportSeitenDatei(SaveDialog1FileName, i);
      if (QFileInfo::exists(d)) oeffne(d);
    }
    return;
  }
  oeffne(SaveDialog1FileName);
}

// Saves a report that is already built, so unlike SpeichernClick it neither builds nor restores
// anything and does not touch AusgabeLaeuft. The opening state is stored only if the file is to be
// opened.
void TBildEinrichten::VorschauSpeichern(TSeitenBericht& bericht, bool oeffnen) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Override cursors form a stack in Qt, so each set needs exactly one restore; the destructor
  // provides it on every return.
  struct CursorZurueck {
    ~CursorZurueck() { QApplication::restoreOverrideCursor(); }
  } zurueck;
  const QStringList filter = ExportFilterVorschau();
  int typ = 1;
  QString datei = dialoge().speichereDatei(QStringLiteral("Druckausgabe in Datei"),
                                           DateinameOhneExt(QFileInfo(bericht.Titel).fileName(), false),
                                           filter.join(QStringLiteral(";;")), typ, Ueberschreiben::AufruferFragt);
  if (datei.isEmpty()) return;
  const int format = ExportFormatFuerDatei(datei, typ, 20);
  if (!format) return;
  // These three formats are written without page margins. The zeros go into the caller's report
  // itself and must be there before Exportiere runs.
  if (format == ExpTXT || format == ExpXLS || format == ExpCSV)
    bericht.Seite.RandLinks = bericht.Seite.RandRechts = bericht.Seite.RandOben = bericht.Seite.RandUnten = 0;
  // Asked only after the file dialogue and the questions are done, since one of them could
  // otherwise be the active modal window. Without a modal window, or with one that has no status
  // bar, Exportiere receives a null pointer.
  auto* fenster = QApplication::activeModalWidget();
  const TExportErgebnis e = Exportiere(bericht, format, datei, fenster ? fenster->findChild<QStatusBar*>() : nullptr);
  if (e.Abgebrochen) return;
  if (!e.Ok) {
    MessageDlg(QStringLiteral("Fehler beim erstellen der Datei: ") + datei + QStringLiteral(" !") + GrundZeile(e.Fehler),
               dlg::Typ::Fehler, dlg::OK);
    return;
  }
  if (!oeffnen) return;
  SaveDialog1FileName = datei;
  AnzahlGrafikDateien = ExportJeSeite(format) ? bericht.Seitenzahl() : 0;
  DateienOeffnen(QString());
}

// Returns true only when ziel has been loaded, and then puts the full path into titel. On
// cancelling or an error titel keeps its old value.
bool TBildEinrichten::VorschauLaden(TSeitenBericht& ziel, QString& titel) {
  const QString datei = dialoge().oeffneDatei(QStringLiteral("Bericht laden"), QString(),
                                              QStringLiteral("Report-Datei (*.QRP *.qrp)"));
  if (datei.isEmpty()) return false;
  QFile f(datei);
  if (!f.exists()) {
    MessageDlg(QStringLiteral("Die Datei existiert nicht"), dlg::Typ::Fehler, dlg::OK);
    return false;
  }
  // Filled by LadeBericht only. If the file cannot be opened, LadeBericht is not called and the
  // message ends without a reason.
  QString grund;
  if (!f.open(QIODevice::ReadOnly) || !LadeBericht(ziel, f.readAll(), &grund)) {
    MessageDlg(QStringLiteral("Fehler beim Laden der Datei: ") + datei + QStringLiteral(" !\r\n") + grund,
               dlg::Typ::Fehler, dlg::OK);
    return false;
  }
  titel = datei;
  return true;
}

// --- presets ------------------------------------------------------------------------------------------

QString TBildEinrichten::VoreinstellungsDatei(const QString& name) { return ProgPfad() + name + QStringLiteral(".DRU"); }

// Makes a stored value look like typed input: setText clears the field's modified mark, so it is
// set again before the change handler is called by hand.
void TBildEinrichten::SetzeRandFeld(QLineEdit* e, double wert) {
  e->setText(ZoomText(wert));
  e->setModified(true);
  Edit1Change(e);
}

// Gathers the state from the controls, the labels and Layout, and writes it out with UpdateFile at
// the end.
void TBildEinrichten::EinstellungenSichern(const QString& Name) {
  // An existing file is read first: keys this document kind does not write keep their values.
  TMemIniFile ini(VoreinstellungsDatei(Name));
  ini.WriteString(kDrucker, QStringLiteral("Drucker"), ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString());
  ini.WriteString(kDrucker, QStringLiteral("Papierformat"),
                  RadioButton2->isChecked() ? QStringLiteral("Quer") : RadioButton9->isChecked() ? QStringLiteral("Auto") : QStringLiteral("Hoch"));
  ini.WriteInteger(kDrucker, QStringLiteral("Kopien"), SpinEdit1->value());
  ini.WriteFloat(kDrucker, QStringLiteral("Rand-Links"), Layout.RandLinks);
  ini.WriteFloat(kDrucker, QStringLiteral("Rand-Oben"), Layout.RandOben);
  ini.WriteFloat(kDrucker, QStringLiteral("Rand-Rechts"), Layout.RandRechts);
  ini.WriteFloat(kDrucker, QStringLiteral("Rand-Unten"), Layout.RandUnten);
  const int papier = ListBox2->currentRow();
  // The format's number is stored, not its row, so that the reader can find it again in a list
  // with another order or length. No selection is stored as -1; the paper source below works the
  // same way.
  ini.WriteInteger(kDrucker, QStringLiteral("Seitenformat"), papier < 0 ? -1 : Papierformate.value(papier).Nummer);
  ini.WriteFloat(kDrucker, QStringLiteral("Seite-Hoehe"), Layout.Laenge);
  ini.WriteFloat(kDrucker, QStringLiteral("Seite-Breite"), Layout.Breite);
  ini.WriteBool(kDrucker, QStringLiteral("Sortieren"), CheckBox4->isChecked());
  const int quelle = Papierquelle->currentIndex();
  ini.WriteInteger(kDrucker, QStringLiteral("Papierquelle"), quelle < 0 ? -1 : Papierquellen.value(quelle).Nummer);

  SchreibeSchrift(ini, kText, QStringLiteral("Dokument"), QRMemo1.Schrift, QRMemo1.Farbe);
  ini.WriteString(kText, QStringLiteral("Dokument-Ausrichtung"), AusrichtungText(RadioButton4->isChecked(), RadioButton5->isChecked()));
  ini.WriteInteger(kText, QStringLiteral("Dokument-Laufweite"), SpinEdit4->value());
  ini.WriteInteger(kText, QStringLiteral("Dokument-Laufhöhe"), SpinEdit5->value());
  ini.WriteBool(kText, QStringLiteral("Kopfzeile-Aktiv"), CheckBox2->isChecked());
  SchreibeSchrift(ini, kText, QStringLiteral("Kopfzeile"), QRLabel1.Font, QRLabel1.Farbe);
  ini.WriteString(kText, QStringLiteral("Kopfzeile-Ausrichtung"), AusrichtungText(RadioButton7->isChecked(), RadioButton6->isChecked()));
  ini.WriteString(kText, QStringLiteral("Kopfzeile-Text"), Edit13->text());
  // An empty selection is -1 in Qt and is stored as 0, the first entry.
  ini.WriteInteger(kText, QStringLiteral("Kopfzeile-Drehen"), std::max(0, ComboBox1->currentIndex()));
  // A line near the right or lower edge keeps its distance from that edge on other papers.
  const QRectF& k = QRLabel1.Size;
  // Only the coordinate across the line's direction can switch sides. With paper 297 long, a
  // horizontal header at 285 lies past 148.5 and is stored as 12 from the bottom; one at 5 is
  // stored from the top.
  double links = k.left(), rechts = KeinWert, oben = k.top(), unten = KeinWert;
  if (KopfzeileSenkrecht(QRLabel1.Degree)) {
    if (k.left() >= Layout.Breite / 2) links = KeinWert, rechts = Layout.Breite - k.left();
  } else if (k.top() >= Layout.Laenge / 2) {
    oben = KeinWert;
    unten = Layout.Laenge - k.top();
  }
  // All four keys are written each time, with the marker for the unused side. Leaving one out
  // would keep the distance from an earlier save, and the reader prefers right and bottom whenever
  // they hold a real value.
  ini.WriteFloat(kText, QStringLiteral("Kopfzeile-Links"), links);
  ini.WriteFloat(kText, QStringLiteral("Kopfzeile-Rechts"), rechts);
  ini.WriteFloat(kText, QStringLiteral("Kopfzeile-Oben"), oben);
  ini.WriteFloat(kText, QStringLiteral("Kopfzeile-Unten"), unten);

  ini.WriteBool(kDokument, QStringLiteral("Seitenverhaeltnis"), CheckBoxSV->isChecked());
  ini.WriteBool(kDokument, QStringLiteral("Rahmen"), CheckBox5->isChecked());
  ini.WriteBool(kDokument, QStringLiteral("LastZommOptimal"), LastZommOptimal);
  ini.WriteBool(kDokument, QStringLiteral("LastXZentriert"), LastXZentriert);
  ini.WriteBool(kDokument, QStringLiteral("LastYZentriert"), LastYZentriert);
  ini.WriteBool(kDokument, QStringLiteral("LastLBuendig"), LastLBuendig);
  ini.WriteBool(kDokument, QStringLiteral("LastRBuendig"), LastRBuendig);
  ini.WriteBool(kDokument, QStringLiteral("LastOBuendig"), LastOBuendig);
  ini.WriteBool(kDokument, QStringLiteral("LastUBuendig"), LastUBuendig);
  bool ok = false;
  const double zoom = ZoomBox->currentText().toDouble(&ok);
  // The zoom box can hold text that is not a number; 100 is stored then.
  ini.WriteFloat(kDokument, QStringLiteral("Zoom"), ok ? zoom : 100);
  ini.WriteBool(kDokument, QStringLiteral("Optimiert"), CheckBoxO->isChecked());
  if (!TextModusAktiv) {
    // Both angles are stored whichever kind of document is loaded; the reader picks the one that
    // fits.
    ini.WriteInteger(kDokument, QStringLiteral("BildDrehenWinkel"), VorschauDrehenWinkel);
    ini.WriteInteger(kDokument, QStringLiteral("PDFDrehenWinkel"), PDFRotationAngle);
    ini.WriteInteger(kDokument, QStringLiteral("Objektqualitaet"), std::max(0, ComboBoxQ->currentIndex()));
  }
  ini.WriteFloat(kDokument, QStringLiteral("Links"), Layout.Dokument.left());
  ini.WriteFloat(kDokument, QStringLiteral("Oben"), Layout.Dokument.top());
  ini.WriteFloat(kDokument, QStringLiteral("Breite"), Layout.Dokument.width());
  ini.WriteFloat(kDokument, QStringLiteral("Hoehe"), Layout.Dokument.height());
  ini.WriteBool(kDokument, QStringLiteral("HintergrundbildAktiv"), CheckBox3->isChecked());
  ini.WriteString(kDokument, QStringLiteral("Hintergrundbild"), Edit17->text());
  QString fehler;
  if (!ini.UpdateFile(&fehler) && FehlerProdo)
    FehlerProdo(QStringLiteral("Fehler Druck-Einrichten"), QStringLiteral("Voreinstellung nicht gesichert: ") + fehler);
}

// Puts each value into its control and calls the handler that goes with it, so the order matters:
// printer and paper first, then the header and document positions calculated from them. The
// fallback in each read call is what a preset without that key gives.
void TBildEinrichten::EinstellungenLesen(const QString& Name) {
  const TMemIniFile ini(VoreinstellungsDatei(Name));
  // Painting stays off until the last step below, so that no half-applied layout is drawn. Both
  // flags are reset outside the try blocks, so a damaged preset cannot leave them switched.
  PaintBox1PaintErlaubt = false;
  EinstellungenLesenActiv = true;
  const bool pdf = PdfAktiv() && !TextModusAktiv;
  try {
    // Printer and paper.
    const QString drucker = ini.ReadString(kDrucker, QStringLiteral("Drucker"), m_dienst->StandardDrucker());
    const int i = m_dienst->Drucker().indexOf(drucker);
    // A printer that is no longer installed leaves the present selection alone; the first row is
    // taken only if nothing is selected.
    if (i >= 0) ListBox1->setCurrentRow(i);
    if (ListBox1->currentRow() < 0 && ListBox1->count()) ListBox1->setCurrentRow(0);
    DruckerSetzen(nullptr);
    const QString format = ini.ReadString(kDrucker, QStringLiteral("Papierformat"), QStringLiteral("Auto"));
    // Any text other than the two known ones counts as automatic. setChecked does not emit
    // clicked, which is why the handler is called by hand.
    QRadioButton* r = format == QStringLiteral("Hoch") ? RadioButton1 : format == QStringLiteral("Quer") ? RadioButton2 : RadioButton9;
    r->setChecked(true);
    RadioButton1Click(r);
    SpinEdit1->setValue(ini.ReadInteger(kDrucker, QStringLiteral("Kopien"), 1));
    // PDF documents start without margins, everything else with 10.
    const double rand = pdf ? 0 : 10;
    SetzeRandFeld(Edit7, ini.ReadFloat(kDrucker, QStringLiteral("Rand-Links"), rand));
    SetzeRandFeld(Edit9, ini.ReadFloat(kDrucker, QStringLiteral("Rand-Oben"), rand));
    SetzeRandFeld(Edit8, ini.ReadFloat(kDrucker, QStringLiteral("Rand-Rechts"), rand));
    SetzeRandFeld(Edit10, ini.ReadFloat(kDrucker, QStringLiteral("Rand-Unten"), rand));
    const int papier = ini.ReadInteger(kDrucker, QStringLiteral("Seitenformat"), -1);
    // If the current list has no entry with the stored number, the present format stays and its
    // handler is not called.
    for (int k = 0; k < Papierformate.size(); ++k)
      if (Papierformate[k].Nummer == papier) {
        ListBox2->setCurrentRow(k);
        ListBox2Click(nullptr);
        break;
      }
    const int quelle = ini.ReadInteger(kDrucker, QStringLiteral("Papierquelle"), -1);
    for (int k = 0; k < Papierquellen.size(); ++k)
      if (Papierquellen[k].Nummer == quelle) {
        Papierquelle->setCurrentIndex(k);
        PapierquelleChange();
        break;
      }
    // Height and width come after the paper format, so the stored size has the last word over the
    // one from the list. A missing key keeps the number in the field, or gives 0 if it holds none.
    for (QLineEdit* e : {Edit6, Edit5}) {
      const QString key = e == Edit6 ? QStringLiteral("Seite-Hoehe") : QStringLiteral("Seite-Breite");
      bool ok = false;
      const double alt = e->text().toDouble(&ok);
      e->setText(ZoomText(ini.ReadFloat(kDrucker, key, ok ? alt : 0)));
      e->setModified(true);
      Edit6Change(e);
    }
    CheckBox4->setChecked(ini.ReadBool(kDrucker, QStringLiteral("Sortieren"), true));
    CheckBox4Click();

    // Text format and header line.
    QColor farbe;
    // LeseSchrift fills farbe during this call, so the colour may be taken over only afterwards;
    // the same variable serves the header font below.
    QRMemo1.Schrift = LeseSchrift(ini, kText, QStringLiteral("Dokument"), QStringLiteral("Courier New"), farbe);
    QRMemo1.Farbe = farbe;
    // The alignment buttons are pressed with click(), which, unlike setChecked, emits clicked and
    // so runs whatever is connected to it.
    const QString ausrichtung = ini.ReadString(kText, QStringLiteral("Dokument-Ausrichtung"), QStringLiteral("Links"));
    (ausrichtung == QStringLiteral("Mittig") ? RadioButton4 : ausrichtung == QStringLiteral("Rechts") ? RadioButton5 : RadioButton3)->click();
    SetzeMemoSchrift(QRMemo1.Schrift);
    SpinEdit4->setValue(ini.ReadInteger(kText, QStringLiteral("Dokument-Laufweite"), 0));
    SpinEdit5->setValue(ini.ReadInteger(kText, QStringLiteral("Dokument-Laufhöhe"), 0));
    CheckBox2->setChecked(ini.ReadBool(kText, QStringLiteral("Kopfzeile-Aktiv"), true));
    QRLabel1.Font = LeseSchrift(ini, kText, QStringLiteral("Kopfzeile"), QStringLiteral("Arial"), farbe);
    QRLabel1.Farbe = farbe;
    const QString kopfAus = ini.ReadString(kText, QStringLiteral("Kopfzeile-Ausrichtung"), QStringLiteral("Links"));
    (kopfAus == QStringLiteral("Mittig") ? RadioButton7 : kopfAus == QStringLiteral("Rechts") ? RadioButton6 : RadioButton8)->click();
    Edit13->setText(ini.ReadString(kText, QStringLiteral("Kopfzeile-Text"), QStringLiteral("&f     Gedruckt: &d &t   Seite &s   Datei: &n")));
    Edit13Change();
    SetzeKopfSchrift(QRLabel1.Font);
    // The clamp keeps a damaged number inside the four entries: 7 becomes 3 and -1 becomes 0.
    ComboBox1->setCurrentIndex(std::clamp(ini.ReadInteger(kText, QStringLiteral("Kopfzeile-Drehen"), 0), 0, 3));
    ComboBox1Change();
    // Read only after text, font and rotation have been applied, because the default top position
    // depends on it: with a top margin of 10 and a height of 4 the header starts at 10 - 4 - 1.5 =
    // 4.5.
    const double dicke = QRLabel1.Size.height();
    const double links = ini.ReadFloat(kText, QStringLiteral("Kopfzeile-Links"), pdf ? 10 : Layout.RandLinks);
    const double rechts = ini.ReadFloat(kText, QStringLiteral("Kopfzeile-Rechts"), KeinWert);
    const double oben = ini.ReadFloat(kText, QStringLiteral("Kopfzeile-Oben"), pdf ? 5 : Layout.RandOben - dicke - 1.5);
    const double unten = ini.ReadFloat(kText, QStringLiteral("Kopfzeile-Unten"), KeinWert);
    // Turns an edge distance back into a position on the present paper: stored 10 from the right,
    // the header lands at 200 on paper 210 wide and at 287 on paper 297 wide. Layout must
    // therefore already hold the final size.
    Edit14->setText(ZoomText(rechts != KeinWert ? Layout.Breite - rechts : links));
    Edit15->setText(ZoomText(unten != KeinWert ? Layout.Laenge - unten : oben));
    // Taken from the fields rather than from the numbers above, so the label sits exactly where
    // the fields say.
    QRLabel1.Size.moveTo(Edit14->text().toDouble(), Edit15->text().toDouble());

    // Document.
    CheckBoxSV->setChecked(ini.ReadBool(kDokument, QStringLiteral("Seitenverhaeltnis"), !TextModusAktiv));
    CheckBox5->setChecked(ini.ReadBool(kDokument, QStringLiteral("Rahmen"), CheckBox5->isChecked()));
    CheckBox5Click();
    // The present flag is the fallback for each of these seven, so a preset without the key
    // changes nothing.
    LastZommOptimal = ini.ReadBool(kDokument, QStringLiteral("LastZommOptimal"), LastZommOptimal);
    LastXZentriert = ini.ReadBool(kDokument, QStringLiteral("LastXZentriert"), LastXZentriert);
    LastYZentriert = ini.ReadBool(kDokument, QStringLiteral("LastYZentriert"), LastYZentriert);
    LastLBuendig = ini.ReadBool(kDokument, QStringLiteral("LastLBuendig"), LastLBuendig);
    LastRBuendig = ini.ReadBool(kDokument, QStringLiteral("LastRBuendig"), LastRBuendig);
    LastOBuendig = ini.ReadBool(kDokument, QStringLiteral("LastOBuendig"), LastOBuendig);
    LastUBuendig = ini.ReadBool(kDokument, QStringLiteral("LastUBuendig"), LastUBuendig);
    CheckBoxO->setChecked(ini.ReadBool(kDokument, QStringLiteral("Optimiert"), true));
    if (!TextModusAktiv) {
      // A reference, so that the assignment further down updates the angle of the document kind in
      // use. Until then it holds the old angle, which the comparison and the difference need.
      int& winkel = pdf ? PDFRotationAngle : VorschauDrehenWinkel;
      const int neu = ini.ReadInteger(kDokument, pdf ? QStringLiteral("PDFDrehenWinkel") : QStringLiteral("BildDrehenWinkel"), winkel);
      // Upright to sideways or back: the picture's sides exchange.
      if ((neu == 90 || neu == 270) != (winkel == 90 || winkel == 270)) {
        // Going from 0 to 90 exchanges the sides; 0 to 180 or 90 to 270 does not, since the
        // picture stays upright or sideways.
        std::swap(PaintBox1PictureWidth, PaintBox1PictureHeight);
        DreheDokument(Layout);
        BerechneRatioNeu(true);
      }
      // The PDF is turned by the difference, not to the absolute angle: from 90 to 270 this passes
      // 180, from 270 to 0 it passes -270.
      if (pdf) PdfBildDrehen(neu - winkel);
      winkel = neu;
      ComboBoxQ->setCurrentIndex(std::clamp(ini.ReadInteger(kDokument, QStringLiteral("Objektqualitaet"), 0), 0, 3));
    }
    BerechneRatioNeu(false);
    Layout.TextModus = TextModusAktiv;
    SetzeAutoAusrichtungen(nullptr);
    // The stored zoom counts only if the picture is not fitted automatically; the stored width and
    // height below follow the same condition.
    if (!LastZommOptimal) {
      ZoomBox->setEditText(ZoomText(ini.ReadFloat(kDokument, QStringLiteral("Zoom"), 100)));
      SetzeZoom(nullptr);
    }
    QRectF& d = Layout.Dokument;
    // Centred position inside the margins, used if no position is stored: a printable width of
    // 190, a document 100 wide and a left margin of 10 give 45 + 10 = 55.
    const double mitteX = (Layout.BandBreite() - d.width()) / 2 + Layout.RandLinks;
    const double mitteY = (Layout.BandHoehe() - d.height()) / 2 + Layout.RandOben;
    // A stored position applies only on an axis without automatic alignment. moveLeft and moveTop
    // shift the rectangle without changing its size, whereas setWidth and setHeight below keep the
    // upper left corner.
    if (!LastXZentriert && !LastLBuendig && !LastRBuendig)
      d.moveLeft(ini.ReadFloat(kDokument, QStringLiteral("Links"), TextModusAktiv ? Layout.RandLinks : mitteX));
    if (!LastYZentriert && !LastOBuendig && !LastUBuendig)
      d.moveTop(ini.ReadFloat(kDokument, QStringLiteral("Oben"), TextModusAktiv ? Layout.RandOben : mitteY));
    if (!LastZommOptimal) {
      d.setWidth(ini.ReadFloat(kDokument, QStringLiteral("Breite"), Layout.BandBreite()));
      d.setHeight(ini.ReadFloat(kDokument, QStringLiteral("Hoehe"), Layout.BandHoehe()));
    }
    // The file name goes in first, because loading the picture and the fallback for the check box
    // below both depend on it: without a stored switch, the background is active exactly when a
    // name is present.
    Edit17->setText(ini.ReadString(kDokument, QStringLiteral("Hintergrundbild"), QString()));
    LadeHintergrundbild(nullptr);
    CheckBox3->setChecked(ini.ReadBool(kDokument, QStringLiteral("HintergrundbildAktiv"), !Edit17->text().isEmpty()));
  } catch (const std::exception&) {
    // A damaged key ends the reading; what was read so far stays.
  }
  EinstellungenLesenActiv = false;
  // Runs even after a damaged key, to bring the window in line with whatever was read. Exceptions
  // are swallowed here so that painting is switched on again in any case.
  try {
    FormResize(nullptr);
    SetzeAutoAusrichtungen(nullptr);
    BerechneZoomNachBild(false);
    DruckPosBerechen(nullptr);
    ScrollBarPos();
    SetzePaintBox1Memo2();
    SetzeQRLabel1();
  } catch (...) {
  }
  PaintBox1PaintErlaubt = true;
  PaintBox1->update();
  QuickRep1Ansicht->update();
}

// Rebuilds both preset lists from the files in the program folder and selects the current preset
// again. Both lists get the same entries in the same order, which ListBox3Click relies on when it
// passes row numbers across. It does not apply the preset.
void TBildEinrichten::LeseVoreinstellungsDateien() {
  ListBox3->clear();
  ListeDateienInListBox(ProgPfad() + QStringLiteral("*.DRU"), ListBox3);
  for (int i = 0; i < ListBox3->count(); ++i)
    ListBox3->item(i)->setText(DateinameOhneExt(ListBox3->item(i)->text(), false));
  // Sorted before the automatic entry is inserted, so that this one stays at the top.
  if (ListBox3->count() > 1) SortiereListBox(ListBox3);
  ListBox3->insertItem(0, kAutomatisch);
  int index = -1;
  for (int i = 0; i < ListBox3->count(); ++i)
    if (ListBox3->item(i)->text().compare(AktEinstellung, Qt::CaseInsensitive) == 0) {
      index = i;
      break;
    }
  // Without a match, as after a deletion, the list's current row is used, and -1 becomes 0. The
  // automatic entry guarantees at least one row, so item(index) below is not null.
  if (index < 0) index = std::clamp(ListBox3->currentRow(), 0, ListBox3->count() - 1);
  ListBox3->setCurrentRow(index);
  // Takes over the spelling from the list, as the search above ignores case.
  AktEinstellung = ListBox3->item(index)->text();
  Edit16->setText(AktEinstellung);
  ListBox4->clear();
  for (int i = 0; i < ListBox3->count(); ++i) ListBox4->addItem(ListBox3->item(i)->text());
  ListBox4->setCurrentRow(index);
}

// Serves both preset lists: the one clicked is passed in and the other follows to the same row.
// Then the preset is applied at once.
void TBildEinrichten::ListBox3Click(QListWidget* liste) {
  if (!liste->currentItem()) return;
  AktEinstellung = liste->currentItem()->text();
  QListWidget* andere = liste == ListBox3 ? ListBox4 : ListBox3;
  andere->setCurrentRow(liste->currentRow());
  Edit16->setText(AktEinstellung);
  EinstellungenLesen(AktEinstellung);
  liste->setFocus();
}

// One handler for five buttons, told apart by Sender: three make the current preset the default
// for a kind of document, one saves a preset and one deletes it.
void TBildEinrichten::BitBtn16Click(QObject* Sender) {
  const auto standard = [&](const QString& art, const QString& schluessel, QLabel* label) {
    if (MessageDlg(QStringLiteral("Aktuelle Einstellungen als %1-Standard festlegen?").arg(art), dlg::Typ::Bestaetigung,
                   dlg::Ja | dlg::Nein) != dlg::Ja)
      return;
    // Only the preset's name is stored as the default, not the settings themselves. UserIni may be
    // null; the label is updated regardless.
    if (UserIni) UserIni->WriteString(kEinrichten, schluessel, AktEinstellung);
    label->setText(AktEinstellung);
  };
  if (Sender == BitBtn16) return standard(QStringLiteral("Text"), QStringLiteral("Einstellungen-Text"), LabelText);
  if (Sender == BitBtn17) return standard(QStringLiteral("Bild"), QStringLiteral("Einstellungen-Bild"), LabelBild);
  if (Sender == BitBtn22) return standard(QStringLiteral("PDF"), QStringLiteral("Einstellungen-PDF"), LabelPDF);
  if (Sender == BitBtn18) {
    QString name = Edit16->text();
    // The automatic entry is added by the program and not backed by a listed file, so saving under
    // its name is refused in any spelling of upper and lower case.
    if (name.compare(kAutomatisch, Qt::CaseInsensitive) == 0) {
      MessageDlg(QStringLiteral("Einstellung ") + name + QStringLiteral(" kann nicht geändert werden!"),
                 dlg::Typ::Information, dlg::OK);
      return;
    }
    // The point counts as forbidden, so a name can never leave the program folder.
    if (name.isEmpty() || !PruefeDateinameGueltig(name, false, true, true)) return;
    if (MessageDlg(QStringLiteral("Einstellungen ") + name + QStringLiteral(" sichern?"), dlg::Typ::Bestaetigung,
                   dlg::Ja | dlg::Nein) != dlg::Ja)
      return;
    // The file must exist and AktEinstellung must carry the new name before the lists are rebuilt;
    // otherwise the new preset would not be found and selected.
    EinstellungenSichern(name);
    AktEinstellung = name;
    LeseVoreinstellungsDateien();
    return;
  }
  if (Sender == BitBtn19) {
    // Deletes the entry selected in the list, not the name typed in the edit field.
    if (!ListBox3->currentItem()) return;
    const QString name = ListBox3->currentItem()->text();
    if (name.compare(kAutomatisch, Qt::CaseInsensitive) == 0) {
      MessageDlg(QStringLiteral("Einstellung ") + name + QStringLiteral(" kann nicht gelöscht werden!"),
                 dlg::Typ::Information, dlg::OK);
      return;
    }
    if (MessageDlg(QStringLiteral("Die Voreinstellung \"") + name + QStringLiteral("\" wirklich löschen?"),
                   dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein) != dlg::Ja)
      return;
    QFile::remove(VoreinstellungsDatei(name));
    // AktEinstellung may still name the deleted preset here; the rebuild then finds no match and
    // moves it to a row that exists.
    LeseVoreinstellungsDateien();
  }
}
