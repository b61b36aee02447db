/*
 * Turns a finished reception into files on disk, either as one program or split into several. Both
 * save routines first filter and convert the text in place and let the sink claim it as a remote
 * request; what remains gets a name, a target path below the receive folder and then the write
 * with its backup. Results, colours, status answers and dialogs go through the sink, and its
 * current result text is read back as the running state, so the order of those calls matters. The
 * splitting save walks the text with a start offset that moves on by one program per round, and
 * hands an incomplete reception to the single save.
 */
#include "transfer/EmpfangsSicherung.h"
#include "common/OhneDateiname.h"

#include "settings/DatenPfad.h"
#include "settings/MaschinenEinstellungen.h"
#include "common/HexCodeText.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "platform/DateiSchreiber.h"
#include "platform/Dialoge.h"
#include "platform/Uhr.h"
#include "port/DateinameImOrdner.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/FilterDaten.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/ProgrammSchreiben.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

// --- defaults of the neighbours that join later ------------------------------------------------

void TSicherungsSenke::Pause(int ms) { uhr().schlafe(ms); }
// False lets the save go on; true would tell both save routines that the data were a remote
// request, and they return without writing a file.
bool TSicherungsSenke::PruefeUndSetzteRemote(QString&) { return false; }
void TSicherungsSenke::PruefeUndSetzteRemoteStatusSenden(bool, const QString&) {}
void TSicherungsSenke::RemoteAntwortenLeeren() {}
void TSicherungsSenke::PruefzifferPruefung(QString&) {}
void TSicherungsSenke::ProgBemLesen(const QString&) {}

namespace {

const QString kFehler104 = QStringLiteral("Fehler (104) Sichern");
const QString kFehler105 = QStringLiteral("Fehler (105) Sichern");
const QString kFehler103 = QStringLiteral("Fehler (103) Sichern");
const QString kBereit = QStringLiteral("bereit zum empfangen ");
constexpr QChar kXON = QChar(0x11);
constexpr QChar kXOFF = QChar(0x13);

// The lambdas hold S by reference, so the environment may not outlive the sink. Callers build it
// on the stack for one save.
TransferUmgebung UmgebungVon(TSicherungsSenke& S) {
  TransferUmgebung u;
  u.FehlerProdo = [&S](const QString& a, const QString& b) { S.FehlerProdo(a, b); };
  u.WandleHEXimStriNachStrimitSteuerzeichen = [&S](const QString& t) {
    return S.WandleHEXimStriNachStrimitSteuerzeichen(t);
  };
  u.Nachrichten = [&S] { S.Nachrichten(); };
  return u;
}

// Rethrowing is the way to get at the type behind an exception_ptr. It is called from inside a
// catch block, where the pointer is not null. Something not derived from std::exception yields an
// empty text, and the message then stands without a reason.
QString AusnahmeText(std::exception_ptr p) {
  try {
    std::rethrow_exception(p);
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QString();
  }
}

// The wait cursor for the length of a save.
class Sanduhr {
public:
  // The destructor gives the cursor back, so the many early returns and exceptions of a save need
  // no code of their own for it.
  explicit Sanduhr(TSicherungsSenke& s) : m_s(s) { m_s.SetzeSanduhr(true); }
  ~Sanduhr() { m_s.SetzeSanduhr(false); }

private:
  TSicherungsSenke& m_s;
};

// Filter, check digit and conversion change the data in place; a failing step
// is reported and leaves the data as far as they got.
void Vorbereiten(TSicherungsSenke& S, const SicherungsEinstellungen& E, QString& daten, const TransferUmgebung& U,
                 bool einzeln) {
  // The filter runs first, so the check digit and the conversion already see the replaced text.
  if (E.FilterEmpfangAktiv) {
    S.SetzeEmpfangsStatus(S.EmpfangsStatus() + QStringLiteral(" , Setze Filter nach Empfang"));
    if (einzeln) S.ZeigeInfoLabelMultiTaskStatus(4, S.EmpfangsStatus());
    S.Nachrichten();
    SetzeFilterDaten(E.FilterEmpfangSuchen, E.FilterEmpfangErsetzen, daten, U);
  }
  // Single save only. An exception from the check is dropped here, and the save goes on with the
  // data as they are.
  if (einzeln && E.Namen.HurcoDateinameErmitteln) {
    try {
      S.PruefzifferPruefung(daten);
    } catch (...) {
    }
  }
  // Types below 1 mean no conversion, and without Hurco settings the step is skipped too.
  if (E.EmpfangKonvertierenTyp >= 1 && E.Hurco) {
    S.SetzeEmpfangsStatus(S.EmpfangsStatus() + QStringLiteral(" , Konvertiere Empfangene Daten"));
    S.Nachrichten();
    KonvertiereDatenEmpfangen(*E.Hurco, E.EmpfangKonvertierenTyp, daten, U);
  }
}

// Serves both as part of the result texts and as the mark by which the single save sees that a
// result already tells of the incomplete reception. Changing it in one place only would print the
// reason twice.
const QString kUnvollstaendigWort = QStringLiteral("unvollst\u00e4ndig");

QString Beendet(const QString& n, const QString& wie) {
  return QStringLiteral("empfangene Daten: ") + n + QStringLiteral(" Byte beendet, ") + wie;
}

// n is the number already turned into text. For a background channel the request to save by hand
// is left off.
QString NichtGesichertVonHand(const QString& n, bool Kanal = false) {
  return QStringLiteral("empfangene Daten (") + n +
         (Kanal ? QStringLiteral(" Byte) nicht gesichert!")
                : QStringLiteral(" Byte) nicht gesichert! (Bitte von Hand sichern)"));
}

// laenge is the size of the one program after filter and conversion, while the texts built with n
// give the length of the whole reception.
QString GesichertText(qsizetype laenge, const QString& ordner, const QString& name) {
  return QStringLiteral("empfangene Daten: ") + QString::number(laenge) + QStringLiteral(" Byte unter ") +
         ErstelleKurzenDatenPfad(ordner + u'/') + name + QStringLiteral("  gesichert!");
}

// The full path of name N in the relative folder Sub below the receive folder
// B, or empty after reporting why it is refused. Ordner gets the program's folder.
QString ZielPfad(const QString& B, const QString& Sub, const QString& N, QString& Ordner, const TransferUmgebung& U) {
  // Gets the folder in its normalised form; everything below works with that and no longer with
  // the text the machine or the program gave.
  QString normiert;
  if (!NormiereFremdenPfad(Sub, normiert)) {
    U.meldeFehler(kFehler103, QStringLiteral("Fehler beim ermitteln des Dateinamens! ") + Sub + u'\\' + N);
    return QString();
  }
  // An empty result is an error only when a subfolder was asked for. With an empty Sub the receive
  // folder itself is the target.
  const QString ordner = PfadImOrdner(B, normiert);
  if (ordner.isEmpty() && !normiert.isEmpty()) {
    U.meldeFehler(kFehler104, QStringLiteral("Fehler beim Sichern, Verzeichnis ") + B + normiert +
                                  QStringLiteral(" kann nicht erstellt werden"));
    return QString();
  }
  // The name is joined to the folder last and can be refused on its own. The message shows it with
  // control characters as codes, because it may come straight from the received text.
  const QString p = ZielImEmpfangsordner(B, normiert, N);
  if (p.isEmpty()) {
    U.meldeFehler(kFehler103, QStringLiteral("Fehler beim ermitteln des Dateinamens! ") + SteuerzeichenZuHexCodeText(N));
    return QString();
  }
  // Taken from the finished path, so the folder created later is the one the file will lie in.
  Ordner = QFileInfo(p).absolutePath();
  return p;
}

// The single save treats both failures alike. The splitting save goes on with the next program
// after Abgelehnt, but stops at Fehler.
enum class Schreiben { Ok, Abgelehnt, Fehler };

// Folder, overwrite question, backup and write of one program. Reports its
// own failures; Abgelehnt is the declined overwrite.
Schreiben SchreibeEinProgramm(TSicherungsSenke& S, const SicherungsEinstellungen& E, TProtokollMode mode,
                              const QString& P, const QString& Ordner, const QString& N, const QString& X,
                              const TransferUmgebung& U, bool& ordnerFehler) {
  ordnerFehler = false;
  // The folder has to exist before the write, so it is created before the question; a declined
  // overwrite therefore finds it already there.
  if (QString grund; !ErstelleOrdner(Ordner, &grund)) {
    ordnerFehler = true;
    U.meldeFehler(kFehler104, QStringLiteral("Fehler beim Sichern, Verzeichnis ") + Ordner +
                                  QStringLiteral(" kann nicht erstellt werden! ") + grund);
    return Schreiben::Fehler;
  }
  // Asked only when the file exists. Receptions in mode pkmLSV2_H overwrite without a question;
  // the splitting save passes pkmNone, so its files do ask.
  if (E.AutoSichernRueckfrage && mode != pkmLSV2_H && QFileInfo::exists(P)) {
    LoescheDialogBeiMaus();
    const QString frage =
        E.KanalModus ? QString(QStringLiteral("Multitask Einstellung: ") + E.AktEinstellung +
                               QStringLiteral("\r\rEmpfangenes Programm (Datei) ") + N +
                               QStringLiteral(" existiert bereits!\r\rDatei \u00dcberschreiben?"))
                     : QString(QStringLiteral("Empfangenes Programm (Datei) ") + N +
                               QStringLiteral(" existiert bereits!\n\nDatei \u00dcberschreiben?"));
    const int antwort = MessageDlg(frage,
                                   dlg::Typ::Warnung, dlg::Ja | dlg::Nein);
    // Anything but Ja counts as declined, also a dialog closed in another way. The backup and the
    // write come later, so the existing file is still untouched here.
    if (antwort != dlg::Ja) return Schreiben::Abgelehnt;
  }
  // Cleared before the write, so that a failed one does not leave the backup note of an earlier
  // program standing.
  S.SetzeBakInfo(QString());
  QString grund;
  try {
    // The backup is judged apart from the write: its note is shown even when r.ok is false
    // afterwards.
    const ProgrammSchreibErgebnis r = SchreibeProgramm(P, X, E.Kopie, U);
    if (r.Sicherung == SicherungsErgebnis::Erstellt) S.SetzeBakInfo(BakInfoText(E.Kopie.DatenEXTKopie));
    if (r.ok) {
      // A backup beside it changed the folder too: then the next name lists it again.
      if (r.Sicherung != SicherungsErgebnis::Erstellt) DateiImOrdnerAngelegt(P);
      return Schreiben::Ok;
    }
    // A reported failure and a thrown one both end in the same message below, with grund as its
    // last part.
    grund = r.Fehler;
  } catch (...) {
    grund = AusnahmeText(std::current_exception());
  }
  U.meldeFehler(kFehler105, SichernFehlerText(QStringLiteral("Fehler beim Sichern der Daten"), P, grund));
  return Schreiben::Fehler;
}

// The text is set first without touching the colour, because the status answer takes it from the
// sink. Afterwards it is read back and set again in red, which keeps whatever the sink's text has
// become in between. With status false the caller decides about the answer itself.
void NichtGesichert(TSicherungsSenke& S, const QString& text, bool status) {
  S.SetzeEmpfangsErgebnis(text, 0);
  if (status) S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
  S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis(), 3);
  S.SetzeEmpfangsStatus(kBereit);
}

} // namespace

// The write protection is tested with the real name, while the message shows the coded one. A
// plain file gives "Anfang (Datei)! Grund".
QString SichernFehlerText(const QString& Anfang, const QString& Datei, const QString& Grund) {
  // A name from the program text may hold control characters: the log shows them as codes.
  return Anfang + QStringLiteral(" (") + SteuerzeichenZuHexCodeText(Datei) +
         (IstDateiSchreibgeschuetzt(Datei) ? QStringLiteral(") , Datei ist Schreibgesch\u00fctzt! ")
                                           : QStringLiteral(")! ")) +
         Grund;
}

// A snapshot for one save, so later changes of the settings do not reach into it. KanalModus,
// AktEinstellung and Hurco are not filled here and are left to the caller.
SicherungsEinstellungen SicherungsEinstellungenAus(const MachineSettings& e, const QString& DatenEXTDoku) {
  SicherungsEinstellungen s;
  s.DatenPfadS = e.F.DatenPfadS;
  s.Namen = NamensRegelnAus(e);
  s.Kopie = SicherungsRegelnAus(e, DatenEXTDoku);
  s.AutoSichernRueckfrage = e.F.AutoSichernRueckfrage;
  s.EmpfFensterZuruecksetzen = e.F.EmpfFensterZuruecksetzen;
  s.EmpfangKonvertierenTyp = e.F.EmpfangKonvertierenTyp;
  s.FilterEmpfangAktiv = e.U.FilterEmpfangAktiv;
  s.FilterEmpfangSuchen = e.U.FilterEmpfangSuchen;
  s.FilterEmpfangErsetzen = e.U.FilterEmpfangErsetzen;
  s.MehrfacherkennungProgrammEnde = e.U.MehrfacherkennungProgrammEnde;
  s.MehrfacherkennungProgrammEnde2 = e.U.MehrfacherkennungProgrammEnde2;
  s.MehrfacherkennungProgrammBeginZeichen = e.U.MehrfacherkennungProgrammBeginZeichen;
  s.RemoteSenden = e.U.RemoteSenden;
  for (QString o : {e.U.RemoteEmpfangsVerzeichnis1, e.U.RemoteEmpfangsVerzeichnis2, e.U.RemoteEmpfangsVerzeichnis3,
                    e.U.RemoteEmpfangsVerzeichnis4}) {
    // Only folders that start with a slash after the replacement become roots: "\srv\cnc\" is kept
    // as "/srv/cnc", while "D:\cnc" is not taken up. cleanPath brings them to the form in which
    // the single save compares the announced folder.
    o.replace(u'\\', u'/');
    if (o.startsWith(u'/')) s.RemoteEmpfangsWurzeln.append(QDir::cleanPath(o));
  }
  return s;
}

// The announced name, folder and time go along as pointers into the engine, so the save can use
// them up there. The engine must therefore outlive the result.
EmpfangsDaten EmpfangsDatenVon(TEmpfangsEngine& Empfang, const TCommPortDriver& Drv) {
  EmpfangsDaten d{Empfang.EmpfDaten};
  d.EmpfDatenLaenge = Empfang.EmpfDatenLaenge();
  d.ProtokollMode = Drv.ProtokollMode();
  d.ProtokollDateiname = Drv.FProtokollDateiname;
  d.RemoteDateiname = &Empfang.RemoteDateinameEmpfangenStri;
  d.RemoteVerzeichnis = &Empfang.RemoteVerzeichnisEmpfangenStri;
  d.RemoteZeit = &Empfang.RemoteVerzeichnisDateinameEmpfangenDateTime;
  d.Unvollstaendig = Empfang.Unvollstaendig();
  return d;
}

// Taken before filter and conversion change the text: the messages give the received length, which
// can differ from the size of the file.
void EmpfDatenSichern(TSicherungsSenke& S, SicherungsEinstellungen E, EmpfangsDaten D) {
  const QString n = QString::number(D.EmpfDatenLaenge);
  // However the save ends, an incomplete reception is told as such.
  const auto unvollstaendigSagen = qScopeGuard([&] {
    // This guard is declared first and so runs last, after the window is filled and the cursor is
    // back. It adds the reason in red unless the result already has the word. Nothing may leave
    // it, since an exception out of a destructor would end the program.
    try {
      if (!D.Unvollstaendig.isEmpty() && !S.EmpfangsErgebnis().contains(kUnvollstaendigWort))
        S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis() + QStringLiteral(" (") + kUnvollstaendigWort +
                                    QStringLiteral(": ") + D.Unvollstaendig + u')',
                                3);
    } catch (...) {
    }
  });
  // Errors of the preparation go straight to the sink. Showing the data happens once only, and at
  // that point filter and conversion are still changing them.
  const TransferUmgebung vorher = UmgebungVon(S);
  // Remote requests are looked for, and status answers sent, only for receptions without a
  // transfer protocol.
  const bool ohneProtokoll = D.ProtokollMode == pkmNone;
  S.RemoteAntwortenLeeren();
  Vorbereiten(S, E, D.EmpfDaten, vorher, true);
  // A claimed request ends here, before the cursor, the result text and the control window are
  // touched.
  if (ohneProtokoll && S.PruefeUndSetzteRemote(D.EmpfDaten)) return;

  Sanduhr sanduhr(S);
  S.SetzeMehrfachInfo(QString());
  S.SetzeEmpfangsErgebnis(Beendet(n, QStringLiteral("noch nicht gesichert!")), 3);
  // Filling the control window is no part of the saved file: a program that
  // is saved at once is on the disk before it. The data are in the window
  // before anything asks the user or reports an error, and however the save ends.
  bool gezeigt = false;
  const auto zeigen = [&] {
    // The flag is set before the call, so a display that throws is not tried a second time by the
    // guard below.
    if (!std::exchange(gezeigt, true)) S.ZeigeDaten(D.EmpfDaten);
  };
  const auto zuletzt = qScopeGuard([&] {
    try {
      zeigen();
    } catch (...) {
    }
  });
  // The same environment, but an error shows the data first. The lambda refers to locals of this
  // function, so U may not be kept beyond it.
  TransferUmgebung U = vorher;
  U.FehlerProdo = [&](const QString& a, const QString& b) {
    zeigen();
    S.FehlerProdo(a, b);
  };

  // One lone XON or XOFF left after the preparation is taken as flow control and not as a program:
  // the user is told and no file is written. A background channel skips this check, as it opens a
  // dialog.
  if (!E.KanalModus && D.EmpfDaten.size() == 1 && (D.EmpfDaten[0] == kXON || D.EmpfDaten[0] == kXOFF)) {
    zeigen();
    LoescheDialogBeiMaus();
    MessageDlg(QStringLiteral("Es wurde erkannt, das der Software Fluss: XON/XOFF benutzt wird!\n\n"
                              "Bitte Pr\u00fcfen Sie Ihre Schnittstellen Einstellung"),
               dlg::Typ::Warnung, dlg::OK);
    S.SetzeEmpfangsStatus(kBereit);
    return;
  }
  // AutoDateiname writes the file here. With AutoHandSichern alone the name is still worked out,
  // but name and folder are handed to HandSichernAuto. With neither, the data are only shown, and
  // a channel passes them on without a name.
  const bool autoName = E.Namen.AutoDateiname;
  const bool autoHand = E.Namen.AutoHandSichern;
  if (!autoName && !autoHand) {
    zeigen();
    S.SetzeEmpfangsErgebnis(Beendet(n, QStringLiteral("Bitte noch Sichern!")), 3);
    S.SetzeEmpfangsStatus(kBereit);
    if (E.KanalModus) S.HandSichernAuto(kOhneDateiname, E.DatenPfadS);
    return;
  }

  // Name N and folder Sub below the receive folder B.
  QString B = E.DatenPfadS;
  QString N, Sub;
  // The announcement counts only with a name, a valid time and an age below the limit. An older
  // one is passed over, and the name then comes from the protocol or from the program text.
  const bool angekuendigt = E.RemoteSenden && D.RemoteDateiname && !D.RemoteDateiname->isEmpty() && D.RemoteZeit &&
                            D.RemoteZeit->isValid() && D.RemoteZeit->msecsTo(uhr().jetzt()) < kRemoteZielGueltigMs;
  if (angekuendigt) {
    // A folder the machine names, even with a drive, lies below the receive folder.
    N = *D.RemoteDateiname;
    Sub = D.RemoteVerzeichnis ? *D.RemoteVerzeichnis : QString();
    // Used up before the write, so the next program does not get the same name even when this save
    // fails.
    D.RemoteDateiname->clear();
    if (D.RemoteVerzeichnis) D.RemoteVerzeichnis->clear();
    *D.RemoteZeit = QDateTime();
    // A numbered receive folder the user set as an absolute folder is the root itself.
    const QString wurzel = QDir::cleanPath(QString(Sub).replace(u'\\', u'/'));
    // A match makes the named folder itself the base: with "/srv/cnc" in the list, "\srv\cnc\"
    // gives B = "/srv/cnc" and an empty Sub. Without a match the folder is looked for below the
    // normal receive folder.
    if (!Sub.isEmpty() && E.RemoteEmpfangsWurzeln.contains(wurzel)) {
      B = wurzel;
      Sub.clear();
    }
  } else if (!ohneProtokoll && !D.ProtokollDateiname.isEmpty()) {
    N = D.ProtokollDateiname;
    // A name equal to itself without extension has none and gets the configured one: "TEIL1" with
    // ".H" becomes "TEIL1.H". The setting "." stands for no extension and leaves "TEIL1".
    if (DateinameOhneExt(N, false) == N) N += E.Namen.DatenEXTSichern == u"." ? QString() : E.Namen.DatenEXTSichern;
    bool ok = false;
    try {
      // A std::length_error is reported and leaves ok false, so it ends like a refused name. Other
      // exceptions leave the function, and the guards above still run.
      ok = PruefeDateinamen(N, true, E.Namen, U);
    } catch (const std::length_error&) {
      U.meldeFehler(kFehler103, QStringLiteral("Fehler beim ermitteln des Dateinamens! ") + SteuerzeichenZuHexCodeText(N));
    }
    if (!ok) {
      S.SetzeEmpfangsErgebnis(QStringLiteral("empfangene Daten (") + n + QStringLiteral(" Byte) nicht gesichert!"), 3);
      return;
    }
  } else if (!ErmittleDateinamen(D.EmpfDaten, N, Sub, true, E.Namen, U, E.Hurco)) {
    zeigen();
    // The status answer is held back here, because it is due only when names are assigned
    // automatically, which the next line checks.
    NichtGesichert(S, NichtGesichertVonHand(n, E.KanalModus), false);
    if (autoName && ohneProtokoll) S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
    if (autoHand) S.HandSichernAuto(N, B + Sub);
    return;
  }
  // Here AutoHandSichern must be on, as the case with both switched off has already returned.
  if (!autoName) {
    zeigen();
    S.SetzeEmpfangsErgebnis(Beendet(n, QStringLiteral("Bitte noch Sichern!")), 3);
    S.SetzeEmpfangsStatus(kBereit);
    if (autoHand) S.HandSichernAuto(N, B + Sub);
    return;
  }

  QString ordner;
  const bool unvollstaendig = !D.Unvollstaendig.isEmpty();
  // The ending is added before the path is built, so the existence test, the backup and the write
  // all concern the marked file and not the complete program of that name.
  const QString P = ZielPfad(B, Sub, N + (unvollstaendig ? kUnvollstaendigEndung : QString()), ordner, U);
  if (P.isEmpty()) {
    NichtGesichert(S, NichtGesichertVonHand(n, E.KanalModus), ohneProtokoll);
    return;
  }
  // The overwrite question shows the program it is about.
  if (E.AutoSichernRueckfrage) zeigen();
  bool ordnerFehler = false;
  const Schreiben r = SchreibeEinProgramm(S, E, D.ProtokollMode, P, ordner, N, D.EmpfDaten, U, ordnerFehler);
  // The helper has already reported a failure, so only the result and the status answer are left
  // to do. A declined overwrite is told to the machine as an error too.
  if (r != Schreiben::Ok) {
    NichtGesichert(S, NichtGesichertVonHand(n, E.KanalModus), ohneProtokoll);
    return;
  }
  // A window that starts empty after a save is not filled first.
  if (E.EmpfFensterZuruecksetzen) {
    // Marks the data as shown, otherwise the closing guard would fill the window again after it
    // was emptied.
    gezeigt = true;
    S.LeereDaten();
  }
  if (unvollstaendig) {
    // Told as what it is: the program is not whole, and it did not replace one.
    S.SetzeEmpfangsErgebnis(QStringLiteral("empfangene Daten: ") + n + QStringLiteral(" Byte ") + kUnvollstaendigWort +
                                QStringLiteral(" (") + D.Unvollstaendig +
                                QStringLiteral(")! Nicht als Programm gesichert, abgelegt unter ") +
                                ErstelleKurzenDatenPfad(ordner + u'/') + QFileInfo(P).fileName(),
                            3);
    // The machine is told of an error although a file was written, and the note of the program is
    // not read in this branch.
    if (ohneProtokoll) S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
    S.Gesichert(P);
    S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis(), 3);
    S.SetzeEmpfangsStatus(kBereit);
    return;
  }
  S.SetzeEmpfangsErgebnis(QStringLiteral("empfangene Daten: ") + n + QStringLiteral(" Byte unter ") +
                              ErstelleKurzenDatenPfad(ordner + u'/') + QFileInfo(P).fileName() +
                              QStringLiteral("  gesichert!"),
                          0);
  // The answer needs the result text already in the sink; the green colour follows only after
  // Gesichert has run.
  if (ohneProtokoll) S.PruefeUndSetzteRemoteStatusSenden(false, S.EmpfangsErgebnis());
  S.Gesichert(P);
  S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis(), 2);
  S.ProgBemLesen(P);
  S.SetzeEmpfangsStatus(kBereit);
}

// Gives the length of the first program in Rest. Rest.size() means that no further program
// follows, and it is also the answer whenever a marker the rule needs is not found.
qsizetype MehrfachSchnitt(QStringView Rest, const DateinamenPositionen& Positionen, const SicherungsEinstellungen& E,
                          const TransferUmgebung& U) {
  const NamensRegeln& r = E.Namen;
  auto finde = [&](const QString& m, qsizetype ab, QStringView in) { return FindeGross(in, SuchMarker(m, U), ab); };
  // The later of folder and name counts, each as start plus length. A name at 2 with length 4
  // gives e = 6, and the search goes on at ab = 5, behind the name, so its own markers are not
  // found again.
  const qsizetype e = Positionen.DateiVerzPosAnfang > Positionen.DateiNamePosAnfang
                          ? Positionen.DateiVerzPosAnfang + Positionen.DateiVerzPosEnde
                          : Positionen.DateiNamePosAnfang + Positionen.DateiNamePosEnde;
  if (e < 1 || e > Rest.size() + 1) return Rest.size();
  // Positions are 0-based in Rest; the rest of the split rule begins at ab.
  qsizetype ab = e - 1;
  // With an end marker set, the next program may begin only behind it. If m1 has 3 characters and
  // stands at 40, ab becomes 43; an m2 of 2 characters at 30 comes first and gives 32. At the same
  // place the first marker wins.
  if (!E.MehrfacherkennungProgrammEnde.isEmpty() || !E.MehrfacherkennungProgrammEnde2.isEmpty()) {
    const QString m1 = SuchMarker(E.MehrfacherkennungProgrammEnde, U);
    const QString m2 = SuchMarker(E.MehrfacherkennungProgrammEnde2, U);
    // The cut text lets m2 start at p1 at the latest: with p1 = 40 and 2 characters the view has
    // 42, so 40 is the last possible start. This also keeps the search from running to the end of
    // a long reception.
    const qsizetype p1 = FindeGross(Rest, m1, ab);
    // The second marker counts only when it comes first.
    const qsizetype p2 = FindeGross(p1 >= 0 ? Rest.left(p1 + m2.size()) : Rest, m2, ab);
    if (p1 < 0 && p2 < 0) return Rest.size();
    ab = (p1 >= 0 && (p2 < 0 || p1 <= p2)) ? p1 + m1.size() : p2 + m2.size();
  }
  // Without a begin and an end marker for names there is nothing by which a next program could be
  // recognised.
  const bool nameMarker = (!r.BeginName.isEmpty() || !r.BeginName2.isEmpty()) &&
                          (!r.EndeName.isEmpty() || !r.EndeName2.isEmpty());
  if (!nameMarker) return Rest.size();
  const qsizetype b1 = finde(r.BeginName, ab, Rest);
  const QString mb2 = SuchMarker(r.BeginName2, U);
  // The earlier of the two begin markers is found in the same way as the end markers above, again
  // with a view cut short.
  const qsizetype b2 = FindeGross(b1 >= 0 ? Rest.left(b1 + mb2.size()) : Rest, mb2, ab);
  qsizetype k = (b1 >= 0 && (b2 < 0 || b1 <= b2)) ? b1 : b2;
  if (k < 0) return Rest.size();
  // A begin marker alone is not enough: unless an end marker also occurs from ab on, the rest
  // stays one program.
  if (finde(r.EndeName, ab, Rest) < 0 && finde(r.EndeName2, ab, Rest) < 0) return Rest.size();
  // A folder in front of the next name starts the next program; a program
  // without folder does not end the splitting.
  if (!r.BeginVerz.isEmpty() && !r.EndeVerz.isEmpty()) {
    const QString mv = SuchMarker(r.BeginVerz, U);
    // Here the view is one character shorter, so the folder marker must start before the name:
    // with k = 50 and 3 characters it has 52, and 49 is the last start. The folder moves the cut
    // only if its end marker occurs as well.
    const qsizetype v = FindeGross(Rest.left(k + mv.size() - 1), mv, ab);
    if (v >= 0 && finde(r.EndeVerz, ab, Rest) >= 0) k = v;
  }
  // A negative count would cut behind the start: the settings refuse it, and it counts as none.
  const qsizetype C = k - std::max(0, E.MehrfacherkennungProgrammBeginZeichen);
  // Every cut moves on; one at or before the start leaves the rest as the last program.
  if (C <= 0 || C >= Rest.size()) return Rest.size();
  // With k = 50 and 2 begin characters the cut is 48: the first program gets characters 0 to 47,
  // and the two before the marker open the next one.
  return C;
}

namespace {

// Markers that no longer occur in the rest of a reception are switched off for
// the programs that follow, so that no search runs over the whole rest again
// for each program. Only markers whose absence changes nothing are watched.
class FehlendeMarker {
public:
  // Keeps pointers to the fields of E, so E must stay in place while this object lives, and the
  // searches must use that same E. The save works on its own copy, so clearing a field does not
  // alter the caller's settings.
  FehlendeMarker(SicherungsEinstellungen& E, const TransferUmgebung& U) {
    beobachte(E.Namen.BeginVerz, U);
    beobachte(E.Namen.BeginName2, U);
    beobachte(E.Namen.EndeName2, U);
    // Watched only beside a first end marker. If it were the only one and got cleared, the split
    // rule would skip the end marker step instead of taking the rest as the last program.
    if (!E.MehrfacherkennungProgrammEnde.isEmpty()) beobachte(E.MehrfacherkennungProgrammEnde2, U);
  }
  // ab may only grow from call to call. A marker last seen at 900 needs no search while ab is 300;
  // at 950 it is searched again from there. Once it is not found, its field is emptied and stays
  // out of later rounds.
  void pruefe(const QString& ganz, qsizetype ab) {
    for (Marker& m : m_marker) {
      if (m.feld->isEmpty() || m.naechste >= ab) continue;
      m.naechste = FindeGross(ganz, m.such, ab);
      if (m.naechste < 0) m.feld->clear();
    }
  }

private:
  struct Marker {
    QString* feld;
    QString such;
    qsizetype naechste = -1;
  };
  void beobachte(QString& feld, const TransferUmgebung& U) {
    // The searchable form is worked out once and kept, as the field itself may be cleared later.
    if (!feld.isEmpty()) m_marker.push_back({&feld, SuchMarker(feld, U)});
  }
  std::vector<Marker> m_marker;
};

} // namespace

void EmpfDatenMehrfacherkennungSichern(TSicherungsSenke& S, SicherungsEinstellungen E, EmpfangsDaten D) {
  // Where a part is missing the borders of the programs are not known: the
  // reception stays one, told as incomplete.
  if (!D.Unvollstaendig.isEmpty()) {
    EmpfDatenSichern(S, std::move(E), D);
    // The single save does not write its result to the log, so it is done here.
    S.LogfileEmpfangen(S.EmpfangsErgebnis());
    return;
  }
  const QString n = QString::number(D.EmpfDatenLaenge);
  const TransferUmgebung U = UmgebungVon(S);
  const bool autoName = E.Namen.AutoDateiname;
  const bool autoHand = E.Namen.AutoHandSichern;
  S.RemoteAntwortenLeeren();
  // With false the check digit and the channel status line are left out.
  Vorbereiten(S, E, D.EmpfDaten, U, false);
  if (S.PruefeUndSetzteRemote(D.EmpfDaten)) {
    S.LogfileEmpfangen(S.EmpfangsErgebnis());
    return;
  }
  Sanduhr sanduhr(S);
  // The views in the loop point into this text. It is const and lives until the end, so its buffer
  // stays where it is while the sink handles messages in between.
  const QString ganz = D.EmpfDaten;
  int gesichert = 0;
  S.SetzeMehrfachInfo(QString());
  S.ZeigeDaten(ganz);
  S.SetzeEmpfangsErgebnis(Beendet(n, QStringLiteral("noch nicht gesichert!")), 3);
  const QString B = E.DatenPfadS;
  try {
    // The lambda lets each return below leave only the inner part, so the last statement of the
    // function still puts the data back.
    [&] {
      if (!autoName && !autoHand) {
        S.SetzeEmpfangsErgebnis(Beendet(n, QStringLiteral("Bitte noch Sichern!")), 3);
        if (E.KanalModus) S.HandSichernAuto(kOhneDateiname, E.DatenPfadS);
        S.LogfileEmpfangen(S.EmpfangsErgebnis());
        S.SetzeEmpfangsStatus(kBereit);
        return;
      }
      QString N, Sub;
      // A first look at the whole text, without positions: if not even one name is found, the
      // reception is refused before any file is written.
      if (!ErmittleDateinamen(ganz, N, Sub, false, E.Namen, U, E.Hurco)) {
        NichtGesichert(S, NichtGesichertVonHand(n, E.KanalModus), false);
        S.LogfileEmpfangen(S.EmpfangsErgebnis());
        if (autoName) S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
        return;
      }
      if (!autoName) {
        S.SetzeEmpfangsErgebnis(Beendet(n, QStringLiteral("Bitte noch Sichern!")), 3);
        S.SetzeEmpfangsStatus(kBereit);
        if (autoHand) S.HandSichernAuto(N, B + Sub);
        S.LogfileEmpfangen(S.EmpfangsErgebnis());
        return;
      }
      QString letzte;
      int abgelehnt = 0;
      FehlendeMarker fehlend(E, U);
      qsizetype ab = 0;
      bool weiter = true;
      while (weiter) {
        // The rest is a view of the whole reception, never a copy of it.
        const QString rest = QString::fromRawData(ganz.constData() + ab, ganz.size() - ab);
        // Has to come before the name search, so that the fields it empties already count for this
        // program.
        fehlend.pruefe(ganz, ab);
        DateinamenPositionen pos;
        // A later program without a name ends the run. Files written in earlier rounds stay, and
        // neither the window reset nor the summary is reached.
        if (!ErmittleDateinamen(rest, N, Sub, false, E.Namen, U, E.Hurco, &pos)) {
          NichtGesichert(S, NichtGesichertVonHand(n, E.KanalModus), false);
          S.LogfileEmpfangen(S.EmpfangsErgebnis());
          S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
          return;
        }
        // With 500 characters left and a cut at 200, X gets 200, ab moves on by 200 and 300
        // remain. A cut equal to the size ends the loop. As a cut is never 0 while text is left,
        // each round makes progress.
        const qsizetype schnitt = MehrfachSchnitt(rest, pos, E, U);
        const QString X = rest.left(schnitt);
        weiter = schnitt < rest.size();
        ab += schnitt;

        QString ordner;
        const QString P = ZielPfad(B, Sub, N, ordner, U);
        bool ordnerFehler = false;
        // An empty path was already reported by ZielPfad and counts as a failure.
        const Schreiben w = P.isEmpty() ? Schreiben::Fehler
                                        : SchreibeEinProgramm(S, E, pkmNone, P, ordner, N, X, U, ordnerFehler);
        // The loop goes on with the next program. weiter and ab were set before the write, so the
        // continue neither repeats this program nor runs past the last one.
        if (w == Schreiben::Abgelehnt) {
          S.SetzeEmpfangsErgebnis(QStringLiteral("empfangene Daten (") + QString::number(X.size()) +
                                      QStringLiteral(" Byte), Dateiname: ") + N + QStringLiteral(" nicht gesichert!"),
                                  0);
          ++abgelehnt;
          S.PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
          S.LogfileEmpfangen(S.EmpfangsErgebnis());
          continue;
        }
        // A failure stops the run: the programs behind it are not tried, and the message gives the
        // length of the whole reception.
        if (w == Schreiben::Fehler) {
          NichtGesichert(S, NichtGesichertVonHand(n, E.KanalModus), true);
          S.LogfileEmpfangen(S.EmpfangsErgebnis());
          return;
        }
        ++gesichert;
        S.SetzeEmpfangsErgebnis(GesichertText(X.size(), ordner, QFileInfo(P).fileName()), 2);
        S.LogfileEmpfangen(S.EmpfangsErgebnis());
        S.Gesichert(P);
        letzte = P;
        S.Nachrichten();
        // The wait lies only between two files, not after the last one.
        if (weiter) S.Pause(kMehrfachPauseMs);
      }
      if (E.EmpfFensterZuruecksetzen) S.LeereDaten();
      if (gesichert > 0) {
        S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis(), 2);
        // letzte is the last program that was really written, even when a declined one came after
        // it.
        S.ProgBemLesen(letzte);
      }
      S.SetzeEmpfangsStatus(kBereit);
      // A sum is shown from two files on. With three programs, one of them declined, it tells of 2
      // files, yet the status answer still reports an error. For one file or none, the result of
      // the last program stands.
      if (gesichert > 1) {
        const QString summe = QStringLiteral("Mehrfachempfang: empfangene Daten (") + n + QStringLiteral(" Byte) in ") +
                              QString::number(gesichert) + QStringLiteral(" Dateien gesichert!");
        S.LogfileEmpfangen(summe);
        // A declined overwrite is no success, however many others were saved.
        S.PruefeUndSetzteRemoteStatusSenden(abgelehnt > 0, summe);
        S.SetzeMehrfachInfo(summe + QStringLiteral(" (siehe Logfile)"));
      } else {
        S.SetzeMehrfachInfo(QString());
        S.PruefeUndSetzteRemoteStatusSenden(gesichert == 0 || abgelehnt > 0, S.EmpfangsErgebnis());
      }
    }();
  } catch (...) {
    // Also catches what the sink's own calls throw. Files already written stay, and the machine
    // gets an error status.
    U.meldeFehler(kFehler105, QStringLiteral("Fehler beim Sichern der Daten! ") + AusnahmeText(std::current_exception()));
    NichtGesichert(S, NichtGesichertVonHand(n, E.KanalModus), true);
  }
  D.EmpfDaten = ganz;
}
