// The sound manager's requests to the background-music controller: playlist
// set-up of a slot, the next slot, and the current song's texts.
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kFail = 0x80004005;
constexpr uint32_t kSlotCount = 6;
constexpr uint32_t kSlotSize = 912;
constexpr uint32_t kSlotBuiltWord = 908;  // cleared when a playlist is built
constexpr uint32_t kCurrentSlot = 5480;
constexpr uint32_t kBusyWord = 6592;
constexpr uint32_t kSongTexts = 6064;  // five texts of 40 wide characters, 80 bytes apart
constexpr uint32_t kSongTextCount = 5;
constexpr uint32_t kSongTextChars = 40;
constexpr uint32_t kSongWords = 6464;  // two words, to info +400 and +404
constexpr uint32_t kInfoWords = 400;
constexpr uint32_t kListEnd = 0xFFFFFFFF;

// Builds the playlist of slot from the id list; on success the slot is marked
// valid and its word +908 cleared.
void build_playlist(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t list, uint32_t name) {
  const uint32_t controller = sm::music_controller(base);
  ctx.r3 = controller;
  ctx.r4 = slot;
  ctx.r5 = list;
  ctx.r6 = name;
  sub_827448F0(ctx, base);
  if (static_cast<int32_t>(r32(ctx.r3)) < 0) return;
  const uint32_t record = controller + kSlotSize * slot;
  guest::store_u32(base, record, 1);
  guest::store_u32(base, record + kSlotBuiltWord, 0);
}

}  // namespace

// Make a slot current: r3 = address of a word holding the slot. A slot below
// 6 fades the current music out and becomes current; any other does nothing.
PPC_FUNC_IMPL(__imp__sub_8265E118) {
  const uint32_t slot = guest::load_u32(base, r32(ctx.r3));
  if (slot >= kSlotCount) return;
  guest::Frame frame(ctx, base, 96);
  const uint32_t controller = sm::music_controller(base);
  ctx.r3 = controller;
  sub_82745140(ctx, base);
  guest::store_u32(base, controller + kCurrentSlot, slot);
}

// Set up playlist slot r3 from the song-id list r4 (ends with -1) and the
// name r5.
PPC_FUNC_IMPL(__imp__sub_8265E168) {
  const uint32_t slot = r32(ctx.r3), list = r32(ctx.r4), name = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96);
  build_playlist(ctx, base, slot, list, name);
}

// The song being played into the NowPlayingInfo at r3: its five texts and two
// words. 0, or 0x80004005 (nothing written) when the player does not play or
// the controller is busy.
PPC_FUNC_IMPL(__imp__sub_8265E1D8) {
  const uint32_t info = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  const uint32_t state = frame.local(80);
  guest::store_u32(base, state, 0);
  ctx.r3 = state;
  sub_82995708(ctx, base);
  const uint32_t controller = sm::music_controller(base);
  if (guest::load_u32(base, state) != 1 || guest::load_u32(base, controller + kBusyWord) != 0) {
    ctx.r3 = kFail;
    return;
  }
  for (uint32_t n = 0; n < kSongTextCount; ++n) {
    ctx.r3 = info + 80 * n;
    ctx.r4 = kSongTextChars;
    ctx.r5 = controller + kSongTexts + 80 * n;
    sub_829EBD18(ctx, base);
  }
  guest::store_u32(base, info + kInfoWords, guest::load_u32(base, controller + kSongWords));
  guest::store_u32(base, info + kInfoWords + 4, guest::load_u32(base, controller + kSongWords + 4));
  ctx.r3 = 0;
}

// Set up playlist slot r3 from the SongSelection r4 (18 pairs {id, enabled})
// and the name r5: the enabled ids in pair order, ended by -1.
PPC_FUNC_IMPL(__imp__sub_8265F480) {
  const uint32_t slot = r32(ctx.r3), selection = r32(ctx.r4), name = r32(ctx.r5);
  guest::Frame frame(ctx, base, 96 + 4 * (sm::kTrackPairs + 1));
  const uint32_t list = frame.local(96);
  uint32_t count = 0;
  for (uint32_t i = 0; i < sm::kTrackPairs; ++i) {
    if (guest::load_u32(base, selection + 8 * i + 4) == 0) continue;
    guest::store_u32(base, list + 4 * count++, guest::load_u32(base, selection + 8 * i));
  }
  guest::store_u32(base, list + 4 * count, kListEnd);
  build_playlist(ctx, base, slot, list, name);
}
