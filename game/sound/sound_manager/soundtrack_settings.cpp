// Soundtrack settings: for each of three music slots the player's choice of a
// game playlist or a console playlist (0x838FAA58, three 828-byte records
// {kind, game playlist index, console playlist descriptor}), the three track
// tables of single game tracks switched on or off (0x838FB410), and the music
// player and track-title options. They are saved into and restored from the
// sound settings block of the save data (address in the word 0x832BD5BC) and
// handed to the background-music controller's playlist slots.
#include <string>

#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::sound_manager;
using guest::r32;

namespace {

constexpr uint32_t kMusicSlotChoices = 3;
constexpr uint32_t kChoiceKindConsole = 0;
constexpr uint32_t kChoiceKindGame = 1;
constexpr uint32_t kNameUnits = 40;
constexpr uint32_t kTrackTablesSize = kMusicSlotChoices * kTrackTableSize;

// A console playlist descriptor passed by value: its first 56 bytes travel in
// r4 to r10, the rest in the caller's parameter area from argument slot 8.
constexpr uint32_t kDescriptorRegisterBytes = 56;
constexpr uint32_t kDescriptorSlots = (kMusicDescriptorSize + 7) / 8;  // slots 1 to 103

void pass_descriptor(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t descriptor) {
  uint64_t* registers[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
  for (uint32_t i = 0; i < 7; ++i) *registers[i] = guest::load_u64(base, descriptor + 8 * i);
  guest::copy_guest(base, guest::stack_arg_address(sp, 8), descriptor + kDescriptorRegisterBytes,
                    kMusicDescriptorSize - kDescriptorRegisterBytes);
}

}  // namespace

// Set a controller slot to a console playlist: r3 = slot (0 to 5, others are
// ignored), the 820-byte descriptor by value in r4 to r10 and the caller's
// parameter area, spilled there first so that it lies in one piece. Clears the
// slot's words +0 and +908 around the copied descriptor.
PPC_FUNC_IMPL(__imp__sub_8265E2A8) {
  const uint32_t caller_sp = r32(ctx.r1);
  const uint64_t registers[] = {ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
  for (uint32_t i = 0; i < 7; ++i) {
    guest::store_u64(base, guest::stack_arg_address(caller_sp, 1 + i), registers[i]);
  }
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kMusicSlots) return;
  const uint32_t record = music_controller(base) + kMusicSlotSize * slot;
  guest::store_u32(base, record, 0);
  guest::copy_guest(base, record + 4, guest::stack_arg_address(caller_sp, 1), kMusicDescriptorSize);
  guest::store_u32(base, record + 908, 0);
}

// Save the soundtrack settings into the sound settings block: each choice's
// kind, index and name (its console playlist's name, or the default text for
// a game playlist), the three track tables and the two options.
PPC_FUNC_IMPL(__imp__sub_8265F5C8) {
  const uint32_t settings = guest::load_u32(base, kSoundSettingsWord);
  if (settings == 0) return;
  for (uint32_t k = 0; k < kMusicSlotChoices; ++k) {
    const uint32_t choice = kSlotChoices + kSlotChoiceSize * k;
    const uint32_t saved = settings + kSlotChoiceSize * k;
    const uint32_t kind = guest::load_u32(base, choice);
    guest::store_u32(base, saved, kind);
    guest::store_u32(base, saved + 4, guest::load_u32(base, choice + 4));
    ctx.r3 = saved + kChoiceNameOffset;
    ctx.r4 = kNameUnits;
    ctx.r5 = kind == kChoiceKindConsole ? choice + kChoiceNameOffset : kDefaultText;
    sub_829EBD18(ctx, base);
  }
  for (uint32_t i = 0; i < kTrackTablesSize; i += 4) {
    guest::store_u32(base, settings + kSettingsTracks + i, guest::load_u32(base, kTrackTables + i));
  }
  guest::store_u32(base, settings + kSettingsPlayerOption,
                   guest::load_u32(base, kMusicPlayerOption));
  guest::store_u32(base, settings + kSettingsTitleOption, guest::load_u32(base, kTrackTitleOption));
}

// Restore and apply the soundtrack settings: the track tables go back and to
// controller slots 0 to 2; each console-playlist choice is looked up again by
// its saved name and handed to its slot, and one the console no longer has
// falls back to the game playlist of the same number; then the music player
// option (sent to the player unless it is already playing) and the title
// option.
PPC_FUNC_IMPL(__imp__sub_8265F6A8) {
  const uint32_t settings = guest::load_u32(base, kSoundSettingsWord);
  if (settings == 0) return;
  constexpr uint32_t kDescriptorLocal = 0x10 + 8 * (kDescriptorSlots + 1);
  constexpr uint32_t kStateLocal = kDescriptorLocal + kMusicDescriptorSize + 4;
  guest::Frame frame(ctx, base, kStateLocal + 12);
  const uint32_t descriptor = frame.local(kDescriptorLocal);
  const uint32_t state_word = frame.local(kStateLocal);

  guest::copy_guest(base, kTrackTables, settings + kSettingsTracks, kTrackTablesSize);
  for (uint32_t k = 0; k < kMusicSlotChoices; ++k) {
    ctx.r3 = k;
    ctx.r4 = kTrackTables + kTrackTableSize * k;
    ctx.r5 = music_set_value(base);
    sub_8265F480(ctx, base);
  }

  const std::u16string default_text = guest::read_wstring(base, kDefaultText, kNameUnits);
  for (uint32_t k = 0; k < kMusicSlotChoices; ++k) {
    const uint32_t choice = kSlotChoices + kSlotChoiceSize * k;
    const uint32_t saved = settings + kSlotChoiceSize * k;
    const uint32_t kind = guest::load_u32(base, saved);
    guest::store_u32(base, choice, kind);
    guest::store_u32(base, choice + 4, guest::load_u32(base, saved + 4));
    if (kind != kChoiceKindConsole) continue;
    if (guest::read_wstring(base, saved + kChoiceNameOffset, kNameUnits) == default_text) continue;
    ctx.r3 = music_controller(base);
    ctx.r4 = saved + kChoiceNameOffset;
    ctx.r5 = descriptor;
    sub_827454B0(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) < 0) {
      guest::store_u32(base, choice, kChoiceKindGame);
      guest::store_u32(base, choice + 4, k);
      continue;
    }
    guest::copy_guest(base, choice + kChoiceDescriptorOffset, descriptor, kMusicDescriptorSize);
    ctx.r3 = k;
    pass_descriptor(ctx, base, frame.sp(), descriptor);
    sub_8265E2A8(ctx, base);
  }

  const uint32_t option = guest::load_u32(base, settings + kSettingsPlayerOption);
  guest::store_u32(base, kMusicPlayerOption, option);
  guest::store_u32(base, state_word, 0);
  ctx.r3 = state_word;
  sub_82995708(ctx, base);
  const uint32_t music = music_controller(base);
  if (guest::load_u32(base, state_word) == 0) {
    ctx.r3 = option != 0 ? 1 : 0;
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_829956F0(ctx, base);
    guest::store_u32(base, music + kMusicWasPlaying, 0);
  } else {
    guest::store_u32(base, music + kMusicWasPlaying, 1);
  }
  guest::store_u32(base, music + kMusicPlayerOptionField, option);
  guest::store_u32(base, kTrackTitleOption, guest::load_u32(base, settings + kSettingsTitleOption));
}
