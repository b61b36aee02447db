#pragma once
// Folder monitoring, import and export without windows: which files a pass
// takes, how a file is fed to the reception or sent, job lists of files to
// send, and what becomes of a handled file. The main window and each
// background channel run it with their own settings and their own sink.
#include "transfer/TransferUmgebung.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QTimer;
class THurcoZeichen;

// The settings a pass reads (section [Ueberwachung] and the send preparation).
struct OrdnerUeberwEinstellungen {
  bool Aktiv = false;
  QString UPfad;  // monitored folder, full path
  QString VPfad;  // move folder, full path
  int AlleXSec = 30;
  int Dann = -1;    // 0 feed to the reception, 1 send, 2 send the files of a job list
  int Danach = -1;  // 0 move, 1 delete
  QString DatenEXTSichern;
  bool FilterSendenAktiv = false;
  QString FilterSendenSuchen, FilterSendenErsetzen;
  int SendenKonvertierenTyp = -1;
  QString SendBeginnZ, SendAbschlussZ;  // hex text
};

// The settings of a pass from an owner's fields of the same names: Felder
// holds the [Ueberwachung] keys, DatenEXTSichern and SendenKonvertierenTyp,
// Variablen the send filter and the start and end characters.
template <typename Felder, typename Variablen>
OrdnerUeberwEinstellungen OrdnerUeberwEinstellungenAus(const Felder& F, const Variablen& V) {
  return {.Aktiv = F.OrdnerUeberwAktiv,
          .UPfad = F.OrdnerUeberwUPfad,
          .VPfad = F.OrdnerUeberwVPfad,
          .AlleXSec = F.OrdnerUeberwAlleXSec,
          .Dann = F.OrdnerUeberwDann,
          .Danach = F.OrdnerUeberwDanach,
          .DatenEXTSichern = F.DatenEXTSichern,
          .FilterSendenAktiv = V.FilterSendenAktiv,
          .FilterSendenSuchen = V.FilterSendenSuchen,
          .FilterSendenErsetzen = V.FilterSendenErsetzen,
          .SendenKonvertierenTyp = F.SendenKonvertierenTyp,
          .SendBeginnZ = V.SendBeginnZ,
          .SendAbschlussZ = V.SendAbschlussZ};
}

// What monitoring and import need of their owner.
class TOrdnerUeberwSenke {
public:
  virtual ~TOrdnerUeberwSenke() = default;
  virtual bool IfConnected() = 0;
  virtual bool EmpfDatenAktiv() = 0;
  virtual bool DatenSendenAktiv() = 0;
  virtual bool TrennenClickAktiv() = 0;
  virtual void Nachrichten() = 0;
  virtual void FehlerProdo(const QString& FehlerM1, const QString& FehlerM2) = 0;
  // Around the loop of a pass: raise the count of open error dialogs, show the
  // tab of the action and lock the owner (Beginnt), and the reverse (Endet).
  virtual void DurchgangBeginnt(int Dann) = 0;
  virtual void DurchgangEndet() = 0;
  virtual void SetzeFilterDaten(const QString& Suchen, const QString& Ersetzen, QString& Daten) = 0;
  virtual void KonvertiereDatenSenden(int Typ, QString& Daten) = 0;
  virtual QString HEXStriToStri(const QString& HStri) = 0;
  // A program is about to be fed: forget which program the last reception saved.
  virtual void EmpfangVorbereiten() = 0;
  // One piece of the text, handed to the reception as if it came from the port.
  virtual void EmpfangStueck(const QString& Stueck) = 0;
  // After the reception ended: it was saved as a program.
  virtual bool EmpfangGesichert() = 0;
  // Loads the file P and sends it; true when the send ended well.
  virtual bool SendeDatei(const QString& P) = 0;
};

// The part of a sink that reads alike on every owner (the main window, a
// background channel) with these members: its port, its reception, its send
// flag, its error log and the name of the program the last reception saved.
template <typename Besitzer>
class TOrdnerUeberwSenkeVon : public TOrdnerUeberwSenke {
public:
  explicit TOrdnerUeberwSenkeVon(Besitzer& B) : W(B) {}
  bool IfConnected() override { return W.IfConnected(); }
  bool EmpfDatenAktiv() override { return W.Empfang && W.Empfang->EmpfDatenAktiv; }
  bool DatenSendenAktiv() override { return W.DatenSendenAktiv; }
  void Nachrichten() override { QCoreApplication::processEvents(); }
  void FehlerProdo(const QString& m1, const QString& m2) override { W.FehlerProdo(m1, m2); }
  QString HEXStriToStri(const QString& HStri) override { return W.HEXStriToStri(HStri); }
  void EmpfangVorbereiten() override { W.EmpfangenerDateiName.clear(); }
  // Saving names the program it wrote; a discarded or unsaved reception names none.
  bool EmpfangGesichert() override { return !W.EmpfangenerDateiName.isEmpty(); }

protected:
  Besitzer& W;
};

// The pass timer of an owner, a child of Besitzer. Stellen starts it at Ms,
// creating it on first use with Durchgang as its slot, or frees it when Ms is
// not above 0.
void OrdnerUeberwTimerStellen(QTimer*& Timer, QObject& Besitzer, int Ms, const std::function<void(QTimer*)>& Durchgang);
// Stops the timer and frees it once control returns to the event loop.
void OrdnerUeberwTimerFreigeben(QTimer*& Timer);
// One pass on the timer: it stands still while Durchgang runs and starts again
// when Durchgang asks for more and the owner still has that timer.
void OrdnerUeberwTimerDurchgang(QTimer*& Timer, const std::function<bool()>& Durchgang);

// How a fed reception ended.
enum class EmpfangsAusgang { Gesichert, NichtGesichert, Zeitueberschreitung, Abbruch };

class TOrdnerUeberwachung {
public:
  explicit TOrdnerUeberwachung(TOrdnerUeberwSenke& Senke) : S(Senke) {}

  static const QString kFehlerBereich;  // "Fehler Ordner Überwachung"
  // A background channel starts no monitoring on settings that are not valid
  // and stops at an unusable move folder without a report.
  bool KanalModus = false;
  static constexpr int kStueck = 100;               // characters per fed piece
  static constexpr qint64 kEmpfangTimeoutMs = 120000;  // wait for a fed reception to end

  // Start check: the timer interval in ms, or 0 when the settings are not
  // valid (reported when monitoring is switched on).
  int StartIntervall(const OrdnerUeberwEinstellungen& E);
  // One pass. False when the passes must stop until the next connect (a move
  // without a usable move folder, an unexpected failure).
  bool Durchgang(const OrdnerUeberwEinstellungen& E);

  // The text a send of the file would put on the line: send filter, send
  // conversion, start and end characters.
  QString SendeText(const OrdnerUeberwEinstellungen& E, QString Daten);
  // Feeds the text to the reception in pieces and waits for its end; a
  // TimeoutMs of 0 waits until the reception ends or the user disconnects.
  EmpfangsAusgang EmpfangFuettern(const QString& Text, qint64 TimeoutMs);

  // The files named by the lines of a job list, in order: each line trimmed
  // and stripped of one leading and one trailing TAB, '"', ''', ',' or ';'.
  static QStringList AuftragsZeilen(const QString& Text);
  // A job-list line as a path: "\" separates, a relative path lies in Basis.
  // Empty when the line cannot name a file (NUL, drive prefix).
  static QString AuftragsPfad(const QString& Zeile, const QString& Basis);
  // Names of the plain files in Ordner that match Maske, sorted, without
  // symbolic links (a link is neither fed, moved nor deleted).
  static QStringList Dateien(const QString& Ordner, const QString& Maske);
  // Moves Ordner/Name into Ziel (replacing a file there, creating Ziel); true when done.
  static bool Verschiebe(const QString& Ordner, const QString& Ziel, const QString& Name);

private:
  enum class Ausgang { Erledigt, Fehler, Gemeldet, Abbruch };
  Ausgang Empfang(const OrdnerUeberwEinstellungen& E, const QString& P);
  Ausgang Auftragsliste(const QString& P);
  void Danach(const OrdnerUeberwEinstellungen& E, const QString& Name, Ausgang A);
  bool Vermerkt(const QString& P) const;

  TOrdnerUeberwSenke& S;
  // Files left in the monitored folder after a failure, with their size and
  // time then: they are not taken again until they change, so that a failure
  // is handled and reported once.
  struct Stand {
    qint64 Groesse = -1;
    QDateTime Zeit;
  };
  QHash<QString, Stand> m_fehlgeschlagen;
};

// Export: the loaded program in Hurco disk form (data that are not Hurco data
// stay as they are) written as Ziel; an existing file is replaced. A failure
// is reported through the owner's error log and gives false.
bool ExportHurco(const THurcoZeichen& Tabelle, QString Daten, const QString& Ziel, const TransferUmgebung& U);
// Export: copies Quelle to Ziel, replacing it; a failure is logged as
// "Fehler Export-Kopieren" and gives false.
bool ExportKopieren(const QString& Quelle, const QString& Ziel, const TransferUmgebung& U);
