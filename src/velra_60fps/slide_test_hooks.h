// What the slide hooks' tests set and read beyond their public state.
#pragma once

#include <cstdint>
#include <filesystem>

namespace velra::native60 {

// Reads the mode file from this path instead of beside the executable.
void SetSlideModeFileForTest(const std::filesystem::path& path);
// Slide runs that took a mode from the file's list.
uint32_t SlideRunCountForTest();

}  // namespace velra::native60
