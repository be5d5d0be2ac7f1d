// A second, independent evaluation of every ORVSIG32 formula, written from the rules
// alone, compared bit for bit with the library on many inputs: random single-precision bit
// patterns, small round numbers, the special values, and inputs placed on and next to the
// threshold of each test (the ties are where a wrong comparison or grouping shows). The
// seed is fixed, so a failure repeats. Each run calls the library from a thread in one of
// the floating-point states a host may leave (the reference always runs in the default
// one), and checks that every call leaves that state as it found it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bits.h"
#include "fp_state.h"
#include "orvsig32.h"
#include "signal/exports.h"

namespace orv::sig::test {
namespace {

// ---- The reference: each function follows its steps literally ---------------------------

// NaN choices of the library: a NaN floating result is the one quiet NaN, and a comparison
// that meets a NaN does not hold.
double result(double x) { return std::isnan(x) ? kNaN : x; }
// Rounding a double to single precision, nearest with ties to even; beyond the largest
// single (from halfway to the next power of two, 0x1.ffffffp+127, on) it is an infinity.
float to_single(double x) {
  if (std::fabs(x) >= 0x1.ffffffp+127) return x > 0 ? kInfF : -kInfF;
  return static_cast<float>(x);
}
bool gt(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a > b; }
bool ge(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a >= b; }

const double kOne = 1.0;
const double kPercentDouble = 0x1.47ae147ae147bp-7;  // the double nearest 0.01
const double kPercentSingle = 0x1.47ae14p-7;         // the single nearest 0.01, exactly
const double kSixHundredths = 0x1.eb851eb851eb8p-5;  // the double nearest 0.06
const double kTenth = 0x1.999999999999ap-4;          // the double nearest 0.1

// lower = (1 - f) * p2 <= p1 <= (f + 1) * p2 = upper.
bool ref_band(float p1, float p2, double f) {
  const double x = p1;
  const double centre = p2;
  const double lower = (kOne - f) * centre;
  const double upper = (f + kOne) * centre;
  if (std::isnan(x) || std::isnan(lower) || std::isnan(upper)) return false;
  return lower <= x && x <= upper;
}
std::int32_t yes_no(bool b) { return b ? 1 : -1; }

std::int32_t ref_sig101(float p1, float p2, float p3) {
  return yes_no(ref_band(p1, p2, static_cast<double>(p3) * kPercentDouble));
}
std::int32_t ref_sig10x(float p1, float p2, float p3, float p4, float p5, float p6, bool up) {
  const bool pair = up ? ge(p4, p5) : ge(p5, p4);
  return yes_no(ref_band(p1, p2, static_cast<double>(p6) * kPercentDouble) && pair && ge(p2, p3));
}
std::int32_t ref_sig30x(float p1, float p2, float p3, float p4, float p5, float p6, bool up) {
  const float f = p6 / p4;  // the correctly rounded single-precision quotient
  const bool pair = up ? ge(p4, p5) : ge(p5, p4);
  return yes_no(ref_band(p1, p2, f) && pair && ge(p2, p3));
}

double ref_entry_level(float p1, float p2, float p4) {
  double r = static_cast<double>(p1) - p2;
  r = r * p4;
  r = r * kPercentSingle;
  return r + p2;
}
double ref_bentry(float p1, float p2, float p3, float p4) {
  const double r = ref_entry_level(p1, p2, p4);
  return result(gt(p3, r) ? p3 : r);
}
double ref_sentry(float p1, float p2, float p3, float p4) {
  const double r = ref_entry_level(p1, p2, p4);
  return result(ge(p3, r) ? r : p3);
}
double ref_bs105(float p1, float p2, float p3, float p4) {
  const double g = static_cast<double>(p2) * p3;
  const double d = static_cast<double>(p1) - p4;
  return result(gt(d, g) ? p1 - g : p4);
}
double ref_ss105(float p1, float p2, float p3, float p4) {
  const double g = static_cast<double>(p2) * p3;
  const double d = static_cast<double>(p4) - p1;
  return result(gt(d, g) ? p1 + g : p4);
}
double ref_x(float p2, float p4, float p5, float p6) {
  double a = static_cast<double>(p4) * p6;
  a = a * kSixHundredths;
  double b = static_cast<double>(p2) * p5;
  b = b * kPercentSingle;
  return (a + b) / p6;
}
double ref_bs0(float p1, float p2, float p3, float p4, float p5, float p6, bool buy) {
  const double d = buy ? static_cast<double>(p1) - p3 : static_cast<double>(p3) - p1;
  const double q = static_cast<double>(p5) / p6;
  if (ge(q, d)) return result(p3);
  const double x = ref_x(p2, p4, p5, p6);
  return result(buy ? p1 - x : p1 + x);
}
double ref_bs201(float p1, float p2, float p3, float p4, float p5, bool buy) {
  const double d = buy ? static_cast<double>(p1) - p3 : static_cast<double>(p3) - p1;
  const double m = static_cast<double>(p2) * p5;
  if (ge(m, d)) return result(p3);
  double y = p4 * kTenth;
  y = y + p5;
  y = y * p2;
  return result(buy ? p1 - y : p1 + y);
}
double ref_bs2(float p1, float p2, float p3, float p4) {
  if (ge(p3, p4) && gt(p1, p2)) return result(p1);
  if (gt(p3, p4)) return result(p2);
  if (ge(p1, p2)) return result(p2);
  return result(p1);
}

double ref_sumof(float p1, float p2) { return result(static_cast<double>(p1) + p2); }
double ref_diff(float p1, float p2) { return result(static_cast<double>(p1) - p2); }
double ref_mibad(float p1, float p2, float p3, float p4, float p5) {
  const double s = static_cast<double>(p1) + p2;
  const double m = s * 0.5;
  return result(ge(p5, m) ? (m + m) - p3 : (m + m) - p4);
}
std::int32_t ref_orvmro_d(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4,
                          std::int32_t p5) {
  if (p1 < p3 || p1 <= 0) return -1;
  // The exact value, brought into the signed 32-bit range modulo 2^32.
  std::int64_t v = std::int64_t{p2} - p5 + p4 - 1;
  v = ((v % 4294967296LL) + 4294967296LL) % 4294967296LL;
  return static_cast<std::int32_t>(v >= 2147483648LL ? v - 4294967296LL : v);
}
double ref_orvrated(float p1, float p2, float p3) {
  const double exact_span = static_cast<double>(p1) - p2;
  const float span = to_single(exact_span);
  if (span == 0.0f) return 0.0;
  double e = static_cast<double>(p1) - p3;
  double q = e / span;
  double r = q * 100.0;
  return result(100.0 - r);
}
double ref_orvvtd(std::int32_t p1, float p2, float p3, float p4, float p5) {
  const double s = static_cast<double>(p3) + p4;
  const double t = s * p2;
  const double q = t / p1;
  return result(p5 - q);
}

// ---- Inputs -------------------------------------------------------------------------------

class Inputs {
 public:
  explicit Inputs(std::uint64_t seed) : rng_(seed) {}

  std::uint32_t bits() { return static_cast<std::uint32_t>(rng_() >> 32); }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

  // Any single: random bits, a round number, or a special value.
  float any() {
    switch (below(8)) {
      case 0:
      case 1: return std::bit_cast<float>(bits());
      case 2: return special();
      case 3: return static_cast<float>(static_cast<int>(below(401)) - 200) / 4.0f;
      case 4: return static_cast<float>(static_cast<int>(below(21)) - 10);
      default: return static_cast<float>(static_cast<int>(below(20001)) - 10000) / 100.0f;
    }
  }
  float special() {
    static const float values[] = {0.0f,    -0.0f,     kInfF, -kInfF, kNaNF,  kMaxF, -kMaxF, kTinyF,
                                   -kTinyF, 0x1p-126f, 1.0f,  -1.0f,  100.0f, 0.5f,  0x1p24f};
    return values[below(std::size(values))];
  }
  // A value on or next to X: the single nearest X and its neighbours.
  float near(double x) {
    float f = to_single(x);
    switch (below(5)) {
      case 0: return std::nextafter(f, kInfF);
      case 1: return std::nextafter(f, -kInfF);
      default: return f;
    }
  }
  // Sometimes one argument copies another, so that ties and equal pairs are common.
  float maybe_same(float other) { return below(4) == 0 ? other : any(); }
  std::int32_t integer() {
    static const std::int32_t values[] = {0,
                                          1,
                                          -1,
                                          2,
                                          std::numeric_limits<std::int32_t>::max(),
                                          std::numeric_limits<std::int32_t>::min(),
                                          10000};
    switch (below(3)) {
      case 0: return values[below(std::size(values))];
      case 1: return static_cast<std::int32_t>(below(41)) - 20;
      default: return static_cast<std::int32_t>(bits());
    }
  }

 private:
  std::mt19937_64 rng_;
};

constexpr int kRounds = 200000;

// ---- The caller's floating-point state ------------------------------------------------

// The states of ORV_CALLER_FP_STATES in cmake/Testing.cmake, where the case files take them
// from too, and where a platform's exclusions are made. The build gives them as C strings,
// "NAME|orvcall options"; each is read here as orvcall reads those options.
struct CallerState {
  std::string name;
  orvcall::FpRequest request;
  int x87_bits = 0;   // the x87 precision given to the thread first; 0 leaves it
  std::string error;  // what could not be read
};

// Shown by GoogleTest for a failing run.
void PrintTo(const CallerState& state, std::ostream* out) { *out << state.name; }

// NAME|OPTIONS as a state, with orvcall's own readers of the rounding and trap words.
CallerState caller_state(std::string_view row) {
  const std::size_t bar = row.find('|');
  CallerState state;
  state.name = std::string(row.substr(0, bar));
  std::istringstream words{std::string(row.substr(bar + 1))};
  std::string option;
  std::string value;
  while (state.error.empty() && words >> option) {
    bool read = true;
    if (option == "--flush-to-zero") {
      state.request.flush_to_zero = true;
    } else if (option == "--denormals-are-zero") {
      state.request.denormals_are_zero = true;
    } else if (!(words >> value)) {
      read = false;
    } else if (option == "--rounding") {
      read = orvcall::parse_rounding(value, state.request.rounding);
    } else if (option == "--trap") {
      read = orvcall::parse_traps(value, state.request.traps, state.error);
    } else if (option == "--x87") {
      state.x87_bits = std::atoi(value.c_str());
    } else {
      read = false;
    }
    if (!read && state.error.empty()) state.error = "cannot read '" + option + " " + value + "'";
  }
  return state;
}

std::vector<CallerState> caller_states() {
  std::vector<CallerState> states = {caller_state("default|")};
  for (std::string_view row : {ORV_CALLER_FP_STATES}) states.push_back(caller_state(row));
  return states;
}

// Calls F between setting the caller's state and checking it. Not inlined, so that no
// arithmetic of the caller (the reference, the choice of inputs) can be moved into the
// stretch where the thread is in that state: F reads its arguments from memory and calls.
template <typename F>
[[gnu::noinline]] auto call_in_state(const orvcall::CallerFpState& state, const F& f,
                                     std::string& change) {
  state.enter();
  const auto result = f();
  std::string what = state.leave();
  if (change.empty()) change = std::move(what);
  return result;
}

class Differential : public ::testing::TestWithParam<CallerState> {
 protected:
  void SetUp() override {
    const CallerState& wanted = GetParam();
    ASSERT_EQ(wanted.error, "");
    if (wanted.x87_bits != 0) {
      x87_before_ = orvcall::x87_precision();
      ASSERT_TRUE(orvcall::set_x87_precision(wanted.x87_bits));
    }
    std::string error;
    ASSERT_TRUE(state_.prepare(wanted.request, error)) << error;
  }
  void TearDown() override {
    if (x87_before_ != 0) orvcall::set_x87_precision(x87_before_);
    EXPECT_EQ(change_, "") << "a call changed the caller's state";
  }

  template <typename F>
  auto call(const F& f) {
    return call_in_state(state_, f, change_);
  }

 private:
  orvcall::CallerFpState state_;
  std::string change_;
  int x87_before_ = 0;
};

std::string hex(float x) {
  char text[48];
  std::snprintf(text, sizeof text, "%a", static_cast<double>(x));
  return text;
}

// The exports that a Tally below compares with their model. Each Tally<NAME> adds its
// name when the program starts, whichever tests then run, and EveryExportHasOne fails for
// an export that has none.
std::set<std::string_view>& modelled() {
  static std::set<std::string_view> names;
  return names;
}

// An export's name as a template argument.
template <std::size_t N>
struct ExportName {
  char text[N];
  consteval ExportName(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// Counts and shows the first few disagreements of the export NAME with its model.
template <ExportName Name>
class Tally {
 public:
  Tally() { (void)kListed; }
  ~Tally() { EXPECT_EQ(0, wrong_) << kName << " disagrees on " << wrong_ << " inputs"; }
  template <typename R>
  void check(R expected, R actual, const std::vector<float>& args) {
    if (same(expected, actual)) return;
    if (++wrong_ <= 5) {
      std::string text;
      for (float a : args) text += hex(a) + " ";
      ADD_FAILURE() << kName << "(" << text << "): expected " << describe(double(expected))
                    << ", library " << describe(double(actual));
    }
  }

 private:
  static constexpr std::string_view kName = find_export(kExports, Name.view()).name;
  static inline const bool kListed = modelled().insert(kName).second;
  static bool same(double a, double b) { return bits_of(a) == bits_of(b); }
  static bool same(std::int32_t a, std::int32_t b) { return a == b; }
  int wrong_ = 0;
};

// WEP takes no caller code and has no formula to model: it always answers 1 (wep.cases).
TEST(Models, EveryExportHasOne) {
  for (const ExportEntry& e : kExports) {
    if (!e.has_code()) continue;
    EXPECT_TRUE(modelled().contains(e.name)) << e.name << " has no model here";
  }
}

TEST_P(Differential, BandSignals) {
  Inputs in(0x5167'0101);
  Tally<"SIG101"> t101;
  Tally<"SIG102"> t102;
  Tally<"SIG103"> t103;
  Tally<"SIG301"> t301;
  Tally<"SIG302"> t302;
  for (int i = 0; i < kRounds; ++i) {
    const float p2 = in.any();
    const float p3 = in.any();
    const float p6 = in.any();
    const float p4 = in.maybe_same(p6);
    const float p5 = in.maybe_same(p4);
    const float q3 = in.maybe_same(p2);
    // p1 anywhere, or on and next to a bound of one of the bands.
    const double f_percent = static_cast<double>(in.below(2) ? p3 : p6) * kPercentDouble;
    const double f_ratio = p6 / p4;
    const double f = in.below(2) ? f_percent : f_ratio;
    float p1;
    switch (in.below(3)) {
      case 0: p1 = in.near((kOne - f) * p2); break;
      case 1: p1 = in.near((f + kOne) * p2); break;
      default: p1 = in.maybe_same(p2);
    }
    const std::vector<float> a = {p1, p2, p3, p4, p5, p6};
    t101.check(ref_sig101(p1, p2, p3), call([&] { return SIG101(p1, p2, p3, code()); }),
               {p1, p2, p3});
    t102.check(ref_sig10x(p1, p2, q3, p4, p5, p6, true),
               call([&] { return SIG102(p1, p2, q3, p4, p5, p6, code()); }), a);
    t103.check(ref_sig10x(p1, p2, q3, p4, p5, p6, false),
               call([&] { return SIG103(p1, p2, q3, p4, p5, p6, code()); }), a);
    t301.check(ref_sig30x(p1, p2, q3, p4, p5, p6, true),
               call([&] { return SIG301(p1, p2, q3, p4, p5, p6, code()); }), a);
    t302.check(ref_sig30x(p1, p2, q3, p4, p5, p6, false),
               call([&] { return SIG302(p1, p2, q3, p4, p5, p6, code()); }), a);
  }
}

TEST_P(Differential, EntryLevels) {
  Inputs in(0x5167'0005);
  Tally<"BENTRY"> tb;
  Tally<"SENTRY"> ts;
  for (int i = 0; i < kRounds; ++i) {
    const float p1 = in.any();
    const float p2 = in.maybe_same(p1);
    const float p4 = in.any();
    const float p3 = in.below(2) ? in.near(ref_entry_level(p1, p2, p4)) : in.any();
    const std::vector<float> a = {p1, p2, p3, p4};
    tb.check(ref_bentry(p1, p2, p3, p4), call([&] { return BENTRY(p1, p2, p3, p4, code()); }), a);
    ts.check(ref_sentry(p1, p2, p3, p4), call([&] { return SENTRY(p1, p2, p3, p4, code()); }), a);
  }
}

TEST_P(Differential, StopLevels) {
  Inputs in(0x5167'0105);
  Tally<"BS105"> b105;
  Tally<"SS105"> s105;
  Tally<"BS0"> b0;
  Tally<"SS0"> s0;
  Tally<"BS201"> b201;
  Tally<"SS201"> s201;
  for (int i = 0; i < kRounds; ++i) {
    const float p1 = in.any();
    const float p2 = in.any();
    const float p3 = in.any();
    const bool tie = in.below(2) == 0;
    // BS105 / SS105: p4 on and next to p1 -/+ p2 * p3.
    const double g = static_cast<double>(p2) * p3;
    const float p4b = tie ? in.near(p1 - g) : in.any();
    const float p4s = tie ? in.near(p1 + g) : in.any();
    b105.check(ref_bs105(p1, p2, p3, p4b), call([&] { return BS105(p1, p2, p3, p4b, code()); }),
               {p1, p2, p3, p4b});
    s105.check(ref_ss105(p1, p2, p3, p4s), call([&] { return SS105(p1, p2, p3, p4s, code()); }),
               {p1, p2, p3, p4s});
    // BS0 / SS0: the previous level on and next to p1 -/+ p5 / p6.
    const float p4 = in.any();
    const float p5 = in.any();
    const float p6 = in.below(8) == 0 ? in.special() : in.any();
    const double q = static_cast<double>(p5) / p6;
    const float l0b = tie ? in.near(p1 - q) : p3;
    const float l0s = tie ? in.near(p1 + q) : p3;
    b0.check(ref_bs0(p1, p2, l0b, p4, p5, p6, true),
             call([&] { return BS0(p1, p2, l0b, p4, p5, p6, code()); }), {p1, p2, l0b, p4, p5, p6});
    s0.check(ref_bs0(p1, p2, l0s, p4, p5, p6, false),
             call([&] { return SS0(p1, p2, l0s, p4, p5, p6, code()); }), {p1, p2, l0s, p4, p5, p6});
    // BS201 / SS201: the previous level on and next to p1 -/+ p2 * p5.
    const double m = static_cast<double>(p2) * p5;
    const float l2b = tie ? in.near(p1 - m) : p3;
    const float l2s = tie ? in.near(p1 + m) : p3;
    b201.check(ref_bs201(p1, p2, l2b, p4, p5, true),
               call([&] { return BS201(p1, p2, l2b, p4, p5, code()); }), {p1, p2, l2b, p4, p5});
    s201.check(ref_bs201(p1, p2, l2s, p4, p5, false),
               call([&] { return SS201(p1, p2, l2s, p4, p5, code()); }), {p1, p2, l2s, p4, p5});
  }
}

TEST_P(Differential, Selector) {
  Inputs in(0x5167'0002);
  Tally<"BS2"> t;
  for (int i = 0; i < kRounds; ++i) {
    const float p1 = in.any();
    const float p2 = in.maybe_same(p1);
    const float p3 = in.any();
    const float p4 = in.maybe_same(p3);
    t.check(ref_bs2(p1, p2, p3, p4), call([&] { return BS2(p1, p2, p3, p4, code()); }),
            {p1, p2, p3, p4});
  }
}

TEST_P(Differential, Measures) {
  Inputs in(0x5167'0021);
  Tally<"SUMOF"> sum;
  Tally<"DIFF"> diff;
  Tally<"MIBAD"> mibad;
  Tally<"ORVRATED"> rated;
  Tally<"ORVVTD"> vtd;
  Tally<"ORVMRO_D"> mro;
  for (int i = 0; i < kRounds; ++i) {
    const float p1 = in.any();
    const float p2 = in.maybe_same(p1);
    sum.check(ref_sumof(p1, p2), call([&] { return SUMOF(p1, p2, code()); }), {p1, p2});
    diff.check(ref_diff(p1, p2), call([&] { return DIFF(p1, p2, code()); }), {p1, p2});

    const float p3 = in.any();
    const float p4 = in.any();
    const double mid = (static_cast<double>(p1) + p2) * 0.5;
    const float p5 = in.below(2) ? in.near(mid) : in.any();
    mibad.check(ref_mibad(p1, p2, p3, p4, p5),
                call([&] { return MIBAD(p1, p2, p3, p4, p5, code()); }), {p1, p2, p3, p4, p5});

    const float r3 = in.below(4) == 0 ? (in.below(2) ? p1 : p2) : p3;
    rated.check(ref_orvrated(p1, p2, r3), call([&] { return ORVRATED(p1, p2, r3, code()); }),
                {p1, p2, r3});

    const std::int32_t divisor = in.integer();
    const std::int32_t u6 = static_cast<std::int32_t>(in.bits());
    const std::int32_t u7 = static_cast<std::int32_t>(in.bits());
    vtd.check(ref_orvvtd(divisor, p2, p3, p4, p5),
              call([&] { return ORVVTD(divisor, p2, p3, p4, p5, u6, u7, code()); }),
              {static_cast<float>(divisor), p2, p3, p4, p5});

    const std::int32_t i1 = in.integer();
    const std::int32_t i3 = in.below(4) == 0 ? i1 : in.integer();
    const std::int32_t i2 = in.integer(), i4 = in.integer(), i5 = in.integer();
    mro.check(ref_orvmro_d(i1, i2, i3, i4, i5),
              call([&] { return ORVMRO_D(i1, i2, i3, i4, i5, code()); }),
              {static_cast<float>(i1), static_cast<float>(i2), static_cast<float>(i3),
               static_cast<float>(i4), static_cast<float>(i5)});
  }
}

INSTANTIATE_TEST_SUITE_P(CallerStates, Differential, ::testing::ValuesIn(caller_states()),
                         [](const ::testing::TestParamInfo<CallerState>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
}  // namespace orv::sig::test
