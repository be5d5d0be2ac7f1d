// The floating-point registers beside the control register of fp_control.h, which the
// libraries' calls never touch: the x87 control word of 32-bit x86 (its precision, rounding
// and exception masks) and the flags register FPSR of aarch64. ORVSIG32.dll sets the x87
// precision when it is loaded; the host program sets them all as other hosts do, and
// checks that a call leaves them alone.
#ifndef ORV_FP_REGISTERS_H
#define ORV_FP_REGISTERS_H

#include <cstdint>

#include "orv/fp_control.h"

namespace orv::fp {

#if defined(__i386__)

// The x87 control word: the exception masks in bits 0-5, in the order of Exceptions (IM DM
// ZM OM UM PM); the precision in bits 8-9; the rounding mode in bits 10-11, in the order of
// Rounding. The flags are in the x87 status word, which fnclex clears.
using X87Control = std::uint16_t;
namespace x87 {
inline constexpr X87Control kMasks = kAllExceptions;
inline constexpr unsigned kPrecisionShift = 8;
inline constexpr X87Control kPrecision = 3u << kPrecisionShift;
inline constexpr unsigned kRoundingShift = 10;
inline constexpr X87Control kRounding = 3u << kRoundingShift;
}  // namespace x87

// The significand bits of each value of the precision field; 0 for the reserved one.
inline constexpr int kX87PrecisionBits[] = {24, 0, 53, 64};

// WORD with its precision set to BITS (24, 53 or 64), all else kept.
constexpr X87Control with_x87_precision(X87Control word, int bits) {
  const unsigned field = bits == 24 ? 0 : bits == 53 ? 2 : 3;
  return static_cast<X87Control>((word & ~x87::kPrecision) | field << x87::kPrecisionShift);
}
constexpr int x87_precision_of(X87Control word) {
  return kX87PrecisionBits[(word & x87::kPrecision) >> x87::kPrecisionShift];
}

// WORD with the rounding mode and the exception masks of CONTROLS, its precision kept.
constexpr X87Control with_x87_controls(X87Control word, const Controls& c) {
  return static_cast<X87Control>((word & ~(x87::kMasks | x87::kRounding)) |
                                 (kAllExceptions & ~c.traps) |
                                 static_cast<unsigned>(c.rounding) << x87::kRoundingShift);
}

inline X87Control read_x87_control() {
  X87Control value;
  __asm__ volatile("fnstcw %0" : "=m"(value));
  return value;
}

// Clears the pending x87 exceptions first, so that unmasking one cannot trap at once.
inline void write_x87_control(X87Control value) {
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(value));
}

#endif

#if defined(__aarch64__)

inline std::uint64_t read_flags_register() {
  std::uint64_t value;
  __asm__ volatile("mrs %0, fpsr" : "=r"(value));
  return value;
}

inline void write_flags_register(std::uint64_t value) {
  __asm__ volatile("msr fpsr, %0" : : "r"(value));
}

#endif

}  // namespace orv::fp

#endif
