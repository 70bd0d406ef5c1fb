#pragma once
// Windows by handle, class name and caption. A handle is the address of the widget; it is turned back
// into a widget only while that widget still exists, so a stale handle finds nothing.

#include "earth/GlobeContract.h"

#include <QString>

class QWidget;

tWindowHandle WindowHandleOf(const QWidget* widget);
// The live widget of the handle, or null.
QWidget* WidgetOfHandle(tWindowHandle handle);

// The class name (its meta-object's) and caption (window title, or object name when it has none) of
// a window, each at most 127 characters.
QString WindowClassName(const QWidget* widget);
QString WindowCaption(const QWidget* widget);

// The first descendant of `root`, depth first (a window, then its children, then its next sibling),
// whose class name and caption equal the given texts without regard to ASCII case. Reaching the
// 100th level below the root ends the search without a result.
QWidget* FindDescendantWindow(QWidget* root, const QString& className, const QString& caption);
