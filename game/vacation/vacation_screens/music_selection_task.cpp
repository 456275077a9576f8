// The music selection screen's task: a script task that loads the saved
// music slots into the working copies, opens on the slot of the current time
// of day and then, once a frame, runs the input step of the page or list
// being edited and passes a leave request on to the screen manager. It never
// ends by itself; the screen manager ends it when it leaves the screen.
#include "ui/screen_manager/screen_manager.h"
#include "ui/drawing_2d/draw_list.h"
#include "vacation/vacation_screens/music_selection_record.h"
#include "velra_pch.h"

namespace velra::game::vacation {
namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kSavedSlots = 0x838FAA58;  // the sound manager's saved MusicSlotRecords
constexpr uint32_t kSavedLists = 0x838FB410;  // and MusicTrackLists
constexpr uint32_t kPendingLoads = 0x83D9F90C;
constexpr uint32_t kAreaLoadWord = 0x83CAF8A4;  // +36 of the 2D memory area record
constexpr uint32_t kScreenManager = 0x834BCFE0;
constexpr uint32_t kLeaveWord = kScreenManager + 164, kLeaveTarget = kScreenManager + 168;
constexpr uint32_t kEngineAudioWord = 0x8398A3F4;
constexpr uint32_t kControllerField = 124;
constexpr uint32_t kRequestPending = 6628;
constexpr uint32_t kPadActive = 0x83426238, kPadIndex = 0x83426248;
constexpr uint32_t kPadRecords = 0x834A3508, kDefaultPad = 0x839848D8;
constexpr uint32_t kMenuUser = 0x82E2D948;

bool repeats(PPCContext& ctx, uint8_t* base, PPCFunc* test) {
  ctx.r3 = kMenuUser;
  ctx.r4 = 5;
  ctx.r5 = 5;
  test(ctx, base);
  return r32(ctx.r3) != 0;
}

void copy_name(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t source) {
  ctx.r3 = dest;
  ctx.r4 = kMusicNameUnits;
  ctx.r5 = source;
  sub_829EBD18(ctx, base);
}

}  // namespace

uint32_t music_element(const uint8_t* base, uint32_t n) {
  return drawing_2d::layout_element(base, kMusicLayout << 16 | n);
}

void music_point(const uint8_t* base, uint32_t l, uint32_t p, float& x, float& y) {
  const uint32_t lists = load_u32(base, kMusicLayoutPoints);
  const uint32_t point = load_u32(base, lists + 4 * l) + 4 * p;
  x = static_cast<float>(static_cast<int16_t>(guest::load_u16(base, point)));
  y = static_cast<float>(static_cast<int16_t>(guest::load_u16(base, point + 2)));
}

void music_sound(PPCContext& ctx, uint8_t* base, uint32_t n) {
  screens::play_menu_sound(ctx, base, 4 * n);
}

MusicPad music_pad(const uint8_t* base) {
  const uint32_t pad =
      load_u32(base, kPadActive) != 0 ? kPadRecords + 44 * load_u32(base, kPadIndex) : kDefaultPad;
  return {load_u32(base, pad), load_u32(base, pad + 8), load_u32(base, pad + 16)};
}
bool music_up(PPCContext& ctx, uint8_t* base) { return repeats(ctx, base, sub_8258ED90); }
bool music_down(PPCContext& ctx, uint8_t* base) { return repeats(ctx, base, sub_8258EE40); }
bool music_left(PPCContext& ctx, uint8_t* base) { return repeats(ctx, base, sub_8258EEF0); }
bool music_right(PPCContext& ctx, uint8_t* base) { return repeats(ctx, base, sub_8258EFA0); }

uint32_t music_controller_address(const uint8_t* base) {
  return load_u32(base, load_u32(base, kEngineAudioWord) + kControllerField);
}

}  // namespace velra::game::vacation

using namespace velra::game::vacation;

// Music selection task: counts the screen's pending 2D loads, sets the
// working slots up and then, every frame, runs the step of its state (a
// page, the wait for a library request, the library list) and asks the
// screen manager to leave while the leave request is set. Never returns.
PPC_FUNC_IMPL(__imp__sub_826EA038) {
  store_u32(base, kPendingLoads, load_u32(base, kPendingLoads) + 1);
  if (load_u32(base, kAreaLoadWord) == 0) store_u32(base, kAreaLoadWord, 1);
  sub_826EA158(ctx, base);
  for (;;) {
    MusicEditState& e = music_edit(base);
    switch (e.state.get()) {
      case kMusicEditing: {
        const uint32_t page = e.page;
        if (page == kMusicOptionsPage)
          sub_826EB0C0(ctx, base);
        else if (page < kMusicSlotCount && music_slot(base, page).source.get() != 0)
          sub_826EA5F8(ctx, base);
        else if (page < kMusicSlotCount)
          sub_826EADE0(ctx, base);
        break;
      }
      case kMusicWaitingForLibrary:
        if (load_u32(base, music_controller_address(base) + kRequestPending) == 0)
          music_edit(base).state = kMusicLibraryList;
        break;
      case kMusicLibraryList: sub_826EB530(ctx, base); break;
      default: break;
    }
    if (music_edit(base).leave.get() != 0) {
      store_u32(base, kLeaveWord, 2);
      guest::store_u8(base, kLeaveTarget, 0xFE);
    }
    ctx.r3 = 1;
    sub_826CC548(ctx, base);
  }
}

// Set-up of the music selection screen: clears the leave request and the
// changed flags, loads source, slot index, name and track list of each saved
// slot into its working copy (a system playlist keeps its name, the game
// tracks get the empty name) and opens on the slot of the current time of
// day, in state 1 on the tab row.
PPC_FUNC_IMPL(__imp__sub_826EA158) {
  MusicEditState& e = music_edit(base);
  e.leave = 0;
  for (uint32_t k = 0; k < kMusicSlotCount; ++k) store_u32(base, music_changed_address(k), 0);
  for (uint32_t k = 0; k < kMusicSlotCount; ++k) {
    const uint32_t saved = kSavedSlots + 828 * k, working = music_slot_address(k);
    const uint32_t source = load_u32(base, saved);
    store_u32(base, working, source);
    store_u32(base, working + 4, load_u32(base, saved + 4));
    copy_name(ctx, base, working + kMusicSlotNameOffset,
              source == 0 ? saved + kMusicSlotNameOffset : kMusicEmptyText);
    guest::copy_guest(base, music_list_address(k), kSavedLists + 144 * k, 144);
  }
  const int32_t slot = music_time_slot(base);
  if (slot >= 0) e.page = static_cast<uint32_t>(slot);
  e.state = kMusicEditing;
  e.scroll = 0;
  e.row = e.page.get() == kMusicOptionsPage ? 0 : -1;
}
