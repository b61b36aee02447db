#pragma once
// A transfer environment for tests: records error log entries and converts hex
// groups the way the main window does ("$" or "Š" and two upper-case hex digits).
#include "platform/Cp1252.h"
#include "transfer/TransferUmgebung.h"

#include <QList>
#include <QPair>

struct TestUmgebung {
  QList<QPair<QString, QString>> fehler;
  QList<int> hilfe;
  QList<int> toolHilfe;

  static QString wandleHex(const QString& s) {
    auto hex = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); };
    QString aus;
    for (qsizetype i = 0; i < s.size(); ++i) {
      if ((s[i] == u'$' || s[i] == QChar(0x0160)) && i + 2 < s.size() && hex(s[i + 1]) && hex(s[i + 2])) {
        aus += QChar(cp1252::zeichen(static_cast<unsigned char>(s.mid(i + 1, 2).toInt(nullptr, 16))));
        i += 2;
      } else {
        aus += s[i];
      }
    }
    return aus;
  }

  TransferUmgebung umgebung() {
    TransferUmgebung u;
    u.FehlerProdo = [this](const QString& m1, const QString& m2) { fehler.append({m1, m2}); };
    u.WandleHEXimStriNachStrimitSteuerzeichen = &TestUmgebung::wandleHex;
    u.ZeigeHilfe = [this](int k) { hilfe.append(k); };
    u.SetzeToolHelpContext = [this](int k) { toolHilfe.append(k); };
    return u;
  }
};
