// The music selection screen's commit, when the player leaves it: each
// changed slot's track list and source go into the saved copies of the sound
// manager, its title playlist is rebuilt from the tracks that are on, a
// system playlist is bound again by its name (one that is gone falls back to
// the game tracks in the saved record), a storage request is queued, and the
// music restarts when the slot of the current time of day changed.
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_screens/music_selection_record.h"
#include "velra_pch.h"

namespace velra::game::vacation {
namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kSavedSlots = 0x838FAA58;
constexpr uint32_t kSavedLists = 0x838FB410;
constexpr int32_t kTitleName = 1041;
constexpr uint32_t kStorageTable = 0x839BB5D0;
constexpr uint32_t kStorageCode = 0x83983C64;
constexpr uint32_t kStoreBit = 0x200;
constexpr uint32_t kCurrentSlot = 5480;  // controller: title playlist being played

// An 820-byte item passed by value: the first 56 bytes in r4 to r10, the rest
// in the caller's parameter area from argument slot 8.
constexpr uint32_t kItemRegisterBytes = 56;
constexpr uint32_t kItemSlots = (kMusicItemSize + 7) / 8;
constexpr uint32_t kItemLocal = 0x10 + 8 * (kItemSlots + 1);

void pass_item(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t item) {
  uint64_t* registers[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (uint32_t i = 0; i < 7; ++i) *registers[i] = guest::load_u64(base, item + 8 * i);
  guest::copy_guest(base, guest::stack_arg_address(sp, 8), item + kItemRegisterBytes,
                    kMusicItemSize - kItemRegisterBytes);
}

bool changed(const uint8_t* base, uint32_t k) {
  return load_u32(base, music_changed_address(k)) != 0;
}

// Binds saved slot k to the system playlist named like working slot k, or
// turns the saved slot back to the game tracks when the library has no such
// playlist. An empty name binds nothing.
void bind_playlist(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t k) {
  const uint32_t name = music_slot_address(k) + kMusicSlotNameOffset;
  ctx.r3 = name;
  ctx.r4 = kMusicEmptyText;
  sub_829EE5F0(ctx, base);
  if (r32(ctx.r3) == 0) return;
  const uint32_t item = frame.local(kItemLocal);
  ctx.r3 = music_controller_address(base);
  ctx.r4 = name;
  ctx.r5 = item;
  sub_827454B0(ctx, base);
  const uint32_t saved = kSavedSlots + 828 * k;
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
    store_u32(base, saved, 1);
    store_u32(base, saved + 4, k);
    return;
  }
  guest::copy_guest(base, saved + kMusicSlotItemOffset, item, kMusicItemSize);
  ctx.r3 = k;
  pass_item(ctx, base, frame.sp(), item);
  sub_8265E2A8(ctx, base);
}

}  // namespace
}  // namespace velra::game::vacation

using namespace velra::game::vacation;
namespace ui_text = velra::game::ui_text;

// Commit of the music selection: the changed slots' track lists are saved and
// their title playlists rebuilt under the title name of the current language;
// then their sources are saved (game tracks: the playlist is made the slot's;
// a system playlist: bound by name); a storage request is queued; the music
// of the current time of day restarts when its slot changed. The changed
// flags stay set until the screen opens again.
PPC_FUNC_IMPL(__imp__sub_826EA340) {
  guest::Frame frame(ctx, base, kItemLocal + kMusicItemSize + 16);
  const uint32_t column = ui_text::language_column(base, ui_text::kCurrentLanguage);
  const uint32_t name = ui_text::localized_text(base, kTitleName, column);

  for (uint32_t k = 0; k < kMusicSlotCount; ++k) {
    if (!changed(base, k)) continue;
    guest::copy_guest(base, kSavedLists + 144 * k, music_list_address(k), 144);
    ctx.r3 = k;
    ctx.r4 = kSavedLists + 144 * k;
    ctx.r5 = name;
    sub_8265F368(ctx, base);
  }
  for (uint32_t k = 0; k < kMusicSlotCount; ++k) {
    if (!changed(base, k)) continue;
    const uint32_t saved = kSavedSlots + 828 * k;
    const uint32_t source = music_slot(base, k).source;
    store_u32(base, saved, source);
    store_u32(base, saved + 4, music_slot(base, k).slot);
    if (source != 0) {
      ctx.r3 = k;
      ctx.r4 = kSavedLists + 144 * k;
      ctx.r5 = name;
      sub_8265F480(ctx, base);
    } else {
      bind_playlist(ctx, base, frame, k);
    }
  }

  ctx.r3 = kStorageTable;
  ctx.r4 = load_u32(base, kStorageCode) | kStoreBit;
  sub_82415DA8(ctx, base);

  const int32_t slot = music_time_slot(base);
  if (slot >= 0 && changed(base, static_cast<uint32_t>(slot))) {
    const uint32_t controller = music_controller_address(base);
    ctx.r3 = controller;
    sub_82745140(ctx, base);
    store_u32(base, controller + kCurrentSlot, static_cast<uint32_t>(slot));
    ctx.r3 = controller;
    sub_82744F38(ctx, base);
  }
}
