// The entry's command line: arguments reach the flag parser as UTF-8, in
// their places.
#include <gtest/gtest.h>

#include "entry.h"

namespace {

#if defined(_WIN32)
TEST(EntryTest, WideCommandLineBecomesUtf8Arguments) {
  EXPECT_EQ(velra::CommandLineToUtf8Args(L"velra.exe"), (std::vector<std::string>{"velra.exe"}));
  EXPECT_EQ(velra::CommandLineToUtf8Args(
                L"\"C:\\g\\velra.exe\" --game_data_root=\"D:\\G\u00e4me \u6e38\u620f\" \"\" x"),
            (std::vector<std::string>{"C:\\g\\velra.exe",
                                      "--game_data_root=D:\\G\xC3\xA4me \xE6\xB8\xB8\xE6\x88\x8F",
                                      "", "x"}));
}
#endif

}  // namespace
