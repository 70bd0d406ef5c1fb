#pragma once
// The flag pictures beside the language buttons, drawn rather than shipped as files.

#include <QPixmap>

QPixmap EnglishFlag(QSize size);
QPixmap GermanFlag(QSize size);
