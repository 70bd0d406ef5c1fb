/*
 * Tests how the map files of one folder are assigned to matrix cells. OfferedPatterns lists the
 * name codes that can index a matrix of a given size and order, and MatchesPattern and
 * MapFormatOfExtension check single names. CollectMapFiles takes a first file, the matrix size,
 * the filling order, a code and the folder's names, and returns row and column assignments with a
 * mismatch flag. OrdinaryFilesIn supplies names from disk, and the last test covers the cell list
 * kept by mapIndex and RebuildMapList.
 */
#include "matrix/MapFileOrder.h"
#include "matrix/SingleMap.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// "row,col=name" for every assignment, in filling order.
std::vector<std::string> Cells(const tMapFileCollection& collection)
{
    std::vector<std::string> cells;
    // Filling order is the order of assignments, and the expected lists compare it element by
    // element.
    for (const tMapFileAssignment& a : collection.assignments)
        cells.push_back(std::to_string(a.row) + "," + std::to_string(a.col) + "=" + a.name);
    return cells;
}

std::vector<std::string> Files(std::initializer_list<const char*> names)
{
    return {names.begin(), names.end()};
}

} // namespace

TEST(MapFileOrder, OfferedPatternsDependOnTheMatrixAndSequence)
{
    using V = std::vector<std::string>;
    // The lists agree with a letter place holding up to 26 indices and a hexadecimal digit place
    // up to 16. So 20 columns exclude a digit there, 26 rows still allow a letter, and 30 allow
    // nothing.
    EXPECT_EQ(OfferedPatterns(3, 3, tMapSequence::byRows), (V{"a1", "1a", "11", "aa"}));
    EXPECT_EQ(OfferedPatterns(20, 20, tMapSequence::byRows), (V{"aa"}));
    EXPECT_EQ(OfferedPatterns(10, 20, tMapSequence::byRows), (V{"1a", "aa"}));
    EXPECT_EQ(OfferedPatterns(10, 20, tMapSequence::byColumns), (V{"a1", "aa"}));
    EXPECT_EQ(OfferedPatterns(30, 30, tMapSequence::byRows), V{});
    EXPECT_EQ(OfferedPatterns(26, 15, tMapSequence::byRows), (V{"a1", "aa"}));
}

TEST(MapFileOrder, PatternMatching)
{
    // In "a1" the first place takes a letter and the second a hexadecimal digit in either case; a
    // wrong kind, a letter past f or a third character fails.
    EXPECT_TRUE(MatchesPattern("a1", "a1"));
    EXPECT_TRUE(MatchesPattern("bF", "a1"));
    EXPECT_FALSE(MatchesPattern("1b", "a1"));
    EXPECT_FALSE(MatchesPattern("ag", "a1")) << "g is no hexadecimal digit";
    EXPECT_FALSE(MatchesPattern("abc", "a1"));
    EXPECT_TRUE(MatchesPattern("0e", "11"));
    EXPECT_TRUE(MatchesPattern("x-", "aa"));
    EXPECT_FALSE(MatchesPattern("x\t", "aa"));
}

TEST(MapFileOrder, MapFormatByTheLastThreeLetters)
{
    // Case is ignored; anything other than bmp, jpg, png or tif, the four-letter jpeg and tiff
    // included, gives 4.
    EXPECT_EQ(MapFormatOfExtension(".BMP"), 0);
    EXPECT_EQ(MapFormatOfExtension(".jpg"), 1);
    EXPECT_EQ(MapFormatOfExtension(".png"), 2);
    EXPECT_EQ(MapFormatOfExtension(".tif"), 3);
    EXPECT_EQ(MapFormatOfExtension(".jpeg"), 4);
    EXPECT_EQ(MapFormatOfExtension(".tiff"), 4);
    EXPECT_EQ(MapFormatOfExtension(".j"), 4);
}

TEST(MapFileOrder, PatternsFillTheCellsByRowsOrColumns)
{
    // notes.txt fits no cell and gets no assignment.
    const auto abc = Files({"a1.bmp", "a2.bmp", "a3.bmp", "b1.bmp", "b2.bmp", "b3.bmp", "c1.bmp", "c2.bmp", "c3.bmp", "notes.txt"});
    struct Case {
        const char* title;
        const char* first;
        tMapSequence sequence;
        const char* code;
        std::vector<std::string> files;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"A1 by rows", "/m/a1.bmp", tMapSequence::byRows, "a1", abc,
         {"1,1=a1", "1,2=a2", "1,3=a3", "2,1=b1", "2,2=b2", "2,3=b3", "3,1=c1", "3,2=c2", "3,3=c3"}},
        {"A1 by columns", "/m/a1.bmp", tMapSequence::byColumns, "a1", abc,
         {"1,1=a1", "2,1=a2", "3,1=a3", "1,2=b1", "2,2=b2", "3,2=b3", "1,3=c1", "2,3=c2", "3,3=c3"}},
        {"gap stays empty", "/m/a1.bmp", tMapSequence::byRows, "a1", Files({"a1.bmp", "a2.bmp", "b1.bmp"}),
         {"1,1=a1", "1,2=a2", "2,1=b1"}},
        {"11 from 00", "/m/00.jpg", tMapSequence::byRows, "11", Files({"00.jpg", "01.jpg", "02.jpg", "10.jpg", "0a.jpg"}),
         {"1,1=00", "1,2=01", "1,3=02", "2,1=10"}},
        {"digits run through hex", "/m/a8.png", tMapSequence::byRows, "a1", Files({"a8.png", "a9.png", "aa.png", "ab.png"}),
         {"1,1=a8", "1,2=a9", "1,3=aa"}},
        {"start at b3", "/m/b3.png", tMapSequence::byRows, "a1",
         Files({"b3.png", "b4.png", "b5.png", "c3.png", "d3.png", "d4.png", "d5.png", "a3.png", "b2.png"}),
         {"1,1=b3", "1,2=b4", "1,3=b5", "2,1=c3", "3,1=d3", "3,2=d4", "3,3=d5"}},
        {"1A by rows", "/m/1a.tif", tMapSequence::byRows, "1a", Files({"1a.tif", "1b.tif", "2a.tif", "3c.tif"}),
         {"1,1=1a", "1,2=1b", "2,1=2a", "3,3=3c"}},
        {"names ignore case, files keep theirs", "/m/A1.JPG", tMapSequence::byRows, "a1", Files({"A1.JPG", "a2.jpg", "B1.Jpg"}),
         {"1,1=a1", "1,2=a2", "2,1=b1"}},
    };
    for (const Case& c : cases) {
        // The first file fixes cell (1,1) and later names count from it, so with b3 first, d5
        // lands at (3,3) while a3 and b2 are left out. Digits count through hexadecimal, so aa is
        // column 3 after a8 and a9. Names are kept lower-cased without an extension, and missing
        // names leave their cells without an assignment.
        const tMapFileCollection collection = CollectMapFiles(c.first, 3, 3, c.sequence, c.code, c.files);
        EXPECT_FALSE(collection.firstMismatch) << c.title;
        EXPECT_EQ(Cells(collection), c.cells) << c.title;
    }
}

TEST(MapFileOrder, FilesAreOpenedByTheirNamesOnDisk)
{
    const tMapFileCollection collection =
        CollectMapFiles("/data/Maps.old/A1.JPG", 1, 2, tMapSequence::byRows, "a1", Files({"A1.JPG", "a2.jpg"}));
    // fileName joins the first file's folder with each name as listed, case included, and
    // mapFormat comes from the first file's .JPG.
    ASSERT_EQ(collection.assignments.size(), 2u);
    EXPECT_EQ(collection.assignments[0].fileName, "/data/Maps.old/A1.JPG");
    EXPECT_EQ(collection.assignments[1].fileName, "/data/Maps.old/a2.jpg");
    EXPECT_EQ(collection.mapFormat, 1);
}

TEST(MapFileOrder, LettersBeyondZLookForBlanksAndStayEmpty)
{
    const tMapFileCollection collection =
        CollectMapFiles("/m/y1.bmp", 4, 1, tMapSequence::byRows, "a1", Files({"y1.bmp", "z1.bmp", "{1.bmp"}));
    // {1.bmp is not taken, so rows 3 and 4 get no assignment.
    EXPECT_EQ(Cells(collection), (std::vector<std::string>{"1,1=y1", "2,1=z1"}));
}

TEST(MapFileOrder, FirstFileThatDoesNotFitThePattern)
{
    const tMapFileCollection collection = CollectMapFiles("/m/abc.bmp", 3, 3, tMapSequence::byRows, "a1", Files({"abc.bmp"}));
    // A first file that fails the pattern sets firstMismatch, and nothing is assigned; first keeps
    // the name without folder and extension.
    EXPECT_TRUE(collection.firstMismatch);
    EXPECT_EQ(collection.first, "abc");
    EXPECT_TRUE(collection.assignments.empty());
    EXPECT_TRUE(CollectMapFiles("/m/11.bmp", 3, 3, tMapSequence::byRows, "a1", {}).firstMismatch);
}

TEST(MapFileOrder, AlphabeticalFromAMiddleFile)
{
    std::vector<std::string> files;
    for (int i = 12; i >= 1; --i)
        files.push_back((i < 10 ? "M0" : "M") + std::to_string(i) + ".BMP");
    files.push_back("m05.png");
    // An empty code fills cells in case-insensitive name order from the first file onward; M05.BMP
    // and m05.png share the name m05 and take the single cell (1,3).
    const tMapFileCollection collection = CollectMapFiles("/m/M03.BMP", 3, 3, tMapSequence::byRows, "", files);
    EXPECT_EQ(Cells(collection), (std::vector<std::string>{"1,1=m03", "1,2=m04", "1,3=m05", "2,1=m06", "2,2=m07",
                                                           "2,3=m08", "3,1=m09", "3,2=m10", "3,3=m11"}));
    // Fewer names than cells: the rest take none.
    EXPECT_EQ(Cells(CollectMapFiles("/m/M11.BMP", 2, 2, tMapSequence::byColumns, "", files)),
              (std::vector<std::string>{"1,1=m11", "2,1=m12"}));
}

TEST(MapFileOrder, OrdinaryFilesLeaveOutFoldersAndHiddenFiles)
{
    TempFolder folder;
    folder.Write("a1.bmp", "x");
    folder.Write(".a2.bmp", "x");
    std::filesystem::create_directory(folder.File("a3.bmp"));
    // Hidden dot-files and folders are left out, and a missing folder gives an empty list.
    EXPECT_EQ(OrdinaryFilesIn(folder.path().string()), std::vector<std::string>{"a1.bmp"});
    EXPECT_TRUE(OrdinaryFilesIn(folder.File("missing")).empty());
}

TEST(MapList, IndexAndRebuild)
{
    tMapList list;
    // An empty list has no cells, so every lookup gives -1.
    EXPECT_EQ(mapIndex(list, 1, 1), -1);
    RebuildMapList(list, 3, 4);
    ASSERT_EQ(list.maps.size(), 12u);
    EXPECT_EQ(mapIndex(list, 1, 1), 0);
    // The index is (row - 1) * cols + (col - 1): (2, 3) of 3 x 4 gives 4 + 2 = 6.
    EXPECT_EQ(mapIndex(list, 2, 3), 6);
    EXPECT_EQ(mapIndex(list, 3, 4), 11);
    for (const auto& [row, col] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{4, 1}, std::pair{1, 5}})
        EXPECT_EQ(mapIndex(list, row, col), -1) << row << "," << col;
    const tSingleMap& cell = list.maps[static_cast<size_t>(mapIndex(list, 2, 3))];
    EXPECT_EQ(cell.row, 2);
    EXPECT_EQ(cell.col, 3);
    EXPECT_EQ(cell.correlation, kNotJoined);

    list.maps[0].fileName = "x";
    // A zero row count leaves the list as it is, while a real rebuild makes fresh cells and drops
    // the old fileName.
    RebuildMapList(list, 0, 5);
    EXPECT_EQ(list.maps.size(), 12u) << "a size of 0 changes nothing";
    RebuildMapList(list, 1, 2);
    EXPECT_EQ(list.maps.size(), 2u);
    EXPECT_TRUE(list.maps[0].fileName.empty());
}
