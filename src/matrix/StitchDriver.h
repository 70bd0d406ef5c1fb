#pragma once
// The stitch driver: places map (1,1) at the origin and joins every further map, row by row, to its
// left neighbour (row 1) or to the map above it, each join decided by the self-search (or set by
// hand in the tools it offers) or, under exact contact, edge to edge. A run stops after a join that
// is not accepted or when the user does not go on; it can be continued or restarted later.
// What the user sees and answers goes through tStitchHost: the map-matrix window implements it,
// and so does the batch command.

#include "matrix/GridJoin.h"
#include "matrix/JoinSetup.h"
#include "matrix/SingleMap.h"
#include "matrix/StitchOptions.h"

#include <cstdint>
#include <optional>

class tStitchHost {
public:
    virtual ~tStitchHost() = default;
    // The options as they stand now; asked for at every step, since the user may change the settings
    // in a join window while the run goes on.
    virtual tStitchOptions CurrentOptions() const = 0;
    // The joining algorithm of a fresh run; `preferred` is the entry offered first.
    virtual tJoinAlgorithm ChooseAlgorithm(int32_t preferred) = 0;
    // A partly stitched matrix: go on, or discard the placed maps and start afresh.
    virtual tPartialStitchAnswer ContinueOrRestart(int stitchedCount) = 0;
    // Decides one join: fills setup.accepted, resultWindow and resultCorrelation.
    virtual void Join(tJoinSetup& setup, const tSingleMap& source, const tSingleMap& target) = 0;
    // After an accepted join that is not the last one, with pauseAfter set: `joined` now lies at its
    // place beside `target` with its correlation.
    virtual bool ContinueWithNextStitch(const tSingleMap& joined, const tSingleMap& target) = 0;
    virtual void MapPlaced(tSingleMap& map) = 0;
    // Pictures were released or the marks changed: the matrix is to be drawn again.
    virtual void MatrixChanged() = 0;
    // The pictures are held only while a join needs them: the matrix stops showing single maps.
    virtual void HideSingleMaps() = 0;
};

struct tStitchState {
    int16_t stitchedCount = 0;
    bool firstRowJoined = false;
    bool firstColJoined = false;
    tJoinAlgorithm algorithm = tJoinAlgorithm::None;
};

class StitchDriver {
public:
    // With grid values, the maps are images of a placemark grid, joined by the grid rules with the
    // grid stitch's options.
    StitchDriver(tMapList& maps, tStitchState& state, tStitchHost& host,
                 std::optional<tGridJoinValues> grid = std::nullopt);

    // The Execute command: a fresh run, the question for a partly stitched matrix, nothing for a
    // finished one. True when every map is placed afterwards (the result can then be shown).
    bool StartStitch();
    void RunStitch(bool fresh);
    bool Finished() const;

private:
    tStitchOptions Options() const;
    void ChooseAlgorithm();
    bool JoinMap(tSingleMap& source, int row, int col);
    void PlaceByContact(tSingleMap& source, int row, int col);
    bool LoadPicture(tSingleMap& map);
    void Release(tSingleMap& map);

    tMapList& maps_;
    tStitchState& state_;
    tStitchHost& host_;
    std::optional<tGridJoinValues> grid_;
};
