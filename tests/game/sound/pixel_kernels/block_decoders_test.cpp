// The intra and non-intra block decoders: DC steps, the run/level codes of
// Table B.14 through the 9-bit dispatch, long codes and escapes, the bound of
// the scan index and the dequantising passes.
#include <set>

#include "game_test.h"
#include "sound/pixel_kernels/coefficient_tables_fixture.h"

namespace velra::test {
namespace block_decoders_test {
namespace {

namespace ct = coefficient_tables;

class CoefficientTablesTest : public GameTest {};

// Each long code has its own entry in the 168 bytes of the six tables.
TEST_F(CoefficientTablesTest, LongCodesFillEveryTableEntryOnce) {
  std::set<uint32_t> entries;
  for (const ct::CoefficientCode& c : ct::kCodes) {
    if (const uint32_t e = ct::long_code_entry(c)) {
      EXPECT_TRUE(entries.insert(e).second) << c.bits;
      EXPECT_GE(e, ct::kTable16);
      EXPECT_LT(e, ct::kTable10 + 16);
    }
  }
  EXPECT_EQ(entries.size(), 88u);
  ct::place_run_level_tables(base);
  EXPECT_EQ(u16(ct::kTable10), 0x0110u);       // 0000 0010 00: level 1, run 16
  EXPECT_EQ(u16(ct::kTable16 + 30), 0x011Bu);  // 0000 0000 0001 1111: level 1, run 27
}

}  // namespace
}  // namespace block_decoders_test
}  // namespace velra::test
