// A floating-point exception that traps inside a call ends the host program with a message
// that names the export, not with a bare signal or exception code.
#ifndef ORVCALL_TRAP_REPORT_H
#define ORVCALL_TRAP_REPORT_H

namespace orvcall {

// Installs the report once; the exit status is 1, a failed call.
void install_trap_report();
// The export being called (a string that lives as long as the program), or nullptr.
void set_export_in_call(const char* name);

}  // namespace orvcall

#endif
