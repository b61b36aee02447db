#pragma once
// Group box titles that hold a path: shop folders are deep, so the path is
// shortened in the middle to what the box's width leaves, again whenever the
// box changes its width, and the whole path is the box's hint.
#include <QString>

class QGroupBox;

// Title vorn + path + hinten.
void SetzePfadTitel(QGroupBox* box, const QString& vorn, const QString& pfad, const QString& hinten);
// Appends to the texts after the path of the title set with SetzePfadTitel.
void ErgaenzePfadTitel(QGroupBox* box, const QString& mehr);
