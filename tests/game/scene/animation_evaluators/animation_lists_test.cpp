// Animation lists walked item by item, and state sets that rewrite the
// reference words of the owner's and the shared model data.
#include <array>
#include <optional>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

class AnimationListTest : public GameTest {
 protected:
  static constexpr uint32_t kList = 0x83E00000;
  static constexpr uint32_t kItems = 0x83E00100;  // 200 bytes each
  static constexpr uint32_t kItemTable = 0x83E00080;
  static constexpr uint32_t kCode = 0x82A60000;  // fake code, 4 bytes per slot

  struct Call {
    uint32_t item, slot, r4;
  };

  void SetUp() override {
    GameTest::SetUp();
    for (uint32_t slot : {12u, 20u}) {
      put_u32(kItemTable + slot, kCode + slot);
      fake(kCode + slot, [this, slot](PPCContext& c, uint8_t*) {
        calls.push_back({guest::r32(c.r3), slot, guest::r32(c.r4)});
        c.r4 = 0x99;  // what the method leaves in r4
        if (calls.size() == 1 && resize) put_u32(kList + 4, *resize);
      });
    }
    for (uint32_t i = 0; i < 4; ++i) put_u32(kItems + 200 * i, kItemTable);
  }

  std::vector<Call> calls;
  std::optional<uint32_t> resize;  // new count, set by the first call
};

TEST_F(AnimationListTest, WalkersCallEveryItemUpToTheCurrentCount) {
  struct Case {
    const char* what;
    PPCFunc* walker;
    uint32_t slot, count;
    std::optional<uint32_t> resize;
    uint32_t walked;
    bool hands_r4;
  } cases[] = {
      {"dispatch, empty list", sub_825ACE88, 12, 0, {}, 0, false},
      {"dispatch", sub_825ACE88, 12, 3, {}, 3, false},
      {"dispatch, list grows", sub_825ACE88, 12, 2, 4, 4, false},
      {"dispatch, list shrinks", sub_825ACE88, 12, 3, 1, 1, false},
      {"hand-off", sub_825ACEE0, 20, 3, {}, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    resize = c.resize;
    put_u32(kList, kItems);
    put_u32(kList + 4, c.count);
    ctx.r3 = kList;
    ctx.r4 = 0x1234;
    c.walker(ctx, base);
    ASSERT_EQ(calls.size(), c.walked);
    for (uint32_t i = 0; i < c.walked; ++i) {
      EXPECT_EQ(calls[i].item, kItems + 200 * i);
      EXPECT_EQ(calls[i].slot, c.slot);
      // The dispatcher sets nothing but r3: later items see what the method left.
      EXPECT_EQ(calls[i].r4, c.hands_r4 || i == 0 ? 0x1234u : 0x99u);
    }
  }
}

class AnimationStateTest : public GameTest {
 protected:
  static constexpr uint32_t kSet = 0x83E00000;
  static constexpr uint32_t kEntries = 0x83E00040;
  static constexpr uint32_t kOwner = 0x83E00100;
  static constexpr uint32_t kOwnerHandle = 0x83E00180;
  static constexpr uint32_t kOwnModel = 0x83E10000;
  static constexpr uint32_t kSharedModel = 0x83E20000;
  static constexpr uint32_t kSharedHandle = 0x839850C4;  // holds the shared handle
  static constexpr uint32_t kSharedHandleWord = 0x83E00190;

  static constexpr uint32_t A = 0xA0, B = 0xB0, C = 0xC0, D = 0xD0;

  // An element: its 64-byte records' reference words, or with offset 0 none
  // reached (the words are still placed where records would be).
  struct Element {
    bool has_records;
    std::vector<uint32_t> refs;
  };
  using Part = std::vector<Element>;

  void SetUp() override {
    GameTest::SetUp();
    put_u32(kSet, kOwner);
    put_u32(kSet + 4, kEntries);
    put_u32(kOwner + 40, kOwnerHandle);
    put_u32(kSharedHandle, kSharedHandleWord);
  }

  // Lays out a model from `at`: handle -> ModelObject -> ModelData ->
  // directory, parts and elements; returns the reference words in order.
  std::vector<uint32_t> model(uint32_t handle, uint32_t at, const std::vector<Part>& parts) {
    const uint32_t object = at, data = at + 0x10, directory = at + 0x40;
    put_u32(handle, object);
    put_u32(object, data);
    put_u32(data + 36, directory - data);
    put_u32(directory + 32, static_cast<uint32_t>(parts.size()));
    const uint32_t part_words = at + 0x100;
    put_u32(directory + 44, part_words);
    uint32_t next = at + 0x200;
    std::vector<uint32_t> words;
    for (uint32_t p = 0; p < parts.size(); ++p) {
      const uint32_t part = next;
      next += 0x40;
      put_u32(part_words + 4 * p, part);
      put_u32(part + 20, static_cast<uint32_t>(parts[p].size()));
      put_u32(part + 32, part + 0x30);  // element addresses inside the part block
      for (uint32_t k = 0; k < parts[p].size(); ++k) {
        const auto& e = parts[p][k];
        const uint32_t element = next;
        next += 0x40 + 64 * static_cast<uint32_t>(e.refs.size());
        put_u32(part + 0x30 + 4 * k, element);
        put_u32(element + 24, static_cast<uint32_t>(e.refs.size()));
        put_u32(element + 28, e.has_records ? 0x40 : 0);
        for (uint32_t r = 0; r < e.refs.size(); ++r) {
          put_u32(element + 0x40 + 64 * r + 12, e.refs[r]);
          put_u32(element + 0x40 + 64 * r + 8, e.refs[r]);  // never touched
          words.push_back(element + 0x40 + 64 * r + 12);
        }
      }
    }
    return words;
  }
  void entries(std::vector<std::array<uint32_t, 4>> list) {
    put_u32(kSet + 8, static_cast<uint32_t>(list.size()));
    for (uint32_t e = 0; e < list.size(); ++e)
      for (uint32_t s = 0; s < 4; ++s) put_u32(kEntries + 16 * e + 4 * s, list[e][s]);
  }
  std::vector<uint32_t> values(const std::vector<uint32_t>& words) const {
    std::vector<uint32_t> out;
    for (uint32_t w : words) out.push_back(u32(w));
    return out;
  }
  void switch_to(uint32_t state) {
    ctx.r3 = kSet;
    ctx.r4 = state;
    sub_825ACF40(ctx, base);
  }
};

TEST_F(AnimationStateTest, StateSwitchRewritesEveryMatchInBothModels) {
  // Own model: two parts; the shared block: one part with an element whose
  // offset word is 0 (its records are not reached).
  const auto own =
      model(kOwnerHandle, kOwnModel, {{{true, {A, C, A}}, {true, {D}}}, {{true, {B, A}}}});
  const auto shared = model(kSharedHandleWord, kSharedModel, {{{false, {A, A}}, {true, {A, C}}}});
  // Entry 0 A -> B; entry 1 C in both states; entry 2 none in state 0.
  entries({{A, B, 0, 0}, {C, C, 0, 0}, {0, D, 0, 0}});
  put_u32(kSet + 12, 0);
  switch_to(1);
  EXPECT_EQ(values(own), (std::vector<uint32_t>{B, C, B, D, B, B}));
  EXPECT_EQ(values(shared), (std::vector<uint32_t>{A, A, B, C}));
  EXPECT_EQ(u32(kSet + 12), 1u);
  // Only word +12 of a record is compared and rewritten.
  std::vector<uint32_t> other;
  for (uint32_t w : own) other.push_back(u32(w - 4));
  EXPECT_EQ(other, (std::vector<uint32_t>{A, C, A, D, B, A}));
}

TEST_F(AnimationStateTest, SwitchesThatRewriteNothing) {
  struct Case {
    const char* what;
    uint32_t current, next;
    std::vector<std::array<uint32_t, 4>> list;
  } cases[] = {
      {"same state", 1, 1, {{A, B, 0, 0}}},
      {"current state 5 has no references", 5, 1, {{A, B, 0, 0}}},
      {"new state 4 has no references", 0, 4, {{A, B, 0, 0}}},
      {"new reference 0", 0, 2, {{A, B, 0, 0}}},
      {"no entries", 0, 1, {}},
      {"reference in neither model", 0, 1, {{D, B, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto own = model(kOwnerHandle, kOwnModel, {{{true, {A, B}}}});
    const auto shared = model(kSharedHandleWord, kSharedModel, {{{true, {A}}}});
    entries(c.list);
    put_u32(kSet + 12, c.current);
    const auto own_before = bytes(kOwnModel, 0x400), shared_before = bytes(kSharedModel, 0x400);
    switch_to(c.next);
    EXPECT_EQ(bytes(kOwnModel, 0x400), own_before);
    EXPECT_EQ(bytes(kSharedModel, 0x400), shared_before);
    EXPECT_EQ(u32(kSet + 12), c.next);
  }
}

}  // namespace
}  // namespace velra::test
