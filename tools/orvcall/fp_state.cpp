/*
 * Translates a requested rounding mode, flushing and set of traps into processor register values,
 * and applies them around each call. Each processor branch supplies the same four helpers: encode
 * works out the values, set_state and get_state write and read them, and reset_state goes back to
 * the default. prepare has to succeed first; it tries the values on the processor and stores them,
 * after which enter and leave bracket every call. A default request leaves the object inactive,
 * and both then do nothing.
 */
#include "fp_state.h"

#include <cstdio>

#include "orv/fp_control.h"

namespace orvcall {
namespace {

struct TrapName {
  std::string_view name;
  unsigned bit;
};
// parse_traps matches against this table, but its error text spells the words out again, so a new
// name has to go in both places.
constexpr TrapName kTrapNames[] = {
    {"invalid", kTrapInvalid},   {"denormal", kTrapDenormal},   {"divide-by-zero", kTrapDivideByZero},
    {"overflow", kTrapOverflow}, {"underflow", kTrapUnderflow}, {"inexact", kTrapInexact},
};

std::string hex(std::uint64_t v) {
  // Room enough for the longest value: "0x", 16 digits and the terminator take 19 characters.
  char text[24];
  std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

#if defined(__x86_64__) || defined(__i386__)

// MXCSR: the exception masks are bits 7 to 12 and their flags bits 0 to 5, both in the
// order of the trap bits above; the x87 control word has its masks in bits 0 to 5.
constexpr unsigned kMaskShift = 7;
// DAZ makes the processor read subnormal inputs as zero, FTZ makes it replace subnormal results
// with zero; they are separate bits and can be asked for separately.
constexpr std::uint64_t kDaz = 1u << 6;
constexpr std::uint64_t kFtz = 1u << 15;
constexpr unsigned kRoundingShift = 13;
constexpr unsigned kX87RoundingShift = 10;
constexpr std::uint64_t kFlagBits = 0x3F;

// The two-bit rounding code is the same for MXCSR and the x87 control word; only the shift
// differs.
unsigned rounding_field(Rounding r) {
  switch (r) {
    case Rounding::kNearest: return 0;
    case Rounding::kDown: return 1;
    case Rounding::kUp: return 2;
    case Rounding::kTowardZero: return 3;
  }
  return 0;
}

#if defined(__i386__)
std::uint16_t x87_home = 0;  // the control word before any call, put back after each
#endif

bool encode(const FpRequest& request, std::uint64_t& control, std::uint64_t& flags,
            std::uint16_t& x87, std::string&) {
  // A set mask bit silences an exception, so the traps are inverted. With invalid (1) and overflow
  // (8) to trap, masked is 0x3F & ~0x09 = 0x36, which puts 0x1B00 in the mask field and raises the
  // flags 0x36.
  const unsigned masked = kTrapAll & ~request.traps;
  control = (std::uint64_t{masked} << kMaskShift) |
            (std::uint64_t{rounding_field(request.rounding)} << kRoundingShift) |
            (request.flush_to_zero ? kFtz : 0) | (request.denormals_are_zero ? kDaz : 0);
  flags = masked;  // the flags of the masked exceptions: pending, yet trapping nothing
#if defined(__i386__)
  x87_home = orv::fp::read_x87_control();
  // 0x0C3F covers the rounding field and the six masks. The other bits, precision control among
  // them, stay as the thread had them.
  x87 = static_cast<std::uint16_t>((x87_home & ~0x0C3Fu) | masked |
                                   (rounding_field(request.rounding) << kX87RoundingShift));
#else
  x87 = 0;
#endif
  return true;
}

void set_state(std::uint64_t control, std::uint64_t flags, std::uint16_t x87) {
#if defined(__i386__)
  orv::fp::write_x87_control(x87);
#else
  (void)x87;
#endif
  // Controls and flags share the one MXCSR register, so a single write sets both; get_state takes
  // them apart again with kFlagBits.
  orv::fp::write_control(static_cast<orv::fp::Control>(control | flags));
}

void get_state(std::uint64_t& control, std::uint64_t& flags, std::uint16_t& x87) {
  const std::uint64_t mxcsr = orv::fp::read_control();
#if defined(__i386__)
  x87 = orv::fp::read_x87_control();
#else
  x87 = 0;
#endif
  control = mxcsr & ~kFlagBits;
  flags = mxcsr & kFlagBits;
}

// MXCSR goes to the fixed default rather than to what it held before, while the x87 word returns
// to the one that encode recorded.
void reset_state() {
  orv::fp::write_control(orv::fp::kDefault);
#if defined(__i386__)
  orv::fp::write_x87_control(x87_home);
#endif
}

#elif defined(__aarch64__)

// FPCR: rounding mode in bits 22-23 (RN, RP, RM, RZ), FZ bit 24, trap enables IOE 8,
// DZE 9, OFE 10, UFE 11, IXE 12 and IDE 15. FPSR holds the flags IOC 0, DZC 1, OFC 2,
// UFC 3, IXC 4 and IDC 7. There is no separate control for reading subnormals as zero:
// FZ flushes inputs and results alike.
std::uint64_t read_fpsr() {
  std::uint64_t v;
  __asm__ volatile("mrs %0, fpsr" : "=r"(v));
  return v;
}
void write_fpsr(std::uint64_t v) { __asm__ volatile("msr fpsr, %0" : : "r"(v)); }

// Maps trap bits to their FPSR flag positions, or 8 higher to the FPCR enables. Invalid and
// overflow give 0x5 as flags and 0x500 as enables; denormal goes to bit 7 or 15, out of line with
// the rest.
std::uint64_t trap_field(unsigned traps, bool enables) {
  std::uint64_t out = 0;
  const unsigned positions[][2] = {{kTrapInvalid, 0}, {kTrapDivideByZero, 1}, {kTrapOverflow, 2},
                                   {kTrapUnderflow, 3}, {kTrapInexact, 4},    {kTrapDenormal, 7}};
  for (const auto& p : positions) {
    if (traps & p[0]) out |= std::uint64_t{1} << (p[1] + (enables ? 8 : 0));
  }
  return out;
}

bool encode(const FpRequest& request, std::uint64_t& control, std::uint64_t& flags,
            std::uint16_t& x87, std::string& error) {
  if (request.denormals_are_zero) {
    error = "--denormals-are-zero is an x86 control; on this processor --flush-to-zero "
            "flushes subnormal inputs as well as results";
    return false;
  }
  // Up is 1 and down is 2 here, the reverse of x86, so the codes cannot be shared between the
  // branches.
  unsigned rmode = 0;
  switch (request.rounding) {
    case Rounding::kNearest: rmode = 0; break;
    case Rounding::kUp: rmode = 1; break;
    case Rounding::kDown: rmode = 2; break;
    case Rounding::kTowardZero: rmode = 3; break;
  }
  control = (std::uint64_t{rmode} << 22) | (request.flush_to_zero ? std::uint64_t{1} << 24 : 0) |
            trap_field(request.traps, true);
  flags = trap_field(kTrapAll & ~request.traps, false);
  x87 = 0;
  return true;
}

void set_state(std::uint64_t control, std::uint64_t flags, std::uint16_t) {
  write_fpsr(flags);
  orv::fp::write_control(control);
}

void get_state(std::uint64_t& control, std::uint64_t& flags, std::uint16_t& x87) {
  control = orv::fp::read_control();
  // Returns the whole FPSR, which holds more than the exception flags; callers therefore test only
  // the bits they set.
  flags = read_fpsr();
  x87 = 0;
}

void reset_state() {
  orv::fp::write_control(orv::fp::kDefault);
  write_fpsr(0);
}

#else

// Always fails, so prepare returns before the empty helpers below are reached and the object stays
// inactive. A default request still succeeds, as it never gets here.
bool encode(const FpRequest&, std::uint64_t&, std::uint64_t&, std::uint16_t&,
            std::string& error) {
  error = "setting the floating-point state is done for x86 and aarch64 only";
  return false;
}
void set_state(std::uint64_t, std::uint64_t, std::uint16_t) {}
void get_state(std::uint64_t&, std::uint64_t&, std::uint16_t&) {}
void reset_state() {}

#endif

}  // namespace

// Leaves rounding untouched when the word is unknown.
bool parse_rounding(std::string_view text, Rounding& rounding) {
  if (text == "nearest") {
    rounding = Rounding::kNearest;
  } else if (text == "down") {
    rounding = Rounding::kDown;
  } else if (text == "up") {
    rounding = Rounding::kUp;
  } else if (text == "toward-zero") {
    rounding = Rounding::kTowardZero;
  } else {
    return false;
  }
  return true;
}

// Takes one word per turn and merges its bits: "invalid,overflow" gives 1 | 8 = 9. An empty word
// is unknown, so an empty text or a trailing comma is refused. On failure traps keeps the bits of
// the words before the bad one.
bool parse_traps(std::string_view text, unsigned& traps, std::string& error) {
  traps = 0;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    bool known = word == "all";
    if (known) traps |= kTrapAll;
    for (const TrapName& t : kTrapNames) {
      if (word == t.name) {
        traps |= t.bit;
        known = true;
      }
    }
    if (!known) {
      error = "--trap takes invalid, denormal, divide-by-zero, overflow, underflow, inexact or "
              "all, separated by commas, not '" + std::string(word) + "'";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool CallerFpState::prepare(const FpRequest& request, std::string& error) {
  // Cleared first, so that after a failed prepare enter and leave do nothing instead of applying
  // an earlier request.
  active_ = false;
  if (request.is_default()) return true;
  std::uint64_t control = 0;
  std::uint64_t flags = 0;
  std::uint16_t x87 = 0;
  if (!encode(request, control, flags, x87, error)) return false;

  // Set it once and read it back: an emulator may keep fewer bits than the processor.
  std::uint64_t got_control = 0;
  std::uint64_t got_flags = 0;
  std::uint16_t got_x87 = 0;
  set_state(control, flags, x87);
  get_state(got_control, got_flags, got_x87);
  // Back to the default before any text is built, so the messages below are not formatted under
  // the requested state.
  reset_state();
  // The controls must match exactly, but for the flags it is enough that the requested ones are
  // up.
  if (got_control != control || (got_flags & flags) != flags) {
    error = "this processor does not keep the requested floating-point state (control " +
            hex(control) + " reads back as " + hex(got_control) + ")";
    return false;
  }
  control_ = control;
  flags_ = flags;
  // Stores the word as read back, not as requested, so that leave compares with what the unit
  // really holds.
  x87_control_ = got_x87;
  active_ = true;
  return true;
}

void CallerFpState::enter() const {
  if (active_) set_state(control_, flags_, x87_control_);
}

std::string CallerFpState::leave() const {
  if (!active_) return {};
  std::uint64_t control = 0;
  std::uint64_t flags = 0;
  std::uint16_t x87 = 0;
  get_state(control, flags, x87);
  // The registers have to be read before this reset, and the reset has to come before the strings
  // are built, which might otherwise trap or raise flags.
  reset_state();
  std::string change;
  // Only the first difference is reported, in the order controls, flags, x87 word. Flags that the
  // export raised in addition are no change: with 0x36 set, 0x37 passes and 0x16 does not.
  if (control != control_) {
    change = "the floating-point controls " + hex(control_) + " became " + hex(control);
  } else if ((flags & flags_) != flags_) {
    change = "the caller's pending flags " + hex(flags_) + " became " + hex(flags);
  } else if (x87 != x87_control_) {
    change = "the x87 control word " + hex(x87_control_) + " became " + hex(x87);
  }
  return change;
}

}  // namespace orvcall
