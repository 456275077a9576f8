// The kana conversion session: open, pump, composition reads, conversion
// state, commit and the indicators, over the offline console's engine (which
// refuses every operation) and the session's request queue.
#include <string>

#include "online/lobby_screens/text_entry.h"
#include "online/lobby_screens/wide_text.h"
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kSession = on::kKanaSession;
constexpr uint32_t kOut = 0x83E70000;
constexpr uint32_t kString = 0x83E70100;
// Dictionary entries are 12 bytes long. Word 0 is what the search compares, and the word at offset
// 8 receives the data address.
constexpr uint32_t kDictionaries = 0x83E70200;
constexpr uint32_t kSave = 0x83E72000;

// The fixture starts from a closed session, so a test that needs a working one calls make_ready()
// first. Requests are put in the queue by hand, because the offline engine never leaves one
// pending.
class KanaSessionTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    // Start-up state: an empty list around a heap sentinel, closed.
    sentinel = allocate(36);
    put_u32(sentinel, sentinel);
    put_u32(sentinel + 4, sentinel);
    s().sentinel = sentinel;
    // A capacity of 7 marks a string whose characters are stored inside the record; a larger one
    // means that offset 4 holds a pointer.
    s().committed.capacity = 7;
    // State 3 stands for no conversion, and it is also what a session that is not ready reports.
    s().state = 3;
    s().open_mode = 1;
    s().phase = 4;
  }
  on::KanaSession& s() { return guest::at<on::KanaSession>(base, kSession); }
  uint32_t allocate(uint32_t size) {
    // Working on a copy of the registers lets a test allocate a node without losing arguments it
    // has already placed in the context.
    PPCContext c = ctx;
    c.r3 = size;
    sub_829A5078(c, base);
    return guest::r32(c.r3);
  }
  // The previous node is read before any link changes. Passing the sentinel as the position
  // appends at the end, since the ring closes there.
  void link_before(uint32_t node, uint32_t at) {
    const uint32_t previous = u32(at + 4);
    put_u32(node, at);
    put_u32(node + 4, previous);
    put_u32(previous, node);
    put_u32(at + 4, node);
    s().pending_count = s().pending_count + 1;
  }
  // A node with the given completion status at the end of the list.
  uint32_t pending(uint32_t status) {
    const uint32_t node = allocate(36);
    put_u32(node + 8, status);
    link_before(node, sentinel);
    return node;
  }
  std::vector<uint32_t> statuses() {
    std::vector<uint32_t> out;
    // The limit of 16 nodes ends the walk if a broken link never leads back to the sentinel, so a
    // damaged ring fails the comparison instead of hanging the test.
    for (uint32_t n = u32(sentinel); n != sentinel && out.size() < 16; n = u32(n))
      out.push_back(u32(n + 8));
    return out;
  }
  void make_ready() {
    s().ready = 1;
    s().open_mode = 0;
    s().state = 0;
    s().phase = 0;
    s().mode_flags = on::kKanaModeFlags;
    s().input_style = 2;
  }
  std::u16string wide(uint32_t string) {
    const auto& w = guest::at<on::WideTextString>(base, string);
    // The capacity decides where the characters are: above 7 the word at offset 4 is their
    // address, otherwise they begin at offset 4 itself.
    const uint32_t data = w.capacity > 7 ? u32(string + 4) : string + 4;
    return guest::read_wstring(base, data, 512);
  }

  uint32_t sentinel = 0;
};

TEST_F(KanaSessionTest, OpenInAnyModeButKanaIsRefusedAndStaysClosed) {
  EXPECT_EQ(run(sub_82556D68, kSession, 1), 87u);
  EXPECT_EQ(s().state, 3u);
  EXPECT_EQ(s().open_mode, 1u);
  EXPECT_EQ(s().ready, 0);
}

TEST_F(KanaSessionTest, OpenFindsTheUserDictionaryThenReturnsTheEngineRefusal) {
  put_u32(0x82E95C64, kSave);
  put_u32(0x821E391C, 3);  // three dictionaries
  put_u32(0x821E391C + 4, kDictionaries);
  // The first entry holds 5 and is passed over. The second and third both hold 0, so the test can
  // tell "the first match" from "each match".
  put_u32(kDictionaries, 5);
  put_u32(kDictionaries + 12, 0);
  put_u32(kDictionaries + 24, 0);
  EXPECT_EQ(run(sub_82556D68, kSession, 0), 0x80004005u) << "the offline engine does not open";
  EXPECT_EQ(u32(kDictionaries + 8), 0u);
  EXPECT_EQ(u32(kDictionaries + 12 + 8), kSave + 8116) << "the first entry with word 0";
  EXPECT_EQ(u32(kDictionaries + 24 + 8), 0u) << "and only that one";
  // The dictionary search runs before the engine is opened, so its results remain after the
  // refusal while the session itself stays closed.
  EXPECT_EQ(s().learning, 1);
  EXPECT_EQ(s().phase, 0u);
  EXPECT_EQ(s().ready, 0);
  EXPECT_EQ(s().open_mode, 1u);
  EXPECT_EQ(s().state, 3u);
  EXPECT_EQ(run(sub_825578A8, kSession, kOut), 1058u) << "later reads answer not ready";

  put_u32(0x821E391C, 0);  // no dictionaries: none is looked at
  // The address found by the first open is wiped, so a search that ignored the count of zero would
  // be seen writing it again.
  put_u32(kDictionaries + 12 + 8, 0);
  run(sub_82556D68, kSession, 0);
  EXPECT_EQ(s().learning, 0);
  EXPECT_EQ(u32(kDictionaries + 12 + 8), 0u);
}

TEST_F(KanaSessionTest, NotReadySessionShowsNoConversion) {
  s().state = 1;  // a stale state counts for nothing while not ready
  // The 77 proves that the read stores a zero and does not just leave the output untouched.
  put_u32(kOut, 77);
  run(sub_82558450, kOut);
  EXPECT_EQ(u32(kOut), 0u);
  run(sub_825584C0, kOut);
  EXPECT_EQ(u32(kOut), 3u);
  EXPECT_EQ(run(sub_825578A8, kSession, kOut), 1058u);

  make_ready();
  s().state = 2;
  run(sub_82558450, kOut);
  EXPECT_EQ(u32(kOut), 2u);
}

TEST_F(KanaSessionTest, IndicatorByPhaseModeFlagsAndInputStyle) {
  struct Case {
    uint32_t phase, flags, style, value;
  };
  // At phase 0 and style 2 the flags 0x12 and 0x22 give 0 and 1, and style 1 raises these to 4 and
  // 5. A non-zero phase, or flags without the kana bits, gives 3. Combinations outside these, such
  // as style 3 or 0x32, give 6.
  const Case cases[] = {
      {0, 0x10000012, 2, 0}, {0, 0x10000022, 2, 1}, {0, 0x10000012, 1, 4},
      {0, 0x10000022, 1, 5}, {1, 0x10000012, 2, 3}, {0, 2, 2, 3},
      {0, 0x10000002, 1, 3}, {0, 0x10000012, 3, 6}, {0, 0x10000032, 2, 6},
  };
  for (const Case& c : cases) {
    make_ready();
    s().phase = c.phase;
    s().mode_flags = c.flags;
    s().input_style = c.style;
    run(sub_825584C0, kOut);
    EXPECT_EQ(u32(kOut), c.value) << std::hex << c.flags << " " << c.style;
  }
}

TEST_F(KanaSessionTest, SettingTheStateMarksBusyOnlyOnAChange) {
  struct Case {
    bool ready;
    uint32_t from, to;
    uint8_t busy;
    uint32_t state;
  };
  // In the last row the stored state is already 0, yet setting 0 counts as a change, because a
  // session that is not ready is compared as state 3.
  const Case cases[] = {
      {true, 0, 1, 1, 1},
      {true, 0, 0, 0, 0},
      {true, 2, 3, 0, 2},   // 3 and above: ignored
      {false, 0, 0, 1, 0},  // not ready counts as state 3
  };
  for (const Case& c : cases) {
    make_ready();
    s().ready = c.ready;
    s().state = c.from;
    s().busy = 0;
    // The 5 is a marker: a target below 3 clears the phase even if the state stays the same, while
    // an ignored target leaves it.
    s().phase = 5;
    ctx.r4 = c.to;
    ctx.r3 = kSession;
    sub_825575B0(ctx, base);
    EXPECT_EQ(s().busy, c.busy) << c.from << "->" << c.to;
    EXPECT_EQ(s().state, c.state);
    EXPECT_EQ(s().phase, c.to >= 3 ? 5u : 0u);
  }
}

TEST_F(KanaSessionTest, PumpFreesFinishedRequestsAndReportsPendingOnes) {
  // The pending request stands between two completed ones, so the pump has to unlink at both ends
  // and go on past a node it keeps. A failed status counts as completed, just like 0.
  pending(0);
  pending(997);
  pending(0x80004005);
  s().phase = 1;
  EXPECT_EQ(run(sub_82556F50, kSession), 1u);
  EXPECT_EQ(statuses(), std::vector<uint32_t>{997});
  EXPECT_EQ(s().pending_count, 1u);
  EXPECT_EQ(s().busy, 1);
  EXPECT_EQ(s().phase, 0u) << "the offline engine reports no segments";

  put_u32(u32(sentinel) + 8, 0);
  EXPECT_EQ(run(sub_82556F50, kSession), 0u);
  EXPECT_TRUE(statuses().empty());
  EXPECT_EQ(s().busy, 0);
  EXPECT_EQ(s().phase, 0u);
}

TEST_F(KanaSessionTest, CompositionClausesAreJoinedInOrderInsideTheClauseArea) {
  constexpr uint32_t kComposition = 0x83E71000;
  // The clause count is at offset 4 and the characters start at offset 16, each clause ended by a
  // zero. Only as many clauses as the count says are joined.
  const auto place = [&](uint32_t count, std::u16string_view area) {
    put_u32(kComposition + 4, count);
    for (size_t i = 0; i < area.size(); ++i)
      put_u16(kComposition + 16 + 2 * static_cast<uint32_t>(i), area[i]);
    // Resetting the capacity turns the string back into an in-place one, so the clear does not
    // depend on storage used by the call before.
    guest::at<on::WideTextString>(base, kString).capacity = 7;
    on::wide_text_clear(base, kString);
    on::append_composition_clauses(ctx, base, kString, kComposition);
    return wide(kString);
  };
  // Three of the four clauses are taken: 2 + 6 + 2 = 10 characters. That is more than the 7 that
  // fit in place, so the append also has to grow the string.
  EXPECT_EQ(place(3, std::u16string(u"ab\0cdefgh\0ij\0kl\0", 17)), u"abcdefghij");
  EXPECT_EQ(guest::at<on::WideTextString>(base, kString).length, 10u);
  EXPECT_EQ(place(1, std::u16string(u"ab\0cd\0", 6)), u"ab");
  // A count and clauses that run past the 128 characters stop at its end.
  EXPECT_EQ(place(0xFFFFFFFF, std::u16string(200, u'x')), std::u16string(128, u'x'));
}

TEST_F(KanaSessionTest, CompositionAsOneStringIsEmptyWhenTheReadFails) {
  guest::at<on::WideTextString>(base, kString).capacity = 7;
  // The string starts as "ab" with length 2, so an untouched output would be noticed. Failure has
  // to reset both the characters and the length.
  put_u32(kString + 20, 2);
  put_bytes(kString + 4, {0, 'a', 0, 'b', 0, 0});
  EXPECT_EQ(run(sub_825573C0, kSession, kString), 1058u) << "not ready";
  EXPECT_EQ(wide(kString), u"");
  EXPECT_EQ(guest::at<on::WideTextString>(base, kString).length, 0u);
  make_ready();
  EXPECT_EQ(run(sub_825573C0, kSession, kString), 0x80004005u) << "the engine's refusal";
}

TEST_F(KanaSessionTest, RefusedCommitLeavesNoPendingRecord) {
  make_ready();
  // The session is converting when the commit is refused, and it has to remain so: the state and
  // the committed mark change only for a request that was accepted.
  s().state = 1;
  const uint32_t older = pending(997);
  EXPECT_EQ(run(sub_82557CD8, kSession), 0x80004005u) << "the offline engine refuses";
  EXPECT_EQ(s().pending_count, 1u) << "the refused request is dropped";
  EXPECT_EQ(u32(sentinel), older) << "the older, still pending one stays";
  // Checking the back link as well shows that the dropped node was unlinked in both directions.
  EXPECT_EQ(u32(sentinel + 4), older);
  EXPECT_EQ(s().state, 1u);
  EXPECT_EQ(s().committed_available, 0);
}

}  // namespace
}  // namespace velra::test
