#pragma once
// A search that ends ambiguous has compared too little of the map: its band lay on a straight line
// (a river, a graticule line) that matches anywhere along itself, or on fill with a single feature
// that the band missed. Before the join is put to the user, or refused, the self-search looks again
// at the same places with the widest band the overlap holds, so that any detail anywhere along the
// join can decide it. A join that stays ambiguous then has no decisive detail near its expected place.

#include "matrix/JoinSetup.h"
#include "matrix/TargetArea.h"

#include <cstdint>
#include <optional>

// Whether an ambiguous search gets its second look: for map-matrix joins with the band on detail
// (the grid rules search along the join only, with a band of their own).
bool SecondLookWanted(const tJoinSetup& setup);

// The second look compares at most about this many pixel pairs (some half a second): on large maps the
// widest band is cut back across the join, around the band it grew from. (It may be larger than the
// band editor makes bands; the editor takes it as it is and holds the user's changes to its sizes.)
inline constexpr int64_t kSecondLookComparisons = 1'000'000'000;

// Widens setup's band to the largest band of the source map's near half whose window lies inside the
// target half at every displacement of the band that `area` searched, and moves the start window by
// as much as the band's corner, so the expected placement is unchanged. Returns the area of those
// same displacements for the wider band. Nothing changes, and nothing is returned, when no such band
// holds more pixels than setup's band does.
std::optional<tTargetArea> WidenBandForSecondLook(tJoinSetup& setup, const tTargetArea& area);
