/*
 * Checks ProgressBarText against expected lines, with a bar 10 characters wide.
 */
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

TEST(ProgressBar, BarCountsElapsedAndTimeLeft)
{
    struct Case {
        int done, total;
        double elapsed;
        const char* line;
    };
    // At 4 of 12 in 10 s, each map took 2.5 s, so the 8 left need 0:20. A done count above the
    // total shows as full.
    const Case cases[] = {
        {0, 12, 0.2, "[..........] 0/12 maps  0:00 elapsed"},
        {1, 12, 0.9, "[..........] 1/12 maps  0:01 elapsed"}, // the first map only loads: no estimate yet
        {4, 12, 10, "[###.......] 4/12 maps  0:10 elapsed  0:20 left"},
        {6, 12, 3725, "[#####.....] 6/12 maps  1:02:05 elapsed  1:02:05 left"},
        {12, 12, 61.4, "[##########] 12/12 maps  1:01 elapsed"},
        {15, 12, 5, "[##########] 12/12 maps  0:05 elapsed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressBarText(c.done, c.total, c.elapsed, 10), c.line);
}
