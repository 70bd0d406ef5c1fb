/*
 * Formats the terminal progress line. ClockText turns seconds into clock text, and ProgressBarText
 * builds the bar and the counts and uses ClockText for both the elapsed time and the time left.
 */
#include "cli/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string ClockText(double seconds)
{
    // Negative seconds count as zero, and the rest round to the nearest second, so 59.6 prints as
    // 1:00.
    const long total = std::lround(std::max(seconds, 0.0));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string ProgressBarText(int done, int total, double elapsed, int width)
{
    done = std::clamp(done, 0, std::max(total, 0));
    // The product is taken in 64 bits before dividing. With 5 of 12 maps and width 30, 150 / 12
    // gives 12 '#' and 18 '.'. A total of 0 shows a full bar.
    const int filled = total > 0 ? static_cast<int>(static_cast<long long>(done) * width / total) : width;
    std::string line = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '.')
        + "] " + std::to_string(done) + "/" + std::to_string(total) + " maps  " + ClockText(elapsed) + " elapsed";
    if (done > 1 && done < total)
        line += "  " + ClockText(elapsed / done * (total - done)) + " left";
    return line;
}
