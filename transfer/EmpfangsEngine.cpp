#include "transfer/EmpfangsEngine.h"

#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/DanebenFreigeben.h"
#include "platform/Uhr.h"

#include <QElapsedTimer>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace {
constexpr char16_t kXON = 0x11;
constexpr char16_t kXOFF = 0x13;
const QString kFehler122 = QStringLiteral("Fehler (122) Empfang");
const QString kFehler102 = QStringLiteral("Fehler (102) Empfang");
const QString kAllgemein = QStringLiteral(" Allgemeiner Fehler beim Empfang!");
const QString kNichtBereit = QStringLiteral("nicht bereit (empfange zurzeit)");

// While packets stream in, the thread's messages are processed at most this
// often: processing them after each packet laid out and painted the send
// status twice a packet, most of what a fast reception cost the window. The
// clock is the thread's, shared by all engines, as the messages are.
constexpr qint64 kFlussNachrichtenMs = 50;

bool nachrichtenFaellig() {
  static QElapsedTimer seit;
  if (seit.isValid() && seit.elapsed() < kFlussNachrichtenMs) return false;
  seit.start();
  return true;
}

QString ausnahmeText(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  return QStringLiteral("Unbekannte Ausnahme");
}
} // namespace

TEmpfangsEngine::TEmpfangsEngine(TEmpfangsSenke& Senke, const MaschinenVariablen& Einstellungen,
                                 TCommPortDriver& CpDrv, QTimer* Timer1)
    : S(Senke), E(Einstellungen), Drv(CpDrv), m_timer1(Timer1),
      m_fortschritt([this](const QString& t) { ZeigeFortschritt(t); }) {}

void TEmpfangsEngine::ZeigeFortschritt(const QString& Text) {
  if (!KanalModus) S.SetzeEmpfangsStatus(Text);
  S.ZeigeInfoLabelMultiTaskStatus(4, Text);
}

void TEmpfangsEngine::Sperren() {
  if (m_gesperrt) return;
  m_gesperrt = true;
  S.SetzeEnabled(false);
}

void TEmpfangsEngine::Freigeben() {
  if (!m_gesperrt) return;
  m_gesperrt = false;
  S.SetzeEnabled(true);
}

void TEmpfangsEngine::AnforderungFreigeben() {
  if (!AnforderungsSperre) return;
  AnforderungsSperre = false;
  S.SetzeEnabled(true);
}

void TEmpfangsEngine::Schlafen(quint32 DataSize) {
  if (E.EmpfangVerzoegerung > 0) uhr().schlafe(int(qMin<qint64>(qint64(DataSize) * E.EmpfangVerzoegerung, INT_MAX)));
}

QString TEmpfangsEngine::FehlerListenText() const {
  QString t = QStringLiteral("Beim Empfang wurden folgende Fehler erkannt (Daten bitte pr\u00fcfen): \r\n\r\n");
  for (const QString& f : ReceiveDataErrorList) t += f + QStringLiteral("\r\n");
  return t;
}

void TEmpfangsEngine::MerkeFehler(const QString& Text) {
  if (!Text.isEmpty() && !ReceiveDataErrorList.contains(Text)) ReceiveDataErrorList.append(Text);
}

// The line ends of a block of a line protocol: NUL, LF and the configured
// line end. A lone CR is none (a comment may hold one) unless it is the
// configured line end. An empty block is an empty line.
TEmpfangsEngine::BlockZeilenenden TEmpfangsEngine::ZeilenendenImBlock(QStringView daten, QStringView ze) {
  BlockZeilenenden b;
  if (daten.isEmpty()) {
    b.hat = b.endet = true;
    return b;
  }
  for (qsizetype i = 0; i < daten.size(); ++i) {
    const QChar c = daten[i];
    qsizetype laenge = 0;
    if (!ze.isEmpty() && c == ze.front() && daten.sliced(i).startsWith(ze)) laenge = ze.size();
    else if (c == QChar(0) || c == u'\n') laenge = 1;
    if (laenge == 0) continue;
    const bool nul = laenge == 1 && c == QChar(0);
    b.text = b.text || !nul;
    if (!b.hat) {
      b.hat = true;
      b.nul = nul;
      b.folgtMehr = i + laenge < daten.size();
    }
    b.endet = i + laenge == daten.size();
    i += laenge - 1;
  }
  return b;
}

// The packet's characters after the per-mode filters, built in runs.
QString TEmpfangsEngine::PaketText(const char16_t* DataPtr, quint32 DataSize) {
  const TProtokollMode mode = Drv.ProtokollMode();
  const QString text = cp1252::ausLeitungsBytes(DataPtr, qsizetype(DataSize));
  const QStringView daten(text);
  if (mode == pkmLSV2_H || mode == pkmBLOCK_H) {
    // Every NUL is a line end. Whether the end of a block ends a line depends
    // on the machine: one that sends a line per block ends its lines nowhere
    // or at the end of a block, one that sends its file as a byte stream cut
    // into blocks of one size has lines (and line ends) across borders. Until
    // the blocks tell which (BlockGrenzenEntscheiden), the borders of blocks
    // without a line end are given one, to be taken back for a stream.
    const QString& ze = Drv.LSV2Zeilenende;
    if (!EmpfDatenAktiv) {
      m_zeilenendeOffen = false;
      m_textZeilen = false;
      m_grenzArt = TGrenzArt::Unentschieden;
      m_laufBloecke = 0;
    }
    const BlockZeilenenden b = ZeilenendenImBlock(daten, ze);
    m_textZeilen = m_textZeilen || b.text;
    // A reception's first packet goes into emptied data.
    const qsizetype basis = EmpfDatenAktiv ? EmpfDaten.size() : 0;
    BlockGrenzenEntscheiden(b, daten.size(), basis, ze);
    QString t;
    t.reserve(daten.size() + ze.size() * 2);
    if (m_zeilenendeOffen && m_grenzArt != TGrenzArt::Strom) t += ze;
    qsizetype lauf = 0;
    for (qsizetype i = 0; i < daten.size(); ++i) {
      if (daten[i] != QChar(0)) continue;
      t += daten.mid(lauf, i - lauf);
      t += ze;
      lauf = i + 1;
    }
    t += daten.mid(lauf);
    if (daten.isEmpty()) t += ze;  // an empty telegram is an empty line
    m_zeilenendeOffen = !b.endet;
    if (m_laufBloecke > 0) m_laufEnde = basis + t.size();
    return t;
  }
  if (!E.NullZeichenEmpfEntfernen || !daten.contains(QChar(0))) return text;
  QString t;
  t.reserve(daten.size());
  qsizetype lauf = 0;
  for (qsizetype i = 0; i < daten.size(); ++i) {
    if (daten[i] != QChar(0)) continue;
    t += daten.mid(lauf, i - lauf);
    lauf = i + 1;
  }
  t += daten.mid(lauf);
  return t;
}

// The first block with a line end after a run of blocks without one decides
// how the run's borders end: a stream is cut into blocks of one size, so its
// line ends fall anywhere in a block of that size, or in its shorter last
// block with more behind them; a NUL-ended machine continues a long line over
// blocks without NUL. A block of another size that ends with its only line
// end ("%" CR LF, a last line with its CR LF) closes a line per block, as
// does a run of blocks of varied size. The decision holds for the rest of
// the reception; a run is kept as its start, its block size and count only.
void TEmpfangsEngine::BlockGrenzenEntscheiden(const BlockZeilenenden& b, qsizetype groesse, qsizetype basis,
                                              const QString& ze) {
  if (m_grenzArt != TGrenzArt::Unentschieden) return;
  if (m_laufBloecke > 0 && basis != m_laufEnde) {
    // A packet of the run was not appended (an automatic answer): its borders stay as lines.
    m_grenzArt = TGrenzArt::Zeilen;
  } else if (!b.hat) {
    if (m_laufBloecke == 0) {
      m_laufAnfang = basis;
      m_laufGroesse = groesse;
    } else if (groesse != m_laufGroesse) {
      m_grenzArt = TGrenzArt::Zeilen;
    }
  } else if (m_laufBloecke == 0) {
    // A first block that is one line with its line end tells nothing yet.
    if (b.folgtMehr) m_grenzArt = TGrenzArt::Strom;
  } else if (b.folgtMehr || b.nul || groesse == m_laufGroesse) {
    m_grenzArt = TGrenzArt::Strom;
    LaufGrenzenZuruecknehmen(ze);
  } else {
    m_grenzArt = TGrenzArt::Zeilen;
  }
  if (m_grenzArt == TGrenzArt::Unentschieden && !b.hat) ++m_laufBloecke;
  else m_laufBloecke = 0;
}

// The run lies at its start as blocks of its size with a line end between
// each two: one pass moves the blocks together.
void TEmpfangsEngine::LaufGrenzenZuruecknehmen(const QString& ze) {
  QChar* d = EmpfDaten.data();
  qsizetype ziel = m_laufAnfang + m_laufGroesse;
  qsizetype von = ziel + ze.size();
  for (qsizetype k = 1; k < m_laufBloecke; ++k) {
    std::memmove(d + ziel, d + von, std::size_t(m_laufGroesse) * sizeof(QChar));
    ziel += m_laufGroesse;
    von += m_laufGroesse + ze.size();
  }
  EmpfDaten.truncate(ziel);
}

void TEmpfangsEngine::PaketEmpfangen(const char16_t* DataPtr, quint32 DataSize, quint32 Error) {
  Drv.PausePolling();
  const TProtokollMode mode = Drv.ProtokollMode();
  if (mode == pkmLSV2_H) EmpfVerzeichnisGetTickCount = uhr().tickMs();
  try {
    if (mode != pkmNone && Drv.FProtokollUebertragungsEnde && DataSize == 0) {
      if (EmpfDatenAktiv) ProtokollEnde();
    } else if (mode == pkmKermit && DataSize == 0 && EmpfRemoteDateiAktiv && !Drv.FKermitEmpfangsFehler.isEmpty()) {
      // The server refused the requested file: the wait ends with its text.
      m_timer1.stop();
      EmpfRemoteDateiAktiv = false;
      S.SetzeManagerStatus(true, QStringLiteral("Datei-Anforderung: Fehler!"));
      AnforderungFreigeben();
      S.FehlerProdo(QStringLiteral("Fehler bei Datei-Anforderung"),
                    QStringLiteral("Fehler bei Datei-Anforderung (") + Drv.FKermitEmpfangsFehler + u')');
    } else if (mode == pkmKermit && DataSize == 0 && !EmpfDatenAktiv && !Drv.FKermitEmpfangsFehler.isEmpty()) {
      // A Kermit reception that ended before its data: its name was refused,
      // or the sender gave up. Nothing was kept.
      const QString text = QStringLiteral("Kermit-Empfang abgebrochen (") + Drv.FKermitEmpfangsFehler + u')';
      S.FehlerProdo(kFehler102, text);
      S.SetzeEmpfangsErgebnis(text, 3);
    } else {
      m_timer1.stop();
      if (!EmpfDatenAktiv) ReceiveDataErrorList.clear();
      if (E.SchnittstellenFehlerMelden) MerkeFehler(TCommPortDriver::GetComErrorText(Error));
      if (!Drv.FLSV2ReciveError.isEmpty() && !ReceiveDataErrorList.contains(Drv.FLSV2ReciveError)) {
        ReceiveDataErrorList.append(Drv.FLSV2ReciveError);
        Drv.FLSV2ReciveError.clear();
      }
      QString paket = PaketText(DataPtr, DataSize);
      if (Drv.SwFlow() == sfXONXOFF && paket.size() == 1 && (paket[0] == QChar(kXON) || paket[0] == QChar(kXOFF)))
        paket.clear();
      if (!E.BeimEmpfVon.isEmpty() && paket == S.WandleHEXimStriNachStrimitSteuerzeichen(E.BeimEmpfVon)) {
        if (!E.BeimEmpfVonSendenVon.isEmpty()) {
          const QString antwort = S.WandleHEXimStriNachStrimitSteuerzeichen(E.BeimEmpfVonSendenVon);
          for (QChar c : antwort)
            if (!Drv.SendChar(c)) break;
        }
        paket.clear();
      }
      if (paket.isEmpty()) {
        S.Nachrichten();
        if (EmpfDatenAktiv) {
          SetzeTimer1Interval();
          m_timer1.start();
        }
      } else {
        DatenAnhaengen(paket, mode);
      }
    }
  } catch (...) {
    const QString meldung = ausnahmeText(std::current_exception());
    try {
      m_fortschritt.Nachreichen();
      S.ZeigeEmpfangsSeite();
      if (ReceiveDataErrorList.isEmpty())
        S.FehlerProdo(kFehler102, QStringLiteral("Allgemeiner Fehler beim Empfang!\r\n") + meldung);
      else
        S.FehlerProdo(kFehler102, FehlerListenText() + QStringLiteral("\r\n") + meldung);
      S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis() + kAllgemein, 0);
      Drv.FlushBuffers(true, true);
      if (mode == pkmNone) S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
      m_timer1.stop();
      EmpfDatenAktiv = false;
      Freigeben();
      S.Nachrichten();
    } catch (...) {
    }
  }
  // Closing steps, after every packet.
  try {
    if (!EmpfDatenAktiv) Freigeben();
    S.SetzeSendeStatus(QStringLiteral("bereit zum senden"));
    if (!EmpfDatenAktiv || nachrichtenFaellig()) S.Nachrichten();
    Schlafen(DataSize);
  } catch (...) {
  }
  Drv.ContinuePolling();
}

// Appends a non-empty piece: starts a reception, watches the end characters
// (plain mode only) and the progress, rearms the silence timer.
void TEmpfangsEngine::DatenAnhaengen(const QString& paket, TProtokollMode mode) {
  if (E.RemoteSenden && !RemoteDateinameEmpfangenStri.isEmpty() && RemoteVerzeichnisDateinameEmpfangenDateTime.isValid()) {
    const QDateTime jetzt = uhr().jetzt();
    if (RemoteVerzeichnisDateinameEmpfangenDateTime.msecsTo(jetzt) < kRemoteNameGueltigMs)
      RemoteVerzeichnisDateinameEmpfangenDateTime = jetzt;
  }
  // "nicht bereit" while a packet is handled is seen only by the events that
  // run meanwhile, so it is shown before them: setting the send status back
  // and forth for every packet was most of what a packet cost the window.
  const bool nachrichten = nachrichtenFaellig();
  if (!EmpfDatenAktiv || nachrichten) S.SetzeSendeStatus(kNichtBereit);
  if (!EmpfDatenAktiv) EmpfangStarten();
  if (!BildschirmschonerBereitsAusgeblendet && EmpfDaten.size() + paket.size() >= qsizetype(E.EmpfDatenVerwerfenByte)) {
    S.ZeigeEmpfangsSeite();
    BildschirmschonerBereitsAusgeblendet = true;
    S.BildschirmschonerAusblenden();
  }
  if (nachrichten) S.Nachrichten();
  const qsizetype vorher = EmpfDaten.size();
  if (vorher + paket.size() > EmpfangsObergrenze()) {
    UeberObergrenze(vorher + paket.size());
    return;
  }
  PlatzFuer(paket.size());
  EmpfDaten += paket;
  m_seitenVoraus.Folge(EmpfDaten.constData(), std::size_t(EmpfDaten.capacity()) * sizeof(QChar),
                       std::size_t(EmpfDaten.size()) * sizeof(QChar));
  PruefeRemoteKennung(vorher);
  if (!E.EmpfAbschlussZ.isEmpty() && mode == pkmNone) {
    const QString ende = S.HEXStriToStri(E.EmpfAbschlussZ);
    if (!ende.isEmpty() && QStringView(EmpfDaten).endsWith(ende)) {
      S.SetzeSendeStatus(kNichtBereit);
      Abschlusszeichen(ende);
    }
  }
  if (EmpfDatenAktiv) {
    if (KanalModus)
      m_fortschritt.Setze(QStringLiteral("Multitask: empfange Daten: ") + QString::number(EmpfDaten.size()) +
                          QStringLiteral(" Byte"));
    else
      m_fortschritt.Setze(QStringLiteral("empfange Daten: ") + QString::number(EmpfDaten.size()) + QStringLiteral(" Byte (") +
                          WandleMillisekundenInSekundenText(quint32(qMax<qint64>(0, uhr().tickMs() - t1E))) +
                          QStringLiteral(" sec)"));
    SetzeTimer1Interval();
    m_timer1.start();
  }
}

// Text from a network socket in plain mode: the same step without port
// errors, XON/XOFF test or automatic answer.
void TEmpfangsEngine::TextEmpfangen(const QString& Text) {
  bool angehaengt = false;
  try {
    m_timer1.stop();
    if (!EmpfDatenAktiv) ReceiveDataErrorList.clear();
    QString daten = Text;
    if (E.NullZeichenEmpfEntfernen) daten.remove(QChar(0));
    if (daten.isEmpty()) {
      if (EmpfDatenAktiv) {
        SetzeTimer1Interval();
        m_timer1.start();
      }
    } else {
      angehaengt = true;
      DatenAnhaengen(daten, pkmNone);
    }
  } catch (...) {
    const QString meldung = ausnahmeText(std::current_exception());
    try {
      m_fortschritt.Nachreichen();
      S.ZeigeEmpfangsSeite();
      // A channel has no window to show the message beside the text: it goes on a line of its own.
      if (KanalModus && !angehaengt) {
        S.FehlerProdo(kFehler102, QStringLiteral("Unerwarteter Fehler beim Empfang!\r\n") + meldung);
        S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis() + QStringLiteral(" Unerwarteter Fehler beim Empfang!"), 0);
      } else {
        S.FehlerProdo(kFehler102, QStringLiteral("Allgemeiner Fehler beim Empfang!") +
                                      (KanalModus ? QStringLiteral("\r\n") : QStringLiteral(" ")) + meldung);
        S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis() + kAllgemein, 0);
        S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
      }
      m_timer1.stop();
      EmpfDatenAktiv = false;
      Freigeben();
    } catch (...) {
    }
  }
  if (!EmpfDatenAktiv) Freigeben();
  S.SetzeSendeStatus(QStringLiteral("bereit zum senden"));
}

// Touching fresh memory a small page at a time costs more than the copy into
// it: the text lies in huge pages, also after it outgrew the room reserved at
// the start. A text of its own grows in place (the allocator moves a large
// block's pages without copying them); the hint then covers the new room.
void TEmpfangsEngine::PlatzFuer(qsizetype dazu) {
  const qsizetype noetig = EmpfDaten.size() + dazu;
  if (noetig <= EmpfDaten.capacity()) return;
  const qsizetype neu =
      std::min(std::max({noetig, EmpfDaten.capacity() * 2, kEmpfangsVorrat}), std::max(noetig, EmpfangsObergrenze()));
  m_seitenVoraus.Vergessen();  // the text may move
  if (EmpfDaten.isDetached()) {
    EmpfDaten.reserve(neu);
  } else {
    QString eigen;
    eigen.reserve(neu);
    cp1252::grosseTexteAnraten(eigen);
    eigen.append(EmpfDaten);
    EmpfDaten.swap(eigen);
  }
  cp1252::grosseTexteAnraten(EmpfDaten);
}

void TEmpfangsEngine::EmpfangStarten() {
  Sperren();
  m_verloren = std::exchange(m_verlorenNaechster, 0);
  m_leitungGetrennt = false;
  m_seitenVoraus.Vergessen();
  DatenAbgeben();
  // A short program fits the small room; one that outgrows it gets room for
  // a large program at once (PlatzFuer), so that it is not moved at every
  // doubling. Mapping and unmapping that room for every short program of a
  // machine that uploads many would cost more than receiving them.
  EmpfDaten.reserve(kStartVorrat);
  m_remoteKennung = false;
  EmpfDatenAktiv = true;
  t1E = uhr().tickMs();
  m_fortschritt.Verwerfen();
  S.EmpfangBeginnt();
  S.SetzeEmpfangsStatus(QStringLiteral("empfange Daten:"));
  S.SetzeEmpfangsErgebnis(QString(), 1);
  S.ZeigeInfoLabelMultiTaskStatus(4, KanalModus ? QStringLiteral("Multitask: empfange Daten:") : S.EmpfangsStatus());
  BildschirmschonerBereitsAusgeblendet = false;
}

// Only the new data and the identifier's length before them are searched, so
// the check costs the same for every packet however long the program grows.
void TEmpfangsEngine::PruefeRemoteKennung(qsizetype neu) {
  if (!E.RemoteSenden || m_remoteKennung) return;
  if (E.RemoteIdentifizierung.isEmpty()) return;
  if (m_remoteKennungText.isEmpty() || neu == 0)
    m_remoteKennungText = S.WandleHEXimStriNachStrimitSteuerzeichen(E.RemoteIdentifizierung);
  const QString& k = m_remoteKennungText;
  if (k.isEmpty()) return;
  const qsizetype ab = qMax<qsizetype>(0, neu - k.size() + 1);
  m_remoteKennung = QStringView(EmpfDaten).mid(ab).contains(k);
}

void TEmpfangsEngine::SetzeTimer1Interval() {
  if (E.RemoteSenden && m_remoteKennung) m_timer1.setInterval(kRemoteIntervallMs);
  else if (E.AutoEmpfEnde == 0) m_timer1.setInterval(kOhneAutoEndeMs);
  else m_timer1.setInterval(E.AutoEmpfEnde * 1000);
}

void TEmpfangsEngine::ZuKurz(bool gefiltert) {
  S.SetzeEmpfangsErgebnis(QStringLiteral("empfangene Daten: ") + QString::number(EmpfDaten.size()) +
                              QStringLiteral(" Byte beendet, und verworfen (min ") +
                              QString::number(E.EmpfDatenVerwerfenByte) + QStringLiteral(" Byte) !"),
                          3);
  S.SetzeEmpfangsStatus(QStringLiteral("bereit zum empfangen "));
  (void)gefiltert;
  S.ZeigeDaten(EmpfDaten);
}

void TEmpfangsEngine::Abschlusszeichen(const QString& ende) {
  m_fortschritt.Nachreichen();
  if (!KanalModus && EmpfDaten.size() < qsizetype(E.EmpfDatenVerwerfenByte)) {
    ZuKurz(false);
    EmpfDatenAktiv = false;
    EmpfRemoteDateiAktiv = false;
    Freigeben();
    return;
  }
  S.ZeigeEmpfangsSeite();
  if (E.EmpfAbschlussZEntf) EmpfDaten.chop(ende.size());
  if (E.EmpfangenInBufferLoeschen) Drv.FlushBuffers(true, false);
  Freigeben();
  S.Nachrichten();
  if (!ReceiveDataErrorList.isEmpty()) S.FehlerProdo(kFehler122, FehlerListenText());
  if (E.MehrfacherkennungBeimEmpf) {
    S.EmpfDatenMehrfacherkennungSichern();
  } else {
    S.EmpfDatenSichern();
    S.LogfileEmpfangen(S.EmpfangsErgebnis());
  }
  EmpfDatenAktiv = false;
  EmpfRemoteDateiAktiv = false;
}

void TEmpfangsEngine::ProtokollEnde() {
  m_fortschritt.Nachreichen();
  S.ZeigeEmpfangsSeite();
  m_timer1.stop();
  Freigeben();
  S.Nachrichten();
  const TProtokollMode mode = Drv.ProtokollMode();
  if (EmpfRemoteDateiAktiv && (mode == pkmKermit || mode == pkmLSV2_H))
    S.SetzeManagerStatus(mode == pkmKermit, QStringLiteral("Datei-Anforderung: beendet!"));
  if (!ReceiveDataErrorList.isEmpty()) S.FehlerProdo(kFehler122, FehlerListenText());
  // The last line of a machine that ends its lines with NUL, at the end of
  // its blocks or not at all ends with the transfer; a stream whose machine
  // writes its own line ends keeps its bytes.
  if (m_zeilenendeOffen && !(m_grenzArt == TGrenzArt::Strom && m_textZeilen)) EmpfDaten += Drv.LSV2Zeilenende;
  m_zeilenendeOffen = false;
  S.EmpfDatenSichern();
  S.LogfileEmpfangen(S.EmpfangsErgebnis());
  EmpfDatenAktiv = false;
  EmpfRemoteDateiAktiv = false;
  AnforderungFreigeben();
}

void TEmpfangsEngine::ZeigeUngesichert() {
  if (E.FilterEmpfangAktiv) {
    S.SetzeEmpfangsStatus(S.EmpfangsStatus() + QStringLiteral(" , Setze Filter nach Empfang"));
    S.Nachrichten();
    S.SetzeFilterDaten(E.FilterEmpfangSuchen, E.FilterEmpfangErsetzen, EmpfDaten);
  }
  S.ZeigeDaten(EmpfDaten);
}

void TEmpfangsEngine::Timer1Timer() {
  Drv.PausePolling();
  m_fortschritt.Nachreichen();
  try {
    m_timer1.stop();
    Freigeben();
    S.Nachrichten();
    const TProtokollMode mode = Drv.ProtokollMode();
    const QString n = QString::number(EmpfDaten.size());
    auto liste = [this](const QString& kopf) {
      QString t = kopf + QStringLiteral("\r\n\r\n");
      for (const QString& f : ReceiveDataErrorList) t += f + QStringLiteral("\r\n");
      return t;
    };
    if (mode == pkmKermit && EmpfVerzeichnisAktiv) {
      EmpfVerzeichnisAktiv = false;
      S.FehlerProdo(QStringLiteral("Fehler (102) Timeout Verzeichnis-Empfang"),
                    ReceiveDataErrorList.isEmpty()
                        ? QStringLiteral("Timeout beim Verzeichnis-Empfang")
                        : liste(QStringLiteral("Beim Verzeichnis-Empfang Timeout wurden folgende Fehler erkannt: ")));
      S.SetzeManagerStatus(true, QStringLiteral("Verzeichnis-Empfang: Timeout!"));
      AnforderungFreigeben();
    } else if (mode == pkmKermit && EmpfRemoteDateiAktiv) {
      S.FehlerProdo(QStringLiteral("Fehler (102) Timeout Remote Datei-Empfang"),
                    ReceiveDataErrorList.isEmpty()
                        ? QStringLiteral("Timeout beim Remote Datei-Empfang")
                        : liste(QStringLiteral("Beim Remote Datei-Empfang Timeout wurden folgende Fehler erkannt: ")));
      if (EmpfDatenAktiv) {
        S.LogfileEmpfangen(S.EmpfangsErgebnis());
        S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis(), 3);
        ZeigeUngesichert();
      }
      S.SetzeManagerStatus(true, QStringLiteral("Datei-Anforderung: Timeout!"));
      EmpfRemoteDateiAktiv = false;
      AnforderungFreigeben();
    } else if (EmpfDaten.size() < qsizetype(E.EmpfDatenVerwerfenByte)) {
      if (!KanalModus) ZuKurz(false);
    } else {
      S.ZeigeEmpfangsSeite();
      if (!ReceiveDataErrorList.isEmpty()) S.FehlerProdo(kFehler102, FehlerListenText());
      if (E.AutoEmpfEnde == 0) {
        const QString t = QStringLiteral("empfangene Daten (") + n +
                          QStringLiteral(" Byte) (Empfangsabbruch nach 60 sec.) wurden nicht gesichert!");
        S.SetzeEmpfangsErgebnis(t, 0);
        S.LogfileEmpfangen(t);
        if (mode == pkmNone) S.PruefeUndSetzteRemoteStatusSenden(true, t);
        S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis(), 3);
        ZeigeUngesichert();
      } else if (E.MehrfacherkennungBeimEmpf && mode == pkmNone) {
        S.EmpfDatenMehrfacherkennungSichern();
      } else if (mode != pkmNone) {
        const QString t = QStringLiteral("empfangene Daten (") + n + QStringLiteral(" Byte) (Empfangsabbruch nach ") +
                          QString::number(m_timer1.interval() / 1000) +
                          QStringLiteral(" sec.) wurden nicht gesichert!");
        S.SetzeEmpfangsErgebnis(t, 0);
        S.LogfileEmpfangen(t);
        S.SetzeEmpfangsErgebnis(t, 3);
        ZeigeUngesichert();
        if (KanalModus)
          S.FehlerProdo(kFehler102, QStringLiteral("Empfangsabbruch nach ") + QString::number(m_timer1.interval() / 1000) +
                                        QStringLiteral(" sec. wurden nicht gesichert!"));
      } else {
        S.EmpfDatenSichern();
        S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis() + QStringLiteral(" (nach ") +
                                    QString::number(m_timer1.interval() / 1000) +
                                    QStringLiteral(" sec. Auto-Empfangsende)"),
                                0);
        S.LogfileEmpfangen(S.EmpfangsErgebnis());
      }
    }
  } catch (...) {
    const QString meldung = ausnahmeText(std::current_exception());
    try {
      S.FehlerProdo(kFehler102, QStringLiteral("Allgemeiner Fehler beim Empfang (nach Timeout)!\r\n") + meldung);
      S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis() + kAllgemein, 0);
    } catch (...) {
    }
  }
  EmpfDatenAktiv = false;
  EmpfVerzeichnisAktiv = false;
  EmpfRemoteDateiAktiv = false;
  EmpfVerzeichnisGetTickCount = 0;
  Drv.ContinuePolling();
}

namespace {
qsizetype g_obergrenze = 0;  // set by a test
} // namespace

qsizetype TEmpfangsEngine::EmpfangsObergrenze() {
  if (g_obergrenze > 0) return g_obergrenze;
  static const qsizetype rechner = [] {
    const long seiten = ::sysconf(_SC_PHYS_PAGES);
    const long seite = ::sysconf(_SC_PAGESIZE);
    if (seiten <= 0 || seite <= 0) return kObergrenzeMin;
    return std::clamp(qsizetype(seiten) * qsizetype(seite) / 8, kObergrenzeMin, kObergrenzeMax);
  }();
  return rechner;
}

void TEmpfangsEngine::SetzeEmpfangsObergrenze(qsizetype Zeichen) { g_obergrenze = Zeichen; }

// No program reaches the limit: what came is no program (a flood, a stream of
// junk). It is dropped and its memory given back before it takes the machine's.
void TEmpfangsEngine::UeberObergrenze(qsizetype Laenge) {
  const QString fehlt = Unvollstaendig();
  const QString text = QStringLiteral("empfangene Daten (") + QString::number(Laenge) +
                       QStringLiteral(" Byte) \u00fcber der Obergrenze von ") + QString::number(EmpfangsObergrenze()) +
                       QStringLiteral(" Byte, Empfang abgebrochen und verworfen!") +
                       (fehlt.isEmpty() ? QString() : QStringLiteral(" (") + fehlt + u')');
  DatenVerwerfen();
  EmpfRemoteDateiAktiv = false;
  S.ZeigeEmpfangsSeite();
  S.FehlerProdo(kFehler102, text);
  S.SetzeEmpfangsErgebnis(text, 3);
  S.SetzeEmpfangsStatus(QStringLiteral("bereit zum empfangen"));
  S.LogfileEmpfangen(text);
  if (Drv.ProtokollMode() == pkmNone) S.PruefeUndSetzteRemoteStatusSenden(true, text);
  Freigeben();
  AnforderungFreigeben();
}

bool TEmpfangsEngine::DatagrammeVerloren(qint64 Anzahl) {
  qint64& verloren = EmpfDatenAktiv ? m_verloren : m_verlorenNaechster;
  const bool erste = verloren == 0;
  verloren += Anzahl;
  return erste;
}

void TEmpfangsEngine::LeitungGetrennt() {
  if (!EmpfDatenAktiv || m_leitungGetrennt) return;
  m_leitungGetrennt = true;
  S.FehlerProdo(kFehler102, QStringLiteral("Die Gegenstelle hat die Leitung getrennt, der Empfang ist unvollst\u00e4ndig!"));
}

QString TEmpfangsEngine::Unvollstaendig() const {
  QStringList gruende;
  if (m_verloren > 0) gruende << QString::number(m_verloren) + QStringLiteral(" Datagramme verloren");
  if (m_leitungGetrennt) gruende << QStringLiteral("Leitung getrennt");
  return gruende.join(QStringLiteral(", "));
}

void TEmpfangsEngine::DatenVerwerfen() {
  m_fortschritt.Verwerfen();
  m_timer1.stop();
  m_seitenVoraus.Vergessen();
  DatenAbgeben();
  m_remoteKennung = false;
  EmpfDatenAktiv = false;
}

// The room of a large reception goes back to the system outside the window's
// thread; a short one's is kept for the next.
void TEmpfangsEngine::DatenAbgeben() {
  if (EmpfDaten.capacity() > kStartVorrat) DanebenFreigeben(std::exchange(EmpfDaten, QString()));
  else EmpfDaten.clear();
}

void TEmpfangsEngine::Zuruecksetzen() {
  m_verloren = m_verlorenNaechster = 0;
  m_leitungGetrennt = false;
  DatenVerwerfen();
  Freigeben();
  AnforderungFreigeben();
}

void TEmpfangsEngine::BeimBeendenVerwerfen() {
  if (!EmpfDatenAktiv) return;
  const QString t = QStringLiteral("empfangene Daten (") + QString::number(EmpfDaten.size()) +
                    QStringLiteral(" Byte) wurden beim Beenden nicht gesichert!");
  S.FehlerProdo(kFehler102, t);
  S.LogfileEmpfangen(t);
  Zuruecksetzen();
}

void TEmpfangsEngine::VerbindungZuruecksetzen(bool DatenVerwerfen) {
  m_fortschritt.Verwerfen();
  if (DatenVerwerfen) {
    m_seitenVoraus.Vergessen();
    DatenAbgeben();
    m_remoteKennung = false;
  }
  EmpfDatenAktiv = false;
  EmpfVerzeichnisAktiv = false;
  EmpfRemoteDateiAktiv = false;
  EmpfVerzeichnisGetTickCount = 0;
  m_timer1.stop();
  Freigeben();
  AnforderungFreigeben();
}
