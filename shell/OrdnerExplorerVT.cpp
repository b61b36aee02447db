#include "shell/OrdnerExplorerVT.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPainter>
#include <QStorageInfo>
#include <QStyle>

#include "common/ShellNotify.h"
#include "platform/MemIniFile.h"

namespace {

struct TZeilenNode : TNodeDaten {
  int zeile = 0;
};

// The drives of "Computer" and the three folders of the root.
class TVirtuelleQuelle final : public TOrdnerQuelle {
public:
  explicit TVirtuelleQuelle(bool computer) : m_computer(computer) {}
  TOrdnerArt Art() const override { return m_computer ? TOrdnerArt::Computer : TOrdnerArt::Wurzel; }
  QString Pfad() const override { return {}; }
  QString Detail(const TShellItem& item, int c) const override {
    if (!m_computer || item.Typ >= 3) return {};
    if (c == 0) return item.DisplayName;
    if (c == 1) return QStringLiteral("Laufwerk");
    if ((c != 2 && c != 3) || item.Pfad.isEmpty()) return {};
    const QStorageInfo info(item.Pfad);
    TShellItem groesse;
    groesse.Size = c == 2 ? info.bytesTotal() : info.bytesAvailable();
    return SizeToStr(groesse);
  }
  void Aufzaehlen(const TOrdnerSpalten& spalten, const TOrdnerFilter&,
                  const std::function<bool(TShellItem&&)>& je) override {
    const auto zeile = [&](const QString& name, const QString& pfad, const QString& typ) {
      TShellItem item;
      item.DisplayName = name;
      item.Pfad = pfad.isEmpty() || pfad.endsWith(u'/') ? pfad : pfad + u'/';
      item.Typ = 1;
      item.Attr = saOrdner | saDateisystem;
      item.IconKey = QStringLiteral("inode/directory");
      item.ShellData = QStringList(spalten.Anzahl(), QString());
      item.ShellData[0] = name;
      const int typSpalte = m_computer ? spalten.SpalteFuerDetail(1) : 2;
      if (typSpalte >= 0) item.ShellData[typSpalte] = typ;
      if (m_computer && !pfad.isEmpty()) {
        const QStorageInfo info(pfad);
        const int gesamt = spalten.SpalteFuerDetail(2), frei = spalten.SpalteFuerDetail(3);
        TShellItem groesse;
        if (gesamt >= 0) {
          groesse.Size = info.bytesTotal();
          item.ShellData[gesamt] = SizeToStr(groesse);
        }
        if (frei >= 0) {
          groesse.Size = info.bytesAvailable();
          item.ShellData[frei] = SizeToStr(groesse);
        }
      }
      return je(std::move(item));
    };
    if (m_computer) {
      for (const ShellLaufwerk& l : ShellLaufwerke())
        if (!zeile(l.anzeige, l.mountPunkt, QStringLiteral("Laufwerk"))) return;
      return;
    }
    if (!zeile(QStringLiteral("Persönlicher Ordner"), QDir::homePath(), QStringLiteral("Ordner"))) return;
    const QString schreibtisch = ShellPfad::Wurzel().DateiPfad();
    if (schreibtisch != QDir::homePath() && !zeile(QStringLiteral("Schreibtisch"), schreibtisch, QStringLiteral("Ordner")))
      return;
    zeile(QStringLiteral("Computer"), QString(), QStringLiteral("Computer"));
  }

private:
  bool m_computer;
};

}  // namespace

// The header paints the titles the list gives (they change per folder and while reading).
class TOrdnerExplorerVT::TKopf final : public QHeaderView {
public:
  TKopf(TOrdnerExplorerVT* liste) : QHeaderView(Qt::Horizontal, liste), m_liste(liste) {
    setSectionsMovable(true);
    setSectionsClickable(true);
  }

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logisch) const override {
    if (!rect.isValid()) return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logisch;
    const TOrdnerSpalten& s = m_liste->Leser.Spalten;
    option.text = logisch == 0 ? m_liste->Leser.Spalte0Titel
                               : (logisch < s.Anzahl() ? s.Spalten[size_t(logisch)].Titel : QString());
    option.textAlignment = logisch < s.Anzahl() ? (s.Spalten[size_t(logisch)].Ausrichtung | Qt::AlignVCenter)
                                                : Qt::AlignLeft | Qt::AlignVCenter;
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
  }

private:
  TOrdnerExplorerVT* m_liste;
};

TOrdnerExplorerVT::TOrdnerExplorerVT(QWidget* parent) : TVirtualStringTree(parent), Leser(QString()) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_kopf = new TKopf(this);
  setHeader(m_kopf);
  for (const TSpalte& s : Leser.Spalten.Spalten) AddColumn(s.Titel, s.Breite);
  Leser.ZeilenGeaendert = [this] { ZeilenUebernehmen(); };
  // The reading thread asks for Esc through these flags, never through the window.
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState zustand) {
    Leser.Esc->anwendungAktiv = zustand == Qt::ApplicationActive;
  });
  Leser.HatFokus = [this] { return hasFocus(); };
  Leser.SetzeSanduhr = [this](bool an) {
    if (an) setCursor(Qt::WaitCursor);
    else unsetCursor();
  };
  Leser.UmbenennenStarten = [this](int zeile) {
    TVirtualNode* node = GetFirst();
    for (int i = 0; node && i < zeile; ++i) node = GetNextSibling(node);
    if (!node) return;
    SetFocusedNode(node);
    EditNode(node, 0);
  };
  OnGetText = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, TTextArt, QString& text) {
    const TShellItem* item = Item(node);
    if (!item) return;
    if (spalte == 0) text = item->DisplayName;
    else if (spalte == 7) text = item->Pfad;
    else if (spalte < item->ShellData.size()) text = item->ShellData[spalte];
  };
  OnGetImage = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, TBildArt) -> QIcon {
    const TShellItem* item = Item(node);
    return item && spalte == 0 ? Symbol(*item) : QIcon();
  };
  OnPaintText = [this](TVirtualStringTree*, TVirtualNode* node, int spalte, QColor& farbe, QFont&) {
    const TShellItem* item = Item(node);
    if (!item || spalte != 0 || Selected(node) || item->ShellData.size() < 5 || item->ShellData[4].isEmpty()) return;
    const QString& attr = item->ShellData[4];
    if (attr.contains(u'R')) farbe = QColor(0x80, 0, 0);  // maroon
    if (attr.contains(u'H')) farbe = palette().color(QPalette::Disabled, QPalette::Text);
    if (attr.contains(u'S')) farbe = palette().color(QPalette::Highlight);
    if (attr.contains(u'E')) farbe = QColor(0, 0x80, 0);
  };
  OnGetHint = [this](TVirtualStringTree*, TVirtualNode* node, int, QString& hinweis) {
    const TShellItem* item = Item(node);
    if (!item || item->Typ >= 3 || item->ShellData.size() < 4) return;
    // Type, size and date in place of the shell's info tip.
    hinweis = QStringLiteral("Typ: ") + item->ShellData[2];
    if (item->Typ == 0) hinweis += QStringLiteral("\nGröße: ") + SizeToStr(*item);
    hinweis += QStringLiteral("\nGeändert am: ") + item->ShellData[3];
  };
}

TOrdnerExplorerVT::~TOrdnerExplorerVT() { Leser.StoppThreads(); }

bool TOrdnerExplorerVT::eventFilter(QObject* objekt, QEvent* ereignis) {
  if ((ereignis->type() == QEvent::KeyPress || ereignis->type() == QEvent::KeyRelease) &&
      static_cast<QKeyEvent*>(ereignis)->key() == Qt::Key_Escape && !static_cast<QKeyEvent*>(ereignis)->isAutoRepeat())
    Leser.Esc->escGedrueckt = ereignis->type() == QEvent::KeyPress;
  return TVirtualStringTree::eventFilter(objekt, ereignis);
}

TShellItem* TOrdnerExplorerVT::Item(const TVirtualNode* node) {
  const auto* daten = GetNodeData<TZeilenNode>(node);
  if (!daten || daten->zeile < 0 || daten->zeile >= Leser.Zeilen.Anzahl()) return nullptr;
  return &Leser.Zeilen.zeilen[size_t(daten->zeile)].item;
}

QIcon TOrdnerExplorerVT::Symbol(const TShellItem& item) {
  if (item.Typ == 3) return style()->standardIcon(QStyle::SP_FileDialogBack);
  if (item.Typ == 4) return style()->standardIcon(QStyle::SP_FileDialogToParent);
  const QString schluessel = item.IconKey.isEmpty() ? QStringLiteral("application/octet-stream") : item.IconKey;
  auto it = m_symbole.constFind(schluessel);
  if (it != m_symbole.constEnd()) return *it;
  static QMimeDatabase datenbank;
  const QMimeType typ = datenbank.mimeTypeForName(schluessel);
  QIcon symbol = QIcon::fromTheme(typ.iconName(), QIcon::fromTheme(typ.genericIconName()));
  if (symbol.isNull())
    symbol = style()->standardIcon(item.Typ == 1 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
  m_symbole.insert(schluessel, symbol);
  return symbol;
}

void TOrdnerExplorerVT::AuswahlMerken() {
  const std::vector<TVirtualNode*> auswahl = GetSortedSelection();
  for (TOrdnerZeile& z : Leser.Zeilen.zeilen) z.selected = false;
  for (TVirtualNode* n : auswahl)
    if (const auto* d = GetNodeData<TZeilenNode>(n); d && d->zeile < Leser.Zeilen.Anzahl())
      Leser.Zeilen.zeilen[size_t(d->zeile)].selected = true;
  const auto* f = GetNodeData<TZeilenNode>(FocusedNode());
  if (f) Leser.Zeilen.fokus = f->zeile;
}

void TOrdnerExplorerVT::ZeilenUebernehmen() {
  KopfAnwenden();
  BeginUpdate();
  Clear();
  TVirtualNode* fokus = nullptr;
  for (int i = 0; i < Leser.Zeilen.Anzahl(); ++i) {
    auto daten = std::make_unique<TZeilenNode>();
    daten->zeile = i;
    TVirtualNode* node = AddChild(nullptr, std::move(daten));
    if (Leser.Zeilen.zeilen[size_t(i)].selected) SetSelected(node, true);
    if (i == Leser.Zeilen.fokus) fokus = node;
  }
  EndUpdate();
  if (fokus) SetFocusedNode(fokus);
  viewport()->update();
  m_kopf->viewport()->update();
}

void TOrdnerExplorerVT::KopfAnwenden() {
  TOrdnerSpalten& s = Leser.Spalten;
  while (ColumnCount() < s.Anzahl()) AddColumn(s.Spalten[size_t(ColumnCount())].Titel, s.Spalten[size_t(ColumnCount())].Breite);
  for (int i = 0; i < s.Anzahl(); ++i) {
    header()->setSectionHidden(i, !s.Spalten[size_t(i)].Sichtbar);
    SetColumnAlignment(i, s.Spalten[size_t(i)].Ausrichtung);
    const int sichtbar = header()->visualIndex(i);
    if (sichtbar != s.Spalten[size_t(i)].Position && s.Spalten[size_t(i)].Position < s.Anzahl())
      header()->moveSection(sichtbar, s.Spalten[size_t(i)].Position);
  }
}

void TOrdnerExplorerVT::SetCreateData() {
  Leser.Log.SetzeName(objectName());
  Leser.setObjectName(objectName());
  Leser.Spalten.SetCreateData(ProgIni, objectName());
  for (int i = 0; i < Leser.Spalten.Anzahl(); ++i) {
    if (i >= ColumnCount()) AddColumn(Leser.Spalten.Spalten[size_t(i)].Titel, Leser.Spalten.Spalten[size_t(i)].Breite);
    else setColumnWidth(i, Leser.Spalten.Spalten[size_t(i)].Breite);
  }
  KopfAnwenden();
  LeseFilterUndEinstellungen();
}

bool TOrdnerExplorerVT::SetPathFromAbsID(const ShellPfad& ordner) {
  AuswahlMerken();
  if (ordner.IstNil()) {
    ClearOrdnerExplorer();
    return false;
  }
  m_ordner = ordner;
  std::shared_ptr<TOrdnerQuelle> quelle;
  if (ordner.IstWurzel()) quelle = std::make_shared<TVirtuelleQuelle>(false);
  else if (ordner.Anzahl() == 1 && ordner.Letztes().art == ShellElement::Art::Computer)
    quelle = std::make_shared<TVirtuelleQuelle>(true);
  else quelle = std::make_shared<TDateiordnerQuelle>(ordner.DateiPfad());
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(true);
  Leser.StoppThreads();
  if (SetSaveCursorGlobal) SetSaveCursorGlobal(false);
  Leser.PopulateIDList(quelle);
  return true;
}

bool TOrdnerExplorerVT::SetPathFromName(const QString& pfad) {
  const ShellPfad liste = ShellPfadVonName(pfad);
  if (liste.IstNil()) return false;
  return SetPathFromAbsID(liste);
}

void TOrdnerExplorerVT::ClearOrdnerExplorer() { Leser.Leeren(); }

bool TOrdnerExplorerVT::SetzeFocusDatei(const QString& name) {
  for (TVirtualNode* node = GetFirst(); node; node = GetNextSibling(node)) {
    const TShellItem* item = Item(node);
    if (!item || item->DisplayName.compare(name, Qt::CaseInsensitive) != 0) continue;
    ClearSelection();
    SetFocusedNode(node);
    SetSelected(node, true);
    ScrollIntoView(node, true);
    return true;
  }
  return false;
}

void TOrdnerExplorerVT::MemoryFree() {
  if (Leser.ShellNotify1()) Leser.ShellNotify1()->SetActive(false);
  Leser.StoppThreads();
  m_symbole.clear();
}

void TOrdnerExplorerVT::SichereFilterUndEinstellungen(int welche) {
  if (!ProgIni) return;
  const QString sek = objectName();
  if (welche == 0 || welche == 1) {
    ProgIni->WriteBool(sek, QStringLiteral("OrdnerObenListenVT"), Leser.OrdnerObenListenVT);
    ProgIni->WriteInteger(sek, QStringLiteral("OrdnerUndDateienListenVT"), Leser.Filter.OrdnerUndDateienListenVT);
  }
  if (welche == 0 || welche == 2) {
    ProgIni->WriteBool(sek, QStringLiteral("DateiTypFilter"), Leser.Filter.DateiTypFilter);
    QString flags;
    for (int i = 1; i <= 9; ++i) flags += DateiTypFilterAngewaehlt[i] ? u'J' : u'N';
    ProgIni->WriteString(sek, QStringLiteral("DateiTypFilterAngewaehlt"), flags);
    ProgIni->WriteString(sek, QStringLiteral("VTFilterEditAngegebeneDateien"), VTFilterEditAngegebeneDateien);
  }
}

void TOrdnerExplorerVT::LeseFilterUndEinstellungen() {
  if (!ProgIni) return;
  const QString sek = objectName();
  Leser.OrdnerObenListenVT = ProgIni->ReadBool(sek, QStringLiteral("OrdnerObenListenVT"), Leser.OrdnerObenListenVT);
  Leser.Filter.OrdnerUndDateienListenVT =
      ProgIni->ReadInteger(sek, QStringLiteral("OrdnerUndDateienListenVT"), Leser.Filter.OrdnerUndDateienListenVT);
  Leser.Filter.DateiTypFilter = ProgIni->ReadBool(sek, QStringLiteral("DateiTypFilter"), Leser.Filter.DateiTypFilter);
  const QString flags = ProgIni->ReadString(sek, QStringLiteral("DateiTypFilterAngewaehlt"), QStringLiteral("JNNNNNNNN"));
  for (int i = 1; i <= 9 && i <= flags.size(); ++i) DateiTypFilterAngewaehlt[i] = flags[i - 1] == u'J';
  VTFilterEditAngegebeneDateien =
      ProgIni->ReadString(sek, QStringLiteral("VTFilterEditAngegebeneDateien"), VTFilterEditAngegebeneDateien);
}
