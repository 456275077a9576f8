// The sound of a ball event (a touch, a bounce): each event has a short list
// of choices in the game image, tested in order against the ball's speed, its
// previous frame's speed or the contact's strength; the first that matches,
// or the list's ending entry, gives the sound and an effect pattern for the
// touching player. The sound plays at the ball with a random variant drawn
// from the sound generator and is noted in the minigame's four-slot record.
#include "core/engine/mt_random.h"
#include "minigames/volleyball/volleyball_records.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
namespace sm = velra::game::sound_manager;

namespace {

constexpr uint32_t kEventLists = 0x82AED57C;  // u32 list address by event
constexpr Global<uint8_t> kSoundEnable{0x83950563};
constexpr Global<be<uint32_t>> kSoundRecordBase{0x83420600};
constexpr uint32_t kRecordCues = 676, kRecordWords = 692;  // four u32 slots each
constexpr uint32_t kFreeSlot = 0xFFFFFFFF;
constexpr uint16_t kNoPattern = 0x0082;
constexpr uint32_t kTouchEvent = 12;
constexpr uint16_t kQuietTouchFirst = 0x319, kQuietTouchLast = 0x330;
constexpr uint8_t kServeContact = 2, kSpikeContact = 5;
constexpr uint32_t kSpikeStrength = kAttackRecord + offsetof(VolleyAttackRecord, jump_kind);
static_assert(kSpikeStrength == 0x83950594);

// One choice of an event's list; a list ends with an entry of kind 0.
struct SoundChoice {
  be<float> threshold;
  be<uint16_t> kind;  // 0 end, 1 speed, 2 previous speed, 3 strength
  be<uint16_t> sound;
  uint8_t unused_8[2];
  be<uint16_t> pattern;  // +10: 0x0082 none
};
static_assert(sizeof(SoundChoice) == 12);
static_assert(offsetof(SoundChoice, pattern) == 10);

// The contact's strength against the threshold: the serve power for a serve,
// the spike grade for a spike; no other contact has one.
bool strong_enough(uint8_t* base, float threshold) {
  const int32_t need = guest::to_s32(threshold);
  switch (ball(base).contact_code) {
    case kServeContact:
      return static_cast<int8_t>(guest::load_u8(base, kServeChoice.address)) >= need;
    case kSpikeContact: return static_cast<int8_t>(guest::load_u8(base, kSpikeStrength)) >= need;
    default: return false;
  }
}

bool matches(uint8_t* base, const SoundChoice& choice) {
  const VolleyBallState& b = ball(base);
  const float threshold = choice.threshold;
  switch (choice.kind.get()) {
    case 1: return b.launch_speed.get() <= threshold;
    case 2: return b.previous_speed.get() <= threshold;
    case 3: return strong_enough(base, threshold);
    default: return false;
  }
}

const SoundChoice& choose(uint8_t* base, uint32_t event) {
  uint32_t at = guest::load_u32(base, kEventLists + 4 * event);
  for (;; at += sizeof(SoundChoice)) {
    const SoundChoice& choice = guest::at<SoundChoice>(base, at);
    if (choice.kind.get() == 0 || matches(base, choice)) return choice;
  }
}

// Notes the cue and its random word in the first free slot, if any.
void note_sound(uint8_t* base, uint32_t cue, uint32_t word) {
  const uint32_t record = kSoundRecordBase(base);
  for (uint32_t k = 0; k < 4; ++k) {
    if (guest::load_u32(base, record + kRecordCues + 4 * k) != kFreeSlot) continue;
    guest::store_u32(base, record + kRecordCues + 4 * k, cue);
    guest::store_u32(base, record + kRecordWords + 4 * k, word);
    return;
  }
}

}  // namespace

// Plays the sound of ball event r3 (low byte) at the ball, unless the view
// mode runs or the ball is silent; a touch (event 12) by a player in one of
// the quiet touch motions makes no sound.
PPC_FUNC_IMPL(__imp__sub_82686338) {
  const uint32_t event = static_cast<uint8_t>(ctx.r3);
  if (kReplayMode(base) == 1 || kSoundEnable(base) == 0) return;
  const VolleyBallState& b = ball(base);
  const uint32_t player = b.contact_player;
  if (event == kTouchEvent) {
    const uint16_t motion = character(base, player).action;
    if (motion >= kQuietTouchFirst && motion <= kQuietTouchLast) return;
  }
  const SoundChoice& choice = choose(base, event);
  const uint16_t pattern = choice.pattern;

  ctx.r3 = choice.sound.get();
  ctx.r4 = 0;
  ctx.r5 = ~uint64_t{0};
  sub_826632E8(ctx, base);
  const uint32_t cue = guest::r32(ctx.r3);

  const uint32_t word = velra::game::engine::draw_tempered_word(ctx, base, sm::kSoundRandom);
  ctx.r3 = guest::load_u32(base, sm::kSoundManagerWord);
  ctx.r4 = cue;
  ctx.r5 = 4;
  ctx.r7 = 0;
  ctx.r8 = word;
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  ctx.v[1] = guest::load_v128(base, kBallState);
  sub_82667500(ctx, base);
  note_sound(base, cue, word == kFreeSlot ? 0 : word);

  if (pattern == kNoPattern) return;
  ctx.r3 = player;
  ctx.r4 = pattern & 0xFF;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = 0;
  sub_826F42B0(ctx, base);
}
