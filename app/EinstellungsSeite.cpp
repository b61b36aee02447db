/*
 * Carries machine settings to the settings page and back through TSeitenWerte, a plain set of
 * texts, ticks and positions keyed by field name. EinstellungenZuSeite fills such a set;
 * SeiteZuEinstellungen reads one through Leser and takes it over as a whole or not at all. Fields
 * without a rule of their own run through binding tables that serve both directions, while the
 * others are written out in both functions and have to be kept in step by hand. The rest answers
 * small questions for the page: which fields go with a selection, how the wheel scrolls, which
 * fields share a kind of check.
 */
#include "app/EinstellungsSeite.h"

#include "settings/DatenPfad.h"
#include "app/EinstellungsPruefungen.h"
#include "common/Mil_VAR.h"

#include <QSet>
#include <climits>
#include <limits>
#include <stdexcept>

namespace {

// Both conversion functions carry these boxes as text; the other combo boxes travel as positions.
// Moving a box from one kind to the other means changing this set and both functions together.
const QSet<QString> kAuswahlNachText = {
    QStringLiteral("ComboBoxCP"),  QStringLiteral("ComboBoxBR"),  QStringLiteral("ComboBoxKFW"),
    QStringLiteral("ComboBoxKV8"), QStringLiteral("ComboBoxKVW"), QStringLiteral("ComboBoxKSB"),
    QStringLiteral("ComboBoxKEB"), QStringLiteral("ComboBoxKST"), QStringLiteral("ComboBoxKET"),
    QStringLiteral("ComboBoxKSS"), QStringLiteral("ComboBoxKES"), QStringLiteral("ComboBoxKSE"),
    QStringLiteral("ComboBoxKEE"), QStringLiteral("ComboBoxKSZ"), QStringLiteral("ComboBoxKEZ"),
    QStringLiteral("ComboBoxKSP"), QStringLiteral("ComboBoxKEP")};

// A value the page refuses; carries the field so the caller can name it.
struct Abgelehnt {
  // wert holds the text as it stands in the field, blanks included, so a message can quote what
  // was typed.
  QString feld, bezeichnung, wert;
};

// Reads the page into a copy and stops at the first refused value.
class Leser {
public:
  // Holds a reference, not a copy: the page values must outlive the reader, and a change made to
  // them is seen by the next read.
  Leser(TSeitenWerte& w) : m_w(w) {}

  QString text(const char* feld) const { return m_w.text(QLatin1String(feld)); }
  bool haken(const char* feld) const { return m_w.haken(QLatin1String(feld)); }
  int position(const char* feld) const { return m_w.position(QLatin1String(feld)); }
  // Corrects the shown text. Later calls of text() return the corrected value, which is how
  // defaults and trimmed folders reach the settings.
  void zeige(const char* feld, const QString& text) { m_w.Text[QLatin1String(feld)] = text; }

  // A number field: a text that is no number gives 0; beyond 32 bits it is refused.
  qint64 zahl(const char* feld, const char* bezeichnung) const {
    const QString t = text(feld).trimmed();
    // The order of the handlers matters: out_of_range has to be caught ahead of the catch-all, or
    // a number that is too large would be stored as 0 instead of being refused.
    try {
      return TextZuGanzzahl(t);
    } catch (const std::out_of_range&) {
      throw Abgelehnt{QLatin1String(feld), QString::fromUtf8(bezeichnung), text(feld)};
    } catch (...) {
      return 0;
    }
  }
  // A number that must lie in [min, max].
  qint64 bereich(const char* feld, const char* bezeichnung, qint64 min, qint64 max) const {
    // Text that is no number has already become 0 here, so it passes a range that starts at 0. In
    // EditSZ "abc" therefore gives 0, while 70000 is refused.
    const qint64 v = zahl(feld, bezeichnung);
    if (v < min || v > max) throw Abgelehnt{QLatin1String(feld), QString::fromUtf8(bezeichnung), text(feld)};
    return v;
  }
  // A combo box chosen by text: its number, or the value held when no item matched.
  qint64 auswahl(const char* feld, const char*, qint64 bisher) const {
    // The held value is clamped before the cast because callers pass unsigned 32-bit values as
    // well, and AuswahlZahl works with int.
    return AuswahlZahl(text(feld), int(qBound(qint64(INT_MIN), bisher, qint64(INT_MAX))));
  }
  // A combo box chosen by position whose value only makes sense as one of its items.
  int ordinal(const char* feld, int bisher) const {
    // A negative position means that no item is selected. Keeping the old value stops -1 from
    // being cast to an enum by the callers.
    const int p = position(feld);
    return p < 0 ? bisher : p;
  }

private:
  TSeitenWerte& m_w;
};

void setzeText(TSeitenWerte& w, const char* feld, const QString& text) { w.Text[QLatin1String(feld)] = text; }
void setzeHaken(TSeitenWerte& w, const char* feld, bool an) { w.Haken[QLatin1String(feld)] = an; }
void setzePos(TSeitenWerte& w, const char* feld, int pos) { w.Position[QLatin1String(feld)] = pos; }
void setzeZahl(TSeitenWerte& w, const char* feld, qint64 v) { setzeText(w, feld, QString::number(v)); }

// Held as qint64 so that a comparison with a product such as seconds times 1000 is done in 64
// bits, before anything is narrowed to int.
constexpr qint64 kIntMax = std::numeric_limits<int>::max();

// Fields that go between page and settings as they stand, in both directions;
// fields with a rule of their own (numbers, folders, defaults) are written out below.
template <class Satz, class Wert>
struct Bindung {
  // feld is the key in the page values, wert a pointer to the member. The same row is read as
  // u.*b.wert when filling the page and assigned through it when applying, so one new row covers
  // both directions.
  const char* feld;
  Wert Satz::*wert;
};
// Copied without trimming or checking, empty texts included. EditUZE and EditZE are missing here
// because an empty entry there is replaced by a default. The filter search texts have to be loaded
// from this table before the filter ticks are worked out.
const Bindung<MaschinenVariablen, QString> kTextVariablen[] = {
    {"EditEAZ", &MaschinenVariablen::EmpfAbschlussZ},
    {"EditSAZ", &MaschinenVariablen::SendAbschlussZ},
    {"EditSBZ", &MaschinenVariablen::SendBeginnZ},
    {"EditBeimEmpfVon", &MaschinenVariablen::BeimEmpfVon},
    {"EditBeimEmpfVonSendenVon", &MaschinenVariablen::BeimEmpfVonSendenVon},
    {"EditMfErkIEnde", &MaschinenVariablen::MehrfacherkennungProgrammEnde},
    {"EditMfErkIEnde2", &MaschinenVariablen::MehrfacherkennungProgrammEnde2},
    {"EditBV", &MaschinenVariablen::BeginVerz},
    {"EditEV", &MaschinenVariablen::EndeVerz},
    {"EditBD", &MaschinenVariablen::BeginName},
    {"EditBD2", &MaschinenVariablen::BeginName2},
    {"EditED", &MaschinenVariablen::EndeName},
    {"EditED2", &MaschinenVariablen::EndeName2},
    {"EditFSS", &MaschinenVariablen::FilterSendenSuchen},
    {"EditFSE", &MaschinenVariablen::FilterSendenErsetzen},
    {"EditFES", &MaschinenVariablen::FilterEmpfangSuchen},
    {"EditFEE", &MaschinenVariablen::FilterEmpfangErsetzen},
    {"EditFRS", &MaschinenVariablen::FilterDateinameRemoteSuchen},
    {"EditFRE", &MaschinenVariablen::FilterDateinameRemoteErsetzen},
    {"EditFRSE", &MaschinenVariablen::FilterDateinameRemoteSuchenE},
    {"EditFREE", &MaschinenVariablen::FilterDateinameRemoteErsetzenE},
    {"LabelDateinameModifizierung", &MaschinenVariablen::DateinameModifizierung},
    {"LabelSicherungskopieModifizierung", &MaschinenVariablen::SicherungskopieModifizierung},
    {"EditRIdent", &MaschinenVariablen::RemoteIdentifizierung},
    {"EditRVerB", &MaschinenVariablen::RemoteVerzeichnisB},
    {"EditRVerE", &MaschinenVariablen::RemoteVerzeichnisE},
    {"EditRDateiB", &MaschinenVariablen::RemoteDateinameB},
    {"EditRDateiE", &MaschinenVariablen::RemoteDateinameE},
    {"EditRVerS1", &MaschinenVariablen::RemoteVerzeichnisSendenIdentifizierung},
    {"EditRVerS2", &MaschinenVariablen::RemoteVerzeichnisSendenVorDateiname},
    {"EditRVerS3", &MaschinenVariablen::RemoteVerzeichnisSendenNachDateiname},
    {"EditRStatusP", &MaschinenVariablen::RemoteStatusProgrammText},
    {"EditRVerBE", &MaschinenVariablen::RemoteVerzeichnisBE},
    {"EditRVerEE", &MaschinenVariablen::RemoteVerzeichnisEE},
    {"EditRDateiBE", &MaschinenVariablen::RemoteDateinameBE},
    {"EditRDateiEE", &MaschinenVariablen::RemoteDateinameEE},
};
// Ticks that mean exactly what the member says. The four filter ticks depend on their search text
// and CheckBoxLSV2eB is inverted, so those are handled separately.
const Bindung<MaschinenVariablen, bool> kHakenVariablen[] = {
    {"CheckBoxSUM", &MaschinenVariablen::SchnittstellenFehlerMelden},
    {"CheckBoxSBufL", &MaschinenVariablen::SendenInBufferLoeschen},
    {"CheckBoxEBufL", &MaschinenVariablen::EmpfangenInBufferLoeschen},
    {"CheckBoxEAZ", &MaschinenVariablen::EmpfAbschlussZEntf},
    {"CheckBoxNullZE", &MaschinenVariablen::NullZeichenEmpfEntfernen},
    {"CheckBoxNullZS", &MaschinenVariablen::NullZeichenSendEntfernen},
    {"CheckBoxSEndeI", &MaschinenVariablen::ZeichenSendEndeIgnorieren},
    {"CheckBoxChecksummeDeckelDialog11", &MaschinenVariablen::ChecksummeDeckelDialog11},
    {"CheckBoxMfAuswS", &MaschinenVariablen::MehrfachauswahlBeimSenden},
    {"CheckBoxMfErkE", &MaschinenVariablen::MehrfacherkennungBeimEmpf},
    {"CheckBoxHDE", &MaschinenVariablen::HurcoDateinameErmitteln},
    {"CheckBoxHVE", &MaschinenVariablen::HurcoVerzeichnisErmitteln},
    {"CheckBoxAHS", &MaschinenVariablen::AutoHandSichern},
    {"CheckBoxBAK", &MaschinenVariablen::BAKDateiErstellen},
    {"CheckBoxPDNE", &MaschinenVariablen::PruefungDateinamEditor},
    {"CheckBoxUZE", &MaschinenVariablen::DateinameUZEntfernen},
    {"CheckBoxRS", &MaschinenVariablen::RemoteSenden},
    {"CheckBoxSV14", &MaschinenVariablen::RemoteSendeVerzeichnis14},
    {"CheckBoxRU", &MaschinenVariablen::RemoteUnterVerz},
    {"CheckBoxRS4", &MaschinenVariablen::RemoteVerzeichnisSendenBemerkung},
    {"CheckBoxRSFS", &MaschinenVariablen::RemoteStatusProgrammF},
    {"CheckBoxRSOK", &MaschinenVariablen::RemoteStatusProgrammOK},
    {"CheckBoxEV14", &MaschinenVariablen::RemoteEmpfangVerzeichnis14},
};
// The ports are texts here, not numbers, and pass without a range check. Folders are not in this
// table since they lose their trailing separator on the way in.
const Bindung<MaschinenFelder, QString> kTextFelder[] = {
    {"EditLPort", &MaschinenFelder::LokalerHostPort},
    {"EditRPort", &MaschinenFelder::RemoteHostPort},
    {"EditRHost", &MaschinenFelder::RemoteHostIPName},
    {"EditDEL", &MaschinenFelder::DatenEXTLaden},
    {"EditDES", &MaschinenFelder::DatenEXTSichern},
    {"EditDEK", &MaschinenFelder::DatenEXTKopie},
    {"EditDEB", &MaschinenFelder::DatenEXTBem},
};
const Bindung<MaschinenFelder, bool> kHakenFelder[] = {
    {"CheckBoxAutoV", &MaschinenFelder::SchnittstelleAutoVerbinden},
    {"CheckBoxBaudrateE", &MaschinenFelder::TCPIPBaudrateEmulieren},
    {"CheckBoxEADS", &MaschinenFelder::AutoDateiname},
    {"CheckBoxRvU", &MaschinenFelder::AutoSichernRueckfrage},
    {"CheckBoxEZ", &MaschinenFelder::EmpfFensterZuruecksetzen},
    {"CheckBoxSZ", &MaschinenFelder::SendFensterZuruecksetzen},
    {"CheckBoxOrdnerUeberwAktiv", &MaschinenFelder::OrdnerUeberwAktiv},
    {"CheckBoxFL", &MaschinenFelder::FehlerNurInLogfile},
};
// The stored number is the item's position itself, so reordering the items of one of these boxes
// changes the meaning of values already stored.
const Bindung<MaschinenFelder, int> kPosFelder[] = {
    {"ComboBoxDEK", &MaschinenFelder::EmpfangKonvertierenTyp},
    {"ComboBoxDSK", &MaschinenFelder::SendenKonvertierenTyp},
    {"ComboBoxDVK", &MaschinenFelder::EditorVergleichKonvertierenTyp},
    {"ComboBoxOrdnerUeberwDann", &MaschinenFelder::OrdnerUeberwDann},
    {"ComboBoxOrdnerUeberwDanach", &MaschinenFelder::OrdnerUeberwDanach},
};

}  // namespace

bool IstAuswahlNachText(const QString& name) { return kAuswahlNachText.contains(name); }

QString OhneEndTrenner(const QString& ordner) {
  // The test for empty text has to come first, since back() needs at least one character. One
  // separator is removed: "D:\NC\" becomes "D:\NC", and text without one comes back unchanged.
  if (!ordner.isEmpty() && (ordner.back() == u'\\' || ordner.back() == u'/')) return ordner.left(ordner.size() - 1);
  return ordner;
}

// Starts from an empty set and changes nothing in the settings. Wherever a value is converted
// here, by inverting, dividing or mapping to a position, SeiteZuEinstellungen has to do the exact
// opposite.
TSeitenWerte EinstellungenZuSeite(const MachineSettings& e) {
  TSeitenWerte w;
  const MaschinenVariablen& u = e.U;
  const MaschinenFelder& f = e.F;
  const MaschinenPortWerte& p = e.P;

  // plain fields
  for (const auto& b : kTextVariablen) setzeText(w, b.feld, u.*b.wert);
  for (const auto& b : kHakenVariablen) setzeHaken(w, b.feld, u.*b.wert);
  for (const auto& b : kTextFelder) setzeText(w, b.feld, f.*b.wert);
  for (const auto& b : kHakenFelder) setzeHaken(w, b.feld, f.*b.wert);
  for (const auto& b : kPosFelder) setzePos(w, b.feld, f.*b.wert);
  setzeText(w, "EditUZE", u.DateinameUZErsetzen);
  setzeText(w, "EditZE", u.ZeilenEnde);

  // interface
  setzeHaken(w, "RadioButtonCOM", p.SchnittstType == stCOMRS232);
  // Shown for the reader's sake: on the way back RadioButtonCOM alone decides, and anything but a
  // tick there means TCP/IP.
  setzeHaken(w, "RadioButtonTCPIP", p.SchnittstType == stTCPIP);
  setzePos(w, "ComboBoxPTyp", f.AktTCPProdokollType);
  setzeZahl(w, "EditSBlockLaenge", f.TCPIPSendeBlocklaenge);
  setzeZahl(w, "EditClientTimeout", f.TCPClientTimeout);
  setzeZahl(w, "EditClientReconectDelay", f.TCPClientReconectDelay);
  setzeZahl(w, "EditClientConnectTest", f.TCPClientConnectTest);

  // serial port
  setzeText(w, "ComboBoxCP", p.PortName);
  setzePos(w, "ComboBoxCPA", u.VerbindungSuchenTyp);
  setzeZahl(w, "ComboBoxBR", p.BaudRateValue);
  setzePos(w, "ComboBoxDB", p.DataBits);
  setzePos(w, "ComboBoxPY", p.Parity);
  setzePos(w, "ComboBoxSB", p.StopBits);
  setzePos(w, "ComboBoxHF", p.HwFlow);
  setzePos(w, "ComboBoxSF", p.SwFlow);
  // Item 0 stands for on and item 1 for off, the reverse of ComboBoxKDA, where item 1 stands for
  // on.
  setzePos(w, "ComboBoxDK", p.EnableDTROnOpen ? 0 : 1);
  setzeZahl(w, "EditLB", p.InBufSize);
  setzeZahl(w, "EditSB", p.OutBufSize);
  setzeZahl(w, "EditLZ", p.InputTimeout);
  setzeZahl(w, "EditSZ", p.OutputTimeout);
  setzeZahl(w, "EditLS", p.PollingDelay);

  // protocol
  setzeHaken(w, "CheckBoxLSV2eB", !p.LSV2BlockEndeMitZeilenende);
  setzePos(w, "ComboBoxKPT", p.ProtokollMode);
  setzePos(w, "ComboBoxKBT", p.KermitBlockCheck);
  setzePos(w, "ComboBoxKDA", p.KermitAttribSR ? 1 : 0);
  setzeZahl(w, "ComboBoxKFW", p.KermitRetryLimitSend);
  setzeZahl(w, "ComboBoxKV8", p.KermitCtrlZeichen);
  setzeZahl(w, "ComboBoxKVW", p.KermitWdhlZeichen);
  setzeZahl(w, "ComboBoxKSB", p.KermitPacketSizeSend);
  setzeZahl(w, "ComboBoxKEB", p.KermitPacketSizeReceive);
  // Integer division drops the rest: 2500 ms is shown as 2, and applying the page then stores
  // 2000.
  setzeZahl(w, "ComboBoxKST", p.KermitTimeoutSend / 1000);
  setzeZahl(w, "ComboBoxKET", p.KermitTimeoutReceive / 1000);
  setzeZahl(w, "ComboBoxKSS", p.KermitStartBlockSend);
  setzeZahl(w, "ComboBoxKES", p.KermitStartBlockReceive);
  setzeZahl(w, "ComboBoxKSE", p.KermitEndBlockSend);
  setzeZahl(w, "ComboBoxKEE", p.KermitEndBlockReceive);
  setzeZahl(w, "ComboBoxKSZ", p.KermitPaddingValueSend);
  setzeZahl(w, "ComboBoxKEZ", p.KermitPaddingValueReceive);
  setzeZahl(w, "ComboBoxKSP", p.KermitPaddingCountSend);
  setzeZahl(w, "ComboBoxKEP", p.KermitPaddingCountReceive);

  // transfer
  setzeZahl(w, "EditSV", u.SendeVerzoegerung);
  setzeZahl(w, "EditSE", u.EmpfangVerzoegerung);
  setzeZahl(w, "EditCTST", u.CTSSendeTimeout);
  setzeZahl(w, "EditAE", u.AutoEmpfEnde);
  setzeZahl(w, "EditWVS", u.WarteZeitVorSenden);
  setzeZahl(w, "EditEDV", u.EmpfDatenVerwerfenByte);
  setzeZahl(w, "EditMfAuswSW", u.WartezeitMehrfachSenden);
  setzeZahl(w, "EditMfErkPBegin", u.MehrfacherkennungProgrammBeginZeichen);

  // data
  // A filter without search text is shown off whatever its flag says.
  setzeHaken(w, "CheckBoxFS", u.FilterSendenAktiv && !u.FilterSendenSuchen.isEmpty());
  setzeHaken(w, "CheckBoxFE", u.FilterEmpfangAktiv && !u.FilterEmpfangSuchen.isEmpty());
  setzeHaken(w, "CheckBoxFR", u.FilterDateinameRemoteAktiv && !u.FilterDateinameRemoteSuchen.isEmpty());
  setzeHaken(w, "CheckBoxFRE", u.FilterDateinameRemoteAktivE && !u.FilterDateinameRemoteSuchenE.isEmpty());
  // The page shows the members ending in Save. Applying sets these and their counterparts without
  // the ending to the same path.
  setzeText(w, "EditDPO", f.DatenPfadOSave);
  setzeText(w, "EditDPS", f.DatenPfadSSave);
  setzeText(w, "EditDOKUP", f.DokuPfadSave);

  // DNC remote
  setzeZahl(w, "EditRVerz", u.RemoteSendeverz);
  setzeZahl(w, "EditRVerS4", u.RemoteVerzeichnisSendenMaxZeilen);
  setzeZahl(w, "EditRVerS5", u.RemoteVerzeichnisSendenMaxZeichen);
  setzeText(w, "EditSV1", u.RemoteSendeVerzeichnis1);
  setzeText(w, "EditSV2", u.RemoteSendeVerzeichnis2);
  setzeText(w, "EditSV3", u.RemoteSendeVerzeichnis3);
  setzeText(w, "EditSV4", u.RemoteSendeVerzeichnis4);
  setzeText(w, "EditEV1", u.RemoteEmpfangsVerzeichnis1);
  setzeText(w, "EditEV2", u.RemoteEmpfangsVerzeichnis2);
  setzeText(w, "EditEV3", u.RemoteEmpfangsVerzeichnis3);
  setzeText(w, "EditEV4", u.RemoteEmpfangsVerzeichnis4);

  // folder monitoring
  setzeText(w, "EditOrdnerUeberwUPfad", f.OrdnerUeberwUPfadSave);
  setzeText(w, "EditOrdnerUeberwVPfad", f.OrdnerUeberwVPfadSave);
  setzeZahl(w, "EditOrdnerUeberwAlleXSec", f.OrdnerUeberwAlleXSec);

  // other
  setzeZahl(w, "EditSOSe", f.AnzahlSpaltenSend);
  setzeZahl(w, "EditSOSi", f.AnzahlSpaltenSich);
  setzeHaken(w, "CheckBoxDatenFarbigF", e.C.DatenFarbigF);
  return w;
}

// Returns nothing on success and otherwise the first refused field in reading order; later fields
// are not looked at. On a refusal both w and e keep their former contents.
std::optional<TUebernahmeFehler> SeiteZuEinstellungen(TSeitenWerte& w, MachineSettings& e) {
  // Starting from a copy of e keeps the settings the page does not carry, and supplies the old
  // values that ordinal and auswahl fall back on.
  MachineSettings n = e;
  // Corrections to the page go into this second copy, so a later refusal does not leave
  // half-corrected fields behind.
  TSeitenWerte gezeigt = w;
  Leser l(gezeigt);
  MaschinenVariablen& u = n.U;
  MaschinenFelder& f = n.F;
  MaschinenPortWerte& p = n.P;
  try {
    // plain fields
    for (const auto& b : kTextVariablen) u.*b.wert = l.text(b.feld);
    for (const auto& b : kHakenVariablen) u.*b.wert = l.haken(b.feld);
    for (const auto& b : kTextFelder) f.*b.wert = l.text(b.feld);
    for (const auto& b : kHakenFelder) f.*b.wert = l.haken(b.feld);
    for (const auto& b : kPosFelder) f.*b.wert = l.position(b.feld);

    // interface
    f.AktTCPProdokollType = l.ordinal("ComboBoxPTyp", f.AktTCPProdokollType);
    f.TCPIPSendeBlocklaenge = int(l.zahl("EditSBlockLaenge", "Sende Blockl\u00e4nge"));
    f.TCPClientTimeout = int(l.zahl("EditClientTimeout", "TCP Client -Timeout"));
    f.TCPClientReconectDelay = int(l.zahl("EditClientReconectDelay", "TCP Client - Reconnect"));
    f.TCPClientConnectTest = int(l.zahl("EditClientConnectTest", "TCP Verbindungs-Test"));
    p.SchnittstType = l.haken("RadioButtonCOM") ? stCOMRS232 : stTCPIP;

    // serial port
    if (!l.text("ComboBoxCP").isEmpty()) p.PortName = l.text("ComboBoxCP");
    u.VerbindungSuchenTyp = l.ordinal("ComboBoxCPA", u.VerbindungSuchenTyp);
    const qint64 baud = l.auswahl("ComboBoxBR", "Baud-Rate", p.BaudRateValue);
    // Has to be tested before the cast to unsigned, where -1 would turn into 4294967295.
    if (baud < 0) throw Abgelehnt{QStringLiteral("ComboBoxBR"), QStringLiteral("Baud-Rate"), l.text("ComboBoxBR")};
    p.BaudRateValue = quint32(baud);
    // The position is cast straight to the enum here and in the next four lines, so the order of
    // the items must match the enum's values.
    p.DataBits = TDataBits(l.ordinal("ComboBoxDB", p.DataBits));
    p.Parity = TParity(l.ordinal("ComboBoxPY", p.Parity));
    p.StopBits = TStopBits(l.ordinal("ComboBoxSB", p.StopBits));
    p.HwFlow = THwFlowControl(l.ordinal("ComboBoxHF", p.HwFlow));
    p.SwFlow = TSwFlowControl(l.ordinal("ComboBoxSF", p.SwFlow));
    // Without a selection the setting stays as it is; comparing -1 with 0 directly would switch
    // DTR off.
    if (l.position("ComboBoxDK") >= 0) p.EnableDTROnOpen = l.position("ComboBoxDK") == 0;
    // The ranges are tested before the narrowing casts, so a negative entry is refused instead of
    // wrapping to a huge size.
    p.InBufSize = quint32(l.bereich("EditLB", "Lese-Buffer", 0, kIntMax));
    p.OutBufSize = quint32(l.bereich("EditSB", "Schreib-Buffer", 0, kIntMax));
    p.InputTimeout = quint32(l.bereich("EditLZ", "Max. Lese-Zeit", 0, kIntMax));
    // The member has 16 bits: without the limit, 70000 would wrap to 4464.
    p.OutputTimeout = quint16(l.bereich("EditSZ", "Max. Schreib-Zeit", 0, 65535));
    p.PollingDelay = quint16(l.bereich("EditLS", "Lese-Wiederholrate", 0, 65535));

    // protocol
    p.ProtokollMode = TProtokollMode(l.ordinal("ComboBoxKPT", p.ProtokollMode));
    // The box states the opposite of the member, so a tick stores false. EinstellungenZuSeite
    // inverts it in the same way.
    p.LSV2BlockEndeMitZeilenende = !l.haken("CheckBoxLSV2eB");
    p.KermitBlockCheck = TKermitBlockCheck(l.ordinal("ComboBoxKBT", p.KermitBlockCheck));
    if (l.position("ComboBoxKDA") >= 0) p.KermitAttribSR = l.position("ComboBoxKDA") == 1;
    p.KermitRetryLimitSend = int(l.auswahl("ComboBoxKFW", "Fehlerwiederholungen", p.KermitRetryLimitSend));
    p.KermitCtrlZeichen = int(l.auswahl("ComboBoxKV8", "Vorsetzzeichen 8 bits", p.KermitCtrlZeichen));
    // The value has to fit in one byte. It is already assigned at this point, but to the copy n,
    // so throwing still leaves the caller's settings alone.
    if (p.KermitCtrlZeichen < 0 || p.KermitCtrlZeichen > 255)
      throw Abgelehnt{QStringLiteral("ComboBoxKV8"), QStringLiteral("Vorsetzzeichen 8 bits"), l.text("ComboBoxKV8")};
    p.KermitWdhlZeichen = int(l.auswahl("ComboBoxKVW", "Vorsetzzeichen Wdhl.", p.KermitWdhlZeichen));
    if (p.KermitWdhlZeichen < 0 || p.KermitWdhlZeichen > 255)
      throw Abgelehnt{QStringLiteral("ComboBoxKVW"), QStringLiteral("Vorsetzzeichen Wdhl."), l.text("ComboBoxKVW")};
    p.KermitPacketSizeSend = int(l.auswahl("ComboBoxKSB", "Blockl\u00e4nge", p.KermitPacketSizeSend));
    p.KermitPacketSizeReceive = int(l.auswahl("ComboBoxKEB", "Blockl\u00e4nge", p.KermitPacketSizeReceive));
    // -1 stands for "no number in the box". The stored time is in ms and the box in seconds, so
    // the old value cannot serve as the fallback here; a negative result simply leaves the stored
    // time untouched.
    const qint64 kst = l.auswahl("ComboBoxKST", "Timeout", -1);
    if (kst >= 0) {
      // The product is formed in 64 bits. The greatest entry that passes is 2147483, which gives
      // 2147483000 ms; 2147484 is refused.
      if (kst * 1000 > kIntMax) throw Abgelehnt{QStringLiteral("ComboBoxKST"), QStringLiteral("Timeout"), l.text("ComboBoxKST")};
      p.KermitTimeoutSend = int(kst * 1000);
    }
    const qint64 ket = l.auswahl("ComboBoxKET", "Timeout", -1);
    // Same rule as for the send timeout: 10 becomes 10000, and a text that is no number keeps the
    // old time.
    if (ket >= 0) {
      if (ket * 1000 > kIntMax) throw Abgelehnt{QStringLiteral("ComboBoxKET"), QStringLiteral("Timeout"), l.text("ComboBoxKET")};
      p.KermitTimeoutReceive = int(ket * 1000);
    }
    p.KermitStartBlockSend = int(l.auswahl("ComboBoxKSS", "Block Startzeichen", p.KermitStartBlockSend));
    p.KermitStartBlockReceive = int(l.auswahl("ComboBoxKES", "Block Startzeichen", p.KermitStartBlockReceive));
    p.KermitEndBlockSend = int(l.auswahl("ComboBoxKSE", "Block Endezeichen", p.KermitEndBlockSend));
    p.KermitEndBlockReceive = int(l.auswahl("ComboBoxKEE", "Block Endezeichen", p.KermitEndBlockReceive));
    p.KermitPaddingValueSend = int(l.auswahl("ComboBoxKSZ", "Paddingzeichen", p.KermitPaddingValueSend));
    p.KermitPaddingValueReceive = int(l.auswahl("ComboBoxKEZ", "Paddingzeichen", p.KermitPaddingValueReceive));
    p.KermitPaddingCountSend = int(l.auswahl("ComboBoxKSP", "Paddingl\u00e4nge", p.KermitPaddingCountSend));
    p.KermitPaddingCountReceive = int(l.auswahl("ComboBoxKEP", "Paddingl\u00e4nge", p.KermitPaddingCountReceive));

    // transfer; the two timers take these times in ms
    u.AutoEmpfEnde = int(l.bereich("EditAE", "Auto Empfangsende nach", 0, kIntMax / 1000));
    u.WarteZeitVorSenden = int(l.zahl("EditWVS", "Wartezeit vor dem Senden"));
    u.SendeVerzoegerung = int(l.zahl("EditSV", "Sende-Verz\u00f6gerung"));
    u.EmpfangVerzoegerung = int(l.zahl("EditSE", "Empfangs-Verz\u00f6gerung"));
    // The limit is 2147483 seconds, so that the value times 1000 still fits in an int.
    u.CTSSendeTimeout = int(l.bereich("EditCTST", "CTS/ XOFF Sende-Timeout", 0, kIntMax / 1000));
    u.EmpfDatenVerwerfenByte = int(l.zahl("EditEDV", "Empfangene Daten verwerfen"));

    // extensions

    // folders: shown without their trailing separator, held absolute
    auto ordner = [&](const char* feld) {
      // Reads, trims and shows in one step: the field is rewritten in the page copy, so after a
      // successful apply the page holds the trimmed text. The caller decides whether the result is
      // stored as it is or first passed through ErstelleDatenPfad.
      const QString t = OhneEndTrenner(l.text(feld));
      l.zeige(feld, t);
      return t;
    };
    const QString dpo = ordner("EditDPO");
    // Both members receive the same path, so a folder changed during the run is set back to the
    // applied one here.
    f.DatenPfadO = f.DatenPfadOSave = ErstelleDatenPfad(dpo);
    const QString doku = ordner("EditDOKUP");
    f.DokuPfad = f.DokuPfadSave = ErstelleDatenPfad(doku);
    const QString dps = ordner("EditDPS");
    f.DatenPfadS = f.DatenPfadSSave = ErstelleDatenPfad(dps);

    // folder monitoring
    f.OrdnerUeberwUPfad = f.OrdnerUeberwUPfadSave = ErstelleDatenPfad(ordner("EditOrdnerUeberwUPfad"));
    f.OrdnerUeberwVPfad = f.OrdnerUeberwVPfadSave = ErstelleDatenPfad(ordner("EditOrdnerUeberwVPfad"));
    f.OrdnerUeberwAlleXSec = int(l.zahl("EditOrdnerUeberwAlleXSec", "\u00dcberwachung alle"));
    // An interval that is too short is raised, not refused. An entry of 2, or a text read as 0,
    // becomes 5 in the settings and on the page alike.
    if (f.OrdnerUeberwAlleXSec < 5) {
      f.OrdnerUeberwAlleXSec = 5;
      l.zeige("EditOrdnerUeberwAlleXSec", QStringLiteral("5"));
    }

    // several programs
    u.MehrfacherkennungProgrammBeginZeichen = int(l.bereich("EditMfErkPBegin", "Prog. Beginn", 0, kIntMax));
    u.WartezeitMehrfachSenden = int(l.zahl("EditMfAuswSW", "Wartezeit"));

    // saving
    if (l.text("EditUZE").isEmpty()) l.zeige("EditUZE", QStringLiteral("_"));
    // Read again after the default was filled in, so an empty field stores "_" rather than
    // nothing.
    u.DateinameUZErsetzen = l.text("EditUZE");
    // An empty line end would leave no separator between lines; the default is the hex notation
    // for carriage return and line feed.
    if (l.text("EditZE").isEmpty()) l.zeige("EditZE", QStringLiteral("$0D$0A"));
    u.ZeilenEnde = l.text("EditZE");


    // filters: a filter without search text is switched off
    const struct {
      // suchen and aktiv are references into the copy n. The search texts were filled from
      // kTextVariablen at the start, and writing to aktiv sets the member itself.
      const char* haken;
      const QString& suchen;
      bool& aktiv;
    } filter[] = {{"CheckBoxFS", u.FilterSendenSuchen, u.FilterSendenAktiv},
                  {"CheckBoxFE", u.FilterEmpfangSuchen, u.FilterEmpfangAktiv},
                  {"CheckBoxFR", u.FilterDateinameRemoteSuchen, u.FilterDateinameRemoteAktiv},
                  {"CheckBoxFRE", u.FilterDateinameRemoteSuchenE, u.FilterDateinameRemoteAktivE}};
    for (const auto& fi : filter) {
      // The tick is cleared in the page copy before it is read through l, which refers to the same
      // copy. Page and setting therefore agree: a ticked filter with an empty search text ends up
      // off in both.
      if (fi.suchen.isEmpty()) gezeigt.Haken[QLatin1String(fi.haken)] = false;
      fi.aktiv = l.haken(fi.haken);
    }

    // remote folders are stored as typed, without a trailing separator
    u.RemoteSendeVerzeichnis1 = ordner("EditSV1");
    u.RemoteSendeVerzeichnis2 = ordner("EditSV2");
    u.RemoteSendeVerzeichnis3 = ordner("EditSV3");
    u.RemoteSendeVerzeichnis4 = ordner("EditSV4");
    u.RemoteEmpfangsVerzeichnis1 = ordner("EditEV1");
    u.RemoteEmpfangsVerzeichnis2 = ordner("EditEV2");
    u.RemoteEmpfangsVerzeichnis3 = ordner("EditEV3");
    u.RemoteEmpfangsVerzeichnis4 = ordner("EditEV4");


    // name markers, templates, remote
    u.RemoteSendeverz = int(l.zahl("EditRVerz", "Sendeverz\u00f6gerung"));
    u.RemoteVerzeichnisSendenMaxZeilen = int(l.zahl("EditRVerS4", "Max. Anzahl Zeilen"));
    u.RemoteVerzeichnisSendenMaxZeichen = int(l.zahl("EditRVerS5", "Max. Zeichen"));
    f.AnzahlSpaltenSend = int(l.zahl("EditSOSe", "Anzahl Spalten Ordnerliste Senden"));
    f.AnzahlSpaltenSich = int(l.zahl("EditSOSi", "Anzahl Spalten Ordnerliste Sichern"));
    n.C.DatenFarbigF = l.haken("CheckBoxDatenFarbigF");
  } catch (const Abgelehnt& a) {
    // The internal exception ends here and becomes a return value; both working copies are
    // dropped. Exceptions of other types pass on to the caller.
    return TUebernahmeFehler{a.feld, a.bezeichnung, a.wert};
  }
  // The point of takeover: nothing the caller owns is changed before this line, so a new check
  // that can refuse a value belongs above it.
  e = n;
  w = gezeigt;
  return std::nullopt;
}

// An unknown number, such as -1 for no selection, gives no answer at all instead of three times
// false, so a caller can tell "all off" from "not known".
std::optional<TTCPIPFelder> TCPIPFelderFuer(int ptyp) {
  switch (ptyp) {
  case 0: return TTCPIPFelder{false, true, true};
  case 1: return TTCPIPFelder{true, false, false};
  case 2: return TTCPIPFelder{true, true, true};
  default: return std::nullopt;
  }
}

// 0 switches all three off, 3 leaves just the first on, and 1 and 2 each add one of the other two.
// Other numbers give no answer, as in TCPIPFelderFuer.
std::optional<TProtokollFelder> ProtokollFelderFuer(int kpt) {
  switch (kpt) {
  case 0: return TProtokollFelder{false, false, false};
  case 1: return TProtokollFelder{true, true, false};
  case 2: return TProtokollFelder{true, false, true};
  case 3: return TProtokollFelder{true, false, false};
  default: return std::nullopt;
  }
}

// The keys have a fixed rank: Shift wins over Ctrl and Ctrl over Alt, so Shift and Ctrl together
// scroll sideways by a page. Direction is set independently of the keys, and what a branch does
// not set keeps the default of TRadScroll.
TRadScroll RadScroll(bool nachUnten, bool shift, bool strg, bool alt) {
  TRadScroll r;
  r.Vorwaerts = nachUnten;
  if (shift) {
    r.Waagerecht = true;
    r.Schritt = TRadScroll::Seite;
  } else if (strg) {
    r.Schritt = TRadScroll::Seite;
  } else if (alt) {
    r.Schritt = TRadScroll::Ende;
  } else {
    // Without a key the wheel moves three of the default steps.
    r.Anzahl = 3;
  }
  return r;
}

// Apart from EditEBreite, these are the fields SeiteZuEinstellungen reads through zahl or bereich.
// A new number field needs an entry here as well as its lines in both conversion functions.
const QStringList kZahlFeldNamen = {
    "EditLS",     "EditSZ",       "EditLZ",          "EditSB",  "EditLB",  "EditSV",    "EditCTST",
    "EditSE",     "EditSBlockLaenge", "EditClientTimeout", "EditClientReconectDelay", "EditClientConnectTest",
    "EditAE",     "EditMfAuswSW", "EditMfErkPBegin", "EditWVS", "EditEDV", "EditRVerz", "EditRVerS4",
    "EditRVerS5", "EditOrdnerUeberwAlleXSec", "EditSOSe", "EditSOSi", "EditEBreite"};
// These three travel as plain text in kTextVariablen, which does not check their form.
const QStringList kHexFeldNamen = {"EditEAZ", "EditSAZ", "EditSBZ"};
// In the same order as the values of TErweiterungsFeld: load, save, copy, remark. Keep the two in
// step if either is changed.
const QStringList kErweiterungsFeldNamen = {"EditDEL", "EditDES", "EditDEK", "EditDEB"};
// A row holds the search field, the replacement field and the tick of one filter. The same four
// ticks appear in the filter loop of SeiteZuEinstellungen, so a fifth filter needs a row in both
// places and a larger array size.
const TFilterFeldPaar kFilterFeldPaare[4] = {{"EditFSS", "EditFSE", "CheckBoxFS"},
                                             {"EditFES", "EditFEE", "CheckBoxFE"},
                                             {"EditFRS", "EditFRE", "CheckBoxFR"},
                                             {"EditFRSE", "EditFREE", "CheckBoxFRE"}};
