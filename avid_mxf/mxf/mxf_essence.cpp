/*
 * Writes one essence element as a key, a length field of fixed size and data that arrives in
 * pieces, then patches the length once the size is known. Opening records where the key starts,
 * writing data adds to a running count, and finalising seeks back to store that count. The calls
 * have to come in that order, on a file that can seek. Closing just frees the element, so it comes
 * after finalising.
 */
#include "avid_mxf/mxf/mxf_essence.h"

#include <cstdlib>

#include "avid_mxf/mxf/mxf_logging.h"

int mxf_open_essence_element_write(MXFFile* mxfFile, const mxfKey* key, uint8_t llen, uint64_t len,
                                   MXFEssenceElement** essenceElement) {
    uint8_t minLLen = mxf_get_min_llen(mxfFile);
    if (llen < minLLen) {
        // The length field is raised to the file's minimum, so element->llen may be larger than
        // the caller asked for.
        llen = minLLen;
    }
    CHK_ORET(llen >= 1 && llen <= 9);
    MXFEssenceElement* element = static_cast<MXFEssenceElement*>(calloc(1, sizeof(MXFEssenceElement)));
    CHK_ORET(element != nullptr);
    element->key = *key;
    element->llen = llen;
    // Taken before the key is written, because finalising finds the length field relative to this
    // position.
    element->startFilePos = mxf_file_tell(mxfFile);
    if (element->startFilePos < 0 || !mxf_write_fixed_kl(mxfFile, key, llen, len)) {
        free(element);
        MXF_CHECK_LOG(mxf_write_fixed_kl(mxfFile, key, llen, len));
        return 0;
    }
    *essenceElement = element;
    return 1;
}

int mxf_write_essence_element_data(MXFFile* mxfFile, MXFEssenceElement* essenceElement, const uint8_t* data,
                                   uint32_t len) {
    uint32_t written = mxf_file_write(mxfFile, data, len);
    // Counts what reached the file even when the write was short, so the total still matches the
    // bytes written.
    essenceElement->totalLen += written;
    CHK_ORET(written == len);
    return 1;
}

uint64_t mxf_get_essence_element_size(const MXFEssenceElement* essenceElement) {
    return essenceElement->totalLen;
}

int mxf_finalize_essence_element_write(MXFFile* mxfFile, MXFEssenceElement* essenceElement) {
    int64_t pos = mxf_file_tell(mxfFile);
    CHK_ORET(pos >= 0);
    // Skips the 16 bytes of the key to land on the length field.
    CHK_ORET(mxf_file_seek(mxfFile, essenceElement->startFilePos + 16, SEEK_SET));
    // Uses the same llen as at opening, so the new length covers the old one exactly and leaves
    // the data alone. It fails if the total does not fit: an llen of 4 holds at most 0xffffff
    // bytes.
    CHK_ORET(mxf_write_fixed_l(mxfFile, essenceElement->llen, essenceElement->totalLen));
    CHK_ORET(mxf_file_seek(mxfFile, pos, SEEK_SET));
    return 1;
}

void mxf_close_essence_element(MXFEssenceElement** essenceElement) {
    free(*essenceElement);
    *essenceElement = nullptr;
}

uint32_t mxf_get_track_number(const mxfKey* essenceElementKey) {
    // Octet 12 becomes the highest byte: octets 15 01 05 01 give 0x15010501.
    return (static_cast<uint32_t>(essenceElementKey->octet12) << 24) |
           (static_cast<uint32_t>(essenceElementKey->octet13) << 16) |
           (static_cast<uint32_t>(essenceElementKey->octet14) << 8) | essenceElementKey->octet15;
}
