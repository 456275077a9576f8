// The voice-chat record: reset drops what is buffered, shutdown delivers it,
// create replaces an old engine, the frame update follows the mute list, and
// the talker look-up.
#include "online/network/voice_chat_fixture.h"

#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

using game::online::kVoiceChat;

class VoiceChatRecordTest : public VoiceChatTest {
 protected:
  // A running record with something everywhere: the local talker (voice on),
  // two remote talkers with peers, 30 outgoing bytes and two queued packets
  // from slot 3 on.
  void put_running() {
    start_engine();
    chat().thread = 0x1234;
    put_local(0, 0);
    put_remotes({kA, kB});
    put_peers({kA, kB});
    put_outgoing(run(1, 30), orun::GetTickCountMs());
    put_queue(3, {{kA, run(0x40, 10)}, {kB, run(0x50, 12)}});
  }
  void expect_emptied() {
    EXPECT_EQ(chat().engine.get(), 0u);
    EXPECT_EQ(chat().local.count.get(), 0u);
    EXPECT_EQ(chat().local.items[0].user_index.get(), 254u) << "unregistered";
    EXPECT_EQ(chat().remote.count.get(), 0u);
    EXPECT_EQ(chat().remote.items[1].player_id.get(), 0u) << "unregistered";
    EXPECT_EQ(chat().outgoing.bytes.count.get(), 0u);
    EXPECT_EQ(chat().queue.count.get(), 0u);
    EXPECT_EQ(chat().queue.oldest.get(), 1u) << "one pop per packet from slot 3";
  }
};

TEST_F(VoiceChatRecordTest, ResetDropsBufferedVoiceAndClosesTheWorkerHandle) {
  put_running();
  call(sub_8252FB58, kVoiceChat);
  EXPECT_EQ(entries_called(), (std::vector<uint32_t>{9, 11, 11, 1}));
  EXPECT_EQ(calls_of(11)[1].r4, kB);
  EXPECT_TRUE(sent.empty()) << "outgoing voice is discarded";
  EXPECT_TRUE(offers.empty()) << "queued voice is not played";
  expect_emptied();
  EXPECT_EQ(chat().thread.get(), 0xFFFFFFFFu);
}

TEST_F(VoiceChatRecordTest, ShutdownSendsAndPlaysBeforeReleasingAndKeepsTheHandle) {
  put_running();
  int offered = 0;
  consume = [&](uint32_t n) { return offered++ == 0 ? n : 5; };  // the second only in part
  call(sub_8252FCC0, kVoiceChat);
  ASSERT_EQ(sent.size(), 1u) << "sent while the local talker still could";
  EXPECT_EQ(std::vector<uint8_t>(sent[0].message.begin() + 21, sent[0].message.end()), run(1, 30));
  EXPECT_EQ(sent[0].to, (std::vector<uint32_t>{0x0A000001, 0x0A000002}));
  EXPECT_EQ(entries_called(), (std::vector<uint32_t>{9, 21, 21, 11, 11, 1}));
  EXPECT_EQ(offers[1].bytes, run(0x50, 12));
  expect_emptied();  // the rest of the second packet is dropped too
  EXPECT_EQ(chat().thread.get(), 0x1234u);
}

TEST_F(VoiceChatRecordTest, WithoutAnEngineResetShutdownAndFrameChangeNothing) {
  put_running();
  chat().engine = 0;
  const std::vector<uint8_t> before = bytes(kVoiceChat, sizeof(game::online::VoiceChat));
  for (auto* routine : {sub_8252FB58, sub_8252FCC0, sub_8252FED8}) {
    call(routine, kVoiceChat);
    EXPECT_EQ(bytes(kVoiceChat, sizeof(game::online::VoiceChat)), before);
  }
  EXPECT_TRUE(engine_calls.empty());
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(calls.empty());
}

// The offline console has no voice engine: a creation on a record with an
// engine of an earlier sign-in releases that engine first, then hands back
// the platform's refusal and leaves no engine. (The creation request's block
// goes straight to the platform and cannot be looked at here.)
TEST_F(VoiceChatRecordTest, CreateReleasesTheOldEngineFirstAndHandsBackTheRefusal) {
  put_running();
  EXPECT_EQ(call(sub_8252FE00, kVoiceChat), 0x80004005u);
  EXPECT_EQ(calls_of(1).size(), 1u) << "the old engine was released";
  EXPECT_EQ(chat().engine.get(), 0u);
  EXPECT_EQ(chat().thread.get(), 0xFFFFFFFFu) << "no worker thread";
}

TEST_F(VoiceChatRecordTest, FrameUpdateFollowsTheMuteListAndCountsRemoteTalking) {
  struct Case {
    uint32_t local_user;
    bool listed;
    uint32_t flag_before;
    std::vector<EngineCall> priority;
    uint32_t flag_after;
  };
  const Case cases[] = {
      {0, true, 0, {{20, kA, 0, 0xFFFFFFFF, 0}}, 1},
      {0, false, 1, {{20, kA, 0, 0, 0}}, 0},
      {0, false, 0, {}, 0},
      {1, true, 0, {}, 0},  // another user's list
      // The query fails for a user past the controllers: muted.
      {6, false, 0, {{20, kA, 254, 0xFFFFFFFF, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "user " << c.local_user << " listed " << c.listed);
    platform::xam::ClearMuteLists();
    platform::xam::SetMuted(0, kA, c.listed);
    start_engine();
    put_local(c.local_user, 1);
    put_remotes({kA}, {c.flag_before});
    chat().remote.items[0].talking = 4;
    remote_talking = {kA};
    engine_calls.clear();
    call(sub_8252FED8, kVoiceChat);
    EXPECT_EQ(calls_of(20), c.priority);
    EXPECT_EQ(chat().remote.items[0].muted.get(), c.flag_after);
    EXPECT_EQ(chat().remote.items[0].talking.get(), 5u);
  }
}

TEST_F(VoiceChatRecordTest, FindTalker) {
  start_engine();
  put_remotes({kA, kB});
  const uint32_t remotes = game::online::kRemoteTalkers;
  struct Case {
    bool local;
    uint64_t id;
    uint32_t found;
  };
  const Case cases[] = {
      {true, 0, 0},
      {true, kLocalId, game::online::kLocalTalkers},
      {false, kLocalId, 0},  // no local talker
      {true, kB, remotes + 24},
      {true, kC, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    chat().local.count = c.local ? 1 : 0;
    EXPECT_EQ(call(sub_82530058, kVoiceChat, c.id), c.found);
  }
}

}  // namespace
}  // namespace velra::test
