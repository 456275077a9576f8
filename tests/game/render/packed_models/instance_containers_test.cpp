// The part-instance containers of a packed model: growth of the record lists,
// insertion of copies (also of an element of the same array), assignment and
// copy of lists, resizing and destruction of the array of lists, the limits
// that end the title, and positions that do not belong to their array.
#include <vector>

#include "platform/crt/crt_test.h"
#include "render/packed_models/instance_containers.h"

namespace velra::test {
namespace {

using game::container_position;
using game::kInstanceListSize;
using game::kPartInstanceSize;

constexpr uint32_t kLists = 0x83100000;   // the array of instance lists
constexpr uint32_t kList = 0x83100100;    // one instance list
constexpr uint32_t kOther = 0x83100200;   // a second list
constexpr uint32_t kRecord = 0x83100400;  // a record to insert
constexpr uint32_t kSlot = 0x83100600;    // a result slot

class InstanceContainersTest : public CrtTest {
 protected:
  uint32_t first(uint32_t array) const { return u32(array + 4); }
  uint32_t last(uint32_t array) const { return u32(array + 8); }
  uint32_t end(uint32_t array) const { return u32(array + 12); }
  uint32_t count(uint32_t array, uint32_t size) const {
    return (last(array) - first(array)) / size;
  }
  uint32_t capacity(uint32_t array, uint32_t size) const {
    return (end(array) - first(array)) / size;
  }

  // A record whose 36 words all hold tag + word index.
  void put_record(uint32_t address, uint32_t tag) {
    for (uint32_t w = 0; w < kPartInstanceSize / 4; ++w) put_u32(address + 4 * w, tag + w);
  }
  // The tag of the record at address, or ~0 when its words are not one record's.
  uint32_t tag_of(uint32_t address) const {
    const uint32_t tag = u32(address);
    for (uint32_t w = 1; w < kPartInstanceSize / 4; ++w) {
      if (u32(address + 4 * w) != tag + w) return ~0u;
    }
    return tag;
  }
  std::vector<uint32_t> tags(uint32_t list) const {
    std::vector<uint32_t> out;
    for (uint32_t e = first(list); e < last(list); e += kPartInstanceSize) out.push_back(tag_of(e));
    return out;
  }

  void append(uint32_t list, uint32_t tag) {
    put_record(kRecord, tag);
    ctx.r3 = list;
    ctx.r4 = kRecord;
    sub_82758EC0(ctx, base);
  }
  void fill(uint32_t list, std::vector<uint32_t> values) {
    for (uint32_t v : values) append(list, v);
  }
  // Whether the heap still holds block (a second release of a freed block is
  // refused and logged).
  bool freed(uint32_t block) {
    const size_t before = log_texts("crt").size();
    ctx.r3 = block;
    sub_829EE200(ctx, base);
    return log_texts("crt").size() > before;
  }
};

TEST_F(InstanceContainersTest, AppendsGrowTheCapacityByHalf) {
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 7; ++i) {
    append(kList, 100 * i);
    capacities.push_back(capacity(kList, kPartInstanceSize));
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 3, 4, 6, 6, 9}));
  EXPECT_EQ(tags(kList), (std::vector<uint32_t>{0, 100, 200, 300, 400, 500, 600}));
}

TEST_F(InstanceContainersTest, InsertingOneRecordKeepsTheOthersInOrder) {
  fill(kList, {1, 2, 3});
  struct Case {
    uint32_t index;
    std::vector<uint32_t> expected;
  };
  for (const Case& c : {Case{0, {9, 1, 2, 3}}, Case{1, {1, 9, 2, 3}}, Case{3, {1, 2, 3, 9}}}) {
    ctx.r3 = kOther;
    ctx.r4 = kList;
    sub_82759CA0(ctx, base);  // a copy to insert into
    put_record(kRecord, 9);
    ctx.r3 = kSlot;
    ctx.r4 = kOther;
    ctx.r5 = container_position(kOther, first(kOther) + c.index * kPartInstanceSize);
    ctx.r6 = kRecord;
    sub_82759118(ctx, base);
    EXPECT_EQ(tags(kOther), c.expected) << c.index;
    EXPECT_EQ(u32(kSlot), kOther);
    EXPECT_EQ(u32(kSlot + 4), first(kOther) + c.index * kPartInstanceSize);
    EXPECT_FALSE(logged("cpu", "trap"));
    ctx.r3 = first(kOther);  // the copy goes back: free its storage by hand
    sub_829EE200(ctx, base);
    put_u32(kOther + 4, 0);
    put_u32(kOther + 8, 0);
    put_u32(kOther + 12, 0);
  }
}

TEST_F(InstanceContainersTest, InsertingAnElementOfTheSameListInsertsItsOldValue) {
  fill(kList, {1, 2, 3, 4});  // capacity 4: the insert reallocates
  ctx.r3 = kSlot;
  ctx.r4 = kList;
  ctx.r5 = container_position(kList, first(kList));
  ctx.r6 = first(kList) + 2 * kPartInstanceSize;
  sub_82759118(ctx, base);
  EXPECT_EQ(tags(kList), (std::vector<uint32_t>{3, 1, 2, 3, 4}));
  // With room to spare (capacity 6) the elements shift in place.
  ctx.r3 = kSlot;
  ctx.r4 = kList;
  ctx.r5 = container_position(kList, first(kList) + kPartInstanceSize);
  ctx.r6 = first(kList) + 4 * kPartInstanceSize;
  sub_82759118(ctx, base);
  EXPECT_EQ(tags(kList), (std::vector<uint32_t>{3, 4, 1, 2, 3, 4}));
}

TEST_F(InstanceContainersTest, AssignmentKeepsStorageWhileTheRecordsFit) {
  fill(kList, {1, 2, 3, 4});
  const uint32_t storage = first(kList);
  struct Case {
    std::vector<uint32_t> source;
    bool same_storage;
  };
  for (const Case& c :
       {Case{{7}, true}, Case{{5, 6, 7}, true}, Case{{}, true}, Case{{1, 2, 3, 4, 5, 6}, false}}) {
    put_u32(kOther + 4, 0);
    put_u32(kOther + 8, 0);
    put_u32(kOther + 12, 0);
    fill(kOther, c.source);
    ctx.r3 = kList;
    ctx.r4 = kOther;
    sub_82758B20(ctx, base);
    EXPECT_EQ(tags(kList), c.source);
    EXPECT_EQ(first(kList) == storage, c.same_storage) << c.source.size();
    if (c.source.empty()) {
      EXPECT_EQ(first(kList), storage);
    }
  }
  EXPECT_EQ(capacity(kList, kPartInstanceSize), 6u);
  // The list to itself: unchanged.
  ctx.r3 = kList;
  ctx.r4 = kList;
  sub_82758B20(ctx, base);
  EXPECT_EQ(tags(kList), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(InstanceContainersTest, CopyConstructionTakesExactStorage) {
  fill(kList, {1, 2, 3});  // capacity 3 after 0, 1, 2, 3
  append(kList, 4);        // capacity 4
  append(kList, 5);        // capacity 6
  put_u32(kOther + 4, 0xDEAD);
  ctx.r3 = kOther;
  ctx.r4 = kList;
  sub_82759CA0(ctx, base);
  EXPECT_EQ(ctx.r3, kOther);
  EXPECT_EQ(tags(kOther), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(capacity(kOther, kPartInstanceSize), 5u);
  EXPECT_NE(first(kOther), first(kList));
  // An empty source gives an empty list without storage.
  ctx.r3 = kSlot;
  ctx.r4 = kSlot + 0x40;
  sub_82759CA0(ctx, base);
  EXPECT_EQ(first(kSlot), 0u);
  EXPECT_EQ(end(kSlot), 0u);
}

TEST_F(InstanceContainersTest, RecordCopiesAndFills) {
  put_record(0x83100800, 10);
  put_record(0x83100800 + kPartInstanceSize, 20);
  ctx.r3 = 0x83100800;
  ctx.r4 = 0x83100800 + 2 * kPartInstanceSize;
  ctx.r5 = 0x83101000;
  sub_8275A058(ctx, base);
  EXPECT_EQ(ctx.r3, 0x83101000 + 2 * kPartInstanceSize);
  EXPECT_EQ(tag_of(0x83101000), 10u);
  EXPECT_EQ(tag_of(0x83101000 + kPartInstanceSize), 20u);
  ctx.r4 = 0x83102000;
  ctx.r5 = 3;
  ctx.r6 = 0x83100800 + kPartInstanceSize;
  sub_827592A0(ctx, base);
  EXPECT_EQ(ctx.r3, 0x83102000 + 3 * kPartInstanceSize);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(tag_of(0x83102000 + i * kPartInstanceSize), 20u);
}

// The array of instance lists, each list holding records tagged by its index.
class InstanceListsTest : public InstanceContainersTest {
 protected:
  void resize(uint32_t n, std::vector<uint32_t> value) {
    put_u32(kOther + 4, 0);
    put_u32(kOther + 8, 0);
    put_u32(kOther + 12, 0);
    fill(kOther, value);
    value_storage = first(kOther);
    ctx.r3 = kLists;
    ctx.r4 = n;
    ctx.r5 = kOther;
    sub_82758FB8(ctx, base);
  }
  uint32_t list(uint32_t i) const { return first(kLists) + i * kInstanceListSize; }
  uint32_t value_storage = 0;
};

TEST_F(InstanceListsTest, ResizeAppendsCopiesAndFreesTheValue) {
  resize(3, {7, 8});
  ASSERT_EQ(count(kLists, kInstanceListSize), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tags(list(i)), (std::vector<uint32_t>{7, 8})) << i;
    EXPECT_NE(first(list(i)), value_storage);
  }
  EXPECT_EQ(first(kOther), 0u);
  EXPECT_EQ(last(kOther), 0u);
  EXPECT_EQ(end(kOther), 0u);
  EXPECT_TRUE(freed(value_storage));
  // Growing again copies the new value after the old lists.
  resize(5, {9});
  EXPECT_EQ(tags(list(2)), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(tags(list(3)), (std::vector<uint32_t>{9}));
  EXPECT_EQ(tags(list(4)), (std::vector<uint32_t>{9}));
}

TEST_F(InstanceListsTest, ResizeToTheSameCountOnlyFreesTheValue) {
  resize(2, {1});
  const uint32_t storage = first(kLists);
  const uint32_t inner = first(list(1));
  resize(2, {5, 6});
  EXPECT_EQ(first(kLists), storage);
  EXPECT_EQ(first(list(1)), inner);
  EXPECT_EQ(tags(list(1)), (std::vector<uint32_t>{1}));
  EXPECT_EQ(first(kOther), 0u);
  EXPECT_TRUE(freed(value_storage));
}

TEST_F(InstanceListsTest, ShrinkingFreesTheRemovedLists) {
  resize(4, {1});
  std::vector<uint32_t> inner;
  for (uint32_t i = 0; i < 4; ++i) inner.push_back(first(list(i)));
  resize(1, {});
  EXPECT_EQ(count(kLists, kInstanceListSize), 1u);
  EXPECT_EQ(first(list(0)), inner[0]);
  EXPECT_EQ(capacity(kLists, kInstanceListSize), 4u);
  for (uint32_t i = 1; i < 4; ++i) {
    EXPECT_EQ(u32(list(i) + 4), 0u) << i;  // zeroed beyond the new end
    EXPECT_TRUE(freed(inner[i])) << i;
  }
  EXPECT_FALSE(freed(inner[0]));
}

TEST_F(InstanceListsTest, EraseInTheMiddleAssignsDownAndAnswersTheFirstPosition) {
  resize(1, {0});
  for (uint32_t i = 1; i < 4; ++i) resize(i + 1, {i});
  ctx.r3 = kSlot;
  ctx.r4 = kLists;
  ctx.r5 = container_position(kLists, list(1));
  ctx.r6 = container_position(kLists, list(3));
  sub_82759300(ctx, base);
  EXPECT_EQ(count(kLists, kInstanceListSize), 2u);
  EXPECT_EQ(tags(list(0)), (std::vector<uint32_t>{0}));
  EXPECT_EQ(tags(list(1)), (std::vector<uint32_t>{3}));
  EXPECT_EQ(u32(kSlot), kLists);
  EXPECT_EQ(u32(kSlot + 4), list(1));
  EXPECT_FALSE(logged("cpu", "trap"));
}

TEST_F(InstanceListsTest, InsertingAListOfTheArrayInsertsItsOldValue) {
  resize(1, {1});
  resize(2, {2});  // capacity 2
  // Two copies of the first list before the second (growing to 4), one more
  // (growing to 6), one more in place, with more lists after the position than
  // copies: [a, a, a, a, a, b].
  for (uint32_t n : {2u, 1u, 1u}) {
    const uint32_t before = count(kLists, kInstanceListSize);
    ctx.r3 = kLists;
    ctx.r4 = container_position(kLists, list(before - 1));
    ctx.r5 = n;
    ctx.r6 = list(0);
    sub_827593F0(ctx, base);
    EXPECT_EQ(count(kLists, kInstanceListSize), before + n);
  }
  EXPECT_EQ(capacity(kLists, kInstanceListSize), 6u);
  ASSERT_EQ(count(kLists, kInstanceListSize), 6u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(tags(list(i)), (std::vector<uint32_t>{1})) << i;
  EXPECT_EQ(tags(list(5)), (std::vector<uint32_t>{2}));
  // With room for two and fewer lists after the position: [a, b, b, b].
  resize(2, {});
  ctx.r3 = kLists;
  ctx.r4 = container_position(kLists, list(1));
  ctx.r5 = 2;
  ctx.r6 = list(1);
  sub_827593F0(ctx, base);
  ASSERT_EQ(count(kLists, kInstanceListSize), 4u);
  EXPECT_EQ(tags(list(0)), (std::vector<uint32_t>{1}));
  for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(tags(list(i)), (std::vector<uint32_t>{1})) << i;
  // Every list has storage of its own.
  for (uint32_t i = 0; i < 4; ++i) {
    for (uint32_t j = i + 1; j < 4; ++j) EXPECT_NE(first(list(i)), first(list(j)));
  }
}

TEST_F(InstanceListsTest, MovingListsLeavesTheSourcesEmpty) {
  resize(2, {4, 5});
  const uint32_t a = first(list(0));
  const uint32_t b = first(list(1));
  ctx.r4 = list(0);
  ctx.r5 = list(2);
  ctx.r6 = 0x83101000;
  sub_8275A0D0(ctx, base);
  EXPECT_EQ(ctx.r3, 0x83101000 + 2 * kInstanceListSize);
  EXPECT_EQ(first(0x83101000), a);
  EXPECT_EQ(first(0x83101010), b);
  EXPECT_EQ(first(list(0)), 0u);
  EXPECT_EQ(end(list(1)), 0u);
}

TEST_F(InstanceListsTest, DestroyFreesEverything) {
  resize(3, {1});
  const uint32_t storage = first(kLists);
  std::vector<uint32_t> inner;
  for (uint32_t i = 0; i < 3; ++i) inner.push_back(first(list(i)));
  ctx.r3 = kLists;
  sub_827589F0(ctx, base);
  EXPECT_EQ(first(kLists), 0u);
  EXPECT_EQ(last(kLists), 0u);
  EXPECT_EQ(end(kLists), 0u);
  EXPECT_TRUE(freed(storage));
  for (uint32_t block : inner) EXPECT_TRUE(freed(block));
}

TEST_F(InstanceContainersTest, BadPositionsRaiseTheAssertionTrapAndChangeNothing) {
  fill(kList, {1, 2});
  const uint32_t storage = first(kList);
  struct Case {
    uint32_t array;
    uint32_t element;
  };
  // Another array's position, and elements before the first and past the last.
  for (const Case& c : {Case{kOther, storage}, Case{kList, storage - kPartInstanceSize},
                        Case{kList, last(kList) + kPartInstanceSize}}) {
    put_record(kRecord, 9);
    ctx.r3 = kList;
    ctx.r4 = container_position(c.array, c.element);
    ctx.r5 = 1;
    ctx.r6 = kRecord;
    sub_827597C8(ctx, base);
    EXPECT_EQ(tags(kList), (std::vector<uint32_t>{1, 2})) << std::hex << c.element;
    EXPECT_EQ(first(kList), storage);
  }
  EXPECT_TRUE(logged("cpu", "trap hit (type 22)"));
}

TEST_F(InstanceContainersTest, AnInvertedEraseRaisesTheAssertionTrapAndErasesNothing) {
  put_u32(kLists + 4, 0);
  ctx.r3 = kLists;
  ctx.r4 = 3;
  ctx.r5 = kOther;
  sub_82758FB8(ctx, base);
  const uint32_t from = first(kLists) + 2 * kInstanceListSize;
  ctx.r3 = kSlot;
  ctx.r4 = kLists;
  ctx.r5 = container_position(kLists, from);
  ctx.r6 = container_position(kLists, first(kLists));
  sub_82759300(ctx, base);
  EXPECT_EQ(count(kLists, kInstanceListSize), 3u);
  EXPECT_EQ(u32(kSlot + 4), from);
  EXPECT_TRUE(logged("cpu", "trap hit (type 22)"));
}

TEST_F(InstanceContainersTest, CountsPastTheLimitsEndTheTitle) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t n;
  };
  const Case cases[] = {
      {sub_82759C20, 0x01C71C72}, {sub_82759750, 0x10000000}, {sub_82759220, 0x01C71C72}};
  for (const Case& c : cases) {
    ctx.r3 = kList;
    ctx.r4 = c.n;
    EXPECT_THROW(c.routine(ctx, base), TitleEnded) << std::hex << c.n;
  }
  EXPECT_EQ(first(kList), 0u);
  // Inserting more lists than the limit allows raises the length error.
  ctx.r3 = kLists;
  ctx.r4 = container_position(kLists, 0);
  ctx.r5 = 0x10000000;
  ctx.r6 = kOther;
  EXPECT_THROW(sub_827593F0(ctx, base), TitleEnded);
  EXPECT_TRUE(logged("crt", "guest runtime error raised"));
  EXPECT_EQ(first(kLists), 0u);
  // At the limits the allocators ask the heap for the exact byte counts.
  ctx.r4 = 2;
  sub_82759C20(ctx, base);
  EXPECT_GE(crt::heap_block_size(base, static_cast<uint32_t>(ctx.r3)), 2 * kPartInstanceSize);
}

TEST_F(InstanceContainersTest, TheFailureObjectCopyKeepsTheMessage) {
  put_u32(kRecord, 0x823BD3D0);
  put_u32(kRecord + 4, 0x82001234);
  ctx.r3 = kSlot;
  ctx.r4 = kRecord;
  sub_8275A6C8(ctx, base);
  EXPECT_EQ(u32(kSlot), 0x823BD3C4u);
  EXPECT_EQ(u32(kSlot + 4), 0x82001234u);
}

}  // namespace
}  // namespace velra::test
