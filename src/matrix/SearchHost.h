#pragma once
// What a self-search reports and asks while it runs: the only way between the search and whoever
// runs it. The self-search window implements it with pictures and questions, the batch command by
// accepting the best window.

#include <string>
#include <vector>

class SelfSearch;

class tSearchHost {
public:
    virtual ~tSearchHost() = default;
    // After every examined window: show it (at screen rate) and let pending events run, so Pause
    // and Break act on the search.
    virtual void WindowExamined(const SelfSearch& search) = 0;
    virtual void BestChanged(const SelfSearch& search) = 0;
    virtual void Paused(const SelfSearch& search) = 0;
    // The "Stitch_maps" question with the given entries (keys, untranslated); 0 for break.
    virtual int AskOffer(const std::vector<std::string>& entries, int bestCorrelation) = 0;
    // The preview of the best window; true when the user chose "Execute" in it.
    virtual bool ShowPreview(const SelfSearch& search) = 0;
    // The join is decided (accepted or broken): the window closes.
    virtual void RequestClose() = 0;
    // The search has decided on a window, but search.rival() matches nearly as well. True takes the
    // best window all the same; false leaves the search paused for the user to decide.
    virtual bool AmbiguousJoin(const SelfSearch&) { return false; }
};
