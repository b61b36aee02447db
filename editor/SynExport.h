#pragma once
// Export of styled text as RTF and HTML: the editor hands over its lines as runs
// of one style each; the writers know nothing of the editor. RTF is written in
// Windows-1252 with \uN escapes for other characters, HTML as UTF-8.
#include "editor/SynEditTypen.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

struct TSynExportStil {
  TColor Vordergrund = clBlack;
  TColor Hintergrund = clNone;  // none: the document's background
  TFontStyles Stil = 0;
  friend bool operator==(const TSynExportStil&, const TSynExportStil&) = default;
};

struct TSynExportLauf {
  QString Text;
  int Stil = 0;  // index into TSynExportDaten::Stile
};
Q_DECLARE_TYPEINFO(TSynExportLauf, Q_RELOCATABLE_TYPE);

struct TSynExportDaten {
  QString Titel;
  QString SchriftName = QStringLiteral("Courier New");
  int SchriftGroesse = 10;  // points
  TColor Hintergrund = clWhite;
  QVector<TSynExportStil> Stile{TSynExportStil()};
  QVector<QVector<TSynExportLauf>> Zeilen;
};

// weiter, when given, is asked every few thousand runs with the runs written
// so far and all runs; false stops the writer, which gives nothing then.
using TExportWeiter = std::function<bool(qsizetype geschrieben, qsizetype alle)>;
QByteArray ExportiereRtf(const TSynExportDaten& daten, const TExportWeiter& weiter = {});
QByteArray ExportiereHtml(const TSynExportDaten& daten, const TExportWeiter& weiter = {});
