// The geometry area of the calculator: triangle, rectangle and circle pages.
#include "calculator/GeometrieBild.h"
#include "calculator/GeometrieLoeser.h"
#include "calculator/TaschenRechner.h"
#include "common/NeuesElement.h"
#include "common/ZEdit.h"
#include "platform/Dialoge.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

// Text colours tell where a value comes from: black was typed last or has been reset, green was
// written by the latest run, and red is neither given nor computed in that run, so a red number
// may be left from before.
const QColor kSchwarz = Qt::black;
const QColor kRot = Qt::red;
const QColor kGruen(0, 128, 0);
const QColor kKastanie(128, 0, 0);
const QColor kBlaugruen(0, 128, 128);
const QColor kSilber(192, 192, 192);

// The previews draw through a callback of the window.
class TPaintBox : public QWidget {
 public:
  using QWidget::QWidget;
  // May stay empty; the box then shows just its white ground and silver frame.
  std::function<void(QPainter&)> OnPaint;

 protected:
  // With a one-pixel pen drawRect reaches one pixel past the given width and height, so the
  // rectangle is shortened by one or the right and bottom edges would be clipped. The callback
  // inherits the silver pen and has to set its own.
  void paintEvent(QPaintEvent*) override {
    QPainter maler(this);
    maler.fillRect(rect(), Qt::white);
    maler.setPen(kSilber);
    maler.drawRect(rect().adjusted(0, 0, -1, -1));
    if (OnPaint) OnPaint(maler);
  }
};

// Works on a copy of the palette and replaces the text role alone, so the other colours of the
// field stay as they were.
void SetzeSchrift(TZEdit* feld, const QColor& farbe) {
  QPalette p = feld->palette();
  p.setColor(QPalette::Text, farbe);
  feld->setPalette(p);
}

// A field counts as given when its dynamic property "Tag" is 1. A property that was never set
// converts to 0 and so reads as not given.
bool Gegeben(const TZEdit* feld) { return feld->property("Tag").toInt() == 1; }
void SetzeGegeben(TZEdit* feld, bool gegeben) { feld->setProperty("Tag", gegeben ? 1 : 0); }

// Fields of a page in tab order.
constexpr int kDreieckReihe[] = {1, 5, 3, 4, 2, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19, 10, 11, 12, 13};
// The numbers index ZEditK and walk the page column by column, top to bottom: circle, ring, then
// sector and segment. Each field must appear exactly once, since both the tab order and the search
// in FeldTaste rely on it.
constexpr int kKreisReihe[] = {1, 2, 14, 15, 8, 9, 10, 11, 12, 13, 3, 4, 5, 16, 17, 6, 7};

// All pages get the same rectangle and start hidden, so the button handlers must keep at most one
// of them shown. A hilfe of 0 leaves the page without a help property.
QFrame* GeometrieSeite(QWidget* bereich, const char* name, int hilfe) {
  auto* s = neu<QFrame>(name, bereich);
  s->setGeometry(4, 34, 474, 316);
  s->setFrameStyle(QFrame::Panel | QFrame::Raised);
  s->setAutoFillBackground(true);
  if (hilfe) s->setProperty("hilfe", hilfe);
  auto* hinweis = new QLabel(QStringLiteral("Berechnungen ohne Gewähr"), s);
  hinweis->setGeometry(8, 292, 200, 18);
  s->hide();
  return s;
}

}  // namespace

// Needs the central widget to exist already. The panels are made before the two page builders run
// because the fields take Panel7 and Panel9 as parents, and FeldTaste later recognises a field's
// page by that parent.
void TTRechner::ErzeugeGeometrieBereich() {
  Panel6 = neu<QFrame>("Panel6", centralWidget());
  Panel6->setGeometry(260, 0, 482, 354);
  Panel6->setProperty("hilfe", 9936);
  DreickB = NeuerKnopf(Panel6, "DreickB", QStringLiteral("△"), QStringLiteral("Beliebiges Dreieck"), QRect(4, 4, 40, 26), 9936);
  KreisB = NeuerKnopf(Panel6, "KreisB", QStringLiteral("○"), QStringLiteral("Kreis"), QRect(48, 4, 40, 26), 9936);
  RechteckB = NeuerKnopf(Panel6, "RechteckB", QStringLiteral("▭"), QStringLiteral("Rechteck"), QRect(92, 4, 40, 26), 9936);
  RechteckB->hide();
  BitBtn5 = NeuerKnopf(Panel6, "BitBtn5", QString(), QStringLiteral("Druck die aktuelle Ansicht aus"),
                       QRect(96, 4, 40, 26), 9936);
  BitBtn5->setIcon(RechnerSymbol(RechnerSymbolArt::Drucker));
  Button[33] = NeuerKnopf(Panel6, "Button33", QStringLiteral("Zurücksetzen"),
                          QStringLiteral("Setz alle Felder auf Null zurück"), QRect(144, 4, 96, 26), 9936);
  Button[34] = NeuerKnopf(Panel6, "Button34", QStringLiteral("Neu Ber."),
                          QStringLiteral("Berechnet die Werte nach den von Hand eingegebenen Werten neu"),
                          QRect(244, 4, 80, 26), 9936);
  auto* stellen = new QLabel(QStringLiteral("Stellen"), Panel6);
  stellen->setGeometry(370, 8, 50, 18);
  ComboBox2 = neu<QComboBox>("ComboBox2", Panel6);
  // The item index equals the number of decimal places; ComboBox2Change uses the index directly,
  // so the list must start at 0 and have no gaps.
  for (int i = 0; i <= 16; ++i) ComboBox2->addItem(QString::number(i));
  ComboBox2->setToolTip(QStringLiteral("Kommastellen"));
  ComboBox2->setGeometry(420, 6, 56, 22);
  ComboBox2->setProperty("hilfe", 9936);
  ComboBox2->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ComboBox2, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    ComboBox2->setFocus();
    PopupMenu1->popup(ComboBox2->mapToGlobal(p));
  });
  connect(DreickB, &QPushButton::clicked, this, [this] { DreickBClick(); });
  connect(KreisB, &QPushButton::clicked, this, [this] { KreisBClick(); });
  connect(RechteckB, &QPushButton::clicked, this, [this] { RechteckBClick(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(Button[33], &QPushButton::clicked, this, [this] { Button33Click(); });
  connect(Button[34], &QPushButton::clicked, this, [this] { Button34Click(); });
  // The signal activated comes from user choices and not from setCurrentIndex, so code that sets
  // the index has to call ComboBox2Change itself to pass the places on to the fields.
  connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(true); });

  Panel7 = GeometrieSeite(Panel6, "Panel7", 9937);
  Panel8 = GeometrieSeite(Panel6, "Panel8", 0);
  Panel9 = GeometrieSeite(Panel6, "Panel9", 9938);
  ErzeugeDreieckSeite();
  ErzeugeKreisSeite();
}

// Builds one number field with its label for either page, starting at zero and not given. The
// label sits left of the field: for a field at x = 42 it starts at 8 and is 32 wide, which leaves
// a gap of 2. Callers must therefore keep 34 pixels free on the left.
TZEdit* TTRechner::NeuesGeometrieFeld(QWidget* seite, const QString& name, const QString& hinweis,
                                      const QString& beschriftung, const QRect& ort) {
  auto* f = new TZEdit(seite);
  f->setObjectName(name);
  f->setToolTip(hinweis);
  f->SetAlignment(TAlignment::taRightJustify);
  f->SetCheckValueMessageBox(false);
  f->SetValueNegativEnabled(false);
  f->SetColorOfChange(palette().color(QPalette::Base));
  f->setText(QStringLiteral("0.00"));
  f->setGeometry(ort);
  SetzeGegeben(f, false);
  auto* l = new QLabel(beschriftung, seite);
  l->setGeometry(ort.left() - 34, ort.top(), 32, ort.height());
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return f;
}

void TTRechner::ErzeugeDreieckSeite() {
  struct Feld {
    const char* hinweis;
    const char* beschriftung;
    int spalte, zeile;
  };
  // Entry 0 is an empty filler so that the index matches the number in the field's name; the
  // solver arrays count from 0 instead and are shifted by one wherever they meet the fields.
  static const Feld felder[20] = {
      {},
      {"Seitenlänge a", "a", 0, 0},           {"Seitenlänge b", "b", 0, 1},
      {"Seitenlänge c", "c", 0, 2},           {"Alpha Winkel", "α", 0, 3},
      {"Beta Winkel", "β", 0, 4},             {"Gamma Winkel", "γ", 0, 5},
      {"Höhe auf a", "ha", 1, 0},             {"Höhe auf b", "hb", 1, 1},
      {"Höhe auf c", "hc", 1, 2},             {"Inkreisradius", "ri", 1, 3},
      {"Umkreisradius", "ru", 1, 4},          {"Umfang", "U", 1, 5},
      {"Fläche", "A", 1, 6},                  {"Seitenhalbierende a", "sa", 2, 0},
      {"Seitenhalbierende b", "sb", 2, 1},    {"Seitenhalbierende c", "sc", 2, 2},
      {"Winkelhalbierende alpha", "wα", 2, 3}, {"Winkelhalbierende beta", "wβ", 2, 4},
      {"Winkelhalbierende gamma", "wγ", 2, 5},
  };
  // Position comes from column and row: field 8 has column 1 and row 1, giving x = 42 + 116 = 158
  // and y = 8 + 28 = 36.
  for (int i = 1; i <= 19; ++i) {
    const Feld& f = felder[i];
    TZEdit* e = NeuesGeometrieFeld(Panel7, QStringLiteral("ZEditD%1").arg(i), QString::fromUtf8(f.hinweis),
                                   QString::fromUtf8(f.beschriftung), QRect(42 + f.spalte * 116, 8 + f.zeile * 28, 76, 22));
    ZEditD[i] = e;
    // Fields 7 to 19 are results only. Just the first six can start a calculation, which is why
    // Button34Click looks for a given value among six flags on this page.
    if (i >= 7) {
      e->setReadOnly(true);
    } else {
      // textEdited reports typing by the user, not text set by the program, so writing results
      // does not call the solver again.
      connect(e, &QLineEdit::textEdited, this, [this, e] { BerechneDreieck(e); });
      // Leaving the field ends its entry, the moment at which a held-back triangle message may
      // appear.
      e->OnExit = [this, e] { MeldeKeinDreieck(e); };
    }
  }
  for (int i : {4, 5, 6}) ZEditD[i]->SetEinheitMask(QStringLiteral(" °"));
  ZEditD[13]->SetEinheitMask(QStringLiteral(" ²"));
  for (size_t i = 1; i < std::size(kDreieckReihe); ++i)
    setTabOrder(ZEditD[kDreieckReihe[i - 1]], ZEditD[kDreieckReihe[i]]);

  auto* box = new TPaintBox(Panel7);
  box->setObjectName(QStringLiteral("PaintBox1"));
  box->setGeometry(362, 8, 104, 104);
  box->OnPaint = [this](QPainter& maler) { PaintBox1Paint(maler); };
  PaintBox1 = box;
  Image1 = new TGeometrieBild(TGeometrieBild::Figur::Dreieck, Panel7);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(362, 118, 104, 170);
}

// Lays out the circle page like the triangle page, but rows start at y = 24 to leave room for the
// three group headings. Here nearly every quantity can be typed, so all fields are connected.
void TTRechner::ErzeugeKreisSeite() {
  struct Feld {
    const char* hinweis;
    const char* beschriftung;
    int spalte, zeile;
  };
  static const Feld felder[18] = {
      {},
      {"Radius", "r", 0, 0},
      {"Durchmesser", "d", 0, 1},
      {"Alpha", "α", 2, 0},
      {"Höhe Kreisabschnitt innen", "hi", 2, 1},
      {"Höhe Kreisabschnitt außen", "ha", 2, 2},
      {"Länge eines Kreisbogens", "b", 2, 5},
      {"Länge Kreissehne", "s", 2, 6},
      {"Radius Kreisring innen", "ri", 1, 0},
      {"Radius (Dike) Kreisring außen", "t", 1, 1},
      {"Umfang Kreisring innen", "Ui", 1, 2},
      {"Umfang Kreisring außen", "Ua", 1, 3},
      {"Fläche Kreisring innen", "Ai", 1, 4},
      {"Fläche Kreisring außen", "Ar", 1, 5},
      {"Fläche", "A", 0, 2},
      {"Umfang", "U", 0, 3},
      {"Fläche eines Kreisausschnitt", "As", 2, 3},
      {"Fläche eines Kreisabschnitt", "Ag", 2, 4},
  };
  const char* gruppen[] = {"Kreis", "Kreisring", "Kreisaus/abschnitt"};
  for (int g = 0; g < 3; ++g) {
    auto* l = new QLabel(QString::fromUtf8(gruppen[g]), Panel9);
    l->setGeometry(8 + g * 116, 4, 110, 18);
  }
  for (int i = 1; i <= 17; ++i) {
    const Feld& f = felder[i];
    TZEdit* e = NeuesGeometrieFeld(Panel9, QStringLiteral("ZEditK%1").arg(i), QString::fromUtf8(f.hinweis),
                                   QString::fromUtf8(f.beschriftung), QRect(42 + f.spalte * 116, 24 + f.zeile * 28, 76, 22));
    ZEditK[i] = e;
    // Overrides the ban on negative values set in NeuesGeometrieFeld for the circumferences and
    // areas numbered 10 to 15; the other fields keep it.
    e->SetValueNegativEnabled(i >= 10 && i <= 15);
    connect(e, &QLineEdit::textEdited, this, [this, e] { BerechneKreis(e); });
  }
  // The segment area is a pure result: a read-only field takes no typing, so its textEdited
  // connection stays silent.
  ZEditK[17]->setReadOnly(true);
  ZEditK[3]->SetEinheitMask(QStringLiteral(" °"));
  for (int i : {12, 13, 14, 16, 17}) ZEditK[i]->SetEinheitMask(QStringLiteral(" ²"));
  for (size_t i = 1; i < std::size(kKreisReihe); ++i) setTabOrder(ZEditK[kKreisReihe[i - 1]], ZEditK[kKreisReihe[i]]);

  auto* box = new TPaintBox(Panel9);
  box->setObjectName(QStringLiteral("PaintBox2"));
  box->setGeometry(362, 24, 104, 104);
  box->OnPaint = [this](QPainter& maler) { PaintBox2Paint(maler); };
  PaintBox2 = box;
  Image2 = new TGeometrieBild(TGeometrieBild::Figur::Kreis, Panel9);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setGeometry(362, 134, 104, 154);
}

// The three page handlers each show one page and hide the other two. The field check lets this run
// before the page has been filled, but the panels must exist.
void TTRechner::DreickBClick() {
  Panel7->show();
  Panel8->hide();
  Panel9->hide();
  if (ZEditD[1]) ZEditD[1]->setFocus();
}

void TTRechner::KreisBClick() {
  Panel9->show();
  Panel7->hide();
  Panel8->hide();
  if (ZEditK[1]) ZEditK[1]->setFocus();
}

void TTRechner::RechteckBClick() {
  Panel8->show();
  Panel7->hide();
  Panel9->hide();
}

// isHidden asks whether the page itself was hidden, whereas isVisible would also be false while a
// parent is not shown; the choice of page thus holds even before the area appears.
void TTRechner::FokusErstesGeometrieFeld() {
  if (!Panel7->isHidden() && ZEditD[1]) ZEditD[1]->setFocus();
  else if (!Panel9->isHidden() && ZEditK[1]) ZEditK[1]->setFocus();
}

// Hands the number of places to the fields of both pages, the hidden one included, so switching
// pages needs no further call.
void TTRechner::ComboBox2Change(bool vomKasten) {
  const int stellen = ComboBox2->currentIndex();
  // Slot 0 of both arrays is never filled, hence the null check.
  for (TZEdit* f : ZEditD)
    if (f) f->SetValueStellenOnExit(stellen);
  for (TZEdit* f : ZEditK)
    if (f) f->SetValueStellenOnExit(stellen);
  if (vomKasten) Button34Click();
}

// Resets only the page on show, but drops pending messages first in any case. Otherwise the focus
// change at the end could still report a triangle whose values are already gone.
void TTRechner::Button33Click() {
  m_abgelehntesFeld = nullptr;
  m_keinDreieck = {};
  const bool dreieck = !Panel7->isHidden();
  if (!dreieck && Panel9->isHidden()) return;
  for (int i = 1; i <= (dreieck ? 19 : 17); ++i) {
    TZEdit* f = dreieck ? ZEditD[i] : ZEditK[i];
    f->setModified(false);
    f->SetValueReal(0);
    SetzeGegeben(f, false);
    SetzeSchrift(f, kSchwarz);
    f->SetColor(palette().color(QPalette::Base));
  }
  (dreieck ? PaintBox1 : PaintBox2)->update();
  (dreieck ? ZEditD[1] : ZEditK[1])->setFocus();
}

// Recalculates without a typing field by letting the first given field act as sender.
// ErsterGegebener works on flags counted from 0, so flag 2 stands for ZEditD[3].
void TTRechner::Button34Click() {
  if (!Panel7->isHidden()) {
    bool gegeben[6];
    for (int i = 0; i < 6; ++i) gegeben[i] = Gegeben(ZEditD[i + 1]);
    TZEdit* f = ZEditD[ErsterGegebener(gegeben, 6) + 1];
    // BerechneDreieck returns at once for an unmodified field, so the flag is raised just for this
    // call and cleared again afterwards.
    f->setModified(true);
    BerechneDreieck(f);
    f->setModified(false);
    f->setFocus();
    // Comes after the focus move: if leaving a field has already shown the message, the pending
    // state is empty and it is not shown twice.
    MeldeKeinDreieck(nullptr);
  } else if (!Panel9->isHidden()) {
    bool gegeben[17];
    for (int i = 0; i < 17; ++i) gegeben[i] = Gegeben(ZEditK[i + 1]);
    TZEdit* f = ZEditK[ErsterGegebener(gegeben, 17) + 1];
    f->setModified(true);
    BerechneKreis(f);
    f->setModified(false);
    f->setFocus();
  }
}

// Step 1 of both solvers, the message and writing the outcome into the fields.
template <typename Lauf>
void TTRechner::LoeseSeite(TZEdit* const* felder, TZEdit* Sender, void (*loeser)(Lauf&), QWidget* vorschau) {
  // The number of quantities follows from the array in Lauf, so fields 1 to n of the page must
  // exist. Quantity i belongs to felder[i + 1].
  constexpr int n = int(std::tuple_size_v<decltype(Lauf::werte)>);
  Lauf lauf;
  for (int i = 0; i < n; ++i) {
    TZEdit* f = felder[i + 1];
    lauf.werte[i] = f->ValueReal();
    lauf.gegeben[i] = Gegeben(f);
    if (f == Sender) lauf.sender = i;
    if (!lauf.gegeben[i]) SetzeSchrift(f, kRot);
  }
  SetzeSchrift(Sender, kSchwarz);
  // Passed separately so that the solver can tell a cleared entry from a typed number.
  lauf.senderLeer = Sender->text().isEmpty();
  // The solver works in place: it takes values, flags and sender from lauf and leaves the new
  // values, flags and message there.
  loeser(lauf);

  // The solver has discarded the entry. With a message the text turns red; without one the field
  // returns to its normal colours.
  if (lauf.senderZurueckgesetzt) {
    Sender->setModified(false);
    SetzeSchrift(Sender, lauf.meldung == GeometrieMeldung::Keine ? kSchwarz : kRot);
    if (lauf.meldung == GeometrieMeldung::Keine) Sender->SetColor(palette().color(QPalette::Base));
  }
  // The solver decides which values still count as given, so its flags replace the stored ones,
  // even when the run was broken off.
  for (int i = 0; i < n; ++i) {
    SetzeGegeben(felder[i + 1], lauf.gegeben[i]);
    if (lauf.markerGeloescht[i]) {
      felder[i + 1]->SetColor(palette().color(QPalette::Base));
      SetzeSchrift(felder[i + 1], kRot);
    }
  }
  // Sides that form no triangle are told when their entry ends: while it is
  // typed ("25" after 10 and 20) the first digit alone may fit no triangle.
  const bool keinDreieck =
      lauf.meldung == GeometrieMeldung::KeinDreieck || lauf.meldung == GeometrieMeldung::FlachesDreieck;
  // A new triangle run replaces or clears the pending message, while a run on the circle page
  // leaves it alone.
  if (keinDreieck) m_keinDreieck = {Sender, lauf.meldung};
  else if (felder == ZEditD) m_keinDreieck = {};
  const bool abgelehnt = lauf.meldung != GeometrieMeldung::Keine && !keinDreieck;
  // Must be read before the next line overwrites the remembered field. The first refused key in a
  // field shows the box, a second refused key there stays quiet, and an accepted one clears the
  // memory so that a later refusal is announced again.
  const bool schonGemeldet = Sender == m_abgelehntesFeld;
  m_abgelehntesFeld = abgelehnt ? Sender : nullptr;
  if (abgelehnt && !schonGemeldet) ZeigeGeometrieMeldung(lauf.meldung);
  // A broken-off run leaves the old numbers standing; only flags and colours have changed by then.
  if (!lauf.abgebrochen) {
    for (int i = 0; i < n; ++i) {
      TZEdit* f = felder[i + 1];
      // Given values keep the text as typed, since rewriting them would reformat the entry under
      // the cursor. The sender is the one exception, when the solver asks for it to be written.
      if (lauf.gegeben[i] && !(lauf.senderSchreiben && i == lauf.sender)) continue;
      // Written values start no computation: the modified flag stays clear.
      f->SetValueReal(lauf.werte[i]);
      if (lauf.berechnet[i]) SetzeSchrift(f, kGruen);
    }
  }
  vorschau->update();
}

void TTRechner::ZeigeGeometrieMeldung(GeometrieMeldung meldung) {
  Nachricht m;
  m.text = GeometrieMeldungText(meldung);
  m.typ = dlg::Typ::Fehler;
  m.knoepfe = dlg::OK;
  dialoge().zeige(m);
}

// Shows the pending message if it belongs to feld, or to whichever field when feld is null. While
// the window is inactive the message is kept, so a later exit can still show it.
void TTRechner::MeldeKeinDreieck(const TZEdit* feld) {
  if (!m_keinDreieck.feld || (feld && m_keinDreieck.feld != feld)) return;
  // Not while the window closes or goes behind another.
  if (!isActiveWindow()) return;
  // Copied and cleared before the box opens, because the box takes the focus and a field exit
  // during that time would otherwise report the same message again.
  const GeometrieMeldung meldung = m_keinDreieck.meldung;
  m_keinDreieck = {};
  ZeigeGeometrieMeldung(meldung);
}

void TTRechner::BerechneDreieck(TZEdit* Sender) {
  if (!Sender || !Sender->isModified()) return;
  // The leading :: picks the free solver function; inside the class the bare name would find this
  // method itself.
  LoeseSeite<DreieckLauf>(ZEditD, Sender, &::BerechneDreieck, PaintBox1);
}

void TTRechner::BerechneKreis(TZEdit* Sender) {
  if (!Sender || !Sender->isModified()) return;
  LoeseSeite<KreisLauf>(ZEditK, Sender, &::BerechneKreis, PaintBox2);
}

// Reads b, c, the height on c and alpha back from the fields at each paint, so it needs nothing
// but an update() after they change. Without a drawable triangle the box stays blank.
void TTRechner::PaintBox1Paint(QPainter& maler) {
  const auto v = BerechneDreieckVorschau(ZEditD[2]->ValueReal(), ZEditD[3]->ValueReal(), ZEditD[9]->ValueReal(),
                                         ZEditD[4]->ValueReal());
  if (!v) return;
  maler.setPen(kBlaugruen);
  maler.setBrush(kBlaugruen);
  maler.drawPolygon(v->ecken, 3);
}

void TTRechner::PaintBox2Paint(QPainter& maler) {
  const KreisVorschau v =
      BerechneKreisVorschau(ZEditK[1]->ValueReal(), ZEditK[8]->ValueReal(), ZEditK[5]->ValueReal(), ZEditK[7]->ValueReal());
  if (!v.kreis) return;
  // The outer circle always has this size, centred at 52, 52, whatever the radius; the other
  // shapes have to come in the same pixel coordinates.
  const QRect kreis(2, 2, 100, 100);
  maler.setPen(kKastanie);
  // For a ring the full disc is blue and the inner disc is painted over it in maroon, so the blue
  // that remains is the ring.
  maler.setBrush(v.innen ? QColor(Qt::blue) : kKastanie);
  maler.drawEllipse(kreis);
  if (v.innen) {
    maler.setBrush(kKastanie);
    // QRect's corners are inclusive, so moving the bottom right corner by one makes the ellipse
    // one pixel narrower and lower: 60 becomes 59.
    maler.drawEllipse(QRect(v.innen->topLeft(), v.innen->bottomRight() - QPoint(1, 1)));
  }
  if (v.sehne1) {
    // Angles run counter-clockwise from three o'clock as drawPie expects. Screen y grows
    // downwards, so it is subtracted from the centre: the point 52, 2 gives atan2(50, 0), which is
    // 90 degrees.
    const auto winkel = [](const QPoint& p) { return std::atan2(52.0 - p.y(), p.x() - 52.0) * 180 / M_PI; };
    const double start = winkel(*v.sehne1);
    double spanne = winkel(v.sehne2) - start;
    // Keeps the sweep counter-clockwise across the jump at 180 degrees: from 150 to -150 the
    // difference is -300, which becomes 60. Equal end points give a full turn.
    if (spanne <= 0) spanne += 360;
    maler.setBrush(kGruen);
    // drawPie counts in sixteenths of a degree, so 90 degrees is passed as 1440.
    maler.drawPie(kreis, int(std::lround(start * 16)), int(std::lround(spanne * 16)));
    // The chord is drawn last, or the green sector would cover it.
    maler.setPen(Qt::yellow);
    maler.drawLine(*v.sehne1, v.sehne2);
  }
}

// Returns true when the key is used up. Fields outside the two geometry pages are passed on to
// SpezialTaste, and keys other than Enter, Esc, Up and Down return false so that typing reaches
// the field.
bool TTRechner::FeldTaste(QObject* o, QKeyEvent* e) {
  auto* feld = qobject_cast<TZEdit*>(o);
  const bool dreieck = feld && feld->parentWidget() == Panel7;
  const bool kreis = feld && feld->parentWidget() == Panel9;
  if (!dreieck && !kreis) return SpezialTaste(o, e);
  const int taste = e->key();
  const bool enter = taste == Qt::Key_Return || taste == Qt::Key_Enter;
  if (!enter && taste != Qt::Key_Escape && taste != Qt::Key_Up && taste != Qt::Key_Down) return false;
  // Enter and Esc end here in any case; the moves only without Shift, Alt or Ctrl.
  if (e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier) || taste == Qt::Key_Escape)
    return taste != Qt::Key_Up && taste != Qt::Key_Down;
  TZEdit* const* felder = dreieck ? ZEditD : ZEditK;
  const int* reihe = dreieck ? kDreieckReihe : kKreisReihe;
  const int anzahl = dreieck ? int(std::size(kDreieckReihe)) : int(std::size(kKreisReihe));
  // Finds the field's place in the tab order, which differs from its number: ZEditD[5] is at
  // position 1, so Down leads to position 2, ZEditD[3].
  int pos = 0;
  while (pos < anzahl && felder[reihe[pos]] != feld) ++pos;
  int ziel;
  if (taste == Qt::Key_Up) {
    // Up from the first triangle field goes to position 5, ZEditD[6], the last one that can be
    // typed in, and not to the end of the read-only results. On the circle page it wraps to the
    // last position.
    ziel = pos == 0 ? (dreieck ? 5 : anzahl - 1) : pos - 1;
  } else if (dreieck && (feld == ZEditD[6] || feld == ZEditD[13])) {
    // Enter or Down on gamma closes the loop over the six inputs and skips the results. Someone
    // who has clicked into a result still moves through the results until ZEditD[13], the last,
    // leads back to the start.
    ziel = 0;
  } else {
    ziel = (pos + 1) % anzahl;
  }
  felder[reihe[ziel]]->setFocus();
  return true;
}
