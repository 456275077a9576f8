// The profile settings reads: the start with its size query, the reset of a
// user's record and the completion that stores the qualifying values.
#include <string>
#include <vector>

#include "online/network/profile_settings.h"
#include "platform/crt/crt.h"
#include "platform/kernel/kernel.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

using game::online::kProfileSettingsReads;
using game::online::profile_settings_read_address;
using game::online::ProfileSettingsRead;

// Settings ids the completion sorts entries by: kFirst fills the record's first source and value,
// kSecond the second pair, kText the text and its source.
constexpr uint32_t kFirst = 0x10040003, kSecond = 0x10040015, kText = 0x402C0011;
constexpr uint32_t kTextData = 0x83E50000;

// One row of a fake platform result; write_result spreads it over a 40-byte entry, with the source
// at byte 0, the id at 16 and the type at 24.
struct Entry {
  uint32_t source, id;
  uint8_t type;
  uint32_t value;  // the integer, or the text's address for type 4
};

class ProfileSettingsTest : public AnsweredCallsFixture {
 protected:
  // A reference into guest memory, so a test can hold or refetch it and still see what the called
  // functions wrote.
  ProfileSettingsRead& record(uint32_t user) {
    return guest::at<ProfileSettingsRead>(base, profile_settings_read_address(user));
  }
  void reset(uint32_t user) {
    ctx.r3 = profile_settings_read_address(user);
    sub_8252E698(ctx, base);
  }
  void complete(uint32_t user) {
    ctx.r3 = profile_settings_read_address(user);
    sub_8252E720(ctx, base);
  }
  // Unlike reset and complete, the start takes the base of the record array plus a user index, so
  // an index outside the array can be passed to it.
  uint32_t start(uint32_t user) {
    ctx.r3 = kProfileSettingsReads;
    ctx.r4 = user;
    sub_82525A00(ctx, base);
    return guest::r32(ctx.r3);
  }
  // A platform result of `entries` in a heap buffer of its own size.
  uint32_t put_result(const std::vector<Entry>& entries) {
    // 8 header bytes and 40 per entry: two entries take 88. The exact size matters where a test
    // overstates the count, because the buffer's end is then the expected limit.
    const uint32_t buffer = crt::heap_allocate(base, 8 + 40 * uint32_t(entries.size()));
    write_result(buffer, entries);
    return buffer;
  }
  void write_result(uint32_t buffer, const std::vector<Entry>& entries) {
    put_u32(buffer, uint32_t(entries.size()));
    // The header's second word points at the entries. They normally follow it directly, but the
    // completion goes by this pointer, which one test redirects.
    put_u32(buffer + 4, buffer + 8);
    for (uint32_t i = 0; i < entries.size(); ++i) {
      const uint32_t e = buffer + 8 + 40 * i;
      // Filler makes a read from a wrong offset visible: whichever of the words at 32 and 36 the
      // type does not use stays 0xCCCCCCCC instead of a plausible zero.
      for (uint32_t b = 0; b < 40; ++b) put_u8(e + b, 0xCC);
      put_u32(e, entries[i].source);
      put_u32(e + 16, entries[i].id);
      put_u8(e + 24, entries[i].type);
      put_u32(e + (entries[i].type == 4 ? 36 : 32), entries[i].value);
    }
  }
  // Record `user` holding a finished read of `entries` with outcome `error`.
  void finished(uint32_t user, const std::vector<Entry>& entries, uint32_t error = 0) {
    // The reset has to come first: it frees the buffer of an earlier round and clears the
    // overlapped block, so after the next lines it would undo them.
    reset(user);
    record(user).buffer = put_result(entries);
    // 0 is a finished read and 1 a failed one whose code is in the result word; 997, the
    // platform's pending status, is set by the tests that need it.
    record(user).overlapped.status = error == 0 ? 0 : 1;
    record(user).overlapped.result = error;
  }
  void put_text(uint32_t at, const std::u16string& text) {
    for (uint32_t i = 0; i < text.size(); ++i) put_u16(at + 2 * i, text[i]);
    put_u16(at + 2 * uint32_t(text.size()), 0);
  }
  std::u16string text(uint32_t user) {
    // The field is 22 units from byte 52, so it ends at byte 96: 21 units of text and a
    // terminator.
    return guest::read_wstring(base, profile_settings_read_address(user) + 52, 22);
  }
  // The state without a result: sources are 0, but integer values are all ones, since 0 could be a
  // real setting.
  void expect_reset(uint32_t user) {
    const ProfileSettingsRead& r = record(user);
    EXPECT_EQ(r.buffer, 0u);
    EXPECT_EQ(r.first_source, 0u);
    EXPECT_EQ(r.first_value, 0xFFFFFFFFu);
    EXPECT_EQ(r.second_source, 0u);
    EXPECT_EQ(r.second_value, 0xFFFFFFFFu);
    EXPECT_EQ(r.text_source, 0u);
    EXPECT_EQ(r.text[0], 0u);
  }
  // Gives each result field a distinct value that differs from its reset one, so a skipped field
  // shows up. The buffer and the overlapped block are left alone.
  void scribble(uint32_t user) {
    ProfileSettingsRead& r = record(user);
    r.first_source = 5;
    r.first_value = 6;
    r.second_source = 7;
    r.second_value = 8;
    r.text_source = 9;
    r.text[0] = u'Q';
  }
};

TEST_F(ProfileSettingsTest, StartForAUserOfFourOrMoreFailsAndTouchesNoRecord) {
  for (uint32_t i = 0; i < 4 * 96; ++i) put_u8(kProfileSettingsReads + i, 0xA5);
  for (uint32_t user : {4u, 254u}) {
    EXPECT_EQ(start(user), 0x80004005u);
  }
  for (uint32_t i = 0; i < 4 * 96; ++i) ASSERT_EQ(u8(kProfileSettingsReads + i), 0xA5) << i;
}

// The offline console refuses the size query: the start answers that and
// leaves the user's record reset, without a buffer.
TEST_F(ProfileSettingsTest, RefusedStartAnswersTheRefusalAndLeavesTheRecordReset) {
  // User 1 lies between the two users started below, so a reset that strays into a neighbouring
  // record is noticed.
  scribble(1);
  for (uint32_t user : {0u, 2u}) {
    SCOPED_TRACE(user);
    scribble(user);
    const uint32_t old = crt::heap_allocate(base, 32);
    record(user).buffer = old;
    // 1627 differs from the 0x80004005 of an invalid user, which shows that the start got as far
    // as the query.
    EXPECT_EQ(start(user), 1627u);
    expect_reset(user);
    EXPECT_EQ(crt::heap_block_size(base, old), 0u) << "the old buffer is freed by the reset";
  }
  EXPECT_EQ(record(1).first_value, 6u) << "only the asked user's record";
}

// Each entry stores its source; the value only for the right type and a
// source of 1 or 2.
TEST_F(ProfileSettingsTest, CompletionStoresValuesOnlyOfTheRightTypeAndSource) {
  struct Case {
    uint32_t id, source;
    uint8_t type;
    bool stored;
  };
  // Source 3 with type 1, for example, leaves first_source at 3 and first_value at 0xFFFFFFFF: the
  // refusal concerns the value, not the source.
  const Case cases[] = {
      {kFirst, 1, 1, true},  {kFirst, 2, 1, true},  {kFirst, 0, 1, false},  {kFirst, 3, 1, false},
      {kFirst, 1, 4, false}, {kSecond, 2, 1, true}, {kSecond, 3, 1, false}, {kSecond, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << c.id << " source " << c.source << " type " << int{c.type});
    finished(0, {{c.source, c.id, c.type, 0x13579}});
    complete(0);
    const bool first = c.id == kFirst;
    EXPECT_EQ(first ? record(0).first_source : record(0).second_source, c.source);
    EXPECT_EQ(first ? record(0).first_value : record(0).second_value,
              c.stored ? 0x13579u : 0xFFFFFFFFu);
    // An entry for one setting must not touch the other, whose source still has its reset value.
    EXPECT_EQ(first ? record(0).second_source : record(0).first_source, 0u);
  }
}

TEST_F(ProfileSettingsTest, TextSettingKeepsAtMostTwentyOneUnits) {
  const std::u16string thirty = u"abcdefghijklmnopqrstuvwxyz0123";
  const std::u16string twenty_one = thirty.substr(0, 21);
  struct Case {
    std::u16string source_text;
    uint32_t source;
    uint8_t type;
    bool null_text;
    std::u16string expected;
  };
  // Thirty units are cut to 21, and 21 fit exactly. The last two rows have a good text but a wrong
  // source or type, so the field stays empty.
  const Case cases[] = {
      {thirty, 1, 4, false, twenty_one}, {twenty_one, 2, 4, false, twenty_one},
      {u"Hi", 1, 4, false, u"Hi"},       {u"Hi", 1, 4, true, u""},
      {u"Hi", 3, 4, false, u""},         {u"Hi", 1, 1, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source_text.size() << " units, source " << c.source);
    // Nonzero units behind the terminator reveal a copy that runs past the end of a short text
    // such as "Hi".
    for (uint32_t i = 0; i < 64; ++i) put_u16(kTextData + 2 * i, u'#');
    put_text(kTextData, c.source_text);
    finished(1, {{c.source, kText, c.type, c.null_text ? 0 : kTextData}});
    // The reset has already emptied the text, so without this mark a completion that ignored the
    // null pointer would pass too. It must follow finished(), which resets the record.
    if (c.null_text) record(1).text[0] = u'Q';  // a null text empties it
    complete(1);
    EXPECT_EQ(record(1).text_source, c.source);
    EXPECT_EQ(text(1), c.null_text ? u"" : c.expected);
    EXPECT_EQ(record(1).text[21], 0u) << "always terminated inside the field";
  }
}

TEST_F(ProfileSettingsTest, FailedReadFreesTheBufferAndKeepsTheResetValues) {
  // The entries are valid on purpose: the error outcome alone has to keep 7 and 8 out of the
  // record.
  finished(2, {{1, kFirst, 1, 7}, {1, kSecond, 1, 8}}, 0x8007048F);
  // Saved beforehand because the completion clears the field that holds the address.
  const uint32_t buffer = record(2).buffer;
  complete(2);
  expect_reset(2);
  EXPECT_EQ(crt::heap_block_size(base, buffer), 0u);
}

TEST_F(ProfileSettingsTest, CompletionWaitsForThePendingReadAndNeedsABuffer) {
  finished(0, {{1, kFirst, 1, 7}});
  const uint32_t buffer = record(0).buffer;
  record(0).overlapped.status = 997;
  complete(0);
  EXPECT_EQ(record(0).buffer, buffer) << "pending: the next frame looks again";
  EXPECT_EQ(record(0).first_source, 0u);
  // A finished block without a buffer (a user who never signed in) stays as it is.
  reset(1);
  // The reset left status 0 and no buffer, so the marks survive only if the completion stops at
  // the missing buffer.
  scribble(1);
  complete(1);
  EXPECT_EQ(record(1).first_value, 6u);
}

// The count comes from the platform; only entries inside the buffer are read.
TEST_F(ProfileSettingsTest, CompletionReadsNoEntryOutsideTheResultBuffer) {
  finished(3, {{1, kFirst, 1, 11}, {2, kSecond, 1, 22}});
  const uint32_t buffer = record(3).buffer;
  // The block still holds two entries, so reading has to stop after the second, whatever the count
  // says.
  put_u32(buffer, 0xFFFFFFFF);
  complete(3);
  EXPECT_EQ(record(3).first_value, 11u);
  EXPECT_EQ(record(3).second_value, 22u);
  // Entries placed beyond the buffer are not read at all.
  finished(3, {{1, kFirst, 1, 11}});
  // A readable, well-formed entry in another block: following the redirected pointer would store
  // 33 rather than fault, so the checks below would catch it.
  const uint32_t outside = crt::heap_allocate(base, 64);
  write_result(outside, {{1, kFirst, 1, 33}});
  put_u32(record(3).buffer + 4, outside + 8);
  complete(3);
  EXPECT_EQ(record(3).first_source, 0u);
  EXPECT_EQ(record(3).first_value, 0xFFFFFFFFu);
}

TEST_F(ProfileSettingsTest, ResetCancelsAPendingReadBeforeFreeingItsBuffer) {
  auto& kernel = platform::kernel::Kernel();
  const uint32_t event = kernel.CreateEventHandle(true, false);
  ASSERT_NE(event, 0u);
  scribble(3);
  const uint32_t buffer = crt::heap_allocate(base, 48);
  record(3).buffer = buffer;
  record(3).overlapped.status = 997;
  // The event handle sits inside the overlapped block at the record's start, which the reset
  // zeroes; the local copy is needed for the wait and the close.
  put_u32(profile_settings_read_address(3) + 12, event);
  reset(3);
  // A zero timeout polls the event, which was created unsignalled, so success means the reset
  // completed the pending read.
  EXPECT_EQ(kernel.WaitForSingleObject(event, 0), orun::kStatusSuccess) << "the read was cancelled";
  EXPECT_EQ(crt::heap_block_size(base, buffer), 0u);
  for (uint32_t i = 0; i < 28; ++i) EXPECT_EQ(u8(profile_settings_read_address(3) + i), 0u) << i;
  expect_reset(3);
  kernel.CloseHandle(event);
}

}  // namespace
}  // namespace velra::test
