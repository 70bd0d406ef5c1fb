/*
 * Tests the preview dialog for one join of two map halves. The dialog is built from a request that
 * carries both halves, the source's offset and two correlations. While the overlap is shown, its
 * title gives the total correlation over the overlap, and pixels where the halves disagree take a
 * palette colour. The button, Space or F3 toggles that view. Return, Enter and Insert accept the
 * dialog, while Escape and Delete close it without accepting. Each test resets the global Settings
 * and fills the dictionary first, so translated texts can be compared.
 */
#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "platform/KorvathError.h"
#include "imaging/HalftonePalette.h"
#include "imaging/forms/PictureControl.h"
#include "matrix/SearchImages.h"
#include "matrix/forms/TfVarnPreview.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Halves of two maps side by side whose overlap of 50 columns agrees but for one pixel; the
// source's corner lies at (150, 0) of the target half.
struct Halves {
    // Both halves are 200 x 120 and 8 bits a pixel, so each pixel is one byte of the row.
    Bitmap target{200, 120, tPixelFormat::pf8bit};
    Bitmap source{200, 120, tPixelFormat::pf8bit};
    Halves()
    {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) {
                // Source column x gets the value of target column x + 150, so source columns 0..49
                // repeat target columns 150..199. For example, target (160, 5) and source (10, 5)
                // both give (1120 + 65) % 200 = 185.
                target.row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) % 200);
                source.row(y)[x] = static_cast<uint8_t>(((x + 150) * 7 + y * 13) % 200);
            }
        // 185 + 40 = 225 still fits in a byte, so this pixel truly differs rather than wrapping
        // round to an equal value.
        source.row(5)[10] = static_cast<uint8_t>(source.row(5)[10] + 40); // (160, 5) in the target half
    }
    tPreviewRequest Request() const
    {
        tPreviewRequest request;
        request.sourceHalf = &source;
        request.targetHalf = &target;
        // With this offset, a horizontal join lays the source's left edge on target column 150,
        // giving the 50-column overlap; 97 and 90 come back in the title.
        request.offset = {150, 0};
        request.horizontal = true;
        request.test = {0, false};
        request.bestCorrelation = 97;
        request.minCorrelation = 90;
        return request;
    }
};

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting here keeps a language or stitch option set by an earlier test from reaching
        // this one.
        Settings = tSettings{};
        FillDictionary();
    }
    void TearDown() override { Settings = tSettings{}; }

    // Shortcuts act in the active window only.
    static void ShowActive(TfVarnPreview& preview)
    {
        preview.show();
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    }

    // Expected texts come from the dictionary with the values filled in, so the checks follow the
    // English wording rather than literals.
    static QString English(const char* key, const std::vector<std::string>& values = {})
    {
        return QString::fromStdString(FillPlaceholders(TranslateText(key, kEnglish), values));
    }

    static QRgb PixelAt(TfVarnPreview& preview, int x, int y)
    {
        return preview.findChild<PictureControl*>("iMap")->picture().pixel(x, y);
    }
};

} // namespace

TEST_F(PreviewWindowTest, OpensWithTheTotalAndTogglesTheOverlap)
{
    const Halves halves;
    TfVarnPreview preview(nullptr, halves.Request());
    ShowActive(preview);
    auto* toggle = preview.findChild<QPushButton*>("sbOverlap");
    ASSERT_NE(toggle, nullptr);
    // 50 x 120 pixels of overlap, one of them wrong: 5999 of 6000, 99 %.
    EXPECT_TRUE(preview.overlapShown());
    // 5999 / 6000 is 99.98 %, and the expected 99 shows that the total is cut down rather than
    // rounded up to 100.
    EXPECT_EQ(preview.totalCorrelation(), 99);
    EXPECT_EQ(preview.windowTitle(),
              English("Total_correlation in overlap-area = %d%%  / band_correlation = %d%% (minimum correlation = %d%%)",
                      {"99", "97", "90"}));
    EXPECT_EQ(toggle->text(), English("Hide_overlap"));
    // The mark colour comes from the stitch options' palette index. Only the one disagreeing pixel
    // at (160, 5) has it; its agreeing neighbour at (161, 5) must not.
    const uint8_t marked = DisaccordIndexOf(StitchOptionsOf(Settings));
    const PaletteColour& mark = HalftonePalette()[marked];
    EXPECT_EQ(PixelAt(preview, 160, 5), qRgb(mark.r, mark.g, mark.b));
    EXPECT_NE(PixelAt(preview, 161, 5), qRgb(mark.r, mark.g, mark.b));

    // Hiding the overlap drops the total from the title and shows the plain picture.
    QTest::keyClick(&preview, Qt::Key_Space);
    EXPECT_FALSE(preview.overlapShown());
    EXPECT_EQ(preview.windowTitle(), English("band_correlation = %d%% (minimum correlation = %d%%)", {"97", "90"}));
    EXPECT_EQ(toggle->text(), English("Show_overlap"));
    EXPECT_NE(PixelAt(preview, 160, 5), qRgb(mark.r, mark.g, mark.b)) << "the plain picture";
    // F3 and the button reach the same toggle as Space, and each press flips the current state.
    QTest::keyClick(&preview, Qt::Key_F3);
    EXPECT_TRUE(preview.overlapShown());
    toggle->click();
    EXPECT_FALSE(preview.overlapShown());

    // The popup menu's entries and their keys.
    QStringList entries;
    // The order of the window's actions is the order of the popup menu.
    for (QAction* action : preview.actions())
        entries << action->text() + " " + action->shortcut().toString();
    EXPECT_EQ(entries, (QStringList{"show/hide overlap F3", "execute stitch Ins", "close Del"}));
}

TEST_F(PreviewWindowTest, ExecuteAcceptsAndEveryOtherWayCloses)
{
    const Halves halves;
    const struct {
        const char* name;
        Qt::Key key;
        bool accepted;
    } cases[] = {
        {"Return", Qt::Key_Return, true}, {"Enter", Qt::Key_Enter, true}, {"Insert", Qt::Key_Insert, true},
        {"Escape", Qt::Key_Escape, false}, {"Delete", Qt::Key_Delete, false},
    };
    // Each case gets a new preview, since any of these keys ends the dialog.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfVarnPreview preview(nullptr, halves.Request());
        ShowActive(preview);
        QTest::keyClick(&preview, c.key);
        EXPECT_FALSE(preview.isVisible());
        // Both ways hide the window, so only result() tells an accepted dialog from a closed one.
        EXPECT_EQ(preview.result() == QDialog::Accepted, c.accepted);
    }
}

TEST_F(PreviewWindowTest, WithoutTheTotalItOpensPlainInTheUsersLanguage)
{
    // Both settings are made before the preview is built. With the total off, the overlap starts
    // hidden and the title starts with the band correlation.
    Settings.stitch.computeTotal = false;
    Settings.application.language = kGerman;
    const Halves halves;
    TfVarnPreview preview(nullptr, halves.Request());
    preview.show();
    EXPECT_FALSE(preview.overlapShown());
    EXPECT_TRUE(preview.windowTitle().startsWith(QStringLiteral("Streifenkorrelation = 97%"))) << preview.windowTitle().toStdString();
    EXPECT_EQ(preview.findChild<QPushButton*>("sbOverlap")->text(), QStringLiteral("Überlappung zeigen"));
    EXPECT_EQ(preview.findChild<QPushButton*>("sbOK")->text(), QStringLiteral("Ausführen"));
}
