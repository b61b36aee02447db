#pragma once
// Loads and renders the preview's PDFs in a thread of their own, so that a file
// the PDF library chews on for minutes never stops the window. The library
// serves one call at a time in the whole program and cannot be stopped inside a
// call, so there is exactly one such thread: a file it is stuck on holds back
// the next, never a second thread. A document's last owner may be any thread;
// it is freed in the reading thread, so the window never waits for the library
// to let go of it.
#include <QImage>
#include <QList>
#include <QPdfDocumentRenderOptions>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QPdfDocument;

// Ticket of the newest request of one view: a request whose number is no longer
// the newest when the thread comes to it is dropped unread.
struct TPdfAuftrag {
  std::shared_ptr<std::atomic<int>> Stand = std::make_shared<std::atomic<int>>(0);
  int Neu() { return ++*Stand; }
  bool Aktuell(int nummer) const { return Stand->load() == nummer; }
};

struct TPdfGelesen {
  std::shared_ptr<QPdfDocument> Dokument;  // empty: not loaded, Fehler says why
  QList<QSizeF> Seiten;                     // every page's size in points
  QString Fehler;
  bool PasswortFalsch = false;
};

namespace PdfLeser {

// Looks at the file (PruefePdfDatei), loads it and reads its page sizes; fertig
// runs in empfaenger's thread, unless empfaenger is gone by then. begonnen is
// set when the thread takes the request up.
void Lade(QObject* empfaenger, const QString& datei, const QString& passwort, const TPdfAuftrag& auftrag,
          int nummer, std::shared_ptr<std::atomic<bool>> begonnen, std::function<void(TPdfGelesen)> fertig);

// Renders one page at groesse pixels (the turned size).
void Rendere(QObject* empfaenger, std::shared_ptr<QPdfDocument> dok, int seite, QSize groesse,
             QPdfDocumentRenderOptions optionen, const TPdfAuftrag& auftrag, int nummer,
             std::function<void(QImage)> fertig);

}  // namespace PdfLeser
