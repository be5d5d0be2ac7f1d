// The floating-point state the host program gives its thread before every call, as hosts
// do that change the rounding mode, flush subnormals or unmask exceptions, and the check
// that a call leaves that state exactly as it found it.
#ifndef ORVCALL_FP_STATE_H
#define ORVCALL_FP_STATE_H

#include <cstdint>
#include <string>
#include <string_view>

namespace orvcall {

enum class Rounding { kNearest, kDown, kUp, kTowardZero };

// Exceptions that can be unmasked, as bits of FpRequest::traps.
inline constexpr unsigned kTrapInvalid = 1u << 0;
inline constexpr unsigned kTrapDenormal = 1u << 1;
inline constexpr unsigned kTrapDivideByZero = 1u << 2;
inline constexpr unsigned kTrapOverflow = 1u << 3;
inline constexpr unsigned kTrapUnderflow = 1u << 4;
inline constexpr unsigned kTrapInexact = 1u << 5;
inline constexpr unsigned kTrapAll = kTrapInvalid | kTrapDenormal | kTrapDivideByZero |
                                     kTrapOverflow | kTrapUnderflow | kTrapInexact;

struct FpRequest {
  Rounding rounding = Rounding::kNearest;
  bool flush_to_zero = false;
  bool denormals_are_zero = false;
  unsigned traps = 0;

  bool is_default() const {
    return rounding == Rounding::kNearest && !flush_to_zero && !denormals_are_zero && traps == 0;
  }
};

// "nearest", "down", "up", "toward-zero".
bool parse_rounding(std::string_view text, Rounding& rounding);
// A comma-separated list of "invalid", "denormal", "divide-by-zero", "overflow",
// "underflow", "inexact", or "all". On an unknown word returns false and sets ERROR.
bool parse_traps(std::string_view text, unsigned& traps, std::string& error);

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

 private:
  bool active_ = false;
  std::uint64_t control_ = 0;  // MXCSR or FPCR as set
  std::uint64_t flags_ = 0;    // the caller's pending flags as set (MXCSR or FPSR)
  std::uint16_t x87_control_ = 0;
};

}  // namespace orvcall

#endif
