// Usage text of the OP-Atom writer's command line, on standard error.
#pragma once

void usage(const char* programName);
