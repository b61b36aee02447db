/*
 * Runs the preview in a document manager window: it finds the selected object, decides on a kind
 * of view, loads the file and sets the buttons to suit. Requests from buttons, lists and timers
 * meet in BitBtn9Click, which allows one run at a time and passes it to Abfertigen. That method
 * clears the old preview, and LadeSchritt then calls the loader of each planned kind until one
 * shows something. The window's LetzteVorschauDatei and LastFocus are shared by these methods and
 * must be kept up to date. Wheel zoom and the automatic preview are delayed by timers.
 */
#include "docmanager/VorschauBereich.h"

#include "common/Doku_VAR.h"
#include "common/FreeWinBitmap.h"
#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "common/PfadTitel.h"
#include "docmanager/BildLaden.h"
#include "docmanager/BildQuellen.h"
#include "docmanager/BildZoomPanel.h"
#include "docmanager/DokuSuchen.h"
#include "docmanager/HexAnsicht.h"
#include "docmanager/OleWandler.h"
#include "docmanager/PdfAnsicht.h"
#include "docmanager/VorschauSuche.h"
#include "docmanager/VorschauText.h"
#include "editor/StatusBar.h"
#include "editor/SynEdit.h"
#include "docmanager/BildZoom.h"
#include "docmanager/PdfSuche.h"
#include "platform/Dialoge.h"
#include "platform/TastenStatus.h"
#include "platform/Uhr.h"
#include "shell/OrdnerExplorerVT.h"
#include "shell/PathExplorerVT.h"
#include "common/FontComboBox.h"

#include <QAction>
#include <QApplication>
#include <QAudioOutput>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QMediaPlayer>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "docmanager/DokuTabelleB.h"
#include "docmanager/DokuTabelleZ.h"

#include <climits>
#include <utility>

namespace {

const QString kKeineVorschau = QStringLiteral(" Keine Vorschau ");
const QString kOhneLibreOffice =
    QStringLiteral("Office-Dokumente zeigt die Vorschau mit LibreOffice an; das Programm \"soffice\" ist nicht "
                   "installiert. Installieren Sie LibreOffice, um das Dokument hier zu sehen.");
const QString kBildZuGross = QStringLiteral("Das Bild ist zu groß.");

// An empty path stays empty, since a slash added to it would name the root folder.
QString AlsSchraegstrichOrdner(const QString& pfad) {
  return pfad.isEmpty() || pfad.endsWith(u'/') ? pfad : pfad + u'/';
}

// A link here is a symbolic link, a ".desktop" or a ".lnk" file whose target exists.
bool LinkZiel(const QString& pfad, QString& ziel, bool& istOrdner) {
  const QFileInfo info(pfad);
  const QString endung = info.suffix().toLower();
  // The suffix was lowered above, so ".LNK" counts too. A plain file leaves here before the
  // costlier reading of the link.
  if (!info.isSymLink() && endung != QStringLiteral("lnk") && endung != QStringLiteral("desktop")) return false;
  try {
    VerknuepfungsInfo v;
    v.linkDatei = pfad;
    LeseVerknuepfung(v);
    // A link whose target is gone is reported as no link, and both results keep their old values.
    if (!v.zielVorhanden || v.zielPfad.isEmpty()) return false;
    istOrdner = v.zielIstOrdner;
    ziel = istOrdner ? AlsSchraegstrichOrdner(v.zielPfad) : v.zielPfad;
    return true;
  } catch (...) {
    return false;
  }
}

// Sees the window's key presses before the focused control does.
class TFensterTasten final : public QObject {
public:
  // A child of the preview area, so the filter is deleted with it and does not outlive the
  // reference it holds.
  TFensterTasten(TVorschauBereich& bereich, QWidget& fenster) : QObject(&bereich), m_bereich(bereich), m_fenster(fenster) {}

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Only the first delivery, to the focused control, not the copies passed on to its parents.
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && o == QApplication::focusWidget() &&
        static_cast<QWidget*>(o)->window() == &m_fenster)
      m_bereich.FormKeyPress(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e)->text());
    // The key is only watched: it goes on to the focused control even when it caused a zoom step.
    return false;
  }

private:
  TVorschauBereich& m_bereich;
  QWidget& m_fenster;
};

}  // namespace

TVorschauBereich::TVorschauBereich(TDokuSuchen& fenster) : QObject(&fenster), F(fenster) {
  Filter.Bild = FilterBild;
  Filter.Text = FilterText;
  Filter.Binaer = FilterBinaer;
  Filter.PDF = FilterPDF;
  Filter.Archiv = FilterArchiv + FilterArchivZusatz;
  Filter.Media = FilterMedia;
  Filter.Dokumente = FilterDokumente;
  // Answers "Package" for each file; as a replaceable function it lets another class name be
  // given, which LadeSchritt then treats as not showable as text.
  OleKlasse = [](const QString&) { return QStringLiteral("Package"); };
  OleWandler = std::make_unique<TOleWandler>();
  MediaAbspielen = [this](const QString& datei) { return StandardMediaAbspielen(datei); };
  // Erzeugen comes first, because Verbinden connects the controls that it creates.
  Erzeugen();
  Verbinden();
}

TVorschauBereich::~TVorschauBereich() {
  // The page locked from the multi-page picture goes back before the picture.
  FPage.reset();
  FMultiBitmap.reset();
}

void TVorschauBereich::Abbauen() {
  // The views outlive the window's own members while its children are deleted;
  // focus and page events then must not reach the window.
  Text->OnEnter = nullptr;
  Text->AnzeigeName = nullptr;
  Hex->OnKlick = nullptr;
  Hex->OnGeaendert = nullptr;
  Hex->OnStatusText = nullptr;
  Hex->OnZeilenLabel = nullptr;
  PDFViewer1->OnSeitenWechsel = nullptr;
  Bild->OnStatusText = nullptr;
  // A tick that comes later would start a preview or a zoom step in a window that is being taken
  // down.
  TimerV->stop();
  ZoomTakt->stop();
}

// --------------------------------------------------------------------- building

void TVorschauBereich::Erzeugen() {
  // Requires that the group box already has a vertical layout; the cast does not check it.
  auto* vor = static_cast<QVBoxLayout*>(F.GroupBoxVor->layout());

  // Text: the editor of the text preview takes the place of the window's plain one.
  Text = new TVorschauText(F.PanelSynMemo);
  Text->setObjectName(QStringLiteral("VorschauText"));
  // The window's pointer is redirected to the new editor, so code that works with F.SynMemo1 needs
  // no change. The old editor is deleted first, as nothing would show it any more.
  if (F.SynMemo1) delete F.SynMemo1;
  F.SynMemo1 = Text->SynMemo1;
  F.PanelSynMemo->layout()->addWidget(Text);
  delete F.CheckBoxZU;
  delete F.CheckBoxFarbigS;
  F.CheckBoxZU = Text->CheckBoxZU;
  F.CheckBoxFarbigS = Text->CheckBoxFarbigS;
  Text->OnEnter = [this] { F.LastFocus = F.SynMemo1; };
  Text->AnzeigeName = [this] { return F.LetzteVorschauDatei; };
  Text->FehlerProdo = &TVorschauBereich::SichernFehler;

  Hex = new THexAnsicht(F.GroupBoxVor);
  Hex->setObjectName(QStringLiteral("TabelleH"));
  Hex->setVisible(false);
  vor->addWidget(Hex, 1);
  LabelVorschauMeldung = new QLabel(F.GroupBoxVor);
  LabelVorschauMeldung->setObjectName(QStringLiteral("LabelVorschauMeldung"));
  LabelVorschauMeldung->setWordWrap(true);
  LabelVorschauMeldung->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  LabelVorschauMeldung->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelVorschauMeldung->setVisible(false);
  vor->addWidget(LabelVorschauMeldung);
  // With no view shown the room below the buttons stays empty; a shown view,
  // with its stretch, takes all of it.
  vor->addStretch();
  // The window reaches the hex view through its own TabelleH pointer, as it does with the editor
  // above.
  F.TabelleH = Hex;
  Hex->OnKlick = [this] { F.LastFocus = Hex; };
  Hex->FehlerProdo = &TVorschauBereich::SichernFehler;
  // VorschauSichern is disabled when a preview is loaded and becomes usable with the first changed
  // byte.
  Hex->OnGeaendert = [this] {
    VorschauSichern->setVisible(true);
    VorschauSichern->setEnabled(true);
  };

  auto* bmp = new QVBoxLayout(F.PanelBMP);
  bmp->setContentsMargins(0, 0, 0, 0);
  Bild = new TBildZoomPanel(F.PanelBMP);
  Bild->setObjectName(QStringLiteral("BildZoomPanel"));
  bmp->addWidget(Bild);
  Bild->PaintBox1PaintErlaubt = true;
  Bild->SeitenZiehen = false;  // the preview turns no pages by dragging
  Bild->VorschauTasten = true;
  // Zoom, turn and smoothing sit in the preview's own button panel.
  for (QWidget* w : std::initializer_list<QWidget*>{Bild->ZoomBox, Bild->BitBtn5, Bild->BitBtn6, Bild->BitBtn7,
                                                    Bild->BitBtn8, Bild->BitBtn3, Bild->CheckBoxO,
                                                    Bild->LabelBildGroese, Bild->LabelBildGroeseAkt})
    w->setVisible(false);

  auto* pdf = new QVBoxLayout(F.PanelPDFViewer1);
  pdf->setContentsMargins(0, 0, 0, 0);
  PDFViewer1 = new TPdfAnsicht(F.PanelPDFViewer1);
  PDFViewer1->setObjectName(QStringLiteral("PDFViewer1"));
  pdf->addWidget(PDFViewer1);
  PDFViewer1->SetzeFitBreite();
  // A newer request or the closing window ends the wait for the PDF helper (and the helper).
  PDFViewer1->Abbruch = [this] { return m_wartet || m_schliessen; };

  auto* media = new QVBoxLayout(F.PanelMedia);
  media->setContentsMargins(0, 0, 0, 0);
  Video = new QVideoWidget(F.PanelMedia);
  Video->setObjectName(QStringLiteral("VideoWidget"));
  media->addWidget(Video);

  Suche = new TVorschauSuche(Text, Hex, &F);
  Suche->GroupBoxVor = F.GroupBoxVor;
  // Tells the search which view it has to work on. The order matters only if several were visible;
  // with none of them the search gets Keine.
  Suche->AnsichtHook = [this] {
    if (F.PanelPDFViewer1->isVisible()) return TVorschauSuche::Ansicht::Pdf;
    if (Text->isVisible()) return TVorschauSuche::Ansicht::Text;
    if (Hex->isVisible()) return TVorschauSuche::Ansicht::Hex;
    return TVorschauSuche::Ansicht::Keine;
  };
  Suche->PdfSuchen = [this] { PdfSuchen(); };
  Suche->PdfFokus = [this] { DummyEditSetFocus(); };
  PdfSuche = std::make_unique<TPdfSuche>();
  // The page texts come from the viewer, so the waiting settings that TPdfArbeit gives it apply to
  // searching as well.
  PdfSuche->SeitenText = [this](int seite) { return PDFViewer1->SeitenText(seite); };
  PdfSuche->Abbruch = [] { return EscAbbruchFrage(QStringLiteral("PDF Datei durchsuchen")); };

  QMenu* p = PDFViewer1->PopupMenuP;
  p->addAction(QStringLiteral("Seite als Bild kopieren"), this, [this] { SeiteAlsBildKopieren(); });
  // The numbers are the art argument of TextvonSeitekopieren1Click, where 0 falls into the last
  // case, the whole document.
  const std::pair<const char*, int> texte[] = {
      {"Text (Selektion) kopieren", 1}, {"Text von Seite kopieren", 2}, {"Text (komplett) kopieren", 0}};
  // The binding is captured under a variable of its own, because a C++17 lambda may not capture a
  // structured binding directly.
  for (const auto& [titel, art] : texte)
    p->addAction(QString::fromUtf8(titel), this, [this, art = art] { TextvonSeitekopieren1Click(art); });
  p->addSeparator();
  p->addAction(QStringLiteral("Zoom Optimal"), this, [this] { BitBtn5Click(); });
  p->addAction(QStringLiteral("Zoom Orginal"), this, [this] { BitBtn6Click(); });
  p->addAction(QStringLiteral("Zoom Vergrößern"), this, [this] { BitBtn7Click(); });
  p->addAction(QStringLiteral("Zoom Verkleinern"), this, [this] { BitBtn8Click(); });
  Suche->PanelErgVor = F.PanelErgVor;

  // The preview's own buttons in a row of the button panel.
  auto* leiste1 = new QWidget(F.PanelVor);
  leiste1->setObjectName(QStringLiteral("PanelVorLeiste"));
  QWidget* leiste = leiste1;
  auto* ll = new QHBoxLayout(leiste);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(2);
  // Works on ll by reference: once ll points to the second row's layout, the same lambda puts its
  // buttons there.
  auto knopf = [&](QPushButton*& b, const char* name, const QString& text, const QString& hinweis) {
    b = LeistenKnopf(ll, name, text, hinweis);
  };
  knopf(BitBtn5, "BitBtn5", QStringLiteral("Opti"), QStringLiteral("an Fenstergröße angleichen"));
  knopf(BitBtn6, "BitBtn6", QStringLiteral("100 %"), QStringLiteral("in Originalgröße zeigen"));
  knopf(SeiteDrehen, "SeiteDrehen", QStringLiteral("Drehen"),
        QStringLiteral("Ansicht um 90° nach rechts Drehen, mit Shift nach links"));
  LabelWinkel = new QLabel(QStringLiteral("Winkel"), leiste);
  LabelWinkel->setObjectName(QStringLiteral("LabelWinkel"));
  ll->addWidget(LabelWinkel);
  SeiteZurueck = new QToolButton(leiste);
  SeiteZurueck->setObjectName(QStringLiteral("SeiteZurueck"));
  SeiteZurueck->setText(QStringLiteral("<"));
  SeiteZurueck->setToolTip(QStringLiteral("eine Seite/Bild zurück"));
  ll->addWidget(SeiteZurueck);
  ComboBoxSeiten = new QComboBox(leiste);
  ComboBoxSeiten->setObjectName(QStringLiteral("ComboBoxSeiten"));
  ComboBoxSeiten->setToolTip(QStringLiteral("Seite"));
  ComboBoxSeiten->setMaxVisibleItems(20);
  ll->addWidget(ComboBoxSeiten);
  SeiteVor = new QToolButton(leiste);
  SeiteVor->setObjectName(QStringLiteral("SeiteVor"));
  SeiteVor->setText(QStringLiteral(">"));
  SeiteVor->setToolTip(QStringLiteral("eine Seite/Bild vor"));
  ll->addWidget(SeiteVor);
  LabelSeiteVon = new QLabel(QStringLiteral("Seite von"), leiste);
  LabelSeiteVon->setObjectName(QStringLiteral("LabelSeiteVon"));
  ll->addWidget(LabelSeiteVon);
  LabelBildGroese = new QLabel(QStringLiteral("Pixel"), leiste);
  LabelBildGroese->setObjectName(QStringLiteral("LabelBildGroese"));
  ll->addWidget(LabelBildGroese);
  ll->addStretch();
  // The second row: hand-on and find.
  auto* leiste2 = new QWidget(F.PanelVor);
  leiste2->setObjectName(QStringLiteral("PanelVorLeiste2"));
  // From here on the buttons go into the second row.
  ll = new QHBoxLayout(leiste2);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(2);
  leiste = leiste2;
  knopf(PDFAlsText, "PDFAlsText", QStringLiteral("PDF als Text"), QStringLiteral("PDF als Text anzeigen"));
  knopf(AlsPDFAnzeigen, "AlsPDFAnzeigen", QStringLiteral("Wieder als PDF anzeigen"),
        QStringLiteral("Wieder als PDF anzeigen"));
  knopf(SuchenTextDialog, "SuchenTextDialog", QStringLiteral("Suchen"), QStringLiteral("Text suchen (Strg+F)"));
  knopf(VorschauSichern, "VorschauSichern", QStringLiteral("Sichern"), QStringLiteral("Änderungen sichern"));
  knopf(VorschauSichernAls, "VorschauSichernAls", QStringLiteral("Sichern als"), QStringLiteral("Sichern als"));
  knopf(DruckAusg, "DruckAusg", QStringLiteral("Drucken"), QStringLiteral("Objekt auf Drucker ausgeben"));
  knopf(BildansichtOeffnen, "BildansichtOeffnen", QStringLiteral("Ansicht"),
        QStringLiteral("Aktuelles Objekt in Großformat anzeigen"));
  ll->addStretch();
  knopf(BitBtn3, "BitBtn3", QStringLiteral("Auto..."), QStringLiteral("Einstellungen Automatische Vorschau"));
  // The two rows go below the window's own controls in the panel's grid, which therefore must be a
  // QGridLayout.
  static_cast<QGridLayout*>(F.PanelVor->layout())->addWidget(leiste1, 4, 0, 1, 4);
  static_cast<QGridLayout*>(F.PanelVor->layout())->addWidget(leiste2, 5, 0, 1, 4);

  // The seconds of the timed preview: 0 to the largest whole number.
  F.ZeitVorschauZeit->setRange(0, INT_MAX);
  F.ZeitVorschauZeit->setToolTip(QStringLiteral("Zeit in sec. der Zeitabhängigen Vorschau"));
  // The number box has an inner edit that receives the keys, so the filter goes there. It may not
  // be found, in which case m_sekunden stays null and no key is filtered.
  m_sekunden = F.ZeitVorschauZeit->findChild<QLineEdit*>();
  if (m_sekunden) m_sekunden->installEventFilter(this);
  F.BitBtnZeitVorschau->setToolTip(QStringLiteral("Start/Stop Vorschau Zeitabhängig von aktueller Dateiauswahl"));
  F.ZoomBox->clear();
  // Only suggestions: SetzeZoom also takes other numbers and the "px-" forms.
  F.ZoomBox->addItems({"Optimal", "2", "5", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120",
                       "130", "140", "150", "200", "250", "300", "350", "400", "500"});
  F.ZoomBox->setEditText(F.DefaultZoomBoxText);
  F.ZoomBox->setToolTip(QStringLiteral("Zoom-Faktor in %"));

  F.PopupMenuV->addSeparator();
  VorschauEinstellungensichern1 = F.PopupMenuV->addAction(QStringLiteral("Vorschau Einstellungen sichern"));
  VorschauEinstellungensichern1->setObjectName(QStringLiteral("VorschauEinstellungensichern1"));
  F.PopupMenuV->addSeparator();
  MenuItem8 = F.PopupMenuV->addAction(QStringLiteral("Schließen"));
  MenuItem8->setObjectName(QStringLiteral("MenuItem8"));
  // The four entries exclude each other through AutoVorschauSetzenClick and not through an action
  // group.
  for (QAction* a : {F.AutoKeineDateien1, F.AutoAlleDateien1, F.AutoAlleBekanntenDateien1, F.AutoMarkiertenTypen1})
    a->setActionGroup(nullptr);

  // The size from before any zoom step; BitBtn6Click returns the text preview to it.
  SynMemo1FontSize = Text->SynMemo1->Font().pointSize();
  F.ZoomBox->lineEdit()->installEventFilter(this);
  ZoomTakt = new QTimer(this);
  // The timer runs only after a wheel zoom; ActionListAUpdate then looks every 50 ms whether the
  // wheel has come to rest.
  ZoomTakt->setInterval(50);
  connect(ZoomTakt, &QTimer::timeout, this, [this] { ActionListAUpdate(); });

  TimerV = new QTimer(this);
  TimerV->setObjectName(QStringLiteral("TimerV"));
  // One shot, and each new start begins the wait anew: someone who steps quickly through a list
  // gets one preview, for the entry where he stops.
  TimerV->setSingleShot(true);
  TimerV->setInterval(150);
  // Comes last, since it touches nearly all the controls created above.
  SetzeVorschauButtonZurueck();
}

void TVorschauBereich::Verbinden() {
  // clicked and not toggled: when the code checks or unchecks a button itself, no new run is
  // started.
  for (QToolButton* b : {F.ToolButtonVAuto, F.ToolButtonVText, F.ToolButtonVBild, F.ToolButtonVPDF, F.ToolButtonVOLE,
                         F.ToolButtonVMedia, F.ToolButtonVZip, F.ToolButtonVHex})
    connect(b, &QToolButton::clicked, this, [this, b] { ToolButtonVAutoClick(b); });
  connect(F.BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(F.BitBtn9); });
  connect(TimerV, &QTimer::timeout, this, [this] { TimerVTimer(TimerV); });
  connect(F.BitBtnZeitVorschau, &QPushButton::clicked, this, [this] { BitBtnZeitVorschauClick(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(F.CheckBoxAutovorschau, &QCheckBox::clicked, this, [this] { CheckBoxAutovorschauClick(); });
  // Two entries of the menu have nothing to do with the kinds of preview: one saves the settings,
  // the other just closes the menu. The rest change the automatic preview.
  connect(F.PopupMenuV, &QMenu::triggered, this, [this](QAction* a) {
    if (a == VorschauEinstellungensichern1) F.SichereAnsichtEinstellungen(F.AnsichtVorschauEinstelungenSichern1);
    else if (a != MenuItem8) AutoVorschauSetzenClick(a);
  });
  connect(DruckAusg, &QPushButton::clicked, this, [this] { DruckAusgClick(); });
  connect(VorschauSichern, &QPushButton::clicked, this, [this] { VorschauSichernClick(); });
  connect(VorschauSichernAls, &QPushButton::clicked, this, [this] { VorschauSichernAlsClick(); });
  connect(BildansichtOeffnen, &QPushButton::clicked, this, [this] { BildansichtOeffnenClick(); });
  connect(PDFAlsText, &QPushButton::clicked, this, [this] { PDFAlsTextClick(); });
  connect(AlsPDFAnzeigen, &QPushButton::clicked, this, [this] { AlsPDFAnzeigenClick(); });
  connect(SuchenTextDialog, &QPushButton::clicked, this, [this] { Suche->SuchenTextDialogClick(); });
  // activated comes only from a choice by the user. PDFViewer1PageChange may thus set the index
  // without calling back into this path.
  connect(ComboBoxSeiten, &QComboBox::activated, this, [this] { ComboBoxSeitenChange(); });
  // On the first page the index stays as it is; the call below then only brings view and labels
  // into line again.
  connect(SeiteZurueck, &QToolButton::clicked, this, [this] {
    if (ComboBoxSeiten->currentIndex() > 0) ComboBoxSeiten->setCurrentIndex(ComboBoxSeiten->currentIndex() - 1);
    ComboBoxSeitenChange();
  });
  connect(SeiteVor, &QToolButton::clicked, this, [this] {
    if (ComboBoxSeiten->currentIndex() < ComboBoxSeiten->count() - 1)
      ComboBoxSeiten->setCurrentIndex(ComboBoxSeiten->currentIndex() + 1);
    ComboBoxSeitenChange();
  });
  PDFViewer1->OnSeitenWechsel = [this](int) { PDFViewer1PageChange(); };
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
  connect(F.BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
  connect(F.BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
  // Shift is read at the moment of the click and turns the view the other way.
  connect(SeiteDrehen, &QPushButton::clicked, this,
          [this] { SeiteDrehenClick(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
  connect(F.ZoomBox, &QComboBox::activated, this, [this] { SetzeZoom(); });
  // Leaving the box applies a typed zoom, unless it is the one applied last.
  connect(F.ZoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // Leaving the box without a change must not zoom again, since the edit also finishes when the
    // focus merely passes through.
    if (F.ZoomBox->isEnabled() && F.ZoomBox->currentText().trimmed() != LastZoomGesetzt) SetzeZoom();
  });
  // The pane's own check box is hidden but is the one its code reads, so the state is copied there
  // before the pane reacts.
  connect(F.CheckBoxO, &QCheckBox::clicked, this, [this](bool an) {
    Bild->CheckBoxO->setChecked(an);
    Bild->CheckBoxOClick();
  });
  // The pane's own bar and the window's zoom box show the same zoom.
  Bild->OnBeschriftung = [this] { F.ZoomBox->setEditText(Bild->ZoomBox->currentText()); };
  // Only while a picture is shown; otherwise the hidden pane could overwrite the zoom text of a
  // PDF.
  connect(Bild->ZoomBox, &QComboBox::editTextChanged, F.ZoomBox, [this](const QString& t) {
    if (F.PanelBMP->isVisible()) F.ZoomBox->setEditText(t);
  });
  Bild->OnStatusText = [this](const QString& t) { F.StatusBar->SetPanelText(2, t); };
  PDFViewer1->installEventFilter(this);
  // Plus and minus zoom the PDF view at once.
  PDFViewer1->OnZoomSchritt = [this](bool hinein) {
    if (hinein) BitBtn7Click();
    else BitBtn8Click();
  };
  // A click restarts the search from the page shown. Ctrl with the left button switches between
  // 100 percent and fitting: a view that is at a percentage is fitted, any other goes to 100.
  PDFViewer1->OnMausDruck = [this](QMouseEvent* e) {
    PdfSuche->NeuAnfangen();
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
      if (PDFViewer1->ZoomModus() != TPdfAnsicht::Modus::Prozent) BitBtn6Click();
      else BitBtn5Click();
    }
  };
  // Installed on the application, as the focus may lie in any control of the window; the filter
  // itself sorts out the keys of other windows.
  qApp->installEventFilter(new TFensterTasten(*this, F));
  // A click or a step with the keys in a list arms the automatic preview.
  for (QWidget* liste : {static_cast<QWidget*>(F.TabelleB1), static_cast<QWidget*>(F.OrdnerExplorerVT1)}) {
    liste->installEventFilter(this);
    QWidget* ansicht = liste;
    // In a scroll area the viewport gets the mouse and the list itself the keys. Both are
    // filtered, and the pair is stored so that ListeVon can lead either one back to the list.
    if (auto* bereich = qobject_cast<QAbstractScrollArea*>(liste)) ansicht = bereich->viewport();
    ansicht->installEventFilter(this);
    m_listen.append(std::make_pair(liste, ansicht));
  }
  // The views' own status texts go to the last panel of the window's status bar.
  F.VorschauAnzeigen = [this](QObject* Sender) { BitBtn9Click(Sender); };
  F.DateiDrucken = [this](const QString& datei) { return DateiDrucken(datei); };
}

void TVorschauBereich::FormKeyPress(QWidget* aktiv, const QString& zeichen) {
  // Goes by the typed character and not by the key, so plus and minus work from the number pad and
  // on each keyboard layout.
  const bool plus = zeichen == QStringLiteral("+");
  if (!plus && zeichen != QStringLiteral("-")) return;
  // In an input field plus and minus are text or steps of a value and must not zoom.
  if (qobject_cast<QLineEdit*>(aktiv) || qobject_cast<QComboBox*>(aktiv) || qobject_cast<QAbstractSpinBox*>(aktiv))
    return;
  // The PDF and picture views take their own plus and minus.
  if (aktiv == PDFViewer1 || aktiv == Bild->DummyImageEdit) return;
  // These controls take typed characters themselves, so the keys are left to them.
  if (aktiv == static_cast<QWidget*>(F.PathExplorerVT1) || F.IstTextVorschau(aktiv) ||
      (F.ComboBoxVT1 && (aktiv == static_cast<QWidget*>(F.ComboBoxVT1) || F.ComboBoxVT1->isAncestorOf(aktiv))))
    return;
  // A name being edited in the other lists has the focus in its edit.
  for (TVirtualStringTree* liste : {static_cast<TVirtualStringTree*>(F.PathExplorerVT1),
                                    static_cast<TVirtualStringTree*>(F.OrdnerExplorerVT1),
                                    static_cast<TVirtualStringTree*>(F.OrdnerExplorerVT3)})
    if (liste && liste->IsEditing()) return;
  // A disabled zoom button blocks its key as well, as when nothing is shown that can be zoomed.
  if (!(plus ? F.BitBtn7 : F.BitBtn8)->isEnabled()) return;
  if (plus) BitBtn7Click();
  else BitBtn8Click();
}

// ------------------------------------------------------------------ dispatcher

void TVorschauBereich::BitBtn9Click(QObject* Sender) {
  // One dispatch at a time: a request that arrives while one runs waits (the newest only).
  if (m_laeuft) {
    // Overwrites an earlier waiting request, so only the last one is carried out. The flag also
    // makes the PDF, hex and archive loaders break off, which ends the current run sooner.
    m_wartet = true;
    m_wartenderSender = Sender;
    // Kept apart because the guarded sender pointer is null in two cases: when the request had no
    // sender, and when the sender has been deleted since.
    m_wartenderOhneSender = Sender == nullptr;
    return;
  }
  m_laeuft = true;
  // Runs on each way out, also by an exception; otherwise m_laeuft would stay set and block
  // further previews.
  const auto ende = qScopeGuard([this] { LaufEnde(); });
  Abfertigen(Sender);
  // The waiting request runs within the same call and not nested in the earlier one. Further
  // requests may arrive while it runs, hence the loop; a pending close ends it.
  while (m_wartet && !m_schliessen) {
    m_wartet = false;
    QObject* naechster = m_wartenderOhneSender ? nullptr : m_wartenderSender.data();
    if (!m_wartenderOhneSender && !naechster) continue;  // its sender is gone
    Abfertigen(naechster);
  }
}

// Only notes the wish to close. The loaders ask for m_schliessen and break off, and LaufEnde then
// closes the window.
void TVorschauBereich::SchliessenNachLauf() { m_schliessen = true; }

void TVorschauBereich::LaufEnde() {
  // Released before the close is arranged, so that the window is no longer held by a run when
  // close() is called.
  m_laeuft = false;
  // The close asked for during the run comes now, once: refused by its
  // question, it leaves the window as it was, the next runs undisturbed.
  if (std::exchange(m_schliessen, false))
    QTimer::singleShot(0, &F, [f = QPointer<TDokuSuchen>(&F)] {
      if (f) f->close();
    });
}

// Returns the pressed button among the seven kinds. Null means that no kind is fixed, as with the
// auto button, which is not in the list.
QToolButton* TVorschauBereich::ArtKnopf() const {
  for (QToolButton* b : {F.ToolButtonVText, F.ToolButtonVBild, F.ToolButtonVPDF, F.ToolButtonVOLE, F.ToolButtonVMedia,
                         F.ToolButtonVZip, F.ToolButtonVHex})
    if (b->isChecked()) return b;
  return nullptr;
}

TVorschauArt TVorschauBereich::ArtVonKnopf(QToolButton* k) const {
  if (k == F.ToolButtonVText) return TVorschauArt::Text;
  if (k == F.ToolButtonVBild) return TVorschauArt::Bild;
  if (k == F.ToolButtonVPDF) return TVorschauArt::PDF;
  if (k == F.ToolButtonVOLE) return TVorschauArt::OLE;
  if (k == F.ToolButtonVMedia) return TVorschauArt::Media;
  if (k == F.ToolButtonVZip) return TVorschauArt::Archiv;
  if (k == F.ToolButtonVHex) return TVorschauArt::Hex;
  // Also the answer for null, so the result of ArtKnopf can be passed in directly.
  return TVorschauArt::Keine;
}

// Takes the menu's ticks as a plain copy, so that the decision and the hint text need no access to
// the menu.
TAutoVorschauHaken TVorschauBereich::Haken() const {
  TAutoVorschauHaken h;
  h.AlleOrdner = F.AutoAlleOrdner1->isChecked();
  h.AlleDateien = F.AutoAlleDateien1->isChecked();
  h.AlleBekanntenDateien = F.AutoAlleBekanntenDateien1->isChecked();
  h.MarkiertenTypen = F.AutoMarkiertenTypen1->isChecked();
  h.Text = F.AutoAlleTextDateien1->isChecked();
  h.Bild = F.AutoAlleBildDateien1->isChecked();
  h.PDF = F.AutoAllePDFDateien1->isChecked();
  h.OLE = F.AutoAlleOLEDateien1->isChecked();
  h.Media = F.AutoAlleMediaDateien1->isChecked();
  h.ZIP = F.AutoAlleZIPDateien1->isChecked();
  return h;
}

// Describes the list used last as plain values, from which VorschauObjektFinden picks the object.
// HatFokus is set only when a row is really focused, so an empty list or one without a current row
// is told apart.
TVorschauListenStand TVorschauBereich::ListenStand(bool mitSender, bool nachEndung) const {
  TVorschauListenStand s;
  s.MitSender = mitSender;
  s.NachEndung = nachEndung;
  s.ZeitVorschauAktiv = AutoVorschauZeitAktiv;
  // An explicit request may show a folder at any time, an automatic one only with automatic
  // preview on and the folder entry ticked.
  s.OrdnerErlaubt = mitSender || (F.AutoVorschau && F.AutoAlleOrdner1->isChecked());
  s.TempPfad = DokuTempPfad;
  QWidget* l = F.LastFocus.data();
  // No list has been used yet, or it has been deleted: the state goes back without a list.
  if (!l) return s;
  if (auto* vt = qobject_cast<TOrdnerExplorerVT*>(l)) {
    // Both folder lists are of the same class, so the pointer decides which of them it is.
    s.Liste = l == static_cast<QWidget*>(F.OrdnerExplorerVT3) ? TVorschauListe::Ordner3 : TVorschauListe::Ordner1;
    s.Markiert = vt->SelectedCount();
    s.XPZipDateiAktiv = vt->XPZipDateiAktiv;
    s.XPZipDateiAktivName = vt->XPZipDateiAktivName;
    s.XPZipDateiAktivOrdner = vt->XPZipDateiAktivOrdner;
    if (const TShellItem* item = vt->Item(vt->FocusedNode())) {
      s.HatFokus = true;
      s.Pfad = item->Pfad;
      s.DisplayName = item->DisplayName;
      s.Typ = item->Typ;
      s.Attr = item->Attr;
    }
  } else if (l == F.TabelleB1) {
    s.Liste = TVorschauListe::Zuordnung;
    s.Markiert = F.TabelleB1->SelectedCount();
    if (const TMySatzB* b = TTabelleB1::Satz(F.TabelleB1->FocusedNode())) {
      s.HatFokus = true;
      // In a row of this table column 1 holds the file and column 2 the folder.
      s.Datei = b->s[1];
      s.Ordner = b->s[2];
    }
  } else if (l == F.TabelleZ) {
    s.Liste = TVorschauListe::Archiv;
    // The table shows the content of the archive last previewed, so that file is the archive the
    // entry comes from.
    s.Archiv = F.LetzteVorschauDatei;
    const int k = F.TabelleZModell->Knoten(F.TabelleZ->currentIndex());
    if (k >= 0) {
      const TMySatzZ& z = F.TabelleZModell->Baum().knoten[k].satz;
      // Only a row of type 0 counts as a focused entry; other rows leave HatFokus false although
      // one is current.
      s.HatFokus = z.Typ == 0;
      s.Eintrag = z.s[7];
    }
  }
  return s;
}

// Unpacks the single entry into the target folder and reports whether the expected file is there.
// The result is judged by the file and not by what the unpacker returns.
bool TVorschauBereich::Extrahiere(const TVorschauObjekt& o) {
  F.ZipStringList = {o.Eintrag};
  // The unpacker gets a pointer to the window's list only for this call; it is taken back below,
  // so that a later unpacking does not meet the old selection.
  zip1.StringList = &F.ZipStringList;
  zip1.SetZielverzeichnis(o.Zielverzeichnis);
  zip1.SetArchivname(o.Archivname);
  QFile::remove(o.Objekt);  // a stale copy must not pass for the entry
  zip1.DecompressAtStringList(true, false);
  zip1.StringList = nullptr;
  const QFileInfo kopie(o.Objekt);
  // Only a real file counts. A symbolic link from the archive is refused, because the preview
  // would then show whatever file it points to.
  if (!kopie.isFile() || kopie.isSymLink()) return false;
  // Recorded only once the copy is known to exist.
  MerkeVorschauKopie(o.Objekt, DokuTempPfad);
  return true;
}

// Lets the screen update and pending input in. Clicks handled here may call BitBtn9Click again,
// which m_laeuft turns into a waiting request.
void TVorschauBereich::WarteKurz() {
  QCoreApplication::processEvents();
  if (Ereignisse) Ereignisse();
}

// One complete run. It settles who asks, finds the object, decides whether anything has to be
// shown, asks about unsaved changes, clears the old preview and only then loads. Returns before
// the clearing leave the shown preview alone; returns after it go through the final guard, which
// tidies up when nothing was loaded. A null Sender stands for an automatic call.
void TVorschauBereich::Abfertigen(QObject* Sender) {
  const QList<QToolButton*> artKnoepfe = {F.ToolButtonVText, F.ToolButtonVBild, F.ToolButtonVPDF, F.ToolButtonVOLE,
                                          F.ToolButtonVMedia, F.ToolButtonVZip, F.ToolButtonVHex};
  auto* senderKnopf = qobject_cast<QToolButton*>(Sender);
  const bool artKnopfRuft = senderKnopf && artKnoepfe.contains(senderKnopf);
  const bool knopfAufruf = artKnopfRuft || (Sender && Sender == F.ToolButtonVAuto);
  // A call from a list shows its object again even when it has not changed. The shown
  // name stays: the change warning and a kept preview still need it.
  const bool erneut =
      Sender && (Sender == F.OrdnerExplorerVT1 || Sender == F.OrdnerExplorerVT3 || Sender == F.TabelleB1);
  // With auto pressed the file decides the kind, so a kind button left from earlier is released.
  // This has to come before ArtKnopf is asked below.
  if (F.ToolButtonVAuto->isChecked() && !artKnopfRuft)
    for (QToolButton* b : artKnoepfe) b->setChecked(false);

  TVorschauAnfrage a;
  a.MitSender = Sender != nullptr;
  a.KnopfAufruf = knopfAufruf;
  a.AutoKnopfGedrueckt = F.ToolButtonVAuto->isChecked();
  a.ArtKnopf = ArtVonKnopf(ArtKnopf());
  a.AutoVorschau = F.AutoVorschau;
  a.ZeitVorschauAktiv = AutoVorschauZeitAktiv;
  a.Haken = Haken();
  // The kind follows the file's suffix when no kind button is pressed and either auto is pressed,
  // or the call comes from elsewhere than these buttons and is explicit or part of the timed
  // preview.
  const bool nachEndung = a.ArtKnopf == TVorschauArt::Keine &&
                          (a.AutoKnopfGedrueckt || (!knopfAufruf && (a.MitSender || a.ZeitVorschauAktiv)));

  TVorschauObjekt obj;
  obj.Ergebnis = TFindeErgebnis::Objekt;
  // A kind button shows the last file in another way; the lists are not asked, as their selection
  // may have moved on.
  if (knopfAufruf) {
    obj.Objekt = F.LetzteVorschauDatei;
  } else {
    obj = VorschauObjektFinden(ListenStand(Sender != nullptr, nachEndung), LinkZiel);
    // BitBtnZeitVorschauClick switches between on and off, so it may be called only while the
    // timed preview is on; otherwise it would start it.
    if (obj.ZeitVorschauStoppen && AutoVorschauZeitAktiv) BitBtnZeitVorschauClick();
    // For the archive table the entry must exist before the decision, so it is unpacked here. For
    // other lists that waits until the plan says that something is shown at all.
    if (obj.Ergebnis == TFindeErgebnis::Objekt && obj.Extrahieren && F.LastFocus == F.TabelleZ && !Extrahiere(obj))
      obj.Ergebnis = TFindeErgebnis::Fehler;
    switch (obj.Ergebnis) {
      case TFindeErgebnis::Ende: return;
      // Nothing to show here, but the timed preview goes on: it moves to the next entry and sets
      // the timer with false, meaning that nothing was loaded.
      case TFindeErgebnis::NaechsteDatei:
        SetzeNextDateiAutoVorschauZeit();
        SetzeTimmerAutoVorschauZeit(false);
        return;
      // The object could not be obtained: the old preview is cleared, all views are hidden and a
      // running timed preview is stopped.
      case TFindeErgebnis::Fehler:
        SetzeVorschauZurueck();
        SetzeVorschauButtonZurueck();
        VorHoehe(90);
        ToolBarVResize();
        AlleAnsichtenVerbergen();
        if (AutoVorschauZeitAktiv) BitBtnZeitVorschauClick();
        return;
      case TFindeErgebnis::Objekt: break;
    }
  }

  // Common part, under the wait cursor.
  SetzeSanduhr(true);
  // True as long as no loading was attempted, so a run that has nothing to do does not hide the
  // current preview. It turns false just before the old preview is cleared.
  bool geladen = true;
  // Runs on each return below: it resets the cursor, hides the views and shows the reason after a
  // failure, gives the focus back and sets the timer for the next entry of the timed preview.
  auto abschluss = qScopeGuard([&] {
    SetzeSanduhr(false);
    if (!geladen) {
      SetzeVorschauButtonZurueck();
      VorHoehe(90);
      ToolBarVResize();
      AlleAnsichtenVerbergen();
      ZeigeGrund();
    }
    F.SetzeLastFocus();
    // Pending events come first: the user may have pressed Stop while the file was loading, and
    // SetzeTimmerAutoVorschauZeit then does nothing.
    if (AutoVorschauZeitAktiv) {
      WarteKurz();
      SetzeTimmerAutoVorschauZeit(geladen);
    }
  });

  // Explicit requests load again even if the object is the one already shown.
  const bool ausdruecklich = (Sender && (Sender == F.Vorschau || Sender == F.BitBtn9)) || knopfAufruf || erneut;
  // Returns when an automatic call finds the file that is already shown, or no object. A kind
  // button goes on even with an empty name, to reach the clearing below.
  if (!((obj.Objekt != F.LetzteVorschauDatei && !obj.Objekt.isEmpty()) || (ausdruecklich && !obj.Objekt.isEmpty()) ||
        knopfAufruf))
    return;
  // Asked before anything is cleared or renamed: if the user declines, the changed preview stays
  // as it is.
  if (!AenderungDarfVerlorenGehen(QStringLiteral(" Neue Vorschau abbrechen?\r"))) return;
  geladen = false;
  m_grund.clear();
  // Set before the loading, because titles, messages and the view window take the name from here.
  F.LetzteVorschauDatei = obj.Objekt;
  SetzeVorschauZurueck();
  // Reached by a kind button when nothing has been previewed yet.
  if (obj.Objekt.isEmpty()) {
    SetzeBeschriftung(kKeineVorschau);
    return;
  }
  WarteKurz();
  a.IstOrdner = obj.IstOrdner;
  a.Pfad = obj.Objekt;
  const TVorschauPlan plan = VorschauEntscheiden(a, Filter);
  // No kind fits under the present ticks. geladen is false by now, so the guard hides the views
  // and the title stays with this text.
  if (!plan.ZeigeAn) {
    SetzeBeschriftung(QStringLiteral(" Keine Auto Vorschau "));
    return;
  }
  // Entries of the archive table were unpacked further up already; the others only now, when it is
  // certain that they will be shown.
  if (!obj.IstOrdner && obj.Extrahieren && F.LastFocus != F.TabelleZ && !Extrahiere(obj)) {
    SetzeBeschriftung(kKeineVorschau);
    return;
  }
  // A folder appears with its path, a file only with its name, while loading goes on.
  SetzePfadTitel(F.GroupBoxVor, QStringLiteral(" Lade in Vorschau "),
                 obj.IstOrdner ? obj.Objekt : QFileInfo(obj.Objekt).fileName(), QStringLiteral(" ... "));
  WarteKurz();
  if (obj.IstOrdner) {
    geladen = ZeigeOrdner(obj);
    return;
  }
  QString endeText;
  // Works through the plan's steps by calling the lambda, and returns the kind that was shown, or
  // Keine. The lambda must not outlive this call, since it refers to local variables.
  const TVorschauArt art = VorschauAusfuehren(
      plan,
      [&](const TVorschauSchritt& s, bool fehlversuch) {
        return LadeSchritt(s, fehlversuch, obj.Objekt, plan.AlleArten, Sender);
      },
      endeText);
  Gezeigt = art;
  geladen = art != TVorschauArt::Keine;
  // Set after the steps, as loaders change the title themselves.
  if (!geladen) SetzeBeschriftung(endeText);
}

bool TVorschauBereich::ZeigeOrdner(const TVorschauObjekt& o) {
  // Showing and filling the folder list can move the focus. The list the user works in is
  // remembered and put back at the end, or the next preview would take its object from the wrong
  // list.
  QPointer<QWidget> letzter = F.LastFocus;
  AlleAnsichtenVerbergen();
  auto* vt3 = qobject_cast<TOrdnerExplorerVT*>(F.OrdnerExplorerVT3);
  bool ok = false;
  if (vt3) {
    // The archive state goes in before the path, so that the list already has it when it reads the
    // folder.
    vt3->AktCanPaste = o.Einfuegen;
    vt3->XPZipDateiAktiv = o.XPZipDateiAktiv;
    vt3->XPZipDateiAktivName = o.XPZipDateiAktivName;
    vt3->XPZipDateiAktivOrdner = o.XPZipDateiAktivOrdner;
    vt3->AktFolder = o.Objekt;
    F.OrdnerExplorerVT3_Directory = o.Objekt;
    ok = vt3->SetPathFromName(o.Objekt);
  }
  if (ok) {
    // The buttons are reset only after the folder could be read; on failure the final guard in
    // Abfertigen does it.
    SetzeVorschauButtonZurueck();
    F.OrdnerExplorerVT3->setVisible(true);
    VorHoehe(62);
    ToolBarVResize();
    SetzeObjektBeschriftung(AlsSchraegstrichOrdner(o.Objekt));
  } else {
    F.OrdnerExplorerVT3->setVisible(false);
    SetzeBeschriftung(kKeineVorschau);
  }
  F.LastFocus = letzter;
  return ok;
}

// Carries out one step of the plan. Fehler and Uebersprungen are told apart for the caller, and an
// exception from a loader counts as Fehler and does not end the run.
TSchrittErgebnis TVorschauBereich::LadeSchritt(const TVorschauSchritt& s, bool fehlversuch, const QString& datei,
                                                bool alleArten, QObject*) {
  Q_UNUSED(alleArten);
  try {
    switch (s.Art) {
      case TVorschauArt::Bild: return LadeBild(datei, s);
      case TVorschauArt::Text:
        if (!GroesseBestaetigt(datei, QStringLiteral("Vorschau als Text anzeigen?"), s.FrageAbMiB))
          return TSchrittErgebnis::Fehler;
        return LadeText(datei, F.ToolButtonVText);
      case TVorschauArt::Hex:
        // A step meant only for files that are no archive checks the content and not the suffix,
        // and reports itself as skipped and not as failed.
        if (s.NurOhneArchiv && zip1.IsFileArchiveZip(datei)) return TSchrittErgebnis::Uebersprungen;
        if (!GroesseBestaetigt(datei, QStringLiteral("Vorschau in HEX anzeigen?"), s.FrageAbMiB))
          return TSchrittErgebnis::Fehler;
        return LadeHex(datei);
      case TVorschauArt::PDF: return LadePdf(datei);
      case TVorschauArt::Archiv: return LadeArchiv(datei);
      case TVorschauArt::Media: return LadeMedia(datei);
      case TVorschauArt::OLE: {
        if (!GroesseBestaetigt(datei, QStringLiteral("Vorschau als OLE anzeigen?"), s.FrageAbMiB))
          return TSchrittErgebnis::Fehler;
        // An Office document is shown as the PDF that LibreOffice makes of it.
        if (TOleWandler::IstOfficeDokument(datei)) {
          if (OleWandler->Verfuegbar()) {
            QString fehler;
            const QString pdf = OleWandler->WandleInPdf(datei, &fehler);
            if (pdf.isEmpty()) {
              MerkeGrund(QStringLiteral("LibreOffice konnte das Dokument nicht umwandeln: ") + fehler);
              return TSchrittErgebnis::Fehler;
            }
            // The converted file is shown in the PDF view, but the OLE button is the one marked,
            // as that is the kind asked for.
            return LadePdf(pdf, F.ToolButtonVOLE);
          }
          // Its bytes as text would only show the inside of a ZIP or binary file.
          if (!TOleWandler::IstTextDokument(datei)) {
            MerkeGrund(kOhneLibreOffice);
            return TSchrittErgebnis::Fehler;
          }
        }
        // No OLE server serves anything here: every file is a "Package".
        if (OleKlasse(datei) != QStringLiteral("Package") || fehlversuch || !s.OleAlsText) {
          // A reason is recorded only when OLE was wanted by itself. If it is one step among
          // several, the failure of another step says more.
          if (!fehlversuch && !s.OleAlsText)
            MerkeGrund(TOleWandler::IstOfficeDokument(datei) ? kOhneLibreOffice
                                                              : QStringLiteral("Für diese Datei gibt es keine OLE-Vorschau."));
          return TSchrittErgebnis::Fehler;
        }
        // What is left is shown as text, and therefore the text button is marked.
        const TSchrittErgebnis e = LadeText(datei, F.ToolButtonVText);
        return e;
      }
      case TVorschauArt::Ordner:
      case TVorschauArt::Keine: break;
    }
  } catch (...) {
  }
  // Reached by the kinds without a loader here and after an exception.
  return TSchrittErgebnis::Fehler;
}

// Asks only when GroessenFrage finds the file too large for the limit; smaller files pass at once.
// The figure shown is rounded down: 52953088 bytes are 50.5 MiB and appear as 50.
bool TVorschauBereich::GroesseBestaetigt(const QString& datei, const QString& frage, qint64 abMiB) {
  const qint64 bytes = QFileInfo(datei).size();
  if (!GroessenFrage(bytes, abMiB)) return true;
  const QString zeile = QStringLiteral("\r\n");
  const int antwort = MessageDlg(QStringLiteral("Die Datei ") + datei + QStringLiteral(" ist ") +
                                     QString::number(bytes / 1048576) + QStringLiteral(" MB groß.") + zeile + zeile +
                                     QStringLiteral("Das anzeigen kann deshalb etwas länger dauern!") + zeile + zeile +
                                     frage + zeile,
                                 dlg::Typ::Bestaetigung, dlg::Ja | dlg::Nein);
  return antwort == dlg::Ja;
}

// Last part of each successful loader. It must come after SetzeVorschauButtonZurueck, which clears
// the marks of all kind buttons and hides the text panel. The caller then shows and enables the
// controls that suit its view.
void TVorschauBereich::ZeigeAnsicht(QWidget* ansicht, QToolButton* knopf, int hoehe) {
  AlleAnsichtenVerbergen(ansicht);
  ansicht->setVisible(true);
  VorHoehe(hoehe);
  if (knopf) knopf->setProperty("ImageIndex", 2);
  if (knopf) knopf->setStyleSheet(QStringLiteral("font-weight: bold"));
  SetzeObjektBeschriftung(F.LetzteVorschauDatei);
  ToolBarVResize();
}

void TVorschauBereich::MerkeGrund(const QString& grund) {
  // The first reason stays: when several kinds are tried in turn, later failures do not overwrite
  // it. Abfertigen empties it before each new loading.
  if (m_grund.isEmpty()) m_grund = grund;
}

void TVorschauBereich::ZeigeGrund() {
  // Without a recorded reason only the title tells that there is no preview.
  if (m_grund.isEmpty() || F.LetzteVorschauDatei.isEmpty()) return;
  LabelVorschauMeldung->setText(QStringLiteral("Die Datei \"") + QFileInfo(F.LetzteVorschauDatei).fileName() +
                                QStringLiteral("\" kann nicht angezeigt werden.\n\n") + m_grund);
  // Has to come after AlleAnsichtenVerbergen, which hides this label too.
  LabelVorschauMeldung->setVisible(true);
}

// Tries the readers in turn: a DXF file as a drawing, a multi-page picture through the multi-page
// reader, others through FreeImage, and what these cannot read through Qt. The panel is shown only
// once a source is set, and the zoom is worked out last because it needs the size of the visible
// panel.
TSchrittErgebnis TVorschauBereich::LadeBild(const QString& datei, const TVorschauSchritt& s) {
  SetzeVorschauButtonZurueck();
  VorHoehe(90);
  // Angle and smoothing go to the pane before it gets its source, so that the first drawing
  // already uses them.
  Bild->VorschauDrehenWinkel = F.VorschauDrehenWinkel;
  Bild->CheckBoxO->setChecked(F.CheckBoxO->isChecked());
  FreeImageBildGeladen = false;
  if (QFileInfo(datei).suffix().compare(QStringLiteral("dxf"), Qt::CaseInsensitive) == 0) {
    QString fehler;
    m_dxf = LadeDxfZeichnung(datei, &fehler);
    if (!m_dxf) {
      MerkeGrund(fehler);
      return TSchrittErgebnis::Fehler;
    }
    // The drawing is shared between this object and the pane, so it lives as long as either needs
    // it.
    Bild->SetzeZeichnung(std::make_shared<TDxfZeichnung>(m_dxf));
  } else if (s.MehrseitigesBild) {
    auto multi = std::make_shared<TFreeMultiBitmap>();
    if (LadeMultiFreeImageBild(datei, *multi) && multi->GetPageCount() > 0) {
      // A first page beyond the ceilings is not locked; no other reader may try it either.
      if (!multi->SeiteErlaubt(0)) {
        MerkeGrund(kBildZuGross);
        // Returning here keeps the Qt reader below from trying the same oversized picture.
        return TSchrittErgebnis::Fehler;
      }
      FMultiBitmap = multi;
      FreeImageBildGeladen = true;
    }
  } else {
    auto bild = std::make_shared<TFreeWinBitmap>();
    // A failure is not final: FPage stays empty and the Qt reader gets its turn.
    if (LadeFreeImageBild(datei, *bild)) {
      FPage = bild;
      FreeImageBildGeladen = true;
    }
  }
  if (m_dxf) {
  } else if (FMultiBitmap) {
    Bild->SetzeMultiBitmap(FMultiBitmap, 0);
  } else if (FPage) {
    Bild->SetzeFreeImage(FPage);
  } else {
    QString fehler;
    const QImage bild = LadeQtBild(datei, &fehler);
    if (bild.isNull()) {
      MerkeGrund(fehler.isEmpty() ? QStringLiteral("Das Bild ist nicht lesbar.") : fehler);
      return TSchrittErgebnis::Fehler;
    }
    Bild->SetzeBild(bild);
  }
  // A source may have been set and still yield nothing, so the pane is asked once more before the
  // panel is shown.
  if (!Bild->HatQuelle()) {
    MerkeGrund(QStringLiteral("Das Bild ist nicht lesbar."));
    return TSchrittErgebnis::Fehler;
  }
  ZeigeAnsicht(F.PanelBMP, F.ToolButtonVBild, 90);
  for (QWidget* w : std::initializer_list<QWidget*>{BildansichtOeffnen, SeiteDrehen, F.RotationDauerhaft,
                                                    LabelBildGroese, F.CheckBoxO, LabelWinkel})
    w->setVisible(true);
  for (QWidget* w : std::initializer_list<QWidget*>{F.ZoomBox, BitBtn5, BitBtn6, F.BitBtn7, F.BitBtn8, DruckAusg,
                                                    BildansichtOeffnen})
    w->setEnabled(true);
  // The pane's label has two lines, the button row only room for one.
  LabelBildGroese->setText(Bild->LabelBildGroese->text().replace(u'\n', u' '));
  // Set only for the zoom steps below, which come from loading and not from the user, and cleared
  // right after them.
  SetzeZoomVonVorschau = true;
  Bild->ZoomBox->setEditText(F.ZoomBox->currentText());
  Bild->LastZommOptimal = false;
  // The picture and the scroll area are set up first, since the comparison below uses their sizes.
  Bild->SetzePaintBoxBild();
  Bild->ScrollBoxGroesse();
  // A new picture that fits is shown at its own size, unless the zoom is kept.
  if (F.ZoomBox->currentText().trimmed() == QStringLiteral("Optimal") && !F.ZoomDauerhaft->isChecked() &&
      Bild->Lage.BildBreite <= Bild->Lage.ClientBreiteMax() && Bild->Lage.BildHoehe <= Bild->Lage.ClientHoeheMax())
    Bild->ZoomBox->setEditText(QStringLiteral("100"));
  // Applies whichever zoom stands in the pane's box: the kept one, the default, or the 100 set
  // just above.
  Bild->SetzeZoom();
  SetzeZoomVonVorschau = false;
  // The pane may have changed the value, so the window's box takes over what is really applied.
  F.ZoomBox->setEditText(Bild->ZoomBox->currentText());
  LabelWinkel->setText(QString::number(F.VorschauDrehenWinkel) + QStringLiteral("°"));
  return TSchrittErgebnis::Gezeigt;
}

// Loads into the text editor and marks the button handed in, which is not the text button in each
// use of the loaders. The reset comes first because it hides the text panel.
TSchrittErgebnis TVorschauBereich::LadeText(const QString& datei, QToolButton* knopf) {
  SetzeVorschauButtonZurueck();
  const TVorschauText::Ergebnis e = Text->LadeTextvonDateiInSynMemo(datei);
  // A form file in binary form is unreadable as text, so the hex view takes over and its result is
  // the result of this step.
  if (e == TVorschauText::Ergebnis::BinaereFormDatei) return LadeHex(datei);
  if (e != TVorschauText::Ergebnis::Geladen) return TSchrittErgebnis::Fehler;
  ZeigeAnsicht(F.PanelSynMemo, knopf, 114);
  // VorschauSichern becomes visible here but stays disabled, as nothing has been changed yet.
  for (QWidget* w : std::initializer_list<QWidget*>{BildansichtOeffnen, SuchenTextDialog, VorschauSichern,
                                                    VorschauSichernAls, LabelBildGroese})
    w->setVisible(true);
  // The zoom box stays disabled: a text is zoomed by its font size with the buttons only.
  for (QWidget* w : std::initializer_list<QWidget*>{BitBtn6, F.BitBtn7, F.BitBtn8, DruckAusg}) w->setEnabled(true);
  return TSchrittErgebnis::Gezeigt;
}

TSchrittErgebnis TVorschauBereich::LadeHex(const QString& datei) {
  Hex->OnStatusText = [this](const QString& t) { F.StatusBar->SetPanelText(2, t); };
  // A newer request or the window's closing ends a long load; the request runs after it.
  Hex->Abbruch = [this] { return m_wartet || m_schliessen; };
  QString fehler;
  if (!Hex->LadeDatei(datei, &fehler)) {
    MerkeGrund(fehler);
    return TSchrittErgebnis::Fehler;
  }
  // Follows the loading, so a file that fails or is interrupted leaves the buttons to the guard in
  // Abfertigen.
  SetzeVorschauButtonZurueck();
  ZeigeAnsicht(Hex, F.ToolButtonVHex, 90);
  for (QWidget* w : std::initializer_list<QWidget*>{BildansichtOeffnen, SuchenTextDialog, VorschauSichern,
                                                    VorschauSichernAls, LabelBildGroese})
    w->setVisible(true);
  DruckAusg->setEnabled(true);
  // Connected before the two calls below, so that a row text they report reaches the label. The
  // reset above has just emptied it.
  Hex->OnZeilenLabel = [this](const QString& t) { LabelBildGroese->setText(t); };
  Hex->SetzeTabelleHAnzahlZeilen();
  Hex->HEXZeigeZeilevonZeilen();
  return TSchrittErgebnis::Gezeigt;
}

// Loads the document, builds the page list, shows the panel and waits for the first page. Success
// is reported only when that page is drawn, because a file can be opened and still have a page
// that cannot be shown. Without a button of its own the PDF button is marked.
TSchrittErgebnis TVorschauBereich::LadePdf(const QString& datei, QToolButton* knopf) {
  WarteKurz();
  QString fehler;
  // The viewer calls the function when it needs a password; the input goes back through the
  // reference, and the returned value tells whether the user gave one.
  const bool geladen = PDFViewer1->LadeDatei(
      datei,
      [](QString& passwort) {
        return dialoge().passwortEingabe(QStringLiteral("Passwort eingeben"), QStringLiteral("Passwort: "), passwort);
      },
      &fehler);
  if (!geladen) {
    MerkeGrund(fehler);
    F.PanelPDFViewer1->setVisible(false);
    return TSchrittErgebnis::Fehler;
  }
  ComboBoxSeiten->clear();
  // The entries count from 1 for the user, while the index and the viewer's pages count from 0.
  for (int i = 1; i <= PDFViewer1->SeitenAnzahl(); ++i) ComboBoxSeiten->addItem(QString::number(i));
  if (ComboBoxSeiten->count() > 0) ComboBoxSeiten->setCurrentIndex(0);
  SetzeVorschauButtonZurueck();
  ZeigeAnsicht(F.PanelPDFViewer1, knopf ? knopf : F.ToolButtonVPDF, 114);
  for (QWidget* w : std::initializer_list<QWidget*>{PDFAlsText, BildansichtOeffnen, LabelWinkel, SeiteDrehen,
                                                    F.RotationDauerhaft, SuchenTextDialog, LabelSeiteVon,
                                                    LabelBildGroese, ComboBoxSeiten, SeiteZurueck, SeiteVor})
    w->setVisible(true);
  for (QWidget* w : std::initializer_list<QWidget*>{F.ZoomBox, BitBtn5, BitBtn6, F.BitBtn7, F.BitBtn8, DruckAusg,
                                                    BildansichtOeffnen})
    w->setEnabled(true);
  // Brings the label and the page arrows into line with the new document, and starts the search
  // anew.
  PDFViewer1PageChange();
  // The zoom is set before the wait, so that the page waited for is the one in its final size.
  SetzeZoom();
  // The first page is shown or refused within the time limit, as the file was read.
  if (!PDFViewer1->WarteAufSeite(&fehler)) {
    MerkeGrund(fehler);
    // The document was open already and has to be closed again, or the viewer would keep a file
    // that is not shown.
    PDFViewer1->Schliessen();
    F.PanelPDFViewer1->setVisible(false);
    return TSchrittErgebnis::Fehler;
  }
  LabelWinkel->setText(QString::number(PDFViewer1->Rotation()) + QStringLiteral("°"));
  PDFViewer1LabelBildGroese();
  return TSchrittErgebnis::Gezeigt;
}

// Called for each change of page, whether from the viewer, the box or the arrows, and after
// loading. It brings the page box, arrows and labels into line with the viewer.
void TVorschauBereich::PDFViewer1PageChange() {
  // A page change by the search itself must keep its position; any other makes the next search
  // start on the new page.
  if (!m_pdfSucheLaeuft) PdfSuche->NeuAnfangen();
  const int seite = PDFViewer1->Seite();
  if (seite >= 0 && seite < ComboBoxSeiten->count()) ComboBoxSeiten->setCurrentIndex(seite);
  const int n = ComboBoxSeiten->count();
  LabelSeiteVon->setText(QString::number(seite + 1) + QStringLiteral(" von ") + QString::number(n));
  // With 5 pages and page 0 shown, the label reads "1 von 5", back is off and forward on; on page
  // 4 it is the reverse. A single page turns both off.
  SeiteZurueck->setEnabled(n > 1 && seite > 0);
  SeiteVor->setEnabled(n > 1 && seite < n - 1);
  PDFViewer1LabelBildGroese();
}

void TVorschauBereich::PDFViewer1LabelBildGroese() {
  // isVisibleTo asks only about the state within the window, so the size is also shown while the
  // window itself is still hidden.
  if (!F.PanelPDFViewer1->isVisibleTo(&F) || !PDFViewer1->Aktiv()) {
    LabelBildGroese->clear();
    return;
  }
  const QSizeF s = PDFViewer1->SeitenGroesse(PDFViewer1->Seite());
  LabelBildGroese->setText(QString::number(qRound(s.width())) + u'x' + QString::number(qRound(s.height())) +
                           QStringLiteral(" Pixel"));
}

// The way from the page box to the viewer. An empty box has index -1 and does not move the page.
void TVorschauBereich::ComboBoxSeitenChange() {
  const int i = ComboBoxSeiten->currentIndex();
  if (F.PanelPDFViewer1->isVisible() && i >= 0) PDFViewer1->SetzeSeite(i);
  PDFViewer1PageChange();
}

TSchrittErgebnis TVorschauBereich::LadeArchiv(const QString& datei) {
  // Filling the table moves its current row; the list the user works in stays the one used last.
  const QPointer<QWidget> letzter = F.LastFocus;
  const auto zurueck = qScopeGuard([this, letzter] { F.LastFocus = letzter; });
  // A newer request, the window closing or Esc ends a long listing.
  const bool gelesen = F.LeseArchivInTabelleZ(
      datei, [this] { return m_wartet || m_schliessen || tastenStatus().gedrueckt(Taste::Esc); });
  // An archive without entries counts as a failure as well, since an empty table would look like a
  // preview.
  if (!gelesen || F.TabelleZS.isEmpty()) return TSchrittErgebnis::Fehler;
  SetzeVorschauButtonZurueck();
  ZeigeAnsicht(F.TabelleZ, F.ToolButtonVZip, 90);
  return TSchrittErgebnis::Gezeigt;
}

// Player and sound output are created with the first media file and used again afterwards. Returns
// true only when the file has been loaded without an error and is playing.
bool TVorschauBereich::StandardMediaAbspielen(const QString& datei) {
  if (!WMP90) {
    WMP90 = new QMediaPlayer(this);
    Ton = new QAudioOutput(this);
    WMP90->setAudioOutput(Ton);
    WMP90->setVideoOutput(Video);
  }
  WMP90->setSource(QUrl::fromLocalFile(datei));
  // The player reports asynchronously: wait until it has loaded the file or failed.
  QElapsedTimer uhr;
  uhr.start();
  // Waits only while the state is LoadingMedia, at most about MediaWarteMs; an error or any other
  // state ends it at once.
  while (uhr.elapsed() < MediaWarteMs && WMP90->error() == QMediaPlayer::NoError &&
         WMP90->mediaStatus() == QMediaPlayer::LoadingMedia) {
    // The small loop lets the player's events through. It ends with a change of state or after 20
    // ms, so a change that came just before the connection is noticed on the next round.
    QEventLoop schleife;
    QTimer::singleShot(20, &schleife, &QEventLoop::quit);
    connect(WMP90, &QMediaPlayer::mediaStatusChanged, &schleife, &QEventLoop::quit);
    schleife.exec();
  }
  const QMediaPlayer::MediaStatus status = WMP90->mediaStatus();
  // LoadingMedia still standing here means that the time ran out, which counts as a failure like
  // an error or unknown content.
  if (WMP90->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia ||
      status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia) {
    WMP90->stop();
    // The empty source makes the player let go of the file.
    WMP90->setSource(QUrl());
    return false;
  }
  WMP90->play();
  return true;
}

TSchrittErgebnis TVorschauBereich::LadeMedia(const QString& datei) {
  SetzeObjektBeschriftung(datei);
  AlleAnsichtenVerbergen(F.PanelMedia);
  // The panel is shown before the player gets the file, so the video has a visible surface from
  // the start; a failure hides it again.
  F.PanelMedia->setVisible(true);
  if (!MediaAbspielen || !MediaAbspielen(datei)) {
    F.PanelMedia->setVisible(false);
    SetzeBeschriftung(kKeineVorschau);
    return TSchrittErgebnis::Fehler;
  }
  SetzeVorschauButtonZurueck();
  // Shows the panel a second time on purpose: only now, after success, are the height, the marked
  // button and the title set.
  ZeigeAnsicht(F.PanelMedia, F.ToolButtonVMedia, 62);
  BildansichtOeffnen->setVisible(true);
  BildansichtOeffnen->setEnabled(true);
  SuchenTextDialog->setVisible(false);
  LabelBildGroese->setVisible(false);
  return TSchrittErgebnis::Gezeigt;
}

// ------------------------------------------------------------------ resets

void TVorschauBereich::AlleAnsichtenVerbergen(QWidget* ausser) {
  // Hides the views except the one passed in, which stays untouched and is not hidden and shown
  // again. Without an argument all of them go, and the two message labels go in either case.
  for (QWidget* w : std::initializer_list<QWidget*>{F.ScrollBoxOle, F.PanelBMP, F.PanelSynMemo, F.PanelPDFViewer1,
                                                    F.TabelleZ, Hex, F.PanelMedia, F.OrdnerExplorerVT3})
    if (w && w != ausser) w->setVisible(false);
  F.LabelKInfo->setVisible(false);
  LabelVorschauMeldung->setVisible(false);
}

// Empties all views and releases the files behind them, before another object is loaded. The
// hidden views keep no old content that a later switch could bring up.
void TVorschauBereich::SetzeVorschauZurueck() {
  try {
    // Rotation and zoom go back to their defaults unless the user has ticked that they are to
    // stay.
    if (!F.RotationDauerhaft->isChecked()) {
      F.VorschauDrehenWinkel = F.DefaultVorschauDrehenWinkel;
      PDFViewer1->SetzeRotation(0);
    }
    if (!F.ZoomDauerhaft->isChecked()) F.ZoomBox->setEditText(F.DefaultZoomBoxText);
    FreeImageBildGeladen = false;
    PDFViewer1->Schliessen();
    // The pane lets go first, then the single page, then the multi-page picture that the page may
    // come from. A page must be given back before its picture.
    Bild->Leeren();
    FPage.reset();
    FMultiBitmap.reset();
    m_dxf.reset();
    PDFAlsText->setProperty("Tag", 0);
    Hex->Puffer.SetzeBytes(QByteArray());
    Hex->Modell->Neu();
    Text->Leeren();
    VorschauSichern->setEnabled(false);
    if (WMP90) {
      WMP90->stop();
      // Stopping alone would keep the media file open.
      WMP90->setSource(QUrl());
    }
    F.PanelMedia->setVisible(false);
    if (auto* vt3 = qobject_cast<TOrdnerExplorerVT*>(F.OrdnerExplorerVT3)) vt3->ClearOrdnerExplorer();
    Gezeigt = TVorschauArt::Keine;
  } catch (...) {
  }
  // Stands behind the try block, so the title is reset even when one of the steps above fails.
  SetzeBeschriftung(kKeineVorschau);
}

// Returns the button rows to a common starting point: zoom, print, view and save disabled, the
// controls for single kinds hidden, no kind marked. Each loader calls it and then turns on what
// its view needs, so the order of the two must not be swapped.
void TVorschauBereich::SetzeVorschauButtonZurueck() {
  for (QWidget* w : std::initializer_list<QWidget*>{F.ZoomBox, BitBtn5, BitBtn6, F.BitBtn7, F.BitBtn8, DruckAusg,
                                                    BildansichtOeffnen, VorschauSichern})
    w->setEnabled(false);
  BildansichtOeffnen->setVisible(true);
  for (QWidget* w : std::initializer_list<QWidget*>{
           SuchenTextDialog, SeiteDrehen, F.RotationDauerhaft, PDFAlsText, AlsPDFAnzeigen, LabelSeiteVon,
           LabelBildGroese, ComboBoxSeiten, SeiteZurueck, SeiteVor, F.Listenansicht, F.Baumansicht, F.CheckBoxO,
           LabelWinkel, VorschauSichern, VorschauSichernAls, F.PanelSynMemo})
    w->setVisible(false);
  // PDFViewer1PageChange disables the arrows at the ends of a document; that must not last into
  // the next preview.
  SeiteVor->setEnabled(true);
  SeiteZurueck->setEnabled(true);
  LabelBildGroese->clear();
  for (QToolButton* b : {F.ToolButtonVAuto, F.ToolButtonVText, F.ToolButtonVBild, F.ToolButtonVPDF, F.ToolButtonVOLE,
                         F.ToolButtonVMedia, F.ToolButtonVZip, F.ToolButtonVHex}) {
    b->setProperty("ImageIndex", -1);
    b->setStyleSheet(QString());
  }
}

// The title holds no path: nothing to shorten when the box changes its width.
void TVorschauBereich::SetzeBeschriftung(const QString& text) { SetzePfadTitel(F.GroupBoxVor, text, {}, {}); }

void TVorschauBereich::VorHoehe(int hoehe) {
  // The panel's rows are laid out by Qt: never lower than they need.
  F.PanelVor->setFixedHeight(qMax(hoehe, F.PanelVor->layout()->minimumSize().height()));
}

void TVorschauBereich::SetzeObjektBeschriftung(const QString& pfad) {
  SetzePfadTitel(F.GroupBoxVor, QStringLiteral(" "), pfad, QStringLiteral(" "));
}

void TVorschauBereich::ToolButtonVAutoClick(QToolButton* Knopf) {
  // The click has already switched the button: if auto is now off, it was only released, and no
  // preview is due.
  if (Knopf == F.ToolButtonVAuto) {
    if (!Knopf->isChecked()) return;
  } else {
    // A second click on a pressed kind button would release it; it stays pressed and the file is
    // simply shown again.
    Knopf->setChecked(true);
  }
  for (QToolButton* b : {F.ToolButtonVText, F.ToolButtonVBild, F.ToolButtonVPDF, F.ToolButtonVOLE, F.ToolButtonVMedia,
                         F.ToolButtonVZip, F.ToolButtonVHex})
    b->setChecked(false);
  Knopf->setChecked(true);
  BitBtn9Click(Knopf);
  F.StatusBar->SetPanelText(1, QString());
  F.SetzeLastFocus();
}

void TVorschauBereich::ToolBarVResize() {
  // Counts how many rows the tool bar has wrapped into and sizes the panel above to suit: one row
  // gives 24, two give 43, but not less than the panel's minimum. Both qMax(1, ...) guard against
  // a height of 0.
  const int reihen = qMax(1, F.ToolBarV->height() / qMax(1, F.ToolBarV->sizeHint().height()));
  F.PanelVTop->setFixedHeight(qMax(F.PanelVTop->minimumHeight(), 19 * reihen + 5));
}

// Gives the focus to the view that takes the zoom and scroll keys. The picture pane is also the
// choice when neither the OLE nor the PDF panel is visible.
void TVorschauBereich::DummyEditSetFocus() {
  if (F.PanelBMP->isVisible() || (!F.ScrollBoxOle->isVisible() && !F.PanelPDFViewer1->isVisible()))
    Bild->DummyImageEdit->setFocus();
  else if (F.ScrollBoxOle->isVisible())
    F.DummyOleEdit->setFocus();
  else
    PDFViewer1->setFocus();
}

// ------------------------------------------------------------- zoom and rotation

void TVorschauBereich::BitBtn5Click() {
  F.ZoomBox->setEditText(QStringLiteral("Optimal"));
  // The pane works out the fitting zoom itself, and the window's box then takes over its text. A
  // PDF gets it through SetzeZoom, which reads the box.
  if (F.PanelBMP->isVisible()) {
    Bild->BitBtn5Click();
    F.ZoomBox->setEditText(Bild->ZoomBox->currentText());
  } else if (F.PanelPDFViewer1->isVisible()) {
    SetzeZoom();
  }
}

void TVorschauBereich::BitBtn6Click() {
  // For a text the button restores the font size remembered in Erzeugen; the zoom box has no part
  // in it.
  if (F.PanelSynMemo->isVisible()) {
    QFont f = Text->SynMemo1->Font();
    f.setPointSize(SynMemo1FontSize);
    Text->SynMemo1->SetFont(f);
    F.SetzeLastFocus();
    return;
  }
  F.ZoomBox->setEditText(QStringLiteral("100"));
  if (F.PanelBMP->isVisible()) {
    Bild->BitBtn6Click();
    F.ZoomBox->setEditText(Bild->ZoomBox->currentText());
  } else {
    SetzeZoom();
  }
}

void TVorschauBereich::BitBtn7Click() { ZoomSchrittKlick(true); }
void TVorschauBereich::BitBtn8Click() { ZoomSchrittKlick(false); }

void TVorschauBereich::ZoomSchrittKlick(bool hinein) {
  if (F.PanelSynMemo->isVisible()) {
    // The text preview steps its font, out only down to 2 points.
    QFont f = Text->SynMemo1->Font();
    // The font grows without an upper limit; at 2 points a step out changes nothing.
    if (hinein) f.setPointSize(f.pointSize() + 1);
    else if (f.pointSize() > 2) f.setPointSize(f.pointSize() - 1);
    Text->SynMemo1->SetFont(f);
    F.SetzeLastFocus();
    return;
  }
  if (F.PanelBMP->isVisible()) {
    // The steps collected from the wheel are lent to the pane, which may use them up, and the rest
    // is fetched back.
    Bild->WheelZoomCount = WheelZoomCount;
    if (hinein) Bild->BitBtn7Click();
    else Bild->BitBtn8Click();
    WheelZoomCount = Bild->WheelZoomCount;
    F.ZoomBox->setEditText(Bild->ZoomBox->currentText());
    return;
  }
  if (!F.PanelPDFViewer1->isVisible()) return;
  // The new value is worked out from the zoom really in use, not from the box, which may read
  // "Optimal".
  F.ZoomBox->setEditText(ZoomAlsText(ZoomSchritte(qRound(PDFViewer1->Zoom()), hinein, WheelZoomCount)));
  SetzeZoom();
  DummyEditSetFocus();
}

void TVorschauBereich::SetzeZoom() {
  const QString text = F.ZoomBox->currentText().trimmed();
  // Remembered so that leaving the box does not apply the same text a second time.
  LastZoomGesetzt = text;
  if (F.PanelBMP->isVisible()) {
    Bild->ZoomBox->setEditText(text);
    Bild->LastZommOptimal = false;
    Bild->SetzeZoom();
    F.ZoomBox->setEditText(Bild->ZoomBox->currentText());
    // The pane may have written the value in its own form; this form is remembered, or leaving the
    // box would see a difference.
    LastZoomGesetzt = F.ZoomBox->currentText().trimmed();
    return;
  }
  if (!F.PanelPDFViewer1->isVisible()) return;
  if (text == QStringLiteral("Optimal")) {
    PDFViewer1->SetzeFit();
  } else if (text.startsWith(QStringLiteral("px-"))) {
    // Skips the four characters of the prefix: "px-b800" gives 800 and the page's width, any other
    // "px-" form the height. A number that leads to no positive zoom changes nothing.
    const int n = TextZuGanzzahl(text.mid(4, 20).trimmed());
    const bool breite = text.startsWith(QStringLiteral("px-b"));
    const QSizeF seite = PDFViewer1->SeitenGroesse(PDFViewer1->Seite());
    const double dpi = breite ? PDFViewer1->logicalDpiX() : PDFViewer1->logicalDpiY();
    const double z = PdfZoomFuerPixel(n, breite ? seite.width() : seite.height(), dpi);
    if (z > 0) PDFViewer1->SetzeZoom(qRound(z));
  } else {
    bool ok = false;
    const double p = text.toDouble(&ok);
    // "66.5" becomes 67, and 0 or a negative number becomes 100. A text that is no number leaves
    // the zoom unchanged.
    if (ok) PDFViewer1->SetzeZoom(p > 0 ? qRound(p) : 100);
  }
  PDFViewer1LabelBildGroese();
}

void TVorschauBereich::SeiteDrehenClick(bool links) {
  if (F.PanelBMP->isVisible()) {
    Bild->BitBtn3Click(links);
    // Copied into the window, where a later picture takes it over if the rotation is to stay.
    F.VorschauDrehenWinkel = Bild->VorschauDrehenWinkel;
    LabelWinkel->setText(QString::number(F.VorschauDrehenWinkel) + QStringLiteral("°"));
  } else if (F.PanelPDFViewer1->isVisible()) {
    const int w = PDFViewer1->Rotation();
    // Steps by 90 degrees and wraps around: to the right 270 becomes 0, to the left 0 becomes 270.
    PDFViewer1->SetzeRotation(links ? (w < 1 ? 270 : w - 90) : (w > 269 ? 0 : w + 90));
    LabelWinkel->setText(QString::number(PDFViewer1->Rotation()) + QStringLiteral("°"));
    PDFViewer1LabelBildGroese();
  }
  F.SetzeLastFocus();
}

// Collects wheel steps and does not zoom at once, since each zoom draws the page anew. Steps in
// opposite directions cancel out.
void TVorschauBereich::ZoomAnfrage(bool hinein) {
  WheelZoomCount += hinein ? 1 : -1;
  WheelZoomLastTickCount = uhr().tickMs();
  ZoomTakt->start();
}

void TVorschauBereich::ActionListAUpdate() {
  const qint64 jetzt = uhr().tickMs();
  // Waits until the wheel has rested for more than 150 ms. After a last step at 1000, the first
  // tick later than 1150 applies the collected steps.
  if (jetzt <= WheelZoomLastTickCount + 150) return;
  if (WheelZoomCount > 0) BitBtn7Click();
  else if (WheelZoomCount < 0) BitBtn8Click();
  // Cleared only after the zoom, because ZoomSchrittKlick reads the count. A sum of 0 zooms
  // nothing but still stops the timer.
  WheelZoomCount = 0;
  ZoomTakt->stop();
}

// ----------------------------------------------------- automatic and timed preview

void TVorschauBereich::ListeGeklickt(QWidget* Liste) {
  // While the timed preview runs, TimerV belongs to it; a click in a list must not start the timer
  // anew.
  if (!F.AutoVorschau || AutoVorschauZeitAktiv) return;
  // The focus must really lie in the list or in a control inside it, so a click that leaves the
  // focus elsewhere starts nothing.
  if (QApplication::focusWidget() != Liste && !Liste->isAncestorOf(QApplication::focusWidget())) return;
  bool auswahl = false;
  if (Liste == F.TabelleB1) auswahl = F.TabelleB1->selectionModel()->hasSelection();
  else if (auto* vt = qobject_cast<TOrdnerExplorerVT*>(Liste)) auswahl = vt->SelectedCount() > 0;
  if (auswahl) TimerV->start();
}

void TVorschauBereich::TimerVTimer(QObject* Sender) {
  TimerV->stop();
  // In a running timed preview the next entry is chosen before it is shown. The first call, made
  // by the start button, skips this and shows the entry that is current.
  if (Sender != F.BitBtnZeitVorschau && AutoVorschauZeitAktiv) SetzeNextDateiAutoVorschauZeit();
  // Null marks the call as automatic, so the ticks decide and an unchanged file is not loaded
  // again.
  BitBtn9Click(nullptr);
}

// Switches the timed preview on or off, and other methods also use it to stop. They have to make
// sure that it is running, as a call while it is off would start it.
void TVorschauBereich::BitBtnZeitVorschauClick() {
  F.SetzeLastFocus();
  AutoVorschauZeitAktiv = !AutoVorschauZeitAktiv;
  TimerV->setInterval(250);
  F.BitBtnZeitVorschau->setText(AutoVorschauZeitAktiv ? QStringLiteral("Stop") : QStringLiteral("Zeit"));
  if (!AutoVorschauZeitAktiv) {
    TimerV->stop();
    return;
  }
  if (F.LastFocus == F.TabelleB1) {
    // With several entries selected the round starts at the first of them; with one or none, at
    // the current entry.
    if (F.TabelleB1->SelectedCount() > 1) F.TabelleB1->SetFocusedNode(F.TabelleB1->GetFirstSelected());
  } else if (auto* vt = qobject_cast<TOrdnerExplorerVT*>(F.LastFocus.data());
             vt && F.LastFocus != static_cast<QWidget*>(F.OrdnerExplorerVT3)) {
    if (vt->SelectedCount() > 1) vt->SetFocusedNode(vt->GetSortedSelection().front());
  }
  TimerVTimer(F.BitBtnZeitVorschau);
}

void TVorschauBereich::SetzeTimmerAutoVorschauZeit(bool Geladen) {
  if (!AutoVorschauZeitAktiv) return;
  // The pause depends on whether the last object was loaded, so entries without a preview need not
  // hold up the round for the full number of seconds.
  TimerV->setInterval(ZeitVorschauIntervall(Geladen, F.ZeitVorschauZeit->value()));
  TimerV->start();
}

// Moves the focus to the next entry of the list used last, or ends the timed preview.
// NaechsterEintrag decides from plain numbers: the count, the selected positions and the current
// one.
void TVorschauBereich::SetzeNextDateiAutoVorschauZeit() {
  if (!AutoVorschauZeitAktiv) return;
  if (F.LastFocus == F.TabelleB1) {
    TTabelleB1* b1 = F.TabelleB1;
    QList<int> markiert;
    for (const TVirtualNode* k : b1->GetSortedSelection()) markiert << k->Index;
    const TVirtualNode* fokus = b1->FocusedNode();
    // -1 stands for no current entry.
    const TNaechsterEintrag n = NaechsterEintrag(b1->ChildCount(nullptr), markiert, fokus ? fokus->Index : -1);
    if (n.Stopp) {
      BitBtnZeitVorschauClick();
      return;
    }
    // Either the next entry alone becomes selected, or only the focus moves and an existing
    // selection stays, so that the round can continue within it.
    if (n.NurDiesen)
      b1->FokussiereAllein(b1->Zeile(n.Fokus));
    else
      b1->SetFocusedNode(b1->Zeile(n.Fokus));
    return;
  }
  auto* vt = qobject_cast<TOrdnerExplorerVT*>(F.LastFocus.data());
  // Only the file table and the main folder list can be stepped through. The folder list inside
  // the preview is a view itself, so it ends the round.
  if (!vt || F.LastFocus == static_cast<QWidget*>(F.OrdnerExplorerVT3)) {
    BitBtnZeitVorschauClick();
    return;
  }
  // The nodes are gathered in display order, so that the positions handed to NaechsterEintrag lead
  // straight back to a node.
  QList<TVirtualNode*> knoten;
  for (TVirtualNode* k = vt->GetFirst(); k; k = vt->GetNextSibling(k)) knoten << k;
  QList<int> markiert;
  for (int i = 0; i < knoten.size(); ++i)
    if (vt->Selected(knoten[i])) markiert << i;
  // indexOf gives -1 without a focused node, the same sign for it as above.
  const TNaechsterEintrag n = NaechsterEintrag(int(knoten.size()), markiert, int(knoten.indexOf(vt->FocusedNode())));
  if (n.Stopp) {
    BitBtnZeitVorschauClick();
    return;
  }
  if (n.NurDiesen) {
    // The old selection goes first, so that just the new entry is selected.
    vt->ClearSelection();
    vt->SetSelected(knoten[n.Fokus], true);
  }
  vt->SetFocusedNode(knoten[n.Fokus]);
}

void TVorschauBereich::BitBtn3Click() {
  F.SetzeLastFocus();
  // The ticks for single kinds have an effect only under the entry for marked types and are greyed
  // out otherwise. This is set each time before the menu opens.
  const bool markiert = F.AutoMarkiertenTypen1->isChecked();
  for (QAction* a : {F.AutoAlleTextDateien1, F.AutoAlleBildDateien1, F.AutoAllePDFDateien1, F.AutoAlleOLEDateien1,
                     F.AutoAlleMediaDateien1, F.AutoAlleZIPDateien1})
    a->setEnabled(markiert);
  const QPoint p = BitBtn3->mapTo(F.PanelVor, QPoint(2, BitBtn3->height() + 1));
  F.PopupMenuV->popup(F.PanelVor->mapToGlobal(p));
}

void TVorschauBereich::AutoVorschauSetzenClick(QAction* Eintrag) {
  const QList<QAction*> radio = {F.AutoKeineDateien1, F.AutoAlleDateien1, F.AutoAlleBekanntenDateien1,
                                 F.AutoMarkiertenTypen1};
  if (Eintrag) {
    // One of the four main entries excludes the other three. Ticks for single kinds pass by here
    // and keep the state the menu gave them.
    if (radio.contains(Eintrag))
      for (QAction* a : radio) a->setChecked(a == Eintrag);
    // Whoever chooses a kind wants the automatic preview, so it is switched on too. With a null
    // entry the check box stays as it is.
    F.CheckBoxAutovorschau->setChecked(true);
    // A click in the column of the check marks opens the menu again, so that several kinds are ticked in a row.
    const int x = F.PanelVor->mapFromGlobal(QCursor::pos()).x() - BitBtn3->mapTo(F.PanelVor, QPoint()).x();
    // Delayed, as the menu is only just closing at this moment.
    if (x > 5 && x < 21) QTimer::singleShot(0, this, [this] { BitBtn3Click(); });
  }
  F.AutoVorschau = F.CheckBoxAutovorschau->isChecked();
  CheckBoxAutovorschauClick();
}

void TVorschauBereich::CheckBoxAutovorschauClick() {
  F.AutoVorschau = F.CheckBoxAutovorschau->isChecked();
  F.CheckBoxAutovorschau->setToolTip(AutoVorschauHinweis(F.AutoVorschau, Haken()));
  // Switching on shows the current entry at once. While the window is still hidden, as during
  // set-up, no preview is started.
  if (F.AutoVorschau && F.isVisible()) BitBtn9Click(nullptr);
  F.SetzeLastFocus();
}

QWidget* TVorschauBereich::ListeVon(QObject* o) const {
  // Only pointers are compared: the lists may be halfway destroyed when the window goes.
  for (const auto& [liste, ansicht] : m_listen)
    if (o == liste || o == ansicht) return liste;
  return nullptr;
}

// Filters four kinds of control: the zoom box, the PDF view, the watched lists and the edit for
// the seconds. A return of true swallows the event, false lets the control handle it.
bool TVorschauBereich::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Wheel: case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: case QEvent::ShortcutOverride: break;
    default: return QObject::eventFilter(o, e);  // also while the window's controls are being destroyed
  }
  // Only input that can belong to a number gets through; Enter applies the zoom and is swallowed,
  // so that it triggers nothing else in the window.
  if (o == F.ZoomBox->lineEdit() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      SetzeZoom();
      return true;
    }
    const QString t = k->text();
    // Escape is swallowed here. Keys without text, such as the arrows, pass on to the edit.
    if (k->key() == Qt::Key_Escape || t.isEmpty()) return k->key() == Qt::Key_Escape;
    const QChar c = t.at(0);
    if (c == u',') {
      // A comma is entered as a point, because the conversion in SetzeZoom accepts only that as
      // the decimal sign.
      F.ZoomBox->lineEdit()->insert(QStringLiteral("."));
      return true;
    }
    // Besides digits and the point, backspace (8) and the control characters of Ctrl+C, Ctrl+V,
    // Ctrl+X and Ctrl+Z (3, 22, 24, 26) pass. Pasted text is not checked here; SetzeZoom ignores
    // what is no number.
    if (c.isDigit() || c == u'.' || c.unicode() == 8 || c.unicode() == 3 || c.unicode() == 22 || c.unicode() == 24 ||
        c.unicode() == 26)
      return false;
    Beep();
    return true;
  }
  if (o == PDFViewer1 && F.PanelPDFViewer1->isVisible()) {
    // The PDF view keeps every key from the window's shortcuts (F6 does not
    // close); Ctrl+F and F3 search, the rest is the view's own.
    if (e->type() == QEvent::ShortcutOverride) {
      // Accepting the override makes Qt deliver the key as a normal key press to the view and not
      // run a shortcut of the window.
      e->accept();
      return true;
    }
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Other modifiers, such as the one for the number pad, are masked out, so that they do not
      // spoil the comparison.
      const Qt::KeyboardModifiers mod = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
      if (k->key() == Qt::Key_F && mod == Qt::ControlModifier) {
        Suche->SuchenTextDialogClick();
        return true;
      }
      if (k->key() == Qt::Key_F3 && !(mod & Qt::ControlModifier)) {
        // F3 repeats the search, and Shift is passed on with it; together with Ctrl the key is
        // left to the view.
        Suche->WeiterSuchen(mod & Qt::ShiftModifier);
        return true;
      }
    }
    return false;
  }
  if (QWidget* liste = ListeVon(o)) {
    // The first click has armed TimerV, and the double click stops it before the preview starts.
    // In the timed preview the timer keeps the round going and is left alone.
    if (e->type() == QEvent::MouseButtonDblClick && !AutoVorschauZeitAktiv) {
      TimerV->stop();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      // Put off until the list has handled the release itself, so that ListeGeklickt sees the new
      // selection and focus. The guarded pointer covers a list deleted in between.
      QTimer::singleShot(0, this, [this, l = QPointer<QWidget>(liste)] {
        if (l) ListeGeklickt(l);
      });
    } else if (e->type() == QEvent::KeyRelease) {
      switch (static_cast<QKeyEvent*>(e)->key()) {
        // Only keys that move the current entry arm the preview; on release the list has already
        // moved.
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home:
        case Qt::Key_End: ListeGeklickt(liste); break;
        default: break;
      }
    }
    return false;
  }
  // The edit for the seconds takes whole numbers only. NurGanzeZahlen judges the first character:
  // it passes, is dropped silently, or is dropped with a beep. Keys without text go through.
  if (o == m_sekunden && e->type() == QEvent::KeyPress) {
    const QString t = static_cast<QKeyEvent*>(e)->text();
    if (!t.isEmpty()) {
      switch (NurGanzeZahlen(t.at(0))) {
        case TZeichenFilter::Pass: break;
        case TZeichenFilter::Schlucken: return true;
        case TZeichenFilter::Piep: Beep(); return true;
      }
    }
  }
  return QObject::eventFilter(o, e);
}
