#pragma once
// The calibration files written beside a saved map, one text per format of kCalibrationFormats
// (1..8), and the writing of a map together with its calibration files.
//
// Conventions shared by every format: pixel numbers are image corner coordinates ((0, 0) the
// top-left corner of the image, (W, H) its bottom-right corner), and each latitude/longitude
// written belongs to exactly the pixel numbers written beside it; world files alone name pixel
// centres, as their format demands. Numbers always use "." whatever the locale. Datum WGS 84. The
// image is named without its folder. Line ends are CR LF except in the .geo file (see there).
//
// Which formats are confirmed by a reader: the OziExplorer .map, the MapInfo .tab and the world
// files are read back by GDAL in the tests. The others follow the best public lead:
//   .cal  (Touratech QV)   key = type = value lines as several independent writers produce them;
//                          named <image name with "." as "_">.cal, as those writers do.
//   .geo  (GPS Tracker)    the APRS/Xastir layout: FILENAME, two TIEPOINTs (top-left and bottom-right
//                          image corners), IMAGESIZE; tab separated, LF. Holds a north-up linear map
//                          only. Unverified against the target program.
//   .gmw  (Global Mapper)  a version 1.00 script that imports the image; the georeference comes from
//                          the world file and .prj written with it. Unverified against the program.
//   .jpr  (Fugawi)         reference points "rpN=lat,lon,x,y". The projection name for a plain
//                          latitude/longitude map ("Latitude/Longitude") is unverified.
//   .mcx  (GPSdash2)       no description of the format is public. Korvath writes this layout of its
//                          own, CR LF, "key=value" lines after ";" comment lines:
//                            IMAGE=<image file>   WIDTH=<W>   HEIGHT=<H>   DATUM=WGS84
//                            PROJECTION=Latitude/Longitude | Mercator   POINTS=<n>
//                            P<k>=<pixel x>,<pixel y>,<latitude>,<longitude>   (k = 1..n)
//                          Unverified against the target program.

#include "imaging/ImageFiles.h"
#include "imaging/RowProgress.h"
#include "viewer/CalibrationModel.h"
#include "viewer/CalibrationPoints.h"

#include <string>
#include <vector>

class Bitmap;

// What a calibration file describes.
struct tMapCalibration {
    std::string imageFileName; // the map image's name without its folder: "map.jpg"
    int width = 0, height = 0; // image pixels
    std::vector<tGeoPoint> points;
};

// One file to write beside the map image.
struct tOutputFile {
    std::string fileName; // without folder
    std::string text;
};

// The points of the set that are set and placed, in their numbering order, for a map image of that
// name and size.
tMapCalibration CalibrationOfMap(const tCalibPointSet& set, const std::string& imageFileName, int width, int height);

// "bpw", "jgw", "pgw", "tfw" for the graphic file types 0..3.
std::string WorldFileExtension(tGraphicFormat imageFormat);

// The files that calibration format `format` (1..8) consists of, for a map image of graphic file
// type `graphicFormatIndex` (0..3). The world file comes with a .prj naming its coordinate system,
// and the Global Mapper workspace with both. Throws KorvathError when the points cannot describe
// the map (see tCalibrationModel).
std::vector<tOutputFile> CalibrationFiles(int format, tGraphicFormat imageFormat, const tMapCalibration& map);

// The files of every format in `formats`, each file name once: the world file and .prj that the
// Global Mapper and world-file formats share are written once.
std::vector<tOutputFile> CalibrationFileSet(const std::vector<int>& formats, tGraphicFormat imageFormat,
                                            const tMapCalibration& map);

// The texts of the single formats, for a model fitted to map.points.
std::string OziMapText(const tMapCalibration& map, const tCalibrationModel& model);
std::string TouratechCalText(const tMapCalibration& map, const tCalibrationModel& model);
std::string GpsTrackerGeoText(const tMapCalibration& map, const tCalibrationModel& model);
std::string GlobalMapperWorkspaceText(const tMapCalibration& map, const tCalibrationModel& model);
std::string FugawiJprText(const tMapCalibration& map, const tCalibrationModel& model);
std::string WorldFileText(const tCalibrationModel& model);
std::string ProjectionFileText(const tCalibrationModel& model);
std::string MapInfoTabText(const tMapCalibration& map, const tCalibrationModel& model);
std::string GpsDashMcxText(const tMapCalibration& map, const tCalibrationModel& model);

// Writes the map image (file type, pixel format and quality as SaveMapImage takes them) and the text files into `folder`, all or nothing: every file is first written whole under a
// staging name beside its target, and only when all are there are they renamed over the targets;
// replaced files are kept under a second name (a hard link) until every rename has succeeded. A
// failure throws KorvathError naming the target file, and the folder is put back as it was. A
// target that exists but is no regular file fails before anything is written.
// `progress` hears of the image's rows written; when it answers false nothing is written (tWorkCancelled).
void SaveMapFiles(const std::string& folder, const std::string& imageFileName, const Bitmap& map,
                  tGraphicFormat imageFormat, tPixelFormat pixelFormat, int quality, const std::vector<tOutputFile>& texts,
                  const tRowProgress& progress = {});

// The staging name beside `target` while SaveMapFiles writes it.
std::string StagingPathFor(const std::string& target);
