/*
 * Builds a top-level window around a zoom pane and wires its buttons, menus and pane callbacks to
 * showing, saving and printing one picture. An opener sets LetzteVorschauDatei and hands over one
 * source; the shared pointers kept from it later decide how printing gathers its pages. Saving
 * runs from a menu tag through SicherungsBild to an encoder and then to the file named by
 * LetzteVorschauDatei, which save as replaces first. The first show reads the window's place from
 * UserIni and closing writes it back, both skipped when UserIni is null.
 */
#include "docmanager/BildAnsicht.h"

#include "common/Doku_VAR.h"
#include "common/FreeWinBitmap.h"
#include "common/Mil_VAR.h"
#include "docmanager/BildAnsichtPlatz.h"
#include "docmanager/BildQuellen.h"
#include "docmanager/BildSichern.h"
#include "docmanager/BildZoomPanel.h"
#include "drawing/BildEinrichten.h"
#include "drawing/DxfCanvas.h"
#include "drawing/SeitenQuelle.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// Read by each new window for its check box and written back on close, so the choice passes from
// one window to the next while the program runs.
bool BildAnsichtPosUndGroese = true;

namespace {
const QString kAbschnitt = QStringLiteral("Einstellungen-Bild-Ansicht");
constexpr int kHilfe = 5811;
}  // namespace

TBildAnsicht::TBildAnsicht(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("BildAnsicht"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Bild-Ansicht"));
  setMinimumSize(678, 100);
  setProperty("HelpContext", kHilfe);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  Pane = new TBildZoomPanel(this);
  lay->addWidget(Pane, 1);

  auto* leiste = new QGroupBox(this);
  leiste->setObjectName(QStringLiteral("GroupBox1"));
  auto* ll = new QHBoxLayout(leiste);
  ll->setContentsMargins(4, 2, 4, 2);
  auto knopf = [&](QPushButton*& b, const char* name, const QString& text, const QString& hinweis) {
    b = LeistenKnopf(ll, name, text, hinweis);
  };
  knopf(DruckAusg, "DruckAusg", QStringLiteral("Drucken"), QStringLiteral("Bild auf Drucker ausgeben"));
  knopf(VorschauSichern, "VorschauSichern", QStringLiteral("Sichern"), QStringLiteral("Sichert das Bild"));
  VorschauSichern->setEnabled(false);
  knopf(VorschauSichernAls, "VorschauSichernAls", QStringLiteral("Sichern als"),
        QStringLiteral("Sichert das Bild mit neuen Namen/Typ"));
  ll->addWidget(new QLabel(QStringLiteral("JPEG %"), leiste));
  ComboBoxJpegQ = new QComboBox(leiste);
  ComboBoxJpegQ->setObjectName(QStringLiteral("ComboBoxJpegQ"));
  ComboBoxJpegQ->addItems(
      {"100", "95", "90", "85", "80", "75", "70", "65", "60", "55", "50", "50", "30", "20", "10"});
  // Counted from 0, index 5 is the entry "75"; the save reads the text, not the index.
  ComboBoxJpegQ->setCurrentIndex(5);
  ComboBoxJpegQ->setToolTip(QStringLiteral("JPEG Qualität beim Sichern"));
  ll->addWidget(ComboBoxJpegQ);
  CheckBoxAutoKopie = new QCheckBox(QStringLiteral("Auto-Kopie"), leiste);
  CheckBoxAutoKopie->setObjectName(QStringLiteral("CheckBoxAutoKopie"));
  CheckBoxAutoKopie->setToolTip(QStringLiteral("Automatische Kopie erstellen beim Sichern"));
  CheckBoxAutoKopie->setChecked(true);
  ll->addWidget(CheckBoxAutoKopie);
  CheckBox1 = new QCheckBox(QStringLiteral("Pos und Größe"), leiste);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setToolTip(QStringLiteral("Fensterposition und Größe beim Schließen merken"));
  CheckBox1->setChecked(BildAnsichtPosUndGroese);
  ll->addWidget(CheckBox1);
  ll->addStretch();
  knopf(BitBtn1, "BitBtn1", QStringLiteral("&Beenden"), QStringLiteral("Fenster schließen"));
  lay->addWidget(leiste);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  lay->addWidget(StatusBar);

  PopupMenuBS = new QMenu(this);
  PopupMenuBS->setObjectName(QStringLiteral("PopupMenuBS"));
  // The number is the save kind that SicherungsBild turns into an image; "Abbruch" below gets 0,
  // which VorschauSichernPopup turns away.
  const std::pair<const char*, int> eintraege[] = {{"Sichern aktuelle Zoom Größe", 1},
                                                   {"Sichern aktuelle sichtbare Ansicht", 2},
                                                   {"Sichern Original Größe", 3}};
  for (const auto& [text, tag] : eintraege) PopupMenuBS->addAction(QString::fromUtf8(text))->setData(tag);
  PopupMenuBS->addSeparator();
  PopupMenuBS->addAction(QStringLiteral("Abbruch"))->setData(0);

  // The picture's context menu saves too, before its closing "Abbruch".
  struct Eintrag {
    const char *text, *hinweis;
    int tag;
    bool als;
  };
  const Eintrag sichern[] = {
      {"Sichern aktuelle Zoom Größe", "Sichert das Bild mit aktuellen Namen und aktuellen Zoom", 1, false},
      {"Sichern aktuelle sichtbare Ansicht", "Sichert das Bild mit aktuellen Namen und aktueller Ansicht", 2, false},
      {"Sichern Original Größe", "Sichert das Bild in der Original Größe und aktueller Ansicht", 3, false},
      {"Sichern als aktuelle Zoom Größe", "Sichert das Bild mit neuen Namen/Typ und aktuellen Zoom", 1, true},
      {"Sichern als... aktuelle sichtbare Ansicht", "Sichert das Bild mit neuen Namen/Typ und aktueller Ansicht", 2,
       true},
      {"Sichern als... Original Größe",
       "Sichert das Bild mit neuen Namen/Typ und in der Original Größe und aktueller Ansicht", 3, true}};
  const QList<QAction*> b = Pane->PopupMenuB->actions();
  // With fewer than two entries vor is null, and insertAction then appends at the end.
  QAction* vor = b.size() >= 2 ? b[b.size() - 2] : nullptr;  // the separator before "Abbruch"
  for (const Eintrag& e : sichern) {
    auto* a = new QAction(QString::fromUtf8(e.text), Pane->PopupMenuB);
    a->setToolTip(QString::fromUtf8(e.hinweis));
    a->setData(e.tag);
    Pane->PopupMenuB->insertAction(vor, a);
    const int tag = e.tag;
    if (e.als) {
      connect(a, &QAction::triggered, this, [this, tag] { VorschauSichernAlsClick(tag); });
    } else {
      a->setEnabled(false);
      PopupMenuBSichern << a;
      connect(a, &QAction::triggered, this, [this, tag] { VorschauSichernClick(tag); });
    }
  }

  if (UserIni) Pane->CheckBoxO->setChecked(UserIni->ReadBool(kAbschnitt, QStringLiteral("Optimiert"), true));
  Pane->PaintBox1PaintErlaubt = true;
  Pane->OnSchliessen = [this] { BitBtn1Click(); };
  Pane->OnBeschriftung = [this] { SetzeBeschriftung(); };
  Pane->OnStatusText = [this](const QString& t) { StatusBar->showMessage(t); };
  // Only a PDF is handled here: its page object is shared with the pane, so setting the page and
  // reporting a changed drawing is enough.
  Pane->OnSeitenWechsel = [this](int seite) {
    if (!m_pdf) return;
    m_pdf->SetzeSeite(seite);
    Pane->ZeichnungGeaendert();
  };
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(DruckAusg, &QPushButton::clicked, this, [this] { DruckAusgClick(); });
  connect(VorschauSichern, &QPushButton::clicked, this, [this] { VorschauSichernPopup(VorschauSichern); });
  connect(VorschauSichernAls, &QPushButton::clicked, this, [this] { VorschauSichernPopup(VorschauSichernAls); });
}

// Members are released after this body, and the child Pane is deleted later still, by QWidget's
// destructor. It has to be emptied here, while the pictures it was given are still held.
TBildAnsicht::~TBildAnsicht() {
  // The pane lets go of the lent page first.
  Pane->Leeren();
}

// ------------------------------------------------------------------- sources

void TBildAnsicht::SetzeBild(const QImage& bild) {
  Pane->SetzeBild(bild);
  Pane->SetzePaintBoxBild();
}

void TBildAnsicht::SetzeFreeImage(std::shared_ptr<TFreeWinBitmap> bild) {
  m_seite = std::move(bild);
  Pane->SetzeFreeImage(m_seite);
}

void TBildAnsicht::SetzeMultiBitmap(std::shared_ptr<TFreeMultiBitmap> multi, int seite) {
  m_multi = multi;
  Pane->SetzeMultiBitmap(std::move(multi), seite);
}

void TBildAnsicht::SetzePdf(std::shared_ptr<TPdfDokument> dok, int seite, int drehung) {
  // Read first, because dok is moved away on the next line; a null document counts as 0 pages.
  const int seiten = dok ? dok->SeitenAnzahl() : 0;
  m_pdf = std::make_shared<TPdfSeitenZeichnung>(std::move(dok), seite);
  Pane->VorschauDrehenWinkel = drehung;
  Pane->SetzeZeichnung(m_pdf);
  Pane->CheckBoxO->setEnabled(false);
  // Only several pages fill the page box; its entries count from 1 while seite counts from 0, so
  // seite 2 selects "3".
  if (seiten > 1) {
    Pane->ComboBoxSeiten->clear();
    for (int i = 1; i <= seiten; ++i) Pane->ComboBoxSeiten->addItem(QString::number(i));
    Pane->ComboBoxSeiten->setCurrentIndex(seite);
    Pane->SetzeMehrereSeiten();
  }
}

void TBildAnsicht::SetzeDxf(std::shared_ptr<TDxfCanvas> dxf) {
  m_dxf = dxf;
  dxf->SetZoomProz(100);
  Pane->SetzeZeichnung(std::make_shared<TDxfZeichnung>(std::move(dxf)));
}

void TBildAnsicht::SetzeVorschauSichern(bool an) {
  VorschauSichern->setEnabled(an);
  for (QAction* a : std::as_const(PopupMenuBSichern)) a->setEnabled(an);
}

// ------------------------------------------------------------- show and close

void TBildAnsicht::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Qt sends a show event each time the window is shown again; only the first may place it, or a
  // moved window would jump back.
  if (m_gezeigt) return;
  m_gezeigt = true;
  FormShow();
}

// Starts from the standard place, overlays each stored value on its own, then pulls the result
// back onto the desktop. Without a stored state the window opens maximised.
void TBildAnsicht::FormShow() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect monitor = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  const QRect standard = BildAnsichtStandardPlatz(monitor);
  QRect platz = standard;
  QString zustand = QStringLiteral("wsMaximized");
  if (UserIni) {
    platz.setWidth(UserIni->ReadInteger(kAbschnitt, QStringLiteral("Width"), standard.width()));
    platz.setHeight(UserIni->ReadInteger(kAbschnitt, QStringLiteral("Height"), standard.height()));
    // The default uses the height just read, so a stored size without a stored position is still
    // centred, 15 pixels above the middle.
    const int top = UserIni->ReadInteger(kAbschnitt, QStringLiteral("Top"),
                                         monitor.top() + (monitor.height() - platz.height() - 30) / 2);
    const int left = UserIni->ReadInteger(kAbschnitt, QStringLiteral("Left"),
                                          monitor.left() + (monitor.width() - platz.width()) / 2);
    platz.moveTo(left, top);
    zustand = UserIni->ReadString(kAbschnitt, QStringLiteral("WindowState"), zustand);
  }
  const QRect desktop(DesktopLinks(), DesktopOben(), DesktopRechts() - DesktopLinks(), DesktopUnten() - DesktopOben());
  platz = BildAnsichtAufDesktop(platz, desktop, monitor);
  // Set before maximising, so this place becomes the one the window returns to when restored.
  setGeometry(platz);
  if (zustand == QStringLiteral("wsMaximized")) setWindowState(windowState() | Qt::WindowMaximized);
  else if (zustand == QStringLiteral("wsNormal")) setWindowState(windowState() & ~Qt::WindowMaximized);
  Pane->DummyImageEditSetFocus();
  Pane->LastZommOptimal = true;
  // A new window state may reach the layout only after this function, so the pane is woken by its
  // timer 50 ms later rather than called here.
  Pane->ResizeTimer1->setInterval(50);
  Pane->ResizeTimer1->start();
}

void TBildAnsicht::SetzeBeschriftung() {
  // Shortened in the middle, so the start of the path and the end of the file name stay readable.
  // 100 pixels are kept free beside the text: a window 678 wide leaves 578 for it, and the limit
  // never falls below 50.
  setWindowTitle(fontMetrics().elidedText(LetzteVorschauDatei, Qt::ElideMiddle, qMax(50, width() - 100)));
}

void TBildAnsicht::BitBtn1Click() { close(); }

void TBildAnsicht::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

// The global takes the box's state even without UserIni. With the box off, the stored place and
// smoothing switch stay as they were and only the flag itself is written.
void TBildAnsicht::FormClose() {
  BildAnsichtPosUndGroese = CheckBox1->isChecked();
  if (!UserIni) return;
  if (CheckBox1->isChecked()) {
    const QRect n = isMaximized() ? normalGeometry() : geometry();
    UserIni->WriteInteger(kAbschnitt, QStringLiteral("Top"), n.top());
    UserIni->WriteInteger(kAbschnitt, QStringLiteral("Left"), n.left());
    UserIni->WriteInteger(kAbschnitt, QStringLiteral("Width"), n.width());
    UserIni->WriteInteger(kAbschnitt, QStringLiteral("Height"), n.height());
    // A minimised window leaves the earlier stored state, so closing it that way does not change
    // how the next one opens.
    if (!isMinimized())
      UserIni->WriteString(kAbschnitt, QStringLiteral("WindowState"),
                           isMaximized() ? QStringLiteral("wsMaximized") : QStringLiteral("wsNormal"));
    UserIni->WriteBool(kAbschnitt, QStringLiteral("Optimiert"), Pane->CheckBoxO->isChecked());
  }
  UserIni->WriteBool(kAbschnitt, QStringLiteral("PosUndGroeseMerken"), CheckBox1->isChecked());
  UserIni->UpdateFile();
}

// ------------------------------------------------------------------- saving

void TBildAnsicht::VorschauSichernPopup(QPushButton* Knopf) {
  const QPoint unter = Knopf->mapToGlobal(QPoint(2, Knopf->height() + 1));
  QAction* a = nullptr;
  int tag = 0;
  // MenuZeigen, when set, stands in for the real menu, which would block in exec. exec gives null
  // when the menu is dismissed, and tag then stays 0.
  if (MenuZeigen) tag = MenuZeigen(PopupMenuBS, unter);
  else if ((a = PopupMenuBS->exec(unter))) tag = a->data().toInt();
  if (tag < 1 || tag > 3) return;
  if (Knopf == VorschauSichernAls) VorschauSichernAlsClick(tag);
  else VorschauSichernClick(tag);
}

QImage TBildAnsicht::SicherungsBild(int Tag) {
  switch (Tag) {
    case 1: return Pane->ZoomBild();
    case 2: return Pane->SichtbaresBild();
    case 3: return Pane->OriginalBild();
    default: return {};
  }
}

// Asks for a name and type, then saves through VorschauSichernClick. Cancelling returns false
// before name or type is changed; otherwise DateiTyp and LetzteVorschauDatei must be set before
// the save, which reads both, and the new name also becomes the target of later plain saves.
bool TBildAnsicht::VorschauSichernAlsClick(int Tag) {
  Pane->DummyImageEditSetFocus();
  int typ = 1;
  const QString vorschlag = SichernAlsVorschlag(LetzteVorschauDatei, FilterBildSichern);
  const QString gewaehlt =
      dialoge().speichereDatei(QStringLiteral("Bild sichern als"), vorschlag, FilterBildSichern, typ);
  if (gewaehlt.isEmpty()) return false;
  DateiTyp = typ;
  // The dialog has put the chosen type's extension on before it asked about replacing the file.
  LetzteVorschauDatei = gewaehlt;
  SetzeBeschriftung();
  const bool ok = VorschauSichernClick(Tag, true);
  SetzeVorschauSichern(true);
  return ok;
}

// Returns true only when the file has been written; a tag outside 1 to 3 returns false without a
// message, while a failed encoding or write shows one.
bool TBildAnsicht::VorschauSichernClick(int Tag, bool ausSichernAls) {
  if (Tag < 1 || Tag > 3) return false;
  Pane->DummyImageEditSetFocus();
  SetzeSanduhr(true);
  // Takes the hourglass off on every way out, exceptions included.
  auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  const QString name = QFileInfo(LetzteVorschauDatei).fileName();
  const QImage bild = SicherungsBild(Tag);
  // DateiTyp keeps its value from an earlier save as, so ausSichernAls is needed to keep a later
  // plain save from dropping the transparency because of it.
  const bool ohneMaske = ausSichernAls && DateiTyp == FilterIndexIcoOhneTransparenz;
  QString fehler;
  const QByteArray daten =
      bild.isNull() ? QByteArray()
                    : BildKodieren(bild, LetzteVorschauDatei, ComboBoxJpegQ->currentText().toInt(), ohneMaske, &fehler);
  if (daten.isEmpty()) {
    // The hourglass must be off before the message box opens, so it is taken off here and the
    // guard dismissed to keep that from happening twice.
    aus.dismiss();
    SetzeSanduhr(false);
    MessageDlg(QStringLiteral("Die Datei \"") + name + QStringLiteral("\" konnte nicht gesichert werden!"),
               dlg::Typ::Fehler, dlg::OK);
    return false;
  }
  if (!BildDateiSchreiben(LetzteVorschauDatei, daten, CheckBoxAutoKopie->isChecked(), uhr().jetzt(), &fehler)) {
    aus.dismiss();
    SetzeSanduhr(false);
    MessageDlg(QStringLiteral("Fehler beim Erstellen der Datei \"") + name + QStringLiteral("\"!"), dlg::Typ::Fehler,
               dlg::OK);
    return false;
  }
  return true;
}

// ------------------------------------------------------------------- printing

void TBildAnsicht::DruckAusgClick() {
  // Lives out here because f.FMultiBitmap holds only a raw pointer to it; declared inside the
  // lambda, it would be gone as soon as the filling is done.
  std::unique_ptr<TSeitenQuelle> seiten;
  ZeigeBildEinrichten(
      [&](TBildEinrichten& f) {
        // A PDF page is printed unturned and turned by the print window, as its pages are.
        if (m_pdf) {
          PdfDruckFuellen(f, *m_pdf, Pane->VorschauDrehenWinkel);
          f.VorschauDrehenWinkel = Pane->VorschauDrehenWinkel;
        } else {
          BildDruckFuellen(f, *Pane, LetzteVorschauDatei, bool(m_dxf));
        }
        if (m_multi || m_pdf)
          DruckSeitenFuellen(f, seiten, LetzteVorschauDatei, Pane->ComboBoxSeiten->count(),
                             Pane->ComboBoxSeiten->currentIndex(), m_pdf ? m_pdf->Dokument() : nullptr);
        f.SetzePaintBoxBild();
      },
      windowTitle(), nullptr);
  // The window's own page goes back into the shared picture.
  if (m_multi) Pane->ComboBoxSeitenChange();
  Pane->DummyImageEditSetFocus();
}
