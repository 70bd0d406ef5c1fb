#pragma once
// One join decided without a window, as the batch command decides it: the self-search over the
// target area as under immediate start, every offer accepted, then the further look (FurtherLook.h)
// when the search found no clear match. An ambiguous join is held unless it is accepted explicitly.

#include "imaging/Bitmap.h"
#include "matrix/JoinSetup.h"
#include "matrix/SelfSearch.h"

#include <memory>

class UnattendedJoin {
public:
    // Decides the join of `setup` (with its target half) and writes accepted, resultWindow and
    // resultCorrelation into it; a further look may move its band and start window.
    explicit UnattendedJoin(tJoinSetup& setup);
    ~UnattendedJoin();
    UnattendedJoin(const UnattendedJoin&) = delete;
    UnattendedJoin& operator=(const UnattendedJoin&) = delete;

    // Takes the best window of a join held as ambiguous.
    void AcceptAmbiguous();
    const SelfSearch& search() const { return *search_; }
    bool lookedFurther() const { return lookedFurther_; }
    bool estimated() const { return estimated_; } // decided at an estimated displacement

private:
    void Publish();

    class tHost;
    tJoinSetup& setup_;
    Bitmap targetHalf_;
    Bitmap band_;
    std::unique_ptr<tHost> host_;
    std::unique_ptr<SelfSearch> search_;
    bool lookedFurther_ = false;
    bool estimated_ = false;
};
