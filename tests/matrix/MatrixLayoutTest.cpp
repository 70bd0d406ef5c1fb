/*
 * Checks how a grid of maps is laid out, navigated, named and enabled. RebuildMapList fills a
 * tMapList with rows times columns entries, and each test calls it first. The layout, hit-testing,
 * keyboard-move, placemark-naming and command-state functions are then called on that list.
 * Command states also depend on a tMatrixState and on each map's file name.
 */
#include "matrix/MatrixCommands.h"
#include "matrix/MatrixLayout.h"

#include <gtest/gtest.h>

TEST(MatrixLayout, CellsAreSpacedByThreeInsideAOnePixelFrame)
{
    tMapList list;
    RebuildMapList(list, 2, 3);
    LayoutCells(list, 309, 206); // cellW = (309 - 9) / 3 = 100, cellH = (206 - 6) / 2 = 100
    const tMatrixRect first = list.maps[0].matrixRect;
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(first.top, 1);
    EXPECT_EQ(first.right, 100);
    EXPECT_EQ(first.bottom, 100);
    const tMatrixRect last = list.maps[5].matrixRect;
    // The last of six maps in a 2 x 3 grid is row 2, column 3, so its left edge is two cell
    // pitches (100 + 3) past the frame: 207. Its right edge is 207 + 99 = 306.
    EXPECT_EQ(last.left, 2 * 103 + 1);
    // The second row starts one pitch (103) below the first row's frame pixel, at 1 + 103 = 104.
    EXPECT_EQ(last.top, 104);
    EXPECT_EQ(last.right, 306);
    EXPECT_EQ(last.bottom, 203);

    EXPECT_EQ(MapAtPoint(list, 1, 1), 0);
    // x = 101 lies past the first cell's right edge (100) and before the second cell's left edge
    // (104).
    EXPECT_EQ(MapAtPoint(list, 101, 50), -1) << "the gap between cells belongs to no map";
    EXPECT_EQ(MapAtPoint(list, 300, 200), 5);
}

TEST(MatrixLayout, KeysMoveTheSelectionAndStopAtTheEdges)
{
    tMapList list;
    RebuildMapList(list, 3, 4);
    // mapIndex takes a 1-based row, then a 1-based column; (2, 2) is an inner cell of the 3 x 4
    // grid.
    const int centre = mapIndex(list, 2, 2);
    struct Case {
        tSelectionMove move;
        int from;
        int to;
    };
    // Each case gives the index before and after one move. Moves that would leave the grid expect
    // the same index back. firstRow/lastRow keep the column, and firstCol/lastCol keep the row.
    const Case cases[] = {
        {tSelectionMove::up, centre, mapIndex(list, 1, 2)},
        {tSelectionMove::up, mapIndex(list, 1, 3), mapIndex(list, 1, 3)},
        {tSelectionMove::down, centre, mapIndex(list, 3, 2)},
        {tSelectionMove::down, mapIndex(list, 3, 1), mapIndex(list, 3, 1)},
        {tSelectionMove::left, mapIndex(list, 2, 1), mapIndex(list, 2, 1)},
        {tSelectionMove::right, mapIndex(list, 2, 4), mapIndex(list, 2, 4)},
        {tSelectionMove::firstRow, mapIndex(list, 3, 3), mapIndex(list, 1, 3)},
        {tSelectionMove::lastRow, centre, mapIndex(list, 3, 2)},
        {tSelectionMove::firstCol, mapIndex(list, 3, 3), mapIndex(list, 3, 1)},
        {tSelectionMove::lastCol, centre, mapIndex(list, 2, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovedSelection(list, c.from, c.move), c.to) << "move " << int(c.move) << " from " << c.from;
}

TEST(MatrixLayout, PlacemarkGridNumbersArePaddedByTheMapCount)
{
    struct Case {
        int rows, cols;
        const char* first;
        const char* last;
    };
    // The digit count follows the number of maps: 9 maps give "1".."9", 10 give "01".."10", 99
    // give "01".."99", and 100 give "001".."100".
    for (const Case c : {Case{3, 3, "1", "9"}, Case{2, 5, "01", "10"}, Case{9, 11, "01", "99"}, Case{10, 10, "001", "100"}}) {
        tMapList list;
        RebuildMapList(list, c.rows, c.cols);
        const auto files = PlacemarkGridFiles(list, "/grid");
        ASSERT_EQ(files.size(), static_cast<size_t>(c.rows * c.cols));
        EXPECT_EQ(files.front().name, c.first);
        EXPECT_EQ(files.back().name, c.last);
        // The file name is the directory, a slash, the padded number and ".jpg".
        EXPECT_EQ(files.back().fileName, std::string("/grid/") + c.last + ".jpg");
    }
}

TEST(MatrixCommands, EnableRules)
{
    tMapList list;
    RebuildMapList(list, 1, 2);
    tMatrixState state;
    state.plainMatrix = true;
    state.currentMap = 0;

    tMatrixCommands c = MatrixCommandStates(list, state);
    EXPECT_TRUE(c.newMatrix);
    EXPECT_TRUE(c.loadAll);
    EXPECT_TRUE(c.loadSingle);
    EXPECT_FALSE(c.adjust) << "maps not shown";
    EXPECT_FALSE(c.execute) << "files missing";

    // An upper-case ".BMP" extension still enables BMP conversion while map 0 is current.
    list.maps[0].fileName = "/m/a1.BMP";
    list.maps[1].fileName = "/m/a2.jpg";
    state.mapsShown = true;
    c = MatrixCommandStates(list, state);
    EXPECT_TRUE(c.adjust);
    EXPECT_TRUE(c.execute);
    EXPECT_TRUE(c.convertBmp);
    // convertBmp follows the current map only: map 1 is a ".jpg", so conversion is off even though
    // map 0 is a BMP.
    state.currentMap = 1;
    EXPECT_FALSE(MatrixCommandStates(list, state).convertBmp);

    state.plainMatrix = false; // the placemark grid fixes the matrix; it can still be stitched
    c = MatrixCommandStates(list, state);
    EXPECT_FALSE(c.newMatrix);
    EXPECT_FALSE(c.loadAll);
    EXPECT_FALSE(c.loadSingle);
    EXPECT_FALSE(c.adjust);
    EXPECT_TRUE(c.execute);

    // A name of only spaces counts as a missing file and disables execute.
    list.maps[1].fileName = "  ";
    EXPECT_FALSE(MatrixCommandStates(list, state).execute);
}
