/*
 * Installed as an application-wide event filter, so it sees key events for every object before
 * they are delivered. While armed, a key that has a registered command and no modifier other than
 * the keypad one is swallowed and its command queued.
 */
#include "platform/forms/ShortcutFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

ShortcutFilter::ShortcutFilter(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ShortcutFilter::~ShortcutFilter()
{
    // The application object may already be gone by the time this filter is destroyed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void ShortcutFilter::SetCommand(int key, std::function<void()> command)
{
    commands_[key] = std::move(command);
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!armed_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto found = commands_.find(key->key());
    // The keypad modifier is ignored, so number-pad keys count as the plain key; any other
    // modifier lets the key pass through.
    if (found == commands_.end() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride)
        return true; // keep the key from any QShortcut; the KeyPress that follows runs the command
    // A zero-delay single shot runs the command once the event loop regains control, and never
    // runs it if this filter is destroyed first.
    QTimer::singleShot(0, this, found->second);
    return true;
}
