#pragma once

#include <string>

// Writes a copy of a QuickTime/MP4 file with its "moov" atom moved ahead of the media data,
// right after "ftyp" (or first), its chunk offsets patched. Progress lines go to standard
// output, system errors to standard error. Returns 0 when the copy was written or when the
// file does not end with "moov" (nothing is written then), 1 when an error stopped it.
// Names are converted to file names by the locale (boost::filesystem).
int qt_faststart(const std::wstring& input_name, const std::wstring& output_name);
