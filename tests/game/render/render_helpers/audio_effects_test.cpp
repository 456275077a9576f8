// The engine's echo effect object: creation through an allocator object,
// initialisation, the parameter read under the recursive audio spin lock,
// references, the gain table and the start-up counts it is sized by.
#include <cmath>
#include <limits>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "game_test.h"
#include "platform/crt/crt.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

// The allocator is a guest object whose first word points to its method table. SetUp puts the
// notify routine at +16 of that table and the allocation routine at +20. kEffectSlot7 goes at +28
// of the effect's own class table, which is slot 7 with four-byte entries.
constexpr uint32_t kAllocator = 0x83600000, kAllocatorClass = 0x83600100;
constexpr uint32_t kAllocatorNotify = 0x82A79640, kAllocatorAlloc = 0x82A79650,
                   kEffectSlot7 = 0x82A79660;
constexpr uint32_t kCreator = 0x83610000, kResult = 0x83620000;
// 1/16 is exact in binary, so results can be compared with ==. The value serves both as the lower
// delay bound and as what a read of an invalid index gives back.
constexpr float kRest = 0.0625f;

class AudioEffectTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kLevelRest, kRest);
    put_f32(0x82063E7C, 0.5f);   // decay
    put_f32(0x82063E88, 0.25f);  // delay
    // A fractional count shows that the whole part, 2, decides how far the gain table is filled,
    // while the field itself keeps 2.7.
    put_f32(0x821CB16C, 2.7f);   // number of echoes
    put_f32(0x82063E70, 1000.0f);
    put_f32(0x821CB0B8, 0.5f);
    // The counts are set by hand instead of by the start-up routines. They size the delay line at
    // 16 frames of 20 bytes and the gain table at 8 floats.
    kEchoDelayFrames(base) = 16u;
    kEchoGainCapacity(base) = 8u;
    put_u32(kAllocator, kAllocatorClass);
    put_u32(kAllocatorClass + 16, kAllocatorNotify);
    put_u32(kAllocatorClass + 20, kAllocatorAlloc);
    put_u32(kAudioEffectClass + 28, kEffectSlot7);
    put_u32(kCreator + 4, 0xC0FFEE);
    // A recognisable pattern, so that a failed creation can be seen to leave the result word
    // unwritten.
    put_u32(kResult, 0xAAAAAAAA);
    fake(kAllocatorNotify,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           notified.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
         }));
    fake(kAllocatorAlloc,
         std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t* b) {
           allocations.push_back(static_cast<uint32_t>(c.r4));
           EXPECT_EQ(static_cast<uint32_t>(c.r3), kAllocator);
           c.r3 = allocate ? crt::heap_allocate(b, static_cast<uint32_t>(c.r4)) : 0;
           // New blocks are filled with 0xAB rather than zeros, which exposes fields that the
           // creation leaves unset and proves that the delay line is cleared explicitly.
           if (c.r3)
             for (uint32_t i = 0; i < c.r4; ++i)
               guest::store_u8(b, static_cast<uint32_t>(c.r3) + i, 0xAB);
         }));
    fake(kEffectSlot7, std::function<void(PPCContext&, uint8_t*)>([this](PPCContext& c, uint8_t*) {
           slot7.push_back({static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                            static_cast<uint32_t>(c.r5)});
         }));
  }
  uint32_t create() {
    ctx.r3 = kCreator;
    ctx.r4 = kAllocator;
    ctx.r5 = kResult;
    sub_82756708(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  EchoEffect& effect(uint32_t at) { return guest::at<EchoEffect>(base, at); }
  float f32(uint32_t a) const { return guest::load_f32(base, a); }

  // Cleared by a test to make the allocator answer 0, the out-of-memory case.
  bool allocate = true;
  std::vector<uint32_t> allocations;
  std::vector<std::pair<uint32_t, uint32_t>> notified;
  std::vector<std::vector<uint32_t>> slot7;
};

TEST_F(AudioEffectTest, CreationFillsTheEffectAndHandsItOn) {
  ASSERT_EQ(create(), 0u);
  const uint32_t at = u32(kResult);
  // One request of 40 bytes, the object itself. The gain table does not come through this
  // allocator; it is checked below as a block of the CRT heap.
  ASSERT_EQ(allocations, std::vector<uint32_t>{40});
  const auto& e = effect(at);
  EXPECT_EQ(e.vtable, kAudioEffectClass);
  EXPECT_EQ(e.context, 0xC0FFEEu);
  EXPECT_EQ(e.references, 1);
  EXPECT_EQ(e.decay, 0.5f);
  EXPECT_EQ(e.delay, 0.25f);
  EXPECT_EQ(e.echoes, 2.7f);
  // 0.25 x 1000 = 250.
  EXPECT_EQ(e.spacing, 250);
  EXPECT_EQ(e.write_position, 0);
  EXPECT_EQ(u32(at + 28), 0xABABABABu) << "the delay line is left to the initialisation (slot 7)";
  ASSERT_NE(e.gains, 0u);
  EXPECT_GE(crt::heap_block_size(base, e.gains), 8u * 4);
  // 2.7 echoes: entries 0..2; K = 0.5 x 0.5, entry k = K^k.
  EXPECT_EQ(f32(e.gains), 0.25f);
  // Entries 0 and 1 both hold K = 0.25; the power first rises at entry 2, where K^2 = 0.0625.
  EXPECT_EQ(f32(e.gains + 4), 0.25f);
  EXPECT_EQ(f32(e.gains + 8), 0.0625f);
  EXPECT_EQ(slot7, (std::vector<std::vector<uint32_t>>{{at, kCreator, kAllocator}}));
}

TEST_F(AudioEffectTest, CreationWithoutMemoryLeavesTheResultAlone) {
  allocate = false;
  // 0x8007000E is the standard out-of-memory HRESULT.
  EXPECT_EQ(create(), 0x8007000Eu);
  EXPECT_EQ(u32(kResult), 0xAAAAAAAAu);
  EXPECT_TRUE(slot7.empty());
}

TEST_F(AudioEffectTest, SpacingIsTruncatedAndSaturated) {
  // 0.9 becomes 0 and -1.5 becomes -1, so the conversion rounds toward zero rather than down. 4e9
  // and exactly 2^31 lie above the signed range and give its maximum.
  const struct {
    float delay, factor;
    int32_t spacing;
  } cases[] = {{0.25f, 1000.0f, 250},
               {0.0009f, 1000.0f, 0},
               {-0.0015f, 1000.0f, -1},
               {4.0f, 1e9f, 0x7FFFFFFF},
               {2147483648.0f, 1.0f, 0x7FFFFFFF}};
  for (const auto& c : cases) {
    // Creation reads both constants, so they have to be in place before each create().
    put_f32(0x82063E88, c.delay);
    put_f32(0x82063E70, c.factor);
    ASSERT_EQ(create(), 0u);
    EXPECT_EQ(effect(u32(kResult)).spacing, c.spacing) << c.delay << " x " << c.factor;
  }
}

TEST_F(AudioEffectTest, GainTableStaysInsideItsCapacity) {
  constexpr uint32_t kEffect = 0x83630000, kTable = 0x83650000;
  // Sixteen guard words: the first four are to be overwritten, the other twelve must survive.
  for (uint32_t i = 0; i < 64; i += 4) put_u32(kTable + i, 0xEEEEEEEE);
  put_f32(kEffect + 12, 0.5f);
  // Twenty echoes would need entries 0 to 20, so the capacity of 4 set below has to end the loop.
  put_f32(kEffect + 20, 20.0f);  // more echoes than the table holds
  put_u32(kEffect + 36, kTable);
  kEchoGainCapacity(base) = 4u;
  ctx.r3 = kEffect;
  sub_82756878(ctx, base);
  const float expected[4] = {0.25f, 0.25f, 0.0625f, 0.015625f};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kTable + 4 * i), expected[i]) << i;
  for (uint32_t i = 16; i < 64; i += 4)
    EXPECT_EQ(u32(kTable + i), 0xEEEEEEEEu) << "entry " << i / 4;
}

TEST_F(AudioEffectTest, InitialisationTakesAZeroedDelayLine) {
  const uint32_t at = 0x83630000;
  // A stale value that the initialisation must replace without using it as a delay line.
  put_u32(at + 28, 0x5555);
  ctx.r3 = at;
  ctx.r4 = 0x77;
  ctx.r5 = kAllocator;
  sub_82756060(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(notified, (std::vector<std::pair<uint32_t, uint32_t>>{{kAllocator, 0x77}}));
  ASSERT_EQ(allocations, std::vector<uint32_t>{20 * 16});
  const uint32_t line = u32(at + 28);
  ASSERT_NE(line, 0u);
  for (uint32_t i = 0; i < 20 * 16; i += 4) ASSERT_EQ(u32(line + i), 0u) << i;

  // The second run starts with a valid line pointer in the field. A failed allocation must leave 0
  // there, not the old pointer.
  allocate = false;
  ctx.r3 = at;
  ctx.r5 = kAllocator;
  sub_82756060(ctx, base);
  EXPECT_EQ(ctx.r3, 0x8007000Eu);
  EXPECT_EQ(u32(at + 28), 0u);
}

class EffectLockTest : public AudioEffectTest {
 protected:
  static constexpr uint32_t kEffect = 0x83630000;
  void SetUp() override {
    AudioEffectTest::SetUp();
    // Three different values, so that a read of the wrong field cannot pass.
    put_f32(kEffect + 12, 1.5f);
    put_f32(kEffect + 16, 2.5f);
    put_f32(kEffect + 20, 3.5f);
    // The lock identifies its holder by r13; the tests with an outer hold store this same value as
    // the owner.
    ctx.r13 = 0x7FFF0000;
  }
  uint32_t read(uint32_t index, uint32_t out) {
    ctx.r3 = kEffect;
    ctx.r4 = index;
    ctx.r6 = out;
    sub_82756430(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  AudioSpinLock& lock() { return guest::at<AudioSpinLock>(base, kAudioSpinLock); }
};

TEST_F(EffectLockTest, ParameterReadByIndex) {
  // Index order is not field order: 0 is the delay at +16, 1 the decay at +12 and 2 the echoes at
  // +20. Index 0x80000000 would be negative if compared as signed and slip under an upper bound of
  // 3, so it checks for an unsigned comparison.
  const struct {
    uint32_t index;
    float value;
    uint32_t status;
  } cases[] = {{0, 2.5f, 0},
               {1, 1.5f, 0},
               {2, 3.5f, 0},
               {3, kRest, 0x80004005},
               {0x80000000, kRest, 0x80004005}};
  for (const auto& c : cases) {
    constexpr uint32_t kOut = 0x83640000;
    // All eight bytes start as ones, which proves that the value and the zero word after it are
    // both written, for refused indices too.
    put_u64(kOut, ~0ull);
    EXPECT_EQ(read(c.index, kOut), c.status) << c.index;
    EXPECT_EQ(f32(kOut), c.value) << c.index;
    EXPECT_EQ(u32(kOut + 4), 0u);
    // The outermost hold ends with the lock free and its record cleared.
    EXPECT_EQ(lock().lock, 0u);
    EXPECT_EQ(lock().recursion, 0);
    EXPECT_EQ(lock().owner, 0u);
    EXPECT_EQ(lock().saved_irql, 0);
  }
}

TEST_F(EffectLockTest, NestedReadKeepsTheOuterHold) {
  auto& l = lock();
  // The four fields imitate a hold already taken by this thread. The nested read must raise and
  // lower the recursion count without freeing the lock word or replacing the saved level 5.
  l.lock = 0x1234u;  // held by this thread's outer call
  l.recursion = 1;
  l.owner = 0x7FFF0000u;
  l.saved_irql = uint8_t{5};
  EXPECT_EQ(read(1, 0x83640000), 0u);
  EXPECT_EQ(f32(0x83640000), 1.5f);
  EXPECT_EQ(l.lock, 0x1234u);
  EXPECT_EQ(l.recursion, 1);
  EXPECT_EQ(l.owner, 0x7FFF0000u);
  EXPECT_EQ(l.saved_irql, 5);
  EXPECT_EQ(read(3, 0x83640000), 0x80004005u) << "a refused index leaves the count as it was";
  EXPECT_EQ(l.recursion, 1);
  // The outer hold is only pretended: give back the level the nested reads
  // raised, as its release would, so that later tests on this thread start
  // at level 0.
  ctx.r3 = 0;
  KfLowerIrql(ctx, base);
}

// Parameter writes: bounds (inclusive), spacing and gain table follow,
// refused values and indices change nothing, the lock is given back each time.
class EffectWriteTest : public EffectLockTest {
 protected:
  static constexpr uint32_t kTable = 0x83650000, kBlock = 0x83640000;
  void SetUp() override {
    EffectLockTest::SetUp();
    put_f32(0x8206434C, 4.0f);  // delay upper bound (lower: the rest level)
    put_f32(0x823E9438, 1.0f);  // decay upper bound
    put_f32(kLevelFull, 1.0f);  // lower bound of the number of echoes
    put_f32(0x821CE5A0, 7.0f);  // its upper bound
    // Matches the fixture's delay of 2.5 at 1000 frames per unit, so a refused write that still
    // recomputed the spacing from its own value would show.
    put_u32(kEffect + 24, 2500);
    put_u32(kEffect + 36, kTable);
  }
  uint32_t write(uint32_t index, float value) {
    put_f32(kBlock, value);
    put_u32(kBlock + 4, 0x55555555);
    ctx.r3 = kEffect;
    ctx.r4 = index;
    ctx.r5 = 0x99;
    ctx.r6 = kBlock;
    sub_82756548(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // Raw words of the effect from +12 to +36, then the first eight gain entries. Comparing bits
  // instead of floats means that even a stored NaN would be noticed.
  std::vector<uint32_t> fields() const {
    std::vector<uint32_t> words;
    for (uint32_t i = 12; i < 40; i += 4) words.push_back(u32(kEffect + i));
    for (uint32_t i = 0; i < 32; i += 4) words.push_back(u32(kTable + i));
    return words;
  }
};

TEST_F(EffectWriteTest, RefusedWritesChangeNothing) {
  // Most values lie just outside a bound. NaN fails every ordered comparison, so code that merely
  // rejects "below" or "above" would let it through; it has to be refused as well.
  const struct {
    uint32_t index;
    float value;
  } cases[] = {{0, 4.0001f}, {0, 0.0624f}, {1, 1.01f}, {1, -1.0f}, {2, 0.99f},
               {2, 7.5f},    {2, NAN},     {0, NAN},   {3, 1.0f},  {0xFFFFFFFF, 1.0f}};
  for (uint32_t i = 0; i < 32; i += 4) put_u32(kTable + i, 0xEEEEEEEE);
  const auto before = fields();
  for (const auto& c : cases) {
    EXPECT_EQ(write(c.index, c.value), 0x80004005u) << c.index << " " << c.value;
    EXPECT_EQ(fields(), before) << c.index << " " << c.value;
    EXPECT_EQ(lock().recursion, 0);
    EXPECT_EQ(lock().lock, 0u);
    EXPECT_EQ(lock().owner, 0u);
  }
}

TEST_F(EffectWriteTest, DelaySetsTheSpacing) {
  const struct {
    float delay;
    // 0.0625 gives 62.5, cut to 62, and 1.0009 gives 1000.9, cut to 1000. 0.0625 and 4.0 are the
    // bounds themselves and must be accepted.
    int32_t spacing;
  } cases[] = {{0.0625f, 62}, {4.0f, 4000}, {0.25f, 250}, {1.0009f, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(write(0, c.delay), 0u) << c.delay;
    EXPECT_EQ(f32(kEffect + 16), c.delay);
    EXPECT_EQ(static_cast<int32_t>(u32(kEffect + 24)), c.spacing) << c.delay;
  }
  // Below one frame the spacing is 0 (the echo becomes a plain gain).
  put_f32(0x82063E70, 10.0f);
  // 0.0625 x 10 = 0.625, cut to 0.
  EXPECT_EQ(write(0, 0.0625f), 0u);
  EXPECT_EQ(u32(kEffect + 24), 0u);
  // A rebuild would have stored K = 1.5 x 0.5 = 0.75 here.
  EXPECT_EQ(u32(kTable), 0u) << "a delay change leaves the gain table alone";
}

TEST_F(EffectWriteTest, DecayAndEchoesRebuildTheGainTable) {
  // The decay is still the fixture's 1.5. It is above the bound for writes, but a write of the
  // echo count uses the stored value as it is.
  ASSERT_EQ(write(2, 2.7f), 0u);  // the whole part, 2: entries 0..2
  EXPECT_EQ(f32(kEffect + 20), 2.7f);
  EXPECT_EQ(f32(kTable + 8), 0.5625f) << "K = 1.5 x 0.5";
  ASSERT_EQ(write(1, 1.0f), 0u);  // K = 1.0 x 0.5
  EXPECT_EQ(f32(kEffect + 12), 1.0f);
  EXPECT_EQ(f32(kTable), 0.5f);
  EXPECT_EQ(f32(kTable + 4), 0.5f);
  EXPECT_EQ(f32(kTable + 8), 0.25f);
  // Entry 3 lies past the two echoes and keeps its initial zero, although the table has room for
  // eight.
  EXPECT_EQ(u32(kTable + 12), 0u);
  ASSERT_EQ(write(1, 0.5f), 0u);  // K = 0.25 for the same two echoes
  EXPECT_EQ(f32(kTable), 0.25f);
  EXPECT_EQ(f32(kTable + 4), 0.25f);
  EXPECT_EQ(f32(kTable + 8), 0.0625f);
  EXPECT_EQ(u32(kTable + 12), 0u);
  // The most echoes the bounds allow fill the table and no further.
  kEchoGainCapacity(base) = 6u;
  put_u32(kTable + 24, 0xEEEEEEEE);
  // Seven echoes ask for entries 0 to 7, but a capacity of 6 stops at entry 5, which holds K^5
  // with K = 0.25. The guard at +24 is entry 6.
  ASSERT_EQ(write(2, 7.0f), 0u);
  EXPECT_EQ(f32(kTable + 20), std::pow(0.25f, 5.0f));
  EXPECT_EQ(u32(kTable + 24), 0xEEEEEEEEu) << "at most the table's capacity";
}

TEST_F(EffectWriteTest, RefusedIndexUnderAnOuterHoldKeepsItsCount) {
  auto& l = lock();
  l.lock = 0x1234u;
  // Two outer levels. The refused and the accepted write leave by different paths, and each must
  // return the count to 2.
  l.recursion = 2;
  l.owner = 0x7FFF0000u;
  l.saved_irql = uint8_t{5};
  EXPECT_EQ(write(3, 1.0f), 0x80004005u);
  EXPECT_EQ(l.recursion, 2);
  EXPECT_EQ(write(1, 0.75f), 0u);
  EXPECT_EQ(l.recursion, 2);
  EXPECT_EQ(l.lock, 0x1234u);
  EXPECT_EQ(l.saved_irql, 5);
  // The outer hold is again made up, so the level raised by the nested writes is lowered here for
  // the tests that follow.
  ctx.r3 = 0;
  KfLowerIrql(ctx, base);
}

TEST_F(AudioEffectTest, InfoRecord) {
  constexpr uint32_t kInfo = 0x83640000;
  // Starting from all ones shows which bytes are written. Guest words are big-endian, so byte +0
  // is the top byte of the value compared below.
  put_u32(kInfo, 0xFFFFFFFF);
  ctx.r3 = 0x83630000;
  ctx.r4 = kInfo;
  sub_82756418(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kInfo), 0x01FF0001u) << "byte +0 and halfword +2; byte +1 untouched";
}

TEST_F(AudioEffectTest, ReferencesContextWordAndRelease) {
  ASSERT_EQ(create(), 0u);
  const uint32_t at = u32(kResult);
  // With slot 7 faked, the line word is the allocator's non-zero fill pattern, so its clearing at
  // the last release can be seen.
  const uint32_t gains = effect(at).gains, line = u32(at + 28);
  ctx.r3 = at;
  sub_82756810(ctx, base);
  EXPECT_EQ(ctx.r3, 2u);
  ctx.r3 = at;
  ctx.r4 = kResult + 8;
  sub_827566D0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(u32(kResult + 8), 0xC0FFEEu);

  ctx.r3 = at;
  sub_82756828(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_NE(crt::heap_block_size(base, gains), 0u) << "kept while referenced";
  EXPECT_EQ(u32(at + 28), line);

  // Spoils the class pointer, so that the final release is seen to write it back.
  put_u32(at, 0x12345678);
  ctx.r3 = at;
  sub_82756828(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(crt::heap_block_size(base, gains), 0u);
  EXPECT_EQ(u32(at + 28), 0u);
  EXPECT_EQ(u32(at), kAudioEffectClass);
  EXPECT_NE(crt::heap_block_size(base, at), 0u) << "the object belongs to the allocator";
}

TEST_F(AudioEffectTest, MemoryRequirementAndStartUpCounts) {
  ctx.r4 = kResult;
  sub_827566E0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  // 18 x 20 = 360 bytes, two frames more than the delay line that the initialisation requests.
  EXPECT_EQ(u32(kResult), (16u + 2) * 20);

  // Form A: ceil(D1); form B: ceil(D2) x F; both saturate.
  const struct {
    double d;
    float f;
    int32_t a, b;
  } cases[] = {{2.3, 30.0f, 3, 90},
               {-2.3, 30.0f, -2, -60},
               {0.5, 30.0f, 1, 30},
               {std::ldexp(1.0, 40), 1.0f, 0x7FFFFFFF, 0x7FFFFFFF},
               {2147483600.5, 1.0f, 0x7FFFFFFF, 0x7FFFFFFF},
               {std::numeric_limits<double>::quiet_NaN(), 1.0f, INT32_MIN, INT32_MIN}};
  // The ceiling comes before the product: 2.3 gives 3 and then 90, not 69. 2147483600.5 would
  // still fit after the ceiling, but in single precision it rounds to 2^31 and saturates. NaN
  // gives the lowest integer.
  for (const auto& c : cases) {
    put_f64(0x823EB958, c.d);
    put_f64(0x823ECA10, c.d);
    put_f32(0x821E2F24, c.f);
    sub_82A71048(ctx, base);
    sub_82A71090(ctx, base);
    // Form B sets the delay line's frame count and form A the gain table's capacity.
    EXPECT_EQ(static_cast<int32_t>(kEchoDelayFrames(base)), c.b) << c.d;
    EXPECT_EQ(static_cast<int32_t>(kEchoGainCapacity(base)), c.a) << c.d;
  }
}

}  // namespace
}  // namespace velra::test
