#include "earth/forms/WindowSearch.h"

#include <QFrame>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A chain of plain widgets `depth` levels below the root; returns the widget at each level (index 0
// is the root).
std::vector<QWidget*> Chain(QWidget* root, int depth)
{
    std::vector<QWidget*> levels{root};
    for (int i = 1; i <= depth; ++i)
        levels.push_back(new QWidget(levels.back()));
    return levels;
}

} // namespace

// The search reaches down to the 99th level below the root and no further, whatever lies deeper.
TEST(FindDescendantWindow, StopsAtTheHundredthLevel)
{
    for (const auto& [level, found] : {std::pair{1, true}, {50, true}, {99, true}, {100, false}, {130, false}}) {
        auto root = std::make_unique<QWidget>();
        const std::vector<QWidget*> chain = Chain(root.get(), 150);
        chain[level]->setObjectName(QStringLiteral("CenterPanelFrame"));
        QWidget* result = FindDescendantWindow(root.get(), QStringLiteral("QWidget"), QStringLiteral("CenterPanelFrame"));
        EXPECT_EQ(result, found ? chain[level] : nullptr) << "level " << level;
    }
}

TEST(FindDescendantWindow, DepthFirstCaseFreeByClassAndCaption)
{
    QWidget root;
    auto* first = new QWidget(&root);
    auto* deepInFirst = new QWidget(new QWidget(first));
    deepInFirst->setObjectName(QStringLiteral("centerpanelframe"));
    auto* second = new QWidget(&root);
    second->setObjectName(QStringLiteral("CenterPanelFrame"));
    auto* wrongClass = new QFrame(&root);
    wrongClass->setObjectName(QStringLiteral("Other"));

    // A window, then its children, then its next sibling.
    EXPECT_EQ(FindDescendantWindow(&root, QStringLiteral("qwidget"), QStringLiteral("CENTERPANELFRAME")), deepInFirst);
    EXPECT_EQ(FindDescendantWindow(&root, QStringLiteral("QFrame"), QStringLiteral("other")), wrongClass);
    EXPECT_EQ(FindDescendantWindow(&root, QStringLiteral("QWidget"), QStringLiteral("Other")), nullptr);
    // The window title is the caption when there is one.
    second->setWindowTitle(QStringLiteral("Titled"));
    EXPECT_EQ(FindDescendantWindow(&root, QStringLiteral("QWidget"), QStringLiteral("titled")), second);
    EXPECT_EQ(FindDescendantWindow(nullptr, QStringLiteral("QWidget"), QStringLiteral("x")), nullptr);
}

TEST(WindowHandles, StaleHandleFindsNothing)
{
    auto* widget = new QWidget;
    const tWindowHandle handle = WindowHandleOf(widget);
    EXPECT_EQ(WidgetOfHandle(handle), widget);
    delete widget;
    EXPECT_EQ(WidgetOfHandle(handle), nullptr);
    EXPECT_EQ(WidgetOfHandle(0), nullptr);
}
