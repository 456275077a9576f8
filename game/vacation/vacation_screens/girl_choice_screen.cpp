// The girl choice screen of the scene playlist screens: nine positions, one
// girl each; the player moves the cursor, opens the playlist editor for the
// girl under it, or plays her stored playlist at once through the scene
// playlist at 0x82E54084. All state lives in the SceneScreenBlock; the screen
// runs once a frame on the fiber of the task that drives the screen manager.
#include <algorithm>
#include <utility>

#include "ui/drawing_2d/resource_slots.h"
#include "ui/front_end/routine_calls.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_screens/scene_playlist.h"
#include "vacation/vacation_screens/scene_screen_block.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using front_end::call_routine;
using guest::r32;
using guest::sign_extend;

constexpr uint32_t kFadeLevel = 0x83420484;  // f32
constexpr uint32_t kFadeUnit = 0x823EB9D8;
constexpr int32_t kFadeFrames = 15;
constexpr uint32_t kFirstFrame = 0x82E71FE8;  // 1 until playback's first frame has run
constexpr uint32_t kUserActive = 0x83426238;  // word per input user
constexpr uint32_t kStreamingBusy = 0x839472D8;
constexpr uint32_t kSecondaryFiberByte = 0x833B8DE8;
constexpr uint32_t kSceneByte = 0x833B8514;
constexpr uint32_t kSecondaryFiber = 4;
constexpr uint32_t kAssetSlotCount = 0x833B8D98;
constexpr uint32_t kAssetSlots = 17;  // asset slots 0 to 16
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterStateByte = 10;
constexpr uint32_t kPlaybackSlot2D = 29;
constexpr uint32_t kPlaybackMode = 14, kNormalMode = 15;
constexpr uint32_t kEmptyLevel = 0x823E9434;
constexpr int32_t kReplayPause = 45;
constexpr uint32_t kSoundLevel = 5;
constexpr uint32_t kEditorScreen = 2;
constexpr int32_t kKeepHistory = 4;
constexpr uint32_t kRepeatInterval = 2, kRepeatDelay = 10;
constexpr uint32_t kLastPosition = kGirlPositions - 1;
constexpr uint32_t kHelpBuffer = 0x100;  // bytes of each help line

enum : uint32_t {
  kChoiceFadeIn = 0,
  kChoiceChoose = 1,
  kChoiceStartPlayback = 2,
  kChoicePlaying = 3,
  kChoiceWaitLoads = 4,
  kChoiceWaitText = 5,
  kChoiceFadeOut = 6,
};

enum : uint32_t {
  kPadConfirm = 0x10,
  kPadBack = 0x20,
  kPadPlay = 0x80,
  kPadSkip = 0x100,
  kPadCancel = 0x200,
};

SceneScreenBlock& screen(uint8_t* base, uint32_t block) { return scene_block(base, block); }

void write_fade(uint8_t* base, int32_t fade) {
  guest::store_f32(base, kFadeLevel, static_cast<float>(fade) * guest::load_f32(base, kFadeUnit));
}

bool text_busy(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;  // no argument: r3 goes in clear
  sub_826EDE80(ctx, base);
  return r32(ctx.r3) != 0;
}

void show_help(PPCContext& ctx, uint8_t* base, uint32_t block) {
  call_routine(ctx, base, sub_824D7528, {0});
  call_routine(ctx, base, sub_826F24A8, {block});
}

// The buttons input user k pressed this frame.
uint32_t pressed(PPCContext& ctx, uint8_t* base, uint32_t k) {
  const uint32_t record =
      call_routine(ctx, base, sub_824FFF20, {guest::load_u8(base, screens::menu_input_user(k))});
  return guest::load_u32(base, record + 8);
}

bool user_active(const uint8_t* base, uint32_t k) {
  return guest::load_u32(base, kUserActive + 4 * k) != 0;
}

// Whether the position of the selected girl may be opened and played; a girl
// shown at no position may not.
bool position_allowed(PPCContext& ctx, uint8_t* base, uint32_t block) {
  const uint32_t p = call_routine(ctx, base, sub_826F2920, {screen(base, block).girl});
  return p < kGirlPositions && screen(base, block).position_flags[p] != 0;
}

// The input scan of the choose state: the first taking part user with an
// action is served.
void scan_input(PPCContext& ctx, uint8_t* base, uint32_t block) {
  for (uint32_t k = 0; k < screens::kMenuInputUserCount; ++k) {
    if (!user_active(base, k)) continue;
    const uint32_t user = screens::menu_input_user(k);
    if (call_routine(ctx, base, sub_8258EEF0, {user, kRepeatInterval, kRepeatDelay}) != 0) {
      const int32_t c = screen(base, block).choice_cursor - 1;
      screen(base, block).choice_cursor = c < 0 ? static_cast<int32_t>(kLastPosition) : c;
      screens::play_menu_sound(ctx, base, kSceneSoundCursor);
      return;
    }
    if (call_routine(ctx, base, sub_8258EFA0, {user, kRepeatInterval, kRepeatDelay}) != 0) {
      const int32_t c = screen(base, block).choice_cursor + 1;
      screen(base, block).choice_cursor = c > static_cast<int32_t>(kLastPosition) ? 0 : c;
      screens::play_menu_sound(ctx, base, kSceneSoundCursor);
      return;
    }
    const uint32_t buttons = pressed(ctx, base, k);
    if (buttons & kPadConfirm) {
      if (!position_allowed(ctx, base, block)) return;
      screen(base, block).choice_state = kChoiceFadeOut;
      auto& manager = screens::manager(base);
      if (manager.history_mode != kKeepHistory) manager.history_mode = 0;
      call_routine(ctx, base, sub_825A15D8, {kEditorScreen});
      call_routine(ctx, base, sub_824D7528, {0});
      screens::play_menu_sound(ctx, base, kSceneSoundConfirm);
      return;
    }
    if (buttons & kPadPlay) {
      if (!position_allowed(ctx, base, block)) continue;
      sub_826EDE10(ctx, base);
      screen(base, block).choice_state = kChoiceStartPlayback;
      screens::play_menu_sound(ctx, base, kSceneSoundConfirm);
      return;
    }
    if (buttons & (kPadCancel | kPadBack)) {
      screen(base, block).choice_state = kChoiceFadeOut;
      call_routine(ctx, base, sub_825A1428, {1});
      call_routine(ctx, base, sub_824D7528, {0});
      screens::play_menu_sound(ctx, base, kSceneSoundBack);
      return;
    }
  }
}

// The playback set-up: the secondary script fiber and the asset slots go,
// the playlist at 0x82E54084 is emptied for a replaying series with a
// 45-frame pause and the selected girl's scenes are queued into it.
void start_playback(PPCContext& ctx, uint8_t* base, uint32_t block) {
  guest::store_u8(base, kSecondaryFiberByte, 0);
  guest::store_u8(base, kSceneByte, 0);
  call_routine(ctx, base, sub_8258CE60, {kSecondaryFiber});
  const uint32_t slots = std::min(guest::load_u32(base, kAssetSlotCount), kAssetSlots);
  for (uint32_t slot = 0; slot < slots; ++slot) call_routine(ctx, base, sub_8266F498, {slot, 0});
  {
    ScenePlaylist& p = scene_playlist(base, kGirlChoicePlaylist);
    for (ScenePlaylistEntry& e : p.entries) e.scene = kFreeScene;
    p.count = 0;
    p.current = -1;
    p.level = guest::load_f32(base, kEmptyLevel);
    p.pause_length = kReplayPause;
    p.skip = 0;
    p.first_voice = 0;
    p.voice_started = 0;
    p.overlay = 0;
    p.closing_mode = 0;
    p.word1308 = 0;
    p.music_mode = 0;
  }
  ctx.r4 = kPlaylistStart;
  guest::call_virtual(ctx, base, kGirlChoicePlaylist, kPlaylistSetStateSlot);
  call_routine(ctx, base, sub_826F1D68, {block});
  screen(base, block).choice_state = kChoicePlaying;
  screen(base, block).playback = 1;
  guest::store_u32(base, kFirstFrame, 1);
  call_routine(ctx, base, sub_824D7528, {0});
}

// The end of playback: normal mode again once slot 29 is back (this may
// yield the fiber for several frames), the interpreter stops, the first four
// characters' flag bytes clear and the secondary script fiber starts again.
void end_playback(PPCContext& ctx, uint8_t* base, uint32_t block) {
  call_routine(ctx, base, sub_82507FC8, {kNormalMode});
  sub_824C2CF8(ctx, base);
  sub_824B8B48(ctx, base);
  for (uint32_t i = 0; i < 4; ++i)
    guest::store_u8(base, kCharacterStates + kCharacterStateSize * i + kCharacterStateByte, 0);
  guest::store_u8(base, kSceneByte, 0);
  call_routine(ctx, base, sub_824C1AD8, {0, sign_extend(-1)});
  screen(base, block).choice_state = kChoiceWaitLoads;
  screen(base, block).playback = 0;
}

}  // namespace

// Per-frame body of the girl choice screen: r3 = the SceneScreenBlock. Fades
// in, lets the player choose a position (to the editor, a playback, or back),
// runs a playback to its end and waits for loads and the caption before the
// choice resumes; fades out while the screen change it asked for runs.
PPC_FUNC_IMPL(__imp__sub_826EF868) {
  const uint32_t block = r32(ctx.r3);
  switch (screen(base, block).choice_state) {
    case kChoiceFadeIn: {
      SceneScreenBlock& s = screen(base, block);
      if (s.fade < kFadeFrames) {
        s.fade = s.fade + 1;
      } else {
        s.fade = kFadeFrames;
        s.choice_state = kChoiceChoose;
        show_help(ctx, base, block);
      }
      write_fade(base, screen(base, block).fade);
      break;
    }
    case kChoiceChoose: {
      scan_input(ctx, base, block);
      const int32_t cursor = screen(base, block).choice_cursor;
      screen(base, block).girl = cursor >= 0 && cursor <= static_cast<int32_t>(kLastPosition)
                                     ? position_girl(base, static_cast<uint32_t>(cursor))
                                     : kNoGirlValue;
      break;
    }
    case kChoiceStartPlayback:
      if (text_busy(ctx, base)) break;
      start_playback(ctx, base, block);
      break;
    case kChoicePlaying:
      if (guest::load_u32(base, kFirstFrame) != 0) {
        guest::store_u32(base, kFirstFrame, 0);
        drawing_2d::unload_slot(ctx, base, kPlaybackSlot2D);
        call_routine(ctx, base, sub_82507FC8, {kPlaybackMode});
      }
      if (call_routine(ctx, base, sub_826EFE88, {block}) == 0) end_playback(ctx, base, block);
      break;
    case kChoiceWaitLoads:
      if (guest::load_u8(base, kStreamingBusy) == 1) break;
      sub_826EDDA0(ctx, base);
      call_routine(ctx, base, sub_82669180, {kSoundLevel});
      screen(base, block).choice_state = kChoiceWaitText;
      break;
    case kChoiceWaitText:
      call_routine(ctx, base, sub_82669180, {kSoundLevel});
      if (text_busy(ctx, base)) break;
      screen(base, block).choice_state = kChoiceChoose;
      show_help(ctx, base, block);
      break;
    case kChoiceFadeOut: {
      SceneScreenBlock& s = screen(base, block);
      s.fade = std::max(s.fade - 1, 0);
      write_fade(base, s.fade);
      break;
    }
    default: break;
  }
}

// One frame of playback (r3 = the block, not read): the first taking part
// user pressing a skip button asks the playlist to close; then the playlist
// steps. r3 = 1 while it plays, 0 when it has finished.
PPC_FUNC_IMPL(__imp__sub_826EFE88) {
  for (uint32_t k = 0; k < screens::kMenuInputUserCount; ++k) {
    if (!user_active(base, k)) continue;
    if (pressed(ctx, base, k) & (kPadSkip | kPadBack)) {
      scene_playlist(base, kGirlChoicePlaylist).skip = 1;
      break;
    }
  }
  ctx.r3 = call_routine(ctx, base, sub_826F3AB0, {kGirlChoicePlaylist}) != 0 ? 1 : 0;
}

// Queues the selected girl's playlist (r3 = the block) into the scene
// playlist at 0x82E54084, node by node in list order: the scene with its
// length as the limit, the first cast girl with the scene's item, the second
// with her current item (none for no girl), the pair exchanged when the
// scene's cast order says so. Nothing is queued without a selected girl.
PPC_FUNC_IMPL(__imp__sub_826F1D68) {
  const uint32_t block = r32(ctx.r3);
  const uint32_t g = screen(base, block).girl;
  if (g >= kSceneGirls) return;
  const uint32_t list = block + offsetof(SceneScreenBlock, playlists) + sizeof(GirlPlaylist) * g;
  const int32_t count = screen(base, block).playlists[g].count;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t node = call_routine(ctx, base, sub_826EE1D8, {list, sign_extend(i)});
    if (node == 0) break;
    const SceneEntry e = guest::at<PlaylistNode>(base, node).entry;
    const int32_t second = e.second_girl;
    uint64_t girl_a = e.cast_girl, item_a = e.item_key;
    uint64_t girl_b = sign_extend(second);
    uint64_t item_b = sign_extend(-1);
    if (second >= 0 && second < static_cast<int32_t>(kSceneGirls))
      item_b = screen(base, block).item_key[second];
    if (e.cast_order != 0) {
      std::swap(girl_a, girl_b);
      std::swap(item_a, item_b);
    }
    call_routine(ctx, base, sub_826F3710,
                 {kGirlChoicePlaylist, e.scene_id, 0, sign_extend(e.length), girl_a, item_a, girl_b,
                  item_b});
  }
}

// The girl choice screen's help bar (r3 is not read): codes 65 and 66 with
// texts 890 and 752 on the first line, code 89 with text 889 on the second.
PPC_FUNC_IMPL(__imp__sub_826F24A8) {
  guest::Frame frame(ctx, base, 0x60 + 2 * kHelpBuffer);
  const uint32_t first = frame.local(0x60);
  const uint32_t second = frame.local(0x60 + kHelpBuffer);
  call_routine(ctx, base, sub_824D78C8, {first, 65, 890, 66, 752});
  call_routine(ctx, base, sub_824D7828, {second, 89, 889});
  call_routine(ctx, base, sub_824D72C8, {0, 1, 0, first, second});
}
