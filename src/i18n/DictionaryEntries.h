#pragma once
// The English-to-German dictionary as data, in dictionary order: the first matching entry wins, so
// the order is part of the meaning. A German text ending in "_" marks a postponed word (moved to the
// end of the phrase by the translator).

#include <cstddef>

struct tDictionaryEntry {
    const char* english;
    const char* german;
};

inline constexpr std::size_t kDictionarySize = 593;
extern const tDictionaryEntry kDictionaryEntries[kDictionarySize];
