// The data folders of the transfer: full and stored form of folder settings,
// the folder pickers, the receive folder field of the receive tab, the
// settings folder in the program options and the check of the line-end fields.
#include "app/SendEmpf.h"

#include "settings/DatenPfad.h"
#include "app/ProgrammOptionen.h"
#include "common/Mil_VAR.h"
#include "platform/Dialoge.h"
#include "platform/MemIniFile.h"
#include "port/KermitManager.h"
#include "port/LSV2Manager.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// Folder fields of the settings pages: the edit and the button that picks for it.
struct PfadFeld {
  const char* edit;
  const char* knopf;
};
constexpr PfadFeld kPfadFelder[] = {
    {"EditDPO", "BitBtn42"},       {"EditDPS", "BitBtn48"},       {"EditSOPEM", "BitBtn61"},
    {"EditDOKUP", "BitBtn68"},     {"EditLoffileP", "BitBtn70"},  {"EditOrdnerUeberwUPfad", "BitBtn73"},
    {"EditOrdnerUeberwVPfad", "BitBtn74"}, {"EditSV1", "BitBtnSV1"}, {"EditSV2", "BitBtnSV2"},
    {"EditSV3", "BitBtnSV3"},      {"EditSV4", "BitBtnSV4"},      {"EditEV1", "BitBtnEV1"},
    {"EditEV2", "BitBtnEV2"},      {"EditEV3", "BitBtnEV3"},      {"EditEV4", "BitBtnEV4"},
};
const QString kVerzeichnisAuswaehlen = QStringLiteral("Bitte Verzeichnis ausw\u00e4hlen");
} // namespace

QString TSendEmpf1::ErstelleDatenPfad(const QString& Stri) { return ::ErstelleDatenPfad(Stri); }
QString TSendEmpf1::ErstelleKurzenDatenPfad(const QString& Stri) { return ::ErstelleKurzenDatenPfad(Stri); }

void TSendEmpf1::BitBtnPfadAuswaehlen(QObject* Sender) {
  if (!Sender) return;
  const QString name = Sender->objectName();
  QLineEdit* edit = nullptr;
  for (const PfadFeld& f : kPfadFelder)
    if (name == QLatin1String(f.edit) || name == QLatin1String(f.knopf))
      edit = findChild<QLineEdit*>(QLatin1String(f.edit));
  if (!edit) return;
  QString ordner = ErstelleDatenPfad(edit->text());
  if (WaehleVerzeichnis(ordner, kVerzeichnisAuswaehlen, QString())) edit->setText(EntferneBackslash(ordner));
  edit->setFocus();
}

void TSendEmpf1::OrdnerFelderZeigen() {
  if (EditEEmpfV) EditEEmpfV->setText(DatenPfadS);
  for (QLineEdit* senden : {KermitManager1 ? KermitManager1->EditESendeV : nullptr,
                            LSV2Manager1 ? LSV2Manager1->EditESendeV : nullptr})
    if (senden) senden->setText(DatenPfadO);
  for (QLineEdit* empfang : {KermitManager1 ? KermitManager1->EditEEmpfV : nullptr,
                             LSV2Manager1 ? LSV2Manager1->EditEEmpfV : nullptr})
    if (empfang) empfang->setText(DatenPfadS);
}

void TSendEmpf1::BitBtn60Click() {
  QString ordner = EditEEmpfV->text();
  if (WaehleVerzeichnis(ordner, kVerzeichnisAuswaehlen, QString())) {
    DatenPfadS = EntferneBackslash(ordner);
    OrdnerFelderZeigen();
  }
  EditEEmpfV->setFocus();
}

// Only a change the user typed counts (the program's own setText does not come here).
void TSendEmpf1::EditEEmpfVChange() {
  EditEEmpfV->setModified(false);
  DatenPfadS = EntferneBackslash(EditEEmpfV->text());
}

void TSendEmpf1::EditEEmpfVExit() {
  EditEEmpfV->setText(EntferneBackslash(EditEEmpfV->text()));
  DatenPfadS = EditEEmpfV->text();
}

void TSendEmpf1::SichereEinstPfad() {
  if (ProgIni) SchreibeEinstellungenPfad(*ProgIni, EinstPfad);
}

void TSendEmpf1::EditZEExit(QLineEdit* Sender) {
  if (!Sender) return;
  if (HEXStriToStri(Sender->text()) != QStringLiteral(" ")) return;
  MessageDlg(QStringLiteral("Falsche Eingabe!\r\rNur Hex-Werte z.b. \"$0D$0A\" erlaubt!"), dlg::Typ::Fehler, dlg::OK);
  Sender->setFocus();
}
