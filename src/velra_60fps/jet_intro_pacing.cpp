// The watercraft race intro at the 30-Hz pace in a 60-Hz loop: the first
// camera object's countdown (camera mode 3) and the angle counters of the
// sixteen sway records advance a whole unit per update; this step, run once
// per engine update by the game-step dispatcher, takes back half of each
// countdown step and every second step of each angle counter.
#include <array>
#include <bit>
#include <cmath>

#include "native60_common.h"
#include "race_markers.h"
#include "seam.h"
#include "speed_scaling.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kCameraArray = 0x839BC490;  // word: the first camera object
constexpr uint32_t kCameraSlot = 0x839BC4B8;
constexpr uint32_t kCameraMode = 3580;
constexpr uint32_t kCountdown = 1940;
constexpr uint32_t kSwayRecords = 0x834237A8;
constexpr uint32_t kSwayBytes = 680;
constexpr uint32_t kSwayCount = 16;
constexpr uint32_t kSwayUnused = 0x0000FFFF;

struct IntroState {
  float last_countdown = 0.0f;
  uint32_t last_object = 0;
  uint8_t parity = 0;
  std::array<uint32_t, kSwayCount> angles{};
};
IntroState g_intro;

void reset_state() { g_intro = IntroState{}; }
const seam::ResetRegistration g_reset{&reset_state};

}  // namespace

void Native60JetIntroPacing(uint8_t* base) {
  if (!TickScaleIsHalf() || !RaceRunning()) return;
  IntroState& s = g_intro;
  const uint32_t object = guest::load_u32(base, kCameraArray);
  if (object != 0 && guest::load_u32(base, kCameraSlot) == 0) {
    const float c = guest::load_f32(base, object + kCountdown);
    if (guest::load_u32(base, object + kCameraMode) == 3 && object == s.last_object &&
        std::isfinite(c) && std::fabs(s.last_countdown - c - 1.0f) < 0.01f) {
      guest::store_f32(base, object + kCountdown, s.last_countdown - 0.5f);
    }
    s.last_countdown = guest::load_f32(base, object + kCountdown);
    s.last_object = object;
  }
  s.parity ^= 1;
  for (uint32_t i = 0; i < kSwayCount; ++i) {
    const uint32_t record = kSwayRecords + kSwayBytes * i;
    const uint32_t a = guest::load_u32(base, record + 4);
    if (guest::load_u32(base, record) != kSwayUnused && a < 360 && s.parity == 1) {
      const uint32_t e = s.angles[i];
      if (e <= 359 && a == (e == 359 ? 0 : e + 1)) guest::store_u32(base, record + 4, e);
    }
    s.angles[i] = guest::load_u32(base, record + 4);
  }
}

}  // namespace velra::native60
