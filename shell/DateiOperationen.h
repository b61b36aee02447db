#pragma once
// Window-free file operations of the explorer views: paste (copy or move),
// rename, new folder, trash and final deletion. The functions work on the
// calling thread; TDateiOperationen runs them in a worker and reports each
// result by a queued signal in the thread that owns it.
//
// Paste never overwrites silently: into the source's own folder it makes
// "<Name> - Kopie" (numbered), elsewhere an existing name is a question
// (PlaneEinfuegen, GUI thread). A move across file systems removes the source
// only after a complete copy. Rename never replaces an existing item. Folder
// copies copy symlinks as links and never follow them.
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QThreadPool;

// "<Name> - Kopie", then "<Name> - Kopie (2)" and on, the extension kept, as the
// first name that does not exist in the folder.
QString KopieName(const QString& ordner, const QString& name);
// Renames within the folder; false with the reason when the new name exists or the rename fails.
bool BenenneUm(const QString& alterPfad, const QString& neuerName, QString* fehler = nullptr, QString* neuerPfad = nullptr);
// Makes "Neuer Ordner" (numbered when taken) in the folder; the new path, empty on failure.
QString ErzeugeNeuenOrdner(const QString& ordner, QString* fehler = nullptr);
// Copies a file, a link (as a link) or a folder tree; an existing target is replaced only with ueberschreiben.
bool KopiereEintrag(const QString& quelle, const QString& ziel, bool ueberschreiben, QString* fehler = nullptr);
bool VerschiebeEintrag(const QString& quelle, const QString& ziel, bool ueberschreiben, QString* fehler = nullptr);
// Deletes for good; a link is removed, never what it points to.
bool LoescheEndgueltig(const QString& pfad, QString* fehler = nullptr);

struct EinfuegeSchritt {
  QString quelle;
  QString ziel;
  bool ueberschreiben = false;
};
struct EinfuegePlan {
  bool verschieben = false;
  bool abgebrochen = false;
  QVector<EinfuegeSchritt> schritte;
};
// Plans pasting the sources into the folder, asking (through the dialog
// service) what to do with names that exist: overwrite, skip, cancel, or the
// same for all. Sources keep their base names.
EinfuegePlan PlaneEinfuegen(const QStringList& quellen, const QString& zielOrdner, bool verschieben);

struct TDateiOpErgebnis {
  enum Art { Einfuegen, Umbenennen, NeuerOrdner, Papierkorb, Loeschen } art = Einfuegen;
  QStringList erledigt;        // paths made or handled
  QStringList fehlgeschlagen;  // sources that failed
  QStringList fehler;          // one reason per failure
  bool ok() const { return fehlgeschlagen.isEmpty(); }
};
Q_DECLARE_METATYPE(TDateiOpErgebnis)

class TDateiOperationen : public QObject {
  Q_OBJECT
public:
  explicit TDateiOperationen(QObject* parent = nullptr);
  ~TDateiOperationen() override;  // waits for the running work

  void Einfuegen(const EinfuegePlan& plan);
  void Umbenennen(const QString& pfad, const QString& neuerName);
  void NeuerOrdner(const QString& ordner);
  // Items the trash cannot take come back in fehlgeschlagen; the caller may ask
  // and then delete them for good with Loeschen.
  void InPapierkorb(const QStringList& pfade);
  void Loeschen(const QStringList& pfade);

  bool Laeuft() const;
  // Waits, processing events, until all work has reported.
  void Warte();

  // Process-wide service used by the verbs.
  static TDateiOperationen& Standard();

Q_SIGNALS:
  void Fertig(const TDateiOpErgebnis& ergebnis);

private:
  void starte(std::function<TDateiOpErgebnis()> arbeit);
  QThreadPool* m_pool;
  int m_offen = 0;
};
