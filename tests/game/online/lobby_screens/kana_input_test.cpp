// The kana input method in front of the text-entry field: keystroke offer,
// key mapping, commit query, binding tables, the conversion actions over the
// request queue and the toggles, over the offline console's engine (which
// refuses every request).
#include <string>

#include "online/lobby_screens/kana_input.h"
#include "online/lobby_screens/wide_text.h"
#include "online_screen_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kSession = on::kKanaSession;
// The scratch records sit 0x100 bytes apart in guest memory, so the key, the output string and the
// tables cannot overlap as long as each stays below that size.
constexpr uint32_t kKey = 0x83E70000;
constexpr uint32_t kOut = 0x83E70100;
constexpr uint32_t kModes = 0x83E70200;  // the field's two mode descriptors
constexpr uint32_t kTables = 0x83E70300;
constexpr uint32_t kTable = 0x83E70400;
constexpr uint32_t kEntries = 0x83E70500;
constexpr uint32_t kAction = 0x82A795C0;  // test routine in the code range
// The actions over the request queue hand this engine refusal back to their caller, so it is the
// expected result of a conversion here.
constexpr uint32_t kRefused = 0x80004005;

// The fixture builds a session that is already composing, and a test then changes just the fields
// its case depends on. The queue must exist first, because key offers and commit queries walk it.
class KanaInputTest : public OnlineScreenFixture {
 protected:
  void SetUp() override {
    OnlineScreenFixture::SetUp();
    ctx.r3 = 36;
    sub_829A5078(ctx, base);
    sentinel = guest::r32(ctx.r3);
    // Word 0 of a node links forward and word 4 links back. A sentinel that points to itself both
    // ways is the empty ring, so adding the first request needs no special case.
    put_u32(sentinel, sentinel);
    put_u32(sentinel + 4, sentinel);
    s().sentinel = sentinel;
    // The committed text lives at offset 12 of the session and has to be a well-formed empty
    // string before a test assigns to it or a query moves it out.
    on::wide_text_make_empty(base, kSession + 12);
    // Open for kana, composing, state 0, layout 2.
    s().open_mode = 0;
    s().ready = 1;
    s().state = 0;
    s().phase = 0;
    s().mode_flags = on::kKanaModeFlags;
    s().input_style = 2;
    s().limit = 64;
    // Mode 0's descriptor: tables of elements 0 and 3 (the shared one).
    guest::at<on::TextEntryField>(base, on::kChatField).kana_modes = kModes;
    // A mode descriptor is the address of a pointer array followed by its element count. With four
    // elements, index 3 exists and the shared table is looked up.
    put_u32(kModes, kTables);
    put_u32(kModes + 4, 4);
    put_u32(kTables, kTable);
    // Element 3 lies at 4 * 3 = 12 bytes. Zero there means no shared table, so keys are matched
    // against the state-0 table alone.
    put_u32(kTables + 12, 0);
  }
  on::KanaSession& s() { return guest::at<on::KanaSession>(base, kSession); }
  // The flag bits used here are 0x01 for key down, 0x02 for key up and 0x08 for shift held, so
  // 0x09 is a key pressed with shift. Byte 6 of the record is not written.
  void put_key(uint16_t vkey, uint16_t character, uint16_t flags, uint8_t code = 0) {
    put_u16(kKey, vkey);
    put_u16(kKey + 2, character);
    put_u16(kKey + 4, flags);
    put_u8(kKey + 7, code);
  }
  // Binding entries of the state-0 table.
  void bind(std::initializer_list<on::KanaBinding> entries) {
    put_u32(kTable, kEntries);
    // The second word of a table is its size in bytes, not its entry count: two bindings give 32.
    put_u32(kTable + 4, 16 * static_cast<uint32_t>(entries.size()));
    uint32_t at = kEntries;
    for (const on::KanaBinding& e : entries) {
      guest::at<on::KanaBinding>(base, at) = e;
      at += 16;
    }
  }
  // A request at the end of the queue with the given status.
  uint32_t queue(uint32_t status) {
    ctx.r3 = 36;
    sub_829A5078(ctx, base);
    const uint32_t node = guest::r32(ctx.r3);
    put_u32(node + 8, status);
    // The old last node must be read before the sentinel's back link is overwritten. In an empty
    // queue it is the sentinel itself, and the same four writes then make the new node both first
    // and last.
    const uint32_t last = u32(sentinel + 4);
    put_u32(node, sentinel);
    put_u32(node + 4, last);
    put_u32(last, node);
    put_u32(sentinel + 4, node);
    // The session keeps its own count beside the ring, so the two must be changed together or the
    // drained count would no longer match the links.
    s().pending_count = s().pending_count + 1;
    return node;
  }
  // The result is 1 when the input method takes the key and 0 when the key is left to the text
  // field.
  uint32_t offer() { return run(sub_82557050, kSession, kKey); }

  uint32_t sentinel = 0;
};

TEST_F(KanaInputTest, CommitQueryWaitsForPendingRequestsAndKeepsTheText) {
  on::wide_text_make_empty(base, kOut);
  on::wide_text_assign_units(ctx, base, kSession + 12, u"kana");
  s().committed_available = 1;
  // A finished request (status 0) goes ahead of a pending one (997), which shows that the query
  // drains what it can even when it then has to answer "not yet".
  queue(0);
  const uint32_t pending = queue(997);
  EXPECT_EQ(run(sub_82557450, kSession, kOut), 21u) << "a request is still pending";
  EXPECT_EQ(s().pending_count, 1u) << "the finished one before it is drained";
  EXPECT_EQ(u32(sentinel), pending);
  EXPECT_EQ(on::wide_text_units(base, kSession + 12), u"kana") << "the committed text stays";
  EXPECT_EQ(s().committed_available, 1);
  EXPECT_EQ(guest::at<on::WideTextString>(base, kOut).length, 0u);

  // Finishing the request in place is enough, because the query drains the queue itself before it
  // looks at the text. The text is then moved, not copied: the session's string ends up empty.
  put_u32(pending + 8, 0);
  EXPECT_EQ(run(sub_82557450, kSession, kOut), 0u);
  EXPECT_EQ(on::wide_text_units(base, kOut), u"kana");
  EXPECT_EQ(on::wide_text_units(base, kSession + 12), u"");
  EXPECT_EQ(s().committed_available, 0);
  EXPECT_EQ(s().pending_count, 0u);
  EXPECT_EQ(run(sub_82557450, kSession, kOut), 21u) << "nothing committed";
}

TEST_F(KanaInputTest, OnlyTheCompositionKeyPressedDownStartsComposing) {
  struct Case {
    uint32_t open_mode;
    uint16_t vkey, flags;
    uint32_t taken;
  };
  // Key 0x19 needs the down bit, while 0xC0 also needs 0x20 in the flags: 0x01 is refused and 0x21
  // is taken. Open mode 1 refuses even the right key, and the letter 0x41 never starts composing.
  const Case cases[] = {
      {0, 0x19, 0x01, 1}, {0, 0x19, 0x02, 0}, {0, 0xC0, 0x01, 0},
      {0, 0xC0, 0x21, 1}, {1, 0x19, 0x01, 0}, {0, 0x41, 0x01, 0},
  };
  for (const Case& c : cases) {
    // A taken key sets this flag, and a composing session takes ordinary keys as well, so it has
    // to be cleared before each row.
    s().ready = 0;
    s().open_mode = c.open_mode;
    put_key(c.vkey, 0, c.flags);
    EXPECT_EQ(offer(), c.taken) << std::hex << c.vkey << " " << c.flags;
    EXPECT_EQ(s().ready, c.taken);
  }
  // The last row left the session open and not composing, so the key that succeeded in the first
  // row can fail here only because of the busy flag.
  s().busy = 1;
  put_key(0x19, 0, 0x01);
  EXPECT_EQ(offer(), 0u) << "busy: no key is taken";
}

TEST_F(KanaInputTest, ComposingTakesEveryKeyAndDropsTheRefusedRequest) {
  // With an older pending request in front, the head of the ring shows that the drop removed the
  // newly added node and not simply the first one.
  const uint32_t older = queue(997);
  put_key(0x41, u'a', 0x01);
  EXPECT_EQ(offer(), 1u);
  EXPECT_EQ(s().pending_count, 1u) << "the refused request is dropped, the older one stays";
  EXPECT_EQ(u32(sentinel), older);
  put_key(0x41, u'a', 0x02);
  EXPECT_EQ(offer(), 1u) << "a key-up too";
  put_key(0x10, 0, 0x01);
  EXPECT_EQ(offer(), 1u) << "a key without character";
  EXPECT_EQ(s().pending_count, 1u);

  // A bound action gets the session and the entry; the convert action without
  // segments marks the composition committed and leaves the key to the field.
  std::vector<uint64_t> seen;
  // The fake records its second argument, the address of the matched entry. Its result of 0 does
  // not become the result of the offer, which still reports the key as taken.
  fake(kAction, [&](PPCContext& c, uint8_t*) {
    seen.push_back(c.r4);
    c.r3 = 0;
  });
  // Both bindings ask for a plain key down. The second leads to the real convert action, the one
  // case here where a matched binding still returns the key to the field.
  bind({{0x0D, 0x01, 0, 0, 0, kAction}, {0x20, 0x01, 0, 0, 0, 0x82556108}});
  put_key(0x0D, 0, 0x01);
  EXPECT_EQ(offer(), 1u) << "any other action counts as taken";
  EXPECT_EQ(seen, std::vector<uint64_t>{kEntries});
  put_key(0x20, u' ', 0x01);
  EXPECT_EQ(offer(), 0u);
  EXPECT_EQ(s().committed_available, 1);
  EXPECT_EQ(s().pending_count, 1u) << "no request without segments";
}

TEST_F(KanaInputTest, BindingTablesSharedFirstThenTheState) {
  constexpr uint32_t kList = 0x83E70600, kDescriptor = 0x83E70700, kArray = 0x83E70800;
  put_u32(kDescriptor, kArray);
  struct Case {
    uint32_t elements, state;
    std::vector<uint32_t> tables;
  };
  // Elements: 0xA0, 0xA1, 0 (no table), 0xA3.
  put_u32(kArray, 0xA0);
  put_u32(kArray + 4, 0xA1);
  put_u32(kArray + 8, 0);
  put_u32(kArray + 12, 0xA3);
  const Case cases[] = {
      {4, 1, {0xA3, 0xA1}}, {4, 0, {0xA3, 0xA0}}, {4, 2, {0xA3}},
      {4, 9, {0xA3, 0xA3}}, {3, 1, {0xA1}},       {1, 1, {}},
  };
  // With four elements and state 1 the list is element 3, then element 1. State 2 meets a zero
  // pointer and adds nothing, and state 9 yields element 3 a second time. With three elements
  // there is no shared table, and with one element state 1 finds nothing.
  for (const Case& c : cases) {
    put_u32(kDescriptor + 4, c.elements);
    ctx.r5 = c.state;
    run(sub_82556BE0, kList, kDescriptor);
    std::vector<uint32_t> got;
    // The list keeps its pointers from offset 0 and their count at offset 12, which leaves room
    // for three pointers.
    for (uint32_t i = 0; i < u32(kList + 12); ++i) got.push_back(u32(kList + 4 * i));
    EXPECT_EQ(got, c.tables) << c.elements << " " << c.state;
  }
}

TEST_F(KanaInputTest, ShiftLetterStateOfTheSecondLayout) {
  struct Case {
    uint32_t from;
    uint16_t vkey, character, flags;
    uint32_t to, mode;
  };
  // One path through the rows: shift + A goes 0 to 1, a plain b goes 1 to 2, and releasing shift
  // (0x10) goes back to 0. Releasing shift straight from 1 gives 3 instead, which lasts until
  // shift is pressed again. The mode keeps its 0xF0 bits only when the resulting phase is 0.
  const Case cases[] = {
      {0, 0x41, u'A', 0x09, 1, 0x10000002},  // shift + letter: the mode loses 0xF0
      {0, 0x41, u'a', 0x01, 0, 0x10000012}, {0, 0x31, u'!', 0x09, 0, 0x10000012},
      {1, 0x10, 0, 0x02, 3, 0x10000002},    {2, 0x10, 0, 0x02, 0, 0x10000012},
      {1, 0x42, u'b', 0x01, 2, 0x10000002}, {1, 0x31, u'1', 0x01, 3, 0x10000002},
      {3, 0x10, 0, 0x09, 0, 0x10000012},    {3, 0x41, u'a', 0x01, 3, 0x10000002},
      {2, 0x42, u'b', 0x01, 2, 0x10000002},
  };
  for (const Case& c : cases) {
    s().phase = c.from;
    put_key(c.vkey, c.character, c.flags);
    // The step reads the key from the session's own copy at offset 48, so the record has to be
    // placed there by hand when no offer runs first.
    guest::copy_guest(base, kSession + 48, kKey, 8);
    // The mode word is changed in place, so it needs its full value again before each row.
    put_u32(kOut, 0x10000012);
    run(sub_82557658, kSession, kOut);
    EXPECT_EQ(s().phase, c.to) << c.from << " " << std::hex << c.vkey << " " << c.flags;
    EXPECT_EQ(u32(kOut), c.mode);
  }
  s().open_mode = 1;
  s().phase = 0;
  put_key(0x41, u'A', 0x09);
  guest::copy_guest(base, kSession + 48, kKey, 8);
  run(sub_82557658, kSession, kOut);
  EXPECT_EQ(s().phase, 0u) << "only while open for kana";
}

TEST_F(KanaInputTest, ConversionActionsDropRefusedRequestsAndSetTheirMark) {
  put_u32(kEntries + 8, 0x3042);
  struct Case {
    void (*action)(PPCContext&, uint8_t*);
    uint8_t mark_before, mark_after;
    uint32_t state_after;
  };
  // In the first four rows the mark starts opposite to its expected value, so a missing write
  // would show. The state moves independently of it: it stays 1, advances to 2 or falls back to 0,
  // although the request itself was refused.
  const Case cases[] = {
      {sub_82557B70, 0, 1, 1}, {sub_82557F50, 0, 1, 1},
      {sub_82557C28, 1, 0, 1}, {sub_82557A00, 1, 0, 1},  // the candidate step follows
      {sub_82558008, 0, 0, 2}, {sub_825580C8, 0, 0, 0},
      {sub_82559650, 0, 0, 0}, {sub_82557E20, 0, 0, 0},  // converting: committed first
  };
  for (const Case& c : cases) {
    s().state = 1;
    s().conversion_mark = c.mark_before;
    queue(997);
    EXPECT_EQ(run(c.action, kSession, kEntries), kRefused);
    EXPECT_EQ(s().conversion_mark, c.mark_after);
    EXPECT_EQ(s().pending_count, 1u) << "only the refused request goes";
    EXPECT_EQ(s().state, c.state_after);
    // Finishing the pending request and pumping empties the queue. Without this the next row would
    // start with one request too many and its count of 1 would fail.
    put_u32(u32(sentinel) + 8, 0);
    run(sub_82556F50, kSession);
  }
}

TEST_F(KanaInputTest, LayoutModeAndCompositionToggles) {
  run(sub_82558208, kSession);
  EXPECT_EQ(s().input_style, 1u);
  run(sub_82558208, kSession);
  EXPECT_EQ(s().input_style, 2u);
  // The flags cycle 0x12, 0x22, 0x02 and back to 0x12 below the high bit. A bare 2 joins the cycle
  // at 0x10000012, and a value whose low digit is 1 is left alone.
  for (const auto& [from, to] :
       std::vector<std::pair<uint32_t, uint32_t>>{{0x10000012, 0x10000022},
                                                  {0x10000022, 0x10000002},
                                                  {0x10000002, 0x10000012},
                                                  {2, 0x10000012},
                                                  {0x10000001, 0x10000001}}) {
    s().mode_flags = from;
    run(sub_82558258, kSession);
    EXPECT_EQ(s().mode_flags, to) << std::hex << from;
  }
  s().open_mode = 1;
  s().mode_flags = 0x10000012;
  run(sub_82558258, kSession);
  run(sub_82558208, kSession);
  EXPECT_EQ(s().mode_flags, 0x10000012u) << "closed: nothing changes";
  EXPECT_EQ(s().input_style, 2u);

  // The open mode is still 1 from the step above, so this toggle, unlike the other two, also works
  // while the session is closed. Its result of 0 does not tell which way the flag went.
  s().ready = 1;
  EXPECT_EQ(run(sub_825581A0, kSession, kEntries), 0u);
  EXPECT_EQ(s().ready, 0);
  run(sub_825581A0, kSession, kEntries);
  EXPECT_EQ(s().ready, 1);
}

TEST_F(KanaInputTest, CloseNeedsAnActiveMethodAndTheExitReleaseFreesTheQueue) {
  s().committed_available = 1;
  // A result of 0 does not prove that the session closed; the open mode has to be checked for
  // that.
  EXPECT_EQ(run(sub_82556EE8, kSession), 0u);
  EXPECT_EQ(s().open_mode, 0u) << "not active on this console's language: nothing closes";
  EXPECT_EQ(s().committed_available, 1);

  // One finished and one pending request show that the release at exit does not wait for
  // completion. Afterwards the sentinel is gone too, so the queue needs a new one before it can be
  // used again.
  queue(0);
  queue(997);
  run(sub_825588F0);
  EXPECT_EQ(s().sentinel, 0u);
  EXPECT_EQ(s().pending_count, 0u);
}

}  // namespace
}  // namespace velra::test
