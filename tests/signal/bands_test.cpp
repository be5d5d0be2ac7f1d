// Band signals: each row is one call with the library's code and its answer, +1 or -1.
// The rows pin the double 0.01 (a product, not a division by 100), the single-precision
// quotient of SIG301 and SIG302, the bounds as products (1 - f) * p2 and (f + 1) * p2 with
// both ends included, the further comparisons and the NaN choice (-1).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bits.h"
#include "call.h"
#include "orvsig32.h"

namespace orv::sig::test {
namespace {

using BandCase = ExportCase<SignalCall, std::int32_t>;

const BandCase kBandCases[] = {
    {"SIG101",
     "f = 0.5: the lower end belongs to the band",
     &signal<&SIG101>,
     {50.0f, 100.0f, 50.0f},
     1},
    {"SIG101", "the upper end belongs to the band", &signal<&SIG101>, {150.0f, 100.0f, 50.0f}, 1},
    {"SIG101", "the single below 50", &signal<&SIG101>, {0x1.8ffffep+5f, 100.0f, 50.0f}, -1},
    {"SIG101", "the single above 150", &signal<&SIG101>, {0x1.2c0002p+7f, 100.0f, 50.0f}, -1},
    {"SIG101",
     "(0.13 + 1) * 100 is the double just below 113",
     &signal<&SIG101>,
     {113.0f, 100.0f, 13.0f},
     -1},
    {"SIG101", "(1 - 0.13) * 100 is exactly 87", &signal<&SIG101>, {87.0f, 100.0f, 13.0f}, 1},
    {"SIG101",
     "the lower bound is the double just above 61.5",
     &signal<&SIG101>,
     {61.5f, 75.0f, 18.0f},
     -1},
    {"SIG101",
     "41 * 0.01, not 41 / 100: the lower bound is exactly 59",
     &signal<&SIG101>,
     {59.0f, 100.0f, 41.0f},
     1},
    {"SIG101", "zero width: only p2 passes", &signal<&SIG101>, {100.0f, 100.0f, 0.0f}, 1},
    {"SIG101",
     "zero width: the single above p2 fails",
     &signal<&SIG101>,
     {0x1.900002p+6f, 100.0f, 0.0f},
     -1},
    {"SIG101", "p2 = 0: a zero of either sign passes", &signal<&SIG101>, {-0.0f, 0.0f, 10.0f}, 1},
    {"SIG101", "p2 = 0: the smallest single fails", &signal<&SIG101>, {0x1p-149f, 0.0f, 10.0f}, -1},
    {"SIG101", "inverted band, p2 > 0", &signal<&SIG101>, {100.0f, 100.0f, -10.0f}, -1},
    {"SIG101",
     "negative fraction and p2: an ordinary band",
     &signal<&SIG101>,
     {-110.0f, -100.0f, -10.0f},
     1},
    {"SIG101", "just outside it", &signal<&SIG101>, {-0x1.b80002p+6f, -100.0f, -10.0f}, -1},
    {"SIG101", "f = 1: the lower bound is 0", &signal<&SIG101>, {0.0f, 5.0f, 100.0f}, 1},
    {"SIG101", "just below it", &signal<&SIG101>, {-0x1p-149f, 5.0f, 100.0f}, -1},
    {"SIG101",
     "f = inf, p2 > 0: everything but NaN passes",
     &signal<&SIG101>,
     {-kInfF, 5.0f, kInfF},
     1},
    {"SIG101", "f = inf, p2 < 0: nothing passes", &signal<&SIG101>, {5.0f, -5.0f, kInfF}, -1},
    {"SIG101",
     "f = -inf, p2 < 0: everything but NaN passes",
     &signal<&SIG101>,
     {kInfF, -5.0f, -kInfF},
     1},
    {"SIG101", "NaN p1", &signal<&SIG101>, {kNaNF, 100.0f, 10.0f}, -1},
    {"SIG101", "NaN p2", &signal<&SIG101>, {100.0f, kNaNF, 10.0f}, -1},
    {"SIG101", "NaN fraction", &signal<&SIG101>, {100.0f, 100.0f, kNaNF}, -1},
    {"SIG101", "bound inf * 0 is NaN", &signal<&SIG101>, {0.0f, 0.0f, kInfF}, -1},
    {"SIG101", "bound (1 - 1) * inf is NaN", &signal<&SIG101>, {0.0f, kInfF, 100.0f}, -1},
    {"SIG102",
     "the double fraction: 87 passes",
     &signal<&SIG102>,
     {87.0f, 100.0f, 100.0f, 100.0f, 100.0f, 13.0f},
     1},
    {"SIG102",
     "equal pairs pass",
     &signal<&SIG102>,
     {100.0f, 100.0f, 100.0f, 5.0f, 5.0f, 10.0f},
     1},
    {"SIG102", "p4 < p5 fails", &signal<&SIG102>, {100.0f, 100.0f, 99.0f, 4.0f, 5.0f, 10.0f}, -1},
    {"SIG102",
     "p2 < p3 fails",
     &signal<&SIG102>,
     {100.0f, 100.0f, 0x1.900002p+6f, 5.0f, 5.0f, 10.0f},
     -1},
    {"SIG102",
     "the band fails alone",
     &signal<&SIG102>,
     {150.0f, 100.0f, 99.0f, 6.0f, 5.0f, 10.0f},
     -1},
    {"SIG102", "NaN p4", &signal<&SIG102>, {100.0f, 100.0f, 100.0f, kNaNF, 5.0f, 10.0f}, -1},
    {"SIG102", "NaN p3", &signal<&SIG102>, {100.0f, 100.0f, kNaNF, 5.0f, 5.0f, 10.0f}, -1},
    {"SIG103",
     "the double fraction: 87 passes",
     &signal<&SIG103>,
     {87.0f, 100.0f, 100.0f, 100.0f, 100.0f, 13.0f},
     1},
    {"SIG103",
     "equal pairs pass",
     &signal<&SIG103>,
     {100.0f, 100.0f, 100.0f, 5.0f, 5.0f, 10.0f},
     1},
    {"SIG103", "p4 > p5 fails", &signal<&SIG103>, {100.0f, 100.0f, 99.0f, 6.0f, 5.0f, 10.0f}, -1},
    {"SIG103", "p4 < p5 passes", &signal<&SIG103>, {100.0f, 100.0f, 99.0f, 4.0f, 5.0f, 10.0f}, 1},
    {"SIG103",
     "p2 >= p3 is not reversed",
     &signal<&SIG103>,
     {100.0f, 100.0f, 0x1.900002p+6f, 5.0f, 5.0f, 10.0f},
     -1},
    {"SIG103", "NaN p5", &signal<&SIG103>, {100.0f, 100.0f, 100.0f, 5.0f, kNaNF, 10.0f}, -1},
    {"SIG301",
     "single(13 / 100) < 0.13: the lower bound is above 87",
     &signal<&SIG301>,
     {87.0f, 100.0f, 100.0f, 100.0f, 100.0f, 13.0f},
     -1},
    {"SIG301",
     "and the upper bound below 113",
     &signal<&SIG301>,
     {113.0f, 100.0f, 100.0f, 100.0f, 100.0f, 13.0f},
     -1},
    {"SIG301", "inside", &signal<&SIG301>, {88.0f, 100.0f, 100.0f, 100.0f, 100.0f, 13.0f}, 1},
    {"SIG301", "p4 >= p5", &signal<&SIG301>, {100.0f, 100.0f, 99.0f, 6.0f, 5.0f, 1.0f}, 1},
    {"SIG301", "p4 < p5 fails", &signal<&SIG301>, {100.0f, 100.0f, 99.0f, 5.0f, 6.0f, 1.0f}, -1},
    {"SIG301",
     "p2 < p3 fails",
     &signal<&SIG301>,
     {100.0f, 100.0f, 0x1.900002p+6f, 5.0f, 5.0f, 1.0f},
     -1},
    {"SIG301",
     "1 / +0 = inf and p4 = 0 >= p5 = 0",
     &signal<&SIG301>,
     {5.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
     1},
    {"SIG301",
     "1 / -0 = -inf: nothing passes",
     &signal<&SIG301>,
     {5.0f, 1.0f, 1.0f, -0.0f, 0.0f, 1.0f},
     -1},
    {"SIG301", "inf, but p4 = 0 < p5", &signal<&SIG301>, {5.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f}, -1},
    {"SIG301",
     "the quotient 2^200 rounds to single inf",
     &signal<&SIG301>,
     {-kInfF, 1.0f, 1.0f, 0x1p-100f, -1.0f, 0x1p+100f},
     1},
    {"SIG301",
     "the largest single: finite bounds, inf fails",
     &signal<&SIG301>,
     {kInfF, 1.0f, 1.0f, 0x1p-100f, -1.0f, 0x1.fffffep+27f},
     -1},
    {"SIG301",
     "quotient 2^-160 rounds to single 0",
     &signal<&SIG301>,
     {0x1.900002p+6f, 100.0f, 0.0f, 0x1p+100f, 0x1p+100f, 0x1p-60f},
     -1},
    {"SIG301", "0 / 0", &signal<&SIG301>, {100.0f, 100.0f, 100.0f, 0.0f, 0.0f, 0.0f}, -1},
    {"SIG301", "NaN p6", &signal<&SIG301>, {100.0f, 100.0f, 100.0f, 5.0f, 5.0f, kNaNF}, -1},
    {"SIG302",
     "single fraction: 87 fails",
     &signal<&SIG302>,
     {87.0f, 100.0f, 100.0f, 100.0f, 100.0f, 13.0f},
     -1},
    {"SIG302", "inside", &signal<&SIG302>, {112.0f, 100.0f, 100.0f, 100.0f, 100.0f, 13.0f}, 1},
    {"SIG302", "p4 > p5 fails", &signal<&SIG302>, {100.0f, 100.0f, 99.0f, 6.0f, 5.0f, 1.0f}, -1},
    {"SIG302", "p4 <= p5", &signal<&SIG302>, {100.0f, 100.0f, 99.0f, 5.0f, 6.0f, 1.0f}, 1},
    {"SIG302",
     "infinite p4, finite p6: zero width, p1 = p2 passes",
     &signal<&SIG302>,
     {100.0f, 100.0f, 0.0f, kInfF, kInfF, 1.0f},
     1},
    {"SIG302",
     "zero width: the single above p2 fails",
     &signal<&SIG302>,
     {0x1.900002p+6f, 100.0f, 0.0f, kInfF, kInfF, 1.0f},
     -1},
    {"SIG302", "inf and p4 = 0 <= p5", &signal<&SIG302>, {5.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f}, 1},
    {"SIG302", "p4 = 0 > p5 fails", &signal<&SIG302>, {5.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f}, -1},
    {"SIG302",
     "negative quotient with p2 < 0: an ordinary band",
     &signal<&SIG302>,
     {-100.0f, -100.0f, -200.0f, -5.0f, -5.0f, 1.0f},
     1},
    {"SIG302", "inf / inf", &signal<&SIG302>, {100.0f, 100.0f, 100.0f, kInfF, kInfF, kInfF}, -1},
};

TEST(Bands, Table) {
  for (const BandCase& c : kBandCases) {
    SCOPED_TRACE(::testing::Message() << c.export_name << ": " << c.what);
    EXPECT_EQ(c.expected, c.call(c.args, code()));
  }
}

// A refused call answers 0, which no computed answer is, whatever the other arguments.
TEST(Bands, Refusals) {
  const std::vector<float> three = {50.0f, 100.0f, 50.0f};
  const std::vector<float> six = {5.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  const struct {
    const char* export_name;
    SignalCall call;
    const std::vector<float>& args;
  } rows[] = {
      {"SIG101", &signal<&SIG101>, three}, {"SIG102", &signal<&SIG102>, six},
      {"SIG103", &signal<&SIG103>, six},   {"SIG301", &signal<&SIG301>, six},
      {"SIG302", &signal<&SIG302>, six},
  };
  for (const auto& r : rows) {
    for (const float caller : {code_up(), code_down(), 0.0f, -0.0f, kNaNF, kInfF}) {
      SCOPED_TRACE(::testing::Message() << r.export_name << " with caller code " << caller);
      EXPECT_EQ(0, r.call(r.args, caller));
    }
  }
}

}  // namespace
}  // namespace orv::sig::test
