/*
 * Reads a placemark KML text with expat into a tKmlFile. The result holds the coordinates of each
 * Point inside a Placemark, the last readable range, whether a kml element occurs, and byte
 * offsets of the document's first name and of the first placemark's container. KmlWalk receives
 * expat's start, end and text callbacks. It keeps a stack of open elements to tell which kinds
 * enclose the current one, and it gathers the text between tags. On an XML error the result holds
 * only the message and the line.
 */
#include "placemarks/KmlReader.h"

#include "imaging/NumberText.h"
#include "imaging/TextRoutines.h"
#include "platform/AsciiCase.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

// The element names this reader knows; everything else is Other.
enum class tKml { Other, Kml, Document, Folder, Placemark, Point, Coordinates, Range, Name };

// Any namespace prefix is dropped, so "kml:Placemark" counts as a Placemark, and the comparison
// ignores ASCII case, so "PLACEMARK" matches too.
tKml KindOf(const XML_Char* qualified)
{
    std::string_view name(qualified);
    if (const size_t colon = name.rfind(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    static constexpr struct {
        const char* name;
        tKml kind;
    } kNames[] = {{"kml", tKml::Kml},         {"Document", tKml::Document},       {"Folder", tKml::Folder},
                  {"Placemark", tKml::Placemark}, {"Point", tKml::Point},         {"coordinates", tKml::Coordinates},
                  {"range", tKml::Range},     {"name", tKml::Name}};
    for (const auto& known : kNames)
        if (EqualsIgnoringAsciiCase(name, known.name))
            return known.kind;
    return tKml::Other;
}

// One open element: its kind and the byte offset where its start tag begins.
struct tOpen {
    tKml kind;
    size_t tagBegin;
};

class KmlWalk {
public:
    explicit KmlWalk(XML_Parser parser) : parser_(parser) {}

    void Start(const XML_Char* name)
    {
        const tKml kind = KindOf(name);
        // The byte range of the start tag itself: begin is at its '<' and end is just past its
        // '>'.
        const size_t begin = static_cast<size_t>(XML_GetCurrentByteIndex(parser_));
        const size_t end = begin + static_cast<size_t>(XML_GetCurrentByteCount(parser_));
        // The kml element is not on the stack yet, so the checks below hold only for elements
        // inside it.
        if (kind == tKml::Kml && !Inside(tKml::Kml))
            file_.content.isKml = true;
        if (Inside(tKml::Kml)) {
            // Only the first placemark is recorded, together with the depth of its nearest
            // container: for kml > Document > Placemark that depth is 1, the Document.
            if (kind == tKml::Placemark && layout().placemarkBegin == std::string::npos) {
                layout().placemarkBegin = begin;
                containerDepth_ = ContainerDepth();
            }
            // Only the first name inside a Document met before any placemark is taken, so a
            // placemark's own name never qualifies; its text runs from nameBegin to nameEnd.
            if (kind == tKml::Name && layout().nameBegin == std::string::npos && Inside(tKml::Document)
                && layout().placemarkBegin == std::string::npos) {
                layout().nameTagBegin = begin;
                layout().nameTagEnd = end;
                layout().nameBegin = end;
                inFirstName_ = true;
            }
        }
        open_.push_back({kind, begin});
        // Text is cleared at every tag, so End sees only the text since the last tag.
        text_.clear();
    }

    void End()
    {
        const tOpen closed = open_.back();
        open_.pop_back();
        const size_t at = static_cast<size_t>(XML_GetCurrentByteIndex(parser_));
        if (closed.kind == tKml::Name && inFirstName_) {
            // An empty element <name/> reports its end at its start.
            layout().nameEnd = at < layout().nameBegin ? layout().nameBegin : at;
            inFirstName_ = false;
        }
        // After the pop, the stack is as deep as the container only when the container itself
        // closes. In kml > Document > Placemark, closing the Document leaves depth 1, and
        // containerEnd becomes the offset of </Document>. Until a placemark is found,
        // containerDepth_ stays SIZE_MAX and never matches.
        if (open_.size() == containerDepth_ && layout().containerEnd == std::string::npos)
            layout().containerEnd = at;
        if (Inside(tKml::Kml) && Inside(tKml::Placemark)) {
            // Only coordinates of a Point within a Placemark within kml are used. A range counts
            // anywhere inside such a placemark, and a later one replaces an earlier one.
            if (closed.kind == tKml::Coordinates && Inside(tKml::Point))
                OfferCoordinates();
            else if (closed.kind == tKml::Range)
                TakeRange();
        }
        text_.clear();
    }

    void Text(const XML_Char* text, int length) { text_.append(text, static_cast<size_t>(length)); }

    tKmlFile& file() { return file_; }

private:
    tKmlLayout& layout() { return file_.layout; }

    bool Inside(tKml kind) const
    {
        for (const tOpen& open : open_)
            if (open.kind == kind)
                return true;
        return false;
    }

    // The depth at which the nearest Folder, Document or kml around the current element is open.
    size_t ContainerDepth() const
    {
        for (size_t depth = open_.size(); depth > 0; --depth) {
            const tKml kind = open_[depth - 1].kind;
            if (kind == tKml::Folder || kind == tKml::Document || kind == tKml::Kml)
                return depth - 1;
        }
        return 0;
    }

    // Each line on its own, as the globe writes one point a line.
    void OfferCoordinates()
    {
        size_t start = 0;
        // Using <= lets the text after the last newline, or the whole text when there is none,
        // form a line; after it, start passes the size and the loop ends.
        while (start <= text_.size()) {
            size_t stop = text_.find('\n', start);
            if (stop == std::string::npos)
                stop = text_.size();
            const std::string line = TrimmedText(text_.substr(start, stop - start));
            tLatLon point;
            // Lines that are blank or do not parse are skipped, and each point gets an empty name.
            if (!IsBlank(line) && ParseLonLat(line, point))
                file_.content.placemarks.push_back({"", point.latitude, point.longitude});
            start = stop + 1;
        }
    }

    void TakeRange()
    {
        int32_t metres = 0;
        // A range that does not parse leaves the previous value.
        if (ParseRounded(TrimmedText(text_), metres))
            file_.content.eyeRange = metres;
    }

    static std::string TrimmedText(const std::string& text)
    {
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    XML_Parser parser_;
    tKmlFile file_;
    std::vector<tOpen> open_;
    std::string text_;
    size_t containerDepth_ = SIZE_MAX;
    bool inFirstName_ = false;
};

struct tParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

tKmlFile ReadPlacemarkKml(std::string_view text)
{
    // No encoding is forced and namespaces are not processed, so names keep their prefixes; the
    // unique_ptr frees the parser on every return and on any exception.
    const std::unique_ptr<XML_ParserStruct, tParserFree> parser(XML_ParserCreate(nullptr));
    if (!parser)
        throw std::bad_alloc();
    KmlWalk walk(parser.get());
    XML_SetUserData(parser.get(), &walk);
    XML_SetElementHandler(
        parser.get(), [](void* data, const XML_Char* name, const XML_Char**) { static_cast<KmlWalk*>(data)->Start(name); },
        [](void* data, const XML_Char*) { static_cast<KmlWalk*>(data)->End(); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
        static_cast<KmlWalk*>(data)->Text(s, length);
    });
    // Parsed in pieces that fit expat's int lengths; a placemark file is small, but nothing relies on it.
    constexpr size_t kPiece = 1 << 30;
    bool ok = true;
    size_t at = 0;
    do {
        // Each call passes at most 2^30 bytes and marks the piece holding the end as final. An
        // empty text still makes one final call of length 0, so expat judges it.
        const size_t length = std::min(kPiece, text.size() - at);
        const bool last = at + length == text.size();
        ok = XML_Parse(parser.get(), text.data() + at, static_cast<int>(length), last) == XML_STATUS_OK;
        at += length;
    } while (ok && at < text.size());
    // A failure discards whatever was gathered and returns only expat's message and line.
    if (!ok) {
        tKmlFile failed;
        failed.xmlError = XML_ErrorString(XML_GetErrorCode(parser.get()));
        failed.errorLine = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
        return failed;
    }
    return walk.file();
}
