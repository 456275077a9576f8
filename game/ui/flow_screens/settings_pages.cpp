// The sound, music and display pages of the settings screen: lists moved with
// the vertical cursor whose last entry leaves the page and whose entry before
// the last restores defaults. The sound and music pages edit save bytes
// +0..+7 and the display page the three display-adjustment values; all
// apply what they change at once.
#include "ui/flow_screens/settings_screen.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::r32;

constexpr int kSoundEntries = 7;
constexpr int kMusicEntries = 5;
constexpr int kDisplayEntries = 5;
constexpr int kSoundTrackEntry = 4;
constexpr int kSoundVoiceEntry = 2;
constexpr uint8_t kDefaultVolume = 80;
constexpr int16_t kTrackCount = 16;
constexpr int16_t kTrackCountExtended = 18;  // with the two extra music-test tracks
constexpr uint32_t kExtraTracks = 0x83989EAC;
constexpr uint32_t kMusicTestTracks = 0x82B45CE0;
constexpr uint32_t kVoiceTestEvents = 0x82B84F68;
constexpr uint32_t kMusicSetCopy = 0x82E95C61;
constexpr uint32_t kNoCustomTrack = 255;
constexpr uint8_t kResetDisplayA = 10;

// One editable entry of a page: the working value is changed by the
// horizontal value helper with `count` (with wrap) or as the largest value.
struct ValueEntry {
  int16_t count;
  bool wrap;
};
// Sound page entries 0-4: three volume levels, the output mode and the
// music-test track (its count depends on the extra tracks).
constexpr ValueEntry kSoundValues[] = {
    {100, false}, {100, false}, {100, false}, {2, true}, {kTrackCount, true}};
// Music page entries 0-2: the on/off option, the music set and the custom
// track (0 none, 1-9 track 0-8).
constexpr ValueEntry kMusicValues[] = {{2, true}, {9, true}, {10, true}};

struct DisplayValue {
  uint32_t value, minimum, maximum, step, factor, save;
};
constexpr DisplayValue kDisplayValues[] = {
    {kDisplayA, 0x82063DE0, 0x821CE4A4, kDisplayStepA, 0x821CE7D4, kSaveDisplayA},
    {kDisplayB, 0x820597E0, 0x822A77C4, kDisplayStepB, 0x8228A5C0, kSaveDisplayB},
    {kDisplayC, 0x82200960, 0x821CE7D4, kDisplayStepC, 0x821CE4A4, kSaveDisplayC},
};

int16_t page_cursor(uint8_t* base) { return cursor_of(base, kFlowPage(base).get()); }
void move_cursor(PPCContext& ctx, uint8_t* base, int count) {
  ctx.r3 = flow_cursor(kFlowPage(base).get());
  ctx.r4 = static_cast<uint64_t>(count);
  sub_8258F370(ctx, base);
}
bool leave_test(PPCContext& ctx, uint8_t* base, int count) {
  ctx.r3 = guest::sign_extend(page_cursor(base));
  ctx.r4 = static_cast<uint64_t>(count);
  sub_8258F728(ctx, base);
  return r32(ctx.r3) != 0;
}
bool defaults_test(PPCContext& ctx, uint8_t* base, int count) {
  ctx.r3 = guest::sign_extend(page_cursor(base));
  ctx.r4 = static_cast<uint64_t>(count);
  sub_8258F9E8(ctx, base);
  return r32(ctx.r3) != 0;
}
// A leave test that answered: back to the top menu.
void back_to_top(uint8_t* base) {
  kFlowState(base) = 0;
  kFlowPage(base) = static_cast<int16_t>(kFlowPage(base).get() - 1);
}
// Changes the 16-bit working value at `value` as `entry` says.
void change_value(PPCContext& ctx, uint8_t* base, uint32_t value, const ValueEntry& entry) {
  ctx.r3 = value;
  ctx.r4 = guest::sign_extend(entry.count);
  ctx.r5 = entry.wrap ? 1 : 0;
  sub_8258F4C8(ctx, base);
}
bool manager_returning(uint8_t* base) { return manager(base).state.get() == kStateReturning; }

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Sound page: seven entries (three volumes, the output mode, the music-test
// track, defaults, leave). Button 0x0010 on the track starts the music test,
// button 0x0080 on the third volume plays the voice test; the options are
// applied every frame.
PPC_FUNC_IMPL(__imp__sub_8258FD10) {
  move_cursor(ctx, base, kSoundEntries);
  const uint32_t save = settings_save(base);
  const int16_t c = page_cursor(base);
  if (save != 0) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t values = frame.local(80);  // five 16-bit working values
    for (uint32_t k = 0; k < 4; ++k)
      guest::store_u16(base, values + 2 * k, guest::load_u8(base, save + k));
    guest::store_u16(base, values + 8, static_cast<uint16_t>(kFlowTrack(base).get()));
    if (c >= 0 && c < 5) {
      ValueEntry entry = kSoundValues[c];
      if (c == kSoundTrackEntry && guest::load_u16(base, kExtraTracks) != 0)
        entry.count = kTrackCountExtended;
      change_value(ctx, base, values + 2 * static_cast<uint32_t>(c), entry);
    }
    for (uint32_t k = 0; k < 4; ++k)
      guest::store_u8(base, save + k, static_cast<uint8_t>(guest::load_u16(base, values + 2 * k)));
    kFlowTrack(base) = static_cast<int16_t>(guest::load_u16(base, values + 8));
  }
  if (leave_test(ctx, base, kSoundEntries)) {
    back_to_top(base);
  } else if (defaults_test(ctx, base, kSoundEntries)) {
    if (save != 0) {
      for (uint32_t k = 0; k < 3; ++k) guest::store_u8(base, save + k, kDefaultVolume);
      guest::store_u8(base, save + kSaveOutputMode, 0);
    }
    kFlowTrack(base) = 0;
  } else if (c == kSoundTrackEntry && !manager_returning(base)) {
    sub_8258FB10(ctx, base);
    if (r32(ctx.r3) != 0) {
      guest::store_u32(base, music_player(base) + kMusicTestFlag, 1);
      const auto track = static_cast<uint32_t>(kFlowTrack(base).get()) & 0xFFFF;
      ctx.r3 = track < 18 ? guest::load_u32(base, kMusicTestTracks + 4 * track) : 18;
      sub_8265F8E0(ctx, base);
    }
  } else if (c == kSoundVoiceEntry && !manager_returning(base)) {
    sub_8258FC10(ctx, base);
    if (r32(ctx.r3) != 0)
      play_sound_event(ctx, base,
                       guest::load_u32(base, kVoiceTestEvents + 4 * kVoicePick(base).get()));
  }
  apply_sound_options(ctx, base);
}

// Music page: five entries (the on/off option, the music set, the custom
// track, defaults, leave). The music panel refresh reacts to what changed.
PPC_FUNC_IMPL(__imp__sub_8258FFF0) {
  kMusicSetShown(base) = kMusicSetCurrent(base).get();
  kCustomTrackShown(base) = kCustomTrackCurrent(base).get();
  move_cursor(ctx, base, kMusicEntries);
  if (leave_test(ctx, base, kMusicEntries)) {
    back_to_top(base);
  } else if (defaults_test(ctx, base, kMusicEntries)) {
    sub_82410520(ctx, base);
  }
  const uint32_t save = settings_save(base);
  if (save == 0) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t values = frame.local(80);  // on/off, set, custom
  guest::store_u16(base, values, guest::load_u8(base, save + kSaveMusicOption));
  guest::store_u16(base, values + 2, guest::load_u8(base, save + kSaveMusicSet));
  const uint16_t custom =
      guest::load_u8(base, save + kSaveCustomChosen) != 0
          ? static_cast<uint16_t>(guest::load_u8(base, save + kSaveCustomTrack) + 1)
          : 0;
  guest::store_u16(base, values + 4, custom);
  const int16_t c = page_cursor(base);
  if (c >= 0 && c < 3)
    change_value(ctx, base, values + 2 * static_cast<uint32_t>(c), kMusicValues[c]);
  const auto on = static_cast<int16_t>(guest::load_u16(base, values));
  const auto set = static_cast<int16_t>(guest::load_u16(base, values + 2));
  const auto track = static_cast<int16_t>(guest::load_u16(base, values + 4));
  guest::store_u8(base, save + kSaveMusicSet, static_cast<uint8_t>(set));
  guest::store_u8(base, save + kSaveMusicOption, on != 0 ? 1 : 0);
  guest::store_u8(base, kMusicSetCopy, static_cast<uint8_t>(set));
  guest::store_u8(base, save + kSaveCustomTrack,
                  track == 0 ? kNoCustomTrack : static_cast<uint8_t>(track - 1));
  guest::store_u8(base, save + kSaveCustomChosen, track != 0 ? 1 : 0);
  kMusicSetCurrent(base) = set;
  kCustomTrackCurrent(base) = track;
}

// Display page: five entries (the three display-adjustment values, defaults,
// leave). The values go through the display defaults applier every frame,
// which rebuilds the gamma ramp, and are kept as save bytes +24..+26.
PPC_FUNC_IMPL(__imp__sub_825901E8) {
  move_cursor(ctx, base, kDisplayEntries);
  const int16_t c = page_cursor(base);
  if (c >= 0 && c < 3) {
    const DisplayValue& d = kDisplayValues[c];
    ctx.r3 = d.value;
    ctx.f1 = guest::load_f32(base, d.maximum);
    ctx.f2 = guest::load_f32(base, d.minimum);
    ctx.f3 = guest::load_f32(base, d.step);
    sub_8258F638(ctx, base);
  }
  // The display defaults applier stores the values, rebuilds the ramp and
  // hands it to the display device (which skips an unchanged ramp).
  apply_display_values(ctx, base, guest::load_f32(base, kDisplayA),
                       guest::load_f32(base, kDisplayB), guest::load_f32(base, kDisplayC));
  const uint32_t save = settings_save(base);
  if (save != 0) {
    for (const DisplayValue& d : kDisplayValues) {
      const auto product = static_cast<float>(static_cast<double>(guest::load_f32(base, d.value)) *
                                              static_cast<double>(guest::load_f32(base, d.factor)));
      guest::store_u8(base, save + d.save, static_cast<uint8_t>(guest::to_s32(product)));
    }
  }
  if (leave_test(ctx, base, kDisplayEntries)) {
    back_to_top(base);
  } else if (defaults_test(ctx, base, kDisplayEntries)) {
    if (save != 0) {
      guest::store_u8(base, save + kSaveDisplayA, kResetDisplayA);
      guest::store_u8(base, save + kSaveDisplayB, 0);
      guest::store_u8(base, save + kSaveDisplayC, 0);
    }
    apply_display_values(ctx, base,
                         static_cast<float>(kResetDisplayA) * guest::load_f32(base, kDisplayStepA),
                         0.0f, 0.0f);
  }
}
