#pragma once
// A file's bytes in the system code page put into an editor pane as its
// document, with no decoded copy of the whole file: the pane gets the lines and
// the line-end format that setting the decoded text would give it.
#include <QByteArrayView>

class TSynEdit;

// Sets the pane's text to the bytes read in the code page; the encoding and
// the byte order mark are left to the caller.
void CodepageTextSetzen(TSynEdit& pane, QByteArrayView bytes);
