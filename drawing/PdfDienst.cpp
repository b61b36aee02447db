/*
 * Runs as a process of its own that opens, renders and reads PDF files on request. After limits
 * and signal handlers are set up, a loop reads a frame of kind, length and payload from fd 0, has
 * it handled and sends the answer in the same framing. The one document object lives across
 * requests, so a file has to be opened before its pages can be asked for. Closed input ends the
 * process normally, while lack of memory and crashes have exit codes of their own.
 */
#include "drawing/PdfDienst.h"

#include "common/PdfSeitenbaum.h"
#include "platform/DateiSchreiber.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int AusFd = -1;  // the answers; fd 1 takes the library's stray output to stderr
// 0 means no ceiling. Set before the signal handlers are installed, because they read it.
long GrenzeBytes = 0;

// A pipe may hand over fewer bytes than asked for, so reading goes on until n is used up. End of
// input and errors give false; an interrupted call is repeated.
bool LiesGanz(int fd, char* ziel, size_t n) {
  while (n > 0) {
    const ssize_t r = read(fd, ziel, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ziel += r;
    n -= size_t(r);
  }
  return true;
}

bool SchreibGanz(const char* quelle, size_t n) { return SchreibeAlles(AusFd, quelle, qint64(n)) == 0; }

// The length covers both parts, so the receiver sees one payload. Passing roh separately spares
// joining a large picture to its header in a second buffer.
bool Sende(TPdfArt art, const QByteArray& daten, const QByteArray& roh = {}) {
  const quint32 kopf[2] = {quint32(art), quint32(daten.size() + roh.size())};
  return SchreibGanz(reinterpret_cast<const char*>(kopf), sizeof kopf) && SchreibGanz(daten.constData(), daten.size()) &&
         SchreibGanz(roh.constData(), roh.size());
}

bool Fehler(const QString& grund, bool passwortFalsch = false) {
  return Sende(TPdfArt::Fehler, Packe(grund, passwortFalsch));
}

QString PdfFehlerText(QPdfDocument::Error e) {
  switch (e) {
    // Reached when loading succeeded but the document has no page.
    case QPdfDocument::Error::None: return QStringLiteral("Die Datei enthält keine Seite");
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("Datei nicht gefunden");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("Keine gültige PDF-Datei");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("Passwort falsch oder nicht angegeben");
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("Verschlüsselung wird nicht unterstützt");
    default: return QStringLiteral("Die PDF-Datei ist nicht lesbar");
  }
}

// Degrees count clockwise; values other than these three, such as 360 or -90, leave the page
// unrotated.
QPdfDocumentRenderOptions::Rotation Drehung(int grad) {
  switch (grad) {
    case 90: return QPdfDocumentRenderOptions::Rotation::Clockwise90;
    case 180: return QPdfDocumentRenderOptions::Rotation::Clockwise180;
    case 270: return QPdfDocumentRenderOptions::Rotation::Clockwise270;
    default: return QPdfDocumentRenderOptions::Rotation::None;
  }
}

// Whether the writable memory is near the ceiling: then a crash is the
// library's answer to memory it did not get. Only system calls: runs in a signal handler.
bool SpeicherVoll() {
  if (GrenzeBytes <= 0) return false;
  char text[256];
  const int fd = open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return false;
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  // size resident shared text lib data dt: the sixth is data and stack, in pages.
  const char* p = text;
  // Skips five fields, so p stands at the start of the sixth.
  for (int feld = 0; feld < 5 && *p; ++feld) {
    while (*p && *p != ' ') ++p;
    while (*p == ' ') ++p;
  }
  long seiten = 0;
  while (*p >= '0' && *p <= '9') seiten = seiten * 10 + (*p++ - '0');
  // Half the ceiling already counts as full: with 512 MB and pages of 4096 bytes that is more than
  // 65536 pages.
  return seiten * sysconf(_SC_PAGESIZE) > GrenzeBytes / 2;
}

// Puts a page onto white in its own pixels: here, not in the window that waits for a
// picture of up to 36 million pixels, and without a second one beside it.
void AufWeiss(QImage& bild) {
  // Premultiplied colours already contain their alpha, so white adds just the remainder: red 64 at
  // alpha 128 becomes 64 + 127 = 191. No channel exceeds its alpha, so the sum stays within 255.
  bild.convertTo(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < bild.height(); ++y) {
    QRgb* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
    for (int x = 0; x < bild.width(); ++x) {
      const QRgb p = zeile[x];
      const int rest = 255 - qAlpha(p);
      zeile[x] = qRgb(qRed(p) + rest, qGreen(p) + rest, qBlue(p) + rest);
    }
  }
  // qRgb has set alpha to 255, so the pixels already fit RGB32 and the format can be relabelled
  // without a copy.
  bild.reinterpretAsFormat(QImage::Format_RGB32);
}

// _exit runs no destructors or exit handlers, which could fail on the damaged state after a crash.
void Abgestuerzt(int) { _exit(SpeicherVoll() ? kPdfEndeSpeicher : kPdfEndeAbsturz); }

// Each branch sends one answer, a result or an error. The fields must be read in the order in
// which the sender packed them.
void Bedienen(QPdfDocument& dok, TPdfArt art, const QByteArray& daten) {
  QDataStream s(daten);
  switch (art) {
    case TPdfArt::Oeffne: {
      QString datei, passwort;
      s >> datei >> passwort;
      // What the looks find gives a clearer reason than the library's end.
      if (const QString grund = PruefePdfDatei(datei); !grund.isEmpty()) {
        Fehler(grund);
        return;
      }
      dok.setPassword(passwort);
      const QPdfDocument::Error e = dok.load(datei);
      // The password is needed for loading alone and is cleared whether or not that succeeded.
      dok.setPassword(QString());
      if (e != QPdfDocument::Error::None || dok.pageCount() < 1) {
        Fehler(PdfFehlerText(e), e == QPdfDocument::Error::IncorrectPassword);
        return;
      }
      QList<QSizeF> seiten;
      for (int i = 0; i < dok.pageCount(); ++i) seiten.append(dok.pagePointSize(i));
      Sende(TPdfArt::Geoeffnet, Packe(seiten));
      return;
    }
    case TPdfArt::Rendere: {
      qint32 seite = 0, grad = 0;
      QSize groesse;
      bool anmerkungen = false, aufWeiss = false;
      s >> seite >> groesse >> grad >> anmerkungen >> aufWeiss;
      QPdfDocumentRenderOptions o;
      o.setRotation(Drehung(grad));
      if (anmerkungen) o.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
      // Reckoned in 64 bits before rendering: four bytes per pixel plus 1024 for the header must
      // fit into a frame. A larger request gives a null image and ends in the error below.
      QImage bild = qint64(groesse.width()) * groesse.height() * 4 + 1024 <= kPdfRahmenMax
                        ? dok.render(seite, groesse, o)
                        : QImage();
      if (bild.isNull()) {
        Fehler(QStringLiteral("Die Seite kann nicht gezeichnet werden."));
        return;
      }
      if (bild.format() != QImage::Format_ARGB32_Premultiplied && bild.format() != QImage::Format_ARGB32)
        bild = bild.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      if (aufWeiss) AufWeiss(bild);
      // Packed after AufWeiss, because that changes the format number sent here.
      const QByteArray kopf = Packe(qint32(bild.width()), qint32(bild.height()), qint32(bild.bytesPerLine()),
                                    qint32(bild.format()));
      // fromRawData refers to the pixels without copying them, so bild has to live until Sende has
      // written everything.
      Sende(TPdfArt::Bild, kopf,
            QByteArray::fromRawData(reinterpret_cast<const char*>(bild.constBits()), bild.sizeInBytes()));
      return;
    }
    case TPdfArt::Text: {
      qint32 seite = 0;
      s >> seite;
      const QByteArray text = dok.getAllText(seite).text().toUtf8();
      if (quint32(text.size()) > kPdfRahmenMax) Fehler(QStringLiteral("Der Text der Seite ist zu groß."));
      else Sende(TPdfArt::Textantwort, {}, text);
      return;
    }
    case TPdfArt::Auswahl: {
      qint32 seite = 0, index = 0, laenge = 0;
      s >> seite >> index >> laenge;
      const QPdfSelection auswahl = dok.getSelectionAtIndex(seite, index, laenge);
      Sende(TPdfArt::Auswahlantwort, Packe(auswahl.text(), auswahl.bounds()));
      return;
    }
    default: Fehler(QStringLiteral("Unbekannte Anfrage.")); return;
  }
}

}  // namespace

int PdfDienstHauptprogramm(int argc, char** argv) {
  // Gone with the program, whatever ends it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the parent ended before prctl took effect, no signal will come; a parent of 1 shows that
  // case.
  if (getppid() == 1) return 0;
  const int grenzeMB = argc > 2 ? std::atoi(argv[2]) : kPdfSpeicherGrenzeMB;
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer's shadow memory alone is beyond any ceiling.
  if (grenzeMB > 0) {
    GrenzeBytes = long(grenzeMB) << 20;
    // The limit makes allocations fail within this process instead of letting a heavy page use up
    // the machine's memory.
    const rlimit grenze{rlim_t(GrenzeBytes), rlim_t(GrenzeBytes)};
    setrlimit(RLIMIT_DATA, &grenze);
  }
#endif
  // A failed new ends the process with the memory code instead of throwing through the library.
  std::set_new_handler([] { _exit(kPdfEndeSpeicher); });
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE}) std::signal(sig, Abgestuerzt);
  // The order matters: the answer channel is duplicated first, because dup2 then replaces fd 1.
  AusFd = dup(1);
  dup2(2, 1);
  // A rendered page goes through the pipe in pieces of this size; each is a
  // turn of the window's event loop.
  fcntl(AusFd, F_SETPIPE_SZ, 1 << 20);
  QCoreApplication app(argc, argv);
  QPdfDocument dok;
  for (;;) {
    quint32 kopf[2];
    // The length is checked before the buffer is allocated; an oversized one ends the process like
    // closed input.
    if (!LiesGanz(0, reinterpret_cast<char*>(kopf), sizeof kopf) || kopf[1] > kPdfRahmenMax) return 0;
    QByteArray daten(qsizetype(kopf[1]), Qt::Uninitialized);
    if (!LiesGanz(0, daten.data(), daten.size())) return 0;
    Bedienen(dok, TPdfArt(kopf[0]), daten);
  }
}
