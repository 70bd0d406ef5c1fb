#pragma once
// The settings of the map view control that engine code needs as well: what a drag does, which marks
// are drawn, how pixels become latitude and longitude. The numbering is fixed; hosts store and compare
// the values.

#include <cstdint>

enum class tShowGraticule : std::uint8_t { sgNone, sgPoints, sgLines, sgPointsAndLines };

// What a left-button drag over the view does.
enum class tMouseAction : std::uint8_t {
    maNone,
    maPan,
    maPanHoriz,
    maPanVert,
    maRubberBand,
    maZoom,
    maZoomWind,
    maZoomWindPos,
    maZoomDrag,
};

// How latitude and longitude follow from the calibration points. Only the biquadratic least-squares
// model is built; the view refuses calibration points under every other model.
enum class tCalibModel : std::uint8_t { cmParabolicIp, cmBiquadraticPn, cmConicConformal, cmMillerCylindrical };

enum class tFrameStyle : std::uint8_t { fsNone, fsSimple };
