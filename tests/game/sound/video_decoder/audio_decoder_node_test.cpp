// The audio decoder node: the feed's limits, the save area's audio block,
// the carried-over sound stream, the stream status codes, the frame
// alignment search and a player without audio.
#include "player_node_fixture.h"
#include "sound/streaming/buffer_objects.h"

namespace velra::test {
namespace {

using namespace game::video_decoder;
using W = AudioWorkRecord;
using B = SavedAudioBlock;
using game::movie_player::StreamSlot;
using game::streaming::DataBufferInterface;

class AudioDecoderNodeTest : public PlayerNodeTest {
 protected:
  static constexpr uint32_t kWork = kPlayer + PlayerAudioFields::kAudioWork;
  static constexpr uint32_t kSave = 0x40500000;
  static constexpr uint32_t kBlock = kSave + B::kInSaveArea;
  static constexpr uint32_t kOtherReaderTag = 0x5107;
  static constexpr uint32_t kTagRoutine = 0x82500030;

  std::function<void(uint32_t, PPCContext&)> slot_reader_fn;

  void SetUp() override {
    PlayerNodeTest::SetUp();
    param(kParamAudioEnable, 1);
  }
  // The node as its set-up leaves it, with the test's handle.
  void set_up_node() {
    put_u32(node(kAudioNode) + kNodeContext, kWork);
    put_u32(kWork + W::kHandle, kHandle);
    put_u32(kWork + W::kDataHandler, 0x829CF518);
  }
  // The slot at s gets storage and a reader object whose acquire, give-back,
  // commit and size entries go to fn(entry, context). Its type-tag routine
  // kTagRoutine, which the test's other readers may share, answers a tag of
  // neither reader kind, so the byte counters read nothing from it.
  void slot_reader(uint32_t s, std::function<void(uint32_t, PPCContext&)> fn) {
    constexpr uint32_t kSlotReader = 0x40310000, kSlotTable = 0x40310100;
    put_u32(s + StreamSlot::kHasStorage, 1);
    put_u32(s + StreamSlot::kBuffer, kSlotReader);
    put_u32(kSlotReader, kSlotTable);
    slot_reader_fn = std::move(fn);
    put_u32(kSlotTable + DataBufferInterface::kTypeTag, kTagRoutine);
    fake(
        kTagRoutine, +[](PPCContext& x, uint8_t*) { x.r3 = kOtherReaderTag; });
    for (const uint32_t entry : {DataBufferInterface::kAcquire, DataBufferInterface::kGiveBack,
                                 DataBufferInterface::kCommit, DataBufferInterface::kSizeOfKind}) {
      put_u32(kSlotTable + entry, 0x82500100 + entry);
      fake(0x82500100 + entry,
           [this, entry](PPCContext& x, uint8_t*) { slot_reader_fn(entry, x); });
    }
  }
  void handle_format(uint8_t state, uint32_t rate, uint8_t channels, uint32_t frames) {
    put_u8(kHandle + game::streaming::StreamHandle::kState, state);
    put_u32(kFormat + 20, rate);
    put_u8(kFormat + 14, channels);
    put_u32(kFormat + 24, frames);
  }
};

// The feed hands the normal handler the input slot's readable region; the
// handler copies as much as the reader has room for, at most 102,400 bytes,
// commits it as data and gives the consumed count back to the slot.
TEST_F(AudioDecoderNodeTest, FeedCopiesWhatTheReaderTakesUpTo102400Bytes) {
  constexpr uint32_t kReader = 0x40300000, kTable = 0x40300100, kArea = 0x40400000;
  constexpr uint32_t kData = 0x40600000;
  struct Case {
    int32_t readable, free, fed;
  };
  Case c{};
  // The sound stream's file reader: free space at kArea, c.free bytes of it.
  put_u32(kReader, kTable);
  put_u32(kTable + DataBufferInterface::kTypeTag, kTagRoutine);
  put_u32(kTable + 24, 0x82500000);
  put_u32(kTable + 28, 0x82500010);
  put_u32(kTable + 32, 0x82500020);
  std::vector<std::pair<uint32_t, int32_t>> committed, given_back;  // (kind, length)
  fake(0x82500000, [&](PPCContext& x, uint8_t*) {
    put_u32(guest::r32(x.r6), kArea);
    put_u32(guest::r32(x.r6) + 4, std::min<uint32_t>(guest::r32(x.r5), c.free));
  });
  fake(0x82500010, [&](PPCContext& x, uint8_t*) {
    given_back.emplace_back(guest::r32(x.r4), static_cast<int32_t>(u32(guest::r32(x.r5) + 4)));
  });
  fake(0x82500020, [&](PPCContext& x, uint8_t*) {
    committed.emplace_back(guest::r32(x.r4), static_cast<int32_t>(u32(guest::r32(x.r5) + 4)));
  });
  // Node 3's input slot (slot 2) holds c.readable bytes at kData in one
  // region; its reader logs what is taken from and committed to it.
  std::vector<std::pair<uint32_t, uint32_t>> taken, returned;  // (side, bytes)
  slot_reader(slot(2), [&](uint32_t entry, PPCContext& x) {
    const uint32_t side = guest::r32(x.r4);
    switch (entry) {
      case DataBufferInterface::kSizeOfKind:
        x.r3 = side == 1 ? static_cast<uint32_t>(c.readable) : 0;
        break;
      case DataBufferInterface::kAcquire: {
        const uint32_t most = guest::r32(x.r5);
        taken.emplace_back(side, most);
        put_u32(guest::r32(x.r6), kData);
        put_u32(guest::r32(x.r6) + 4, std::min(most, static_cast<uint32_t>(c.readable)));
        break;
      }
      case DataBufferInterface::kCommit:
        returned.emplace_back(side, u32(guest::r32(x.r5) + 4));
        break;
      default: break;
    }
  });
  for (const Case each :
       {Case{300000, 150000, 102400}, Case{50000, 150000, 50000}, Case{300000, 70000, 70000}}) {
    c = each;
    SCOPED_TRACE(c.readable);
    committed.clear();
    given_back.clear();
    taken.clear();
    returned.clear();
    set_up_node();
    put_u32(kWork + W::kReader, kReader);
    put_u32(kWork + W::kBytesHanded, 5);
    put_u32(slot(2) + StreamSlot::kAmount, 7);
    guest::fill_guest(base, kArea, 0xEE, 160000);
    put_u8(kData, 0x11);
    put_u8(kData + c.fed - 1, 0x22);
    put_u8(kData + c.fed, 0x33);
    constexpr uint32_t kConsumed = 0x40700000;
    EXPECT_EQ(run(sub_829CFC88, {kPlayer, kConsumed}), 0u);
    EXPECT_EQ(u32(kConsumed), static_cast<uint32_t>(c.fed));
    // The slot handed out its whole data side and took back as read exactly
    // the bytes consumed; its read total counts them.
    const auto fed = static_cast<uint32_t>(c.fed);
    EXPECT_EQ(taken, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0x7FFFFFFF}, {1, fed}}));
    EXPECT_EQ(returned, (std::vector<std::pair<uint32_t, uint32_t>>{{0, fed}}));
    EXPECT_EQ(u32(slot(2) + StreamSlot::kAmount), 7u + fed);
    EXPECT_EQ(u32(kWork + W::kBytesHanded), 5u + c.fed);
    EXPECT_EQ(committed, (std::vector<std::pair<uint32_t, int32_t>>{{1, c.fed}}));
    ASSERT_EQ(given_back.size(), 1u);
    EXPECT_EQ(given_back[0].first, 0u);
    EXPECT_EQ(u8(kArea), 0x11);
    EXPECT_EQ(u8(kArea + c.fed - 1), 0x22);
    EXPECT_EQ(u8(kArea + c.fed), 0xEE);  // nothing past the count
  }
}

// Once the stream's format is known (state past 1) the save area's audio
// block is filled, with the byte rate rate x channels x 9 / 16 truncated;
// before that, or while the node is kept off the save area, its known word
// stays 0, so the playback rate decision keeps waiting for it.
TEST_F(AudioDecoderNodeTest, SaveAreaAudioBlockIsFilledOnceTheFormatIsKnown) {
  struct Case {
    uint8_t state;
    uint32_t rate;
    uint8_t channels;
    int32_t kept_off;
    uint32_t known, byte_rate;
  };
  for (const Case c :
       {Case{3, 48000, 2, 0, 1, 54000}, Case{2, 44100, 1, 0, 1, 24806}, Case{1, 48000, 2, 0, 0, 0},
        Case{0, 48000, 2, 0, 0, 0}, Case{3, 48000, 2, 1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << int{c.state} << " " << c.rate << " " << c.kept_off);
    guest::fill_guest(base, kBlock, 0, 24);
    set_up_node();
    put_u32(kPlayer + PlayerAudioFields::kSaveLink, kSave);
    put_u32(kWork + W::kSaveBlockOff, static_cast<uint32_t>(c.kept_off));
    handle_format(c.state, c.rate, c.channels, 1152);
    run(sub_829CFEE8, {kPlayer});
    EXPECT_EQ(u32(kBlock + B::kKnown), c.known);
    EXPECT_EQ(u32(kBlock + B::kByteRate), c.byte_rate);
    if (c.known != 0) {
      EXPECT_EQ(u32(kBlock + B::kSecondValue), 1u);
      EXPECT_EQ(u32(kBlock + B::kChannels), c.channels);
      EXPECT_EQ(u32(kBlock + B::kSampleRate), c.rate);
      EXPECT_EQ(u32(kBlock + B::kHeaderValue), 1152u);
    }
  }
}

// With resources carried over, the node's end parks its sound stream handle
// (and gives the configuration block its copy back); the next player's
// set-up takes the parked handle instead of opening one, clears its flag
// byte +109, hands node 7 the control record and starts with the sound
// paused and the time query as time source 2.
TEST_F(AudioDecoderNodeTest, CarriedOverHandleIsParkedAndReusedByTheNextSetUp) {
  using game::streaming::StreamHandle;
  constexpr uint32_t kConfig = kConfigBlock;
  put_u32(kConfig + AudioConfig::kReaderRing, 0x1000);
  put_u32(kConfig + AudioConfig::kReaderArea, 0x40700000);
  put_u32(kConfig + AudioConfig::kStreamA, 3);
  put_u32(kConfig + AudioConfig::kStreamC, 5);
  put_u32(kConfig + AudioConfig::kStreamB, 0x40710000);
  put_u32(kCarryOver, 1);
  put_u32(kParked, kHandle);
  put_u8(kHandle + StreamHandle::kOpenByte, 0x55);
  // The ring readers' interface routines in the file-reader table.
  const uint32_t ring[] = {0x829A8238, 0x829A82C0, 0x829A83B0, 0x829A84A8,
                           0x829A8520, 0x829A84E8, 0x829A83E8};
  for (uint32_t i = 0; i < 7; ++i) {
    put_u32(game::streaming::kFileReaderTable + 12 + 4 * i, ring[i]);
  }

  ASSERT_EQ(run(sub_829D0800, {kPlayer}), 0u);
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(u32(node(kAudioNode) + kNodeContext), kWork);
  EXPECT_EQ(u32(kWork + W::kHandle), kHandle);
  EXPECT_EQ(u8(kHandle + StreamHandle::kOpenByte), 0);
  EXPECT_NE(u32(kWork + W::kReader), 0u);
  EXPECT_EQ(u32(kWork + W::kConfig + AudioConfig::kStreamB), 0x40710000u);
  EXPECT_EQ(u32(kWork + W::kDataHandler), 0x829CF518u);
  EXPECT_EQ(u32(kWork + W::kPausedByRequest), 1u);
  const uint32_t control = kPlayer + PlayerAudioFields::kAudioControl;
  EXPECT_EQ(u32(node(kAudioOutputNode) + kNodeContext), control);
  EXPECT_EQ(u32(control), kSlot);  // the handle's output object
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(u32(control + 4 + 4 * i), 0x829CF258u + 16 * i);
  }
  EXPECT_EQ(u32(kPlayer + game::movie_player::MoviePlayer::kClockBlock + 8), 0x829D0020u);
  EXPECT_EQ(param_value(kParamTimeSource), 2);

  put_u32(kParked, 0);
  put_u32(kConfig + AudioConfig::kStreamB, 0);
  put_u32(kWork + W::kConfig + AudioConfig::kStreamA, 33);
  const uint32_t reader = u32(kWork + W::kReader);
  ASSERT_EQ(u32(reader + 4), 1u);  // in use
  EXPECT_EQ(run(sub_829D00A8, {kPlayer}), 0u);
  EXPECT_EQ(u32(reader + 4), 0u);  // released
  EXPECT_EQ(u32(kParked), kHandle);
  EXPECT_EQ(u32(kConfig + AudioConfig::kStreamB), 0x40710000u);
  EXPECT_EQ(u32(kConfig + AudioConfig::kStreamA), 33u);
  EXPECT_EQ(u32(kWork + W::kHandle), 0u);
  put_u32(kParked, 0);
  put_u32(kConfig + AudioConfig::kStreamB, 0x40720000);
  EXPECT_EQ(run(sub_829D00A8, {kPlayer}), 0u);  // a second end releases nothing
  EXPECT_EQ(u32(kParked), 0u);
  EXPECT_EQ(u32(kConfig + AudioConfig::kStreamB), 0x40720000u);
  put_u32(kParked, kHandle);
  put_u32(kConfig + AudioConfig::kStreamB, 0x40710000);

  put_u8(kHandle + StreamHandle::kOpenByte, 0x55);
  ASSERT_EQ(run(sub_829D0800, {kPlayer}), 0u);
  EXPECT_EQ(u32(kWork + W::kHandle), kHandle);
  EXPECT_EQ(u8(kHandle + StreamHandle::kOpenByte), 0);
}

// Set-up refuses a configuration without its two buffers with 0xFF000C06 in
// the default record, before any stream is taken; without audio the set-up
// and the service step do nothing.
TEST_F(AudioDecoderNodeTest, SetUpNeedsBothBuffersAndAudioEnabled) {
  put_u32(kCarryOver, 1);
  put_u32(kParked, kHandle);
  put_u32(kConfigBlock + AudioConfig::kReaderArea, 0x40700000);
  EXPECT_EQ(run(sub_829D0800, {kPlayer}), kErrNoConfig);
  EXPECT_EQ(recorded, (std::vector<std::pair<uint32_t, uint32_t>>{{0, kErrNoConfig}}));
  EXPECT_EQ(u32(kWork + W::kHandle), 0u);

  param(kParamAudioEnable, 0);
  put_u32(node(kAudioNode) + kNodeContext, 0);
  put_u32(kConfigBlock + AudioConfig::kStreamB, 0x40710000);
  EXPECT_EQ(run(sub_829D0800, {kPlayer}), 0u);
  EXPECT_EQ(u32(node(kAudioNode) + kNodeContext), 0u);
  EXPECT_EQ(u32(node(kAudioOutputNode) + kNodeContext), 0u);
  std::vector<uint32_t> asked;  // entries of the input slot's reader called
  slot_reader(slot(2), [&](uint32_t entry, PPCContext&) { asked.push_back(entry); });
  EXPECT_EQ(run(sub_829D01B8, {kPlayer}), 0u);
  EXPECT_TRUE(asked.empty());
}

// The stream's status word is kept when non-zero and, with parameter 26,
// recorded on the player by its value; an ended stream or a reported status
// stops the output slot (slot 4); without parameter 26 a status only stays
// in the word.
// The played-out test answers 1 for state 3 alone; the has-data test answers
// 0 for states 0 and 1 alone.
TEST_F(AudioDecoderNodeTest, PlayedOutAndHasDataFollowTheStreamState) {
  set_up_node();
  for (const uint8_t state : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(int{state});
    handle_format(state, 48000, 2, 0);
    EXPECT_EQ(run(sub_829CF6F0, {kPlayer}), state == 3 ? 1u : 0u);
    EXPECT_EQ(run(sub_829CF850, {kHandle}), state <= 1 ? 0u : 1u);
  }
}

TEST_F(AudioDecoderNodeTest, StreamStatusIsRecordedOnlyWithParameter26) {
  struct Case {
    int16_t status;
    int32_t report;
    uint8_t state;
    uint32_t code;  // 0 = none recorded
    uint32_t stopped;
  };
  for (const Case c : {Case{-2, 1, 3, kErrStreamStarved, 1}, Case{-1, 1, 3, kErrStreamFailed, 1},
                       Case{7, 1, 3, kErrStreamStatus, 1}, Case{0, 1, 3, 0, 0},
                       Case{-1, 0, 3, 0, 0}, Case{0, 0, 5, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.status << " " << c.report << " " << int{c.state});
    recorded.clear();
    put_u32(kLastStreamStatus, 0x12345678);
    put_u32(slot(4) + 12, 0);
    set_up_node();
    put_u32(kWork + W::kBytesHanded, 1);
    param(kParamReportStatus, c.report);
    handle_format(c.state, 48000, 2, 0);
    put_u16(kHandle + game::streaming::StreamHandle::kErrorCode, static_cast<uint16_t>(c.status));
    run(sub_829CFDC8, {kPlayer, 0});
    EXPECT_EQ(u32(kLastStreamStatus),
              c.status != 0 ? static_cast<uint32_t>(int32_t{c.status}) : 0x12345678u);
    if (c.code == 0) {
      EXPECT_TRUE(recorded.empty());
    } else {
      EXPECT_EQ(recorded, (std::vector<std::pair<uint32_t, uint32_t>>{{kPlayer, c.code}}));
    }
    EXPECT_EQ(u32(slot(4) + 12), c.stopped);
  }
}

// The frame alignment search answers the first start from which the data
// holds only plain frames; when every start meets a byte with its top bit set
// that is not a stream header, it records 0xFF000C0A on the player and
// answers the data start.
TEST_F(AudioDecoderNodeTest, AlignmentSearchWithoutAHeaderRecordsC0A) {
  constexpr uint32_t kData = 0x40600000;
  struct Case {
    uint8_t fill;
    uint32_t plain_at;  // a start whose frames are all plain (0 = none)
    uint32_t answer;
    bool error;
  };
  for (const Case c : {Case{0x90, 0, 0, true}, Case{0x01, 0, 0, false}, Case{0x90, 6, 6, false}}) {
    SCOPED_TRACE(testing::Message() << int{c.fill} << " " << c.plain_at);
    recorded.clear();
    guest::fill_guest(base, kData, c.fill, 40);
    if (c.plain_at != 0) {
      for (uint32_t at = c.plain_at; at < 40; at += 18) put_u8(kData + at, 0x7F);
    }
    EXPECT_EQ(run(sub_829CF628, {kPlayer, kData, 40}), kData + c.answer);
    if (c.error) {
      EXPECT_EQ(recorded,
                (std::vector<std::pair<uint32_t, uint32_t>>{{kPlayer, kErrNoAudioHeader}}));
    } else {
      EXPECT_TRUE(recorded.empty());
    }
  }
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// A paused output forces the presentation clock unsynchronised (+4); the
// output's resume waits while a pause was requested, and the start request
// lifts that request unless the player itself is paused (+80 = 1).
TEST_F(AudioDecoderNodeTest, PauseRequestsKeepTheRequestedPause) {
  const uint32_t forced = kPlayer + PlayerAudioFields::kClock + 4;
  set_up_node();
  put_u32(kWork + W::kShortfall, 9);
  EXPECT_EQ(run(sub_829D0688, {kPlayer, 1}), 0u);
  EXPECT_EQ(u32(forced), 1u);
  put_u32(kWork + W::kPausedByRequest, 1);
  EXPECT_EQ(run(sub_829D0688, {kPlayer, 0}), 0u);
  EXPECT_EQ(u32(forced), 1u);  // still paused by request
  EXPECT_EQ(u32(kWork + W::kShortfall), 0u);
  EXPECT_EQ(run(sub_829D0688, {kPlayer, 3}), 0u);  // not a request: nothing
  put_u32(kPlayer + game::movie_player::MoviePlayer::kPause, 1);
  EXPECT_EQ(run(sub_829D0660, {kPlayer}), 0u);
  EXPECT_EQ(u32(kWork + W::kPausedByRequest), 0u);
  EXPECT_EQ(u32(forced), 1u);  // the player's own pause holds it
  put_u32(kPlayer + game::movie_player::MoviePlayer::kPause, 0);
  put_u32(kWork + W::kPausedByRequest, 1);
  EXPECT_EQ(run(sub_829D0660, {kPlayer}), 0u);
  EXPECT_EQ(u32(forced), 0u);
}

// A restart re-aligns once: with the format known in the save area the
// compare handler takes the data; a second restart changes nothing.
TEST_F(AudioDecoderNodeTest, RestartSwitchesToTheCompareHandlerOnce) {
  set_up_node();
  put_u32(kPlayer + PlayerAudioFields::kSaveLink, kSave);
  EXPECT_EQ(run(sub_829D0760, {kPlayer}), 0u);
  EXPECT_EQ(u32(kWork + W::kDataHandler), 0x829CF518u);  // format not known yet
  put_u32(kBlock + B::kKnown, 1);
  EXPECT_EQ(run(sub_829D0760, {kPlayer}), 0u);
  EXPECT_EQ(u32(kWork + W::kDataHandler), 0x829D0510u);
  EXPECT_EQ(u32(kWork + W::kRealigning), 1u);
  put_u32(kWork + W::kDataHandler, 0x829CF518);
  EXPECT_EQ(run(sub_829D0760, {kPlayer}), 0u);
  EXPECT_EQ(u32(kWork + W::kDataHandler), 0x829CF518u);
}

}  // namespace
}  // namespace velra::test
