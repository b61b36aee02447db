#include "platform/QtDialoge.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

namespace {

struct KnopfRolle {
  int knopf;
  QMessageBox::ButtonRole rolle;
};

const KnopfRolle kKnoepfe[] = {
    {dlg::Ja, QMessageBox::YesRole},
    {dlg::Nein, QMessageBox::NoRole},
    {dlg::OK, QMessageBox::AcceptRole},
    {dlg::Abbrechen, QMessageBox::RejectRole},
    {dlg::Abbruch, QMessageBox::RejectRole},
    {dlg::Wiederholen, QMessageBox::AcceptRole},
    {dlg::Ignorieren, QMessageBox::AcceptRole},
    {dlg::Alle, QMessageBox::YesRole},
    {dlg::NeinFuerAlle, QMessageBox::NoRole},
    {dlg::JaFuerAlle, QMessageBox::YesRole},
    {dlg::Hilfe, QMessageBox::HelpRole},
    {dlg::Schliessen, QMessageBox::RejectRole},
};

QString titelFuer(dlg::Typ typ) {
  switch (typ) {
    case dlg::Typ::Warnung: return QStringLiteral("Warnung");
    case dlg::Typ::Fehler: return QStringLiteral("Fehler");
    case dlg::Typ::Information: return QStringLiteral("Information");
    case dlg::Typ::Bestaetigung: return QStringLiteral("Best\u00e4tigung");
    case dlg::Typ::Eigene: break;
  }
  return QApplication::applicationName();
}

// A box listens only to keys pressed while it stands. A key still held from
// before (a Return held, a keyboard that repeats) would otherwise answer each
// box within milliseconds with its auto-repeat or its release, and the user
// never learns what the box said.
class NurFrischeTasten final : public QObject {
public:
  explicit NurFrischeTasten(QWidget* box) : m_box(box) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    const QEvent::Type art = ev->type();
    if (art != QEvent::KeyPress && art != QEvent::KeyRelease && art != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || w->window() != m_box) return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    const int taste = k->key();
    bool gehalten = false;
    if (art == QEvent::KeyRelease) {
      gehalten = k->isAutoRepeat() || !m_gedrueckt.contains(taste);
      if (gehalten) {
        m_losgelassen = taste;
        m_losgelassenUm = k->timestamp();
      } else {
        m_gedrueckt.remove(taste);
      }
    } else {
      // Without detectable auto-repeat the window system repeats a key as a
      // release and a press of the same moment (0: a moment not known).
      gehalten = k->isAutoRepeat() ||
                 (taste == m_losgelassen && m_losgelassenUm != 0 && k->timestamp() == m_losgelassenUm);
      if (!gehalten && art == QEvent::KeyPress) m_gedrueckt.insert(taste);
    }
    if (!gehalten) return false;
    // An accepted override keeps the accelerators from firing; the press that
    // follows ends here too.
    ev->accept();
    return true;
  }

private:
  QWidget* m_box;
  QSet<int> m_gedrueckt;
  int m_losgelassen = 0;
  quint64 m_losgelassenUm = 0;
};

// Keys typed while a box is on its way reach the program addressed to the
// window that had the keyboard until then (the window system moves it to the
// box only a moment later, and keys already read keep their window). The box
// blocks that window, so the keys were dropped unseen and the user's answer
// was lost. While boxes stand, a key for a window one of them blocks goes to
// that box; there the rule of fresh keys decides.
class TastenZurBox final {
public:
  explicit TastenZurBox(QWidget* box) : m_box(box) {
    if (boxen().isEmpty()) QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&umleitung());
    boxen().append(box);
  }
  ~TastenZurBox() {
    boxen().removeOne(m_box);
    if (boxen().isEmpty()) QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(&umleitung());
  }
  TastenZurBox(const TastenZurBox&) = delete;
  TastenZurBox& operator=(const TastenZurBox&) = delete;

private:
  struct Umleitung final : QWindowSystemEventHandler {
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* e) override {
      if (e->type == QWindowSystemInterfacePrivate::Key) {
        auto* k = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(e);
        QWindow* sperre = nullptr;
        if (k->window && QGuiApplicationPrivate::instance()->isWindowBlocked(k->window, &sperre) && sperre)
          for (const QPointer<QWidget>& b : boxen())
            if (b && b->windowHandle() == sperre) k->window = sperre;
      }
      return QWindowSystemEventHandler::sendEvent(e);
    }
  };
  static Umleitung& umleitung() {
    static Umleitung u;
    return u;
  }
  static QList<QPointer<QWidget>>& boxen() {
    static QList<QPointer<QWidget>> b;
    return b;
  }
  QPointer<QWidget> m_box;
};

} // namespace

int QtDialoge::zeige(Nachricht& n) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(n.titel.isEmpty() ? titelFuer(n.typ) : n.titel);
  // The program's texts break lines with CR LF or a lone CR; the label knows only LF.
  QString text = n.text;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  box.setText(text);
  switch (n.typ) {
    case dlg::Typ::Warnung: box.setIcon(QMessageBox::Warning); break;
    case dlg::Typ::Fehler: box.setIcon(QMessageBox::Critical); break;
    case dlg::Typ::Information: box.setIcon(QMessageBox::Information); break;
    case dlg::Typ::Bestaetigung: box.setIcon(QMessageBox::Question); break;
    case dlg::Typ::Eigene: break;
  }
  QHash<QAbstractButton*, int> ergebnis;
  if (!n.freieKnoepfe.isEmpty()) {
    for (int i = 0; i < n.freieKnoepfe.size(); ++i) {
      QPushButton* b = box.addButton(n.freieKnoepfe[i], QMessageBox::ActionRole);
      ergebnis.insert(b, dlg::FreierKnopf + i);
      if (i == n.standard) box.setDefaultButton(b);
      if (i == n.escapeKnopf) box.setEscapeButton(b);
    }
  } else {
    // Esc and the window's close button both press the escape button.
    const int escape = EscapeKnopf(n.knoepfe, n.behaltenKnopf);
    for (const KnopfRolle& k : kKnoepfe) {
      if (!(n.knoepfe & k.knopf)) continue;
      QPushButton* b = box.addButton(KnopfText(k.knopf), k.rolle);
      if (k.knopf == dlg::Hilfe) {
        // "Hilfe" shows the topic and leaves the box open for its answer.
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(b, &QAbstractButton::clicked, &box, [kontext = n.hilfeKontext] { ZeigeHilfe(kontext); });
        if (k.knopf == n.standard) box.setDefaultButton(b);
        continue;
      }
      ergebnis.insert(b, k.knopf);
      if (k.knopf == n.standard) box.setDefaultButton(b);
      if (k.knopf == escape) box.setEscapeButton(b);
    }
  }
  QCheckBox* merken = nullptr;
  if (!n.merkenText.isEmpty()) {
    merken = new QCheckBox(n.merkenText, &box);
    merken->setChecked(n.merken);
    box.setCheckBox(merken);
  }
  if (n.platzierung) {
    box.adjustSize();
    box.move(n.platzierung(box.frameGeometry().size()));
  } else if (n.mitPosition) {
    box.move(n.position);
  }
  NurFrischeTasten frischeTasten(&box);
  TastenZurBox tastenZurBox(&box);
  box.exec();
  if (merken) n.merken = merken->isChecked();
  return ergebnis.value(box.clickedButton(), dlg::Kein);
}

bool QtDialoge::eingabe(const QString& titel, const QString& frage, QString& wert) {
  bool ok = false;
  const QString s = QInputDialog::getText(QApplication::activeWindow(), titel, frage, QLineEdit::Normal, wert, &ok);
  if (ok) wert = s;
  return ok;
}

bool QtDialoge::passwortEingabe(const QString& titel, const QString& frage, QString& wert) {
  bool ok = false;
  const QString s = QInputDialog::getText(QApplication::activeWindow(), titel, frage, QLineEdit::Password, wert, &ok);
  if (ok) wert = s;
  return ok;
}

namespace {
// A save dialog that puts the filter's extension on every name without one
// before Qt asks about replacing the file: also on "O2000." and on an existing
// file without extension chosen from the list, which Qt returns unchanged.
class SpeichernDialog final : public QFileDialog {
public:
  using QFileDialog::QFileDialog;
  void accept() override {
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = name ? name->text() : QString();
    const QString mitEndung = MitEndung(text, defaultSuffix());
    if (mitEndung != text && !text.contains(u'"') && !QFileInfo(directory().absoluteFilePath(text)).isDir()) {
      // A row chosen in the list would win over the name.
      if (auto* liste = findChild<QAbstractItemView*>(QStringLiteral("listView"))) liste->clearSelection();
      name->setText(mitEndung);
    }
    QFileDialog::accept();
  }
};
} // namespace

QString QtDialoge::oeffneDatei(const QString& titel, const QString& start, const QString& filter) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), titel, start, DateiFilterFuerQt(filter));
}

QStringList QtDialoge::oeffneDateien(const QString& titel, const QString& start, const QString& filter) {
  return QFileDialog::getOpenFileNames(QApplication::activeWindow(), titel, start, DateiFilterFuerQt(filter));
}

QString QtDialoge::speichereDatei(const QString& titel, const QString& start, const QString& filter) {
  int typ = 0;
  return speichereDatei(titel, start, filter, typ);
}

QString QtDialoge::speichereDatei(const QString& titel, const QString& start, const QString& filter, int& typ,
                                  Ueberschreiben frage) {
  const QStringList filter2 = DateiFilterFuerQt(filter).split(QStringLiteral(";;"));
  SpeichernDialog dialog(QApplication::activeWindow(), titel, start, filter2.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (typ >= 1 && typ <= filter2.size()) dialog.selectNameFilter(filter2[typ - 1]);
  if (frage == Ueberschreiben::AufruferFragt) {
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    // The extension goes on before the dialog asks: the question names the
    // file that is replaced, not the name as typed.
    const auto endung = [&dialog](const QString& f) { dialog.setDefaultSuffix(EndungDesFilters(f)); };
    endung(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, endung);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString datei = dialog.selectedFiles().value(0);
  if (datei.isEmpty()) return datei;
  typ = int(filter2.indexOf(dialog.selectedNameFilter())) + 1;
  return datei;
}

bool QtDialoge::waehleVerzeichnis(const QString& titel, QString& verzeichnis) {
  const QString s = QFileDialog::getExistingDirectory(QApplication::activeWindow(), titel, verzeichnis);
  if (s.isEmpty()) return false;
  verzeichnis = s;
  return true;
}

void QtDialoge::piep() { QApplication::beep(); }
