#pragma once
// Every preference of the program: one record, one group per section of the settings file and one
// field per key, named like the key, holding the file's numbers. The windows keep the program's record
// (settings/forms/ApplicationSettings.h) and write it to the file only when the main window closes;
// the engine never sees it, it is given the values it needs (e.g. matrix/StitchOptions.h).

#include <cstdint>
#include <string>

struct tApplicationSettings {
    uint8_t language = 0; // 0 English, 1 German

    bool operator==(const tApplicationSettings&) const = default;
};

struct tFilesSettings {
    std::string singleMapsDirectory;
    std::string stitchedMapsDirectory;
    std::string PlacemarksDirectory;

    bool operator==(const tFilesSettings&) const = default;
};

struct tStitchSettings {
    uint8_t continueSearch = 0; // 0 continue the self-search, 1 ask, 2 stitch at once
    bool immediateStart = true;
    bool pauseAfter = true;
    bool showSingleMaps = true;
    bool MaximizeMapViewer = true;
    bool ImmediatelyMatrixChange = false;
    bool LoadNotUntil = false;
    bool singleMaps8bit = true;
    uint8_t stitchedMapPixelIx = 1; // 0 8 bit, 1 16 bit, 2 24 bit
    bool confirmStitch = false;
    bool stitchAfterJoin = true;
    bool previewFirst = true;
    bool computeTotal = true;
    int32_t minimumCorrelation = 90; // percent
    uint8_t spreadingTolerance = 1;  // palette-index difference still counted as a hit
    uint8_t overlap = 2;             // target area to band ratio in halves: k means k/2 : 1
    int32_t SearchBandAcross = 50;   // pixels
    int32_t SearchBandAlong = 50;    // pixels
    int32_t horizontalOverlap = 100; // pixels
    int32_t verticalOverlap = 100;   // pixels
    int32_t proximity = 5;
    int32_t defaultRows = 3;
    int32_t defaultCols = 3;
    int32_t preferredAlgorithm = 3;        // 1..5
    int32_t preferredMapfilesSequence = 1; // 1 rows, 2 columns
    int32_t preferredOrderOfMapfiles = 1;  // 1 alphabetical, 2 A1, 3 1A, 4 11, 5 AA
    uint8_t compressionQuality = 70;       // 1..100
    int32_t disaccordColor = 0x00FE50FE;   // 0x00BBGGRR
    uint8_t graphicFormat = 1;             // 0 bmp, 1 jpg, 2 png, 3 tif, 4 all files
    // Safeguards of the self-search against wrong joins; all off, it searches as it always did.
    bool checkAmbiguity = true; // never accept a join silently while a distant window matches as well
    bool bandOnDetail = true;   // slide a band on plain fill along the edge to map detail
    bool noiseTolerant = true;  // near palette colours match too (JPEG noise)
    bool findOverlap = true;    // a join not found near the expected overlap is looked for over the whole plausible range

    bool operator==(const tStitchSettings&) const = default;
};

struct tGridpatternSettings {
    bool IsMetric = true;
    int32_t Overlap = 10; // percent

    bool operator==(const tGridpatternSettings&) const = default;
};

struct tPlusSettings {
    uint8_t viewArea = 1; // 0 small, 1 medium, 2 large
    std::string mapImagesDirectory;
    bool saveSingleImages = false;
    bool saveMapImage = true;
    uint8_t compressionQuality = 70;
    int32_t criticalNumOfPixels = 10; // millions of pixels
    int32_t mapImagesOverlap = 10;    // percent
    uint8_t graphicFormat = 1;        // 0 bmp, 1 jpg, 2 png, 3 tiff (4 shown as jpg)
    uint8_t pixelIx = 2;              // 0 8 bit, 1 16 bit, 2 24 bit
    bool saveCalibration = false;
    uint8_t calibFormat = 1;
    int32_t pauseAfterMove = 2000; // milliseconds
    bool quadraticallyPixels = false;
    // Every fixed wait of the globe capture is multiplied by it (not in the settings dialog): 1 waits
    // as long as a slow globe needs, 0 not at all (tests, a fast globe).
    double waitScale = 1.0;

    bool operator==(const tPlusSettings&) const = default;
};

struct tSettings {
    tApplicationSettings application;
    tFilesSettings files;
    tStitchSettings stitch;
    tGridpatternSettings gridpattern;
    tPlusSettings plus;

    bool operator==(const tSettings&) const = default;
};

