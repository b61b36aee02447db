#pragma once
// The PDF helper: the program started again with kPdfDienstArgument serves one
// PDF document over its standard input and output. The PDF library cannot be
// stopped inside a call, and a hostile file keeps it busy for minutes or
// gigabytes; in a process of its own it is bounded by a memory ceiling and
// ended at the time limit (PdfProzess.h), and the window never waits for it.
//
// Frames both ways: a header of two 32-bit words (kind, length of the data)
// and the data; a length beyond kPdfRahmenMax is taken for a broken stream.
#include <QByteArray>
#include <QDataStream>
#include <QtGlobal>

inline constexpr char kPdfDienstArgument[] = "--millora-pdf-dienst";

// The helper's memory ceiling (writable memory of its own) unless told another.
constexpr int kPdfSpeicherGrenzeMB = 384;
// Largest frame: a rendered page of 36 million pixels and its header.
constexpr quint32 kPdfRahmenMax = 160u << 20;

// Exit codes of a helper that gives up.
constexpr int kPdfEndeSpeicher = 70;  // beyond its memory ceiling
constexpr int kPdfEndeAbsturz = 71;   // the library crashed

enum class TPdfArt : quint32 {
  // requests
  Oeffne = 1,   // file, password
  Rendere = 2,  // page, size (turned), degrees, annotations, onto white
  Text = 3,     // page
  Auswahl = 4,  // page, first character, count
  // answers
  Geoeffnet = 101,  // page sizes in points
  Bild = 102,       // width, height, bytes a line, format, then the pixels
  Textantwort = 103, // UTF-8
  Auswahlantwort = 104, // text, boxes in points
  Fehler = 199,     // reason, whether the password was wrong
};

// The data of a frame: the values one after the other in Qt's data stream.
template <typename... T>
QByteArray Packe(const T&... werte) {
  QByteArray b;
  QDataStream s(&b, QIODevice::WriteOnly);
  (s << ... << werte);
  return b;
}

// The helper's main: argv[2] is its memory ceiling in MB.
int PdfDienstHauptprogramm(int argc, char** argv);
