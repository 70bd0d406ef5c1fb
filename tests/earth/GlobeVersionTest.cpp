/*
 * Tests IsCompatibleGlobeVersion against a table of versions and editions with the expected
 * answer, and EditionName for known editions, an unknown one and one beyond its table.
 */
#include "earth/GlobeVersion.h"

#include <gtest/gtest.h>

TEST(GlobeVersion, CompatibilityRule)
{
    struct Row {
        tGlobeVersion version;
        bool compatible;
    };
    const Row rows[] = {
        {{4, 0, 2416, 5}, true},   {{4, 0, 2415, 5}, false}, {{5, 0, 0, 1}, true},    {{5, 0, 11733, 1}, true},
        {{3, 9, 9999, 1}, false},  {{4, 1, 0, 0}, true},     {{4, -1, 9999, 0}, false}, {{7, 3, 6, 6}, false},
        {{4, 0, 2416, 6}, false},
    };
    // The failure message prints the whole version and the edition, so a failing row can be told
    // apart.
    for (const Row& r : rows)
        EXPECT_EQ(IsCompatibleGlobeVersion(r.version), r.compatible)
            << r.version.major << "." << r.version.minor << "." << r.version.build << " edition " << int(r.version.appType);
}

TEST(GlobeVersion, EditionNames)
{
    EXPECT_EQ(EditionName(5), "Google Earth");
    EXPECT_EQ(EditionName(1), "Google Earth Pro");
    EXPECT_EQ(EditionName(6), "UNKNOWN");
    EXPECT_EQ(EditionName(200), "UNKNOWN"); // beyond the table
}
