// The audio layer's voice records: construction, reset, resource release and
// destruction of wave channels, wave slots and sound instances, the defaults
// and per-frame refresh of their positional parameters.
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/engine_audio/audio_records.h"
#include "core/engine_audio/sound_instance.h"
#include "core/engine_audio/wave_records.h"
#include "game_test.h"
#include "platform/audio/audio.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

using namespace velra::game::audio;

// The five levels differ from one another, so a routine that reads the wrong one stores a visibly
// wrong default. They are also exact in binary, as are their small multiples and differences, so
// the tests can compare floats for equality instead of within a tolerance.
constexpr float kRest = 0.0625f, kFull = 0.75f, kHalf = 0.5f, kStep = 0.25f, kScale = 3.0f;
// Filler for words a routine must leave alone. It matches none of the expected defaults (0, 1, 2,
// all ones, the levels), so a word still holding it was not written, and a field that should have
// been set cannot pass by accident.
constexpr uint32_t kJunk = 0xDDDDDDDD;
constexpr uint32_t kRecord = 0x83400000;

// Shared fixture: a test fills a guest record with junk, runs one guest routine on it through
// call() and compares words by byte offset. The levels must be in guest memory before a
// constructor runs, because the expected defaults are those values; derived fixtures therefore
// call this SetUp first.
class VoiceRecordsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kLevelRest, kRest);
    put_f32(kLevelFull, kFull);
    put_f32(kLevelHalf, kHalf);
    put_f32(0x823EB9D4, kStep);
    put_f32(0x821CB62C, kScale);
  }
  // Writes whole words, so the byte count should be a multiple of four; any other count would
  // spill into the word after the record.
  void fill(uint32_t at, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 4) put_u32(at + i, kJunk);
  }
  float f32(uint32_t a) const { return guest::load_f32(base, a); }
  // Sets r3 alone and leaves the other registers as the last call left them. Routines that take
  // flags or an elapsed time set r4 or f1 by hand instead. The result stays in ctx.r3 for the
  // caller to check.
  void call(void (*fn)(PPCContext&, uint8_t*), uint32_t r3) {
    ctx.r3 = r3;
    fn(ctx, base);
  }
  // Compares raw bits, so float fields are listed as bit_cast values and the offset in the message
  // tells which field failed.
  void expect_words(uint32_t record, std::initializer_list<std::pair<uint32_t, uint32_t>> words) {
    for (const auto& [offset, value] : words)
      EXPECT_EQ(u32(record + offset), value) << "+" << offset;
  }
  // Twelve consecutive floats, 48 bytes. The expected 1.0 is a literal and not kFull, which is
  // 0.75 here, so levels filled from the "full" constant would fail.
  void expect_unit_levels(uint32_t at) {
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(f32(at + 4 * i), 1.0f) << i;
  }
  // The defaults of a positional parameter block.
  void expect_params_defaults(uint32_t b) {
    // Named fields are read through the struct, while the vectors at +64 and +80 are read as raw
    // words. That ties the struct layout to the byte offsets the update tests use for position and
    // velocity.
    const auto& p = guest::at<Sound3DParams>(base, b);
    EXPECT_EQ(p.angles[0], kRest);
    EXPECT_EQ(p.angles[1], kRest);
    EXPECT_EQ(p.gains[0], kHalf);
    EXPECT_EQ(p.gains[1], kFull);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.floats16[i], kFull);
    const float front[4] = {kRest, kRest, kFull, kRest}, second[4] = {kRest, kFull, kRest, kRest};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.front[i], front[i]);
      EXPECT_EQ(p.direction2[i], second[i]);
      EXPECT_EQ(u32(b + 64 + 4 * i), 0u);
      EXPECT_EQ(u32(b + 80 + 4 * i), 0u);
    }
    EXPECT_EQ(p.word96, 1u);
    EXPECT_EQ(p.float100, kRest);
    EXPECT_EQ(p.word104, 0u);
    // Each curve header points at its own points inside the same block: 8 points of two floats
    // take 64 bytes, so curve 2 starts at b + 148 + 128 = b + 276. The pointers are absolute guest
    // addresses, so a block copied elsewhere would still point into the old one.
    for (uint32_t k = 0; k < 5; ++k) {
      EXPECT_EQ(p.curves[k].points, b + 148 + 64 * k);
      EXPECT_EQ(p.curves[k].count, 8u);
      for (uint32_t i = 0; i < 8; ++i) {
        const float x = static_cast<float>(i) * kStep;
        EXPECT_EQ(p.curve_points[k][2 * i], x) << k << "/" << i;
        // The first two curves fall and the other three rise. With step 0.25, point 3 of a falling
        // curve is 0.75 - 0.75 = 0 and point 7 is 0.75 - 1.75 = -1, so the values are not clamped
        // at zero; a rising curve ends at 1.75.
        EXPECT_EQ(p.curve_points[k][2 * i + 1], k < 2 ? kFull - x : x) << k << "/" << i;
      }
    }
    EXPECT_EQ(p.distance_scale, kScale);
    EXPECT_EQ(p.velocity_scale, kFull);
  }
};

TEST_F(VoiceRecordsTest, WaveChannelConstructionAndReset) {
  fill(kRecord, sizeof(WaveChannel));
  call(sub_827558E0, kRecord);
  const auto rest = std::bit_cast<uint32_t>(kRest);
  // One table serves both the constructor and the reset, so the two cannot drift apart unnoticed.
  // What the constructor alone writes is listed separately below.
  const std::initializer_list<std::pair<uint32_t, uint32_t>> reset_values = {
      {8, 0},   {12, 1},  {16, 1},  {20, rest},        {24, rest},        {28, 0},  {80, 1},
      {84, 0},  {88, 0},  {112, 1}, {120, 0},          {124, 0},          {128, 0}, {132, 0},
      {136, 0}, {140, 0}, {144, 0}, {148, 0xFFFFFFFF}, {152, 0xFFFFFFFF}, {156, 0}, {160, 0}};
  expect_words(kRecord, reset_values);
  // These four words belong to construction: the record's class, the class of the member at +96
  // and two words of that member. The reset must not touch them, which the second half checks by
  // finding junk there.
  expect_words(kRecord, {{0, kWaveChannelClass}, {96, kEngineObjectClass}, {104, 0}, {108, 0}});
  expect_unit_levels(kRecord + 32);
  // Words that the constructor leaves unset; code that reads them has to write them first.
  for (uint32_t kept : {4u, 92u, 100u, 116u, 164u}) EXPECT_EQ(u32(kRecord + kept), kJunk) << kept;

  // The reset writes the same fields and leaves the class words alone.
  fill(kRecord, sizeof(WaveChannel));
  call(sub_827559F0, kRecord);
  expect_words(kRecord, reset_values);
  expect_unit_levels(kRecord + 32);
  for (uint32_t kept : {0u, 4u, 92u, 96u, 100u, 104u, 108u, 116u, 164u})
    EXPECT_EQ(u32(kRecord + kept), kJunk) << kept;
}

TEST_F(VoiceRecordsTest, WaveSlotConstruction) {
  fill(kRecord, sizeof(WaveSlot));
  call(sub_82755B08, kRecord);
  EXPECT_EQ(ctx.r3, kRecord);
  const auto rest = std::bit_cast<uint32_t>(kRest);
  expect_words(kRecord, {{0, kWaveSlotClass},
                         {16, 0},
                         {20, 0},
                         {24, 1},
                         {28, 0xFFFFFFFF},
                         {32, 0},
                         {36, 0xFFFFFFFF},
                         {40, 1},
                         {44, rest},
                         {48, rest},
                         {52, 0},
                         {56, 0},
                         {432, 0},
                         {448, 0},
                         {460, 0},
                         {464, 0},
                         {480, 0},
                         {492, 0},
                         {496, 0},
                         {500, rest},
                         {512, 0},
                         {516, 0},
                         {520, 1},
                         {524, 0},
                         {528, 0},
                         {580, 2},
                         {584, 0},
                         {588, 0},
                         {592, 0},
                         {1120, 0},
                         {1144, 0},
                         {1664, 0},
                         {1668, 0},
                         {1672, 1},
                         {1676, 0xFFFFFFFF},
                         {1680, 0},
                         {1684, 0xFFFFFFFF},
                         {1688, 1},
                         {1692, 0},
                         {1696, 0}});
  // The levels lie at +532 to +579, directly before the word at +580 that starts as 2.
  expect_unit_levels(kRecord + 532);
  // ASSERT stops at the first bad word, so a missed clear gives one failure and not up to 128.
  for (uint32_t i = 0; i < 512; i += 4) ASSERT_EQ(u32(kRecord + 608 + i), 0u) << "bank names";
  expect_params_defaults(kRecord + 1152);
  // The constructor stops short of the word at +476 of the parameter block, and the word after the
  // class word is skipped too.
  EXPECT_EQ(u32(kRecord + 1152 + 476), kJunk);
  EXPECT_EQ(u32(kRecord + 4), kJunk);
}

TEST_F(VoiceRecordsTest, SoundInstanceConstructionAndResetKeepsTheSources) {
  fill(kRecord, sizeof(SoundInstance));
  call(sub_82756958, kRecord);
  EXPECT_EQ(ctx.r3, kRecord);
  const auto rest = std::bit_cast<uint32_t>(kRest);
  // The words that construction and reset share. The list after it holds what only construction
  // sets: the class word, the sources and the values next to them, which the reset has to keep.
  const std::initializer_list<std::pair<uint32_t, uint32_t>> base_values = {
      {16, 0xFFFFFFFF}, {20, 0},           {24, 0xFFFFFFFF},
      {28, 1},          {32, rest},        {36, rest},
      {40, 0},          {404, 0},          {408, 0},
      {496, 0},         {500, 0},          {504, 1},
      {508, 0},         {512, 0},          {564, std::bit_cast<uint32_t>(kFull)},
      {568, 0},         {588, 0},          {952, 0},
      {956, 0},         {960, 0},          {964, 0},
      {968, 0},         {976, 0},          {984, 0},
      {988, 0},         {992, 0xFFFFFFFF}, {996, 1},
      {1000, 0},        {1004, 0},         {1008, 0}};
  expect_words(kRecord, base_values);
  expect_words(kRecord, {{0, kSoundInstanceClass},
                         {416, 0},
                         {432, 0},
                         {444, 0},
                         {448, 0},
                         {464, 0},
                         {480, 0},
                         {484, rest}});
  expect_unit_levels(kRecord + 516);
  expect_params_defaults(kRecord + 1024);

  // A reset after use: the record's state goes back, its sources stay.
  for (uint32_t at : {16u, 28u, 988u, 992u, 996u, 1000u, 1004u, 1008u})
    put_u32(kRecord + at, 0x1234);
  put_u32(kRecord + 416, 0x83500000);
  put_f32(kRecord + 432, 7.0f);
  put_u32(kRecord + 448, 0x83500010);
  put_f32(kRecord + 484, 9.0f);
  // This is the previous position from which the next velocity is worked out. Unlike the sources,
  // it belongs to the parameter block, which the reset rebuilds in full.
  put_f32(kRecord + 1024 + 64, 5.0f);
  call(sub_827569E0, kRecord);
  expect_words(kRecord, base_values);
  EXPECT_EQ(u32(kRecord + 416), 0x83500000u);
  EXPECT_EQ(f32(kRecord + 432), 7.0f);
  EXPECT_EQ(u32(kRecord + 448), 0x83500010u);
  EXPECT_EQ(f32(kRecord + 484), 9.0f);
  EXPECT_EQ(u32(kRecord + 1024 + 64), 0u) << "positional parameters back to their defaults";
}

TEST_F(VoiceRecordsTest, DeletingDestructorsStoreTheirClassAndFreeOnlyWhenAsked) {
  const struct {
    void (*fn)(PPCContext&, uint8_t*);
    uint32_t vtable;
    uint32_t member96;  // 0: no member class to check
  } cases[] = {
      {sub_82755898, kEngineObjectClass, 0},
      {sub_82755998, kWaveChannelBaseClass, kEngineObjectClass},
      {sub_827557C0, kSlotBaseClass, 0},
      {sub_82756910, kAudioEffectBaseClass, 0},
  };
  // Every destructor runs once without and once with the free flag on a fresh heap block. A
  // non-zero block size is the sign that the block is still allocated.
  for (const auto& c : cases) {
    for (uint64_t flags : {0u, 1u}) {
      const uint32_t object = crt::heap_allocate(base, 168);
      ASSERT_NE(object, 0u);
      fill(object, 168);
      ctx.r3 = object;
      ctx.r4 = flags;
      c.fn(ctx, base);
      EXPECT_EQ(ctx.r3, object);
      EXPECT_EQ(crt::heap_block_size(base, object) != 0, flags == 0) << std::hex << c.vtable;
      // Fields can be read only while the block is alive, so the class words are checked in the
      // keeping case alone, and the test then frees the block itself. A row without a member class
      // expects junk at +96, which shows that the destructor did not write there.
      if (flags == 0) {
        EXPECT_EQ(u32(object), c.vtable);
        EXPECT_EQ(u32(object + 96), c.member96 ? c.member96 : kJunk);
        crt::heap_free(base, object);
      }
    }
  }
}

TEST_F(VoiceRecordsTest, ClearWordsMethodTouchesOnlyItsThreeWords) {
  // The three words are +32, +36 and +40; the word at +44 is filled as well, to catch a clear that
  // runs one word too far.
  fill(kRecord, 48);
  call(sub_82755568, kRecord);
  for (uint32_t at = 0; at < 48; at += 4)
    EXPECT_EQ(u32(kRecord + at), at >= 32 && at <= 40 ? 0u : kJunk) << at;
}

// Release order of the three record kinds: end event, voices, prepared wave
// or cue (its slot 3), then the record's own slot; a second release only
// repeats the record's slot.
TEST_F(VoiceRecordsTest, ReleaseGivesBackResourcesInOrder) {
  constexpr uint32_t kObjectRelease = 0x82A79600, kRecordSlot = 0x82A79610;
  constexpr uint32_t kRecordClass = 0x83520000, kObjectClass = 0x83520100, kObject = 0x83510000;
  // Offsets of each kind's resources, and the index of the record's own slot that is called last.
  // A voice2 of 0 means the kind has a single voice.
  const struct {
    const char* name;
    void (*release)(PPCContext&, uint8_t*);
    uint32_t event, voice1, voice2, object, final_slot;
  } kinds[] = {
      {"wave channel", sub_82755A70, 144, 160, 0, 140, 2},
      {"wave slot", sub_82755CB8, 1668, 1692, 1696, 1664, 3},
      {"sound instance", sub_82756A48, 1000, 1004, 1008, 988, 3},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    // The call log outlives a pass, so without this clear the voices destroyed for one kind would
    // be counted for the next.
    platform::audio::CallLog().clear();
    std::vector<std::string> order;
    fill(kRecord, 1712);
    put_u32(kRecord, kRecordClass);
    // A slot is a four-byte entry in the class table, so final slot 2 lies at +8 and 3 at +12. The
    // attached object's slot 3 is likewise set at +12.
    put_u32(kRecordClass + 4 * k.final_slot, kRecordSlot);
    put_u32(kObject, kObjectClass);
    put_u32(kObjectClass + 12, kObjectRelease);
    // The end event has to be a real heap block because the release frees it; its block size must
    // read 0 afterwards.
    const uint32_t event = crt::heap_allocate(base, 16);
    put_u32(kRecord + k.event, event);
    put_u32(kRecord + k.voice1, 0x83500000);
    if (k.voice2) put_u32(kRecord + k.voice2, 0x83500010);
    put_u32(kRecord + k.object, kObject);
    // Both fakes capture this pass's order and k by reference, so they are installed anew in every
    // pass. The order is checked from inside the call: by the time the object is released, the
    // event and voice words must already be zero.
    fake(kObjectRelease, std::function<void(PPCContext&, uint8_t*)>([&](PPCContext& c, uint8_t*) {
           order.push_back("object");
           EXPECT_EQ(static_cast<uint32_t>(c.r3), kObject);
           EXPECT_EQ(u32(kRecord + k.event), 0u) << "end event freed first";
           EXPECT_EQ(u32(kRecord + k.voice1), 0u) << "voices before the object";
           if (k.voice2) {
             EXPECT_EQ(u32(kRecord + k.voice2), 0u);
           }
         }));
    // The object's word must be zero before the record's own slot runs, because the class code
    // called there could otherwise find a released object.
    fake(kRecordSlot, std::function<void(PPCContext&, uint8_t*)>([&](PPCContext& c, uint8_t*) {
           order.push_back("record");
           EXPECT_EQ(static_cast<uint32_t>(c.r3), kRecord);
           EXPECT_EQ(u32(kRecord + k.object), 0u);
         }));
    call(k.release, kRecord);
    EXPECT_EQ(order, (std::vector<std::string>{"object", "record"}));
    EXPECT_EQ(crt::heap_block_size(base, event), 0u) << "end event given back";
    // A copy of the log after the first release. The log is not cleared before the second one, so
    // an equal count later means that no voice was destroyed twice.
    const auto destroyed = platform::audio::CallLog().records("DestroyVoice");
    ASSERT_EQ(destroyed.size(), k.voice2 ? 2u : 1u);
    EXPECT_EQ(destroyed[0].args[0], 0x83500000u);
    if (k.voice2) {
      EXPECT_EQ(destroyed[1].args[0], 0x83500010u);
    }

    // Nothing left: the second release only calls the record's slot.
    order.clear();
    // The first release zeroed every resource word, and a zero word skips its step. That is what
    // makes a repeated release harmless to the event, voices and object.
    call(k.release, kRecord);
    EXPECT_EQ(order, std::vector<std::string>{"record"});
    EXPECT_EQ(platform::audio::CallLog().records("DestroyVoice").size(), destroyed.size());
  }
}

// ---- Audio object family helpers.

TEST_F(VoiceRecordsTest, MixStateResetKeepsEverythingItDoesNotWrite) {
  fill(kRecord, 1504);
  call(sub_827551D8, kRecord);
  EXPECT_EQ(ctx.r3, kRecord);
  // One flag per word, indexed by offset / 4. The test asks only that unmarked words keep their
  // junk; it does not check what is stored in the marked ones.
  std::vector<bool> written(1504 / 4, false);
  for (uint32_t at : {16u, 20u, 24u, 28u, 32u, 36u, 40u, 404u, 408u, 496u, 500u, 504u, 508u, 512u,
                      564u, 952u, 956u})
    written[at / 4] = true;
  // The whole run from the levels at +516 up to +588 is marked, so nothing in it is checked here.
  for (uint32_t at = 516; at < 592; at += 4) written[at / 4] = true;
  for (uint32_t at = 0; at < 1504; at += 4)
    if (!written[at / 4]) {
      EXPECT_EQ(u32(kRecord + at), kJunk) << "+" << at;
    }
}

TEST_F(VoiceRecordsTest, MixLevelRecordDefaults) {
  fill(kRecord, 128);
  call(sub_82755600, kRecord);
  EXPECT_EQ(ctx.r3, kRecord);
  const auto rest = std::bit_cast<uint32_t>(kRest);
  // The same ten values at the same offsets open the wave channel's reset table, so a change to
  // these defaults probably has to be made in both tests.
  expect_words(kRecord, {{8, 0},
                         {12, 1},
                         {16, 1},
                         {20, rest},
                         {24, rest},
                         {28, 0},
                         {80, 1},
                         {84, 0},
                         {88, 0},
                         {112, 1}});
  expect_unit_levels(kRecord + 32);
  for (uint32_t at : {0u, 4u, 92u, 96u, 100u, 104u, 108u, 116u})
    EXPECT_EQ(u32(kRecord + at), kJunk) << "+" << at;
}

// Release of the attached interfaces: slot 0 of the one at +32 (with r4 as
// it came), slot 4 of the one at +36, then the object's own slot 1, whose
// result is the answer; an empty word skips its call.
TEST_F(VoiceRecordsTest, InterfaceReleaseCallsOnlyWhatIsAttached) {
  constexpr uint32_t kFirst = 0x83510000, kSecond = 0x83510100;
  constexpr uint32_t kOwnClass = 0x83520000, kFirstClass = 0x83520100, kSecondClass = 0x83520200;
  constexpr uint32_t kOwnSlot = 0x82A79640, kFirstSlot = 0x82A79650, kSecondSlot = 0x82A79660;
  struct Seen {
    std::string who;
    uint32_t r3, r4;
  };
  std::vector<Seen> seen;
  // Builds a fake that logs its arguments and returns its own answer. The name and answer are
  // captured by value because they are parameters that end with this call, while seen lives on in
  // the test. Three different answers show whose result reaches the caller.
  const auto note = [&](const char* who, uint64_t answer) {
    return std::function<void(PPCContext&, uint8_t*)>(
        [&seen, who, answer](PPCContext& c, uint8_t*) {
          seen.push_back({who, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
          c.r3 = answer;
        });
  };
  fake(kOwnSlot, note("own", 0x77));
  fake(kFirstSlot, note("first", 0x11));
  fake(kSecondSlot, note("second", 0x22));
  put_u32(kRecord, kOwnClass);
  put_u32(kOwnClass + 4, kOwnSlot);
  put_u32(kFirst, kFirstClass);
  put_u32(kFirstClass, kFirstSlot);
  put_u32(kSecond, kSecondClass);
  put_u32(kSecondClass + 16, kSecondSlot);
  const struct {
    uint32_t first, second;
    std::vector<std::string> calls;
  } cases[] = {
      {kFirst, kSecond, {"first", "second", "own"}},
      {0, 0, {"own"}},
      {kFirst, 0, {"first", "own"}},
      {0, kSecond, {"second", "own"}},
  };
  for (const auto& c : cases) {
    seen.clear();
    put_u32(kRecord + 32, c.first);
    put_u32(kRecord + 36, c.second);
    ctx.r3 = kRecord;
    ctx.r4 = 0x4242;
    sub_82755580(ctx, base);
    EXPECT_EQ(ctx.r3, 0x77u) << "the object's own slot 1 answers";
    std::vector<std::string> calls;
    for (const auto& s : seen) {
      calls.push_back(s.who);
      const uint32_t expected = s.who == "first" ? kFirst : s.who == "second" ? kSecond : kRecord;
      EXPECT_EQ(s.r3, expected) << s.who;
      if (s.who == "first") {
        EXPECT_EQ(s.r4, 0x4242u) << "r4 reaches the first interface";
      }
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(u32(kRecord + 32), c.first) << "the words are left as they are";
    EXPECT_EQ(u32(kRecord + 36), c.second);
  }
}

TEST_F(VoiceRecordsTest, AudioObjectBaseDestructorFreesOnlyWhenAsked) {
  // Bit 0 alone decides: 2 keeps the block and 3 frees it, so a test for any non-zero flag value
  // would fail here.
  for (uint64_t flags : {0u, 1u, 2u, 3u}) {
    const uint32_t object = crt::heap_allocate(base, 64);
    ASSERT_NE(object, 0u);
    fill(object, 64);
    ctx.r3 = object;
    ctx.r4 = flags;
    sub_82755190(ctx, base);
    EXPECT_EQ(ctx.r3, object) << "answered also after freeing";
    const bool freed = flags & 1;
    EXPECT_EQ(crt::heap_block_size(base, object) == 0, freed) << flags;
    if (!freed) {
      EXPECT_EQ(u32(object), kAudioObjectBaseClass);
      for (uint32_t at = 4; at < 64; at += 4) EXPECT_EQ(u32(object + at), kJunk) << at;
      crt::heap_free(base, object);
    }
  }
}

// ---- Positional refresh of a sound instance.

class PositionalUpdateTest : public VoiceRecordsTest {
 protected:
  static constexpr uint32_t kSource = 0x83500000, kOrientation = 0x83500020;
  void SetUp() override {
    VoiceRecordsTest::SetUp();
    call(sub_82756958, kRecord);
  }
  void update(double elapsed) {
    ctx.r3 = kRecord;
    ctx.f1 = elapsed;
    sub_82756AF8(ctx, base);
  }
  float param(uint32_t offset) const { return f32(kRecord + 1024 + offset); }
  // Writes x, y and z but not the fourth word, so a w value set by a test survives.
  void put_vec(uint32_t at, float x, float y, float z) {
    put_f32(at, x);
    put_f32(at + 4, y);
    put_f32(at + 8, z);
  }
};

TEST_F(PositionalUpdateTest, VelocityFromTheSourceStep) {
  put_u32(kRecord + 416, kSource);
  put_f32(kRecord + 564, 2.0f);
  put_vec(kRecord + 1024 + 64, 0.0f, 1.0f, 0.0f);  // previous position
  put_vec(kSource, 1.0f, -2.0f, 0.5f);
  update(0.5);
  // ((previous - current) x (F / dt)) x scale, F / dt = 1.5: a source moving
  // towards +x gives a negative x velocity.
  EXPECT_FLOAT_EQ(param(80), ((0.0f - 1.0f) * 1.5f) * 2.0f);
  // With factor 1.5 and scale 2 the expected velocity is (-3, 9, -1.5). The new position then
  // replaces the previous one, ready for the next step.
  EXPECT_FLOAT_EQ(param(84), ((1.0f + 2.0f) * 1.5f) * 2.0f);
  EXPECT_FLOAT_EQ(param(88), ((0.0f - 0.5f) * 1.5f) * 2.0f);
  EXPECT_EQ(param(64), 1.0f);
  EXPECT_EQ(param(68), -2.0f);
  EXPECT_EQ(param(72), 0.5f);

  // An elapsed time equal to the rest value: velocity at rest, position still copied.
  put_vec(kSource, 4.0f, 5.0f, 6.0f);
  // Without this special case the x velocity would be (1 - 4) x (0.75 / 0.0625) x 2 = -72. The
  // comparison is with the rest level and not with a literal zero, and the velocity is set to that
  // level too.
  update(kRest);
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(param(80 + 4 * j), kRest) << j;
  EXPECT_EQ(param(64), 4.0f);
  EXPECT_EQ(param(72), 6.0f);
}

TEST_F(PositionalUpdateTest, WithoutSourceTheInlinePositionHoldsStill) {
  put_vec(kRecord + 432, 1.0f, 2.0f, 3.0f);
  // Stale velocity that the update has to overwrite. In the first pass the position jumps from 0
  // to the inline one, and treating that as movement would give a non-zero step, but without a
  // source the velocity stays at rest whatever the elapsed time.
  put_vec(kRecord + 1024 + 80, 9.0f, 9.0f, 9.0f);
  for (double elapsed : {0.5, 0.0, 3.0}) {
    update(elapsed);
    EXPECT_EQ(param(64), 1.0f);
    EXPECT_EQ(param(68), 2.0f);
    EXPECT_EQ(param(72), 3.0f);
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(param(80 + 4 * j), kRest) << elapsed;
  }
}

TEST_F(PositionalUpdateTest, FrontVectorIsTheNormalisedOrientation) {
  // Lowered after construction, so the front vector still holds the old 0.0625. Finding 0 there
  // afterwards shows that the update wrote it anew; the z component follows kFull, which is 0.75
  // here and not 1.
  put_f32(kLevelRest, 0.0f);
  put_f32(kRecord + 1024 + 44, 7.0f);  // the front vector's w stays
  // Inline orientation of zero length: straight ahead.
  update(0.5);
  EXPECT_EQ(param(32), 0.0f);
  EXPECT_EQ(param(36), 0.0f);
  EXPECT_EQ(param(40), kFull);
  // An orientation source.
  put_u32(kRecord + 448, kOrientation);
  put_vec(kOrientation, 3.0f, 0.0f, -4.0f);
  update(0.5);
  // (3, 0, -4) has length 5, which gives (0.6, 0, -0.8).
  EXPECT_NEAR(param(32), 0.6f, 1e-6);
  EXPECT_EQ(param(36), 0.0f);
  EXPECT_NEAR(param(40), -0.8f, 1e-6);
  EXPECT_EQ(param(44), 7.0f);
}

// ---- Positional refresh of a wave slot.

class SlotRefreshTest : public VoiceRecordsTest {
 protected:
  static constexpr uint32_t kSource = 0x83500000, kOrientation = 0x83500020;
  void SetUp() override {
    VoiceRecordsTest::SetUp();
    put_f32(0x821CE308, 0.9f);  // accepted length of the normalised orientation
    put_f32(0x8228A570, 1.1f);
    call(sub_82755B08, kRecord);
  }
  void update(double elapsed) {
    ctx.r3 = kRecord;
    ctx.f1 = elapsed;
    sub_82755D68(ctx, base);
  }
  float param(uint32_t offset) const { return f32(kRecord + 1152 + offset); }
};

TEST_F(SlotRefreshTest, VelocityAndFacingFromTheSources) {
  // The low four address bits are dropped, so kSource + 4 reads the vector at kSource. If they
  // were kept, x would come from the y value, -2.
  put_u32(kRecord + 432, kSource + 4);  // rounded down to the 16-byte vector
  put_f32(kSource, 1.0f);
  put_f32(kSource + 4, -2.0f);
  put_f32(kSource + 8, 0.5f);
  put_f32(kRecord + 1152 + 68, 1.0f);  // previous position (0, 1, 0)
  update(0.5);
  // (previous - current) x (F / dt), F / dt = 1.5; no velocity scale here.
  EXPECT_FLOAT_EQ(param(80), -1.5f);
  EXPECT_FLOAT_EQ(param(84), 4.5f);
  EXPECT_FLOAT_EQ(param(88), -0.75f);
  EXPECT_EQ(param(64), 1.0f);
  EXPECT_EQ(param(68), -2.0f);
  EXPECT_EQ(param(72), 0.5f);
  // No time: no velocity, position still taken.
  put_f32(kSource, 4.0f);
  // Zero elapsed time must not reach the division F / dt. The position is still stored, so the
  // next step is measured from here and does not include this jump.
  update(0.0);
  for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(param(80 + 4 * j), kRest) << j;
  EXPECT_EQ(param(64), 4.0f);

  // Facing: the orientation source normalised; zero length gives straight ahead.
  put_u32(kRecord + 464, kOrientation + 8);
  put_f32(kOrientation, 3.0f);
  put_f32(kOrientation + 8, -4.0f);
  update(0.5);
  EXPECT_NEAR(param(32), 0.6f, 1e-6);
  EXPECT_NEAR(param(40), -0.8f, 1e-6);
  // With no source the slot uses its inline orientation at +480, which is still zero from
  // construction, so the facing falls back to (rest, rest, full).
  put_u32(kRecord + 464, 0);
  update(0.5);
  EXPECT_EQ(param(32), kRest);
  EXPECT_EQ(param(36), kRest);
  EXPECT_EQ(param(40), kFull);
}

// Old minus new per unit of time: x from 2 to 5 in 0.5 with the unit value
// 1.0 gives -6.
TEST_F(SlotRefreshTest, VelocityIsOldMinusNewOverTheTimeStep) {
  // Replaces the 0.75 used elsewhere, so the factor is 1 / 0.5 = 2 and x becomes (2 - 5) x 2 = -6.
  put_f32(kLevelFull, 1.0f);
  put_u32(kRecord + 432, kSource);
  put_f32(kRecord + 1152 + 64, 2.0f);
  put_f32(kSource, 5.0f);
  update(0.5);
  EXPECT_EQ(param(80), -6.0f);
  EXPECT_EQ(param(84), 0.0f);
  EXPECT_EQ(param(64), 5.0f);
}

// The facing is the normalised orientation only while its length lies in the
// accepted range; otherwise (and for a zero orientation) straight ahead.
TEST_F(SlotRefreshTest, FacingFallsBackWhenTheLengthIsOutOfRange) {
  // The range applies to the length after normalising, which is about 1 for any non-zero vector.
  // So (2, 0, 0) is accepted between 0.9 and 1.1 although its own length is 2, while (0, 3, 4)
  // fails when the limits are 1.5 to 2.0 or 0.1 to 0.5, because 1 lies outside both.
  const struct {
    float low, high, x, y, z;
    bool usable;
  } cases[] = {
      {0.9f, 1.1f, 0.0f, 3.0f, 4.0f, true},  {0.9f, 1.1f, 0.0f, 0.0f, 0.0f, false},
      {1.5f, 2.0f, 0.0f, 3.0f, 4.0f, false}, {0.1f, 0.5f, 0.0f, 3.0f, 4.0f, false},
      {0.9f, 1.1f, 2.0f, 0.0f, 0.0f, true},
  };
  for (const auto& c : cases) {
    put_f32(0x821CE308, c.low);
    put_f32(0x8228A570, c.high);
    put_f32(kRecord + 480, c.x);
    put_f32(kRecord + 484, c.y);
    put_f32(kRecord + 488, c.z);
    update(0.5);
    const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    // Only usable rows divide by the length, since the zero orientation would divide by zero.
    if (c.usable) {
      EXPECT_NEAR(param(32), c.x / length, 1e-6);
      EXPECT_NEAR(param(36), c.y / length, 1e-6);
      EXPECT_NEAR(param(40), c.z / length, 1e-6);
    } else {
      EXPECT_EQ(param(32), kRest) << c.low;
      EXPECT_EQ(param(36), kRest);
      EXPECT_EQ(param(40), kFull);
    }
  }
}

// A reset after use: the sources and the reset-only words go back, the
// twelve levels return to 1.0 and the parameter block to its defaults.
TEST_F(SlotRefreshTest, ResetAfterUse) {
  // Seven words from +1120 to +1144. The constructor test looks at just the first and last of
  // them; this one shows that the reset clears the whole run.
  for (uint32_t at = 1120; at < 1148; at += 4) put_u32(kRecord + at, kJunk);
  put_u32(kRecord + 432, kSource);
  put_u32(kRecord + 464, kOrientation);
  put_f32(kRecord + 452, 3.0f);
  // The last of the twelve levels, so a loop that ends one short is caught. The word at +700 does
  // the same for the middle of the names area at +608.
  put_f32(kRecord + 532 + 44, 0.5f);
  put_u32(kRecord + 700, kJunk);
  put_f32(kRecord + 1152 + 64, 8.0f);
  call(sub_82755B90, kRecord);
  for (uint32_t at = 1120; at < 1148; at += 4) EXPECT_EQ(u32(kRecord + at), 0u) << at;
  // Unlike the sound instance's reset, this one drops both sources and the inline position, so an
  // owner has to attach them again after a reset.
  EXPECT_EQ(u32(kRecord + 432), 0u);
  EXPECT_EQ(u32(kRecord + 464), 0u);
  EXPECT_EQ(u32(kRecord + 452), 0u);
  EXPECT_EQ(u32(kRecord + 700), 0u);
  expect_unit_levels(kRecord + 532);
  expect_params_defaults(kRecord + 1152);
}

TEST_F(SlotRefreshTest, WithoutSourceTheInlinePositionHoldsStill) {
  put_f32(kRecord + 448, 2.0f);
  put_f32(kRecord + 456, 3.0f);
  // Must be replaced by the rest level. Treated as movement, the step from 0 to 2 would give (0 -
  // 2) x 1.5 = -3 instead.
  put_f32(kRecord + 1152 + 80, 9.0f);
  update(0.5);
  EXPECT_EQ(param(64), 2.0f);
  EXPECT_EQ(param(72), 3.0f);
  EXPECT_EQ(param(80), kRest);
}

}  // namespace
}  // namespace velra::test
