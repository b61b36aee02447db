#pragma once
// The explorer's own dialogs: "Öffnen mit" (the desktop's applications for the
// file type, or a command of one's own) and "Eigenschaften".
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;

struct DesktopAnwendung {
  QString name;
  QString exec;
  QString datei;  // the .desktop file
};
// The applications of the desktop's .desktop files that take the MIME type (or one it inherits).
QVector<DesktopAnwendung> AnwendungenFuer(const QString& mimeTyp);

class TOeffnenMitDialog : public QDialog {
  Q_OBJECT
public:
  TOeffnenMitDialog(const QStringList& pfade, QWidget* parent = nullptr);
  // The program and its arguments for the choice made; empty when nothing is chosen.
  QStringList Befehl() const;

private:
  QStringList m_pfade;
  QVector<DesktopAnwendung> m_anwendungen;
  QListWidget* m_liste;
  QLineEdit* m_befehl;
};

// Shows "Öffnen mit" modally and starts the choice.
void ZeigeOeffnenMit(const QStringList& pfade, QWidget* owner);

class TEigenschaftenDialog : public QDialog {
  Q_OBJECT
public:
  TEigenschaftenDialog(const QStringList& pfade, QWidget* parent = nullptr);
};

// Shows the properties window (it closes itself).
void ZeigeEigenschaften(const QStringList& pfade, QWidget* owner);
