// The constructor-run initialisers: every member against a recording
// constructor (record, float bits, integer registers and stack words per
// call), and two members with their real constructors.
#include <bit>
#include <set>

#include "game_rows.h"
#include "game_test.h"
#include "init/game_globals/constructor_run_sets.h"
#include "scene/location_scenes/placement_builders.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;
using velra::game::game_globals::ConstructorCall;
using velra::game::game_globals::ConstructorRunRow;

// One call as the constructor receives it.
struct ConstructorArgs {
  uint32_t r3;
  // Raw bits instead of doubles, because the defaulted == would take -0.0 for 0.0 and find a NaN
  // unequal to itself.
  uint64_t f[9];
  // Kept at 64 bits so that the sign extension is compared too: a word 0xFFFFFFFF has to arrive as
  // 0xFFFFFFFFFFFFFFFF.
  uint64_t r7, r10;
  uint32_t s54, s64, s6C;
  uint32_t back_chain;  // the caller's frame: its old r1
  bool operator==(const ConstructorArgs&) const = default;
};
// Shared by the fake and the test body, since the fake is installed as a plain function and can
// capture nothing. The test clears it before each row.
std::vector<ConstructorArgs> g_constructor_runs_calls;
// Takes the constructor's place in a row: it stores what it received, then overwrites the argument
// registers and stack words with markers. An argument that the run set only once would reach the
// second call as a marker.
void record_constructor_call(PPCContext& c, uint8_t* b) {
  ConstructorArgs got{};
  got.r3 = static_cast<uint32_t>(c.r3);
  for (int i = 0; i < 9; ++i) got.f[i] = std::bit_cast<uint64_t>(c.fpr(1 + i));
  got.r7 = c.r7, got.r10 = c.r10;
  // During the call r1 is the frame the run opened, so the stack arguments lie at fixed offsets
  // from it and the word at +0 is the saved r1.
  const uint32_t sp = guest::r32(c.r1);
  got.s54 = guest::load_u32(b, sp + 0x54);
  got.s64 = guest::load_u32(b, sp + 0x64);
  got.s6C = guest::load_u32(b, sp + 0x6C);
  got.back_chain = guest::load_u32(b, sp);
  g_constructor_runs_calls.push_back(got);
  // A constructor may use the volatile registers and the caller's argument
  // words: the run must set them again for every call.
  for (int i = 1; i <= 9; ++i) c.fpr(i) = -1.0;
  // These markers equal the ones the test sets before the run, so expected() can use one value for
  // an argument the row leaves out, whether in the first call or a later one.
  c.r7 = c.r10 = 0xDEAD;
  for (uint32_t off : {0x54u, 0x64u, 0x6Cu}) guest::store_u32(b, sp + off, 0xBAD0BAD0);
}

constexpr uint32_t kNoWord = 0xFFFFFFFF;
constexpr uint64_t kUnset = 0x5555;  // r7 and r10 before the run

// Holds the row table against the recorded calls. fill_sources() puts known floats at the
// addresses the rows name, and expected() reads them back from guest memory, so the fill has to
// come first.
class ConstructorRunsTest : public GameTest {
 protected:
  // Gives every float source a value of its own (from its address), -0.0
  // and a denormal among them.
  std::set<uint32_t> fill_sources() {
    std::set<uint32_t> sources;
    auto add = [&sources](const ConstructorCall& c) {
      for (uint32_t s : {c.f1, c.f2, c.f3, c.f4, c.f5, c.f6, c.f7, c.f8, c.f9}) {
        // Address 0 means that the register is not loaded, so there is nothing to fill.
        if (s) sources.insert(s);
      }
    };
    for (const auto& m : rows::constructor_runs) {
      const ConstructorRunRow& r = m.row;
      // A row without a call list keeps its float sources in its own fields. The leading 0 is the
      // record offset, not a source.
      add(ConstructorCall{0, r.f1, r.f2, r.f3, r.f4, r.f5, r.f6, r.f7, r.f8, r.f9});
      for (const ConstructorCall& c : r.calls) add(c);
    }
    // The low 20 bits of the address divided by 8, plus 1: low bits 0x00010 give 16 * 0.125 + 1 =
    // 3.0. The result is exact in a float and at least 1, so it cannot be mistaken for the -1.0
    // marker.
    for (uint32_t s : sources) put_f32(s, static_cast<float>(s & 0xFFFFF) * 0.125f + 1.0f);
    // Set after the loop, which may have filled the same address. Only a comparison of bits
    // notices a lost sign here.
    put_u32(0x823E9434, 0x80000000);  // -0.0
    // Three times 2^-149: widening it to double is exact, while a flush to zero would change the
    // recorded bits.
    put_u32(0x82063DE0, 0x00000003);  // a denormal
    return sources;
  }
  // What the row says one call receives.
  ConstructorArgs expected(const ConstructorRunRow& r, uint32_t record, const ConstructorCall& c,
                           uint32_t frame_sp) {
    ConstructorArgs e{};
    e.r3 = record;
    const uint32_t src[] = {c.f1, c.f2, c.f3, c.f4, c.f5, c.f6, c.f7, c.f8, c.f9};
    // A loaded single sits in the register as a double, so the expected bits are those of the
    // widened value. A source of 0 leaves the -1.0 marker in place.
    for (int i = 0; i < 9; ++i) {
      e.f[i] = src[i] ? std::bit_cast<uint64_t>(static_cast<double>(f32(src[i])))
                      : std::bit_cast<uint64_t>(-1.0);
    }
    // A call's own word wins over the one for the whole run. The test is for presence, not value,
    // so an explicit 0 in the call still overrides the run's word.
    auto pick = [](const std::optional<uint32_t>& own, const std::optional<uint32_t>& run) {
      return own ? own : run;
    };
    const auto r7 = pick(c.integers.r7, r.r7), r10 = pick(c.integers.r10, r.r10);
    // With neither a call word nor a run word the register still holds its marker. The marker is
    // not sign-extended, as it was written at full width.
    e.r7 = r7 ? guest::sign_extend(static_cast<int32_t>(*r7)) : 0xDEAD;
    e.r10 = r10 ? guest::sign_extend(static_cast<int32_t>(*r10)) : 0xDEAD;
    const auto s54 = pick(c.integers.s54, r.s54), s64 = pick(c.integers.s64, r.s64),
               s6C = pick(c.integers.s6C, r.s6C);
    e.s54 = s54.value_or(0xBAD0BAD0), e.s64 = s64.value_or(0xBAD0BAD0);
    e.s6C = s6C.value_or(0xBAD0BAD0);
    // The run has to save the caller's r1 at the bottom of its new frame, where the fake reads it.
    e.back_chain = frame_sp;
    return e;
  }
};

TEST_F(ConstructorRunsTest, EveryMemberPassesItsRowsToTheConstructor) {
  fill_sources();
  // Pins the size of the table; adding or removing a row means changing this number.
  EXPECT_EQ(rows::constructor_runs.size(), 178u);
  for (const auto& m : rows::constructor_runs) {
    // A copy, so that swapping in the recording constructor leaves the shared table as it was.
    ConstructorRunRow row = m.row;
    row.constructor = record_constructor_call;
    // The first call sees the unset registers as the walk leaves them; the
    // fake marks them afterwards, so later calls must set their own again.
    ctx.r7 = ctx.r10 = 0xDEAD;
    for (int i = 1; i <= 9; ++i) ctx.fpr(i) = -1.0;
    // The run lowers r1 by row.frame, so the markers go where its frame will lie. With a frame of
    // 0x70, the word at +0x54 is at kStackTop - 0x100 - 0x70 + 0x54 = kStackTop - 0x11C.
    for (uint32_t off : {0x54u, 0x64u, 0x6Cu})
      put_u32(kStackTop - 0x100 - row.frame + off, 0xBAD0BAD0);
    ctx.r1 = kStackTop - 0x100;
    // r31 must survive the run, as must r1 and the link register; the checks after the run compare
    // all three.
    ctx.r31 = 0x3131;
    const uint64_t lr = ctx.lr = 0x82786700;
    g_constructor_runs_calls.clear();
    velra::game::game_globals::constructor_run(ctx, base, row);
    EXPECT_EQ(ctx.r1, kStackTop - 0x100) << std::hex << m.routine;
    EXPECT_EQ(ctx.lr, lr);
    EXPECT_EQ(ctx.r31, 0x3131u);

    std::vector<ConstructorArgs> want;
    // Carries only the row's floats. Its integer words stay empty, so expected() falls back to
    // those of the row.
    const ConstructorCall own{0,      row.f1, row.f2, row.f3, row.f4,
                              row.f5, row.f6, row.f7, row.f8, row.f9};
    // A row comes in two forms: evenly spaced records that share one set of arguments, built from
    // count and stride, or a list in which each call has its own offset and sources.
    if (row.calls.empty()) {
      for (uint32_t k = 0; k < row.count; ++k) {
        want.push_back(expected(row, row.record + row.stride * k, own, kStackTop - 0x100));
      }
    } else {
      for (const ConstructorCall& c : row.calls) {
        want.push_back(expected(row, row.record + c.offset, c, kStackTop - 0x100));
      }
    }
    // Stops the test on a wrong count, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(g_constructor_runs_calls.size(), want.size()) << std::hex << m.routine;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_TRUE(g_constructor_runs_calls[i] == want[i])
          << std::hex << m.routine << " call " << std::dec << i;
    }
  }
}

TEST_F(ConstructorRunsTest, MemberTablesMatchTheirRecordCounts) {
  // (routine, calls, stride between records, first record)
  struct Case {
    uint32_t routine;
    size_t calls;
    uint32_t stride;
    uint32_t first;
  };
  const Case cases[] = {
      {0x82A16FB8, 69, 96, 0x83C484C0}, {0x82A13A18, 20, 80, 0x83C45720},
      {0x82A13F60, 20, 96, 0x83C45D60}, {0x82A16368, 69, 80, 0x83C4CB80},
      {0x82A18FF0, 39, 96, 0x83C46730}, {0x82A1CF38, 27, 96, 0x83C4FCC0},
      {0x82A1A678, 47, 96, 0x83C4A260}, {0x82A19E18, 47, 80, 0x83C4B820},
      {0x82A1E548, 9, 48, 0x83C4F580},  {0x82A13918, 4, 48, 0x83C45660},
  };
  // Looks the row up by routine address, then accepts either form. In a call list the offsets must
  // be multiples of the stride: with stride 96, call 2 has offset 192.
  for (const Case& c : cases) {
    const auto it = std::find_if(rows::constructor_runs.begin(), rows::constructor_runs.end(),
                                 [&](const auto& m) { return m.routine == c.routine; });
    ASSERT_NE(it, rows::constructor_runs.end()) << std::hex << c.routine;
    const ConstructorRunRow& r = it->row;
    EXPECT_EQ(r.record, c.first);
    if (r.calls.empty()) {
      EXPECT_EQ(r.count, c.calls) << std::hex << c.routine;
      EXPECT_EQ(r.stride, c.stride);
    } else {
      ASSERT_EQ(r.calls.size(), c.calls) << std::hex << c.routine;
      for (size_t k = 0; k < c.calls; ++k) EXPECT_EQ(r.calls[k].offset, c.stride * k);
    }
  }
}

TEST_F(ConstructorRunsTest, SceneTransformSetGetsItsWordsAndKeepsTheRest) {
  // kEnd is kFirst + 96 * 69 = 0x83C49EA0, just past the last record. The 64 bytes on either side
  // serve as guards against a run that starts early or goes on too long.
  constexpr uint32_t kHead = 0x83C48480, kFirst = 0x83C484C0, kEnd = 0x83C49EA0;
  fill_sources();
  for (uint32_t a = kHead; a < kEnd + 64; a += 4) put_u32(a, 0xA5A5A5A5);
  // Called through its guest address, so the real constructor runs here and not the recording one.
  guest::call_indirect(ctx, base, 0x82A16FB8);
  for (uint32_t a = kHead; a < kFirst; a += 4) EXPECT_EQ(u32(a), 0xA5A5A5A5u);
  for (uint32_t k = 0; k < 69; ++k) {
    const auto& rec =
        guest::at<velra::game::location_scenes::TaggedPlacementMatrixRecord>(base, kFirst + 96 * k);
    EXPECT_EQ(rec.tag, 12u) << k;
    EXPECT_EQ(rec.flag, 1u) << k;
    // The constructor leaves this word and word92 alone, so both still hold the fill pattern.
    EXPECT_EQ(rec.array, 0xA5A5A5A5u) << k;
    EXPECT_EQ(rec.word92, 0xA5A5A5A5u) << k;
    // Shows only that the position was written; which float belongs there is the business of the
    // row test above.
    EXPECT_NE(std::bit_cast<uint32_t>(float{rec.position[0]}), 0xA5A5A5A5u) << k;
  }
  for (uint32_t a = kEnd; a < kEnd + 64; a += 4) EXPECT_EQ(u32(a), 0xA5A5A5A5u) << std::hex << a;
}

TEST_F(ConstructorRunsTest, TaggedRecordsGetTheirWordsFromRegistersAndStack) {
  fill_sources();
  // (routine, record, word +80, word +84) with the real constructors.
  struct Case {
    uint32_t routine, record, tag, flag;
  };
  // Several entries look at the last record of a run, where a wrong stride or a stale argument
  // would show. 0x83C46480 is 0x83C45D60 + 96 * 19, the last of 20, and its tag differs from that
  // of the first record in the same run.
  const Case cases[] = {
      {0x82A13F60, 0x83C45D60, 57, 0},          {0x82A13F60, 0x83C46480, 0xFFFFFFFF, 0},
      {0x82A15A48, 0x83C4B490 + 96 * 5, 12, 1}, {0x82A18FF0, 0x83C46730 + 96 * 38, 1, 1},
      {0x82A1CF38, 0x83C4FCC0, 12, 1},          {0x82A1A678, 0x83C4A260 + 96 * 46, 3, 1},
      {0x82A1D750, 0x83C51570, 63, 0},          {0x82A1E998, 0x83C4F740, 35, 1},
  };
  for (const Case& c : cases) {
    // Filled again for each case, since one routine appears twice and its first run has already
    // written the second case's record.
    put_u32(c.record + 80, 0xA5A5A5A5);
    put_u32(c.record + 84, 0xA5A5A5A5);
    put_u32(c.record + 88, 0xA5A5A5A5);
    guest::call_indirect(ctx, base, c.routine);
    const auto& rec =
        guest::at<velra::game::location_scenes::TaggedPlacementMatrixRecord>(base, c.record);
    EXPECT_EQ(rec.tag, c.tag) << std::hex << c.routine << " " << c.record;
    EXPECT_EQ(rec.flag, c.flag) << std::hex << c.routine << " " << c.record;
    EXPECT_EQ(rec.array, 0xA5A5A5A5u);
  }
}

TEST_F(ConstructorRunsTest, CameraShakeRecordFromOneToSix) {
  constexpr uint32_t kRecord = 0x83E04000, kSources = 0x83E04200;
  for (int i = 0; i < 6; ++i) put_f32(kSources + 4 * i, static_cast<float>(i + 1));
  put_f32(0x823E9434, 0.25f);  // K
  for (uint32_t a = kRecord; a < kRecord + 128; a += 4) put_u32(a, 0xC3C3C3C3);
  ConstructorRunRow row{.constructor = sub_82417270,
                        .record = kRecord,
                        .f1 = kSources,
                        .f2 = kSources + 4,
                        .f3 = kSources + 8,
                        .f4 = kSources + 12,
                        .f5 = kSources + 16,
                        .f6 = kSources + 20,
                        .r7 = 8u,
                        .s54 = 3u};
  velra::game::game_globals::constructor_run(ctx, base, row);
  // The record does not store the arguments in their order: it holds f4, f5, K, K, f1, f2, K, K,
  // f6, f3. Distinct sources 1 to 6 make a swapped pair visible.
  const float want[] = {4, 5, 0.25f, 0.25f, 1, 2, 0.25f, 0.25f, 6, 3};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f32(kRecord + 4 * i), want[i]) << i;
  // 3 and 8 equal the row's s54 and r7, so this run alone cannot tell where they come from. The
  // second run, with 77 and 99, shows that the constructor stores them whatever it is passed.
  EXPECT_EQ(u32(kRecord + 40), 3u);
  EXPECT_EQ(u32(kRecord + 44), 8u);
  // The zeroed part ends at +120; the last two words of the 128-byte area keep the fill pattern.
  for (uint32_t off = 48; off < 120; off += 4) EXPECT_EQ(u32(kRecord + off), 0u) << off;
  EXPECT_EQ(u32(kRecord + 120), 0xC3C3C3C3u);
  EXPECT_EQ(u32(kRecord + 124), 0xC3C3C3C3u);

  // The stack words and r7 do not change the record.
  const std::vector<uint8_t> first = bytes(kRecord, 128);
  row.r7 = 99u, row.s54 = 77u;
  velra::game::game_globals::constructor_run(ctx, base, row);
  EXPECT_EQ(bytes(kRecord, 128), first);
}

TEST_F(ConstructorRunsTest, UnitCopiesBuildEqualRecords) {
  fill_sources();
  // (routine, its records, the routine it copies, their records, bytes)
  struct Copy {
    uint32_t routine, at, original, original_at, size;
  };
  const Copy copies[] = {
      {0x82A16140, 0x83C475D0, 0x82A156A0, 0x83C4A110, 144},
      {0x82A1BD88, 0x83C4FB00, 0x82A137F0, 0x83C46610, 144},
      {0x82A1BB30, 0x83C50DB0, 0x82A13598, 0x83C45540, 144},
      {0x82A136C0, 0x83C464F0, 0x82A15570, 0x83C47660, 144},
      {0x82A1BFB0, 0x83C4ED10, 0x82A158C8, 0x83C49EA0, 80},
  };
  // Both routines run on the same filled sources, so equal bytes mean equal arguments in equal
  // order. The comparison with zeros rules out a match between two tables that were not built.
  for (const Copy& c : copies) {
    guest::call_indirect(ctx, base, c.routine);
    guest::call_indirect(ctx, base, c.original);
    EXPECT_EQ(bytes(c.at, c.size), bytes(c.original_at, c.size)) << std::hex << c.routine;
    EXPECT_NE(bytes(c.at, c.size), std::vector<uint8_t>(c.size, 0));
  }
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

TEST_F(ConstructorRunsTest, PresetGroupCopiesOfEveryUnitAreByteEqual) {
  fill_sources();
  // (kind's bytes, then every initialiser of that kind with its table)
  struct Kind {
    uint32_t size;
    std::vector<std::pair<uint32_t, uint32_t>> tables;
  };
  // The order matters to the checks at the end, which use index 4 for the 192-byte set and index 5
  // for the single records.
  const Kind kinds[] = {
      {144,
       {{0x82A15338, 0x83C4B790},
        {0x82A4D168, 0x83C73AB0},
        {0x82A58A40, 0x83C82CE0},
        {0x82A45790, 0x83C67860},
        {0x82A5B458, 0x83C91A40},
        {0x82A5C6C8, 0x83C9A270}}},
      {144,
       {{0x82A15448, 0x83C4C8D0},
        {0x82A458A0, 0x83C67ED0},
        {0x82A58B50, 0x83C82BC0},
        {0x82A46308, 0x83C678F0},
        {0x82A5B568, 0x83C91890},
        {0x82A5C7D8, 0x83C91AD0}}},
      {144,
       {{0x82A15570, 0x83C47660},
        {0x82A4AFB8, 0x83C72B20},
        {0x82A58C78, 0x83C82C50},
        {0x82A459C8, 0x83C65400},
        {0x82A5B690, 0x83C9A0E0},
        {0x82A5C900, 0x83C9A3C0}}},
      {144,
       {{0x82A156A0, 0x83C4A110},
        {0x82A45AF8, 0x83C677D0},
        {0x82A58DA8, 0x83C82AA0},
        {0x82A4B0E8, 0x83C6E270},
        {0x82A5B7C0, 0x83C91EE0},
        {0x82A5CA30, 0x83C8D930}}},
      {192,
       {{0x82A13918, 0x83C45660},
        {0x82A45C20, 0x83C63D20},
        {0x82A58ED0, 0x83C87600},
        {0x82A46688, 0x83C67B80},
        {0x82A5B8E8, 0x83C9A170},
        {0x82A5CB58, 0x83C9AAC0}}},
      // The lone default record and the single records with set E's arguments.
      {48, {{0x82A4C1D0, 0x83C72C50}, {0x82A47BA0, 0x83C677A0}, {0x82A5DDD0, 0x83C9A300}}},
  };
  std::vector<std::vector<uint8_t>> seen;
  for (const Kind& k : kinds) {
    const auto [first, first_at] = k.tables.front();
    // Run by itself first, so that the 16 bytes after its table can be checked before the copies
    // are built. For 0x82A13918 these start at 0x83C45660 + 192 = 0x83C45720, where the set of
    // 0x82A13A18 begins.
    guest::call_indirect(ctx, base, first);
    const std::vector<uint8_t> want = bytes(first_at, k.size);
    EXPECT_NE(want, std::vector<uint8_t>(k.size, 0));
    // The slot after the table stays untouched.
    EXPECT_EQ(bytes(first_at + k.size, 16), std::vector<uint8_t>(16, 0)) << std::hex << first;
    // Includes the first routine again, which must give the same bytes on a second run.
    for (const auto& [routine, at] : k.tables) {
      guest::call_indirect(ctx, base, routine);
      EXPECT_EQ(bytes(at, k.size), want) << std::hex << routine;
    }
    seen.push_back(want);
  }
  // The tables of a group differ; the lone record is set E's first one.
  for (size_t a = 0; a < 5; ++a) {
    for (size_t b = a + 1; b < 5; ++b) EXPECT_NE(seen[a], seen[b]);
  }
  // The set has four records of 48 bytes, and its first 48 bytes must equal the lone record.
  EXPECT_EQ(seen[5], std::vector<uint8_t>(seen[4].begin(), seen[4].begin() + 48));
}

TEST_F(ConstructorRunsTest, HierarchyNodesSitOneLevelBelowTheirParent) {
  fill_sources();
  // Two copies of one layout, each with a 48-byte pose per kind. Kind 3 in the first table is at
  // 0x83C66E90 + 144 = 0x83C66F20.
  constexpr uint32_t kPoseTables[] = {0x83C66E90, 0x83C67610};
  constexpr uint32_t kDescriptorOfKindTwo = 0x82B7FDA8, kDescriptor = 0x82B7FD98;
  // Pose tables first, then the nodes in link order.
  const uint32_t routines[] = {0x82A48708, 0x82A48810, 0x82A490E8, 0x82A49118,
                               0x82A49148, 0x82A49178, 0x82A491A8, 0x82A49230,
                               0x82A492B8, 0x82A49340, 0x82A493C8};
  for (uint32_t r : routines) guest::call_indirect(ctx, base, r);
  const uint32_t nodes[] = {0x83C67710, 0x83C65C10, 0x83C6C2D0, 0x83C6C360, 0x83C67980, 0x83C67A10,
                            0x83C652B0, 0x83C65340, 0x83C6CF80, 0x83C66F50, 0x83C6BED0, 0x83C6BF60,
                            0x83C657B0, 0x83C65840, 0x83C658D0, 0x83C65960};
  std::set<uint32_t> numbers;
  for (uint32_t n : nodes) {
    const uint32_t level = u32(n + 36), kind = u32(n + 40), parent = u32(n + 136);
    numbers.insert(u32(n + 32));
    if (parent == 0) {
      EXPECT_EQ(level, 0u) << std::hex << n;
      EXPECT_TRUE(kind == 3 || kind == 2) << std::hex << n;
    } else {
      // The parent must be one of the nodes built above, since its level and kind are read below
      // to judge the child.
      EXPECT_NE(std::find(std::begin(nodes), std::end(nodes), parent), std::end(nodes));
      EXPECT_EQ(level, u32(parent + 36) + 1) << std::hex << n;
      // Below a root of kind 3 the kinds run 3, 1, 0 and then stay 0, while the levels run 0, 1,
      // 2. Below a root of kind 2 the first child already has kind 0.
      EXPECT_EQ(kind, u32(parent + 40) == 3 ? 1u : 0u) << std::hex << n;
    }
    EXPECT_EQ(u32(n + 44), kind == 2 ? kDescriptorOfKindTwo : kDescriptor) << std::hex << n;
    const uint32_t pose = u32(n + 48);
    // Either table will do, as long as the entry is the one for the node's own kind.
    EXPECT_TRUE(pose == kPoseTables[0] + 48 * kind || pose == kPoseTables[1] + 48 * kind)
        << std::hex << n;
    // The pose it names is built: position w is the fill value.
    EXPECT_EQ(u32(pose + 12), 0x80000000u) << std::hex << n;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) EXPECT_EQ(f32(n + 64 + 16 * r + 4 * c), r == c ? 1.0f : 0.0f);
    }
  }
  // Sixteen different numbers with 14 as the lowest and 29 as the highest leave no gap, so each
  // number in that range is used exactly once.
  EXPECT_EQ(numbers.size(), 16u);
  EXPECT_EQ(*numbers.begin(), 14u);
  EXPECT_EQ(*numbers.rbegin(), 29u);
}

}  // namespace
}  // namespace velra::test
