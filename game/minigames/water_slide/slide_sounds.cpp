// The water slide's sound logic, once per update after the phase routine:
// the course sound from the countdown on (following the course point), the
// ride sound from the ride start, take-off and landing sounds with voices of
// the riding girl, one-shot voices at some sub-states and drop variants,
// random voices while she slides, and the stop of the course and ride sounds
// when the ride is over. Its one-shot flags and the voice cool-down live in
// the sound block of the slide state.
#include "core/engine/mt_random.h"
#include "minigames/water_slide/slide_ride.h"
#include "sound/sound_manager/sound_records.h"

using namespace velra::game::water_slide;
namespace engine = velra::game::engine;
namespace sm = velra::game::sound_manager;

namespace {

constexpr uint32_t kRandom = 0x83CAACD0;     // the slide's own `MtRandom`
constexpr uint32_t kVoiceSets = 0x82194F60;  // `SlideVoiceSet`, 40 bytes per girl
constexpr uint32_t kGirlOfCode = 0x82BE4B58;
constexpr uint32_t kGirlCount = 9;

constexpr uint32_t kCentreFactor = 0x820BD90C;  // K
constexpr uint32_t kRatioStep = 0x821CE4BC;     // PT
constexpr uint32_t kRatioCap = 0x823EB8E0;      // PC, double
constexpr uint32_t kRatioNaN = 0x823EB800;      // PN, double
constexpr uint32_t kChanceScale = 0x821E2778;   // CS
constexpr uint32_t kUnitScale = 0x823EC090;     // RS
constexpr uint32_t kSpeedFactor = 0x821CB128;   // VF
constexpr uint32_t kFastSpeed = 0x821E277C;     // VT
constexpr uint32_t kQuietFrom1 = 0x821E2840, kQuietTo1 = 0x82AC0204;
constexpr uint32_t kQuietFrom2 = 0x82E71B24, kQuietTo2 = 0x82AC020C;
constexpr uint32_t kQuietAbove = 0x82AC0210;
constexpr uint32_t kVoiceChance = 0x82200B40;
constexpr uint32_t kVoiceSplit = 0x83CAF6A0;

constexpr uint32_t kCourseSound = 465;
constexpr uint32_t kRideSound = 466;
constexpr uint32_t kCourseSoundKey = 4;
constexpr int32_t kVoiceCooldown = 29;

// Offsets into a girl's voice set.
constexpr uint32_t kVoiceLandFast = 0, kVoiceLandSlow = 4, kVoiceTakeOff = 8, kVoiceFastB = 12,
                   kVoiceRandomA = 16, kVoiceRandomB = 20, kVoiceSlowB = 32, kVoiceDrop = 36;

uint32_t manager(const uint8_t* base) { return guest::load_u32(base, sm::kSoundManagerWord); }

void play(PPCContext& ctx, uint8_t* base, uint32_t event) {
  ctx.r3 = manager(base);
  ctx.r4 = event;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r8 = 1;
  ctx.r9 = guest::sign_extend(-1);
  ctx.f1 = kf(base, kSlideUnit.address);
  sub_826676A0(ctx, base);
}

// The riding girl's voice at `offset` of her set; nothing for a code that
// maps to no girl.
void play_voice(PPCContext& ctx, uint8_t* base, uint32_t offset) {
  const uint32_t girl = guest::load_u8(base, kGirlOfCode + guest::load_u8(base, kSlideRider + 1));
  if (girl >= kGirlCount) return;
  play(ctx, base, guest::load_u32(base, kVoiceSets + 40 * girl + offset));
}

// Stops the groups of `event` with a level above `level` (unsigned, so a
// group with no level yet counts as above) and gives them that level. An
// event missing from the event table stops nothing.
void stop_event(PPCContext& ctx, uint8_t* base, uint32_t event, uint32_t level) {
  const uint32_t table = guest::load_u32(base, sm::kEventTableWord);
  if (table == 0) return;
  uint32_t definition = 0;
  for (uint32_t i = 0; i < sm::kEventSearchLimit; ++i) {
    const auto& record = guest::at<sm::SoundEventRecord>(base, table + 16 * i);
    if (record.event_id == event) {
      definition = table + record.offset;
      break;
    }
  }
  if (definition == 0) return;
  const uint32_t groups = sm::voice_list_sentinel(manager(base));
  for (uint32_t group = guest::load_u32(base, groups); sm::in_list(group, groups);
       group = guest::load_u32(base, group)) {
    auto& g = guest::at<sm::SoundVoice>(base, group);
    if (g.definition != definition || g.key != 0 ||
        !(static_cast<uint32_t>(g.removal_countdown.get()) > level))
      continue;
    const uint32_t voices =
        group + offsetof(sm::SoundVoice, instances) + offsetof(sm::SoundList, sentinel_next);
    for (uint32_t voice = guest::load_u32(base, voices); sm::in_list(voice, voices);
         voice = guest::load_u32(base, voice)) {
      ctx.r3 = voice;
      ctx.r4 = level;
      sub_82668EB0(ctx, base);
    }
    guest::at<sm::SoundVoice>(base, group).removal_countdown = static_cast<int32_t>(level);
  }
}

void group_command(PPCContext& ctx, uint8_t* base, uint32_t command, uint32_t event, int32_t value,
                   uint32_t parameter) {
  ctx.r3 = manager(base);
  ctx.r4 = command;
  ctx.r5 = event;
  ctx.r6 = guest::sign_extend(-2);
  ctx.r7 = guest::sign_extend(value);
  ctx.r8 = guest::sign_extend(-2);
  ctx.r9 = parameter;
  sub_82667B00(ctx, base);
}

Vec4 course_sound_point(PPCContext& ctx, uint8_t* base) {
  sub_826A9AF8(ctx, base);
  return engine::vreg(ctx, 1);
}

bool fast(const uint8_t* base, float speed) {
  return speed * kf(base, kSpeedFactor) > kf(base, kFastSpeed);
}

// Random voices are kept out of two stretches of the course and its end.
bool quiet_stretch(const uint8_t* base, float s) {
  return (kf(base, kQuietFrom1) < s && s < kf(base, kQuietTo1)) ||
         (kf(base, kQuietFrom2) < s && s < kf(base, kQuietTo2)) || s > kf(base, kQuietAbove);
}

}  // namespace

// The course sound's place: the course point at row x - N x K and the
// rider's course position.
PPC_FUNC_IMPL(__imp__sub_826A9AF8) {
  const SlideState& state = guest::at<SlideState>(base, kSlideStateAddress);
  const float centre = static_cast<float>(kSlideLastRow(base).get()) * kf(base, kCentreFactor);
  engine::set_vreg(ctx, 1, course_point(ctx, base, state.lateral_x - centre, state.course_s));
}

PPC_FUNC_IMPL(__imp__sub_826AA728) {
  const SlidePhaseRecord& record = guest::at<SlidePhaseRecord>(base, kSlidePhaseRecordAddress);
  SlideState& state = guest::at<SlideState>(base, kSlideStateAddress);
  SlideSoundState& sound = state.sound;
  const float zero = kf(base, kSlideZero.address);
  const float unit = kf(base, kSlideUnit.address);
  const int32_t phase = record.phase;
  const int32_t sub = record.step;
  const float speed = state.speed;

  // The chance of a random voice grows with the sideways movement since the
  // last update.
  const float centre = static_cast<float>(kSlideLastRow(base).get()) * kf(base, kCentreFactor);
  const float ratio = (state.lateral_x - centre) / centre;
  const float d = std::fabs(ratio - sound.offset_ratio);
  float g;
  if (std::isnan(d)) {
    g = static_cast<float>(guest::load_f64(base, kRatioNaN));
  } else if (d - kf(base, kRatioStep) < 0.0f) {
    g = d;
  } else {
    g = static_cast<float>(guest::load_f64(base, kRatioCap));
  }
  const uint32_t word = engine::draw_tempered_word(ctx, base, kRandom);
  const float chance = kf(base, kUnitScale) * (static_cast<float>(static_cast<double>(word)) *
                                               (kf(base, kChanceScale) * g));
  sound.offset_ratio = ratio;

  if (sound.course_started == 0 && phase == kSlidePhaseCountdown) {
    const Vec4 at = course_sound_point(ctx, base);
    ctx.r3 = manager(base);
    ctx.r4 = kCourseSound;
    ctx.r5 = kCourseSoundKey;
    ctx.r7 = 1;
    ctx.r8 = guest::sign_extend(-1);
    ctx.f1 = unit;
    engine::set_vreg(ctx, 1, at);
    sub_82667500(ctx, base);
    sound.course_started = 1;
  }

  bool take_off_test = true;
  if (sound.ride_started == 0 && phase == kSlidePhaseRide) {
    play(ctx, base, kRideSound);
    sound.ride_started = 1;
    sound.airborne = 0;
  } else if (sound.airborne != 0) {
    take_off_test = false;
    if (state.on_slide != 0) {
      play(ctx, base, kRideSound);
      sound.airborne = 0;
      if (fast(base, speed)) {
        play(ctx, base, 463);
        play_voice(ctx, base, kVoiceLandFast);
      } else {
        play(ctx, base, 464);
        play_voice(ctx, base, kVoiceLandSlow);
      }
    }
  }
  if (take_off_test && state.on_slide == 0) {
    play_voice(ctx, base, kVoiceTakeOff);
    stop_event(ctx, base, kRideSound, 5);
    sound.airborne = 1;
    play(ctx, base, fast(base, speed) ? 461 : 462);
  }

  const bool drop_variant_0 = phase == kSlidePhaseDropScene && sub == 0;
  if (phase == kSlidePhaseResults || drop_variant_0) {
    stop_event(ctx, base, kCourseSound, 15);
    stop_event(ctx, base, kRideSound, 15);
  }
  if (sound.end_voice_played == 0 && phase == kSlidePhaseDropScene && sub != 0 && sub != 4) {
    play_voice(ctx, base, kVoiceTakeOff);
    sound.end_voice_played = 1;
    group_command(ctx, base, 9, kCourseSound, -1, 0);
  }
  if (sound.slow_voice_played == 0 && sub == 5) {
    play_voice(ctx, base, kVoiceFastB);
    sound.slow_voice_played = 1;
  }
  if (sub == 4 && speed * kf(base, kSpeedFactor) < unit && sound.slow_voice_played == 0) {
    play_voice(ctx, base, kVoiceSlowB);
    sound.slow_voice_played = 1;
    guest::Frame frame(ctx, base, 0x60);
    const uint32_t level = frame.local(0x50);
    guest::store_u32(base, level, 10);
    group_command(ctx, base, 0, kRideSound, 0, level);
  }
  if (sound.drop_sounds_played == 0 && drop_variant_0) {
    play(ctx, base, 468);
    play_voice(ctx, base, kVoiceDrop);
    sound.drop_sounds_played = 1;
  }

  const bool sliding = phase == kSlidePhaseRide && (sub == 0 || sub == 2 || sub == 3 || sub == 6) &&
                       state.on_slide != 0;
  if (sliding && sound.voice_cooldown == 0) {
    if (!quiet_stretch(base, state.course_s) && chance > kf(base, kVoiceChance)) {
      ctx.r3 = 0;
      sub_82669AE8(ctx, base);
      if (guest::r32(ctx.r3) == 0)
        play_voice(ctx, base, chance > kf(base, kVoiceSplit) ? kVoiceRandomB : kVoiceRandomA);
      sound.voice_cooldown = kVoiceCooldown;
    }
  } else if (sound.voice_cooldown > 0) {
    sound.voice_cooldown = sound.voice_cooldown - 1;
  }

  if (sound.end_voice_played == 0) {
    const Vec4 at = course_sound_point(ctx, base);
    ctx.r3 = kCourseSound;
    ctx.r4 = kCourseSoundKey;
    engine::set_vreg(ctx, 1, at);
    engine::set_vreg(ctx, 2, {zero, zero, unit, zero});
    sub_82669500(ctx, base);
  }
}
