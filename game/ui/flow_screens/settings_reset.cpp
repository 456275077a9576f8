// The data-reset dialogue of the settings screen (pages 2 to 6): an opening
// page of five frames, two yes/no pages that start on no, the reset to a new
// game, a page that waits for the save to finish (a refused save closes it at
// once, without the fade-out of a finished one) and a closing page of five
// frames.
#include "orun/logging.h"
#include "ui/flow_screens/settings_screen.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::r32;

constexpr int16_t kOpening = 2, kAskFirst = 3, kAskSecond = 4, kSaving = 5, kClosing = 6;
constexpr uint32_t kPageFrames = 4;  // value before the step that turns the page
constexpr uint32_t kSaveStarted = 0x83DC8A7C;
constexpr uint32_t kStorageBusy0 = 0x832BD5D0;
constexpr uint32_t kStorageBusy1 = 0x832BD5B8;
constexpr uint32_t kStorageUser = 0x83983C64;
constexpr uint32_t kRequestRing = 0x839BB5D0;
constexpr uint32_t kSaveRequest = 0x200;
constexpr uint32_t kUserRecords = 0x8398A588;
constexpr uint32_t kUserRecordSize = 50192;
constexpr uint32_t kUserTimeStamp = 50184;
constexpr uint32_t kUserDataLoaded = 50188;
constexpr uint32_t kGameState = 0x83986D98;
constexpr uint32_t kSecondBlock = 0x83977EA8;
constexpr uint32_t kSecondBlockSave = 40128;
constexpr uint32_t kSecondBlockSize = 9976;
constexpr uint32_t kResetEvent = 4769;

// Sets the save data up afresh and makes the game use it: new-game state,
// default music and sound manager state, the user's time stamp, the sound
// options, the display values and the music set.
void reset_data(PPCContext& ctx, uint8_t* base) {
  const uint32_t save = settings_save(base);
  ctx.r3 = save;
  sub_824101B0(ctx, base);
  if (save != 0) guest::copy_guest(base, kSecondBlock, save + kSecondBlockSave, kSecondBlockSize);
  ctx.r3 = kGameState;
  sub_826ED030(ctx, base);
  sub_82410520(ctx, base);
  sub_8265F988(ctx, base);
  sub_82782080(ctx, base);
  const uint32_t stamp = r32(ctx.r3);
  guest::store_u32(
      base, kUserRecords + kUserTimeStamp + kUserRecordSize * guest::load_u32(base, kStorageUser),
      stamp);
  apply_sound_options(ctx, base);
  kFlowTrack(base) = 0;
  apply_display_values(
      ctx, base,
      static_cast<float>(save_byte(base, kSaveDisplayA)) * guest::load_f32(base, kDisplayStepA),
      static_cast<float>(save_byte(base, kSaveDisplayB)) * guest::load_f32(base, kDisplayStepB),
      static_cast<float>(save_byte(base, kSaveDisplayC)) * guest::load_f32(base, kResetStepC));
  kMusicSetCurrent(base) = static_cast<int16_t>(save_byte(base, kSaveMusicSet));
  play_menu_sound(ctx, base, kSoundSettingsConfirm);
  play_sound_event(ctx, base, kResetEvent);
  kFlowPage(base) = kSaving;
  sub_82590910(ctx, base);
  guest::store_u32(base, kStatusCleared, 0);
  show_status(base, 1);
}

void ask(PPCContext& ctx, uint8_t* base, int16_t page) {
  ctx.r3 = flow_cursor(page);
  ctx.r4 = 2;
  ctx.r5 = 1;
  sub_8258F4C8(ctx, base);
  const int16_t cursor = cursor_of(base, page);
  ctx.r3 = guest::sign_extend(cursor);
  ctx.r4 = 2;
  sub_8258F728(ctx, base);
  if (r32(ctx.r3) != 0) {
    set_cursor(base, kClosing, cursor);
    kFlowPage(base) = kClosing;
    return;
  }
  sub_8258FB10(ctx, base);
  if (r32(ctx.r3) == 0) return;
  if (page == kAskFirst) {
    set_cursor(base, kAskSecond, 1);
    kFlowPage(base) = kAskSecond;
    play_menu_sound(ctx, base, kSoundSettingsConfirm);
  } else {
    reset_data(ctx, base);
  }
}

void saving(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u8(base, kSaveStarted) == 0) {
    // The save request refuses a user whose slot holds no save data (no
    // storage was chosen, or it is gone): nothing is saved then, and the page
    // closes without the fade-out of a save that finished.
    const uint32_t user = guest::load_u32(base, kStorageUser);
    const bool refused =
        guest::load_u8(base, kUserRecords + kUserRecordSize * user + kUserDataLoaded) == 0;
    sub_82410490(ctx, base);
    if (refused) {
      ORUN_LOG_WARN(orun::GetCategoryLogger("save"),
                    "data reset: player {} has no save data on a device; the reset data is "
                    "not saved",
                    user + 1);
      kFlowPage(base) = kClosing;
      guest::store_u32(base, kStatusState, 0);
      return;
    }
    ctx.r3 = kRequestRing;
    ctx.r4 = guest::load_u32(base, kStorageUser) | kSaveRequest;
    sub_82415DA8(ctx, base);
    guest::store_u8(base, kSaveStarted, 1);
    return;
  }
  if (guest::load_u32(base, kStorageBusy0) == 0 && guest::load_u32(base, kStorageBusy1) == 0) {
    kFlowPage(base) = kClosing;
    show_status(base, 3);
    guest::store_u8(base, kSaveStarted, 0);
  }
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Data-reset dialogue, one frame of the page `FlowPage` (2 to 6). Only
// button 0x0010 accepts yes; no or cancel close the dialogue at once.
PPC_FUNC_IMPL(__imp__sub_82590458) {
  switch (kFlowPage(base).get()) {
    case kOpening: {
      const uint32_t frames = kFlowFrames(base).get();
      kFlowFrames(base) = frames + 1;
      if (frames == kPageFrames) {
        kFlowPage(base) = kAskFirst;
        set_cursor(base, kAskFirst, 1);
      }
      break;
    }
    case kAskFirst:
    case kAskSecond: ask(ctx, base, kFlowPage(base).get()); break;
    case kSaving: saving(ctx, base); break;
    case kClosing: {
      const uint32_t frames = kFlowFrames(base).get();
      kFlowFrames(base) = frames - 1;
      if (frames == 1) kFlowPage(base) = 0;
      break;
    }
    default: break;
  }
}
