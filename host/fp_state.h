// The floating-point state the host program gives its thread before every call, as hosts
// do that change the rounding mode, flush subnormals or unmask exceptions, and the check
// that a call leaves that state exactly as it found it. The registers and their fields
// are those of orv/fp_control.h and orv/fp_registers.h.
#ifndef ORVCALL_FP_STATE_H
#define ORVCALL_FP_STATE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "orv/fp_control.h"

namespace orvcall {

using Rounding = orv::fp::Rounding;
// The controls asked for: the rounding mode, flush-to-zero, denormals-are-zero and the
// exceptions that trap. The default value is the default environment.
using FpRequest = orv::fp::Controls;
inline constexpr unsigned kTrapAll = orv::fp::kAllExceptions;

// "nearest", "down", "up", "toward-zero".
bool parse_rounding(std::string_view text, Rounding& rounding);
// A comma-separated list of "invalid", "denormal", "divide-by-zero", "overflow",
// "underflow", "inexact", or "all". On an unknown word returns false and sets ERROR.
bool parse_traps(std::string_view text, unsigned& traps, std::string& error);

// The x87 precision of the calling thread, in bits (24, 53 or 64); 0 where no x87 unit is
// in use (anything but 32-bit x86). Setting it to 53 or 64 returns false there.
int x87_precision();
bool set_x87_precision(int bits);

// The state given before each call and checked after it. With a default request it does
// nothing at all.
class CallerFpState {
 public:
  // Works out the register values for REQUEST and checks that this processor keeps them;
  // when it cannot (no such control, or the bits read back otherwise), returns false and
  // sets ERROR.
  bool prepare(const FpRequest& request, std::string& error);

  // Sets the state, with the flags of the masked exceptions raised as the caller's own
  // pending flags. Call right before the export; nothing else may compute in between.
  void enter() const;
  // Reads the state right after the export, puts back the default one, and says what the
  // export changed: the controls differ, or a pending flag of the caller's was cleared.
  // Empty when nothing changed.
  std::string leave() const;

  // The registers as the host program sets and reads them.
  struct Registers {
    std::uint64_t control = 0;      // MXCSR without its flags, or FPCR
    orv::fp::Exceptions flags = 0;  // the pending flags, of MXCSR or FPSR
    std::uint16_t x87 = 0;          // the x87 control word, on 32-bit x86
  };

 private:
  bool active_ = false;
  Registers set_;   // before each call
  Registers home_;  // after each call: the default controls, no flag, the x87 word found
};

}  // namespace orvcall

#endif
