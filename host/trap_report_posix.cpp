/*
 * Turns a floating-point trap into a message naming the export last recorded, then ends the
 * process with status 1.
 */
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "trap_report.h"

namespace orvcall {
namespace {

volatile const char* in_call = nullptr;

void write_text(const char* text) {
  if (text == nullptr) return;
  ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Uses write and _exit, which are async-signal-safe, and does not return to the trapping
// instruction.
extern "C" void on_fpe(int) {
  write_text("orvcall: a floating-point exception trapped in the call of ");
  write_text(in_call != nullptr ? const_cast<const char*>(in_call) : "(no export)");
  write_text("\n");
  ::_exit(1);
}

}  // namespace

void install_trap_report() { std::signal(SIGFPE, on_fpe); }
void set_export_in_call(const char* name) { in_call = name; }

}  // namespace orvcall
