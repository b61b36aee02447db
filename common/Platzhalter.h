#pragma once
// The row a compare pane or the editor shows opposite a line that only the
// other side has; no save writes it.
#include <QString>

inline const QString kZeileNichtVorhanden = QStringLiteral("\u00abZeile nicht vorhanden\u00bb");
