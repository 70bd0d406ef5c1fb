/*
 * Checks that ParseProgramArguments keeps file arguments in their given order, treats everything
 * after "--" as a file, and still sets the flags it knows when an option is unknown.
 */
#include "app/ProgramArguments.h"

#include <gtest/gtest.h>

TEST(ProgramArguments, FilesInOrderAndWhatIsNoFile)
{
    const tProgramArguments plain = ParseProgramArguments({"a.jpg", "--version", "b.tif", "--", "-odd.png", "--help"});
    EXPECT_EQ(plain.files, (std::vector<std::string>{"a.jpg", "b.tif", "-odd.png", "--help"}));
    EXPECT_TRUE(plain.version);
    EXPECT_FALSE(plain.help) << "after -- everything is a file";
    EXPECT_TRUE(plain.error.empty());

    const tProgramArguments wrong = ParseProgramArguments({"-h", "--frobnicate", "--zoom", "map.png"});
    EXPECT_TRUE(wrong.help);
    // Only --frobnicate is named, although --zoom is not a file either. map.png after it still
    // counts as a file.
    EXPECT_EQ(wrong.error, "unknown option --frobnicate");
    EXPECT_EQ(wrong.files, std::vector<std::string>{"map.png"});
}
