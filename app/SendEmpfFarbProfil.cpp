// The tab "Farben/Listen": the colour profile of the NC data (a colour per
// row of the list, the colour choice, font size and bold, the 20 character
// sequences) and the three selection lists of the NC function input, with
// saving them into the active settings file and importing another profile.
#include "app/SendEmpf.h"

#include "common/Mil_VAR.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A TProfilFarbe holds red in the lowest byte, green in the next and blue in the third. 0xFF8000
// therefore gives red 0, green 128, blue 255, the reverse of the usual RRGGBB reading.
QColor alsQColor(TProfilFarbe f) { return QColor(int(f & 0xFF), int((f >> 8) & 0xFF), int((f >> 16) & 0xFF)); }
// Inverse of alsQColor with the same byte order. Each channel is widened to TProfilFarbe before
// the shift; alpha is dropped, so a colour survives the round trip only as opaque RGB.
TProfilFarbe ausQColor(const QColor& c) { return TProfilFarbe(c.red()) | TProfilFarbe(c.green()) << 8 | TProfilFarbe(c.blue()) << 16; }

QString inAnfuehrung(const QString& t) { return QStringLiteral("\"") + t + QStringLiteral("\""); }

// Draws a row of the colour list: swatch, sample character on the background
// colour, then the row's text.
class FarbZeilenDelegate : public QStyledItemDelegate {
public:
  FarbZeilenDelegate(TSendEmpf1* w, QObject* parent) : QStyledItemDelegate(parent), m_w(w) {}
  // Only the text comes from the item; the colours are read from FarbProfil at paint time through
  // ZeilenFarbe. After a colour change a repaint of the viewport is therefore enough, and the
  // items need no update.
  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    const int zeile = index.row();
    const QColor farbe = alsQColor(ZeilenFarbe(m_w->FarbProfil, zeile));
    const QString text = index.data().toString();
    const QRect r = opt.rect;
    // The painter is shared by all rows, so the font and pen set here must be undone by the
    // restore at the end.
    p->save();
    p->fillRect(QRect(r.left(), r.top(), 17, r.height()), farbe);
    const QFont font = m_w->ListBoxFarben->font();
    p->setFont(font);
    // Measured with a fixed "  W" instead of the row's own character, so that the sample fields
    // have the same width in each row and the texts behind them line up.
    const int probeBreite = QFontMetrics(font).horizontalAdvance(QStringLiteral("  W"));
    const QRect probe(r.left() + 17, r.top(), probeBreite, r.height());
    p->fillRect(probe, alsQColor(m_w->FarbProfil.ZFarben[fkHintergrund]));
    p->setPen(farbe);
    p->drawText(probe, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("  ") + text.left(1));
    // Groese is kept as text and may not be a number. Size 10 gives a gap of 10 + 26 = 36 pixels
    // before the text; unreadable text falls back to 30.
    bool ok = false;
    const int groesse = m_w->FarbProfil.Groese.toInt(&ok);
    const int abstand = ok ? groesse + 26 : 30;
    const QRect rest(probe.right() + 1 + abstand, r.top(), r.width(), r.height());
    const bool gewaehlt = opt.state & QStyle::State_Selected;
    // QRect::right() is the last pixel inside the rectangle, so the width needs no extra 1: with
    // probe.right() at 40 and r.right() at 199 the fill starts at 41, is 159 wide and ends at 199.
    p->fillRect(QRect(probe.right() + 1, r.top(), r.right() - probe.right(), r.height()),
                gewaehlt ? QColor(Qt::darkBlue) : QColor(Qt::white));
    p->setPen(gewaehlt ? Qt::white : Qt::black);
    // The first character of the text was already drawn as the sample, so the remainder starts at
    // index 1.
    p->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, text.mid(1));
    p->restore();
  }
  // The height is the one FarbListenSchrift works out from the font size; the width stays that of
  // the base class. All rows get the same height, which setUniformItemSizes on the list relies on.
  QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(opt, index);
    s.setHeight(m_w->FarbZeilenHoehe);
    return s;
  }

private:
  // Not owned. The delegate reads the profile, the list's font and the row height through it, so
  // the window must outlive any painting.
  TSendEmpf1* m_w;
};

// The colour choice's rows: a swatch and the colour text.
QIcon farbIcon(const QString& text) {
  QPixmap pm(17, 12);
  const auto f = TextZuFarbe(text);
  // Text that TextZuFarbe can't turn into a colour gets a white swatch.
  pm.fill(f ? alsQColor(*f) : QColor(Qt::white));
  return QIcon(pm);
}

// Builds a two-column table without a parent; the caller passes it on by adding it to a layout.
// The cells start without items, which FarbRegisterAnzeigen creates on its first run.
QTableWidget* neuesGitter(const char* name, const QStringList& kopf, int zeilen) {
  auto* g = new QTableWidget(zeilen, 2);
  g->setObjectName(QString::fromLatin1(name));
  g->setHorizontalHeaderLabels(kopf);
  g->horizontalHeader()->setStretchLastSection(true);
  g->setColumnWidth(0, 70);
  g->verticalHeader()->setDefaultSectionSize(20);
  // Never narrower than both column titles: "Bemerkung" stays readable.
  constexpr int kKopfRand = 16;  // the header's margins around its text
  // Adds up what stands side by side: the first column (the 70 set above), the second title with
  // its margin, the row header, the scroll bar and both frame edges. If the column width above
  // changes, the 70 here has to follow.
  g->setMinimumWidth(70 + g->horizontalHeader()->fontMetrics().horizontalAdvance(kopf.value(1)) + kKopfRand +
                     g->verticalHeader()->sizeHint().width() + g->verticalScrollBar()->sizeHint().width() +
                     2 * g->frameWidth());
  return g;
}

}  // namespace

// Builds the tab into TabSheet7, which must already exist. The order matters: widgets first, then
// the connections, then FarbDialog, and FarbRegisterAnzeigen last, because it fills the widgets
// created here.
void TSendEmpf1::ErzeugeFarbRegister() {
  auto* haupt = new QHBoxLayout(TabSheet7);
  auto* profil = new QGroupBox(QStringLiteral("Farbprofil Daten Bearbeiten"));
  profil->setObjectName(QStringLiteral("GroupBoxFarbprofil"));
  auto* pl = new QGridLayout(profil);
  ListBoxFarben = new QListWidget;
  ListBoxFarben->setObjectName(QStringLiteral("ListBoxFarben"));
  ListBoxFarben->setToolTip(QStringLiteral("Auswahl Schrift-Farbe"));
  ListBoxFarben->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBoxFarben->setUniformItemSizes(true);
  ListBoxFarben->addItems(FarbListenTexte());
  ListBoxFarben->setItemDelegate(new FarbZeilenDelegate(this, ListBoxFarben));
  pl->addWidget(ListBoxFarben, 0, 0, 1, 4);

  REdit4 = new QComboBox;
  REdit4->setObjectName(QStringLiteral("REdit4"));
  REdit4->setToolTip(QStringLiteral("Farbauswahl des aktuellen Eintrags"));
  REdit4->setMaxVisibleItems(20);
  for (const QString& t : StandardFarbAuswahl()) REdit4->addItem(farbIcon(t), t);
  REdit4->setCurrentIndex(0);
  auto* b16 = new QPushButton(QStringLiteral("Auswahl"));
  b16->setObjectName(QStringLiteral("BitBtn16"));
  b16->setToolTip(QStringLiteral("Erweiterte Farbenauswahl"));
  ComboBox2 = new QComboBox;
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // Offers the sizes 6 to 20. A profile may hold another size; the box then simply shows no
  // choice.
  for (int i = 6; i <= 20; ++i) ComboBox2->addItem(QString::number(i));
  CheckBox9 = new QCheckBox(QStringLiteral("Fett"));
  CheckBox9->setObjectName(QStringLiteral("CheckBox9"));
  pl->addWidget(REdit4, 1, 0);
  pl->addWidget(b16, 1, 1);
  pl->addWidget(new QLabel(QStringLiteral("Schriftgr\u00f6\u00dfe")), 2, 0);
  pl->addWidget(ComboBox2, 2, 1);
  pl->addWidget(CheckBox9, 2, 2);

  StringGrid4 = neuesGitter("StringGrid4", {QStringLiteral("Nr"), QStringLiteral("Text")}, kAnzahlZeichenfolgen);
  for (int i = 0; i < kAnzahlZeichenfolgen; ++i) {
    auto* nr = new QTableWidgetItem(QString::number(i + 1));
    // Enabled only, without the editable flag: the number column can be seen but not typed into.
    nr->setFlags(Qt::ItemIsEnabled);
    StringGrid4->setItem(i, 0, nr);
  }
  StringGrid4->setColumnWidth(0, 30);
  StringGrid4->verticalHeader()->setVisible(false);
  pl->addWidget(StringGrid4, 3, 0, 1, 4);
  auto* b18 = new QPushButton(QStringLiteral("Farben Speichern"));
  b18->setObjectName(QStringLiteral("BitBtn18"));
  b18->setToolTip(QStringLiteral("Farben unter aktueller Einstellung sichern"));
  auto* b17 = new QPushButton(QStringLiteral("Farbprofil Importieren"));
  b17->setObjectName(QStringLiteral("BitBtn17"));
  b17->setToolTip(QStringLiteral("Farbprofil von anderer Einstellung laden"));
  pl->addWidget(b18, 4, 0);
  pl->addWidget(b17, 4, 1, 1, 2);
  pl->setRowStretch(0, 3);
  pl->setRowStretch(3, 2);
  haupt->addWidget(profil, 1);

  auto* listen = new QGroupBox(QStringLiteral("Auswahllisten f\u00fcr Funktioneneingabe"));
  listen->setObjectName(QStringLiteral("GroupBoxListen"));
  auto* ll = new QGridLayout(listen);
  const char* namen[] = {"StringGrid1", "StringGrid2", "StringGrid3"};
  // Addresses of the member pointers, so that the loop can create each grid and store it in its
  // member.
  QTableWidget** gitter[] = {&StringGrid1, &StringGrid2, &StringGrid3};
  for (int k = 0; k < kAnzahlListen; ++k) {
    *gitter[k] = neuesGitter(namen[k], {QStringLiteral("Wert"), QStringLiteral("Bemerkung")}, kAnzahlListenZeilen);
    ll->addWidget(new QLabel(QStringLiteral("Liste %1").arg(k + 1)), 0, k);
    ll->addWidget(*gitter[k], 1, k);
    QTableWidget* g = *gitter[k];
    // k and g are captured by value because both end with the loop pass, while the handler lives
    // on with the grid.
    connect(g, &QTableWidget::cellChanged, this, [this, k, g](int zeile, int spalte) {
      // Filling the grid from memory also raises cellChanged; the flag keeps those signals from
      // being taken for input by the user.
      if (m_farbRegisterFuellt) return;
      // Grid rows count from 0, the list entries from 1: an edit in the top row goes to
      // Liste[k][1].
      auto& z = AuswahlListen.Liste[k][zeile + 1];
      const QString t = g->item(zeile, spalte) ? g->item(zeile, spalte)->text() : QString();
      (spalte == 0 ? z.Wert : z.Bem) = t;
    });
  }
  auto* b40 = new QPushButton(QStringLiteral("Listen Speichern"));
  b40->setObjectName(QStringLiteral("BitBtn40"));
  b40->setToolTip(QStringLiteral("Auswahllisten unter aktueller Einstellung sichern"));
  ll->addWidget(b40, 2, 0);
  haupt->addWidget(listen, 1);

  connect(ListBoxFarben, &QListWidget::itemSelectionChanged, this, [this] { ListBoxFarbenClick(); });
  // activated, like clicked on the check box, fires only on user action. Setting the index or the
  // check mark from code therefore doesn't write back into the profile.
  connect(REdit4, &QComboBox::activated, this, [this] { REdit4Change(); });
  connect(b16, &QPushButton::clicked, this, [this] { BitBtn16Click(); });
  connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
  connect(CheckBox9, &QCheckBox::clicked, this, [this] { CheckBox9Click(); });
  connect(StringGrid4, &QTableWidget::cellChanged, this, [this](int zeile, int spalte) {
    // Column 0 holds only the row numbers; just the text column belongs to the profile.
    if (m_farbRegisterFuellt || spalte != 1) return;
    StringGrid4SetEditText(zeile + 1, StringGrid4->item(zeile, 1)->text());
  });
  connect(b18, &QPushButton::clicked, this, [this] { BitBtn18Click(); });
  connect(b40, &QPushButton::clicked, this, [this] { BitBtn40Click(); });
  connect(b17, &QPushButton::clicked, this, [this] { BitBtn17Click(); });

  // Kept as a replaceable function so that BitBtn16Click doesn't depend on the dialog itself. A
  // cancelled dialog returns an invalid QColor, which is passed on as nullopt.
  FarbDialog = [this](TProfilFarbe vorher) -> std::optional<TProfilFarbe> {
    const QColor c = QColorDialog::getColor(alsQColor(vorher), this, QString());
    if (!c.isValid()) return std::nullopt;
    return ausQColor(c);
  };
  FarbRegisterAnzeigen();
}

// Shows the profile and the lists as they are in memory.
void TSendEmpf1::FarbRegisterAnzeigen() {
  // Does nothing while the tab hasn't been built yet, so it may be called before
  // ErzeugeFarbRegister.
  if (!ListBoxFarben) return;
  // Stays set while the grids are filled. Otherwise each setText would run the cellChanged
  // handlers and mark the profile as changed although nobody edited it.
  m_farbRegisterFuellt = true;
  for (int i = 1; i <= kAnzahlZeichenfolgen; ++i) {
    auto* item = StringGrid4->item(i - 1, 1);
    // The item is created on the first run and then belongs to the grid; later runs only replace
    // its text.
    if (!item) StringGrid4->setItem(i - 1, 1, item = new QTableWidgetItem);
    item->setText(FarbProfil.Zeichenfolge[i]);
  }
  QTableWidget* gitter[] = {StringGrid1, StringGrid2, StringGrid3};
  for (int k = 0; k < kAnzahlListen; ++k)
    for (int z = 1; z <= kAnzahlListenZeilen; ++z) {
      const auto& zeile = AuswahlListen.Liste[k][z];
      for (int s = 0; s < 2; ++s) {
        auto* item = gitter[k]->item(z - 1, s);
        if (!item) gitter[k]->setItem(z - 1, s, item = new QTableWidgetItem);
        item->setText(s == 0 ? zeile.Wert : zeile.Bem);
      }
    }
  // findText gives -1 for a size outside the offered range, which leaves the box blank;
  // FarbProfil.Groese keeps its value.
  ComboBox2->setCurrentIndex(ComboBox2->findText(FarbProfil.Groese));
  CheckBox9->setChecked(FarbProfil.Fett);
  m_farbRegisterFuellt = false;
  FarbListenSchrift();
}

// The list's font and row height follow size and bold.
void TSendEmpf1::FarbListenSchrift() {
  QFont f = ListBoxFarben->font();
  bool ok = false;
  const int groesse = FarbProfil.Groese.toInt(&ok);
  // With text that is no number, or with zero or less, the previous font size and row height stay.
  // Size 12 gives rows 18 pixels high.
  if (ok && groesse > 0) {
    f.setPointSize(groesse);
    FarbZeilenHoehe = groesse + 6;
  }
  f.setBold(FarbProfil.Fett);
  ListBoxFarben->setFont(f);
  // The delegate's row height is read again only after a layout change.
  ListBoxFarben->doItemsLayout();
  ListBoxFarben->viewport()->update();
}

// The leading :: is needed because the member of the same name hides the free function.
void TSendEmpf1::FarbenZuweisen() { ::FarbenZuweisen(FarbProfil.ZFarben); }

// Makes the colour box follow the selection. Colours are compared as text, the same form in which
// REdit4 lists them. With red, red and blue selected the box goes blank; with two red rows it
// shows red.
void TSendEmpf1::ListBoxFarbenClick() {
  try {
    const QList<QListWidgetItem*> gewaehlt = ListBoxFarben->selectedItems();
    const int fokus = ListBoxFarben->currentRow();
    if (fokus < 0) return;
    QString text = FarbeZuText(ZeilenFarbe(FarbProfil, fokus));
    if (gewaehlt.size() >= 2) {
      for (QListWidgetItem* it : gewaehlt)
        if (FarbeZuText(ZeilenFarbe(FarbProfil, ListBoxFarben->row(it))) != text) {
          // Rows of different colours: no colour is chosen.
          REdit4->setCurrentIndex(-1);
          return;
        }
    }
    // A colour missing from the box is appended once and found there the next time, so no
    // duplicates arise.
    int i = REdit4->findText(text);
    if (i < 0) {
      REdit4->addItem(farbIcon(text), text);
      i = REdit4->count() - 1;
    }
    REdit4->setCurrentIndex(i);
  } catch (...) {
  }
}

// Writes the chosen colour into the profile for the selected rows. ZeilenFarbe returns a reference
// here, so the assignment changes FarbProfil directly. A blank or unreadable choice leaves the
// colours as they are.
void TSendEmpf1::REdit4Change() {
  FarbenGeaendert = true;
  const auto farbe = TextZuFarbe(REdit4->currentText());
  if (!farbe) return;
  const QList<QListWidgetItem*> gewaehlt = ListBoxFarben->selectedItems();
  // With fewer than two rows selected the current row counts, even if it isn't marked itself.
  if (gewaehlt.size() < 2) {
    if (ListBoxFarben->currentRow() >= 0) ZeilenFarbe(FarbProfil, ListBoxFarben->currentRow()) = *farbe;
  } else {
    for (QListWidgetItem* it : gewaehlt) ZeilenFarbe(FarbProfil, ListBoxFarben->row(it)) = *farbe;
  }
  ListBoxFarben->viewport()->update();
}

void TSendEmpf1::BitBtn16Click() {
  const auto vorher = TextZuFarbe(REdit4->currentText());
  if (!FarbDialog) return;
  // With no readable colour in the box, such as after selecting rows of different colours, the
  // dialog starts at 0, which is black.
  const auto farbe = FarbDialog(vorher.value_or(0));
  if (!farbe) return;
  FarbenGeaendert = true;
  const QString text = FarbeZuText(*farbe);
  int i = REdit4->findText(text);
  if (i < 0) {
    REdit4->addItem(farbIcon(text), text);
    i = REdit4->count() - 1;
  }
  REdit4->setCurrentIndex(i);
  REdit4->setFocus();
  // Has to be called by hand, because setCurrentIndex doesn't raise activated; without it the new
  // colour would show in the box but not reach the profile.
  REdit4Change();
}

void TSendEmpf1::ComboBox2Change() {
  FarbProfil.Groese = ComboBox2->currentText();
  FarbListenSchrift();
  FarbenGeaendert = true;
}

void TSendEmpf1::CheckBox9Click() {
  FarbProfil.Fett = CheckBox9->isChecked();
  FarbListenSchrift();
  FarbenGeaendert = true;
}

void TSendEmpf1::StringGrid4SetEditText(int Zeile, const QString& Text) {
  // Zeile counts from 1, like the Zeichenfolge array; a row outside the range isn't stored.
  if (Zeile >= 1 && Zeile <= kAnzahlZeichenfolgen) FarbProfil.Zeichenfolge[Zeile] = Text;
  FarbenGeaendert = true;
}

// Writes one kind of section into the active settings file; the other
// sections stay as they are.
bool TSendEmpf1::FarbOderListenSichern(bool farben) {
  const QString name = ComboBox1->currentText();
  const QString datei = EinstPfad + name;
  QWidget* fokus = farben ? static_cast<QWidget*>(ListBoxFarben) : static_cast<QWidget*>(StringGrid1);
  const QString was = farben ? QStringLiteral("Farbprofil") : QStringLiteral("Auswahllisten f\u00fcr Funktioneneingabe");
  // Saving only updates an existing settings file and never creates one, so a name must be chosen
  // and its file present.
  if (name.isEmpty() || !QFileInfo::exists(datei)) {
    MessageDlg(was + QStringLiteral(" Sichern nicht m\u00f6glich!\r\rBitte zuvor Einstellungen aus \"Einstellungen-Laden\" w\u00e4hlen!"),
               dlg::Typ::Fehler, dlg::OK);
    fokus->setFocus();
    return false;
  }
  const QString frage = farben ? QStringLiteral("Farbeinstellungen als ") : QStringLiteral("Auswahllisten f\u00fcr Funktioneneingabe als ");
  if (MessageDlg(frage + inAnfuehrung(name) + QStringLiteral(" sichern?"), dlg::Typ::Bestaetigung,
                 dlg::OK | dlg::Abbrechen) != dlg::OK) {
    fokus->setFocus();
    return false;
  }
  const QString kopf = farben ? QStringLiteral("Fehler (112) Farb-Einstellungen Sichern")
                              : QStringLiteral("Fehler (112) Auswahllisten f\u00fcr Funktioneneingabe Sichern");
  const QString text = (farben ? QStringLiteral("Fehler beim Sichern der Farb-Einstellungen (")
                               : QStringLiteral("Fehler beim Sichern der Auswahllisten f\u00fcr Funktioneneingabe (")) +
                       datei + QStringLiteral(")!");
  bool ok = false;
  try {
    // Runs after the question but before the file is written, so the colours are handed over even
    // if writing then fails.
    if (farben) FarbenZuweisen();
    if (DateiIstSchreibgeschuetzt(datei))
      FehlerProdo(QStringLiteral("Fehler (112) Fehler beim Sichern der Einstellungen"),
                  QStringLiteral("Fehler beim Sichern der Einstellungen (") + datei +
                      QStringLiteral(") , Datei ist Schreibgesch\u00fctzt!"));
    TMemIniFile ini(datei);
    if (farben) FarbIniSchreiben(ini);
    else ListenIniSchreiben(ini);
    QString fehler;
    // The write call above only fills ini; the result of this step decides success, and fehler
    // carries the reason into the message.
    ok = ini.UpdateFile(&fehler);
    if (!ok) FehlerProdo(kopf, text + QStringLiteral("\r\n") + fehler);
  } catch (...) {
    FehlerProdo(kopf, text);
  }
  fokus->setFocus();
  return ok;
}

void TSendEmpf1::BitBtn18Click() { FarbOderListenSichern(true); }
void TSendEmpf1::BitBtn40Click() { FarbOderListenSichern(false); }

void TSendEmpf1::BitBtn17Click() {
  const QString aktuell = EinstPfad + ComboBox1->currentText();
  // The file dialog opens on the active settings file if it exists, otherwise in the settings
  // folder.
  const QString start = !ComboBox1->currentText().isEmpty() && QFileInfo::exists(aktuell) ? aktuell : EinstPfad;
  const QString datei = dialoge().oeffneDatei(QString(), start, QStringLiteral("Einstellungen-Dateien (*.CNC)"));
  // An empty name means the dialog was cancelled; the profile then stays untouched.
  if (!datei.isEmpty()) {
    try {
      // An import that fails part way keeps what it read, silently.
      const TMemIniFile ini(datei);
      // Reads straight into the profile in memory. The active settings file isn't written here;
      // that takes a separate save with BitBtn18.
      LeseFarbProfil(ini, FarbProfil);
      FarbenGeaendert = true;
      FarbRegisterAnzeigen();
    } catch (...) {
    }
  }
  ListBoxFarben->setFocus();
}
