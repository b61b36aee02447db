// The main window's side of saving received programs: its sink for the
// saving core, the hand-save button and the save-received-data dialog.
#include "app/SendEmpf.h"

#include "settings/DatenPfad.h"
#include "common/EingabeHilfen.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/DateiSchreiber.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/EmpfangsSicherung.h"
#include "transfer/EmpfSichern.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/ProgrammSchreiben.h"
#include "transfer/Sicherungskopie.h"
#include "transfer/StueckweiseAnzeige.h"
#include "transfer/RemoteAnforderung.h"
#include "port/DateinameImOrdner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QTimer>
#include <exception>

namespace {

// Links the saving functions to the window. A sink object passes their status texts, questions and
// errors on to the controls, while a wrapper catches whatever a save throws and counts saves that
// run inside one another. Settings are put together for each save, and the conversion table below
// is built once and then shared by reference. Two ways of saving by hand stand beside this: a
// modal dialog whose object is kept between calls, and a button that asks for a file name and
// writes at once. Both start from Empfang->EmpfDaten and, on success, leave the file in
// EmpfangenerDateiName and enable BitBtn19.
const THurcoZeichen& HurcoTabelle() {
  static const THurcoZeichen t = [] {
    THurcoZeichen z;
    z.Fuellen();
    return z;
  }();
  return t;
}

// What a save changes in the window is applied when the user can see it:
// when the save lets events run, asks or reports, and at its end. A short
// program is saved in a millisecond, and a machine uploading program after
// program would otherwise lay out the result line twice and switch the wait
// cursor on and off (a round trip to the display) for each program, none of
// which reaches the screen. A large program shows the wait cursor at once.
class FensterSicherung final : public TSicherungsSenke {
public:
  // 1 << 20 is 1,048,576 characters. A reception of at least this size gets the wait cursor in the
  // call that asks for it, a smaller one only at the next Zeigen.
  static constexpr qsizetype kSanduhrSofortZeichen = 1 << 20;

  explicit FensterSicherung(TSendEmpf1& f) : W(f) {}
  // Zeigen runs first, so a result still pending reaches EditE3. If an exception skipped the
  // closing SetzeSanduhr(false), Zeigen may even switch the cursor on here; the second line then
  // takes it off, so it does not outlast the sink.
  ~FensterSicherung() override {
    Zeigen();
    if (m_sanduhrGezeigt) ::SetzeSanduhr(false);
  }
  void Nachrichten() override {
    Zeigen();
    QCoreApplication::processEvents();
  }
  void Pause(int ms) override {
    Zeigen();
    TSicherungsSenke::Pause(ms);
  }
  // Requests nest and only the outermost end counts: on, on, off, off moves the depth 1, 2, 1, 0.
  // Without a Zeigen in between the real cursor is not touched at all. An off without an on before
  // it is ignored.
  void SetzeSanduhr(bool An) override {
    if (An) {
      ++m_sanduhrTiefe;
      if (W.Empfang && W.Empfang->EmpfDaten.size() >= kSanduhrSofortZeichen) Zeigen();
      return;
    }
    if (m_sanduhrTiefe > 0 && --m_sanduhrTiefe == 0 && m_sanduhrGezeigt) {
      m_sanduhrGezeigt = false;
      ::SetzeSanduhr(false);
    }
  }
  void SetzeEmpfangsStatus(const QString& t) override { SetzeStatusText(W.EditE2, t); }
  QString EmpfangsStatus() const override { return W.EditE2->text(); }
  // Only remembers the text for Zeigen. Colour 0 means "no change", so a text set with colour 2
  // and then replaced by one with colour 0 is still shown in colour 2.
  void SetzeEmpfangsErgebnis(const QString& t, int Farbe) override {
    m_ergebnis = t;
    m_ergebnisOffen = true;
    if (Farbe != 0) m_farbe = Farbe;
  }
  // Returns the pending text while there is one, because EditE3 still holds the previous result
  // until Zeigen has run. A save that reads its result back to extend it would otherwise build on
  // the old line.
  QString EmpfangsErgebnis() const override { return m_ergebnisOffen ? m_ergebnis : W.EditE3->text(); }
  void SetzeMehrfachInfo(const QString& t) override { W.LabelMehrfachInfoEmpf->setText(t); }
  void SetzeBakInfo(const QString& t) override { W.LabelBakInfoEmpf->setText(t); }
  void ZeigeDaten(const QString& d) override {
    W.DatenAnSynMemo(u'$', W.ComboBoxE->currentIndex(), d, W.SynMemoE, true);
  }
  void LeereDaten() override { TStueckweiseAnzeige::ZeigeGedrosselt(W.SynMemoE, {}); }
  void ZeigeInfoLabelMultiTaskStatus(int Farbe, const QString& Info) override {
    W.ZeigeInfoLabelMultiTaskStatus(Farbe, Info);
  }
  void FehlerProdo(const QString& a, const QString& b) override {
    Zeigen();
    W.FehlerProdo(a, b);
  }
  void LogfileEmpfangen(const QString& t) override { W.LogfileEmpfangen(t); }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& s) override {
    return W.WandleHEXimStriNachStrimitSteuerzeichen(s);
  }
  void Gesichert(const QString& Datei) override {
    W.EmpfangenerDateiName = Datei;
    W.BitBtn19->setEnabled(true);
  }
  // The pending result must be in EditE3 before the dialog opens: its callback appends to that
  // text, and a Zeigen coming later would overwrite the addition.
  void HandSichernAuto(const QString& N, const QString& Pfad) override {
    Zeigen();
    W.HandSichernAuto(N, Pfad);
  }
  void PruefzifferPruefung(QString& Stri) override {
    Zeigen();
    W.PruefzifferPruefung(Stri);
  }
  void ProgBemLesen(const QString& Datei) override { W.ProgBemLesen(Datei, W.EditEBem); }
  bool PruefeUndSetzteRemote(QString& Daten) override {
    Zeigen();
    return W.PruefeUndSetzteRemote(Daten);
  }
  void RemoteAntwortenLeeren() override { W.RemoteKern().Anforderung.EmpfangsEndeLeeren(); }
  void PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) override {
    Zeigen();
    W.PruefeUndSetzteRemoteStatusSenden(Fehler, Status);
  }

  // The result line and the wait cursor as they stand now.
  void Zeigen() {
    if (m_ergebnisOffen) {
      m_ergebnisOffen = false;
      SetzeStatusText(W.EditE3, m_ergebnis);
      if (m_farbe != 0) W.SetzeFarbeEdit(m_farbe, W.EditE3);
      // A colour is used up with the result it came with; a later result given with colour 0
      // leaves the edit's colour as it is.
      m_farbe = 0;
    }
    if (m_sanduhrTiefe > 0 && !m_sanduhrGezeigt) {
      m_sanduhrGezeigt = true;
      ::SetzeSanduhr(true);
    }
  }

private:
  QString m_ergebnis;
  // True while m_ergebnis holds a text that EditE3 does not show yet.
  bool m_ergebnisOffen = false;
  int m_farbe = 0;
  // Number of open wait cursor requests, whether or not the cursor is shown; m_sanduhrGezeigt
  // tells if it really was switched on.
  int m_sanduhrTiefe = 0;
  bool m_sanduhrGezeigt = false;
  // Not owned. The sink lives on the stack of EmpfangSichern and so must end before the window
  // does.
  TSendEmpf1& W;
};

} // namespace

SicherungsEinstellungen TSendEmpf1::SicherungsEinstellungenFenster() const {
  SicherungsEinstellungen e = SicherungsEinstellungenAus(AktiveEinstellungen(), DatenEXTDoku);
  e.DatenPfadS = ::ErstelleDatenPfad(DatenPfadS);
  // Points at a function static, so the pointer stays valid in every copy of the settings.
  e.Hurco = &HurcoTabelle();
  return e;
}

namespace {
// A reception is never lost to an exception: it is reported and the data stay.
template <typename F>
void Gefangen(TSendEmpf1& w, FensterSicherung& senke, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // The window's FehlerProdo is called directly here, not through the sink, so the pending
    // result has to be shown by hand before the message.
    senke.Zeigen();
    w.FehlerProdo(QStringLiteral("Fehler (105) Sichern"),
                  QStringLiteral("Fehler beim Sichern der Daten! ") + QString::fromLocal8Bit(e.what()));
  } catch (...) {
    senke.Zeigen();
    w.FehlerProdo(QStringLiteral("Fehler (105) Sichern"), QStringLiteral("Fehler beim Sichern der Daten! "));
  }
}
} // namespace

// Runs one save with its own sink. The sink lets events run, so another save can start inside this
// one; m_empfangSichern counts them, and a close asked for meanwhile waits for the outermost. With
// one nested save the count goes 1, 2, 1, 0, and only the 0 goes on to close.
void TSendEmpf1::EmpfangSichern(const std::function<void(TSicherungsSenke&)>& Sichern) {
  FensterSicherung senke(*this);
  ++m_empfangSichern;
  Gefangen(*this, senke, [&] { Sichern(senke); });
  if (--m_empfangSichern > 0 || !m_schliessenNachSichern) return;
  // After the caller's own closing steps (the log entry of the save).
  m_schliessenNachSichern = false;
  // The zero timer leaves close() to the event loop, after this function has returned and the sink
  // with its reference to the window is gone. With the window as context the call is dropped if
  // the window is destroyed first.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TSendEmpf1::EmpfDatenSichern() {
  // Settings and reception data are gathered inside the lambda, so that an exception thrown while
  // doing so is also reported by Gefangen.
  EmpfangSichern([this](TSicherungsSenke& senke) {
    ::EmpfDatenSichern(senke, SicherungsEinstellungenFenster(), EmpfangsDatenVon(*Empfang, *CpDrv));
  });
}

void TSendEmpf1::EmpfDatenMehrfacherkennungSichern() {
  EmpfangSichern([this](TSicherungsSenke& senke) {
    ::EmpfDatenMehrfacherkennungSichern(senke, SicherungsEinstellungenFenster(), EmpfangsDatenVon(*Empfang, *CpDrv));
  });
}

void TSendEmpf1::HandSichernAuto(const QString& DateiName, const QString& DateiPfad) {
  try {
    EditE2->setText(QStringLiteral("nicht bereit"));
    // A folder that cannot be created is reported, but the dialog opens all the same.
    if (QString grund; !QFileInfo(DateiPfad).isDir() && !ErstelleOrdner(DateiPfad, &grund))
      FehlerProdo(QStringLiteral("Fehler (104) Hand-Sichern"), QStringLiteral("Fehler beim Hand-Sichern, Verzeichnis ") +
                                                                   DateiPfad +
                                                                   QStringLiteral(" kann nicht erstellt werden! ") + grund);
    if (!EmpfSichern1) {
      EmpfSichern1 = new TEmpfSichern1(EmpfSichernUmgebung(), this);
      // The window is the dialog's parent and may delete it; resetting the pointer makes the next
      // call create a new dialog instead of using a dead one.
      QObject::connect(EmpfSichern1, &QObject::destroyed, [] { EmpfSichern1 = nullptr; });
      // Set once with the new dialog. It reads the window's members when it is called, so a reused
      // dialog needs no new callback.
      EmpfSichern1->EmpfangsSeiteGesichert = [this](const QString& datei, const QString& name) {
        if (EmpfFensterZuruecksetzen) SynMemoE->clear();
        EditE3->setText(EditE3->text() + QStringLiteral(", von Hand gesichert (") + name + u')');
        SetzeFarbeEdit(2, EditE3);
        EmpfangenerDateiName = datei;
        BitBtn19->setEnabled(true);
        EditE2->setText(QStringLiteral("bereit zum empfangen "));
      };
    } else {
      // A reused dialog may have been left minimised or maximised; clearing both flags brings it
      // back at normal size.
      EmpfSichern1->setWindowState(EmpfSichern1->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    // The dialog object outlives a call, so everything that depends on the settings or on this
    // reception is assigned again before each exec.
    EmpfSichern1->DatumUndGroesse = Optionen.DatumUndGroesseEinblenden;
    EmpfSichern1->DateiLoeschenErlaubt = Optionen.DateiLoeschen;
    EmpfSichern1->Filter = {QStringLiteral("Alle Dateien (*.*)|*.*"),
                            QStringLiteral("CNC-Dateien (*%1)|*%1").arg(DatenEXTSichern)};
    EmpfSichern1->Sicherung = SicherungsEinstellungenFenster().Kopie;
    EmpfSichern1->EditFile->setText(DateiName);
    EmpfSichern1->DatenEXT = DatenEXTSichern;
    EmpfSichern1->DatenPfad = DateiPfad;
    EmpfSichern1->EmpfDaten = Empfang->EmpfDaten;
    EmpfSichern1->MultitaskAktiv = false;
    EmpfSichern1->FehlerNurInLogfile = FehlerNurInLogfile;
    EmpfSichern1->AktEinstellung.clear();
    EmpfSichern1->exec();
    EditE2->setText(QStringLiteral("bereit zum empfangen "));
  } catch (...) {
  }
}

void TSendEmpf1::BitBtn25Click() {
  QString datei;
  try {
    // The Hurco file types of the dialog: 1 transfer, 2 disk, 3 text form.
    const bool hurco = EditorVergleichKonvertierenTyp == 2;
    QString filter = QStringLiteral("CNC-Dateien (*%1);;Alle Dateien (*)").arg(DatenEXTSichern);
    if (hurco)
      filter = QStringLiteral("Hurco \u00dcbertragungs-Typ (*);;Hurco Disk-Typ (*);;Hurco Text-Typ (*)");
    QString start = ::ErstelleDatenPfad(DatenPfadS);
    if (CpDrv->ProtokollMode() != pkmNone && !CpDrv->FProtokollDateiname.isEmpty())
      start = DateiImOrdner(start, CpDrv->FProtokollDateiname);
    // Preset from the receive conversion: transfer form 0 is type 1, text form 1 type 3, disk form 2 type 2.
    int typ = 0;
    // typ stays 0, no preset, without Hurco or with a conversion outside 0 to 2. The numbers
    // follow the order of the three filter entries above.
    if (hurco && EmpfangKonvertierenTyp >= 0 && EmpfangKonvertierenTyp <= 2)
      typ = EmpfangKonvertierenTyp == 0 ? 1 : EmpfangKonvertierenTyp == 1 ? 3 : 2;
    datei = dialoge().speichereDatei(QString(), start, filter, typ);
    // An empty name means the dialog was cancelled; nothing has been changed up to here.
    if (datei.isEmpty()) return;
    // A copy, because the conversion below changes the text in place. The reception stays as it
    // came and can be saved again in another form.
    QString daten = Empfang->EmpfDaten;
    // Reverses the preset: conversion 1 preset type 3, and type 3 gives conversion 1 again. With
    // any other type the text is written unconverted.
    if (hurco && typ >= 1 && typ <= 3) {
      // The type chosen in the dialog decides the form written.
      const int konvertierung = typ == 1 ? 0 : typ == 2 ? 2 : 1;
      TransferUmgebung u;
      u.FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
      KonvertiereDatenEmpfangen(HurcoTabelle(), konvertierung, daten, u);
    }
    const SicherungsEinstellungen e = SicherungsEinstellungenFenster();
    TransferUmgebung u;
    u.FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
    const ProgrammSchreibErgebnis r = SchreibeProgramm(datei, daten, e.Kopie, u);
    // Returning here keeps the result line, EmpfangenerDateiName and the button as the previous
    // save left them.
    if (!r.ok) {
      FehlerProdo(QStringLiteral("Fehler (108) Hand-Sichern"),
                  SichernFehlerText(QStringLiteral("Fehler beim Hand-Sichern der Daten"), datei, r.Fehler));
      return;
    }
    EditE3->setText(EditE3->text() + QStringLiteral(", von Hand gesichert"));
    // Must follow the change of EditE3, since the log entry repeats that line, including the added
    // words, and puts the path behind it.
    LogfileEmpfangen(EditE3->text() + u' ' + datei);
    EmpfangenerDateiName = datei;
    BitBtn19->setEnabled(true);
    SetzeFarbeEdit(2, EditE3);
    ProgBemSichern(datei, EditEBem);
    SetzeDokuStatusUndDateiname(datei, EditEBem);
  } catch (...) {
  }
}

void TSendEmpf1::ErstelleBAKDatei(const QString& Datei) {
  ::ErstelleBAKDatei(Datei, SicherungsEinstellungenFenster().Kopie, EmpfSichernUmgebung());
}

void TSendEmpf1::LoescheBegleitdateien(const QString& Datei) {
  // Read once, so both endings are handled under the same rules.
  const SicherungsRegeln regeln = SicherungsEinstellungenFenster().Kopie;
  for (const QString& endung : {DatenEXTBem, DatenEXTDoku}) LoescheBegleitdatei(Datei, endung, regeln);
}

// The callbacks capture the window, so whoever keeps the result must not outlive it; the save
// dialog meets this as the window's child.
TransferUmgebung TSendEmpf1::EmpfSichernUmgebung() {
  TransferUmgebung u;
  u.FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
  u.WandleHEXimStriNachStrimitSteuerzeichen = [this](const QString& t) {
    return WandleHEXimStriNachStrimitSteuerzeichen(t);
  };
  u.ZeigeHilfe = [this](int k) { HilfeAnzeigen(k); };
  u.SetzeToolHelpContext = [this](int k) { ToolHelpContext = k; };
  return u;
}
