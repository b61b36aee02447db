#pragma once
// The two lists of the function tab as models that read the table on demand:
// the functions (name, description) and the 60 argument rows of the current one.
#include "editor/FunktionsTabelle.h"

#include <QAbstractTableModel>
#include <functional>

class TFunktionsListenModell : public QAbstractTableModel {
  Q_OBJECT
public:
  enum class Art { Funktionen, Argumente };
  // ruhe: while true (the table is being read) the model shows nothing new.
  TFunktionsListenModell(Art art, const TFunktionsTabelle& tabelle, std::function<bool()> ruhe,
                         QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // The count follows the table (SetzeAnzahlPosA / SetzeAnzahlPosB).
  void SetzeAnzahl();
  void ZeileAktualisieren(int zeile);
  void AllesAktualisieren();

private:
  Art m_art;
  const TFunktionsTabelle& m_tabelle;
  std::function<bool()> m_ruhe;
  int m_anzahl = 0;
};
