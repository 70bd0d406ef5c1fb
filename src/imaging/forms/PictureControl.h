#pragma once
// A picture control: a widget that shows one picture stretched to its own size (pixel dropping, no
// smoothing, so single map pixels stay sharp when zoomed). Forms draw on the picture through the
// routines of PictureRoutines.h and the control repaints.

#include <QImage>
#include <QWidget>

class QScrollArea;

class PictureControl : public QWidget {
    Q_OBJECT
public:
    explicit PictureControl(QWidget* parent = nullptr);

    QImage& picture() { return picture_; }
    const QImage& picture() const { return picture_; }
    void setPicture(QImage picture);

    // Client alignment: the control covers its parent's whole area and follows its size.
    void setFillsParent(bool fills);
    bool fillsParent() const { return fillsParent_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage picture_;
    bool fillsParent_ = false;
};

// The picture of a tool window: a control named "iMap" in a scroll area named "sbMap" (top-left,
// grey around the picture), both children of `window`. With `mouseFilter` the control reports mouse
// moves without a pressed button too, and its events go to the filter first.
PictureControl* ScrolledPicture(QWidget* window, QScrollArea*& scroll, QObject* mouseFilter = nullptr);
