#pragma once
// How much memory the system can still give this process, so that a reader can refuse an image it
// could not hold before it asks for the memory (and before the system starts swapping or kills us).

#include <cstdint>

// Bytes available now: the kernel's estimate of memory available without swapping plus free swap,
// lowered to what the process's memory cgroup still allows when it sets a limit. 0 when unknown
// (no /proc); callers then check nothing.
std::uint64_t AvailableMemoryBytes();
