// The check of every checked buffer-object operation (file-reader rings,
// memory data sources, region lists), row by row against its object, and the
// two-text notice with its 71-character cut.
#include <map>
#include <set>

#include "function_table.h"
#include "sound/streaming/buffer_object_fixture.h"

namespace velra::test {
namespace {

using game::stream_layer::InUseField;

class BufferChecksTest : public BufferObjectTest {};

constexpr uint32_t kObject = 0x40100000;
constexpr uint32_t kResult = 0x40100100;
constexpr uint32_t kObjectBytes = 64;

TEST_F(BufferChecksTest, EachOperationStandsOnceInTheFunctionTable) {
  std::map<uint32_t, int> in_table;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i)
    ++in_table[static_cast<uint32_t>(velra::kGuestFunctionTable[i].guest_address)];
  std::set<uint32_t> members;
  for (const auto* family :
       {&game::rows::file_reader_operations, &game::rows::data_source_operations}) {
    for (const auto& m : *family) {
      members.insert(m.routine);
      EXPECT_EQ(in_table[m.routine], 1) << std::hex << m.routine;
    }
  }
  EXPECT_EQ(members.size(), 13u + 19u);
}

// A null object, an object not in use (every other byte set) and, where the
// row checks it, a ring of size 0: one notice of the row's text and its
// condition, the object's bytes and the result word untouched, r3 = 0 where
// the operation answers.
TEST_F(BufferChecksTest, EveryRowRefusesItsBadObjectsWithItsOwnNotice) {
  for (const auto* family :
       {&game::rows::file_reader_operations, &game::rows::data_source_operations}) {
    for (const auto& m : *family) {
      SCOPED_TRACE(text_name(m.routine));
      const auto& row = m.row;
      std::vector<uint8_t> idle(kObjectBytes, 0xA5);
      if (row.in_use == InUseField::byte) {
        idle[4] = 0;
      } else {
        idle[4] = idle[5] = idle[6] = idle[7] = 0;
      }
      std::vector<uint8_t> empty(kObjectBytes, 0);
      empty[7] = 1;  // in use (word +4 = 1; byte +4 = 0 for a region list)
      struct Case {
        uint32_t object;
        const std::vector<uint8_t>* bytes;
        uint32_t first, second;
      } cases[] = {
          {0, nullptr, row.null_text, bo::kTextNoObject},
          {kObject, &idle, row.idle_text, bo::kTextNotInUse},
          {kObject, &empty, row.no_buffer_text, bo::kTextNoBuffer},
      };
      for (const Case& c : cases) {
        if (c.first == 0) continue;  // the row does not check an empty ring
        notices.clear();
        if (c.bytes) put_bytes(kObject, c.bytes->data(), c.bytes->size());
        put_u32(kResult, 0x77777777);
        put_region(kResult + 8, 0x40200000, 16);
        const uint32_t r3 = call(m.routine, c.object, 1, kResult + 8, kResult);
        ASSERT_EQ(notices.size(), 1u) << text_name(c.first);
        EXPECT_EQ(notices[0], text_name(c.first) + text_name(c.second));
        if (row.answers) {
          EXPECT_EQ(r3, 0u);
        }
        if (c.bytes) {
          EXPECT_EQ(bytes(kObject, kObjectBytes), *c.bytes);
        }
        EXPECT_EQ(u32(kResult), 0x77777777u);
        EXPECT_EQ(region(kResult + 8), std::make_pair(0x40200000u, 16));
      }
    }
  }
  EXPECT_TRUE(notifies.empty());
}

// The joined text keeps 71 characters in its 72-byte stack buffer: the saved
// link-register word just past the buffer survives the longest pair.
TEST_F(BufferChecksTest, TheJoinedNoticeIsCutAt71Characters) {
  constexpr uint32_t kFirst = 0x40300000, kSecond = 0x40300400;
  const std::string a50(50, 'a'), b40(40, 'b'), c71(71, 'c'), long300(300, 'd');
  struct Case {
    std::string first, second, joined;
  } cases[] = {
      {a50, b40.substr(0, 21), a50 + b40.substr(0, 21)},  // 71: whole
      {a50, b40, a50 + b40.substr(0, 21)},
      {c71, "xyz", c71},
      {long300, long300, std::string(71, 'd')},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.size() + c.second.size());
    notices.clear();
    put_string(kFirst, c.first);
    put_string(kSecond, c.second);
    ctx.lr = 0x82A7B0C4;
    const uint64_t sp = ctx.r1;
    sl::post_two_text_notice(ctx, base, kFirst, kSecond);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], c.joined);
    EXPECT_EQ(guest::r32(ctx.lr), 0x82A7B0C4u);
    EXPECT_EQ(ctx.r1, sp) << "the frame is closed";
  }
}

}  // namespace
}  // namespace velra::test
