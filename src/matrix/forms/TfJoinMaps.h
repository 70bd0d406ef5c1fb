#pragma once
// The join-points window: the user clicks a point of the search band, then the same landmark in the
// target half, and the band's window goes there. It tells the self-search where to start; it does not
// decide the join.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/JoinPoints.h"

#include <QDialog>
#include <QImage>

#include <optional>

class PictureControl;
class QPushButton;
class QScrollArea;

class TfJoinMaps : public QDialog {
    Q_OBJECT
public:
    // band and targetHalf: the self-search's 8-bit pictures.
    TfJoinMaps(QWidget* parent, tPoint direction, const Bitmap& band, const Bitmap& targetHalf);

    // The band's window in the target half, once a pair of points is set.
    const std::optional<tPoint>& pickedWindow() const { return result_; }
    bool picking() const { return picking_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void LeftPress(tPoint at);
    void Hover(tPoint at);
    void Clear();
    void ShowPicture();

    tPoint direction_;
    tMapExtent targetHalf_;
    tJoinPointsLayout layout_;
    Bitmap band_;
    Bitmap picture_;
    QImage shown_; // picture_ as the control shows it, without lines or frames
    bool picking_ = false;
    tPoint first_;
    tRect allowed_;
    std::optional<tPoint> result_;
    bool placed_ = false;

    PictureControl* map_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* accept_ = nullptr;
};

// Runs the window modally over the self-search window: the band's new window, or nothing.
std::optional<tPoint> PickJoinPoints(QWidget* selfSearchWindow, tPoint direction, const Bitmap& band,
                                     const Bitmap& targetHalf);
