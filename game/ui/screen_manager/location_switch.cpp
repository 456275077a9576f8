// Location switching of the vacation-mode screens: a location's assets live
// in one of the two entries of the asset group; a switch applies a location
// at once when its entry holds it, otherwise posts a request that the loader
// fiber serves, and the apply step sets the location up once its assets are
// present. The state lives at 0x834BC960; everything runs on the main guest
// thread.
#include <cstddef>

#include "guest.h"
#include "ui/screen_manager/scene_tracks.h"
#include "ui/screen_manager/screen_manager.h"
#include "render/render_helpers/render_helpers.h"
#include "scene/scene_timeline/track_requests.h"
#include "velra_pch.h"

namespace {

using guest::be;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

struct LocationSwitchState {
  uint8_t pad0[5];
  uint8_t slot;              // entry of the current location
  uint8_t request_slot;      // 255 = no request
  uint8_t location;          // current location code
  uint8_t request;           // requested location code, 255 = no request
  uint8_t switch_flag[2];    // per entry: a switch into it was asked for
  uint8_t keep_current;      // 1: re-applying the current location only flags a change
  be<uint32_t> after_apply;  // routine called after a location is applied, 0 none
};
static_assert(offsetof(LocationSwitchState, after_apply) == 12);

constexpr uint32_t kState = 0x834BC960;
constexpr uint8_t kNone = 255;
constexpr uint32_t kAfterApplyRoutine = 0x826B6AB8;

constexpr uint32_t kShownSlot = 0x833B745F;
constexpr uint32_t kLocationChanged = 0x833B8514;
constexpr uint32_t kShownSlotGate = 0x833B851B;  // 1: requests move the shown slot
constexpr uint32_t kSlotLocations = 0x833B851C;  // location code per entry
constexpr guest::Global<be<int32_t>> kGameMode{0x833B84C8};
constexpr uint32_t kOnlineLocation = 0x83975784;  // +20 word, +24 code, +25 entry
constexpr uint32_t kOnlineWord = kOnlineLocation + 20;
constexpr uint32_t kOnlineCode = kOnlineLocation + 24;
constexpr uint32_t kOnlineSlot = kOnlineLocation + 25;
constexpr uint32_t kSceneReset = 0x82E2DD28;
constexpr uint32_t kSceneRefresh = 0x82E2DD2C;
constexpr uint32_t kShownEntryWord = 0x82E2DDD4;
constexpr uint32_t kKeepRegistry = 0x833B4C68;  // 1: the scene registry is not reset
constexpr uint32_t kGroupRecords = 0x8394743C;  // 16 bytes per entry

constexpr uint32_t kPlayer = 0x839BC0F0;
constexpr uint32_t kLocationTrack = 6;
constexpr uint32_t kHeader = 0x82E2DD94;
constexpr uint32_t kHeaderWord = 0x82E2DDC8;
constexpr uint32_t kHeaderBase = 0x833B89A4;
constexpr uint32_t kLocationLists = 0x82E169F0;  // {word list, word count} per code 0-43
constexpr uint32_t kSharedList = 0x82E16B50;     // word list, word count
constexpr uint32_t kLastLocation = 43;

LocationSwitchState& state(uint8_t* base) { return guest::at<LocationSwitchState>(base, kState); }

int32_t ask(PPCContext& ctx, uint8_t* base, PPCFunc* f, uint32_t code) {
  ctx.r3 = code;
  f(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

void post_request(uint8_t* base, uint8_t code, int32_t slot) {
  if (slot < 0 || slot > 1) slot = 0;
  state(base).request = code;
  state(base).request_slot = static_cast<uint8_t>(slot);
  if (load_u8(base, kShownSlotGate) == 1) store_u8(base, kShownSlot, static_cast<uint8_t>(slot));
}

void reset_scene(PPCContext& ctx, uint8_t* base) {
  store_u32(base, kSceneReset, 1);
  if (load_u8(base, kKeepRegistry) != 1) sub_825C03E0(ctx, base);
}

void apply(PPCContext& ctx, uint8_t* base, uint8_t code, uint32_t slot) {
  ctx.r3 = code;
  ctx.r4 = slot;
  sub_8259BAF0(ctx, base);
}

void release_location_track(uint8_t* base) {
  velra::game::screens::release_scene_track(base, kLocationTrack);
}

// The group entry's record names the location: its loaded code once the
// entry is ready (state 255), else the code it is loading.
bool entry_names(const uint8_t* base, uint32_t slot, uint8_t code) {
  const uint32_t record = kGroupRecords + 16 * slot;
  return load_u8(base, record + (load_u8(base, record) == 255 ? 3 : 2)) == code;
}

}  // namespace

// Switch: r3 = location code, r4 = entry (signed byte, -1 = choose). Applies
// the location at once when its entry holds it (r3 = 0), else posts a load
// request into the chosen entry (r3 = 1).
PPC_FUNC_IMPL(__imp__sub_8259B8E8) {
  const auto code = static_cast<uint8_t>(ctx.r3);
  int32_t slot = static_cast<int8_t>(ctx.r4);
  state(base).after_apply = kAfterApplyRoutine;
  bool load;
  if (slot == -1) {
    const int32_t found = ask(ctx, base, sub_82671250, code);
    if (found >= 0) {
      slot = found;
      load = false;
    } else {
      const uint8_t current =
          state(base).slot != kNone ? state(base).slot : load_u8(base, kShownSlot);
      slot = 1 - current;
      load = true;
    }
  } else {
    if (kGameMode(base).get() == 4 && slot == 1 - load_u8(base, kOnlineSlot) &&
        load_u8(base, kOnlineCode) == code) {
      const int32_t other = ask(ctx, base, sub_826712A0, code);
      if (other == 1 - slot) slot = other;
    }
    load = ask(ctx, base, sub_82671250, code) != slot;
  }
  // Only entries 0 and 1 exist; the flag of another value is not stored.
  if (slot == 0 || slot == 1) state(base).switch_flag[slot] = 1;
  if (load) {
    post_request(base, code, slot);
    ctx.r3 = 1;
    return;
  }
  apply(ctx, base, code, static_cast<uint32_t>(slot));
  ctx.r3 = 0;
}

// Request: r3 = location code, r4 = entry. Clears the entry's switch flag and
// posts the request (an entry outside 0 and 1 becomes 0).
PPC_FUNC_IMPL(__imp__sub_8259BA60) {
  const auto slot = static_cast<int32_t>(r32(ctx.r4));
  if (slot == 0 || slot == 1) state(base).switch_flag[slot] = 0;
  post_request(base, static_cast<uint8_t>(ctx.r3), slot);
}

// Loader fiber: takes over the posted request, asks the asset group to load
// it into its entry unless that entry (or the other one) has it already, and
// applies it once present; a request replaced meanwhile is dropped. Waits one
// frame per pass; never returns.
PPC_FUNC_IMPL(__imp__sub_8259B730) {
  int32_t pending = -1;
  uint8_t code = kNone;
  for (;;) {
    LocationSwitchState& s = state(base);
    bool take = false;
    if (pending < 0) {
      take = s.request_slot != kNone;
    } else if (ask(ctx, base, sub_826712A0, code) != pending) {
      pending = -1;
      state(base).request_slot = kNone;
    } else if (ask(ctx, base, sub_82671250, code) == pending && state(base).request == code) {
      apply(ctx, base, code, static_cast<uint32_t>(pending));
      pending = -1;
    } else if (state(base).request != code) {
      take = true;
    }
    if (take) {
      LocationSwitchState& r = state(base);
      code = r.request;
      const int32_t slot = r.request_slot;
      pending = -1;
      if (ask(ctx, base, sub_826712A0, code) == (slot ^ 1)) {
        // The other entry holds or loads it: wait for that one instead.
        state(base).request_slot = kNone;
        pending = slot ^ 1;
      } else if (entry_names(base, static_cast<uint32_t>(slot), code)) {
        state(base).request_slot = kNone;
        pending = slot;
      } else {
        ctx.r3 = static_cast<uint32_t>(slot);
        ctx.r4 = code;
        ctx.r5 = 0;
        sub_82670E10(ctx, base);
        LocationSwitchState& t = state(base);
        if (t.slot == t.request_slot) t.slot = kNone;
        t.request_slot = kNone;
        pending = slot;
      }
    }
    velra::game::screens::wait_frame(ctx, base);
  }
}

// Apply: r3 = location code, r4 = entry. Clears the request; with the entry's
// switch flag set makes the location current, resets the scene unless the
// online block shows this very location, sets the location up and calls the
// after-apply routine.
PPC_FUNC_IMPL(__imp__sub_8259BAF0) {
  const auto code = static_cast<uint8_t>(ctx.r3);
  const uint32_t slot = r32(ctx.r4);
  LocationSwitchState& s = state(base);
  s.request = kNone;
  s.request_slot = kNone;
  if (slot > 1 || s.switch_flag[slot] == 0) return;
  if (s.location == code && s.keep_current == 1) {
    store_u8(base, kLocationChanged, 1);
    return;
  }
  s.location = code;
  s.slot = static_cast<uint8_t>(slot);
  store_u8(base, kShownSlot, static_cast<uint8_t>(slot));
  store_u8(base, kLocationChanged, 1);
  const bool online_shows = kGameMode(base).get() == 4 && load_u32(base, kOnlineWord) != 0 &&
                            load_u8(base, kOnlineSlot) == slot &&
                            load_u8(base, kOnlineCode) == code;
  if (!online_shows) reset_scene(ctx, base);
  ctx.r3 = code;
  ctx.r4 = 1;
  sub_8259BC28(ctx, base);
  const uint32_t after = state(base).after_apply.get();
  if (after != 0) {
    ctx.r3 = code;
    ctx.r4 = 1;
    guest::call_indirect(ctx, base, after);
  }
}

// Location set-up of the shown entry's location: a 1280 x 720 texture header
// placed at the page-aligned location memory, the location track (slot 6) of
// the scene-timeline player restarted with the location's value, and the
// front-end start routine. r3 and r4 are not read.
PPC_FUNC_IMPL(__imp__sub_8259BC28) {
  const uint32_t code = load_u8(base, kSlotLocations + load_u8(base, kShownSlot));
  store_u32(base, kHeaderWord, 0);
  release_location_track(base);

  guest::Frame frame(ctx, base, 0xB0);
  velra::game::render_helpers::describe_texture(ctx, base, frame.sp(), 1280, 720, 0, 0x18280186,
                                                kHeader);
  ctx.r3 = kHeader;
  ctx.r4 = (load_u32(base, kHeaderBase) + 0xFFF) & ~0xFFFu;
  sub_8286EE80(ctx, base);
  store_u32(base, kHeaderWord, kHeader);

  // The location's value: the first halfword of its list, or of the shared
  // list when the location has none; -1 for a code past the table.
  int32_t value = -1;
  if (code <= kLastLocation) {
    uint32_t list = load_u32(base, kLocationLists + 8 * code);
    auto count = static_cast<int32_t>(load_u32(base, kLocationLists + 8 * code + 4));
    if (count <= 0) {
      list = load_u32(base, kSharedList);
      count = static_cast<int32_t>(load_u32(base, kSharedList + 4));
    }
    if (count > 0) value = static_cast<int16_t>(guest::load_u16(base, list));
  }

  release_location_track(base);
  ctx.r3 = velra::game::screens::scene_track(base, kLocationTrack);
  ctx.r4 = kLocationTrack;
  sub_8241A770(ctx, base);
  auto& player = velra::game::screens::scene_player(base);
  if (player.currentSlot.get() == -1) player.currentSlot = static_cast<int32_t>(kLocationTrack);

  velra::game::scene_timeline::request_track_mode(ctx, base, kPlayer, kLocationTrack, 3,
                                                  frame.local(0x70),
                                                  {0, 1, 2, 0, 0, static_cast<uint32_t>(value)});
  sub_825BB430(ctx, base);
}

// r3 = 1 when no location request is pending, else 0.
PPC_FUNC_IMPL(__imp__sub_8259C0E0) { ctx.r3 = state(base).request == kNone ? 1 : 0; }

// Location change of the online block's location: looks its record up in
// asset group 5; the shown entry gets the scene reset, another the scene
// refresh, and both record it as the online block's and the shown entry.
// r3 = 1, or 0 when the group has no record.
PPC_FUNC_IMPL(__imp__sub_8259C010) {
  const int32_t r = ask(ctx, base, sub_82671588, load_u8(base, kOnlineCode));
  if (r == -1) {
    ctx.r3 = 0;
    return;
  }
  if (r == load_u8(base, kShownSlot))
    reset_scene(ctx, base);
  else
    store_u32(base, kSceneRefresh, 1);
  store_u8(base, kOnlineSlot, static_cast<uint8_t>(r));
  store_u32(base, kShownEntryWord, static_cast<uint32_t>(r));
  ctx.r3 = 1;
}
