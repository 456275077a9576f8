// Full-resolution copies of the game's photos: when the game stores a photo's
// data file, the GPU plugin is asked, through two runtime flags, to write the
// frame as a PNG file in the folder "photos" two folders above the
// executable's (the launcher's folder), named by local date and time.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>

namespace velra::native60::hires_photos {

// Asks for a full-resolution PNG of the current photo, when the game's photo
// record (index word 0x83296D30, at most 8, tagged "PTC+") is present. Sets
// hires_resolve_capture_path to the file's path and hires_resolve_capture_request
// to a new request number (1, 2, ...).
void Request(uint8_t* base);

// The file for a photo taken at local time `when` in `folder`:
// "YYYY-MM-DD_hh-mm-ss.png", or with "_2" to "_99" before ".png" when that
// name exists (the "_99" name is taken even when it exists too). Nothing when
// the folder or a file in it cannot be tested (the error is logged).
std::optional<std::filesystem::path> PhotoPath(const std::filesystem::path& folder,
                                               const std::tm& when);

// ---- Tests ----
// Puts the photo folder and the clock (seconds since 1970) in place of the
// host's until the next seam::ResetForTest.
void SetFolderForTest(std::filesystem::path folder);
void SetClockForTest(std::time_t seconds);

}  // namespace velra::native60::hires_photos
