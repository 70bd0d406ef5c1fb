/*
 * Control tags and window numbers are stored as dynamic Qt properties on the object itself, so any
 * QObject or widget can carry them without a subclass.
 */
#include "platform/forms/ControlTags.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kTagProperty = "korvathTag";
constexpr const char* kWindowNumberProperty = "korvathWindowNumber";
} // namespace

void SetTag(QObject* control, int tag)
{
    control->setProperty(kTagProperty, tag);
}

int Tag(const QObject* control)
{
    return control->property(kTagProperty).toInt();
}

void SetWindowNumber(QWidget* window, int number)
{
    window->setProperty(kWindowNumberProperty, number);
}

int WindowNumber(const QWidget* window)
{
    const QVariant number = window->property(kWindowNumberProperty);
    // An invalid variant means the number was never set; toInt on it would give 0, which could not
    // be told apart from a window numbered 0, so -1 is returned instead.
    return number.isValid() ? number.toInt() : -1;
}
