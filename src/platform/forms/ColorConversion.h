#pragma once
// The program's colours are 0x00BBGGRR numbers (red in the low byte).

#include <QColor>

#include <cstdint>

inline QColor ColorFromBgr(int32_t color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline int32_t BgrFromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
