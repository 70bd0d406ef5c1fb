/*
 * Decides one join with no window. The constructor makes a halftone copy of the target half, gives
 * the band its default size if it has none, cuts the band, builds the target area and creates a
 * self-search driven by tHost, which answers every question by itself. It then runs the search to
 * the end and, when FurtherLookWanted agrees, re-centres the search on the further look's result.
 * Every path ends in Publish, which copies the search's outcome into the setup; AcceptAmbiguous
 * can later settle a held join and publish again.
 */
#include "matrix/UnattendedJoin.h"

#include "matrix/FurtherLook.h"
#include "matrix/SearchImages.h"
#include "matrix/TargetArea.h"

#include <algorithm>
#include <optional>

// Accepts whatever the search offers but an ambiguous join, which the search holds; opens nothing.
class UnattendedJoin::tHost final : public tSearchHost {
public:
    void WindowExamined(const SelfSearch&) override {}
    void BestChanged(const SelfSearch&) override {}
    void Paused(const SelfSearch&) override {}
    // Whatever entries the offer lists, the answer is always entry 1.
    int AskOffer(const std::vector<std::string>&, int) override { return 1; }
    bool ShowPreview(const SelfSearch&) override { return true; } // "Execute" in the preview
    void RequestClose() override {}
};

UnattendedJoin::UnattendedJoin(tJoinSetup& setup) : setup_(setup), host_(std::make_unique<tHost>())
{
    // Without a target half the bitmap stays empty, yet the search below is still built, so
    // search() and Publish always have an object to read.
    targetHalf_ = setup.targetHalf ? HalftoneCopy(*setup.targetHalf) : Bitmap();
    // A band with zero or negative width or height takes its size from the options' along and
    // across settings.
    if (setup.bandWidth <= 0 || setup.bandHeight <= 0)
        SetBandSize(setup, {setup.options.searchBandAlong, setup.options.searchBandAcross});
    band_ = CutBand(setup);
    const tTargetArea area = ComputeTargetArea(setup, setup.options.overlap);
    search_ = std::make_unique<SelfSearch>(targetHalf_, band_, SearchAreaOf(area, setup.startWindow),
                                           SearchSettingsOf(setup), *host_);
    if (targetHalf_.empty()) {
        Publish();
        return; // nothing to search in
    }
    search_->RunSearch(false);
    if (FurtherLookWanted(setup, *search_)) {
        lookedFurther_ = true;
        // When the further look finds nothing, the first search's result stands.
        if (const std::optional<tFurtherLook> look = LookFurther(setup, area, targetHalf_, *search_)) {
            estimated_ = look->estimated;
            AdoptFurtherLook(setup, *look);
            // The look may have moved the band and start window, so the band is cut again before
            // the search is reset to the look's area around the new start window.
            band_ = CutBand(setup);
            search_->Reset(SearchAreaOf(look->area, setup.startWindow));
            // Offers the look's window without confirmation.
            search_->OfferDecidedWindow(look->window, false);
        }
    }
    Publish();
}

UnattendedJoin::~UnattendedJoin() = default;

void UnattendedJoin::AcceptAmbiguous()
{
    // A join that is not held keeps its result; it is only published again.
    if (search_->heldForAmbiguity())
        search_->ExecuteBest(false);
    Publish();
}

void UnattendedJoin::Publish()
{
    setup_.accepted = search_->accepted();
    setup_.resultWindow = search_->resultWindow();
    // Clamped before narrowing to uint8_t: 130 becomes 100 and -5 becomes 0, not a wrapped byte.
    setup_.resultCorrelation = static_cast<uint8_t>(std::clamp(search_->resultCorrelation(), 0, 100));
}
