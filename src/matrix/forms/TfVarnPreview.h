#pragma once
// The preview of the best join: the source map's near half laid over the target half at the best
// window, the overlap framed, and on request every disagreeing pixel of the overlap painted in the
// disaccord colour with the total correlation in the caption. The self-search window opens it; the
// user accepts the join from here ("Execute") or closes it.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/Correlation.h"

#include <QDialog>
#include <QImage>

class PictureControl;
class QPushButton;
class QScrollArea;

// What the preview shows: both halves (any pixel format; they are reduced to the halftone palette),
// the offset of the source half's corner in the target half (the best window less the band's corner),
// and the self-search's comparison and correlations.
struct tPreviewRequest {
    const Bitmap* sourceHalf = nullptr;
    const Bitmap* targetHalf = nullptr;
    tPoint offset;
    bool horizontal = true;
    tPixelTest test;
    int bestCorrelation = 0;
    int minCorrelation = 0;
};

class TfVarnPreview : public QDialog {
    Q_OBJECT
public:
    TfVarnPreview(QWidget* parent, const tPreviewRequest& request);

    bool overlapShown() const { return overlapShown_; }
    int totalCorrelation() const { return total_; }
    void ToggleOverlap();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    void ShowPlain();
    void ShowOverlap();
    void ShowComposite(const Bitmap& composite);

    Bitmap targetHalf_; // 8 bit, halftone
    Bitmap sourceHalf_;
    Bitmap plain_;      // the composite without disaccord marks
    tPoint offset_;
    bool horizontal_ = true;
    tMatchTable match_{};
    int bestCorrelation_ = 0;
    int minCorrelation_ = 0;
    bool overlapShown_ = false;
    int total_ = 0;
    bool placed_ = false;

    PictureControl* picture_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* toggle_ = nullptr;
};

// Runs the preview modally over the self-search window; true when the user chose "Execute".
bool ShowStitchPreview(QWidget* selfSearchWindow, const tPreviewRequest& request);
