// The system message boxes and the storage operation's list filter.
#include <string>
#include <vector>

#include "core/system_services/system_services.h"
#include "game_test.h"
#include "orun/kernel/kernel_state.h"

namespace velra::test {
namespace {

using namespace velra::game::services;

constexpr uint32_t kMessage = 0x82F00000, kText = 0x82F01000, kBox = 0x83100000;

class StorageOperationTest : public GameTest {
 protected:
  // A two-button message 6 whose every text is kText, with the given focus
  // and button order word.
  void put_message(uint32_t focus, uint32_t order) {
    put_u32(kTwoButtonMessages + 4 * 6, kMessage);
    for (uint32_t i = 0; i < 36; ++i) put_u32(kMessage + 4 * i, kText);
    put_u16(kText, 'Q');
    put_u16(kText + 2, 0);
    put_u32(kMessage + 144, focus);
    put_u32(kMessage + 148, 0);
    put_u32(kMessage + 152, order);
  }
  uint32_t poll() {
    ctx.r3 = kBox;
    sub_82413460(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  orun::KernelState kernel{memory};
};

TEST_F(StorageOperationTest, TwoButtonBoxIsShownOnceAndAnsweredThroughThePoll) {
  put_message(1, 7);
  EXPECT_EQ(poll(), kBoxNone);
  ctx.r3 = kBox, ctx.r4 = 0, ctx.r5 = 6, ctx.r6 = 0;
  sub_824157C8(ctx, base);
  EXPECT_EQ(guest::at<MessageBoxOp>(base, kBox).busy.get(), 1u);
  EXPECT_EQ(guest::load_u32(base, kBox + 40), 7u);  // button order copied
  // A second box while one is up is refused.
  ctx.r3 = kBox, ctx.r4 = 0, ctx.r5 = 6, ctx.r6 = 0;
  sub_824157C8(ctx, base);
  EXPECT_EQ(poll(), 1u);  // the offline console answers with the focus button
  EXPECT_EQ(poll(), kBoxNone);
}

TEST_F(StorageOperationTest, ExtensionTestMatchesTheWholeExtensionOnly) {
  put_u16(kEmptyWideText, 0x2A00);  // "*" as the match-all text
  const uint32_t ext = 0x82F02000, ext_word = 0x82F02100, item = 0x83110000;
  put_string(ext, "sav");
  put_u32(ext_word, ext);
  struct Case {
    const char* name;
    uint64_t match;
  };
  for (const Case& c : {Case{"game.sav", 1}, Case{"game.save", 0}, Case{"game.sa", 0},
                        Case{"gamesav", 0}, Case{"a.b.sav", 1}}) {
    put_string(item + offsetof(ContentData, file_name), c.name);
    ctx.r3 = ext_word, ctx.r4 = item;
    sub_82413E28(ctx, base);
    EXPECT_EQ(ctx.r3, c.match) << c.name;
  }
}

TEST_F(StorageOperationTest, ListFilterMovesMatchesAheadAndListsOnOnlyWhileRoomIsLeft) {
  put_u16(kEmptyWideText, 0x2A00);  // "*": not at the start of "sav"
  const uint32_t ext = 0x82F02000, manager = 0x83120000, context = 0x83121000;
  put_string(ext, "sav");
  auto name = [&](uint32_t i) {
    return kContentList + static_cast<uint32_t>(sizeof(ContentData)) * i +
           static_cast<uint32_t>(offsetof(ContentData, file_name));
  };
  struct Case {
    const char* what;
    uint32_t old_count;
    std::vector<std::string> names;  // the step's records from old_count on
    uint32_t count, result;          // 0: the next step is asked for
    std::vector<std::string> after;  // the records from old_count on
  };
  std::vector<std::string> full(12, "s.sav"), room = full;
  room[0] = "x.txt";
  std::vector<std::string> room_after = full;
  room_after[11] = "x.txt";
  const Case cases[] = {
      {"a short step", 0, {"a.sav", "b.txt", "c.sav"}, 2, 1, {"a.sav", "c.sav", "b.txt"}},
      {"the last room filled with matches", 500, full, 512, 1, full},
      {"the last room filled, one left out", 500, room, 511, 0, room_after},
  };
  for (const Case& c : cases) {
    guest::at<SystemListManager>(base, manager).context = context;
    guest::at<SystemListManager>(base, manager).count = c.old_count;
    put_u32(context + offsetof(ContentContextView, enum_returned),
            static_cast<uint32_t>(c.names.size()));
    for (uint32_t k = 0; k < c.names.size(); ++k) put_string(name(c.old_count + k), c.names[k]);
    ctx.r3 = manager, ctx.r4 = ext;
    sub_82415250(ctx, base);
    EXPECT_EQ(ctx.r3, c.result) << c.what;
    EXPECT_EQ(guest::at<SystemListManager>(base, manager).count.get(), c.count) << c.what;
    for (uint32_t k = 0; k < c.after.size(); ++k)
      EXPECT_EQ(guest::read_cstring(base, name(c.old_count + k), 42), c.after[k]) << c.what << k;
  }
}

}  // namespace
}  // namespace velra::test
