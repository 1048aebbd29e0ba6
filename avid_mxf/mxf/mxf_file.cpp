/*
 * Puts a disk file or a read-only memory buffer behind one handle and builds big-endian numbers,
 * labels and KLV packets on top. The basic read, write, seek, tell and size calls choose their
 * branch by whether the FILE pointer is null, and the typed helpers go through them, so parsing
 * code need not know which kind it has. A packet is a 16-byte key, a BER length and a value; the
 * minimum length size kept in the handle affects both ordinary lengths and fill items. A failed
 * read or write does not restore the position, so the caller may be left in the middle of a
 * packet.
 */
#include "avid_mxf/mxf/mxf_file.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "avid_mxf/mxf/mxf_labels.h"
#include "avid_mxf/mxf/mxf_logging.h"

// Exactly one backing is in use: with file set, the data fields stay zero from calloc. The memory
// buffer is borrowed, neither copied nor freed here, so it has to outlive the handle.
struct MXFFile {
    FILE* file;           // disk file, or null for a memory file
    const uint8_t* data;  // memory file
    int64_t dataSize;
    // May lie beyond dataSize after a seek; reads from there return 0 bytes.
    int64_t dataPos;
    // Set by a read that comes up short at the end, not by reaching the end exactly, and cleared
    // by a successful seek.
    int isEOF;
    // Smallest length field to write, in bytes, kept within 1 to 9.
    uint8_t minLLen;
};

namespace {

int open_disk_file(const char* filename, const char* mode, MXFFile** mxfFile) {
    FILE* file = fopen(filename, mode);
    if (file == nullptr) {
        return 0;
    }
    MXFFile* newFile = static_cast<MXFFile*>(calloc(1, sizeof(MXFFile)));
    if (newFile == nullptr) {
        // The handle does not own the stream yet, so it is closed here or it would leak.
        fclose(file);
        return 0;
    }
    newFile->file = file;
    // Nine bytes is one prefix byte and eight value bytes, so by default a length field can later
    // be overwritten with any 64-bit length.
    newFile->minLLen = 9;
    *mxfFile = newFile;
    return 1;
}

// Builds the value from the most significant byte first, whatever the byte order of the host. A
// short read returns 0 and leaves *value untouched. For signed types the final cast restores the
// sign: bytes ff fe read as int16_t give -2.
template <typename T>
int read_be(MXFFile* mxfFile, T* value) {
    uint8_t buf[sizeof(T)];
    if (mxf_file_read(mxfFile, buf, sizeof(T)) != sizeof(T)) {
        return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); i++) {
        v = (v << 8) | buf[i];
    }
    *value = static_cast<T>(v);
    return 1;
}

// Fills the buffer from its last byte backwards, so the most significant byte comes first in the
// file. A negative value is sign-extended to 64 bits and just its low bytes are stored: int16_t -2
// becomes ff fe.
template <typename T>
int write_be(MXFFile* mxfFile, T value) {
    uint8_t buf[sizeof(T)];
    uint64_t v = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); i++) {
        buf[sizeof(T) - 1 - i] = static_cast<uint8_t>(v & 0xff);
        v >>= 8;
    }
    return mxf_file_write(mxfFile, buf, sizeof(T)) == sizeof(T);
}

}  // namespace

int mxf_disk_file_open_new(const char* filename, MXFFile** mxfFile) {
    // This mode empties an existing file and also allows reading back what was written.
    return open_disk_file(filename, "w+b", mxfFile);
}

int mxf_disk_file_open_read(const char* filename, MXFFile** mxfFile) {
    return open_disk_file(filename, "rb", mxfFile);
}

int mxf_disk_file_open_modify(const char* filename, MXFFile** mxfFile) {
    // This mode needs an existing file and keeps its contents, so bytes can be replaced in place.
    return open_disk_file(filename, "r+b", mxfFile);
}

int mxf_mem_file_open_read(const uint8_t* data, int64_t size, MXFFile** mxfFile) {
    // A null buffer is accepted with size 0, which gives an empty file.
    if (size < 0 || (data == nullptr && size > 0)) {
        return 0;
    }
    MXFFile* newFile = static_cast<MXFFile*>(calloc(1, sizeof(MXFFile)));
    if (newFile == nullptr) {
        return 0;
    }
    newFile->data = data;
    newFile->dataSize = size;
    newFile->minLLen = 9;
    *mxfFile = newFile;
    return 1;
}

void mxf_file_close(MXFFile** mxfFile) {
    if (*mxfFile == nullptr) {
        return;
    }
    if ((*mxfFile)->file != nullptr) {
        fclose((*mxfFile)->file);
    }
    free(*mxfFile);
    *mxfFile = nullptr;
}

uint32_t mxf_file_read(MXFFile* mxfFile, uint8_t* data, uint32_t count) {
    if (mxfFile->file != nullptr) {
        size_t n = fread(data, 1, count, mxfFile->file);
        if (n < count) {
            // feof separates the end of the file from a read error; an error leaves the flag as it
            // was.
            mxfFile->isEOF = feof(mxfFile->file) ? 1 : mxfFile->isEOF;
        }
        return static_cast<uint32_t>(n);
    }
    int64_t remaining = mxfFile->dataSize - mxfFile->dataPos;
    // The position can be past the end after a seek, so a negative remainder counts as nothing
    // left.
    if (remaining < 0) {
        remaining = 0;
    }
    uint32_t n = count;
    if (static_cast<int64_t>(n) > remaining) {
        n = static_cast<uint32_t>(remaining);
        mxfFile->isEOF = 1;
    }
    // Skipping the copy for 0 bytes keeps a null buffer, allowed for an empty file, away from
    // memcpy.
    if (n > 0) {
        memcpy(data, mxfFile->data + mxfFile->dataPos, n);
    }
    mxfFile->dataPos += n;
    return n;
}

uint32_t mxf_file_write(MXFFile* mxfFile, const uint8_t* data, uint32_t count) {
    // Memory files are read-only: a write stores nothing and reports 0 bytes, which callers see as
    // a failure.
    if (mxfFile->file == nullptr) {
        return 0;
    }
    return static_cast<uint32_t>(fwrite(data, 1, count, mxfFile->file));
}

int mxf_file_getc(MXFFile* mxfFile) {
    uint8_t c;
    if (mxf_file_read(mxfFile, &c, 1) != 1) {
        return EOF;
    }
    // The byte is returned as 0 to 255, so 0xff is not confused with the negative EOF.
    return c;
}

int mxf_file_putc(MXFFile* mxfFile, int c) {
    uint8_t b = static_cast<uint8_t>(c);
    return mxf_file_write(mxfFile, &b, 1) == 1 ? c : EOF;
}

int mxf_file_eof(MXFFile* mxfFile) {
    return mxfFile->isEOF;
}

int mxf_file_seek(MXFFile* mxfFile, int64_t offset, int whence) {
    if (mxfFile->file != nullptr) {
        if (fseeko(mxfFile->file, static_cast<off_t>(offset), whence) != 0) {
            return 0;
        }
        mxfFile->isEOF = 0;
        return 1;
    }
    // A whence other than SEEK_SET or SEEK_CUR counts from the end of the buffer.
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? mxfFile->dataPos : mxfFile->dataSize;
    // The overflow test comes first so that the sum is not computed when it would overflow.
    // Positions before the start are refused, but positions past the end are allowed, as on disk.
    // With 100 bytes, an offset of -101 from the end fails and -100 lands on 0.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) {
        return 0;
    }
    mxfFile->dataPos = base + offset;
    mxfFile->isEOF = 0;
    return 1;
}

int64_t mxf_file_tell(MXFFile* mxfFile) {
    if (mxfFile->file != nullptr) {
        return static_cast<int64_t>(ftello(mxfFile->file));
    }
    return mxfFile->dataPos;
}

int mxf_file_is_seekable(MXFFile* mxfFile) {
    // ftello fails on streams without a position, such as a pipe.
    return mxfFile->file == nullptr || ftello(mxfFile->file) >= 0;
}

int64_t mxf_file_size(MXFFile* mxfFile) {
    if (mxfFile->file == nullptr) {
        return mxfFile->dataSize;
    }
    // Without the flush, fstat would miss bytes still held in the stream's buffer and report too
    // small a size.
    fflush(mxfFile->file);
    struct stat st;
    if (fstat(fileno(mxfFile->file), &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

void mxf_file_set_min_llen(MXFFile* mxfFile, uint8_t llen) {
    // Values outside 1 to 9 are clamped, since mxf_encode_ber rejects them and later length writes
    // would fail.
    mxfFile->minLLen = llen < 1 ? 1 : llen > 9 ? 9 : llen;
}

uint8_t mxf_get_min_llen(MXFFile* mxfFile) {
    return mxfFile->minLLen;
}

int mxf_read_uint8(MXFFile* mxfFile, uint8_t* value) { return read_be(mxfFile, value); }
int mxf_read_uint16(MXFFile* mxfFile, uint16_t* value) { return read_be(mxfFile, value); }
int mxf_read_uint32(MXFFile* mxfFile, uint32_t* value) { return read_be(mxfFile, value); }
int mxf_read_uint64(MXFFile* mxfFile, uint64_t* value) { return read_be(mxfFile, value); }
int mxf_read_int8(MXFFile* mxfFile, int8_t* value) { return read_be(mxfFile, value); }
int mxf_read_int16(MXFFile* mxfFile, int16_t* value) { return read_be(mxfFile, value); }
int mxf_read_int32(MXFFile* mxfFile, int32_t* value) { return read_be(mxfFile, value); }
int mxf_read_int64(MXFFile* mxfFile, int64_t* value) { return read_be(mxfFile, value); }
int mxf_write_uint8(MXFFile* mxfFile, uint8_t value) { return write_be(mxfFile, value); }
int mxf_write_uint16(MXFFile* mxfFile, uint16_t value) { return write_be(mxfFile, value); }
int mxf_write_uint32(MXFFile* mxfFile, uint32_t value) { return write_be(mxfFile, value); }
int mxf_write_uint64(MXFFile* mxfFile, uint64_t value) { return write_be(mxfFile, value); }
int mxf_write_int8(MXFFile* mxfFile, int8_t value) { return write_be(mxfFile, value); }
int mxf_write_int16(MXFFile* mxfFile, int16_t value) { return write_be(mxfFile, value); }
int mxf_write_int32(MXFFile* mxfFile, int32_t value) { return write_be(mxfFile, value); }
int mxf_write_int64(MXFFile* mxfFile, int64_t value) { return write_be(mxfFile, value); }

int mxf_read_ul(MXFFile* mxfFile, mxfUL* value) {
    // Reads the label in one go from its first octet, which relies on the 16 octets lying next to
    // each other in the struct.
    return mxf_file_read(mxfFile, &value->octet0, 16) == 16;
}

int mxf_write_ul(MXFFile* mxfFile, const mxfUL* value) {
    return mxf_file_write(mxfFile, &value->octet0, 16) == 16;
}

int mxf_read_uuid(MXFFile* mxfFile, mxfUUID* value) {
    return mxf_file_read(mxfFile, &value->octet0, 16) == 16;
}

int mxf_write_uuid(MXFFile* mxfFile, const mxfUUID* value) {
    return mxf_file_write(mxfFile, &value->octet0, 16) == 16;
}

int mxf_write_zeros(MXFFile* mxfFile, uint64_t count) {
    static const uint8_t zeros[4096] = {};
    while (count > 0) {
        // Works in blocks of up to 4096 bytes, so 10000 zeros go out as 4096, 4096 and 1808. A
        // count of 0 writes nothing and succeeds.
        uint32_t n = count > sizeof(zeros) ? sizeof(zeros) : static_cast<uint32_t>(count);
        if (mxf_file_write(mxfFile, zeros, n) != n) {
            return 0;
        }
        count -= n;
    }
    return 1;
}

int mxf_skip(MXFFile* mxfFile, uint64_t count) {
    int64_t pos = mxf_file_tell(mxfFile);
    int64_t size = mxf_file_size(mxfFile);
    // Seeking past the end would succeed by itself, so the remaining size is compared first. From
    // a position inside the file, too large a count fails without moving.
    if (pos < 0 || size < 0 || count > static_cast<uint64_t>(size - pos)) {
        return 0;
    }
    return mxf_file_seek(mxfFile, static_cast<int64_t>(count), SEEK_CUR);
}

// Writes the length in exactly llen bytes and returns llen, or returns 0 if it does not fit. One
// byte holds 0 to 127 directly; longer forms start with 0x80 plus the number of value bytes.
// Length 300 with llen 4 gives 83 00 01 2c. The buffer needs room for llen bytes.
uint8_t mxf_encode_ber(uint8_t* buf, uint8_t llen, uint64_t len) {
    if (llen == 0 || llen > 9) {
        return 0;
    }
    if (llen == 1) {
        if (len >= 0x80) {
            return 0;
        }
        buf[0] = static_cast<uint8_t>(len);
        return 1;
    }
    uint8_t n = llen - 1;
    // With eight value bytes every 64-bit length fits, and shifting by 64 would be undefined, so
    // that case skips the test.
    if (n < 8 && (len >> (8 * n)) != 0) {
        return 0;
    }
    buf[0] = static_cast<uint8_t>(0x80 | n);
    for (uint8_t i = 0; i < n; i++) {
        buf[llen - 1 - i] = static_cast<uint8_t>((len >> (8 * i)) & 0xff);
    }
    return llen;
}

// Returns how many bytes the length field took, or 0 on failure, in which case *len is not set.
// Bytes 82 01 2c give 300 and return 3.
uint8_t mxf_decode_ber(const uint8_t* buf, uint64_t size, uint64_t* len) {
    if (size < 1) {
        return 0;
    }
    if (buf[0] < 0x80) {
        *len = buf[0];
        return 1;
    }
    uint8_t n = buf[0] & 0x7f;
    // A first byte of 0x80, the indefinite form, has no value bytes and is refused, as are more
    // than eight value bytes or a buffer that ends too early.
    if (n == 0 || n > 8 || size < static_cast<uint64_t>(n) + 1) {
        return 0;
    }
    uint64_t v = 0;
    for (uint8_t i = 0; i < n; i++) {
        v = (v << 8) | buf[1 + i];
    }
    *len = v;
    return static_cast<uint8_t>(n + 1);
}

uint8_t mxf_get_llen(MXFFile* mxfFile, uint64_t len) {
    uint8_t llen = 1;
    if (len >= 0x80) {
        llen = 2;
        // Grows the field until the length fits in llen - 1 value bytes: 300 does not fit in one,
        // so it ends at llen 3. Stopping at 9 also keeps the shift below 64.
        while (llen < 9 && (len >> (8 * (llen - 1))) != 0) {
            llen++;
        }
    }
    // A null file means that no minimum applies, which mxf_write_fill uses to get the bare size.
    if (mxfFile != nullptr && llen < mxfFile->minLLen) {
        llen = mxfFile->minLLen;
    }
    return llen;
}

int mxf_write_l(MXFFile* mxfFile, uint64_t len) {
    return mxf_write_fixed_l(mxfFile, mxf_get_llen(mxfFile, len), len);
}

int mxf_write_fixed_l(MXFFile* mxfFile, uint8_t llen, uint64_t len) {
    uint8_t buf[9];
    // A length that does not fit in llen bytes fails here, before anything is written.
    uint8_t n = mxf_encode_ber(buf, llen, len);
    return n != 0 && mxf_file_write(mxfFile, buf, n) == n;
}

int mxf_read_l(MXFFile* mxfFile, uint8_t* llen, uint64_t* len) {
    uint8_t buf[9];
    if (mxf_file_read(mxfFile, buf, 1) != 1) {
        return 0;
    }
    if (buf[0] >= 0x80) {
        uint8_t n = buf[0] & 0x7f;
        // The limit of 8 keeps the read inside the nine-byte buffer.
        if (n == 0 || n > 8 || mxf_file_read(mxfFile, buf + 1, n) != n) {
            return 0;
        }
    }
    // The whole buffer size is passed, but the decoder looks at just the bytes filled above,
    // because the count in the first byte has been checked.
    uint8_t used = mxf_decode_ber(buf, sizeof(buf), len);
    if (used == 0) {
        return 0;
    }
    *llen = used;
    return 1;
}

int mxf_read_k(MXFFile* mxfFile, mxfKey* key) {
    return mxf_read_ul(mxfFile, key);
}

int mxf_write_k(MXFFile* mxfFile, const mxfKey* key) {
    return mxf_write_ul(mxfFile, key);
}

int mxf_read_kl(MXFFile* mxfFile, mxfKey* key, uint8_t* llen, uint64_t* len) {
    if (!mxf_read_k(mxfFile, key) || !mxf_read_l(mxfFile, llen, len)) {
        return 0;
    }
    int64_t pos = mxf_file_tell(mxfFile);
    int64_t size = mxf_file_size(mxfFile);
    // Rejects a value that claims to run beyond the end of the file, so callers do not size a
    // buffer or a skip from it. The key and length have been consumed by then. If the position or
    // size is unavailable, the test is left out.
    if (pos >= 0 && size >= 0 && *len > static_cast<uint64_t>(size - pos)) {
        return 0;
    }
    return 1;
}

int mxf_write_kl(MXFFile* mxfFile, const mxfKey* key, uint64_t len) {
    return mxf_write_k(mxfFile, key) && mxf_write_l(mxfFile, len);
}

int mxf_write_fixed_kl(MXFFile* mxfFile, const mxfKey* key, uint8_t llen, uint64_t len) {
    // The key goes first, so a length that does not fit fails with the 16 key bytes already in the
    // file.
    return mxf_write_k(mxfFile, key) && mxf_write_fixed_l(mxfFile, llen, len);
}

uint32_t mxf_get_min_fill_size(MXFFile* mxfFile) {
    // The smallest fill item is a key and a length field with no value: 25 bytes with the default
    // minimum of 9.
    return 16u + mxfFile->minLLen;
}

int mxf_write_fill(MXFFile* mxfFile, uint32_t size) {
    uint32_t minSize = mxf_get_min_fill_size(mxfFile);
    CHK_ORET(size >= minSize);
    uint8_t llen = mxfFile->minLLen;
    // The size covers the whole item, key and length field included. With a minimum of 1 and size
    // 200, the value starts at 183 bytes; that needs a two-byte length, so it becomes 182, and 16
    // + 2 + 182 is 200 again.
    uint64_t len = size - 16 - llen;
    // A long value may need a longer length field than the minimum: take bytes from the value.
    while (mxf_get_llen(nullptr, len) > llen) {
        llen++;
        len--;
    }
    CHK_ORET(mxf_write_fixed_kl(mxfFile, &g_KLVFill_key, llen, len));
    CHK_ORET(mxf_write_zeros(mxfFile, len));
    return 1;
}

int mxf_fill_to_position(MXFFile* mxfFile, uint64_t position) {
    int64_t pos = mxf_file_tell(mxfFile);
    CHK_ORET(pos >= 0 && static_cast<uint64_t>(pos) <= position);
    uint64_t gap = position - static_cast<uint64_t>(pos);
    if (gap == 0) {
        return 1;
    }
    CHK_ORET(gap <= UINT32_MAX);
    // A gap smaller than the minimum fill item cannot be filled and fails: with the default
    // minimum, 24 bytes fail and 25 give an empty item.
    CHK_ORET(mxf_write_fill(mxfFile, static_cast<uint32_t>(gap)));
    return 1;
}

int mxf_allocate_space_to_kag(MXFFile* mxfFile, uint32_t kagSize, uint32_t minSize) {
    int64_t pos = mxf_file_tell(mxfFile);
    CHK_ORET(pos >= 0);
    uint64_t minFill = mxf_get_min_fill_size(mxfFile);
    // Reserves room for at least one fill item before rounding, so the gap cannot come out too
    // small to fill.
    uint64_t target = static_cast<uint64_t>(pos) + (minSize > minFill ? minSize : minFill);
    // Sizes 0 and 1 mean no alignment, and the test also avoids dividing by zero. From position
    // 1000 with the default minimum and no larger minSize, the target is 1025; a kagSize of 512
    // rounds it up to 1536, a fill of 536 bytes. A position already aligned still gets a fill
    // item: 1024 also goes to 1536.
    if (kagSize > 1) {
        target = (target + kagSize - 1) / kagSize * kagSize;
    }
    return mxf_fill_to_position(mxfFile, target);
}
