// The message, question and waiting screens: the error message chosen from
// the session, the answers of the three-answer screens, the delayed message
// of the waiting screens, the outcome dispatcher and the status routines.
#include <vector>

#include "online/lobby_screens/session_list_screens.h"
#include "session_screens_fixture.h"
#include "ui/text_messages/message_box.h"

namespace velra::test {
namespace {

namespace on = game::online;
namespace mb = game::message_box;

constexpr uint32_t kTextTable = 0x82E55B08;          // nine words per message id
constexpr uint32_t kTexts = 0x83E74000;              // the texts of the message ids
constexpr uint32_t kThreeAnswerSource = 0x82E283C4;  // second text of the question boxes
constexpr uint32_t kPeerStatus = 0x83C11F98;

class MessageScreenTest : public SessionScreensFixture {
 protected:
  void SetUp() override {
    SessionScreensFixture::SetUp();
    put_u8(0x833B8DE8, 1);  // the secondary script fiber runs
    make_object(kThreeAnswerSource);
    no_box();
  }
  // Message id `id` reads as a text of one character, the id itself.
  void texts(std::initializer_list<uint32_t> ids) {
    uint32_t at = kTexts;
    for (uint32_t id : ids) {
      put_u32(kTextTable + 36 * id, at);
      put_u16(at, static_cast<uint16_t>(id));
      put_u16(at + 2, 0);
      at += 4;
    }
  }
  // Forgets the message box shown.
  void no_box() {
    put_u32(mb::kKind, mb::kNoMessage);
    put_u16(mb::kMainText, 0);
  }
  // Message id of the box shown since the last look (none or one), then
  // forgets it.
  std::vector<uint32_t> boxes() {
    std::vector<uint32_t> out;
    if (u32(mb::kKind) != mb::kNoMessage) out.push_back(u16(mb::kMainText));
    no_box();
    return out;
  }
  void state(uint32_t s) { root().phase = s; }
  // The request filed with the screen manager: the screen opened, a go-back.
  std::vector<uint64_t> opened() const {
    const auto& m = on::online_screen_manager(base);
    if (m.pending_kind != on::kForwardTransition) return {};
    return {m.pending_next.get()};
  }
  size_t backs() const {
    return on::online_screen_manager(base).pending_kind == on::kBackTransition ? 1 : 0;
  }
  void forget() {
    SessionScreensFixture::forget();
    on::online_screen_manager(base).pending_kind = 0;
    on::online_screen_manager(base).pending_next = 0;
  }
  // The outcome slots (status and its three outcomes) called on `object`.
  std::vector<uint32_t> outcome_slots(uint32_t object) const {
    std::vector<uint32_t> out;
    for (uint32_t slot : slots_called(object))
      if (slot >= 29 && slot <= 32) out.push_back(slot);
    return out;
  }
};

TEST_F(MessageScreenTest, ErrorScreenShowsTheSessionsMessageOnce) {
  struct Case {
    uint32_t state, failure, message;
  };
  const Case cases[] = {{10, 2, 1424}, {5, 2, 1411}, {5, 3, 1417}, {5, 4, 1425}, {5, 9, 1419}};
  texts({1411, 1417, 1419, 1424, 1425});
  for (const Case& c : cases) {
    root().pending_phase = 39;  // no pending state: the state stays when stopped
    SCOPED_TRACE(&c - cases);
    no_box();
    put_u8(kScreen + 165, 0);
    put_u8(kScreen + 164, 1);
    state(c.state);
    root().matchmaker.failure_reason = c.failure;
    put_u64(kRoot + 7320, 0x55);
    run(sub_82561260, kScreen);
    EXPECT_EQ(boxes(), std::vector<uint32_t>{c.message});
    run(sub_82561260, kScreen);
    EXPECT_TRUE(boxes().empty()) << "shown once";
    EXPECT_EQ(u8(kScreen + 165), 1u);
    EXPECT_EQ(u8(kScreen + 164), 0u);
    EXPECT_EQ(u64(kRoot + 7320), 0u) << "the invitation block is cleared";
  }
}

TEST_F(MessageScreenTest, ThreeAnswerErrorScreen) {
  // One answer a frame: 0x40 before 0x80 before cancel (0x20).
  struct Case {
    uint32_t pressed, back_target, kind_flag;
    uint32_t back_link, opened;
    std::vector<uint32_t> cues;
  };
  const std::vector<Case> cases = {
      {0xC0, 0x82E28D14, 0, 0x82E28C6C, 0, {kDecideSound}},
      {0x40, 0x82E28A68, 0, 0x82E28E58, 0, {kDecideSound}},
      {0xA0, 0, 0, 0, 0x83C24C14, {kDecideSound}},
      {0x80, 0, 3, 0, 0x83C226E4, {kDecideSound}},
      {0x20, 0, 0, 0x82E28884, 0, {kCancelSound}},
  };
  texts({1419});
  put_u8(kScreen + 165, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases.data());
    forget();
    object(kScreen).back = 0;
    put_u32(on::kSessionKindFlag, c.kind_flag);
    slot_answers[{kScreen, 28}] = c.back_target;
    press(c.pressed);
    run(sub_82560EA0, kScreen);
    EXPECT_EQ(object(kScreen).back.get(), c.back_link);
    EXPECT_EQ(backs(), c.back_link != 0 ? 1u : 0u);
    EXPECT_EQ(opened(), c.opened != 0 ? std::vector<uint64_t>{c.opened} : std::vector<uint64_t>{});
    EXPECT_EQ(sounds.take_cues(), c.cues);
  }
}

TEST_F(MessageScreenTest, QuestionRetryRestartsTheScreen) {
  texts({1416});
  press(0x40);
  run(sub_8255EBA0, kScreen);
  EXPECT_EQ(boxes(), std::vector<uint32_t>{1416});
  EXPECT_EQ(slots_called(kThreeAnswerSource), std::vector<uint32_t>{0})
      << "the box's second text comes from the three-answer source";
  EXPECT_EQ(slots_called(kScreen), std::vector<uint32_t>{0});
  EXPECT_EQ(backs(), 0u);
  // Cancel outside state 12 goes back without a cue.
  forget();
  state(5);
  press(0x20);
  run(sub_8255EBA0, kScreen);
  EXPECT_EQ(backs(), 1u);
  EXPECT_TRUE(sounds.take_cues().empty());
}

TEST_F(MessageScreenTest, WaitingScreenShowsItsMessageAfterFiveSeconds) {
  struct Case {
    uint32_t elapsed, text;
    bool shown;
  };
  const Case cases[] = {{100000, 1418, true}, {0, 1418, false}, {100000, 2778, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    sub_82782080(ctx, base);
    put_u32(kScreen + 156, guest::r32(ctx.r3) - c.elapsed);
    put_u32(kScreen + 160, c.text);
    put_u8(kScreen + 164, 0);
    put_u8(kScreen + 165, 1);
    run(sub_8255EA80, kScreen);
    EXPECT_EQ(u8(kScreen + 164), c.shown ? 1u : 0u);
    EXPECT_EQ(u8(kScreen + 165), c.shown ? 0u : 1u);
  }
}

TEST_F(MessageScreenTest, DispatcherRunsTheSlotOfTheStatus) {
  struct Case {
    uint32_t pending, status;
    std::vector<uint32_t> slots;
    bool window_closed;
  };
  const std::vector<Case> cases = {
      {0, 0, {29, 30}, false}, {0, 1, {29, 31}, false}, {0, 2, {29, 32}, true},
      {0, 3, {29}, false},     {1, 2, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases.data());
    forget();
    state(5);  // a session state the screens' reaction leaves alone
    bind_window(13, 5, game::ui::kWindowOpen);
    on::online_screen_manager(base).pending_kind = c.pending;
    slot_answers[{kScreen, 29}] = c.status;
    run(sub_8255E998, kScreen);
    EXPECT_EQ(outcome_slots(kScreen), c.slots);
    EXPECT_EQ(game::ui::window(base, 5).state.get(),
              c.window_closed ? game::ui::kWindowClosing : game::ui::kWindowOpen);
  }
}

TEST_F(MessageScreenTest, StatusRoutinesFromTheSessionState) {
  struct Case {
    void (*routine)(PPCContext&, uint8_t*);
    uint32_t state, peer_status, found, answer;
  };
  const Case cases[] = {
      {sub_8255EB50, 12, 0, 0, 2}, {sub_8255EB50, 13, 0, 0, 2}, {sub_8255EB50, 13, 0, 3, 1},
      {sub_8255EB50, 4, 0, 0, 0},  {sub_82560E48, 10, 0, 0, 0}, {sub_82560E48, 10, 1, 0, 1},
      {sub_82560E48, 10, 4, 0, 2}, {sub_82560E48, 14, 0, 0, 0}, {sub_82560E48, 6, 0, 0, 2},
      {sub_82561178, 5, 0, 0, 2},  {sub_82561178, 6, 0, 0, 0},  {sub_82561178, 9, 0, 0, 2},
      {sub_82561178, 10, 1, 0, 1}, {sub_82561178, 11, 0, 0, 0}, {sub_82561178, 12, 0, 0, 2},
      {sub_82561178, 14, 0, 0, 0}, {sub_82561178, 15, 0, 0, 2}, {sub_82561178, 40, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    state(c.state);
    put_u32(kPeerStatus, c.peer_status);
    put_u32(kRoot + 6704, c.found);
    EXPECT_EQ(run(c.routine, kScreen), c.answer);
  }
}

}  // namespace
}  // namespace velra::test
