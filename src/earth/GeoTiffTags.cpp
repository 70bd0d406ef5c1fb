/*
 * Reads and writes the placement of GeoTIFF images through libtiff. RegisterGeoTiffTags installs,
 * once per process, a tag extender that teaches every TIFF libtiff opens the six GeoTIFF tags,
 * chained to whatever extender was there before; it must run before TIFFOpen for those tags to be
 * read or written. ReadGeoTiffGeoreference turns tiepoint and pixel scale, or else an unrotated
 * transformation, into a tGeoreference and then picks geographic or Web Mercator from the GeoKey
 * directory. WriteGeoTiff writes the same tags into a temporary file that becomes `path` only
 * after every row was written.
 */
#include "earth/GeoTiffTags.h"

#include "imaging/TiffFile.h"
#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"

#include <cmath>
#include <mutex>
#include <vector>

#include <tiffio.h>

namespace {

constexpr ttag_t kModelPixelScale = 33550;
constexpr ttag_t kModelTiepoint = 33922;
constexpr ttag_t kModelTransformation = 34264;
constexpr ttag_t kGeoKeyDirectory = 34735;
constexpr ttag_t kGeoDoubleParams = 34736;
constexpr ttag_t kGeoAsciiParams = 34737;

constexpr int kModelTypeKey = 1024;      // 1 projected, 2 geographic
constexpr int kRasterTypeKey = 1025;     // 1 pixel is area, 2 pixel is point
constexpr int kProjectedTypeKey = 3072;  // EPSG code of the projected system

// Read and write counts of -1 make each tag variable in length, and every entry but the ASCII one
// passes its count, so the getters here receive a count before the array pointer and WriteGeoTiff
// hands one over.
TIFFFieldInfo kGeoTiffFields[] = {
    {kModelPixelScale, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScaleTag")},
    {kModelTiepoint, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepointTag")},
    {kModelTransformation, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTransformationTag")},
    {kGeoKeyDirectory, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectoryTag")},
    {kGeoDoubleParams, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoDoubleParamsTag")},
    {kGeoAsciiParams, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GeoASCIIParamsTag")},
};

// The extender installed before ours, called after merging so other tag registrations in the
// process keep working.
TIFFExtendProc gParentExtender = nullptr;

void GeoTiffExtender(TIFF* tif)
{
    TIFFMergeFieldInfo(tif, kGeoTiffFields, sizeof kGeoTiffFields / sizeof kGeoTiffFields[0]);
    if (gParentExtender)
        gParentExtender(tif);
}

std::vector<double> Doubles(TIFF* tif, ttag_t tag)
{
    std::uint16_t count = 0;
    double* values = nullptr;
    if (TIFFGetField(tif, tag, &count, &values) != 1 || !values)
        return {};
    return std::vector<double>(values, values + count);
}

// The value of a GeoKey stored in the directory itself, or -1.
int GeoKey(TIFF* tif, int key)
{
    std::uint16_t count = 0;
    std::uint16_t* entries = nullptr;
    // The directory is four shorts of header, the fourth being the key count, then four shorts per
    // key: key id, location tag, count and value; location 0 means the value sits in that fourth
    // short itself.
    if (TIFFGetField(tif, kGeoKeyDirectory, &count, &entries) != 1 || !entries || count < 4)
        return -1;
    // The header's key count is trusted only as far as the array reaches: with 16 entries and a
    // header claiming 5 keys, (16 - 4) / 4 = 3 keys are scanned.
    const int keys = std::min<int>(entries[3], (count - 4) / 4);
    for (int i = 0; i < keys; ++i) {
        const std::uint16_t* e = entries + 4 + 4 * i;
        if (e[0] == key && e[1] == 0)
            return e[3];
    }
    return -1;
}

// Only these projected-system codes are accepted; any other code, or a missing key (-1), makes
// ReadGeoTiffGeoreference throw.
bool IsWebMercatorCode(int code) { return code == 3857 || code == 3785 || code == 900913 || code == 102100 || code == 102113; }

} // namespace

void RegisterGeoTiffTags()
{
    // Installing twice would store our own extender as the parent, and it would then call itself
    // without end.
    static std::once_flag once;
    std::call_once(once, [] { gParentExtender = TIFFSetTagExtender(GeoTiffExtender); });
}

std::optional<tGeoreference> ReadGeoTiffGeoreference(TIFF* tif, const std::string& path)
{
    const std::vector<double> scale = Doubles(tif, kModelPixelScale);
    const std::vector<double> tiepoint = Doubles(tif, kModelTiepoint);
    const std::vector<double> transformation = Doubles(tif, kModelTransformation);
    tGeoreference g;
    if (scale.size() >= 2 && tiepoint.size() >= 6) {
        g.pixelWidth = scale[0];
        g.pixelHeight = scale[1];
        // The tiepoint ties raster position (I, J) to model (X, Y), so stepping back to pixel (0,
        // 0) gives the corner: tiepoint (10, 20, 0, 500, 1000, 0) with scale (2, 3) gives originX
        // 500 - 10 * 2 = 480 and originY 1000 + 20 * 3 = 1060.
        g.originX = tiepoint[3] - tiepoint[0] * g.pixelWidth;
        g.originY = tiepoint[4] + tiepoint[1] * g.pixelHeight;
    } else if (transformation.size() >= 16) {
        // The matrix is read row by row: terms 1 and 4 would mix x into y and back, term 5 is the
        // y step (negative for north up, hence the sign flip) and terms 3 and 7 are the corner.
        if (transformation[1] != 0 || transformation[4] != 0)
            throw KorvathError("%s describes_a_rotated_image, which_the_globe_cannot_show", {path});
        g.pixelWidth = transformation[0];
        g.pixelHeight = -transformation[5];
        g.originX = transformation[3];
        g.originY = transformation[7];
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(g.pixelWidth) || !std::isfinite(g.pixelHeight) || g.pixelWidth == 0 || g.pixelHeight == 0 ||
        !std::isfinite(g.originX) || !std::isfinite(g.originY))
        throw KorvathError("%s has_an_invalid_pixel_size_in_its_GeoTIFF_tags", {path});

    // Without either key the numbers decide below: an origin of (-180, 90) with 0.5-degree pixels
    // reads as geographic, an origin of (500000, 4000000) as Web Mercator.
    const int model = GeoKey(tif, kModelTypeKey);
    if (model == 2) {
        g.coordinates = tGeoCoordinates::Geographic;
    } else if (model == 1) {
        if (!IsWebMercatorCode(GeoKey(tif, kProjectedTypeKey)))
            throw KorvathError("%s is_in_a_projection_the_globe_cannot_show (only_geographic_or_Web_Mercator_coordinates)", {path});
        g.coordinates = tGeoCoordinates::WebMercator;
    } else {
        // No key says it: degrees when the numbers fit.
        g.coordinates = std::abs(g.originX) <= 360 && std::abs(g.originY) <= 90 && std::abs(g.pixelWidth) < 1
                            ? tGeoCoordinates::Geographic
                            : tGeoCoordinates::WebMercator;
    }
    // Half a step moves the origin to the outer corner: pixelWidth 2 and pixelHeight 2 move it 1
    // left and 1 up.
    if (GeoKey(tif, kRasterTypeKey) == 2) {
        // Pixel is point: the tie point names the pixel's centre, not its corner.
        g.originX -= g.pixelWidth / 2;
        g.originY += g.pixelHeight / 2;
    }
    return g;
}

void WriteGeoTiff(const std::string& path, int width, int height, const tGeoreference& g,
                  const std::function<void(int y, std::uint8_t* bgr)>& row)
{
    RegisterGeoTiffTags();
    TemporaryOutput output(path);
    output.releaseStream();
    // w8 opens a BigTIFF, chosen when NeedsBigTiff judges width * 3 bytes by height rows too
    // large; both are widened to 64 bits first so the product cannot overflow int.
    TIFF* tif = TIFFOpen(output.temporaryPath().c_str(), NeedsBigTiff(static_cast<std::uint64_t>(width) * 3, static_cast<std::uint64_t>(height)) ? "w8" : "w");
    if (!tif)
        output.fail("cannot be created");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    // The tiepoint ties raster (0, 0) to the corner, and raster type 1 below marks pixels as
    // areas, so ReadGeoTiffGeoreference gets the same origin back without a half-pixel shift.
    const double scale[3] = {g.pixelWidth, g.pixelHeight, 0};
    const double tiepoint[6] = {0, 0, 0, g.originX, g.originY, 0};
    TIFFSetField(tif, kModelPixelScale, 3, scale);
    TIFFSetField(tif, kModelTiepoint, 6, tiepoint);
    const bool geographic = g.coordinates == tGeoCoordinates::Geographic;
    // Header (version 1, revision 1, minor 0, three keys), then three keys stored inline (location
    // 0, count 1): model type, raster type, and the system code, which ReadGeoTiffGeoreference
    // reads only for projected files.
    const std::uint16_t keys[] = {1, 1, 0, 3,
                                  kModelTypeKey, 0, 1, static_cast<std::uint16_t>(geographic ? 2 : 1),
                                  kRasterTypeKey, 0, 1, 1,
                                  static_cast<std::uint16_t>(geographic ? 2048 : kProjectedTypeKey), 0, 1,
                                  static_cast<std::uint16_t>(geographic ? 4326 : 3857)};
    TIFFSetField(tif, kGeoKeyDirectory, static_cast<std::uint16_t>(sizeof keys / sizeof keys[0]), keys);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * 3), rgb(bgr.size());
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        row(y, bgr.data());
        for (int x = 0; x < width; ++x) {
            rgb[3 * x] = bgr[3 * x + 2];
            rgb[3 * x + 1] = bgr[3 * x + 1];
            rgb[3 * x + 2] = bgr[3 * x];
        }
        ok = TIFFWriteScanline(tif, rgb.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    // Closed in both cases before deciding, so a failed write leaves no open handle; commit is
    // reached only when every scanline succeeded.
    TIFFClose(tif);
    if (!ok)
        output.fail("cannot be written");
    output.commit();
}
