// The title background: script fiber 4 shows the game's locations one after
// another behind the title screen (pick, load, switch the scene, play the
// location's camera track, move on) until its mode tells it to stop. Also
// the front-end's short notice items.
#include "core/game_flow/game_flow.h"
#include "ui/front_end/front_end_flow.h"
#include "ui/front_end/routine_calls.h"
#include "ui/front_end/script_thread.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::front_end;
using guest::r32;

namespace {

enum BackgroundState : uint8_t { kPick = 0, kWait = 1, kSwitch = 2, kShow = 3, kNext = 4 };

constexpr uint32_t kLocationCount = 4;
constexpr uint32_t kCounterLimit = 0x7FFFFFFF;
constexpr uint32_t kTimingBlock = 0x82E2DD10;
constexpr uint32_t kTrackPlayer = 0x839BC0F0;
constexpr uint32_t kCurrentTrack = 0x839BC4B8;
constexpr uint32_t kCurrentLocationEntry = 0x833B745F;
constexpr uint32_t kCameraEffectFlag = 0x82BDCF74;
constexpr uint32_t kTrackValueLists = 0x82E169F0;  // {u32 list, i32 count} per location
constexpr uint32_t kDefaultTrackValues = 0x82E16B50;

constexpr uint32_t kNoticeOwner = 0x833BC720;
constexpr uint32_t kNoticeItem = 0x833BC7AC;

uint32_t location_entry(uint32_t index) { return kBackgroundLocations + 4 * (index & 3); }
uint32_t cycle_index(const uint8_t* base) { return guest::load_u8(base, kBackgroundCycleIndex); }
bool event_mode_one(const uint8_t* base) { return guest::load_u32(base, kEventModeWord) == 1; }

void open_notice(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t frames) {
  if (guest::load_u8(base, kNoticeSuppressed) != 0) return;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t t = frame.local(0x50);
  guest::fill_guest(base, t, 0, 32);
  guest::store_u8(base, t + 1, 2);
  guest::store_u8(base, t + 3, 1);
  guest::store_u32(base, t + 4, 1);
  guest::store_u16(base, t + 8, static_cast<uint16_t>(frames));
  guest::store_u8(base, t + 16, static_cast<uint8_t>(kind));
  call_routine(ctx, base, sub_824DABF0, {kNoticeOwner, kNoticeItem, t, 0});
}

void request_location(PPCContext& ctx, uint8_t* base, uint32_t code) {
  call_routine(ctx, base, sub_82671308, {code, 30});
}

void start_fiber(PPCContext& ctx, uint8_t* base) {
  call_routine(ctx, base, sub_8258CD58, {kBackgroundFiber, kBackgroundFiberEntry});
}

}  // namespace

namespace velra::game::front_end {

void run_title_background_state(PPCContext& ctx, uint8_t* base) {
  auto bg = [&]() -> TitleBackground& { return title_background(base); };
  switch (bg().state) {
    case kPick: {
      // The first usable entry from the cycle index on; with filter bits that
      // no entry carries the pick is tried again next frame.
      const uint32_t filter = bg().filter_bits;
      uint32_t index = cycle_index(base);
      bool found = false;
      for (uint32_t n = 0; n < kLocationCount; ++n) {
        const uint32_t bits = guest::load_u8(base, location_entry(index) + 3);
        if ((bits & filter) == filter) {
          found = true;
          break;
        }
        index = (index + 1) & 3;
      }
      if (!found) return;
      guest::store_u8(base, kBackgroundCycleIndex, static_cast<uint8_t>(index));
      const uint32_t code = guest::load_u8(base, location_entry(index));
      bg().location = static_cast<uint8_t>(code);
      request_location(ctx, base, code);
      call_routine(ctx, base, sub_82670880, {code, 0});
      bg().state = kWait;
      return;
    }
    case kWait: {
      const int32_t entry =
          static_cast<int32_t>(call_routine(ctx, base, sub_82671250, {bg().location}));
      if (entry == -1) return;
      guest::store_u8(base, kCurrentLocationEntry, static_cast<uint8_t>(entry));
      bg().state = kSwitch;
      return;
    }
    case kSwitch: {
      const uint32_t index = cycle_index(base);
      const uint32_t entry = location_entry(index);
      if (event_mode_one(base)) call_routine(ctx, base, sub_824C1460, {18, 0});
      guest::store_u32(base, kTimingBlock + 24, 1);
      guest::store_u32(base, kTimingBlock + 200, guest::load_u8(base, entry + 1));
      if (script_thread(base, kLiveScriptThread).active == 0) {
        call_routine(ctx, base, sub_825C03E0);
      }
      call_routine(ctx, base, sub_825C9190);
      call_routine(ctx, base, sub_824C1958, {guest::load_u8(base, entry), 1});
      const uint32_t next = (index + 1) & 3;
      guest::store_u8(base, kBackgroundCycleIndex, static_cast<uint8_t>(next));
      guest::store_u8(base, kBackgroundFlagNote, guest::load_u8(base, entry + 2) != 0 ? 1 : 0);
      guest::store_u8(base, 0x833B74B1, 0);
      if (bg().mode > 1) request_location(ctx, base, guest::load_u8(base, location_entry(next)));
      bg().closing_shown = 0;
      bg().frames = 0;
      bg().marker = -1;
      bg().state = kShow;
      return;
    }
    case kShow: {
      if (bg().frames.get() == 0 && event_mode_one(base) &&
          call_routine(ctx, base, sub_824DA868) == 0 &&
          call_routine(ctx, base, sub_824DA790) != 0) {
        call_routine(ctx, base, sub_824C13D8);
        guest::store_u8(base, kCameraEffectFlag, guest::load_u8(base, kBackgroundFlagNote));
        call_routine(ctx, base, sub_82538048);
      }
      const uint32_t left = call_routine(ctx, base, sub_824195C8,
                                         {kTrackPlayer, guest::load_u32(base, kCurrentTrack)});
      bg().marker = static_cast<int32_t>(left);
      if (left == 30 && bg().mode > 0) {
        call_routine(ctx, base, sub_824C1460, {18, 30});
        bg().closing_shown = 1;
      }
      if (bg().frames.get() < kCounterLimit) bg().frames = bg().frames.get() + 1;
      if (left == 0) bg().state = kNext;
      return;
    }
    case kNext: {
      const int8_t mode = static_cast<int8_t>(bg().mode);
      if (mode > 0 && bg().closing_shown == 1) {
        if (mode < 100) bg().mode = static_cast<uint8_t>(mode - 1);
        bg().state = kPick;
        return;
      }
      call_routine(ctx, base, sub_824C1958, {bg().location, 1});
      bg().frames = 0;
      bg().marker = -1;
      bg().state = kShow;
      return;
    }
    default: return;
  }
}

}  // namespace velra::game::front_end

// Sets the background's mode to r3 (low byte); a background that is not
// running starts for a mode other than 0, with its filter bits cleared.
PPC_FUNC_IMPL(__imp__sub_824C14E8) {
  const uint8_t mode = static_cast<uint8_t>(r32(ctx.r3));
  auto& bg = title_background(base);
  bg.mode = mode;
  if (bg.running) return;
  bg.filter_bits = 0;
  if (mode == 0) return;
  bg.running = 1;
  bg.state = kPick;
  bg.closing_shown = 0;
  start_fiber(ctx, base);
}

// Starts (or restarts) the background replaying without end.
PPC_FUNC_IMPL(__imp__sub_824C1AD8) {
  auto& bg = title_background(base);
  bg.filter_bits = 0;
  bg.mode = 0xFF;
  if (bg.running) guest::store_u8(base, kScenePauseByte, 0);
  start_fiber(ctx, base);
  auto& b = title_background(base);
  b.running = 1;
  b.state = kPick;
  b.closing_shown = 0;
}

// Entry of fiber 4: one background state per frame until the mode is 0.
PPC_FUNC_IMPL(__imp__sub_824C1548) {
  {
    auto& bg = title_background(base);
    bg.running = 1;
    bg.state = kPick;
    bg.closing_shown = 0;
  }
  while (title_background(base).mode != 0) {
    flow::wait_one_frame(ctx, base, false);
    run_title_background_state(ctx, base);
  }
  title_background(base).running = 0;
  guest::store_u8(base, kScenePauseByte, 0);
  call_routine(ctx, base, sub_8258CDF8);
}

// Sets the scene up for location r3: the location's first camera track
// value (-1 for codes of 44 and above, the default list when the location
// has none) goes to the current track, and the scene registry is reset
// unless a scripted scene runs.
PPC_FUNC_IMPL(__imp__sub_824C1958) {
  const uint32_t code = r32(ctx.r3) & 0xFF;
  int32_t value = -1;
  if (code < 44) {
    uint32_t list = kTrackValueLists + 8 * code;
    if (static_cast<int32_t>(guest::load_u32(base, list + 4)) <= 0) list = kDefaultTrackValues;
    // The value is element 0 modulo the count: the list's first value, also
    // for a default list whose count is 0.
    value = static_cast<int16_t>(guest::load_u16(base, guest::load_u32(base, list)));
  }
  {
    guest::Frame frame(ctx, base, 0x90);
    const uint32_t block = frame.local(0x50);
    guest::fill_guest(base, block, 0, 48);
    guest::store_u32(base, block + 0, 1);
    guest::store_u32(base, block + 8, 2);
    guest::store_u32(base, block + 20, static_cast<uint32_t>(value));
    call_routine(ctx, base, sub_82418D10,
                 {kTrackPlayer, guest::load_u32(base, kCurrentTrack), 3, block});
  }
  guest::store_u32(base, kTrackPlayer + 984, 1);
  guest::store_u32(base, 0x82E2DD28, 1);
  if (script_thread(base, kLiveScriptThread).active != 1) call_routine(ctx, base, sub_825C03E0);
  guest::store_u8(base, 0x833B745D, 3);
  guest::store_u8(base, 0x833B8516, 0);
  guest::store_u8(base, character_state_address(0) + 10, 0);
  guest::store_u8(base, character_state_address(1) + 10, 0);
}

// Notice kind r3 for r5 frames (r4 is not read).
PPC_FUNC_IMPL(__imp__sub_824C1350) { open_notice(ctx, base, r32(ctx.r3), r32(ctx.r5)); }

// Notice 17 for 30 frames.
PPC_FUNC_IMPL(__imp__sub_824C13D8) { open_notice(ctx, base, 17, 30); }

// Notice 18 for r4 frames.
PPC_FUNC_IMPL(__imp__sub_824C1460) { open_notice(ctx, base, 18, r32(ctx.r4)); }
