/*
 * Drives a stitch run over the map matrix row by row. StartStitch uses the tStitchState count to
 * choose between a fresh run, a continued run or a restart. RunStitch visits each cell: it places
 * (1,1) at the origin and places every other map edge to edge by PlaceByContact under exact
 * contact, or by JoinMap otherwise. A join's target is the left neighbour in row 1 and the map
 * above in later rows, so each target's cell is visited before its source. Options are fetched
 * anew from the host on every use, with the grid overrides applied when grid values were given.
 */
#include "matrix/StitchDriver.h"

#include "i18n/Translator.h"
#include "imaging/BitmapGeometry.h"
#include "matrix/BandDetail.h"
#include "matrix/CrossCheck.h"
#include "matrix/GridJoin.h"
#include "matrix/SearchImages.h"
#include "platform/KorvathError.h"

namespace {

// Sizes stay known after a picture is released.
tMapExtent RememberedExtent(const tSingleMap& map)
{
    if (map.width > 0 && map.height > 0)
        return {map.width, map.height};
    return LoadedExtent(map);
}

tSingleMap& MapAt(tMapList& maps, int row, int col)
{
    // mapIndex gives -1 outside the matrix, but every call here passes a row and column from 1 up
    // to the matrix size.
    return maps.maps[static_cast<size_t>(mapIndex(maps, row, col))];
}

std::string Caption(const tSingleMap& source, int row, int col, const tSingleMap& target, uint8_t language)
{
    return FillPlaceholders(TranslateText("Stitching %s (row=%d column=%d) with %s ...", language),
                            {source.name, std::to_string(row), std::to_string(col), target.name});
}

} // namespace

StitchDriver::StitchDriver(tMapList& maps, tStitchState& state, tStitchHost& host, std::optional<tGridJoinValues> grid)
    : maps_(maps), state_(state), host_(host), grid_(grid)
{
}

tStitchOptions StitchDriver::Options() const
{
    return grid_ ? ForGridStitch(host_.CurrentOptions()) : host_.CurrentOptions();
}

bool StitchDriver::Finished() const
{
    // An empty matrix never counts as finished; otherwise every map is placed once stitchedCount
    // reaches the number of records.
    return !maps_.empty() && state_.stitchedCount >= static_cast<int>(maps_.maps.size());
}

bool StitchDriver::StartStitch()
{
    if (state_.stitchedCount == 0) {
        RunStitch(true);
        state_.firstRowJoined = state_.firstColJoined = false;
    } else if (!Finished()) {
        // A partly placed matrix leaves the choice to the host; a dismissed answer (Nothing)
        // changes no state. A finished matrix gets no question.
        const tPartialStitchAnswer answer = host_.ContinueOrRestart(state_.stitchedCount);
        if (answer == tPartialStitchAnswer::Continue) {
            RunStitch(false);
        } else if (answer == tPartialStitchAnswer::Restart) {
            // Clears every map's correlation and placed mark, so no record keeps marks from the
            // discarded run.
            for (tSingleMap& map : maps_.maps) {
                map.correlation = 0;
                map.stitched = false;
            }
            state_.firstRowJoined = state_.firstColJoined = false;
            RunStitch(true);
        }
    }
    return Finished();
}

void StitchDriver::ChooseAlgorithm()
{
    // A single map needs no choice of join, so the self-search is set without asking the host.
    state_.algorithm =
        maps_.maps.size() == 1 ? tJoinAlgorithm::SelfSearch : host_.ChooseAlgorithm(Options().preferredAlgorithm);
}

bool StitchDriver::LoadPicture(tSingleMap& map)
{
    return LoadMapPicture(map, Options().singleMaps8bit);
}

void StitchDriver::Release(tSingleMap& map)
{
    // Only under loadNotUntil is the picture dropped; width and height stay, so RememberedExtent
    // still knows the map's size.
    if (Options().loadNotUntil)
        map.bitmap.reset();
}

void StitchDriver::RunStitch(bool fresh)
{
    // A fresh run resets the count. A grid stitch always uses the self-search, and any other run
    // asks for the algorithm.
    if (fresh) {
        state_.stitchedCount = 0;
        if (grid_) {
            state_.algorithm = tJoinAlgorithm::SelfSearch;
        } else {
            ChooseAlgorithm();
        }
    }
    if (Options().loadNotUntil) {
        // Drops every picture before the run, so each picture is loaded only when its step needs
        // it.
        for (auto it = maps_.maps.rbegin(); it != maps_.maps.rend(); ++it)
            it->bitmap.reset();
        host_.HideSingleMaps();
        host_.MatrixChanged();
    }

    bool goOn = true;
    for (int r = 1; r <= maps_.rowCount && goOn; ++r) {
        for (int c = 1; c <= maps_.colCount && goOn; ++c) {
            tSingleMap& source = MapAt(maps_, r, c);
            // A map whose picture cannot be loaded is skipped. An already placed map is skipped
            // only in a continued run, because a fresh run joins every map again.
            if (!LoadPicture(source) || (!fresh && source.stitched))
                continue;
            // The first map anchors the result at (0,0) with full correlation, and the count
            // starts at 1.
            if (r == 1 && c == 1) {
                source.x = source.y = 0;
                source.correlation = 100;
                source.stitched = true;
                state_.stitchedCount = 1;
                host_.MapPlaced(source);
                Release(source);
                continue;
            }
            if (state_.algorithm == tJoinAlgorithm::ExactContact) {
                PlaceByContact(source, r, c);
                continue;
            }
            // Edge-to-edge placing needs no look; a searched join may want one before the next.
            if (!JoinMap(source, r, c))
                goOn = false;
            else if ((r < maps_.rowCount || c < maps_.colCount) && Options().pauseAfter)
                goOn = host_.ContinueWithNextStitch(source, r == 1 ? MapAt(maps_, 1, c - 1) : MapAt(maps_, r - 1, c));
        }
    }
}

void StitchDriver::PlaceByContact(tSingleMap& source, int row, int col)
{
    // For example, (1,3) is placed against (1,2), and (2,3) below (1,3).
    tSingleMap& target = row == 1 ? MapAt(maps_, 1, col - 1) : MapAt(maps_, row - 1, col);
    if (!LoadPicture(target))
        throw KorvathError("map_image %s is_missing", {target.name});
    if (row == 1) {
        // The source lies flush against the target's right edge. For example, a target at x 0 that
        // is 800 pixels wide puts the source at x 800 with the same y.
        source.x = target.x + target.width;
        source.y = target.y;
    } else {
        source.x = target.x;
        source.y = target.y + target.height;
    }
    source.correlation = 100;
    source.stitched = true;
    ++state_.stitchedCount;
    host_.MapPlaced(source);
    Release(source);
    Release(target);
}

bool StitchDriver::JoinMap(tSingleMap& source, int row, int col)
{
    tSingleMap& target = row == 1 ? MapAt(maps_, 1, col - 1) : MapAt(maps_, row - 1, col);
    // Without the target's picture there is nothing to search in: the run stops and says why.
    if (!LoadPicture(target))
        throw KorvathError("map_image %s is_missing", {target.name});

    tJoinSetup setup;
    setup.options = Options();
    const tStitchOptions& o = setup.options;
    // Both preparations size the pictures through RememberedExtent; a failed preparation stops the
    // run with the same error as a missing target picture.
    const bool prepared = grid_
        ? PrepareGridJoin(setup, maps_, row, col, *grid_, RememberedExtent)
        : PrepareMatrixJoin(setup, maps_, row, col,
                            tMatrixJoinSettings{o.searchBandAlong, o.searchBandAcross, o.horizontalOverlap, o.verticalOverlap},
                            RememberedExtent);
    if (!prepared)
        throw KorvathError("map_image %s is_missing", {target.name});
    setup.sourceMap = source.bitmap.get();
    if (!grid_ && o.bandOnDetail)
        SlideBandOntoDetail(setup, MatchTable(PixelTestOf(o)), o.overlap);
    // The target's search half is copied out before the host sees the setup, and it is reset once
    // the join is over.
    CopyBitmapRect(target.bitmap.get(), setup.targetHalfRect, setup.targetHalf);
    setup.algorithm = state_.algorithm;
    setup.rows = maps_.rowCount;
    setup.columns = maps_.colCount;
    // Join points are due for a direction until an accepted join that used them sets its flag. In
    // a fresh run, for example, both (1,2) and (2,1) get them.
    setup.joinPointsNow = (row == 1 && !state_.firstRowJoined) || (row > 1 && !state_.firstColJoined);
    setup.caption = Caption(source, row, col, target, o.language);
    setup.sourceName = source.name;
    setup.targetName = target.name;

    // The marks show the pair while the host decides. They are cleared only after the join and any
    // second ask are over.
    source.markCurrent = target.markNeighbour = true;
    host_.MatrixChanged();
    host_.Join(setup, source, target);
    if (setup.accepted && !grid_ && o.findOverlap && row >= 2 && col >= 2) {
        // The grid's redundancy: the left neighbour must agree with the map above.
        tSingleMap& left = MapAt(maps_, row, col - 1);
        if (left.stitched && LoadPicture(left)) {
            // A dispute withdraws the acceptance, and the host is asked once more with the dispute
            // in the setup; that second answer stands.
            setup.dispute = DisputeOf(setup, PlacedSourcePosition(setup, {target.x, target.y}), source, left);
            if (&left != &target)
                Release(left);
            if (setup.dispute) {
                setup.accepted = false;
                host_.Join(setup, source, target);
            }
        }
    }
    source.markCurrent = target.markNeighbour = false;

    // A rejected join leaves the map unplaced, and the false return stops RunStitch.
    source.stitched = setup.accepted;
    if (setup.accepted) {
        // The source's place is derived from the target's placed corner, so the target must
        // already hold its final position.
        const tPoint position = PlacedSourcePosition(setup, {target.x, target.y});
        source.x = position.x;
        source.y = position.y;
        source.correlation = setup.resultCorrelation;
        ++state_.stitchedCount;
        host_.MapPlaced(source);
        // A rejected join leaves the flag unset, so join points stay due for that direction.
        if (setup.joinPointsNow)
            (row == 1 ? state_.firstRowJoined : state_.firstColJoined) = true;
    }
    setup.targetHalf.reset();
    Release(source);
    Release(target);
    host_.MatrixChanged();
    return setup.accepted;
}
