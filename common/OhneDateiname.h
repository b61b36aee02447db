#pragma once
// The name of a program that has none yet (the edit tab, a reception saved by hand).
#include <QString>

inline const QString kOhneDateiname = QStringLiteral("Unbenannt");
