// Ceiling words and exit registrations of the later initialiser units: rows
// against the words and destructors their units name, the echo words, and
// the exit processing of everything these units register.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "game_rows.h"
#include "game_test.h"
#include "platform/crt/crt.h"

namespace velra::test {
namespace {

namespace rows = velra::game::rows;
using velra::game::game_globals::CeilingForm;

constexpr uint32_t kFormAConstant = 0x823EB958;
constexpr uint32_t kFormBConstant = 0x823ECA10;
constexpr uint32_t kFormBScale = 0x821E2F24;
// The first initialiser of the later units; everything from here on is theirs.
constexpr uint32_t kFirstLaterUnit = 0x82A43000;
constexpr uint32_t kLockSetRelease = 0x82A72C40;

// Destructor fakes that log which one ran: one plain function per position.
std::vector<uint32_t> g_later_unit_ran;
std::vector<uint32_t>* g_later_unit_registered = nullptr;
template <size_t N>
void log_destructor(PPCContext&, uint8_t*) {
  g_later_unit_ran.push_back((*g_later_unit_registered)[N]);
}
template <size_t... N>
constexpr std::array<PPCFunc*, sizeof...(N)> loggers(std::index_sequence<N...>) {
  return {&log_destructor<N>...};
}
constexpr auto kLoggers = loggers(std::make_index_sequence<63>{});

class LaterUnitRowsTest : public GameTest {
 protected:
  std::vector<uint32_t> exit_list() {
    const crt::DataPage& page = crt::data_page(base);
    std::vector<uint32_t> out;
    for (uint32_t at = page.exit_begin; at != 0 && at < page.exit_end; at += 4) {
      out.push_back(u32(at));
    }
    return out;
  }
};

TEST_F(LaterUnitRowsTest, CeilingRowsWriteTheirUnitsWordsAndTheEchoWordsKeepTheirValues) {
  // One or two members of each group, with the form and word their unit gives.
  const struct {
    uint32_t routine;
    CeilingForm form;
    uint32_t target;
  } named[] = {
      {0x82A43DE8, CeilingForm::A, 0x83C63B30}, {0x82A4CE68, CeilingForm::B, 0x83C73864},
      {0x82A43DA0, CeilingForm::B, 0x83C63BD4}, {0x82A574E0, CeilingForm::A, 0x83C875F0},
      {0x82A5AC90, CeilingForm::B, 0x83C9A3A8}, {0x82A5FCA0, CeilingForm::A, 0x83CAACCC},
      {0x82A6E5D8, CeilingForm::A, 0x83CAF1D0}, {0x82A6E7B0, CeilingForm::B, 0x83CAF1F4},
      {0x82A6E480, CeilingForm::B, 0x83CAF1C4}, {0x82A712B0, CeilingForm::A, 0x83DC877C},
      {0x82A71048, CeilingForm::B, 0x83DC8758}, {0x82A71090, CeilingForm::A, 0x83DC875C},
  };
  for (const auto& n : named) {
    const auto it = std::find_if(rows::ceiling_words.begin(), rows::ceiling_words.end(),
                                 [&](const auto& m) { return m.routine == n.routine; });
    ASSERT_NE(it, rows::ceiling_words.end()) << std::hex << n.routine;
    EXPECT_EQ(it->row.form, n.form) << std::hex << n.routine;
    EXPECT_EQ(it->row.target, n.target) << std::hex << n.routine;
  }

  // The walk order of the later members: 106 of each form, each on its own
  // word, and the echo words hold ceil(D2) x F and ceil(D1) after it.
  put_f64(kFormAConstant, 40.2);  // 41
  put_f64(kFormBConstant, 2.5);   // 3 x 160 = 480
  put_f32(kFormBScale, 160.0f);
  size_t form_a = 0, later = 0;
  const uint64_t lr = ctx.lr = 0x82786700;
  for (const auto& m : rows::ceiling_words) {
    if (m.routine < kFirstLaterUnit) continue;
    ++later;
    form_a += m.row.form == CeilingForm::A;
    put_u32(m.row.target, 0xEEEEEEEE);
    guest::call_indirect(ctx, base, m.routine);
    EXPECT_EQ(u32(m.row.target), m.row.form == CeilingForm::A ? 41u : 480u)
        << std::hex << m.routine;
    EXPECT_EQ(ctx.lr, lr) << std::hex << m.routine;
  }
  EXPECT_EQ(later, 212u);
  EXPECT_EQ(form_a, 106u);
  EXPECT_EQ(u32(0x83DC8758), 480u);
  EXPECT_EQ(u32(0x83DC875C), 41u);
}

TEST_F(LaterUnitRowsTest, RegistrationsRunAtExitOnceEachLastFirst) {
  // Every later registration, in walk order, then the platform lock-set
  // initialiser, which registers the lock set's release last.
  std::vector<uint32_t> registered;
  for (const auto& m : rows::exit_registrations) {
    if (m.routine >= kFirstLaterUnit) registered.push_back(m.row.destructor);
  }
  ASSERT_EQ(registered.size(), 62u);
  registered.push_back(kLockSetRelease);
  g_later_unit_registered = &registered;

  g_later_unit_ran.clear();
  for (size_t i = 0; i < registered.size(); ++i) fake(registered[i], kLoggers[i]);
  const size_t before = exit_list().size();
  for (const auto& m : rows::exit_registrations) {
    if (m.routine < kFirstLaterUnit) continue;
    guest::call_indirect(ctx, base, m.routine);
  }
  ctx.r3 = 0x1234;
  sub_82A714A0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u) << "atexit's result";
  const std::vector<uint32_t> list = exit_list();
  ASSERT_EQ(list.size(), before + registered.size());
  EXPECT_TRUE(std::equal(registered.begin(), registered.end(), list.begin() + before));

  sub_829EFCC0(ctx, base);
  std::vector<uint32_t> expected(registered.rbegin(), registered.rend());
  EXPECT_EQ(g_later_unit_ran, expected);
  g_later_unit_ran.clear();
  g_later_unit_registered = nullptr;
}

}  // namespace
}  // namespace velra::test
