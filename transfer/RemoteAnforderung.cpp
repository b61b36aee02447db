/*
 * Recognizes in received program text a request of the machine for files, for a folder listing or
 * for the name of its next program, and sends the answer. PruefeUndSetzteRemote reads the request
 * between marker texts into Anforderung and starts a timer; a receive request only sets the target
 * for the next program. When the timer fires, TimerRemoteTimer picks the plain or the Kermit way
 * of answering from the driver's protocol. Requests that a Kermit client makes come in through
 * KermitAnforderung and share the same state and timer. Failures can arm a status program for the
 * machine, which the plain way sends before anything else.
 */
#include "transfer/RemoteAnforderung.h"

#include "common/Mil_VAR.h"
#include "port/CommPortDriver.h"
#include "port/DateinameImOrdner.h"
#include "port/EntfernterPfad.h"
#include "port/KermitServer.h"
#include "platform/Uhr.h"

#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kBereit = QStringLiteral("bereit zum empfangen ");

// Position of sub in s, 1-based as the markers are described; 0 when missing or sub is empty.
qsizetype Pos(const QString& sub, QStringView s) {
  // An empty marker must count as missing: indexOf would find it at 0, and an unset marker would
  // match every text at position 1.
  if (sub.isEmpty()) return 0;
  return s.indexOf(sub) + 1;
}

// Blanks and control characters off both ends.
QString Trim(QStringView s) {
  // Every code unit up to 0x20 goes, so CR, LF and tabs around a name vanish too. Text of nothing
  // but such characters leaves a equal to b and gives an empty string.
  qsizetype a = 0, b = s.size();
  while (a < b && s[a] <= u' ') ++a;
  while (b > a && s[b - 1] <= u' ') --b;
  return s.mid(a, b - a).toString();
}

// The texts passed as rest begin with a blank because the number stands directly before them: 120
// and " Byte beendet" give "empfangene Daten: 120 Byte beendet".
QString Empf(int n, const QString& rest) {
  return QStringLiteral("empfangene Daten: ") + QString::number(n) + rest;
}

// One entry by the numbered shape: a name and, behind its end marker, a folder number.
bool NummerierterEintrag(QStringView Rumpf, const QString& NB, const QString& VB, const QString& NE,
                         const QString& VE, QString& Name, QString& Nummer) {
  // Both results are emptied first, so a caller that ignores a false result sees no name left from
  // an earlier call.
  Name.clear();
  Nummer.clear();
  const qsizetype nb = Pos(NB, Rumpf);
  if (nb == 0) return false;
  // R starts behind the name marker. With markers "N:", ";", "D:", ";" the text "N:PART1;D:2;"
  // leaves "PART1;D:2;": e is 6 and the name PART1, the folder marker is searched from the ";" on,
  // T becomes "2;" and the number 2.
  const QStringView R = Rumpf.mid(nb - 1 + NB.size());
  qsizetype e = Pos(NE, R);
  // e is 1-based, so 1 means that nothing stands between the markers and 0 that the end marker is
  // missing. Both cases go to the second attempt below.
  if (e > 1) {
    Name = Trim(R.left(e - 1));
    const qsizetype vb = Pos(VB, R.mid(e - 1));
    if (vb > 0) {
      const QStringView T = R.mid(e - 1 + vb - 1 + VB.size());
      const qsizetype f = Pos(VE, T);
      if (f > 1) Nummer = Trim(T.left(f - 1));
    }
  } else {
    // Without a usable end marker of its own the name may also end at the folder's end marker. The
    // number then stays empty, which the callers treat as no folder chosen.
    e = Pos(VE, R);
    if (e > 1) Name = Trim(R.left(e - 1));
  }
  // A name of blanks alone is trimmed to nothing and counts as not found.
  return !Name.isEmpty();
}

// Names the marker at which the reading of a list stopped. Keiner also stands for a text without
// any name marker, so it does not mean that an entry was found.
enum class ListenFehler { Keiner, Verzeichnisbeginn, Verzeichnisende, Dateinamebeginn, Dateinamenende };

// Entries by the list shape: with folder markers every name needs its own
// folder line before it. Reads at most Max entries; empty entries are skipped.
ListenFehler ListenEintraege(QStringView Rumpf, const QString& NB, const QString& VB, const QString& NE,
                             const QString& VE, int Max, QStringList& Eintraege) {
  QStringView R = Rumpf;
  // No name marker at all is no error: the text may be another kind of request, and the caller
  // goes on to test for that.
  if (Pos(NB, R) == 0) return ListenFehler::Keiner;
  // Folders are read only when both folder markers are set; with one of them empty the names are
  // taken alone.
  const bool ordnerMarken = !VB.isEmpty() && !VE.isEmpty();
  for (int i = 0; i < Max; ++i) {
    QString ordner;
    if (ordnerMarken) {
      const qsizetype vb = Pos(VB, R);
      if (vb == 0) return ListenFehler::Verzeichnisbeginn;
      R = R.mid(vb - 1);
      // The end marker is searched from the start of the begin marker, so ve - 1 counts the begin
      // marker too. For "D:SUB;N:A;" ve is 6 and the folder has 6 - 1 - 2 = 3 characters, SUB; the
      // entry becomes "SUB\A".
      const qsizetype ve = Pos(VE, R);
      if (ve == 0) return ListenFehler::Verzeichnisende;
      if (ve - 1 > VB.size()) ordner = Trim(R.mid(VB.size(), ve - 1 - VB.size()));
      if (!ordner.isEmpty()) ordner += u'\\';
      // Only the first character of the end marker is skipped. The rest of a longer one stays in
      // R, so a following marker that begins within it can still be found.
      R = R.mid(ve);
    }
    const qsizetype nb = Pos(NB, R);
    if (nb == 0) return ListenFehler::Dateinamebeginn;
    R = R.mid(nb - 1);
    const qsizetype ne = Pos(NE, R);
    if (ne == 0) return ListenFehler::Dateinamenende;
    QString name;
    if (ne - 1 > NB.size()) name = Trim(R.mid(NB.size(), ne - 1 - NB.size()));
    const QString eintrag = ordner + name;
    if (!eintrag.isEmpty()) Eintraege.append(eintrag);
    R = R.mid(ne);
    // The list ends normally when no further name marker follows. Text behind the last entry, even
    // a folder line without a name, is therefore no error.
    if (Pos(NB, R) == 0) break;
  }
  return ListenFehler::Keiner;
}

// The texts start at " Byte beendet" because MeldeFehler puts the byte count in front of them. Art
// tells the send list from the receive request.
QString ListenFehlerText(ListenFehler f, const QString& Art) {
  switch (f) {
  case ListenFehler::Verzeichnisbeginn: return QStringLiteral(" Byte beendet, ") + Art + QStringLiteral(" - Verzeichnisbeginn nicht gefunden!");
  case ListenFehler::Verzeichnisende: return QStringLiteral(" Byte beendet, ") + Art + QStringLiteral(" - Verzeichnisende nicht gefunden!");
  case ListenFehler::Dateinamebeginn: return QStringLiteral(" Byte beendet, ") + Art + QStringLiteral(" - Dateinamebeginn nicht gefunden!");
  case ListenFehler::Dateinamenende: return QStringLiteral(" Byte beendet, ") + Art + QStringLiteral(" - Dateinamenende nicht gefunden!");
  case ListenFehler::Keiner: break;
  }
  return QString();
}

// A receive path from the machine in its safe form: "\"-separated segments
// without drive, "." or ".."; false when it is refused.
bool SichererEmpfangsPfad(const QString& Eintrag, QString& Sicher) {
  QString normiert;
  if (!NormiereFremdenPfad(Eintrag, normiert) || normiert.isEmpty()) return false;
  // The leading "/" of the normalized form is dropped to make the path relative: "/SUB/A.CNC"
  // becomes "SUB\A.CNC".
  Sicher = normiert.mid(1).replace(u'/', u'\\');
  return true;
}

// Replaces every occurrence of Platzhalter from left to right; of the text
// after each at most Rest characters stay. The search goes on behind the inserted text.
QString ErsetzePlatzhalter(QString s, const QString& Platzhalter, const QString& Wert, int Rest) {
  qsizetype ab = 0;
  for (;;) {
    const qsizetype p = s.indexOf(Platzhalter, ab);
    if (p < 0) break;
    s = s.left(p) + Wert + s.mid(p + Platzhalter.size(), Rest);
    // Going on behind the inserted value keeps a value that itself contains the placeholder from
    // being replaced again without end. "X(%DNC-10%)Y" with the value "1" becomes "X1Y" and the
    // search continues at 2.
    ab = p + Wert.size();
  }
  return s;
}

// Separators at the end are ignored, so "/home/prog/" gives "prog". The root "/" keeps its one
// character in the loop and then gives an empty name, which the caller has to expect.
QString LetzterOrdnername(const QString& Pfad) {
  QString p = Pfad;
  while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\'))) p.chop(1);
  const qsizetype t = qMax(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
  return t < 0 ? p : p.mid(t + 1);
}

// Without a separator t is -1 and the whole text is returned. Both kinds of separator count, since
// entries come with "\" and paths of this system with "/".
QString Dateiteil(const QString& Pfad) {
  const qsizetype t = qMax(Pfad.lastIndexOf(u'/'), Pfad.lastIndexOf(u'\\'));
  return Pfad.mid(t + 1);
}

} // namespace

// Drops the whole request with its pending answer, the Kermit listing flag included. A timer that
// is already running is not stopped here.
void TRemoteAnforderung::Leeren() {
  RemoteDateien.clear();
  RemoteListVerz.clear();
  RemoteVerzeichnisStri1.clear();
  RemoteVerzeichnisStri2.clear();
  RemoteStatusStri1.clear();
  RemoteSendeVerzeichnis14Stri.clear();
  TimerRemoteVerzSendenAktiv = false;
}

// Clears just the listing and status texts. The requested files, the folder number, the found
// paths and the Kermit listing flag survive, unlike with Leeren.
void TRemoteAnforderung::EmpfangsEndeLeeren() {
  RemoteVerzeichnisStri1.clear();
  RemoteVerzeichnisStri2.clear();
  RemoteStatusStri1.clear();
}

// Removes the characters of the Unicode control category, CR, LF and tab among them, without
// putting a blank in their place. A message with line breaks thus stays on one line within the
// status program.
QString OhneSteuerzeichen(const QString& Text) {
  QString aus;
  aus.reserve(Text.size());
  for (QChar c : Text)
    if (c.category() != QChar::Other_Control) aus += c;
  return aus;
}

TRemoteBearbeitung::TRemoteBearbeitung(TRemoteSenke& Senke, const MaschinenVariablen& Einstellungen)
    : S(Senke), E(Einstellungen) {}

// An unset marker stays empty, which Pos then reports as not found.
QString TRemoteBearbeitung::Marke(const QString& m) const {
  return m.isEmpty() ? QString() : S.WandleHEXimStriNachStrimitSteuerzeichen(m);
}

// The stored extension "." stands for none. With ".CNC" the name TEIL becomes TEIL.CNC, with "."
// it stays TEIL.
QString TRemoteBearbeitung::MitEndung(const QString& name) const {
  const QString ext = S.GebeFelder().DatenEXTSichern;
  return ext == QLatin1String(".") ? name : name + ext;
}

// The setting is in seconds, the timer runs in milliseconds: 5 gives 5000. Zero or a negative
// value falls back to one second, so the timer is never started with 0 from here.
int TRemoteBearbeitung::AntwortIntervall() const {
  return E.RemoteSendeverz > 0 ? E.RemoteSendeverz * 1000 : 1000;
}

// The interval is remembered because TimerRemoteTimer uses it again when it has to put an answer
// off.
void TRemoteBearbeitung::ArmiereTimer() {
  m_intervall = AntwortIntervall();
  S.TimerRemoteStarten(m_intervall);
  S.Nachrichten();
}

// Intermediate results are left out in channel mode. Results set directly through
// SetzeEmpfangsErgebnis appear in both modes.
void TRemoteBearbeitung::Erkannt(const QString& Text, int Farbe) {
  if (!KanalModus) S.SetzeEmpfangsErgebnis(Text, Farbe);
}

// T is the text shown and put into the status program; TLog, when not empty, replaces it in the
// error report. The result is set before the status is built, because the status takes its text
// from S.EmpfangsErgebnis(), and set once more afterwards with the error's colour value.
void TRemoteBearbeitung::MeldeFehler(int n, const QString& T, const QString& TLog) {
  S.FehlerProdo(QStringLiteral("Fehler Remote"),
                QStringLiteral("empfangene Daten (") + QString::number(n) + (TLog.isEmpty() ? T : TLog));
  S.SetzeEmpfangsErgebnis(Empf(n, T), 0);
  PruefeUndSetzteRemoteStatusSenden(true, S.EmpfangsErgebnis());
  S.SetzeEmpfangsErgebnis(S.EmpfangsErgebnis(), 3);
  S.SetzeEmpfangsStatus(kBereit);
}

// Returns true as soon as the identifier is found, also when the request is faulty or an exception
// ends its reading; false means that the text is no request. The shapes are tried in a fixed
// order, numbered send, numbered receive, send list, listing, receive path, and the first that
// matches ends the search. The previous files and listing are dropped even when the result is
// false.
bool TRemoteBearbeitung::PruefeUndSetzteRemote(const QString& Daten, int n) {
  TRemoteAnforderung& A = Anforderung;
  A.RemoteDateien.clear();
  A.RemoteSendeVerzeichnis14Stri.clear();
  A.RemoteVerzeichnisStri1.clear();
  A.RemoteVerzeichnisStri2.clear();
  if (!E.RemoteSenden) return false;
  const QString kennung = Marke(E.RemoteIdentifizierung);
  const qsizetype k = Pos(kennung, Daten);
  if (k == 0) return false;
  try {
    // Names and folders are looked for behind the identifier only, so marker texts in front of it
    // have no effect.
    const QStringView rumpf = QStringView(Daten).mid(k - 1 + kennung.size());
    // The target of an earlier receive request is emptied first; a send or faulty request must not
    // leave it for the next program.
    S.SetzeEmpfangsZiel(QString(), QString(), QDateTime());
    Erkannt(Empf(n, QStringLiteral(" Byte beendet, als Remote Datei Identifiziert!")), 2);
    S.SetzeEmpfangsStatus(kBereit);
    const TRemoteSenke::Felder F = S.GebeFelder();
    S.ZeigeEmpfangsDaten(F.EmpfFensterZuruecksetzen ? QString() : Daten);

    // The markers whose setting ends in a single B or E belong to send requests, those ending in
    // BE or EE to receive requests.
    const QString NB = Marke(E.RemoteDateinameB), NE = Marke(E.RemoteDateinameE);
    const QString VB = Marke(E.RemoteVerzeichnisB), VE = Marke(E.RemoteVerzeichnisE);
    const QString NBE = Marke(E.RemoteDateinameBE), NEE = Marke(E.RemoteDateinameEE);
    const QString VBE = Marke(E.RemoteVerzeichnisBE), VEE = Marke(E.RemoteVerzeichnisEE);
    // The filter changes the name in place and runs before MitEndung, so its search text meets the
    // name as the machine sent it, without the stored extension.
    const auto sendeFilter = [&](QString& name) {
      if (E.FilterDateinameRemoteAktiv)
        S.SetzeFilterDaten(E.FilterDateinameRemoteSuchen, E.FilterDateinameRemoteErsetzen, name);
    };
    const auto empfangsFilter = [&](QString& name) {
      if (E.FilterDateinameRemoteAktivE)
        S.SetzeFilterDaten(E.FilterDateinameRemoteSuchenE, E.FilterDateinameRemoteErsetzenE, name);
    };

    // Numbered send request: one name and a folder number 1 to 4.
    if (E.RemoteSendeVerzeichnis14 && !NB.isEmpty() && !NE.isEmpty()) {
      QString name, nummer;
      if (NummerierterEintrag(rumpf, NB, VB, NE, VE, name, nummer)) {
        // Kept for FindeAngeforderteDatei, which chooses the send folder when the timer fires. An
        // empty number lets it try all four folders.
        A.RemoteSendeVerzeichnis14Stri = nummer;
        sendeFilter(name);
        name = MitEndung(name);
        A.RemoteDateien.append(name);
        Erkannt(Empf(n, QStringLiteral(" Byte beendet, als Remote sende Datei \"") + name +
                            QStringLiteral("\" Identifiziert!")),
                0);
        ArmiereTimer();
        return true;
      }
    }
    // Numbered receive request: the name for the next program, into a numbered receive folder.
    if (E.RemoteEmpfangVerzeichnis14 && !NBE.isEmpty() && !NEE.isEmpty()) {
      QString name, nummer, sicher;
      if (NummerierterEintrag(rumpf, NBE, VBE, NEE, VEE, name, nummer)) {
        empfangsFilter(name);
        name = MitEndung(name);
      }
      // A name that would leave the receive folder counts as no name.
      if (!name.isEmpty() && SichererEmpfangsPfad(name, sicher)) {
        Erkannt(Empf(n, QStringLiteral(" Byte beendet, als Remote empfang Dateiname \"") + name +
                            QStringLiteral("\" Identifiziert!")),
                0);
        // Everything but 2, 3 and 4 selects the first folder, a missing number included.
        const QString ordner = nummer == u"2"   ? E.RemoteEmpfangsVerzeichnis2
                               : nummer == u"3" ? E.RemoteEmpfangsVerzeichnis3
                               : nummer == u"4" ? E.RemoteEmpfangsVerzeichnis4
                                                : E.RemoteEmpfangsVerzeichnis1;
        S.SetzeEmpfangsZiel(ordner, sicher, uhr().jetzt());
        return true;
      }
    }
    // With both numbered shapes switched on the request had to match above; the shapes below are
    // not tried.
    if (E.RemoteEmpfangVerzeichnis14 && E.RemoteSendeVerzeichnis14) {
      MeldeFehler(n, QStringLiteral(" Byte beendet, Remote - keinen Dateinamen gefunden!"));
      return true;
    }
    // Send list: any number of folder and name lines.
    if (!E.RemoteSendeVerzeichnis14 && !NB.isEmpty() && !NE.isEmpty()) {
      QStringList eintraege;
      const ListenFehler f = ListenEintraege(rumpf, NB, VB, NE, VE, kMaxListenEintraege, eintraege);
      // Entries read before a marker error are still taken over and shown; the error is reported
      // after them.
      for (QString e : eintraege) {
        sendeFilter(e);
        e = MitEndung(e);
        A.RemoteDateien.append(e);
        Erkannt(Empf(n, QStringLiteral(" Byte beendet, als Remote sende Datei \"") + e +
                            QStringLiteral("\" Identifiziert!")),
                0);
      }
      if (f != ListenFehler::Keiner) {
        // The timer is not started for the files here. If MeldeFehler starts it for a status, the
        // plain way sends that non-empty status and not the files.
        MeldeFehler(n, ListenFehlerText(f, QStringLiteral("Remote Senden")));
        return true;
      }
    }
    // Listing request: its identifier may stand anywhere in the text.
    const QString verz = Marke(E.RemoteVerzeichnisSendenIdentifizierung);
    if (const qsizetype p = Pos(verz, Daten); p > 0) {
      // The text is cut directly behind the identifier, and the listing later goes between the two
      // parts. With "LIST" as identifier, "%LIST;OLD" gives p = 2 and the parts "%LIST" and
      // ";OLD". A name already read by the send list stays in RemoteDateien and serves as the
      // filter of the listing.
      A.RemoteVerzeichnisStri1 = Daten.left(p - 1 + verz.size());
      A.RemoteVerzeichnisStri2 = Daten.mid(p - 1 + verz.size());
      S.SetzeEmpfangsErgebnis(Empf(n, QStringLiteral(" Byte beendet, als Remote-Verzeichnis Senden Identifiziert!")), 2);
      ArmiereTimer();
      return true;
    }
    // Receive path request: folder and name for the next program.
    if (A.RemoteDateien.isEmpty() && !E.RemoteEmpfangVerzeichnis14 && !NBE.isEmpty() && !NEE.isEmpty() &&
        Pos(NBE, rumpf) > 0) {
      QStringList eintraege;
      const ListenFehler f = ListenEintraege(rumpf, NBE, VBE, NEE, VEE, 1, eintraege);
      if (f != ListenFehler::Keiner) {
        MeldeFehler(n, ListenFehlerText(f, QStringLiteral("Remote Empfangen")));
        return true;
      }
      if (!eintraege.isEmpty()) {
        QString e = eintraege.constFirst();
        empfangsFilter(e);
        e = MitEndung(e);
        QString sicher;
        if (SichererEmpfangsPfad(e, sicher)) {
          // Folder and name are handed over separately, and the folder keeps its final "\":
          // "SUB\TEIL.CNC" becomes "SUB\" and "TEIL.CNC". Without a separator the folder is empty.
          const qsizetype t = sicher.lastIndexOf(u'\\');
          S.SetzeEmpfangsZiel(t < 0 ? QString() : sicher.left(t + 1), sicher.mid(t + 1),
                              uhr().jetzt());
          return true;
        }
        // A path that would leave the receive folder is no name at all.
      }
    }
    // A refused receive path also arrives here, with an empty list, and is reported as a missing
    // name.
    if (!A.RemoteDateien.isEmpty()) {
      S.SetzeEmpfangsErgebnis(Empf(n, QStringLiteral(" Byte beendet, als Remote-Senden (") +
                                          QString::number(A.RemoteDateien.size()) +
                                          QStringLiteral(" Datei/en) Identifiziert!")),
                              0);
      ArmiereTimer();
    } else {
      MeldeFehler(n, QStringLiteral(" Byte beendet, Remote Senden - keinen Dateinamen gefunden!"),
                  QStringLiteral(" Byte beendet, Remote Senden - Keinen Dateinamen gefunden!"));
    }
  } catch (...) {
  }
  return true;
}

// Success and failure have separate switches; false means that no status was prepared. The status
// stays in RemoteStatusStri1 after it was sent, until Leeren or EmpfangsEndeLeeren removes it.
bool TRemoteBearbeitung::PruefeUndSetzteRemoteStatusSenden(bool Fehler, const QString& Status) {
  if (!E.RemoteSenden || !((E.RemoteStatusProgrammOK && !Fehler) || (E.RemoteStatusProgrammF && Fehler)))
    return false;
  try {
    // The hex groups are converted before the placeholders are filled, so that a status text which
    // happens to look like such a group is put in unchanged.
    QString s = S.WandleHEXimStriNachStrimitSteuerzeichen(E.RemoteStatusProgrammText);
    s = ErsetzePlatzhalter(s, QStringLiteral("(%DNC-STATUS%)"), OhneSteuerzeichen(Status), kMaxStatusRest);
    s = ErsetzePlatzhalter(s, QStringLiteral("(%DNC-JANEIN%)"), Fehler ? QStringLiteral("NEIN") : QStringLiteral("JA"),
                           kMaxStatusRest);
    s = ErsetzePlatzhalter(s, QStringLiteral("(%DNC-10%)"), Fehler ? QStringLiteral("0") : QStringLiteral("1"),
                           kMaxStatusRest);
    Anforderung.RemoteStatusStri1 = s;
    ArmiereTimer();
    return true;
  } catch (...) {
    return false;
  }
}

// The file names must already be loadable as they stand: the Kermit answer loads them directly,
// without FindeAngeforderteDatei. With a timer value of 0 no timer is started here.
void TRemoteBearbeitung::KermitAnforderung(const TKermitAuftrag& Auftrag) {
  if (Auftrag.VerzeichnisSenden) {
    Anforderung.TimerRemoteVerzSendenAktiv = true;
  } else {
    Anforderung.RemoteDateien = Auftrag.RemoteDateien;
    Anforderung.RemoteListVerz = Auftrag.RemoteDateien;
  }
  if (Auftrag.TimerRemoteMs > 0) S.TimerRemoteStarten(m_intervall = Auftrag.TimerRemoteMs);
}

// --- answers ---------------------------------------------------------------------------

void TRemoteBearbeitung::TimerRemoteTimer(TCommPortDriver* Drv) {
  // The answers let events run while they send, so the timer can fire again in the middle of one.
  // The new answer is then put off by one interval instead of being nested into the running
  // transfer.
  if (m_antwortAktiv || S.SendetGerade()) {
    S.TimerRemoteStarten(m_intervall > 0 ? m_intervall : AntwortIntervall());
    return;
  }
  m_antwortAktiv = true;
  // The guard clears the flag on each way out, exceptions included. A flag left set would put off
  // all later answers for good.
  const auto ende = qScopeGuard([this] { m_antwortAktiv = false; });
  if (Drv && Drv->ProtokollMode() == pkmKermit) {
    if (Anforderung.TimerRemoteVerzSendenAktiv)
      TimerRemoteTimerSendenVerzKermit(*Drv);
    else
      TimerRemoteTimerSendenKermit(*Drv);
  } else {
    TimerRemoteTimerSendenNormal();
  }
}

void TRemoteBearbeitung::Nichtgefunden(const QString& Eintrag) {
  const QString t = QStringLiteral("Remote-Senden, die angeforderte Datei ") + Eintrag +
                    QStringLiteral(" wurde nicht gefunden!");
  S.FehlerProdo(QStringLiteral("Remote-Senden"), t);
  // This starts the timer again, so the status goes out as an answer of its own after the current
  // one has ended.
  PruefeUndSetzteRemoteStatusSenden(true, t);
}

// Returns the full path, or an empty string when no regular file is found. The numbered search
// stays within the numbered folders; the other one begins in the send folder and may go on below
// it.
QString TRemoteBearbeitung::FindeAngeforderteDatei(const QString& Eintrag, bool Nummeriert) {
  const QString datenPfadO = S.GebeFelder().DatenPfadO;
  const auto datei = [](const QString& ordner, const QString& eintrag) {
    const QString p = ordner.isEmpty() ? QString() : PfadImOrdner(ordner, eintrag);
    return !p.isEmpty() && QFileInfo(p).isFile() ? p : QString();
  };
  if (Nummeriert) {
    const QString ordner[4] = {E.RemoteSendeVerzeichnis1, E.RemoteSendeVerzeichnis2, E.RemoteSendeVerzeichnis3,
                               E.RemoteSendeVerzeichnis4};
    const QString& nummer = Anforderung.RemoteSendeVerzeichnis14Stri;
    for (int k = 1; k <= 4; ++k) {
      const QString& o = ordner[k - 1];
      // The number is compared as text: "2" tries the second folder alone, "02" or "5" none.
      // Without a number all set folders are tried from 1 to 4 and the first hit wins.
      if (o.isEmpty() || !(nummer.isEmpty() || nummer == QString::number(k))) continue;
      // A folder beginning with "/" is absolute; any other (Hurco folders are
      // written "\TEIL") is joined to the send folder as it stands.
      QString basis = o.startsWith(u'/') ? o : datenPfadO + o;
      // Done after joining, so "/data" and "\TEIL" give "/data/TEIL".
      basis.replace(u'\\', u'/');
      const QString p = datei(basis, Eintrag);
      if (!p.isEmpty()) return p;
    }
    return QString();
  }
  QString p = datei(datenPfadO, Eintrag);
  if (p.isEmpty() && E.RemoteUnterVerz && !datenPfadO.isEmpty()) {
    // Below the send folder only the file part of the entry is searched, a folder named in it is
    // disregarded. Of several hits the first in the list is taken.
    Anforderung.RemoteListVerz = FindeDateienUnterhalb(datenPfadO, datenPfadO, Dateiteil(Eintrag), true);
    if (!Anforderung.RemoteListVerz.isEmpty()) p = Anforderung.RemoteListVerz.constFirst();
  }
  return p;
}

// One firing sends one kind of answer: a status before a listing, a listing before files. The
// timer is stopped first and runs again only when something arms it. The window is enabled again
// behind the catch, so a failed answer does not leave it locked.
void TRemoteBearbeitung::TimerRemoteTimerSendenNormal() {
  S.TimerRemoteStoppen();
  TRemoteAnforderung& A = Anforderung;
  try {
    S.SendeSeiteVorbereiten();
    S.SetzeEnabled(false);
    S.Nachrichten();
    if (!A.RemoteStatusStri1.isEmpty()) {
      S.SetzeSendDaten(A.RemoteStatusStri1, QStringLiteral("Remote-Statusprogramm Senden"));
      if (!S.DatenSenden())
        S.FehlerProdo(QStringLiteral("Remote-Senden"),
                      QStringLiteral("Das Remote-Statusprogramm Senden, wurde durch einen Sendefehler abgebrochen!"));
    } else if (!A.RemoteVerzeichnisStri1.isEmpty()) {
      S.SetzeSendDaten(VerzeichnisProgramm(), QStringLiteral("Remote-Verzeichnis Senden"));
      if (!S.DatenSenden())
        S.FehlerProdo(QStringLiteral("Remote-Senden"),
                      QStringLiteral("Das Remote-Verzeichnis Senden, wurde durch einen Sendefehler abgebrochen!"));
    } else if (!A.RemoteDateien.isEmpty()) {
      AntwortDateien();
    }
  } catch (...) {
  }
  S.SetzeEnabled(true);
  S.Nachrichten();
  S.SendeSeiteFokus();
}

void TRemoteBearbeitung::AntwortDateien() {
  // Works on a copy, since the events that run during the transfer may bring a new request and
  // change Anforderung.
  const QStringList eintraege = Anforderung.RemoteDateien;
  if (E.MehrfachauswahlBeimSenden && eintraege.size() > 1) {
    // The first file that is missing, cannot be loaded or fails in sending ends the batch; files
    // sent before it remain sent. The folder number plays no part here.
    for (qsizetype i = 0; i < eintraege.size(); ++i) {
      const QString pfad = FindeAngeforderteDatei(eintraege[i], false);
      if (pfad.isEmpty()) {
        Nichtgefunden(eintraege[i]);
        return;
      }
      S.Nachrichten();
      if (i > 0 && E.WartezeitMehrfachSenden > 0) S.Warten(E.WartezeitMehrfachSenden);
      if (!S.DatenLadenZumSenden(pfad)) {
        const QString t = QStringLiteral("Das Remote-Mehrfachsenden, wurde durch einen Ladefehler abgebrochen!");
        S.FehlerProdo(QStringLiteral("Remote-Mehrfachsenden"), t);
        PruefeUndSetzteRemoteStatusSenden(true, t);
        return;
      }
      if (!S.DatenSenden()) {
        S.FehlerProdo(QStringLiteral("Remote-Mehrfachsenden"),
                      QStringLiteral("Das Remote-Mehrfachsenden, wurde durch einen Sendefehler abgebrochen!"));
        return;
      }
    }
    return;
  }
  // Without multiple sending only the first entry is answered, however many were requested.
  const QString& eintrag = eintraege.constFirst();
  const QString pfad = FindeAngeforderteDatei(eintrag, E.RemoteSendeVerzeichnis14);
  if (pfad.isEmpty()) {
    Nichtgefunden(eintrag);
    return;
  }
  if (!S.DatenLadenZumSenden(pfad)) {
    const QString t = QStringLiteral("Das Remote-Senden, wurde durch einen Ladefehler abgebrochen!");
    S.FehlerProdo(QStringLiteral("Remote-Senden"), t);
    PruefeUndSetzteRemoteStatusSenden(true, t);
    return;
  }
  // A send failure is only reported, while a missing file or a load failure also prepares a status
  // for the machine.
  if (!S.DatenSenden())
    S.FehlerProdo(QStringLiteral("Remote-Senden"),
                  QStringLiteral("Das Remote-Senden, wurde durch einen Sendefehler abgebrochen!"));
}

// Builds the answer from the text up to the identifier, one line per program between V and N, and
// the rest of the request without its old lines.
QString TRemoteBearbeitung::VerzeichnisProgramm() {
  const TRemoteSenke::Felder F = S.GebeFelder();
  const QString V = Marke(E.RemoteVerzeichnisSendenVorDateiname);
  const QString N = Marke(E.RemoteVerzeichnisSendenNachDateiname);
  QString text = Anforderung.RemoteVerzeichnisStri1;

  Anforderung.RemoteListVerz.clear();
  if (!F.DatenPfadO.isEmpty())
    Anforderung.RemoteListVerz = FindeDateienUnterhalb(F.DatenPfadO, F.DatenPfadO, F.DatenEXTLadenStern, true);
  const QString wurzel = QDir::cleanPath(F.DatenPfadO);
  QString filter;
  // The first requested name limits the listing to lines that contain it, anywhere and with the
  // same case, the folder part included.
  if (!Anforderung.RemoteDateien.isEmpty()) filter = DateinameOhneExt(Anforderung.RemoteDateien.constFirst(), true);

  int anzahl = 0;
  for (const QString& pfad : std::as_const(Anforderung.RemoteListVerz)) {
    // Takes the path relative to the send folder; the 1 skips the separator. With the root
    // "/data/prog" (10 characters) "/data/prog/SUB/A.CNC" is read from 11 on and gives
    // "SUB/A.CNC".
    QString zeile = QDir::cleanPath(pfad).mid(wurzel.size() + 1, kMaxListenZeichen);
    zeile.replace(u'/', u'\\');  // the machine's separator
    zeile = DateinameOhneExt(zeile, true);
    if (!filter.isEmpty() && !zeile.contains(filter)) continue;
    if (E.RemoteVerzeichnisSendenBemerkung) {
      const QString bem = S.ProgrammBemerkung(pfad);
      if (!bem.isEmpty()) zeile += QStringLiteral("  ") + bem;
    }
    ++anzahl;
    // With a limit of 3 and five matches, three lines are written and the fourth match gives "..."
    // and ends the listing. A limit of 0 means none.
    if (E.RemoteVerzeichnisSendenMaxZeilen > 0 && anzahl > E.RemoteVerzeichnisSendenMaxZeilen) {
      text += V + QStringLiteral("...") + N;
      break;
    }
    // Shortened after the remark was added, so the limit covers name and remark together; the
    // texts V and N are not counted.
    if (E.RemoteVerzeichnisSendenMaxZeichen > 0) zeile.truncate(E.RemoteVerzeichnisSendenMaxZeichen);
    text += V + zeile + N;
  }
  if (anzahl == 0) text += V + QStringLiteral("KEINE PROGRAMME GEFUNDEN") + N;

  // A listing that the machine sends back inside its next request is replaced, not doubled.
  const QString& schwanz = Anforderung.RemoteVerzeichnisStri2;
  // Without both marker texts old lines cannot be told from the rest, and an empty one would match
  // everywhere; the rest is then kept whole.
  if (V.isEmpty() || N.isEmpty()) return text + schwanz;
  qsizetype ab = 0;
  for (int i = 0; i < kMaxSchwanzSchnitte; ++i) {
    const qsizetype p = schwanz.indexOf(V, ab);
    if (p < 0) break;
    const qsizetype q = schwanz.indexOf(N, p + V.size());
    if (q < 0) break;
    // Copies what stands before an old line and jumps behind its end. With "<" and ">" the rest
    // "a<OLD>b" gives "a", then ab = 6, and finally "b". A begin without an end stops the cutting
    // and stays in the text.
    text += QStringView(schwanz).mid(ab, p - ab);
    ab = q + N.size();
  }
  text += QStringView(schwanz).mid(ab);
  return text;
}

// Drives the Kermit sender until the end of file (and, for the last file of
// a batch, of transmission) is acknowledged.
bool TRemoteBearbeitung::KermitWarten(TCommPortDriver& Drv, bool Letzte) {
  Drv.FKermitSendDateiende = true;
  Drv.FKermitSendUebertragungsEnde = Letzte;
  // An error text or a change of the protocol mode also ends the waiting. The result depends on
  // the error text alone, so leaving Kermit mode without an error counts as success. Events must
  // run in the loop for the window to keep answering.
  while (Drv.ProtokollMode() == pkmKermit && Drv.FKermitSendError.isEmpty() &&
         !(Drv.FKermitSendDateiendeFinished && (!Letzte || Drv.FKermitSendUebertragungsendeFinished))) {
    S.Nachrichten();
    Drv.HandleKermitSend();
  }
  return Drv.FKermitSendError.isEmpty();
}

void TRemoteBearbeitung::TimerRemoteTimerSendenKermit(TCommPortDriver& Drv) {
  S.TimerRemoteStoppen();
  try {
    S.SendeSeiteVorbereiten();
    S.SetzeEnabled(false);
    S.Nachrichten();
    // A copy again, because events run between and during the files.
    const QStringList dateien = Anforderung.RemoteDateien;
    for (qsizetype i = 0; i < dateien.size(); ++i) {
      S.Nachrichten();
      if (i > 0 && E.WartezeitMehrfachSenden > 0) S.Warten(E.WartezeitMehrfachSenden);
      if (!S.DatenLadenZumSenden(dateien[i])) {
        S.FehlerProdo(QStringLiteral("Remote-Senden"),
                      QStringLiteral("Das Remote-Senden, wurde durch einen Ladefehler abgebrochen!"));
        break;
      }
      const QString name = Dateiteil(dateien[i]);
      // All files of one request go in one exchange (S, then F, A, D..., Z
      // per file, then B): a client's GET of a mask takes one batch.
      if (i == 0 || !Drv.KermitNaechsteDatei(name)) {
        Drv.ResetKermit();
        Drv.FProtokollSendDateiname = name;
      }
      S.SetzeKermitStatus(QStringLiteral("Remote Datei Senden: ") + name + QStringLiteral(" in arbeit..."));
      bool ok = S.DatenSenden();
      if (Drv.ProtokollMode() == pkmKermit) {
        // Only the last file waits for the end of the transmission as well: with three files
        // Letzte is false, false, true.
        const bool kermitOk = KermitWarten(Drv, i + 1 == dateien.size());
        S.SetzeKermitStatus(QStringLiteral("Remote Datei Senden: ") + name + QStringLiteral(" fertig!"));
        if (!kermitOk) {
          ok = false;
          S.FehlerProdo(KanalModus ? QStringLiteral("Fehler (106) Remote-Senden")
                                   : QStringLiteral("Fehler (106.3) Remote-Senden"),
                        QStringLiteral("Fehler beim Remote-Senden (") + Drv.FKermitSendError +
                            QStringLiteral(") Datei: ") + (KanalModus ? dateien[i] : S.DateiInformation()));
          S.SetzeSendeErgebnis(QStringLiteral("Fehler beim Remote-Senden"), 3);
        } else {
          S.SetzeSendeErgebnis(S.SendeErgebnis() + QStringLiteral(" (Remotemodus)"), 0);
        }
      }
      // In a batch one failed file stops those that follow.
      if (dateien.size() >= 2 && !ok) {
        S.FehlerProdo(QStringLiteral("Remote-Mehrfachsenden"),
                      QStringLiteral("Das Remote-Mehrfachsenden, wurde durch einen Sendefehler abgebrochen!"));
        break;
      }
    }
    // A batch stopped after a complete file still owes its B.
    if (Drv.ProtokollMode() == pkmKermit && Drv.KermitStapelEnde()) KermitWarten(Drv, true);
  } catch (...) {
  }
  S.SetzeEnabled(true);
  S.Nachrichten();
  S.SendeSeiteFokus();
}

void TRemoteBearbeitung::TimerRemoteTimerSendenVerzKermit(TCommPortDriver& Drv) {
  S.TimerRemoteStoppen();
  const QString fehlerText = QStringLiteral("Fehler beim Remote-Verzeichnis Senden!");
  // Cleared before sending, so that a later timer start sends files again and does not repeat the
  // listing.
  Anforderung.TimerRemoteVerzSendenAktiv = false;
  S.SetzeKermitStatus(QStringLiteral("Remote-Verzeichnis senden: in Arbeit ..."));
  S.SetzeEnabled(false);
  S.Nachrichten();
  // Polling stays paused until ContinuePolling below, which stands behind the catch so that it is
  // reached after an exception too.
  Drv.PausePolling();
  try {
    S.Nachrichten();
    Drv.ResetKermit();
    const QString datenPfadO = S.GebeFelder().DatenPfadO;
    if (datenPfadO.isEmpty()) {
      S.SetzeKermitStatus(fehlerText);
    } else {
      // Linux has no volume labels: the listing is announced by the folder's name.
      Drv.FKermitSendVerzeichnisname = QStringLiteral("Volume ") + LetzterOrdnername(datenPfadO).toUpper();
      QString maske = S.KermitDateifilter().toUpper();
      if (maske.isEmpty()) maske = QStringLiteral("*.*");
      // RemoteDateien now holds the lines of the listing, no longer file names. They are sent from
      // there character by character.
      GetFilesInDirectoryDOSList(datenPfadO, maske, Anforderung.RemoteDateien, true);
      bool ok = true;
      for (const QString& zeile : std::as_const(Anforderung.RemoteDateien)) {
        const QString z = zeile + QStringLiteral("\r\n");
        for (QChar c : z) {
          if (!Drv.SendChar(c)) {
            ok = false;
            break;
          }
        }
        if (!ok) break;
        S.Nachrichten();
      }
      if (!ok) {
        // A refused character with an error text is a protocol error; without one the send buffer
        // is taken to be full.
        if (!Drv.FKermitSendError.isEmpty())
          S.FehlerProdo(KanalModus ? QStringLiteral("Fehler (106) Remote-Verzeichnis senden")
                                   : QStringLiteral("Fehler (106.4) Remote-Verzeichnis senden"),
                        QStringLiteral("Fehler beim Remote-Verzeichnis senden, ") + Drv.FKermitSendError);
        else
          S.FehlerProdo(KanalModus ? QStringLiteral("Fehler (106) Remote-Verzeichnis senden")
                                   : QStringLiteral("Fehler (106.5) Remote-Verzeichnis senden"),
                        QStringLiteral("Fehler beim Remote-Verzeichnis senden, Sendebuffer voll"));
        S.SetzeKermitStatus(fehlerText);
      } else if (!KermitWarten(Drv, true)) {
        S.FehlerProdo(KanalModus ? QStringLiteral("Fehler (106) Remote-Verzeichnis Senden")
                                 : QStringLiteral("Fehler (106.6) Remote-Verzeichnis Senden"),
                      QStringLiteral("Fehler beim Remote-Verzeichnis Senden (") + Drv.FKermitSendError +
                          QStringLiteral(")"));
        S.SetzeKermitStatus(fehlerText);
      } else {
        S.SetzeKermitStatus(QStringLiteral("Remote-Verzeichnis gesendet!"));
      }
    }
  } catch (...) {
    S.SetzeKermitStatus(fehlerText);
  }
  Drv.ContinuePolling();
  S.SetzeEnabled(true);
  S.Nachrichten();
}

// Writes a heading, an empty line, the folders and then the files. The mask applies to files
// alone, so folders are listed whatever it says. Without ClearList the lines are added to those
// already in List.
void GetFilesInDirectoryDOSList(const QString& Directory, const QString& Mask, QStringList& List, bool ClearList) {
  if (ClearList) List.clear();
  if (Directory.isEmpty()) return;
  const QString name = LetzterOrdnername(Directory);
  // For the root the last folder name is empty, and the directory itself is shown.
  List.append(QStringLiteral("Directory of: ") +
              (name.isEmpty() || name == u"/" ? Directory : name));
  List.append(QString());
  const QDir dir(Directory);
  // Listings are sorted by name; "." and ".." come as the system reports them.
  const QStringList ordner = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  // Padding to 12 characters puts "<DIR>" at column 14; a longer name is not cut and moves it to
  // the right.
  for (const QString& o : ordner) List.append(o.toUpper().leftJustified(12, u' ') + QStringLiteral(" <DIR>"));
  const QStringList dateien = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QString& d : dateien) {
    if (!PasstZuMaske(d, Mask)) continue;
    const qsizetype punkt = d.lastIndexOf(u'.');
    // Only the part behind the last dot counts, upper-cased and cut to 10 characters: "a.tar.gz"
    // gives "GZ". A name without a dot leaves the column empty.
    const QString ext = punkt < 0 ? QString() : d.mid(punkt + 1).toUpper().left(10);
    List.append(DateinameOhneExt(d, true).leftJustified(8, u' ') + u' ' + ext);
  }
}
