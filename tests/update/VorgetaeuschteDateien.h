#pragma once
#include "update/UpdateDateisystem.h"

#include <QStringList>

// Pretends files that are not there (a program file in "/", say).
class VorgetaeuschteDateien final : public UpdateDateisystem {
public:
  QStringList dateien;
  bool istDatei(const QString& p) override { return dateien.contains(p) || UpdateDateisystem::istDatei(p); }
};
