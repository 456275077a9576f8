// The movie player client: the surround and track choice of a start, the
// settings copy, the gamma saved and restored around a movie, the archive
// copy pause, the bounded open, the memory released once, the start-up and
// the running query.
#include "movie_client_fixture.h"
#include "sound/movie_player/movie_module_records.h"
#include "sound/movie_player/movie_player_records.h"
#include "sound/movie_player/program_stream_demux.h"
#include "sound/movie_player/track_records.h"
#include "sound/stream_layer/stream_readers.h"
#include "sound/streaming/host_file_device.h"
#include "sound/streaming/server_threads.h"

namespace velra::test {
namespace {

using namespace velra::game::movie_client;

// The surround track is bound as slot 0's audio stream (id 0xC0 + track)
// after the slot's old selection is unbound; the stereo one reaches the
// decoder instance's audio sub-stream setter.
constexpr uint32_t kSlotBinding = game::movie_player::MovieHandle::kTrackSlot0 + 24;
constexpr uint32_t kSelection = game::movie_player::MovieHandle::kTrackSlot0 + 28;
// The sub-stream setter writes option 30 of the player's decoder instance.
constexpr uint32_t kUnset = 0x5A5A5A5A;
constexpr uint32_t kOldSelection = 0x20;  // stream id 0xE0
// The module's allocation hooks the tests give it, and the size of the
// handle's arena block, the block the creation carves after its player.
constexpr uint32_t kAllocHook = 0x82A71000, kReleaseHook = 0x82A71010;
constexpr uint32_t kArenaBlockSize = 8223;
constexpr uint32_t kClassList = 0x83E02000, kThirdStreamClass = 0x83E02100;
// The handle the creation gives in a fresh module: its first.
constexpr uint32_t kOpened = game::movie_player::movie_handle(0);

class MovieStartTest : public MovieClientTest {
 protected:
  void SetUp() override {
    MovieClientTest::SetUp();
    // Entry 0 is movie 9; entry 2 movie 4. Values differ per field and entry.
    const int32_t movies[5] = {9, 1, 4, 2, 3};
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t e = kSettingsTable + 56 * i;
      put_u32(e + 0, static_cast<uint32_t>(movies[i]));
      for (uint32_t f = 1; f < 11; ++f) put_u32(e + 4 * f, 100 * (i + 1) + f);
      put_f32(e + 32, 0.25f * static_cast<float>(i + 1));
      put_u32(e + 40, 0);
      for (uint32_t g = 0; g < 3; ++g) put_f32(e + 44 + 4 * g, 1.0f + i + 0.125f * g);
    }
  }
  // The start-up starts the streaming server's threads and, with the core
  // set-up, the host-file device's job threads; they end with the server stop
  // and the core shut-down, as the game's exit has it.
  void TearDown() override {
    if (game::streaming::server_threads(base).started != 0u) sub_829A5D30(ctx, base);
    if (u32(game::streaming::kHostDeviceCount) != 0u) sub_829A5478(ctx, base);
    MovieClientTest::TearDown();
  }
  // Lets the movie creation build a real handle: blocks come from the
  // allocation hook (from kBlocks on) unless the client names video memory,
  // and the player registry, which the instance destruction (not built yet)
  // leaves filled, starts empty. The player arena pool, the chunk
  // information pool and the settings table start with every record free,
  // and the stream layer has readers to give. While
  // `failing_allocations` is above 0 the hook refuses, which ends that
  // creation at its first block.
  void creation_succeeds() {
    using namespace game::movie_player;
    sub_829B0430(ctx, base);  // the library's global lock
    sub_829D0FB0(ctx, base);
    sub_829D1608(ctx, base);
    sub_829DBB30(ctx, base);
    // Every kind's class list names the third-stream consumer alone (a class
    // without code): the memory source is attached to its input slot.
    using T = PlayerTemplates;
    for (uint32_t kind : {T::kKind1, T::kKind2, T::kKind3}) {
      put_u32(T::kAddress + kind + DecoderInstanceConfig::kComponentTables, kClassList);
    }
    put_u32(kClassList + 4 * 8, kThirdStreamClass);
    // The stream layer's first range of readers is the whole reader pool.
    put_u32(game::stream_layer::kFirstRangeStart, 0);
    put_u32(game::stream_layer::kFirstRangeCount, game::stream_layer::kReaderCount);
    put_u32(module_word(MovieModuleBlock::kAllocHook), kAllocHook);
    put_u32(module_word(MovieModuleBlock::kReleaseHook), kReleaseHook);
    if (!hooks_faked) {
      hooks_faked = true;
      fake(kAllocHook, [this](PPCContext& c, uint8_t*) {
        if (failing_allocations > 0) {
          --failing_allocations;
          ++refused_allocations;
          c.r3 = 0;
          return;
        }
        c.r3 = next_block;
        next_block += (guest::r32(c.r4) + 127) & ~127u;
        if (guest::r32(c.r4) == kArenaBlockSize && on_arena_block) on_arena_block();
      });
      fake(
          kReleaseHook, +[](PPCContext&, uint8_t*) {});
    }
    for (uint32_t i = 0; i < kRegistrySize; ++i) put_u32(kInstanceRegistry + 4 * i, 0);
  }
  uint32_t next_block = 0x48000000;
  std::function<void()> on_arena_block;
  int failing_allocations = 0, refused_allocations = 0;
  bool hooks_faked = false;

  void set_alternate(int32_t movie, uint32_t value) {
    put_u32(movie_settings(base, movie) + 40, value);
  }
  // The player's decoder instance, whose demultiplexer's stream-id table the
  // bindings land in; every entry starts with a mark no binding writes.
  static constexpr uint32_t kInstance = 0x40B00000, kUnbound = 0xBAD0BAD0;
  uint32_t stream_entry(uint32_t id) const {
    using namespace game::movie_player;
    return kInstance + DemuxInstance::kDemuxRecord + ProgramStreamDemux::kStreamTable +
           4 * (id - kFirstStreamId);
  }
  void mark_stream_table() {
    using namespace game::movie_player;
    put_u32(kOpened + MovieHandle::kInstance, kInstance);
    put_u32(kInstance + MoviePlayer::kState, 2);
    put_u32(kInstance + DemuxInstance::kDemux, kInstance + DemuxInstance::kDemuxRecord);
    for (uint32_t id = kFirstStreamId; id <= kLastStreamId; ++id) {
      put_u32(stream_entry(id), kUnbound);
    }
  }
  uint32_t sub_stream_option() const {
    return kInstance + game::movie_player::MoviePlayer::kOptions + 4 * 30;
  }
  // The stream ids whose entry a binding wrote, in id order.
  std::vector<uint32_t> bound_ids() const {
    std::vector<uint32_t> out;
    for (uint32_t id = game::movie_player::kFirstStreamId; id <= game::movie_player::kLastStreamId;
         ++id) {
      if (u32(stream_entry(id)) != kUnbound) out.push_back(id);
    }
    return out;
  }
};

TEST_F(MovieStartTest, SurroundAndTrackFollowTheMovieNumber) {
  struct Case {
    int32_t movie;
    uint32_t speakers;
    uint8_t byte3, byte5;
    uint32_t alternate;
    uint32_t surround, track;
  } cases[] = {
      {1, 0x10000, 1, 0, 0, 1, 1},  // movie 1: the speakers, not the save byte
      {1, 0x0FFFF, 0, 0, 0, 0, 0},  {4, 0x10001, 1, 0, 0, 1, 1},
      {7, 0x00001, 0, 0, 0, 0, 0},  // 4 and up
      {0, 0x10000, 1, 0, 0, 0, 0},  // 0, 2, 3: the save byte (0 = surround)
      {2, 0x00000, 0, 0, 0, 1, 1},  {3, 0x10000, 0, 1, 1, 1, 3},  // alternate pair, surround
      {2, 0x10000, 1, 1, 1, 0, 2},                                // alternate pair, stereo
      {3, 0x10000, 0, 0, 1, 1, 1},                                // alternate word without byte +5
      {-1, 0x10000, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    calls.clear();
    platform::audio::SetSpeakerConfig(c.speakers);
    put_u8(kSave + 3, c.byte3);
    put_u8(kSave + 5, c.byte5);
    set_alternate(c.movie, c.alternate);
    // Once the creation carves its arena block, the handle gets a marked player and
    // slot 0 an old selection with its binding on.
    creation_succeeds();
    on_arena_block = [this] {
      put_u32(kOpened + kSlotBinding, 1);
      put_u32(kOpened + kSelection, kOldSelection);
      mark_stream_table();
    };
    put_u32(sub_stream_option(), kUnset);
    put_string(kMovieNames + 40 * static_cast<uint32_t>(c.movie),
               "movie " + std::to_string(c.movie));
    start(c.movie);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(client(kSurround), c.surround);
    EXPECT_EQ(client(kVolumeOverride), c.movie >= 4 ? 1u : 0u);
    const std::vector<uint32_t> bound = bound_ids();
    if (c.surround) {
      EXPECT_EQ(bound, (std::vector<uint32_t>{0xC0 + c.track, 0xC0 + kOldSelection}));
      EXPECT_EQ(u32(sub_stream_option()), kUnset);
    } else {
      EXPECT_EQ(u32(sub_stream_option()), static_cast<uint32_t>(c.track));
      EXPECT_TRUE(bound.empty());
    }
    // The file start, under the module lock, queued the movie's own name.
    using game::movie_player::MovieHandle;
    EXPECT_EQ(u32(kOpened + MovieHandle::kOpenRequest), 1u);
    EXPECT_EQ(guest::read_cstring(base, u32(kOpened + MovieHandle::kNameBuffer), 64),
              "movie " + std::to_string(c.movie));
    end();
  }
}

TEST_F(MovieStartTest, SettingsComeFromTheMoviesEntryOrTheFirst) {
  struct Case {
    int32_t movie;
    uint32_t display;
    uint8_t byte3;
    uint32_t entry, aspect, fit, volume;  // field numbers of the entry
  } cases[] = {
      {4, 1, 0, 2, 1, 3, 6},
      {4, 0, 1, 2, 2, 4, 7},
      {8, 1, 1, 0, 1, 3, 7},  // no entry of its own: the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    put_u32(kDisplayWord, c.display);
    put_u8(kSave + 3, c.byte3);
    ctx.r3 = guest::sign_extend(c.movie);
    ctx.r4 = guest::sign_extend(-1);
    sub_826B0EB0(ctx, base);
    const uint32_t n = 100 * (c.entry + 1);
    const auto& state = render_state(base);
    EXPECT_EQ(state.aspect_mode.get(), n + c.aspect);
    EXPECT_EQ(state.fit_mode.get(), n + c.fit);
    EXPECT_EQ(state.filter.get(), n + 5);
    EXPECT_EQ(state.scale.get(), 0.25f * static_cast<float>(c.entry + 1));
    EXPECT_EQ(u32(kEngineMovieWord), n + 9);
    EXPECT_EQ(client(kVolumeOffset), n + c.volume);
  }
}

TEST_F(MovieStartTest, GammaOfBeforeTheMovieComesBackAtTheEnd) {
  const float before[3] = {1.5f, 0.75f, 0.5f};
  for (uint32_t i = 0; i < 3; ++i) put_f32(kGammaInputs[i], before[i]);
  start(4);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f32(kGammaInputs[i]), 3.0f + 0.125f * i) << "the movie's own gamma";
    EXPECT_EQ(f32(kGammaMovie[i]), 3.0f + 0.125f * i);
    EXPECT_EQ(f32(kGammaSaved[i]), before[i]);
    put_f32(kGammaInputs[i], 9.0f);  // changed while the movie runs
  }
  EXPECT_EQ(u32(kMovieEndedFlag), 0u);
  end();
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(f32(kGammaInputs[i]), before[i]);
  EXPECT_EQ(u32(kMovieEndedFlag), 1u);
  EXPECT_EQ(platform::d3d::CallLog().records("SetGammaRamp").size(), 2u);
}

TEST_F(MovieStartTest, TheArchiveCopyIsHeldForTheMovie) {
  struct Case {
    uint32_t count, flag;
    uint32_t during, after_count, after_flag;
  } cases[] = {{0, 0, 1, 0, 0}, {2, 1, 3, 2, 1}};
  for (const Case& c : cases) {
    put_u32(kPendingLoads, c.count);
    put_u32(kLoadingFlag, c.flag);
    start(2);
    EXPECT_EQ(u32(kPendingLoads), c.during);
    EXPECT_EQ(u32(kLoadingFlag), 1u);
    end();
    EXPECT_EQ(u32(kPendingLoads), c.after_count);
    EXPECT_EQ(u32(kLoadingFlag), c.after_flag);
  }
}

TEST_F(MovieStartTest, AnOpenThatKeepsFailingIsGivenUp) {
  // Each refused creation stops at its first block: one refusal an attempt.
  creation_succeeds();
  failing_allocations = 2;
  start(2);
  EXPECT_EQ(refused_allocations, 2) << "repeated until it gives a player";
  EXPECT_EQ(client(kHandle), kOpened);
  end();

  refused_allocations = 0;
  failing_allocations = 1000;
  calls.clear();
  put_u32(kPendingLoads, 0);
  start(2);
  EXPECT_EQ(refused_allocations, static_cast<int>(kOpenAttempts));
  EXPECT_EQ(client(kHandle), 0u);
  // Given up before the file start: no handle has a file queued.
  EXPECT_TRUE(logged("cpu", "movie player does not open after"));
  for (uint32_t i = 0; i < game::movie_player::kHandleCount; ++i) {
    EXPECT_EQ(
        u32(game::movie_player::movie_handle(i) + game::movie_player::MovieHandle::kOpenRequest),
        0u)
        << i;
  }
  sub_826B0E30(ctx, base);
  EXPECT_EQ(ctx.r3, 1u) << "the caller's poll ends at once";
  end();
  EXPECT_EQ(u32(kPendingLoads), 0u);
  EXPECT_EQ(u32(kLoadingFlag), 0u);
}

TEST_F(MovieStartTest, MovieMemoryIsReleasedOnce) {
  constexpr uint32_t kVideo = 0x41000000, kAudio = 0x43000000, kLater = 0x45000000;
  put_u32(kSettingsBlockVideo, kVideo);
  put_u32(kSettingsBlockAudio, kAudio);
  put_u8(kSave + 3, 0);  // movie 2 in surround: audio memory too
  creation_succeeds();
  start(2);
  EXPECT_EQ(client(kVideoMemory), kVideo);
  EXPECT_EQ(client(kAudioMemory), kAudio);
  EXPECT_EQ(client(60), kVideo) << "the open parameters name the video memory";
  EXPECT_EQ(u32(kOpened + game::movie_player::MovieHandle::kArenaBase), kVideo);
  end();
  EXPECT_EQ(u32(kOpened), 0u) << "the player is destroyed";
  EXPECT_EQ(client(kVideoMemory), 0u);
  EXPECT_EQ(client(kAudioMemory), 0u);
  EXPECT_EQ(u32(kSettingsBlockVideo), 0u) << "released memory is not handed out again";
  EXPECT_EQ(u32(kSettingsBlockAudio), 0u);

  put_u32(kSettingsBlockVideo, kLater);  // new memory from its owner
  creation_succeeds();
  start(2);
  EXPECT_EQ(client(kVideoMemory), kLater);
  EXPECT_EQ(client(kAudioMemory), 0u);
  EXPECT_EQ(u32(kOpened), 1u);
  end();
  EXPECT_EQ(u32(kOpened), 0u) << "the second player is destroyed too";
  EXPECT_EQ(u32(kSettingsBlockVideo), 0u);
}

TEST_F(MovieStartTest, StartUpSetsDefaultsAndTheRunningQueryFollowsTheStatus) {
  put_u32(kClient + kSurround, 0);
  put_f32(kModuleFloat, 2.5f);
  put_u32(kFrameSet + 80, 0x1234);
  ctx.r3 = kClient;
  sub_826B2270(ctx, base);
  EXPECT_EQ(f32(kClient + kModuleBlock), 2.5f);
  EXPECT_EQ(client(8), 1u);
  EXPECT_EQ(client(kSurround), 1u);
  EXPECT_EQ(client(kHandle), 0u);
  EXPECT_EQ(render_state(base).aspect_mode.get(), 1u);
  EXPECT_EQ(render_state(base).fit_mode.get(), 2u);
  EXPECT_EQ(u32(kFrameSet + 80), 0u);
  EXPECT_EQ(u32(game::movie_player::kTrackKindTable), 0u)
      << "no audio track with the image's surround 0";
  EXPECT_EQ(u32(game::movie_player::kStartCount), 1u) << "the movie module is started";
  EXPECT_EQ(
      f32(game::movie_player::module_word(game::movie_player::MovieModuleBlock::kTimingFigure)),
      2.5f)
      << "from the client's start-up record";

  sub_826B0E30(ctx, base);
  EXPECT_EQ(ctx.r3, 1u) << "no player";
  put_u32(kClient, kPlayer);
  for (const auto& [status, running] :
       {std::pair{1u, true}, {2u, true}, {3u, false}, {0u, false}, {0xFFFFFFFFu, false}}) {
    // The status routine answers through the guest function table.
    fake(0x829BD948, [status](PPCContext& c, uint8_t*) { c.r3 = status; });
    sub_826B0E30(ctx, base);
    EXPECT_EQ(ctx.r3, running ? 0u : 1u) << status;
  }
}

}  // namespace
}  // namespace velra::test
