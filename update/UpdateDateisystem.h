#pragma once
// The file operations of the update, as a seam: the program uses the real file
// system; tests replace single operations to make them fail or to pretend a file.
#include <QString>

class UpdateDateisystem {
public:
  virtual ~UpdateDateisystem() = default;
  virtual bool istOrdner(const QString& pfad);  // a folder, or a link to one
  virtual bool istDatei(const QString& pfad);   // a file, or a link to one
  // Copies the bytes of quelle into the new file ziel (which must not exist)
  // with the given permission bits; false with the system's reason.
  virtual bool kopiere(const QString& quelle, const QString& ziel, unsigned modus, QString& fehler);
  // Renames over an existing file or link without following it.
  virtual bool benenneUm(const QString& alt, const QString& neu, QString& fehler);
  // Bytes an unprivileged user may still write on the file system of pfad (or
  // of its nearest existing parent); false with the system's reason.
  virtual bool freierPlatz(const QString& pfad, qint64& frei, QString& fehler);
};

// The real file system, shared by default.
UpdateDateisystem& echtesDateisystem();
