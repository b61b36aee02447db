/*
 * Moves the settings of a machine between an ini file, MachineSettings and the port driver. One
 * key list, JederSchluessel, is run with a Leser to fill the settings or with a Schreiber to store
 * them, so both directions share key names, sections and order. The Leser replaces refused numbers
 * by their default and collects a message for each, which LeseMaschinenEinstellungen returns.
 * LesePortWerte and SetzePortWerte copy the port part from and to the driver, separately from the
 * ini access. Some keys default to the value already in the settings, so these must be filled
 * before reading.
 */
#include "settings/MaschinenEinstellungen.h"

#include "settings/DatenPfad.h"
#include "common/SteuerzeichenText.h"
#include "common/Mil_VAR.h"
#include "platform/MemIniFile.h"

#include <limits>

namespace {
// Section names are part of the file format: with a changed text, the values in existing files
// would no longer be found and the defaults would apply.
const QString kSchnittstelle = QStringLiteral("Schnittstelle");
const QString kProtokoll = QStringLiteral("Protokoll");
const QString kKermit = QStringLiteral("Protokoll-Kermit");
const QString kSonstiges = QStringLiteral("Sonstiges");
const QString kUeberwachung = QStringLiteral("Ueberwachung");
const QString kEditor = QStringLiteral("Editor");

// Read with this default, a marker key that is missing gets its built-in text,
// while a key that is present but empty stays empty.
const QString kKeinText = QStringLiteral("KEIN-TEXT-1");

// The int limits are held as qint64 because leseZahl compares and returns in 64 bits; they are the
// range of a number key that names none.
constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();
// Timers take milliseconds in an int.
constexpr qint64 kSekundenMax = kIntMax / 1000;
// Interval EmpfangsEndeIntervallMs returns for the setting 0, in place of a zero interval.
constexpr int kStilleOhneEndeMs = 60000;
constexpr int kPortMax = 65535;

// Keys that no entry of the key list reads or writes. SchreibeMaschinenEinstellungen deletes them,
// so a file that still holds them loses them at the next write.
const QString kPasswortSchluessel[] = {QStringLiteral("Standard Zahl1"), QStringLiteral("Standard Zahl2"),
                                       QStringLiteral("Standard Zahl3")};

// Reads the keys into the references; what a reference holds on entry is
// only used where the key list passes it as the default.
class Leser {
public:
  // Both arguments are kept as references, so the ini and the message list must outlive the
  // reader.
  Leser(const TMemIniFile& ini, QStringList& fehler) : m_ini(ini), m_fehler(fehler) {}

  // Unlike the number keys, a switch is read without a check of its text here and adds no message.
  void Bool(const QString& abschnitt, const char* name, bool& ziel, bool vorgabe) {
    ziel = m_ini.ReadBool(abschnitt, schluessel(name), vorgabe);
  }

  // T follows from the field. The cast does not check anything, so min, max and vorgabe must fit
  // the type of the field.
  template <typename T>
  void Zahl(const QString& abschnitt, const char* name, T& ziel, qint64 vorgabe, qint64 min = kIntMin,
            qint64 max = kIntMax) {
    ziel = static_cast<T>(leseZahl(abschnitt, name, vorgabe, min, max));
  }

  // An ordinal without meaning for its type is refused like a number out of range.
  template <typename E>
  void Ordinal(const QString& abschnitt, const char* name, E& ziel, E vorgabe, E letzter) {
    // The accepted range runs from 0 to letzter, so letzter has to be the highest enumerator; one
    // added behind it would be refused until the key list names it.
    ziel = static_cast<E>(leseZahl(abschnitt, name, int(vorgabe), 0, int(letzter)));
  }

  // 0 means "on".
  void BoolUmgekehrt(const QString& abschnitt, const char* name, bool& ziel, bool vorgabe) {
    // The default is inverted as well: false becomes 1, which compares unequal to 0 and gives
    // false again. Any number other than 0 reads as false.
    ziel = m_ini.ReadInteger(abschnitt, schluessel(name), vorgabe ? 0 : 1) == 0;
  }

  // Takes the text as it stands, without decoding control characters. The result is returned so
  // that it can serve as the default of a later key, as DatenEXT does for DatenEXTSichern.
  QString Text(const QString& abschnitt, const char* name, QString& ziel, const QString& vorgabe) {
    ziel = m_ini.ReadString(abschnitt, schluessel(name), vorgabe);
    return ziel;
  }

  // The default is encoded first because the result of ReadString is decoded in either case;
  // stored text and default thus take the same way.
  void Lehr(const QString& abschnitt, const char* name, QString& ziel, const QString& vorgabe) {
    ziel = GebeIniTextmitLehrzeichen(m_ini.ReadString(abschnitt, schluessel(name), ErstelleIniTextmitLehrzeichen(vorgabe)));
  }

  // The built-in text goes into the field as passed, without the decoding that stored text gets. A
  // stored text that decodes to kKeinText is treated like a missing key.
  void Marke(const QString& abschnitt, const char* name, QString& ziel, const QString& eingebaut) {
    ziel = GebeIniTextmitLehrzeichen(m_ini.ReadString(abschnitt, schluessel(name), kKeinText));
    if (ziel == kKeinText) ziel = eingebaut;
  }

  // Returns the stored form, for a key whose default is this one.
  QString Pfad(const QString& abschnitt, const char* name, QString& ziel, QString* sicherung, const QString& vorgabe,
               bool /*ausSicherung*/) {
    // For DokuPfad, vorgabe and ziel are the same string. Reading into roh first uses the default
    // before ziel is overwritten.
    const QString roh = m_ini.ReadString(abschnitt, schluessel(name), vorgabe);
    ziel = ErstelleDatenPfad(roh);
    // The copy is what the Schreiber stores for keys with ausSicherung, so it must start out equal
    // to the folder just read.
    if (sicherung) *sicherung = ziel;
    return roh;
  }

  // A filter without search text is never active, whatever the file says. The search text must
  // therefore have been read before this call.
  void Filter(const QString& abschnitt, const char* name, bool& aktiv, const QString& suchen) {
    aktiv = m_ini.ReadBool(abschnitt, schluessel(name), false) && !suchen.isEmpty();
  }

  // A port number kept as the text it was stored as.
  void Port(const QString& abschnitt, const char* name, QString& ziel, const QString& vorgabe) {
    ziel = m_ini.ReadString(abschnitt, schluessel(name), vorgabe);
    int wert = 0;
    // Blank text is accepted and kept, and so is any number from 0 to 65535. DelphiTextZuInt has
    // to come before the comparisons because it supplies wert.
    if (ziel.trimmed().isEmpty() || (DelphiTextZuInt(ziel, wert) && wert >= 0 && wert <= kPortMax)) return;
    // The message quotes the refused text, so it has to be made before ziel takes the default.
    melde(abschnitt, name, ziel, vorgabe);
    ziel = vorgabe;
  }

private:
  // Some key names contain umlauts or a sharp s, so the bytes are decoded as UTF-8; the narrow
  // literals have to be compiled in that encoding for the keys to match.
  static QString schluessel(const char* name) { return QString::fromUtf8(name); }

  // Reads the key as text rather than as an integer, which lets it tell a missing value from a
  // wrong one. The default itself is not checked against min and max.
  qint64 leseZahl(const QString& abschnitt, const char* name, qint64 vorgabe, qint64 min, qint64 max) {
    const QString text = m_ini.ReadString(abschnitt, schluessel(name), QString());
    // A missing or empty key takes the default without a word; text that is
    // no number, or one beyond any int, is as wrong as one out of range.
    if (text.trimmed().isEmpty()) return vorgabe;
    int wert = 0;
    // Example: Schreib-Zeit allows 0 to 65535, so "70000" converts but exceeds max; it is reported
    // and 1000 is returned, or 2000 for a background channel.
    if (!DelphiTextZuInt(text, wert) || wert < min || wert > max) {
      melde(abschnitt, name, text, QString::number(vorgabe));
      return vorgabe;
    }
    return wert;
  }

  // Builds one line per refused value, for example: [Schnittstelle] Schreib-Zeit: ungültiger Wert
  // "70000", es gilt 1000. The order of the lines is that of the key list.
  void melde(const QString& abschnitt, const char* name, const QString& text, const QString& vorgabe) {
    m_fehler.append(QStringLiteral("[") + abschnitt + QStringLiteral("] ") + schluessel(name) +
                    QStringLiteral(": ung\u00fcltiger Wert \"") + text + QStringLiteral("\", es gilt ") + vorgabe);
  }

  const TMemIniFile& m_ini;
  QStringList& m_fehler;
};

// Counterpart of Leser with the same method names and argument order, so that JederSchluessel
// compiles with either. Defaults and limits are accepted only for that reason and are ignored.
class Schreiber {
public:
  explicit Schreiber(TMemIniFile& ini) : m_ini(ini) {}

  void Bool(const QString& abschnitt, const char* name, const bool& wert, bool) {
    m_ini.WriteBool(abschnitt, schluessel(name), wert);
  }
  // Stores the number without a range check; a value outside the limits in the key list is written
  // here but refused at the next read.
  template <typename T>
  void Zahl(const QString& abschnitt, const char* name, const T& wert, qint64, qint64 = 0, qint64 = 0) {
    m_ini.WriteString(abschnitt, schluessel(name), QString::number(wert));
  }
  template <typename E>
  void Ordinal(const QString& abschnitt, const char* name, const E& wert, E, E) {
    m_ini.WriteInteger(abschnitt, schluessel(name), int(wert));
  }
  // Must stay the mirror image of the reader: true is stored as 0 and false as 1.
  void BoolUmgekehrt(const QString& abschnitt, const char* name, const bool& wert, bool) {
    m_ini.WriteInteger(abschnitt, schluessel(name), wert ? 0 : 1);
  }
  // The return value only feeds the default of a later key, which the writer ignores.
  QString Text(const QString& abschnitt, const char* name, const QString& wert, const QString&) {
    m_ini.WriteString(abschnitt, schluessel(name), wert);
    return wert;
  }
  void Lehr(const QString& abschnitt, const char* name, const QString& wert, const QString&) {
    m_ini.WriteString(abschnitt, schluessel(name), ErstelleIniTextmitLehrzeichen(wert));
  }
  // Writes even an empty marker, so the key exists and the reader does not put the built-in text
  // in its place.
  void Marke(const QString& abschnitt, const char* name, const QString& wert, const QString&) {
    Lehr(abschnitt, name, wert, {});
  }
  // With ausSicherung the copy in sicherung is stored instead of the current folder, so a change
  // made only to the current folder does not reach the file. A folder meant to last must be set in
  // both. Without it, the current folder is stored.
  QString Pfad(const QString& abschnitt, const char* name, const QString& wert, const QString* sicherung,
               const QString&, bool ausSicherung) {
    m_ini.WriteString(abschnitt, schluessel(name),
                      ErstelleKurzenDatenPfad(ausSicherung && sicherung ? *sicherung : wert));
    return {};
  }
  void Port(const QString& abschnitt, const char* name, const QString& wert, const QString&) {
    m_ini.WriteString(abschnitt, schluessel(name), wert);
  }
  // Applies the same rule as the reader: with an empty search text the switch is stored as off.
  void Filter(const QString& abschnitt, const char* name, const bool& aktiv, const QString& suchen) {
    m_ini.WriteBool(abschnitt, schluessel(name), aktiv && !suchen.isEmpty());
  }

private:
  static QString schluessel(const char* name) { return QString::fromUtf8(name); }
  TMemIniFile& m_ini;
};

// Every key once, in the order of a new file. E is MachineSettings or its const
// form; the reader gets references to fill, the writer references to store.
// Kanal: the defaults a background channel reads with where they differ.
template <typename V, typename E>
void JederSchluessel(V& v, E& e, bool Kanal = false) {
  // auto& takes over the constness of e, which gives the reader writable fields and the writer
  // const ones from the same lines.
  auto& u = e.U;
  auto& f = e.F;
  auto& p = e.P;
  auto& c = e.C;
  const QString& S = kSchnittstelle;
  v.Bool(S, "SchnittstelleAutoVerbinden", f.SchnittstelleAutoVerbinden, true);
  v.Ordinal(S, "AktSchnittstType", p.SchnittstType, stCOMRS232, stTCPIP);
  // A plain number rather than an enum, so the limits 0 to 2 stand here by hand.
  v.Zahl(S, "AktTCPProdokollType", f.AktTCPProdokollType, 0, 0, 2);
  v.Port(S, "LokalerHostPort", f.LokalerHostPort, QStringLiteral("1470"));
  v.Port(S, "RemoteHostPort", f.RemoteHostPort, QStringLiteral("1470"));
  v.Text(S, "RemoteHostIPName", f.RemoteHostIPName, QStringLiteral("192.168.0.1"));
  v.Zahl(S, "TCPIPSendeBlocklaenge", f.TCPIPSendeBlocklaenge, 128);
  v.Zahl(S, "TCPClientTimeout", f.TCPClientTimeout, 0);
  v.Zahl(S, "TCPClientReconectDelay", f.TCPClientReconectDelay, 60);
  v.Zahl(S, "TCPClientConnectTest", f.TCPClientConnectTest, 10);
  v.Bool(S, "TCPIPBaudrateEmulieren", f.TCPIPBaudrateEmulieren, false);
  v.Text(S, "COM-Port", p.PortName, QStringLiteral("\\\\.\\COM1"));
  v.Zahl(S, "Baud-Rate", p.BaudRateValue, 9600, 0);
  v.Ordinal(S, "Daten-Bits", p.DataBits, db8BITS, db8BITS);
  v.Ordinal(S, "Parity", p.Parity, ptNONE, ptSPACE);
  v.Ordinal(S, "Stop-Bits", p.StopBits, sb1BITS, sb2BITS);
  // A background channel without these two keys gets no hardware handshake but XON/XOFF, the
  // reverse of the normal defaults. A valid stored value wins in both cases.
  v.Ordinal(S, "Hardware-Flu\u00df", p.HwFlow, Kanal ? hfNONE : hfRTSCTS, hfRTSCTS);
  v.Ordinal(S, "Software-Flu\u00df", p.SwFlow, Kanal ? sfXONXOFF : sfNONE, sfXONXOFF);
  // The key holds the inverted value: 0 switches DTR on, and a missing key leaves it off.
  v.BoolUmgekehrt(S, "DTR", p.EnableDTROnOpen, false);
  v.Zahl(S, "Lese-Buffer", p.InBufSize, 2048, 0);
  v.Zahl(S, "Schreib-Buffer", p.OutBufSize, 2048, 0);
  v.Zahl(S, "Lese-Zeit", p.InputTimeout, Kanal ? 1000 : 500, 0);
  v.Zahl(S, "Schreib-Zeit", p.OutputTimeout, Kanal ? 2000 : 1000, 0, 65535);
  v.Zahl(S, "LS-Verz\u00f6gerung", p.PollingDelay, 200, 0, 65535);
  v.Zahl(S, "Verbindung-Suchen-Typ", u.VerbindungSuchenTyp, 0);

  v.Ordinal(kProtokoll, "ProtokollMode", p.ProtokollMode, pkmNone, pkmBLOCK_H);
  v.Bool(kProtokoll, "LSV2BlockEndeMitZeilenende", p.LSV2BlockEndeMitZeilenende, true);

  // No defaults of their own: a file without them keeps the values read before.
  const QString& K = kKermit;
  // Since the field's present value is the default, a refused Kermit number also leaves the field
  // as it was and the message names that value. The default is passed by value, so writing the
  // field cannot alter it.
  v.Ordinal(K, "KermitBlockCheck", p.KermitBlockCheck, p.KermitBlockCheck, kbc3ByteCRC);
  v.Zahl(K, "RetryLimitSend", p.KermitRetryLimitSend, p.KermitRetryLimitSend);
  v.Bool(K, "AttribSR", p.KermitAttribSR, p.KermitAttribSR);
  // Both character codes are limited to one byte because SetzePortWerte narrows them to quint8.
  v.Zahl(K, "CtrlZeichen", p.KermitCtrlZeichen, p.KermitCtrlZeichen, 0, 255);
  v.Zahl(K, "WdhlZeichen", p.KermitWdhlZeichen, p.KermitWdhlZeichen, 0, 255);
  v.Zahl(K, "PacketSizeSend", p.KermitPacketSizeSend, p.KermitPacketSizeSend);
  v.Zahl(K, "PacketSizeReceive", p.KermitPacketSizeReceive, p.KermitPacketSizeReceive);
  v.Zahl(K, "TimeoutSend", p.KermitTimeoutSend, p.KermitTimeoutSend);
  v.Zahl(K, "TimeoutReceive", p.KermitTimeoutReceive, p.KermitTimeoutReceive);
  v.Zahl(K, "StartBlockSend", p.KermitStartBlockSend, p.KermitStartBlockSend);
  v.Zahl(K, "StartBlockReceive", p.KermitStartBlockReceive, p.KermitStartBlockReceive);
  v.Zahl(K, "EndBlockSend", p.KermitEndBlockSend, p.KermitEndBlockSend);
  v.Zahl(K, "EndBlockReceive", p.KermitEndBlockReceive, p.KermitEndBlockReceive);
  v.Zahl(K, "PaddingValueSend", p.KermitPaddingValueSend, p.KermitPaddingValueSend);
  v.Zahl(K, "PaddingValueReceive", p.KermitPaddingValueReceive, p.KermitPaddingValueReceive);
  v.Zahl(K, "PaddingCountSend", p.KermitPaddingCountSend, p.KermitPaddingCountSend);
  v.Zahl(K, "PaddingCountReceive", p.KermitPaddingCountReceive, p.KermitPaddingCountReceive);

  const QString& O = kSonstiges;
  // The upper limit keeps the product in EmpfangsEndeIntervallMs within an int. A file may hold 0,
  // which selects the fixed interval there.
  v.Zahl(O, "AutoEmpfangsEnde", u.AutoEmpfEnde, 5, 0, kSekundenMax);
  v.Zahl(O, "WarteZeitVorSenden", u.WarteZeitVorSenden, 0);
  v.Zahl(O, "SendeVerzoegerung", u.SendeVerzoegerung, 0);
  v.Zahl(O, "EmpfangVerzoegerung", u.EmpfangVerzoegerung, 0);
  // Only a channel has a default of its own, 3; otherwise a missing or refused value keeps what
  // the settings held before.
  v.Zahl(O, "CTSSendeTimeout", u.CTSSendeTimeout, Kanal ? 3 : u.CTSSendeTimeout, 0, kSekundenMax);
  v.Bool(O, "SchnittstellenFehlerMelden", u.SchnittstellenFehlerMelden, true);
  v.Bool(O, "SendenInBufferLoeschen", u.SendenInBufferLoeschen, false);
  v.Bool(O, "EmpfangenInBufferLoeschen", u.EmpfangenInBufferLoeschen, true);
  // These three go through Text and not Lehr, so the field keeps the notation of the file and
  // whoever uses it has to decode it.
  v.Text(O, "EmpfangAbschlusszeichen", u.EmpfAbschlussZ, QString());
  v.Text(O, "SendeAbschlusszeichen", u.SendAbschlussZ, QString());
  v.Text(O, "SendeBeginnzeichen", u.SendBeginnZ, QString());
  v.Zahl(O, "EmpfDatenVerwerfenByte", u.EmpfDatenVerwerfenByte, 5);
  v.Lehr(O, "BeimEmpfVon", u.BeimEmpfVon, QString());
  v.Lehr(O, "BeimEmpfVonSendenVon", u.BeimEmpfVonSendenVon, QString());
  v.Bool(O, "EmpfangAbschlusszeichenEntfernen", u.EmpfAbschlussZEntf, true);
  v.Zahl(O, "EmpfangKonvertierenTyp", f.EmpfangKonvertierenTyp, -1);
  v.Zahl(O, "SendenKonvertierenTyp", f.SendenKonvertierenTyp, -1);
  v.Zahl(O, "EditorVergleichKonvertierenTyp", f.EditorVergleichKonvertierenTyp, -1);
  // The stored form is passed on as the default of DatenPfad-S, so this key must be handled first.
  // With "Teile" here and no DatenPfad-S, the reader resolves the same "Teile" for both folders.
  const QString datenPfad =
      v.Pfad(O, "DatenPfad", f.DatenPfadO, &f.DatenPfadOSave, QStringLiteral("CNC-Dateien"), true);
  v.Pfad(O, "DatenPfad-S", f.DatenPfadS, &f.DatenPfadSSave, datenPfad, true);
  // Without the key, the folder already in the settings is kept, passed once more through
  // ErstelleDatenPfad; if it is empty, the program folder results.
  v.Pfad(O, "DokuPfad", f.DokuPfad, &f.DokuPfadSave, f.DokuPfad, true);
  // Read before DatenEXTSichern, whose default it is: a file with only DatenEXT set to .NC loads
  // and saves with .NC.
  const QString datenExt = v.Text(O, "DatenEXT", f.DatenEXTLaden, QStringLiteral(".CNC"));
  v.Text(O, "DatenEXTSichern", f.DatenEXTSichern, datenExt);
  v.Text(O, "DatenEXTKopie", f.DatenEXTKopie, QStringLiteral(".BAK"));
  v.Text(O, "DatenEXTBem", f.DatenEXTBem, QStringLiteral(".BEM"));
  v.Bool(O, "NullZeichenEmpfEntfernen", u.NullZeichenEmpfEntfernen, false);
  v.Bool(O, "NullZeichenSendEntfernen", u.NullZeichenSendEntfernen, false);
  v.Bool(O, "ZeichenSendEndeIgnorieren", u.ZeichenSendEndeIgnorieren, true);
  v.Bool(O, "MehrfachauswahlBeimSenden", u.MehrfachauswahlBeimSenden, false);
  v.Bool(O, "ChecksummeDeckelDialog11", u.ChecksummeDeckelDialog11, false);
  v.Zahl(O, "WartezeitMehrfachSenden", u.WartezeitMehrfachSenden, 0);
  v.Bool(O, "MehrfacherkennungBeimEmpf", u.MehrfacherkennungBeimEmpf, false);
  v.Zahl(O, "MehrfacherkennungProgrammBeginZeichen", u.MehrfacherkennungProgrammBeginZeichen, 0, 0, kIntMax);
  v.Lehr(O, "MehrfacherkennungProgrammEnde", u.MehrfacherkennungProgrammEnde, QString());
  v.Lehr(O, "MehrfacherkennungProgrammEnde2", u.MehrfacherkennungProgrammEnde2, QString());
  v.Bool(O, "AutoDateiname", f.AutoDateiname, true);
  v.Bool(O, "AutoSichernRueckfrage", f.AutoSichernRueckfrage, false);
  v.Bool(O, "Sicherung-Datei-Erstellen", u.BAKDateiErstellen, false);
  v.Bool(O, "AutoHandSichern", u.AutoHandSichern, false);
  v.Bool(O, "PruefungDateinamEditor", u.PruefungDateinamEditor, true);
  v.Bool(O, "DateinameUZEntfernen", u.DateinameUZEntfernen, true);
  v.Lehr(O, "DateinameUZErsetzen", u.DateinameUZErsetzen, QStringLiteral("_"));
  v.Bool(O, "HurcoDateinameErmitteln", u.HurcoDateinameErmitteln, false);
  v.Bool(O, "HurcoVerzeichnisErmitteln", u.HurcoVerzeichnisErmitteln, false);
  v.Bool(O, "EmpfFensterZur\u00fccksetzen", f.EmpfFensterZuruecksetzen, false);
  v.Bool(O, "SendFensterZur\u00fccksetzen", f.SendFensterZuruecksetzen, false);
  // The key text differs in spelling from the field name. The text is what files contain, so it
  // has to stay even if the field is renamed.
  v.Lehr(O, "BeginVez", u.BeginVerz, QStringLiteral("WKS.DIR\\"));
  v.Lehr(O, "EndeVerz", u.EndeVerz, QStringLiteral(".WPD\\"));
  v.Lehr(O, "BeginName", u.BeginName, QStringLiteral("_N_"));
  v.Lehr(O, "BeginName2", u.BeginName2, QString());
  v.Lehr(O, "EndeName", u.EndeName, QStringLiteral("_MPF"));
  v.Lehr(O, "EndeName2", u.EndeName2, QString());
  v.Lehr(O, "DateinameModifizierung", u.DateinameModifizierung, QStringLiteral("(%DATEINAME%)"));
  v.Lehr(O, "SicherungskopieModifizierung", u.SicherungskopieModifizierung, QStringLiteral("(%DATEINAME%)"));
  v.Bool(O, "RemoteSenden", u.RemoteSenden, false);
  v.Zahl(O, "RemoteSendeVerz", u.RemoteSendeverz, 30);
  v.Lehr(O, "RemoteIdentifizierung", u.RemoteIdentifizierung, QStringLiteral(";DNC-REMOTEMODUS;"));
  // Marke instead of Lehr lets a present but empty key switch the marker text off, while a missing
  // key still gets the built-in one.
  v.Marke(O, "RemoteDateinameB", u.RemoteDateinameB, QStringLiteral(";DNC-DATEINAME "));
  v.Marke(O, "RemoteVerzeichnissB", u.RemoteVerzeichnisB, QStringLiteral(";DNC-DATEIVERZ "));
  v.Lehr(O, "RemoteDateinameE", u.RemoteDateinameE, QStringLiteral(";$0D$0A"));
  v.Lehr(O, "RemoteVerzeichnissE", u.RemoteVerzeichnisE, QStringLiteral(";$0D$0A"));
  v.Bool(O, "RemoteUnterVerz", u.RemoteUnterVerz, false);
  v.Lehr(O, "RemoteVerzeichnisSendenIdentifizierung", u.RemoteVerzeichnisSendenIdentifizierung,
         QStringLiteral(";DNC-VERZ-SENDEN-JA;"));
  v.Marke(O, "RemoteVerzeichnisSendenVorDateiname", u.RemoteVerzeichnisSendenVorDateiname, QStringLiteral("$0D$0A; "));
  v.Marke(O, "RemoteVerzeichnisSendenNachDateiname", u.RemoteVerzeichnisSendenNachDateiname, QStringLiteral(" ;"));
  v.Bool(O, "RemoteVerzeichnisSendenBemerkung", u.RemoteVerzeichnisSendenBemerkung, false);
  v.Zahl(O, "RemoteVerzeichnisSendenMaxZeilen", u.RemoteVerzeichnisSendenMaxZeilen, 0);
  v.Zahl(O, "RemoteVerzeichnisSendenMaxZeichen", u.RemoteVerzeichnisSendenMaxZeichen, 0);
  v.Bool(O, "RemoteStatusProgrammF", u.RemoteStatusProgrammF, false);
  v.Bool(O, "RemoteStatusProgrammOK", u.RemoteStatusProgrammOK, false);
  v.Lehr(O, "RemoteStatusProgrammText", u.RemoteStatusProgrammText,
         QStringLiteral("%9999 $0D$0A;DNC-STATUS-EMPFANG;$0D$0A;(%DNC-STATUS%);$0D$0AM30$0D$0A"));
  v.Zahl(O, "AnzahlSpaltenSenden", f.AnzahlSpaltenSend, 0);
  v.Zahl(O, "AnzahlSpaltenSichern", f.AnzahlSpaltenSich, 0);
  v.Bool(O, "FehlerNurInLogfile", f.FehlerNurInLogfile, false);
  v.Bool(O, "ZeilenumbruchE", c.ZeilenumbruchE, false);
  v.Bool(O, "ZeilenumbruchS", c.ZeilenumbruchS, false);
  v.Bool(O, "ZeilenumbruchL", c.ZeilenumbruchL, false);
  v.Zahl(O, "AnsichtsformE", c.AnsichtsformE, 0);
  v.Zahl(O, "AnsichtsformS", c.AnsichtsformS, 0);
  v.Bool(O, "Auto-Laden", c.AutoLaden, true);
  v.Zahl(O, "Dateiliste-Sortierung", c.DateilisteSortierung, 0);
  v.Lehr(O, "FilterSendenSuchen", u.FilterSendenSuchen, QString());
  v.Lehr(O, "FilterSendenErsetzen", u.FilterSendenErsetzen, QString());
  v.Lehr(O, "FilterEmpfangSuchen", u.FilterEmpfangSuchen, QString());
  v.Lehr(O, "FilterEmpfangErsetzen", u.FilterEmpfangErsetzen, QString());
  v.Lehr(O, "FilterDateinameRemoteSuchen", u.FilterDateinameRemoteSuchen, QString());
  v.Lehr(O, "FilterDateinameRemoteErsetzen", u.FilterDateinameRemoteErsetzen, QString());
  // The three switches have to stay below their search texts. Placed earlier, the reader would
  // test the text from before this read and could turn a valid filter off.
  v.Filter(O, "FilterSendenAktiv", u.FilterSendenAktiv, u.FilterSendenSuchen);
  v.Filter(O, "FilterEmpfangAktiv", u.FilterEmpfangAktiv, u.FilterEmpfangSuchen);
  v.Filter(O, "FilterDateinameRemoteAktiv", u.FilterDateinameRemoteAktiv, u.FilterDateinameRemoteSuchen);
  v.Marke(O, "RemoteDateinameBE", u.RemoteDateinameBE, QStringLiteral(";DNC-DATEINAME-E "));
  v.Marke(O, "RemoteVerzeichnissBE", u.RemoteVerzeichnisBE, QStringLiteral(";DNC-DATEIVERZ-E "));
  v.Lehr(O, "RemoteDateinameEE", u.RemoteDateinameEE, QStringLiteral(";$0D$0A"));
  v.Lehr(O, "RemoteVerzeichnissEE", u.RemoteVerzeichnisEE, QStringLiteral(";$0D$0A"));
  v.Bool(O, "RemoteSendeVerzeichnis14", u.RemoteSendeVerzeichnis14, false);
  v.Bool(O, "RemoteEmpfangVerzeichnis14", u.RemoteEmpfangVerzeichnis14, false);
  v.Lehr(O, "FilterDateinameRemoteSuchenE", u.FilterDateinameRemoteSuchenE, QString());
  v.Lehr(O, "FilterDateinameRemoteErsetzenE", u.FilterDateinameRemoteErsetzenE, QString());
  // Depends on FilterDateinameRemoteSuchenE, read just above, in the same way as the other filter
  // switches.
  v.Filter(O, "FilterDateinameRemoteAktivE", u.FilterDateinameRemoteAktivE, u.FilterDateinameRemoteSuchenE);
  v.Text(O, "RemoteEmpfangsVerzeichnis1", u.RemoteEmpfangsVerzeichnis1, QString());
  v.Text(O, "RemoteEmpfangsVerzeichnis2", u.RemoteEmpfangsVerzeichnis2, QString());
  v.Text(O, "RemoteEmpfangsVerzeichnis3", u.RemoteEmpfangsVerzeichnis3, QString());
  v.Text(O, "RemoteEmpfangsVerzeichnis4", u.RemoteEmpfangsVerzeichnis4, QString());
  v.Text(O, "RemoteSendeVerzeichnis1", u.RemoteSendeVerzeichnis1, QString());
  v.Text(O, "RemoteSendeVerzeichnis2", u.RemoteSendeVerzeichnis2, QString());
  v.Text(O, "RemoteSendeVerzeichnis3", u.RemoteSendeVerzeichnis3, QString());
  v.Text(O, "RemoteSendeVerzeichnis4", u.RemoteSendeVerzeichnis4, QString());
  v.Bool(O, "DatenFarbigF", c.DatenFarbigF, true);

  const QString& W = kUeberwachung;
  v.Bool(W, "OrdnerUeberwAktiv", f.OrdnerUeberwAktiv, false);
  // Both monitoring folders pass false, so the writer stores the current folder and not the copy.
  // Without the key, the empty default resolves to the program folder.
  v.Pfad(W, "OrdnerUeberwUPfad", f.OrdnerUeberwUPfad, &f.OrdnerUeberwUPfadSave, QString(), false);
  v.Pfad(W, "OrdnerUeberwVPfad", f.OrdnerUeberwVPfad, &f.OrdnerUeberwVPfadSave, QString(), false);
  v.Zahl(W, "OrdnerUeberwAlleXSec", f.OrdnerUeberwAlleXSec, 30);
  v.Zahl(W, "OrdnerUeberwDann", f.OrdnerUeberwDann, -1);
  v.Zahl(W, "OrdnerUeberwDanach", f.OrdnerUeberwDanach, -1);

  const QString& D = kEditor;
  v.Lehr(D, "Nummerierung", c.Nummerierung, QStringLiteral("N XXX "));
  v.Bool(D, "Nummerierung alle", c.NummerierungAlle, true);
  // Kept as text, so an entry that is not a number is neither refused nor reported here.
  v.Text(D, "Schrittweite", c.Schrittweite, QStringLiteral("5"));
  // Text leaves the $0D$0A notation undecoded in the field, for the default as well as for a
  // stored value.
  v.Text(D, "Zeilenende", u.ZeilenEnde, QStringLiteral("$0D$0A"));
  v.Text(D, "Kommentar", c.Kommentar, QStringLiteral("(;/"));
  v.Bool(D, "Grossschreibung", c.Grossschreibung, true);
  v.Bool(D, "Umlaute-ersetzen", c.UmlauteErsetzen, true);
  v.Bool(D, "Farbig", c.Farbig, true);
  v.Bool(D, "KommaGleichPunkt", c.KommaGleichPunkt, true);
  v.Zahl(D, "Einfuegemodus-Funktion", c.EinfuegemodusFunktion, 0);
}
} // namespace

// Fills e completely even when values are refused; the returned messages tell which ones fell back
// to a default. An empty list means that no number, ordinal or port was refused. Switches and
// other texts are not checked, so they never appear in it.
QStringList LeseMaschinenEinstellungen(const TMemIniFile& ini, MachineSettings& e, bool Kanal) {
  QStringList fehler;
  Leser leser(ini, fehler);
  JederSchluessel(leser, e, Kanal);
  return fehler;
}

// Passes no Kanal because it only selects defaults, which the writer ignores. Keys outside the
// list are left alone, apart from those in kPasswortSchluessel.
void SchreibeMaschinenEinstellungen(TMemIniFile& ini, const MachineSettings& e) {
  Schreiber schreiber(ini);
  JederSchluessel(schreiber, e);
  for (const QString& s : kPasswortSchluessel) ini.DeleteKey(kSonstiges, s);
}

// Takes a snapshot of the driver's values that SetzePortWerte can put back. A new port value needs
// a line in both functions, and one in JederSchluessel if it is to be stored.
MaschinenPortWerte LesePortWerte(const TCommPortDriver& t) {
  MaschinenPortWerte p;
  p.SchnittstType = t.SchnittstType();
  p.PortName = t.PortName();
  p.BaudRateValue = t.BaudRateValue();
  p.DataBits = t.DataBits();
  p.Parity = t.Parity();
  p.StopBits = t.StopBits();
  p.HwFlow = t.HwFlow();
  p.SwFlow = t.SwFlow();
  p.EnableDTROnOpen = t.EnableDTROnOpen();
  p.InBufSize = t.InBufSize();
  p.OutBufSize = t.OutBufSize();
  p.InputTimeout = t.InputTimeout();
  p.OutputTimeout = t.OutputTimeout();
  p.PollingDelay = t.PollingDelay();
  p.ProtokollMode = t.ProtokollMode();
  p.LSV2BlockEndeMitZeilenende = t.LSV2BlockEndeMitZeilenende;
  p.KermitBlockCheck = t.KermitBlockCheck;
  p.KermitRetryLimitSend = t.KermitRetryLimitSend;
  p.KermitAttribSR = t.KermitAttribSR;
  p.KermitCtrlZeichen = t.KermitCtrlZeichen;
  p.KermitWdhlZeichen = t.KermitWdhlZeichen;
  p.KermitPacketSizeSend = t.KermitPacketSizeSend;
  p.KermitPacketSizeReceive = t.KermitPacketSizeReceive;
  p.KermitTimeoutSend = t.KermitTimeoutSend;
  p.KermitTimeoutReceive = t.KermitTimeoutReceive;
  p.KermitStartBlockSend = t.KermitStartBlockSend;
  p.KermitStartBlockReceive = t.KermitStartBlockReceive;
  p.KermitEndBlockSend = t.KermitEndBlockSend;
  p.KermitEndBlockReceive = t.KermitEndBlockReceive;
  p.KermitPaddingValueSend = t.KermitPaddingValueSend;
  p.KermitPaddingValueReceive = t.KermitPaddingValueReceive;
  p.KermitPaddingCountSend = t.KermitPaddingCountSend;
  p.KermitPaddingCountReceive = t.KermitPaddingCountReceive;
  return p;
}

// Passes the values on without a range check; for values from a file, the limits in the key list
// have already been applied.
void SetzePortWerte(TCommPortDriver& t, const MaschinenPortWerte& p) {
  t.SetSchnittstType(p.SchnittstType);
  t.SetPortName(p.PortName);
  t.SetBaudRateValue(p.BaudRateValue);
  t.SetDataBits(p.DataBits);
  t.SetParity(p.Parity);
  t.SetStopBits(p.StopBits);
  t.SetHwFlow(p.HwFlow);
  t.SetSwFlow(p.SwFlow);
  t.SetEnableDTROnOpen(p.EnableDTROnOpen);
  t.SetInBufSize(p.InBufSize);
  t.SetOutBufSize(p.OutBufSize);
  t.SetInputTimeout(p.InputTimeout);
  t.SetOutputTimeout(p.OutputTimeout);
  t.SetPollingDelay(p.PollingDelay);
  t.SetProtokollMode(p.ProtokollMode);
  t.LSV2BlockEndeMitZeilenende = p.LSV2BlockEndeMitZeilenende;
  t.KermitBlockCheck = p.KermitBlockCheck;
  t.KermitRetryLimitSend = p.KermitRetryLimitSend;
  t.KermitAttribSR = p.KermitAttribSR;
  // The cast keeps only the low byte, so 256 would become 0. The reader's limit of 255 prevents
  // that for stored values.
  t.KermitCtrlZeichen = quint8(p.KermitCtrlZeichen);
  t.KermitWdhlZeichen = quint8(p.KermitWdhlZeichen);
  t.KermitPacketSizeSend = p.KermitPacketSizeSend;
  t.KermitPacketSizeReceive = p.KermitPacketSizeReceive;
  t.KermitTimeoutSend = p.KermitTimeoutSend;
  t.KermitTimeoutReceive = p.KermitTimeoutReceive;
  t.KermitStartBlockSend = p.KermitStartBlockSend;
  t.KermitStartBlockReceive = p.KermitStartBlockReceive;
  t.KermitEndBlockSend = p.KermitEndBlockSend;
  t.KermitEndBlockReceive = p.KermitEndBlockReceive;
  t.KermitPaddingValueSend = p.KermitPaddingValueSend;
  t.KermitPaddingValueReceive = p.KermitPaddingValueReceive;
  t.KermitPaddingCountSend = p.KermitPaddingCountSend;
  t.KermitPaddingCountReceive = p.KermitPaddingCountReceive;
}

// Converts seconds to milliseconds: 5 gives 5000, while 0 gives 60000. The largest value the
// reader accepts, 2147483, gives 2147483000 and still fits an int; a larger one would overflow.
int EmpfangsEndeIntervallMs(int AutoEmpfEnde) { return AutoEmpfEnde == 0 ? kStilleOhneEndeMs : AutoEmpfEnde * 1000; }

// The configured extension only decides whether DateinameOhneExt is called; it is not passed on,
// so .NC and .CNC lead to the same result. Empty or a lone dot counts as no extension and leaves
// the name unchanged.
QString DateinameOhneExtSichern(const QString& DateiName, const QString& DatenEXTSichern) {
  if (DatenEXTSichern.isEmpty() || DatenEXTSichern == QLatin1String(".")) return DateiName;
  return DateinameOhneExt(DateiName, false);
}
