// The roulette table's talk: the seat list insertion, the reactions (never
// past the four records), the voice bank request and readiness of a place,
// and the once-a-frame scheduler against the seeded generator: a place that
// is not ready keeps its countdown, the last speaker waits 5 frames unless
// urgent, and only the first due place of the frame's order speaks.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "minigames/casino_games/table_talk.h"
#include "platform/kernel/kernel_exports.h"
#include "sound/sound_manager/sound_play_fixture.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;

constexpr uint32_t kEngine = 0x83DC6870, kRandomScale = 0x823EC090;
constexpr uint32_t kList = 0x83A76564, kPlaces = kList + 4, kCount = kList + 20;
constexpr uint32_t kReactions = 0x832D479C;
constexpr uint32_t kInputFlags = 0x832D47CC;  // right behind the four reactions
constexpr uint32_t kLastSpeaker = 0x82D6E654;
constexpr uint32_t kPlacements = 0x82D6E658;
constexpr uint32_t kFirstPlaceRange = 0x8228A0EC;
constexpr uint32_t kPauseScale = 0x823EC1B0, kPauseOffset = 0x821CD7A4;
constexpr uint32_t kGroupConfig = 0x82B2151C, kBanks = 0x8394745C;
constexpr uint32_t kCharacterCodes = 0x82BE4B74;
constexpr uint32_t kVoiceRows = 0x82D6E61C, kRows = 0x50800000, kLines = 0x50810000;
constexpr float kScale = 0.5f, kOffset = 0.75f;

// Girl codes at the four places; girl g's line for any topic is 900 + g.
constexpr uint32_t kGirls[4] = {0, 3, 5, 7};

class TalkSchedulerTest : public SoundPlayTest {
 protected:
  void SetUp() override {
    SoundPlayTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(kRandomScale, 0x1p-32f);
    ctx.r3 = kEngine;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    put_f32(kPauseScale, kScale);
    put_f32(kPauseOffset, kOffset);
    put_u32(kFirstPlaceRange, 1);  // place 0 first unless a test asks otherwise
    // Group 3 (lines) in records 0-3, group 4 (channels) in records 4-7.
    put_bytes(kGroupConfig + 9, {0, 4, 1, 4, 4, 1});
    std::vector<uint32_t> lines;
    for (uint32_t p = 0; p < 4; ++p) {
      const uint32_t g = kGirls[p];
      put_u32(kPlaces + 4 * p, g);
      put_u32(kReactions + 12 * p, 0xFFFFFFFF);
      put_u32(kVoiceRows + 4 * g, kRows + 0x100 * g);
      for (uint32_t topic = 0; topic < 8; ++topic)
        put_u32(kRows + 0x100 * g + 4 * topic, kLines + 0x100 * g);
      put_u32(kLines + 0x100 * g, 100);  // always speaks, one line
      put_u32(kLines + 0x100 * g + 8, 900 + g);
      put_u32(kLines + 0x100 * g + 12, 0xFFFFFFFF);
      lines.push_back(900 + g);
      put_u32(kPlacements + 24 * p, 0x1000 + p);
      ready(p);
    }
    put_u32(kCount, 4);
    put_u32(kLastSpeaker, 0xFFFFFFFF);
    put_events(lines);
  }

  void ready(uint32_t p, bool lines = true, bool channel = true) {
    put_bank(p, lines ? 0xFF : 0, 3, 0x100 + p);
    put_bank(4 + p, 0xFF, 4, channel ? 0x200 + p : 0xFFFF);
  }
  void put_bank(uint32_t k, uint8_t state, uint8_t group, uint16_t id) {
    put_u8(kBanks + 24 * k, state);
    put_u8(kBanks + 24 * k + 4, group);
    put_u16(kBanks + 24 * k + 8, id);
  }
  cg::SeatReaction& talk(uint32_t p) { return cg::seat_reaction(base, p); }
  void queue(uint32_t p, int32_t topic, int32_t delay, int32_t urgent) {
    talk(p).event = topic;
    talk(p).delay = delay;
    talk(p).pending = urgent;
  }
  void schedule() { sub_8244F810(ctx, base); }

  // The generator's next draws as the front-ends scale them.
  float next_unit() { return static_cast<float>(static_cast<double>(reference())) * 0x1p-32f; }
  uint32_t next_below(uint32_t n) {
    const float t = static_cast<float>(static_cast<double>(reference())) * static_cast<float>(n);
    return static_cast<uint32_t>(static_cast<int64_t>(0x1p-32f * t));
  }
  int32_t next_pause(int32_t n) {
    const float factor = std::fma(next_unit(), kScale, kOffset);
    return static_cast<int32_t>(factor * static_cast<float>(n));
  }
  uint32_t next_raw() {
    sub_8273FA10(ctx, base);
    return guest::r32(ctx.r3);
  }
  // The keys of the voices started and the lines they play.
  std::vector<uint32_t> keys() const {
    std::vector<uint32_t> out;
    for (uint32_t v : voices()) out.push_back(u32(v + 96));
    return out;
  }

  static constexpr uint32_t kSeed = 4242;
  std::mt19937 reference{kSeed};
};

// A fifth girl is refused, a girl already listed is answered 1 without a
// second entry, and a count past four adds nothing.
TEST_F(TalkSchedulerTest, TheSeatListTakesFourGirlsOnce) {
  struct Case {
    uint32_t count, girl, result, count_after, entry;
  } cases[] = {
      {0, 6, 1, 1, 6}, {2, 6, 1, 3, 6}, {2, 3, 1, 2, 5},
      {3, 8, 1, 4, 8}, {4, 6, 0, 4, 7}, {9, 6, 0, 9, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 100 + c.girl);
    for (uint32_t p = 0; p < 4; ++p) put_u32(kPlaces + 4 * p, kGirls[p]);
    put_u32(kCount, c.count);
    ctx.r3 = kList;
    ctx.r4 = c.girl;
    sub_8244FBE0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(u32(kCount), c.count_after);
    EXPECT_EQ(u32(kPlaces + 4 * std::min(c.count, 3u)), c.entry);
  }
}

// Reactions 5 and 6 go to the girl's listed place as {topic, 0, urgent}; a
// girl who is not listed (absent, or beyond the count) writes nothing, and
// the input flags behind the four records stay as they were.
TEST_F(TalkSchedulerTest, AReactionGoesOnlyToAListedGirlsRecord) {
  put_u32(kCount, 3);
  put_u32(kInputFlags, 0x12345678);
  put_u32(kInputFlags + 4, 0x9ABCDEF0);
  queue(2, -1, 9, 0);
  ctx.r3 = 5;
  sub_8244F730(ctx, base);
  EXPECT_EQ(talk(2).event.get(), 5);
  EXPECT_EQ(talk(2).delay.get(), 0);
  EXPECT_EQ(talk(2).pending.get(), 1);
  ctx.r3 = 5;
  sub_8244F7A0(ctx, base);
  EXPECT_EQ(talk(2).event.get(), 6);
  for (uint32_t girl : {7u, 8u}) {  // 7 sits at place 3, past the count of 3
    ctx.r3 = girl;
    sub_8244F730(ctx, base);
    ctx.r3 = girl;
    sub_8244F7A0(ctx, base);
  }
  EXPECT_EQ(talk(3).event.get(), -1);
  EXPECT_EQ(u32(kInputFlags), 0x12345678u);
  EXPECT_EQ(u32(kInputFlags + 4), 0x9ABCDEF0u);
}

// The voice request asks group 3 and group 4 for the girl's place with her
// character code (second ids 1 and 7); readiness needs both banks: the line
// record idle with a current bank, and the channel finished.
TEST_F(TalkSchedulerTest, APlaceIsReadyOnceBothBanksAreThere) {
  put_u8(kCharacterCodes + 5, 0x2A);
  for (uint32_t k = 0; k < 8; ++k) put_bank(k, 0xFF, 0xFF, 0xFFFF);
  ctx.r3 = 5;  // place 2
  sub_8244FA50(ctx, base);
  const auto& banks = game::sound_manager::asset_manager(base).sound_banks;
  for (const auto& [k, group, second] : {std::tuple{2u, 3u, 1u}, {6u, 4u, 7u}}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(banks[k].requested_group, group);
    EXPECT_EQ(banks[k].requested_id.get(), 0x2A);
    EXPECT_EQ(banks[k].requested_second_id.get(), second);
  }
  EXPECT_EQ(banks[1].current_id.get(), 0xFFFF);
  EXPECT_EQ(banks[5].current_id.get(), 0xFFFF);
  EXPECT_EQ(banks[1].requested_id.get(), 0);
  EXPECT_EQ(banks[5].requested_id.get(), 0);

  struct Case {
    const char* what;
    uint32_t girl;
    uint8_t line_state, line_group;
    uint16_t line_id, channel_id;
    uint32_t ready;
  } cases[] = {
      {"both loaded", 5, 0xFF, 3, 0x10, 0x20, 1},
      {"line bank loading", 5, 0, 3, 0x10, 0x20, 0},
      {"no line group", 5, 0xFF, 0xFF, 0x10, 0x20, 0},
      {"no line bank", 5, 0xFF, 3, 0xFFFF, 0x20, 0},
      {"channel not finished", 5, 0xFF, 3, 0x10, 0xFFFF, 0},
      {"girl at no place", 8, 0xFF, 3, 0x10, 0x20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_bank(2, c.line_state, c.line_group, c.line_id);
    put_bank(6, 0xFF, 4, c.channel_id);
    ctx.r3 = c.girl;
    sub_8244FAF8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.ready);
  }
}

// One frame from place 0: a place that is not ready keeps its countdown (and
// its queued topic), a ready one runs down by one, a negative countdown
// stays; nobody speaks and only the first-place draw is taken.
TEST_F(TalkSchedulerTest, APlaceNotReadyKeepsItsCountdown) {
  queue(0, -1, 7, 0);
  ready(0, false, true);
  queue(1, -1, 7, 0);
  queue(2, 4, -3, 0);
  queue(3, 4, 0, 1);
  ready(3, true, false);
  schedule();
  EXPECT_EQ(talk(0).delay.get(), 7);
  EXPECT_EQ(talk(1).delay.get(), 6);
  EXPECT_EQ(talk(2).delay.get(), -3);
  EXPECT_EQ(talk(3).delay.get(), 0);
  EXPECT_EQ(talk(3).event.get(), 4);
  EXPECT_TRUE(voices().empty());
  next_below(1);
  EXPECT_EQ(next_raw(), reference());
}

// Place 1 spoke last: an ordinary remark waits 5 frames (plus the pause of
// P(150) while its voice still sounds) and keeps its topic; an urgent
// reaction speaks at once. A girl without a line drops her topic.
TEST_F(TalkSchedulerTest, TheLastSpeakerWaitsFiveUnlessUrgent) {
  struct Case {
    const char* what;
    int32_t urgent;
    bool sounding, has_line;
    bool speaks;
  } cases[] = {
      {"remark", 0, false, true, false},
      {"remark, still sounding", 0, true, true, false},
      {"reaction", 1, false, true, true},
      {"reaction without a line", 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_heap(sm::kSoundHeapSize);
    if (c.sounding) add_instance(add_voice(0, 0, 1), 0, 4);
    put_u32(kLastSpeaker, 1);
    put_u32(kRows + 0x100 * 3 + 4 * 6, c.has_line ? kLines + 0x300 : 0);
    queue(1, 6, 0, c.urgent);
    schedule();
    next_below(1);
    int32_t delay = 0;
    if (c.sounding) delay += next_pause(c.urgent ? 15 : 150);
    if (!c.urgent) delay += 5;
    std::vector<uint32_t> played = keys();
    if (c.sounding) played.erase(played.begin());
    if (c.speaks) {
      next_below(100);  // the line's chance
      delay = next_pause(120);
      for (int others = 0; others < 3; ++others) {
        next_pause(75);
        next_pause(75);
      }
      EXPECT_EQ(played, std::vector<uint32_t>{1});
      EXPECT_EQ(talk(1).event.get(), -1);
      EXPECT_EQ(talk(1).pending.get(), 0);
    } else if (!c.has_line) {
      EXPECT_TRUE(played.empty());
      EXPECT_EQ(talk(1).event.get(), -1);
      EXPECT_EQ(talk(1).pending.get(), 1);
    } else {
      EXPECT_TRUE(played.empty());
      EXPECT_EQ(talk(1).event.get(), 6);
    }
    EXPECT_EQ(talk(1).delay.get(), delay);
    EXPECT_EQ(next_raw(), reference()) << "the frame took exactly its draws";
  }
}

// Places 1-3 are due (place 1 urgent): the first of them in the frame's
// random order speaks, with its own placement record (places 0 and 1 share
// the first); the others keep their topics and are held back by the pauses.
// Place 0's countdown of 100 lies above every pause bound and only runs
// down, once more when it comes before the speaker.
TEST_F(TalkSchedulerTest, OnlyTheFirstDuePlaceOfTheFrameSpeaks) {
  put_u32(kFirstPlaceRange, 4);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    make_heap(sm::kSoundHeapSize);
    put_u32(kLastSpeaker, 0xFFFFFFFF);
    queue(0, -1, 100, 0);
    queue(1, 5, 0, 1);
    queue(2, 6, 0, 0);
    queue(3, 7, 0, 0);
    const uint32_t start = next_below(4);
    const uint32_t d = start == 0 ? 1 : start;
    schedule();
    next_below(100);
    const int32_t spoken = next_pause(120);
    std::vector<int32_t> delay{start == 0 ? 99 : 100, 0, 0, 0};
    for (uint32_t q = 0; q < 4; ++q) {
      if (q == d) continue;
      const int32_t r = next_pause(75);
      if (delay[q] < r)
        delay[q] += next_pause(talk(q).pending.get() == 0 ? 75 : 15);
      else if (delay[q] > 0)
        --delay[q];
    }
    delay[d] = spoken;
    ASSERT_EQ(keys(), std::vector<uint32_t>{d});
    EXPECT_EQ(u32(voices()[0] + 112), 0x1000 + (d == 0 ? 0 : d - 1)) << "placement record";
    EXPECT_EQ(u32(kLastSpeaker), d);
    for (uint32_t q = 0; q < 4; ++q) {
      SCOPED_TRACE(q);
      EXPECT_EQ(talk(q).delay.get(), delay[q]);
      const int32_t topic = q == d || q == 0 ? -1 : int32_t(q + 4);
      EXPECT_EQ(talk(q).event.get(), topic);
    }
    EXPECT_EQ(talk(d).pending.get(), 0);
    EXPECT_EQ(next_raw(), reference());
  }
}

}  // namespace
}  // namespace velra::test
