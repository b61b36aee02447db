#pragma once
// A whole file read into one buffer; a large one lies in huge pages, which
// cost far less to touch the first time than small ones.
#include "platform/GrossSpeicher.h"

#include <QString>

#include <vector>

class QFile;

using TGrossBytes = std::vector<char, TGrossSpeicher<char>>;

// Reads the open file to its end. Its size is only the first guess: a pipe or
// a file of /proc tells 0, and a file may grow while it is read. False with
// the reason on a read error; std::bad_alloc when memory cannot hold it.
bool LeseBisZumEnde(QFile& f, TGrossBytes& bytes, QString& fehler);
