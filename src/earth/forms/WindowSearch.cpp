/*
 * Turns widgets into integer handles (their addresses) and back, and finds a descendant widget by
 * class name and caption. The search goes depth first, compares texts cut to 127 characters with
 * only ASCII letters folded, and gives up entirely at the level limit.
 */
#include "earth/forms/WindowSearch.h"

#include <QApplication>
#include <QWidget>

namespace {

constexpr int kTextLimit = 127;
constexpr int kLevelLimit = 100;

// Only A to Z are folded, so letters outside ASCII must match in case.
bool SameText(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

// Searches the children of `parent` (at `level` below the root); sets `stopped` at the level limit.
QWidget* SearchChildren(QWidget* parent, int level, const QString& className, const QString& caption, bool& stopped)
{
    // The stopped flag travels back up through every caller, ending the whole search rather than
    // only the deep branch.
    if (level >= kLevelLimit) {
        stopped = true;
        return nullptr;
    }
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (SameText(WindowClassName(widget), className) && SameText(WindowCaption(widget), caption))
            return widget;
        if (QWidget* found = SearchChildren(widget, level + 1, className, caption, stopped))
            return found;
        if (stopped)
            return nullptr;
    }
    return nullptr;
}

} // namespace

tWindowHandle WindowHandleOf(const QWidget* widget) { return reinterpret_cast<tWindowHandle>(widget); }

QWidget* WidgetOfHandle(tWindowHandle handle)
{
    // A zero handle returns null without scanning the widgets.
    if (handle == 0)
        return nullptr;
    // Checks the handle against every widget currently alive, so a handle of a deleted widget only
    // matches if another widget now has the same address.
    for (QWidget* widget : QApplication::allWidgets())
        if (WindowHandleOf(widget) == handle)
            return widget;
    return nullptr;
}

QString WindowClassName(const QWidget* widget) { return QString::fromLatin1(widget->metaObject()->className()).left(kTextLimit); }

QString WindowCaption(const QWidget* widget)
{
    const QString title = widget->windowTitle();
    return (title.isEmpty() ? widget->objectName() : title).left(kTextLimit);
}

QWidget* FindDescendantWindow(QWidget* root, const QString& className, const QString& caption)
{
    if (!root)
        return nullptr;
    bool stopped = false;
    // The root itself is never compared; its children are level 1, so levels 1 to 99 are searched.
    // The given texts are cut like the widgets' texts, so a longer text can still match.
    return SearchChildren(root, 1, className.left(kTextLimit), caption.left(kTextLimit), stopped);
}
