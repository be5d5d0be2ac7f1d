// The calling thread's floating-point control register: its fields by name, one encoding
// of them per processor family, reading and writing it, and the value that means the
// IEEE 754 default environment (round to nearest with ties to even, every exception
// masked, no flushing of subnormals). The register is all the libraries' calls touch;
// the registers beside it, which only the host program and the DLL's load set, are in
// fp_registers.h.
#ifndef ORV_FP_CONTROL_H
#define ORV_FP_CONTROL_H

#include <cstdint>
#include <type_traits>

namespace orv::fp {

// The IEEE 754 exceptions, one bit each, and x86's denormal-operand exception. A set of
// them is what a register's masks, trap enables or flags hold, each family at its own bits.
using Exceptions = unsigned;
inline constexpr Exceptions kInvalid = 1u << 0;
inline constexpr Exceptions kDenormal = 1u << 1;
inline constexpr Exceptions kDivideByZero = 1u << 2;
inline constexpr Exceptions kOverflow = 1u << 3;
inline constexpr Exceptions kUnderflow = 1u << 4;
inline constexpr Exceptions kInexact = 1u << 5;
inline constexpr Exceptions kAllExceptions =
    kInvalid | kDenormal | kDivideByZero | kOverflow | kUnderflow | kInexact;

// In the order of x86's rounding-control field (MXCSR and the x87 control word alike).
enum class Rounding : unsigned { kNearest, kDown, kUp, kTowardZero };

// The controls a host may set, by name. The default-constructed value is the IEEE 754
// default environment.
struct Controls {
  Rounding rounding = Rounding::kNearest;
  bool flush_to_zero = false;       // subnormal results become zero (FTZ; FZ on aarch64)
  bool denormals_are_zero = false;  // subnormal operands read as zero (DAZ; x86 only)
  Exceptions traps = 0;             // unmasked: these exceptions trap

  constexpr bool operator==(const Controls&) const = default;
};

}  // namespace orv::fp

#if defined(__x86_64__) || defined(__i386__)
#if !defined(__SSE2__)
#error "the numeric code runs in SSE2: build with -msse2 -mfpmath=sse"
#endif

namespace orv::fp {

// MXCSR: the flags in bits 0-5 and their masks in bits 7-12, both in the order of
// Exceptions (IE DE ZE OE UE PE); DAZ bit 6; the rounding mode in bits 13-14, in the order
// of Rounding; FTZ bit 15. Bits 6-15 are the controls.
using Control = std::uint32_t;
namespace mxcsr {
inline constexpr Control kFlags = kAllExceptions;
inline constexpr Control kDenormalsAreZero = 1u << 6;
inline constexpr unsigned kMaskShift = 7;
inline constexpr unsigned kRoundingShift = 13;
inline constexpr Control kRounding = 3u << kRoundingShift;
inline constexpr Control kFlushToZero = 1u << 15;
}  // namespace mxcsr
inline constexpr Control kControlBits = mxcsr::kDenormalsAreZero |
                                        Control{kAllExceptions} << mxcsr::kMaskShift |
                                        mxcsr::kRounding | mxcsr::kFlushToZero;  // 0xFFC0
inline constexpr bool kHasDenormalsAreZero = true;

// The controls as MXCSR holds them, with no flag raised.
constexpr Control encode(const Controls& c) {
  return Control{kAllExceptions & ~c.traps} << mxcsr::kMaskShift |
         static_cast<Control>(c.rounding) << mxcsr::kRoundingShift |
         (c.flush_to_zero ? mxcsr::kFlushToZero : 0) |
         (c.denormals_are_zero ? mxcsr::kDenormalsAreZero : 0);
}

constexpr Controls decode(Control value) {
  return {static_cast<Rounding>((value & mxcsr::kRounding) >> mxcsr::kRoundingShift),
          (value & mxcsr::kFlushToZero) != 0, (value & mxcsr::kDenormalsAreZero) != 0,
          kAllExceptions & ~(value >> mxcsr::kMaskShift)};
}

// The pending flags of EXCEPTIONS as MXCSR holds them, beside the controls; and back.
constexpr Control flag_bits(Exceptions exceptions) { return exceptions & mxcsr::kFlags; }
constexpr Exceptions flags_of(Control value) { return value & mxcsr::kFlags; }

inline constexpr Control kDefault = encode(Controls{});  // 0x1F80

inline Control read_control() {
  Control value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

inline void write_control(Control value) { __asm__ volatile("ldmxcsr %0" : : "m"(value)); }

inline bool is_default(Control value) { return (value & kControlBits) == kDefault; }

// Keeps a value in an SSE register (or a general one) across the point where the asm
// stands, so that the compiler can move no arithmetic on it to the other side of a
// change of MXCSR.
template <class T>
inline T pin(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    __asm__ volatile("" : "+x"(value));
  } else {
    __asm__ volatile("" : "+r"(value));
  }
  return value;
}

}  // namespace orv::fp

#elif defined(__aarch64__)

namespace orv::fp {

// FPCR: the rounding mode in bits 22-23 (RN, RP, RM, RZ), FZ bit 24, the trap enables in
// bits 8-12 and 15 (IOE DZE OFE UFE IXE, IDE), 8 above the flags of FPSR (IOC 0, DZC 1,
// OFC 2, UFC 3, IXC 4, IDC 7). DN, AHP, FZ16 and the alternate-handling bits are controls
// too, and zero in every one of them is the IEEE 754 default. There is no control for
// reading subnormals as zero alone: FZ flushes operands and results alike. The flags live
// in FPSR, which the libraries never write.
using Control = std::uint64_t;
namespace fpcr {
inline constexpr unsigned kRoundingShift = 22;
inline constexpr Control kRounding = Control{3} << kRoundingShift;
inline constexpr Control kFlushToZero = Control{1} << 24;
inline constexpr unsigned kTrapShift = 8;  // an enable sits 8 bits above its FPSR flag
}  // namespace fpcr
inline constexpr bool kHasDenormalsAreZero = false;

// The FPSR bits of EXCEPTIONS; and back.
constexpr std::uint64_t flag_bits(Exceptions exceptions) {
  constexpr Exceptions kOrder[] = {kInvalid, kDivideByZero, kOverflow, kUnderflow, kInexact};
  std::uint64_t bits = (exceptions & kDenormal) != 0 ? std::uint64_t{1} << 7 : 0;
  for (unsigned i = 0; i < 5; ++i) {
    if ((exceptions & kOrder[i]) != 0) bits |= std::uint64_t{1} << i;
  }
  return bits;
}
constexpr Exceptions flags_of(std::uint64_t value) {
  Exceptions e = 0;
  for (Exceptions one = 1; one <= kAllExceptions; one <<= 1) {
    if ((value & flag_bits(one)) != 0) e |= one;
  }
  return e;
}

// RMode is RN, RP, RM, RZ: up and down in the other order from Rounding, so swapping the
// two turns either into the other.
constexpr unsigned swap_up_and_down(unsigned mode) { return mode == 1 ? 2 : mode == 2 ? 1 : mode; }

// The controls as FPCR holds them; denormals_are_zero has no bit (kHasDenormalsAreZero).
constexpr Control encode(const Controls& c) {
  return Control{swap_up_and_down(static_cast<unsigned>(c.rounding))} << fpcr::kRoundingShift |
         (c.flush_to_zero ? fpcr::kFlushToZero : 0) | flag_bits(c.traps) << fpcr::kTrapShift;
}

constexpr Controls decode(Control value) {
  const auto mode = static_cast<unsigned>((value & fpcr::kRounding) >> fpcr::kRoundingShift);
  return {static_cast<Rounding>(swap_up_and_down(mode)), (value & fpcr::kFlushToZero) != 0, false,
          flags_of(value >> fpcr::kTrapShift)};
}

inline constexpr Control kDefault = encode(Controls{});  // 0

inline Control read_control() {
  Control value;
  __asm__ volatile("mrs %0, fpcr" : "=r"(value));
  return value;
}

inline void write_control(Control value) { __asm__ volatile("msr fpcr, %0" : : "r"(value)); }

inline bool is_default(Control value) { return value == kDefault; }

// Keeps a value in a SIMD register (or a general one) across the point where the asm
// stands, so that the compiler can move no arithmetic on it to the other side of a
// change of FPCR.
template <class T>
inline T pin(T value) {
  if constexpr (std::is_floating_point_v<T>) {
    __asm__ volatile("" : "+w"(value));
  } else {
    __asm__ volatile("" : "+r"(value));
  }
  return value;
}

}  // namespace orv::fp

#elif !defined(__wasm__)
// WebAssembly has no control register and needs none (default_environment.h). Any other
// processor needs a section above: its register's encoding of Controls, read, write and
// pin, tested by the differential test from every caller state it holds.
#error "no floating-point control register is known for this processor"
#endif

#endif
