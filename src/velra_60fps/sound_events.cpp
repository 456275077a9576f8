// Sound event de-duplication in front of the sound manager's two play calls.
// At 60 frames per second (tick scale 0.5) the game can ask for the same
// sound on two engine frames in a row; a request identical to one made on the
// previous engine frame (same manager, event and variant) is answered with
// the handle of the voice the earlier request started, and no second voice
// starts. The same hooks keep the title voice from playing twice within three
// seconds (and stamp the time the title-reset patch reads), and log the boot
// sequence's and the water slide's sounds for diagnosis. F6 switches the
// de-duplication off and on while velra_native60_counter_scan is on. A third
// hook, on the emitter play call, only logs.
#include <array>
#include <mutex>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "slide_markers.h"
#include "title_stamps.h"
#include "velra_pch.h"

namespace velra::native60::sound_events {

namespace {

// Return address of the title sequence's call that plays the title voice.
constexpr uint32_t kTitleVoiceCall = 0x824C0E10;
constexpr int64_t kTitleVoiceWindowMs = 3'000;
constexpr uint32_t kNoEvent = 0xFFFFFFFF;
constexpr uint32_t kGuestPointerFloor = 0x40000000;

struct SoundRequestRecord {
  bool used = false;
  uint32_t manager = 0;
  uint32_t event = 0;
  uint32_t variant = 0;
  uint32_t handle = 0;
  uint64_t engine_frame = 0;
};

struct EmitterPlayRecord {
  bool used = false;
  uint32_t emitter = 0;
  uint32_t sound_a = 0;
  uint32_t sound_b = 0;
  uint64_t engine_frame = 0;
};

struct RequestTable {
  orun::HostMutex mutex;
  std::array<SoundRequestRecord, 64> slots{};
  uint32_t ring = 0;
};
struct EmitterTable {
  orun::HostMutex mutex;
  std::array<EmitterPlayRecord, 32> slots{};
  uint32_t ring = 0;
};
RequestTable& requests() {
  static RequestTable table;
  return table;
}
EmitterTable& emitters() {
  static EmitterTable table;
  return table;
}

bool g_dedupe_enabled = true;
bool g_f6_was_down = false;

// The log counters of one request hook.
struct SiteCounters {
  std::atomic<uint32_t> boot{0};
  std::atomic<uint32_t> events{0};
};
SiteCounters g_counters_826676A0;
SiteCounters g_counters_82666DA0;
std::atomic<uint32_t> g_emitter_lines{0};

void reset_state() {
  {
    RequestTable& t = requests();
    std::lock_guard lock(t.mutex);
    t.slots = {};
    t.ring = 0;
  }
  {
    EmitterTable& t = emitters();
    std::lock_guard lock(t.mutex);
    t.slots = {};
    t.ring = 0;
  }
  g_dedupe_enabled = true;
  g_f6_was_down = false;
  for (SiteCounters* c : {&g_counters_826676A0, &g_counters_82666DA0}) {
    c->boot.store(0);
    c->events.store(0);
  }
  g_emitter_lines.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

// Whether the current frame lies within two frames after a slide update.
bool NearSlideUpdate(uint64_t frame) {
  const uint64_t marker = slide_update_marker.load(std::memory_order_relaxed);
  return marker != ~uint64_t{0} && frame - marker < 3;
}
int SimFlag(uint64_t frame) {
  return slide_sim_frame.load(std::memory_order_relaxed) == frame ? 1 : 0;
}

// The saved return addresses of the three guest frames above the caller's:
// from the back chain at r1, each frame's return address lies 8 bytes below
// its back-chain value; a back chain below the guest pointer floor ends the
// walk.
std::array<uint32_t, 3> OuterReturnAddresses(const PPCContext& ctx, uint8_t* base) {
  std::array<uint32_t, 3> out{};
  uint32_t chain = guest::load_u32(base, static_cast<uint32_t>(ctx.r1));
  for (uint32_t& lr : out) {
    if (chain < kGuestPointerFloor) break;
    lr = guest::load_u32(base, chain - 8);
    chain = guest::load_u32(base, chain);
  }
  return out;
}

}  // namespace

// F6 flips the de-duplication on each new press, while the counter scan is on.
void PollKey() {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  const bool down = seam::KeyDown(seam::kKeyF6);
  if (down && !g_f6_was_down) {
    g_dedupe_enabled = !g_dedupe_enabled;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 sound event dedupe (F6): {}",
                  g_dedupe_enabled ? "ON" : "OFF");
  }
  g_f6_was_down = down;
}

// One play request through `body`: answered from the table, refused as a
// title-voice duplicate, or played and recorded. r3 = the voice handle.
void Request(PPCContext& ctx, uint8_t* base, const char* site, PPCFunc* body,
             SiteCounters& counters) {
  PollKey();
  const auto manager = static_cast<uint32_t>(ctx.r3);
  const auto event = static_cast<uint32_t>(ctx.r4);
  const auto variant = static_cast<uint32_t>(ctx.r5);
  const auto lr = static_cast<uint32_t>(ctx.lr);
  const uint64_t frame = EngineFrame();
  const double volume = ctx.f1;
  const bool tick_half = TickScaleIsHalf();

  bool repeat = false;
  uint32_t earlier = 0;
  {
    RequestTable& t = requests();
    std::lock_guard lock(t.mutex);
    for (const SoundRequestRecord& slot : t.slots) {
      if (slot.used && slot.manager == manager && slot.event == event && slot.variant == variant &&
          slot.engine_frame + 1 == frame) {
        repeat = true;
        earlier = slot.handle;
      }
    }
  }

  bool title_duplicate = false;
  if (lr == kTitleVoiceCall) {
    const int64_t now = seam::SteadyMilliseconds();
    const int64_t since = now - title_voice_ms.load();
    if (since < kTitleVoiceWindowMs) {
      title_duplicate = true;
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA title voice requested again {} ms after the first: skipped (event {})",
                    since, event);
    } else {
      title_voice_ms.exchange(now);
    }
  }

  bool skipped = true;
  if (repeat && tick_half && event != kNoEvent && g_dedupe_enabled) {
    ctx.r3 = earlier;
  } else if (title_duplicate) {
    ctx.r3 = repeat ? earlier : 0;
  } else {
    body(ctx, base);
    skipped = false;
    RequestTable& t = requests();
    std::lock_guard lock(t.mutex);
    SoundRequestRecord* target = nullptr;
    for (SoundRequestRecord& slot : t.slots) {
      if (slot.used && slot.manager == manager && slot.event == event && slot.variant == variant) {
        target = &slot;
        break;
      }
    }
    if (!target) target = &t.slots[t.ring++ % t.slots.size()];
    *target = {true, manager, event, variant, static_cast<uint32_t>(ctx.r3), frame};
  }

  const auto handle = static_cast<uint32_t>(ctx.r3);
  const bool dev = VELRA_FLAG(velra_native60_dev_keys);
  const bool scan = VELRA_FLAG(velra_native60_counter_scan);
  if ((dev || scan) && seam::SteadyMilliseconds() - last_movie_event_ms.load() <= 24'999 &&
      counters.boot.fetch_add(1) <= 399) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA boot sound {}: frame={} event={} variant={:X} vol={:.3g} repeat={} "
                  "skipped={} handle={:08X} lr={:08X}",
                  site, frame, event, variant, volume, repeat ? 1 : 0, skipped ? 1 : 0, handle, lr);
  }
  if (scan && (skipped || NearSlideUpdate(frame)) && counters.events.fetch_add(1) <= 5'999) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 sound event {}: frame={} sim={} event={} variant={:X} "
                  "vol={:.3g} repeat={} skipped={} handle={:08X} lr={:08X}",
                  site, frame, SimFlag(frame), event, variant, volume, repeat ? 1 : 0,
                  skipped ? 1 : 0, handle, lr);
  }
}

// The emitter play call's observation: repeats within one engine frame and,
// near a slide update, a line with the caller chain. It changes nothing.
void NoteEmitterPlay(const PPCContext& ctx, uint8_t* base) {
  const auto emitter = static_cast<uint32_t>(ctx.r3);
  uint32_t sound_a = 0, sound_b = 0;
  if (emitter >= kGuestPointerFloor) {
    const uint32_t descriptor = guest::load_u32(base, emitter + 176);
    if (descriptor >= kGuestPointerFloor) {
      sound_a = guest::load_u32(base, descriptor + 4);
      sound_b = guest::load_u32(base, descriptor + 8);
    }
  }
  const uint64_t frame = EngineFrame();
  bool repeat = false;
  {
    EmitterTable& t = emitters();
    std::lock_guard lock(t.mutex);
    for (const EmitterPlayRecord& slot : t.slots) {
      if (slot.used && slot.emitter == emitter && slot.sound_a == sound_a &&
          slot.sound_b == sound_b && slot.engine_frame + 1 == frame) {
        repeat = true;
      }
    }
    if (!repeat) {
      EmitterPlayRecord* target = nullptr;
      for (EmitterPlayRecord& slot : t.slots) {
        if (slot.used && slot.emitter == emitter) {
          target = &slot;
          break;
        }
      }
      if (!target) target = &t.slots[t.ring++ % t.slots.size()];
      *target = {true, emitter, sound_a, sound_b, frame};
    }
  }
  if (VELRA_FLAG(velra_native60_counter_scan) && (NearSlideUpdate(frame) || repeat) &&
      g_emitter_lines.fetch_add(1) <= 3'999) {
    const uint32_t handle = emitter >= kGuestPointerFloor ? guest::load_u32(base, emitter + 52) : 0;
    const auto outer = OuterReturnAddresses(ctx, base);
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 emitter play: frame={} sim={} emitter={:08X} sound={:X}/{:X} "
                  "handle={:08X} repeat={} skipped=0 lr={:08X} lr2={:08X} lr3={:08X} lr4={:08X}",
                  frame, SimFlag(frame), emitter, sound_a, sound_b, handle, repeat ? 1 : 0,
                  static_cast<uint32_t>(ctx.lr), outer[0], outer[1], outer[2]);
  }
}

}  // namespace velra::native60::sound_events

namespace se = velra::native60::sound_events;

// Play sound event r4 on manager r3 with volume f1 and the words r5, r6.
PPC_FUNC(sub_826676A0) {
  se::Request(ctx, base, "826676A0", &__imp__sub_826676A0, se::g_counters_826676A0);
}

// Play sound event r4 on manager r3 with volume f1 (the title voice's call).
PPC_FUNC(sub_82666DA0) {
  se::Request(ctx, base, "82666DA0", &__imp__sub_82666DA0, se::g_counters_82666DA0);
}

// Play the sound of emitter r3.
PPC_FUNC(sub_82668CC8) {
  se::NoteEmitterPlay(ctx, base);
  __imp__sub_82668CC8(ctx, base);
}
