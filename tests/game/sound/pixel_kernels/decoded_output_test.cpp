// Decoded output: I, P and B pictures of 48x32 that an encoder written here
// composes from chosen quantised coefficients, quantiser scales and motion
// vectors (integer and half-sample, forward, backward and both, skipped
// macroblocks in P and B) are decoded by the decoder's own picture path over
// the image fixture, and every sample is compared with a reconstruction
// worked out here in double precision from the same choices: the standard's
// dequantisation (oddified, saturated to -2048..2047), the Annex A inverse
// DCT, half-sample averages and the saturated sum of prediction and residual.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "sound/pixel_kernels/coefficient_tables_fixture.h"
#include "sound/pixel_kernels/decoder_image_fixture.h"
#include "sound/video_decoder/video_stream_rig.h"

namespace velra::test::decoder_image {
namespace {

namespace ct = coefficient_tables;
using ct::StreamWriter;
using video_stream_rig::Port;
using VDI = game::movie_player::VideoDecoderInstance;
using Desc = game::movie_player::PlaneDescriptor;

// Three macroblocks across and two down give addresses 0 to 5: row 0 holds 0 to 2 and row 1 holds
// 3 to 5, so a row starts at address row * kMbWidth.
constexpr int kWidth = 48, kHeight = 32, kMbWidth = 3, kMbHeight = 2;
constexpr uint32_t kPitch = 128;  // luma and chroma: the widths rounded up to 128
constexpr uint32_t kData = 0x40600000;
constexpr uint32_t kRequest = 0x40680000;
constexpr uint32_t kPlanes = 0x40700000;  // picture p at kPlanes + 0x4000 p
constexpr uint32_t kForwardFCode = 2, kBackwardFCode = 2;

// Combined, these bits are the keys of kTypeCodes: 0x0A is kForward | kPattern, coded "1" in a P
// picture and "0011" in a B picture.
constexpr uint32_t kIntra = 0x01, kPattern = 0x02, kBackward = 0x04, kForward = 0x08, kQuant = 0x10;
enum : int { kTypeI = 1, kTypeP = 2, kTypeB = 3 };

// ---- Pictures ---------------------------------------------------------------------

struct Plane {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Plane(int width, int height) : w(width), h(height), px(size_t(width * height)) {}
  // The const overload serves prediction reads and reports a coordinate outside the plane.
  // EXPECT_TRUE does not stop the test, so the clamp keeps the access inside px after a report.
  uint8_t at(int x, int y) const {
    EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << "reference area outside: " << x << "," << y;
    return px[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
  }
  // Unchecked access, used for writing samples; the caller must stay inside the plane.
  uint8_t& at(int x, int y) { return px[size_t(y * w + x)]; }
};
// Components 0 luma, 1 Cb, 2 Cr.
struct Picture {
  std::array<Plane, 3> c{Plane(kWidth, kHeight), Plane(kWidth / 2, kHeight / 2),
                         Plane(kWidth / 2, kHeight / 2)};
};

// Guest planes of picture slot p: Cb, Cr, luma, each 128-byte aligned.
uint32_t plane_address(int slot, int component) {
  // With a pitch of 128, a chroma plane's 16 rows span 0x800 bytes and the 32 luma rows 0x1000. Cb
  // at +0, Cr at +0x1000 and luma at +0x2000 therefore do not overlap and end by +0x3000, inside
  // the slot's 0x4000.
  const uint32_t picture = kPlanes + 0x4000 * uint32_t(slot);
  return component == 0 ? picture + 0x2000 : picture + 0x1000 * uint32_t(component - 1);
}

// ---- Stream syntax ------------------------------------------------------------------

struct Coef {
  // A level preceded in zigzag order by run zero coefficients.
  int run, level;
};
struct BlockSpec {
  int dc = 0;  // intra: the quantised DC (0..255)
  std::vector<Coef> ac;
};
// One coded macroblock, read by both Encoder and Reconstruction. Vectors are absolute, in half
// luma samples; the encoder turns them into differences. A skipped macroblock has no entry and
// shows only as a gap between addresses.
struct MbSpec {
  int address = 0;
  uint32_t flags = 0;
  int qscale = 0;  // with kQuant
  int fwd[2] = {0, 0}, bwd[2] = {0, 0};
  uint32_t cbp = 0;  // non-intra: bit 5 = Y0 .. bit 0 = Cr
  std::array<BlockSpec, 6> blocks;
};
// The quantiser scale holds from the start of the slice until a macroblock with kQuant replaces
// it. Macroblocks must be listed by rising address within the row.
struct SliceSpec {
  int row = 0, qscale = 0;
  std::vector<MbSpec> mbs;
};
struct PictureSpec {
  int type = kTypeI;
  std::vector<SliceSpec> slices;
};

// macroblock_type codes (Tables B.2a to B.2c) by flags.
const std::map<uint32_t, const char*> kTypeCodes[4] = {
    {},
    {{0x01, "1"}, {0x11, "01"}},
    {{0x0A, "1"},
     {0x02, "01"},
     {0x08, "001"},
     {0x01, "0001 1"},
     {0x1A, "0001 0"},
     {0x12, "0000 1"},
     {0x11, "0000 01"}},
    {{0x0C, "10"},
     {0x0E, "11"},
     {0x04, "010"},
     {0x06, "011"},
     {0x08, "0010"},
     {0x0A, "0011"},
     {0x01, "0001 1"},
     {0x1E, "0001 0"},
     {0x1A, "0000 11"},
     {0x16, "0000 10"},
     {0x11, "0000 01"}},
};
// The coded_block_pattern codes the pictures use (Table B.3).
const std::map<uint32_t, const char*> kPatternCodes = {
    {60, "111"},   {4, "1101"},     {32, "1010"},   {12, "1001 1"},   {1, "0101 1"},
    {2, "0100 1"}, {63, "0011 00"}, {3, "0011 01"}, {33, "0010 100"}, {48, "1001 0"},
};
// motion_code magnitudes 0..7 (Table B.4) without the sign.
const char* const kMotionCodes[8] = {"1",       "01",       "001",      "0001",
                                     "0000 11", "0000 101", "0000 100", "0000 011"};
// dct_dc_size codes (Tables B.5a, B.5b), sizes 0..8.
const char* const kDcLuma[9] = {"100",  "00",    "01",     "101",    "110",
                                "1110", "11110", "111110", "1111110"};
const char* const kDcChroma[9] = {"00",    "01",     "10",      "110",     "1110",
                                  "11110", "111110", "1111110", "11111110"};

// Writes the stream and keeps the predictors the syntax codes against.
class Encoder {
 public:
  // Starts a fresh stream each time: sequence header, picture header, slices, then the sequence
  // end code. The order matters, because decode() has the headers read before the picture.
  std::vector<uint8_t> picture(const PictureSpec& p) {
    w_ = StreamWriter();
    start_code(0xB3);
    w_.put(kWidth, 12);
    w_.put(kHeight, 12);
    w_.put(1, 4);         // square samples
    w_.put(3, 4);         // 25 pictures a second
    w_.put(0x3FFFF, 18);  // variable bit rate
    w_.put(1, 1);
    w_.put(20, 10);
    w_.put(0, 3);  // not constrained, default matrices
    start_code(0x00);
    w_.put(0, 10);
    w_.put(uint32_t(p.type), 3);
    w_.put(0xFFFF, 16);
    // Writing the value 2 in four bits leaves the leading full_pel bit 0 and puts the f_code in
    // the other three. The decoder thus takes vectors in half samples.
    if (p.type != kTypeI) w_.put(kForwardFCode, 4);  // full_pel 0, f_code
    if (p.type == kTypeB) w_.put(kBackwardFCode, 4);
    w_.put(0, 1);
    for (const SliceSpec& s : p.slices) slice(p.type, s);
    start_code(0xB7);
    return w_.bytes(16);
  }

 private:
  // Start codes must begin on a byte boundary, so zero bits fill the last byte.
  void align() {
    while (w_.size() % 8 != 0) w_.put(0, 1);
  }
  void start_code(uint32_t value) {
    align();
    w_.put(1, 24);
    w_.put(value, 8);
  }
  // Increments above 33 are spelled as escapes worth 33 each before the final code. With three
  // macroblocks in a row, the pictures here do not reach that.
  void increment(int n) {
    for (; n > 33; n -= 33) w_.put("0000 0001 000");
    w_.put(kIncrementCode[n]);
  }
  // Codes one vector component as its difference from pmv and then makes it the new predictor.
  // With f_code 2, f is 2: mv 3 against pmv 0 gives delta 3, magnitude (3 - 1) / 2 + 1 = 2 and
  // residual 0, so the bits are "01", sign 0, residual 0.
  void motion_vector(int mv, int& pmv, uint32_t f_code) {
    const int f = 1 << (f_code - 1);
    const int delta = mv - pmv;
    // Differences are written without wrapping round, so they must lie in the range of the f_code:
    // -32..31 for 2.
    ASSERT_TRUE(delta >= -16 * f && delta < 16 * f) << delta;
    pmv = mv;
    if (delta == 0) {
      w_.put("1");
      return;
    }
    const int magnitude = (std::abs(delta) - 1) / f + 1, residual = (std::abs(delta) - 1) % f;
    // kMotionCodes stops at magnitude 7, which at f = 2 limits a difference to 14 half samples
    // either way.
    ASSERT_LT(magnitude, 8);
    w_.put(kMotionCodes[magnitude]);
    w_.put(delta < 0 ? 1 : 0, 1);
    if (f > 1) w_.put(uint32_t(residual), f_code - 1);
  }
  void intra_block(int b, const BlockSpec& block) {
    // The four luma blocks share predictor 0; Cb (b = 4) uses 1 and Cr (b = 5) uses 2.
    int& pred = dc_pred_[b < 4 ? 0 : b - 3];
    const int diff = block.dc - pred;
    pred = block.dc;
    int size = 0;
    while ((std::abs(diff) >> size) != 0) ++size;
    w_.put(b < 4 ? kDcLuma[size] : kDcChroma[size]);
    // A negative difference is sent as diff + 2^size - 1, so its top bit is 0 and tells the sign.
    // For size 3, 5 is sent as 101 and -5 as -5 + 7 = 2, or 010. A difference of zero has size 0
    // and no further bits.
    if (size > 0) w_.put(uint32_t(diff > 0 ? diff : diff + (1 << size) - 1), uint32_t(size));
    for (const Coef& c : block.ac) w_.put_coefficient(uint32_t(c.run), c.level);
    w_.put_end_of_block();
  }
  // The first coefficient of a non-intra block has its own coding, since a coded block cannot open
  // with end of block and the short code is free there. A block whose cbp bit is set therefore
  // needs at least one coefficient.
  void coded_block(const BlockSpec& block) {
    for (size_t i = 0; i < block.ac.size(); ++i) {
      const Coef& c = block.ac[i];
      if (i == 0) {
        w_.put_first_coefficient(uint32_t(c.run), c.level);
      } else {
        w_.put_coefficient(uint32_t(c.run), c.level);
      }
    }
    w_.put_end_of_block();
  }
  // 128 is mid-grey in quantised DC units: dequantised it is 8 * 128 = 1024, which the inverse
  // transform spreads as 128 over the block.
  void reset_dc() { dc_pred_[0] = dc_pred_[1] = dc_pred_[2] = 128; }
  // Writes one macroblock row. The DC and vector predictors must be reset at the same points as in
  // the decoder; one missed reset shifts the values decoded after it.
  void slice(int type, const SliceSpec& s) {
    // Slice start codes count rows from 1, so row 0 is code 1.
    start_code(uint32_t(s.row + 1));
    w_.put(uint32_t(s.qscale), 5);
    w_.put(0, 1);
    reset_dc();
    int pmv[2][2] = {};
    // Starting just before the row makes the first increment count from its left edge: in row 1,
    // previous is 2 and address 3 gives increment 1.
    int previous = s.row * kMbWidth - 1;
    for (const MbSpec& mb : s.mbs) {
      // Only a gap after a coded macroblock of this row counts as skipped. With addresses 0 and 2
      // the second has 2 - 0 > 1 and previous 0 is in the row, so macroblock 1 is skipped.
      const bool skipped = mb.address - previous > 1 && previous >= s.row * kMbWidth;
      if (skipped) {
        reset_dc();
        // A skipped P macroblock has a zero vector, which becomes the predictor. In a B picture a
        // skipped one repeats the previous vectors, so the predictors stay as they are.
        if (type == kTypeP) pmv[0][0] = pmv[0][1] = 0;
      }
      increment(mb.address - previous);
      previous = mb.address;
      // The lookup throws for a flag combination that has no code in this picture type, such as a
      // P macroblock with neither vector, pattern nor intra.
      w_.put(kTypeCodes[type].at(mb.flags));
      if (mb.flags & kQuant) w_.put(uint32_t(mb.qscale), 5);
      if (mb.flags & kForward) {
        motion_vector(mb.fwd[0], pmv[0][0], kForwardFCode);
        motion_vector(mb.fwd[1], pmv[0][1], kForwardFCode);
      }
      if (mb.flags & kBackward) {
        motion_vector(mb.bwd[0], pmv[1][0], kBackwardFCode);
        motion_vector(mb.bwd[1], pmv[1][1], kBackwardFCode);
      }
      if (mb.flags & kIntra) {
        for (int b = 0; b < 6; ++b) intra_block(b, mb.blocks[size_t(b)]);
        // Intra macroblocks carry no vectors, so both directions restart from zero. The continue
        // passes over reset_dc(), so an intra macroblock that follows directly is coded against
        // these DC values.
        pmv[0][0] = pmv[0][1] = pmv[1][0] = pmv[1][1] = 0;
        continue;
      }
      reset_dc();
      // A P macroblock without a vector predicts with zero motion, and the next vector is coded
      // against zero.
      if (type == kTypeP && !(mb.flags & kForward)) pmv[0][0] = pmv[0][1] = 0;
      // kPatternCodes lists only some patterns and at() throws for others, so a test with a new
      // cbp value needs its code added there.
      if (mb.flags & kPattern) w_.put(kPatternCodes.at(mb.cbp));
      for (int b = 0; b < 6; ++b) {
        if (mb.cbp & (32u >> b)) coded_block(mb.blocks[size_t(b)]);
      }
    }
  }

  StreamWriter w_;
  int dc_pred_[3] = {128, 128, 128};
};

// ---- Reconstruction in double precision -------------------------------------------

int sign(int v) { return (v > 0) - (v < 0); }
// Moves an even non-zero value one towards zero, then clamps: 30 becomes 29, -30 becomes -29, and
// 3000 becomes 2999 and then 2047. Zero stays zero.
int oddify_saturate(int64_t v) {
  if (v != 0 && (v & 1) == 0) v -= sign(int(v));
  return int(std::clamp<int64_t>(v, -2048, 2047));
}

// The block's coefficients in natural order, dequantised.
std::array<int, 64> dequantise(const BlockSpec& block, bool intra, int qscale) {
  std::array<int, 64> f{};
  // Intra position 0 belongs to the DC value, so the first run counts from there; a non-intra
  // block starts at -1 so that run 0 lands on position 0.
  int k = intra ? 0 : -1;
  // The DC coefficient takes a fixed factor of 8: neither the quantiser scale, the matrix nor the
  // oddifying step applies to it.
  if (intra) f[0] = 8 * block.dc;
  for (const Coef& c : block.ac) {
    k += c.run + 1;
    EXPECT_LE(k, 63);
    const int n = ct::kZigzag[size_t(std::min(k, 63))];
    const int64_t level = c.level;
    // Intra level 3 at scale 8 and weight 16 gives 2 * 3 * 8 * 16 / 16 = 48, oddified to 47.
    // Non-intra level 2 at scale 6 gives (4 + 1) * 6 = 30, oddified to 29; its weight is 16 at
    // every position. The division truncates towards zero, so negative levels mirror positive
    // ones.
    const int64_t v = intra ? (2 * level * qscale * ct::kDefaultIntraMatrix[size_t(n)]) / 16
                            : ((2 * level + sign(c.level)) * qscale * 16) / 16;
    f[size_t(n)] = oddify_saturate(v);
  }
  return f;
}

// Annex A: f(x, y) = 1/4 sum C(u) C(v) F(u, v) cos((2x+1)u pi/16) cos((2y+1)v pi/16).
std::array<double, 64> inverse_dct(const std::array<int, 64>& f) {
  // Evaluates the double sum directly, 64 terms for each sample, sharing no factorisation or
  // tables with the decoder under test. A lone DC coefficient of 1024 gives 1024 / 2 / 4 = 128
  // everywhere.
  std::array<double, 64> out{};
  const double pi = std::numbers::pi;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
          const double cu = u == 0 ? 1 / std::sqrt(2.0) : 1, cv = v == 0 ? 1 / std::sqrt(2.0) : 1;
          sum += cu * cv * f[size_t(8 * v + u)] * std::cos((2 * x + 1) * u * pi / 16) *
                 std::cos((2 * y + 1) * v * pi / 16);
        }
      }
      out[size_t(8 * y + x)] = sum / 4;
    }
  }
  return out;
}

// Prediction of a size x size area at (x0, y0) of a plane, vector in
// half samples of that plane.
std::vector<int> predict(const Plane& ref, int x0, int y0, int size, int mx, int my) {
  // The shift rounds down and the low bit adds the half: -3 becomes -2 plus a half, which is -1.5
  // samples. Division would give -1 and point to the wrong side.
  const int ix = mx >> 1, iy = my >> 1, hx = mx & 1, hy = my & 1;
  std::vector<int> p(size_t(size * size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int sx = x0 + x + ix, sy = y0 + y + iy;
      const int a = ref.at(sx, sy);
      int v = a;
      // The right and lower neighbours are read only when their half bit is set, so a whole-sample
      // vector may touch the plane's edge without being reported as outside.
      if (hx && hy) {
        v = (a + ref.at(sx + 1, sy) + ref.at(sx, sy + 1) + ref.at(sx + 1, sy + 1) + 2) >> 2;
      } else if (hx) {
        v = (a + ref.at(sx + 1, sy) + 1) >> 1;
      } else if (hy) {
        v = (a + ref.at(sx, sy + 1) + 1) >> 1;
      }
      p[size_t(y * size + x)] = v;
    }
  }
  return p;
}

// Block b (Y0..Y3, Cb, Cr) of the macroblock at column, row: component,
// top-left sample.
struct BlockPlace {
  int component, x, y;
};
BlockPlace block_place(int b, int column, int row) {
  // Bit 0 of b selects the right half and bit 1 the lower half: block 3 of the macroblock at
  // column 2, row 1 starts at (40, 24).
  if (b < 4) return {0, 16 * column + 8 * (b & 1), 16 * row + 8 * (b >> 1)};
  return {b - 3, 8 * column, 8 * row};
}

// Rebuilds a picture from the same PictureSpec the encoder wrote, without reading the stream. The
// reference pictures are borrowed and must outlive the object; one may be null if no macroblock
// predicts from it.
class Reconstruction {
 public:
  Reconstruction(const Picture* fwd, const Picture* bwd) : fwd_(fwd), bwd_(bwd) {}

  Picture picture(const PictureSpec& p) {
    Picture out;
    for (const SliceSpec& s : p.slices) {
      int qscale = s.qscale;
      int previous = s.row * kMbWidth - 1;
      const MbSpec* last = nullptr;
      for (const MbSpec& mb : s.mbs) {
        // Fills in the macroblocks skipped between two coded ones. Before the first coded
        // macroblock last is null, so a gap at the start of a row is not filled.
        for (int a = previous + 1; a < mb.address && last != nullptr; ++a) {
          MbSpec skip;
          skip.address = a;
          // In a P picture a skipped macroblock copies forward with the zero vector of a fresh
          // MbSpec. In a B picture it takes the directions and vectors of the macroblock before
          // it. Its cbp of 0 leaves it without residual.
          skip.flags = p.type == kTypeP ? kForward : last->flags & (kForward | kBackward);
          if (p.type == kTypeB) {
            std::copy(std::begin(last->fwd), std::end(last->fwd), skip.fwd);
            std::copy(std::begin(last->bwd), std::end(last->bwd), skip.bwd);
          }
          macroblock(out, skip, qscale);
        }
        // The new scale applies to this macroblock and stays for the rest of the slice.
        if (mb.flags & kQuant) qscale = mb.qscale;
        macroblock(out, mb, qscale);
        previous = mb.address;
        last = &mb;
      }
    }
    return out;
  }

 private:
  void macroblock(Picture& out, const MbSpec& mb, int qscale) {
    const int column = mb.address % kMbWidth, row = mb.address / kMbWidth;
    for (int b = 0; b < 6; ++b) {
      const BlockPlace at = block_place(b, column, row);
      const bool luma = b < 4;
      std::vector<int> pred(64, 0);
      if (!(mb.flags & kIntra)) {
        const auto one = [&](const Picture* ref, const int(&mv)[2]) {
          // Chroma planes have half the resolution, so the vector is halved, towards zero, and
          // again read in half samples. Luma {4, -2} is a whole-sample move of (2, -1), while
          // chroma gets {2, -1}, that is 1 across and half a sample up; -3 becomes -1.
          const int mx = luma ? mv[0] : mv[0] / 2, my = luma ? mv[1] : mv[1] / 2;
          return predict(ref->c[size_t(at.component)], at.x, at.y, 8, mx, my);
        };
        // With neither direction set, as in a P macroblock that has only a pattern, prediction is
        // forward with a zero vector.
        const bool f = (mb.flags & kForward) != 0 || !(mb.flags & kBackward);
        const bool k = (mb.flags & kBackward) != 0;
        const int zero[2] = {0, 0};
        if (f && k) {
          const std::vector<int> a = one(fwd_, mb.fwd), c = one(bwd_, mb.bwd);
          // Each direction is first rounded to whole samples on its own; their average then rounds
          // halves up.
          for (size_t i = 0; i < 64; ++i) pred[i] = (a[i] + c[i] + 1) >> 1;
        } else if (k) {
          pred = one(bwd_, mb.bwd);
        } else {
          pred = one(fwd_, (mb.flags & kForward) ? mb.fwd : zero);
        }
      }
      // Intra macroblocks carry all six blocks whatever cbp holds. Other blocks without a cbp bit
      // keep a zero residual, so their samples equal the prediction.
      const bool coded = (mb.flags & kIntra) || (mb.cbp & (32u >> b));
      std::array<double, 64> residual{};
      if (coded)
        residual = inverse_dct(dequantise(mb.blocks[size_t(b)], mb.flags & kIntra, qscale));
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // The residual is rounded to a whole number before it is added, and only the sum is
          // clamped to 0..255.
          const double v = pred[size_t(8 * y + x)] + std::nearbyint(residual[size_t(8 * y + x)]);
          out.c[size_t(at.component)].at(at.x + x, at.y + y) =
              static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
        }
      }
    }
  }

  const Picture* fwd_;
  const Picture* bwd_;
};

// ---- Choices -----------------------------------------------------------------------

// Coefficients of one block: a few short codes, long codes and escapes whose
// reconstruction stays inside -2048..2047 at this quantiser scale.
BlockSpec random_block(std::mt19937& rng, bool intra, int qscale, int count) {
  BlockSpec block;
  block.dc = intra ? int(rng() % 200) + 28 : 0;
  int k = intra ? 0 : -1;
  for (int i = 0; i < count; ++i) {
    const int run = int(rng() % (i == 0 ? 3 : 12));
    // Stops before the position would pass 63, so a block can hold fewer coefficients than count.
    if (k + run + 1 > 63) break;
    k += run + 1;
    const int weight = intra ? ct::kDefaultIntraMatrix[ct::kZigzag[size_t(k)]] : 16;
    // The largest level whose dequantised value stays in range. At scale 6 and weight 16 this is
    // 32752 / 193 - 1 = 168, and a non-intra level of 168 gives 337 * 6 = 2022.
    const int limit = std::max(1, 2047 * 16 / (2 * qscale * weight + 1) - 1);
    // Mostly levels that keep the samples inside 0..255; now and then one
    // that needs an escape or saturates.
    const int pick = int(rng() % 16);
    // At scale 6 and weight 16 gentle is 1024 / 192 = 5. Ten picks in sixteen then give 1 to 3,
    // five give 1 to 5, and the last gives 40 to 239 before it is cut to the limit.
    const int gentle = std::max(1, 64 * 16 / (2 * qscale * weight));
    int magnitude = pick < 10   ? 1 + int(rng() % uint32_t(std::min(gentle, 3)))
                    : pick < 15 ? 1 + int(rng() % uint32_t(gentle))
                                : 40 + int(rng() % 200);
    magnitude = std::min(magnitude, std::min(limit, 255));
    block.ac.push_back({run, rng() % 2 ? magnitude : -magnitude});
  }
  return block;
}

// qscale is the scale in force at this macroblock and only bounds the levels chosen; it is not
// written to the stream. The caller must pass the value left by earlier macroblocks, while
// new_qscale, if not 0, sets kQuant and replaces it.
MbSpec intra_mb(std::mt19937& rng, int address, int qscale, int new_qscale = 0) {
  MbSpec mb;
  mb.address = address;
  mb.flags = new_qscale ? kIntra | kQuant : kIntra;
  mb.qscale = new_qscale;
  const int q = new_qscale ? new_qscale : qscale;
  for (int b = 0; b < 6; ++b) mb.blocks[size_t(b)] = random_block(rng, true, q, 1 + b);
  return mb;
}

// Derives kPattern and kQuant from cbp and new_qscale, so flags need only name the directions.
// Each vector list holds x and y or is empty, which leaves zero. The blocks set in cbp get one to
// five coefficients, varying with block and address.
MbSpec predicted_mb(std::mt19937& rng, int address, uint32_t flags, int qscale,
                    std::initializer_list<int> fwd, std::initializer_list<int> bwd,
                    uint32_t cbp = 0, int new_qscale = 0) {
  MbSpec mb;
  mb.address = address;
  mb.flags = flags | (cbp ? kPattern : 0) | (new_qscale ? kQuant : 0);
  mb.qscale = new_qscale;
  std::copy(fwd.begin(), fwd.end(), mb.fwd);
  std::copy(bwd.begin(), bwd.end(), mb.bwd);
  mb.cbp = cbp;
  const int q = new_qscale ? new_qscale : qscale;
  for (int b = 0; b < 6; ++b) {
    if (cbp & (32u >> b)) mb.blocks[size_t(b)] = random_block(rng, false, q, 1 + (b + address) % 5);
  }
  return mb;
}

// ---- The test ----------------------------------------------------------------------

class DecodedOutputTest : public DecoderImageTest {
 protected:
  void SetUp() override { DecoderImageTest::SetUp(); }

  // Stores the rows kPitch bytes apart, though a row fills only 48 or 24 of them; get_picture()
  // reads with the same step.
  void put_picture(int slot, const Picture& p) {
    for (int c = 0; c < 3; ++c) {
      const Plane& plane = p.c[size_t(c)];
      for (int y = 0; y < plane.h; ++y) {
        put_bytes(plane_address(slot, c) + kPitch * uint32_t(y), &plane.px[size_t(y * plane.w)],
                  size_t(plane.w));
      }
    }
  }
  Picture get_picture(int slot) const {
    Picture p;
    for (int c = 0; c < 3; ++c) {
      Plane& plane = p.c[size_t(c)];
      for (int y = 0; y < plane.h; ++y) {
        const std::vector<uint8_t> row =
            bytes(plane_address(slot, c) + kPitch * uint32_t(y), size_t(plane.w));
        std::copy(row.begin(), row.end(), plane.px.begin() + y * plane.w);
      }
    }
    return p;
  }
  // A descriptor lists Cb, Cr and then luma, while Picture puts luma first, so entries 0, 1 and 2
  // take components 1, 2 and 0.
  void put_descriptor(uint32_t at, int slot) {
    for (int c = 0; c < 3; ++c)
      put_u32(at + 4 * uint32_t(c), plane_address(slot, c == 2 ? 0 : c + 1));
    put_u16(at + Desc::kChromaPitch, kPitch);
    put_u16(at + Desc::kLumaPitch, kPitch);
  }

  // Decodes the picture into slot `out` from the references in slots fwd
  // and bwd through the sequence header, the picture header and the
  // picture decode entry.
  void decode(const PictureSpec& spec, int fwd, int bwd, int out) {
    const std::vector<uint8_t> stream = Encoder().picture(spec);
    put_bytes(kData, stream.data(), stream.size());
    port.install(
        [this](uint32_t a, std::function<void(PPCContext&, uint8_t*)> f) { fake(a, std::move(f)); },
        base, kData, uint32_t(stream.size()));
    // The registers are loaded again before each call because a call returns its result in r3.
    ctx.r3 = kDecoder;
    ctx.r4 = Port::kObject;
    sub_829D7330(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 0u) << "sequence header";
    ctx.r3 = kDecoder;
    ctx.r4 = Port::kObject;
    sub_829D6B98(ctx, base);
    ASSERT_EQ(guest::r32(ctx.r3), 0u) << "picture header";
    // Component 1 lies at the start of the slot, so 0x3000 bytes cover all three planes. A sample
    // the decoder leaves alone keeps 0xEE and shows up in the comparison. References must be in
    // slots other than out, or this fill destroys them.
    guest::fill_guest(base, plane_address(out, 1), 0xEE, 0x3000);  // every sample is written
    // Clears the request, including the word at +56 that is checked after decoding, before the
    // descriptors go in at +0, +16 and +32.
    guest::fill_guest(base, kRequest, 0, 64);
    put_descriptor(kRequest, fwd);
    put_descriptor(kRequest + 16, bwd);
    put_descriptor(kRequest + 32, out);
    ctx.r3 = kDecoder;
    ctx.r4 = Port::kObject;
    ctx.r5 = kRequest;
    sub_829D95E0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 0u) << "picture decode";
    EXPECT_EQ(static_cast<int32_t>(u32(kDecoder + VDI::kLastDecoded)), kMbWidth * kMbHeight - 1)
        << "every macroblock decoded";
    EXPECT_EQ(u32(kRequest + 56), 0u) << "no picture concealed";
    for (const std::string& line : log_texts("cpu")) ADD_FAILURE() << "cpu: " << line;
  }

  // Every sample within 1 of the reconstruction (the first misses are
  // named); answers how many are off by 1.
  int compare(const Picture& got, const Picture& want, const char* what) {
    // A difference of 1 is only counted; 2 or more is a miss. The first eight misses are reported
    // with their position, and the final check gives the total.
    int off_by_one = 0, misses = 0;
    for (int c = 0; c < 3; ++c) {
      const Plane &g = got.c[size_t(c)], &w = want.c[size_t(c)];
      for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
          const int a = g.px[size_t(y * g.w + x)], b = w.px[size_t(y * g.w + x)];
          off_by_one += std::abs(a - b) == 1;
          if (std::abs(a - b) > 1 && ++misses <= 8) {
            ADD_FAILURE() << what << " component " << c << " at " << x << "," << y << ": " << a
                          << " for " << b;
          }
        }
      }
    }
    EXPECT_EQ(misses, 0) << what << ": samples more than 1 off";
    return off_by_one;
  }

  Picture random_picture(std::mt19937& rng) {
    // Sums above 255 wrap: luma at (47, 31) can reach 329 + 155 + 63 = 547, stored as 35, so the
    // ramp also contains sharp edges. Each sample draws from rng, so coefficients chosen
    // afterwards depend on the picture size.
    Picture p;
    for (Plane& plane : p.c) {
      // A smooth ramp with noise, so that half-sample averages round both ways.
      for (int y = 0; y < plane.h; ++y)
        for (int x = 0; x < plane.w; ++x)
          plane.at(x, y) = uint8_t((7 * x + 5 * y + rng() % 64) & 0xFF);
    }
    return p;
  }

  Port port;
};

TEST_F(DecodedOutputTest, TheImageGivesTheStandardScanWeightsAndRoutines) {
  const uint32_t scan = u32(game::video_decoder::kScanTableWord);
  // The scan table holds storage positions, not natural indices, so both lookups go through
  // block_position(). The weights are stored as floats already divided by 16.
  for (uint32_t k = 0; k < 64; ++k) {
    const uint32_t n = ct::kZigzag[k];
    EXPECT_EQ(u8(scan + k), ct::block_position(n)) << k;
    EXPECT_EQ(f32(game::video_decoder::kDefaultIntraMatrix + 4 * ct::block_position(n)),
              ct::kDefaultIntraMatrix[n] / 16.0f)
        << k;
  }
  // The block-driver pair of mode 1 and the block decoders A and C after the
  // per-picture selection.
  ctx.r3 = kDecoder;
  sub_829DE3A0(ctx, base);
  ctx.r3 = kDecoder;
  sub_829DE760(ctx, base);
  EXPECT_EQ(u32(kDecoder + VDI::kKernelPairA), 0x82A75CB8u);
  EXPECT_EQ(u32(kDecoder + VDI::kKernelPairB), 0x82A76450u);
  EXPECT_EQ(u32(kDecoder + VDI::kIntraBlockRoutine), 0x829DF6D8u);
  EXPECT_EQ(u32(kDecoder + VDI::kCodedBlockRoutine), 0x829E7740u);
  const uint32_t masks = u32(kDecoder + VDI::kMaskTable);
  // Entry n keeps the low 16 - n bits: for n = 3 it is 0x1FFF.
  for (uint32_t n = 0; n < 16; ++n) EXPECT_EQ(u16(masks + 2 * n), 0xFFFFu >> n) << n;
}

TEST_F(DecodedOutputTest, IntraPictureMatchesTheReconstruction) {
  // The fixed seed, with braced lists evaluated from left to right, makes the picture the same on
  // every run. Reordering or adding macroblocks changes the coefficients of those that follow.
  std::mt19937 rng(11);
  PictureSpec spec;
  spec.type = kTypeI;
  // The scales in force are 8, 3, 3 in row 0 and 1, 31, 12 in row 1, which takes in both ends of
  // the five-bit range and a scale carried over to the next macroblock.
  spec.slices = {{0, 8, {intra_mb(rng, 0, 8), intra_mb(rng, 1, 8, 3), intra_mb(rng, 2, 3)}},
                 {1, 1, {intra_mb(rng, 3, 1), intra_mb(rng, 4, 1, 31), intra_mb(rng, 5, 31, 12)}}};
  decode(spec, 0, 2, 2);
  const Picture want = Reconstruction(nullptr, nullptr).picture(spec);
  const int off = compare(get_picture(2), want, "I");
  RecordProperty("samples_off_by_one", off);
}

TEST_F(DecodedOutputTest, PredictedPictureMatchesTheReconstruction) {
  std::mt19937 rng(23);
  const Picture ref = random_picture(rng);
  put_picture(0, ref);
  PictureSpec spec;
  spec.type = kTypeP;
  // Row 0: half-sample forward with residual, a skipped macroblock, residual
  // without motion. Row 1: intra, integer forward without residual, a new
  // quantiser with a diagonal half-sample vector.
  spec.slices = {
      {0,
       6,
       {predicted_mb(rng, 0, kForward, 6, {3, 1}, {}, 60), predicted_mb(rng, 2, 0, 6, {}, {}, 33)}},
      {1,
       4,
       {intra_mb(rng, 3, 4), predicted_mb(rng, 4, kForward, 4, {4, -2}, {}),
        predicted_mb(rng, 5, kForward, 4, {-3, -3}, {}, 63, 9)}}};
  // A P picture predicts from the forward slot only, so the backward slot can be the output slot
  // itself.
  decode(spec, 0, 1, 1);
  const Picture want = Reconstruction(&ref, nullptr).picture(spec);
  const int off = compare(get_picture(1), want, "P");
  RecordProperty("samples_off_by_one", off);
}

TEST_F(DecodedOutputTest, BidirectionalPictureMatchesTheReconstruction) {
  std::mt19937 rng(37);
  const Picture past = random_picture(rng), future = random_picture(rng);
  put_picture(0, past);
  put_picture(1, future);
  // The vectors must keep each predicted area inside the 48x32 planes, or Plane::at() reports it.
  // Macroblock 5 sits in the bottom right corner, so its components are all negative.
  PictureSpec spec;
  spec.type = kTypeB;
  // Row 0: both directions with residual, a skipped macroblock that repeats
  // them, backward with residual. Row 1: forward without residual, intra, a
  // new quantiser with both directions.
  spec.slices = {{0,
                  5,
                  {predicted_mb(rng, 0, kForward | kBackward, 5, {2, 1}, {1, 2}, 12),
                   predicted_mb(rng, 2, kBackward, 5, {}, {-2, 3}, 2)}},
                 {1,
                  7,
                  {predicted_mb(rng, 3, kForward, 7, {5, -4}, {}), intra_mb(rng, 4, 7),
                   predicted_mb(rng, 5, kForward | kBackward, 7, {-6, -1}, {-1, -5}, 48, 2)}}};
  // Both references are in use here, so the output goes to the third slot.
  decode(spec, 0, 1, 2);
  const Picture want = Reconstruction(&past, &future).picture(spec);
  const int off = compare(get_picture(2), want, "B");
  RecordProperty("samples_off_by_one", off);
}

}  // namespace
}  // namespace velra::test::decoder_image
