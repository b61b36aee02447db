#pragma once
// Group box titles and edit fields that hold a path: shop folders are deep,
// so the path is shortened in the middle to what the width leaves, again
// whenever the width changes, and the whole path is the hint.
#include <QString>

class QGroupBox;
class QLineEdit;
class QPainter;

// Title vorn + path + hinten.
void SetzePfadTitel(QGroupBox* box, const QString& vorn, const QString& pfad, const QString& hinten);
// Appends to the texts after the path of the title set with SetzePfadTitel.
void ErgaenzePfadTitel(QGroupBox* box, const QString& mehr);

// What an edit field holding a path shows while it has no focus: the path
// shortened in the middle to the field's text area; empty while it shows its
// own text (it has the focus, or the path fits). The text itself stays whole.
QString GekuerzterPfad(const QLineEdit* feld);
// Paints that shortened path over the text the field has just painted itself.
void MaleGekuerztenPfad(QLineEdit* feld, QPainter& p);
