// The plain and positioned play entries, the control entry with its wrappers,
// the instance counts, the stream query of an event's script, and the set-up
// and release of voice and instance records.
#include <array>

#include "sound_play_fixture.h"

namespace velra::test {
namespace {

// Plays, selects, stops, counts and releases sounds through the guest routines and reads the
// results back from the voice and instance records. The play entries look an event up in the event
// table, take a voice from the heap and link it into the manager's list, while the control tests
// link hand-made voices so that handles, keys and levels are known. The control entry takes an
// operation code, a selection of event, handle and key, and an argument block that serves as input
// and output. The query tests replace only the advance method of the script commands.
constexpr uint32_t kEventA = 0x1234;
constexpr uint32_t kEventB = 0x2345;
constexpr uint32_t kKey = 0x40;
constexpr uint32_t kBlock = 0x50700000;    // argument block of the control entry
constexpr uint32_t kArray = 0x50700100;    // collection array
constexpr uint32_t kRecords = 0x50800000;  // sound record table

class SoundPlayAndControlTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    make_heap(sm::kSoundHeapSize);
    // Record 0 is a filler, so event A uses definition_of(1) and event B definition_of(2); a
    // lookup that always took the first record would show.
    put_events({0x99, kEventA, kEventB});
  }

  uint32_t result() const { return static_cast<uint32_t>(ctx.r3); }

  uint32_t play_once(uint32_t event) {
    ctx.r3 = kManager;
    ctx.r4 = event;
    sub_82667130(ctx, base);
    return result();
  }

  // Control operation `op` on {event, handle, key} with the argument block.
  void control(uint32_t op, uint32_t event, uint32_t handle = 0xFFFFFFFE,
               uint32_t key = 0xFFFFFFFF) {
    ctx.r3 = kManager;
    ctx.r4 = op;
    ctx.r5 = event;
    ctx.r6 = handle;
    ctx.r7 = key;
    ctx.r9 = kBlock;
    sub_82667B00(ctx, base);
  }

  // The register keeps its words in reverse, so guest word 0 goes to index 3 and word 3 to index
  // 0.
  static void set_vector(PPCVRegister& v, const uint32_t (&words)[4]) {
    for (int i = 0; i < 4; ++i) v.u32[3 - i] = words[i];
  }
};

TEST_F(SoundPlayAndControlTest, PlayOnceRefusesWhileItsDefinitionPlays) {
  const uint32_t first = play_once(kEventA);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(play_once(kEventA), 0xFFFFFFFFu);  // same definition already playing
  EXPECT_EQ(play_once(kEventB), 1u);           // another definition plays
  ASSERT_EQ(voices().size(), 2u);
  EXPECT_EQ(f32(voices()[0] + 48), 0.75f);  // default volume
  // Once the first voice is gone the event plays again.
  const uint32_t gone = voices()[0], next = u32(gone);
  // Unlinks the first voice by hand: the list head and the second voice now point at each other,
  // and the count drops from 2 to 1. Its heap block stays allocated.
  put_u32(kVoiceSentinel, next);
  put_u32(next + 4, kVoiceSentinel);
  put_u32(kManager + 28, 1);
  EXPECT_EQ(play_once(kEventA), 2u);
  EXPECT_EQ(u32(kManager + 28), 2u);
}

TEST_F(SoundPlayAndControlTest, AnIdAfterTheEndRecordIsNotFound) {
  // Words of a record for 0x4444 right after the -2 entry.
  put_u32(kEventTable + 16 * 4, 0x4444);
  put_u32(kEventTable + 16 * 4 + 4, 0x10000);
  // 0x4444 sits behind the end entry, and 0xFFFFFFFF is no id in the table; both play entries must
  // refuse them before they take a heap block.
  for (uint32_t event : {0x4444u, 0xFFFFFFFFu}) {
    ctx.r3 = kManager;
    ctx.r4 = event;
    ctx.f1 = 0.5;
    sub_82666DA0(ctx, base);
    EXPECT_EQ(result(), 0xFFFFFFFFu) << std::hex << event;
    EXPECT_EQ(play_once(event), 0xFFFFFFFFu);
  }
  EXPECT_TRUE(voices().empty());
  EXPECT_EQ(u32(kHeapArea + 4), 0u);  // nothing allocated
}

TEST_F(SoundPlayAndControlTest, PlainEntriesSetVolumeEngineWordAndKey) {
  ctx.r3 = kManager;
  ctx.r4 = kEventA;
  ctx.f1 = 0.5;
  sub_82666DA0(ctx, base);
  ctx.r3 = kManager;
  ctx.r4 = kEventA;
  ctx.r5 = 0x66;
  ctx.f1 = 0.25;
  sub_82667290(ctx, base);
  ctx.r3 = kManager;
  ctx.r4 = kEventB;
  ctx.r5 = kKey;
  ctx.f1 = 0.125;
  sub_826673A8(ctx, base);
  EXPECT_EQ(result(), 2u);
  const auto v = voices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(f32(v[0] + 48), 0.5f);
  EXPECT_EQ(f32(v[1] + 48), 0.25f);
  EXPECT_EQ(u32(v[1] + 52), 0x66u);
  EXPECT_EQ(f32(v[2] + 48), 0.125f);
  EXPECT_EQ(u32(v[2] + 96), kKey);
  EXPECT_EQ(u32(v[2] + 20), kEventB);
  EXPECT_EQ(u32(v[2] + 12), definition_of(2));
  EXPECT_EQ(u32(v[2] + 8), definition_of(2));
  // A suppressed {event, key} is refused; the same event with another key plays.
  put_u32(sm::kSoundSuppressList + 12, kEventB);
  put_u32(sm::kSoundSuppressList + 16, kKey);
  for (uint32_t key : {kKey, kKey + 1}) {
    ctx.r3 = kManager;
    ctx.r4 = kEventB;
    ctx.r5 = key;
    sub_826673A8(ctx, base);
  }
  EXPECT_EQ(voices().size(), 4u);
  EXPECT_EQ(u32(voices()[3] + 96), kKey + 1);
}

TEST_F(SoundPlayAndControlTest, SelectorTablesPlayInRangeOnly) {
  constexpr uint32_t kTable20 = 0x82B36D84;
  for (uint32_t i = 0; i < 20; ++i) put_u32(kTable20 + 4 * i, 0x99);
  put_u32(kTable20 + 4 * 19, kEventB);
  // Table 20 has indexes 0 to 19. Without a range check, index 20 would read this word and play
  // event A, so the refusal cannot come from an empty slot.
  put_u32(kTable20 + 4 * 20, kEventA);  // the next table's first word
  // Bit patterns such as the NaN 0x7FC00001 must arrive unchanged, so the words are compared as
  // integers rather than floats.
  const uint32_t position[4] = {0x3F800000, 0x7FC00001, 0x40000000, 0x12345678};
  struct Case {
    uint32_t selector, index, expected;
  };
  const Case cases[] = {{20, 19, 0},         {20, 20, 0xFFFFFFFF}, {7, 0, 0xFFFFFFFF},
                        {7, 19, 0xFFFFFFFF}, {23, 0, 0xFFFFFFFF},  {5, 0, 0xFFFFFFFF}};
  for (const auto& c : cases) {
    ctx.r3 = c.selector;
    ctx.r4 = c.index;
    ctx.r5 = kKey;
    set_vector(ctx.v[1], position);
    sub_82669048(ctx, base);
    EXPECT_EQ(result(), c.expected) << c.selector << " " << c.index;
  }
  ASSERT_EQ(voices().size(), 1u);
  const uint32_t v = voices()[0];
  EXPECT_EQ(u32(v + 20), kEventB);
  EXPECT_EQ(u32(v + 96), kKey);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(v + 64 + 4 * i), position[i]);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(v + 80 + 4 * i), 0u);
}

TEST_F(SoundPlayAndControlTest, PlaceEntryCarriesBothVectorsAndResolvesOnlyWhenAsked) {
  // There is one variant only, so the random choice has a fixed outcome and the cue at +20 tells
  // whether it was resolved.
  put_random_event(0, kEventA, kEventB);
  const uint32_t position[4] = {1, 2, 3, 4}, second[4] = {5, 6, 7, 8};
  for (uint32_t resolve : {0u, 1u}) {
    ctx.r3 = kManager;
    ctx.r4 = kEventA;
    ctx.r6 = resolve;
    ctx.r7 = guest::sign_extend(-1);
    ctx.f1 = 0.5;
    set_vector(ctx.v[1], position);
    set_vector(ctx.v[2], second);
    sub_82666FC0(ctx, base);
  }
  const auto v = voices();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(u32(v[0] + 20), kEventA);  // unresolved: its own cue
  EXPECT_EQ(u32(v[1] + 20), kEventB);  // resolved to its variant
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(u32(v[0] + 64 + 4 * i), position[i]);
    EXPECT_EQ(u32(v[0] + 80 + 4 * i), second[i]);
  }
  // The global place entry: second vector {W, W, default volume, W}.
  put_f32(sm::kVoiceValuePreset, 0.25f);
  ctx.r3 = kEventB;
  set_vector(ctx.v[1], position);
  sub_82668FB8(ctx, base);
  const uint32_t w = voices().back();
  EXPECT_EQ(f32(w + 80), 0.25f);
  EXPECT_EQ(f32(w + 84), 0.25f);
  EXPECT_EQ(f32(w + 88), 0.75f);
  EXPECT_EQ(f32(w + 92), 0.25f);
  EXPECT_EQ(f32(w + 48), 0.75f);
}

TEST_F(SoundPlayAndControlTest, StopToLevelStopsOnlyAboveTheLevel) {
  // A hand-made voice starts at level 0xFFFFFFFF, which must compare as above 5, so the stop
  // lowers it to 5 and flags its instances at +168. The voice at 3 is already below and keeps its
  // level.
  const uint32_t fresh = add_voice(0, definition_of(1));
  const uint32_t low = add_voice(1, definition_of(1));
  put_u32(low + 100, 3);
  const uint32_t fresh_sounds[] = {add_instance(fresh, 0, 1), add_instance(fresh, 1, 2)};
  const uint32_t low_sound = add_instance(low, 2, 1);
  put_u32(kBlock, 5);
  control(0, kEventA);
  EXPECT_EQ(u32(fresh + 100), 5u);
  for (uint32_t i : fresh_sounds) EXPECT_EQ(u32(i + 168), 1u);
  EXPECT_EQ(u32(low + 100), 3u);
  EXPECT_EQ(u32(low_sound + 168), 0u);
  EXPECT_EQ(u32(fresh + 44), 0u);
  // A second stop to 5 does nothing; level 0 marks both and stops nothing.
  put_u32(fresh_sounds[0] + 168, 0);
  control(0, kEventA);
  EXPECT_EQ(u32(fresh_sounds[0] + 168), 0u);
  put_u32(kBlock, 0);
  // Level 0 acts differently: the voice is marked at +44 and its level set to 0, while the
  // instance flags stay as they are.
  control(0, kEventA);
  for (uint32_t v : {fresh, low}) {
    EXPECT_EQ(u32(v + 44), 1u);
    EXPECT_EQ(u32(v + 100), 0u);
  }
  EXPECT_EQ(u32(low_sound + 168), 0u);
}

TEST_F(SoundPlayAndControlTest, SelectionByEventHandleAndKey) {
  const uint32_t a = add_voice(0, definition_of(1), 7);
  const uint32_t b = add_voice(1, definition_of(2), 8);
  const uint32_t c = add_voice(2, definition_of(1), 8);
  put_u32(a + 16, 10);
  put_u32(b + 16, 11);
  put_u32(c + 16, 12);
  struct Case {
    uint32_t event, handle, key, count;
  };
  // 0xFFFFFFFE means any event or any handle, and 0xFFFFFFFF any key. For event and handle
  // 0xFFFFFFFF matches nothing, so the result of a refused play, passed as a handle, selects no
  // voice.
  const Case cases[] = {
      {0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFF, 3},
      {kEventA, 0xFFFFFFFE, 0xFFFFFFFF, 2},
      {0xFFFFFFFE, 11, 0xFFFFFFFF, 1},
      {kEventA, 0xFFFFFFFE, 8, 1},
      {kEventA, 11, 0xFFFFFFFF, 0},
      {0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF, 0},
      {0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFF, 0},
      {0x4444, 0xFFFFFFFE, 0xFFFFFFFF, 0},
  };
  for (const auto& k : cases) {
    put_u32(kBlock, 0xDEAD);
    control(7, k.event, k.handle, k.key);
    EXPECT_EQ(u32(kBlock), k.count) << std::hex << k.event << " " << k.handle << " " << k.key;
  }
}

TEST_F(SoundPlayAndControlTest, CategoryStopsAndCounts) {
  const uint32_t v = add_voice(0, definition_of(1));
  const uint32_t s1 = add_instance(v, 0, 1), s2 = add_instance(v, 1, 2), s3 = add_instance(v, 2, 1);
  // Operation 8 reads the category from the second word and writes the count to the first;
  // category 12 stands for all of them and gives 3 instances instead of 2.
  put_u32(kBlock + 4, 1);
  control(8, kEventA);
  EXPECT_EQ(u32(kBlock), 2u);
  put_u32(kBlock + 4, 12);
  control(8, kEventA);
  EXPECT_EQ(u32(kBlock), 3u);
  struct Case {
    uint32_t op, category;
    uint32_t stopped[3];
  };
  // Operation 1 stops the named category and operation 2 everything but it. Category 12 stops all
  // three under either operation, so for operation 2 it is not the complement of all, which would
  // be none.
  const Case cases[] = {
      {1, 1, {1, 0, 1}}, {1, 12, {1, 1, 1}}, {2, 1, {0, 1, 0}}, {2, 12, {1, 1, 1}}};
  for (const auto& c : cases) {
    for (uint32_t s : {s1, s2, s3}) put_u32(s + 168, 0);
    put_u32(kBlock, c.category);
    put_u32(kBlock + 4, 9);
    control(c.op, kEventA);
    const uint32_t sounds[] = {s1, s2, s3};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(u32(sounds[i] + 168), c.stopped[i]) << c.op << " " << i;
  }
}

TEST_F(SoundPlayAndControlTest, CollectCuesKeepsDistinctIdsWithinCapacity) {
  const uint32_t cues[] = {kEventA, kEventB, kEventA, kEventB, kEventA};
  for (uint32_t n = 0; n < 5; ++n) put_u32(add_voice(n, definition_of(1)) + 20, cues[n]);
  for (uint32_t i = 0; i < 4; ++i) put_u32(kArray + 4 * i, 0xCCCCCCCC);
  put_u32(kBlock, kArray);
  // Five voices carry two distinct cues, so only two of the three slots are filled. The fourth
  // word lies past the capacity and guards against an overrun.
  put_u32(kBlock + 4, 3);
  control(11, 0xFFFFFFFE);
  EXPECT_EQ(u32(kArray), kEventA);
  EXPECT_EQ(u32(kArray + 4), kEventB);
  EXPECT_EQ(u32(kArray + 8), 0xCCCCCCCCu);
  EXPECT_EQ(u32(kArray + 12), 0xCCCCCCCCu);
  // Capacity 1 takes only the first id.
  put_u32(kBlock + 4, 1);
  put_u32(kArray, 0);
  put_u32(kArray + 4, 0xCCCCCCCC);
  control(11, 0xFFFFFFFE);
  EXPECT_EQ(u32(kArray), kEventA);
  EXPECT_EQ(u32(kArray + 4), 0xCCCCCCCCu);
}

TEST_F(SoundPlayAndControlTest, CodesAboveElevenDoNothing) {
  const uint32_t v = add_voice(0, definition_of(1));
  const uint32_t s = add_instance(v, 0, 1);
  for (uint32_t op : {12u, 13u, 0xFFFFFFFFu}) {
    // The block is filled so that a stray operation would show: 0 would mark the voice, and 8
    // would count one instance of category 12.
    put_u32(kBlock, 0);
    put_u32(kBlock + 4, 12);
    control(op, 0xFFFFFFFE);
    EXPECT_EQ(u32(kBlock), 0u);
    EXPECT_EQ(u32(v + 44), 0u);
    EXPECT_EQ(u32(v + 100), 0xFFFFFFFFu);
    EXPECT_EQ(u32(s + 168), 0u);
  }
}

TEST_F(SoundPlayAndControlTest, WrappersStopTheirSelection) {
  const uint32_t a = add_voice(0, definition_of(1), 7);
  const uint32_t b = add_voice(1, definition_of(1), 8);
  const uint32_t c = add_voice(2, definition_of(2), 7);
  ctx.r3 = kEventA;
  ctx.r4 = 7;
  ctx.r5 = 0;
  sub_82669388(ctx, base);
  EXPECT_EQ(u32(a + 44), 1u);
  EXPECT_EQ(u32(b + 44), 0u);
  EXPECT_EQ(u32(c + 44), 0u);
  // The screen stop: level 2 on the event at +4 of the record.
  put_u32(0x839866A0, 0x50700200);
  put_u32(0x50700204, kEventB);
  sub_82669BC0(ctx, base);
  EXPECT_EQ(u32(c + 100), 2u);
  EXPECT_EQ(u32(b + 100), 0xFFFFFFFFu);
  // The release keeps cues 649 to 706 only.
  put_u32(a + 20, 648);
  put_u32(b + 20, 649);
  put_u32(c + 20, 707);
  put_u32(a + 44, 0);
  sub_82669B48(ctx, base);
  EXPECT_EQ(u32(a + 44), 1u);
  // Unlike a stop, the release writes level 6 even over a lower one: a stood at 0 and c at 2.
  EXPECT_EQ(u32(a + 100), 6u);
  EXPECT_EQ(u32(b + 44), 0u);
  EXPECT_EQ(u32(c + 44), 1u);
  EXPECT_EQ(u32(c + 100), 6u);
}

TEST_F(SoundPlayAndControlTest, CountersCountEveryKindOrOneKind) {
  const uint32_t a = add_voice(0, definition_of(1), 7);
  const uint32_t b = add_voice(1, definition_of(1), 8);
  add_instance(a, 0, 3);
  add_instance(a, 1, 4);
  put_u32(add_instance(b, 2, 3) + 168, 1);  // stopped but linked: counts
  struct Case {
    uint32_t key, kind, count;
  };
  // Key 0xFFFFFFFF counts across voices and kind 12 across kinds. Kind 3 gives 2, one in each
  // voice, and key 7 narrows that to 1.
  const Case cases[] = {{0xFFFFFFFF, 12, 3}, {0xFFFFFFFF, 3, 2}, {7, 3, 1}, {8, 12, 1}, {9, 12, 0}};
  for (const auto& c : cases) {
    ctx.r3 = c.key;
    ctx.r4 = c.kind;
    sub_826699B8(ctx, base);
    EXPECT_EQ(result(), c.count) << c.key << " " << c.kind;
    if (c.key != 0xFFFFFFFF) continue;
    ctx.r3 = c.kind;
    sub_826698A0(ctx, base);
    EXPECT_EQ(result(), c.count);
  }
  sub_82669780(ctx, base);
  EXPECT_EQ(result(), 3u);  // every kind
}

class SoundQueryTest : public SoundPlayAndControlTest {
 protected:
  static constexpr uint32_t kMethods = 0x50900000;
  static constexpr uint32_t kAdvance = 0x82A793F0;  // fake code: advance by the length word

  void SetUp() override {
    SoundPlayAndControlTest::SetUp();
    // Moves the script pointer at +8 of the voice on by the command's length word, counted in
    // 4-byte words, so a length of 3 moves it 12 bytes. The call count measures how far the walk
    // went.
    fake(kAdvance, [this](PPCContext& c, uint8_t* b) {
      ++advances;
      const uint32_t voice = guest::r32(c.r4), at = guest::load_u32(b, voice + 8);
      guest::store_u32(b, voice + 8, at + 4 * guest::load_u32(b, at + 4));
    });
    for (uint32_t k = 1; k <= 33; ++k) {
      // Slots 1 to 33 each get an object of their own, one word long, that points at the shared
      // method table; the advance method is the second entry, at +4.
      put_u32(kManager + 520 + 4 * k, kMethods + 0x100 + 4 * k);
      put_u32(kMethods + 0x100 + 4 * k, kMethods);
    }
    put_u32(kMethods + 4, kAdvance);
    put_u32(sm::kOutputLevelFileWord, kRecords);
    put_u32(kRecords, 0x10000);  // every other entry reads the record at the table start
    // Source 1 marks the stream record, whose third word is the answer; entry 1 has source 2 and
    // must be passed over although its id matches.
    put_record(1, 0x20000, 0x501, 2, 0x55);
    put_record(2, 0x20100, 0x502, 1, 0x66);
  }
  void put_record(uint32_t entry, uint32_t offset, uint32_t id, uint32_t source, uint32_t second) {
    put_u32(kRecords + 8 * entry, offset);
    put_u32(kRecords + offset, id);
    put_u32(kRecords + offset + 4, source);
    put_u32(kRecords + offset + 8, second);
  }
  // Commands {opcode, length, operand} from event A's definition on.
  void script(const std::vector<std::array<uint32_t, 3>>& commands) {
    uint32_t at = definition_of(1);
    for (const auto& [opcode, length, operand] : commands) {
      put_u16(at + 2, static_cast<uint16_t>(opcode));
      put_u32(at + 4, length);
      put_u32(at + 8, operand);
      // A length of 0 still takes three words of layout here, while the advance method does not
      // move at all.
      at += 4 * (length != 0 ? length : 3);
    }
  }
  uint32_t query(uint32_t event) {
    ctx.r3 = kManager;
    ctx.r4 = event;
    sub_82668040(ctx, base);
    return result();
  }
  uint32_t advances = 0;
};

TEST_F(SoundQueryTest, FirstStreamRecordOfTheScriptIsTheAnswer) {
  struct Case {
    std::vector<std::array<uint32_t, 3>> commands;
    uint32_t expected;
  };
  const Case cases[] = {
      {{{1, 3, 0x502}, {0, 3, 0}}, 0x66},                 // first pass
      {{{5, 3, 0}, {1, 3, 0x501}, {1, 3, 0x502}}, 0x66},  // other source, then the stream
      {{{1, 3, 0x501}, {0, 3, 0}}, 0xFFFFFFFF},           // ends at opcode 0
      {{{1, 3, 0x777}, {33, 3, 0}}, 0xFFFFFFFF},          // unknown record, opcode above 32
  };
  for (const auto& c : cases) {
    script(c.commands);
    EXPECT_EQ(query(kEventA), c.expected);
  }
  EXPECT_EQ(query(0xFFFFFFFF), 0xFFFFFFFFu);
}

TEST_F(SoundQueryTest, AScriptThatNeverAnswersEndsAfterThePassLimit) {
  script({{5, 0, 0}});  // advancing by 0 words leaves the pointer in place
  EXPECT_EQ(query(kEventA), 0xFFFFFFFFu);
  const uint32_t passes = sm::kScriptStepLimit;
  // The total is 0 + 1 + 2 and so on up to passes - 1, as each pass makes one advance more than
  // the one before; a limit of 4 would give 6.
  EXPECT_EQ(advances, passes * (passes - 1) / 2);
}

TEST_F(SoundPlayAndControlTest, InstanceSetUpAndListRelease) {
  constexpr uint32_t kSound = 0x50A00000;
  // The fill shows which of the 48 words the set-up leaves alone, such as the links at +0 and the
  // sound entry at +176.
  for (uint32_t i = 0; i < 48; ++i) put_u32(kSound + 4 * i, 0xAAAAAAAA);
  put_f32(sm::kVoiceValuePreset, 0.25f);
  ctx.r3 = kSound;
  sub_82668290(ctx, base);
  for (uint32_t field = 0; field < 192; field += 4) {
    uint32_t expected = 0;
    if (field < 16 || (field >= 136 && field < 144) || field >= 176) expected = 0xAAAAAAAA;
    if (field == 52 || field == 60 || field == 96) expected = 0xFFFFFFFF;
    // 0x3E800000 is the preset 0.25, and 0x3F400000 on the next line is the default volume 0.75.
    if (field == 48) expected = 0x3E800000;
    if (field == 56) expected = 0x3F400000;
    EXPECT_EQ(u32(kSound + field), expected) << field;
  }
  // Release of a list of two voices: both blocks go back, the list is empty.
  for (int n = 0; n < 2; ++n) {
    ctx.r3 = kManager;
    ctx.r4 = kEventA;
    ctx.f1 = 0.5;
    sub_82666DA0(ctx, base);
  }
  ASSERT_EQ(voices().size(), 2u);
  ctx.r3 = kManager + 28;
  sub_82668178(ctx, base);
  EXPECT_EQ(u32(kManager + 28), 0u);
  EXPECT_EQ(u32(kManager + 36), kVoiceSentinel);
  EXPECT_EQ(u32(kManager + 40), kVoiceSentinel);
  EXPECT_EQ(u32(kHeapArea + 4), 0u);
}

}  // namespace
}  // namespace velra::test
