#pragma once
// The memory figures of the information tab and the calculator's info box, read from the kernel's
// /proc/meminfo text.
#include <QByteArray>
#include <QString>

struct TSpeicherStand {
  qint64 GesamtKB = 0;      // MemTotal
  qint64 VerfuegbarKB = 0;  // MemAvailable, or free plus caches on old kernels
  bool Gueltig = false;     // MemTotal was found and is not 0
};

TSpeicherStand LeseMeminfo(const QByteArray& text);
// Reads /proc/meminfo; not valid when it cannot be read.
TSpeicherStand AktuellerSpeicherStand();

// Total memory in gibibytes, rounded, thousands grouped by '.', then " GB".
QString PhysMemText(const TSpeicherStand& s);
// Total memory in kilobytes, thousands grouped by '.', then " KB".
QString PhysMemKBText(const TSpeicherStand& s);
// The share of memory in use in percent (0..100), as "%d %".
QString SpeicherLastText(const TSpeicherStand& s);
