// Entry of the vacation location screen: it rebuilds the location view for
// the current time slot (colours, the partner's relation, screen-state
// entry 0, the time-of-day frame, the pair icons, the scene asset and scene,
// the full-screen texture, the location sound), plays the event of the slot
// and screen, settles a time-slot change, picks the menu state and ends by
// the screen that was left. It runs on the game-flow fiber and gives the
// fiber up while it waits for the pair icons and the scene asset.
#include "render/render_helpers/render_helpers.h"
#include "ui/front_end/front_end_loaders.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/location_screen.h"
#include "vacation/vacation_records/vacation_scene_state.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kUnitVolume = 0x82063DE0;
constexpr uint32_t kPartnerRelation = 0x834A3AC7;
constexpr uint32_t kFrameCounter = 0x834A3250;
// The divisor side of the day frame: the count at +2 bounds the index that set_day_frame stores at
// +0.
constexpr uint32_t kDayFrame = 0x82C095D0;  // u16 current frame, u16 frame count
constexpr uint32_t kLayoutWord = 0x82BFC8C0;
constexpr uint32_t kLayoutSequence = 0x82AAE018;
constexpr uint32_t kAssetRecords = 0x8394743C;  // two 16-byte records
constexpr uint32_t kPlayer = 0x839BC0F0;        // +928 track slots, +968 current slot
constexpr uint32_t kTrackSize = 4144, kTrackActive = 3620, kTrackParameter = 4132;
constexpr uint32_t kSceneTable = 0x82AB0230;  // 8-byte rows: asset entry, scene word
constexpr uint32_t kLocationSounds = 0x82B82E58;
constexpr uint32_t kSceneActive = 0x82E2DD24, kSceneReset = 0x82E2DD28;
constexpr uint32_t kSceneRefresh = 0x82E2DD2C, kSceneSlot = 0x82E2DDD4, kViewMode = 0x82E2DDD8;
constexpr uint32_t kHeader = 0x82E2DD94, kHeaderWord = 0x82E2DDC8, kHeaderBase = 0x833B89A4;
constexpr uint32_t kShownSlot = 0x833B745F, kKeepRegistry = 0x833B4C68;
constexpr uint32_t kLoadRequest = 0x833B8514;
// The place is a signed byte, so its readers sign-extend it before passing it on as an argument.
constexpr uint32_t kPlace = kVisitState + 1;
constexpr uint32_t kDesignatedGirl = 0x82AA60DF;
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152-byte records
constexpr uint32_t kSlotBefore = 0x83983F37;
constexpr uint32_t kTextOwner = 0x833BC720, kTextItem = 0x833BC7C8, kTextTemplate = 0x833BC6C0;
// Written to pulse_value to mean that no pulse is held. Code that would start a rising pulse tests
// for it first, so a window marked this way stays still.
constexpr uint32_t kNoPulse = 255;
constexpr uint8_t kNightPlace = 11, kAppointmentPlace = 10;

// Narrows r3 to a signed 32-bit value, so a guest result of 0xFFFFFFFF compares equal to -1 in the
// slot lookups below.
int32_t call_r3(PPCContext& ctx, uint8_t* base, PPCFunc* f) {
  f(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// Gives the fiber up, so guest state may differ when it returns; loops around it must read their
// conditions again on each pass.
void wait_vacation_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_826CC548(ctx, base);
}

// The one-second fade item of the text layer.
void start_text_item(PPCContext& ctx, uint8_t* base) {
  // The template is one fixed guest buffer, so its fields are written again on each call before
  // its address is handed over.
  store_u8(base, kTextTemplate, 1);
  for (uint32_t k = 1; k < 4; ++k) store_u8(base, kTextTemplate + k, 0);
  store_u32(base, kTextTemplate + 4, 1);
  guest::store_u16(base, kTextTemplate + 8, 60);
  guest::store_u16(base, kTextTemplate + 10, 0);
  store_u8(base, kTextTemplate + 16, 3);
  store_u8(base, kTextTemplate + 17, 0);
  store_u32(base, kTextTemplate + 20, 0);
  ctx.r3 = kTextOwner;
  ctx.r4 = kTextItem;
  ctx.r5 = kTextTemplate;
  ctx.r6 = 0;
  sub_824DABF0(ctx, base);
}

void open_main_window(PPCContext& ctx, uint8_t* base) { sub_826C5A80(ctx, base); }

// The event is sign-extended because it can be -1, which must reach the callee as a full-width
// negative register.
void event_call(PPCContext& ctx, uint8_t* base, PPCFunc* f, int32_t event) {
  ctx.r3 = guest::sign_extend(event);
  ctx.r4 = 0;
  ctx.r5 = kMenuWindow;
  f(ctx, base);
}

// The word at +928 is a pointer to the track array, not the array itself, and is read again on
// each call. Slot 2, for example, lies 8288 bytes past that pointer.
uint32_t track_address(uint8_t* base, uint32_t slot) {
  return load_u32(base, kPlayer + 928) + kTrackSize * slot;
}

// Outside the night the player's current track (0-7) stops its parameter.
void release_current_track(uint8_t* base) {
  // The index is unsigned, so a current slot of -1 reads as 0xFFFFFFFF and is turned away by the
  // range test before a track address is formed from it. An inactive track is left untouched, and
  // time 3 is the night.
  if (time_of_day(base) == 3) return;
  const uint32_t current = load_u32(base, kPlayer + 968);
  if (current >= 8 || load_u32(base, track_address(base, current) + kTrackActive) == 0) return;
  store_u32(base, track_address(base, current) + kTrackParameter, 0xFFFFFFFFu);
}

// Group-5 entry of asset `id` is empty (its first halfword 0xFFFF).
bool group_entry_empty(PPCContext& ctx, uint8_t* base, uint32_t id) {
  // The callee returns the guest address of the entry, and the emptiness test reads the halfword
  // stored there.
  ctx.r3 = 5;
  ctx.r4 = id;
  ctx.r5 = 0;
  sub_8266FD80(ctx, base);
  return guest::load_u16(base, guest::r32(ctx.r3)) == 0xFFFF;
}

// The slot of the scene's asset, requested when no slot holds it.
int32_t scene_asset_slot(PPCContext& ctx, uint8_t* base) {
  // An id of 255 or an empty group entry counts as held, because there is no data to look for; the
  // slot lookup then decides alone. Otherwise the asset must be found in group 5 before its slot
  // is asked for.
  const uint32_t id = scene_state(base).scene_code;
  int32_t slot = -1;
  bool held = id == 255 || group_entry_empty(ctx, base, id);
  if (!held) {
    ctx.r3 = 5;
    ctx.r4 = id;
    held = call_r3(ctx, base, sub_826703A8) != -1;
  }
  if (held) {
    ctx.r3 = id;
    slot = call_r3(ctx, base, sub_826712A0);
  }
  // Reached both when the asset was not held and when it was held without a slot. The request goes
  // out first, and the slot is then looked up by the same id.
  if (slot == -1) {
    ctx.r3 = 255;
    ctx.r4 = id;
    ctx.r5 = 0;
    sub_82671488(ctx, base);
    ctx.r3 = id;
    slot = call_r3(ctx, base, sub_82671518);
  }
  return slot;
}

// Waits a frame at a time until the two-slot record of `slot` is loaded.
// Only the two records exist: another slot has nothing to wait for.
void wait_for_asset(PPCContext& ctx, uint8_t* base, int32_t slot) {
  // The result of scene_asset_slot comes straight here, so a -1 has to return before it is turned
  // into a record address.
  if (slot < 0 || slot > 1) return;
  const uint32_t record = kAssetRecords + 16 * static_cast<uint32_t>(slot);
  for (;;) {
    // The entry byte is read inside the loop because the record can change while the fiber is
    // given up.
    const uint32_t entry = load_u8(base, record + 2);
    bool ready = entry == 255 || group_entry_empty(ctx, base, entry);
    if (!ready) {
      ctx.r3 = 5;
      ctx.r4 = entry;
      ready = call_r3(ctx, base, sub_82670308) != -1;
    }
    // Three things must hold in the same pass: the entry is present or needs no data, byte +0 is
    // 255 and byte +3 is not 255. There is no time limit, so the screen entry stays here until
    // they do.
    if (ready && load_u8(base, record) == 255 && load_u8(base, record + 3) != 255) return;
    wait_vacation_frame(ctx, base);
  }
}

void write_colours(PPCContext& ctx, uint8_t* base) {
  // Row 0 starts highlighted and rows 1 to 3 normal.
  sub_824C5890(ctx, base);
  for (uint32_t k = 0; k < 4; ++k) set_colour_row(base, k, k == 0);
}

// Must run before the entry looks up and plays its event, since entry_event, follow_up_state and
// menu_state are set from there on and a later reset would wipe the state values. pulse_value,
// greeting2 and screen7_mode are left alone on purpose of their later tests, which read what the
// window held before.
void reset_menu_window(VacationMenuWindow& w) {
  w.menu_state = 1;
  w.follow_up_state = 1;
  w.previous_state = 0;
  w.visit_kind = 0;
  w.others_at_place = 0;
  w.greeting1 = 0;
  w.state_frames = 0;
  w.word56 = 0;
  w.visit_girls[0] = kNoGirl;
  w.visit_girls[1] = kNoGirl;
  w.visit_girls[2] = 0;
  w.visit_girls[3] = 0;
  w.partner_speaks = 0;
  w.partner_spoke = 0;
  w.leave = 0;
}

// The current partner's relation towards the current girl, for the meter.
void set_partner_relation(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  // Stays 0 when there is no valid girl or her profile names no valid partner. The girl is
  // range-checked first because she indexes the profiles. The profile's partner only decides
  // whether there is a relation; the value itself is read from the current partner towards the
  // girl.
  uint8_t value = 0;
  if (girl < kGirls && profile(base, girl).partner < kGirls) {
    const uint32_t partner = current_partner(ctx, base);
    value = static_cast<uint8_t>(relation_value(ctx, base, partner, girl));
  }
  store_u8(base, kPartnerRelation, value);
  // The callee gets the address of the byte, not its value, so the store has to come first.
  ctx.r3 = kPartnerRelation;
  sub_826BF6F8(ctx, base);
}

// Screen-state entry 0 idle: state, previous state and queue 2, counters
// cleared.
void reset_screen_entry(uint8_t* base) {
  auto& e = screens::screen_state_entry(base, 0);
  screens::clear_screen_state_counters(e);
  e.state = 2;
  e.previous = 2;
  for (auto& q : e.queue) q = 2;
}

void set_day_frame(uint8_t* base) {
  // Times 0 to 3 give frames 0 to 3 on an even frame counter and 4 to 7 on an odd one. Time 2 with
  // an odd counter gives 6; with a frame count of 4 that is cut to 3. A count of 0 makes the last
  // frame -1, which is why the clamp to 0 comes after the upper one.
  int32_t frame =
      static_cast<int32_t>(time_of_day(base)) + ((load_u32(base, kFrameCounter) & 1) ? 4 : 0);
  const int32_t last = static_cast<int32_t>(guest::load_u16(base, kDayFrame + 2)) - 1;
  if (frame > last) frame = last;
  if (frame < 0) frame = 0;
  guest::store_u16(base, kDayFrame, static_cast<uint16_t>(frame));
}

// The scene of the ambient row on timeline track 0, and the scene reset
// when the loaded location is the scene's asset.
void start_scene(PPCContext& ctx, uint8_t* base, int32_t slot) {
  // The ambient value picks an 8-byte row and the word at +4 is the track's value: ambient 3 reads
  // offset 28 of the table.
  request_scene_track(ctx, base, 0, 0,
                      load_u32(base, kSceneTable + 8 * scene_state(base).ambient.get() + 4));
  store_u32(base, kViewMode, time_of_day(base));
  // The shown slot is a byte, so the slot is narrowed before the comparison. A match asks for a
  // reset, and also runs sub_825C03E0 unless the keep flag is 1; a different slot only asks for a
  // refresh.
  if (load_u8(base, kShownSlot) == static_cast<uint8_t>(slot)) {
    store_u32(base, kSceneReset, 1);
    if (load_u8(base, kKeepRegistry) != 1) sub_825C03E0(ctx, base);
  } else {
    store_u32(base, kSceneRefresh, 1);
  }
}

void place_full_screen_texture(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0xB0);
  render_helpers::describe_texture(ctx, base, frame.sp(), 1280, 720, 0, 0x18280186, kHeader);
  store_u32(base, kHeaderWord, kHeader);
  ctx.r3 = kHeader;
  // Rounds the base up to the next 4096-byte boundary: 0x1234 becomes 0x2000, while 0x2000 stays
  // as it is.
  ctx.r4 = (load_u32(base, kHeaderBase) + 0xFFF) & ~0xFFFu;
  sub_8286EE80(ctx, base);
}

void play_location_sound(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = screens::kSoundManager(base);
  // The sound is chosen by the scene code, one 4-byte word per code, so the scene state must
  // already describe the current scene.
  ctx.r4 = load_u32(base, kLocationSounds + 4 * scene_state(base).scene_code);
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kUnitVolume);
  sub_82666DA0(ctx, base);
}

// The slot's event: returns the event the rest of the entry works with.
int32_t play_slot_event(PPCContext& ctx, uint8_t* base, int32_t event, int32_t left) {
  // The first branch holds back the slot's own event, even a valid one, when the player comes from
  // screen 4 or from screen 7 in mode 4 or 5. The caller still gets that event number back unless
  // the pending event replaces it with 11.
  VacationMenuWindow& w = menu_window(base);
  if (event == -1 || left == 4 || (left == 7 && (w.screen7_mode == 4 || w.screen7_mode == 5))) {
    // The pending event plays once: its flag is cleared between the two calls, so a later entry
    // does not repeat it. The follow-up state of 7 is set last, after both calls have run.
    if (scene_state(base).pending_event == 1) {
      event_call(ctx, base, sub_826D64C0, 11);
      scene_state(base).pending_event = 0;
      event_call(ctx, base, sub_826D6A70, 11);
      start_text_item(ctx, base);
      menu_window(base).follow_up_state = 7;
      return 11;
    }
  } else if (event == 0 || event == 1 || event >= 9) {
    event_call(ctx, base, sub_826D64C0, event);
    event_call(ctx, base, sub_826D6A70, event);
  } else if (event >= 2 && event <= 7) {
    // Events 2 to 7 go straight to menu state 6 and skip sub_826D64C0. The old pulse_value is
    // tested before it is overwritten with 255, so a window already marked that way gets no new
    // pulse.
    change_menu_state(ctx, base, 6, 0);
    if (menu_window(base).pulse_value != kNoPulse) start_rising_pulse(menu_window(base));
    menu_window(base).pulse_value = kNoPulse;
    event_call(ctx, base, sub_826D6A70, event);
  } else if (event == 8) {
    event_call(ctx, base, sub_826D64C0, 8);
    menu_window(base).follow_up_state = 6;
    event_call(ctx, base, sub_826D6A70, 8);
  }
  return event;
}

bool entry_test(PPCContext& ctx, uint8_t* base) { return call_r3(ctx, base, sub_826CC6A8) != 0; }

}  // namespace

void velra::game::vacation::request_place_scene(PPCContext& ctx, uint8_t* base) {
  // The place's scene code comes back in r3 and goes directly into the location request, so the
  // place byte has to be settled before this is called.
  ctx.r3 = guest::sign_extend(static_cast<int8_t>(load_u8(base, kPlace)));
  ctx.r4 = time_of_day(base);
  ctx.r5 = 255;
  sub_826B8978(ctx, base);
  request_location_scene(ctx, base, guest::r32(ctx.r3));
}

void velra::game::vacation::start_fiber(PPCContext& ctx, uint8_t* base, uint32_t slot,
                                        uint32_t entry) {
  ctx.r3 = slot;
  ctx.r4 = entry;
  sub_8258CD58(ctx, base);
}

void velra::game::vacation::request_scene_track(PPCContext& ctx, uint8_t* base, uint32_t slot,
                                                uint32_t first, uint32_t value) {
  // The block is built on the guest stack because the callee takes a guest address. It lasts only
  // as long as this frame.
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t block = frame.local(0x50);
  guest::fill_guest(base, block, 0, 48);
  store_u32(base, block + 0, first);
  store_u32(base, block + 4, 1);
  store_u32(base, block + 8, 2);
  store_u32(base, block + 20, value);
  ctx.r3 = kPlayer;
  ctx.r4 = slot;
  ctx.r5 = 3;
  ctx.r6 = block;
  sub_82418D10(ctx, base);
}

void velra::game::vacation::show_pair_icons(PPCContext& ctx, uint8_t* base) {
  // The first call fills the level block and the second applies it. The poll comes before the
  // wait, so icons that are ready at once cost no frame.
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t levels = frame.local(0x50);
  ctx.r3 = levels;
  sub_826E47E0(ctx, base);
  ctx.r3 = levels;
  sub_824C24F8(ctx, base);
  while (call_r3(ctx, base, front_end::poll_slot_group_for_wait) == 0)
    wait_vacation_frame(ctx, base);
}

// Location screen entry: r3 = ScreenManager, r4 = the screen's parameter
// record (the visit record). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D1D98) {
  // Both arguments and the left screen are saved first, because the calls below reuse r3 and r4
  // and the switch at the end still needs the screen.
  const uint32_t manager = guest::r32(ctx.r3), params = guest::r32(ctx.r4);
  const int32_t left = left_screen(base);
  write_colours(ctx, base);
  ctx.r3 = 3;
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = guest::sign_extend(-2);
  sub_826CF340(ctx, base);

  const int32_t slot_now = items::kTimeSlot(base);
  // A negative time slot counts as 0 wherever the clamped value is used, while the event lookup
  // takes the raw one.
  const int32_t slot_clamped = slot_now < 0 ? 0 : slot_now;
  const uint32_t girl = items::current_girl(base);
  store_u8(base, params + 72, static_cast<uint8_t>(girl));
  reset_menu_window(menu_window(base));
  set_partner_relation(ctx, base, girl);
  reset_screen_entry(base);

  ctx.r3 = guest::sign_extend(slot_now);
  ctx.r4 = load_u8(base, kCurrentScreen);
  int32_t event = call_r3(ctx, base, sub_826CC098);
  menu_window(base).entry_event = static_cast<uint32_t>(event);
  set_day_frame(base);

  ctx.r3 = manager;
  ctx.r4 = load_u32(base, kLayoutWord);
  ctx.r5 = kSceneState;
  ctx.r6 = kLayoutSequence;
  ctx.r7 = 6;
  sub_8259BE58(ctx, base);
  show_pair_icons(ctx, base);
  if (left == -1) sub_826CEB08(ctx, base);

  const int32_t slot = scene_asset_slot(ctx, base);
  wait_for_asset(ctx, base, slot);
  // Coming from screens 0, 3 and 4 the scene track is not requested again. The asset wait above
  // still runs for them.
  if (left != 0 && left != 3 && left != 4) start_scene(ctx, base, slot);
  if (left == -1) wait_vacation_frame(ctx, base);

  VacationSceneState& scene = scene_state(base);
  scene.scene_active = 1;
  store_u32(base, kSceneActive, 1);
  scene.asset_slot = static_cast<uint8_t>(slot);
  store_u32(base, kSceneSlot, static_cast<uint32_t>(slot));
  // Track 0 becomes the player's current track only if it is active; otherwise the old choice
  // stands.
  if (load_u32(base, track_address(base, 0) + kTrackActive) != 0) store_u32(base, kPlayer + 968, 0);
  // A slot found for the ambient row's asset entry replaces the one in the scene state only; the
  // word at kSceneSlot keeps the slot that was waited for.
  ctx.r3 = load_u8(base, kSceneTable + 8 * scene_state(base).ambient.get());
  if (const int32_t reserved = call_r3(ctx, base, sub_82671588); reserved != -1)
    scene_state(base).asset_slot = static_cast<uint8_t>(reserved);

  place_full_screen_texture(ctx, base);
  ctx.r3 = 0;
  sub_824F02D8(ctx, base);
  sub_826E3ED8(ctx, base);
  ctx.r3 = 1;
  sub_8259FCA8(ctx, base);
  play_location_sound(ctx, base);

  // The returned event can differ from the one looked up, as a pending event turns it into 11. The
  // tests below use the new value, while entry_event keeps the old one.
  event = play_slot_event(ctx, base, event, left);

  // The time slot seen at the last entry, and whether it moved on.
  bool changed;
  // Coming back from another screen, the slot is compared with the one saved in the visit record:
  // 2 saved and 3 now means changed. With no left screen or screen 0 the reference is kSlotBefore,
  // read as a signed byte and compared with the raw slot, so -1 matches a stored 0xFF.
  if (left != -1 && left != 0) {
    changed = load_u8(base, params) != static_cast<uint32_t>(slot_clamped);
    store_u8(base, params, static_cast<uint8_t>(slot_clamped));
  } else {
    changed = slot_now != static_cast<int8_t>(load_u8(base, kSlotBefore));
    store_u8(base, params, static_cast<uint8_t>(slot_now));
  }
  const uint32_t time = time_of_day(base);
  const bool new_day = changed && time == 0;
  if (new_day) {
    // The current girl keeps her pending_second when a new day starts; the other girls lose
    // theirs.
    const uint32_t current = items::current_girl(base);
    for (uint32_t g = 0; g < kGirls; ++g)
      if (g != current) profile(base, g).pending_second = 0;
  }
  VacationVisitState& visit = guest::at<VacationVisitState>(base, params);
  // The appointment test only reads the time slot and the profiles: one
  // answer serves the place and the re-entry from screen 5.
  const bool appointment = entry_test(ctx, base);
  // The cursor's old place is copied to shown_place before the cursor is moved, or it would be
  // lost. Already being at place 10 skips the block, so shown_place is not overwritten with 10.
  if (changed && appointment && visit.place != kAppointmentPlace) {
    visit.shown_place = visit.cursor_place.get();
    menu_window(base).chosen_place = kAppointmentPlace;
    visit.place = kAppointmentPlace;
    visit.cursor_place = kAppointmentPlace;
  }
  // The reverse move: without an appointment, place 10 cannot stay selected and falls back to 11.
  // This does not depend on a slot change and leaves shown_place alone.
  if (!appointment && visit.place == kAppointmentPlace) {
    menu_window(base).chosen_place = kNightPlace;
    visit.place = kNightPlace;
    visit.cursor_place = kNightPlace;
  }

  if (left == 5 && !appointment && !new_day) {
    start_text_item(ctx, base);
    release_current_track(base);
    for (uint32_t k = 0; k < 4; ++k) store_u8(base, kCharacterStates + 152 * k + 10, 0);
  }
  // Runs after the appointment rules because the scene request reads the place they may have
  // changed. It also does the scene and window work for these three screens, which is why their
  // cases in the switch below do not repeat it.
  if (left == 5 || left == 7 || left == 16) {
    store_u8(base, kDesignatedGirl, kNoGirl);
    sub_826B6780(ctx, base);
    request_place_scene(ctx, base);
    open_main_window(ctx, base);
  }

  // The menu state to start in.
  bool state_changed = false;
  // The re-entry flag is used up here and takes priority over a slot change, so the greeting test
  // is skipped on that entry.
  if (scene_state(base).reentry != 0) {
    scene_state(base).reentry = 0;
    change_menu_state(ctx, base, 6, 0);
    state_changed = true;
  } else if (changed && (event == -1 || event == 14)) {
    ctx.r3 = kMessageBuffer;
    ctx.r4 = 0;
    if (call_r3(ctx, base, sub_826CC268) != 0) {
      menu_window(base).greeting1 = 1;
      state_changed = true;
    }
    // At times 1 and 2, on a return with greeting2 still 0, the menu state changes only if a
    // greeting was found. Every other combination in this branch starts in state 5.
    if ((time == 1 || time == 2) && left != -1 && menu_window(base).greeting2 == 0) {
      if (menu_window(base).greeting1 != 0) change_menu_state(ctx, base, 6, 0);
    } else {
      change_menu_state(ctx, base, 5, 0);
      state_changed = true;
    }
  } else if (event == -1 && left == -1 && !changed) {
    if (time == 3) {
      change_menu_state(ctx, base, 5, 0);
    } else {
      // The speaker is fetched before the argument registers are loaded, since current_girl works
      // on the same context.
      const uint32_t speaker = current_girl(ctx, base);
      ctx.r3 = kMenuWindow;
      ctx.r4 = 1;
      ctx.r5 = 164;
      ctx.r6 = speaker;
      sub_826D6450(ctx, base);
    }
    state_changed = true;
  }
  // For event 7 this replaces the 255 that play_slot_event has just stored. Events 2 to 6 keep
  // that 255 unless the menu state was changed above.
  if (state_changed || event == 7 || event == 8) menu_window(base).pulse_value = 0;

  switch (left) {
    case -1: {
      sub_826E3ED8(ctx, base);
      // On a first entry the place is derived from the event and the clamped slot, and overrides
      // what the appointment rules stored. All three place fields get the same value, and they are
      // set before the scene request that reads the place.
      ctx.r3 = guest::sign_extend(event);
      ctx.r4 = static_cast<uint32_t>(slot_clamped);
      sub_826CC110(ctx, base);
      const auto place = static_cast<uint8_t>(ctx.r3);
      visit.cursor_frames = 0;
      visit.place = static_cast<int8_t>(place);
      visit.cursor_place = place;
      visit.shown_place = place;
      start_fiber(ctx, base, 5, kSceneFiber);
      start_fiber(ctx, base, 12, kPulseFiber);
      request_place_scene(ctx, base);
      // The scene code is asked for again because r3 now holds the location switch's result. If it
      // differs from the scene code in the scene state, a load and a scene reset are requested.
      ctx.r3 = guest::sign_extend(static_cast<int8_t>(load_u8(base, kPlace)));
      ctx.r4 = time;
      ctx.r5 = 255;
      sub_826B8978(ctx, base);
      if (guest::r32(ctx.r3) != scene_state(base).scene_code) {
        store_u8(base, kShownSlot, static_cast<uint8_t>(slot));
        store_u8(base, kLoadRequest, 1);
        store_u32(base, kSceneReset, 1);
        if (load_u8(base, kKeepRegistry) != 1) sub_825C03E0(ctx, base);
      }
      open_main_window(ctx, base);
      break;
    }
    case 0: {
      // Screen 0 requests no scene and opens no window here; the menu goes to state 13 with its
      // pulse and second opacity at 0.
      change_menu_state(ctx, base, 13, 0);
      VacationMenuWindow& w = menu_window(base);
      w.pulse_value = 0;
      w.opacity2 = 0;
      w.opacity2_end = 0;
      break;
    }
    case 2:
    case 11:
    case 23:
      request_place_scene(ctx, base);
      open_main_window(ctx, base);
      // The window pulses only to mark a slot change, and not when pulse_value says there is no
      // pulse.
      if (changed && menu_window(base).pulse_value != kNoPulse)
        start_rising_pulse(menu_window(base));
      break;
    case 3:
    case 9:
      // With the slot unchanged, the scene is not requested again. The menu sound is left out when
      // event 11 has played.
      if (!changed) {
        sub_826C5BD0(ctx, base);
        screens::wait_frame(ctx, base);
        if (event != 11) {
          ctx.r3 = screens::kSoundManager(base);
          ctx.r4 = load_u32(base, screens::kMenuSoundTable(base).get() + 132);
          ctx.r6 = 1;
          ctx.r7 = guest::sign_extend(-1);
          ctx.f1 = guest::load_f32(base, kUnitVolume);
          sub_82666EB0(ctx, base);
        }
      } else {
        // A slot change needs the new scene and an opened window, and then passes the event to
        // sub_826D6A70 a second time, after play_slot_event.
        start_text_item(ctx, base);
        request_place_scene(ctx, base);
        open_main_window(ctx, base);
        event_call(ctx, base, sub_826D6A70, event);
      }
      break;
    case 4:
      start_fiber(ctx, base, 5, kSceneFiber);
      start_fiber(ctx, base, 12, kPulseFiber);
      request_place_scene(ctx, base);
      // Comes after the general pulse reset above, so 255 wins for screen 4 even when the menu
      // state changed.
      menu_window(base).pulse_value = kNoPulse;
      open_main_window(ctx, base);
      break;
    case 5:
    case 24: release_current_track(base); break;
    case 7:
    case 16: break;
    default:
      request_place_scene(ctx, base);
      open_main_window(ctx, base);
      break;
  }
  // The calls above leave their own results in r3, so the return value is set last.
  ctx.r3 = 1;
}
