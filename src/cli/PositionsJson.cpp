/*
 * Builds the positions file of korvath-stitch as JSON text by string concatenation. It writes the
 * matrix's row and column counts, then a "maps" array with one object per map in list order.
 * Quoted turns each name and file into a JSON string literal.
 */
#include "cli/PositionsJson.h"

#include <cstdio>

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string PositionsJson(const tMapList& maps)
{
    std::string json = "{\n  \"rows\": " + std::to_string(maps.rowCount) + ",\n  \"cols\": " + std::to_string(maps.colCount)
        + ",\n  \"maps\": [";
    for (size_t i = 0; i < maps.maps.size(); ++i) {
        const tSingleMap& m = maps.maps[i];
        // The first entry only starts a new line, and each later one puts a comma before its line,
        // so the array never ends in a trailing comma.
        json += i ? ",\n    " : "\n    ";
        // A map whose correlation equals kNotJoined gets JSON null instead of a number.
        json += "{\"row\": " + std::to_string(m.row) + ", \"col\": " + std::to_string(m.col) + ", \"name\": " + Quoted(m.name)
            + ", \"file\": " + Quoted(m.fileName) + ", \"x\": " + std::to_string(m.x) + ", \"y\": " + std::to_string(m.y)
            + ", \"correlation\": " + (m.correlation == kNotJoined ? std::string("null") : std::to_string(m.correlation))
            + "}";
    }
    return json + "\n  ]\n}\n";
}
