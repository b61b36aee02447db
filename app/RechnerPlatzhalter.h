#pragma once
// Stand-in for the workshop calculator window until it joins: a window of its
// own that the main window opens on request and that frees itself when closed.
#include <QWidget>

class TTRechner : public QWidget {
  Q_OBJECT
public:
  explicit TTRechner(QWidget* parent = nullptr);
  ~TTRechner() override;
};

// The calculator window while it exists.
extern TTRechner* TRechner;
