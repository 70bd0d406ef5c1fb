/*
 * Checks that exceptions escaping callbacks run by the event loop are shown as messages through
 * the UI service and that the loop keeps running afterwards. It also checks how placeholders are
 * filled in message texts.
 */
#include "platform/forms/ErrorReport.h"
#include "platform/KorvathError.h"
#include "platform/forms/ScriptedUiService.h"

#include "ModalDriver.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(ErrorReport, AnExceptionEscapingAnEventHandlerIsShownAndTheProgramGoesOn)
{
    ScriptedUiService ui;
    ScopedUiService scope(ui);
    // Both throwing callbacks are queued with zero delay; WaitUntil keeps the loop running until
    // two messages have been recorded.
    QTimer::singleShot(0, [] { throw KorvathError("File %s could_not be_written: %s", {"/maps/a_b.ini", "No space left on device"}); });
    QTimer::singleShot(0, [] { throw std::bad_alloc(); });
    ASSERT_TRUE(WaitUntil([&] { return ui.asked().size() == 2; }));
    // The key is translated (underscores become blanks), the values are not.
    EXPECT_EQ(ui.asked()[0], QStringLiteral("message: File /maps/a_b.ini could not be written: No space left on device"));
    // std::bad_alloc carries no text of its own and is shown as "Out of resources".
    EXPECT_EQ(ui.asked()[1], QStringLiteral("message: Out of resources"));

    bool ranAfterwards = false;
    // A third queued callback shows that the event loop still runs after both exceptions.
    QTimer::singleShot(0, [&] { ranAfterwards = true; });
    EXPECT_TRUE(WaitUntil([&] { return ranAfterwards; }));
}

TEST(FillPlaceholders, FillsInOrderAndLeavesTheRest)
{
    // Placeholders are filled in order whatever their letter, so %d takes the second value;
    // placeholders without a value stay as they are, %% becomes %, and a lone % is left alone.
    EXPECT_EQ(FillPlaceholders("a %s b %d c %s", {"1", "2"}), "a 1 b 2 c %s");
    EXPECT_EQ(FillPlaceholders("100%% of %s", {"x"}), "100% of x");
    EXPECT_EQ(FillPlaceholders("%", {}), "%");
}
