#include "docmanager/PdfLeser.h"

#include "common/PdfSeitenbaum.h"

#include <QCoreApplication>
#include <QObject>
#include <QPdfDocument>
#include <QThread>

#include <malloc.h>

namespace {

// Carries a result to its receiver's thread; the connection goes with the receiver.
class TPdfBote : public QObject {
  Q_OBJECT
Q_SIGNALS:
  void Erledigt(std::function<void()> aufruf);
};

QThread* LeserThread = nullptr;

void LeserBeenden() {
  // A thread still inside the library is left to the end of the program.
  if (LeserThread) {
    LeserThread->quit();
    LeserThread->wait(1000);
  }
}

QObject* Arbeiter() {
  static QObject* arbeiter = [] {
    // Never freed: it may still be inside the library when the program ends.
    LeserThread = new QThread;
    LeserThread->setObjectName(QStringLiteral("PdfLeser"));
    auto* a = new QObject;
    a->moveToThread(LeserThread);
    LeserThread->start();
    qAddPostRoutine(LeserBeenden);
    return a;
  }();
  return arbeiter;
}

// Freed in the reading thread, whoever lets go of it last; what a large page
// took goes back to the system, not only to the thread's heap.
std::shared_ptr<QPdfDocument> Eigen(QPdfDocument* d) {
  return std::shared_ptr<QPdfDocument>(d, [](QPdfDocument* x) {
    QMetaObject::invokeMethod(
        Arbeiter(),
        [x] {
          delete x;
          malloc_trim(0);
        },
        Qt::QueuedConnection);
  });
}

QString PdfFehlerText(QPdfDocument::Error e) {
  switch (e) {
    case QPdfDocument::Error::None: return QStringLiteral("Die Datei enthält keine Seite");
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("Datei nicht gefunden");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("Keine gültige PDF-Datei");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("Passwort falsch oder nicht angegeben");
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("Verschlüsselung wird nicht unterstützt");
    default: return QStringLiteral("Die PDF-Datei ist nicht lesbar");
  }
}

// Runs arbeit in the reading thread and hands what it returns to fertig in empfaenger's thread.
// The messenger lives in the reading thread and is freed there once it has
// sent, so that it is not left over when the receiver is gone first.
template <typename T>
void Auftrag(QObject* empfaenger, std::function<T()> arbeit, std::function<void(T)> fertig) {
  QObject* arbeiter = Arbeiter();
  auto* bote = new TPdfBote;
  QObject::connect(
      bote, &TPdfBote::Erledigt, empfaenger, [](const std::function<void()>& aufruf) { aufruf(); },
      Qt::QueuedConnection);
  bote->moveToThread(arbeiter->thread());
  QMetaObject::invokeMethod(
      arbeiter,
      [bote, arbeit = std::move(arbeit), fertig = std::move(fertig)] {
        T ergebnis = arbeit();
        Q_EMIT bote->Erledigt([fertig, ergebnis] { fertig(ergebnis); });
        delete bote;
      },
      Qt::QueuedConnection);
}

}  // namespace

void PdfLeser::Lade(QObject* empfaenger, const QString& datei, const QString& passwort, const TPdfAuftrag& auftrag,
                    int nummer, std::shared_ptr<std::atomic<bool>> begonnen, std::function<void(TPdfGelesen)> fertig) {
  Auftrag<TPdfGelesen>(
      empfaenger,
      [=]() {
        TPdfGelesen g;
        if (!auftrag.Aktuell(nummer)) return g;
        begonnen->store(true);
        g.Fehler = PruefePdfDatei(datei, [&] { return !auftrag.Aktuell(nummer); });
        if (!g.Fehler.isEmpty() || !auftrag.Aktuell(nummer)) return g;
        auto dok = Eigen(new QPdfDocument);
        dok->setPassword(passwort);
        const QPdfDocument::Error e = dok->load(datei);
        dok->setPassword(QString());  // used for this load only
        if (e != QPdfDocument::Error::None || dok->pageCount() < 1) {
          g.Fehler = PdfFehlerText(e);
          g.PasswortFalsch = e == QPdfDocument::Error::IncorrectPassword;
          return g;
        }
        for (int i = 0; i < dok->pageCount(); ++i) g.Seiten.append(dok->pagePointSize(i));
        g.Dokument = std::move(dok);
        return g;
      },
      std::move(fertig));
}

void PdfLeser::Rendere(QObject* empfaenger, std::shared_ptr<QPdfDocument> dok, int seite, QSize groesse,
                       QPdfDocumentRenderOptions optionen, const TPdfAuftrag& auftrag, int nummer,
                       std::function<void(QImage)> fertig) {
  Auftrag<QImage>(
      empfaenger,
      [=]() {
        if (!auftrag.Aktuell(nummer) || !dok) return QImage();
        return dok->render(seite, groesse, optionen);
      },
      std::move(fertig));
}

#include "PdfLeser.moc"
