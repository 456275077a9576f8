// The kana conversion session: open, pump, composition reads, conversion
// state, commit and the indicators, over a stand-in engine and pending list.
#include <string>

#include "online/lobby_screens/text_entry.h"
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kSession = on::kKanaSession;
constexpr uint32_t kOut = 0x83E70000;
constexpr uint32_t kString = 0x83E70100;
constexpr uint32_t kDictionaries = 0x83E70200;
constexpr uint32_t kSave = 0x83E72000;
constexpr uint32_t kEngineOpen = 0x82995910;
constexpr uint32_t kEngineLimit = 0x82995CB8;
constexpr uint32_t kEngineCommand = 0x82995B40;
constexpr uint32_t kEngineRead = 0x82995D30;
constexpr uint32_t kEngineLearn = 0x82996058;
constexpr uint32_t kListAppend = 0x82558ED8;
constexpr uint32_t kListDrop = 0x82558978;

class KanaSessionTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    // Start-up state: an empty list around a heap sentinel, closed.
    sentinel = allocate(36);
    put_u32(sentinel, sentinel);
    put_u32(sentinel + 4, sentinel);
    s().sentinel = sentinel;
    s().committed.capacity = 7;
    s().state = 3;
    s().open_mode = 1;
    s().phase = 4;
    // The list's append and drop as the library does them: a copy of the
    // record in a new node before the position's node; the last node out.
    answers[kListAppend] = [this](PPCContext& c, uint8_t* b) {
      const uint32_t at = guest::load_u32(b, guest::r32(c.r4) + 4);
      const uint32_t record = guest::r32(c.r5);
      const uint32_t node = allocate(36);
      guest::copy_guest(b, node + 8, record, 28);
      link_before(node, at);
      appended.push_back(node);
    };
    answers[kListDrop] = [this](PPCContext&, uint8_t*) {
      const uint32_t last = u32(sentinel + 4);
      unlink(last);
    };
  }
  on::KanaSession& s() { return guest::at<on::KanaSession>(base, kSession); }
  uint32_t allocate(uint32_t size) {
    PPCContext c = ctx;
    c.r3 = size;
    sub_829A5078(c, base);
    return guest::r32(c.r3);
  }
  void link_before(uint32_t node, uint32_t at) {
    const uint32_t previous = u32(at + 4);
    put_u32(node, at);
    put_u32(node + 4, previous);
    put_u32(previous, node);
    put_u32(at + 4, node);
    s().pending_count = s().pending_count + 1;
  }
  void unlink(uint32_t node) {
    put_u32(u32(node + 4), u32(node));
    put_u32(u32(node) + 4, u32(node + 4));
    s().pending_count = s().pending_count - 1;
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
  // The engine's read: the clauses in the clause area, caret 2.
  void composition(std::vector<std::u16string> clauses, uint32_t result = 0) {
    answers[kEngineRead] = [clauses, result](PPCContext& c, uint8_t* b) {
      guest::store_u32(b, guest::r32(c.r4), static_cast<uint32_t>(clauses.size()));
      guest::store_u32(b, guest::r32(c.r5), 2);
      uint32_t at = guest::r32(c.r7);
      for (const auto& clause : clauses) {
        for (char16_t ch : clause) guest::store_u16(b, (at += 2) - 2, ch);
        guest::store_u16(b, (at += 2) - 2, 0);
      }
      c.r3 = result;
    };
  }
  std::u16string wide(uint32_t string) {
    const auto& w = guest::at<on::WideTextString>(base, string);
    const uint32_t data = w.capacity > 7 ? u32(string + 4) : string + 4;
    return guest::read_wstring(base, data, 512);
  }

  uint32_t sentinel = 0;
  std::vector<uint32_t> appended;
};

TEST_F(KanaSessionTest, OpenInAnyModeButKanaIsRefusedAndStaysClosed) {
  EXPECT_EQ(run(sub_82556D68, kSession, 1), 87u);
  EXPECT_EQ(s().state, 3u);
  EXPECT_EQ(s().open_mode, 1u);
  EXPECT_EQ(s().ready, 0);
  EXPECT_EQ(count(0x82556EE8), 1u) << "closed first";
  EXPECT_EQ(count(kEngineOpen), 0u);
}

TEST_F(KanaSessionTest, OpenFindsTheUserDictionaryAndOpensTheEngine) {
  put_u32(0x82E95C64, kSave);
  put_u32(0x821E391C, 3);  // three dictionaries
  put_u32(0x821E391C + 4, kDictionaries);
  put_u32(0x821E391C + 32, 0xABCD);
  put_u32(kDictionaries, 5);
  put_u32(kDictionaries + 12, 0);
  put_u32(kDictionaries + 24, 0);
  s().learning = 0;
  std::vector<uint32_t> block;
  answers[kEngineOpen] = [this, &block](PPCContext& c, uint8_t*) {
    EXPECT_EQ(guest::r32(c.r3), 0x82997E60u);
    block = {u32(guest::r32(c.r4)), u32(guest::r32(c.r4) + 32)};
    c.r3 = 0;
  };
  answer(kEngineLimit, 0);
  EXPECT_EQ(run(sub_82556D68, kSession, 0), 0u);
  EXPECT_EQ(u32(kDictionaries + 12 + 8), kSave + 8116) << "the first entry with word 0";
  EXPECT_EQ(u32(kDictionaries + 24 + 8), 0u) << "and only that one";
  EXPECT_EQ(s().learning, 1);
  EXPECT_EQ(block, (std::vector<uint32_t>{3, 0xABCD}));
  EXPECT_EQ(r4_of(kEngineLimit).size(), 1u);
  EXPECT_EQ(arg_r3.back(), 64u);
  EXPECT_EQ(s().limit, 64u);
  EXPECT_EQ(s().open_mode, 0u);
  EXPECT_EQ(s().state, 0u);
  EXPECT_EQ(s().phase, 0u);
  EXPECT_EQ(s().ready, 1);
  EXPECT_EQ(s().input_style, 2u);
  EXPECT_EQ(s().mode_flags, 0x10000012u);
}

TEST_F(KanaSessionTest, FailingEngineOpenIsReturnedAndLeavesTheSessionNotReady) {
  answer(kEngineOpen, 0x80004005);
  EXPECT_EQ(run(sub_82556D68, kSession, 0), 0x80004005u);
  EXPECT_EQ(s().ready, 0);
  EXPECT_EQ(s().open_mode, 1u);
  EXPECT_EQ(count(kEngineLimit), 0u);
  EXPECT_EQ(run(sub_825578A8, kSession, kOut), 1058u);
}

TEST_F(KanaSessionTest, NotReadySessionShowsNoConversion) {
  s().state = 1;  // a stale state counts for nothing while not ready
  put_u32(kOut, 77);
  run(sub_82558450, kOut);
  EXPECT_EQ(u32(kOut), 0u);
  run(sub_825584C0, kOut);
  EXPECT_EQ(u32(kOut), 3u);
  EXPECT_EQ(run(sub_825578A8, kSession, kOut), 1058u);
  EXPECT_EQ(count(kEngineRead), 0u);

  make_ready();
  s().state = 2;
  run(sub_82558450, kOut);
  EXPECT_EQ(u32(kOut), 2u);
}

TEST_F(KanaSessionTest, IndicatorByPhaseModeFlagsAndInputStyle) {
  struct Case {
    uint32_t phase, flags, style, value;
  };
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
  pending(0);
  pending(997);
  pending(0x80004005);
  s().phase = 1;
  answer(0x82557548, 4);  // a composition is still under way
  EXPECT_EQ(run(sub_82556F50, kSession), 1u);
  EXPECT_EQ(statuses(), std::vector<uint32_t>{997});
  EXPECT_EQ(s().pending_count, 1u);
  EXPECT_EQ(s().busy, 1);
  EXPECT_EQ(s().phase, 1u);

  put_u32(u32(sentinel) + 8, 0);
  answer(0x82557548, 0);
  EXPECT_EQ(run(sub_82556F50, kSession), 0u);
  EXPECT_TRUE(statuses().empty());
  EXPECT_EQ(s().busy, 0);
  EXPECT_EQ(s().phase, 0u);
}

TEST_F(KanaSessionTest, CompositionAsOneStringJoinsTheClausesInOrder) {
  make_ready();
  composition({u"ab", u"cdefgh", u"ij"});
  EXPECT_EQ(run(sub_825573C0, kSession, kString), 0u);
  EXPECT_EQ(wide(kString), u"abcdefghij");
  EXPECT_EQ(guest::at<on::WideTextString>(base, kString).length, 10u);

  composition({u"zz"}, 0x80004005);
  EXPECT_EQ(run(sub_825573C0, kSession, kString), 0x80004005u);
  EXPECT_EQ(wide(kString), u"") << "cleared before the read";
}

TEST_F(KanaSessionTest, CompositionClausesAreReadOnlyInsideTheClauseArea) {
  make_ready();
  answers[kEngineRead] = [](PPCContext& c, uint8_t* b) {
    guest::store_u32(b, guest::r32(c.r4), 0xFFFFFFFF);
    for (uint32_t i = 0; i < 200; ++i) guest::store_u16(b, guest::r32(c.r7) + 2 * i, 'x');
    c.r3 = 0;
  };
  EXPECT_EQ(run(sub_825573C0, kSession, kString), 0u);
  EXPECT_EQ(guest::at<on::WideTextString>(base, kString).length, 128u);
}

TEST_F(KanaSessionTest, RefusedCommitLeavesNoPendingRecord) {
  make_ready();
  s().state = 1;
  answer(kEngineCommand, 170);
  EXPECT_EQ(run(sub_82557CD8, kSession), 170u);
  EXPECT_EQ(s().pending_count, 0u);
  EXPECT_EQ(count(kListDrop), 1u);
  EXPECT_EQ(s().state, 1u);
  EXPECT_EQ(s().committed_available, 0);
}

TEST_F(KanaSessionTest, AcceptedCommitTakesTheCompositionIntoTheCommittedText) {
  make_ready();
  s().state = 2;
  s().mode_flags = 0x10000022;
  std::vector<uint64_t> command;
  answers[kEngineCommand] = [&command](PPCContext& c, uint8_t* b) {
    command = {c.r3, c.r4, c.r5, c.r6};
    guest::store_u32(b, guest::r32(c.r6), 997);
    c.r3 = 996;
  };
  composition({u"\u6F22", u"\u5B57"});
  EXPECT_EQ(run(sub_82557CD8, kSession), 996u);
  ASSERT_EQ(appended.size(), 1u);
  EXPECT_EQ(command, (std::vector<uint64_t>{0, 14, 0x10000022, appended[0] + 8}));
  EXPECT_EQ(statuses(), std::vector<uint32_t>{997}) << "the request stays pending";
  EXPECT_EQ(s().state, 0u);
  EXPECT_EQ(s().busy, 1) << "state 2 to 0";
  EXPECT_EQ(s().committed_available, 1);
  EXPECT_EQ(wide(kSession + 12), u"\u6F22\u5B57");
  EXPECT_EQ(count(kEngineLearn), 0u);
}

TEST_F(KanaSessionTest, CommitWithTheLearningDictionaryAnswersItsRequest) {
  make_ready();
  s().learning = 1;
  answer(kEngineCommand, 996);
  composition({u"x"}, 0x80004005);  // the read fails: the committed text stays empty
  put_u32(kSession + 20, 0);
  uint32_t learned = 0;
  answers[kEngineLearn] = [&learned](PPCContext& c, uint8_t*) {
    learned = guest::r32(c.r3);
    c.r3 = 1627;
  };
  EXPECT_EQ(run(sub_82557CD8, kSession), 1627u);
  ASSERT_EQ(appended.size(), 2u);
  EXPECT_EQ(learned, appended[1] + 8);
  EXPECT_EQ(count(kListDrop), 1u) << "the refused dictionary request goes again";
  EXPECT_EQ(s().pending_count, 1u);
  EXPECT_EQ(s().committed_available, 1);
  EXPECT_EQ(wide(kSession + 12), u"");
}

}  // namespace
}  // namespace velra::test
