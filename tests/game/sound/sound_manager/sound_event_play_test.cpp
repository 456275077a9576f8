// The sound manager's play entries: refusals, the handle counter, a full
// heap, the suppression list, each entry's own voice fields, and the event
// lookup they share.
#include "sound_play_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kEvent = 0x1234;
constexpr uint32_t kCue = 0x5678;
constexpr uint32_t kKey = 0x40;

enum class Entry { kPlain, kVolumeKey, kParams, kWords };

class SoundEventPlayTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    make_heap(sm::kSoundHeapSize);
    put_events({0x99, kEvent, kCue});
    put_f32(kParamBlock, 0.5f);
    for (uint32_t i = 1; i < 6; ++i) put_u32(kParamBlock + 4 * i, 0x3F000000 + i);
  }

  static constexpr uint32_t kParamBlock = 0x50700000;

  uint32_t play(Entry entry, uint32_t event, uint32_t key = kKey, bool resolve = true) {
    ctx.r3 = u32(sm::kSoundManagerWord);
    ctx.r4 = event;
    ctx.r5 = key;
    switch (entry) {
      case Entry::kPlain: sub_82666EB0(ctx, base); break;
      case Entry::kVolumeKey:
        ctx.r6 = 0x66;
        ctx.r8 = resolve ? 1 : 0;
        ctx.r9 = 7;
        ctx.f1 = 0.1;
        sub_826676A0(ctx, base);
        break;
      case Entry::kParams:
        ctx.r6 = kParamBlock;
        sub_82667810(ctx, base);
        break;
      case Entry::kWords:
        ctx.r6 = 0x66;
        ctx.r7 = 0x77;
        ctx.r9 = resolve ? 1 : 0;
        ctx.r10 = 7;
        sub_82667998(ctx, base);
        break;
    }
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t heap_in_use() const { return u32(kHeapArea + 4); }
};

constexpr Entry kAllEntries[] = {Entry::kPlain, Entry::kVolumeKey, Entry::kParams, Entry::kWords};

TEST_F(SoundEventPlayTest, NotReadyOrNoEventIsRefusedBeforeAnything) {
  // A randomised event: a resolution would mark its variant played.
  put_random_event(3, kEvent, kCue);
  for (Entry entry : kAllEntries) {
    for (bool ready : {false, true}) {
      put_u32(kManager + 660, ready ? 1 : 0);
      const uint32_t event = ready ? 0xFFFFFFFF : kEvent;
      EXPECT_EQ(play(entry, event), 0xFFFFFFFFu) << static_cast<int>(entry) << " " << ready;
    }
  }
  EXPECT_EQ(variant_played(3), 0u) << "nothing was resolved";
  EXPECT_EQ(heap_in_use(), 0u);
  EXPECT_EQ(u32(kHeapArea), 0x0003FFF0u);
  EXPECT_TRUE(voices().empty());
  EXPECT_EQ(u32(kManager + 516), 0u);
}

TEST_F(SoundEventPlayTest, HandleAfterTheLastWrapsToZero) {
  put_u32(kManager + 516, 0xFFFFFFFD);
  EXPECT_EQ(play(Entry::kPlain, kEvent), 0xFFFFFFFDu);
  EXPECT_EQ(u32(kManager + 516), 0u);
  EXPECT_EQ(play(Entry::kPlain, kEvent), 0u);
  EXPECT_EQ(u32(kManager + 516), 1u);
  // Two voices in the order of the calls, with the handles they were given.
  const auto list = voices();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(u32(list[0] + 16), 0xFFFFFFFDu);
  EXPECT_EQ(u32(list[1] + 16), 0u);
  EXPECT_EQ(u32(list[1] + 4), list[0]);
  EXPECT_EQ(u32(kManager + 40), list[1]);
  EXPECT_EQ(u32(kManager + 28), 2u);
}

TEST_F(SoundEventPlayTest, FullHeapGivesNoVoiceAndLeavesListAndCounter) {
  // Room for one voice (30 units of 16 bytes) and no second.
  put_u32(kManager + sm::kSoundHeapOffset, 0);
  make_heap(16 + 496);
  put_u32(kManager + 516, 41);
  EXPECT_EQ(play(Entry::kPlain, kEvent), 41u);
  for (Entry entry : kAllEntries) {
    EXPECT_EQ(play(entry, kEvent, kKey + 1), 0x80004005u) << static_cast<int>(entry);
  }
  EXPECT_EQ(voices().size(), 1u);
  EXPECT_EQ(u32(kManager + 28), 1u);
  EXPECT_EQ(u32(kManager + 516), 42u);
}

TEST_F(SoundEventPlayTest, SuppressedEventAndKeyIsRefusedOnlyByTheKeyedEntries) {
  // The second entry of the list holds {E, K}.
  put_u32(sm::kSoundSuppressList + 12, kEvent);
  put_u32(sm::kSoundSuppressList + 16, kKey);
  put_u32(sm::kSoundSuppressList + 20, 5);
  for (Entry entry : {Entry::kVolumeKey, Entry::kParams, Entry::kWords}) {
    EXPECT_EQ(play(entry, kEvent, kKey), 0xFFFFFFFFu) << static_cast<int>(entry);
  }
  EXPECT_TRUE(voices().empty());
  EXPECT_EQ(heap_in_use(), 0u);
  EXPECT_EQ(play(Entry::kVolumeKey, kEvent, kKey + 1), 0u);
  EXPECT_EQ(play(Entry::kPlain, kEvent), 1u);
  // An entry with the key of another event refuses nothing.
  put_u32(sm::kSoundSuppressList + 12, kEvent + 1);
  EXPECT_EQ(play(Entry::kVolumeKey, kEvent, kKey), 2u);
  EXPECT_EQ(voices().size(), 3u);
}

TEST_F(SoundEventPlayTest, EachEntrySetsItsOwnFields) {
  struct Case {
    Entry entry;
    float volume;
    uint32_t paused, key, engine_word, block_flags, word140;  // key, engine word 0: not set
  };
  // The key and the engine word an entry does not set are the presets of the
  // voice start's field initialiser.
  const Case cases[] = {
      {Entry::kPlain, 0.75f, 1, 0, 0, 0, 0},
      {Entry::kVolumeKey, 0.1f, 0, kKey, 0x66, 0, 0},
      {Entry::kParams, 0.75f, 0, kKey, 0, 1, 0},
      {Entry::kWords, 0.75f, 0, kKey, 0x66, 0, 0x77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.entry));
    const uint32_t handle = play(c.entry, kEvent);
    const uint32_t v = voices().back();
    EXPECT_EQ(u32(v + 16), handle);
    EXPECT_EQ(u32(v + 20), kEvent);
    EXPECT_EQ(u32(v + 12), definition_of(1));
    EXPECT_EQ(u32(v + 8), definition_of(1));
    EXPECT_EQ(f32(v + 48), c.volume);
    EXPECT_EQ(u32(v + 24), c.paused);
    if (c.key != 0) {
      EXPECT_EQ(u32(v + 96), c.key);
    }
    if (c.engine_word != 0) {
      EXPECT_EQ(u32(v + 52), c.engine_word);
    }
    EXPECT_EQ(u32(v + 108), c.block_flags);
    EXPECT_EQ(u32(v + 136), c.block_flags);
    EXPECT_EQ(u32(v + 140), c.word140);
    if (c.block_flags != 0) {
      EXPECT_EQ(bytes(v + 112, 24), bytes(kParamBlock, 24));
    }
  }
}

TEST_F(SoundEventPlayTest, ResolveFlagChoosesBetweenVariantAndEventAsCue) {
  put_random_event(3, kEvent, kCue);
  // Without the flag the event is its own cue and no variant is marked.
  play(Entry::kVolumeKey, kEvent, kKey, false);
  play(Entry::kWords, kEvent, kKey, false);
  EXPECT_EQ(variant_played(3), 0u);
  for (uint32_t v : voices()) {
    EXPECT_EQ(u32(v + 20), kEvent);
    EXPECT_EQ(u32(v + 12), definition_of(1));
  }
  // With it the variant's cue and its definition play.
  play(Entry::kVolumeKey, kEvent, kKey, true);
  const uint32_t v = voices().back();
  EXPECT_EQ(u32(v + 20), kCue);
  EXPECT_EQ(u32(v + 12), definition_of(2));
  EXPECT_EQ(variant_played(3), 1u);
}

TEST_F(SoundEventPlayTest, CueWithoutDefinitionIsRefusedWithoutAllocation) {
  EXPECT_EQ(play(Entry::kPlain, 0x4444), 0xFFFFFFFFu);
  EXPECT_EQ(heap_in_use(), 0u);
  EXPECT_EQ(u32(kManager + 516), 0u);
}

class EventLookupTest : public SoundPlayTest {
 protected:
  uint32_t lookup(uint32_t id) {
    ctx.r3 = id;
    sub_82668F58(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(EventLookupTest, SearchesTheFirst5992RecordsUpToTheEndRecord) {
  for (uint32_t i = 0; i < 5993; ++i) {
    put_u32(kEventTable + 16 * i, 1000 + i);
    put_u32(kEventTable + 16 * i + 4, 0x100 + i);
  }
  put_u32(kEventTable + 16 * 5993, sm::kEventTableEnd);
  EXPECT_EQ(lookup(1000), kEventTable + 0x100);
  EXPECT_EQ(lookup(1000 + 5991), kEventTable + 0x100 + 5991);
  EXPECT_EQ(lookup(1000 + 5992), 0u);  // the 5,993rd record is never read
  // A record behind the end record is not found.
  put_u32(kEventTable + 16 * 10, sm::kEventTableEnd);
  EXPECT_EQ(lookup(1011), 0u);
  // The built-in event is never looked up, even when the table holds it.
  put_u32(kEventTable, sm::kBuiltInEvent);
  EXPECT_EQ(lookup(sm::kBuiltInEvent), sm::kBuiltInDefinition);
}

}  // namespace
}  // namespace velra::test
