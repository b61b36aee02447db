// The frame's handlers on the send tab; the tab's controls come with the send
// side of the transfer engine, the frame's key tables click them.
#include "app/SendEmpf.h"

#include <QCheckBox>
#include <QPushButton>

void TSendEmpf1::ErzeugeSendenRegister() {
  connect(CheckBox19, &QCheckBox::toggled, this, [this] { CheckBox19Click(); });
  connect(SpeedButtonHomeV, &QPushButton::clicked, this, [this] { SpeedButtonHomeVClick(); });
  connect(SpeedButtonOrdnerAktuallisieren, &QPushButton::clicked, this,
          [this] { SpeedButtonOrdnerAktuallisierenClick(); });
}
