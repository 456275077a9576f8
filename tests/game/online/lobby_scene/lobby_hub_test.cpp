// The lobby hub's state machine: the opening and closing counts, a leave
// request made while loading, unknown states, the suspend word, the typed
// chat line that waits for the keyboard and the bounded session notice.
#include <string>
#include <vector>

#include "drawn_2d_reader.h"
#include "load_queue_world.h"
#include "refused_load_wait.h"
#include "online/lobby_scene/lobby_actor.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "sound/sound_manager/sound_records.h"
#include "task_frames.h"
#include "ui/drawing_2d/resource_slots.h"
#include "ui/screen_manager/answered_calls_fixture.h"

namespace velra::test {
namespace {

namespace on = game::online;

constexpr uint32_t kScene = 0x83C29A58;
constexpr uint32_t kTypedLine = 0x8346BA18, kSentCopy = 0x8346B998;
// Written by the local character search of every running frame: -1 while the
// session's member list is empty.
constexpr int32_t kNoLocalSlot = -1, kStaleLocalSlot = 4;

class LobbyHubTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    on::clear_lobby_caption(base);
  }
  on::LobbyScene& scene() { return on::lobby_scene(base); }
  uint32_t hub() {
    ctx.r3 = kScene;
    sub_82576C20(ctx, base);
    return guest::r32(ctx.r3);
  }
  void put_wide(uint32_t at, const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) put_u16(at + 2 * uint32_t(i), text[i]);
    put_u16(at + 2 * uint32_t(text.size()), 0);
  }
};

// The lobby's 2D bundle of slot 22: its resource id is the word its
// variant names; the load goes to the buffer of the lobby's memory area.
constexpr uint32_t kBundleBuffer = 0x83E40000, kIds = 0x83E3F000;
constexpr uint16_t kBundleId = 0x0321;

class LobbyHubLoadingTest : public LobbyHubTest {
 protected:
  void SetUp() override {
    LobbyHubTest::SetUp();
    set_up_free_load_queue(base);
    namespace d2 = game::drawing_2d;
    d2::slot_info(base, 22).ids = kIds;
    put_u32(kIds, 0xABCD0000u | kBundleId);
    put_u32(0x82BFC8C0, kBundleBuffer);
    put_u32(d2::kResource2DRefTables + 4 * 22, 0x83E3E000);  // slot 22's item table
    d2::slot_record(base, 22).expected_count = 2;
    game::sound_manager::asset_manager(base).resource_object.state = 0xFF;
  }
};

// State 3: a slot 0 already assigned keeps its id and appearance; the
// bundle is queued into the lobby's buffer and waited for frame by frame,
// the 2D load counted while it runs.
TEST_F(LobbyHubLoadingTest, BundleLoadWaitsFramesAndKeepsAnAssignedLocalSlot) {
  on::LobbyActor& local = on::lobby_actor(base, 0);
  local.slot_in_use = 1;
  local.body_id = 7;
  put_u64(on::lobby_actor_address(0) + 1588, 0x1234);
  put_u32(0x83E3E000, 0x5555);  // a stale item of the old bundle
  put_u32(0x83D9F90C, 2);       // two other 2D loads pending
  scene().state = on::kHubLoadBundle;
  int frames_seen = 0;
  {
    TaskFrames task(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); },
        [&] {
          ++frames_seen;
          EXPECT_EQ(u32(0x83D9F90C), 3u) << "counted while it loads";
          if (frames_seen == 2) complete_queued_loads(ctx, base, 0x100);
        });
    hub();
  }
  EXPECT_EQ(frames_seen, 2);
  EXPECT_EQ(scene().state, on::kHubWaitOpen);
  EXPECT_EQ(game::drawing_2d::slot_record(base, 22).content.get(), kBundleBuffer);
  EXPECT_EQ(u32(0x83E3E000), 0u) << "the old items cleared";
  EXPECT_EQ(u32(0x83D9F90C), 2u);
  EXPECT_EQ(local.body_id, 7);
  EXPECT_EQ(u64(on::lobby_actor_address(0) + 1588), 0x1234u);
}

// State 4 opens once the stream slot is idle, the local model has loaded
// and the bundle is in; the bundle is registered (and its load uncounted)
// only when its items are not filled yet. A bundle still queued is waited
// for; one with nothing on its way (the queue refused it) is not: the lobby
// opens without it, registering nothing. Another resource loaded or queued in
// the bundle's buffer is not the bundle: the lobby does not wait for it.
TEST_F(LobbyHubLoadingTest, WaitOpenAdvancesOnlyWhenEverythingIsReady) {
  enum class Bundle { kIn, kQueued, kNone, kOtherIn, kOtherQueued };
  struct Case {
    bool model_loaded, stream_idle;
    Bundle bundle;
    uint32_t first_item;
    uint32_t state, pending;
  };
  const Case cases[] = {
      {true, true, Bundle::kIn, 0, on::kHubOpen, 1},
      {true, true, Bundle::kIn, 0x77, on::kHubOpen, 2},
      {false, true, Bundle::kIn, 0, on::kHubWaitOpen, 2},
      {true, false, Bundle::kIn, 0, on::kHubWaitOpen, 2},
      {true, true, Bundle::kQueued, 0, on::kHubWaitOpen, 2},
      {true, true, Bundle::kNone, 0, on::kHubOpen, 2},
      {true, true, Bundle::kOtherIn, 0, on::kHubOpen, 2},
      {true, true, Bundle::kOtherQueued, 0, on::kHubOpen, 2},
  };
  for (const Case& c : cases) {
    set_up_free_load_queue(base);
    game::drawing_2d::slot_record(base, 22).content = kBundleBuffer;
    if (c.bundle == Bundle::kIn) put_loaded_resource(base, kBundleId, kBundleBuffer, 0x100);
    if (c.bundle == Bundle::kOtherIn) put_loaded_resource(base, 0x0999, kBundleBuffer, 0x100);
    if (c.bundle == Bundle::kQueued || c.bundle == Bundle::kOtherQueued) {
      ctx.r3 = c.bundle == Bundle::kQueued ? kBundleId : 0x0999;
      ctx.r4 = kBundleBuffer;
      ctx.r5 = 0;
      ctx.r6 = 0;
      sub_82669FF8(ctx, base);
    }
    game::sound_manager::asset_manager(base).resource_object.state = c.stream_idle ? 0xFF : 0;
    on::lobby_actor(base, 0).model_loaded = c.model_loaded ? 1 : 0;
    put_u32(0x83E3E000, c.first_item);
    put_u32(0x83D9F90C, 2);
    scene().state = on::kHubWaitOpen;
    EXPECT_EQ(hub(), 0u);
    EXPECT_EQ(scene().state, c.state)
        << c.model_loaded << c.stream_idle << static_cast<int>(c.bundle);
    EXPECT_EQ(u32(0x83D9F90C), c.pending) << c.first_item;
    if (c.bundle != Bundle::kIn) {
      EXPECT_EQ(u32(0x83E3E000), 0u) << "nothing registered";
    }
  }
}

// State 3 with a load the queue refuses (full) while the lobby's buffer still
// holds another resource: the load stays counted, is asked for again once the
// queue has room (after the first frame) and arrives in the second; state 4
// follows. A variant naming no resource is not waited for or left counted.
TEST_F(LobbyHubLoadingTest, ABundleLoadTheQueueRefusesIsAskedForAgainUntilItArrives) {
  on::lobby_actor(base, 0).slot_in_use = 1;
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full queue" : "no resource");
    put_u32(kIds, full ? 0xABCD0000u | kBundleId : 0xABCDFFFFu);
    set_up_free_load_queue(base);
    if (full) fill_load_queue(base);
    put_loaded_resource(base, 0x0999, kBundleBuffer, 0x100);  // nobody's, in the buffer
    put_u32(0x83E3E000, 0x5555);
    put_u32(0x83D9F90C, 2);
    scene().state = on::kHubLoadBundle;
    const RefusedLoadWait seen = wait_out_refused_load(
        ctx, base, [this](uint32_t a, auto fn) { fake(a, fn); }, 0x83D9F90C, [&] { hub(); });
    EXPECT_EQ(seen.frames, full ? 2 : 0);
    if (full) {
      EXPECT_EQ(seen.queued,
                (std::vector<std::vector<std::string>>{{}, {"queue 321 83E40000 -30"}}));
      EXPECT_EQ(seen.watched, (std::vector<uint32_t>{3, 3})) << "counted outstanding while refused";
      ctx.r3 = kBundleId;
      ctx.r4 = kBundleBuffer;
      sub_8266A0B0(ctx, base);
      EXPECT_EQ(guest::r32(ctx.r3), 1u) << "the bundle is in";
    }
    EXPECT_EQ(scene().state, on::kHubWaitOpen);
    EXPECT_EQ(u32(0x83E3E000), 0u) << "cleared, not registered";
    EXPECT_EQ(u32(0x83D9F90C), 2u);
  }
}

// Opening, a leave request that waited through the loading, and closing:
// counted from the call that opens the scene, call 32 is the first running
// frame (the only call that searches the local character) and takes the
// leave request; the next call starts the closing, the 32nd after the request
// releases the 17 slots and hides the scene, the 33rd is the first to answer 1.
TEST_F(LobbyHubTest, OpeningRunningAndClosingCounts) {
  scene().state = on::kHubOpen;
  scene().leave_request = 1;
  scene().local_slot = kStaleLocalSlot;
  EXPECT_EQ(hub(), 0u);
  EXPECT_EQ(scene().shown, 1u);
  EXPECT_EQ(u8(0x833B8514), 1);
  int first_running = 0;
  for (int call = 1; call <= 40 && first_running == 0; ++call) {
    EXPECT_EQ(hub(), 0u);
    if (scene().local_slot == kNoLocalSlot) first_running = call;
    if (first_running == 0) {
      EXPECT_EQ(scene().leave_request, 1u) << "kept while loading, call " << call;
      EXPECT_EQ(scene().opening, call <= 30 ? 1u : 0u) << call;
    }
  }
  EXPECT_EQ(first_running, 32);
  EXPECT_EQ(scene().leave_request, 0u);
  EXPECT_EQ(scene().state, on::kHubLeave) << "acted on in the first running frame";

  // Every slot assigned, so that the release shows in each one.
  scene().local_slot = kStaleLocalSlot;
  auto assigned = [&] {
    uint32_t n = 0;
    for (uint32_t k = 0; k < on::kLobbyActorRecords; ++k) n += on::lobby_actor(base, k).slot_in_use;
    return n;
  };
  for (uint32_t k = 0; k < on::kLobbyActorRecords; ++k) on::lobby_actor(base, k).slot_in_use = 1;
  std::vector<uint32_t> results;
  int released_at = 0;
  for (int call = 1; call <= 34; ++call) {
    results.push_back(hub());
    if (call == 1) {
      EXPECT_EQ(scene().state, on::kHubFadeOut);
    }
    if (released_at == 0 && assigned() < on::kLobbyActorRecords) {
      released_at = call;
      EXPECT_EQ(assigned(), 0u) << "all 17 in the same call";
      EXPECT_EQ(scene().shown, 0u);
      EXPECT_EQ(u8(0x833B8514), 0);
    }
    if (released_at == 0) {
      EXPECT_EQ(scene().shown, 1u) << call;
    }
  }
  EXPECT_EQ(released_at, 32);
  for (int call = 1; call <= 34; ++call)
    EXPECT_EQ(results[call - 1], call >= 33 ? 1u : 0u) << "closing call " << call;
  EXPECT_EQ(scene().local_slot, kStaleLocalSlot) << "one running frame only";
}

// A state above 11 runs only the common tail: the publication, once a call
// (each call takes the publication request set before it); no member sync
// releases the slot whose member is gone, no local character search runs.
TEST_F(LobbyHubTest, UnknownStateRunsOnlyTheCommonTail) {
  scene().state = 12;
  scene().local_slot = kStaleLocalSlot;
  on::lobby_actor(base, 0).slot_in_use = 1;
  on::lobby_actor(base, 6).slot_in_use = 1;  // no session peer behind it
  for (uint32_t call = 1; call <= 3; ++call) {
    scene().publish_request = 1;
    EXPECT_EQ(hub(), 0u);
    EXPECT_EQ(scene().publish_request, 0u) << "published in call " << call;
    EXPECT_EQ(on::actor_state(base, 0).built, 1);
    EXPECT_EQ(scene().published, 1u);
  }
  EXPECT_EQ(scene().state, 12u);
  EXPECT_EQ(on::lobby_actor(base, 6).slot_in_use, 1);
  EXPECT_EQ(scene().local_slot, kStaleLocalSlot);
}

// State 11 is left alone: no tail, 1 on every call.
TEST_F(LobbyHubTest, LeftLobbyAnswersOneAndDoesNothing) {
  scene().state = on::kHubDone;
  on::lobby_actor(base, 0).slot_in_use = 1;
  scene().publish_request = 1;
  EXPECT_EQ(hub(), 1u);
  EXPECT_EQ(hub(), 1u);
  EXPECT_EQ(scene().publish_request, 1u) << "no publication";
  EXPECT_EQ(on::actor_state(base, 0).built, 0);
}

// The suspend word keeps the tick of the last unsuspended call and skips
// the actor loop (a character in the scene keeps its yaw) and the flag block
// step; the rest of the frame runs.
TEST_F(LobbyHubTest, SuspendedLobbySkipsTheActorLoopAndKeepsTheTick) {
  // The appearance watch shows by the table: slot 5 holds a character last
  // seen not shown that now shows.
  constexpr uint32_t kAppearance = 0x8349E1D4;
  put_u8(kAppearance, 1);
  put_u8(kAppearance + 1 + 2 * 5, 1);
  put_u8(kAppearance + 2 + 2 * 5, 1);
  on::actor_state(base, 5).status = on::kStatusShown;
  on::LobbyActor& turning = on::lobby_actor(base, 3);
  turning.present = 1;
  turning.hidden = 1;
  turning.yaw = 0;
  turning.target_yaw = 0x4000;
  scene().state = on::kHubRunning;
  scene().tick = 0x1234;
  scene().suspended = 1;
  scene().local_slot = kStaleLocalSlot;
  hub();
  EXPECT_EQ(scene().tick, 0x1234u);
  EXPECT_EQ(turning.yaw.get(), 0u);
  EXPECT_EQ(u8(kAppearance + 2 + 2 * 5), 1) << "no appearance watch";
  EXPECT_EQ(scene().local_slot, kNoLocalSlot);
  scene().suspended = 0;
  hub();
  EXPECT_EQ(turning.yaw.get(), 5461u) << "one 30-degree step";
  EXPECT_EQ(u8(kAppearance + 2 + 2 * 5), 0) << "the watch saw the character show";
}

// A typed line waits while the keyboard status is 997 and is sent in the
// first running frame after: 15 characters in the short mode, the cut line
// queued, the pending code cleared. An empty line only clears the flag.
TEST_F(LobbyHubTest, TypedLineWaitsForTheKeyboard) {
  scene().state = on::kHubRunning;
  put_u16(0x8346B406, 1);  // short lines
  put_u16(0x8346B404, 0x3);
  const std::u16string line = u"abcdefghijklmnopqrstu";  // 21 characters
  put_wide(kTypedLine, line);
  scene().typed_pending = 1;
  scene().keyboard_status = 997;
  hub();
  hub();
  EXPECT_EQ(scene().typed_pending, 1u);
  EXPECT_EQ(u16(kSentCopy), 0u);
  EXPECT_EQ(u16(0x8346B404), 3u);

  scene().keyboard_status = 0;
  hub();
  EXPECT_EQ(scene().typed_pending, 0u);
  EXPECT_EQ(guest::read_wstring(base, kSentCopy), line.substr(0, 15));
  EXPECT_EQ(guest::read_wstring(base, kTypedLine), line.substr(0, 15)) << "cut at 15";
  EXPECT_EQ(u16(0x8346B404), 0u);

  put_u16(0x8346B404, 0x5);
  put_u16(kTypedLine, 0);
  put_u16(kSentCopy, 0);
  scene().typed_pending = 1;
  hub();
  EXPECT_EQ(scene().typed_pending, 0u);
  EXPECT_EQ(u16(kSentCopy), 0u) << "nothing sent";
  EXPECT_EQ(u16(0x8346B404), 5u);
}

// A member's session notice: the name field's 16 characters at most, even
// without a terminator, formatted into the caption; the caption is shown on
// the guide line and cleared in the same frame.
TEST_F(LobbyHubTest, SessionNoticeTakesAtMostSixteenCharactersOfTheName) {
  scene().state = on::kHubRunning;
  constexpr uint32_t kNotice = 0x83E20000, kFormat = 0x83E21000, kTable = 0x83E22000;
  put_u32(0x83C11F44, kNotice);
  put_u32(kNotice + 4, 1);  // a member joined
  for (uint32_t i = 0; i < 16; ++i) put_u16(kNotice + 8 + 2 * i, 'A' + i);
  put_u64(kNotice + 40, 0x00580059005A0057ull);  // the player id right behind: no terminator
  put_wide(kFormat, u"<%s>");
  for (uint32_t l = 0; l < 9; ++l) put_u32(0x82E61A48 + 4 * l, kTable);
  put_wide(kTable, u"<%s>");
  set_up_drawn_2d_world(base);
  hub();
  auto shown = drawn_strings(base);
  std::erase_if(shown, [](const std::u16string& t) { return t.empty() || t[0] != u'<'; });
  EXPECT_EQ(shown, std::vector<std::u16string>{u"<ABCDEFGHIJKLMNOP>"})
      << "the guide line's caption";
  EXPECT_EQ(on::lobby_caption(base).text[0].get(), 0u);
  EXPECT_EQ(on::lobby_caption(base).claim.get(), on::kCaptionFree);
}

// The name tag clock of a running frame: the tag time stops at its
// maximum (state 1 then ends), the fade time of state 2 jumps to its end
// value once it reaches its maximum (then state 3); state 3 keeps both.
TEST_F(LobbyHubTest, NameTagClockRunsUpToItsLimits) {
  constexpr uint32_t kTags = 0x82E2A63C;
  put_f32(0x821CE4A4, 0.25f);  // frame step
  put_f32(0x82E2AD94, 2.0f);   // tag time maximum
  put_f32(0x821E2790, 1.0f);   // fade maximum
  put_f64(0x823EBB88, 1.5);    // fade end value
  struct Case {
    uint32_t state;
    float tag, fade;
    uint32_t state_after;
    float tag_after, fade_after;
  };
  const Case cases[] = {
      {1, 1.5f, 0.0f, 1, 1.75f, 0.0f},  {1, 1.75f, 0.0f, 0, 2.0f, 0.0f},
      {2, 0.0f, 0.5f, 2, 0.25f, 0.75f}, {2, 2.0f, 0.75f, 3, 2.0f, 1.5f},
      {3, 0.5f, 0.5f, 3, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    scene().state = on::kHubRunning;
    put_f32(kTags, c.tag);
    put_f32(kTags + 4, c.fade);
    put_u32(kTags + 8, c.state);
    hub();
    EXPECT_EQ(f32(kTags), c.tag_after) << c.state << " " << c.tag;
    EXPECT_EQ(f32(kTags + 4), c.fade_after) << c.state << " " << c.fade;
    EXPECT_EQ(u32(kTags + 8), c.state_after) << c.state << " " << c.tag;
  }
}

// The caption's claims: the lowest claim of a frame wins, the first writer
// among equal claims; character 255 is always 0.
TEST_F(LobbyHubTest, CaptionClaimsLowestFirst) {
  constexpr uint32_t kA = 0x83E23000, kB = 0x83E24000, kLong = 0x83E25000;
  put_wide(kA, u"first");
  put_wide(kB, u"second");
  on::offer_lobby_caption(base, kA, 0x7FFF);
  on::offer_lobby_caption(base, kB, 0x7FFF);
  EXPECT_EQ(guest::read_wstring(base, on::kLobbyCaption), u"first");
  on::offer_lobby_caption(base, kB, 0);
  EXPECT_EQ(guest::read_wstring(base, on::kLobbyCaption), u"second");
  for (uint32_t i = 0; i < 300; ++i) put_u16(kLong + 2 * i, 'x');
  on::offer_lobby_caption(base, kLong, -1);
  EXPECT_EQ(guest::read_wstring(base, on::kLobbyCaption).size(), 255u);
}

}  // namespace
}  // namespace velra::test
