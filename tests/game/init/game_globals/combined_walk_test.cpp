// The whole start-up walk of the game's static initialisers over one image,
// then the exit processing: every member runs once in table order, what each
// data member writes is still there at the end, the exit list is the members'
// registrations in walk order, and at exit every registered routine runs
// once, the last registered first.
#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "function_table.h"
#include "game_rows.h"
#include "hand_initialiser_test.h"
#include "init/game_globals/store_lists.h"
#include "platform/crt/crt.h"
#include "sound/streaming/library_records.h"
#include "target_releases.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;
namespace gg = velra::game::game_globals;

constexpr uint32_t kFirstInitialiser = 0x82A078D0;
constexpr uint32_t kFirstDestructor = 0x82A71518;
constexpr uint32_t kLastDestructor = 0x82A72C40;
constexpr uint32_t kTable = 0x82A80010, kTableEnd = 0x82A81C9C;

struct Range {
  uint32_t at, bytes;
};

// What the wrappers record: each initialiser's index when it runs, what it
// registered and the bytes of its destinations right after it; each exit
// routine's index when it runs, with the registers it left.
struct WalkLog {
  std::vector<uint32_t> initialisers;
  std::vector<PPCFunc*> initialiser_bodies;
  std::vector<std::vector<Range>> destinations;
  std::vector<std::vector<std::vector<uint8_t>>> written;
  std::vector<std::vector<uint32_t>> registered;
  std::vector<size_t> ran;
  std::vector<uint32_t> destructors;
  std::vector<PPCFunc*> destructor_bodies;
  std::vector<size_t> ran_at_exit;
  std::vector<PPCContext> before_exit_routine, after_exit_routine;
};
WalkLog* g_combined_walk = nullptr;

std::vector<uint32_t> exit_entries(uint8_t* base) {
  const crt::DataPage& page = crt::data_page(base);
  std::vector<uint32_t> out;
  for (uint32_t at = page.exit_begin; at != 0 && at < page.exit_end; at += 4) {
    out.push_back(guest::load_u32(base, at));
  }
  return out;
}

template <size_t N>
void run_initialiser(PPCContext& ctx, uint8_t* base) {
  WalkLog& log = *g_combined_walk;
  log.ran.push_back(N);
  const size_t before = exit_entries(base).size();
  log.initialiser_bodies[N](ctx, base);
  const std::vector<uint32_t> after = exit_entries(base);
  log.registered[N].assign(after.begin() + static_cast<ptrdiff_t>(before), after.end());
  for (const Range& r : log.destinations[N]) {
    std::vector<uint8_t> bytes(r.bytes);
    guest::copy_from_guest(base, r.at, bytes.data(), r.bytes);
    log.written[N].push_back(std::move(bytes));
  }
}
template <size_t N>
void run_exit_routine(PPCContext& ctx, uint8_t* base) {
  WalkLog& log = *g_combined_walk;
  log.ran_at_exit.push_back(N);
  log.before_exit_routine[N] = ctx;
  log.destructor_bodies[N](ctx, base);
  log.after_exit_routine[N] = ctx;
}
template <size_t... N>
constexpr std::array<PPCFunc*, sizeof...(N)> initialiser_wrappers(std::index_sequence<N...>) {
  return {&run_initialiser<N>...};
}
template <size_t... N>
constexpr std::array<PPCFunc*, sizeof...(N)> exit_wrappers(std::index_sequence<N...>) {
  return {&run_exit_routine<N>...};
}
constexpr auto kInitialiserWrappers = initialiser_wrappers(std::make_index_sequence<1536>{});
constexpr auto kExitWrappers = exit_wrappers(std::make_index_sequence<256>{});

// The bytes a store step writes (none for the steps that call a constructor).
void add_step_ranges(const gg::StoreStep& s, std::vector<Range>& out) {
  using gg::StoreOp;
  const auto each = [&](uint32_t bytes) {
    for (uint32_t k = 0; k < s.count; ++k) out.push_back({s.dst + k * s.stride, bytes});
  };
  switch (s.op) {
    case StoreOp::Word:
    case StoreOp::Literal: each(4); break;
    case StoreOp::Vector:
    case StoreOp::Copy16: each(16); break;
    case StoreOp::Identity: each(64); break;
    case StoreOp::Half: each(2); break;
    case StoreOp::Byte: each(1); break;
    case StoreOp::Zero:
    case StoreOp::ByteFill:
    case StoreOp::PlatformFill:
    case StoreOp::PlatformCopy: out.push_back({s.dst, s.count}); break;
    case StoreOp::LiteralVector:
    case StoreOp::Through16: out.push_back({s.dst, 16}); break;
    case StoreOp::WordSum: out.push_back({s.dst, 4}); break;
    case StoreOp::ConstructEach: break;
  }
}

// The pattern of an image word: its own for every address, so that a value
// taken from the wrong constant shows.
uint32_t pattern(uint32_t a) { return 0x3F000000u | ((a * 2654435761u) >> 9); }

class CombinedStartupWalkTest : public HandInitialiserTest {
 protected:
  void SetUp() override {
    HandInitialiserTest::SetUp();
    host_csr_ = _mm_getcsr();
    // The image's single-float constants: every word its own pattern, all of
    // them finite numbers between 0.5 and 1.
    for (const auto& [from, to] : kConstantRanges) {
      for (uint32_t a = from; a < to; a += 4) put_u32(a, pattern(a));
    }
    put_u32(0x821E3260, kLocalIdRoutine);  // routine words among them
    put_u32(0x821E2F08, kLocalIdRoutine);
    place_sine_cosine_constants(base);
    place_scalar_sine_cosine(base);
    // Class slot 2 of the scene animation resources starts an object; slot 1
    // answers that an object is ready; the effect players start their effect.
    fake(kSlotRoutine, [this](PPCContext& c, uint8_t*) { started.push_back(guest::r32(c.r3)); });
    put_u32(0x823BFC8C, kSlotRoutine);
    fake(
        kReadyRoutine, +[](PPCContext& c, uint8_t*) { c.r3 = 1; });
    put_u32(0x823BFC88, kReadyRoutine);
    fake(
        kEffectRoutine, +[](PPCContext&, uint8_t*) {});
    put_u32(0x82E2F1B0, 0x83E00000);
    put_u32(0x83E00008, kEffectRoutine);
    put_u32(0x823BFDFC + 8, kEffectRoutine);
    put_u8(0x82E2A660, 0xFF);
    // The game-flow screen (its constructor not built yet) is started through
    // slot 1 of its table; the default model parts are released through
    // slot 0 of the tables their resets leave.
    put_u32(0x82E2AEC0, 0x83E00300);
    put_u32(0x83E00304, kEffectRoutine);
    // The photo-mode record's method table of the image: its set-up enters
    // state 0 through slot 1.
    put_u32(0x82E25DD8, 0x83E00400);
    put_u32(0x83E00404, kEffectRoutine);
    fake(kReleaseRoutine,
         [this](PPCContext& c, uint8_t*) { released.push_back(guest::r32(c.r3)); });
    for (uint32_t table : {0x823E97FCu, 0x823E9954u, 0x823E9A78u, 0x823E9C38u}) {
      put_u32(table, kReleaseRoutine);
    }
    // Sources of the start-up readers.
    put_u32(0x82E53AE8, 0x83E00208);  // the water-slide block's first vector, via a copy
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x83E00200 + 4 * i, 0x0A0B0C00 + i);
    put_u32(0x83986CB0, 0x1000);
    // The streaming library's message hook as installed for "none": the exit's
    // server stop, without a start here, reports through it.
    put_u32(game::streaming::kHookRoutine, game::streaming::kEmptyRoutine);
  }
  void TearDown() override {
    // Members that compute in the vector unit leave its mode in the host's
    // register: give the host its own back.
    _mm_setcsr(host_csr_);
    g_combined_walk = nullptr;
    HandInitialiserTest::TearDown();
  }

  static constexpr uint32_t kSlotRoutine = 0x82A00600, kReadyRoutine = 0x82A00640,
                            kEffectRoutine = 0x82A00700, kReleaseRoutine = 0x82A00740;
  static constexpr std::pair<uint32_t, uint32_t> kConstantRanges[] = {
      {0x82060000, 0x82068000}, {0x820BD000, 0x820BE000}, {0x82194000, 0x8219B000},
      {0x821CB000, 0x821CF000}, {0x821E2000, 0x821E4000}, {0x82200000, 0x82201000},
      {0x82289000, 0x8228C000}, {0x822A7000, 0x822A8000}, {0x823E9000, 0x823EF000},
      {0x823EF000, 0x823F3000}};
  std::vector<uint32_t> started, released;
  unsigned host_csr_ = 0;
  WalkLog log;

  // The destinations of the data members, by routine.
  std::map<uint32_t, std::vector<Range>> data_destinations() const {
    std::map<uint32_t, std::vector<Range>> out;
    for (const auto& m : rows::ceiling_words) out[m.routine] = {{m.row.target, 4}};
    for (const auto& m : rows::vector_constants) out[m.routine] = {{m.row.destination, 16}};
    for (const auto& m : rows::vector_pairs) out[m.routine] = {{m.row.destination, 32}};
    for (const auto& m : rows::param_records) {
      const uint32_t records = m.row.contents == gg::ParamSet::A   ? 5
                               : m.row.contents == gg::ParamSet::B ? 3
                                                                   : 11;
      out[m.routine] = {{m.row.table, 32 * records}};
    }
    for (const auto& m : rows::store_lists) {
      for (const gg::StoreStep& s : m.row.steps) add_step_ranges(s, out[m.routine]);
    }
    for (const auto& m : rows::sequence_tables) out[m.routine] = {{m.row.table + 0x3C, 180}};
    for (const auto& m : rows::vector_tables) out[m.routine] = {{m.row.table, 16 * m.row.count}};
    for (const auto& m : rows::emitter_descriptions) out[m.routine] = {{m.row.record, 196}};
    for (const auto& m : rows::float_expressions) {
      using gg::ExpressionForm;
      const uint32_t bytes =
          m.row.form == ExpressionForm::ScaledSquares || m.row.form == ExpressionForm::ScaledVector
              ? 16
          : m.row.form == ExpressionForm::ProductPair ? 8
                                                      : 4;
      out[m.routine] = {{m.row.target, bytes}};
    }
    return out;
  }
  // The destructor each row member registers (those registering none map to 0).
  std::map<uint32_t, uint32_t> row_registrations() const {
    std::map<uint32_t, uint32_t> out;
    for (const auto& m : rows::ceiling_words) out[m.routine] = 0;
    for (const auto& m : rows::vector_constants) out[m.routine] = 0;
    for (const auto& m : rows::vector_pairs) out[m.routine] = 0;
    for (const auto& m : rows::param_records) out[m.routine] = 0;
    for (const auto& m : rows::float_expressions) out[m.routine] = 0;
    for (const auto& m : rows::emitter_descriptions) out[m.routine] = 0;
    for (const auto& m : rows::exit_registrations) out[m.routine] = m.row.destructor;
    for (const auto& m : rows::store_lists) out[m.routine] = m.row.destructor.value_or(0);
    for (const auto& m : rows::slot_record_pairs) out[m.routine] = m.row.destructor.value_or(0);
    for (const auto& m : rows::constructor_runs) out[m.routine] = m.row.exit;
    for (const auto& m : rows::vector_tables) out[m.routine] = m.row.at_exit;
    return out;
  }
};

TEST_F(CombinedStartupWalkTest, EveryInitialiserRunsOnceAndEveryExitRoutineOnceLastFirst) {
  g_combined_walk = &log;
  // Every initialiser of the function table, in address order (the table's
  // order), with empty slots between some of them.
  std::vector<uint32_t> destructors;
  for (size_t i = 0; i < velra::kGuestFunctionCount; ++i) {
    const auto& entry = velra::kGuestFunctionTable[i];
    const auto address = static_cast<uint32_t>(entry.guest_address);
    if (address >= kFirstInitialiser && address < kFirstDestructor) {
      log.initialisers.push_back(address);
      log.initialiser_bodies.push_back(entry.host_function);
    } else if (address >= kFirstDestructor && address <= kLastDestructor) {
      log.destructors.push_back(address);
      log.destructor_bodies.push_back(entry.host_function);
    }
  }
  ASSERT_LE(log.initialisers.size(), kInitialiserWrappers.size());
  ASSERT_LE(log.destructors.size(), kExitWrappers.size());
  ASSERT_TRUE(std::is_sorted(log.initialisers.begin(), log.initialisers.end()));
  const std::map<uint32_t, std::vector<Range>> destinations = data_destinations();
  const size_t count = log.initialisers.size();
  log.destinations.resize(count);
  log.written.resize(count);
  log.registered.resize(count);
  for (size_t n = 0; n < count; ++n) {
    if (auto it = destinations.find(log.initialisers[n]); it != destinations.end()) {
      log.destinations[n] = it->second;
    }
    fake(log.initialisers[n], kInitialiserWrappers[n]);
  }
  log.before_exit_routine.resize(log.destructors.size());
  log.after_exit_routine.resize(log.destructors.size());
  for (size_t n = 0; n < log.destructors.size(); ++n) fake(log.destructors[n], kExitWrappers[n]);
  uint32_t at = kTable;
  for (size_t n = 0; n < count; ++n) {
    if (n % 9 == 4) put_u32((at += 4) - 4, n % 2 ? 0u : 0xFFFFFFFFu);
    put_u32((at += 4) - 4, log.initialisers[n]);
  }
  ASSERT_LE(at, kTableEnd);
  for (; at < kTableEnd; at += 4) put_u32(at, 0);

  const size_t registered_before = exit_list().size();
  ctx.lr = 0x82786700;
  sub_827866B8(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_FALSE(logged("cpu", "resolves to no function"));

  // Each initialiser once, in table order.
  ASSERT_EQ(log.ran.size(), count);
  for (size_t n = 0; n < count; ++n) ASSERT_EQ(log.ran[n], n) << std::hex << log.initialisers[n];

  // Each class-slot member started its object, in table order.
  std::vector<uint32_t> slot_objects, started_slots;
  for (const auto& m : rows::class_slot_calls) slot_objects.push_back(m.row.object);
  for (uint32_t o : started) {
    if (std::find(slot_objects.begin(), slot_objects.end(), o) != slot_objects.end()) {
      started_slots.push_back(o);
    }
  }
  EXPECT_EQ(started_slots, slot_objects);

  // Every data member's destinations hold at the end what it wrote: no later
  // initialiser overwrote them.
  size_t checked = 0;
  for (size_t n = 0; n < count; ++n) {
    for (size_t r = 0; r < log.destinations[n].size(); ++r) {
      const Range& range = log.destinations[n][r];
      EXPECT_EQ(bytes(range.at, range.bytes), log.written[n][r])
          << std::hex << log.initialisers[n] << " at " << range.at;
      ++checked;
    }
  }
  EXPECT_GT(checked, 2000u);
  // And a sample of values straight from the rows: vector constants copy
  // their lanes' words, store lists their literals and image words.
  for (const auto& m : rows::vector_constants) {
    const uint32_t lanes[4] = {m.row.lane0, m.row.lane1, m.row.lane2, m.row.lane3};
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(u32(m.row.destination + 4 * i), u32(lanes[i])) << std::hex << m.routine;
    }
  }
  for (const auto& m : rows::store_lists) {
    for (const gg::StoreStep& s : m.row.steps) {
      for (uint32_t k = 0; k < s.count; ++k) {
        if (s.op == gg::StoreOp::Literal) {
          EXPECT_EQ(u32(s.dst + k * s.stride), s.value) << std::hex << m.routine;
        } else if (s.op == gg::StoreOp::Word && s.src[0] != 0 && s.src[0] < 0x82400000) {
          EXPECT_EQ(u32(s.dst + k * s.stride), u32(s.src[0])) << std::hex << m.routine;
        }
      }
    }
  }

  // The exit list: the registrations in walk order; each row member
  // registered exactly its own destructor, or none.
  const std::map<uint32_t, uint32_t> own = row_registrations();
  std::vector<uint32_t> expected_list;
  for (size_t n = 0; n < count; ++n) {
    if (auto it = own.find(log.initialisers[n]); it != own.end()) {
      const std::vector<uint32_t> want =
          it->second ? std::vector<uint32_t>{it->second} : std::vector<uint32_t>{};
      EXPECT_EQ(log.registered[n], want) << std::hex << log.initialisers[n];
    }
    expected_list.insert(expected_list.end(), log.registered[n].begin(), log.registered[n].end());
  }
  const std::vector<uint32_t> list = exit_list();
  ASSERT_EQ(list.size(), registered_before + expected_list.size());
  EXPECT_EQ(
      std::vector<uint32_t>(list.begin() + static_cast<ptrdiff_t>(registered_before), list.end()),
      expected_list);
  EXPECT_EQ(std::set<uint32_t>(expected_list.begin(), expected_list.end()).size(),
            expected_list.size())
      << "no routine registered twice";
  EXPECT_EQ(expected_list.back(), 0x82A72C40u) << "the platform lock set's release last";

  // The readers of the walk saw their writers' results: the word sums
  // chain, the water-slide block read through the pointer its neighbour
  // copied, and the matrices and points built from the group-7 vectors.
  EXPECT_EQ(u32(0x83DA350C), 0x1000u + 0x50 + 0x19A);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(0x83CAF650 + 4 * i), 0x0A0B0C00u + i);
  EXPECT_EQ(bytes(0x83C9AB80 + 48, 12), bytes(0x83C9AC10, 12));
  EXPECT_EQ(bytes(0x83C9ABD0 + 48, 12), bytes(0x83C9AAB0, 12));
  EXPECT_EQ(bytes(0x83C81830 + 48, 12), bytes(0x83C81140, 12));
  EXPECT_EQ(bytes(0x83C7D1E0 + 48, 12), bytes(0x83C7D140, 12));
  {
    // Point A times the matrix the walk built: the lanes come from its rows.
    const float ax = f32(0x823F2078), ay = f32(0x823F207C), az = f32(0x823E9434);
    const float want = az * f32(0x83C9AB80 + 32) + f32(0x83C9AB80 + 48);
    const float full = ax * f32(0x83C9AB80) + (ay * f32(0x83C9AB80 + 16) + want);
    EXPECT_NEAR(f32(0x83C9B650), full, 1e-4f * std::max(1.0f, std::abs(full)));
  }

  // Handles and strings that the exit routines release.
  std::vector<std::pair<uint32_t, uint32_t>> handles;
  for (uint32_t k : {0u, 3u, 7u}) {
    const uint32_t record = 0x82E1D368 + 1296 * k;
    ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    const uint32_t first = guest::r32(ctx.r3);
    ctx.r3 = 0, ctx.r4 = 1, ctx.r5 = 0, ctx.r6 = 0;
    sub_82782ED8(ctx, base);
    put_u32(record + 4, first);
    put_u32(record + 504, guest::r32(ctx.r3));
    handles.emplace_back(first, guest::r32(ctx.r3));
  }
  const uint32_t block = crt::heap_allocate(base, 64);
  put_u32(0x82E283F0 + 28 + 4, block), put_u32(0x82E283F0 + 28 + 20, 9);
  put_u32(0x82E283F0 + 28 + 24, 8);

  std::vector<uint32_t> resource_records;
  for (uint32_t k = 0; k < 12; ++k) resource_records.push_back(0x83DA366C + 44 * k);
  TargetReleases releases(base, resource_records);
  least_calls([&] { sub_829EFCC0(ctx, base); });

  // Every registered routine once, the last registered first.
  std::map<uint32_t, size_t> index;
  for (size_t n = 0; n < log.destructors.size(); ++n) index[log.destructors[n]] = n;
  std::vector<size_t> expected_exit;
  for (auto it = expected_list.rbegin(); it != expected_list.rend(); ++it) {
    if (auto found = index.find(*it); found != index.end()) expected_exit.push_back(found->second);
  }
  EXPECT_EQ(log.ran_at_exit, expected_exit);
  // Every exit routine of the block was registered but two: the allocation
  // failure's (registered only when an allocation first fails) and the one
  // no initialiser registers.
  std::vector<uint32_t> unregistered;
  for (uint32_t d : log.destructors) {
    if (std::find(expected_list.begin(), expected_list.end(), d) == expected_list.end()) {
      unregistered.push_back(d);
    }
  }
  EXPECT_EQ(unregistered, (std::vector<uint32_t>{0x82A72C10, 0x82A72C38}));
  // Empty routines change no register; resets leave the table word at each
  // object, the second store (the array's first element) last.
  for (const auto& m : rows::destructor_empty) {
    const size_t n = index.at(m.routine);
    EXPECT_EQ(
        std::memcmp(&log.before_exit_routine[n], &log.after_exit_routine[n], sizeof(PPCContext)), 0)
        << std::hex << m.routine;
  }
  for (const auto& m : rows::destructor_resets) {
    const size_t n = index.at(m.routine);
    EXPECT_EQ(guest::r32(log.after_exit_routine[n].r11), m.row.table) << std::hex << m.routine;
    EXPECT_EQ(guest::r32(log.after_exit_routine[n].r10), m.row.second ? m.row.second : m.row.first)
        << std::hex << m.routine;
    EXPECT_EQ(u32(m.row.first), m.row.table) << std::hex << m.routine;
    if (m.row.second) {
      EXPECT_EQ(u32(m.row.second), m.row.table) << std::hex << m.routine;
    }
  }
  // The handle records: +4 closed and kept, +504 closed and cleared.
  for (size_t i = 0; i < handles.size(); ++i) {
    const uint32_t record = 0x82E1D368 + 1296 * std::array<uint32_t, 3>{0, 3, 7}[i];
    EXPECT_EQ(u32(record + 4), handles[i].first);
    EXPECT_EQ(u32(record + 504), 0u);
    for (uint32_t h : {handles[i].first, handles[i].second}) {
      ctx.r3 = h;
      sub_82781478(ctx, base);
      EXPECT_EQ(ctx.r3, 0u) << "closed at exit";
    }
  }
  // The wide string of capacity 8 is freed and back to the empty inline form.
  EXPECT_EQ(crt::heap_block_size(base, block), 0u);
  for (uint32_t string : {0x82E283F0u + 28, 0x82E283F0u}) {
    EXPECT_EQ(u32(string + 24), 7u);
    EXPECT_EQ(u32(string + 20), 0u);
  }
  // The resource records of the later units were released last first.
  std::vector<uint32_t> last_first(resource_records.rbegin(), resource_records.rend());
  EXPECT_EQ(releases.destroyed(), last_first);
  // The model objects give back their four default parts each: the default
  // object (registered last of them, so destroyed first), then the 17 static
  // objects.
  EXPECT_EQ(released.size(), 18u * 4);
  EXPECT_FALSE(logged("cpu", "resolves to no function"));
}

}  // namespace
}  // namespace velra::test
