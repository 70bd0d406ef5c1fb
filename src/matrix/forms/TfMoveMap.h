#pragma once
// The manual move: the user places the source map against the target map by hand — dragging, the
// move buttons and keys, one point on each map, or edge to edge — while the window measures the
// overlap, keeps the best placement seen and can search a small surround for a better one.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/ManualMove.h"

#include <QDialog>

#include <optional>

class NumberField;
class PictureControl;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class QWidget;

class TfMoveMap : public QDialog {
    Q_OBJECT
public:
    // sourceHalf: the source map's near half; targetHalf: the join's target half; offset: where the
    // source origin starts, in target-half coordinates.
    TfMoveMap(QWidget* parent, tPoint direction, const Bitmap& sourceHalf, const Bitmap& targetHalf, tPoint offset,
              uint8_t tolerance);

    // After "Best stitch" or "Actually_stitch": the source origin in target-half coordinates.
    const std::optional<tPoint>& chosenOffset() const { return chosen_; }
    const ManualMoveModel& model() const { return model_; }
    tPointMode pointMode() const { return mode_; }
    bool disaccordShown() const { return disaccord_; }

    void MoveBy(int dx, int dy);
    void SearchSurround(); // starts the surround search, or breaks it while it runs

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildOverlapPanel();
    QWidget* BuildBestPanel();
    void Redraw();
    void UpdatePanels();
    void ToggleDisaccord();
    void GoToBest();
    void ExactContact();
    void StartPointToPoint();
    void SetMode(tPointMode mode, const char* caption);
    bool MouseOnPicture(QEvent* event);
    void Choose(bool best);

    ManualMoveModel model_;
    bool horizontal_;
    tPointMode mode_ = tPointMode::Normal;
    bool disaccord_ = false;
    bool dragging_ = false;
    bool surroundRunning_ = false;
    bool placed_ = false;
    tPoint last_;      // dragging: the last pointer position
    tPoint firstPoint_; // point to point: the point on the source map
    int zoom_ = 100;
    std::optional<tPoint> chosen_;

    PictureControl* map_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* bestStitch_ = nullptr;
    QToolButton* pointToPoint_ = nullptr;
    NumberField* zoomField_ = nullptr;
    QWidget* overlapPanel_ = nullptr;
    QLabel* current_ = nullptr;
    QToolButton* overlapButton_ = nullptr;
    QWidget* bestPanel_ = nullptr;
    QLabel* best_ = nullptr;
    QToolButton* goToBest_ = nullptr;
    QSlider* surround_ = nullptr;
    QToolButton* surroundButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

// Runs the manual move modally over the self-search window: the chosen source origin, or nothing.
std::optional<tPoint> MoveMapByHand(QWidget* selfSearchWindow, tPoint direction, const Bitmap& sourceHalf,
                                    const Bitmap& targetHalf, tPoint offset, uint8_t tolerance);
