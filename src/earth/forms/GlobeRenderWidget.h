#pragma once
// The stand-in globe's render window: shows the engine's frame, and pans (drag) and zooms (wheel,
// + and -, arrow keys pan) its camera. It shows what the engine's threads have rendered; painting
// only copies, so the view keeps up while the engine streams.

#include "earth/forms/RenderedFrame.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class GlobeEngine;
class QTimer;

class GlobeRenderWidget : public QWidget, public RenderedFrame {
    Q_OBJECT
public:
    GlobeRenderWidget(std::shared_ptr<GlobeEngine> engine, QWidget* parent = nullptr);

    GlobeEngine& engine() const { return *engine_; }
    void CopyFrameTo(Bitmap& bitmap, int width, int height) const override;

    // Moves the view by whole pixels (the map follows the mouse) and zooms about a view point.
    void PanByPixels(int dx, int dy);
    void ZoomAt(QPointF viewPoint, double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<GlobeEngine> engine_;
    QTimer* refresh_;
    std::uint64_t shownSerial_ = 0;
    bool dragging_ = false;
    QPoint dragLast_;
};
