#pragma once
// The band editor: the user moves and resizes the search band over the source map's near half and
// moves the target area over the target half, by buttons, keys or the mouse. It is opened by the
// self-search window and hands back the band and the target-area centre when accepted.

#include "imaging/Bitmap.h"
#include "matrix/BandEdit.h"
#include "matrix/TargetArea.h"

#include <QDialog>
#include <QImage>

#include <optional>

class NumberField;
class PictureControl;
class QGridLayout;
class QScrollArea;
class QToolButton;

class TfBandArea : public QDialog {
    Q_OBJECT
public:
    // sourceHalf: the source map's near half (SourceNearHalfRect); targetHalf: the join's target half;
    // start: the band in source coordinates (Right and Bottom included) and the target-area centre.
    TfBandArea(QWidget* parent, tPoint direction, const Bitmap& sourceHalf, const Bitmap& targetHalf,
               const tBandEditResult& start, int overlapSetting);
    ~TfBandArea() override;

    // The band and centre as they stand; what Accept hands back.
    tBandEditResult result() const { return model_.result(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* MovePad(const char* prefix, bool targetArea, Colour colour);
    void PlaceBesideCaller();
    void ScrollToBand();
    void Redraw();
    void Step(int code);
    bool KeyStep(int key, Qt::KeyboardModifiers modifiers);
    bool MouseOnPicture(QEvent* event);
    void ShowCursorFor(tPoint point);
    void WatchKeys(QWidget* widget);

    BandEditModel model_;
    QImage composite_; // the picture without frames, at 100 %
    PictureControl* map_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    NumberField* bandWidth_ = nullptr;
    NumberField* bandHeight_ = nullptr;
    bool placed_ = false;
};

// Runs the editor modally over the self-search window; the target area grows by the overlap setting.
// Nothing when it is aborted or closed.
std::optional<tBandEditResult> EditBandArea(QWidget* selfSearchWindow, tPoint direction, const Bitmap& sourceHalf,
                                            const Bitmap& targetHalf, const tBandEditResult& start);

// The self-search's "Band": edits the band of a join whose current target area is `area`. On
// acceptance the set-up gets the new band and start window and the result is true; the caller then
// cuts its band image again, runs ComputeTargetArea and resumes. Aborted, nothing changes.
bool EditSearchBand(QWidget* selfSearchWindow, tJoinSetup& setup, const tTargetArea& area);
