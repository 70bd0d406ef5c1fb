#pragma once
// Reading a placemark file as XML (expat): the corner placemarks, the LookAt range, and where in
// the file's bytes the grid KML file later makes its two changes. Any layout of the tags reads the
// same — one line, tags split across lines, or one tag a line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tGEPlacemark {
    std::string name;
    double latitude = 0.0;
    double longitude = 0.0;
};

// What a placemark file holds: whether it is KML at all, the placemarks with readable coordinates in
// file order, and the LookAt range (metres, rounded halves to even; 0 without one).
struct tPlacemarkFile {
    bool isKml = false;
    std::vector<tGEPlacemark> placemarks;
    int32_t eyeRange = 0;
};

// Byte offsets into the file's text, for writing the grid KML file in place of the loaded one.
struct tKmlLayout {
    // The content of the document's first name element before the first placemark; nameBegin ==
    // npos when there is none. An empty element <name/> has nameEnd == nameBegin and nameTagEnd > 0.
    size_t nameBegin = std::string::npos, nameEnd = std::string::npos;
    size_t nameTagBegin = 0, nameTagEnd = 0; // the whole start tag, to expand <name/>
    // The first placemark's start tag, and the end tag of the Folder, Document or kml element that
    // holds it; npos when the file has no placemark.
    size_t placemarkBegin = std::string::npos, containerEnd = std::string::npos;
};

struct tKmlFile {
    tPlacemarkFile content;
    tKmlLayout layout;
    // A file that is no well-formed XML: the parser's message and the line (from 1) where it stopped.
    // `content` then holds nothing.
    std::string xmlError;
    int errorLine = 0;
};

// Placemarks are the coordinates of Point elements inside Placemark elements inside the kml element,
// in file order, each line of a coordinates text read as "longitude,latitude[,...]" (lines that are
// blank or unreadable add nothing); the range is the last readable "range" inside a placemark.
// Element names are compared without regard to case and without a namespace prefix.
tKmlFile ReadPlacemarkKml(std::string_view text);
