// The calling thread's floating-point control register: read it, write it, and the value
// that means the IEEE 754 default environment (round to nearest with ties to even, every
// exception masked, no flushing of subnormals). One small section per processor family;
// the register is all the libraries and the host program touch.
#ifndef ORV_FP_CONTROL_H
#define ORV_FP_CONTROL_H

#include <cstdint>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#if !defined(__SSE2__)
#error "the numeric code runs in SSE2: build with -msse2 -mfpmath=sse"
#endif

namespace orv::fp {

// MXCSR: bits 0-5 are the sticky exception flags, bits 6-15 the controls (DAZ, the six
// exception masks, the rounding mode, FTZ).
using Control = std::uint32_t;
inline constexpr Control kControlBits = 0xFFC0;
inline constexpr Control kDefault = 0x1F80;  // every exception masked, nearest, no FTZ/DAZ

inline Control read_control() {
  Control value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

inline void write_control(Control value) { __asm__ volatile("ldmxcsr %0" : : "m"(value)); }

inline bool is_default(Control value) { return (value & kControlBits) == kDefault; }

// Keeps a value in an SSE register across the point where the asm stands, so that the
// compiler can move no arithmetic on it to the other side of a change of MXCSR.
#if defined(__i386__)
// The x87 control word (precision, rounding, exception masks). The libraries compute in
// SSE2 and never change it at a call; the host program sets it to act as other hosts do.
inline std::uint16_t read_x87_control() {
  std::uint16_t value;
  __asm__ volatile("fnstcw %0" : "=m"(value));
  return value;
}

// Clears the pending x87 exceptions first, so that unmasking one cannot trap at once.
inline void write_x87_control(std::uint16_t value) {
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(value));
}
#endif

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

// FPCR: rounding mode, FZ, DN, AHP, FZ16, the trap enables and the alternate-handling bits
// are all controls, and zero in every one of them is the IEEE 754 default. The flags live
// in FPSR, which is never written here.
using Control = std::uint64_t;
inline constexpr Control kDefault = 0;

inline Control read_control() {
  Control value;
  __asm__ volatile("mrs %0, fpcr" : "=r"(value));
  return value;
}

inline void write_control(Control value) { __asm__ volatile("msr fpcr, %0" : : "r"(value)); }

inline bool is_default(Control value) { return value == kDefault; }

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

#else
#define ORV_FP_CONTROL_GENERIC 1
#endif

#endif
