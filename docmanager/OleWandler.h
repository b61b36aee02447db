#pragma once
// Office documents as PDF pages: Linux has no OLE servers, so where LibreOffice
// is installed a document is converted headless into a private temporary
// folder and shown in the PDF view. The converter runs with a profile of its
// own that executes no macros, under a time-out, while the event loop runs.
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;

class TOleWandler {
public:
  TOleWandler();
  ~TOleWandler();
  TOleWandler(const TOleWandler&) = delete;
  TOleWandler& operator=(const TOleWandler&) = delete;

  // The documents a converter takes (by extension).
  static bool IstOfficeDokument(const QString& datei);
  // Office documents that are text themselves (RTF), readable without a converter.
  static bool IstTextDokument(const QString& datei);
  // True when a converter is installed.
  bool Verfuegbar() const { return !Programm.isEmpty(); }
  // The PDF made of datei below the private folder; empty when that failed
  // (the reason in *fehler).
  QString WandleInPdf(const QString& datei, QString* fehler = nullptr);

  // The converter; found as "soffice" on the search path, empty when missing.
  QString Programm;
  int ZeitLimitMs = 60000;

private:
  bool Vorbereiten(QString* fehler);
  std::unique_ptr<QTemporaryDir> m_ordner;
  int m_nummer = 0;
};
