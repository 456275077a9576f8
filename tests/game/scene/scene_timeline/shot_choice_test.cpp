// Automatic shot choice of a track slot: the candidate tests (key, selector,
// distance, flags), the walk over the characters and their lists, the
// rotating pick and the shot it posts.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs the automatic shot choice on one slot and checks which candidate it posts. The routine goes
// through the characters and, for a character that is not skipped, through its first list, the
// shared fixed list A and its second list, until a list yields candidates. Up to eight are
// gathered, a running counter picks one of them, and its kind and parameters go into the slot's
// request fields. SetUp gives the four characters the same watched ids, both marked as changed,
// and empties the fixed lists, so a test adds just the lists it needs.
constexpr uint32_t kPlayer = 0x839BC0F0, kPlayerAddress = 0x82E203F0;
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kCharacterCodes = 0x833B8521;
// Tables of list addresses indexed by character code. They lie 0x80 bytes apart, so a code of 32
// or more in the first would write into the second.
constexpr uint32_t kFirstLists = 0x82E168F0, kSecondLists = 0x82E16970;
// The two lists are 104 bytes apart: list() can put at most five records of 20 bytes and the
// terminator into A before it runs into B.
constexpr uint32_t kFixedA = 0x82D8E0A4, kFixedB = 0x82D8E10C;
constexpr uint32_t kSelectorIndex = 0x833B745F, kSelectorBytes = 0x833B851C;
constexpr uint32_t kScreen = 0x83DC5398;
constexpr uint32_t kSlot = 0x83E40000;
constexpr uint32_t kParams = kSlot + 2880, kKind = kSlot + 2928, kSet = kSlot + 2932;
constexpr uint32_t kMode = kSlot + 3580, kDefaultKind = kSlot + 3600;
constexpr uint32_t kCount = kSlot + 3756, kCounter = kSlot + 3760;
constexpr uint32_t kLists = 0x83E50000;  // lists of the tests, 0x400 bytes each

constexpr uint32_t kFirstId = 100, kSecondId = 200;
constexpr uint8_t kSelector = 6;

// The defaults make a candidate that passes the tests under SetUp's state: type 0 with the first
// watched id, a distance equal to the rest value, the generic selector -1 and no flags. Kind 3 is
// the one whose parameter shows up in the posted block, which is what picked() reads.
struct Candidate {
  int16_t type = 0;
  int16_t id = kFirstId;
  float distance = 0.0f;
  int16_t selector = -1;
  int16_t kind = 3;
  int16_t parameter = 0;  // the tests' tag of the candidate
  uint16_t flags = 0;
};

Candidate tagged(int16_t tag) { return {.parameter = tag}; }

class ShotChoiceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kPlayerAddress, kPlayer);
    put_f32(kRest, 0.0f);
    for (uint32_t k = 0; k < 4; ++k) {
      watch(k, kFirstId, 1, kSecondId, 1);
      put_u8(kCharacterCodes + 152 * k, static_cast<uint8_t>(k));
    }
    // The current selector is found in two steps: this byte is the index into the selector bytes.
    put_u8(kSelectorIndex, 3);
    put_u8(kSelectorBytes + 3, kSelector);
    list(kFixedA, {});
    list(kFixedB, {});
    put_u32(kMode, 3);
    put_u32(kDefaultKind, 21);
  }
  void watch(uint32_t k, uint32_t first, uint32_t first_changed, uint32_t second,
             uint32_t second_changed) {
    const uint32_t w = kPlayer + 24 * k;
    put_u32(w, first);
    put_u32(w + 12, first_changed);
    put_u32(w + 16, second);
    put_u32(w + 20, second_changed);
  }
  void list(uint32_t at, const std::vector<Candidate>& records) {
    uint32_t a = at;
    for (const auto& r : records) {
      put_u16(a, static_cast<uint16_t>(r.type));
      put_u16(a + 2, static_cast<uint16_t>(r.id));
      put_f32(a + 4, r.distance);
      put_u16(a + 8, static_cast<uint16_t>(r.selector));
      put_u16(a + 12, static_cast<uint16_t>(r.kind));
      put_u16(a + 14, static_cast<uint16_t>(r.parameter));
      put_u16(a + 18, r.flags);
      a += 20;
    }
    // A type of 3 ends a list, so an empty list is this terminator alone.
    put_u16(a, 3);
  }
  // List n of the tests as list `which` (0 first, 1 second) of character code c.
  uint32_t own_list(uint32_t n, uint32_t c, int which, const std::vector<Candidate>& records) {
    const uint32_t at = kLists + 0x400 * n;
    list(at, records);
    put_u32((which == 0 ? kFirstLists : kSecondLists) + 4 * c, at);
    return at;
  }
  void run() {
    ctx.r3 = kSlot;
    sub_8241B1E0(ctx, base);
  }
  // The tag of the posted pick (kind 3), or -1 when nothing was posted.
  int32_t picked() const { return u32(kSet) == 1 ? static_cast<int32_t>(u32(kParams + 20)) : -1; }
};

TEST_F(ShotChoiceTest, SelectorRules) {
  const int16_t other = kSelector + 1;
  // An exact selector match is remembered for the character, even when flags then refuse the
  // candidate. That is why the last case yields nothing: neither tag 2 nor tag 9 from the later
  // list may pass as a generic. In the first case tag 9 is not counted, as the first list already
  // had candidates.
  struct Case {
    const char* name;
    std::vector<Candidate> records;
    int32_t tag;
    uint32_t count;
  } cases[] = {
      {"generics only", {tagged(1), tagged(2)}, 1, 2},
      {"an exact match drops the generics before it and refuses those after",
       {tagged(1),
        {.selector = kSelector, .parameter = 2},
        tagged(3),
        {.selector = kSelector, .parameter = 4}},
       2,
       2},
      {"another selector never passes nor counts as a match: the later generic is taken",
       {{.selector = other, .parameter = 1}},
       9,
       1},
      {"a match refused by its flags still refuses the generics",
       {{.selector = kSelector, .parameter = 1, .flags = 0x03}, tagged(2)},
       -1,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    own_list(0, 0, 0, c.records);
    list(kFixedA, {tagged(9)});  // a later generic list of the same character
    // A nonzero word at +4 makes the walk skip a character, which leaves character 0 alone to
    // choose.
    for (uint32_t k = 1; k < 4; ++k) put_u32(kPlayer + 24 * k + 4, 1);
    run();
    EXPECT_EQ(picked(), c.tag);
    // A run without candidates does not write the count, so there is nothing to compare for 0.
    if (c.count != 0) {
      EXPECT_EQ(u32(kCount), c.count);
    }
  }
}

TEST_F(ShotChoiceTest, KeysOfTheCandidateTypes) {
  // Type 0 needs the first watched id and its changed word, type 2 the second pair. Types 1 and -1
  // match nothing, even when both watched ids equal the record's.
  struct Case {
    Candidate record;
    uint32_t first, first_changed, second, second_changed;
    bool accepted;
  } cases[] = {
      {{.type = 0, .id = kFirstId}, kFirstId, 1, kSecondId, 1, true},
      {{.type = 0, .id = kFirstId}, kFirstId, 0, kSecondId, 1, false},
      {{.type = 0, .id = kSecondId}, kFirstId, 1, kSecondId, 1, false},
      {{.type = 2, .id = kSecondId}, kFirstId, 1, kSecondId, 1, true},
      {{.type = 2, .id = kSecondId}, kFirstId, 1, kSecondId, 0, false},
      {{.type = 1, .id = kFirstId}, kFirstId, 1, kFirstId, 1, false},
      {{.type = 1, .id = kSecondId}, kSecondId, 1, kSecondId, 1, false},
      {{.type = -1, .id = kFirstId}, kFirstId, 1, kSecondId, 1, false},
      {{.type = 0, .id = -2}, 0xFFFFFFFE, 1, kSecondId, 1, true},   // sign-extended id
      {{.type = 0, .id = -1}, 0xFFFFFFFF, 1, kSecondId, 1, false},  // no watched id
  };
  for (const auto& c : cases) {
    SetUp();
    Candidate r = c.record;
    r.parameter = 5;
    list(kFixedA, {r});
    // This list has to be empty, not null: a null first list would end the character's walk before
    // fixed list A.
    own_list(0, 0, 0, {});
    watch(0, c.first, c.first_changed, c.second, c.second_changed);
    for (uint32_t k = 1; k < 4; ++k) put_u32(kPlayer + 24 * k + 4, 1);
    run();
    EXPECT_EQ(picked(), c.accepted ? 5 : -1) << r.type << " " << r.id;
  }
}

TEST_F(ShotChoiceTest, FlagsFollowTheScreenSwitchAndTheMode) {
  // Flag 0x01 refuses the candidate while the screen word is 1 and 0x02 while it is 0, so 0x03
  // refuses in both states. Flag 0x20 passes in mode 3 but not in mode 4.
  struct Case {
    uint16_t flags;
    uint32_t screen;
    int32_t mode;
    bool accepted;
  } cases[] = {
      {0x01, 1, 3, false}, {0x01, 0, 3, true},  {0x02, 0, 3, false}, {0x02, 1, 3, true},
      {0x03, 0, 3, false}, {0x03, 1, 3, false}, {0x20, 0, 3, true},  {0x20, 0, 4, false},
      {0x00, 1, 4, true},  {0x10, 1, 4, true},
  };
  for (const auto& c : cases) {
    SetUp();
    own_list(0, 0, 0, {{.parameter = 5, .flags = c.flags}});
    for (uint32_t k = 1; k < 4; ++k) put_u32(kPlayer + 24 * k + 4, 1);
    put_u32(kScreen, c.screen);
    put_u32(kMode, static_cast<uint32_t>(c.mode));
    run();
    EXPECT_EQ(picked(), c.accepted ? 5 : -1) << c.flags << " " << c.screen << " " << c.mode;
  }
}

TEST_F(ShotChoiceTest, DistanceLimits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Positive distances pass below 10000 and fail from there on; negative ones work the other way,
  // so -5 fails and -10000 passes. Flag 0x10 does not change that at 20000. A distance equal to
  // the rest value passes untested, and so does a NaN on either side.
  struct Case {
    float distance, rest;
    uint16_t flags;
    bool accepted;
  } cases[] = {
      {5.0f, 0.0f, 0, true},         {9999.0f, 0.0f, 0, true},      {10000.0f, 0.0f, 0, false},
      {20000.0f, 0.0f, 0x10, false}, {0.0f, 0.0f, 0, true},         {-5.0f, 0.0f, 0, false},
      {-10000.0f, 0.0f, 0, true},    {-20000.0f, 0.0f, 0x10, true}, {nan, 0.0f, 0, true},
      {20000.0f, 20000.0f, 0, true},  // a rest value above the limit skips the test
      {20000.0f, nan, 0, true},
  };
  for (const auto& c : cases) {
    SetUp();
    put_f32(kRest, c.rest);
    own_list(0, 0, 0, {{.distance = c.distance, .parameter = 5, .flags = c.flags}});
    for (uint32_t k = 1; k < 4; ++k) put_u32(kPlayer + 24 * k + 4, 1);
    run();
    EXPECT_EQ(picked(), c.accepted ? 5 : -1) << c.distance << " " << c.rest;
  }
}

TEST_F(ShotChoiceTest, CounterRotatesOverTheCandidates) {
  // The pick is the old counter modulo the count, and the counter is raised afterwards: 5 % 3 = 2
  // gives tag 12. The remainder is unsigned, so 0xFFFFFFFF % 3 = 0 gives tag 10, and the counter
  // then wraps to 0.
  struct Case {
    uint32_t counter;
    int32_t tag;
  } cases[] = {{5, 12}, {0, 10}, {4, 11}, {0xFFFFFFFF, 10}};
  for (const auto& c : cases) {
    SetUp();
    own_list(0, 0, 0, {tagged(10), tagged(11), tagged(12)});
    put_u32(kCounter, c.counter);
    run();
    EXPECT_EQ(picked(), c.tag) << c.counter;
    EXPECT_EQ(u32(kCount), 3u);
    EXPECT_EQ(u32(kCounter), c.counter + 1);
  }
}

TEST_F(ShotChoiceTest, ListStopsAtTheEighthCandidate) {
  std::vector<Candidate> records;
  for (int16_t i = 0; i < 10; ++i) records.push_back(tagged(i));
  own_list(0, 0, 0, records);
  // 9 % 8 = 1 picks tag 1; had all ten records been gathered, 9 % 10 would pick tag 9.
  put_u32(kCounter, 9);
  run();
  EXPECT_EQ(u32(kCount), 8u);
  EXPECT_EQ(picked(), 1);
}

TEST_F(ShotChoiceTest, PostedShotByKind) {
  // Kind 3 fills six words, with the choosing character in word 4 and the sign-extended parameter
  // in word 5, so -2 becomes 0xFFFFFFFE. Kind 2 posts a zeroed block, and kind 7 falls back to the
  // slot's default kind 21.
  struct Case {
    int16_t kind, parameter;
    uint32_t shot_kind;
    std::vector<uint32_t> params;
  } cases[] = {
      {3, -2, 3, {0, 1, 3, 0, 1, 0xFFFFFFFE}},
      {2, 7, 2, {}},
      {7, 7, 21, {}},  // the slot's default kind
  };
  for (const auto& c : cases) {
    SetUp();
    // Junk in the block shows that the words beyond the posted ones are cleared and not merely
    // left alone.
    for (uint32_t a = 0; a < 48; a += 4) put_u32(kParams + a, 0xCDCDCDCD);
    put_u32(kPlayer + 4, 1);  // character 0 is skipped: character 1 chooses
    own_list(0, 1, 0, {{.kind = c.kind, .parameter = c.parameter}});
    run();
    EXPECT_EQ(u32(kSet), 1u);
    EXPECT_EQ(u32(kKind), c.shot_kind);
    for (uint32_t i = 0; i < 12; ++i) {
      const uint32_t expected = i < c.params.size() ? c.params[i] : 0;
      EXPECT_EQ(u32(kParams + 4 * i), expected) << c.kind << " word " << i;
    }
  }
}

TEST_F(ShotChoiceTest, WalkOverCharactersAndLists) {
  // Character 0: first list without a key match (code 0), the fixed list A,
  // second list tag 3 (code 0); character 1 (code 9): first list tag 21.
  struct Case {
    const char* name;
    bool fixed_a_matches, first_null, third_null, skip_first_character;
    int32_t tag;
  } cases[] = {
      {"the fixed list A follows the first list", true, false, false, false, 2},
      {"then the second list", false, false, false, false, 3},
      {"a null first list ends the character's walk at once", true, true, false, false, 21},
      {"a null second list ends it after the fixed list A", false, false, true, false, 21},
      {"a skipped character's lists are not walked", true, false, false, true, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // With a code of its own, character 1 uses table entry 9, so nulling entry 0 below affects
    // character 0 alone.
    put_u8(kCharacterCodes + 152 * 1, 9);
    own_list(0, 0, 0, {{.id = 999, .parameter = 1}});
    own_list(1, 0, 1, {tagged(3)});
    own_list(2, 9, 0, {tagged(21)});
    list(
        kFixedA,
        {{.type = 2, .id = c.fixed_a_matches ? int16_t{kSecondId} : int16_t{999}, .parameter = 2}});
    if (c.first_null) put_u32(kFirstLists, 0);
    if (c.third_null) put_u32(kSecondLists, 0);
    if (c.skip_first_character) put_u32(kPlayer + 4, 1);
    run();
    EXPECT_EQ(picked(), c.tag);
    EXPECT_EQ(u32(kParams + 16), c.tag == 21 ? 1u : 0u) << "the choosing character";
  }
}

TEST_F(ShotChoiceTest, NoCandidateLeavesTheSlotAsItWas) {
  // One record fails on its type and the other on its flags, so the run gets as far as testing
  // candidates but has none to pick from.
  own_list(0, 0, 0, {{.type = 1, .parameter = 1}, {.parameter = 2, .flags = 0x03}});
  for (uint32_t a = kSlot + 2880; a < kSlot + 2936; a += 4) put_u32(a, 0x5A5A5A5A);
  put_u32(kCount, 4);
  put_u32(kCounter, 5);
  // Taken after the presets, so the comparison also covers the count, the counter and the request
  // fields.
  const auto before = bytes(kSlot, 4144);
  run();
  EXPECT_EQ(bytes(kSlot, 4144), before);
}

}  // namespace
}  // namespace velra::test
