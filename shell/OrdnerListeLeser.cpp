#include "shell/OrdnerListeLeser.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <exception>

#include "common/ShellNotify.h"
#include "platform/DanebenFreigeben.h"
#include "platform/DelphiDatum.h"
#include "platform/TastenStatus.h"
#include "platform/ThreadEnde.h"
#include "platform/Uhr.h"
#include "shell/OrdnerListeSortierung.h"

void TDateiordnerQuelle::Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter& filter,
                                    const std::function<bool(TShellItem&&)>& je) {
  FuelleOrdner(m_pfad, spalten, filter, je);
}

// ---------------------------------------------------------------------------

TReadShellItemListThread::TReadShellItemListThread(std::shared_ptr<TOrdnerQuelle> quelle, const TOrdnerSpalten& spalten,
                                                   const TOrdnerFilter& filter, bool komplett, bool updateAktiv,
                                                   std::shared_ptr<const TEscZustand> esc,
                                                   std::optional<TSortierFolge> folge,
                                                   std::shared_ptr<TAbgleich> abgleich)
    : FMitProperties(komplett), FUpdateAktiv(updateAktiv), Folge(folge), Abgleich(std::move(abgleich)),
      m_quelle(std::move(quelle)), m_spalten(spalten), m_filter(filter), m_esc(std::move(esc)) {}

QString TReadShellItemListThread::ModusText() const {
  return QString(FUpdateAktiv ? QStringLiteral("FUpdateAktiv,") : QString()) +
         (FMitProperties ? QStringLiteral("FMitProperties,") : QString());
}

void TReadShellItemListThread::run() {
  const qint64 start = uhr().tickMs();
  qint64 uebergabe = start + 2000;
  bool sanduhrOffen = true;
  int zaehler = 0;
  bool vollstaendig = true;
  QList<TShellItem> gelesen;
  // A sorted full read and a refresh collect here instead, after the back entries.
  const bool sammeln = Folge || FUpdateAktiv;
  TOrdnerZeilen alle;
  if (sammeln) alle.Anfuegen(ZurueckEintraege(m_spalten.Anzahl()));
  // A refresh builds its rows beside the rows shown: the entries read again
  // take their paths and names from those, instead of a second copy of each.
  std::optional<TBekannte> bekannt;
  if (FUpdateAktiv && Abgleich) {
    bekannt.emplace(*Abgleich);
    // About as many rows as before: room for them at once, where growing by
    // doubling would hold the half-full list twice while it moves.
    alle.zeilen.reserve(size_t(bekannt->Anzahl()) + size_t(bekannt->Anzahl()) / 16 + 64);
  }
  const auto sortiert = [&] {
    SortiereZeilen(alle, m_spalten, Folge->spalte, Folge->absteigend, Folge->ordnerOben, Folge->folge);
  };
  try {
    m_quelle->Aufzaehlen(m_spalten, m_filter, [&](TShellItem&& item) {
      if (isInterruptionRequested()) return vollstaendig = false;
      // The Esc test costs a look at the keys: once per 100 items. Esc stops
      // a read the user started; a refresh reads on, for its rows take the
      // place of all rows shown.
      if (zaehler == 100) {
        zaehler = 0;
        if (!FUpdateAktiv && m_esc && m_esc->IsEscPressed()) return vollstaendig = false;
      }
      ++zaehler;
      const qint64 jetzt = uhr().tickMs();
      if (sanduhrOffen && jetzt > start + 1000) {
        Q_EMIT Sanduhr(true);
        sanduhrOffen = false;
      }
      if (item.DisplayName.isEmpty() || item.DisplayName.startsWith(QLatin1Char('{'))) return true;
      if (bekannt) bekannt->Teilen(item);
      if (sammeln) alle.zeilen.push_back({std::move(item), false});
      else gelesen.append(std::move(item));
      if (!FUpdateAktiv && jetzt > uebergabe) {
        if (Folge) {
          sortiert();
          // The copy shares the texts with the rows kept here.
          Q_EMIT SetDataRows(std::make_shared<std::vector<TOrdnerZeile>>(alle.zeilen));
        } else {
          Q_EMIT SetDataTree(std::exchange(gelesen, {}));
        }
        uebergabe = uhr().tickMs() + 2000;
      }
      return true;
    });
  } catch (const std::exception& f) {
    Q_EMIT Fehler(QStringLiteral("  Id: Fehler TReadShellItemListThread.Execute  ") + ModusText() +
                  QStringLiteral("  ") + QString::fromUtf8(f.what()));
    if (FUpdateAktiv) vollstaendig = false;
  }
  if (!sanduhrOffen) Q_EMIT Sanduhr(false);
  // An Esc keeps what a read read; a stop drops it, and so does a refresh
  // that did not come to its end: the rows it did not read would vanish.
  if (!isInterruptionRequested() && (vollstaendig || !FUpdateAktiv)) {
    if (FUpdateAktiv) {
      auto ergebnis = std::make_shared<TAbgleichErgebnis>();
      ergebnis->zeilen = std::move(alle);
      if (Abgleich) {
        if (!Abgleich->bits.empty() && Abgleich->bekannt) Abgleich->stand.PfadeAusBits(Abgleich->bits, *Abgleich->bekannt);
        ergebnis->neu = Abgleichen(ergebnis->zeilen, *Abgleich, *bekannt);
        bekannt.reset();
        Abgleich->bekannt.reset();
      }
      if (Folge)
        SortiereZeilen(ergebnis->zeilen, m_spalten, Folge->spalte, Folge->absteigend, Folge->ordnerOben, Folge->folge);
      if (Abgleich) {
        QSet<QString> gesucht;
        if (ergebnis->neu.size() <= TOrdnerLeser::kAnOrtHoechstens) gesucht = ergebnis->neu;
        if (!Abgleich->fokusNach.isEmpty()) gesucht.insert(Abgleich->fokusNach);
        ergebnis->orte = ergebnis->zeilen.Orte(gesucht);
      }
      ergebnis->markiert.reserve(ergebnis->zeilen.zeilen.size());
      for (const TOrdnerZeile& z : ergebnis->zeilen.zeilen) ergebnis->markiert.push_back(z.selected);
      ergebnis->bekannt = BekannteVon(ergebnis->zeilen.zeilen);
      Q_EMIT SetDataMerged(std::move(ergebnis));
    } else if (Folge) {
      sortiert();
      Q_EMIT SetDataPaths(BekannteVon(alle.zeilen));
      Q_EMIT SetDataRows(std::make_shared<std::vector<TOrdnerZeile>>(std::move(alle.zeilen)));
    } else {
      Q_EMIT SetDataTree(std::move(gelesen));
    }
  }
  Q_EMIT AfterEnd(vollstaendig && !isInterruptionRequested());
}

void TFolderSizeThread::run() {
  try {
    for (const QString& pfad : m_ordner) {
      if (m_abbruch || isInterruptionRequested()) break;
      Q_EMIT Berechne(pfad);
      const qint64 bytes = OrdnerGroesse(pfad, &m_abbruch);
      if (m_abbruch) break;
      Q_EMIT Groesse(pfad, bytes);
    }
  } catch (const std::exception& f) {
    Q_EMIT Fehler(QStringLiteral("  Id: Fehler TFolderSizeThread.Execute  ") + QString::fromUtf8(f.what()));
  }
}

// ---------------------------------------------------------------------------

TOrdnerLeser::TOrdnerLeser(const QString& name, QObject* parent) : QObject(parent), Log(name) {
  setObjectName(name);
  Spalte0Titel = Spalten.Spalten[0].Titel;
  m_notify = new TShellNotify(this);
  m_notify->SetNotifyEvents({neAssocChanged, neAttributes, neCreate, neDelete, neDriveAdd, neDriveAddGUI,
                             neDriveRemoved, neMediaInserted, neMediaRemoved, neMkDir, neNetShare, neNetUnshare,
                             neRenameFolder, neRenameItem, neRmDir, neServerDisconnect, neUpdateDir, neUpdateImage,
                             neUpdateItem});
  m_notify->SetRecursive(false);
  m_timer = new QTimer(this);
  m_timer->setSingleShot(true);
  m_timer->setInterval(500);
  m_notify->OnNotify = [this](QObject*, TShellNotifyEvent e, const QString& p1, const QString& p2) {
    ShellNotify1Notify(e, p1, p2);
  };
  connect(m_timer, &QTimer::timeout, this, [this] { ShellNotifyTimmerTimer(); });
  m_escTimer = new QTimer(this);
  m_escTimer->setInterval(50);
  connect(m_escTimer, &QTimer::timeout, this, [this] { EscBeobachten(true); });
}

void TOrdnerLeser::EscBeobachten(bool an) {
  if (!an) {
    m_escTimer->stop();
    return;
  }
  TastenStatus& tasten = tastenStatus();
  if (!m_escTimer->isActive()) {
    Esc->abgebrochen = false;
    m_escMarke = tasten.druecke(Taste::Esc);
    m_escTimer->start();
  }
  if (EscSeit(m_escMarke)) Esc->abgebrochen = true;
}

namespace {
const char* const kEreignisNamen[] = {
    "neAssocChanged", "neAttributes",     "neCreate",       "neDelete",          "neDriveAdd",
    "neDriveAddGUI",  "neDriveRemoved",   "neMediaInserted", "neMediaRemoved",   "neMkDir",
    "neNetShare",     "neNetUnshare",     "neRenameFolder", "neRenameItem",      "neRmDir",
    "neServerDisconnect", "neUpdateDir",  "neUpdateImage",  "neUpdateItem",      "neOther"};

// Changes that a row can take in place, without reading the folder again.
bool AnOrt(TShellNotifyEvent e) {
  return e == neAssocChanged || e == neAttributes || e == neRenameFolder || e == neRenameItem || e == neUpdateItem;
}
}  // namespace

void TOrdnerLeser::ShellNotify1Notify(TShellNotifyEvent event, const QString& path1, const QString& path2) {
  if (AutoUpdateDisabled) return;
  // Whether anything is selected is a look at every row: once per burst.
  if ((event == neCreate || event == neMkDir) && !ShellNotifySelectDoWork && !m_auswahlGeprueft) {
    m_auswahlGeprueft = true;
    ShellNotifySelectDoWork = Zeilen.SelectedCount(1) == 0;
  }
  if (int(event) >= 20) return;
  Log.Zeile(QStringLiteral("  Id: ") + QLatin1String(kEreignisNamen[event]) + QStringLiteral("  \t") + path1 +
            QStringLiteral(" \t") + path2);
  // A burst of changes is worked off once, 500 ms after its last change.
  m_timer->stop();
  ShellNotifySelectList.append({event, path1, path2});
  m_timer->start();
}

void TOrdnerLeser::ShellNotifyTimmerTimer() {
  m_timer->stop();
  if (ShellNotifyTimmerRunning) return;
  if (PopulateIDListActive || UpdateIDListActive) {
    m_timer->start();
    return;
  }
  ShellNotifyTimmerRunning = true;
  struct Ende {
    bool& laeuft;
    ~Ende() { laeuft = false; }
  } ende{ShellNotifyTimmerRunning};
  Log.Zeile(QStringLiteral("  Id: ShellNotifyTimmer (Anzahl:%1)").arg(ShellNotifySelectList.size()));
  bool komplett = false, anOrt = true;
  for (const TShellNotifyData& d : ShellNotifySelectList) {
    komplett = komplett || d.Event == neAssocChanged || d.Event == neAttributes || d.Event == neCreate ||
               d.Event == neMediaInserted || d.Event == neMediaRemoved || d.Event == neMkDir ||
               d.Event == neRenameFolder || d.Event == neRenameItem || d.Event == neUpdateDir ||
               d.Event == neUpdateImage || d.Event == neUpdateItem || d.Event == neOther;
    anOrt = anOrt && AnOrt(d.Event);
  }
  const QList<TShellNotifyData> liste = std::exchange(ShellNotifySelectList, {});
  m_auswahlGeprueft = false;
  if (anOrt && ShellNotifySetResultsUpdate(liste)) return;
  if (ShellNotifySelectDoWork) ShellNotifySelectListAktiv += liste;
  UpdateIDList(komplett);
}

bool TOrdnerLeser::ShellNotifySetResultsUpdate(const QList<TShellNotifyData>& liste, bool nachAktualisierung) {
  // Each change looks through all rows once: a burst is left to a refresh,
  // which merges beside the window.
  if (liste.size() > kAnOrtHoechstens) return false;
  try {
    const std::optional<TSortierFolge> folge = AktuelleFolge();
    const bool scrollen = Zeilen.fokus <= 0 || Zeilen.SelectedCount(1) == 0;
    int zuletzt = -1;
    bool verschoben = false, entfernt = false;
    QString zuletztPfad;
    const QString ordner = AktFolder.isEmpty() || AktFolder.endsWith(u'/') ? AktFolder : AktFolder + u'/';
    for (const TShellNotifyData& d : liste) {
      if (d.Path1.isEmpty()) return false;
      // A rename is found under its old path and refilled from the new one,
      // so items renamed elsewhere follow in place.
      const QString neu = d.Path2.isEmpty() ? d.Path1 : d.Path2;
      QStringList pfade{d.Path1, d.Path1 + u'/'};
      if (!d.Path2.isEmpty()) pfade << neu << neu + u'/';
      // Right after a refresh the rows are the folder as read now: only the
      // rows it found new are looked at again, by their place.
      int zeile = nachAktualisierung ? Zeilen.FindeIn(pfade, m_orte) : Zeilen.FindeErsten(pfade, &m_orte);
      if (zeile < 0) {
        if (d.Path1 + u'/' == ordner) return false;  // the folder itself changed
        continue;
      }
      if (!ZeileNeuFuellen(zeile, neu)) {
        // Gone again since it was read: the row is out, the view must follow.
        if (!nachAktualisierung) return false;
        entfernt = true;
        continue;
      }
      // The changed row moves to its place; the others stay sorted.
      const int vorher = zeile;
      if (folge) zeile = EinordnenZeile(Zeilen, Spalten, zeile, folge->spalte, folge->absteigend, folge->ordnerOben, folge->folge);
      verschoben = verschoben || zeile != vorher;
      zuletzt = zeile;
      zuletztPfad = Zeilen.zeilen[size_t(zeile)].item.Pfad;
    }
    if (nachAktualisierung && zuletzt < 0 && !entfernt) return true;
    if (!folge) Sortiere();
    // Right after a refresh a row refilled in its place changed its texts alone
    // (without an order of its own the host has sorted all rows).
    if (nachAktualisierung && folge && !verschoben && !entfernt && TexteGeaendert) TexteGeaendert();
    else if (ZeilenGeaendert) ZeilenGeaendert();
    if (OnClick) OnClick(nullptr);
    if (scrollen && zuletzt >= 0 && HatFokus && HatFokus() && Zeilen.SelectedCount(2) == 1 && UmbenennenStarten) {
      const int z = folge ? zuletzt : Zeilen.Finde(zuletztPfad);
      if (z >= 0 && Zeilen.zeilen[size_t(z)].selected && IstNeuName(Zeilen.zeilen[size_t(z)].item.DisplayName)) {
        Zeilen.fokus = z;
        UmbenennenStarten(z);
      }
    }
    return true;
  } catch (const std::exception& f) {
    Eintrag(QStringLiteral("  Id: Fehler ShellNotifySetResultsUpdate  ") + QString::fromUtf8(f.what()));
    return false;
  }
}

bool TOrdnerLeser::ZeileNeuFuellen(int zeile, const QString& pfad) {
  if (zeile < 0 || zeile >= Zeilen.Anzahl()) return false;
  TShellItem& item = Zeilen.zeilen[size_t(zeile)].item;
  const QString datei = pfad.size() > 1 && pfad.endsWith(u'/') ? pfad.chopped(1) : pfad;
  const QFileInfo info(datei);
  TShellItem neu;
  neu.Cuted = item.Cuted;
  if (!(info.exists() || info.isSymLink()) || !FillShellItem(info, neu, Spalten, Filter) || neu.DisplayName.isEmpty() ||
      neu.DisplayName.startsWith(u'{')) {
    const bool fokus = Zeilen.fokus == zeile;
    ++m_zeilenNr;
    Zeilen.zeilen.erase(Zeilen.zeilen.begin() + zeile);
    if (fokus || Zeilen.fokus >= Zeilen.Anzahl()) Zeilen.fokus = -1;
    else if (Zeilen.fokus > zeile) --Zeilen.fokus;
    return false;
  }
  item = std::move(neu);
  ++m_zeilenNr;
  m_bekanntDazu.insert(item.Pfad);
  return true;
}

void TOrdnerLeser::UpdateColumnData(int index) {
  if (index < 1 || index >= Spalten.Anzahl() || !m_quelle) return;
  const bool sichtbar = Spalten.Spalten[size_t(index)].Sichtbar;
  const int shellCol = Spalten.ColumnExtInfo[size_t(index)].ShellCol;
  TZellTeiler teiler;
  for (TOrdnerZeile& z : Zeilen.zeilen) {
    TShellItem& item = z.item;
    if (item.Typ >= 3 || index >= item.ShellData.size()) continue;
    // The size column of a folder stays empty until its size is measured.
    if (sichtbar && shellCol >= 0 && !(index == 1 && item.Typ == 1)) m_quelle->DetailSetzen(item, index, shellCol);
    else ZelleLeeren(item, index);
    teiler.Teile(item);
  }
  if (ZeilenGeaendert) ZeilenGeaendert();
}

void TOrdnerLeser::CreateDefaultColumAndDataList(int zeile, QStringList& columList, QStringList& dataList) const {
  columList.clear();
  dataList.clear();
  if (zeile < 0 || zeile >= Zeilen.Anzahl()) return;
  const TShellItem& item = Zeilen.zeilen[size_t(zeile)].item;
  if (item.Typ > 2) return;
  const auto paar = [&](int spalte, const QString& wert) {
    columList << Spalten.Spalten[size_t(spalte)].Titel;
    dataList << wert;
  };
  paar(0, item.DisplayName);
  bool quelle = false;
  for (int i = 1; i < Spalten.Anzahl() && m_quelle; ++i) {
    const int c = Spalten.ColumnExtInfo[size_t(i)].ShellCol;
    if (c < 0 || i == 7) continue;
    quelle = true;
    QString text = m_quelle->Detail(item, c);
    if (i == 1) {
      if (item.Typ == 0) paar(i, text);
    } else if (i == 3 || i == 5 || i == 6) {
      QDateTime zeit;
      if (!text.contains(u't') && TextZuDatumZeit(text, zeit))
        text += u' ' + FormatDateTime(QStringLiteral("dddd"), zeit);
      paar(i, text);
    } else if (i == 4) {
      paar(i, AttributeInfoStri(text));
    } else if (!text.isEmpty()) {
      paar(i, text);
    }
  }
  if (!quelle) {
    // No detail source: the row's own texts.
    const auto zelle = [&](int i) { return ZellText(item, i); };
    if (!zelle(1).isEmpty()) paar(1, zelle(1));
    paar(2, zelle(2));
    paar(4, zelle(4));
    for (int i : {3, 5, 6})
      if (!zelle(i).isEmpty()) paar(i, zelle(i));
  }
  paar(7, item.Pfad);
}

void TOrdnerLeser::CreateExtendedColumAndDataList(int, QStringList& columList1, QStringList& dataList1,
                                                  QStringList& columList2, QStringList& dataList2, bool) const {
  columList1.clear();
  dataList1.clear();
  columList2.clear();
  dataList2.clear();
}

TOrdnerLeser::~TOrdnerLeser() { StoppThreads(); }

bool TOrdnerLeser::IsReadThreadRunning() const { return m_leser && !m_leser->isFinished(); }

void TOrdnerLeser::StoppThreads(Welche welche) {
  if (welche != Welche::Lesen && m_groesse) {
    TFolderSizeThread* t = std::exchange(m_groesse, nullptr);
    t->disconnect(this);
    t->Abbrechen();
    if (!ThreadBeenden(t, 5000)) Eintrag(QStringLiteral("  Timeout StoppFolderSizeThread"));
  }
  if (welche != Welche::Groesse && m_leser) {
    TReadShellItemListThread* t = std::exchange(m_leser, nullptr);
    const bool update = t->FUpdateAktiv;
    if (!update) EscBeobachten(false);
    const bool lief = !t->isFinished();
    // Results still queued from it are not wanted any more.
    t->disconnect(this);
    if (update && UpdateIDListActive) AbgleichVerworfen(t);
    if (!ThreadBeenden(t, 10000)) Eintrag(QStringLiteral("  Timeout StoppReadShellItemListThread"));
    if (lief || (update ? UpdateIDListActive : PopulateIDListActive)) {
      if (SetzeSanduhr) SetzeSanduhr(false);
      NachEnde(update);
      (update ? UpdateIDListActive : PopulateIDListActive) = false;
    }
  }
}

void TOrdnerLeser::Leeren() {
  if (m_notify) m_notify->SetActive(false);
  m_timer->stop();
  ShellNotifySelectDoWork = false;
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  StoppThreads();
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
  FreeShellNotifyList();
  ZeilenTauschen({});
  Zeilen.fokus = -1;
  DanebenFreigeben(std::exchange(m_bekannt, {}));
  m_bekanntDazu.clear();
  if (ZeilenGeaendert) ZeilenGeaendert();
}

void TOrdnerLeser::PopulateIDList(std::shared_ptr<TOrdnerQuelle> quelle) {
  m_notify->SetActive(false);
  m_timer->stop();
  StoppThreads();
  m_quelle = std::move(quelle);
  if (m_quelle) AktFolder = m_quelle->Pfad();
  PopulateIDListActive = true;
  UpdateIDListKomplett = true;
  // Start step: header shows the reading, rows are emptied, the columns follow the folder.
  OldName = Spalte0Titel;
  Spalte0Titel = QStringLiteral(" Einlesen... (Abbruch mit ESC)");
  ZeilenTauschen({});
  Zeilen.fokus = -1;
  DanebenFreigeben(std::exchange(m_bekannt, {}));
  m_bekanntDazu.clear();
  if (SetErrorModeGlobal) SetErrorModeGlobal(true);
  Spalten.BindDetailColumns(m_quelle ? m_quelle->Art() : TOrdnerArt::Wurzel);
  Zeilen.Anfuegen(ZurueckEintraege(Spalten.Anzahl()));
  if (ZeilenGeaendert) ZeilenGeaendert();
  if (!m_quelle) {
    Eintrag(QStringLiteral("  Id: Fehler PopulateIDList"));
    NachEnde(false);
    PopulateIDListActive = false;
    return;
  }
  Starten(false, true);
}

void TOrdnerLeser::UpdateIDList(bool komplett) {
  if (PopulateIDListActive || !m_quelle) return;
  StoppThreads();
  UpdateIDListKomplett = komplett;
  UpdateIDListActive = true;
  OldName = Spalte0Titel;
  Spalte0Titel = QStringLiteral(" Aktualisiere...");
  if (SetErrorModeGlobal) SetErrorModeGlobal(true);
  // The row to focus should the refresh take the selected ones away: the one
  // after the last selected, else the one before the first.
  NewFocusedNodeAfterUpdate.clear();
  if (HatFokus && HatFokus() && Zeilen.SelectedCount(1) > 0) {
    int erste = -1, letzte = -1;
    for (int i = 0; i < Zeilen.Anzahl(); ++i)
      if (Zeilen.zeilen[size_t(i)].selected) {
        if (erste < 0) erste = i;
        letzte = i;
      }
    const int ziel = letzte + 1 < Zeilen.Anzahl() ? letzte + 1 : erste - 1;
    if (ziel >= 0) NewFocusedNodeAfterUpdate = Zeilen.zeilen[size_t(ziel)].item.Pfad;
  }
  Starten(true, komplett);
}

void TOrdnerLeser::Starten(bool update, bool komplett) {
  // Columns beyond the standard ones may turn into date columns by what the
  // whole list holds; those rows are sorted here as before.
  std::optional<TSortierFolge> folge = AktuelleFolge();
  if (folge && folge->spalte > 7) folge.reset();
  // A refresh merges beside the window against the paths shown and the state
  // of the rows that is not the default, taken here in one pass.
  std::shared_ptr<TAbgleich> abgleich;
  if (update) {
    abgleich = std::make_shared<TAbgleich>();
    // Without the paths of a read (a list the host sorts) they are taken here.
    abgleich->bekannt = m_bekannt ? m_bekannt : BekannteVon(Zeilen.zeilen);
    abgleich->bekanntDazu = std::exchange(m_bekanntDazu, {});
    m_standBits = Zeilen.StandBits();
    // Rows still as the last read or refresh gave them: the reading thread
    // takes the paths of the selected ones from its paths.
    const bool wieGelesen = m_bekannt && m_bekanntNr == m_zeilenNr && Zeilen.Anzahl() == int(m_bekannt->size()) + 2 &&
                            Zeilen.Anzahl() >= 2 && Zeilen.zeilen[0].item.Typ >= 3 && Zeilen.zeilen[1].item.Typ >= 3;
    abgleich->stand = Zeilen.Stand(!wieGelesen);
    if (wieGelesen) abgleich->bits = m_standBits;
    abgleich->fokusNach = NewFocusedNodeAfterUpdate;
    m_standFokus = Zeilen.fokus;
    m_standNr = m_zeilenNr;
    // A paste or drop of this list waits for its items: they come up selected.
    if (ShellNotifySelectDoWork)
      for (const TShellNotifyData& d : ShellNotifySelectListAktiv)
        if (d.Event == neCreate || d.Event == neMkDir) abgleich->auswaehlen.insert(d.Path1);
  }
  // Esc stops a read the user started; a refresh reads on.
  if (!update) EscBeobachten(true);
  auto* t = new TReadShellItemListThread(m_quelle, Spalten, Filter, komplett, update, Esc, folge, std::move(abgleich));
  m_leser = t;
  // Hand-overs already queued when a thread was stopped still arrive; its
  // address may by then be the next thread's, its number is not.
  const quint64 nr = ++m_leserNr;
  connect(t, &TReadShellItemListThread::Sanduhr, this, [this, nr](bool an) {
    if (nr == m_leserNr && SetzeSanduhr) SetzeSanduhr(an);
  }, Qt::QueuedConnection);
  connect(t, &TReadShellItemListThread::SetDataTree, this,
          [this, t, nr](QList<TShellItem> items) {
            if (nr == m_leserNr) LeseUebergabe(t, std::move(items));
          }, Qt::QueuedConnection);
  connect(t, &TReadShellItemListThread::SetDataRows, this,
          [this, t, nr](std::shared_ptr<std::vector<TOrdnerZeile>> z) {
            if (nr == m_leserNr) ZeilenUebergabe(t, std::move(z));
          },
          Qt::QueuedConnection);
  connect(t, &TReadShellItemListThread::SetDataPaths, this,
          [this, t, nr](TBekannteZeilen bekannt) {
            if (nr != m_leserNr || t != m_leser) return;
            DanebenFreigeben(std::exchange(m_bekannt, std::move(bekannt)));
            m_bekanntDazu.clear();
            m_bekanntNr = m_zeilenNr + 1;  // they are the rows of the hand-over that follows
          }, Qt::QueuedConnection);
  connect(t, &TReadShellItemListThread::SetDataMerged, this,
          [this, t, nr](std::shared_ptr<TAbgleichErgebnis> e) {
            if (nr == m_leserNr) AbgleichUebergabe(t, std::move(e));
          }, Qt::QueuedConnection);
  connect(t, &TReadShellItemListThread::Fehler, this, [this](const QString& text) { Eintrag(text); },
          Qt::QueuedConnection);
  connect(t, &TReadShellItemListThread::AfterEnd, this, [this, t, nr](bool vollstaendig) {
            if (nr == m_leserNr) LeseEnde(t, vollstaendig);
          },
          Qt::QueuedConnection);
  t->start(update ? QThread::NormalPriority : QThread::HighPriority);
}

void TOrdnerLeser::LeseUebergabe(TReadShellItemListThread* t, QList<TShellItem> items) {
  if (t != m_leser) return;
  Zeilen.Anfuegen(std::move(items));
  Sortiere();
  NachUebergabe();
}

void TOrdnerLeser::ZeilenTauschen(std::vector<TOrdnerZeile>&& neu) {
  ++m_zeilenNr;
  m_orte.clear();
  const bool gross = Zeilen.zeilen.size() > 10000;
  DanebenFreigeben(std::make_shared<std::vector<TOrdnerZeile>>(std::exchange(Zeilen.zeilen, std::move(neu))), gross);
}

void TOrdnerLeser::AbgleichVerworfen(TReadShellItemListThread* t) {
  if (t->Abgleich) m_bekanntDazu.unite(t->Abgleich->bekanntDazu);
  std::vector<char>().swap(m_standBits);
}

void TOrdnerLeser::AbgleichUebergabe(TReadShellItemListThread* t, std::shared_ptr<TAbgleichErgebnis> ergebnis) {
  if (t != m_leser || !ergebnis) return;
  // What the user changed while the folder was read is put on the rows again;
  // the flags of the rows tell whether anything changed without a look at a
  // path, and then only the rows whose state changed are looked up.
  const bool unveraendert = t->Abgleich && m_zeilenNr == m_standNr && Zeilen.fokus == m_standFokus &&
                            Zeilen.StandBits() == m_standBits;
  std::vector<char>().swap(m_standBits);
  auto stand = std::make_shared<TZeilenStand>(unveraendert ? std::move(t->Abgleich->stand) : Zeilen.Stand());
  ZeilenTauschen(std::move(ergebnis->zeilen.zeilen));
  DanebenFreigeben(std::exchange(m_bekannt, std::move(ergebnis->bekannt)));
  m_bekanntNr = m_zeilenNr;
  Zeilen.fokus = ergebnis->zeilen.fokus;
  // The selection the reading thread merged holds unless the stand is put on again here.
  bool wieGemischt = true;
  if (!t->Abgleich) {
    Zeilen.StandAnwenden(*stand, ergebnis->neu);
    wieGemischt = false;
  } else if (!unveraendert && !(*stand == t->Abgleich->stand)) {
    const QSet<QString> anders = stand->Unterschied(t->Abgleich->stand, ergebnis->neu);
    Zeilen.StandAnwenden(*stand, ergebnis->neu, t->Abgleich->auswaehlen, &anders);
    wieGemischt = false;
  }
  const bool neueMarkieren = stand->neueMarkieren;
  // The paths of the former rows may be held by the stands alone now.
  DanebenFreigeben(std::move(stand));
  if (t->Abgleich) DanebenFreigeben(std::make_shared<TZeilenStand>(std::move(t->Abgleich->stand)));
  // Sorted by another order meanwhile (a header click during the refresh): sorted again.
  if (!t->Folge || AktuelleFolge() != t->Folge) {
    Sortiere();
    wieGemischt = false;
  } else {
    m_orte = std::move(ergebnis->orte);
  }
  if (wieGemischt && ergebnis->markiert.size() == Zeilen.zeilen.size()) UebergabeMarkiert = &ergebnis->markiert;
  if (ZeilenGeaendert) ZeilenGeaendert();
  UebergabeMarkiert = nullptr;
  if (OnClick) OnClick(nullptr);
  // A single new item named "Neuer Ordner" (or so) that came up selected opens for renaming.
  if (neueMarkieren && !ergebnis->neu.isEmpty() && HatFokus && HatFokus() && UmbenennenStarten) {
    int markiert = -1, anzahl = 0;
    for (int i = 0; i < Zeilen.Anzahl() && anzahl < 2; ++i)
      if (Zeilen.zeilen[size_t(i)].selected) {
        markiert = i;
        ++anzahl;
      }
    if (anzahl == 1) {
      const TShellItem& item = Zeilen.zeilen[size_t(markiert)].item;
      if (ergebnis->neu.contains(item.Pfad) && IstNeuName(item.DisplayName)) {
        Zeilen.fokus = markiert;
        UmbenennenStarten(markiert);
      }
    }
  }
}

void TOrdnerLeser::ZeilenUebergabe(TReadShellItemListThread* t, std::shared_ptr<std::vector<TOrdnerZeile>> zeilen) {
  if (t != m_leser || !zeilen) return;
  // What the user chose among the rows shown so far stays chosen, by path.
  QSet<QString> markiert;
  for (const TOrdnerZeile& z : Zeilen.zeilen)
    if (z.selected && z.item.Typ < 3) markiert.insert(z.item.Pfad);
  const QString fokus =
      Zeilen.fokus > 0 && Zeilen.fokus < Zeilen.Anzahl() ? Zeilen.zeilen[size_t(Zeilen.fokus)].item.Pfad : QString();
  ZeilenTauschen(std::move(*zeilen));
  if (!markiert.isEmpty() || !fokus.isEmpty())
    for (int i = 0; i < Zeilen.Anzahl(); ++i) {
      TOrdnerZeile& z = Zeilen.zeilen[size_t(i)];
      if (z.item.Typ >= 3) continue;
      z.selected = markiert.contains(z.item.Pfad);
      if (!fokus.isEmpty() && z.item.Pfad == fokus) Zeilen.fokus = i;
    }
  // Sorted by another order meanwhile (a header click during the read): sorted again.
  if (AktuelleFolge() != t->Folge) Sortiere();
  NachUebergabe();
}

void TOrdnerLeser::NachUebergabe() {
  if (Zeilen.fokus < 0 && Zeilen.Anzahl() > 0) Zeilen.fokus = 0;
  if (HatFokus && HatFokus())
    for (int i = 0; i < Zeilen.Anzahl(); ++i) Zeilen.zeilen[size_t(i)].selected = i == Zeilen.fokus;
  if (ZeilenGeaendert) ZeilenGeaendert();
  if (OnClick) OnClick(nullptr);
}

std::optional<TSortierFolge> TOrdnerLeser::AktuelleFolge() const {
  if (Sortieren) return std::nullopt;
  const int spalte = Spalten.LastSorted >= 0 && Spalten.LastSorted < Spalten.Anzahl() &&
                             Spalten.Spalten[size_t(Spalten.LastSorted)].Sichtbar
                         ? Spalten.LastSorted
                         : -1;
  return TSortierFolge{spalte, spalte >= 0 && Spalten.Absteigend, OrdnerObenListenVT,
                       spalte >= 0 ? DatumFolge : TDatumFolge::Normal};
}

void TOrdnerLeser::Sortiere() {
  ++m_zeilenNr;
  if (Sortieren) {
    Sortieren();
    return;
  }
  const TSortierFolge f = *AktuelleFolge();
  SortiereZeilen(Zeilen, Spalten, f.spalte, f.absteigend, f.ordnerOben, f.folge);
}

void TOrdnerLeser::NachEnde(bool update) {
  Spalte0Titel = OldName.isEmpty() ? Spalten.Spalten[0].Titel : OldName;
  if (SetErrorModeGlobal) SetErrorModeGlobal(false);
  (void)update;
}

void TOrdnerLeser::LeseEnde(TReadShellItemListThread* t, bool vollstaendig) {
  if (t != m_leser) return;
  const bool update = t->FUpdateAktiv;
  NachEnde(update);
  if (!update) {
    EscBeobachten(false);
    PopulateIDListActive = false;
    if (OnAfterSetPhathThread) OnAfterSetPhathThread(this);
    else if (OnClick) OnClick(nullptr);
    // Only a read of the folder shown that came to its end arms the watch.
    if (vollstaendig && m_quelle && !m_quelle->Pfad().isEmpty()) {
      m_notify->SetActive(false);
      m_notify->SetPathList({m_quelle->Pfad()});
      m_notify->SetActive(true);
    }
  } else {
    if (!vollstaendig) AbgleichVerworfen(t);
    if (vollstaendig && !ShellNotifySelectListAktiv.isEmpty()) ShellNotifySetResultsUpdate(ShellNotifySelectListAktiv, true);
    ShellNotifySelectListAktiv.clear();
    UpdateIDListActive = false;
    const QString ziel = std::exchange(NewFocusedNodeAfterUpdate, {});
    int zeile = -1;
    if (!ziel.isEmpty() && HatFokus && HatFokus() && Zeilen.SelectedCount(1) == 0)
      if (zeile = Zeilen.FindeIn({ziel}, m_orte); zeile < 0) zeile = Zeilen.Finde(ziel);
    m_orte.clear();
    if (zeile >= 0) {
      for (int i = 0; i < Zeilen.Anzahl(); ++i) Zeilen.zeilen[size_t(i)].selected = i == zeile;
      Zeilen.fokus = zeile;
      if (FokusNachAktualisierung) FokusNachAktualisierung(zeile);
      else if (ZeilenGeaendert) ZeilenGeaendert();
      if (OnClick) OnClick(this);
    } else if (OnClick) {
      OnClick(nullptr);
    }
  }
}

void TOrdnerLeser::SetFolderSizeThreadStartThread(bool nurAuswahl) {
  StoppThreads(Welche::Groesse);
  if (Spalten.Anzahl() < 2 || !Spalten.Spalten[1].Sichtbar || Spalten.ColumnExtInfo[1].ShellCol == -1) return;
  QStringList ordner;
  for (TOrdnerZeile& z : Zeilen.zeilen) {
    if (z.item.Typ != 1 || (nurAuswahl && !z.selected)) continue;
    if (z.item.ShellData.size() > 1) z.item.ShellData[1] = QStringLiteral("???");
    ++m_zeilenNr;
    ordner << z.item.Pfad;
  }
  if (ordner.isEmpty()) return;
  if (ZeilenGeaendert) ZeilenGeaendert();
  auto* t = new TFolderSizeThread(ordner);
  m_groesse = t;
  const auto setze = [this](const QString& pfad, const QString& text, qint64 bytes) {
    const int i = Zeilen.Finde(pfad);
    if (i < 0 || Zeilen.zeilen[size_t(i)].item.ShellData.size() < 2) return;
    Zeilen.zeilen[size_t(i)].item.ShellData[1] = text;
    if (bytes >= 0) Zeilen.zeilen[size_t(i)].item.Size = bytes;
    ++m_zeilenNr;
    if (ZeilenGeaendert) ZeilenGeaendert();
  };
  connect(t, &TFolderSizeThread::Berechne, this,
          [setze](const QString& pfad) { setze(pfad, QStringLiteral("berechne..."), -1); }, Qt::QueuedConnection);
  connect(t, &TFolderSizeThread::Groesse, this,
          [setze](const QString& pfad, qint64 bytes) { setze(pfad, OrdnerGroesseText(bytes), bytes); },
          Qt::QueuedConnection);
  connect(t, &TFolderSizeThread::Fehler, this, [this](const QString& text) { Eintrag(text); }, Qt::QueuedConnection);
  t->start(QThread::HighPriority);
}
