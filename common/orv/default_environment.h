// Evaluation of a formula under the IEEE 754 default floating-point environment, whatever
// the calling thread's state, leaving that state as it was found.
//
// A host may call with any rounding mode, with subnormals flushed to zero or read as zero,
// or with exceptions unmasked so that an invalid operation or a division by zero traps.
// Every formula must still give the bits of round-to-nearest arithmetic and never trap.
//
// The mechanism: read the control register once; when it already holds the default (the
// usual case) run the formula as it stands, otherwise load the default, run the formula and
// load back the value read. Reading costs a few cycles; writing costs more (on many x86
// cores LDMXCSR waits for earlier floating-point work), so it is done only when needed.
// Loading back the value read restores the caller's controls and the caller's pending
// flags exactly; on that path the flags the formula itself raises are dropped.
//
// The compiler knows nothing of the register, so it could move arithmetic across the
// writes. Every argument and the result are pinned by an empty asm that the compiler must
// keep in order with the asm that writes the register: the arithmetic, which depends on
// the pinned arguments and feeds the pinned result, can only sit between them.
#ifndef ORV_DEFAULT_ENVIRONMENT_H
#define ORV_DEFAULT_ENVIRONMENT_H

#include "orv/fp_control.h"

namespace orv::fp {

#if defined(__wasm__)

// WebAssembly has one floating-point environment, the default: round to nearest, no
// traps, no flushing, and no state that a caller could change. The formula runs as it is.
template <auto Formula, class... Args>
inline auto in_default_environment(Args... args) {
  return Formula(args...);
}

#else

template <auto Formula, class... Args>
inline auto in_default_environment(Args... args) {
  const Control caller = read_control();
  const bool change = !is_default(caller);
  if (change) write_control(kDefault);
  const auto result = pin(Formula(pin(args)...));
  if (change) write_control(caller);
  return result;
}

#endif

}  // namespace orv::fp

#endif
