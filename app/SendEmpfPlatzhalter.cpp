// Stand-ins for the neighbours of the main window that join later: the
// sockets, the transfer engine, the background channels and the editor. Each
// function here is the one place where the frame creates, uses or frees such a neighbour; when the
// real one joins, its definition takes the place of the stand-in.
#include "app/SendEmpf.h"

#include "app/DatenPfad.h"
#include "common/Mil_VAR.h"
#include "platform/Cp1252.h"
#include "platform/MemIniFile.h"
#include "platform/ProgPfad.h"
#include "transfer/EmpfangsEngine.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>


// --- background channels, editor, settings, manager windows --------------------------------

void TSendEmpf1::ProtokollListenFreigeben() {}
void TSendEmpf1::ManagerFensterSchliessen() {
  KermitManagerAnzeigen(false);
  LSV2ManagerAnzeigen(false);
}

// --- remote status ----------------------------------------------------------------

void TSendEmpf1::SetzeDokuStatusUndDateiname(const QString&, QWidget*) {}
// Until the document manager joins, a program has no document assignment.
void TSendEmpf1::LoescheDokuDatei(const QString&) {}

// --- program remarks of the document manager -----------------------------------------------

void TSendEmpf1::ProgBemLesen(const QString& DateiName, QPlainTextEdit* EditFeld) {
  if (!EditFeld) return;
  EditFeld->clear();
  SetzeDokuStatusUndDateiname(DateiName, EditFeld);
  const QString bem = ::DateinameOhneExtSichern(DateiName, DatenEXTSichern) + DatenEXTBem;
  QFile f(bem);
  if (!DateiName.isEmpty() && f.open(QIODevice::ReadOnly)) EditFeld->setPlainText(cp1252::decode(f.readAll()));
  EditFeld->document()->setModified(false);
}

void TSendEmpf1::ProgBemSichern(const QString& DateiName, QPlainTextEdit* EditFeld) {
  if (!EditFeld) return;
  ProgBemSichern(DateiName, EditFeld->toPlainText());
  if (BitBtn37) BitBtn37->setEnabled(false);
  EditFeld->document()->setModified(false);
}

// An empty remark removes the remark file.
void TSendEmpf1::ProgBemSichern(const QString& DateiName, const QString& Bemerkung) {
  const QString bem = ::DateinameOhneExtSichern(DateiName, DatenEXTSichern) + DatenEXTBem;
  QString text = Bemerkung;
  bool ok = true;
  if (text.isEmpty()) {
    ok = !QFile::exists(bem) || QFile::remove(bem);
  } else {
    QSaveFile f(bem);
    text.replace(u'\n', QStringLiteral("\r\n"));
    ok = f.open(QIODevice::WriteOnly) && f.write(cp1252::encode(text)) >= 0 && f.commit();
  }
  if (!ok)
    FehlerProdo(QStringLiteral("Fehler (120) Bemerkung-Sichern"),
                QStringLiteral("Fehler beim Sichern der Bemerkung (") + bem + QStringLiteral(")!"));
}
