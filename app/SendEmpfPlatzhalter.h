#pragma once
// Stand-ins for what the main window uses of components that join later.
#include "platform/Dialoge.h"

// Program entry: the editor data module and the replace-confirmation dialog,
// created after the main window.
