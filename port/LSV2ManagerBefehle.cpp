// The commands of the manager's buttons: change, create and delete folders on
// the control; fetch, delete, rename, copy and write-protect its files. Each
// logs in with "FILE", sends one telegram per name, reports in the status
// list and the error log, and asks for the listing again at its end.
#include "port/LSV2Manager.h"

#include "app/SendEmpf.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "port/CommPortDriver.h"
#include "port/LSV2DateiDienst.h"
#include "port/LSV2ManagerHilfen.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {
// Closes each name in the payloads. It is a real character of the QString, which carries its own
// length, so a zero in the middle does not cut the text off.
const QChar NUL(0);
const QString kUngueltigerDateiname = QStringLiteral("Ungültiger neuer Datei Name");
} // namespace

// Returns whether SendDataLSV2 succeeded. An empty Start or Fertig drops that status line, which
// MehrereDateien uses to put one start and one end line around a whole batch. A failure is
// reported here in both places, so callers may ignore the result without losing the message.
bool TLSV2Manager1::Befehl(const QString& Telegramm, const QString& Daten, const QString& Start,
                           const QString& Fertig, const QString& Fehler, const QString& FehlerTitel,
                           const QString& FehlerText) {
  TCommPortDriver& cp = CpDrv();
  if (!Start.isEmpty()) SetzeEditSText(Start);
  if (cp.SendDataLSV2(ltC_Kommando, Telegramm, Daten)) {
    if (!Fertig.isEmpty()) SetzeEditSText(Fertig);
    return true;
  }
  // The driver's error text goes straight behind Fehler, which therefore has to end with a blank:
  // "Ordner Löschen: Fehler " plus the text. The error log gets the same text in brackets.
  SetzeEditSText(Fehler + cp.FLSV2SendError);
  FehlerProdo(FehlerTitel, FehlerText + QStringLiteral(" (") + cp.FLSV2SendError + u')');
  return false;
}

bool TLSV2Manager1::BefehlMitWort(const QString& Telegramm, const QString& Daten, const QString& Wort,
                                  const QString& FehlerTitel, const QString& FehlerText) {
  return Befehl(Telegramm, Daten, Wort + QStringLiteral(": in Arbeit ..."), Wort + QStringLiteral(": fertig"),
                Wort + QStringLiteral(": Fehler "), FehlerTitel, FehlerText);
}

void TLSV2Manager1::Abwaehlen(QListWidgetItem* Item) {
  // Changing the selection raises the list's signals while setSelected still runs, so the flag has
  // to be set around the call. The rollback restores the previous value instead of a plain false,
  // which keeps an outer program change marked as such.
  QScopedValueRollback<bool> programm(m_programmAenderung, true);
  Item->setSelected(false);
}

// --- folders ---------------------------------------------------------------------------------

void TLSV2Manager1::SpeedButton2Click() {
  ActionUpdate();
  const QString name = AktOrdner->text();
  if (name.isEmpty()) return;
  // Changing folders sends a full path, unlike delete and create, which send the name as it stands
  // in the edit. With "TNC:\A\" as the current folder, "B" becomes "TNC:\A\B".
  const QString ordner = LSV2WechselOrdner(AktVerz->text(), name);
  // Lives until the function returns, so a failed login unlocks the windows as well.
  Sperre sperre(*this);
  if (!LoginFile()) return;
  BefehlMitWort(QStringLiteral("C_DC"), ordner + NUL, QStringLiteral("Ordnerwechsel-Anforderung"),
                QStringLiteral("Fehler bei Ordnerwechsel"), QStringLiteral("Fehler beim Ordnerwechsel (") + ordner + u')');
  // Runs whether or not the command succeeded. A failure has already been reported by Befehl, and
  // the listing then shows what the control really has.
  SpeedButton1Click();
}

void TLSV2Manager1::SpeedButton7Click() {
  ActionUpdate();
  const QString name = AktOrdner->text();
  // ".." is the way to the parent and not a folder inside the current one, so it is no target for
  // a delete.
  if (name.isEmpty() || name == u"..") return;
  Sperre sperre(*this);
  if (!LoginFile()) return;
  BefehlMitWort(QStringLiteral("C_DD"), name + NUL, QStringLiteral("Ordner Löschen"),
                QStringLiteral("Fehler bei Ordner Löschen"), QStringLiteral("Fehler beim löschen des Ordnern (") + name + u')');
  SpeedButton1Click();
}

void TLSV2Manager1::SpeedButton8Click() {
  ActionUpdate();
  QString name = AktOrdner->text();
  // The edit's text is the suggestion and the dialog changes name in place. All checks on the name
  // come before the lock and the login, so a rejected or cancelled name puts nothing on the line.
  if (!InputQuery(QStringLiteral("Ordner auf Maschine erstellen"), QStringLiteral("Neuer Ordner Name:"), name)) return;
  if (!PruefeDateinameGueltig(name, false, true, false)) return;
  if (name.isEmpty()) {
    MessageDlg(QStringLiteral("Ungültiger neuer Ordner Name"), dlg::Typ::Information, dlg::OK);
    return;
  }
  // Compares without regard to case, so "teil" is refused when "TEIL" is listed. The check covers
  // the entries in the list, which is as current as the last listing.
  for (int i = 0; i < ListBoxOrdner->count(); ++i)
    if (Eintrag(ListBoxOrdner->item(i)).Name.compare(name, Qt::CaseInsensitive) == 0) {
      MessageDlg(QStringLiteral("Ordner Name bereits vorhanden"), dlg::Typ::Information, dlg::OK);
      return;
    }
  Sperre sperre(*this);
  if (!LoginFile()) return;
  BefehlMitWort(QStringLiteral("C_DM"), name + NUL, QStringLiteral("Ordner erstellen"),
                QStringLiteral("Fehler bei Ordner erstellen"), QStringLiteral("Fehler beim erstellen des Ordnern (") + name + u')');
  SpeedButton1Click();
}

// --- rename and copy ---------------------------------------------------------------------------

void TLSV2Manager1::SpeedButton5Click() { UmbenennenOderKopieren(false); }
void TLSV2Manager1::SpeedButton10Click() { UmbenennenOderKopieren(true); }

void TLSV2Manager1::UmbenennenOderKopieren(bool Kopieren) {
  ActionUpdate();
  QListWidgetItem* item = AktuelleDatei();
  // The current item counts only while it is also selected; otherwise the typed name is the
  // source. One file is handled per call, even when several are selected.
  const QString quelle = item && item->isSelected() ? Eintrag(item).Name : AktDatei->text();
  if (quelle.isEmpty()) return;
  // Taken before the name dialog, so the windows stay locked while the user types. Every return
  // below releases it.
  Sperre sperre(*this);
  QString neu = quelle;
  if (!InputQuery(Kopieren ? QStringLiteral("Datei auf Maschine kopieren") : QStringLiteral("Datei auf Maschine umbenennen"),
                  QStringLiteral("Von: ") + quelle + QStringLiteral("  Nach:"), neu))
    return;
  if (!PruefeDateinameGueltig(neu, false, true, false)) return;
  // This comparison is case-sensitive: "a.h" to "A.H" counts as a new name and is sent.
  if (neu.isEmpty() || neu == quelle) {
    MessageDlg(kUngueltigerDateiname, dlg::Typ::Information, dlg::OK);
    return;
  }
  if (!LoginFile()) return;
  // Source first, then target, each with its own NUL: "A.H" to "B.H" gives A.H NUL B.H NUL. Rename
  // and copy share this layout and differ in the telegram name.
  const QString daten = quelle + NUL + neu + NUL;
  if (Kopieren)
    BefehlMitWort(QStringLiteral("C_FC"), daten, QStringLiteral("Datei kopieren"),
                  QStringLiteral("Fehler bei Datei kopieren"), QStringLiteral("Fehler beim Datei kopieren (") + quelle + u')');
  else
    BefehlMitWort(QStringLiteral("C_FR"), daten, QStringLiteral("Datei umbenennen"),
                  QStringLiteral("Fehler bei Datei umbenennen"), QStringLiteral("Fehler beim Datei umbenennen (") + quelle + u')');
  SpeedButton1Click();
}

// --- delete and write protection, one file or several ------------------------------------------

void TLSV2Manager1::SpeedButton4Click() { MehrereDateien(true); }
void TLSV2Manager1::SpeedButton6Click() { MehrereDateien(false); }

void TLSV2Manager1::MehrereDateien(bool Loeschen) {
  const QString akt = AktDatei->text();
  if (akt.isEmpty()) return;
  QListWidgetItem* aktuell = AktuelleDatei();
  // The new protection flag is the reverse of a listed entry's attribute, so without a current
  // item there is nothing to derive it from.
  if (!Loeschen && !aktuell) return;
  // Holds pointers owned by the list widget. An item deleted before the loop reaches it would
  // leave a dangling pointer, so the new listing is requested after the loop and not inside it.
  QList<QListWidgetItem*> gewaehlt;
  for (int i = 0; i < ListBoxDateien->count(); ++i)
    if (ListBoxDateien->item(i)->isSelected()) gewaehlt << ListBoxDateien->item(i);
  const qsizetype anzahl = gewaehlt.size();

  QString frage;
  if (anzahl <= 1)
    frage = Loeschen ? QStringLiteral("Datei ") + akt + QStringLiteral(" auf Maschine wirklich löschen?")
                     : QStringLiteral("Schreibschutz von Datei ") + akt + QStringLiteral(" auf Maschine ändern?");
  else
    frage = Loeschen ? QStringLiteral("Alle ") + QString::number(anzahl) +
                           QStringLiteral(" markierten Datein auf Maschine wirklich löschen?")
                     : QStringLiteral("Schreibschutz von Allen ") + QString::number(anzahl) +
                           QStringLiteral(" markierten Datein auf Maschine ändern?");
  if (MessageDlg(frage, dlg::Typ::Bestaetigung, dlg::OK | dlg::Abbrechen) != dlg::OK) return;

  const QString wort = Loeschen ? QStringLiteral("Datei Löschen") : QStringLiteral("Datei Schreibschutz Ändern");
  // Sends one file's telegram and returns Befehl's result. The name is part of the error text
  // because a batch has no start line per file: "Datei Löschen (A.H) : Fehler " must show by
  // itself which file failed. atribut matters just for the write protection.
  const auto senden = [&](const QString& name, const QString& atribut, const QString& start, const QString& fertig) {
    const QString fehler = wort + QStringLiteral(" (") + name + QStringLiteral(") : Fehler ");
    if (Loeschen)
      return Befehl(QStringLiteral("C_FD"), name + NUL, start, fertig, fehler, QStringLiteral("Fehler bei Datei Löschen"),
                    QStringLiteral("Fehler beim löschen der Datei (") + name + u')');
    return Befehl(QStringLiteral("C_FA"), LSV2SchreibschutzDaten(atribut, name), start, fertig, fehler,
                  QStringLiteral("Fehler bei Datei Schreibschutz Ändern"),
                  QStringLiteral("Fehler beim Schreibschutz Ändern der Datei (") + name + u')');
  };
  const QString start = wort + QStringLiteral(": in Arbeit ...");
  const QString fertig = wort + QStringLiteral(": fertig");

  Sperre sperre(*this);
  // One login serves the whole batch; the loop below sends no further "FILE" login.
  if (!LoginFile()) return;
  if (anzahl <= 1) {
    const QString name = anzahl == 1 ? Eintrag(gewaehlt.front()).Name : akt;
    // The flag comes from the current item, also when the name is the typed one.
    senden(name, Eintrag(aktuell).Atribut, start, fertig);
    SpeedButton1Click();
    return;
  }
  SetzeEditSText(start);
  bool vorherFehler = false;
  for (QListWidgetItem* item : gewaehlt) {
    // The question comes before the next file and not right after the failure, so a failure on the
    // last file asks nothing. With three files and a failure on the second, it appears once,
    // before the third.
    if (vorherFehler) {
      LoescheDialogBeiMaus();
      const QString weiter = Loeschen ? QStringLiteral("Siehe Status\r\rMit dem restlichen Dateien löschen fortfahren?")
                                      : QStringLiteral("Siehe Status\r\rMit dem restlichen Dateien fortfahren?");
      if (MessageDlg(weiter, dlg::Typ::Bestaetigung, dlg::OK | dlg::Abbrechen) != dlg::OK) break;
    }
    const TLSV2FileListBoxExData e = Eintrag(item);
    // Each file brings its own attribute, so a mixed selection is flipped file by file: protected
    // entries lose the protection, the others get it. The empty texts suppress the per-file status
    // lines.
    vorherFehler = !senden(e.Name, e.Atribut, QString(), QString());
    if (!vorherFehler) {
      // Finished files lose their mark at once, so the marks still standing during the continue
      // question are the failed files and those not yet reached.
      Abwaehlen(item);
      SetzeLabelDateienInfo();
    }
  }
  AktDatei->clear();
  SetzeEditSText(fertig);
  // Reached after a break too, because files handled before it have already changed the folder.
  SpeedButton1Click();
}

// --- fetching files ----------------------------------------------------------------------------

bool TLSV2Manager1::NeuerDateiname(const QString& Name, QString& Neu) {
  // Without "Empf. als..." the control's name goes on unasked. False means a cancelled dialog or
  // an unusable name; the caller then requests nothing, and a multiple fetch ends there.
  Neu = Name;
  if (m_fetchAls) {
    if (!InputQuery(QStringLiteral("Datei mit neuen Namen empfangen"), QStringLiteral("Ist: ") + Name + QStringLiteral("  Neu:"),
                    Neu))
      return false;
    if (!PruefeDateinameGueltig(Neu, false, true, false)) return false;
  }
  // A name of the control's listing may carry a path: only its last part is
  // saved, inside the receive folder.
  Neu = LSV2LokalerDateiname(Neu);
  // Happens for instance with a name that ends in a separator: nothing follows the last "\", so no
  // part is left to save under.
  if (Neu.isEmpty()) {
    MessageDlg(kUngueltigerDateiname, dlg::Typ::Information, dlg::OK);
    return false;
  }
  return true;
}

void TLSV2Manager1::SpeedButton3Click(QObject* Sender) {
  ActionUpdate();
  if (AktDatei->text().isEmpty()) return;
  // Set anew on each fetch, so a former "Empf. als..." does not carry over to a plain "Empfangen".
  m_fetchAls = Sender == SpeedButton9;
  QList<QListWidgetItem*> gewaehlt;
  for (int i = 0; i < ListBoxDateien->count(); ++i)
    if (ListBoxDateien->item(i)->isSelected()) gewaehlt << ListBoxDateien->item(i);
  // Checked before anything goes on the line.
  if (gewaehlt.size() > 1 && !m_haupt.AutoDateiname) {
    MessageDlg(QStringLiteral("Mehrfachanforderungen sind nur bei aktivierten \"Empf. Auto-Dateiname+Sichern\" möglich!"),
               dlg::Typ::Bestaetigung, dlg::OK);
    return;
  }
  Sperre sperre(*this);
  if (!LoginFile()) return;
  if (gewaehlt.size() <= 1) {
    QListWidgetItem* item = AktuelleDatei();
    // With nothing selected the typed name is fetched, which need not appear in the list.
    const QString name = !item || gewaehlt.isEmpty() ? AktDatei->text() : Eintrag(item).Name;
    QString neu;
    if (!NeuerDateiname(name, neu)) return;
    bool uebersprungen = false;
    Anfordern(name, neu, uebersprungen);
    return;
  }
  bool vorherFehler = false;
  for (QListWidgetItem* item : gewaehlt) {
    if (vorherFehler) {
      LoescheDialogBeiMaus();
      if (MessageDlg(QStringLiteral("Siehe Status\r\rMit dem restlichen Dateien anfoderungen fortfahren?"),
                     dlg::Typ::Bestaetigung, dlg::OK | dlg::Abbrechen) != dlg::OK)
        break;
    }
    const QString name = Eintrag(item).Name;
    QString neu;
    // A cancelled or invalid name ends the whole batch, whereas a declined overwrite further down
    // skips just the one file.
    if (!NeuerDateiname(name, neu)) break;
    bool uebersprungen = false;
    if (Anfordern(name, neu, uebersprungen)) {
      Abwaehlen(item);
      SetzeLabelDateienInfo();
      WarteMitNachrichten(kNachAnforderungMs);
      vorherFehler = false;
    } else {
      // A file the user chose not to overwrite is no failure: it keeps its mark, and the next file
      // follows without the continue question.
      vorherFehler = !uebersprungen;
    }
  }
  // No new listing is requested here, since fetching changes nothing in the control's folder.
  AktDatei->clear();
}

// Works with two names: Name goes to the control in the request, NeuerName is the local name used
// for the overwrite check, the driver and the messages. On false, Uebersprungen separates the
// user's refusal to overwrite from a real failure, which has then been reported already.
bool TLSV2Manager1::Anfordern(const QString& Name, const QString& NeuerName, bool& Uebersprungen) {
  TCommPortDriver& cp = CpDrv();
  Uebersprungen = false;
  if (m_haupt.AutoSichernRueckfrage && QFileInfo::exists(FuegeBackslashAn(EditEEmpfV->text()) + NeuerName)) {
    LoescheDialogBeiMaus();
    if (MessageDlg(QStringLiteral("Programm (Datei) ") + NeuerName + QStringLiteral(" existiert bereits!\n\nDatei Überschreiben?"),
                   dlg::Typ::Warnung, dlg::Ja | dlg::Nein) != dlg::Ja) {
      Uebersprungen = true;
      return false;
    }
  }
  const QString vorne = QStringLiteral("Datei-Anforderung: Datei ") + NeuerName;
  SetzeEditSText(vorne + QStringLiteral(" in Arbeit ..."));
  // Has to come before the request: an answer can arrive while the send is still running, and
  // preparing the wait afterwards could discard it.
  WarteVorbereiten();
  // Set before sending so that the name is in place when the first data arrives. Both failure
  // paths clear it again; on success it is left as it is.
  cp.FProtokollDateiname = NeuerName;
  if (!cp.SendDataLSV2(ltR_Anfrage, QStringLiteral("R_FL"), Name + NUL)) {
    SetzeEditSText(vorne + QStringLiteral(" , Fehler , ") + cp.FLSV2SendError);
    FehlerProdo(QStringLiteral("Fehler bei Datei-Anforderung"),
                QStringLiteral("Fehler bei Datei-Anforderung (") + NeuerName + QStringLiteral(") (") + cp.FLSV2SendError + u')');
    cp.FProtokollDateiname.clear();
    Pumpe();
    return false;
  }
  SetzeEditSText(QStringLiteral("Datei-Anforderung: Warte auf Datei ") + NeuerName + QStringLiteral(" ...!"));
  if (WaitEmpfangFertigResultIstError()) {
    // A refusal reads as a failed send, with the control's text.
    const QString abgelehnt = Dienst() ? Dienst()->AnforderungAbgelehnt : QString();
    if (abgelehnt.isEmpty()) {
      SetzeEditSText(vorne + QStringLiteral(" , Fehler Timeout"));
      FehlerProdo(QStringLiteral("Fehler bei Datei-Anforderung"),
                  QStringLiteral("Fehler bei Datei-Anforderung (") + NeuerName + u')');
    } else {
      SetzeEditSText(vorne + QStringLiteral(" , Fehler , ") + abgelehnt);
      FehlerProdo(QStringLiteral("Fehler bei Datei-Anforderung"),
                  QStringLiteral("Fehler bei Datei-Anforderung (") + NeuerName + QStringLiteral(") (") + abgelehnt + u')');
    }
    // A late end of a listing must not be taken for the end of this file.
    cp.FProtokollDateiname.clear();
    Pumpe();
    return false;
  }
  SetzeEditSText(vorne + QStringLiteral(" , fertig"));
  Pumpe();
  return true;
}
