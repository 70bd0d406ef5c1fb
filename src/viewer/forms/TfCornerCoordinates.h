#pragma once
// The corner coordinates of a map typed by the user: latitude and longitude of its four corners,
// checked field by field before the dialog closes. The viewer then has them placed on the map in
// the calibration window, as the corners of a placemark grid are.

#include "imaging/LatLon.h"

#include <QDialog>

#include <array>
#include <optional>

class QLineEdit;

class TfCornerCoordinates : public QDialog {
    Q_OBJECT
public:
    using tCorners = std::array<tLatLon, 4>; // 1 top left, 2 top right, 3 bottom left, 4 bottom right
    explicit TfCornerCoordinates(QWidget* parent = nullptr, const std::optional<tCorners>& initial = std::nullopt);

    // The corners read from the fields; set once "Accept" found them all valid.
    const tCorners& corners() const { return corners_; }
    // The field of corner 0..3, 0 latitude or 1 longitude.
    QLineEdit* field(int corner, int which) const { return fields_[static_cast<size_t>(corner)][static_cast<size_t>(which)]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AcceptClick();

    std::array<std::array<QLineEdit*, 2>, 4> fields_{};
    tCorners corners_{};
    bool translated_ = false;
};

std::optional<TfCornerCoordinates::tCorners> AskCornerCoordinates(QWidget* parent,
                                                                  const std::optional<TfCornerCoordinates::tCorners>& initial);
