// The error log, the send and receive logs, the yearly machine log, the
// application's exception handler, the command on error, and the colouring of
// result fields with the large info panel.
#include "app/SendEmpf.h"

#include "app/LogAnzeige.h"
#include "common/Mil_VAR.h"
#include "platform/Dialoge.h"
#include "platform/Uhr.h"
#include "port/CommPortDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace {
// Collects errors and transfer messages in log lists, shows them and reacts to errors. FehlerProdo
// is the centre for errors: it enters the report in the error log and the machine log, shows a
// hint or a box, and then runs the command on error. The lists in memory lead; the memos and files
// follow them later, and LogfilesLaden merges the old files in before an entry is added. Reporting
// code swallows its exceptions, so a failed report does not cause another one. Result colours also
// drive the large info panel.
const QString kFehlerDatei = QStringLiteral("FehlerProtokoll.TXT");
const QString kSendenDatei = QStringLiteral("LogfileSenden.TXT");
const QString kEmpfangenDatei = QStringLiteral("LogfileEmpfangen.TXT");
constexpr int kHilfeFehlerDialog = 8425;
const QColor kGruen(0, 0x80, 0);
const QColor kRot(0xFF, 0, 0);
const QColor kBlau(0, 0, 0xFF);
} // namespace

// The text shown in the combo box is the name of the setting. It is read anew for each entry, so
// entries carry the setting chosen at that moment.
QString TSendEmpf1::Einstellung() const { return ComboBox1->currentText(); }

// The returned function holds a bare pointer to the window and must not be called after the window
// is gone.
TFehlerProdoEvent TSendEmpf1::FehlerProdoEreignis() {
  return [this](const QString& m1, const QString& m2) { FehlerProdo(m1, m2); };
}

// Loads the three logs once. Entries made before (an error while starting)
// stay on top of what the files held, so closing early loses no history.
void TSendEmpf1::LogfilesLaden() {
  if (m_logsGeladen) return;
  // Set before the loading, so a call that arrives meanwhile returns at once. A second merge would
  // add the lines of the files twice.
  m_logsGeladen = true;
  const std::pair<TLogListe*, QString> logs[] = {
      {&m_fehlerLog, kFehlerDatei}, {&m_sendenLog, kSendenDatei}, {&m_empfangenLog, kEmpfangenDatei}};
  for (const auto& [log, datei] : logs) {
    TLogListe aelter;
    // A log that cannot be loaded is skipped and keeps the entries made so far.
    if (!aelter.Laden(ProgPfad + datei)) continue;
    // With 2 lines logged before and 100 in the file, the list ends up with 102, the 2 new ones
    // first.
    log->SetzeZeilen(log->Anzahl() ? log->Zeilen() + aelter.Zeilen() : aelter.Zeilen());
  }
  m_anzeigeTimer->start();
}

// At the end nothing is left to log into: a log that cannot be written is
// named in a box (the old file stays as it was); a write-protected one is
// kept so on purpose.
void TSendEmpf1::LogfilesSichern() {
  // Without this step a session that logged nothing would replace the files with empty lists.
  LogfilesLaden();
  QStringList fehler;
  const std::pair<TLogListe*, QString> logs[] = {
      {&m_fehlerLog, kFehlerDatei}, {&m_sendenLog, kSendenDatei}, {&m_empfangenLog, kEmpfangenDatei}};
  for (const auto& [log, datei] : logs) {
    QString grund;
    if (!log->Sichern(ProgPfad + datei, &grund) && !grund.isEmpty())
      fehler << ProgPfad + datei + QStringLiteral(": ") + grund;
  }
  if (!fehler.isEmpty())
    MessageDlg(QStringLiteral("Das sichern der Protokolle ist nicht m\u00f6glich!\r\n\r\n") +
                   fehler.join(QStringLiteral("\r\n")),
               dlg::Typ::Fehler, dlg::OK);
}

// The result is dropped on purpose of order: reporting a failure through FehlerProdo would request
// this same write again. LogfilesSichern saves the list once more at the end and names a failure
// there.
void TSendEmpf1::FehlerLogSchreiben() { m_fehlerLog.Sichern(ProgPfad + kFehlerDatei); }
void TSendEmpf1::EmpfangenLogSchreiben() { m_empfangenLog.Sichern(ProgPfad + kEmpfangenDatei); }

void TSendEmpf1::LogAnzeigenAktualisieren() {
  // This refresh covers everything the timer was waiting for, so the pending one is cancelled.
  m_anzeigeTimer->stop();
  m_fehlerAnzeige->Aktualisieren();
  m_sendenAnzeige->Aktualisieren();
  m_empfangenAnzeige->Aktualisieren();
}

// Puts an entry on top and, unless the user looks at the logs already, shows its page.
void TSendEmpf1::LogEintragOben(TLogListe& log, QWidget* seite, const QStringList& eintrag, bool begrenzt) {
  LogfilesLaden();
  log.EintragOben(eintrag, begrenzt);
  // A running timer is not restarted. Otherwise a steady flow of entries would push the refresh
  // back again and again.
  if (!m_anzeigeTimer->isActive()) m_anzeigeTimer->start();
  if (PageControl1->currentWidget() != TabSheet4 && PageControlLogfile->currentWidget() != seite)
    PageControlLogfile->setCurrentWidget(seite);
}

// Logging and hiding the screen saver have a try block each, so a failure there still leaves the
// error shown and the command run. Nothing thrown inside gets out, which lets callers use it in
// their own error paths.
void TSendEmpf1::FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) {
  try {
    if (FehlerMeldungVerwerfen(FehlerM1, FehlerM2)) {
      if (EntwicklungsumgebungLaeuft()) Beep();
      return;
    }
    try {
      LogEintragOben(m_fehlerLog, TabSheetFehler, FehlerEintrag(uhr().jetzt(), FehlerM1, FehlerM2, Einstellung()), true);
      // The file follows shortly after; a burst of reports writes it once.
      m_fehlerLogSchreiber->Vormerken();
      MaschinenLogfile(FehlerM1, FehlerM2, true);
    } catch (...) {
    }
    try {
      BildschirmschonerAusblenden();
    } catch (...) {
    }
    // While a box is open this call does not return, so the command below runs after the user has
    // answered. With the hint, or with a box put off until after a port tick, it runs straight
    // away.
    FehlerAnzeigen(FehlerNurInLogfile, FehlerM1 + QStringLiteral("\r\r") + FehlerM2);
    SendeImFehlerfallAusfuehren(nullptr);
  } catch (...) {
  }
}

// The red hint beside the tabs, or the error box (the background channels too).
void TSendEmpf1::FehlerAnzeigen(bool NurHinweis, const QString& Text) {
  // In this case the text is not queued for a box; the user finds it in the log.
  if (NurHinweis || m_fehlerOhneBox) {
    LabelFehlerHinweis->setText(QStringLiteral("Fehler!, siehe Logfile"));
    QPalette p = LabelFehlerHinweis->palette();
    p.setColor(QPalette::WindowText, kRot);
    LabelFehlerHinweis->setPalette(p);
    LabelFehlerHinweis->setVisible(true);
    return;
  }
  // The text is queued even when the box can open at once, so errors put off by a tick and later
  // ones appear in the order they came.
  m_wartendeFehler.append(Text);
  // A box opened inside a port's poll tick would stop that port, and every
  // server, for as long as it is open: it waits until the tick is done.
  if (TCommPortDriver::TickLaeuft()) {
    TCommPortDriver::NachDemTick(this, [this] { WartendeFehlerZeigen(); });
    return;
  }
  WartendeFehlerZeigen();
}

void TSendEmpf1::WartendeFehlerZeigen() {
  // Errors raised while a box is open follow it; its loop keeps the ports served.
  if (m_fehlerBoxOffen) return;
  m_fehlerBoxOffen = true;
  while (!m_wartendeFehler.isEmpty()) {
    // The counter is above zero while a box is open. The inner catch makes sure that the decrement
    // below is reached even if showing the box fails.
    ++FehlerProdoMessageDlgActivCount;
    try {
      Nachricht n;
      n.typ = dlg::Typ::Fehler;
      n.knoepfe = dlg::OK | dlg::Hilfe;
      n.hilfeKontext = kHilfeFehlerDialog;
      // Taken out of the queue before the box opens, so a message whose box throws is not tried
      // again and the loop comes to an end.
      n.text = m_wartendeFehler.takeFirst();
      if (dialoge().zeige(n) == dlg::Hilfe) HilfeAnzeigen(kHilfeFehlerDialog);
    } catch (...) {
    }
    --FehlerProdoMessageDlgActivCount;
  }
  m_fehlerBoxOffen = false;
}

void TSendEmpf1::MaschinenLogfile(const QString& FehlerM1, const QString& FehlerM2, bool Fehler) {
  if (!CheckBox22->isChecked()) return;
  try {
    // The time is read once, so the file name and the entry agree even when the year changes
    // between the two steps.
    const QDateTime jetzt = uhr().jetzt();
    const QString datei = MaschinenLogDateiname(LogfilePfad, jetzt.date(), Einstellung());
    MaschinenLogAnhaengen(datei, Fehler ? FehlerEintrag(jetzt, FehlerM1, FehlerM2, Einstellung())
                                        : InfoEintrag(jetzt, FehlerM1, Einstellung()));
  } catch (...) {
  }
}

// Ticking the protocol box lifts the limit on the length of this log. Unlike LogfileEmpfangen, no
// early write is requested here; LogfilesSichern stores the list at the end.
void TSendEmpf1::LogfileSenden(const QString& Text) {
  try {
    LogEintragOben(m_sendenLog, TabSheetSendenLogfile, InfoEintrag(uhr().jetzt(), Text, Einstellung()),
                   !CheckBoxProdokollLogfile->isChecked());
    MaschinenLogfile(Text, QString(), false);
  } catch (...) {
  }
}

void TSendEmpf1::LogfileEmpfangen(const QString& Text) {
  try {
    LogEintragOben(m_empfangenLog, TabSheetEmpfangenLogfile, InfoEintrag(uhr().jetzt(), Text, Einstellung()), true);
    m_empfangenLogSchreiber->Vormerken();
    MaschinenLogfile(Text, QString(), false);
  } catch (...) {
  }
}

// Adds the lines at the bottom, whereas LogEintragOben puts entries on top. It neither brings a
// page to the front nor writes to the machine log.
void TSendEmpf1::LogfileSendenAnhaengen(const QStringList& zeilen) {
  LogfilesLaden();
  m_sendenLog.ZeilenAnhaengen(zeilen);
  if (!m_anzeigeTimer->isActive()) m_anzeigeTimer->start();
}

// Gathers the window, the focused control and the sender in separate try blocks, so a failure in
// one part keeps the text collected so far. As the blocks swallow their exceptions, the flag is
// reset at the end and later errors are reported again.
void TSendEmpf1::AppException(QObject* Sender, const QString& meldung) {
  if (FehlerMessageAktiv) return;  // raised while one is being reported
  FehlerMessageAktiv = true;
  QString wo;
  try {
    wo = QStringLiteral("Allgemeiner Fehler!\r\naktives Fenster: ");
    if (QWidget* fenster = QApplication::activeWindow()) wo += fenster->windowTitle();
    wo += QStringLiteral("\r\n");
    if (QWidget* element = QApplication::focusWidget())
      wo += QStringLiteral("aktives Element: ") + element->objectName() + QStringLiteral("\r\n");
  } catch (...) {
  }
  try {
    const QString klasse = Sender ? QString::fromLatin1(Sender->metaObject()->className()) : QString();
    wo += QStringLiteral("E.SenderName   : ") + klasse;
    if (Sender) wo += QStringLiteral("\r\nE.ClassName    : ") + Sender->objectName();
  } catch (...) {
  }
  try {
    FehlerProdo(wo, meldung);
  } catch (...) {
  }
  FehlerMessageAktiv = false;
}

// Runs each part of the command text; a shell never sees it.
void TSendEmpf1::SendeImFehlerfallAusfuehren(QObject* Sender) {
  try {
    // FehlerProdo passes a null sender, so there the check box decides; only the test button gets
    // past it.
    if (!CheckBoxImFehlerfallAusfuehrenAktiv->isChecked() && Sender != BitBtn75) return;
    for (const QString& teil : ZerlegeFehlerBefehle(EditImFehlerfallAusfuehrenText->text()))
      if (BefehlAusfuehren) BefehlAusfuehren(DeuteFehlerBefehl(teil));
  } catch (...) {
  }
}

// The results are not looked at, as a started command reports nothing back.
void FuehreFehlerBefehlAus(const FehlerBefehl& b) {
  // The arguments go over as a list, so blanks inside one need no quoting, and the started program
  // keeps running when this one ends. A command of any other kind than these two is ignored.
  if (b.art == FehlerBefehl::Starten) {
    QProcess::startDetached(b.programm, b.argumente);
  } else if (b.art == FehlerBefehl::Oeffnen) {
    // Text containing "://" is taken as an address. Anything else is treated as a path, because
    // QUrl would read the "C" of "C:\\Temp\\a.txt" as a scheme.
    QDesktopServices::openUrl(b.programm.contains(QLatin1String("://")) ? QUrl(b.programm)
                                                                        : QUrl::fromLocalFile(b.programm));
  }
}

void TSendEmpf1::EditImFehlerfallAusfuehrenTextDblClick() {
  const QString text = EditImFehlerfallAusfuehrenText->text();
  // The dialog starts at the entered file only if the whole text names an existing one; a command
  // with arguments starts it in ProgPfad. Cancelling returns an empty name and leaves the field
  // alone.
  const QString start = !text.isEmpty() && QFileInfo(text).isFile() ? text : ProgPfad;
  const QString datei = dialoge().oeffneDatei(QString(), start, QStringLiteral("Alle Dateien (*)"));
  if (!datei.isEmpty()) EditImFehlerfallAusfuehrenText->setText(datei);
}

// Returns null when no known log page is in front, so callers have to test the result.
QPlainTextEdit* TSendEmpf1::GezeigtesLogMemo() const {
  QWidget* seite = PageControlLogfile->currentWidget();
  if (seite == TabSheetFehler) return FehlerPSynMemo1;
  if (seite == TabSheetSendenLogfile) return LogfileSendenSynMemo1;
  if (seite == TabSheetEmpfangenLogfile) return LogfileEmpfangenSynMemo1;
  if (seite == TabSheetMaschinenLogfile) return LogfileMaschinenSynMemo1;
  return nullptr;
}

void TSendEmpf1::BitBtn2Click() {
  if (!Passwort(false)) return;
  // Loading comes before clearing; otherwise a later first load would bring the old lines of the
  // file back.
  LogfilesLaden();
  QWidget* seite = PageControlLogfile->currentWidget();
  TLogListe* log = seite == TabSheetFehler ? &m_fehlerLog
                   : seite == TabSheetSendenLogfile ? &m_sendenLog
                   : seite == TabSheetEmpfangenLogfile ? &m_empfangenLog
                   : nullptr;
  // The machine log page has no list in memory, so the button does nothing there.
  if (!log) return;
  // Only the list is emptied here; the file keeps its lines until the log is next saved.
  log->Leeren();
  LogAnzeigenAktualisieren();
  if (QPlainTextEdit* memo = GezeigtesLogMemo()) memo->setFocus();
}

void TSendEmpf1::BitBtn11Click() {
  QPlainTextEdit* memo = GezeigtesLogMemo();
  if (!memo) return;
  SetzeSanduhr(true);
  // Remembers whether the wait cursor is still on, so that the catch block takes it back once and
  // not a second time after the dialog was reached.
  bool sanduhr = true;
  try {
    // The memo may lag behind its list, so it is refreshed before its text is taken for printing.
    LogAnzeigenAktualisieren();
    LogDruckAuftrag auftrag;
    auftrag.TextModusAktiv = true;
    const QString auswahl = memo->textCursor().selectedText();
    if (auswahl.size() >= 1) {
      // In selectedText Qt separates lines with the paragraph separator, while toPlainText below
      // uses a line feed; hence the two different splits.
      auftrag.QRMemo1 = auswahl.split(QChar::ParagraphSeparator);
    } else {
      const QString text = memo->toPlainText();
      // Splitting an empty text would give a list with one empty line, so an empty log is passed
      // as an empty list.
      auftrag.QRMemo1 = text.isEmpty() ? QStringList() : text.split(u'\n');
    }
    QWidget* seite = PageControlLogfile->currentWidget();
    // The three fixed logs are named by their path; the machine log's name varies, so the tool tip
    // of its memo is used.
    auftrag.GBox2 = seite == TabSheetFehler             ? ProgPfad + kFehlerDatei
                    : seite == TabSheetSendenLogfile    ? ProgPfad + kSendenDatei
                    : seite == TabSheetEmpfangenLogfile ? ProgPfad + kEmpfangenDatei
                                                        : memo->toolTip();
    auftrag.ZoomBox = QStringLiteral("100");
    SetzeSanduhr(false);
    sanduhr = false;
    if (DruckEinrichtungZeigen) DruckEinrichtungZeigen(auftrag);
  } catch (...) {
    if (sanduhr) SetzeSanduhr(false);
  }
  memo->setFocus();
}

// Code 1 is the normal text colour, 2 green and 3 red; another number keeps the present colour.
// For EditE3 the call also shows the panel from the field's text, so the text has to be set before
// the colour.
void TSendEmpf1::SetzeFarbeEdit(int Farbe, QLineEdit* Edit1) {
  if (!Edit1) return;
  QPalette p = Edit1->palette();
  switch (Farbe) {
    case 1: p.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text)); break;
    case 2: p.setColor(QPalette::Text, kGruen); break;
    case 3: p.setColor(QPalette::Text, kRot); break;
    default: break;
  }
  Edit1->setPalette(p);
  if (Edit1 == EditE3) ZeigeInfoEditE3();
}

void TSendEmpf1::ZeigeInfoEditE3() {
  TimerSI->stop();
  if (!CheckBoxInfoFenster->isChecked() || EditE3->text().isEmpty()) return;
  // The text colour of the field becomes the background of the panel: a result in green gives
  // white text on green.
  ZeigeInfoFenster(EditE3->palette().color(QPalette::Text), EditE3->text());
}

void TSendEmpf1::ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) {
  // The timer is created together with the panel, so a null pointer means that there is no panel
  // to show yet.
  if (!TimerSI) return;
  TimerSI->stop();
  if (!CheckBoxInfoFenster->isChecked() || Info.isEmpty()) return;
  // Start value for a code outside 1 to 4: the panel then keeps its last colour.
  QColor farbe = LabelSI->palette().color(QPalette::Window);
  switch (Farbe) {
    case 1: farbe = QApplication::palette().color(QPalette::WindowText); break;
    case 2: farbe = kGruen; break;
    case 3: farbe = kRot; break;
    case 4: farbe = kBlau; break;
    default: break;
  }
  ZeigeInfoFenster(farbe, Info);
}

// The panel in the middle of the window, hidden again by TimerSI or a click.
void TSendEmpf1::ZeigeInfoFenster(const QColor& Farbe, const QString& Text) {
  QPalette p = LabelSI->palette();
  p.setColor(QPalette::Window, Farbe);
  p.setColor(QPalette::WindowText, Qt::white);
  LabelSI->setPalette(p);
  // The frame gets the colour as well, or its margin would show the previous result's colour
  // around the label.
  QPalette rahmen = GroupBoxSI->palette();
  rahmen.setColor(QPalette::Window, Farbe);
  GroupBoxSI->setPalette(rahmen);
  LabelSI->setText(Text);
  QWidget* flaeche = centralWidget();
  // Computed at each showing, so a resized window is taken into account. In an area 1000 by 600
  // the panel of 697 by 300 lands at 151, 150, as the division drops the half.
  GroupBoxSI->move((flaeche->width() - GroupBoxSI->width()) / 2, (flaeche->height() - GroupBoxSI->height()) / 2);
  GroupBoxSI->raise();
  GroupBoxSI->setVisible(true);
  // Starting a running timer begins its interval anew, so a second result gets the full time as
  // well.
  TimerSI->start();
}

void TSendEmpf1::TimerSITimer() {
  GroupBoxSI->setVisible(false);
  TimerSI->stop();
}

// Keys are offered to TasteVorschau first, and what it takes goes no further. The clicks handled
// here are swallowed too, so a double click opens the file dialog without marking a word in the
// field.
bool TSendEmpf1::eventFilter(QObject* obj, QEvent* ev) {
  if (TasteVorschau(obj, ev)) return true;
  if ((obj == GroupBoxSI || obj == LabelSI) && ev->type() == QEvent::MouseButtonPress) {
    TimerSITimer();
    return true;
  }
  if (obj == EditImFehlerfallAusfuehrenText && ev->type() == QEvent::MouseButtonDblClick) {
    EditImFehlerfallAusfuehrenTextDblClick();
    return true;
  }
  return QMainWindow::eventFilter(obj, ev);
}
