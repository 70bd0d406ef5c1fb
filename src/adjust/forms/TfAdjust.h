#pragma once
// The adjust window: straightens and trims one map — turns it by a typed angle, by 180°, so that a
// drawn line becomes horizontal or vertical, or parallel to the matching line of a neighbour; cuts a
// rectangle out of it; lays it against its left or upper neighbour to check how it fits. It works on
// a copy; the caller takes the map only when the user accepts.

#include "adjust/AdjustModel.h"
#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <QDialog>
#include <QEvent>

#include <optional>
#include <string>

class NumberField;
class PictureControl;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

// What the caller hands over: the map (copied), the name for the caption, the zoom, and the
// neighbours' parts that the tools compare with: the left neighbour's right half or the upper
// neighbour's lower half (`referenceDirection` (-1, 0) or (0, -1)), and for a map below and right of
// others also the left neighbour's right half as the second reference.
struct tAdjustRequest {
    const Bitmap* map = nullptr;
    std::string mapName;
    bool zoomPanelVisible = true;
    bool fullMap = true;
    int zoomPercent = 100;
    const Bitmap* reference = nullptr;
    tPoint referenceDirection{-1, 0};
    const Bitmap* secondReference = nullptr;
    // Filled when the window is accepted.
    tAdjustEdits* edits = nullptr;
};

// What the mouse and the keys do in the adjust window: nothing (Idle), or the step a tool is at. A
// tool's steps follow one another in this order.
enum class tAdjustMode : uint8_t {
    Idle,
    CutFirstCorner,             // "Cut map any": the first corner
    CutSecondCorner,            // and the second
    LineStart,                  // a horizontal or vertical line: its first point
    LineEnd,                    // and its second
    CutCentred,                 // "Cut map centered": a corner about the centre
    TargetFirstMapPoint,        // "Rotate to target map": a first point on the map,
    TargetFirstReferencePoint,  // where it belongs on the reference,
    TargetSecondMapPoint,       // a second point on the map
    TargetSecondReferencePoint, // and where that belongs
    CheckMapPoint,              // a check against a neighbour: a point on the map,
    CheckReferencePoint,        // where it belongs on the neighbour,
    CheckMove,                  // then the map moved by the cursor keys
};

class TfAdjust : public QDialog {
    Q_OBJECT
public:
    // Modes: 0 idle; 1, 2 cut by two corners; 3, 4 line tool; 5 centred cut; 6..9 turn to the target
    // map; 10, 11 check; 12 nudge with the arrow keys.
    TfAdjust(QWidget* caller, const tAdjustRequest& request);

    const AdjustModel& model() const { return model_; }
    tAdjustMode mode() const { return mode_; }
    // The angle the edits hold, in degrees.
    double TypedAngle() const;
    void SetTypedAngle(int degrees, int hundredths);
    // The picture control that the current mode's clicks go to.
    PictureControl* ActivePicture() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildRotationPanel();
    QWidget* BuildCutPanel();
    QWidget* BuildZoomPanel();
    void Activated();
    void RefreshControls();
    void SetCaption();
    void BackToIdle();
    void StartTool(tAdjustMode mode, QPushButton* button);
    void ShowMap();
    void ShowComposite();
    void ShowZoomed(const Bitmap& picture, PictureControl* control);
    void Turn(double degrees);
    void LineTool(bool horizontal, QPushButton* button);
    void CutAny();
    void CutCentered();
    void DecideCut();
    void RotateToTarget();
    void Check(bool left);
    void ZoomChanged();
    void MapMouse(QEvent::Type type, Qt::MouseButton button, tPoint at);
    void CompositeMouse(QEvent::Type type, Qt::MouseButton button, tPoint at);
    void StepBack();

    AdjustModel model_;
    tAdjustRequest request_; // the references; the map is the model's
    tAdjustMode mode_ = tAdjustMode::Idle;
    bool lineIsHorizontal_ = true;
    bool rotating_ = false; // the target tool (modes 6..10), not the check
    bool checkingLeft_ = true;
    tPoint point1_, point2_;
    tRect cutRect_;
    tAdjustComposite composite_;
    const Bitmap* compositeReference_ = nullptr;
    bool compositeLeft_ = true;
    tPoint source1_, target1_, source2_, target2_;
    tPoint leftOffset_, upperOffset_;
    bool placed_ = false;

    QScrollArea* scroll_ = nullptr;
    PictureControl* map_ = nullptr;
    PictureControl* common_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* undoAll_ = nullptr;
    NumberField* degree_ = nullptr;
    QLineEdit* hundredths_ = nullptr;
    QSpinBox* degree10_ = nullptr;
    QSpinBox* degree100_ = nullptr;
    QPushButton* right_ = nullptr;
    QPushButton* left_ = nullptr;
    QPushButton* turn180_ = nullptr;
    QPushButton* horizontalLine_ = nullptr;
    QPushButton* verticalLine_ = nullptr;
    QPushButton* toTarget_ = nullptr;
    QPushButton* checkLeft_ = nullptr;
    QPushButton* checkUpper_ = nullptr;
    QPushButton* cutAny_ = nullptr;
    QPushButton* cutCentered_ = nullptr;
    QWidget* rotationPanel_ = nullptr;
    QWidget* cutPanel_ = nullptr;
    QWidget* zoomPanel_ = nullptr;
    QSpinBox* zoom_ = nullptr;
    QCheckBox* fullMap_ = nullptr;
};

// Runs the window modally over the caller: the adjusted map when the user accepts.
std::optional<Bitmap> AdjustMap(QWidget* caller, const tAdjustRequest& request);
