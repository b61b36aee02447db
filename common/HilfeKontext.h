#pragma once
// Help topics of controls: each window and control may carry its topic number
// in the property "HelpContext" (0 or none: that of its parent).
class QTabWidget;
class QWidget;

// The page a page control shows, and of a page control on it, down to the last.
QWidget* InnersteSeite(const QTabWidget* tabs);

// The help context of a control: its own, else that of the nearest parent with
// one, within its window. A page control's tab bar stands for its shown page.
int HilfeKontextVon(const QWidget* w);
