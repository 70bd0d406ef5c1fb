/*
 * Tests TfTimerMsg, a message window. Prepare sets its text, display time, font size, colour and
 * parent, then sizes and places it. The window hides by itself after the time, or at once on a key
 * or a click. broken() reports 1 when a key or a click ended it and 0 otherwise, and each show
 * starts it at 0 again.
 */
#include "app/forms/TfTimerMsg.h"

#include "ModalDriver.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(TfTimerMsg, TooShortTimesAndTooSmallFontsKeepTheDefaults)
{
    TfTimerMsg message;
    message.Prepare(QStringLiteral("Loading map"), 200, 4, Qt::green, nullptr);
    // 200 ms is too short and falls back to 1000, and font size 4 falls back to 18. The second
    // Prepare shows that 3000 and 12 are kept as given.
    EXPECT_EQ(message.interval(), 1000);
    EXPECT_EQ(message.panel()->font().pointSize(), 18);
    message.Prepare(QStringLiteral("Loading map"), 3000, 12, Qt::blue, nullptr);
    EXPECT_EQ(message.interval(), 3000);
    EXPECT_EQ(message.panel()->font().pointSize(), 12);
    EXPECT_EQ(message.panel()->palette().color(QPalette::WindowText), QColor(Qt::blue));
}

TEST(TfTimerMsg, WidthGrowsWithTheTextBeyond300)
{
    TfTimerMsg message;
    message.Prepare(QString(10, QLatin1Char('x')), 3000, 12, Qt::green, nullptr);
    EXPECT_EQ(message.width(), 300);
    EXPECT_EQ(message.height(), 41);
    message.Prepare(QString(40, QLatin1Char('x')), 3000, 12, Qt::green, nullptr);
    // Ten characters stay at the 300 floor. Forty need more, here 480, which is 12 per character
    // at this font.
    EXPECT_EQ(message.width(), 480);
    // Two files named, one a line: as wide as the longer line, and higher than one line.
    message.Prepare(QString(40, QLatin1Char('x')) + QLatin1Char('\n') + QString(30, QLatin1Char('y')), 3000, 12, Qt::green,
                    nullptr);
    EXPECT_EQ(message.width(), 480);
    // Two lines must add at least one more line height to the one-line height of 41.
    EXPECT_GT(message.height(), 41 + message.panel()->fontMetrics().height() - 1);
}

TEST(TfTimerMsg, CentresOnItsParent)
{
    QWidget parent;
    parent.setGeometry(100, 200, 800, 600);
    TfTimerMsg message;
    message.Prepare(QStringLiteral("x"), 3000, 12, Qt::green, &parent);
    const QRect frame = parent.frameGeometry();
    // 150 and 20 are half of the one-line window's 300 × 41 size, so the window's centre lands on
    // the centre of the parent's frame.
    EXPECT_EQ(message.pos(), QPoint(frame.left() + frame.width() / 2 - 150, frame.top() + frame.height() / 2 - 20));
}

TEST(TfTimerMsg, ClosesByItselfOrEarlierOnAKeyOrClick)
{
    TfTimerMsg message;
    message.Prepare(QStringLiteral("Loading map"), 500, 12, Qt::green, nullptr);
    message.show();
    EXPECT_TRUE(message.isVisible());
    EXPECT_TRUE(WaitUntil([&] { return !message.isVisible(); }));
    EXPECT_EQ(message.broken(), 0);

    message.show();
    QTest::keyClick(&message, Qt::Key_A);
    EXPECT_FALSE(message.isVisible());
    EXPECT_EQ(message.broken(), 1);

    message.show();
    // show puts broken() back to 0 after the earlier key close.
    EXPECT_EQ(message.broken(), 0);
    QTest::mouseClick(message.panel(), Qt::LeftButton);
    EXPECT_FALSE(message.isVisible());
    EXPECT_EQ(message.broken(), 1);
}
