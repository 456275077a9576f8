// Exit destructors that close handles, free heap blocks and empty strings and
// arrays of the game's globals.
#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

using velra::crt::heap_allocate;
using velra::crt::heap_block_size;

class ExitDestructorsTest : public GameTest {
 protected:
  uint32_t create_event() {
    ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  // 1 while the handle was still open, 0 once it had been closed.
  uint64_t close_again(uint32_t handle) {
    ctx.r3 = handle;
    sub_82781478(ctx, base);
    return ctx.r3;
  }
};

TEST_F(ExitDestructorsTest, HandleRecordsCloseBothHandlesKeepTheFirstWordAndClearTheSecond) {
  struct Case {
    void (*destructor)(PPCContext&, uint8_t*);
    std::vector<uint32_t> records;  // with handles; the others hold zero words
  };
  const Case cases[] = {
      {sub_82A71518, {0x82E1D0E8}},
      {sub_82A715D0, {0x82E1FBE8}},
      {sub_82A71570, {0x82E1D368, 0x82E1D368 + 1296 * 3, 0x82E1D368 + 1296 * 7}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<uint32_t, uint32_t>> handles;  // record, handle at +4
    for (uint32_t record : c.records) {
      const uint32_t first = create_event(), second = create_event();
      ASSERT_NE(first, 0u);
      put_u32(record + 4, first);
      put_u32(record + 504, second);
      handles.emplace_back(first, second);
    }
    c.destructor(ctx, base);
    for (size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(u32(c.records[i] + 4), handles[i].first) << "the first handle word stays";
      EXPECT_EQ(u32(c.records[i] + 504), 0u);
      EXPECT_EQ(close_again(handles[i].first), 0u) << std::hex << c.records[i];
      EXPECT_EQ(close_again(handles[i].second), 0u) << std::hex << c.records[i];
    }
  }
}

TEST_F(ExitDestructorsTest, WideStringsFreeAHeapBufferAndReturnToTheEmptyInlineForm) {
  constexpr uint32_t kRecord = 0x82E283F0;
  const uint32_t block = heap_allocate(base, 64);
  // +28: a heap string of capacity 8; +0: an inline one of capacity 7.
  put_u32(kRecord + 28 + 4, block);
  put_u32(kRecord + 28 + 20, 8);
  put_u32(kRecord + 28 + 24, 8);
  put_u32(kRecord + 4, 0x00410042);
  put_u32(kRecord + 20, 2);
  put_u32(kRecord + 24, 7);
  sub_82A71C28(ctx, base);
  EXPECT_EQ(heap_block_size(base, block), 0u);
  for (uint32_t string : {kRecord + 28, kRecord}) {
    EXPECT_EQ(u32(string + 24), 7u);
    EXPECT_EQ(u32(string + 20), 0u);
    EXPECT_EQ(u16(string + 4), 0u);
  }
  EXPECT_EQ(u16(kRecord + 6), 0x0042u) << "only the first code unit is cleared";
}

TEST_F(ExitDestructorsTest, TextArraysAndTheExceptionObjectReleaseOnlyWhatTheyHold) {
  // An empty text array is only zeroed; a held one frees its storage.
  const uint32_t storage = heap_allocate(base, 64);
  put_u32(0x83C45328 + 4, storage);
  put_u32(0x83C45328 + 8, storage);  // no elements in use
  put_u32(0x83C45328 + 12, storage + 56);
  put_u32(0x83C451D8 + 12, 0x12345678);
  sub_82A720F8(ctx, base);
  sub_82A72098(ctx, base);
  EXPECT_EQ(heap_block_size(base, storage), 0u);
  for (uint32_t array : {0x83C45328u, 0x83C451D8u}) {
    for (uint32_t at : {4u, 8u, 12u}) EXPECT_EQ(u32(array + at), 0u);
  }

  // The exception object: its message freed only when owned; +4 and +8 stay.
  const uint32_t text = heap_allocate(base, 32);
  for (uint32_t owned : {0u, 1u}) {
    put_u32(0x82E73834, 0x823BD3D0);
    put_u32(0x82E73838, text);
    put_u32(0x82E7383C, owned);
    sub_82A72C10(ctx, base);
    EXPECT_EQ(u32(0x82E73834), 0x823BD3C4u);
    EXPECT_EQ(u32(0x82E73838), text);
    EXPECT_EQ(u32(0x82E7383C), owned);
    EXPECT_EQ(heap_block_size(base, text) == 0, owned == 1) << owned;
  }
}

TEST_F(ExitDestructorsTest, LinkedRecordsUnlinkThenDestroyTheirOwnedObjectsLastFirst) {
  constexpr uint32_t kRecords = 0x83C25380;
  auto record = [](uint32_t k) { return kRecords + 160 * k; };
  // Records 2, 5 and 47 form a list; record 9 is alone. Records 5 and 9 own
  // objects whose table's second entry is the destroying routine.
  put_u32(record(2) + 148, record(5));
  put_u32(record(5) + 144, record(2));
  put_u32(record(5) + 148, record(47));
  put_u32(record(47) + 144, record(5));
  constexpr uint32_t kTable = 0x83E00000, kObjectA = 0x83E00100, kObjectB = 0x83E00200;
  constexpr uint32_t kDestroy = 0x82500000;  // a code address the test fakes
  put_u32(kTable + 4, kDestroy);
  put_u32(kObjectA, kTable);
  put_u32(kObjectB, kTable);
  put_u32(record(5) + 64, kObjectA);
  put_u32(record(9) + 64, kObjectB);
  std::vector<uint32_t> destroyed;
  fake(kDestroy, [&](PPCContext& c, uint8_t*) {
    destroyed.push_back(static_cast<uint32_t>(c.r3));
    // By now the record is out of its list.
    const uint32_t owner = static_cast<uint32_t>(c.r3) == kObjectA ? record(5) : record(9);
    EXPECT_EQ(u32(owner + 144), 0u);
    EXPECT_EQ(u32(owner + 148), 0u);
  });
  sub_82A71D80(ctx, base);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{kObjectB, kObjectA}));
  for (uint32_t k : {2u, 5u, 9u, 47u}) {
    EXPECT_EQ(u32(record(k) + 144), 0u) << k;
    EXPECT_EQ(u32(record(k) + 148), 0u) << k;
  }
  EXPECT_EQ(u32(record(5) + 64), kObjectA) << "the owned-object word keeps its value";
}

TEST_F(ExitDestructorsTest, PendingOperationReportsItsCompletionOnceUnlessAlreadyClosing) {
  constexpr uint32_t kRecord = 0x833B93D0;
  constexpr uint32_t kCallback = 0x82500100;  // a code address the test fakes
  int reported = 0;
  fake(kCallback, [&](PPCContext& c, uint8_t*) {
    ++reported;
    EXPECT_EQ(static_cast<uint32_t>(c.r3), kRecord + 164);
    EXPECT_EQ(static_cast<uint32_t>(c.r4), 0xC0FFEEu);
    EXPECT_EQ(u32(kRecord + 164), 4u);
  });
  for (uint32_t state : {0u, 1u, 2u, 3u, 6u, 7u}) {
    reported = 0;
    put_u32(kRecord, 0xAAAA);
    put_u32(kRecord + 164, state);
    put_u32(kRecord + 172, 0);
    put_u16(kRecord + 176, 0x7777);
    put_u16(kRecord + 178, 0);
    put_u32(kRecord + 940, kCallback);
    put_u32(kRecord + 944, 0xC0FFEE);
    sub_82A727E8(ctx, base);
    EXPECT_EQ(u32(kRecord), 0u);
    const bool closing = state >= 3 && state <= 6;
    EXPECT_EQ(reported, closing ? 0 : 1) << state;
    EXPECT_EQ(u32(kRecord + 164), closing ? state : 4u) << state;
    EXPECT_EQ(u16(kRecord + 176), closing ? 0x7777u : 0u) << state;
    EXPECT_EQ(u16(kRecord + 178), closing ? 0u : 8u) << state;
    EXPECT_EQ(u32(kRecord + 172), closing ? 0u : 1u) << state;
  }
  // Without a callback the operation is still closed.
  put_u32(kRecord + 164, 1);
  put_u32(kRecord + 940, 0);
  reported = 0;
  sub_82A727E8(ctx, base);
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(u32(kRecord + 172), 1u);
}

// The lobby file download's 32 bytes at 0x83C13C60 end zero with its two
// buffers freed; the statistics block that follows at 0x83C13C80 keeps its
// state and result words.
TEST_F(ExitDestructorsTest, LobbyDownloadHolderClearsItsOwnThirtyTwoBytesOnly) {
  constexpr uint32_t kHolder = 0x83C13C60, kStats = 0x83C13C80;
  for (bool buffers : {true, false}) {
    SCOPED_TRACE(buffers);
    const uint32_t a = buffers ? heap_allocate(base, 256) : 0;
    const uint32_t b = buffers ? heap_allocate(base, 256) : 0;
    for (uint32_t at = 0; at < 32; at += 4) put_u32(kHolder + at, 0x11111111 * (at / 4 + 1));
    put_u32(kHolder + 8, 0);  // no transfer
    put_u32(kHolder + 16, a);
    put_u32(kHolder + 20, b);
    put_u32(kStats, 7);  // ready
    put_u32(kStats + 4, 0xC0FFEE01);
    sub_82A71A88(ctx, base);
    for (uint32_t at = 0; at < 32; at += 4) EXPECT_EQ(u32(kHolder + at), 0u) << at;
    EXPECT_EQ(u32(kStats), 7u);
    EXPECT_EQ(u32(kStats + 4), 0xC0FFEE01u);
    if (buffers) {
      EXPECT_EQ(heap_block_size(base, a), 0u);
      EXPECT_EQ(heap_block_size(base, b), 0u);
    }
  }
}

}  // namespace
}  // namespace velra::test
