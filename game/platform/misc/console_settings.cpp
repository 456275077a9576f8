// Console settings and display queries of the system library, with the
// fixed answers of an offline console (console.h).
#include <fmt/format.h>

#include <atomic>
#include <mutex>

#include "console.h"
#include "orun/host_sync.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_exports.h"

namespace {

using namespace velra::platform::kernel;
namespace console = velra::platform::console;

// The configuration setting the language query reads: the language entry of
// the user settings category, a 32-bit value.
constexpr uint32_t kUserCategory = 3;
constexpr uint32_t kLanguageSetting = 9;

orun::HostMutex g_video_mode_lock;
console::VideoMode g_video_mode;

std::atomic<uint32_t> g_game_region{console::kGameRegion};
std::atomic<uint32_t> g_locale{console::kLocale};

console::VideoMode video_mode() {
  std::lock_guard lock(g_video_mode_lock);
  return g_video_mode;
}

}  // namespace

namespace velra::platform::console {

void SetVideoMode(const VideoMode& mode) {
  std::lock_guard lock(g_video_mode_lock);
  g_video_mode = mode;
}
void ResetVideoMode() { SetVideoMode(VideoMode{}); }

void SetGameRegion(uint32_t region) { g_game_region = region; }
void ResetGameRegion() { SetGameRegion(kGameRegion); }

void SetLocale(uint32_t locale) { g_locale = locale; }
void ResetLocale() { SetLocale(kLocale); }

}  // namespace velra::platform::console

// Video mode record at r3 (48 bytes): +0 width, +4 height, +8 interlaced, +12
// wide-screen, +16 high definition, +20 refresh rate (float), +24 video
// standard, +28..+47 reserved (0).
void XGetVideoMode(PPCContext& ctx, uint8_t* base) {
  const uint32_t record = r32(ctx.r3);
  if (record == 0) {
    log_error("XGetVideoMode with a null record");
    return;
  }
  for (uint32_t offset = 0; offset < 48; offset += 4) guest::store_u32(base, record + offset, 0);
  const console::VideoMode mode = video_mode();
  guest::store_u32(base, record + 0, mode.width);
  guest::store_u32(base, record + 4, mode.height);
  guest::store_u32(base, record + 12, mode.widescreen ? 1 : 0);
  guest::store_u32(base, record + 16, mode.high_definition ? 1 : 0);
  guest::store_f32(base, record + 20, console::kRefreshRate);
  guest::store_u32(base, record + 24, console::kVideoStandard);
}

void XGetGameRegion(PPCContext& ctx, uint8_t*) { ctx.r3 = g_game_region.load(); }

// r3 = category, r4 = setting, r5 = buffer, r6 = its size, r7 = word for the
// setting's size or 0. Serves the language setting; others are reported and
// answered with an invalid-parameter status.
void ExGetXConfigSetting(PPCContext& ctx, uint8_t* base) {
  const uint32_t category = r32(ctx.r3) & 0xFFFF, setting = r32(ctx.r4) & 0xFFFF;
  const uint32_t buffer = r32(ctx.r5), size = r32(ctx.r6), size_word = r32(ctx.r7);
  if (category != kUserCategory || setting != kLanguageSetting) {
    log_warning(
        fmt::format("configuration setting {}/{} is not kept by this console", category, setting));
    ctx.r3 = orun::kStatusInvalidParameter;
    return;
  }
  if (size_word != 0) guest::store_u32(base, size_word, 4);
  if (buffer == 0 || size < 4) {
    ctx.r3 = orun::kStatusInvalidParameter;
    return;
  }
  guest::store_u32(base, buffer, console::kLanguage);
  ctx.r3 = orun::kStatusSuccess;
}

// Console locale (country) code, 1-36.
PPC_FUNC_IMPL(__imp__sub_82780A58) { ctx.r3 = g_locale.load(); }

// Console language (1 English, 2 Japanese, ...), read from the configuration
// setting; 1 when the setting cannot be read.
PPC_FUNC_IMPL(__imp__sub_82780C50) {
  guest::Frame frame(ctx, base, 96);
  const uint32_t value = frame.local(80);
  PPCContext call = ctx;
  call.r3 = kUserCategory;
  call.r4 = kLanguageSetting;
  call.r5 = value;
  call.r6 = 4;
  call.r7 = 0;
  ExGetXConfigSetting(call, base);
  const uint32_t language = orun::StatusSucceeded(r32(call.r3)) ? guest::load_u32(base, value) : 0;
  ctx.r3 = language == 0 ? 1 : language;
}
