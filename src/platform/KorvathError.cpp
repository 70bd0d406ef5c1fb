/*
 * Builds the runtime_error message of a KorvathError by filling its key text, while the key and
 * the values stay stored apart for translation.
 */
#include "platform/KorvathError.h"

#include <cctype>

std::string FillPlaceholders(const std::string& format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size());
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A '%' that ends the format, or one with no value left for it, is copied as it is.
        if (c == '%' && i + 1 < format.size()) {
            const char kind = format[i + 1];
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Values are used in order whatever the placeholder kind: "%s in %d" with {"a"} gives
            // "a in %d".
            if ((kind == 's' || kind == 'd') && next < args.size()) {
                out += args[next++];
                ++i;
                continue;
            }
            // "%.2f": a number the caller has formatted with its decimals.
            if (kind == '.' && i + 3 < format.size() + 0 && std::isdigit(static_cast<unsigned char>(format[i + 2]))
                && format[i + 3] == 'f' && next < args.size()) {
                out += args[next++];
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

KorvathError::KorvathError(std::string key, std::vector<std::string> args)
    : std::runtime_error(FillPlaceholders(key, args)), key_(std::move(key)), args_(std::move(args))
{
}
