// The fixed answers of an offline console: its settings, its display and its
// one local profile. The system library's setting queries, the video-mode and
// region exports and the content services all answer from here.
#pragma once

#include <cstdint>

namespace velra::platform::console {

// Display: a wide-screen high-definition mode, 1280 x 720 at 60 Hz.
constexpr uint32_t kDisplayWidth = 1280;
constexpr uint32_t kDisplayHeight = 720;
constexpr float kRefreshRate = 60.0f;
constexpr uint32_t kVideoStandard = 1;  // NTSC-M

// The display mode the video-mode query reports. The console's own is the
// default above; tests choose another (a 4:3 standard-definition display) and
// put the default back with ResetVideoMode.
struct VideoMode {
  uint32_t width = kDisplayWidth;
  uint32_t height = kDisplayHeight;
  bool widescreen = true;
  bool high_definition = true;
};
void SetVideoMode(const VideoMode& mode);
void ResetVideoMode();

// Game region: North America (the value the region class answers 0 for).
// Tests choose another region and put this one back with ResetGameRegion.
constexpr uint32_t kGameRegion = 0x00FF;
void SetGameRegion(uint32_t region);
void ResetGameRegion();
// Console language setting: 1 English (2 would be Japanese).
constexpr uint32_t kLanguage = 1;
// Console locale (country) code 1-36: 36, the last of the list. Tests
// choose another setting and put this one back with ResetLocale.
constexpr uint32_t kLocale = 36;
void SetLocale(uint32_t locale);
void ResetLocale();

// The console's one storage device (the hard drive on the user data root).
constexpr uint32_t kHardDriveDeviceId = 1;
constexpr uint32_t kHardDriveDeviceType = 1;

// Id of the local profile, the creator of every content package made here.
constexpr uint64_t kLocalProfileXuid = 0xE000000000000001ull;

}  // namespace velra::platform::console
