/*
 * Reports an otherwise unhandled floating-point exception under the export name last recorded,
 * then ends the process with status 1.
 */
#include <windows.h>

#include <cstring>

#include "trap_report.h"

namespace orvcall {
namespace {

volatile const char* in_call = nullptr;

void write_text(const char* text) {
  DWORD written = 0;
  // WriteFile needs the address of written when its last argument is null, though the count is not
  // used.
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
            nullptr);
}

bool is_floating_point(DWORD code) {
  switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case 0xC00002B4:  // STATUS_FLOAT_MULTIPLE_FAULTS (SSE)
    case 0xC00002B5:  // STATUS_FLOAT_MULTIPLE_TRAPS (SSE)
      return true;
    default: return false;
  }
}

LONG WINAPI on_exception(EXCEPTION_POINTERS* info) {
  // Other exceptions, such as an access violation or an integer division by zero, go on to the
  // system's usual handling with no message from here.
  if (!is_floating_point(info->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  write_text("orvcall: a floating-point exception trapped in the call of ");
  write_text(in_call != nullptr ? const_cast<const char*>(in_call) : "(no export)");
  write_text("\n");
  ExitProcess(1);
}

}  // namespace

void install_trap_report() { SetUnhandledExceptionFilter(on_exception); }
void set_export_in_call(const char* name) { in_call = name; }

}  // namespace orvcall
