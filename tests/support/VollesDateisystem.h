#pragma once
// A full disk for a test: a small tmpfs of its own that can be filled to the
// last byte (mounting needs root or the right to mount; a test skips visibly
// where it is not permitted), or a write step of the program's one writer
// that fails with "no space left" while a SchreibFehlerBeim lives.
#include "platform/DateiSchreiber.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class VollesDateisystem {
public:
  explicit VollesDateisystem(const char* groesse = "1m") {
    m_ordner = m_basis.filePath(QStringLiteral("voll"));
    QDir().mkpath(m_ordner);
    const QByteArray optionen = QByteArray("size=") + groesse;
    m_gemountet = ::mount("tmpfs", QFile::encodeName(m_ordner).constData(), "tmpfs", 0, optionen.constData()) == 0;
  }
  ~VollesDateisystem() {
    if (m_gemountet) ::umount2(QFile::encodeName(m_ordner).constData(), MNT_DETACH);
  }
  bool Gemountet() const { return m_gemountet; }
  QString Ordner() const { return m_ordner; }
  QString Pfad(const QString& name) const { return m_ordner + u'/' + name; }

  // Fills the file system until a write finds no room.
  void Fuelle() {
    const int fd = ::open(QFile::encodeName(Pfad(QStringLiteral(".fueller"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, block.constData(), 1) > 0) {
    }
    ::close(fd);
  }
  void Leere() { QFile::remove(Pfad(QStringLiteral(".fueller"))); }

private:
  QTemporaryDir m_basis;
  QString m_ordner;
  bool m_gemountet = false;
};

// A small file fails where the writer's buffer goes out at the end (Leeren),
// a large one while it is written (Schreiben).
class SchreibFehlerBeim {
public:
  // Only for the file datei when one is given.
  explicit SchreibFehlerBeim(SchreibSchritt schritt, const QString& datei = QString()) {
    SetzeDateiSchreiberFehler([schritt, datei](SchreibSchritt s, const QString& d) {
      return s == schritt && (datei.isEmpty() || d == datei) ? ENOSPC : 0;
    });
  }
  ~SchreibFehlerBeim() { SetzeDateiSchreiberFehler({}); }
  SchreibFehlerBeim(const SchreibFehlerBeim&) = delete;
  SchreibFehlerBeim& operator=(const SchreibFehlerBeim&) = delete;
};

// More than the writer gathers before it writes (and than Qt's 16 KB buffer).
inline constexpr qsizetype kGrosseDatei = 200000;
inline const QString kKeinPlatz = QStringLiteral("Kein Speicherplatz auf dem Ger\u00e4t");
