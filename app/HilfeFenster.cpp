/*
 * Finds the help folder, maps a topic number to an HTML page and shows that page in a window of
 * its own. ZeigeThema takes the page from HilfeSeite and falls back to the contents page, both for
 * numbers without an entry and for pages absent from the folder. Folder and file name are joined
 * without adding a separator, so the folder has to end with one. The browser keeps the history,
 * and its signals drive the back and forward buttons.
 */
#include "app/HilfeFenster.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Several numbers may share a page; a number listed twice would give the page of its first row.
struct Thema {
  int kontext;
  const char* seite;
};

// Topic numbers of the windows, tabs and dialogs and the page that explains them.
const Thema kThemen[] = {
    {6100, "senden.html"},
    {6200, "empfangen.html"},
    {6300, "hauptfenster.html"},
    {6500, "empfang-sichern.html"},
    {6550, "bemerkungen-suchen.html"},
    {6650, "terminal.html"},
    {6700, "farben-listen.html"},
    {6750, "lsv2-manager.html"},
    {6760, "kermit-manager.html"},
    {6800, "bearbeiten.html"},
    {6802, "bearbeiten.html"},
    {6850, "vergleichen.html"},
    {6851, "vergleichen.html"},
    {6852, "vergleichen.html"},
    {6853, "vergleichen.html"},
    {6854, "vergleichen.html"},
    {6855, "vergleichen.html"},
    {6900, "funktionen.html"},
    {6902, "satzeingabe.html"},
    {6950, "funktionen.html"},
    {7100, "einstellungen.html"},
    {7110, "einstellungen-schnittstelle.html"},
    {7111, "einstellungen-schnittstelle.html"},
    {7112, "einstellungen-tcpip.html"},
    {7118, "einstellungen.html"},
    {7120, "einstellungen-protokoll.html"},
    {7130, "einstellungen-uebertragung.html"},
    {7140, "einstellungen-daten.html"},
    {7145, "einstellungen-dnc-remote.html"},
    {7150, "einstellungen-auto.html"},
    {7151, "einstellungen-uebertragung.html"},
    {7152, "einstellungen-multitask.html"},
    {7153, "einstellungen-sonstiges.html"},
    {8420, "logfile.html"},
    {8425, "fehlermeldungen.html"},
    {5310, "dokumente.html"},
    {5320, "dokumente.html"},
    {5420, "dokumente.html"},
    {5520, "dokumente.html"},
    {5620, "dokumente.html"},
    {5720, "dokumente.html"},
    {5811, "bildansicht.html"},
    {5910, "druck.html"},
    {5911, "druck.html"},
    {5950, "dxf.html"},
    {6960, "rechner.html"},
    {9900, "rechner.html"},
};
} // namespace

// The program folder wins over the supplied one. A folder counts only if it holds the contents
// page, which the window relies on as its last resort. An empty name is skipped, since the file
// would otherwise be looked for in the working directory; an empty result means neither folder
// fits.
QString HilfeOrdnerFinden(const QString& programmOrdner, const QString& mitgeliefert) {
  for (const QString& ordner : {programmOrdner, mitgeliefert})
    if (!ordner.isEmpty() && QFileInfo::exists(ordner + QLatin1String(kHilfeInhalt))) return ordner;
  return {};
}

// Topic 9950 becomes 9900 and leads to "rechner.html"; 10000 lies outside the range, has no entry
// and gives the contents page.
QString HilfeSeite(int kontext) {
  // The calculator's topics, one for each of its keys and areas.
  if (kontext > 9900 && kontext <= 9999) kontext = 9900;
  for (const Thema& t : kThemen)
    if (t.kontext == kontext) return QString::fromLatin1(t.seite);
  return QString::fromLatin1(kHilfeInhalt);
}

// Qt::Window makes this a separate window even with a parent, which still owns and deletes it.
THilfeFenster::THilfeFenster(const QString& ordner, QWidget* parent) : QWidget(parent, Qt::Window), m_ordner(ordner) {
  setObjectName(QStringLiteral("HilfeFenster"));
  setWindowTitle(QStringLiteral("Millora Hilfe"));
  // Closing only hides the window, so ZeigeThema can show the same object again with its history
  // intact.
  setAttribute(Qt::WA_DeleteOnClose, false);
  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  // Lets relative names inside the pages, such as images, be found in the help folder.
  Browser->setSearchPaths({ordner});
  // Links to other pages stay in the window; addresses outside go to the desktop's browser.
  Browser->setOpenLinks(true);
  Browser->setOpenExternalLinks(true);
  BitBtnInhalt = new QPushButton(QStringLiteral("&Inhalt"), this);
  BitBtnInhalt->setObjectName(QStringLiteral("BitBtnInhalt"));
  BitBtnZurueck = new QPushButton(QStringLiteral("&Zur\u00fcck"), this);
  BitBtnZurueck->setObjectName(QStringLiteral("BitBtnZurueck"));
  BitBtnVor = new QPushButton(QStringLiteral("&Vor"), this);
  BitBtnVor->setObjectName(QStringLiteral("BitBtnVor"));
  BitBtnSchliessen = new QPushButton(QStringLiteral("&Schlie\u00dfen"), this);
  BitBtnSchliessen->setObjectName(QStringLiteral("BitBtnSchliessen"));
  // The history is empty at first, and the signals connected below report only later changes, so
  // the starting state is set by hand.
  BitBtnZurueck->setEnabled(false);
  BitBtnVor->setEnabled(false);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addWidget(BitBtnInhalt);
  knoepfe->addWidget(BitBtnZurueck);
  knoepfe->addWidget(BitBtnVor);
  // The stretch pushes the close button to the right edge.
  knoepfe->addStretch();
  knoepfe->addWidget(BitBtnSchliessen);
  auto* l = new QVBoxLayout(this);
  l->addLayout(knoepfe);
  l->addWidget(Browser, 1);
  connect(BitBtnInhalt, &QPushButton::clicked, this, [this] {
    Browser->setSource(QUrl::fromLocalFile(m_ordner + QString::fromLatin1(kHilfeInhalt)));
  });
  connect(BitBtnZurueck, &QPushButton::clicked, Browser, &QTextBrowser::backward);
  connect(BitBtnVor, &QPushButton::clicked, Browser, &QTextBrowser::forward);
  connect(BitBtnSchliessen, &QPushButton::clicked, this, &QWidget::close);
  connect(Browser, &QTextBrowser::backwardAvailable, BitBtnZurueck, &QWidget::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, BitBtnVor, &QWidget::setEnabled);
  resize(760, 600);
}

void THilfeFenster::ZeigeThema(int kontext) {
  QString datei = m_ordner + HilfeSeite(kontext);
  // Keeps a page that is in the table but not in the folder from leaving the browser with nothing
  // to load.
  if (!QFileInfo::exists(datei)) datei = m_ordner + QString::fromLatin1(kHilfeInhalt);
  Browser->setSource(QUrl::fromLocalFile(datei));
  // show() alone would leave a minimized window minimized. Calling showNormal() every time would
  // instead shrink a maximized one.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// Gives the bare file name, without folder or anchor, and an empty text before a page has been
// loaded. It follows links the user has clicked, so it can differ from the topic last asked for.
QString THilfeFenster::GezeigteSeite() const { return QFileInfo(Browser->source().toLocalFile()).fileName(); }
