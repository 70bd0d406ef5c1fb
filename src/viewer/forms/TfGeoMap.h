#pragma once
// The calibration window: the user places the four corners of a map whose corner coordinates are
// known (a placemark grid's) on the map; the five derived points follow, and the map view then reads
// latitude and longitude anywhere.

#include <QDialog>

class MapViewArea;
class QTableWidget;
class QToolButton;
class TGeoMap;
struct tCalibPointSet;

class TfGeoMap : public QDialog {
    Q_OBJECT
public:
    // Places the corners of `calibration`, the viewed map's, which outlives the window.
    TfGeoMap(QWidget* parent, tCalibPointSet& calibration);

    TGeoMap* gmMap() const { return gmMap_; }
    int activeCorner() const { return activeCorner_; }
    // A corner button pressed (1..4): starts placing that corner, or ends it when it is the active one.
    void CornerClick(int corner);
    void reject() override; // Esc closes as "Close" does

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Activated();
    void RefreshList();
    void EndPlacing();
    void MapPressed(Qt::MouseButton button);
    void ReplaceInView(int point, const QPoint& oldPixel);

    tCalibPointSet& calibration_;
    MapViewArea* area_ = nullptr;
    TGeoMap* gmMap_ = nullptr;
    QToolButton* corners_[4] = {};
    QTableWidget* list_ = nullptr;
    int activeCorner_ = 0;
};
