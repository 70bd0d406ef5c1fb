#pragma once
// The built-in world's fields, all functions of the point on the sphere and fixed for ever (no
// random state, no clock): a height field whose zero level is the coastline (fractal value noise,
// octave by octave down to a given wavelength), two river fields whose zero lines are the rivers,
// and the towns, one candidate per cell of a grid per level.

#include <cstdint>
#include <string>

// A point of the unit sphere.
struct tSpherePoint {
    double x = 0, y = 0, z = 0;
};
tSpherePoint SpherePointOf(double latitude, double longitude);

// Ground metres between neighbouring lattice points of the first octave.
inline constexpr double kBaseWavelengthMetres = 6378137.0 / 1.6;

// The height's start: lowers it so that about two thirds of the world are sea.
inline constexpr double kSeaBias = 0.04;

// Octaves whose wavelength is at least `finestMetres` (at least 1, at most 24).
int OctavesFor(double finestMetres);

// Height, about -1 (deep sea) .. 1 (high mountains); land where > 0. `octaves` sets the finest detail.
// Far below sea level the finer octaves cannot lift a point to land, so they are skipped there: the
// value is then exact to the coast colour (deep sea shows no detail anyway).
double TerrainHeight(const tSpherePoint& p, int octaves);
// Octaves first .. last - 1 of the height added to `sum`, the value of the octaves before them.
double TerrainHeightOctaves(const tSpherePoint& p, int first, int last, double sum);

// River fields: the rivers of class 0 (large, seen from far) and 1 (small) run along their zero lines;
// octaves first .. last - 1 of the field.
double RiverFieldOctaves(const tSpherePoint& p, int riverClass, int first, int last);
// The river field's octaves whose wavelength is at least `finestMetres`.
int RiverOctavesFor(int riverClass, double finestMetres);

// Forest where > 0, fields and meadows elsewhere: patches a few hundred pixels across and a few
// tens, at the scale of the pixel's `groundMetres`, so that land never looks bare close up.
double LandCover(const tSpherePoint& p, double groundMetres);

// Towns: at level L the Mercator square is cut into 2^L x 2^L cells; each cell holds at most one town.
struct tTown {
    bool exists = false;
    double u = 0, v = 0; // Mercator position
    std::string name;    // capitals
};
tTown TownOfCell(int level, std::int64_t cellX, std::int64_t cellY);

// Whether the Mercator point is on land at the detail towns and roads are checked with.
bool IsLandAt(double u, double v);
