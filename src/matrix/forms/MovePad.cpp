/*
 * Builds the cross of move buttons and maps Qt keys to move keys, both from the single table kPad.
 * ArrowIcon draws each button's icon. MakeMovePad lays the buttons out by kPad's rows and columns
 * and makes each one call onStep with MoveStepCode of its key. MoveKeyOf looks a Qt key up in the
 * same table.
 */
#include "matrix/forms/MovePad.h"

#include "i18n/forms/FormText.h"
#include "platform/forms/ControlTags.h"

#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// A filled triangle (two for a ten-pixel step) pointing along (dx, dy).
QIcon ArrowIcon(int dx, int dy, bool doubled, const QColor& colour)
{
    // Matches the 20 x 20 icon size the buttons are given.
    constexpr int side = 20;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // A triangle pointing right, then turned into the direction.
    const auto triangle = [](qreal tip) {
        QPainterPath path;
        // The tip sits at (tip, 10), and the base runs 7 pixels to its left from y 4 to y 16.
        path.moveTo(tip, 10);
        path.lineTo(tip - 7, 4);
        path.lineTo(tip - 7, 16);
        path.closeSubpath();
        return path;
    };
    painter.translate(side / 2.0, side / 2.0);
    // Qt turns clockwise with y downwards: 180 points left, 270 up and 90 down.
    painter.rotate(dx < 0 ? 180 : dx > 0 ? 0 : dy < 0 ? 270 : 90);
    painter.translate(-side / 2.0, -side / 2.0);
    if (doubled) {
        // Tips at 12 and 18 place two triangles 6 pixels apart; a single one has its tip at 14.
        painter.drawPath(triangle(12));
        painter.drawPath(triangle(18));
    } else {
        painter.drawPath(triangle(14));
    }
    painter.end();
    return QIcon(pixmap);
}

struct PadButton {
    const char* name;
    tMoveKey key;
    int row;
    int column;
    int dx;
    int dy;
    bool doubled;
};

// Rows and columns form a cross in a 5 x 5 grid around cell (2, 2), which stays free for the
// swatch.
constexpr PadButton kPad[] = {
    {"FarUp", tMoveKey::PageUp, 0, 2, 0, -1, true},   {"Up", tMoveKey::Up, 1, 2, 0, -1, false},
    {"FarLeft", tMoveKey::Home, 2, 0, -1, 0, true},   {"Left", tMoveKey::Left, 2, 1, -1, 0, false},
    {"Right", tMoveKey::Right, 2, 3, 1, 0, false},    {"FarRight", tMoveKey::End, 2, 4, 1, 0, true},
    {"Down", tMoveKey::Down, 3, 2, 0, 1, false},      {"FarDown", tMoveKey::PageDown, 4, 2, 0, 1, true},
};

Qt::Key QtKeyOf(tMoveKey key)
{
    switch (key) {
    case tMoveKey::Left: return Qt::Key_Left;
    case tMoveKey::Right: return Qt::Key_Right;
    case tMoveKey::Up: return Qt::Key_Up;
    case tMoveKey::Down: return Qt::Key_Down;
    case tMoveKey::Home: return Qt::Key_Home;
    case tMoveKey::End: return Qt::Key_End;
    case tMoveKey::PageUp: return Qt::Key_PageUp;
    case tMoveKey::PageDown: return Qt::Key_PageDown;
    }
    // Reached only for a value outside the enum's cases.
    return Qt::Key_unknown;
}

QLabel* Swatch(Colour colour, QWidget* parent)
{
    auto* swatch = new QLabel(parent);
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #606060;").arg(ToQColor(colour).name()));
    SetTag(swatch, -1);
    return swatch;
}

} // namespace

QColor ToQColor(Colour colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

std::optional<tMoveKey> MoveKeyOf(int key)
{
    // Each Qt key appears once in kPad, so the first match is the only one.
    for (const PadButton& button : kPad)
        if (QtKeyOf(button.key) == key)
            return button.key;
    return std::nullopt;
}

QWidget* MakeMovePad(const char* prefix, bool targetArea, Colour colour, bool swatch, std::function<void(int)> onStep)
{
    auto* pad = new QWidget;
    pad->setObjectName(QStringLiteral("p%1Move").arg(QLatin1String(prefix)));
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // A darker shade of the colour, darker still for a target-area pad.
    const QColor arrowColour = ToQColor(colour).darker(targetArea ? 130 : 115);
    for (const PadButton& entry : kPad) {
        auto* button = new QToolButton(pad);
        button->setObjectName(QStringLiteral("sb%1%2").arg(QLatin1String(prefix), QLatin1String(entry.name)));
        button->setIcon(ArrowIcon(entry.dx, entry.dy, entry.doubled, arrowColour));
        button->setIconSize(QSize(20, 20));
        button->setFixedSize(28, 28);
        // Held, a button steps again and again; without focus, the keys stay with the window.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        const int code = MoveStepCode(entry.key, targetArea);
        // Target-area steps use the same key with Shift.
        const QKeySequence key(targetArea ? (Qt::SHIFT | QtKeyOf(entry.key)) : QKeyCombination(QtKeyOf(entry.key)));
        // The key's name in the program's language ("Shift+PgUp", "Umschalt+Bild hoch").
        button->setToolTip(Tr(key.toString(QKeySequence::PortableText).toStdString().c_str()));
        SetTag(button, -1);
        QObject::connect(button, &QToolButton::clicked, pad, [onStep, code] { onStep(code); });
        grid->addWidget(button, entry.row, entry.column);
    }
    if (swatch)
        grid->addWidget(Swatch(colour, pad), 2, 2, Qt::AlignCenter);
    return pad;
}
