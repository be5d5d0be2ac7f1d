// Entry and stop levels: each row is one call with the library's code and its exact result.
// The rows pin the precision of every constant (single 0.01, double 0.06 and 0.1), the
// order and grouping of the operations, the ties of every test and the NaN branches.
#include <gtest/gtest.h>

#include <vector>

#include "bits.h"
#include "call.h"
#include "orvsig32.h"

namespace orv::sig::test {
namespace {

using LevelCase = ExportCase<FloatingCall, double>;

const LevelCase kLevelCases[] = {
    {"BENTRY",
     "the single 0.01: 109.99999977648258, not 110",
     &floating<&BENTRY>,
     {120.0f, 100.0f, 0.0f, 50.0f},
     0x1.b7fffff1p+6},
    {"BENTRY",
     "the same level, just short of p1",
     &floating<&BENTRY>,
     {110.0f, 100.0f, 0.0f, 100.0f},
     0x1.b7fffff1p+6},
    {"BENTRY", "p3 above r", &floating<&BENTRY>, {120.0f, 100.0f, 200.0f, 50.0f}, 200.0},
    {"BENTRY", "p3 = 110 above r", &floating<&BENTRY>, {120.0f, 100.0f, 0x1.b8p+6f, 50.0f}, 110.0},
    {"BENTRY", "p4 = 0: r = p2", &floating<&BENTRY>, {120.0f, 100.0f, 77.0f, 0.0f}, 100.0},
    {"BENTRY", "+0 from (0 - -0) ... + -0", &floating<&BENTRY>, {0.0f, -0.0f, -1.0f, 50.0f}, 0.0},
    {"BENTRY", "NaN r: r", &floating<&BENTRY>, {kNaNF, 100.0f, 77.0f, 50.0f}, kNaN},
    {"BENTRY", "NaN p3: r", &floating<&BENTRY>, {120.0f, 100.0f, kNaNF, 50.0f}, 0x1.b7fffff1p+6},
    {"SENTRY", "r", &floating<&SENTRY>, {120.0f, 100.0f, 200.0f, 50.0f}, 0x1.b7fffff1p+6},
    {"SENTRY", "p3 below r", &floating<&SENTRY>, {120.0f, 100.0f, 105.0f, 50.0f}, 105.0},
    {"SENTRY", "r = +0", &floating<&SENTRY>, {-0.0f, -0.0f, 1.0f, 50.0f}, 0.0},
    {"SENTRY", "NaN r: p3", &floating<&SENTRY>, {kNaNF, 100.0f, 77.0f, 50.0f}, 77.0},
    {"SENTRY", "NaN p3: p3", &floating<&SENTRY>, {120.0f, 100.0f, kNaNF, 50.0f}, kNaN},
    {"BS105", "new level", &floating<&BS105>, {100.0f, 2.0f, 1.5f, 95.0f}, 97.0},
    {"BS105", "tie: p4", &floating<&BS105>, {100.0f, 2.0f, 1.5f, 97.0f}, 97.0},
    {"BS105",
     "just short of the tie: new level",
     &floating<&BS105>,
     {100.0f, 2.0f, 1.5f, 0x1.83fffep+6f},
     97.0},
    {"BS105", "p4", &floating<&BS105>, {100.0f, 2.0f, 1.5f, 98.0f}, 98.0},
    {"BS105",
     "p1 - p2 * p3 in double",
     &floating<&BS105>,
     {0.1f, 0.1f, 0.1f, -1.0f},
     0x1.70a3d75c28f5cp-4},
    {"BS105", "NaN p4: p4", &floating<&BS105>, {100.0f, 2.0f, 1.5f, kNaNF}, kNaN},
    {"BS105", "+0 > +0 fails: p4 = -0", &floating<&BS105>, {0.0f, 0.0f, 1.0f, -0.0f}, -0.0},
    {"SS105", "new level", &floating<&SS105>, {100.0f, 2.0f, 1.5f, 105.0f}, 103.0},
    {"SS105", "p4", &floating<&SS105>, {100.0f, 2.0f, 1.5f, 101.0f}, 101.0},
    {"SS105", "tie: p4", &floating<&SS105>, {100.0f, 2.0f, 1.5f, 103.0f}, 103.0},
    {"SS105",
     "p1 + p2 * p3 in double",
     &floating<&SS105>,
     {0.1f, 0.1f, 0.1f, 1.0f},
     0x1.c28f5ca3d70a4p-4},
    {"BS0",
     "99.34000000134111: 0.06 double, 0.01 single",
     &floating<&BS0>,
     {100.0f, 2.0f, 90.0f, 10.0f, 3.0f, 1.0f},
     0x1.8d5c28f5d999ap+6},
    {"BS0",
     "tie of threshold and gap: p3",
     &floating<&BS0>,
     {100.0f, 2.0f, 90.0f, 10.0f, 10.0f, 1.0f},
     90.0},
    {"BS0",
     "threshold just below the gap",
     &floating<&BS0>,
     {100.0f, 2.0f, 90.0f, 10.0f, 0x1.3ffffep+3f, 1.0f},
     0x1.8cccccce6147bp+6},
    {"BS0",
     "96.99000000022352, below p3",
     &floating<&BS0>,
     {100.0f, 2.0f, 99.0f, 50.0f, 0.5f, 1.0f},
     0x1.83f5c28f6p+6},
    {"BS0",
     "p6 a factor and then the divisor, never cancelled",
     &floating<&BS0>,
     {100.0f, 2.0f, 90.0f, 10.0f, 3.0f, 1.1f},
     0x1.8d61bed6452fp+6},
    {"BS0", "+inf threshold: p3", &floating<&BS0>, {100.0f, 2.0f, 90.0f, 10.0f, 3.0f, 0.0f}, 90.0},
    {"BS0",
     "-inf threshold: the level divides by zero",
     &floating<&BS0>,
     {100.0f, 2.0f, 90.0f, 10.0f, -3.0f, 0.0f},
     kInf},
    {"BS0", "0 / 0 in the level", &floating<&BS0>, {100.0f, 0.0f, 90.0f, 10.0f, -3.0f, 0.0f}, kNaN},
    {"BS0", "NaN threshold", &floating<&BS0>, {100.0f, 2.0f, 90.0f, 10.0f, 0.0f, 0.0f}, kNaN},
    {"BS0",
     "NaN gap: the new level",
     &floating<&BS0>,
     {100.0f, 2.0f, kNaNF, 10.0f, 3.0f, 1.0f},
     0x1.8d5c28f5d999ap+6},
    {"SS0",
     "100.65999999865889",
     &floating<&SS0>,
     {100.0f, 2.0f, 110.0f, 10.0f, 3.0f, 1.0f},
     0x1.92a3d70a26666p+6},
    {"SS0", "tie: p3", &floating<&SS0>, {100.0f, 2.0f, 110.0f, 10.0f, 10.0f, 1.0f}, 110.0},
    {"SS0",
     "above p3",
     &floating<&SS0>,
     {100.0f, 2.0f, 101.0f, 50.0f, 0.5f, 1.0f},
     0x1.9c0a3d70ap+6},
    {"SS0",
     "never cancelled",
     &floating<&SS0>,
     {100.0f, 2.0f, 110.0f, 10.0f, 3.0f, 1.1f},
     0x1.929e4129bad1p+6},
    {"SS0", "-inf", &floating<&SS0>, {100.0f, 2.0f, 110.0f, 10.0f, -3.0f, 0.0f}, -kInf},
    {"SS0",
     "NaN gap: the new level",
     &floating<&SS0>,
     {100.0f, 2.0f, kNaNF, 10.0f, 3.0f, 1.0f},
     0x1.92a3d70a26666p+6},
    {"BS201", "93", &floating<&BS201>, {100.0f, 2.0f, 90.0f, 5.0f, 3.0f}, 93.0},
    {"BS201", "tie: p3", &floating<&BS201>, {100.0f, 2.0f, 94.0f, 5.0f, 3.0f}, 94.0},
    {"BS201",
     "just short of the tie",
     &floating<&BS201>,
     {100.0f, 2.0f, 0x1.77fffep+6f, 5.0f, 3.0f},
     93.0},
    {"BS201", "89.5, below p3", &floating<&BS201>, {100.0f, 2.0f, 99.0f, 50.0f, 0.25f}, 0x1.66p+6},
    {"BS201",
     "the double 0.1",
     &floating<&BS201>,
     {100.0f, 2.0f, 90.0f, 1.0f, 3.0f},
     0x1.7733333333333p+6},
    {"BS201", "NaN gap: the new level", &floating<&BS201>, {100.0f, 2.0f, kNaNF, 5.0f, 3.0f}, 93.0},
    {"BS201", "-0 >= +0 holds: p3", &floating<&BS201>, {100.0f, -0.0f, 100.0f, 5.0f, 3.0f}, 100.0},
    {"SS201", "107", &floating<&SS201>, {100.0f, 2.0f, 110.0f, 5.0f, 3.0f}, 107.0},
    {"SS201", "tie: p3", &floating<&SS201>, {100.0f, 2.0f, 106.0f, 5.0f, 3.0f}, 106.0},
    {"SS201",
     "110.5, above p3",
     &floating<&SS201>,
     {100.0f, 2.0f, 101.0f, 50.0f, 0.25f},
     0x1.bap+6},
    {"SS201",
     "the double 0.1",
     &floating<&SS201>,
     {100.0f, 2.0f, 110.0f, 1.0f, 3.0f},
     0x1.a8ccccccccccdp+6},
    {"BS2", "p3 > p4: the larger", &floating<&BS2>, {5.0f, 3.0f, 2.0f, 1.0f}, 5.0},
    {"BS2", "p3 < p4: the smaller", &floating<&BS2>, {5.0f, 3.0f, 1.0f, 2.0f}, 3.0},
    {"BS2", "p3 = p4: p1", &floating<&BS2>, {5.0f, 3.0f, 1.0f, 1.0f}, 5.0},
    {"BS2", "the larger", &floating<&BS2>, {3.0f, 5.0f, 2.0f, 1.0f}, 5.0},
    {"BS2", "the smaller", &floating<&BS2>, {3.0f, 5.0f, 1.0f, 2.0f}, 3.0},
    {"BS2", "p1", &floating<&BS2>, {3.0f, 5.0f, 1.0f, 1.0f}, 3.0},
    {"BS2", "tie of p1 and p2: p2", &floating<&BS2>, {0.0f, -0.0f, 1.0f, 1.0f}, -0.0},
    {"BS2", "tie: p2", &floating<&BS2>, {-0.0f, 0.0f, 2.0f, 1.0f}, 0.0},
    {"BS2", "NaN p3 acts as p3 < p4", &floating<&BS2>, {5.0f, 3.0f, kNaNF, 1.0f}, 3.0},
    {"BS2", "NaN p1, p3 > p4: p2", &floating<&BS2>, {kNaNF, 3.0f, 2.0f, 1.0f}, 3.0},
    {"BS2", "NaN p2, p3 < p4: p1", &floating<&BS2>, {5.0f, kNaNF, 1.0f, 2.0f}, 5.0},
    {"BS2", "NaN p2, p3 > p4: p2", &floating<&BS2>, {5.0f, kNaNF, 2.0f, 1.0f}, kNaN},
};

TEST(Levels, Table) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(::testing::Message() << c.export_name << ": " << c.what);
    EXPECT_SAME_BITS(c.expected, c.call(c.args, code()));
  }
}

// Refusals are exact floating values; BS0 refuses with 100000 while its partner SS0
// refuses with positive zero.
TEST(Levels, Refusals) {
  const std::vector<float> four = {120.0f, 100.0f, 0.0f, 50.0f};
  const std::vector<float> five = {100.0f, 2.0f, 90.0f, 5.0f, 3.0f};
  const std::vector<float> six = {100.0f, 2.0f, 90.0f, 10.0f, 3.0f, 1.0f};
  const struct {
    const char* export_name;
    FloatingCall call;
    const std::vector<float>& args;
    double refusal;
  } rows[] = {
      {"BENTRY", &floating<&BENTRY>, four, 0.0}, {"SENTRY", &floating<&SENTRY>, four, 0.0},
      {"BS105", &floating<&BS105>, four, 0.0},   {"SS105", &floating<&SS105>, four, 0.0},
      {"BS0", &floating<&BS0>, six, 100000.0},   {"SS0", &floating<&SS0>, six, 0.0},
      {"BS201", &floating<&BS201>, five, 0.0},   {"SS201", &floating<&SS201>, five, 0.0},
      {"BS2", &floating<&BS2>, four, 0.0},
  };
  for (const auto& r : rows) {
    for (const float caller : {code_up(), code_down(), 0.0f, -0.0f, kNaNF, -code()}) {
      SCOPED_TRACE(::testing::Message() << r.export_name << " with caller code " << caller);
      EXPECT_SAME_BITS(r.refusal, r.call(r.args, caller));
    }
  }
}

}  // namespace
}  // namespace orv::sig::test
