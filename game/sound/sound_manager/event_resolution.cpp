// Sound event resolution: the event id a caller plays becomes the cue that is
// actually played. Events of the static random-event table are randomised by
// a play chance and a weighted pick among variants that do not repeat until
// every variant of the list has been played once in the current round.
#include "core/engine/mt_random.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_records.h"
#include "velra_pch.h"

namespace sm = velra::game::sound_manager;
using guest::r32;

namespace {

constexpr int32_t kEndOfVariants = -1;
constexpr uint32_t kNothing = 0xFFFFFFFF;
// Redraws of one weighted pick before it settles on the first unplayed
// variant: a list whose unplayed variants can never be drawn (all of weight 0,
// or too narrow for the draw's rounding) would otherwise redraw for ever.
constexpr uint32_t kRedrawLimit = 4096;

float word_to_single(uint32_t y) { return static_cast<float>(static_cast<double>(y)); }

uint32_t truncate_draw(float value) { return static_cast<uint32_t>(guest::to_s64(value)); }

sm::SoundVariant& variant(uint8_t* base, uint32_t list, uint32_t i) {
  return guest::at<sm::SoundVariant>(base, list + sizeof(sm::SoundVariant) * i);
}

// The weighted pick over the list for draw r: the cue of the first variant
// whose running weight sum exceeds r when it is unplayed (it becomes played);
// kNothing when r reaches past the total.
enum class Pick { kChosen, kPlayed, kNone };
Pick pick_once(uint8_t* base, uint32_t list, uint32_t r, uint32_t& cue) {
  uint32_t sum = 0;
  for (uint32_t i = 0;; ++i) {
    auto& v = variant(base, list, i);
    if (v.cue == kEndOfVariants) return Pick::kNone;
    sum += v.weight;
    if (r < sum) {
      if (v.played != 0) return Pick::kPlayed;
      v.played = 1;
      cue = static_cast<uint32_t>(v.cue.get());
      return Pick::kChosen;
    }
  }
}

}  // namespace

// Weighted pick, the last step of the resolver: r3 = the generator for
// redraws (an MtRandom), r4 = the variant list, r5 = the first draw, r6 = the
// total weight. r3 = the chosen variant's cue (its played flag set), or -1
// when the list is empty or the draw lands past the total. A draw on a
// played variant draws again; after kRedrawLimit redraws the first unplayed
// variant is taken (-1 when every flag is set).
PPC_FUNC_IMPL(__imp__sub_826636C0) {
  const uint32_t generator = r32(ctx.r3), list = r32(ctx.r4), total = r32(ctx.r6);
  uint32_t r = r32(ctx.r5);
  const float unit = guest::load_f32(base, sm::kUnitScale);
  for (uint32_t redraws = 0;; ++redraws) {
    uint32_t cue = kNothing;
    const Pick pick = pick_once(base, list, r, cue);
    if (pick != Pick::kPlayed) {
      ctx.r3 = pick == Pick::kChosen ? cue : kNothing;
      return;
    }
    if (redraws == kRedrawLimit) break;
    const uint32_t u = velra::game::engine::draw_tempered_word(ctx, base, generator);
    const float scaled = word_to_single(u) * unit;
    r = truncate_draw(scaled * word_to_single(total));
  }
  for (uint32_t i = 0; variant(base, list, i).cue != kEndOfVariants; ++i) {
    auto& v = variant(base, list, i);
    if (v.played != 0) continue;
    v.played = 1;
    ctx.r3 = static_cast<uint32_t>(v.cue.get());
    return;
  }
  ctx.r3 = kNothing;
}

// Cue of sound event r3: r5 = variant seed (-1: a seed drawn from the shared
// sound generator). r3 = the event itself when it is not in the random-event
// table, -1 when nothing is to be played this time (the chance draw failed or
// no variant was picked), else the picked variant's cue. Each call seeds a
// private generator in its frame; the played flags of the lists carry the
// rounds from call to call.
PPC_FUNC_IMPL(__imp__sub_826632E8) {
  const uint32_t event = r32(ctx.r3);
  const uint32_t seed_arg = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0xA70);
  const uint32_t local = frame.local(0x50);

  const uint32_t seed = seed_arg == kNothing
                            ? velra::game::engine::draw_tempered_word(ctx, base, sm::kSoundRandom)
                            : seed_arg;
  ctx.r3 = local + velra::game::engine::kMtRandomLock;
  RtlInitializeCriticalSection(ctx, base);
  ctx.r3 = local;
  ctx.r4 = seed;
  sub_824707C0(ctx, base);

  uint32_t record = 0;
  for (uint32_t i = 0; i < sm::kRandomEventCount; ++i) {
    const uint32_t at = sm::kRandomEvents + sizeof(sm::RandomEventRecord) * i;
    if (guest::at<sm::RandomEventRecord>(base, at).event_id == event) {
      record = at;
      break;
    }
  }
  if (record == 0) {
    ctx.r3 = event;
    return;
  }
  const auto& entry = guest::at<sm::RandomEventRecord>(base, record);
  const float unit = guest::load_f32(base, sm::kUnitScale);

  const uint32_t chance = entry.chance;
  if (chance != 100) {
    const uint32_t u = velra::game::engine::draw_tempered_word(ctx, base, local);
    const float scaled = word_to_single(u) * unit;
    const uint32_t d = truncate_draw(scaled * guest::load_f32(base, sm::kPercentScale));
    if (d >= chance) {
      ctx.r3 = kNothing;
      return;
    }
  }

  const uint32_t list = entry.variants;
  uint32_t n = 0, total = 0, played = 0;
  for (; variant(base, list, n).cue != kEndOfVariants; ++n) {
    total += variant(base, list, n).weight;
    if (variant(base, list, n).played == 1) ++played;
  }
  if (n == 0) {
    ctx.r3 = kNothing;
    return;
  }
  if (played == n) {
    for (uint32_t i = 0; i < n; ++i) variant(base, list, i).played = 0;
  } else if (played == n - 1) {
    ctx.r3 = kNothing;
    for (uint32_t i = 0; i < n; ++i) {
      auto& v = variant(base, list, i);
      if (v.played != 0) continue;
      v.played = 1;
      ctx.r3 = static_cast<uint32_t>(v.cue.get());
      break;
    }
    return;
  }

  const uint32_t u = velra::game::engine::draw_tempered_word(ctx, base, local);
  const float weighted = word_to_single(u) * word_to_single(total);
  const uint32_t r = truncate_draw(weighted * unit);
  ctx.r3 = seed_arg == kNothing ? sm::kSoundRandom : local;
  ctx.r4 = list;
  ctx.r5 = r;
  ctx.r6 = total;
  sub_826636C0(ctx, base);
}
