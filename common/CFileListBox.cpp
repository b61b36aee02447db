#include "common/CFileListBox.h"

#include "common/Mil_VAR.h"
#include "platform/DelphiDatum.h"
#include "platform/OrdnerLesen.h"
#include "platform/ThreadEnde.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <sys/stat.h>

namespace {

enum Rolle {
  kRolleHatDaten = Qt::UserRole + 1,  // the entry carries a date-and-size record
  kRolleDatum,
  kRolleGroesse,
};

constexpr int kTextAbstand = 2;         // pixels left of the entry text
constexpr int kDatumRechts = 75;        // right edge of the date column, from the item's right edge
constexpr int kGroesseRechts = 4;       // right edge of the size column
constexpr int kPlatzFuerDatum = 180;    // the date shows when the name leaves this much room
constexpr int kGlyphAbstand = 6;
constexpr int kSpaltenAbstand = 8;      // between the date and the size column
constexpr int kFortschrittAbMs = 1000;  // a read that lasts longer shows its progress
constexpr int kFortschrittTaktMs = 200;

class ErweitertDelegate final : public QStyledItemDelegate {
public:
  explicit ErweitertDelegate(TCFileListBox* liste) : QStyledItemDelegate(liste), m_liste(liste) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    const QIcon glyph = opt.icon;
    opt.text.clear();
    opt.icon = QIcon();
    const QWidget* w = opt.widget;
    QStyle* stil = w ? w->style() : QApplication::style();
    stil->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);  // background and selection

    const bool ausgewaehlt = opt.state & QStyle::State_Selected;
    const QColor schrift = ausgewaehlt ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    const QRect r = opt.rect;
    const int rechts = r.left() + r.width();
    p->save();
    p->setFont(opt.font);
    int x = kTextAbstand;
    if (m_liste->Erweitert() && index.data(kRolleHatDaten).toBool()) {
      try {
        p->setPen(ausgewaehlt ? schrift : QColor(Qt::gray));
        const QFontMetrics fm(opt.font);
        const QString groesse = u' ' + index.data(kRolleGroesse).toString() + QStringLiteral(" Byte");
        // The date column ends 75 pixels from the right, or further left when the
        // size text of this font needs more room.
        const int datumRechts = std::max(kDatumRechts, kGroesseRechts + fm.horizontalAdvance(groesse) + kSpaltenAbstand);
        if (fm.horizontalAdvance(text) + kPlatzFuerDatum < rechts)
          p->drawText(QRect(r.left(), r.top(), rechts - datumRechts - r.left(), r.height()),
                      Qt::AlignRight | Qt::AlignVCenter, index.data(kRolleDatum).toString());
        p->drawText(QRect(r.left(), r.top(), rechts - kGroesseRechts - r.left(), r.height()),
                    Qt::AlignRight | Qt::AlignVCenter, groesse);
      } catch (...) {
        // a column that cannot be drawn stays empty
      }
      p->setPen(schrift);
      p->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                  text + u' ');
    } else {
      if (!glyph.isNull()) {
        const int seite = std::min(16, r.height());
        glyph.paint(p, QRect(r.left() + kTextAbstand, r.top() + (r.height() - seite) / 2, seite, seite));
        x = seite + kGlyphAbstand;
      }
      p->setPen(schrift);
      p->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    p->restore();
  }

private:
  TCFileListBox* m_liste;
};

// The attributes of a folder entry, in the flags of TFileTypeFlag, from its
// metadata (links followed; an entry that cannot be read counts as a system one).
unsigned attributeVon(const char* name, const struct stat* st) {
  unsigned a = 0;
  if (name[0] == '.') a |= ftHidden;
  if (st && S_ISDIR(st->st_mode)) a |= ftDirectory;
  else if (st && S_ISREG(st->st_mode)) a |= ftArchive;
  else a |= ftSystem;
  if (!st || !(st->st_mode & S_IWUSR)) a |= ftReadOnly;  // the file's mode, as an attribute is
  return a;
}

bool istProgramm(const QString& name) {
  static const QStringList endungen{QStringLiteral(".exe"), QStringLiteral(".com"), QStringLiteral(".bat"),
                                    QStringLiteral(".pif")};
  for (const QString& e : endungen)
    if (name.endsWith(e, Qt::CaseInsensitive)) return true;
  return false;
}

int vorzeichen(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// A sort given up because its thread was asked to stop.
struct SortAbgebrochen {};

// The collation keys of the names without case, made once per sort.
std::vector<QCollatorSortKey> namensSchluessel(const TDateiListe& liste) {
  const QCollator sammler;
  std::vector<QCollatorSortKey> schluessel;
  schluessel.reserve(liste.size());
  for (const TDateiListenEintrag& e : liste) schluessel.push_back(sammler.sortKey(e.text.toCaseFolded()));
  return schluessel;
}

// Dates and sizes: an empty value comes first, equal values go by name without case.
int vergleicheWert(int nameVergleich, bool hx, bool hy, qint64 wx, qint64 wy) {
  if (!hx && !hy) return nameVergleich;
  if (!hx) return -1;
  if (!hy) return 1;
  if (wx == wy) return nameVergleich;
  return wy < wx ? 1 : -1;
}

int vergleiche(const TDateiListenEintrag& x, const TDateiListenEintrag& y, int typ,
               const std::function<int()>& nameVergleich) {
  switch (typ) {
  case 1: return x.text.compare(y.text);
  case 2: return y.text.compare(x.text);
  case 3: return vergleicheWert(nameVergleich(), x.hatDatum, y.hatDatum, x.sekunden, y.sekunden);
  case 4: return -vergleicheWert(nameVergleich(), x.hatDatum, y.hatDatum, x.sekunden, y.sekunden);
  case 5: return vergleicheWert(nameVergleich(), x.hatGroesse, y.hatGroesse, x.groesse, y.groesse);
  case 6: return -vergleicheWert(nameVergleich(), x.hatGroesse, y.hatGroesse, x.groesse, y.groesse);
  default: return 0;
  }
}

void sortiere(TDateiListe& liste, int typ, bool erstNachNamen) {
  if (liste.size() < 2 || (typ <= 0 && !erstNachNamen)) return;
  // Name, date and size orders break ties by the name without case.
  const bool schluesselNoetig = erstNachNamen || typ >= 3;
  std::vector<QCollatorSortKey> schluessel = schluesselNoetig ? namensSchluessel(liste) : std::vector<QCollatorSortKey>{};
  const auto name = [&](size_t a, size_t b) { return vorzeichen(schluessel[a].compare(schluessel[b])); };
  // The list keeps itself sorted by name, as a sorted list box does; a sort
  // type then orders it.
  // Both sorts order indices, so the keys stay with their entries; a thread
  // asked to stop gives up within a few thousand comparisons.
  std::vector<size_t> folge(liste.size());
  std::iota(folge.begin(), folge.end(), size_t(0));
  QThread* thread = QThread::currentThread();
  unsigned zaehler = 0;
  const auto pruefe = [&] {
    if ((++zaehler & 0xFFF) == 0 && thread->isInterruptionRequested()) throw SortAbgebrochen{};
  };
  if (erstNachNamen)
    std::stable_sort(folge.begin(), folge.end(), [&](size_t a, size_t b) {
      pruefe();
      return name(a, b) < 0;
    });
  if (typ > 0)
    std::stable_sort(folge.begin(), folge.end(), [&](size_t a, size_t b) {
      pruefe();
      return vergleiche(liste[a], liste[b], typ, [&] { return name(a, b); }) < 0;
    });
  TDateiListe sortiert;
  sortiert.reserve(liste.size());
  for (size_t i : folge) sortiert.push_back(std::move(liste[i]));
  liste = std::move(sortiert);
}

} // namespace

// ---------------------------------------------------------------------------

TDateiListe LeseDateiListe(const TDateiListenAuftrag& a, const std::function<bool()>& stop, std::atomic<int>* gelesen) {
  const QString ordner = a.ordner.isEmpty() ? QDir::currentPath() : a.ordner;
  const QFileInfo ordnerInfo(ordner);
  if (!ordnerInfo.isDir() || !ordnerInfo.isReadable() || !ordnerInfo.isExecutable())
    throw std::runtime_error(QString(QStringLiteral("Verzeichnis kann nicht gelesen werden: ") + ordner).toStdString());

  // Hidden, system and folder entries are found only when asked for; every
  // attribute of an entry found must then be asked for.
  constexpr unsigned kBesondere = ftHidden | ftSystem | ftDirectory | ftVolumeID;
  const unsigned maske = a.fileType & ~ftNormal;
  // One pass over the folder; a name that is not UTF-8 decodes as Qt decodes it.
  struct Gelesen {
    QString name;
    unsigned attribute;
    bool gelesen;
    qint64 sekunden;
    qint64 groesse;
  };
  std::vector<Gelesen> alle;
  JederOrdnerEintrag(ordner, [&](int fd, const char* n) {
    if (stop && stop()) return false;
    struct stat st {};
    const bool ok = ::fstatat(fd, n, &st, 0) == 0;
    alle.push_back({QFile::decodeName(n), attributeVon(n, ok ? &st : nullptr), ok, ok ? qint64(st.st_mtim.tv_sec) : 0,
                    ok ? qint64(st.st_size) : 0});
    if (gelesen) gelesen->fetch_add(1, std::memory_order_relaxed);
    return true;
  });

  TDateiListe liste;
  for (const QString& roh : a.maske.split(u';')) {
    const QString teil = roh.trimmed();
    if (teil.isEmpty()) continue;
    const DateiMaske passt(teil);
    for (const Gelesen& g : alle) {
      const unsigned attr = g.attribute;
      if ((attr & kBesondere & ~maske) != 0) continue;
      if (!(a.fileType & ftNormal) && !(attr & maske)) continue;
      if (!passt.passt(g.name)) continue;
      TDateiListenEintrag e;
      e.istOrdner = attr & ftDirectory;
      e.text = e.istOrdner ? QStringLiteral("[%1]").arg(g.name) : g.name;
      if (a.erweitert) {
        e.mitDaten = true;
        e.hatDatum = g.gelesen;
        e.hatGroesse = g.gelesen && !e.istOrdner;
        e.sekunden = g.sekunden;
        e.groesse = e.istOrdner ? 0 : g.groesse;
      }
      liste.push_back(std::move(e));
    }
  }
  alle = {};
  sortiere(liste, a.sortTyp, true);
  return liste;
}

void SortiereDateiListe(TDateiListe& liste, int sortTyp) { sortiere(liste, sortTyp, false); }

// ---------------------------------------------------------------------------

int TDateiListenModell::rowCount(const QModelIndex& eltern) const {
  return eltern.isValid() ? 0 : int(m_liste->size());
}

QVariant TDateiListenModell::data(const QModelIndex& index, int rolle) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TDateiListenEintrag& e = (*m_liste)[size_t(index.row())];
  switch (rolle) {
  case Qt::DisplayRole: return e.text;
  case Qt::DecorationRole: {
    if (!Glyphen || e.mitDaten) return {};
    const QStyle::StandardPixmap glyph =
        e.istOrdner ? QStyle::SP_DirIcon : (istProgramm(e.text) ? QStyle::SP_ComputerIcon : QStyle::SP_FileIcon);
    return QApplication::style()->standardIcon(glyph);
  }
  case kRolleHatDaten: return e.mitDaten;
  case kRolleDatum: return e.mitDaten && e.hatDatum ? DatumZeitText(e.sekunden) : QString();
  case kRolleGroesse: return e.mitDaten && !e.istOrdner ? QString::number(e.groesse) : QString();
  default: return {};
  }
}

std::shared_ptr<const TDateiListe> TDateiListenModell::Setze(std::shared_ptr<const TDateiListe> liste) {
  beginResetModel();
  std::swap(m_liste, liste);
  endResetModel();
  return liste;
}

// ---------------------------------------------------------------------------

// One run of the worker: what it found, and the Esc that ends it early.
struct TCFileListBox::Lauf {
  TDateiListenAuftrag auftrag;
  bool umsortieren = false;
  std::atomic<bool> esc{false};
  std::atomic<int> gelesen{0};
  qint64 start = 0;
  std::shared_ptr<const TDateiListe> ergebnis;
  QString fehler;
};

namespace {
// A list freed in the window's thread would cost it a free per entry.
void freigebenNebenbei(std::shared_ptr<const TDateiListe> liste) {
  if (!liste || liste.use_count() > 1 || liste->size() < 10000) return;
  QThread* t = QThread::create([l = std::move(liste)]() mutable { l.reset(); });
  QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
  t->start(QThread::LowPriority);
}
} // namespace

TCFileListBox::TCFileListBox(QWidget* parent)
    : QListView(parent), m_modell(new TDateiListenModell(this)), m_directory(QDir::currentPath()) {
  setModel(m_modell);
  setUniformItemSizes(true);
  // A million rows are laid out a batch at a time between the window's events.
  setLayoutMode(QListView::Batched);
  setBatchSize(20000);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new ErweitertDelegate(this));
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& aktuell) {
    if (!m_liest) Q_EMIT currentRowChanged(aktuell.isValid() ? aktuell.row() : -1);
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!m_liest) Q_EMIT itemSelectionChanged();
  });
  connect(this, &TCFileListBox::itemSelectionChanged, this, [this] {
    if (OnChange) OnChange();
  });
  connect(this, &QListView::clicked, this, [this](const QModelIndex& i) { Q_EMIT itemClicked(i.row()); });
  connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& i) { Q_EMIT itemDoubleClicked(i.row()); });
}

TCFileListBox::~TCFileListBox() {
  if (m_thread) {
    m_thread->disconnect(this);
    ThreadBeenden(std::exchange(m_thread, nullptr), 2000);
  }
}

void TCFileListBox::SetDirectory(const QString& ordner) {
  if (ordner != m_directory) neuerOrdner();
  m_directory = ordner;
  ReadFileNames();
}

void TCFileListBox::SetMask(const QString& maske) {
  if (maske != m_mask) neuerOrdner();
  m_mask = maske;
  ReadFileNames();
}

void TCFileListBox::SetFileType(unsigned typ) {
  if (typ != m_fileType) neuerOrdner();
  m_fileType = typ;
  ReadFileNames();
}

void TCFileListBox::SetShowGlyphs(bool an) {
  m_modell->Glyphen = an;
  ReadFileNames();
}

// The entries of another folder or mask go at once; in the worker's mode the
// new ones follow when read.
void TCFileListBox::neuerOrdner() {
  if (m_imHintergrund && count() > 0) Clear();
}

void TCFileListBox::Clear() {
  beendeThread();
  const QSignalBlocker still(this);
  freigebenNebenbei(m_modell->Setze(std::make_shared<const TDateiListe>()));
}

TDateiListenAuftrag TCFileListBox::auftrag() const {
  TDateiListenAuftrag a;
  a.ordner = m_directory;
  a.maske = m_mask;
  a.fileType = m_fileType;
  a.erweitert = Erweitert();
  a.sortTyp = m_sortType;
  return a;
}

void TCFileListBox::ReadFileNames() {
  if (m_imHintergrund) {
    // Changes that come faster than a read of a big folder must not start it
    // anew each time (it would never end): one more read follows this one.
    if (m_lauf && !m_lauf->umsortieren && m_lauf->auftrag == auftrag()) {
      m_nochmal = true;
      return;
    }
    starte(nullptr);
    return;
  }
  auto liste = std::make_shared<const TDateiListe>(LeseDateiListe(auftrag()));
  uebernimm(std::move(liste));
}

void TCFileListBox::Sort() {
  if (m_sortType <= 0) return;
  if (m_imHintergrund) {
    // A read under way sorts by the new order itself.
    starte(m_thread ? nullptr : m_modell->Geteilt());
    return;
  }
  TDateiListe liste = m_modell->Liste();
  SortiereDateiListe(liste, m_sortType);
  uebernimm(std::make_shared<const TDateiListe>(std::move(liste)));
  viewport()->update();
}

void TCFileListBox::beendeThread() {
  m_nochmal = false;
  if (!m_thread) return;
  QThread* t = std::exchange(m_thread, nullptr);
  t->disconnect(this);
  // It gives up within a few thousand entries; the window does not wait for that.
  ThreadBeenden(t, 0);
  m_lauf.reset();
  if (m_fortschritt) m_fortschritt->stop();
  if (!m_fortschrittText.isEmpty()) {
    m_fortschrittText.clear();
    viewport()->unsetCursor();
    viewport()->update();
  }
}

void TCFileListBox::starte(std::shared_ptr<const TDateiListe> umsortieren) {
  beendeThread();
  auto lauf = std::make_shared<Lauf>();
  lauf->start = uhr().tickMs();
  lauf->auftrag = auftrag();
  lauf->umsortieren = umsortieren != nullptr;
  m_nochmal = false;
  QThread* t = QThread::create([lauf, a = auftrag(), umsortieren = std::move(umsortieren)] {
    QThread* ich = QThread::currentThread();
    try {
      TDateiListe liste;
      if (umsortieren) {
        liste = *umsortieren;
        SortiereDateiListe(liste, a.sortTyp);
      } else {
        liste = LeseDateiListe(
            a, [&] { return lauf->esc.load(std::memory_order_relaxed) || ich->isInterruptionRequested(); },
            &lauf->gelesen);
      }
      lauf->ergebnis = std::make_shared<const TDateiListe>(std::move(liste));
    } catch (const std::exception& f) {
      lauf->fehler = QString::fromUtf8(f.what());
    } catch (...) {
      // given up: nobody waits for it
    }
  });
  m_thread = t;
  m_lauf = lauf;
  connect(t, &QThread::finished, this, [this, t] {
    if (t != m_thread) return;
    const std::shared_ptr<Lauf> lauf = m_lauf;
    const bool nochmal = std::exchange(m_nochmal, false);
    beendeThread();
    if (lauf->ergebnis) {
      uebernimm(lauf->ergebnis);
      if (OnGelesen) OnGelesen();
    } else {
      Clear();
      if (OnFehler) OnFehler(lauf->fehler);
    }
    if (nochmal && !m_thread) starte(nullptr);
  });
  if (!m_fortschritt) {
    m_fortschritt = new QTimer(this);
    m_fortschritt->setInterval(kFortschrittTaktMs);
    connect(m_fortschritt, &QTimer::timeout, this, [this] { fortschritt(); });
  }
  m_fortschritt->start();
  t->start();
}

void TCFileListBox::fortschritt() {
  if (!m_lauf || uhr().tickMs() - m_lauf->start < kFortschrittAbMs) return;
  if (m_fortschrittText.isEmpty()) viewport()->setCursor(Qt::BusyCursor);
  m_fortschrittText = QStringLiteral("Einlesen... %1 (Abbruch mit ESC)").arg(m_lauf->gelesen.load());
  viewport()->update();
}

// The current and the selected entries stay chosen by their names, and the
// view stays where it was.
void TCFileListBox::uebernimm(std::shared_ptr<const TDateiListe> liste) {
  const QString aktuell = AktuellerEintrag();
  const QStringList gewaehlt = AusgewaehlteEintraege();
  const QModelIndex obenIndex = indexAt(QPoint(1, 1));
  const int oben = obenIndex.isValid() ? obenIndex.row() : -1;
  m_liest = true;
  freigebenNebenbei(m_modell->Setze(std::move(liste)));
  if (!aktuell.isEmpty() || !gewaehlt.isEmpty()) {
    // With the current entry alone selected (the common case) a row costs one
    // comparison; other names are looked up only for rows of a selected length.
    const bool nurAktuell = gewaehlt.isEmpty() || (gewaehlt.size() == 1 && gewaehlt.front() == aktuell);
    const QSet<QString> namen = nurAktuell ? QSet<QString>() : QSet<QString>(gewaehlt.begin(), gewaehlt.end());
    QSet<qsizetype> laengen;
    for (const QString& n : namen) laengen.insert(n.size());
    QItemSelection auswahl;
    const TDateiListe& l = m_modell->Liste();
    int zeileAktuell = -1;
    int von = -1;
    for (int i = 0; i <= int(l.size()); ++i) {
      const bool istAktuell = i < int(l.size()) && zeileAktuell < 0 && !aktuell.isEmpty() && l[size_t(i)].text == aktuell;
      if (istAktuell) zeileAktuell = i;
      const bool drin = i < int(l.size()) &&
                        (nurAktuell ? istAktuell && !gewaehlt.isEmpty()
                                    : laengen.contains(l[size_t(i)].text.size()) && namen.contains(l[size_t(i)].text));
      if (drin && von < 0) von = i;
      if (!drin && von >= 0) {
        auswahl.select(m_modell->index(von), m_modell->index(i - 1));
        von = -1;
      }
    }
    if (zeileAktuell >= 0) selectionModel()->setCurrentIndex(m_modell->index(zeileAktuell), QItemSelectionModel::NoUpdate);
    selectionModel()->select(auswahl, QItemSelectionModel::ClearAndSelect);
  }
  if (oben > 0 && oben < count()) scrollTo(m_modell->index(oben), QAbstractItemView::PositionAtTop);
  m_liest = false;
  if (OnChange) OnChange();
}

int TCFileListBox::CompareFileItems(const TDateiListenEintrag& a, const TDateiListenEintrag& b, int sortTyp) {
  const QCollator sammler;
  return vergleiche(a, b, sortTyp, [&] {
    return vorzeichen(sammler.sortKey(a.text.toCaseFolded()).compare(sammler.sortKey(b.text.toCaseFolded())));
  });
}

bool TCFileListBox::ExData(int index, TFileListBoxExData& daten) const {
  if (index < 0 || index >= count()) return false;
  const QModelIndex i = m_modell->index(index);
  if (!i.data(kRolleHatDaten).toBool()) return false;
  daten.Date = i.data(kRolleDatum).toString();
  daten.Size = i.data(kRolleGroesse).toString();
  return true;
}

QString TCFileListBox::FileName() const {
  QString name = AktuellerEintrag();
  if (name.isEmpty()) return {};
  if (name.size() > 2 && name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
  return FuegeBackslashAn(m_directory.isEmpty() ? QDir::currentPath() : m_directory) + name;
}

QString TCFileListBox::Eintrag(int zeile) const {
  return zeile >= 0 && zeile < count() ? m_modell->Liste()[size_t(zeile)].text : QString();
}

QStringList TCFileListBox::Eintraege() const {
  QStringList l;
  l.reserve(count());
  for (const TDateiListenEintrag& e : m_modell->Liste()) l.append(e.text);
  return l;
}

int TCFileListBox::FindeEintrag(const QString& text) const {
  const TDateiListe& l = m_modell->Liste();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i].text == text) return int(i);
  return -1;
}

int TCFileListBox::currentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TCFileListBox::setCurrentRow(int zeile) {
  setCurrentRow(zeile, selectionMode() == QAbstractItemView::SingleSelection || selectionMode() == QAbstractItemView::ExtendedSelection ||
                               selectionMode() == QAbstractItemView::ContiguousSelection
                           ? QItemSelectionModel::ClearAndSelect
                           : QItemSelectionModel::NoUpdate);
}

void TCFileListBox::setCurrentRow(int zeile, QItemSelectionModel::SelectionFlags art) {
  const QModelIndex i = zeile >= 0 && zeile < count() ? m_modell->index(zeile) : QModelIndex();
  selectionModel()->setCurrentIndex(i, i.isValid() ? art : QItemSelectionModel::NoUpdate);
}

QString TCFileListBox::AktuellerEintrag() const { return Eintrag(currentRow()); }

bool TCFileListBox::IstAusgewaehlt(int zeile) const {
  return zeile >= 0 && zeile < count() && selectionModel()->isSelected(m_modell->index(zeile));
}

void TCFileListBox::SetzeAusgewaehlt(int zeile, bool an) {
  if (zeile < 0 || zeile >= count()) return;
  selectionModel()->select(m_modell->index(zeile), an ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TCFileListBox::WaehleAnfang(const QString& text, bool auswaehlen) {
  const TDateiListe& l = m_modell->Liste();
  QItemSelection auswahl;
  int erste = -1, von = -1;
  for (int i = 0; i <= int(l.size()); ++i) {
    const bool passt = i < int(l.size()) && l[size_t(i)].text.startsWith(text, Qt::CaseInsensitive);
    if (passt && erste < 0) erste = i;
    if (!auswaehlen) {
      if (erste >= 0) break;
      continue;
    }
    if (passt && von < 0) von = i;
    if (!passt && von >= 0) {
      auswahl.select(m_modell->index(von), m_modell->index(i - 1));
      von = -1;
    }
  }
  if (auswaehlen) selectionModel()->select(auswahl, QItemSelectionModel::ClearAndSelect);
  return erste;
}

int TCFileListBox::AusgewaehltAnzahl() const {
  int n = 0;
  for (const QItemSelectionRange& r : selectionModel()->selection()) n += r.height();
  return n;
}

QStringList TCFileListBox::AusgewaehlteEintraege() const {
  std::vector<std::pair<int, int>> bereiche;
  for (const QItemSelectionRange& r : selectionModel()->selection()) bereiche.emplace_back(r.top(), r.bottom());
  std::sort(bereiche.begin(), bereiche.end());
  QStringList l;
  for (const auto& [von, bis] : bereiche)
    for (int i = von; i <= bis; ++i) l.append(Eintrag(i));
  return l;
}

void TCFileListBox::SetzeEintraege(const QStringList& texte) {
  beendeThread();
  TDateiListe l;
  l.reserve(size_t(texte.size()));
  for (const QString& t : texte) l.push_back({t});
  const QSignalBlocker still(this);
  freigebenNebenbei(m_modell->Setze(std::make_shared<const TDateiListe>(std::move(l))));
}

// Focus alone picks no entry; the item view would make the first one current,
// and a current entry counts as chosen for loading and deleting.
void TCFileListBox::focusInEvent(QFocusEvent* e) {
  const bool ohneAuswahl = !currentIndex().isValid();
  const QSignalBlocker still(this);
  QScopedValueRollback<bool> ruhig(m_liest, true);
  QListView::focusInEvent(e);
  if (ohneAuswahl && currentIndex().isValid())
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TCFileListBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && m_lauf) {
    m_lauf->esc = true;  // the worker hands over what it has read
    e->accept();
    return;
  }
  QListView::keyPressEvent(e);
}

void TCFileListBox::paintEvent(QPaintEvent* e) {
  QListView::paintEvent(e);
  if (m_fortschrittText.isEmpty()) return;
  QPainter p(viewport());
  const QFontMetrics fm(font());
  QRect r(4, 4, fm.horizontalAdvance(m_fortschrittText) + 12, fm.height() + 8);
  p.fillRect(r, palette().color(QPalette::ToolTipBase));
  p.setPen(palette().color(QPalette::ToolTipText));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.drawText(r, Qt::AlignCenter, m_fortschrittText);
}

