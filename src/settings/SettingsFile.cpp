/*
 * Lists every key of the files, stitch, gridpattern and plus sections once in VisitStoredKeys,
 * each bound to its record field. Three visitors overload on the field type so the one list drives
 * reading (KeyReader), writing (KeyWriter) and the key catalogue (KeyKinds). The application
 * section (language and main-window placement) sits outside the list and is handled by hand in
 * LoadSettingsFrom, SaveSettings, IsStoredSettingsKey and StoredSettingsKeys. Loading reads
 * application first, then the list, then clamps four byte fields. Saving writes application, then
 * the list, then saves the file.
 */
#include "settings/SettingsFile.h"

#include "settings/ColorText.h"
#include "platform/AsciiCase.h"
#include "platform/IniFile.h"
#include "imaging/NumberText.h"

#include <cmath>
#include <locale>
#include <sstream>


namespace {

// Equals the default of tStitchSettings::disaccordColor. A colour key that is missing or
// unreadable gets this value, not the field's current one.
constexpr int32_t kDefaultDisaccordColor = 0x00FE50FE;

// A colour key: stored as colour text, held as a number.
struct ColorField {
    // Wrapping the int32_t reference gives it its own type, so each visitor picks its colour
    // overload instead of the integer one.
    int32_t& value;
};

// Every stored key of the record, section by section in the order of the file. Loading and saving
// walk the same list, so a key cannot be read without being written or the other way round.
template <class Visitor>
void VisitStoredKeys(tSettings& s, Visitor&& v)
{
    // The order of these calls is the order of StoredSettingsKeys and of the problem list. A new
    // field type needs an overload in KeyReader and KeyWriter, while KeyKinds counts any type it
    // does not know as Number.
    v("files", "singleMapsDirectory", s.files.singleMapsDirectory);
    v("files", "stitchedMapsDirectory", s.files.stitchedMapsDirectory);
    v("files", "PlacemarksDirectory", s.files.PlacemarksDirectory);

    tStitchSettings& st = s.stitch;
    v("stitch", "continueSearch", st.continueSearch);
    v("stitch", "immediateStart", st.immediateStart);
    v("stitch", "pauseAfter", st.pauseAfter);
    v("stitch", "showSingleMaps", st.showSingleMaps);
    v("stitch", "MaximizeMapViewer", st.MaximizeMapViewer);
    v("stitch", "ImmediatelyMatrixChange", st.ImmediatelyMatrixChange);
    v("stitch", "LoadNotUntil", st.LoadNotUntil);
    v("stitch", "singleMaps8bit", st.singleMaps8bit);
    v("stitch", "stitchedMapPixelIx", st.stitchedMapPixelIx);
    v("stitch", "confirmStitch", st.confirmStitch);
    v("stitch", "stitchAfterJoin", st.stitchAfterJoin);
    v("stitch", "previewFirst", st.previewFirst);
    v("stitch", "computeTotal", st.computeTotal);
    v("stitch", "minimumCorrelation", st.minimumCorrelation);
    v("stitch", "spreadingTolerance", st.spreadingTolerance);
    v("stitch", "overlap", st.overlap);
    v("stitch", "SearchBandAcross", st.SearchBandAcross);
    v("stitch", "SearchBandAlong", st.SearchBandAlong);
    v("stitch", "horizontalOverlap", st.horizontalOverlap);
    v("stitch", "verticalOverlap", st.verticalOverlap);
    v("stitch", "proximity", st.proximity);
    v("stitch", "defaultRows", st.defaultRows);
    v("stitch", "defaultCols", st.defaultCols);
    v("stitch", "preferredAlgorithm", st.preferredAlgorithm);
    v("stitch", "preferredMapfilesSequence", st.preferredMapfilesSequence);
    v("stitch", "preferredOrderOfMapfiles", st.preferredOrderOfMapfiles);
    v("stitch", "compressionQuality", st.compressionQuality);
    // ColorField is a temporary, so every visitor takes it by value; it still writes through to
    // st.disaccordColor.
    v("stitch", "disaccordColor", ColorField{st.disaccordColor});
    v("stitch", "graphicFormat", st.graphicFormat);
    v("stitch", "checkAmbiguity", st.checkAmbiguity);
    v("stitch", "bandOnDetail", st.bandOnDetail);
    v("stitch", "noiseTolerant", st.noiseTolerant);
    v("stitch", "findOverlap", st.findOverlap);

    v("gridpattern", "IsMetric", s.gridpattern.IsMetric);
    v("gridpattern", "Overlap", s.gridpattern.Overlap);

    tPlusSettings& p = s.plus;
    v("plus", "viewArea", p.viewArea);
    v("plus", "mapImagesDirectory", p.mapImagesDirectory);
    v("plus", "saveSingleImages", p.saveSingleImages);
    v("plus", "saveMapImage", p.saveMapImage);
    v("plus", "compressionQuality", p.compressionQuality);
    v("plus", "criticalNumOfPixels", p.criticalNumOfPixels);
    v("plus", "mapImagesOverlap", p.mapImagesOverlap);
    v("plus", "graphicFormat", p.graphicFormat);
    v("plus", "pixelIx", p.pixelIx);
    v("plus", "saveCalibration", p.saveCalibration);
    v("plus", "calibFormat", p.calibFormat);
    v("plus", "pauseAfterMove", p.pauseAfterMove);
    v("plus", "quadraticallyPixels", p.quadraticallyPixels);
    v("plus", "waitScale", p.waitScale);
}

struct KeyReader {
    const IniFile& ini;

    void operator()(const char* section, const char* key, std::string& field) const
    {
        // A missing key leaves the field at its current value, which is the record default when
        // loading.
        field = ini.ReadString(section, key, field);
    }
    void operator()(const char* section, const char* key, int32_t& field) const
    {
        field = ini.ReadInteger(section, key, field);
    }
    void operator()(const char* section, const char* key, uint8_t& field) const
    {
        // A byte-wide key keeps the low 8 bits of a larger number (300 reads as 44).
        field = static_cast<uint8_t>(ini.ReadInteger(section, key, field));
    }
    void operator()(const char* section, const char* key, bool& field) const
    {
        field = ini.ReadBool(section, key, field);
    }
    void operator()(const char* section, const char* key, double& field) const
    {
        // Only a finite, non-negative number is taken; "-0.5" or an unparsable text leaves
        // waitScale at its default of 1.0.
        const auto text = ini.Read(section, key);
        double value = 0;
        if (text && ParseNumber(*text, value) && std::isfinite(value) && value >= 0)
            field = value;
    }
    void operator()(const char* section, const char* key, ColorField field) const
    {
        const auto text = ini.Read(section, key);
        // Unlike the other readers, a colour falls back to the fixed default rather than to the
        // field's previous value.
        field.value = text ? TextToColor(*text).value_or(kDefaultDisaccordColor) : kDefaultDisaccordColor;
    }
};

struct KeyWriter {
    IniFile& ini;

    void operator()(const char* section, const char* key, const std::string& field) const
    {
        ini.WriteString(section, key, field);
    }
    void operator()(const char* section, const char* key, int32_t field) const
    {
        ini.WriteInteger(section, key, field);
    }
    void operator()(const char* section, const char* key, uint8_t field) const
    {
        ini.WriteInteger(section, key, field);
    }
    void operator()(const char* section, const char* key, bool field) const
    {
        ini.WriteBool(section, key, field);
    }
    void operator()(const char* section, const char* key, double field) const
    {
        std::ostringstream text;
        // The classic locale makes the decimal point '.' whatever the user's locale is. The
        // stream's default precision of 6 significant digits writes 0.1234567 as "0.123457".
        text.imbue(std::locale::classic());
        text << field;
        ini.WriteString(section, key, text.str());
    }
    void operator()(const char* section, const char* key, ColorField field) const
    {
        ini.WriteString(section, key, ColorToText(field.value));
    }
};

// Strings count as Text and ColorField as Colour. Bools, bytes, int32_t and double fall to the
// template and count as Number, because an exact non-template overload wins over the template.
struct KeyKinds {
    std::vector<tStoredKey>& keys;

    void operator()(const char* s, const char* k, const std::string&) const { keys.push_back({s, k, tStoredKind::Text}); }
    void operator()(const char* s, const char* k, ColorField) const { keys.push_back({s, k, tStoredKind::Colour}); }
    template <class Number>
    void operator()(const char* s, const char* k, const Number&) const
    {
        keys.push_back({s, k, tStoredKind::Number});
    }
};

// A value above highest becomes the replacement, e.g. viewArea 7 with highest 2 gives 1.
uint8_t InRangeOr(uint8_t value, uint8_t highest, uint8_t replacement)
{
    return value <= highest ? value : replacement;
}

} // namespace

tLoadedSettings LoadSettings(const std::string& path)
{
    // Reads the file at path and hands it to LoadSettingsFrom.
    return LoadSettingsFrom(IniFile(path));
}

bool IsStoredSettingsKey(std::string_view section, std::string_view key)
{
    // The application keys are matched by hand because VisitStoredKeys does not list them.
    // Example: ("STITCH", "Overlap") is found by the walk below.
    const auto same = EqualsIgnoringAsciiCase;
    if (same(section, "application") && (same(key, "language") || same(key, "left") || same(key, "top")
                                         || same(key, "width") || same(key, "height")))
        return true;
    bool found = false;
    tSettings scratch;
    // The generic lambda ignores the field, so the scratch record's values do not matter; once
    // found is true it stays true.
    VisitStoredKeys(scratch, [&](const char* s, const char* k, auto&&) { found = found || (same(section, s) && same(key, k)); });
    return found;
}

tLoadedSettings LoadSettingsFrom(const IniFile& ini)
{
    tLoadedSettings loaded;
    tSettings& record = loaded.settings;

    // Recorded before the language is read, because the fallback of 0 cannot be told apart from a
    // stored 0.
    loaded.languagePresent = ini.ValueExists("application", "language");
    const int32_t language = ini.ReadInteger("application", "language", 0);
    // Any language other than 0 or 1, e.g. 5, keeps the record default of 0.
    if (language == 0 || language == 1)
        record.application.language = static_cast<uint8_t>(language);

    tWindowPlacement& window = loaded.mainWindow;
    // The placement keeps the tWindowPlacement defaults (0, 0, 525 by 620) for missing keys and is
    // not range-checked.
    window.left = ini.ReadInteger("application", "left", window.left);
    window.top = ini.ReadInteger("application", "top", window.top);
    window.width = ini.ReadInteger("application", "width", window.width);
    window.height = ini.ReadInteger("application", "height", window.height);

    VisitStoredKeys(record, KeyReader{ini});

    // The only ranges loading enforces; everything else is the settings dialog's business.
    record.stitch.graphicFormat = InRangeOr(record.stitch.graphicFormat, 4, 4);
    // These run after byte truncation, so a stored 260 becomes 4 and passes the graphicFormat
    // check. viewArea above 2 becomes 1 (medium), and calibFormat above 8 becomes 0.
    record.plus.viewArea = InRangeOr(record.plus.viewArea, 2, 1);
    record.plus.graphicFormat = InRangeOr(record.plus.graphicFormat, 4, 4);
    record.plus.calibFormat = InRangeOr(record.plus.calibFormat, 8, 0);
    return loaded;
}

void SaveSettings(const std::string& path, const tSettings& record, const tWindowPlacement& mainWindow)
{
    IniFile ini(path);
    // Language and placement are outside the visitor list, so they are written here before the
    // rest of the record.
    ini.WriteInteger("application", "language", record.application.language);
    ini.WriteInteger("application", "left", mainWindow.left);
    ini.WriteInteger("application", "top", mainWindow.top);
    ini.WriteInteger("application", "width", mainWindow.width);
    ini.WriteInteger("application", "height", mainWindow.height);
    WriteSettingsTo(ini, record);
    // Throws as described in the header if the file cannot be written; nothing before this line
    // touches the disk.
    ini.Save();
}

void WriteSettingsTo(IniFile& ini, const tSettings& record)
{
    tSettings written = record; // the visitor walks a record it could change
    // KeyWriter takes each field by value or by const reference, so the copy stays unchanged.
    VisitStoredKeys(written, KeyWriter{ini});
}

std::vector<tStoredKey> StoredSettingsKeys()
{
    std::vector<tStoredKey> keys;
    // The application keys come first, all as Number, matching the keys IsStoredSettingsKey
    // accepts by hand.
    for (const char* key : {"language", "left", "top", "width", "height"})
        keys.push_back({"application", key, tStoredKind::Number});
    tSettings scratch;
    // Only the field types of the scratch record matter; its values are never read.
    VisitStoredKeys(scratch, KeyKinds{keys});
    return keys;
}
