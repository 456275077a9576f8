// The full-resolution photo request: chooses the PNG file's name and hands it
// with a new request number to the GPU plugin, which watches the two runtime
// flags and writes the picture. The folder is not created here.
#include "hires_photos.h"

#include <fmt/format.h>

#include <string>
#include <system_error>

#include "native60_common.h"
#include "orun/cvar.h"
#include "orun/filesystem.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60::hires_photos {

namespace {

// Turns a stored photo into a request to the GPU plugin. Request checks the photo record in guest
// memory, has PhotoPath pick a dated file name, then publishes the path and a new number through
// the flags. When the record is absent or the name cannot be tested, it returns before either flag
// changes. The folder and clock set by tests replace the host's until reset_state drops them.
constexpr uint32_t kPhotoIndex = 0x83296D30;
constexpr uint32_t kPhotoRecords = 0x82E96CA0;
constexpr uint32_t kPhotoRecordStride = 0x100000;
constexpr uint32_t kMaxPhotoIndex = 8;
constexpr int kLastSuffix = 99;

uint32_t g_requests = 0;
std::optional<std::filesystem::path> g_test_folder;
std::optional<std::time_t> g_test_clock;

void reset_state() {
  g_requests = 0;
  g_test_folder.reset();
  g_test_clock.reset();
}
const seam::ResetRegistration g_reset{&reset_state};

bool PhotoRecordPresent(uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kPhotoIndex);
  // Checked before the address is formed; the index is unsigned, so a -1 in guest memory fails
  // too. Index 2 gives the record at 0x83096CA0.
  if (index > kMaxPhotoIndex) return false;
  const uint32_t record = kPhotoRecords + index * kPhotoRecordStride;
  return guest::load_u8(base, record) == 'P' && guest::load_u8(base, record + 1) == 'T' &&
         guest::load_u8(base, record + 2) == 'C' && guest::load_u8(base, record + 3) == '+';
}

std::filesystem::path PhotoFolder() {
  if (g_test_folder) return *g_test_folder;
  // The executable lies in out/game below the launcher's folder.
  return orun::filesystem::GetExecutableFolder().parent_path().parent_path() / "photos";
}

std::tm LocalTime() {
  const std::time_t now = g_test_clock ? *g_test_clock : std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  // The two platform functions take their arguments in opposite order; both fill the caller's own
  // buffer instead of a shared static one.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

std::string Utf8(const std::filesystem::path& path) {
  // u8string gives UTF-8 on every platform, but as char8_t, which does not convert to std::string;
  // hence the copy by character.
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace

std::optional<std::filesystem::path> PhotoPath(const std::filesystem::path& folder,
                                               const std::tm& when) {
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000-01.
  const std::string stamp =
      fmt::format("{:04}-{:02}-{:02}_{:02}-{:02}-{:02}", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  std::filesystem::path candidate = folder / (stamp + ".png");
  // suffix is the number to try next, so the first pass tests the plain name and the pass with
  // suffix 3 tests "_2". "_99" is tested with suffix 100, which ends the loop whatever the result.
  for (int suffix = 2;; ++suffix) {
    std::error_code error;
    // A missing folder is no error here: the file simply does not exist and the plain name is
    // returned.
    const bool exists = std::filesystem::exists(candidate, error);
    if (error) {
      ORUN_LOG_WARN(CoreLog(), "VELRA photo: cannot test {} ({}); no full-resolution copy",
                    Utf8(candidate), error.message());
      return std::nullopt;
    }
    if (!exists || suffix > kLastSuffix) return candidate;
    candidate = folder / fmt::format("{}_{}.png", stamp, suffix);
  }
}

void Request(uint8_t* base) {
  if (!PhotoRecordPresent(base)) return;
  const std::optional<std::filesystem::path> path = PhotoPath(PhotoFolder(), LocalTime());
  if (!path) return;
  const std::string text = Utf8(*path);
  // The path goes first, so that it is already in place when the new request number appears. The
  // number differs each time, even if the path repeats.
  orun::cvar::SetFlagByName("hires_resolve_capture_path", text);
  ++g_requests;
  orun::cvar::SetFlagByName("hires_resolve_capture_request", std::to_string(g_requests));
  ORUN_LOG_INFO(CoreLog(), "VELRA photo: -> {}", text);
}

void SetFolderForTest(std::filesystem::path folder) { g_test_folder = std::move(folder); }
void SetClockForTest(std::time_t seconds) { g_test_clock = seconds; }

}  // namespace velra::native60::hires_photos
