/*
 * Tests the TfSelection prompt. Prepare takes a title, a statement, numbered entries, a
 * preselected entry, a centre point and a size factor, and the dialog sizes and places itself from
 * these. Digits, Return, Escape and 0 answer it and hide it, and answer() reports the choice.
 * ShowSelection wraps the same dialog in a modal call. The LanguagePrompt fixture prepares and
 * shows the two-language prompt, with no preselection, before each test.
 */
#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfSelection.h"
#include "i18n/Translator.h"

#include "ModalDriver.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The statement has 46 characters, the count that SizesFollowTheTexts divides into lines: 20, then
// three blanks, then 23.
const QString kStatement = QString::fromUtf8("Choose your language   Wählen Sie Ihre Sprache");

struct LanguagePrompt : ::testing::Test {
    void SetUp() override
    {
        // Preselection 0 chooses no entry, so the break button takes the focus. The last argument,
        // 8, is the factor the width rules below multiply characters by.
        dialog.Prepare(QStringLiteral("Language/Sprache"), kStatement, {QStringLiteral("english"), QStringLiteral("deutsch")},
                       0, QPoint(0, 0), 8);
        dialog.show();
    }
    TfSelection dialog;
};

} // namespace

TEST_F(LanguagePrompt, SizesFollowTheTexts)
{
    // Width 62 from the entries, widened to 16 x 8 by the title's characters, and further to the
    // title's width in the title bar's bold font and the frame's buttons, so the title shows whole.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // "Language/Sprache" has 16 characters, so 16 × 8 = 128 is the lower bound. The bold title's
    // advance plus 110 wins whenever it is larger.
    const int width = std::max(128, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Language/Sprache")) + 110);
    // 46 characters in lines of width x 4/3 / 8 characters.
    const int lines = 46 / ((width * 4 / 3) / 8) + 1;
    EXPECT_EQ(dialog.width(), width);
    EXPECT_EQ(dialog.statementPanel()->height(), 19 + lines * 16);
    EXPECT_EQ(dialog.statementLabel()->geometry(), QRect(0, 19, width, lines * 16));
    // The fixed parts of the window take 140 pixels and the statement panel adds its own height,
    // 19 plus 16 per line.
    EXPECT_EQ(dialog.height(), 140 + 19 + lines * 16);
    EXPECT_EQ(dialog.entryButton(2)->geometry(), QRect(10, 50, width - 20, 30));
    EXPECT_EQ(dialog.breakButton()->geometry(), QRect(10, 100, width - 20, 30));
    EXPECT_EQ(dialog.entryButton(1)->text(), QStringLiteral("&1  english"));
    EXPECT_EQ(dialog.breakButton()->text(), QStringLiteral("&0 Break [Esc]"));
    EXPECT_TRUE(dialog.breakButton()->hasFocus() || dialog.focusWidget() == dialog.breakButton());
}

TEST_F(LanguagePrompt, DigitsAnswerAndUnknownDigitsAreIgnored)
{
    QTest::keyClick(dialog.breakButton(), Qt::Key_3);
    EXPECT_TRUE(dialog.isVisible()) << "3 is beyond the two entries";
    dialog.close();
    // Closing is refused while no entry or break has answered, so only an answer hides the window.
    EXPECT_TRUE(dialog.isVisible()) << "no answer yet, so the window must not close";
    QTest::keyClick(dialog.breakButton(), Qt::Key_2);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.answer(), 2);
}

TEST_F(LanguagePrompt, EscapeAndZeroBreak)
{
    // Preselection 2 puts the focus on entry 2, yet both keys still answer 0 rather than the
    // focused entry.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_0)}) {
        dialog.Prepare(QStringLiteral("t"), QString(), {QStringLiteral("a"), QStringLiteral("b")}, 2, QPoint(0, 0), 8);
        dialog.show();
        QTest::keyClick(dialog.entryButton(2), Qt::Key(key));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), 0);
    }
}

TEST(TfSelection, PlacementWithoutStatementAndPreselection)
{
    TfSelection dialog;
    dialog.Prepare(QStringLiteral("Choose"), QString(), {QStringLiteral("by rows"), QStringLiteral("by columns"), QStringLiteral("x")},
                   2, QPoint(500, 400), 8);
    dialog.show();
    // "by columns" is the longest entry: 80 by the character rule, wider where the font needs it.
    const int width = dialog.width();
    EXPECT_GE(width, (10 * 8 * 3) / 4 + 20);
    EXPECT_GE(dialog.entryButton(2)->width(), dialog.entryButton(2)->fontMetrics().horizontalAdvance(QStringLiteral("2  by columns")) + 20)
        << "the caption fits";
    EXPECT_FALSE(dialog.statementPanel()->isVisible());
    EXPECT_EQ(dialog.height(), 3 * 40 + 60);
    // 180 is the window height from the rule above: 3 entries × 40 + 60. The window is centred on
    // (500, 400), so its top is 400 − 90 = 310.
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(500 - width / 2, 400 - 180 / 2));
    EXPECT_EQ(dialog.focusWidget(), dialog.entryButton(2));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.answer(), 2);
}

TEST(ShowSelection, EmptyListAnswersZeroWithoutWindowAndModalCallReturnsTheChoice)
{
    // An empty list returns 0 without opening a window, so no modal answer is armed before this
    // call.
    EXPECT_EQ(ShowSelection(QStringLiteral("t"), QString(), {}, 1, QPoint(), 8), 0);

    // Armed before the call, because ShowSelection runs a modal loop. The 20 ms timer fires inside
    // that loop and presses 1.
    AnswerNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TfSelection*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_1);
    });
    EXPECT_EQ(ShowSelection(QStringLiteral("t"), QStringLiteral("s"), {QStringLiteral("a"), QStringLiteral("b")}, 1, QPoint(), 8), 1);
    // Closes the dialog if the driver failed to answer it, so the next test does not start under a
    // modal window.
    CloseModalWindows();
}

TEST(ShowSelection, BreakButtonIsTranslated)
{
    FillDictionary();
    Settings.application.language = kGerman;
    TfSelection dialog;
    dialog.Prepare(QStringLiteral("t"), QString(), {QStringLiteral("a")}, 1, QPoint(), 8);
    // Unlike the English caption, the expected German one has no & before the digit.
    EXPECT_EQ(dialog.breakButton()->text(), QStringLiteral("0 Abbrechen [Esc]"));
    Settings.application.language = kEnglish;
}
