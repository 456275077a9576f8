// Vectors of text strings (the node name lists) and the element-type rows
// they share with the matrix arrays.
#include <string>
#include <vector>

#include "platform/crt/crt_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kErrorClassTable = 0x823BD5F0;
constexpr uint32_t kWhat = 0x82500040;  // a code address for the fake
constexpr uint32_t kOutOfRange = 0x823BFF60;

class NameVectorsTest : public CrtTest {
 protected:
  static constexpr uint32_t kVector = 0x83E00100;
  static constexpr uint32_t kOther = 0x83E00120;
  static constexpr uint32_t kSources = 0x83E00200;  // 28-byte source strings
  static constexpr uint32_t kSourceTexts = 0x83E01000;
  static constexpr uint32_t kResult = 0x83E00140;

  void SetUp() override {
    CrtTest::SetUp();
    put_string(kOutOfRange, "invalid vector<T> subscript");
    put_string(0x823BD3B0, "vector<T> too long");
    // The error's message method hands back its text string's text.
    put_u32(kErrorClassTable + 4, kWhat);
    fake(
        kWhat, +[](PPCContext& x, uint8_t* b) {
          const uint32_t e = guest::r32(x.r3);
          x.r3 = guest::load_u32(b, e + 36) >= 16 ? guest::load_u32(b, e + 16) : e + 16;
        });
  }

  // Source string i holding `text` (heap form at kSourceTexts when long).
  uint32_t source(uint32_t i, const std::string& text) {
    const uint32_t s = kSources + 28 * i;
    uint32_t buffer = s + 4;
    uint32_t capacity = 15;
    if (text.size() > 15) {
      buffer = kSourceTexts + 64 * i;
      capacity = static_cast<uint32_t>(text.size());
      put_u32(s + 4, buffer);
    }
    put_string(buffer, text);
    put_u32(s + 20, static_cast<uint32_t>(text.size()));
    put_u32(s + 24, capacity);
    return s;
  }
  std::string text(uint32_t s) const { return narrow(u32(s + 24) >= 16 ? u32(s + 4) : s + 4); }
  std::vector<std::string> names(uint32_t v = kVector) const {
    std::vector<std::string> out;
    for (uint32_t e = u32(v + 4); e < u32(v + 8); e += 28) out.push_back(text(e));
    return out;
  }
  uint32_t capacity() const { return (u32(kVector + 12) - u32(kVector + 4)) / 28; }
  void append(uint32_t string) {
    ctx.r3 = kVector;
    ctx.r4 = string;
    sub_825CBCE0(ctx, base);
  }
  static uint64_t it(uint32_t v, uint32_t e) { return (uint64_t{v} << 32) | e; }
  void insert(uint32_t index, uint32_t count, uint32_t string) {
    ctx.r3 = kVector;
    ctx.r4 = it(kVector, u32(kVector + 4) + 28 * index);
    ctx.r5 = count;
    ctx.r6 = string;
    sub_825CC448(ctx, base);
  }
};

using Names = std::vector<std::string>;
const std::string kLong = "a name of twenty ch.";  // 20 characters

TEST_F(NameVectorsTest, AppendGrowsByHalfAndKeepsEveryText) {
  const uint32_t a = source(0, "alpha"), b = source(1, kLong), c = source(2, "gamma");
  append(a);
  EXPECT_EQ(capacity(), 1u);
  append(b);
  EXPECT_EQ(capacity(), 2u);
  append(c);
  EXPECT_EQ(capacity(), 3u);
  append(a);
  EXPECT_EQ(capacity(), 4u);
  append(c);  // 4 + 2
  EXPECT_EQ(capacity(), 6u);
  append(b);  // fits: built in place
  EXPECT_EQ(capacity(), 6u);
  EXPECT_EQ(names(), (Names{"alpha", kLong, "gamma", "alpha", "gamma", kLong}));
  // The long copy owns heap text of its own, capacity at least 20.
  const uint32_t second = u32(kVector + 4) + 28;
  EXPECT_GE(u32(second + 24), 20u);
  EXPECT_NE(u32(second + 4), u32(b + 4));
  EXPECT_EQ(u32(second + 20), 20u);

  ctx.r3 = kVector;
  ctx.r4 = 5;
  sub_825CBBC8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), u32(kVector + 4) + 5 * 28);
}

// Both in-place paths (fewer and more elements behind the position than
// copies) and the growing path; the value may be an element of the vector.
TEST_F(NameVectorsTest, InsertPlacesCopiesBeforeThePosition) {
  for (const char* t : {"n0", "n1", "n2", "n3"}) append(source(0, t));
  append(source(0, kLong));
  ASSERT_EQ(capacity(), 6u);

  insert(4, 1, u32(kVector + 4) + 28 * 4);  // its own element, one behind
  EXPECT_EQ(names(), (Names{"n0", "n1", "n2", "n3", kLong, kLong}));
  // Capacity 6 is full now: grows to 9.
  insert(1, 2, u32(kVector + 4));
  EXPECT_EQ(capacity(), 9u);
  EXPECT_EQ(names(), (Names{"n0", "n0", "n0", "n1", "n2", "n3", kLong, kLong}));
  insert(7, 1, source(1, "x"));  // one behind, one copy
  EXPECT_EQ(names(), (Names{"n0", "n0", "n0", "n1", "n2", "n3", kLong, "x", kLong}));

  ctx.r3 = kResult;
  ctx.r4 = kVector;
  ctx.r5 = it(kVector, u32(kVector + 4) + 28 * 2);
  ctx.r6 = it(kVector, u32(kVector + 4) + 28 * 6);
  sub_825CC010(ctx, base);
  EXPECT_EQ(names(), (Names{"n0", "n0", kLong, "x", kLong}));
  EXPECT_EQ(u32(kResult), kVector);
  EXPECT_EQ(u32(kResult + 4), u32(kVector + 4) + 56);
}

TEST_F(NameVectorsTest, InsertWithFewerBehindThanCopies) {
  for (const char* t : {"a", "b", "c"}) append(source(0, t));
  append(source(0, "d"));  // capacity 4 -> 4 (3 + 1)
  ctx.r3 = kResult;
  ctx.r4 = kVector;
  ctx.r5 = it(kVector, u32(kVector + 4) + 28 * 2);
  ctx.r6 = it(kVector, u32(kVector + 8));
  sub_825CC010(ctx, base);
  ASSERT_EQ(names(), (Names{"a", "b"}));
  insert(1, 2, source(1, kLong));
  EXPECT_EQ(capacity(), 4u);
  EXPECT_EQ(names(), (Names{"a", kLong, kLong, "b"}));
  // One insertion through the single-copy form answers the new element.
  ctx.r3 = kResult;
  ctx.r4 = kVector;
  ctx.r5 = it(kVector, u32(kVector + 4) + 28);
  ctx.r6 = source(2, "z");
  sub_825CBF08(ctx, base);
  EXPECT_EQ(names(), (Names{"a", "z", kLong, kLong, "b"}));
  EXPECT_EQ(u32(kResult + 4), u32(kVector + 4) + 28);
}

TEST_F(NameVectorsTest, ClearKeepsTheStorageAndDestroyLeavesStringsEmpty) {
  append(source(0, kLong));
  append(source(1, "short"));
  const uint32_t first = u32(kVector + 4);
  ctx.r3 = kVector;
  sub_825CBDE8(ctx, base);
  EXPECT_EQ(u32(kVector + 4), first);
  EXPECT_EQ(u32(kVector + 8), first);
  EXPECT_EQ(capacity(), 2u);
  for (uint32_t e : {first, first + 28}) {
    EXPECT_EQ(u32(e + 24), 15u);
    EXPECT_EQ(u32(e + 20), 0u);
    EXPECT_EQ(u8(e + 4), 0u);
  }

  // Three copies built in raw storage, then destroyed; the string slot
  // past the third stays as it was.
  const uint32_t raw = 0x83E02000;
  for (uint32_t k = 0; k < 7; ++k) put_u32(raw + 84 + 4 * k, 0xA5A5A5A5);
  ctx.r4 = raw;
  ctx.r5 = 3;
  ctx.r6 = source(2, kLong);
  sub_825CC0F0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), raw + 84);
  EXPECT_EQ(text(raw + 56), kLong);
  for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(u32(raw + 84 + 4 * k), 0xA5A5A5A5u) << k;
  ctx.r4 = raw;
  ctx.r5 = raw + 84;
  sub_825CC3E8(ctx, base);
  EXPECT_EQ(u32(raw + 56 + 24), 15u);
  EXPECT_EQ(u32(raw + 56 + 20), 0u);
}

TEST_F(NameVectorsTest, SwappingMovesKeepTheTexts) {
  const uint32_t a = source(0, "one"), b = source(1, kLong);
  const uint32_t raw = 0x83E02000;
  ctx.r4 = a;
  ctx.r5 = a + 56;
  ctx.r6 = raw;
  sub_825CCEB0(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), raw + 56);
  EXPECT_EQ(text(raw), "one");
  EXPECT_EQ(text(raw + 28), kLong);
  EXPECT_EQ(u32(a + 20), 0u);  // the sources are left empty
  EXPECT_EQ(u32(b + 24), 15u);
  // Back by one place, from the last down.
  put_u32(raw + 56 + 24, 15);
  ctx.r3 = raw;
  ctx.r4 = raw + 56;
  ctx.r5 = raw + 84;
  sub_825CCDC8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), raw + 28);
  EXPECT_EQ(text(raw + 28), "one");
  EXPECT_EQ(text(raw + 56), kLong);
}

TEST_F(NameVectorsTest, AForeignOrStaleIteratorIsTrappedAndNothingMoves) {
  append(source(0, "kept"));
  ctx.r3 = kVector;
  ctx.r4 = it(kOther, u32(kVector + 4));
  ctx.r5 = 1;
  ctx.r6 = kSources;
  sub_825CC448(ctx, base);
  EXPECT_TRUE(logged("cpu", "trap hit (type 22)"));
  ctx.r3 = kResult;
  ctx.r4 = kVector;
  ctx.r5 = it(kVector, u32(kVector + 8));
  ctx.r6 = it(kVector, u32(kVector + 4));  // inverted
  sub_825CC010(ctx, base);
  EXPECT_EQ(names(), (Names{"kept"}));
}

// Out-of-range access, too-long insertions and impossible allocations end
// the program with the library's error.
TEST_F(NameVectorsTest, RangeLengthAndAllocationErrorsEndTheProgram) {
  struct Case {
    const char* what;
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t r3, r4;
    uint64_t r5;
    const char* message;
  };
  const Case cases[] = {
      {"name index 0 of an empty list", sub_825CBBC8, kVector, 0, 0, "subscript"},
      {"matrix index past the end", sub_825CBE50, kOther, 1, 0, "subscript"},
      {"names past the limit", sub_825CC7E8, 0, 0x0924924A, 0, ""},
      {"matrices past the limit", sub_825CCD50, 0, 0x04000000, 0, ""},
      {"a name insertion past the longest list", sub_825CC448, kVector, 0, 0x0924924A, "too long"},
  };
  // kOther: one matrix.
  put_u32(kOther + 4, 0x83E03000);
  put_u32(kOther + 8, 0x83E03040);
  put_u32(kOther + 12, 0x83E03040);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctx.r3 = c.r3;
    ctx.r4 = c.r4 == 0 && c.routine == sub_825CC448 ? it(kVector, 0) : c.r4;
    ctx.r5 = c.r5;
    ctx.r6 = kSources;
    EXPECT_THROW(c.routine(ctx, base), TitleEnded);
    if (*c.message != 0) {
      EXPECT_TRUE(logged("crt", c.message));
    }
  }
}

}  // namespace
}  // namespace velra::test
