// Running programs without a shell: the argument list reaches the program unchanged.
#pragma once
#include <string>
#include <vector>

#include "qv/platform/Settings.h"  // QV_PLATFORM_API

namespace qvplat {

// Starts argv[0] (searched on PATH when it has no '/') with argv as its arguments.
// When wait is true, waits and stores the exit status (or -1 when killed by a signal)
// in exitStatus. False when argv is empty or the program cannot be started.
QV_PLATFORM_API bool SpawnProcess(const std::vector<std::string>& argv, bool wait = true,
                                  int* exitStatus = nullptr);

// The shell's "open" action on a file or address: runs $QUORVANE_OPENER (a program path)
// when set, else xdg-open, with target as its one argument, and does not wait.
QV_PLATFORM_API bool ShellOpen(const std::string& target);

}  // namespace qvplat
