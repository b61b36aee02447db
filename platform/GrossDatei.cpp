/*
 * Reads an open file into a buffer of its reported size, then appends what follows or cuts off
 * what never came.
 */
#include "platform/GrossDatei.h"

#include <QFile>

bool LeseBisZumEnde(QFile& f, TGrossBytes& bytes, QString& fehler) {
  bytes.resize(std::size_t(std::max<qint64>(f.size(), 0)));
  qint64 gelesen = 0;
  for (;;) {
    // With a reported size of 0 this holds at once, and readAll fetches everything.
    if (gelesen == qint64(bytes.size())) {
      // The guessed size is read: whatever follows goes on at the end.
      const QByteArray rest = f.readAll();
      if (f.error() != QFileDevice::NoError) {
        fehler = f.errorString();
        return false;
      }
      bytes.insert(bytes.end(), rest.begin(), rest.end());
      return true;
    }
    const qint64 n = f.read(bytes.data() + gelesen, qint64(bytes.size()) - gelesen);
    if (n < 0) {
      fehler = f.errorString();
      return false;
    }
    if (n == 0) {
      // The file ended early: the unfilled tail goes.
      bytes.resize(std::size_t(gelesen));
      return true;
    }
    gelesen += n;
  }
}
