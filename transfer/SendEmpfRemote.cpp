// The main window's side of DNC remote requests: its sink for the remote
// logic, the answer timer and the entry points that reception and saving call.
// Controls of the send tab are found by their names, so the answers show
// there once the tab has them.
#include "app/SendEmpf.h"
#include "platform/Cp1252.h"

#include "settings/SendEmpfVariablen.h"
#include "common/Mil_VAR.h"
#include "platform/Uhr.h"
#include "port/KermitManager.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/FilterDaten.h"
#include "transfer/IntervallTimer.h"
#include "transfer/RemoteAnforderung.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

namespace {

// Carries out the remote logic's wishes on the window. Most controls are looked up or checked at
// each use, so a missing one turns the call into a no-op or an empty answer instead of a crash. It
// refers to the window and must not outlive it.
class FensterRemoteSenke final : public TRemoteSenke {
public:
  explicit FensterRemoteSenke(TSendEmpf1& f) : W(f) {}

  Felder GebeFelder() const override {
    Felder f;
    // The folder is resolved through ErstelleDatenPfad here, so the remote logic gets the
    // resulting path and not the stored setting.
    f.DatenPfadO = W.ErstelleDatenPfad(W.DatenPfadO);
    f.DatenEXTSichern = W.DatenEXTSichern;
    f.DatenEXTLadenStern = W.DatenEXTLadenStern;
    f.DatenEXTBem = W.DatenEXTBem;
    f.EmpfFensterZuruecksetzen = W.EmpfFensterZuruecksetzen;
    return f;
  }
  QString WandleHEXimStriNachStrimitSteuerzeichen(const QString& Stri) override {
    return W.WandleHEXimStriNachStrimitSteuerzeichen(Stri);
  }
  void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) override {
    // Built anew for each call; both callbacks lead back to the window, one for errors, one for
    // converting control characters.
    TransferUmgebung u;
    u.FehlerProdo = [this](const QString& m1, const QString& m2) { W.FehlerProdo(m1, m2); };
    u.WandleHEXimStriNachStrimitSteuerzeichen = [this](const QString& t) {
      return W.WandleHEXimStriNachStrimitSteuerzeichen(t);
    };
    ::SetzeFilterDaten(Suchen, Ersetzen, Daten, u);
  }
  void FehlerProdo(const QString& M1, const QString& M2) override { W.FehlerProdo(M1, M2); }
  void Nachrichten() override { QCoreApplication::processEvents(); }

  void SetzeEmpfangsErgebnis(const QString& Text, int Farbe) override {
    if (!W.EditE3) return;
    W.EditE3->setText(Text);
    // Colour 0 means leave the colour alone: the text changes and the field keeps the colour it
    // had.
    if (Farbe != 0) W.SetzeFarbeEdit(Farbe, W.EditE3);
  }
  QString EmpfangsErgebnis() const override { return W.EditE3 ? W.EditE3->text() : QString(); }
  void SetzeEmpfangsStatus(const QString& Text) override {
    if (W.EditE2) W.EditE2->setText(Text);
  }
  void ZeigeEmpfangsDaten(const QString& Daten) override {
    if (!W.SynMemoE) return;
    // An empty text clears the memo directly. Otherwise the view chosen in ComboBoxE decides the
    // display, with index 0 if there is no such box.
    if (Daten.isEmpty())
      W.SynMemoE->clear();
    else
      W.DatenAnSynMemo(u'$', W.ComboBoxE ? W.ComboBoxE->currentIndex() : 0, Daten, W.SynMemoE);
  }
  void SetzeEmpfangsZiel(const QString& Verzeichnis, const QString& Name, const QDateTime& Zeit) override {
    if (!W.Empfang) return;
    W.Empfang->RemoteVerzeichnisEmpfangenStri = Verzeichnis;
    W.Empfang->RemoteDateinameEmpfangenStri = Name;
    W.Empfang->RemoteVerzeichnisDateinameEmpfangenDateTime = Zeit;
  }
  // TimerRemoteIntervall is used unchecked: RemoteKern creates it before this sink, so it exists
  // whenever the remote logic can call.
  void TimerRemoteStarten(int ms) override {
    W.TimerRemoteIntervall->setInterval(ms);
    W.TimerRemoteIntervall->start();
  }
  void TimerRemoteStoppen() override { W.TimerRemoteIntervall->stop(); }

  void SetzeEnabled(bool Setze) override { W.SetzeEnabled(Setze); }
  void SendeSeiteVorbereiten() override {
    if (W.PageControl1 && W.TabSheet3 && W.PageControl1->currentWidget() != W.TabSheet3)
      W.PageControl1->setCurrentWidget(W.TabSheet3);
    // Emptying the file field counts as the user's change.
    W.EditFileModified = true;
    // clear() is a change by the program and leaves the edit's own modified flag off. Without
    // EditFileModified, EditFileChange would return early and the old selection would stay. If the
    // field does not exist, the handler is called directly.
    if (auto* edit = W.findChild<QLineEdit*>(QStringLiteral("EditFile")))
      edit->clear();
    else
      W.EditFileChange(nullptr);
  }
  void SendeSeiteFokus() override {
    // Focus moves only while the send tab is in front, so a user who has switched tabs meanwhile
    // is not disturbed.
    if (W.PageControl1 && W.PageControl1->currentWidget() == W.TabSheet3)
      if (auto* liste = W.findChild<QWidget*>(QStringLiteral("DirectoryListBox1"))) liste->setFocus();
  }
  // Stores the encoded bytes first and then shows what was stored, so display and transmission
  // cannot differ in characters that cp1252 lacks.
  void SetzeSendDaten(const QString& Daten, const QString& DateiInfo) override {
    // Held and shown as the bytes that go out.
    W.SendDaten() = cp1252::encode(Daten);
    if (auto* memo = W.findChild<QWidget*>(QStringLiteral("SynMemoS"))) {
      auto* ansicht = W.findChild<QComboBox*>(QStringLiteral("ComboBoxS"));
      W.DatenAnSynMemo(u'$', ansicht ? ansicht->currentIndex() : 0, W.SendDaten(), memo);
    }
    // Kept beside the label, as DateiInformation falls back on it when Label18 is not found.
    m_dateiInfo = DateiInfo;
    if (auto* label = W.findChild<QLabel*>(QStringLiteral("Label18"))) label->setText(DateiInfo);
  }
  bool DatenLadenZumSenden(const QString& Datei) override {
    // Set before loading, so that without the label at least the path is available as file
    // information.
    m_dateiInfo = Datei;
    W.DatenLadenZumSenden(Datei);
    return W.Geladen();
  }
  // The window's send returns nothing usable here; success is read from its error flag straight
  // afterwards.
  bool DatenSenden() override {
    W.DatenSenden(nullptr);
    return !W.DatenSendenFehler;
  }
  // The label wins because loading may have written fuller information there than the path kept in
  // m_dateiInfo.
  QString DateiInformation() const override {
    if (auto* label = W.findChild<QLabel*>(QStringLiteral("Label18"))) return label->text();
    return m_dateiInfo;
  }
  void SetzeSendeErgebnis(const QString& Text, int Farbe) override {
    auto* edit = W.findChild<QLineEdit*>(QStringLiteral("EditS3"));
    if (!edit) return;
    edit->setText(Text);
    if (Farbe != 0) W.SetzeFarbeEdit(Farbe, edit);
  }
  QString SendeErgebnis() const override {
    auto* edit = W.findChild<QLineEdit*>(QStringLiteral("EditS3"));
    return edit ? edit->text() : QString();
  }
  // Returns the whole remark file, its lines joined by CR LF: "A" and "B" become "A\r\nB". The
  // channel's sink gives the first line only. A missing or unreadable file gives an empty text,
  // and fehler is not shown.
  QString ProgrammBemerkung(const QString& Datei) override {
    QStringList zeilen;
    QString fehler;
    const QString bem = W.DateinameOhneExtSichern(Datei, false) + W.DatenEXTBem;
    if (!QFileInfo::exists(bem) || !LadeStringsAusDatei(false, zeilen, bem, fehler)) return QString();
    return zeilen.join(QStringLiteral("\r\n"));
  }
  // Also true while a program is still being read for sending, not just during transmission.
  bool SendetGerade() const override { return W.SendeSeiteBelegt(); }
  void Warten(int ms) override { uhr().schlafe(ms); }
  void SetzeKermitStatus(const QString& Text) override {
    if (KermitManager1 && KermitManager1->EditS) KermitManager1->EditS->setText(Text);
  }
  // Without the Kermit window or its box the filter is empty, whereas a channel answers "*.*".
  QString KermitDateifilter() const override {
    return KermitManager1 && KermitManager1->ComboBox1 ? KermitManager1->ComboBox1->currentText() : QString();
  }

private:
  TSendEmpf1& W;
  QString m_dateiInfo;
};

} // namespace

// Builds timer, sink and logic on first use, in the order in which they need each other. Remote is
// assigned last, so testing it covers the others.
TRemoteBearbeitung& TSendEmpf1::RemoteKern() {
  if (!Remote) {
    TimerRemote = new QTimer(this);
    TimerRemote->setObjectName(QStringLiteral("TimerRemote"));
    TimerRemote->setSingleShot(true);
    // Wraps the timer without replacing it: starting and stopping go through the wrapper, while
    // the timeout signal still comes from TimerRemote.
    TimerRemoteIntervall = std::make_unique<TIntervallTimer>(TimerRemote);
    connect(TimerRemote, &QTimer::timeout, this, [this] { TimerRemoteTimer(); });
    RemoteSenke = std::make_unique<FensterRemoteSenke>(*this);
    Remote = std::make_unique<TRemoteBearbeitung>(*RemoteSenke, SendEmpfVariablen);
    // Connects Kermit orders with the remote logic. It is registered here, so it takes effect with
    // the first call of RemoteKern.
    KermitNachbarn.RemoteAnfordern = [this](const TKermitAuftrag& a) { RemoteKern().KermitAnforderung(a); };
  }
  return *Remote;
}

// Builds the logic if it does not exist yet, so it may be called before any request has arrived.
void TSendEmpf1::RemoteAnforderungLeeren() { RemoteKern().Anforderung.Leeren(); }

bool TSendEmpf1::PruefeUndSetzteRemote(QString& Daten) {
  // The engine's count is preferred to the size of Daten; without an engine the number of
  // characters is used.
  return RemoteKern().PruefeUndSetzteRemote(Daten, Empfang ? Empfang->EmpfDatenLaenge() : int(Daten.size()));
}

bool TSendEmpf1::PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) {
  return RemoteKern().PruefeUndSetzteRemoteStatusSenden(Fehler, Status);
}

// Passes the port driver as it is at the timeout, not as it was when the request came in.
void TSendEmpf1::TimerRemoteTimer() { RemoteKern().TimerRemoteTimer(CpDrv); }
