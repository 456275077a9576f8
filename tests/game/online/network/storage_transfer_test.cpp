// The storage transfer: the server path and the listing, the download of the
// listed item and of the fixed-name item, the poll with its progress refresh
// and the destroy.
#include "storage_fixture.h"

namespace velra::test {
namespace {

using game::online::StorageTransfer;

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

TEST_F(StorageTransferTest, ListingBuildsThePathForTheUserThenListsOneItem) {
  struct Case {
    uint64_t user_id;
    uint32_t user_index;
    uint32_t builder;
    uint64_t user_passed;
  };
  const Case cases[] = {
      {0, 1, kPathByIndex, 1},
      {0, 6, kPathByIndex, 254},
      {0x0009000000000B02ull, 1, kPathById, 0x0009000000000B02ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user_id);
    recorded.clear();
    game::online::network_root(base).user.user_index = c.user_index;
    const uint32_t t = new_transfer(2, u"upd");
    transfer(t).user_id = c.user_id;
    transfer(t).facility_info = 0x4100;
    transfer(t).facility_info_size = 12;
    transfer(t).owner_buffer = 0x4200;
    transfer(t).owner_size = 64;
    list(t);
    const auto paths = calls_of(c.builder);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(recorded.size(), 2u) << "one builder, then the listing";
    EXPECT_EQ(paths[0].r[0], c.user_passed);
    EXPECT_EQ(paths[0].r[1], 2u) << "facility";
    EXPECT_EQ(paths[0].r[2], 0x4100u);
    EXPECT_EQ(paths[0].r[3], 12u);
    EXPECT_EQ(paths[0].r[4], t + 4u);
    EXPECT_EQ(paths[0].at_r7, u"upd");
    EXPECT_EQ(paths[0].r[5], t + 44u);
    EXPECT_EQ(paths[0].word_r9, 512u) << "the path length word";
    const auto lists = calls_of(kList);
    ASSERT_EQ(lists.size(), 1u);
    const uint64_t expected[] = {c.user_index < 4 ? c.user_index : 254u,
                                 t + 44u,
                                 0,
                                 1,
                                 601,
                                 transfer(t).results.get(),
                                 t + 636u};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(lists[0].r[i], expected[i]) << "r" << (i < 1 ? 3 : i + 3);
    EXPECT_GE(crt::heap_block_size(base, transfer(t).results), 601u);
    EXPECT_EQ(transfer(t).results_size, 601u);
    EXPECT_EQ(transfer(t).owner_buffer, 0u);
    EXPECT_EQ(transfer(t).owner_size, 0u);
    EXPECT_EQ(transfer(t).state, 1u);
  }
}

TEST_F(StorageTransferTest, ListingWithoutInformationOrWithARefusal) {
  // Facility 1 without its information: the record is left as it is.
  uint32_t t = new_transfer(1);
  transfer(t).state = 5;
  transfer(t).owner_size = 64;
  list(t);
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(transfer(t).state, 5u);
  EXPECT_EQ(transfer(t).owner_size, 64u);
  // Facility 1 with it keeps an empty name; 3 takes the default item.
  for (uint32_t facility : {1u, 3u}) {
    t = new_transfer(facility);
    transfer(t).facility_info = 0x4100;
    list(t);
    EXPECT_EQ(name_of(t), facility == 1 ? u"" : u"default");
    EXPECT_EQ(transfer(t).state, 1u);
  }
  // A refused path stops before the listing; a refused listing fails too.
  for (uint32_t refused : {kPathByIndex, kList}) {
    recorded.clear();
    answer_platform(kPathByIndex, refused == kPathByIndex ? 0x80070057 : 0);
    answer_platform(kList, refused == kList ? 1627 : 997);
    t = new_transfer(2, u"upd");
    list(t);
    EXPECT_EQ(transfer(t).state, 7u);
    EXPECT_EQ(calls_of(kList).size(), refused == kList ? 1u : 0u);
  }
}

TEST_F(StorageTransferTest, SecondListingReleasesTheFirstResults) {
  const uint32_t t = new_transfer(2, u"upd");
  list(t);
  const uint32_t first = transfer(t).results;
  transfer(t).state = 5;
  put_text(t + 4, u"other");
  list(t);
  EXPECT_EQ(crt::heap_block_size(base, first), 0u);
  EXPECT_NE(transfer(t).results, 0u);
  EXPECT_EQ(calls_of(kList)[1].r[5], transfer(t).results.get());
}

TEST_F(StorageTransferTest, DownloadOfTheListedItemGoesIntoTheOwnersBufferOrANewOne) {
  struct Case {
    const char* what;
    uint32_t owner, owner_size;
    uint32_t state;
  };
  const Case cases[] = {
      {"owner buffer one byte short", 0x4300, 100, 7},
      {"owner buffer that holds it", 0x4300, 101, 2},
      {"no owner buffer", 0, 0, 2},
      {"owner buffer without a size", 0x4300, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorded.clear();
    const uint32_t t = new_transfer(2, u"upd");
    put_listing(t, 1, 1, 101, u"title/upd.bin");
    transfer(t).owner_buffer = c.owner;
    transfer(t).owner_size = c.owner_size;
    transfer(t).download_mark = 9;
    download_listed(t);
    EXPECT_EQ(transfer(t).download_mark, 0u);
    EXPECT_EQ(transfer(t).state, c.state);
    const auto downloads = calls_of(kDownload);
    if (c.state == 7) {
      EXPECT_TRUE(downloads.empty());
      EXPECT_EQ(transfer(t).download, 0u);
      continue;
    }
    ASSERT_EQ(downloads.size(), 1u);
    const bool owner = c.owner != 0 && c.owner_size != 0;
    EXPECT_EQ(downloads[0].r[0], 1u);
    EXPECT_EQ(downloads[0].at_r4, u"title/upd.bin") << "a copy of the listed path";
    EXPECT_EQ(downloads[0].r[2], 101u);
    EXPECT_EQ(downloads[0].r[3], owner ? c.owner : transfer(t).download.get());
    EXPECT_EQ(downloads[0].r[4], 20u);
    EXPECT_EQ(downloads[0].r[5], t + 588u);
    EXPECT_EQ(downloads[0].r[6], t + 636u);
    if (owner) {
      EXPECT_EQ(transfer(t).download, 0u);
    } else {
      EXPECT_GE(crt::heap_block_size(base, transfer(t).download), 101u);
    }
  }
}

// The path name is copied into a 512-byte buffer: 255 characters and the
// terminator fit, 256 do not.
TEST_F(StorageTransferTest, DownloadOfTheListedItemFailsWithoutAnItemOrWithATooLongPath) {
  struct Case {
    uint32_t returned, length, state;
  };
  for (const Case& c : {Case{0, 8, 7}, Case{1, 255, 2}, Case{1, 256, 7}, Case{1, 600, 7}}) {
    SCOPED_TRACE(testing::Message() << c.returned << " items, path of " << c.length);
    recorded.clear();
    const uint32_t t = new_transfer(2, u"upd");
    put_listing(t, 1, c.returned, 16, std::u16string(c.length, u'p'));
    download_listed(t);
    EXPECT_EQ(transfer(t).state, c.state);
    const auto downloads = calls_of(kDownload);
    ASSERT_EQ(downloads.size(), c.state == 2 ? 1u : 0u);
    if (c.state == 2) {
      EXPECT_EQ(downloads[0].at_r4, std::u16string(c.length, u'p'));
    }
  }
}

TEST_F(StorageTransferTest, DownloadByNameTakesTheFixedNameAndTheOwnersSize) {
  put_text(kFixedName, u"abcdefghijklmnopqrstuvwxy");  // 25 characters
  const uint32_t t = new_transfer(3, u"old");
  transfer(t).owner_buffer = 0x4300;
  transfer(t).owner_size = 256;
  answer_platform(kPathByIndex, 0x80070057);  // not looked at
  download_named(t);
  EXPECT_EQ(name_of(t), u"abcdefghijklmnopqrs") << "19 characters and the terminator";
  ASSERT_EQ(calls_of(kPathByIndex).size(), 1u);
  const auto downloads = calls_of(kDownload);
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].r[1], t + 44u) << "the server path itself";
  EXPECT_EQ(downloads[0].r[2], 256u);
  EXPECT_EQ(downloads[0].r[3], 0x4300u);
  EXPECT_EQ(transfer(t).state, 2u);
  // Without an owner buffer the record allocates the owner's size.
  const uint32_t u = new_transfer(3);
  transfer(u).owner_size = 48;
  answer_platform(kDownload, 1627);
  download_named(u);
  EXPECT_GE(crt::heap_block_size(base, transfer(u).download), 48u);
  EXPECT_EQ(calls_of(kDownload).back().r[3], transfer(u).download.get());
  EXPECT_EQ(transfer(u).state, 7u) << "a refused download";
}

TEST_F(StorageTransferTest, DownloadByNameNeedsInformationOrAName) {
  for (uint32_t facility : {1u, 3u}) {
    SCOPED_TRACE(facility);
    recorded.clear();
    if (facility == 3) put_text(kFixedName, u"");
    const uint32_t t = new_transfer(facility);
    transfer(t).state = 4;
    transfer(t).download_mark = 9;
    download_named(t);
    EXPECT_EQ(transfer(t).state, 4u);
    EXPECT_EQ(transfer(t).download_mark, 0u);
    EXPECT_TRUE(recorded.empty());
  }
}

TEST_F(StorageTransferTest, PollMovesEachStateOnItsOutcome) {
  struct Case {
    uint32_t state, error, after, failure;
  };
  const Case cases[] = {
      {1, 0, 4, 0}, {1, 0x80070002, 7, 0}, {2, 0, 5, 0},          {2, 0x80070002, 7, 0x80070002},
      {3, 0, 6, 0}, {3, 0x80070002, 7, 0}, {4, 0x80070002, 4, 0}, {5, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " error " << c.error);
    const uint32_t t = new_transfer(2);
    transfer(t).state = c.state;
    transfer(t).overlapped.status = 997;
    EXPECT_EQ(poll(t), c.state) << "pending";
    finish(t, c.error);
    EXPECT_EQ(poll(t), c.after);
    EXPECT_EQ(transfer(t).state, c.after);
    EXPECT_EQ(transfer(t).failure, c.failure);
  }
}

// While a download with a buffer runs, the progress is refreshed when the
// counter is 0: polls 1 and 32 of 62.
TEST_F(StorageTransferTest, ProgressIsRefreshedOnceEveryThirtyOnePolls) {
  struct Case {
    uint32_t state, download, owner;
    size_t refreshes;
  };
  const Case cases[] = {
      {2, 0x4400, 0, 2}, {2, 0, 0x4300, 2}, {2, 0, 0, 0}, {3, 0x4400, 0, 0}, {3, 0, 0x4300, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "state " << c.state << " download " << c.download << " owner " << c.owner);
    recorded.clear();
    const uint32_t t = new_transfer(2);
    transfer(t).state = c.state;
    transfer(t).download = c.download;
    transfer(t).owner_buffer = c.owner;
    transfer(t).overlapped.status = 997;
    for (int i = 0; i < 62; ++i) poll(t);
    const auto refreshes = calls_of(kProgress);
    ASSERT_EQ(refreshes.size(), c.refreshes);
    for (const Call& r : refreshes) {
      EXPECT_EQ(r.r[0], t + 636u);
      EXPECT_EQ(r.r[1], t + 612u);
      EXPECT_EQ(r.r[2], t + 616u);
      EXPECT_EQ(r.r[3], t + 624u);
    }
    EXPECT_EQ(transfer(t).poll_counter, 0u) << "62 polls: back to 0 twice";
  }
}

TEST_F(StorageTransferTest, DestroyCancelsARunningRequestAndFreesEverything) {
  for (uint32_t state : {1u, 2u, 3u, 4u, 5u, 7u}) {
    SCOPED_TRACE(state);
    const uint32_t t = new_transfer(2);
    transfer(t).state = state;
    transfer(t).overlapped.status = 997;
    const uint32_t results = crt::heap_allocate(base, 601);
    const uint32_t data = crt::heap_allocate(base, 40);
    transfer(t).results = results;
    transfer(t).download = data;
    const uint32_t owner = crt::heap_allocate(base, 16);
    transfer(t).owner_buffer = owner;
    ctx.r3 = t;
    ctx.r4 = 1;
    sub_82523798(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), t);
    const bool running = state <= 3;
    EXPECT_EQ(u32(t + 636), running ? 1223u : 997u) << "cancelled only while running";
    EXPECT_EQ(crt::heap_block_size(base, results), 0u);
    EXPECT_EQ(crt::heap_block_size(base, data), 0u);
    EXPECT_EQ(crt::heap_block_size(base, t), 0u) << "the record is freed";
    EXPECT_NE(crt::heap_block_size(base, owner), 0u) << "the owner's buffer is its own";
  }
}

}  // namespace
}  // namespace velra::test
