// The girl choice screen: fading, the cursor with its auto-repeat and the
// selected girl, which user is served, opening the editor, playback set-up
// with the girl's scenes queued into the playlist, skipping, and the waits
// after a playback.
#include <cstring>
#include <vector>

#include "scene_playlist_fixture.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_screens/scene_screen_block.h"

namespace velra::test {
namespace {

namespace vac = game::vacation;
using game::screens::manager;

constexpr uint32_t kBlock = vac::kSceneScreenBlock;
constexpr uint32_t kPads = 0x834A3508;  // pad record of user k at +44 k
constexpr uint32_t kFadeLevel = 0x83420484;
// Set to 1 when the playback is prepared; the first frame in state 3 finds it set, unloads slot 29
// and clears it.
constexpr uint32_t kFirstFrame = 0x82E71FE8;
constexpr uint32_t kLeft = 0x4, kRight = 0x8;
// The girl values at the nine positions.
constexpr uint32_t kShown[9] = {4, 7, 1, 0, 8, 2, 6, 3, 5};

// Drives sub_826EF868 one frame at a time and watches choice_state: 0 fades in, 1 takes input, 2
// waits for the closing caption, 3 plays, 4 waits for loads, 5 waits for the opening caption
// before returning to 1, and 6 fades out. Tests write the state directly, so a test can start in
// the middle of this path.
class GirlChoiceScreenTest : public ScenePlaylistTest {
 protected:
  void SetUp() override {
    ScenePlaylistTest::SetUp();
    for (uint32_t p = 0; p < 9; ++p) put_u32(vac::kGirlPositionTable + 12 * p, kShown[p]);
    // A flag of 1 permits play and confirm at that position; with 0 both are refused.
    for (uint32_t p = 0; p < 9; ++p) block().position_flags[p] = 1;
    block().choice_state = 1;
    block().choice_cursor = 0;
    block().girl = kShown[0];
    manager(base).depth = 1;
  }
  vac::SceneScreenBlock& block() { return vac::scene_block(base, kBlock); }
  void frame() {
    ctx.r3 = kBlock;
    sub_826EF868(ctx, base);
  }
  // User k takes part and pressed `buttons` this frame.
  void press(uint32_t k, uint32_t buttons) {
    // Taking part is stored apart from the buttons, so press(k, 0) makes user k active with
    // nothing newly pressed, as the auto-repeat test needs.
    put_u32(0x83426238 + 4 * k, 1);
    put_u32(0x83426248 + 4 * k, k);
    put_u8(game::screens::menu_input_user(k), static_cast<uint8_t>(k));
    // The fixture does not clear this word after a frame: the press stays until release_all() or
    // the next press() for this user.
    put_u32(kPads + 44 * k + 8, buttons);
  }
  // Sets the held bits and the number of frames they have been held, which feed the auto-repeat; a
  // fresh press goes through press() instead.
  void hold(uint32_t k, uint8_t bits, uint32_t frames) {
    const uint32_t user = game::screens::menu_input_user(k);
    put_u8(user + 3, bits);
    put_u32(user + 4, frames);
  }
  // Clears buttons and holds of the four users but leaves them taking part, so a user who must be
  // absent has to be switched off separately.
  void release_all() {
    for (uint32_t k = 0; k < 4; ++k) {
      put_u32(kPads + 44 * k + 8, 0);
      hold(k, 0, 0);
    }
  }
  // Node k of girl g's working playlist, linked to `next`.
  vac::SceneEntry& node(uint32_t g, uint32_t k, int32_t next) {
    // Only the node is filled in: the caller must set the playlist's head and count, and pass -1
    // as `next` for the last node.
    auto& n = block().playlists[g].nodes[k];
    n.next = next;
    n.in_use = 1;
    return n.entry;
  }
};

TEST_F(GirlChoiceScreenTest, FadesInOverFifteenFramesAndOutToZero) {
  block().choice_state = 0;
  block().fade = 13;
  frame();
  EXPECT_EQ(block().fade, 14);
  EXPECT_EQ(block().choice_state, 0u);
  EXPECT_EQ(f32(kFadeLevel), 14 * kVolumeScale);
  // Three frames from 13 end at 15, not 16: the level stops there and state 1 takes over.
  frame();
  frame();
  EXPECT_EQ(block().fade, 15);
  EXPECT_EQ(block().choice_state, 1u);
  EXPECT_EQ(f32(kFadeLevel), 15 * kVolumeScale);
  block().choice_state = 6;
  block().fade = 1;
  // Two frames from 1: the second must leave the level at 0 rather than take it to -1.
  frame();
  frame();
  EXPECT_EQ(block().fade, 0);
  EXPECT_EQ(f32(kFadeLevel), 0.0f);
}

TEST_F(GirlChoiceScreenTest, HeldLeftRepeatsEverySecondFrameAfterTenAndWraps) {
  press(0, 0);
  // Held counts 10 and 11 do nothing, then 12, 14 and 16 each step left: 0 to 8, 8 to 7, 7 to 6.
  const int32_t cursor[] = {0, 0, 8, 8, 7, 7, 6};  // held frames 10 to 16
  for (uint32_t held = 10; held <= 16; ++held) {
    hold(0, kLeft, held);
    frame();
    EXPECT_EQ(block().choice_cursor, cursor[held - 10]) << held;
  }
  EXPECT_EQ(block().girl, kShown[6]);
  // Right from 8 wraps to 0.
  hold(0, 0, 0);
  block().choice_cursor = 8;
  press(0, kRight);
  frame();
  EXPECT_EQ(block().choice_cursor, 0);
  EXPECT_EQ(block().girl, kShown[0]);
}

TEST_F(GirlChoiceScreenTest, SelectedGirlIsThePositionsValueOrNoneOutsideTheNine) {
  // No input is needed, because the frame looks the girl up from the cursor. Position 5 gives
  // kShown[5] = 2, while -1 and 9 lie just outside the table and give 9, the value for no girl.
  for (int32_t c : {-1, 0, 5, 8, 9}) {
    block().choice_cursor = c;
    frame();
    EXPECT_EQ(block().girl, c >= 0 && c < 9 ? kShown[c] : 9u) << c;
  }
}

TEST_F(GirlChoiceScreenTest, OnlyTheFirstUserWithAnActionIsServed) {
  struct Case {
    const char* name;
    uint32_t first, second;
    bool first_active, allowed;
    int32_t cursor;
    uint32_t state;
  };
  // The cursor starts at 3, so a final 4 means the second user's right was obeyed, 2 the first
  // user's left, and 3 that nobody moved it.
  const Case cases[] = {
      {"a refused play passes on", 0x80, kRight, true, false, 4, 1},
      {"a refused confirm ends the scan", 0x10, kRight, true, false, 3, 1},
      {"an absent user is skipped", kLeft, kRight, false, true, 4, 1},
      {"the first user's back wins", 0x20, kRight, true, true, 3, 6},
      {"left beats the second's back", kLeft, 0x200, true, true, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release_all();
    block().choice_state = 1;
    block().choice_cursor = 3;
    block().girl = kShown[3];
    block().position_flags[3] = c.allowed ? 1 : 0;
    press(0, c.first);
    press(1, c.second);
    // Must follow press(), which has just marked user 0 as taking part.
    if (!c.first_active) put_u32(0x83426238, 0);
    frame();
    EXPECT_EQ(block().choice_cursor, c.cursor);
    EXPECT_EQ(block().choice_state, c.state);
  }
}

TEST_F(GirlChoiceScreenTest, ConfirmOpensTheEditorAndBackReturns) {
  // A nonzero mode other than 4, so that the reset to 0 on confirm is visible.
  manager(base).history_mode = 3;
  block().choice_cursor = 2;
  block().girl = kShown[2];
  press(0, 0x10);
  frame();
  EXPECT_EQ(block().choice_state, 6u);
  EXPECT_EQ(manager(base).next, 2);
  EXPECT_EQ(manager(base).history_mode, 0);
  // History mode 4 is kept.
  block().choice_state = 1;
  manager(base).history_mode = 4;
  // Relies on the 0x10 press still standing in user 0's pad word, so this frame confirms again.
  frame();
  EXPECT_EQ(manager(base).history_mode, 4);

  block().choice_state = 1;
  manager(base).history_mode = 0;
  press(0, 0x200);
  frame();
  EXPECT_EQ(block().choice_state, 6u);
  EXPECT_EQ(manager(base).return_steps, 1);
}

TEST_F(GirlChoiceScreenTest, PlayWaitsForTheCaptionThenQueuesTheGirlsScenes) {
  put_script(60, 100);
  put_script(61, 100);
  // Girl 2's playlist: node 3 (scene 60 with girl 5) then node 0 (scene 61,
  // no second girl, cast order exchanged).
  block().playlists[2].head = 3;
  block().playlists[2].count = 2;
  vac::SceneEntry& first = node(2, 3, 0);
  first.scene_id = 60;
  first.length = 80;
  first.cast_girl = 2;
  first.item_key = 0x33;
  first.second_girl = 5;
  first.cast_order = 0;
  vac::SceneEntry& second = node(2, 0, -1);
  second.scene_id = 61;
  second.length = 90;
  second.cast_girl = 2;
  second.item_key = 0x34;
  second.second_girl = 9;
  second.cast_order = 1;
  // The playlist entry carries an item only for its cast_girl; girl 5's comes from this array,
  // which is indexed by girl value and not by position.
  block().item_key[5] = 0x55;
  block().choice_cursor = 5;  // girl 2
  block().girl = 2;
  // A playlist left over from an earlier playback.
  auto& p = playlist();
  // Stale scenes make leftovers visible: after the rebuild the entries behind the two queued ones
  // must be free again.
  for (auto& e : p.entries) e.scene = 7;
  p.count = 20;
  p.closing_mode = 1;
  p.music_mode = 1;
  p.overlay = 1;
  p.skip = 1;
  p.state = 5;
  p.entered = 0;

  press(0, 0x80);
  frame();
  EXPECT_EQ(block().choice_state, 2u);
  EXPECT_EQ(caption_starts_in(kClosing), 1u);
  // Drops the play button, so that the wait below ends because of the caption and not a press.
  release_all();
  show_caption(true);
  frame();
  EXPECT_EQ(block().choice_state, 2u) << "waits for the caption";
  show_caption(false);
  put_u8(0x833B8DE8, 1);
  frame();
  EXPECT_EQ(block().choice_state, 3u);
  EXPECT_EQ(block().playback, 1);
  EXPECT_EQ(u32(kFirstFrame), 1u);
  EXPECT_EQ(u8(0x833B8DE8), 0);
  EXPECT_EQ(p.state, 0u);
  EXPECT_EQ(p.entered, 1);
  EXPECT_EQ(p.closing_mode, 0u) << "the series replays";
  EXPECT_EQ(p.pause_length, 45);
  EXPECT_EQ(p.music_mode, 0u);
  EXPECT_EQ(p.overlay, 0);
  EXPECT_EQ(p.skip, 0);
  EXPECT_EQ(p.level, kEmpty);
  EXPECT_EQ(p.current, -1);
  ASSERT_EQ(p.count, 2u);
  // Scene 60 leads because the queue follows the links from head 3; by node index scene 61 would
  // come first.
  EXPECT_EQ(p.entries[0].scene, 60u);
  EXPECT_EQ(p.entries[0].end, 80) << "the scene's length is the limit";
  EXPECT_EQ(p.entries[0].girl_a, 2u);
  EXPECT_EQ(p.entries[0].item_a, 0x33);
  EXPECT_EQ(p.entries[0].girl_b, 5u);
  EXPECT_EQ(p.entries[0].item_b, 0x55) << "the second girl's current item";
  EXPECT_EQ(p.entries[1].scene, 61u);
  EXPECT_EQ(p.entries[1].end, 90);
  // Cast order 1 swaps the sides: girl 2 and her item 0x34 go to side b, and side a takes the
  // second girl, here 9 for none, with item -1.
  EXPECT_EQ(p.entries[1].girl_a, 9u);
  EXPECT_EQ(p.entries[1].item_a, -1);
  EXPECT_EQ(p.entries[1].girl_b, 2u);
  EXPECT_EQ(p.entries[1].item_b, 0x34);
  for (uint32_t k = 2; k < 20; ++k) EXPECT_EQ(p.entries[k].scene, vac::kFreeScene) << k;
}

TEST_F(GirlChoiceScreenTest, NoSelectedGirlQueuesNothing) {
  // Girl 8's one-scene playlist, and its bytes again where a tenth girl's
  // would follow: girl 9 stands for no girl, not for a list.
  put_script(60, 100);
  block().playlists[8].head = 0;
  block().playlists[8].count = 1;
  vac::SceneEntry& e = node(8, 0, -1);
  e.scene_id = 60;
  e.length = 80;
  e.cast_girl = 8;
  e.second_girl = 9;
  const uint32_t lists = kBlock + offsetof(vac::SceneScreenBlock, playlists);
  std::vector<uint8_t> copy(1096);
  std::memcpy(copy.data(), guest::host_ptr(base, lists + 1096 * 8), copy.size());
  put_bytes(lists + 1096 * 9, copy.data(), copy.size());
  for (uint32_t girl : {8u, 9u}) {
    SCOPED_TRACE(girl);
    block().girl = girl;
    // Emptied for each girl, so that the count comes from this call alone.
    empty_playlist(kChoice, 0);
    // The queueing routine is called directly, since a whole frame would first replace the girl
    // set above with the one under the cursor.
    ctx.r3 = kBlock;
    sub_826F1D68(ctx, base);
    EXPECT_EQ(playlist().count, girl == 8 ? 1u : 0u);
  }
}

TEST_F(GirlChoiceScreenTest, FirstPlaybackFrameUnloadsSlot29AndASkipPressSetsTheSkipByte) {
  constexpr uint32_t kRefs = 0x83E40000;
  // The count is the upper half of the word, 0x0002, so the references at +0 and +8 are cleared
  // and the one at +16 lies beyond it.
  put_u32(0x82C09888 + 8 * 29, 0x00020000);  // two references
  put_u32(0x82C09888 + 8 * 29 + 4, 0);
  put_u32(0x82BFC920 + 4 * 29, kRefs);
  put_u32(kRefs, 0x1111);
  put_u32(kRefs + 8, 0x2222);
  put_u32(kRefs + 16, 0x3333);
  // A playlist that keeps playing: its first scene waits for the streaming
  // manager.
  empty_playlist(kChoice, 0);
  add(kChoice, 61, 0, -1, 9, -1, 9, -1);
  put_u8(0x839472D8, 1);
  block().choice_state = 3;
  put_u32(kFirstFrame, 1);
  frame();
  EXPECT_EQ(u32(kFirstFrame), 0u);
  EXPECT_EQ(u32(kRefs), 0u);
  EXPECT_EQ(u32(kRefs + 8), 0u);
  EXPECT_EQ(u32(kRefs + 16), 0x3333u) << "only the slot's count of references";
  EXPECT_EQ(block().choice_state, 3u);
  EXPECT_EQ(playlist().skip, 0);
  // 0x20 means back while choosing but skips during playback, as 0x100 does. User 1 presses, so
  // skipping is not reserved for user 0.
  for (uint32_t buttons : {0x100u, 0x20u}) {
    SCOPED_TRACE(buttons);
    playlist().skip = 0;
    press(1, buttons);
    frame();
    EXPECT_EQ(playlist().skip, 1);
    EXPECT_EQ(block().choice_state, 3u);
    release_all();
  }
}

TEST_F(GirlChoiceScreenTest, AfterPlaybackTheChoiceWaitsForLoadsAndTheCaption) {
  block().choice_state = 4;
  // A nonzero byte holds state 4; once it is 0, a single frame both enters state 5 and starts the
  // opening caption.
  put_u8(0x839472D8, 1);
  frame();
  EXPECT_EQ(block().choice_state, 4u);
  put_u8(0x839472D8, 0);
  frame();
  EXPECT_EQ(block().choice_state, 5u);
  EXPECT_EQ(caption_starts_in(kOpening), 1u);
  show_caption(true);
  frame();
  EXPECT_EQ(block().choice_state, 5u);
  show_caption(false);
  frame();
  // The return is to state 1 and not 0, so input is taken again without another fade-in.
  EXPECT_EQ(block().choice_state, 1u);
}

}  // namespace
}  // namespace velra::test
