/*
 * Shows its own copy of a picture in a small tool window that stays on top, with a red grid drawn
 * over it. SetPicture and SetGrid store their input and redraw, and each resize redraws too, so
 * the label always holds the marked picture scaled to its current size. Nothing is drawn until a
 * grid has been set and the picture is non-empty. Each time the window becomes active, its texts
 * are translated again into the configured language.
 */
#include "earth/forms/TfVarnGEMap.h"

#include "i18n/forms/WindowTranslator.h"
#include "imaging/forms/BitmapImage.h"
#include "platform/forms/ControlTags.h"
#include "settings/forms/ApplicationSettings.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kWindowNumber = 10;

} // namespace

TfVarnGEMap::TfVarnGEMap(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TfVarnGEMap"));
    SetWindowNumber(this, kWindowNumber);
    setWindowTitle(QStringLiteral("Overview"));
    resize(320, 240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    iMap_ = new QLabel(this);
    iMap_->setObjectName(QStringLiteral("iMap"));
    // Lets the label shrink with the window instead of being held at the size of the pixmap it
    // last showed.
    iMap_->setMinimumSize(1, 1);
    iMap_->setAlignment(Qt::AlignCenter);
    layout->addWidget(iMap_);
}

void TfVarnGEMap::SetPicture(const Bitmap& picture)
{
    overviewPicture_ = picture;
    RedrawOverview();
}

void TfVarnGEMap::SetGrid(int w, int h, int cols, int rows)
{
    gridWidth_ = w;
    gridHeight_ = h;
    gridCols_ = cols;
    gridRows_ = rows;
    gridValid_ = true;
    RedrawOverview();
}

void TfVarnGEMap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RedrawOverview();
}

void TfVarnGEMap::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Translated again on every activation, so a change of language made while the window was open
    // shows up the next time it is focused.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TranslateWindow(this, Settings.application.language);
}

void TfVarnGEMap::RedrawOverview()
{
    // On an early return the label keeps whatever it showed before; the column and row checks also
    // keep the divisions below away from zero.
    if (!gridValid_ || overviewPicture_.empty() || gridCols_ < 1 || gridRows_ < 1)
        return;
    // Converted so that QPainter can draw on it, whatever format the Bitmap converts to.
    QImage picture = BitmapImage(overviewPicture_).convertToFormat(QImage::Format_RGB32);
    // The picture is stretched to the window: a pen this wide in picture pixels shows at least its
    // nominal width on the screen.
    const double stretch = std::max(1.0, std::max(static_cast<double>(picture.width()) / std::max(1, iMap_->width()),
                                                   static_cast<double>(picture.height()) / std::max(1, iMap_->height())));
    QPainter painter(&picture);
    painter.setBrush(Qt::NoBrush);
    // Integer cell size: a 1000-pixel width in 3 columns gives cells 333 wide covering 0 to 998,
    // and the last pixel falls only inside the outer frame drawn below.
    const int a = gridWidth_ / gridCols_, b = gridHeight_ / gridRows_;
    // With a 1280-pixel-wide picture in a 320-pixel label, stretch is 4, so these cell lines are 8
    // picture pixels wide and about 2 on screen; the frame is twice that.
    painter.setPen(QPen(Qt::red, 2 * stretch));
    for (int i = 0; i < gridRows_; ++i)
        for (int j = 0; j < gridCols_; ++j)
            painter.drawRect(QRectF(a * j, b * i, a, b));
    painter.setPen(QPen(Qt::red, 4 * stretch));
    painter.drawRect(QRectF(0, 0, gridWidth_, gridHeight_));
    painter.end();
    // Scaled to fill the label exactly, ignoring aspect ratio, after drawing, so the line widths
    // chosen above come out as intended.
    iMap_->setPixmap(QPixmap::fromImage(picture.scaled(iMap_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}
