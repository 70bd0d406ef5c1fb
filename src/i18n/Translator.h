#pragma once
// The word translator. Every caption and message is an English key text whose multi-word keys are
// joined by underscores; TranslateText turns it into the text to show in the given language
// (0 English, 1 German). German moves a postponed word (a verb) to the end of the phrase.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct tLanguage {
    std::string text[2]; // 0 the English key, 1 the German text
};

enum : uint8_t { kEnglish = 0, kGerman = 1 };

// Builds the dictionary (in its fixed order) and an empty window cache. Filling again starts afresh.
void FillDictionary();
// Frees the dictionary and the cache; TranslateText then leaves German words untranslated.
void ReleaseDictionary();
const std::vector<tLanguage>& Dictionary();

std::string TranslateText(std::string_view text, int language);

// True for the characters that end a word: line feed, carriage return, blank and ! " & ( ) + , . / : = [ ]
bool IsWordSeparator(char c);
