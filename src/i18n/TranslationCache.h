#pragma once
// The window translator's memory of each control's first English text, keyed by (window number,
// control index, part), so a window can be switched between the languages any number of times.
// It only grows while the program runs.

#include <cstdint>
#include <string>

struct tComponentObject {
    int32_t windowNumber;
    int32_t controlIndex; // -1 for the window's own caption
    int32_t part;         // 0 caption, 1 hint, k + 1 radio item k, k list-view column k
    std::string initialText;
};

// The initial text recorded for the key; when none is recorded yet, records `currentText` and returns it.
const std::string& InitialText(int32_t windowNumber, int32_t controlIndex, int32_t part, const std::string& currentText);

void ClearTranslationCache();
size_t TranslationCacheSize();
