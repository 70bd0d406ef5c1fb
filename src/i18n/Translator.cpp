#include "i18n/Translator.h"

#include "i18n/DictionaryEntries.h"
#include "i18n/TranslationCache.h"
#include "platform/AsciiCase.h"

#include <unordered_map>

namespace {

struct DictionaryState {
    std::vector<tLanguage> entries;
    // First entry of each exact key, and of each key folded to lower case: the look-up order
    // (exact first, then case-free, first entry winning) without scanning 499 entries per word.
    std::unordered_map<std::string, size_t> exact;
    std::unordered_map<std::string, size_t> folded;
};

DictionaryState& State()
{
    static DictionaryState state;
    return state;
}

bool IsBlankText(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

void TrimTrailingBlanks(std::string& s)
{
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
}

const tLanguage* Lookup(const std::string& word)
{
    const DictionaryState& state = State();
    if (auto it = state.exact.find(word); it != state.exact.end())
        return &state.entries[it->second];
    if (auto it = state.folded.find(AsciiLowerCase(word)); it != state.folded.end())
        return &state.entries[it->second];
    return nullptr;
}

// One scan step: the separator run (without "&") and the word that follows it.
struct ScanStep {
    std::string run;
    std::string word;
};

ScanStep Scan(std::string_view text, size_t& p)
{
    ScanStep step;
    while (p < text.size() && IsWordSeparator(text[p])) {
        if (text[p] != '&')
            step.run += text[p];
        ++p;
    }
    while (p < text.size()) {
        if (!IsWordSeparator(text[p])) {
            step.word += text[p++];
            continue;
        }
        // An accelerator mark inside a word ("E&xit") is dropped and the word found whole; split
        // there, neither half would be in the dictionary.
        if (text[p] == '&' && !step.word.empty() && p + 1 < text.size() && !IsWordSeparator(text[p + 1])) {
            ++p;
            continue;
        }
        break;
    }
    return step;
}

std::string TranslateToGerman(std::string_view text)
{
    if (IsBlankText(text))
        return {};
    std::string result;
    std::string postponed;
    size_t p = 0;
    for (;;) {
        ScanStep step = Scan(text, p);
        result += step.run;
        // A word of control characters only (a tab, say) ends the phrase like the end of the text.
        if (IsBlankText(step.word))
            break;
        const tLanguage* entry = Lookup(step.word);
        if (entry && !entry->text[1].empty() && entry->text[1].back() == '_') {
            // Only the last postponed word of a phrase survives: German has one verb slot at the end.
            postponed = " " + entry->text[1].substr(0, entry->text[1].size() - 1);
            continue;
        }
        if (result.size() >= 3 && result[result.size() - 1] == ' ' && result[result.size() - 2] == ' ')
            result.pop_back();
        result += entry ? entry->text[1] : step.word;
    }
    result += postponed;
    TrimTrailingBlanks(result);
    return result;
}

} // namespace

bool IsWordSeparator(char c)
{
    switch (c) {
    case '\n': case '\r': case ' ': case '!': case '"': case '&': case '(': case ')':
    case '+': case ',': case '.': case '/': case ':': case '=': case '[': case ']':
        return true;
    default:
        return false;
    }
}

void FillDictionary()
{
    DictionaryState& state = State();
    state = DictionaryState{};
    state.entries.reserve(kDictionarySize);
    for (const tDictionaryEntry& e : kDictionaryEntries) {
        const size_t index = state.entries.size();
        state.entries.push_back(tLanguage{{e.english, e.german}});
        state.exact.try_emplace(e.english, index);
        state.folded.try_emplace(AsciiLowerCase(e.english), index);
    }
    ClearTranslationCache();
}

void ReleaseDictionary()
{
    State() = DictionaryState{};
    ClearTranslationCache();
}

const std::vector<tLanguage>& Dictionary()
{
    return State().entries;
}

std::string TranslateText(std::string_view text, int language)
{
    if (language == kGerman)
        return TranslateToGerman(text);
    std::string result(text);
    for (char& c : result)
        if (c == '_')
            c = ' ';
    TrimTrailingBlanks(result);
    return result;
}
