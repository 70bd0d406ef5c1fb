#pragma once
// The capture's overview: the map view as it was grabbed when Map was pressed, with the grid of the
// planned images drawn over it in red. It stays on top beside the capture window.

#include "imaging/Bitmap.h"

#include <QWidget>

class QLabel;

class TfVarnGEMap : public QWidget {
    Q_OBJECT
public:
    explicit TfVarnGEMap(QWidget* parent = nullptr);

    // Keeps its own copy of the picture.
    void SetPicture(const Bitmap& picture);
    // The grid: a view of w x h pixels cut into cols x rows cells.
    void SetGrid(int w, int h, int cols, int rows);
    bool gridValid() const { return gridValid_; }
    QLabel* iMap() const { return iMap_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RedrawOverview();

    QLabel* iMap_;
    Bitmap overviewPicture_;
    int gridWidth_ = 0, gridHeight_ = 0, gridCols_ = 0, gridRows_ = 0;
    bool gridValid_ = false;
};
