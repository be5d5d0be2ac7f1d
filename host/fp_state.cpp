/*
 * Puts the thread's floating-point registers into a requested state around a library call and
 * reports what the call changed. The parsers turn command-line words into a request. prepare()
 * tries that request on the processor once and keeps two register sets, one for the call and one
 * to return to. enter() then loads the first set, and leave() compares the registers with it and
 * loads the second. The registers belong to the thread, so all three must run on the thread that
 * makes the call.
 */
#include "fp_state.h"

#include <cstdio>

#include "orv/fp_registers.h"

namespace orvcall {
namespace {

namespace fp = orv::fp;
using Registers = CallerFpState::Registers;

// The words of the command line, which also name the state in a report.
struct Named {
  std::string_view name;
  unsigned value;
};
// describe_controls indexes this table by the Rounding value, so the rows must stay in the order
// of that enum.
constexpr Named kRoundingNames[] = {
    {"nearest", static_cast<unsigned>(Rounding::kNearest)},
    {"down", static_cast<unsigned>(Rounding::kDown)},
    {"up", static_cast<unsigned>(Rounding::kUp)},
    {"toward-zero", static_cast<unsigned>(Rounding::kTowardZero)},
};
constexpr Named kExceptionNames[] = {
    {"invalid", fp::kInvalid},
    {"denormal", fp::kDenormal},
    {"divide-by-zero", fp::kDivideByZero},
    {"overflow", fp::kOverflow},
    {"underflow", fp::kUnderflow},
    {"inexact", fp::kInexact},
};

std::string hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

// An empty set gives "none", so a report never ends in a blank.
std::string exception_list(fp::Exceptions set) {
  std::string out;
  for (const Named& e : kExceptionNames) {
    if ((set & e.value) == 0) continue;
    if (!out.empty()) out += ',';
    out += e.name;
  }
  return out.empty() ? "none" : out;
}

// "0x5f80 (rounding up, flush-to-zero, traps none)"
std::string describe_controls(std::uint64_t control) {
  const fp::Controls c = fp::decode(static_cast<fp::Control>(control));
  std::string out = hex(control) + " (rounding " +
                    std::string(kRoundingNames[static_cast<unsigned>(c.rounding)].name);
  if (c.flush_to_zero) out += ", flush-to-zero";
  if (c.denormals_are_zero) out += ", denormals-are-zero";
  return out + ", traps " + exception_list(c.traps) + ")";
}

#if defined(__x86_64__) || defined(__i386__)

Registers read_registers() {
  const fp::Control mxcsr = fp::read_control();
#if defined(__i386__)
  const std::uint16_t x87 = fp::read_x87_control();
#else
  const std::uint16_t x87 = 0;
#endif
  // MXCSR holds controls and flags in one word. They are split here so that a flag the call raises
  // does not look like a changed control.
  return {mxcsr & ~fp::mxcsr::kFlags, fp::flags_of(mxcsr), x87};
}

void write_registers(const Registers& r) {
#if defined(__i386__)
  fp::write_x87_control(r.x87);
#endif
  fp::write_control(static_cast<fp::Control>(r.control) | fp::flag_bits(r.flags));
}

#elif defined(__aarch64__)

Registers read_registers() {
  return {fp::read_control(), fp::flags_of(fp::read_flags_register()), 0};
}

void write_registers(const Registers& r) {
  fp::write_flags_register(fp::flag_bits(r.flags));
  fp::write_control(r.control);
}

#endif

}  // namespace

bool parse_rounding(std::string_view text, Rounding& rounding) {
  for (const Named& r : kRoundingNames) {
    if (text == r.name) {
      rounding = static_cast<Rounding>(r.value);
      return true;
    }
  }
  return false;
}

// Each pass takes the word before the next comma. An empty word is unknown, so "" and "invalid,"
// both fail; TRAPS then still holds the words read before the bad one.
bool parse_traps(std::string_view text, unsigned& traps, std::string& error) {
  traps = 0;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    bool known = word == "all";
    if (known) traps |= fp::kAllExceptions;
    for (const Named& e : kExceptionNames) {
      if (word == e.name) {
        traps |= e.value;
        known = true;
      }
    }
    if (!known) {
      error =
          "--trap takes invalid, denormal, divide-by-zero, overflow, underflow, inexact or "
          "all, separated by commas, not '" +
          std::string(word) + "'";
      return false;
    }
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

#if defined(__i386__)
int x87_precision() { return fp::x87_precision_of(fp::read_x87_control()); }
// Only the precision field changes: 0x37f with 53 bits becomes 0x27f. Do this before prepare(),
// which copies the control word; a later change is overwritten by an active enter() or leave().
bool set_x87_precision(int bits) {
  fp::write_x87_control(fp::with_x87_precision(fp::read_x87_control(), bits));
  return true;
}
#else
int x87_precision() { return 0; }
bool set_x87_precision(int) { return false; }
#endif

#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)

bool CallerFpState::prepare(const FpRequest& request, std::string& error) {
  active_ = false;
  // A default request succeeds with active_ false, so enter() and leave() do nothing and no change
  // is reported.
  if (request == FpRequest{}) return true;
  if (request.denormals_are_zero && !fp::kHasDenormalsAreZero) {
    error =
        "--denormals-are-zero is an x86 control; on this processor --flush-to-zero "
        "flushes subnormal inputs as well as results";
    return false;
  }
  // The state to return to is the default controls with no flags, not the controls found here;
  // only the x87 word is taken from the thread.
  home_ = {fp::kDefault, 0, read_registers().x87};
  // The flags of the masked exceptions: pending, yet trapping nothing.
  set_ = {fp::encode(request), fp::kAllExceptions & ~request.traps, home_.x87};
#if defined(__i386__)
  // The x87 unit gets the same rounding and masks, its precision kept: 0x37f with rounding up and
  // no traps becomes 0xb7f.
  set_.x87 = fp::with_x87_controls(home_.x87, request);
#endif

  // Set it once and read it back: an emulator may keep fewer bits than the processor.
  write_registers(set_);
  const Registers got = read_registers();
  // Back to the default state before the checks, so the error text is not built with traps
  // enabled.
  write_registers(home_);
  if (got.control != set_.control || (got.flags & set_.flags) != set_.flags) {
    error = "this processor does not keep the requested floating-point state (control " +
            hex(set_.control) + " reads back as " + hex(got.control) + ")";
    return false;
  }
  // Keeps the word as the processor returned it, so leave() does not blame the call for bits that
  // never held.
  set_.x87 = got.x87;
  active_ = true;
  return true;
}

// Exceptions asked for as traps are live from here until leave(), so ordinary arithmetic in
// between can trap too.
void CallerFpState::enter() const {
  if (active_) write_registers(set_);
}

std::string CallerFpState::leave() const {
  if (!active_) return {};
  // Read before home_ is written, which would wipe the evidence; the text below is then built in
  // the default state.
  const Registers got = read_registers();
  write_registers(home_);
  if (got.control != set_.control) {
    return "the floating-point controls " + describe_controls(set_.control) + " became " +
           describe_controls(got.control);
  }
  // Only lost flags count. A call may raise further ones, and those appear in the second list as
  // well.
  if ((got.flags & set_.flags) != set_.flags) {
    return "the caller's pending flags " + exception_list(set_.flags) + " became " +
           exception_list(got.flags);
  }
  if (got.x87 != set_.x87) {
    return "the x87 control word " + hex(set_.x87) + " became " + hex(got.x87);
  }
  return {};
}

#else

// Without register access only the default request is accepted, so the empty enter() and leave()
// below are enough.
bool CallerFpState::prepare(const FpRequest& request, std::string& error) {
  active_ = false;
  if (request == FpRequest{}) return true;
  error = "setting the floating-point state is done for x86 and aarch64 only";
  return false;
}
void CallerFpState::enter() const {}
std::string CallerFpState::leave() const { return {}; }

#endif

}  // namespace orvcall
