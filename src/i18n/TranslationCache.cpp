/*
 * Keeps one map for the whole process from (window, control, part) to the first text recorded for
 * that key; later calls return that first text and ignore their own.
 */
#include "i18n/TranslationCache.h"

#include <map>
#include <tuple>

namespace {

using CacheKey = std::tuple<int32_t, int32_t, int32_t>;

std::map<CacheKey, tComponentObject>& Cache()
{
    static std::map<CacheKey, tComponentObject> cache;
    return cache;
}

} // namespace

const std::string& InitialText(int32_t windowNumber, int32_t controlIndex, int32_t part, const std::string& currentText)
{
    const CacheKey key{windowNumber, controlIndex, part};
    // try_emplace leaves an existing entry untouched. The returned reference stays valid until the
    // cache is cleared.
    auto [it, inserted] = Cache().try_emplace(key, tComponentObject{windowNumber, controlIndex, part, currentText});
    return it->second.initialText;
}

void ClearTranslationCache()
{
    Cache().clear();
}

size_t TranslationCacheSize()
{
    return Cache().size();
}
