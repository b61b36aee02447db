#pragma once
// The device a COM name stands for, on the settings page: an editable list of
// the serial devices found (read afresh whenever it opens) that also takes a
// typed path. A choice is reported with the device path; the caller stores it.
// Its hint names the whole path, of which the field may show only the end.
#include <QComboBox>

#include <functional>

class TSeriellesGeraetWahl final : public QComboBox {
public:
  explicit TSeriellesGeraetWahl(QWidget* parent = nullptr);
  // Shows the device the port name stands for now.
  void ZeigePort(const QString& portName);
  // The path of the shown or typed device.
  QString GewaehltesGeraet() const;
  void showPopup() override;

  std::function<void(const QString& pfad)> OnGewaehlt;
  // Folder of the device nodes; tests point it elsewhere.
  QString GeraeteOrdner = QStringLiteral("/dev");

private:
  void Fuellen();
  void Gewaehlt();
  void HinweisSetzen();
  QString m_gemeldet;
};
