// The session search: the two platform calls, the result reader and the
// conversion of the platform's results into the list of found sessions.
#include <vector>

#include "session_search_fixture.h"

namespace velra::test {
namespace {

// Byte offset of the word where install() records the search buffer's size, next to the buffer
// pointer it sets through search_buffer.
constexpr uint32_t kSizeWord = 6684;  // in the Matchmaker
constexpr uint32_t kSlots = 0x83E47000;
constexpr uint32_t kDescription = 0x83E47100;
constexpr uint32_t kPlatformResult = 0x83E47200;

struct Context {
  uint32_t id, value;
};

// One found session in test form. The slots are in platform order: open public, open private,
// filled public, filled private, so {1, 0, 1, 0} is one open and one filled public slot.
struct Found {
  uint64_t id;
  uint32_t slots[4];
  std::vector<Context> contexts;
};

class SessionSearchTest : public SessionSearchFixture {
 protected:
  game::online::Matchmaker& mm() { return guest::at<game::online::Matchmaker>(base, kMatchmaker); }

  // Writes one 92-byte platform result at `at` with its contexts at `contexts`.
  void put_found(uint32_t at, const Found& f, uint32_t contexts) {
    put_u64(at, f.id);
    // Derived from the id so that a test can recognise the copied session information: id 0x51
    // gives 0xA5F4.
    put_u32(at + 8, static_cast<uint32_t>(f.id) ^ 0xA5A5);  // some host address
    for (uint32_t k = 0; k < 4; ++k) put_u32(at + 60 + 4 * k, f.slots[k]);
    put_u32(at + 80, static_cast<uint32_t>(f.contexts.size()));
    put_u32(at + 88, contexts);
    for (size_t k = 0; k < f.contexts.size(); ++k) {
      put_u32(contexts + 8 * k, f.contexts[k].id);
      put_u32(contexts + 8 * k + 4, f.contexts[k].value);
    }
  }
  // The platform's buffer as a search leaves it: count, results, contexts.
  uint32_t buffer_size(const std::vector<Found>& found) {
    // 8 header bytes, 92 per result and 8 per context: two results with one context between them
    // take 8 + 184 + 8 = 200 bytes.
    uint32_t size = 8 + 92 * static_cast<uint32_t>(found.size());
    for (const Found& f : found) size += 8 * static_cast<uint32_t>(f.contexts.size());
    return size;
  }
  void fill_buffer(uint32_t buffer, const std::vector<Found>& found) {
    put_u32(buffer, static_cast<uint32_t>(found.size()));
    put_u32(buffer + 4, buffer + 8);
    // The contexts of all results follow the last result, and this cursor moves on by 8 bytes per
    // context, so each result points at its own run.
    uint32_t contexts = buffer + 8 + 92 * static_cast<uint32_t>(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
      put_found(buffer + 8 + 92 * static_cast<uint32_t>(i), found[i], contexts);
      contexts += 8 * static_cast<uint32_t>(found[i].contexts.size());
    }
  }
  // A heap buffer holding `found`, installed as the Matchmaker's.
  void install(const std::vector<Found>& found) {
    const uint32_t size = buffer_size(found);
    // The buffer has to come from the guest's allocator because the conversion frees it; a fixed
    // test address would not do here.
    ctx.r3 = size;
    sub_829A5078(ctx, base);
    const uint32_t buffer = guest::r32(ctx.r3);
    mm().search_buffer = buffer;
    put_u32(kMatchmaker + kSizeWord, size);
    fill_buffer(buffer, found);
  }
  uint32_t convert() {
    ctx.r3 = kMatchmaker;
    sub_82529EA0(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t language() {
    sub_82410800(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Ids in list order, so one comparison checks the count, the order and the absence of
  // duplicates.
  std::vector<uint64_t> ids() {
    std::vector<uint64_t> out;
    for (uint32_t i = 0; i < list().results.count; ++i) out.push_back(result(i).session_id);
    return out;
  }
};

TEST_F(SessionSearchTest, ReaderKeepsOrRejectsByTheSlotsAndContexts) {
  struct Case {
    const char* what;
    Found found;
    bool kept;
    uint32_t game_type, title_context;
    uint8_t byte0, byte5;
  };
  // Four slots are the limit: 1+1+1+1 is kept, 2+1+1+1 is rejected. In the wrapping case
  // 0xFFFFFFFF + 2 is 1 in 32 bits, which would pass if only the wrapped sum were compared.
  // Rejected rows leave the later fields out; they become zero and are not read.
  const Case cases[] = {
      {"four slots in all", {1, {1, 1, 1, 1}, {}}, true, 1, 0, 0, 0},
      {"five slots in all", {1, {2, 1, 1, 1}, {}}, false},
      {"a count that wraps the 32-bit sum", {1, {0xFFFFFFFF, 2, 0, 0}, {}}, false},
      {"game type context 0", {1, {1, 0, 0, 0}, {{0x800A, 0}}}, true, 0, 0, 0, 0},
      {"game type context 2", {1, {1, 0, 0, 0}, {{0x800A, 2}}}, false},
      {"title contexts 6 = 1, 1 = 36, 0 = 9",
       {1, {1, 0, 0, 0}, {{6, 1}, {1, 36}, {0, 9}}},
       true,
       1,
       9,
       1,
       36},
      {"6 = 2 and 1 = 37 are ignored", {1, {1, 0, 0, 0}, {{6, 2}, {1, 37}}}, true, 1, 0, 0, 0},
      {"title context 0 above 9", {1, {1, 0, 0, 0}, {{0, 10}}}, false},
      {"other ids are ignored", {1, {1, 0, 0, 0}, {{0x800B, 7}, {5, 99}}}, true, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_found(kPlatformResult, c.found, kPlatformResult + 92);
    auto& slots = guest::at<game::online::SessionSlots>(base, kSlots);
    slots = game::online::SessionSlots{};
    // The reader is entered with game type 1, so a result without a 0x800A context must leave it
    // at 1 and one with value 0 must change it.
    slots.game_type = 1;
    // Cleared for each case, so a byte set by an earlier case cannot hide that a context was
    // ignored.
    for (uint32_t i = 0; i < 38; ++i) put_u8(kDescription + i, 0);
    ctx.r3 = kPlatformResult;
    ctx.r4 = kSlots;
    ctx.r5 = kDescription;
    sub_8252A0A0(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), c.kept ? 1u : 0u);
    // After a rejection only the return value counts; the output records are not checked.
    if (!c.kept) continue;
    EXPECT_EQ(slots.game_type.get(), c.game_type);
    EXPECT_EQ(slots.title_context.get(), c.title_context);
    EXPECT_EQ(slots.open_public.get(), c.found.slots[0]);
    EXPECT_EQ(slots.filled_private.get(), c.found.slots[3]);
    EXPECT_EQ(u8(kDescription), c.byte0);
    EXPECT_EQ(u8(kDescription + 5), c.byte5);
  }
}

TEST_F(SessionSearchTest, ConversionDropsDuplicatesAndOtherLanguagesAndProbes) {
  const uint32_t lang = language();
  // Keeps lang + 1 at 9 or less, which the reader accepts for title context 0. Result 0x52 is then
  // dropped for its language and not for a value out of range.
  ASSERT_LT(lang, 9u);
  install({
      {0x51, {1, 0, 1, 0}, {{0x800A, 0}, {6, 1}, {1, 4}}},
      {0x52, {1, 0, 0, 0}, {{0, lang + 1}}},  // another language
      {0x51, {2, 0, 0, 0}, {}},               // the same session again
      {0x53, {0, 1, 2, 0}, {{0, lang}}},      // the console's language
      {0x54, {2, 2, 1, 0}, {}},               // five slots
  });
  EXPECT_EQ(convert(), 0u);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{0x51, 0x53}));
  EXPECT_EQ(result(0).slots.game_type.get(), 0u);
  EXPECT_EQ(result(1).slots.game_type.get(), 1u) << "no game-type context: ranked is not assumed";
  // The first 0x51 has one filled public slot and its duplicate has none, so 1 shows that the
  // earlier entry was kept.
  EXPECT_EQ(result(0).slots.filled_public.get(), 1u);
  EXPECT_EQ(result(0).description[0], 1u);
  EXPECT_EQ(result(0).description[5], 4u);
  EXPECT_EQ(result(1).slots.title_context.get(), lang);
  EXPECT_EQ(u32(result_address(0) + 8), 0x51u ^ 0xA5A5) << "session information copied";
  ASSERT_NE(list().qos_results.get(), 0u) << "the hosts are probed";
  EXPECT_EQ(u32(list().qos_results), 2u);
  // Probe records are 24 bytes each after an 8-byte header, in the order of the kept results:
  // index 1 is at +32, though this session was fourth in the buffer.
  EXPECT_EQ(result(1).qos_info.get(), list().qos_results + 8 + 24);
  EXPECT_EQ(mm().state.get(), 71u);
  EXPECT_EQ(mm().search_buffer.get(), 0u) << "the buffer is freed";
}

TEST_F(SessionSearchTest, ConversionKeepsTheFirstFifty) {
  std::vector<Found> found;
  // Ids 0x100 to 0x134; the last three must be left out, so the list ends at 0x131.
  for (uint64_t i = 0; i < 53; ++i) found.push_back({0x100 + i, {1, 0, 0, 0}, {}});
  install(found);
  EXPECT_EQ(convert(), 0u);
  ASSERT_EQ(list().results.count, 50u);
  EXPECT_EQ(result(0).session_id.get(), 0x100u);
  EXPECT_EQ(result(49).session_id.get(), 0x100u + 49);
}

TEST_F(SessionSearchTest, ConversionWithoutUsableResultsFails) {
  struct Case {
    std::vector<Found> found;
    uint32_t result;
  };
  // An empty answer and one whose results are all rejected give different errors. In the second
  // row one session has 3 + 2 = 5 slots and the other has game type 3.
  const Case cases[] = {
      {{}, 1168},
      {{{0x61, {3, 2, 0, 0}, {}}, {0x62, {1, 0, 0, 0}, {{0x800A, 3}}}}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // Reset for each case, so that 134 must come from this conversion and not from the previous
    // one.
    mm().state = 2;
    install(c.found);
    EXPECT_EQ(convert(), c.result);
    EXPECT_EQ(mm().state.get(), 134u);
    EXPECT_EQ(list().results.count, 0u);
    EXPECT_EQ(mm().search_buffer.get(), 0u);
  }
}

TEST_F(SessionSearchTest, ConversionReadsOnlyInsideTheBuffer) {
  install({{0x71, {1, 0, 0, 0}, {}}, {0x72, {1, 0, 0, 0}, {}}, {0x73, {1, 0, 0, 0}, {}}});
  const uint32_t buffer = mm().search_buffer;
  // The recorded size stays 8 + 3 * 92 = 284 bytes, while 40 results would need 3688. The
  // conversion must stop after the third result.
  put_u32(buffer, 40);  // more results than the buffer holds
  // The second result's contexts lie outside the buffer.
  put_u32(buffer + 8 + 92 + 80, 2);
  // Only the result with the bad context pointer is dropped; 0x73 behind it must still be read.
  put_u32(buffer + 8 + 92 + 88, 0x83E48000);
  EXPECT_EQ(convert(), 0u);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{0x71, 0x73}));
}

class SessionSearchRequestTest : public SessionSearchTest {
 protected:
  void SetUp() override {
    SessionSearchTest::SetUp();
    mm().search_buffer = 0;
    // Starts each test from a state that is neither 71 nor 134, the two outcomes checked here.
    mm().state = 2;
  }
};

// A search while a request is outstanding is busy (170); the offline
// platform refuses both searches' size queries (1627). Each ends in 134
// and allocates no buffer.
TEST_F(SessionSearchRequestTest, FailuresEndTheSearchInState134) {
  struct Case {
    const char* what;
    uint32_t routine;
    bool by_id;
    uint32_t result;
  };
  const Case cases[] = {
      {"busy", 0x8252A1A8, false, 170},
      {"refused criteria search", 0, false, 1627},
      {"refused search by id", 0, true, 1627},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mm().state = 2;
    // A nonzero completion routine marks a request as outstanding, which is what makes the first
    // case busy.
    mm().completion_routine = c.routine;
    ctx.r3 = kMatchmaker;
    ctx.r4 = 0x0102030405060708ull;
    if (c.by_id)
      sub_82529D20(ctx, base);
    else
      sub_82529AB8(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), c.result);
    EXPECT_EQ(mm().state.get(), 134u);
    EXPECT_EQ(mm().search_buffer.get(), 0u);
  }
}

// The search's completion converts the platform's results (state 71, the
// buffer freed); a failed completion is reported (134) and handed back.
TEST_F(SessionSearchRequestTest, CompletionConvertsOrFails) {
  install({{0x0102030405060708ull, {1, 0, 1, 0}, {}}});
  ctx.r3 = kMatchmaker;
  // r4 carries the finished request's result: 0 leads to the conversion, another value is a
  // failure.
  ctx.r4 = 0;
  sub_8252A1A8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{0x0102030405060708ull}));
  EXPECT_EQ(mm().state.get(), 71u);
  EXPECT_EQ(mm().search_buffer.get(), 0u);

  // The first completion has already freed the buffer and left state 71, so this call has no
  // results to convert and must itself move the state to 134.
  ctx.r3 = kMatchmaker;
  ctx.r4 = 1627;
  sub_8252A1A8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1627u);
  EXPECT_EQ(mm().state.get(), 134u);
}

}  // namespace
}  // namespace velra::test
