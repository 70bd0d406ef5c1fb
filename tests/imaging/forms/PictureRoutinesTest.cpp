/*
 * Checks the Qt side of the imaging code. BitmapImage wraps a Bitmap's memory as a QImage.
 * ShowBitmapInImage places a bitmap in a PictureControl and sizes it by percent or to fill its
 * parent. ControlToPicture and PictureToControl scale points by the ratio of picture size to
 * control size. FrameImage and DrawLineOnImage paint into the control's picture. CursorForEdge and
 * RestoreEdgeCursor set and clear the application's override cursor.
 */
#include "imaging/forms/BitmapImage.h"
#include "imaging/forms/PictureControl.h"
#include "imaging/forms/PictureRoutines.h"

#include "imaging/ImagingTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

// The view must share the bitmap's memory and show the same colours in every format.
TEST(BitmapImage, WrapsRowsWithoutCopyingInEveryFormat)
{
    // A width of 7 leaves padding at the end of each row in every format, so the QImage's
    // bytesPerLine must take the bitmap's stride rather than a computed row length.
    for (tPixelFormat format : {tPixelFormat::pf8bit, tPixelFormat::pf16bit, tPixelFormat::pf24bit, tPixelFormat::pf32bit}) {
        Bitmap bitmap = PatternBitmapIn(format, 7, 5); // odd width: padded rows
        // In 32-bit bitmaps the fourth byte of each pixel is set to 255 before wrapping. The
        // colour check below masks that byte off.
        if (format == tPixelFormat::pf32bit)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    bitmap.row(y)[4 * x + 3] = 255;
        const QImage image = BitmapImage(bitmap);
        ASSERT_EQ(image.width(), 7);
        // Equal data pointers show that the QImage uses the bitmap's buffer rather than a copy.
        EXPECT_EQ(image.constBits(), bitmap.bits()) << static_cast<int>(format);
        EXPECT_EQ(static_cast<std::size_t>(image.bytesPerLine()), bitmap.stride());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const Colour c = bitmap.pixelColour(x, y);
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, qRgb(RedOf(c), GreenOf(c), BlueOf(c)) & 0xFFFFFF)
                    << static_cast<int>(format) << " at " << x << "," << y;
            }
    }
    // An empty Bitmap gives a null QImage.
    EXPECT_TRUE(BitmapImage(Bitmap()).isNull());
}

TEST(PictureRoutines, ShowBitmapSizesTheControlByPercent)
{
    QWidget parent;
    parent.resize(300, 200);
    PictureControl control(&parent);
    parent.show(); // a hidden widget gets its resize events only when shown
    const Bitmap bitmap(998, 398, tPixelFormat::pf24bit);
    // The control gets the bitmap size times the percent div 100, plus one: 998 gives 500 and 398
    // gives 200. The picture keeps the full 998 x 398.
    ShowBitmapInImage(&bitmap, false, 50, &control);
    EXPECT_EQ(control.width(), 500);
    EXPECT_EQ(control.height(), 200);
    EXPECT_EQ(control.picture().size(), QSize(998, 398));
    // With fit set, the control takes the parent's whole rectangle and follows later parent
    // resizes.
    ShowBitmapInImage(&bitmap, true, 50, &control);
    EXPECT_EQ(control.geometry(), parent.rect());
    parent.resize(320, 240);
    EXPECT_EQ(control.size(), QSize(320, 240));
    ShowBitmapInImage(nullptr, false, 10, &control); // nothing happens
    EXPECT_EQ(control.size(), QSize(320, 240));
}

TEST(PictureRoutines, PositionsConvertBetweenControlAndPicture)
{
    PictureControl control;
    control.resize(500, 200);
    control.setPicture(QImage(1000, 100, QImage::Format_RGB32));
    // The picture is 1000 x 100 and the control is 500 x 200, so x scales by 2 and y by 0.5:
    // (250,150) becomes (500,75), and back again.
    EXPECT_EQ(ControlToPicture(&control, {250, 150}), (tPoint{500, 75}));
    EXPECT_EQ(PictureToControl(&control, {500, 75}), (tPoint{250, 150}));
    // With a null picture or a zero-size control, the point comes back unchanged.
    control.setPicture(QImage());
    EXPECT_EQ(PictureToControl(&control, {7, 9}), (tPoint{7, 9}));
    control.resize(0, 0);
    EXPECT_EQ(ControlToPicture(&control, {7, 9}), (tPoint{7, 9}));
}

TEST(PictureRoutines, FrameAndLineDrawOnThePicture)
{
    PictureControl control;
    control.resize(100, 50);
    Bitmap white(200, 100, tPixelFormat::pf8bit);
    white.fill(MakeColour(255, 255, 255));
    ShowBitmapInImage(&white, false, 50, &control);
    ASSERT_EQ(control.size(), QSize(101, 51));
    FrameImage(&control, 1, MakeColour(255, 0, 0));
    const QImage& picture = control.picture();
    // The control's corners converted to picture pixels; the pen is widened to 200 x 1 div 101 = 1.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    // The right edge at control x 100 maps to 100 * 200 div 101 = 198, so the frame line covers
    // (198,50) while the centre (100,50) stays white.
    EXPECT_EQ(picture.pixel(198, 50), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(100, 50), qRgb(255, 255, 255));
    // The points are in picture pixels: y 60 lies past the 51-pixel-high control but inside the
    // 100-pixel picture, and (80,60) is painted.
    DrawLineOnImage(&control, {10, 60}, {150, 60}, MakeColour(0, 0, 255), 1);
    EXPECT_EQ(control.picture().pixel(80, 60), qRgb(0, 0, 255));
    DrawLineOnImage(nullptr, {0, 0}, {1, 1}, 0, 1); // swallowed
}

TEST(PictureRoutines, EdgeCursorIsSetAndRestored)
{
    // {1,-1} maps to Qt::SizeBDiagCursor and {0,0} to Qt::SizeAllCursor. After two CursorForEdge
    // calls, one RestoreEdgeCursor leaves no override cursor at all.
    CursorForEdge({1, -1});
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeBDiagCursor);
    CursorForEdge({0, 0});
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    RestoreEdgeCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
