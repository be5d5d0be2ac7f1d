// The floating-point environment of one ufunc inner loop: entered once for the whole loop,
// not once per element. On entry the calling thread's register is read; when it does not
// hold the IEEE 754 default the default is loaded. On exit the value read is loaded back,
// controls and pending flags alike, so the flags that the library's own defined results
// raise (the infinity of a zero divisor, a comparison with a NaN) never reach the caller,
// and NumPy, which warns from the flags a loop leaves raised, sees none of them.
#ifndef ORV_PYTHON_LOOP_ENVIRONMENT_H
#define ORV_PYTHON_LOOP_ENVIRONMENT_H

#include "orv/default_environment.h"
#include "orv/fp_control.h"

#if !(defined(__x86_64__) || defined(__i386__))
#include <cfenv>
#endif

namespace orv::python {

// Keeps the compiler from moving the loop's loads and stores, and so the arithmetic between
// them, across a change of the register: the asm that writes it touches no memory the
// compiler knows of.
inline void fence() { __asm__ volatile("" ::: "memory"); }

#if defined(__x86_64__) || defined(__i386__)

// MXCSR holds the controls and the flags: loading back the value read restores both.
class LoopEnvironment {
 public:
  LoopEnvironment() : caller_(fp::read_control()) {
    if (!fp::is_default(caller_)) fp::write_control(fp::kDefault);
    fence();
  }
  ~LoopEnvironment() {
    fence();
    fp::write_control(caller_);
  }
  LoopEnvironment(const LoopEnvironment&) = delete;
  LoopEnvironment& operator=(const LoopEnvironment&) = delete;

 private:
  fp::Control caller_;
};

#else

// Elsewhere the flags live apart from the controls (FPSR beside FPCR on aarch64): the
// standard functions keep the whole environment, flags included.
class LoopEnvironment {
 public:
  LoopEnvironment() {
    std::feholdexcept(&caller_);
    std::fesetround(FE_TONEAREST);
    control_ = fp::read_control();
    if (!fp::is_default(control_)) fp::write_control(fp::kDefault);
    fence();
  }
  ~LoopEnvironment() {
    fence();
    fp::write_control(control_);
    std::fesetenv(&caller_);
  }
  LoopEnvironment(const LoopEnvironment&) = delete;
  LoopEnvironment& operator=(const LoopEnvironment&) = delete;

 private:
  std::fenv_t caller_;
  fp::Control control_;
};

#endif

// A double rounded to single precision as a host rounds what it passes: to nearest, in the
// default environment, whatever the caller's. The value goes in and the result comes out
// through asms that keep their order with the writes of the register.
inline float to_single(double value) {
  const LoopEnvironment environment;
  return fp::pin(static_cast<float>(fp::pin(value)));
}

}  // namespace orv::python

#endif
