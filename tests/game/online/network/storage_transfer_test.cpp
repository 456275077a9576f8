// The storage transfer: the listing, the download of the listed item and of
// the fixed-name item, the poll and the destroy.
#include "storage_fixture.h"

namespace velra::test {
namespace {

// Each helper starts one operation on the transfer whose address goes in r3. As the console
// refuses requests, a start that gets that far ends in state 7, so the poll and destroy tests set
// the running states by hand.
class StorageTransferTest : public StorageFixture {
 protected:
  void list(uint32_t at) {
    ctx.r3 = at;
    ctx.r4 = 1;
    sub_82523C40(ctx, base);
  }
  void download_listed(uint32_t at) {
    ctx.r3 = at;
    sub_82523DA8(ctx, base);
  }
  void download_named(uint32_t at) {
    ctx.r3 = at;
    sub_82523E98(ctx, base);
  }
};

TEST_F(StorageTransferTest, ListingNeedsInformationForFacilityOneAndFailsWhenRefused) {
  // Facility 1 without its information: the record is left as it is.
  uint32_t t = new_transfer(1);
  // State 5 and size 64 are arbitrary values that a listing would otherwise change, so finding
  // them intact proves the early return touched nothing.
  transfer(t).state = 5;
  transfer(t).owner_size = 64;
  list(t);
  EXPECT_EQ(transfer(t).state, 5u);
  EXPECT_EQ(transfer(t).owner_size, 64u);
  // Otherwise the owner's buffer is dropped and an empty name becomes the
  // default item (not for facility 1); the refused path fails the listing
  // before any results buffer is taken.
  for (uint32_t facility : {1u, 3u}) {
    SCOPED_TRACE(facility);
    t = new_transfer(facility);
    // The information and buffer addresses are mere nonzero values. Facility 1 needs the first to
    // get past the check above, while the second shows that the owner's buffer is dropped.
    transfer(t).facility_info = 0x4100;
    transfer(t).owner_buffer = 0x4200;
    transfer(t).owner_size = 64;
    list(t);
    EXPECT_EQ(name_of(t), facility == 1 ? u"" : u"default");
    EXPECT_EQ(transfer(t).owner_buffer, 0u);
    EXPECT_EQ(transfer(t).owner_size, 0u);
    EXPECT_EQ(transfer(t).state, 7u);
    EXPECT_EQ(transfer(t).results, 0u);
    // State 7 alone cannot tell an early failure from a refused request. The untouched mark in the
    // block shows that no request was made.
    EXPECT_FALSE(requested(t));
  }
  // A name already given is kept.
  t = new_transfer(2, u"upd");
  list(t);
  EXPECT_EQ(name_of(t), u"upd");
}

TEST_F(StorageTransferTest, DownloadOfTheListedItemNeedsAnOwnerBufferThatHoldsIt) {
  struct Case {
    const char* what;
    uint32_t owner, owner_size;
    bool requested, allocated;
  };
  // The listed item is 101 bytes long, so a buffer of 100 fails before any request and one of 101
  // is used as it is. An address with size 0 counts as no buffer, and the record allocates its
  // own.
  const Case cases[] = {
      {"owner buffer one byte short", 0x4300, 100, false, false},
      {"owner buffer that holds it", 0x4300, 101, true, false},
      {"no owner buffer", 0, 0, true, true},
      {"owner buffer without a size", 0x4300, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t t = new_transfer(2, u"upd");
    put_listing(t, 1, 1, 101, u"title/upd.bin");
    transfer(t).owner_buffer = c.owner;
    transfer(t).owner_size = c.owner_size;
    // A leftover mark must be cleared on every path, including the one that fails because the
    // buffer is too short.
    transfer(t).download_mark = 9;
    download_listed(t);
    EXPECT_EQ(transfer(t).download_mark, 0u);
    EXPECT_EQ(transfer(t).state, 7u) << "failed at once, or refused by the offline console";
    EXPECT_EQ(requested(t), c.requested);
    if (c.allocated) {
      EXPECT_GE(crt::heap_block_size(base, transfer(t).download), 101u);
    } else {
      EXPECT_EQ(transfer(t).download, 0u);
    }
  }
}

// The path name is copied into a 512-byte buffer: 255 characters and the
// terminator fit, 256 do not.
TEST_F(StorageTransferTest, DownloadOfTheListedItemFailsWithoutAnItemOrWithATooLongPath) {
  struct Case {
    uint32_t returned, length;
    bool requested;
  };
  // With two bytes a character, 255 characters and the terminator take exactly 512 bytes, and 256
  // take 514. The first case lists a total of 1 but returns no item, so it is the returned count
  // that decides.
  for (const Case& c :
       {Case{0, 8, false}, Case{1, 255, true}, Case{1, 256, false}, Case{1, 600, false}}) {
    SCOPED_TRACE(testing::Message() << c.returned << " items, path of " << c.length);
    const uint32_t t = new_transfer(2, u"upd");
    put_listing(t, 1, c.returned, 16, std::u16string(c.length, u'p'));
    download_listed(t);
    EXPECT_EQ(transfer(t).state, 7u);
    EXPECT_EQ(requested(t), c.requested);
    // The path has to be checked before the buffer is allocated, or a path that is too long would
    // leave a download buffer behind.
    EXPECT_EQ(transfer(t).download != 0, c.requested) << "a buffer only for a download";
  }
  // Without any listing results there is nothing to download.
  const uint32_t t = new_transfer(2, u"upd");
  download_listed(t);
  EXPECT_EQ(transfer(t).state, 7u);
  EXPECT_FALSE(requested(t));
}

TEST_F(StorageTransferTest, DownloadByNameTakesTheFixedNameAndTheOwnersSize) {
  // Replaces the shorter name from SetUp to reach the limit of the 20-character name field. The
  // transfer already has a name, "old", which this download overwrites, whereas a listing keeps a
  // name it was given.
  put_text(kFixedName, u"abcdefghijklmnopqrstuvwxy");  // 25 characters
  const uint32_t t = new_transfer(3, u"old");
  transfer(t).owner_buffer = 0x4300;
  transfer(t).owner_size = 256;
  download_named(t);
  EXPECT_EQ(name_of(t), u"abcdefghijklmnopqrs") << "19 characters and the terminator";
  EXPECT_TRUE(requested(t)) << "the refused path is not looked at";
  EXPECT_EQ(transfer(t).download, 0u) << "into the owner's buffer";
  EXPECT_EQ(transfer(t).state, 7u) << "the offline console refuses the download";
  // Without an owner buffer the record allocates the owner's size.
  const uint32_t u = new_transfer(3);
  transfer(u).owner_size = 48;
  download_named(u);
  EXPECT_GE(crt::heap_block_size(base, transfer(u).download), 48u);
  EXPECT_TRUE(requested(u));
}

TEST_F(StorageTransferTest, DownloadByNameNeedsInformationOrAName) {
  for (uint32_t facility : {1u, 3u}) {
    SCOPED_TRACE(facility);
    // Facility 1 keeps the fixed name from SetUp and fails for want of its information. Facility 3
    // needs no information and fails on the empty name. In both the mark is cleared before the
    // check, but the state stays 4.
    if (facility == 3) put_text(kFixedName, u"");
    const uint32_t t = new_transfer(facility);
    transfer(t).state = 4;
    transfer(t).download_mark = 9;
    download_named(t);
    EXPECT_EQ(transfer(t).state, 4u);
    EXPECT_EQ(transfer(t).download_mark, 0u);
    EXPECT_FALSE(requested(t));
  }
}

TEST_F(StorageTransferTest, PollMovesEachStateOnItsOutcome) {
  struct Case {
    uint32_t state, error, after, failure;
  };
  // Success moves 1 to 4, 2 to 5 and 3 to 6, and an error moves each of them to 7. Only state 2
  // also records the error code in failure. States 4 and 5 are not running, so the block's outcome
  // no longer affects them, not even an error.
  const Case cases[] = {
      {1, 0, 4, 0}, {1, 0x80070002, 7, 0}, {2, 0, 5, 0},          {2, 0x80070002, 7, 0x80070002},
      {3, 0, 6, 0}, {3, 0x80070002, 7, 0}, {4, 0x80070002, 4, 0}, {5, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " error " << c.error);
    const uint32_t t = new_transfer(2);
    transfer(t).state = c.state;
    transfer(t).download = 0x4400;
    transfer(t).overlapped.status = 997;
    EXPECT_EQ(poll(t), c.state) << "pending";
    finish(t, c.error);
    EXPECT_EQ(poll(t), c.after);
    EXPECT_EQ(transfer(t).state, c.after);
    EXPECT_EQ(transfer(t).failure, c.failure);
  }
}

TEST_F(StorageTransferTest, PollCounterRunsFromZeroToThirty) {
  const uint32_t t = new_transfer(2);
  transfer(t).state = 2;
  transfer(t).download = 0x4400;
  transfer(t).overlapped.status = 997;
  // The counter takes 31 values: poll 30 gives 30, poll 31 gives 0 and poll 32 gives 1. Running to
  // 62 covers two full rounds, and the pending status keeps the transfer in state 2 throughout.
  for (uint32_t polls = 1; polls <= 62; ++polls) {
    poll(t);
    ASSERT_EQ(transfer(t).poll_counter, polls % 31) << polls;
  }
}

TEST_F(StorageTransferTest, DestroyCancelsARunningRequestAndFreesEverything) {
  for (uint32_t state : {1u, 2u, 3u, 4u, 5u, 7u}) {
    SCOPED_TRACE(state);
    const uint32_t t = new_transfer(2);
    transfer(t).state = state;
    // The block says pending in every case, even for states that are not running. The decision to
    // cancel must therefore come from the state, with 1 to 3 counting as running.
    transfer(t).overlapped.status = 997;
    const uint32_t results = crt::heap_allocate(base, 601);
    const uint32_t data = crt::heap_allocate(base, 40);
    const uint32_t owner = crt::heap_allocate(base, 16);
    transfer(t).results = results;
    transfer(t).download = data;
    transfer(t).owner_buffer = owner;
    ctx.r3 = t;
    ctx.r4 = 1;
    sub_82523798(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), t);
    const bool running = state <= 3;
    EXPECT_EQ(u32(t + 636), running ? 1223u : 997u) << "cancelled only while running";
    // A block size of 0 shows that the heap no longer holds the block. The owner's buffer is a
    // real heap block too, so its nonzero size proves it was left allocated.
    EXPECT_EQ(crt::heap_block_size(base, results), 0u);
    EXPECT_EQ(crt::heap_block_size(base, data), 0u);
    EXPECT_EQ(crt::heap_block_size(base, t), 0u) << "the record is freed";
    EXPECT_NE(crt::heap_block_size(base, owner), 0u) << "the owner's buffer is its own";
  }
}

}  // namespace
}  // namespace velra::test
