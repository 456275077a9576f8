// Demultiplexer status while playing: the input threshold, the one start of
// the stream channels, the stream parameters, a missing stream type switched
// off, and the saved-header block: system headers cut to 176 bytes, time
// bases saved and restored, nothing written or used after a counted program
// end.
#include <vector>

#include "demux_fixture.h"

namespace velra::test {
namespace {

using namespace game::movie_player;
using D = ProgramStreamDemux;
using I = DemuxInstance;
using S = SavedDemuxBlock;

// Runs the demultiplexer's status routines one at a time on an instance laid out in guest memory.
// Each test plants the words a routine reads, calls it, then reads back the words it should have
// changed or left alone. The later tests share the saved block at kPart: headers and time bases go
// into it while its complete word is 0, and come back out of it once that word is 1. SetUp
// therefore starts every test with an incomplete block full of 0xEE, so a byte nobody wrote is
// still recognisable.
class DemuxStatusTest : public DemuxTest {
 protected:
  static constexpr uint32_t kHeader = 0x40600000;
  static constexpr uint32_t kPart = kSavedBlock + S::kOffset;

  void SetUp() override {
    DemuxTest::SetUp();
    put_u32(instance + I::kSavedBlock, kSavedBlock);
    guest::fill_guest(base, kPart, 0xEE, 408);
    put_u32(kPart + S::kComplete, 0);
    std::vector<uint8_t> header(200);
    // Bytes run from 1 to 200 and so never equal the 0xEE filler (238); a copied byte cannot pass
    // for an untouched one.
    for (uint32_t i = 0; i < header.size(); ++i) header[i] = static_cast<uint8_t>(i + 1);
    put_bytes(kHeader, header.data(), header.size());
  }
  uint32_t option(uint32_t k) const { return u32(instance + MoviePlayer::kOptions + 4 * k); }
};

TEST_F(DemuxStatusTest, ThresholdIsTheLimitLoweredByTheCreationWordOrTheCapacity) {
  struct Row {
    int32_t word, limit, capacity, held;
    uint32_t passes;
  };
  // A positive creation word is used instead of the capacity: 500 passes at 500 although the
  // capacity is 300. With 0 the capacity counts, so 600 passes and 599 does not. The limit caps
  // both, 2000 being lowered to 1000, and with word and capacity both 0 the limit alone still
  // refuses 999.
  for (const Row& row :
       {Row{0, 1000, 600, 600, 1}, Row{0, 1000, 600, 599, 0}, Row{500, 1000, 300, 500, 1},
        Row{500, 1000, 300, 499, 0}, Row{2000, 1000, 300, 1000, 1}, Row{2000, 1000, 300, 999, 0},
        Row{0, 1000, 0, 999, 0}, Row{-1, 1000, 2000, 1000, 1}}) {
    SCOPED_TRACE(testing::Message() << row.word << " " << row.capacity << " " << row.held);
    put_u32(instance + I::kInputThreshold, static_cast<uint32_t>(row.word));
    put_u32(instance + I::kThresholdLimit, static_cast<uint32_t>(row.limit));
    put_u32(channel(0) + StreamSlot::kCapacity, static_cast<uint32_t>(row.capacity));
    set_amount(0, row.held);
    EXPECT_EQ(call(sub_829CBA70, {instance}), row.passes);
  }
}

TEST_F(DemuxStatusTest, StreamChannelsStartOnceTheInputIsSignalledAndFilled) {
  put_u32(instance + I::kThresholdLimit, 100);
  put_u32(instance + I::kPrivateChannel, 3);
  set_amount(0, 100);
  call(sub_829CC2A0, {instance});
  EXPECT_EQ(u32(channel(1) + StreamSlot::kSignal), 0u);  // input not signalled
  put_u32(channel(0) + StreamSlot::kSignal, 1);
  set_amount(0, 99);
  call(sub_829CC2A0, {instance});
  EXPECT_EQ(u32(channel(1) + StreamSlot::kSignal), 0u);  // not filled
  set_amount(0, 100);
  call(sub_829CC2A0, {instance});
  // Channel 3 is in the list because kPrivateChannel names it.
  for (const uint32_t c : {1u, 2u, 3u}) EXPECT_EQ(u32(channel(c) + StreamSlot::kSignal), 1u);

  // Once one stream channel is signalled nothing more is started.
  for (const uint32_t c : {1u, 2u, 3u}) put_u32(channel(c) + StreamSlot::kSignal, 0);
  // Only the last of the three is signalled, so the check for a running stream has to look at all
  // of them and not just at channel 1.
  put_u32(channel(3) + StreamSlot::kSignal, 1);
  call(sub_829CC2A0, {instance});
  EXPECT_EQ(u32(channel(1) + StreamSlot::kSignal), 0u);
  EXPECT_EQ(u32(channel(2) + StreamSlot::kSignal), 0u);
}

TEST_F(DemuxStatusTest, StreamParametersFillOnlyUnknownWords) {
  put_u32(kParser + game::video_decoder::ParserHandle::kPackMuxRate, 3000);
  stream_record(1, 4, 1234);
  put_u32(demux + D::kVideoMax, 2);
  put_u32(demux + D::kAudioMax, 5);
  put_u32(instance + I::kStreamInfoC, 0xFFFFFFFF);
  // A word that is already known wins: the 9 stays although the video maximum is 2, while the
  // all-ones word before it takes the audio maximum 5.
  put_u32(instance + I::kStreamInfoD, 9);
  call(sub_829CBC68, {instance});
  EXPECT_EQ(u32(instance + I::kStreamInfoA), 3000u);
  EXPECT_EQ(u32(instance + I::kStreamInfoB), 1234u);
  EXPECT_EQ(u32(instance + I::kStreamInfoC), 5u);
  EXPECT_EQ(u32(instance + I::kStreamInfoD), 9u);
  // Unknown values (-1, a mux rate that is not positive) are not copied.
  put_u32(kParser + game::video_decoder::ParserHandle::kPackMuxRate, 0);
  stream_record(1, 4, 0xFFFFFFFF);
  call(sub_829CBC68, {instance});
  EXPECT_EQ(u32(instance + I::kStreamInfoA), 3000u);
  EXPECT_EQ(u32(instance + I::kStreamInfoB), 1234u);
}

TEST_F(DemuxStatusTest, StreamMaximaComeFromTheThreeStreamRecords) {
  // Word 2 of each record feeds the audio maximum and word 3 the video maximum. The largest values
  // sit in different records, max(1, 4, 2) = 4 in record 1 and max(0, 0, 3) = 3 in record 2, so
  // stopping early would give a wrong result.
  stream_record(0, 2, 1);
  stream_record(1, 2, 4);
  stream_record(2, 2, 2);
  stream_record(0, 3, 0);
  stream_record(1, 3, 0);
  stream_record(2, 3, 3);
  constexpr uint32_t kAudioOut = 0x40610000, kVideoOut = 0x40610004;
  call(sub_829CBBE8, {instance, kAudioOut, kVideoOut});
  EXPECT_EQ(demux_s32(D::kVideoMax), 3);
  EXPECT_EQ(demux_s32(D::kAudioMax), 4);
  EXPECT_EQ(u32(kAudioOut), 4u);
  EXPECT_EQ(u32(kVideoOut), 3u);
  // Slots never filled read all ones: the bounds start from 0.
  for (uint32_t k = 0; k < 3; ++k) {
    for (uint32_t i = 0; i < 8; ++i) stream_record(k, i, 0xFFFFFFFF);
  }
  // The maxima fall from 4 and 3 back to 0, so each call computes them afresh and does not merely
  // raise the old ones. All ones is -1 when signed and loses against the starting 0.
  call(sub_829CBBE8, {instance, kAudioOut, kVideoOut});
  EXPECT_EQ(demux_s32(D::kVideoMax), 0);
  EXPECT_EQ(demux_s32(D::kAudioMax), 0);
  EXPECT_EQ(u32(kAudioOut), 0u);
}

TEST_F(DemuxStatusTest, AudiolessMovieLosesAudioOnceTheVideoOutputHasData) {
  struct Row {
    int32_t allow, held, streams;
    uint32_t status;
    uint32_t audio_after;
  };
  // Audio is switched off only when all four conditions hold: option 80 set, channel 2 empty, no
  // audio stream and picture output status 1. The first row meets them; each later row breaks
  // exactly one.
  for (const Row& row : {Row{1, 0, 0, 1, 0}, Row{0, 0, 0, 1, 1}, Row{1, 1, 0, 1, 1},
                         Row{1, 0, 1, 1, 1}, Row{1, 0, 0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << row.allow << row.held << row.streams << row.status);
    set_option(6, 1);
    set_option(80, row.allow);
    set_amount(2, row.held);
    put_u32(demux + D::kAudioMax, static_cast<uint32_t>(row.streams));
    put_u32(demux + D::kVideoMax, 1);
    // The status words of the picture output (6) and the playing output (7).
    put_u32(component_address(instance, kPictureOutput) + PlayerNode::kStatus, row.status);
    put_u32(component_address(instance, kPlayingOutput) + PlayerNode::kStatus, 1);
    set_option(79, 1);
    call(sub_829CBAE0, {instance});
    EXPECT_EQ(option(6), row.audio_after);
    EXPECT_EQ(option(5), 1u);  // the video stream is there
  }
  // A video-less movie loses video against the other output.
  set_option(79, 1);
  // The loop's last row left the picture output status at 0 and the playing output status at 1, so
  // dropping video depends on the latter.
  put_u32(demux + D::kVideoMax, 0);
  set_amount(1, 0);
  call(sub_829CBAE0, {instance});
  EXPECT_EQ(option(5), 0u);
}

TEST_F(DemuxStatusTest, SystemHeadersAreSavedCutTo176BytesInTheirSlot) {
  struct Row {
    uint32_t fourth, third, length, slot, length_word, saved;
  };
  // The fourth system word selects slot A and wins when the third is set too; the third alone
  // selects slot B. Length 177 is the shortest that gets cut, and 100 is kept whole.
  for (const Row& row : {Row{1, 0, 200, S::kHeaderA, S::kLengthA, 176},
                         Row{1, 1, 100, S::kHeaderA, S::kLengthA, 100},
                         Row{0, 1, 177, S::kHeaderB, S::kLengthB, 176}}) {
    SCOPED_TRACE(row.length);
    guest::fill_guest(base, kPart + S::kHeaderA, 0xEE, 2 * kSavedHeaderMax + 8);
    system_word(3, row.fourth);
    system_word(2, row.third);
    call(sub_829CC808, {instance, kParser, kHeader, row.length});
    EXPECT_EQ(bytes(kPart + row.slot, row.saved), bytes(kHeader, row.saved));
    EXPECT_EQ(u8(kPart + row.slot + row.saved), 0xEE);
    EXPECT_EQ(u32(kPart + row.length_word), row.saved);
  }
  // Through a unit: the header's own length, cut.
  guest::fill_guest(base, kPart + S::kHeaderA, 0xEE, 2 * kSavedHeaderMax + 8);
  system_word(3, 1);
  // A system header start code, then the length 194, which does not count the 6 bytes before its
  // end: 194 + 6 = 200 bytes of header, followed by 64 bytes of other input.
  std::vector<uint8_t> unit{0, 0, 1, 0xBB, 0, 194};
  unit.resize(200 + 64, 0x5A);
  input(unit);
  call(sub_829CCB48, {instance, kInput, 264, 0x40610000, 0x40610004, 264});
  EXPECT_EQ(u32(kPart + S::kLengthA), 176u);
  EXPECT_EQ(bytes(kPart + S::kHeaderA, 176), bytes(kInput, 176));
  // The whole header is consumed, 200 bytes, even though only 176 of them were saved.
  EXPECT_EQ(u32(0x40610000), 200u);

  // Neither word: nothing saved; a complete block is only read.
  guest::fill_guest(base, kPart + S::kHeaderA, 0xEE, 2 * kSavedHeaderMax + 8);
  for (uint32_t i = 0; i < 8; ++i) system_word(i, 0);
  call(sub_829CC808, {instance, kParser, kHeader, 50});
  put_u32(kPart + S::kComplete, 1);
  // The fourth word would now select slot A, so only the complete word keeps the block from being
  // written.
  system_word(3, 1);
  call(sub_829CC808, {instance, kParser, kHeader, 50});
  EXPECT_EQ(bytes(kPart + S::kHeaderA, 2 * kSavedHeaderMax + 8),
            std::vector<uint8_t>(2 * kSavedHeaderMax + 8, 0xEE));
}

TEST_F(DemuxStatusTest, TimeBasesWaitForTheDemultiplexedTime) {
  put_u32(instance + I::kStreamInfoB, 8);
  put_u64(instance + I::kTimeOffset, 77);
  call(sub_829CC768, {instance});  // +24 is still unknown
  EXPECT_EQ(u64(instance + I::kTimeOffset), 77u);
  EXPECT_EQ(u32(kPart + S::kInfoB), 0xEEEEEEEEu);
}

TEST_F(DemuxStatusTest, TimeBasesAreSavedWhileIncompleteAndRestoredFromACompleteBlock) {
  put_u32(instance + I::kStreamInfoA, 7);
  put_u32(instance + I::kStreamInfoB, 8);
  put_u32(demux + D::kVideoMax, 1);
  put_u32(demux + D::kAudioMax, 2);
  put_u64(instance + I::kTimeBase, 0x1122334455ull);
  put_u64(demux + D::kAudioTime, 4500);
  put_u64(demux + D::kAudioTimeB, 5000);
  put_u32(demux + D::kFirstVideo, 3);
  put_u32(demux + D::kFirstAudio, 4);
  // The offset must be taken before this word is overwritten: 5000 - 1200 = 3800, whereas after
  // storing 4500 it would come out as 500.
  put_u64(kPart + S::kAudioTime, 1200);
  call(sub_829CC768, {instance});
  EXPECT_EQ(u64(instance + I::kTimeOffset), 3800u);  // 5000 - the saved 1200
  // This word is stored multiplied by 50, 7 * 50 = 350; the other words are copied unchanged.
  EXPECT_EQ(u32(kPart + S::kInfoA), 350u);
  EXPECT_EQ(u32(kPart + S::kInfoB), 8u);
  EXPECT_EQ(u32(kPart + S::kVideoMax), 1u);
  EXPECT_EQ(u32(kPart + S::kAudioMax), 2u);
  EXPECT_EQ(u64(kPart + S::kTimeBase), 0x1122334455ull);
  EXPECT_EQ(u64(kPart + S::kAudioTime), 4500u);
  EXPECT_EQ(u32(kPart + S::kFirstVideo), 3u);
  EXPECT_EQ(u32(kPart + S::kFirstAudio), 4u);

  // Restoring needs a complete block; the headers are replayed first.
  put_u32(kPart + S::kLengthA, 20);
  // A length of 0 marks an empty slot, which the replay skips.
  put_u32(kPart + S::kLengthB, 0);
  // Puts the demultiplexer back to its unknown values, so that whatever is read later must come
  // from the block. The parser address is set again afterwards because the replay needs it.
  run(sub_829CBD48, demux);
  put_u32(demux + D::kParser, kParser);
  put_u64(instance + I::kTimeBase, 0);
  EXPECT_EQ(call(sub_829CC8A8, {instance}), 0u);
  EXPECT_TRUE(parsed.empty());
  EXPECT_EQ(demux_s32(D::kFirstVideo), -1);

  put_u32(kPart + S::kComplete, 1);
  // A header the parser rejects ends the restore before any time word is copied, so the instance
  // is not left half restored.
  parse_result = 0x99;
  EXPECT_EQ(call(sub_829CC8A8, {instance}), kErrReplay);
  EXPECT_EQ(demux_s32(D::kFirstVideo), -1);
  EXPECT_EQ(u64(instance + I::kTimeBase), 0u);
  EXPECT_EQ(errors, (std::vector<std::pair<uint32_t, uint32_t>>{{instance, kErrReplay}}));

  parse_result = 0;
  parsed.clear();
  EXPECT_EQ(call(sub_829CC8A8, {instance}), 0u);
  EXPECT_EQ(parsed, (std::vector<std::pair<uint32_t, uint32_t>>{{kPart + S::kHeaderA, 20}}));
  EXPECT_EQ(demux_s32(D::kFirstVideo), 3);
  EXPECT_EQ(demux_s32(D::kFirstAudio), 4);
  EXPECT_EQ(u64(instance + I::kTimeBase), 0x1122334455ull);
  EXPECT_EQ(u64(demux + D::kAudioTime), 4500u);
  // The second audio time is not restored. It stays unknown, so sub_829CC768 waits again until a
  // new time has been demultiplexed.
  EXPECT_EQ(u64(demux + D::kAudioTimeB), static_cast<uint64_t>(kNoTime));
}

TEST_F(DemuxStatusTest, AfterACountedProgramEndTheBlockIsNeitherWrittenNorUsed) {
  EXPECT_EQ(call(sub_829CC410, {instance}), kPart);
  put_u32(demux + D::kProgramEnds, 1);
  EXPECT_EQ(call(sub_829CC410, {instance}), 0u);
  system_word(3, 1);
  // With a known time and a header word set, both save routines would write; only the counted
  // program end stops them.
  put_u64(demux + D::kAudioTimeB, 5000);
  call(sub_829CC808, {instance, kParser, kHeader, 50});
  call(sub_829CC768, {instance});
  EXPECT_EQ(bytes(kPart, 408), [] {
    std::vector<uint8_t> v(408, 0xEE);
    // The complete word is the first word of the block, and SetUp cleared it.
    v[0] = v[1] = v[2] = v[3] = 0;
    return v;
  }());
  EXPECT_EQ(u64(instance + I::kTimeOffset), 0u);
  put_u32(kPart + S::kComplete, 1);
  EXPECT_EQ(call(sub_829CC8A8, {instance}), 0u);
  EXPECT_TRUE(parsed.empty());
  // Without a block at all nothing is there either.
  put_u32(demux + D::kProgramEnds, 0);
  put_u32(instance + I::kSavedBlock, 0);
  EXPECT_EQ(call(sub_829CC410, {instance}), 0u);
}

}  // namespace
}  // namespace velra::test
