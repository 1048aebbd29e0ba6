// MXF files (on disk or in memory), bounded big-endian reading and writing, BER lengths, KLV
// keys and lengths, and KLV fill items.
#pragma once

#include <cstdint>
#include <cstdio>

#include "avid_mxf/mxf/mxf_types.h"

struct MXFFile;

// Disk files. open_new creates (truncates) for writing and reading; open_read reads only;
// open_modify opens an existing file for reading and writing. 64-bit offsets throughout.
int mxf_disk_file_open_new(const char* filename, MXFFile** mxfFile);
int mxf_disk_file_open_read(const char* filename, MXFFile** mxfFile);
int mxf_disk_file_open_modify(const char* filename, MXFFile** mxfFile);
// A read-only file over a memory buffer (the caller keeps the buffer alive until closing).
int mxf_mem_file_open_read(const uint8_t* data, int64_t size, MXFFile** mxfFile);
// Closes the file (flushing writes) and sets *mxfFile to null; a null handle is a no-op.
void mxf_file_close(MXFFile** mxfFile);

// Reads up to count bytes; returns the number read (fewer at the end of the file or on error).
uint32_t mxf_file_read(MXFFile* mxfFile, uint8_t* data, uint32_t count);
// Writes count bytes; returns the number written.
uint32_t mxf_file_write(MXFFile* mxfFile, const uint8_t* data, uint32_t count);
int mxf_file_getc(MXFFile* mxfFile);  // a byte, or EOF
int mxf_file_putc(MXFFile* mxfFile, int c);
// 1 once a read has met the end of the file.
int mxf_file_eof(MXFFile* mxfFile);
// whence is SEEK_SET, SEEK_CUR or SEEK_END; 1 on success.
int mxf_file_seek(MXFFile* mxfFile, int64_t offset, int whence);
int64_t mxf_file_tell(MXFFile* mxfFile);
int mxf_file_is_seekable(MXFFile* mxfFile);
// The size of the file in bytes, or -1.
int64_t mxf_file_size(MXFFile* mxfFile);

// Minimum size of the BER lengths that this file writes (1 to 9; default 9, that is 0x88 and
// 8 bytes). The fixed 9-byte form lets a length be filled in later in place.
void mxf_file_set_min_llen(MXFFile* mxfFile, uint8_t llen);
uint8_t mxf_get_min_llen(MXFFile* mxfFile);

// Big-endian integers. Reads fail (0) at the end of the file.
int mxf_read_uint8(MXFFile* mxfFile, uint8_t* value);
int mxf_read_uint16(MXFFile* mxfFile, uint16_t* value);
int mxf_read_uint32(MXFFile* mxfFile, uint32_t* value);
int mxf_read_uint64(MXFFile* mxfFile, uint64_t* value);
int mxf_read_int8(MXFFile* mxfFile, int8_t* value);
int mxf_read_int16(MXFFile* mxfFile, int16_t* value);
int mxf_read_int32(MXFFile* mxfFile, int32_t* value);
int mxf_read_int64(MXFFile* mxfFile, int64_t* value);
int mxf_write_uint8(MXFFile* mxfFile, uint8_t value);
int mxf_write_uint16(MXFFile* mxfFile, uint16_t value);
int mxf_write_uint32(MXFFile* mxfFile, uint32_t value);
int mxf_write_uint64(MXFFile* mxfFile, uint64_t value);
int mxf_write_int8(MXFFile* mxfFile, int8_t value);
int mxf_write_int16(MXFFile* mxfFile, int16_t value);
int mxf_write_int32(MXFFile* mxfFile, int32_t value);
int mxf_write_int64(MXFFile* mxfFile, int64_t value);
int mxf_read_ul(MXFFile* mxfFile, mxfUL* value);
int mxf_write_ul(MXFFile* mxfFile, const mxfUL* value);
int mxf_read_uuid(MXFFile* mxfFile, mxfUUID* value);
int mxf_write_uuid(MXFFile* mxfFile, const mxfUUID* value);
int mxf_write_zeros(MXFFile* mxfFile, uint64_t count);
// Skips count bytes forward; fails when they are not all there.
int mxf_skip(MXFFile* mxfFile, uint64_t count);

// BER lengths. mxf_get_llen: bytes of the shortest form of len. Writing uses at least the
// file's minimum size. Reading accepts every legal form: short (below 0x80) and long with 1
// to 8 bytes; 0x80 (indefinite) and more than 8 bytes fail.
uint8_t mxf_get_llen(MXFFile* mxfFile, uint64_t len);
int mxf_write_l(MXFFile* mxfFile, uint64_t len);
// Writes len with exactly llen bytes (1 to 9); fails when it does not fit.
int mxf_write_fixed_l(MXFFile* mxfFile, uint8_t llen, uint64_t len);
int mxf_read_l(MXFFile* mxfFile, uint8_t* llen, uint64_t* len);
// BER coding in memory (for tests and fixed fields): writes into buf (at least 9 bytes) and
// returns the bytes used, 0 when len does not fit llen; decoding returns the bytes used, 0 for
// an illegal form or one that runs past size.
uint8_t mxf_encode_ber(uint8_t* buf, uint8_t llen, uint64_t len);
uint8_t mxf_decode_ber(const uint8_t* buf, uint64_t size, uint64_t* len);

// KLV keys and lengths.
int mxf_read_k(MXFFile* mxfFile, mxfKey* key);
int mxf_write_k(MXFFile* mxfFile, const mxfKey* key);
// Reads a key and its length; fails when the length runs past the end of a file of known size.
int mxf_read_kl(MXFFile* mxfFile, mxfKey* key, uint8_t* llen, uint64_t* len);
int mxf_write_kl(MXFFile* mxfFile, const mxfKey* key, uint64_t len);
int mxf_write_fixed_kl(MXFFile* mxfFile, const mxfKey* key, uint8_t llen, uint64_t len);

// KLV fill items. The smallest fill item is 16 + the file's minimum llen bytes (25 by
// default). mxf_fill_to_position writes one fill item from the current position up to
// position; a gap of 0 writes nothing; a negative gap or one smaller than the smallest fill
// item fails. mxf_write_fill writes a fill item of exactly size bytes in all (same limits).
int mxf_fill_to_position(MXFFile* mxfFile, uint64_t position);
int mxf_write_fill(MXFFile* mxfFile, uint32_t size);
// Writes a fill item that leaves the file at least minSize bytes further, and ends on a
// multiple of kagSize (file-absolute) when kagSize > 1.
int mxf_allocate_space_to_kag(MXFFile* mxfFile, uint32_t kagSize, uint32_t minSize);
// The bytes of the smallest fill item this file can write.
uint32_t mxf_get_min_fill_size(MXFFile* mxfFile);
