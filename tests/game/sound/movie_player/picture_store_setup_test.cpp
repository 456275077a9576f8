// The picture store's set-up: the module configuration check, the initial
// words and the entries' user-data slots; the user-data block cut into
// buffers (at most sixteen tied to entries, at least the picture limit + 3
// buffers, a zero argument clearing the table) and its instance check.
#include "picture_store_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;

// Adds to the base fixture the helpers for writing a usable module configuration, finding the
// store's user-data table and cutting a block. The tests call guest routines on guest memory and
// then read the store's words back.
class PictureStoreSetupTest : public VideoPictureStoreTest {
 protected:
  static constexpr uint32_t kBlock = 0x40700000;

  // Leaves the count at 3 and every counted buffer filled. It does not touch the words at
  // kVideoConfigWord90 and kVideoConfigWordA0, so a test that depends on them must write them
  // itself.
  void valid_config() {
    put_u32(kVideoFrameBufferCount, 3);
    put_u32(kVideoFixedBuffers, 0xA0000000);
    put_u32(kVideoFixedBuffers + 4, 0xA0100000);
    for (uint32_t i = 0; i < 3; ++i) put_u32(kVideoFrameBuffers + 4 * i, 0xA0200000 + 0x100000 * i);
  }
  uint32_t table() const { return store + PS::kUserData; }
  // Each record takes 8 bytes and its first word holds the buffer's address. Index 15 is the last
  // one; index 16 would already be past the table.
  uint32_t buffer(uint32_t i) const { return table() + UserDataTable::kBuffers + 8 * i; }
  // The size is the fourth argument and is placed in r6 by hand before the call. Set it again for
  // every call, since a routine may change the register.
  uint32_t cut(uint32_t count, uint32_t size, uint32_t block = kBlock) {
    ctx.r6 = size;
    return run(sub_829C88E0, instance, block, count);
  }
};

TEST_F(PictureStoreSetupTest, ConfigurationCheck) {
  struct Case {
    const char* what;
    // fixed1 and buffer2 are switches, not addresses: 0 clears that word and 1 keeps the address
    // valid_config wrote.
    uint32_t count, word90, wordA0, fixed1, buffer2;
    uint32_t valid;
  };
  // With both words set, missing buffers are accepted, but the count must still lie within 1 to
  // 16. One word alone excuses nothing. With a count of 2 the third buffer is not looked at.
  const Case cases[] = {
      {"buffers set", 3, 0, 0, 1, 1, 1},
      {"a fixed buffer missing", 3, 0, 0, 0, 1, 0},
      {"a counted buffer missing", 3, 0, 0, 1, 0, 0},
      {"an uncounted buffer missing", 2, 0, 0, 1, 0, 1},
      {"both words set", 3, 1, 1, 0, 0, 1},
      {"one word set", 3, 1, 0, 0, 0, 0},
      {"count 0", 0, 1, 1, 1, 1, 0},
      {"count 17", 17, 1, 1, 1, 1, 0},
      {"count 16", 16, 1, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the buffers an earlier case cleared; without it a zero would leak into the next
    // case.
    valid_config();
    put_u32(kVideoFrameBufferCount, c.count);
    put_u32(kVideoConfigWord90, c.word90);
    put_u32(kVideoConfigWordA0, c.wordA0);
    if (c.fixed1 == 0) put_u32(kVideoFixedBuffers + 4, 0);
    if (c.buffer2 == 0) put_u32(kVideoFrameBuffers + 8, 0);
    ctx.r3 = 0;
    sub_829C8520(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.valid ? 0u : 0xFFFFFFFFu);
  }
}

TEST_F(PictureStoreSetupTest, StoreStartsFromTheConfiguration) {
  // The pattern shows which words the start writes: after the refusal the decode state must still
  // read 0x55555555.
  guest::fill_guest(base, store, 0x55, PS::kUserData + UserDataTable::kSize);
  EXPECT_EQ(run(sub_829CA868, instance, store), kErrVideoConfig);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrVideoConfig}}));
  EXPECT_EQ(u32(store + PS::kDecodeState), 0x55555555u);

  valid_config();
  // Nine different values let the 36-byte comparison catch a word copied to the wrong place.
  for (uint32_t i = 0; i < 9; ++i) put_u32(kVideoConfig + 4 * i, 0x100 + i);
  put_u32(kVideoFrameBufferCount, 3);  // the count is one of the nine words
  EXPECT_EQ(run(sub_829CA868, instance, store), 0u);
  EXPECT_EQ(bytes(store + PS::kConfig, 36), bytes(kVideoConfig, 36));
  EXPECT_EQ(u32(store + PS::kFixedBuffers + 4), 0xA0100000u);
  EXPECT_EQ(u32(store + PS::kFrameBuffers + 8), 0xA0400000u);
  const std::pair<uint32_t, uint32_t> words[] = {
      {PS::kCore, 0},
      {PS::kHandedOut, 0},
      {PS::kDecodeState, 5},
      {PS::kAcceptedClasses, 0xC0},
      {PS::kEndFlag, 0},
      {PS::kSequenceEnds, 0},
      {PS::kHeader, 0xFFFFFFFF},
      {PS::kHeader + 124, 0xFFFFFFFF},
      {PS::kLastGroup, 0xFFFFFFFF},
      {PS::kNewGroup, 0},
      {PS::kInputThreshold, 0x7FFFFFFF},
      {PS::kForwardSelector, 0},
      {PS::kBackwardSelector, 1},
      {PS::kPendingField, 0},
      {PS::kOrderWord, 0},
      {PS::kUserData + UserDataTable::kCount, 0},
  };
  for (auto [offset, value] : words) EXPECT_EQ(u32(store + offset), value) << offset;
  // An entry's slot holds the address of its table record, not of a buffer, so it is set while the
  // table is still empty.
  for (uint32_t i : {0u, 15u}) EXPECT_EQ(u32(entry(i) + PE::kUserDataSlot), buffer(i));
  // The entries stand on the store's frame buffers; the last time stamp
  // record is empty.
  EXPECT_EQ(u32(entry(2) + PE::kFrameBuffer), 0xA0400000u);
  EXPECT_EQ(u32(entry(15) + PE::kOutputNumber), 0xFFFFFFFFu);
  EXPECT_EQ(u32(store + PS::kRecord280 + LastTimeStamp::kCounter), 0u);
  EXPECT_EQ(u64(store + PS::kRecord280 + LastTimeStamp::kEntry), ~uint64_t{0});
}

TEST_F(PictureStoreSetupTest, BlockIsCutIntoBuffers) {
  // A limit of 4 makes 4 + 3 = 7 the smallest count accepted.
  put_u32(instance + VDI::kPictureLimit, 4);
  put_u32(buffer(16 - 1) + 8, 0x99999999);  // the word after the table
  EXPECT_EQ(cut(20, 0x100), 0u);
  EXPECT_EQ(u32(table() + UserDataTable::kBlock), kBlock);
  EXPECT_EQ(u32(table() + UserDataTable::kCount), 20u);
  EXPECT_EQ(u32(table() + UserDataTable::kBufferSize), 0x100u);
  // The first buffer is the scratch one, so entry 0 starts one buffer size into the block.
  EXPECT_EQ(u32(table() + UserDataTable::kScratch), kBlock);
  EXPECT_EQ(u32(buffer(0)), kBlock + 0x100);
  EXPECT_EQ(u32(buffer(15)), kBlock + 16 * 0x100);  // buffers 0..16: 17 of the 20
  EXPECT_EQ(u32(buffer(15) + 8), 0x99999999u);

  guest::fill_guest(base, table(), 0, UserDataTable::kSize);
  EXPECT_EQ(cut(7, 0x40), 0u);  // the limit + 3 is enough
  EXPECT_EQ(u32(buffer(5)), kBlock + 6 * 0x40);
  // Seven buffers are the scratch one plus six for entries 0 to 5, so record 6 stays 0.
  EXPECT_EQ(u32(buffer(6)), 0u);
  EXPECT_EQ(cut(6, 0x40), kErrTooFewBuffers);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrTooFewBuffers}}));
  // The refused cut leaves the table of the previous one in place.
  EXPECT_EQ(u32(table() + UserDataTable::kCount), 7u);

  for (auto [count, size, block] :
       {std::tuple<uint32_t, uint32_t, uint32_t>{7, 0, kBlock}, {0, 0x40, kBlock}, {7, 0x40, 0}}) {
    // A full table comes first so that the clearing can be seen. A count of 0 returns 0 rather
    // than the too-few error, although it is below the limit + 3.
    cut(7, 0x40);
    EXPECT_EQ(cut(count, size, block), 0u);
    EXPECT_EQ(bytes(table(), UserDataTable::kSize), std::vector<uint8_t>(UserDataTable::kSize, 0));
  }
}

TEST_F(PictureStoreSetupTest, BuffersNeedALiveInstanceWithAStore) {
  put_u32(instance + VDI::kState, 0);
  ctx.r6 = 0x40;
  EXPECT_EQ(run(sub_829C9D70, instance, kBlock, 7), kErrBuffersCheck);
  // The failed check is recorded against instance 0, not against the instance that was passed in.
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrBuffersCheck}}));
  EXPECT_EQ(u32(table() + UserDataTable::kBlock), 0u);

  put_u32(instance + VDI::kState, 4);
  ctx.r6 = 0x40;
  EXPECT_EQ(run(sub_829C9D70, instance, kBlock, 7), 0u);
  EXPECT_EQ(u32(table() + UserDataTable::kBlock), kBlock);

  // Without a picture store (no video) nothing is written.
  put_u32(instance + VDI::kPictureStore, 0);
  // With a store address of 0 the table would fall at guest address PS::kUserData, so a write
  // through the null store would spoil this pattern.
  guest::fill_guest(base, PS::kUserData, 0x77, UserDataTable::kSize);
  ctx.r6 = 0x40;
  EXPECT_EQ(run(sub_829C9D70, instance, kBlock, 7), 0u);
  EXPECT_EQ(bytes(PS::kUserData, 8), std::vector<uint8_t>(8, 0x77));
}

}  // namespace
}  // namespace velra::test
