// The OP-Atom writer's command line as a function: raw essence files in, one Avid OP-Atom MXF
// file per picture input and per audio channel out, tied together by one package model.
#pragma once

// argv[0] is the program name shown in the usage text; options and inputs follow in any
// order. Returns 0 on success (or after help) and 1 on any failure, its complaints on
// standard error; a failed run leaves none of its MXF files behind.
int write_avid_mxf(int argc, const char* const argv[]);
