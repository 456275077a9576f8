// A generated table of format strings and values through the printf family:
// the narrow and the wide entry points give the same text, the bounded ones a
// prefix of it, and the whole table hashes to one constant on every build.
// Natively the texts are also checked against the host C library, which is
// exact for these conversions, wherever a case uses none of the runtime's
// own forms.
#include <bit>
#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "crt_test.h"

namespace {

using velra::test::CrtTest;

// A fixed-seed generator of our own (splitmix64): the standard library's
// distributions differ between hosts, this does not.
class Generator {
 public:
  explicit Generator(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
  template <typename T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  uint64_t state_;
};

const char* const kTexts[] = {
    "", "a", "guest", "Hello, world", "0123456789abcdefghijklmnopqrstuvwxyz", " spaced  "};

// Where the fixture puts each of those texts: narrow ones 0x40 bytes apart,
// wide ones 0x80 bytes apart.
constexpr uint32_t kNarrowTextArea = 0x83101000;
constexpr uint32_t kWideTextArea = 0x83101400;
uint32_t text_address(size_t index, bool wide) {
  const uint32_t k = static_cast<uint32_t>(index);
  return wide ? kWideTextArea + 0x80 * k : kNarrowTextArea + 0x40 * k;
}

// The host printf form of one conversion and its value, for the reference.
struct HostArgument {
  enum class Kind { kInt, kUnsigned, kLong, kDouble, kText, kChar } kind;
  int64_t integer = 0;
  double real = 0;
  const char* text = nullptr;
};

// One piece of a case: literal text or one conversion, spelled for a narrow
// and for a wide format, with its argument slots and its host form (empty when
// the host is no reference for it).
struct Piece {
  std::string narrow, wide, host;
  std::vector<uint64_t> slots;
  std::vector<int> stars;
  HostArgument argument{HostArgument::Kind::kInt};
  bool literal = false;
};

struct Case {
  std::vector<Piece> pieces;
  std::string narrow_format, wide_format;
  std::vector<uint64_t> slots;
  bool referenced = true;
};

uint64_t random_integer(Generator& g) {
  static constexpr uint64_t kSpecial[] = {
      0,      1,          ~0ull,      0x7F,       0x80,       0xFF,       0x7FFF, 0x8000,
      0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 1ull << 63, ~0ull >> 1, 42,     1000000};
  switch (g.below(3)) {
    case 0: return g.pick(kSpecial);
    case 1: return g.next();
    default: return static_cast<uint64_t>(static_cast<int64_t>(g.below(2001)) - 1000);
  }
}

double random_double(Generator& g) {
  static constexpr double kSpecial[] = {0.0,
                                        -0.0,
                                        1.0,
                                        -1.0,
                                        0.5,
                                        1.5,
                                        2.5,
                                        0.05,
                                        0.1,
                                        100.0,
                                        1e6,
                                        999999.5,
                                        9.9999996,
                                        1e-5,
                                        1e-4,
                                        123456789.0,
                                        1e21,
                                        1e-300,
                                        DBL_MAX,
                                        DBL_MIN,
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        -std::numeric_limits<double>::quiet_NaN()};
  static constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  // One draw per statement: the order of the draws must not rest on the
  // compiler's order of evaluation.
  const double sign = g.below(2) ? -1.0 : 1.0;
  switch (g.below(5)) {
    case 0: return g.pick(kSpecial);
    case 1: return std::bit_cast<double>(g.next());  // any pattern: NaN payloads, denormals
    case 2: return std::bit_cast<double>(g.next() & 0x800FFFFFFFFFFFFFull);  // denormals
    case 3: {  // 53 random bits times 2^-163 .. 2^-24
      const double mantissa = static_cast<double>(g.next() >> 11);
      const uint64_t exponent = g.below(140) + 1023 - 163;
      return sign * mantissa * std::bit_cast<double>(exponent << 52);
    }
    default: {  // decimal values, ties among them
      const double units = static_cast<double>(g.below(2000001));
      return sign * units / g.pick(kPowersOfTen);
    }
  }
}

std::string flags(Generator& g) {
  std::string text;
  for (uint32_t k = g.below(4); k > 0; --k) text += "-+ #0"[g.below(5)];
  return text;
}

// Width and precision, as digits or as '*' with a value slot.
std::string width_and_precision(Generator& g, Piece& piece, uint32_t most_precision) {
  std::string text;
  const uint32_t w = g.below(100);
  if (w >= 90) {
    text += '*';
    piece.stars.push_back(static_cast<int>(g.below(41)) - 20);
  } else if (w >= 45) {
    text += std::to_string(1 + g.below(24));
  }
  const uint32_t p = g.below(100);
  if (p >= 90) {
    text += ".*";
    piece.stars.push_back(static_cast<int>(g.below(36)) - 5);
  } else if (p >= 50) {
    text += "." + std::to_string(g.below(most_precision + 1));
  } else if (p >= 45) {
    text += ".";
  }
  for (int star : piece.stars) piece.slots.push_back(static_cast<uint64_t>(int64_t{star}));
  return text;
}

Piece conversion(Generator& g) {
  Piece piece;
  const std::string f = flags(g);
  const uint32_t kind = g.below(100);
  const std::string wp = width_and_precision(g, piece, kind >= 45 && kind < 75 ? 40 : 20);
  const std::string head = "%" + f + wp;
  HostArgument& arg = piece.argument;
  // No host reference for the runtime's own forms, nor for %#g, where the
  // host library drops the zeros of a value rounded up to a power of ten
  // (the rules table pins that case).
  bool unreferenced = false;
  if (kind < 45) {
    const char conv = "diuxXo"[g.below(6)];
    static const char* const kSizes[] = {"", "", "", "h", "hh", "l", "ll", "I64"};
    const std::string size = g.pick(kSizes);
    const bool wide_value = size == "ll" || size == "I64";
    uint64_t raw = random_integer(g);
    if (!wide_value && g.below(2)) raw = (raw & 0xFFFFFFFFull) | (g.next() << 32);
    piece.narrow = piece.wide = head + size + conv;
    piece.host = head + (wide_value ? "ll" : size == "l" ? "" : size) + conv;
    const bool is_signed = conv == 'd' || conv == 'i';
    arg.kind = wide_value  ? HostArgument::Kind::kLong
               : is_signed ? HostArgument::Kind::kInt
                           : HostArgument::Kind::kUnsigned;
    arg.integer = wide_value  ? static_cast<int64_t>(raw)
                  : is_signed ? static_cast<int32_t>(raw)
                              : static_cast<uint32_t>(raw);
    piece.slots.push_back(raw);
  } else if (kind < 75) {
    const char conv = "feg"[g.below(3)];
    static const char* const kSizes[] = {"", "", "l", "L"};
    piece.narrow = piece.wide = head + g.pick(kSizes) + conv;
    piece.host = head + conv;
    unreferenced = conv == 'g' && f.find('#') != std::string::npos;
    arg.kind = HostArgument::Kind::kDouble;
    arg.real = random_double(g);
    piece.slots.push_back(std::bit_cast<uint64_t>(arg.real));
  } else if (kind < 95) {
    // A narrow or a wide text or character, spelled the way each kind of
    // format names it.
    const bool text = g.below(3) != 0;
    const bool wide_argument = g.below(2);
    static const char* const kNarrowInNarrow[] = {"", "h"};
    static const char* const kWideInNarrow[] = {"", "l", "w"};
    const uint32_t spelling = g.below(wide_argument ? 3 : 2);
    const std::string size = wide_argument ? kWideInNarrow[spelling] : kNarrowInNarrow[spelling];
    const char lower = text ? 's' : 'c';
    const char upper = text ? 'S' : 'C';
    // Without a size, s and c name the format's own kind and S and C the other.
    const bool bare = size.empty();
    piece.narrow = head + size + (bare && wide_argument ? upper : lower);
    piece.wide = head + size + (bare && !wide_argument ? upper : lower);
    piece.host = head + lower;
    unreferenced = f.find('0') != std::string::npos;
    if (text) {
      const uint32_t index = g.below(std::size(kTexts) + 1);
      arg.kind = HostArgument::Kind::kText;
      if (index == std::size(kTexts)) {
        unreferenced = true;  // "(null)"
        piece.slots.push_back(0);
      } else {
        arg.text = kTexts[index];
        piece.slots.push_back(text_address(index, wide_argument) | (g.next() << 32));
      }
    } else {
      arg.kind = HostArgument::Kind::kChar;
      arg.integer = ' ' + static_cast<int>(g.below(95));
      const uint64_t junk = g.next() << (wide_argument ? 16 : 8);
      piece.slots.push_back(static_cast<uint64_t>(arg.integer) | junk);
    }
  } else {
    piece.narrow = piece.wide = head + "p";
    unreferenced = true;
    piece.slots.push_back(g.next());
  }
  if (unreferenced) piece.host.clear();
  return piece;
}

Piece literal(Generator& g) {
  static const char* const kLiterals[] = {"", "", " ", "|", "x=", "%%", "[", "] "};
  Piece piece;
  piece.literal = true;
  piece.narrow = piece.wide = g.pick(kLiterals);
  piece.host = piece.narrow == "%%" ? "%" : piece.narrow;
  return piece;
}

Case make_case(Generator& g) {
  Case c;
  const uint32_t count = 1 + g.below(3);
  for (uint32_t k = 0; k < count; ++k) {
    c.pieces.push_back(literal(g));
    c.pieces.push_back(conversion(g));
  }
  c.pieces.push_back(literal(g));
  for (const Piece& piece : c.pieces) {
    c.narrow_format += piece.narrow;
    c.wide_format += piece.wide;
    c.slots.insert(c.slots.end(), piece.slots.begin(), piece.slots.end());
    if (!piece.literal && piece.host.empty()) c.referenced = false;
  }
  return c;
}

std::vector<Case> generated_cases() {
  Generator g(0x5EED0F0F0A11CA5Eull);
  std::vector<Case> cases;
  for (int k = 0; k < 4000; ++k) cases.push_back(make_case(g));
  return cases;
}

class CrtFormatTableTest : public CrtTest {
 protected:
  static constexpr uint32_t kFormat = kScratch;
  static constexpr uint32_t kWideFormat = kScratch + 0x200;
  static constexpr uint32_t kList = kScratch + 0x800;
  static constexpr uint32_t kWord = kScratch + 0xF00;
  static constexpr uint32_t kOut = kScratch + 0x2000;
  static constexpr uint32_t kWideOut = kScratch + 0x4000;
  static constexpr uint32_t kCountedOut = kScratch + 0x8000;

  void SetUp() override {
    CrtTest::SetUp();
    static_assert(kNarrowTextArea == kScratch + 0x1000 && kWideTextArea == kScratch + 0x1400);
    for (size_t k = 0; k < std::size(kTexts); ++k) {
      const std::string_view text = kTexts[k];
      put_string(text_address(k, false), text);
      put_wide(text_address(k, true), std::u16string(text.begin(), text.end()));
    }
  }

  // vsprintf of the narrow format with the slots as an argument list.
  std::string narrow_text(const Case& c) {
    put_string(kFormat, c.narrow_format);
    for (size_t k = 0; k < c.slots.size(); ++k) {
      put_u64(kList + 8 * static_cast<uint32_t>(k), c.slots[k]);
    }
    ctx.r3 = kOut, ctx.r4 = kFormat, ctx.r5 = kList;
    sub_82784838(ctx, base);
    return narrow(kOut);
  }

  // swprintf of the wide format with the slots in r5..r10, then on the stack.
  std::u16string wide_text(const Case& c) {
    put_wide(kWideFormat, std::u16string(c.wide_format.begin(), c.wide_format.end()));
    uint64_t* const registers[] = {&ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (size_t k = 0; k < c.slots.size(); ++k) {
      if (k < std::size(registers)) {
        *registers[k] = c.slots[k];
      } else {
        put_u64(guest::stack_arg_address(guest::r32(ctx.r1), static_cast<uint32_t>(k + 2)),
                c.slots[k]);
      }
    }
    ctx.r3 = kWideOut, ctx.r4 = kWideFormat;
    sub_82781950(ctx, base);
    return wide(kWideOut);
  }

  // The counted formatters with a count up to one past the text's length:
  // the units written are the text's prefix.
  void expect_counted_prefixes(const std::string& text, uint32_t count) {
    const size_t kept = std::min<size_t>(count, text.size());
    const int64_t answer = count >= text.size() ? static_cast<int64_t>(text.size()) : -1;
    put_u32(kWord, kCountedOut);
    ctx.r3 = kWord, ctx.r4 = count, ctx.r5 = kFormat, ctx.r6 = kList;
    sub_829EC940(ctx, base);
    EXPECT_EQ(guest::read_cstring(base, kCountedOut, kept), text.substr(0, kept));
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), answer);

    ctx.r3 = kCountedOut, ctx.r4 = count, ctx.r5 = kWideFormat, ctx.r6 = kList;
    sub_829EE5A0(ctx, base);
    std::u16string units;
    for (size_t k = 0; k < kept; ++k) {
      units.push_back(u16(kCountedOut + 2 * static_cast<uint32_t>(k)));
    }
    EXPECT_EQ(units, std::u16string(text.begin(), text.begin() + static_cast<ptrdiff_t>(kept)));
    EXPECT_EQ(static_cast<int64_t>(ctx.r3), answer);
  }
};

// FNV-1a, 64 bits.
void hash_bytes(uint64_t& hash, uint8_t byte) { hash = (hash ^ byte) * 0x100000001B3ull; }

// The hash of every text of the generated table; the same on every build.
constexpr uint64_t kTableHash = 0x352F3ADD9C9337A5ull;

TEST_F(CrtFormatTableTest, GeneratedCasesGiveOneTextOnEveryBuild) {
  uint64_t hash = 0xCBF29CE484222325ull;
  Generator counts(7);
  int mismatches = 0;
  for (const Case& c : generated_cases()) {
    const std::string text = narrow_text(c);
    const int64_t length = static_cast<int64_t>(ctx.r3);
    const std::u16string wide = wide_text(c);
    if (length != static_cast<int64_t>(text.size()) ||
        wide != std::u16string(text.begin(), text.end())) {
      if (++mismatches <= 10) {
        ADD_FAILURE() << c.narrow_format << " gave \"" << text << "\" (" << length << ")";
      }
    }
    for (char ch : text) hash_bytes(hash, static_cast<uint8_t>(ch));
    hash_bytes(hash, 0);
    for (char16_t unit : wide) {
      hash_bytes(hash, static_cast<uint8_t>(unit >> 8));
      hash_bytes(hash, static_cast<uint8_t>(unit));
    }
    hash_bytes(hash, 0);
    SCOPED_TRACE(c.narrow_format);
    expect_counted_prefixes(text, counts.below(static_cast<uint32_t>(text.size()) + 2));
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(hash, kTableHash);
}

#if defined(__GLIBC__)

// One piece through the host's snprintf.
std::string host_text(const Piece& piece) {
  if (piece.literal) return piece.host;
  const HostArgument& a = piece.argument;
  std::vector<int> stars = piece.stars;
  stars.resize(2);
  const auto print = [&](auto value) {
    char buffer[4096];
    const char* f = piece.host.c_str();
    const int n = piece.stars.empty() ? std::snprintf(buffer, sizeof buffer, f, value)
                  : piece.stars.size() == 1
                      ? std::snprintf(buffer, sizeof buffer, f, stars[0], value)
                      : std::snprintf(buffer, sizeof buffer, f, stars[0], stars[1], value);
    return std::string(buffer, static_cast<size_t>(n));
  };
  switch (a.kind) {
    case HostArgument::Kind::kInt: return print(static_cast<int>(a.integer));
    case HostArgument::Kind::kUnsigned: return print(static_cast<unsigned>(a.integer));
    case HostArgument::Kind::kLong: return print(static_cast<long long>(a.integer));
    case HostArgument::Kind::kDouble: return print(a.real);
    case HostArgument::Kind::kText: return print(a.text);
    case HostArgument::Kind::kChar: return print(static_cast<int>(a.integer));
  }
  return {};
}

#endif

TEST_F(CrtFormatTableTest, GeneratedCasesMatchTheHostCLibrary) {
#if defined(__GLIBC__)
  int compared = 0, mismatches = 0;
  const std::vector<Case> cases = generated_cases();
  for (const Case& c : cases) {
    if (!c.referenced) continue;
    std::string expected;
    for (const Piece& piece : c.pieces) expected += host_text(piece);
    ++compared;
    const std::string text = narrow_text(c);
    if (text != expected && ++mismatches <= 20) {
      ADD_FAILURE() << c.narrow_format << ": \"" << text << "\", the host gives \"" << expected
                    << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0);
  // Most cases use no runtime form, so the comparison covers the table.
  EXPECT_GT(compared, static_cast<int>(cases.size()) * 2 / 3);
#else
  GTEST_SKIP() << "the host C library is the exact reference only natively";
#endif
}

}  // namespace
