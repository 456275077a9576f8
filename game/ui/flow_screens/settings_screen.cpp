// The settings screen: its enter and update routines, the top menu of nine
// entries and the flow between its pages (sound, music, display, the data
// reset and the pause after a switch to screen 7), and the shared steps the
// pages use. Runs in the screen manager's fiber.
#include "ui/flow_screens/settings_screen.h"

#include "core/engine/mt_random.h"
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace velra::game::screens {

using guest::r32;

namespace {

constexpr int kTopEntries = 9;
constexpr int kTopInPlace = 3;  // edits save byte +43 in place
constexpr int kTopSwitch = 4;   // switches to screen 7
constexpr int kTopSave = 5;     // asks the storage service to save
constexpr int kTopReset = 6;    // opens the data-reset dialogue
constexpr int kTopMoveOnly = 7;
constexpr uint8_t kSwitchScreen = 7;
constexpr int16_t kSavePause = 60;
constexpr int32_t kInPlaceLow = 13;
constexpr int16_t kInPlaceRange = 86;  // 13..99

constexpr uint32_t kRandom = 0x83C43AB0;
constexpr uint32_t kVoiceScale = 0x823EC7A0;
constexpr uint32_t kPlaylists = 0x838FB410;  // three 144-byte blocks
constexpr uint32_t kMusicSetValues = 0x82E5ED6C;
constexpr uint32_t kPictureSlots[] = {20, 21};
constexpr uint32_t kWindowSlot = 14;
constexpr int32_t kWindowFrames = 30;

bool leave_test(PPCContext& ctx, uint8_t* base, int16_t cursor, int count) {
  ctx.r3 = guest::sign_extend(cursor);
  ctx.r4 = static_cast<uint64_t>(count);
  sub_8258F728(ctx, base);
  return r32(ctx.r3) != 0;
}
void move_cursor(PPCContext& ctx, uint8_t* base, int page, int count) {
  ctx.r3 = flow_cursor(page);
  ctx.r4 = static_cast<uint64_t>(count);
  sub_8258F370(ctx, base);
}
void return_one_step(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1;
  sub_825A1428(ctx, base);
}

// Leaving the screen: the music fades out, the music test ends, the three
// playlists follow a changed music set, one history step back and the game
// state copied into the save data.
void leave_screen(PPCContext& ctx, uint8_t* base) {
  const uint32_t player = music_player(base);
  ctx.r3 = player;
  sub_82745140(ctx, base);
  guest::store_u32(base, player + kMusicTestFlag, 0);
  if (kMusicSetCurrent(base).get() != kMusicSetAtEntry(base).get()) {
    const uint32_t value =
        guest::load_u32(base, kMusicSetValues + 4u * save_byte(base, kSaveMusicSet));
    for (uint32_t i = 0; i < 3; ++i) {
      ctx.r3 = i;
      ctx.r4 = kPlaylists + 144 * i;
      ctx.r5 = value;
      sub_8265F368(ctx, base);
    }
  }
  return_one_step(ctx, base);
  sub_82410490(ctx, base);
}

// Left and right on entry 3 change save byte +43 between 13 and 99.
void edit_in_place(PPCContext& ctx, uint8_t* base) {
  const uint32_t save = settings_save(base);
  if (save == 0) return;  // nothing to edit without save data
  guest::Frame frame(ctx, base, 96);
  const uint32_t value = frame.local(80);
  guest::store_u16(base, value,
                   static_cast<uint16_t>(guest::load_u8(base, save + kSaveInPlace) - kInPlaceLow));
  ctx.r3 = value;
  ctx.r4 = static_cast<uint64_t>(kInPlaceRange);
  ctx.r5 = 0;
  sub_8258F4C8(ctx, base);
  guest::store_u8(
      base, save + kSaveInPlace,
      static_cast<uint8_t>(static_cast<int16_t>(guest::load_u16(base, value)) + kInPlaceLow));
}

uint32_t draw_voice_pick(PPCContext& ctx, uint8_t* base) {
  const uint32_t word = engine::draw_tempered_word(ctx, base, kRandom);
  const float value =
      static_cast<float>(static_cast<double>(word)) * guest::load_f32(base, kVoiceScale);
  return static_cast<uint32_t>(guest::to_s32(value));
}

// The top menu; false when the frame ends without the second panel refresh.
bool top_menu(PPCContext& ctx, uint8_t* base) {
  const int16_t c = cursor_of(base, 0);
  if (leave_test(ctx, base, c, kTopEntries)) {
    leave_screen(ctx, base);
    return true;
  }
  if (c == kTopInPlace) {
    move_cursor(ctx, base, 0, kTopEntries);
    edit_in_place(ctx, base);
    return true;
  }
  if (c == kTopMoveOnly) {
    move_cursor(ctx, base, 0, kTopEntries);
    return true;
  }
  ctx.r3 = 0;
  sub_8258F8D0(ctx, base);
  if (r32(ctx.r3) == 0) {
    move_cursor(ctx, base, 0, kTopEntries);
    return true;
  }
  switch (c) {
    case kTopSwitch: {
      auto& m = manager(base);
      if (m.history_mode.get() != 4) m.history_mode = 0;
      ctx.r3 = kSwitchScreen;
      sub_825A15D8(ctx, base);
      play_menu_sound(ctx, base, kSoundSettingsConfirm);
      kFlowPage(base) = 4;
      kFlowState(base) = kFlowAfterSwitch;
      return false;
    }
    case kTopReset:
      play_menu_sound(ctx, base, kSoundSettingsConfirm);
      set_cursor(base, 2, 1);
      kFlowPage(base) = 2;
      kFlowFrames(base) = 0;
      return true;
    case kTopSave:
      sub_82410778(ctx, base);
      if (kSettingsWait(base).get() == 0) {
        play_menu_sound(ctx, base, kSoundSettingsConfirm);
        kSettingsWait(base) = kSavePause;
      }
      return true;
    case 0:
    case 1:
    case 2:
    case 8: {
      if (c == 0) kVoicePick(base) = draw_voice_pick(ctx, base);
      const int page = kFlowPage(base).get() + 1;
      kFlowPage(base) = static_cast<int16_t>(page);
      set_cursor(base, page, 0);
      kFlowState(base) = static_cast<uint32_t>(c + 1);
      play_menu_sound(ctx, base, kSoundSettingsConfirm);
      return true;
    }
    default: return true;
  }
}

}  // namespace

void apply_sound_options(PPCContext& ctx, uint8_t* base) {
  const uint32_t save = settings_save(base);
  if (save == 0) return;
  ctx.r3 = guest::load_u8(base, save + kSaveVolume0);
  sub_82660398(ctx, base);
  ctx.r3 = guest::load_u8(base, save + kSaveVolume1);
  sub_826615F8(ctx, base);
  ctx.r3 = guest::load_u8(base, save + kSaveVolume2);
  sub_826619A8(ctx, base);
  ctx.r3 = guest::load_u32(base, kAudioObject);
  ctx.r4 = guest::load_u8(base, save + kSaveOutputMode);
  sub_8273B338(ctx, base);
}

void apply_display_values(PPCContext& ctx, uint8_t* base, float a, float b, float c) {
  ctx.f1 = a;
  ctx.f2 = c;
  ctx.f3 = b;
  sub_8258BEF8(ctx, base);
}

void load_picture_waiting(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t where = drawing_2d::slot_record(base, slot).content;
  ctx.r3 = slot;
  ctx.r4 = where;
  sub_824DB870(ctx, base);
  if (r32(ctx.r3) == 0) return;
  for (;;) {
    ctx.r3 = slot;
    ctx.r4 = where;
    sub_824DB928(ctx, base);
    if (r32(ctx.r3) != 0) return;
    wait_frame(ctx, base);
  }
}

void show_status(uint8_t* base, uint32_t state) {
  guest::store_u32(base, kStatusState, state);
  guest::store_u32(base, kStatusFloat, guest::load_u32(base, kStatusFloatValue));
  guest::store_u32(base, kStatusFrames, 15);
}

void play_sound_event(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = kSoundManager(base).get();
  ctx.r4 = event;
  ctx.f1 = guest::load_f32(base, kUnitVolume);
  sub_82666DA0(ctx, base);
}

}  // namespace velra::game::screens

using namespace velra::game::screens;

// Enter: r3 = the screen manager. The music choices are taken from the save
// data; a fresh entry (from screen 0) also starts on the top menu, resets the
// sound channel groups and loads the screen's two pictures, waiting for each.
// Window slot 14 opens over 30 frames. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82590D90) {
  sub_825A1A18(ctx, base);
  const auto set = static_cast<int16_t>(save_byte(base, kSaveMusicSet));
  kMusicSetCurrent(base) = set;
  kMusicSetShown(base) = set;
  kMusicSetAtEntry(base) = set;
  const auto track = static_cast<int16_t>(
      save_byte(base, kSaveCustomChosen) != 0 ? save_byte(base, kSaveCustomTrack) + 1 : 0);
  kCustomTrackCurrent(base) = track;
  kCustomTrackShown(base) = track;
  if (manager(base).previous == 0) {
    kFlowUser(base) = 0;
    kFlowPage(base) = 0;
    kFlowState(base) = 0;
    set_cursor(base, 0, 0);
    kFlowTrack(base) = 0;
    sub_824DC270(ctx, base);
    for (const uint32_t slot : kPictureSlots) load_picture_waiting(ctx, base, slot);
  }
  ctx.r3 = kWindowSlot;
  ctx.r4 = kWindowFrames;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  ctx.r3 = 1;
}

// Update, once a frame: the music panel refresh around the page of the
// moment. The save pause blocks the pages while the storage request runs.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82591298) {
  const uint64_t r3 = ctx.r3, r4 = ctx.r4;
  sub_82590910(ctx, base);
  if (kSettingsWait(base).get() != 0) {
    sub_82410778(ctx, base);
    kSettingsWait(base) = static_cast<int16_t>(kSettingsWait(base).get() - 1);
    ctx.r3 = 1;
    return;
  }
  const int16_t page = kFlowPage(base).get();
  if (page == 0) {
    if (!top_menu(ctx, base)) {
      ctx.r3 = 1;
      return;
    }
  } else {
    ctx.r3 = r3;
    ctx.r4 = r4;
    switch (kFlowState(base).get()) {
      case 0:
        if (page >= 2 && page <= 6) sub_82590458(ctx, base);
        break;
      case kFlowSoundPage: sub_8258FD10(ctx, base); break;
      case kFlowMusicPage: sub_8258FFF0(ctx, base); break;
      case kFlowDisplayPage: sub_825901E8(ctx, base); break;
      case kFlowAfterSwitch:
        if (leave_test(ctx, base, cursor_of(base, page), 0)) return_one_step(ctx, base);
        break;
      default: break;
    }
  }
  sub_82590910(ctx, base);
  ctx.r3 = 1;
}

// r3 = 1 while the flow state is one of 0-3, 10-15, 37 or 38.
PPC_FUNC_IMPL(__imp__sub_82590838) {
  const uint32_t state = kFlowState(base).get();
  const bool listed = state <= 3 || (state >= 10 && state <= 15) || state == 37 || state == 38;
  ctx.r3 = listed ? 1 : 0;
}
