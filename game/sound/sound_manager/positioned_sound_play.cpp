// Positioned play entries: the common play path with a world position (and,
// for one entry, a second vector) stored in the new voice, from which its
// instances take their 3-D parameters. These entries resolve the variant only
// when the caller asks for it.
#include "sound/sound_manager/sound_event_play.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

// Event tables of the selectors that `sub_82669048` plays from (guest data).
struct SelectorTable {
  uint32_t selector;
  uint32_t table;
  uint32_t entries;
};
constexpr SelectorTable kSelectorTables[] = {
    {20, 0x82B36D84, 20}, {21, 0x82B36DD4, 11}, {11, 0x82B36E00, 10},
    {22, 0x82B36E28, 10}, {6, 0x82B36E50, 11},
};

// Stores a vector register bit for bit in a voice's four-float field, guest
// byte i from host lane byte 15 - i as a vector store does.
void store_vector(be<float> (&field)[4], const guest::v128& value) {
  uint8_t bytes[16];
  for (uint32_t i = 0; i < 16; ++i) bytes[i] = value.u8[15 - i];
  std::memcpy(field, bytes, sizeof(bytes));
}

}  // namespace

// Play at a place with a second vector: r3 = manager, r4 = event id, r6 =
// resolve flag, r7 = variant, f1 = volume, v1 = position (+64), v2 = second
// vector (+80). With r6 = 0 the event is its own cue and no number is drawn.
PPC_FUNC_IMPL(__imp__sub_82666FC0) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.resolve = r32(ctx.r6) != 0;
  request.variant = static_cast<int32_t>(r32(ctx.r7));
  request.volume = static_cast<float>(ctx.f1);
  const auto position = ctx.v[1], second = ctx.v[2];
  set_play_result(ctx, play_sound_event(ctx, base, request, [&](SoundVoice& v) {
                    store_vector(v.position, position);
                    store_vector(v.second, second);
                  }));
}

// Play at a place with a key: r3 = manager, r4 = event id, r5 = key (+96), r7
// = resolve flag, r8 = variant, f1 = volume, v1 = position (+64). A
// suppressed {event, key} is refused.
PPC_FUNC_IMPL(__imp__sub_82667500) {
  PlayRequest request{r32(ctx.r3), r32(ctx.r4)};
  request.suppressible = true;
  request.key = r32(ctx.r5);
  request.resolve = r32(ctx.r7) != 0;
  request.variant = static_cast<int32_t>(r32(ctx.r8));
  request.volume = static_cast<float>(ctx.f1);
  const uint32_t key = request.key;
  const auto position = ctx.v[1];
  set_play_result(ctx, play_sound_event(ctx, base, request, [&](SoundVoice& v) {
                    v.key = static_cast<int32_t>(key);
                    store_vector(v.position, position);
                  }));
}

// Play event r3 at position v1 on the game's manager, random variant, default
// volume; the second vector is {W, W, default volume, W} with W the float at
// 0x823E9434.
PPC_FUNC_IMPL(__imp__sub_82668FB8) {
  const uint32_t event = r32(ctx.r3);
  const float w = guest::load_f32(base, kVoiceValuePreset);
  const float volume = guest::load_f32(base, kDefaultVolume);
  guest::Frame frame(ctx, base, 128);
  const uint32_t second = frame.local(80);
  guest::store_f32(base, second, w);
  guest::store_f32(base, second + 4, w);
  guest::store_f32(base, second + 8, volume);
  guest::store_f32(base, second + 12, w);
  ctx.v[2] = guest::load_v128(base, second);
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = event;
  ctx.r6 = 1;
  ctx.r7 = guest::sign_extend(-1);
  ctx.f1 = volume;
  sub_82666FC0(ctx, base);
}

// Play entry r4 of selector r3's event table at position v1 with key r5, on
// the game's manager, random variant, default volume. Selectors other than 6,
// 11, 20, 21 and 22 and indexes past the table answer -1 before anything runs.
PPC_FUNC_IMPL(__imp__sub_82669048) {
  const uint32_t selector = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const SelectorTable* table = nullptr;
  for (const auto& row : kSelectorTables) {
    if (row.selector == selector) table = &row;
  }
  if (table == nullptr || index >= table->entries) {
    set_play_result(ctx, kNoSound);
    return;
  }
  ctx.r3 = guest::load_u32(base, kSoundManagerWord);
  ctx.r4 = guest::load_u32(base, table->table + 4 * index);
  ctx.r7 = 1;
  ctx.r8 = guest::sign_extend(-1);
  ctx.f1 = guest::load_f32(base, kDefaultVolume);
  sub_82667500(ctx, base);
}
