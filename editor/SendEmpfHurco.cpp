// The main window's Hurco program tree on the edit tab: open and save in the
// three file forms, the check digit, remarks, font and column layout. The
// logic lives in the window-free Hurco units; these methods show its results.
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "common/Mil_VAR.h"
#include "editor/FunktionsAuswahl.h"
#include "editor/HurcoBaum.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "platform/Cp1252.h"
#include "platform/Cp1252Datei.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/ProgrammSchreiben.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <stdexcept>

namespace {

// The code table, filled once on first use.
const THurcoZeichen& hurcoTabelle() {
  // The lambda runs only at the first call, and the language makes that initialisation
  // thread-safe. The returned reference stays valid until the program ends, so callers may pass it
  // on without copying.
  static const THurcoZeichen t = [] {
    THurcoZeichen z;
    z.Fuellen();
    return z;
  }();
  return t;
}

// Scope guard for the hourglass. EditorLadenHurco has many early returns and ProgrammSichernHurco
// can leave its block by an exception; the destructor takes the hourglass away on each of these
// ways out.
struct Sanduhr {
  Sanduhr() { SetzeSanduhr(true); }
  ~Sanduhr() { SetzeSanduhr(false); }
};

// A null Sender matches no name, so a call without a sender is treated like one from an unlisted
// control.
bool istSender(QObject* Sender, const char* name) { return Sender && Sender->objectName() == QLatin1String(name); }

// The lowest byte is red, then green, then blue: 0x008000FF gives red 255, green 0, blue 128.
QColor profilFarbe(TProfilFarbe c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Copies the plain values into a fresh node without children. The caller owns it until it is
// handed to a parent or to the model.
std::unique_ptr<THurcoKnoten> knotenAus(const THurcoKnotenWerte& w) {
  auto k = std::make_unique<THurcoKnoten>();
  k->setzeTyp(w.Typ);
  k->setzeSatzME(w.SatzME);
  k->setzeVergleich(w.Vergleich);
  k->setzeIstSatz(std::uint8_t(w.IstSatz));
  k->setzeDaten(w.Daten);
  k->setzeBem(w.Bem);
  k->setzeInfo(w.Info);
  return k;
}

// Builds the complete subtree before the model sees it: the block on top, its rows as children in
// list order. TabelleHFunktionEinfuegen can then insert it in one step.
std::unique_ptr<THurcoKnoten> blockKnoten(const THurcoFunktionsBlock& b) {
  auto k = knotenAus(b.Block);
  for (const THurcoKnotenWerte& z : b.Zeilen) k->anhaengen(knotenAus(z));
  return k;
}

// An empty text means there is nothing to report and no box appears. Fehler only selects the kind
// of box; the result is not changed here.
void zeigePruefung(const THurcoPruefung& p) {
  const THurcoPruefMeldung m = HurcoPruefMeldung(p);
  if (!m.Text.isEmpty()) MessageDlg(m.Text, m.Fehler ? dlg::Typ::Fehler : dlg::Typ::Warnung, dlg::OK);
}

} // namespace

// The tree reaches the window through these callbacks. ProgIni is fetched at each call rather than
// stored, so the tree sees the current object. The three TabelleHSave members are passed by
// address and must therefore outlive their use by the tree.
THurcoBaum* TSendEmpf1::ErzeugeTabelleH(QWidget* Eltern) {
  TabelleH = new THurcoBaum(Eltern);
  TabelleH->modell()->setzeFunktionen(HurcoFunktionen);
  TabelleH->setzeAblage({&TabelleHSaveStream, &TabelleHSaveStreamTyp, &TabelleHSaveStreamIstSatz});
  TabelleH->Hilfe = [this](int kontext) { HilfeAnzeigen(kontext); };
  TabelleH->ProgIni = [this] { return ProgIni.get(); };
  TabelleH->FunktionEinfuegen = [this](int Nr) { HurcoFunktionEinfuegen(Nr); };
  TabelleH->SuchenDialog = [this] { BitBtn14Click(nullptr); };
  connect(TabelleH->modell(), &THurcoBaumModell::Geaendert, this, [this] { SetzeTabelleHGeaendert(); });
  connect(TabelleH, &THurcoBaum::FokusGeaendert, this, [this] { TabelleHClick(); });
  return TabelleH;
}

// Clearing EditorGesichert is what makes EditorLadenHurco ask before it replaces the program.
void TSendEmpf1::SetzeTabelleHGeaendert() {
  EditorGesichert = false;
  if (LabelPDateiStatus) LabelPDateiStatus->setText(QStringLiteral("geändert"));
}

void TSendEmpf1::TabelleHClick() {
  if (!TabelleH) return;
  const QString status = TabelleH->StatusText();
  if (StatusBarSynMemo) StatusBarSynMemo->SetPanelText(0, status);
  TabelleH->setStatusTip(status);
  FunktionanBearbeitenAuswahl();
}

QStringList TSendEmpf1::TabelleHDatenTexte(int Anzahl) {
  return TabelleH ? HurcoErsteDaten(TabelleH->modell()->wurzel(), Anzahl) : QStringList();
}

// Inserts behind the focused node on the same level, or at the end of the root level when nothing
// has the focus: focus on row 2 gives position 3. Returns the main block even if a companion was
// added, and nullptr for a missing tree or a number outside the table.
THurcoGriff TSendEmpf1::TabelleHFunktionEinfuegen(THurcoBaum* Tabelle, int Nr) {
  if (!Tabelle || Nr < 0 || Nr >= Funktionen.TabelleAS.size()) return nullptr;
  THurcoBaumModell& m = *Tabelle->modell();
  THurcoGriff fokus = Tabelle->fokusKnoten();
  THurcoGriff eltern = fokus ? fokus->eltern() : m.wurzel();
  const int pos = fokus ? fokus->zeile() + 1 : m.wurzel().anzahl();
  const THurcoFunktionsBlock b = BaueHurcoFunktionsBlock(Funktionen.TabelleAS[Nr], eltern == m.wurzel());
  THurcoGriff neu = m.einfuegenKnoten(eltern, pos, blockKnoten(b));
  Tabelle->fokussiere(neu);

  // Family companions: "31" under a 49, "50" under a 69, "44" after a sub-block 43.
  bool alsKind = false;
  // The call also sets alsKind, which decides below whether the companion goes inside the new
  // block or behind it.
  const QString begleiter = HurcoBegleitFunktion(b.Block, alsKind);
  const int bNr = begleiter.isEmpty() ? -1 : SucheFunktion(Funktionen.TabelleAS, begleiter);
  if (bNr < 0) return neu;
  THurcoFunktionsBlock u = BaueHurcoFunktionsBlock(Funktionen.TabelleAS[bNr], false);
  if (u.Block.IstSatz != HurcoUnterBlock) {
    // A companion without argument rows is still a sub-block of its family.
    u.Block.IstSatz = HurcoUnterBlock;
    // The type is read from the companion's name, so "31" becomes 31.
    u.Block.SatzME = 1;
    u.Block.Typ = begleiter.toInt();
  }
  // Position anzahl() puts the child behind the argument rows already there, and the focus moves
  // to it. A companion on the same level leaves the focus on the main block.
  if (alsKind) Tabelle->fokussiere(m.einfuegenKnoten(neu, neu->anzahl(), blockKnoten(u)));
  else m.einfuegenKnoten(neu->eltern(), neu->zeile() + 1, blockKnoten(u));
  return neu;
}

// A failed insertion returns early, leaving the changed mark and the check digit as they were.
void TSendEmpf1::HurcoFunktionEinfuegen(int Nr) {
  if (!TabelleH || !TabelleHFunktionEinfuegen(TabelleH, Nr)) return;
  SetzeTabelleHGeaendert();
  PruefzifferTabelleHBerechen(TabelleH, true, false);
}

// Replaces the whole tree by the listed functions. The focus must be reset in each round: a
// companion child keeps it otherwise, and the next block would land inside the previous one. The
// check digit is entered once, after the last block.
void TSendEmpf1::HurcoGeruestAufbauen(const QList<int>& Nr) {
  if (!TabelleH) return;
  THurcoBaumModell& m = *TabelleH->modell();
  m.leeren();
  for (int nr : Nr) {
    TabelleHFunktionEinfuegen(TabelleH, nr);
    // The next block follows the last one of the root level.
    TabelleH->fokussiere(m.wurzel().letztesKind());
  }
  SetzeTabelleHGeaendert();
  PruefzifferTabelleHBerechen(TabelleH, true, false);
}

// Edits and saving call this with Eintragen, loading calls it with Pruefen. A message, if there is
// one, is shown before the result is returned; without a tree the result is "0".
QString TSendEmpf1::PruefzifferTabelleHBerechen(THurcoBaum* Tabelle, bool Eintragen, bool Pruefen) {
  if (!Tabelle) return QStringLiteral("0");
  const THurcoPruefung p = Tabelle->modell()->pruefziffer(Eintragen, Pruefen);
  zeigePruefung(p);
  return p.Ergebnis;
}

void TSendEmpf1::PruefzifferPruefung(const QString& Stri) { zeigePruefung(PruefzifferPruefen(hurcoTabelle(), Stri)); }

void TSendEmpf1::TabelleHInStringlist(QStringList& StringList) {
  StringList = TabelleH ? TabelleH->modell()->programmZeilen() : QStringList();
}

void TSendEmpf1::TabelleHBerechneSatzMENeu(THurcoBaum* Tabelle) {
  if (Tabelle) Tabelle->modell()->satzMENeu();
}

// The model gets the function table first, then the remarks are written into the nodes. The
// leading :: selects the free function, as this method hides it by having the same name.
void TSendEmpf1::BemerkungenZuNodesEintragen(THurcoBaum* Sender) {
  if (!Sender) return;
  Sender->modell()->setzeFunktionen(HurcoFunktionen);
  ::BemerkungenZuNodesEintragen(Sender->modell()->wurzel(), HurcoFunktionen);
  Sender->viewport()->update();
}

// Takes over the text editor's look and the profile's 256 character colours. The background colour
// is resolved before it is split into channels. If the check box is not found, the tree is drawn
// as if it were unchecked.
void TSendEmpf1::SetzeTabelleHFont(THurcoBaum* Sender) {
  if (!Sender) return;
  std::array<QColor, 256> farben;
  for (int i = 0; i < 256; ++i) farben[size_t(i)] = profilFarbe(FarbProfil.ZFarben[size_t(i)]);
  // Font and background come from the text editor; a tree without one keeps its own.
  QFont schrift = Sender->font();
  QColor hintergrund = Sender->palette().color(QPalette::Base);
  if (SynMemoB) {
    schrift = SynMemoB->Font();
    const TColor c = FarbeAufgeloest(SynMemoB->Color());
    hintergrund = QColor(RotVon(c), GruenVon(c), BlauVon(c));
  }
  Sender->setzeSchrift(schrift, hintergrund, farben[26]);
  const auto* farbig = findChild<QCheckBox*>(QStringLiteral("CheckBox7"));  // "Farbig" of the edit tab
  Sender->setzeFarben(farben, farbig && farbig->isChecked());
}

void TSendEmpf1::LeseTabelleHSpalten() {
  if (TabelleH && ProgIni) TabelleH->SpaltenLesen(*ProgIni);
}

// Returns 1 only when the file was read but is not recognised as Hurco or cannot be turned into a
// tree. Each other way out gives -1, success and cancelling included, so -1 does not tell a caller
// that a program was loaded.
int TSendEmpf1::EditorLadenHurco(QObject* Sender) {
  if (!TabelleH) return -1;
  THurcoBaumModell& modell = *TabelleH->modell();
  const QString dq = QStringLiteral("\"");
  auto name = [this] { return LabelBDateiName ? LabelBDateiName->text() : QFileInfo(EditorDateiname).fileName(); };

  // BitBtn5 skips this question and also the name check at the end.
  if (!istSender(Sender, "BitBtn5") && !EditorGesichert) {
    TabelleH->setFocus();
    const int a = MessageDlg(QStringLiteral("Programm ") + dq + name() + dq +
                                 QStringLiteral(" wurde noch nicht gesichert!\n\r\n\rSichern?"),
                             dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein | dlg::Abbrechen);
    if (a == dlg::Abbrechen || a == dlg::Kein) return -1;
    // If the program still counts as unsaved after the save attempt, loading stops, as the tree is
    // emptied further down. The answer Nein goes on and drops the changes.
    if (a == dlg::Ja) {
      BitBtn6Click(nullptr);
      if (!EditorGesichert) return -1;
    }
  }

  QString datei = OpenDialog1FileName;
  // These two buttons use the name already in OpenDialog1FileName. Others ask for a file, starting
  // in the folder of the last one or, if there is none, in the data path.
  if (!istSender(Sender, "BitBtn20") && !istSender(Sender, "BitBtn19")) {
    const QString start = datei.isEmpty() ? ErstelleDatenPfad(DatenPfadO) : QFileInfo(datei).absolutePath();
    datei = dialoge().oeffneDatei(QStringLiteral("Öffnen"), start, QString());
    // Cancelling keeps the tree and its file name; only the remark and the document status are
    // cleared.
    if (datei.isEmpty()) {
      TabelleH->setFocus();
      TabelleHClick();
      if (EditBBem) EditBBem->clear();
      SetzeDokuStatusUndDateiname(QString(), EditBBem);
      return -1;
    }
    OpenDialog1FileName = datei;
  }

  Sanduhr sanduhr;
  EditorDateiname = datei;
  if (LabelBDateiName) {
    LabelBDateiName->setToolTip(datei);
    LabelBDateiName->setText(QFileInfo(datei).fileName());
  }
  // The old program is gone from here on, so the failure paths below cannot return to it.
  modell.leeren();

  // Puts the window into the state of an empty editor: no file name and nothing to save, so the
  // next load does not ask about it.
  auto zuruecksetzen = [this] {
    if (LabelBDateiName) {
      LabelBDateiName->setText(kOhneDateiname);
      LabelBDateiName->setToolTip(QString());
    }
    if (LabelPDateiStatus) LabelPDateiStatus->setText(QStringLiteral("nicht geändert"));
    EditorDateiname = kOhneDateiname;
    EditorGesichert = true;
  };

  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    zuruecksetzen();
    AppException(this, QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geöffnet werden! ") +
                           f.errorString());
    return -1;
  }
  // Ja gives up the load; any other answer reads the large file.
  if (f.size() > kHurcoGrosseDatei &&
      MessageDlg(HurcoMeldungGross(datei, f.size()), dlg::Typ::Warnung, dlg::Ja | dlg::Nein) == dlg::Ja) {
    zuruecksetzen();
    return -1;
  }
  QString text;
  if (!cp1252::decodeGelesen(f, text)) {
    zuruecksetzen();
    AppException(this, f.errorString());
    return -1;
  }
  f.close();

  TransferUmgebung umgebung;
  umgebung.FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
  THurcoDateiText d = HurcoDateiDekodieren(hurcoTabelle(), std::move(text), EditorVergleichKonvertierenTyp, umgebung);
  // Kept for ProgrammSichernHurco, which passes this form on when it builds the file content.
  EditorGeladenKonvertierenTyp = d.Form;
  if (!d.IstHurco) {
    MessageDlg(HurcoMeldungNichtErkannt(name()), dlg::Typ::Warnung, dlg::OK);
    return 1;
  }
  if (LabelPDateiTyp) LabelPDateiTyp->setText(HurcoFormText(EditorGeladenKonvertierenTyp));

  if (HurcoZeilenendeFehlt(d.Text, HEXStriToStri(ZeilenEnde)))
    MessageDlg(HurcoMeldungZeilenende(name(), d.Text, ZeilenEnde), dlg::Typ::Warnung, dlg::OK);

  modell.setzeFunktionen(HurcoFunktionen);
  // Painting is held back while the nodes are created. It is switched on again before the result
  // is tested, so a failed load repaints too.
  TabelleH->setUpdatesEnabled(false);
  const THurcoLeseErgebnis e = modell.ladeText(d.Text);
  TabelleH->setUpdatesEnabled(true);
  if (!e.ok) {
    MessageDlg(HurcoMeldungLesefehler(name(), e), dlg::Typ::Warnung, dlg::OK);
    return 1;
  }

  // Only compares: the digit from the file stays in the tree.
  PruefzifferTabelleHBerechen(TabelleH, false, true);

  if (LabelPDateiStatus) LabelPDateiStatus->setText(QStringLiteral("geladen"));
  // Set after the tree is filled and checked, so that a Geaendert signal during that work cannot
  // leave the program marked as unsaved.
  EditorGesichert = true;
  TabelleH->setFocus();
  TabelleH->fokussiere(ersterKnoten(modell.wurzel()));
  SetzeTabelleHFont(TabelleH);
  TabelleHClick();
  if (!istSender(Sender, "BitBtn5")) EditorNamenPruefen();
  ProgBemLesen(EditorDateiname, EditBBem);
  if (TimerEnter) TimerEnter->start();
  return -1;
}

// The order matters: SatzME values are renewed first, then the check digit is entered, and only
// then are the lines read, so the file holds both.
void TSendEmpf1::ProgrammSichernHurco() {
  if (!TabelleH) return;
  Sanduhr sanduhr;
  try {
    TabelleHBerechneSatzMENeu(TabelleH);
    PruefzifferTabelleHBerechen(TabelleH, true, false);
    QStringList zeilen;
    TabelleHInStringlist(zeilen);

    TransferUmgebung umgebung;
    umgebung.FehlerProdo = [this](const QString& a, const QString& b) { FehlerProdo(a, b); };
    const QString inhalt = HurcoDateiInhalt(hurcoTabelle(), zeilen, EditorGeladenKonvertierenTyp,
                                            EditorVergleichKonvertierenTyp, HEXStriToStri(ZeilenEnde), umgebung);
    const ProgrammSchreibErgebnis r =
        SchreibeProgramm(EditorDateiname, inhalt, SicherungsRegelnAus(AktiveEinstellungen(), DatenEXTDoku), umgebung);
    // A failed backup is left out here and raises no exception. Other write failures go to the
    // handler below, which adds the file name and, where it applies, the write protection.
    if (!r.ok && r.Sicherung != SicherungsErgebnis::Fehler) throw std::runtime_error(r.Fehler.toStdString());
    if (LabelPDateiTyp) LabelPDateiTyp->setText(HurcoFormText(EditorGeladenKonvertierenTyp));
    SetzeDokuStatusUndDateiname(EditorDateiname, nullptr);
    // Both sides are made absolute before comparing; the list is refreshed only if the saved file
    // lies in the folder on display.
    if (QFileInfo(EditorDateiname).absolutePath() == QDir(AngezeigterSendeOrdner()).absolutePath())
      SendeDateiListeAktualisieren();
  } catch (const std::exception& ex) {
    const QString meldung = QString::fromStdString(ex.what());
    FehlerProdo(QStringLiteral("Fehler (119) Daten-Sichern"),
                IstDateiSchreibgeschuetzt(EditorDateiname)
                    ? QStringLiteral("Fehler beim Programm-Sichern der Datei (") + EditorDateiname +
                          QStringLiteral(") , Datei ist Schreibgeschützt! ") + meldung
                    : QStringLiteral("Fehler beim Programm-Sichern der Datei (") + EditorDateiname +
                          QStringLiteral(")! ") + meldung);
  }
}
