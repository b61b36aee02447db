#pragma once
// QScintilla's editor and custom lexer, with Qt's keyword macros defined
// for their headers only (see QsciMakrosAn.h).
#include "editor/QsciMakrosAn.h"

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include "editor/QsciMakrosAus.h"
