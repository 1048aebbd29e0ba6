#pragma once

#include <string>

// The render manager's repository root: the output of "tarnellcommand -getrepositoryroot" (the
// tool found on PATH, run without a shell, standard input /dev/null), trimmed of white space.
// "" when the tool cannot be run, prints nothing or names no existing file-system entry; an
// error testing the path other than a missing entry throws.
std::string query_repository_root();

// Runs the program (found on PATH) with the arguments, standard input /dev/null, and returns what
// it writes to standard output; "" when it cannot be started. A read error ends the output there.
std::string read_command_output(const std::string& program, const std::string& argument);
