// Menu and UI pacing. The interface counts its pop-ins, pop-outs, screen
// transitions and auto-repeat delays in updates; in 60 Hz mode (tick scale
// 0.5) these hooks stretch the counts before the game reads them and halve
// one per-call step, so menus keep their 30-updates-a-second timing. With the
// diagnostic flags on they also log transitions, key repeats and popups.
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "menu_timing.h"
#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

void menu_repeat_hook(PPCContext& ctx, uint8_t* base, const MenuRepeatRow&, PPCFunc* body) {
  Native60MenuRepeatScale(ctx);
  body(ctx, base);
}

namespace {

constexpr int32_t kMaxWindowCount = 8190;
constexpr uint32_t kTransitionRecords = 0x833B9474;
constexpr uint32_t kTransitionRecordSize = 232;
constexpr uint32_t kTransitionRecordCount = 16;
constexpr uint32_t kDialogueWord = 0x833BC380;
constexpr uint32_t kTransitionStepLines = 3000;
constexpr uint32_t kKeyRepeatLines = 800;

struct TransitionCalls {
  uint64_t frame = 0;
  uint32_t calls = 0;
};
struct TransitionMap {
  orun::HostMutex mutex;
  std::map<uint32_t, TransitionCalls> records;
  uint32_t lines = 0;
};
TransitionMap& transitions() {
  static TransitionMap* const t = new TransitionMap;
  return *t;
}

struct KeyRepeatState {
  uint32_t lines = 0;
  bool logged = false;
  uint32_t delay_bits = 0;
  uint32_t interval_bits = 0;
  bool repeated = false;
  int64_t last_repeat_ns = 0;
};
KeyRepeatState g_key_repeat;

void reset_state() {
  TransitionMap& t = transitions();
  {
    std::lock_guard lock(t.mutex);
    t.records.clear();
    t.lines = 0;
  }
  g_key_repeat = KeyRepeatState{};
}
const seam::ResetRegistration g_reset{&reset_state};

bool menu_diagnostics() {
  return VELRA_FLAG(velra_native60_dev_keys) || VELRA_FLAG(velra_native60_counter_scan);
}

// Window open or close: r6 = pop-in length, r5 = pop-out length.
void window_hook(PPCContext& ctx, uint8_t* base, const char* name, PPCFunc* body) {
  const uint64_t in_before = ctx.r6, out_before = ctx.r5;
  if (TickScaleIsHalf()) {
    const double s = MenuScale(VELRA_FLAG(velra_native60_menu_transition_scale));
    const auto in = static_cast<int32_t>(ctx.r6);
    const auto out = static_cast<int32_t>(ctx.r5);
    if (in >= 1 && in <= kMaxWindowCount) {
      ctx.r6 = static_cast<uint64_t>(int64_t{std::lround((in + 1) * s) - 1});
    }
    if (out >= 1 && out <= kMaxWindowCount) {
      ctx.r5 = static_cast<uint64_t>(int64_t{std::lround(s * out)});
    }
  }
  Native60TransitionStartLog(name, ctx, in_before, out_before);
  body(ctx, base);
}

bool is_transition_record(uint32_t address) {
  const uint32_t offset = address - kTransitionRecords;
  return offset <= kTransitionRecordSize * kTransitionRecordCount - 1 &&
         offset % kTransitionRecordSize == 0;
}

void log_transition_step(const uint8_t* base, uint32_t record, uint32_t state_before, uint64_t lr) {
  TransitionMap& t = transitions();
  std::lock_guard lock(t.mutex);
  TransitionCalls& c = t.records[record];
  const uint64_t frame = EngineFrame();
  if (c.frame == frame && c.calls != 0) {
    ++c.calls;
  } else {
    c.frame = frame;
    c.calls = 1;
  }
  const uint32_t state = guest::load_u32(base, record);
  if (state == state_before && c.calls != 2) return;
  if (t.lines >= kTransitionStepLines) return;
  ++t.lines;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 transition step: frame={} obj={:08X} state {} -> {} counter={} "
                "in={} out={} progress={:.3f} calls_this_update={} lr={:08X}",
                frame, record, state_before, state,
                static_cast<int32_t>(guest::load_u32(base, record + 8)),
                guest::load_u16(base, record + 12), guest::load_u16(base, record + 14),
                guest::load_f32(base, record + 16), c.calls, static_cast<uint32_t>(lr));
}

float f32_of(uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace
}  // namespace velra::native60

using namespace velra::native60;

// Window open: r3 = window record.
PPC_FUNC(sub_824C4128) { window_hook(ctx, base, "open", __imp__sub_824C4128); }

// Window close: r3 = window record.
PPC_FUNC(sub_824C41A0) { window_hook(ctx, base, "close", __imp__sub_824C41A0); }

// Transition step of a window record r3: a transition of one of the 16 screen
// records that starts now (counter 1, not in state 2) gets its in and out
// counts stretched by the window factor, once.
PPC_FUNC(sub_824C4450) {
  const auto record = static_cast<uint32_t>(ctx.r3);
  const uint64_t lr = ctx.lr;
  if (is_transition_record(record) && guest::load_u32(base, record + 8) == 1 &&
      guest::load_u32(base, record) != 2 && guest::load_u32(base, record) <= 4 &&
      TickScaleIsHalf()) {
    const double s = MenuScale(VELRA_FLAG(velra_native60_menu_window_scale));
    for (uint32_t field : {12u, 14u}) {
      const uint16_t count = guest::load_u16(base, record + field);
      if (count >= 1 && count <= kMaxWindowCount) {
        guest::store_u16(base, record + field, static_cast<uint16_t>(std::lround(count * s)));
      }
    }
  }
  const uint32_t state_before = guest::load_u32(base, record);
  __imp__sub_824C4450(ctx, base);
  if (menu_diagnostics()) {
    try {
      log_transition_step(base, record, state_before, lr);
    } catch (...) {
      // A line that cannot be counted is dropped.
    }
  }
}

// Pad key-repeat update: r3 = device record, r4 = repeat state. Observed only.
PPC_FUNC(sub_8274B3E0) {
  const auto device = static_cast<uint32_t>(ctx.r3);
  const auto repeat_state = static_cast<uint32_t>(ctx.r4);
  __imp__sub_8274B3E0(ctx, base);
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  KeyRepeatState& k = g_key_repeat;
  const uint32_t delay = guest::load_u32(base, device + 576);
  const uint32_t interval = guest::load_u32(base, device + 580);
  if ((!k.logged || delay != k.delay_bits || interval != k.interval_bits) &&
      k.lines < kKeyRepeatLines) {
    ++k.lines;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 repeat settings: device={:08X} delay={:.4f}s interval={:.4f}s",
                  device, f32_of(delay), f32_of(interval));
    k.logged = true;
    k.delay_bits = delay;
    k.interval_bits = interval;
  }
  const uint32_t repeat = guest::load_u32(base, repeat_state + 12);
  if (repeat != 0 && k.lines < kKeyRepeatLines) {
    ++k.lines;
    const int64_t now = seam::SteadyNanoseconds();
    const double ms = k.repeated ? static_cast<double>(now - k.last_repeat_ns) / 1e6 : 0.0;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 repeat: held={:08X} repeat={:08X} ms_since_last={:.1f} frame={}",
                  guest::load_u32(base, repeat_state), repeat, ms, EngineFrame());
    k.repeated = true;
    k.last_repeat_ns = now;
  }
}

// Dialogue update: its per-call step word counts double for the call.
PPC_FUNC(sub_824D8B98) {
  const uint16_t v = guest::load_u16(base, kDialogueWord);
  if (!TickScaleIsHalf() || v < 1 || v > 0x3FFF) {
    __imp__sub_824D8B98(ctx, base);
    return;
  }
  const auto doubled = static_cast<uint16_t>(2 * v);
  guest::store_u16(base, kDialogueWord, doubled);
  __imp__sub_824D8B98(ctx, base);
  if (guest::load_u16(base, kDialogueWord) == doubled) guest::store_u16(base, kDialogueWord, v);
}

// Item spring step: f1 = time step, halved at 60 Hz.
PPC_FUNC(sub_824C6F58) {
  if (TickScaleIsHalf()) ctx.f1 = ctx.f1 * 0.5;
  __imp__sub_824C6F58(ctx, base);
}

// Title menu box open and close: a popup the popup scan may record.
PPC_FUNC(sub_825A0060) {
  native60_popup_scan::StartPopupTiming("open");
  __imp__sub_825A0060(ctx, base);
}

PPC_FUNC(sub_825A37D8) {
  native60_popup_scan::StartPopupTiming("close");
  __imp__sub_825A37D8(ctx, base);
}
