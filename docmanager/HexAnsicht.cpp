/*
 * Shows a file's bytes as an editable table: the first sixteen columns and the sixteen hex columns
 * after them stand for the same bytes, and the last column holds the offset. Puffer holds the
 * data, THexModell hands its cells to the view and THexDelegate paints them. Edits take two ways
 * into Puffer: the cell editor through setData, typed characters and pasting directly from
 * THexAnsicht, which then reports the row through Geaendert. After a load the model has to take
 * over the new row count, and the labels follow the focused cell through TabelleHFocusChanged.
 */
#include "docmanager/HexAnsicht.h"

#include "common/Meldungen.h"
#include "common/Mil_VAR.h"
#include "common/ZeilenAuswahl.h"
#include "platform/Dialoge.h"
#include "platform/TastenStatus.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

const QColor kFokusAuswahl(121, 188, 255);
const QColor kHexSpalte(221, 221, 255);
constexpr int kFrageAbZeilen = 300000;
constexpr qint64 kFortschrittAbMs = 1000;  // a quick load shows no progress

// Lighter shade of the same hue: HLS luminance (0 to 240) raised by n.
QColor Aufgehellt(const QColor& farbe, int n) {
  const QColor hsl = farbe.toHsl();
  // Converts n from the scale of 240 to Qt's 255, rounded by the 120. For kFokusAuswahl, lightness
  // 188, n = 40 adds 43 and gives 231; the sum stops at 255.
  const int l = qMin(255, hsl.lightness() + (n * 255 + 120) / 240);
  return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l);
}

class THexDelegate : public QStyledItemDelegate {
public:
  explicit THexDelegate(THexAnsicht* ansicht) : QStyledItemDelegate(ansicht), m_ansicht(ansicht) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int zeile = index.row(), spalte = index.column();
    const bool hexSpalte = spalte >= 16 && spalte < THexPuffer::kSpalteOffset;
    const int fz = m_ansicht->FokusZeile(), fs = m_ansicht->FokusSpalte();
    QColor hg = hexSpalte ? kHexSpalte : option.palette.color(QPalette::Base);
    const bool fokusZelle = zeile == fz && spalte == fs;
    // Later assignments win: the shade of the focused row replaces the selection colour in all its
    // cells but the focused one, and the shade of the row under the mouse replaces it elsewhere.
    if (option.state & QStyle::State_Selected) hg = kFokusAuswahl;
    if (zeile == fz && !fokusZelle) {
      hg = hexSpalte ? Aufgehellt(kHexSpalte, 5) : Aufgehellt(kFokusAuswahl, 40);
      // The partner cell shows the same byte in the other half: focus in column 3 shades column
      // 19, and focus in 19 shades column 3.
      if (fs >= 0 && fs < 16 && spalte == fs + 16) hg = Aufgehellt(kFokusAuswahl, 25);
      if (fs >= 16 && fs < THexPuffer::kSpalteOffset && spalte == fs - 16) hg = Aufgehellt(kFokusAuswahl, 15);
    } else if (zeile == m_ansicht->HotZeile()) {
      hg = hexSpalte ? Aufgehellt(kHexSpalte, 10) : Aufgehellt(kFokusAuswahl, 50);
    }
    p->fillRect(option.rect, hg);

    QFont schrift = option.font;
    QColor text = option.palette.color(QPalette::Text);
    const THexPuffer& puffer = m_ansicht->Puffer;
    // HatByte comes first, since the last row may end early and the byte must exist before it is
    // read. Position counts from 1, hence the -1. Without uchar, bytes from 0x80 up could be
    // negative and pass for control characters.
    if (spalte < THexPuffer::kSpalteOffset && puffer.HatByte(zeile, spalte) &&
        uchar(puffer.Bytes()[THexPuffer::Position(zeile, spalte) - 1]) < 32) {
      text = Qt::red;
      if (zeile == m_ansicht->HotZeile()) schrift.setUnderline(true);
      if (spalte < 16) schrift.setBold(true);
    }
    p->save();
    p->setFont(schrift);
    p->setPen(text);
    p->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    p->restore();
  }

private:
  THexAnsicht* m_ansicht;
};

}  // namespace

// ------------------------------------------------------------------- THexModell

int THexModell::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_zeilen; }
int THexModell::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 33; }

QVariant THexModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return m_puffer.ZellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

QVariant THexModell::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    if (section == THexPuffer::kSpalteOffset) return QStringLiteral("Offset");
    // Both halves carry the same titles: sections 10 and 26 both read "A".
    return QString::number(section % 16, 16).toUpper();
  }
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

Qt::ItemFlags THexModell::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Cells without a byte, as after the end of the data in the last row, cannot be edited.
  if (index.isValid() && m_puffer.HatByte(index.row(), index.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool THexModell::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  // Text the buffer refuses leaves the cell as it was, and no change is announced.
  if (!m_puffer.NeuerText(index.row(), index.column(), value.toString())) return false;
  ZeileGeaendert(index.row());
  if (OnNeuerText) OnNeuerText(index.row(), index.column());
  return true;
}

void THexModell::Neu() {
  beginResetModel();
  // rowCount answers with the number taken here, not with the buffer's current one, so Neu has to
  // run after each load for the table to fit the data.
  m_zeilen = m_puffer.AnzahlZeilen();
  endResetModel();
}

// The row is announced in full because a byte appears in both halves.
void THexModell::ZeileGeaendert(int zeile) { Q_EMIT dataChanged(index(zeile, 0), index(zeile, 32)); }

// ------------------------------------------------------------------ THexAnsicht

THexAnsicht::THexAnsicht(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("TabelleH"));
  Modell = new THexModell(Puffer, this);
  setModel(Modell);
  m_auswahl = new TZeilenAuswahl(this);
  setItemDelegate(new THexDelegate(this));
  QFont schrift(QStringLiteral("Courier New"));
  schrift.setPixelSize(11);
  setFont(schrift);
  horizontalHeader()->setFont(schrift);
  horizontalHeader()->setMinimumSectionSize(5);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setFixedHeight(18);
  // Flat titles that never show the selection. At every paint a title asks
  // whether its column and its neighbours are wholly selected, which Qt
  // answers by walking every row of the file; the titles get a selection of
  // their own that stays empty.
  auto* ohneAuswahl = new QItemSelectionModel(Modell, this);
  horizontalHeader()->setSelectionModel(ohneAuswahl);
  verticalHeader()->setSelectionModel(ohneAuswahl);
  // Fixed widths: 16 times 11, 16 times 18 and 68 make 532 pixels.
  for (int s = 0; s < 33; ++s) setColumnWidth(s, s < 16 ? 11 : s < 32 ? 18 : 68);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(5);
  // Although hidden, the vertical header still sets the height of the rows.
  verticalHeader()->setDefaultSectionSize(17);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Typing is left out as a trigger: keyPressEvent hands characters to Tippen, which overwrites in
  // place without opening an editor.
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // Without tracking, mouse moves arrive only while a button is held, and the row under the mouse
  // would not be shaded.
  setMouseTracking(true);
  setWordWrap(false);

  // Runs after setData has already announced the row, so only the host and the labels remain to be
  // told.
  Modell->OnNeuerText = [this](int zeile, int) {
    if (OnGeaendert) OnGeaendert();
    TabelleHFocusChanged();
    (void)zeile;
  };

  PopupMenuH = new QMenu(this);
  PopupMenuH->setObjectName(QStringLiteral("PopupMenuH"));
  auto eintrag = [this](const char* name, const QString& text, const QString& hinweis, auto wirkung) {
    QAction* a = PopupMenuH->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(hinweis);
    a->setToolTip(hinweis);
    connect(a, &QAction::triggered, this, wirkung);
    return a;
  };
  eintrag("OrginalTextkopieren1", QStringLiteral("Original Text kopieren"),
          QStringLiteral("Kopiert den Original-Text der markierten Zeilen in die Zwischenablage"),
          [this] { ZeilenKopieren(THexPuffer::OriginalText); });
  eintrag("AnsichtTextkopieren1", QStringLiteral("Ansicht Text kopieren"),
          QStringLiteral("Kopiert den Text der markierten Zeilen in die Zwischenablage"),
          [this] { ZeilenKopieren(THexPuffer::AnsichtText); });
  eintrag("AnsichtZeilekopieren1", QStringLiteral("Ansicht Zeile kopieren"),
          QStringLiteral("Kopiert die Zeile der markierten Zeilen in die Zwischenablage"),
          [this] { ZeilenKopieren(THexPuffer::AnsichtZeile); });
  PopupMenuH->addSeparator();
  eintrag("F82", QStringLiteral("Alle anwählen"), QString(), [this] { AlleAnwaehlen(); });
  eintrag("StrgF82", QStringLiteral("Alle abwählen"), QString(), [this] { AlleAbwaehlen(); });
  eintrag("Markierungumkehren2", QStringLiteral("Markierung umkehren"), QStringLiteral("Kehrt die Auswahl um"),
          [this] { MarkierungUmkehren(); });
  PopupMenuH->addSeparator();
  eintrag("MenuItem38", QStringLiteral("Abbruch"), QStringLiteral("Popup schließen ohne Aktion"), [] {});
}

bool THexAnsicht::LadeDatei(const QString& datei, QString* fehler) {
  // The progress callback below processes events, so a second call can arrive while the first is
  // still filling Puffer; it is turned away.
  if (m_laedt) {
    if (fehler) *fehler = QStringLiteral("Die Hexvorschau lädt noch eine Datei.");
    return false;
  }
  m_laedt = true;
  const auto ende = qScopeGuard([this] { m_laedt = false; });
  // Taken before the load starts, as the mark from which EscSeit judges whether Esc was pressed.
  const quint64 escStand = tastenStatus().druecke(Taste::Esc);
  QElapsedTimer dauer;
  dauer.start();
  bool gezeigt = false;
  bool escAbbruch = false;
  const bool geladen = Puffer.LadeDateiInBuffer(datei, fehler, [&](qint64 gelesen, qint64 gesamt) {
    if (OnStatusText && dauer.elapsed() >= kFortschrittAbMs) {
      gezeigt = true;
      // qMax keeps an empty file from dividing by zero; 300 of 1200 bytes read shows 25 %.
      OnStatusText(QStringLiteral("Hexvorschau %1 % - Abbruch mit ESC").arg(gelesen * 100 / qMax<qint64>(1, gesamt)));
    }
    // Keeps the window alive and lets the Esc press come in before it is asked for on the next
    // line.
    QCoreApplication::processEvents();
    escAbbruch = EscSeit(escStand);
    return !escAbbruch && !(Abbruch && Abbruch());
  });
  // Puts the normal status line back over the progress text, if that was ever shown.
  if (gezeigt) TabelleHFocusChanged();
  // Replaces the reader's own message; a stop through Abbruch keeps whatever the reader wrote.
  if (escAbbruch && fehler) *fehler = QStringLiteral("Laden der Hexvorschau mit der ESC Taste abgebrochen!");
  if (!geladen) return false;
  SetzeTabelleHAnzahlZeilen();
  HEXZeigeZeilevonZeilen();
  return true;
}

void THexAnsicht::SetzeTabelleHAnzahlZeilen() {
  // The row last under the mouse belongs to the old contents.
  m_hot = -1;
  Modell->Neu();
}

int THexAnsicht::FokusZeile() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int THexAnsicht::FokusSpalte() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

QList<int> THexAnsicht::MarkierteZeilen() const {
  QList<int> zeilen;
  zeilen.reserve(m_auswahl->Anzahl());
  for (const TZeilenAuswahl::Lauf& l : m_auswahl->Laeufe())
    for (int z = l.von; z <= l.bis; ++z) zeilen.append(z);
  return zeilen;
}

int THexAnsicht::AnzahlMarkiert() const { return m_auswahl->Anzahl(); }

void THexAnsicht::FokussiereZelle(int zeile, int spalte) {
  const QModelIndex idx = Modell->index(zeile, spalte);
  if (!idx.isValid()) return;
  // Makes the row the only selected one, which Tippen requires before it accepts the next
  // character. A new current cell also refreshes the labels through currentChanged.
  selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(idx);
}

void THexAnsicht::HEXZeigeZeilevonZeilen() {
  if (OnZeilenLabel) OnZeilenLabel(THexPuffer::ZeilenLabel(FokusZeile(), Modell->rowCount()));
}

void THexAnsicht::TabelleHFocusChanged() {
  HEXZeigeZeilevonZeilen();
  if (OnStatusText) OnStatusText(Puffer.StatusZeile(FokusZeile(), FokusSpalte()));
}

void THexAnsicht::currentChanged(const QModelIndex& aktuell, const QModelIndex& vorher) {
  QTableView::currentChanged(aktuell, vorher);
  viewport()->update();  // focused row and partner cell are shaded
  TabelleHFocusChanged();
}

void THexAnsicht::Geaendert(int zeile) {
  // For changes made in Puffer directly, which bypass setData and its announcement.
  Modell->ZeileGeaendert(zeile);
  if (OnGeaendert) OnGeaendert();
}

void THexAnsicht::Tippen(QChar zeichen) {
  const int zeile = FokusZeile(), spalte = FokusSpalte();
  // Typing needs a focused cell outside the offset column and exactly one selected row, so it is
  // always plain which byte changes.
  if (zeile < 0 || AnzahlMarkiert() != 1 || spalte >= THexPuffer::kSpalteOffset) return;
  const THexPuffer::TippErgebnis e = Puffer.Tippe(zeile, spalte, zeichen);
  if (e.piep) Beep();
  if (!e.geaendert) return;
  Geaendert(zeile);
  // The cell changed but the focus stays, so currentChanged will not run and the labels are
  // refreshed by hand.
  if (!e.weiter) {
    TabelleHFocusChanged();
    return;
  }
  // Typing stays in its half: after column 15 of row 4 comes column 0 of row 5, after column 31
  // column 16 of row 5. In the last row it returns to the start of the half in the same row.
  const int letzte = spalte < 16 ? 15 : 31;
  if (spalte < letzte) {
    FokussiereZelle(zeile, spalte + 1);
  } else {
    const int naechste = zeile + 1 < Modell->rowCount() ? zeile + 1 : zeile;
    FokussiereZelle(naechste, spalte < 16 ? 0 : 16);
  }
}

void THexAnsicht::ZwischenablageTaste(bool einfuegen) {
  const int zeile = FokusZeile(), spalte = FokusSpalte();
  if (zeile < 0 || AnzahlMarkiert() != 1) {
    Beep();
    return;
  }
  QClipboard* ablage = QApplication::clipboard();
  if (!einfuegen) {
    QString text;
    // The clipboard is set only after this succeeds, so a refused copy leaves its contents alone.
    if (!Puffer.Kopieren(zeile, spalte, text)) {
      Beep();
      return;
    }
    ablage->setText(text);
    HEXZeigeZeilevonZeilen();
    return;
  }
  const QMimeData* daten = ablage->mimeData();
  if (!daten || !daten->hasText() || !Puffer.Einfuegen(zeile, spalte, ablage->text())) {
    Beep();
    return;
  }
  Geaendert(zeile);
  TabelleHFocusChanged();
}

void THexAnsicht::keyPressEvent(QKeyEvent* e) {
  // Other modifiers, such as the keypad's, are dropped so that the comparison with Ctrl alone
  // holds.
  const Qt::KeyboardModifiers mod = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (mod == Qt::ControlModifier && (e->key() == Qt::Key_C || e->key() == Qt::Key_V)) {
    ZwischenablageTaste(e->key() == Qt::Key_V);
    e->accept();
    return;
  }
  const QString text = e->text();
  // Shift may be held, for capitals. Control characters such as Enter or Tab go on to the base
  // class, which would otherwise also take typed letters for its keyboard search.
  if (!(mod & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 && text[0].unicode() >= 32 &&
      state() != QAbstractItemView::EditingState) {
    Tippen(text[0]);
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

void THexAnsicht::keyReleaseEvent(QKeyEvent* e) {
  QTableView::keyReleaseEvent(e);
  HEXZeigeZeilevonZeilen();
}

void THexAnsicht::mousePressEvent(QMouseEvent* e) {
  // The base class goes first, so that OnKlick and the labels already see the clicked cell. A
  // click on the current cell does not reach currentChanged, hence the refresh here.
  QTableView::mousePressEvent(e);
  if (OnKlick) OnKlick();
  TabelleHFocusChanged();
}

void THexAnsicht::mouseMoveEvent(QMouseEvent* e) {
  QTableView::mouseMoveEvent(e);
  const int hot = rowAt(int(e->position().y()));
  // Repaints only when the mouse enters another row; below the last row rowAt gives -1, which
  // shades none.
  if (hot != m_hot) {
    m_hot = hot;
    viewport()->update();
  }
}

void THexAnsicht::leaveEvent(QEvent* e) {
  QTableView::leaveEvent(e);
  m_hot = -1;
  viewport()->update();
}

void THexAnsicht::contextMenuEvent(QContextMenuEvent* e) { PopupMenuH->exec(e->globalPos()); }

void THexAnsicht::ZeilenKopieren(THexPuffer::KopierArt art) {
  QList<int> zeilen = MarkierteZeilen();
  // With nothing selected, the first row is copied.
  if (zeilen.isEmpty()) zeilen.append(0);
  if (zeilen.size() > kFrageAbZeilen) {
    Nachricht n;
    n.typ = dlg::Typ::Bestaetigung;
    n.knoepfe = dlg::Ja | dlg::Nein;
    n.text = QStringLiteral("Sie möchten ") + QString::number(zeilen.size()) +
             QStringLiteral(" Zeilen in die Zwischenablage kopieren!\r\n\r\nDas kopieren kann deshalb etwas länger "
                            "dauern!\r\n\r\n Vorgang abbrechen?\r\n");
    // The question asks whether to stop, so Yes leaves without copying. It appears from 300001
    // rows on.
    if (dialoge().zeige(n) == dlg::Ja) return;
  }
  SetzeSanduhr(true);
  // Restores the cursor however the function is left. The hourglass starts only after the question
  // has been answered.
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  bool abgebrochen = false;
  const QString text = Puffer.ZeilenKopieren(
      zeilen, art, [] { return EscAbbruchFrage(QStringLiteral("Kopieren in Zwischenablage")); }, &abgebrochen);
  // A copy broken off keeps the clipboard's previous contents instead of leaving part of the rows
  // there.
  if (!abgebrochen) QApplication::clipboard()->setText(text);
}

void THexAnsicht::AlleAnwaehlen() {
  selectAll();
  // Selecting all does not move the current cell, so currentChanged does not refresh the labels;
  // the same holds for clearing and inverting.
  TabelleHFocusChanged();
}

void THexAnsicht::AlleAbwaehlen() {
  clearSelection();
  TabelleHFocusChanged();
}

void THexAnsicht::MarkierungUmkehren() {
  const int n = Modell->rowCount();
  // With no rows, n - 1 would name row -1.
  if (n == 0) return;
  QItemSelection alle(Modell->index(0, 0), Modell->index(n - 1, 32));
  // One range over the whole table is toggled at once: with rows 2 and 3 of 0 to 5 selected, 0, 1,
  // 4 and 5 are selected afterwards.
  selectionModel()->select(alle, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
  TabelleHFocusChanged();
}

bool THexAnsicht::Sichern(const QString& datei) {
  SetzeSanduhr(true);
  const auto aus = qScopeGuard([] { SetzeSanduhr(false); });
  QString fehler;
  if (!Puffer.Sichern(datei, &fehler)) {
    // The message depends on the host having set FehlerProdo; the result false tells the caller in
    // either case.
    if (FehlerProdo) FehlerProdo(QStringLiteral("Fehler beim Sichern der Datei ") + datei, fehler);
    return false;
  }
  return true;
}
