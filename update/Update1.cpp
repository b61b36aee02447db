/*
 * Runs an update wizard as a fixed-size window with a stack of pages and one button bar. The
 * constructor builds the pages and wires the buttons. WeiterClick checks or carries out the
 * current page's step, asks NachWeiter for the next state, lets ZeigeZustand show it and then
 * fills the new page; ZurueckClick goes back without filling anything. On the folder page Edit1
 * holds the chosen path, and the tree and the drive list follow it. Closing goes through
 * closeEvent, which m_schliessen spares the question and m_installiert refuses outright.
 */
#include "update/Update1.h"

#include "platform/Dialoge.h"
#include "update/Installation.h"
#include "update/RtfDokument.h"
#include "update/UpdateDateisystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

using namespace update;

namespace {

const QString QM = QStringLiteral("\"");

// The parent owns the label. An object name is set only when one is given.
QLabel* neuesLabel(const QString& text, QWidget* eltern, const QString& name = QString()) {
  auto* l = new QLabel(text, eltern);
  l->setWordWrap(true);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

void weissHinterlegt(QWidget* w) {
  // A child widget does not paint its own background by default, so the white palette colour would
  // not show without this.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
}

// The coloured band at the left of the welcome and finished pages.
QLabel* bildLeiste(QWidget* eltern) {
  auto* bild = new QLabel(eltern);
  bild->setFixedWidth(164);
  bild->setStyleSheet(QStringLiteral(
      "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0a3d7a, stop:1 #4f8fd6);"));
  return bild;
}

// A welcome-style page: band on the left, heading and texts on white.
QWidget* bandSeite(QWidget* eltern, const QString& name, QLabel*& titel, QVBoxLayout*& inhalt) {
  // The caller gets the heading label and the right-hand layout back through titel and inhalt, and
  // adds its own widgets below the heading.
  auto* seite = new QWidget(eltern);
  seite->setObjectName(name);
  weissHinterlegt(seite);
  auto* h = new QHBoxLayout(seite);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(bildLeiste(seite));
  auto* rechts = new QVBoxLayout;
  rechts->setContentsMargins(16, 16, 16, 8);
  titel = neuesLabel(QString(), seite);
  QFont f = titel->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  titel->setFont(f);
  rechts->addWidget(titel);
  rechts->addSpacing(12);
  inhalt = rechts;
  h->addLayout(rechts, 1);
  return seite;
}

// An inner page: a white head with heading and sub-text, then the content.
QWidget* kopfSeite(QWidget* eltern, const QString& name, const QString& ueberschrift, const QString& unter,
                   QVBoxLayout*& inhalt) {
  auto* seite = new QWidget(eltern);
  seite->setObjectName(name);
  auto* v = new QVBoxLayout(seite);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto* kopf = new QWidget(seite);
  weissHinterlegt(kopf);
  auto* kv = new QVBoxLayout(kopf);
  kv->setContentsMargins(16, 8, 16, 8);
  auto* titel = neuesLabel(ueberschrift, kopf);
  QFont f = titel->font();
  f.setBold(true);
  titel->setFont(f);
  kv->addWidget(titel);
  auto* u = neuesLabel(unter, kopf);
  u->setContentsMargins(16, 0, 0, 0);
  kv->addWidget(u);
  v->addWidget(kopf);
  auto* linie = new QFrame(seite);
  linie->setFrameShape(QFrame::HLine);
  linie->setFrameShadow(QFrame::Sunken);
  v->addWidget(linie);
  // Created without a parent; addLayout below hands it to the page. Callers put their content
  // there.
  inhalt = new QVBoxLayout;
  inhalt->setContentsMargins(24, 8, 24, 8);
  v->addLayout(inhalt, 1);
  return seite;
}

QTextEdit* textFeld(QWidget* eltern, const QString& name) {
  auto* t = new QTextEdit(eltern);
  t->setObjectName(name);
  t->setReadOnly(true);
  // Bars formatted text from being pasted or dropped in. The formats shown here are put straight
  // into the document by LadeRtfDokument, which this setting does not touch.
  t->setAcceptRichText(false);
  // The distance is in pixels: with an "x" 7 pixels wide, tabs stand every 28 pixels.
  t->setTabStopDistance(t->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 4);
  return t;
}

// Shows a message with a single OK button; there is no answer to evaluate.
void frageBox(const QString& text) {
  Nachricht n;
  n.text = text;
  n.typ = dlg::Typ::Bestaetigung;
  n.knoepfe = dlg::OK;
  dialoge().zeige(n);
}

} // namespace

TUpdate2::TUpdate2(const QString& wizardOrdner, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      KonfigOrdner(UninstallSuchOrdner()),
      Dateisystem(&echtesDateisystem()),
      m_wizardOrdner(wizardOrdner) {
  setObjectName(QStringLiteral("Update2"));
  setFixedSize(517, 363);
  auto* haupt = new QVBoxLayout(this);
  haupt->setContentsMargins(0, 0, 0, 0);
  haupt->setSpacing(0);
  m_seiten = new QStackedWidget(this);
  haupt->addWidget(m_seiten, 1);

  // Reused for each page: bandSeite and kopfSeite point it at the content layout of the page just
  // built, so the addWidget calls after them belong to that page.
  QVBoxLayout* v = nullptr;
  // welcome
  Panel1 = bandSeite(m_seiten, QStringLiteral("Panel1"), Label1, v);
  // bandSeite created the label and handed it back through the reference, so it is named here.
  Label1->setObjectName(QStringLiteral("Label1"));
  Label3 = neuesLabel(QString(), Panel1, QStringLiteral("Label3"));
  v->addWidget(Label3);
  v->addSpacing(12);
  v->addWidget(neuesLabel(QStringLiteral("Klicken Sie auf \"Weiter\" um das Programm zu Installieren, oder auf "
                                         "\"Abbruch\" um das Update zu beenden."),
                          Panel1, QStringLiteral("Label4")));
  v->addStretch(1);
  m_seiten->addWidget(Panel1);

  // agreement
  Panel2 = kopfSeite(m_seiten, QStringLiteral("Panel2"), QStringLiteral("Lizenz Vereinbarung"),
                     QStringLiteral("Bitte lesen Sie die folgende Vereinbarung genau durch, bevor Sie weitermachen!"), v);
  v->addWidget(neuesLabel(QStringLiteral("Bitte lesen Sie die folgende Vereinbarung. Sie m\u00fcssen dieser zustimmen, "
                                         "um mit dem Update weitermachen zu k\u00f6nnen."),
                          Panel2));
  RichEdit1 = textFeld(Panel2, QStringLiteral("RichEdit1"));
  v->addWidget(RichEdit1, 1);
  RadioButtonJa = new QRadioButton(QStringLiteral("&Ja, ich stimme der Vereinbarung zu"), Panel2);
  RadioButtonJa->setObjectName(QStringLiteral("RadioButtonJa"));
  RadioButtonNein = new QRadioButton(QStringLiteral("&Nein, ich stimme der Vereinbarung nicht zu"), Panel2);
  RadioButtonNein->setObjectName(QStringLiteral("RadioButtonNein"));
  // Refusal is the starting choice, so agreeing takes a click of the user's own.
  RadioButtonNein->setChecked(true);
  v->addWidget(RadioButtonJa);
  v->addWidget(RadioButtonNein);
  m_seiten->addWidget(Panel2);

  // information
  Panel3 = kopfSeite(m_seiten, QStringLiteral("Panel3"), QStringLiteral("Informationen"),
                     QStringLiteral("Bitte lesen Sie die folgenden Informationen, bevor Sie weitermachen!"), v);
  v->addWidget(neuesLabel(QStringLiteral("Wenn Sie alles gelesen haben, fahren Sie mit \"Weiter\" im Update fort."), Panel3));
  RichEdit2 = textFeld(Panel3, QStringLiteral("RichEdit2"));
  v->addWidget(RichEdit2, 1);
  m_seiten->addWidget(Panel3);

  // folder
  Panel4 = kopfSeite(m_seiten, QStringLiteral("Panel4"), QStringLiteral("Verzeichnisauswahl"),
                     QStringLiteral("In welchem Verzeichnis ist das Programm installiert?"), v);
  v->addWidget(neuesLabel(
      QStringLiteral("W\u00e4hlen Sie das Laufwerk und Ordner aus, in dem das Programm installiert ist!"), Panel4));
  LabelStandartOrdner = neuesLabel(QString(), Panel4, QStringLiteral("LabelStandartOrdner"));
  v->addWidget(LabelStandartOrdner);
  auto* zeile = new QHBoxLayout;
  Edit1 = new QLineEdit(Panel4);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  BitBtn1 = new QPushButton(QStringLiteral("..."), Panel4);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setToolTip(QStringLiteral("Auswahl eines Ordners mit Netzwerkauswahl"));
  BitBtn1->setFixedWidth(32);
  zeile->addWidget(Edit1, 1);
  zeile->addWidget(BitBtn1);
  v->addLayout(zeile);
  m_ordnerModell = new QFileSystemModel(this);
  // Folders only, since the user picks a directory; files would just fill the tree.
  m_ordnerModell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  m_ordnerModell->setRootPath(QStringLiteral("/"));
  DirectoryListBox1 = new QTreeView(Panel4);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DirectoryListBox1->setModel(m_ordnerModell);
  // Column 0 holds the name; size, type and date are of no use for choosing a folder.
  for (int s = 1; s < m_ordnerModell->columnCount(); ++s) DirectoryListBox1->hideColumn(s);
  DirectoryListBox1->setHeaderHidden(true);
  v->addWidget(DirectoryListBox1, 1);
  DriveComboBox1 = new QComboBox(Panel4);
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  QStringList laufwerke;
  for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
    if (s.isValid() && s.isReady()) laufwerke << s.rootPath();
  // Several volumes can be mounted at the same path, and each path should be offered once.
  laufwerke.removeDuplicates();
  laufwerke.sort();
  DriveComboBox1->addItems(laufwerke);
  v->addWidget(DriveComboBox1);
  m_seiten->addWidget(Panel4);

  // ready
  Panel7 = kopfSeite(m_seiten, QStringLiteral("Panel7"), QStringLiteral("Bereit zum Update"),
                     QStringLiteral("Es sind alle Einstellungen vorgenommen. Das Update kann erfolgen."), v);
  v->addWidget(neuesLabel(QStringLiteral("Um die Programm Installation zu starten, klicken Sie auf ") + QM +
                              QStringLiteral("Update") + QM,
                          Panel7));
  v->addWidget(neuesLabel(QStringLiteral("Aktuelle Einstellungen:"), Panel7));
  Zusammenfassung = new QPlainTextEdit(Panel7);
  Zusammenfassung->setObjectName(QStringLiteral("Zusammenfassung"));
  Zusammenfassung->setReadOnly(true);
  v->addWidget(Zusammenfassung, 1);
  GroupBox1 = new QGroupBox(QStringLiteral("Updatestatus"), Panel7);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* gv = new QVBoxLayout(GroupBox1);
  ProgressBar1 = new QProgressBar(GroupBox1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  gv->addWidget(ProgressBar1);
  // Stays hidden until the installation asks for it through the zeigeStatus hook.
  GroupBox1->hide();
  v->addWidget(GroupBox1);
  m_seiten->addWidget(Panel7);

  // final information
  Panel8 = kopfSeite(m_seiten, QStringLiteral("Panel8"), QStringLiteral("Abschlie\u00dfende Informationen"),
                     QStringLiteral("Bitte lesen Sie die folgenden Informationen, bevor Sie weitermachen!"), v);
  v->addWidget(neuesLabel(QStringLiteral("Wenn Sie alles gelesen haben, fahren Sie mit \"Weiter\" fort."), Panel8));
  v->addWidget(neuesLabel(QStringLiteral("Information"), Panel8));
  RichEdit3 = textFeld(Panel8, QStringLiteral("RichEdit3"));
  v->addWidget(RichEdit3, 1);
  m_seiten->addWidget(Panel8);

  // finished
  Panel9 = bandSeite(m_seiten, QStringLiteral("Panel9"), Label36, v);
  Label36->setObjectName(QStringLiteral("Label36"));
  Label37 = neuesLabel(QString(), Panel9, QStringLiteral("Label37"));
  v->addWidget(Label37);
  v->addStretch(1);
  m_seiten->addWidget(Panel9);

  // button bar
  auto* linie = new QFrame(this);
  linie->setFrameShape(QFrame::HLine);
  linie->setFrameShadow(QFrame::Sunken);
  haupt->addWidget(linie);
  Panel0 = new QWidget(this);
  Panel0->setObjectName(QStringLiteral("Panel0"));
  auto* knoepfe = new QHBoxLayout(Panel0);
  knoepfe->setContentsMargins(12, 8, 12, 10);
  knoepfe->addStretch(1);
  Zurueck = new QPushButton(QStringLiteral("&Zur\u00fcck"), Panel0);
  Zurueck->setObjectName(QStringLiteral("Zurueck"));
  Weiter = new QPushButton(QStringLiteral("&Weiter"), Panel0);
  Weiter->setObjectName(QStringLiteral("Weiter"));
  // Makes the Enter key press this button.
  Weiter->setDefault(true);
  Weiter->setAutoDefault(true);
  Abbrechen = new QPushButton(QStringLiteral("&Abbrechen"), Panel0);
  Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
  knoepfe->addWidget(Zurueck);
  knoepfe->addWidget(Weiter);
  knoepfe->addSpacing(12);
  knoepfe->addWidget(Abbrechen);
  haupt->addWidget(Panel0);
  // The first page has nothing to go back to; ZeigeZustand shows the button on pages that allow
  // it.
  Zurueck->hide();
  Zurueck->setEnabled(false);

  connect(Weiter, &QPushButton::clicked, this, &TUpdate2::WeiterClick);
  connect(Zurueck, &QPushButton::clicked, this, &TUpdate2::ZurueckClick);
  connect(Abbrechen, &QPushButton::clicked, this, &TUpdate2::AbbrechenClick);
  // clicked comes from the user and not from setChecked, so a reset of the choice in ZeigeZustand
  // leaves the Weiter button as the page state set it.
  connect(RadioButtonJa, &QRadioButton::clicked, this, [this] { Weiter->setEnabled(true); });
  connect(RadioButtonNein, &QRadioButton::clicked, this, [this] { Weiter->setEnabled(false); });
  // Connected only after setModel, because that call gives the view its selection model.
  connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TUpdate2::DirectoryListBox1Change);
  // textActivated reports only the user's choice, so SetzeLaufwerk can move the list without
  // starting this. The new current folder then reaches Edit1 through DirectoryListBox1Change.
  connect(DriveComboBox1, &QComboBox::textActivated, this, [this](const QString& wurzel) {
    DirectoryListBox1->setCurrentIndex(m_ordnerModell->index(wurzel));
  });
  connect(BitBtn1, &QPushButton::clicked, this, &TUpdate2::BitBtn1Click);
  connect(m_ordnerModell, &QFileSystemModel::directoryLoaded, this, [this](const QString& geladen) {
    // Tries again when the wanted folder or one above it has arrived: for "/opt/x" that is "/opt"
    // but not "/op", thanks to the added slash. The root needs its own test, since "/" plus a
    // slash would match nothing.
    if (!m_zuZeigen.isEmpty() && (m_zuZeigen == geladen || m_zuZeigen.startsWith(geladen + u'/') || geladen == QStringLiteral("/")))
      ZeigeOrdnerInListe(m_zuZeigen);
  });

  // Comes last because it writes into labels and sets the focus on a button created above.
  FormCreate();
}

TUpdate2::~TUpdate2() = default;

void TUpdate2::FormCreate() {
  setWindowTitle(QStringLiteral("Update - ") + kProgrammTitel);
  Label1->setText(QStringLiteral("Willkommen zum Updateassistenten vom ") + QM + kProgrammTitel + QM);
  Label3->setText(QStringLiteral("Dieses Update installiert f\u00fcr Sie, das Programm-Update ") + QM + kProgrammTitel +
                  QM + QStringLiteral(" auf Ihren Computer"));
  Label36->setText(QStringLiteral("Das Update von ") + QM + kProgrammTitel + QM +
                   QStringLiteral(" ist erfolgreich abgeschlossen."));
  Label37->setText(QStringLiteral("Sie k\u00f6nnen ") + QM + kProgrammTitel + QM +
                   QStringLiteral(" jetzt wieder starten. Klicken Sie auf \"Beenden\", um das Update zu schlie\u00dfen."));
  m_seiten->setCurrentWidget(Panel1);
  // Centres the window: on a free area of 1920 x 1080 at the origin the centre (959, 539) minus
  // the window's own (258, 181) gives (701, 358).
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  Weiter->setFocus();
}

// The parameter type is written with its namespace because this method has the same name. Inside,
// "Seite::" still finds the enum, since functions are ignored in front of "::".
QWidget* TUpdate2::Seite(update::Seite s) const {
  switch (s) {
    case Seite::Willkommen: return Panel1;
    case Seite::Lizenz: return Panel2;
    case Seite::Information: return Panel3;
    case Seite::Ordner: return Panel4;
    case Seite::Bereit: return Panel7;
    case Seite::Abschluss: return Panel8;
    case Seite::Fertig: return Panel9;
  }
  // A value outside the enum falls back to the welcome page.
  return Panel1;
}

void TUpdate2::ZeigeZustand(const SeitenZustand& z) {
  // The click handlers decide by m_seite, so it has to change together with the visible page.
  m_seite = z.seite;
  m_seiten->setCurrentWidget(Seite(z.seite));
  Weiter->setEnabled(z.weiterAn);
  Weiter->setText(z.weiterText);
  Zurueck->setVisible(z.zurueckAn);
  Zurueck->setEnabled(z.zurueckAn);
  Abbrechen->setVisible(z.abbrechenAn);
  Abbrechen->setEnabled(z.abbrechenAn);
  // Checking No also unchecks Yes, as radio buttons with the same parent exclude each other. The
  // user then has to agree again.
  if (z.zustimmungZurueck) RadioButtonNein->setChecked(true);
}

// Leaving a page comes first: a failed check returns before anything changes. Only then is the
// next state fetched and shown, and the new page filled.
void TUpdate2::WeiterClick() {
  switch (m_seite) {
    case Seite::Ordner: {
      // An empty message means the folder is accepted; otherwise the user stays on the page and
      // can correct it.
      const QString meldung = PruefeProgrammOrdner(Edit1->text(), *Dateisystem);
      if (!meldung.isEmpty()) {
        frageBox(meldung);
        return;
      }
      break;
    }
    case Seite::Bereit:
      // The installation lets messages through while it runs, so the buttons are switched off to
      // keep a second step from starting. ZeigeZustand sets them anew for the following page.
      Weiter->setEnabled(false);
      Zurueck->setEnabled(false);
      Abbrechen->setEnabled(false);
      if (!InstallFiles()) {
        // Has to be set before close(), which otherwise asks whether to cancel.
        m_schliessen = true;
        close();
        return;
      }
      break;
    case Seite::Fertig:
      m_schliessen = true;
      close();
      return;
    default:
      break;
  }
  const auto z = NachWeiter(m_seite);
  // Without a following state the click does nothing.
  if (!z) return;
  ZeigeZustand(*z);
  switch (z->seite) {
    case Seite::Lizenz: LadeLizensDatei(); break;
    case Seite::Information: LadeText(RichEdit2, kInstallText); break;
    case Seite::Ordner: OrdnerVorschlag(); break;
    case Seite::Bereit: SezteZusammenfassung(); break;
    case Seite::Abschluss: LadeText(RichEdit3, kLiesmichText); break;
    // From here on the window can also be closed by its title bar without the question, as the
    // update is finished.
    case Seite::Fertig: m_schliessen = true; break;
    case Seite::Willkommen: break;
  }
  // LadeLizensDatei may have closed the window, and then there is no focus to set. On the finished
  // page m_schliessen is set too, but the window is still visible and goes on.
  if (!isVisible() && m_schliessen) return;
  switch (z->fokus) {
    case SeitenZustand::Fokus::Weiter: Weiter->setFocus(); break;
    case SeitenZustand::Fokus::Zurueck: Zurueck->setFocus(); break;
    // Focus in the text lets the user scroll it with the keyboard at once.
    case SeitenZustand::Fokus::Text:
      if (z->seite == Seite::Lizenz) RichEdit1->setFocus();
      else if (z->seite == Seite::Information) RichEdit2->setFocus();
      else RichEdit3->setFocus();
      break;
  }
}

void TUpdate2::ZurueckClick() {
  const auto z = NachZurueck(m_seite);
  if (!z) return;
  // The page shown again keeps its content; a folder entered earlier is still in Edit1, because
  // OrdnerVorschlag runs only on the way forward.
  ZeigeZustand(*z);
  if (z->fokus == SeitenZustand::Fokus::Zurueck) Zurueck->setFocus();
  else Weiter->setFocus();
}

// The question whether to cancel comes from closeEvent, the same as for the title bar's close
// button.
void TUpdate2::AbbrechenClick() { close(); }

void TUpdate2::closeEvent(QCloseEvent* e) {
  // Tested first, so during an installation even a close with m_schliessen set is refused and the
  // window outlives the running call.
  if (m_installiert) {
    e->ignore();
    return;
  }
  if (!m_schliessen) {
    Nachricht n;
    n.text = FrageAbbrechen();
    n.typ = dlg::Typ::Bestaetigung;
    n.knoepfe = dlg::Ja | dlg::Nein;
    // Anything other than Yes, including a dialog closed without an answer, keeps the wizard open.
    if (dialoge().zeige(n) != dlg::Ja) {
      e->ignore();
      return;
    }
  }
  e->accept();
}

void TUpdate2::LadeLizensDatei() {
  const QString pfad = QDir(m_wizardOrdner).filePath(kUpdateOrdner + u'/' + kLizenzText);
  QString fehler;
  // Missing and unreadable end the same way: without the agreement text nobody can agree, so after
  // the message the wizard closes without asking. The reason in fehler is not shown.
  if (Dateisystem->istDatei(pfad) && LadeRtfDokument(pfad, *RichEdit1->document(), fehler)) return;
  frageBox(MeldungLizenzFehlt());
  m_schliessen = true;
  close();
}

// Unlike the licence, these texts may be missing: the error is shown with path and reason, the
// field stays empty and the wizard can go on.
void TUpdate2::LadeText(QTextEdit* ziel, const QString& name) {
  ziel->clear();
  const QString pfad = QDir(m_wizardOrdner).filePath(kUpdateOrdner + u'/' + name);
  QString fehler;
  if (LadeRtfDokument(pfad, *ziel->document(), fehler)) return;
  Nachricht n;
  n.text = QStringLiteral("Die Datei ") + QM + QDir::toNativeSeparators(pfad) + QM +
           QStringLiteral(" kann nicht ge\u00f6ffnet werden. ") + fehler;
  n.typ = dlg::Typ::Fehler;
  dialoge().zeige(n);
}

void TUpdate2::OrdnerVorschlag() {
  LabelStandartOrdner->setText(QStringLiteral("Der Standard Pfad ist : ") + kStandardOrdner);
  // The suggestion is written into all three places by hand, since setting Edit1 moves neither the
  // drive list nor the tree.
  const QString ordner = VorgeschlagenerOrdner(KonfigOrdner, *Dateisystem);
  Edit1->setText(ordner);
  SetzeLaufwerk(ordner);
  ZeigeOrdnerInListe(ordner);
}

void TUpdate2::SetzeLaufwerk(const QString& ordner) {
  // The "drive" of a folder is the mount point it lies on.
  int beste = -1;
  qsizetype laenge = -1;
  for (int i = 0; i < DriveComboBox1->count(); ++i) {
    const QString w = DriveComboBox1->itemText(i);
    // The longest fitting mount point wins: for "/home/a" both "/" and "/home" fit, and "/home" is
    // taken with length 5 over 1. The added slash keeps "/homes" from counting as part of "/home".
    const bool passt = w == QStringLiteral("/") || ordner == w || ordner.startsWith(w + u'/');
    if (passt && w.size() > laenge) {
      beste = i;
      laenge = w.size();
    }
  }
  // With no fitting entry the list keeps its selection.
  if (beste >= 0) DriveComboBox1->setCurrentIndex(beste);
}

void TUpdate2::ZeigeOrdnerInListe(const QString& ordner) {
  // Shows the folder without taking it back into the field; the model reads
  // folders in the background, so this is repeated as they arrive.
  m_zuZeigen = ordner;
  const QModelIndex i = m_ordnerModell->index(ordner);
  // The model does not know the folder yet; m_zuZeigen keeps the wish, and the directoryLoaded
  // handler calls here again.
  if (!i.isValid()) return;
  // Without the block, setCurrentIndex would call DirectoryListBox1Change, which clears m_zuZeigen
  // and writes the folder back into Edit1.
  const QSignalBlocker sperre(DirectoryListBox1->selectionModel());
  DirectoryListBox1->setCurrentIndex(i);
  DirectoryListBox1->scrollTo(i);
}

void TUpdate2::DirectoryListBox1Change() {
  // The user has chosen a folder, so one still waiting to be shown must not pull the selection
  // away when its data arrive.
  m_zuZeigen.clear();
  const QString ordner = m_ordnerModell->filePath(DirectoryListBox1->currentIndex());
  if (ordner.isEmpty()) return;
  Edit1->setText(ordner);
  SetzeLaufwerk(ordner);
}

void TUpdate2::BitBtn1Click() {
  // Goes in as the current path and comes back as the chosen one; on cancel or an empty choice
  // everything stays as it was.
  QString ordner = Edit1->text();
  if (dialoge().waehleVerzeichnis(QStringLiteral("Verzeichnis ausw\u00e4hlen"), ordner) && !ordner.isEmpty()) {
    Edit1->setText(ordner);
    SetzeLaufwerk(ordner);
    ZeigeOrdnerInListe(ordner);
  }
}

// The function needs "update::" because the text field, a member of the same name, hides it.
void TUpdate2::SezteZusammenfassung() { Zusammenfassung->setPlainText(update::Zusammenfassung(Edit1->text()).join(u'\n')); }

bool TUpdate2::InstallFiles() {
  InstallationsHaken haken;
  haken.zeigeStatus = [this](bool an) { GroupBox1->setVisible(an); };
  // The hook gets steps, not totals, and the bar stops at its end: 95 plus 10 gives 100.
  haken.fortschritt = [this](int n) { ProgressBar1->setValue(qMin(100, ProgressBar1->value() + n)); };
  // Repaints and timers run while mouse and keyboard input stays queued, so the window keeps
  // drawing without taking clicks.
  haken.verarbeite = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  ProgressBar1->setValue(0);
  m_installiert = true;
  // The leading "::" picks the free function; the bare name would find this method. The hooks
  // capture this, which stays alive because closeEvent refuses to close while m_installiert is
  // set.
  const bool ok = ::InstallFiles(Edit1->text(), m_wizardOrdner, haken, *Dateisystem);
  // Must be reset before returning, because after a failure WeiterClick calls close(), which
  // closeEvent would otherwise ignore.
  m_installiert = false;
  return ok;
}
