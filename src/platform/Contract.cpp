/*
 * Prints a failed precondition and its place to standard error, flushes it, then aborts.
 */
#include "platform/Contract.h"

#include <cstdio>
#include <cstdlib>

void ContractFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "korvath: precondition failed: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}
