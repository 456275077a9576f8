// The engine's echo effect as the voice library sees it: the memory
// requirement and creation entry points named by the effect description, and
// the effect object's methods (info, initialisation, parameter read and
// write, context word, references, gain table, release). The parameter methods take the voice
// library's recursive spin lock at 0x83DC4ECC.
#include "core/engine_audio/audio_records.h"
#include "platform/kernel/kernel_exports.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::audio;
using guest::r32;

constexpr uint32_t kNotReady = 0x80004005;
constexpr uint32_t kOutOfMemory = 0x8007000E;
constexpr uint32_t kDefaultDecay = 0x82063E7C;
constexpr uint32_t kDefaultDelay = 0x82063E88;
constexpr uint32_t kDefaultEchoes = 0x821CB16C;
constexpr uint32_t kFramesPerDelay = 0x82063E70;
constexpr uint32_t kDecayFactor = 0x821CB0B8;
constexpr uint32_t kEchoEntryBytes = 20;  // one frame of the five-channel delay line

// Bounds of the three parameters, by index: delay time, decay, number of echoes.
struct ParameterRange {
  uint32_t lower, upper;
};
constexpr ParameterRange kParameterRanges[3] = {
    {0x823E9434, 0x8206434C}, {0x823E9434, 0x823E9438}, {0x82063DE0, 0x821CE5A0}};

// Allocation through an allocator object's class slot 5; 0 when it fails.
uint32_t allocator_alloc(PPCContext& ctx, uint8_t* base, uint32_t allocator, uint32_t bytes) {
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, allocator, 5);
  return r32(ctx.r3);
}

// Recursive hold of the voice library's spin lock by the calling guest
// thread (its r13): the outermost hold raises the level to dispatch level
// and keeps the old one, the last release lowers it again.
void audio_lock_acquire(PPCContext& ctx, uint8_t* base) {
  auto& lock = guest::at<AudioSpinLock>(base, kAudioSpinLock);
  KeRaiseIrqlToDpcLevel(ctx, base);
  const auto old_level = static_cast<uint8_t>(ctx.r3);
  const uint32_t self = r32(ctx.r13);
  if (lock.recursion == 0 || lock.owner != self) {
    ctx.r3 = kAudioSpinLock;
    KeAcquireSpinLockAtRaisedIrql(ctx, base);
    lock.owner = self;
    lock.saved_irql = old_level;
  }
  lock.recursion = lock.recursion + 1;
}

void audio_lock_release(PPCContext& ctx, uint8_t* base) {
  auto& lock = guest::at<AudioSpinLock>(base, kAudioSpinLock);
  if (lock.recursion == 0 || lock.owner != r32(ctx.r13)) return;
  lock.recursion = lock.recursion - 1;
  if (lock.recursion != 0) return;
  const uint8_t level = lock.saved_irql;
  lock.saved_irql = uint8_t{0};
  lock.owner = 0u;
  ctx.r3 = kAudioSpinLock;
  KeReleaseSpinLockFromRaisedIrql(ctx, base);
  ctx.r3 = level;
  KfLowerIrql(ctx, base);
}

}  // namespace

// Memory requirement (r4 = result word): the object and its delay line,
// (N + 2) x 20 bytes.
PPC_FUNC_IMPL(__imp__sub_827566E0) {
  guest::store_u32(base, r32(ctx.r4), (kEchoDelayFrames(base) + 2) * kEchoEntryBytes);
  ctx.r3 = 0;
}

// Creation (r3 = creating object, r4 = allocator, r5 = result word): a
// 40-byte effect with the default parameters, its gain table and spacing,
// handed to its own slot 7 and stored at [r5]. When the allocator has no
// block, r3 = out of memory and [r5] is left alone.
PPC_FUNC_IMPL(__imp__sub_82756708) {
  const uint32_t creator = r32(ctx.r3);
  const uint32_t allocator = r32(ctx.r4);
  const uint32_t result = r32(ctx.r5);
  guest::Frame frame(ctx, base, 112);
  const uint32_t effect = allocator_alloc(ctx, base, allocator, sizeof(EchoEffect));
  if (effect == 0) {
    ctx.r3 = kOutOfMemory;
    return;
  }
  {
    auto& e = guest::at<EchoEffect>(base, effect);
    guest::store_u32(base, effect + offsetof(EchoEffect, echoes),
                     guest::load_u32(base, kDefaultEchoes));
    e.write_position = 0;
    e.context = guest::load_u32(base, creator + 4);
    e.vtable = kAudioEffectClass;
    e.references = 1;
    guest::store_u32(base, effect + offsetof(EchoEffect, decay),
                     guest::load_u32(base, kDefaultDecay));
    guest::store_u32(base, effect + offsetof(EchoEffect, delay),
                     guest::load_u32(base, kDefaultDelay));
  }
  const uint32_t capacity = kEchoGainCapacity(base);
  ctx.r3 = capacity > 0x3FFFFFFF ? 0xFFFFFFFFu : capacity * 4;
  sub_829A5138(ctx, base);
  guest::at<EchoEffect>(base, effect).gains = r32(ctx.r3);
  ctx.r3 = effect;
  sub_82756878(ctx, base);
  {
    auto& e = guest::at<EchoEffect>(base, effect);
    const float spacing = guest::load_f32(base, kFramesPerDelay) * static_cast<float>(e.delay);
    e.spacing = guest::to_s32(spacing);
  }
  ctx.r4 = creator;
  ctx.r5 = allocator;
  guest::call_virtual(ctx, base, effect, 7);
  guest::store_u32(base, result, effect);
  ctx.r3 = 0;
}

// Initialisation (r3 = effect, r4 handed on, r5 = allocator): tells the
// allocator (its slot 4), then takes the zeroed delay line from it. When the
// allocator has no block, +28 stays 0 and r3 = out of memory.
PPC_FUNC_IMPL(__imp__sub_82756060) {
  const uint32_t effect = r32(ctx.r3);
  const uint32_t allocator = r32(ctx.r5);
  guest::Frame frame(ctx, base, 112);
  guest::call_virtual(ctx, base, allocator, 4);  // r4 as the caller passed it
  const uint32_t bytes = kEchoEntryBytes * kEchoDelayFrames(base);
  const uint32_t line = allocator_alloc(ctx, base, allocator, bytes);
  guest::at<EchoEffect>(base, effect).delay_line = line;
  if (line == 0) {
    ctx.r3 = kOutOfMemory;
    return;
  }
  ctx.r3 = line;
  ctx.r4 = 0;
  ctx.r5 = bytes;
  sub_829F0480(ctx, base);
  ctx.r3 = 0;
}

// Parameter read (r3 = effect, r4 = index, r6 = 8-byte result {value, 0})
// under the audio lock: index 0 the delay, 1 the decay, 2 the number of
// echoes; any other index answers not-ready with the value at rest.
PPC_FUNC_IMPL(__imp__sub_82756430) {
  const uint32_t effect = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const uint32_t out = r32(ctx.r6);
  guest::Frame frame(ctx, base, 112);
  const uint32_t local = frame.local(80);
  guest::store_u32(base, local, guest::load_u32(base, kLevelRest));
  guest::store_u32(base, local + 4, 0);
  audio_lock_acquire(ctx, base);
  uint32_t status = 0;
  switch (index) {
    case 0:
      guest::store_u32(base, local, guest::load_u32(base, effect + offsetof(EchoEffect, delay)));
      break;
    case 1:
      guest::store_u32(base, local, guest::load_u32(base, effect + offsetof(EchoEffect, decay)));
      break;
    case 2:
      guest::store_u32(base, local, guest::load_u32(base, effect + offsetof(EchoEffect, echoes)));
      break;
    default: status = kNotReady; break;
  }
  guest::store_u64(base, out, guest::load_u64(base, local));
  audio_lock_release(ctx, base);
  ctx.r3 = status;
}

// Effect info (r4 = info record): byte +0 and halfword +2 both 1.
PPC_FUNC_IMPL(__imp__sub_82756418) {
  const uint32_t info = r32(ctx.r4);
  guest::store_u8(base, info, 1);
  guest::store_u16(base, info + 2, 1);
  ctx.r3 = 0;
}

// Parameter write (r3 = effect, r4 = index, r6 = 8-byte block {value, -})
// under the audio lock: index 0 the delay (and the spacing in frames that
// follows from it), 1 the decay, 2 the number of echoes; the last two rebuild
// the gain table. An index above 2, or a value outside its bounds, answers
// not-ready and changes nothing. A NaN lies within no bounds and is refused
// too: it would leave the echo without a spacing or a count.
PPC_FUNC_IMPL(__imp__sub_82756548) {
  const uint32_t effect = r32(ctx.r3);
  const uint32_t index = r32(ctx.r4);
  const uint32_t block = r32(ctx.r6);
  guest::Frame frame(ctx, base, 112);
  audio_lock_acquire(ctx, base);
  const float value = guest::load_f32(base, block);
  uint32_t status = kNotReady;
  if (index < 3) {
    const auto& range = kParameterRanges[index];
    const bool within =
        value >= guest::load_f32(base, range.lower) && value <= guest::load_f32(base, range.upper);
    if (within) {
      status = 0;
      auto& e = guest::at<EchoEffect>(base, effect);
      if (index == 0) {
        e.delay = value;
        e.spacing = guest::to_s32(value * guest::load_f32(base, kFramesPerDelay));
      } else {
        if (index == 1) {
          e.decay = value;
        } else {
          e.echoes = value;
        }
        ctx.r3 = effect;
        sub_82756878(ctx, base);
      }
    }
  }
  audio_lock_release(ctx, base);
  ctx.r3 = status;
}

// Context word (r4 = result word): the word copied from the creating object.
PPC_FUNC_IMPL(__imp__sub_827566D0) {
  guest::store_u32(base, r32(ctx.r4), guest::at<EchoEffect>(base, r32(ctx.r3)).context);
  ctx.r3 = 0;
}

// Adds a reference; answers the new count (the voice library serialises it).
PPC_FUNC_IMPL(__imp__sub_82756810) {
  auto& e = guest::at<EchoEffect>(base, r32(ctx.r3));
  e.references = e.references + 1;
  ctx.r3 = static_cast<uint32_t>(static_cast<int32_t>(e.references));
}

// Drops a reference; answers the new count. The last one gives back the
// gain table and lets go of the delay line (the allocator's memory); the
// object itself belongs to the allocator too and is not freed.
PPC_FUNC_IMPL(__imp__sub_82756828) {
  const uint32_t effect = r32(ctx.r3);
  auto& e = guest::at<EchoEffect>(base, effect);
  const int32_t count = e.references - 1;
  e.references = count;
  if (count != 0) {
    ctx.r3 = static_cast<uint32_t>(count);
    return;
  }
  e.delay_line = 0u;
  e.vtable = kAudioEffectClass;
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = e.gains;
  sub_829EE208(ctx, base);
  ctx.r3 = 0;
}

// Gain table: entry 0 = K, entry k = K^k up to the whole number of echoes,
// with K = decay x the decay factor. The table holds the capacity counted
// at start-up; entries beyond it (or a missing table) are not written.
PPC_FUNC_IMPL(__imp__sub_82756878) {
  const uint32_t effect = r32(ctx.r3);
  const auto& e = guest::at<EchoEffect>(base, effect);
  const int32_t echoes = guest::to_s32(static_cast<float>(e.echoes));
  const float k = static_cast<float>(e.decay) * guest::load_f32(base, kDecayFactor);
  const uint32_t table = e.gains;
  const uint32_t capacity = kEchoGainCapacity(base);
  if (table == 0 || capacity == 0) return;
  guest::store_f32(base, table, k);
  guest::Frame frame(ctx, base, 112);
  for (int64_t i = 1; i < int64_t{echoes} + 1 && i < int64_t{capacity}; ++i) {
    ctx.f1 = k;
    ctx.f2 = static_cast<double>(i);
    sub_829ED880(ctx, base);
    guest::store_f32(base, table + 4 * static_cast<uint32_t>(i), static_cast<float>(ctx.f1));
  }
}
