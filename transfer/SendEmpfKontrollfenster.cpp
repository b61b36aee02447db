// The control windows of the send and the receive tab: the raw data of the
// transfer in the chosen view form, word wrap and printing.
#include "app/SendEmpf.h"

#include "settings/SendEmpfVariablen.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "transfer/EmpfangsEngine.h"
#include "transfer/HurcoKonvertierung.h"
#include "transfer/KontrollText.h"
#include "transfer/StueckweiseAnzeige.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextBlock>

#include <functional>

namespace {

const char* const kSonstiges = "Sonstiges";

void zeilenumbruch(QPlainTextEdit* memo, bool an) {
  memo->setLineWrapMode(an ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // One pixel wider and back: the window lays out its lines anew.
  memo->resize(memo->width() + 1, memo->height());
  // width() already includes the extra pixel here, so the window ends at its old size.
  memo->resize(memo->width() - 1, memo->height());
}

} // namespace

void TSendEmpf1::KontrollfensterEinrichten() {
  // An entry's index is the Art given to DatenAnSynMemo and also the number stored in the
  // settings, so changing the order would give saved settings another meaning.
  const QStringList formen = {QStringLiteral("wie Original"), QStringLiteral("optimiert"), QStringLiteral("keine"),
                              QStringLiteral("Hurco \u00fcbersetzt")};
  const QString hinweis = QStringLiteral("Auswahl der Ansichtsform im Kontrollfenster");
  for (QComboBox* c : {ComboBoxE, ComboBoxS}) {
    c->addItems(formen);
    c->setCurrentIndex(0);
    c->setToolTip(hinweis);
  }
  CheckBox1 = new QCheckBox(QStringLiteral("Zeilenumbr&uch"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  BitBtn26 = new QPushButton(QStringLiteral("Druc&ken"));
  BitBtn26->setObjectName(QStringLiteral("BitBtn26"));
  for (QCheckBox* c : {CheckBox1, CheckBox2})
    c->setToolTip(QStringLiteral("Zeilenumbruch im Kontrollfenster ein und ausschalten"));
  for (QPushButton* b : {BitBtn26, BitBtn30}) b->setToolTip(QStringLiteral("Druck den Inhalt des Kontrollfensters aus"));
  // Beside the receive tab's view form.
  if (auto* gitter = qobject_cast<QGridLayout*>(TabSheet1->layout())) {
    // Grid cells that hold a plain widget have no layout and drop out through the null cast. The
    // inserts go into the inner row, so the count of the grid does not change during the loop.
    for (int i = 0; i < gitter->count(); ++i) {
      auto* zeile = qobject_cast<QHBoxLayout*>(gitter->itemAt(i)->layout());
      if (!zeile || zeile->indexOf(ComboBoxE) < 0) continue;
      zeile->insertWidget(zeile->indexOf(ComboBoxE) + 1, CheckBox1);
      zeile->insertWidget(zeile->indexOf(CheckBox1) + 1, BitBtn26);
    }
  }
  // activated and clicked fire only on user action. Setting the controls from code, as
  // KontrollfensterEinstellungenAnwenden does, therefore writes no settings file, but its effect
  // must be called for by hand.
  connect(ComboBoxE, &QComboBox::activated, this, [this] { ComboBoxEChange(); });
  connect(ComboBoxS, &QComboBox::activated, this, [this] { ComboBoxSChange(); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
  connect(BitBtn26, &QPushButton::clicked, this, [this] { BitBtn26Click(); });
  connect(BitBtn30, &QPushButton::clicked, this, [this] { BitBtn30Click(); });
  // Comes last because the colour boxes are placed beside CheckBox1 and CheckBox2, which must
  // already sit in their rows.
  KontrollFarbenEinrichten();
}

void TSendEmpf1::KontrollfensterEinstellungenAnwenden() {
  // Settings can be applied before the controls are built; then there is nothing to set.
  if (!ComboBoxS || !CheckBox1) return;
  const MaschinenSteuerelemente& c = SteuerelementEinstellungen;
  // A stored number outside the list selects nothing: with four entries 0 to 3 are taken, while 7
  // or -2 gives -1.
  ComboBoxE->setCurrentIndex(c.AnsichtsformE >= 0 && c.AnsichtsformE < ComboBoxE->count() ? c.AnsichtsformE : -1);
  ComboBoxS->setCurrentIndex(c.AnsichtsformS >= 0 && c.AnsichtsformS < ComboBoxS->count() ? c.AnsichtsformS : -1);
  CheckBox1->setChecked(c.ZeilenumbruchE);
  CheckBox2->setChecked(c.ZeilenumbruchS);
  // setChecked does not emit clicked, so the handlers are called directly to put the wrap mode
  // into effect.
  CheckBox1Click();
  CheckBox2Click();
  // A null sender stands for the settings: both colour boxes take DatenFarbigF.
  CheckBoxDatenFarbigFClick(nullptr);
}

// The data's head and tail (the whole when short), already as text.
struct TKontrollDaten {
  // Length of the complete program, not of kopf; it decides on the wait cursor and on word wrap.
  qsizetype laenge = 0;
  QString kopf, schwanz;
  // Zero means that kopf is the whole program and schwanz is not shown.
  qsizetype ausgelassen = 0;
};

void TSendEmpf1::DatenAnSynMemo(QChar SZ1, int Art, const QString& Stri, QWidget* AnMemo, bool Gedrosselt) {
  const KontrollAusschnitt a = KontrollAusschnittVon(Stri);
  // A program shown whole shares the caller's text instead of a copy of it.
  DatenAnSynMemo(SZ1, Art, {Stri.size(), a.kopf.size() == Stri.size() ? Stri : a.kopf.toString(), a.schwanz.toString(),
                            a.ausgelassen},
                 AnMemo, Gedrosselt);
}

void TSendEmpf1::DatenAnSynMemo(QChar SZ1, int Art, const QByteArray& Bytes, QWidget* AnMemo, bool Gedrosselt) {
  // Only what shows becomes text.
  const auto a = KontrollAusschnittVon(QByteArrayView(Bytes));
  // Code page 1252 has one byte per character, so the byte counts passed here equal the character
  // counts of the other overload.
  DatenAnSynMemo(SZ1, Art, {Bytes.size(), cp1252::decode(a.kopf.data(), a.kopf.size()),
                            cp1252::decode(a.schwanz.data(), a.schwanz.size()), a.ausgelassen},
                 AnMemo, Gedrosselt);
}

// Both public overloads end here. The method sets up the view form as a function, applies it to
// head and tail separately and hands the parts to TStueckweiseAnzeige. Exceptions after the set-up
// are swallowed, so a failed display does not stop the caller.
void TSendEmpf1::DatenAnSynMemo(QChar SZ1, int Art, const TKontrollDaten& Daten, QWidget* AnMemo, bool Gedrosselt) {
  auto* memo = qobject_cast<QPlainTextEdit*>(AnMemo);
  if (!memo) return;
  // A short program is shown before a wait cursor would reach the display.
  const bool sanduhr = Daten.laenge > TStueckweiseAnzeige::kStueck;
  if (sanduhr) SetzeSanduhr(true);
  // The guard takes the cursor back on each way out, including the early returns inside the
  // switch.
  const auto aus = qScopeGuard([sanduhr] {
    if (sanduhr) SetzeSanduhr(false);
  });
  // Throttling applies to short programs only; one longer than kStueck is shown unthrottled even
  // if the caller asked for it.
  const auto zeige = [memo, gedrosselt = Gedrosselt && !sanduhr](std::vector<TStueckweiseAnzeige::Teil> teile) {
    gedrosselt ? TStueckweiseAnzeige::ZeigeGedrosselt(memo, std::move(teile))
               : TStueckweiseAnzeige::Zeige(memo, std::move(teile));
  };
  try {
    QCheckBox* umbruch = memo == SynMemoS ? CheckBox2 : memo == SynMemoE ? CheckBox1 : nullptr;
    // Above this length word wrap is switched off. The old text goes first, so that it is not laid
    // out again for the new mode. The click handler is called because setChecked does not trigger
    // it, and it also stores the wrap setting as off.
    if (umbruch && umbruch->isChecked() && Daten.laenge > kKontrollUmbruchMax) {
      memo->clear();
      umbruch->setChecked(false);
      umbruch == CheckBox2 ? CheckBox2Click() : CheckBox1Click();
    }
    memo->setProperty("MaxScrollWidth", kKontrollScrollMin);
    // Large data show as head and tail, each rendered on its own: the window
    // never takes (or converts) the whole of a large program.
    std::function<KontrollForm(QStringView)> form;
    switch (Art) {
    case afOriginal: {
      // Converted once and captured by value, because the function is called after this block has
      // ended.
      const QString z = HEXStriToStri(ZeilenEnde);
      form = [SZ1, z](QStringView t) { return KontrollFormOriginal(SZ1, t, z); };
      break;
    }
    case afOptimiert: {
      const QString z = HEXStriToStri(ZeilenEnde);
      form = [z](QStringView t) { return KontrollFormOptimiert(t, z); };
      break;
    }
    case afKeine:
      // An empty list of parts leaves the window without text.
      zeige({});
      return;
    case afHurco:
      form = [](QStringView) {
        KontrollForm f;
        f.darstellen = [](QStringView t) {
          // One table for all calls, filled when the Hurco view is first rendered.
          static THurcoZeichen tabelle;
          if (!tabelle.gefuellt()) tabelle.Fuellen();
          QString text = t.toString();
          HurcoInAssci(tabelle, text);
          return text;
        };
        return f;
      };
      break;
    // An Art without a form, such as the -1 of a combo box with no selection, draws nothing new.
    default: return;
    }
    std::vector<TStueckweiseAnzeige::Teil> teile;
    // The order of the parts is the order on screen: head, note on the omitted amount, tail.
    teile.push_back({Daten.kopf, form(Daten.kopf)});
    if (Daten.ausgelassen > 0) {
      KontrollForm hinweis;
      hinweis.darstellen = [](QStringView t) { return t.toString(); };
      teile.push_back({KontrollHinweisAusgelassen(Daten.ausgelassen), hinweis});
      teile.push_back({Daten.schwanz, form(Daten.schwanz)});
    }
    zeige(std::move(teile));
  } catch (...) {
  }
}

namespace {
// The view form into the program options and the active settings file; a
// settings file that cannot be written does not stop the change.
void merkeAnsichtsform(TSendEmpf1& W, const QString& schluessel, int index) {
  if (W.ProgIni) W.ProgIni->WriteInteger(QString::fromLatin1(kSonstiges), schluessel, index);
  try {
    // With no settings file chosen, only the program options keep the choice.
    if (W.ComboBox1->currentText().isEmpty()) return;
    TMemIniFile ini(FuegeBackslashAn(W.EinstPfad) + W.ComboBox1->currentText());
    ini.WriteInteger(QString::fromLatin1(kSonstiges), schluessel, index);
    // The change is made in memory; this call writes it to the file.
    ini.UpdateFile();
  } catch (...) {
  }
}
} // namespace

void TSendEmpf1::ComboBoxEChange() {
  try {
    const int i = ComboBoxE->currentIndex();
    SteuerelementEinstellungen.AnsichtsformE = i;
    merkeAnsichtsform(*this, QStringLiteral("AnsichtsformE"), i);
    // Drawn from the received raw data, not from the window's text, so switching between forms
    // loses nothing.
    DatenAnSynMemo(u'$', i, Empfang->EmpfDaten, SynMemoE);
  } catch (...) {
  }
}

void TSendEmpf1::ComboBoxSChange() {
  try {
    const int i = ComboBoxS->currentIndex();
    SteuerelementEinstellungen.AnsichtsformS = i;
    merkeAnsichtsform(*this, QStringLiteral("AnsichtsformS"), i);
    DatenAnSynMemo(u'$', i, SendDaten(), SynMemoS);
  } catch (...) {
  }
}

// Also called from code after setChecked, so it reads the box's state instead of toggling.
void TSendEmpf1::CheckBox1Click() {
  SteuerelementEinstellungen.ZeilenumbruchE = CheckBox1->isChecked();
  zeilenumbruch(SynMemoE, CheckBox1->isChecked());
}

void TSendEmpf1::CheckBox2Click() {
  SteuerelementEinstellungen.ZeilenumbruchS = CheckBox2->isChecked();
  zeilenumbruch(SynMemoS, CheckBox2->isChecked());
}

namespace {
// Hands the window's selection, or its whole text, to the print set-up window.
void druckeKontrollfenster(TSendEmpf1& W, QPlainTextEdit* memo, QWidget* seite, const QString& programm) {
  SetzeSanduhr(true);
  bool an = true;
  try {
    // The window is filled in pieces; the rest must be in before the text is read, or the print
    // would be cut short.
    TStueckweiseAnzeige::Fertigstellen(memo);
    LogDruckAuftrag auftrag;
    auftrag.TextModusAktiv = true;
    const QString auswahl = memo->textCursor().selectedText();
    // Qt separates the lines of selectedText() with U+2029 and those of toPlainText() with a line
    // feed, hence two split characters.
    auftrag.QRMemo1 = auswahl.isEmpty() ? memo->toPlainText().split(u'\n')
                                        : auswahl.split(QChar::ParagraphSeparator);
    auftrag.GBox2 = programm;
    auftrag.ZoomBox = QStringLiteral("100");
    // The wait cursor goes before the print window opens, and an = false keeps the line after the
    // catch from taking it back twice. If something throws earlier, that line does it.
    SetzeSanduhr(false);
    an = false;
    if (W.DruckEinrichtungZeigen) W.DruckEinrichtungZeigen(auftrag);
  } catch (...) {
  }
  if (an) SetzeSanduhr(false);
  try {
    // The focus returns only if the user is still on this tab.
    if (W.PageControl1->currentWidget() == seite) memo->setFocus();
  } catch (...) {
  }
}
} // namespace

void TSendEmpf1::BitBtn26Click() { druckeKontrollfenster(*this, SynMemoE, TabSheet1, GeladeneDokuProgramm2); }

void TSendEmpf1::BitBtn30Click() { druckeKontrollfenster(*this, SynMemoS, TabSheet3, GeladeneDokuProgramm1); }
