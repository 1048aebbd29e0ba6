"""KLV walker for MXF files, used by the MXF tests to check a file byte by byte.

Run as a script to print every KLV triplet of a file (offset, key, length) with the partition
packs, the primer and the header metadata sets decoded.
"""
import struct
import sys

PARTITION_PREFIX = bytes.fromhex("060e2b34020501010d01020101")
PRIMER_KEY = bytes.fromhex("060e2b34020501010d01020101050100")
RIP_KEY = bytes.fromhex("060e2b34020501010d01020101110100")
INDEX_KEY = bytes.fromhex("060e2b34025301010d01020101100100")


class KLV:
    def __init__(self, offset, key, llen, length):
        self.offset = offset
        self.key = key
        self.llen = llen
        self.length = length

    @property
    def value_offset(self):
        return self.offset + 16 + self.llen

    @property
    def end(self):
        return self.value_offset + self.length


def read_ber(data, pos):
    """Returns (length, number of bytes of the length field)."""
    first = data[pos]
    if first < 0x80:
        return first, 1
    n = first & 0x7F
    if n == 0 or n > 8 or pos + 1 + n > len(data):
        raise ValueError(f"bad BER length at {pos}")
    return int.from_bytes(data[pos + 1:pos + 1 + n], "big"), 1 + n


def walk(data):
    """All KLV triplets of the file, in order."""
    pos = 0
    out = []
    while pos < len(data):
        if pos + 17 > len(data):
            raise ValueError(f"truncated KLV at {pos}")
        key = data[pos:pos + 16]
        length, llen = read_ber(data, pos + 16)
        klv = KLV(pos, key, llen, length)
        if klv.end > len(data):
            raise ValueError(f"KLV at {pos} runs past the end of the file")
        out.append(klv)
        pos = klv.end
    return out


def is_fill(key):
    return key[:7] == bytes.fromhex("060e2b34010101") and key[8:13] == bytes.fromhex("0301021001")


def parse_partition(value):
    fields = struct.unpack(">HHIQQQQQIQI", value[:64])
    names = ["major", "minor", "kag", "this", "previous", "footer", "header_byte_count",
             "index_byte_count", "index_sid", "body_offset", "body_sid"]
    p = dict(zip(names, fields))
    p["op"] = value[64:80]
    count, item_len = struct.unpack(">II", value[80:88])
    p["essence_containers"] = [value[88 + i * item_len:88 + (i + 1) * item_len] for i in range(count)]
    p["size"] = 88 + count * item_len
    return p


def parse_primer(value):
    count, item_len = struct.unpack(">II", value[:8])
    primer = {}
    for i in range(count):
        entry = value[8 + i * item_len:8 + (i + 1) * item_len]
        primer[struct.unpack(">H", entry[:2])[0]] = entry[2:18]
    return primer


def parse_local_set(value):
    """(tag, item bytes) pairs of a local set with 2-byte tags and lengths."""
    items = []
    pos = 0
    while pos + 4 <= len(value):
        tag, length = struct.unpack(">HH", value[pos:pos + 4])
        items.append((tag, value[pos + 4:pos + 4 + length]))
        pos += 4 + length
    return items


def parse_rip(value):
    entries = [struct.unpack(">IQ", value[i:i + 12]) for i in range(0, len(value) - 4, 12)]
    return entries, struct.unpack(">I", value[-4:])[0]


HEADER_CLOSED_COMPLETE = bytes.fromhex("060e2b34020501010d01020101020400")
BODY_CLOSED_COMPLETE = bytes.fromhex("060e2b34020501010d01020101030400")
FOOTER_CLOSED_COMPLETE = bytes.fromhex("060e2b34020501010d01020101040400")
OP_ATOM_NTRACKS_NSOURCECLIPS = bytes.fromhex("060e2b34040101020d01020110030000")
DNXHD_CLIP_WRAPPED_CONTAINER = bytes.fromhex("060e2b34040101010e04030102060102")
DNXHD_ELEMENT_KEY = bytes.fromhex("060e2b34010201010e04030115010601")
KLV_FILL_KEY = bytes.fromhex("060e2b34010101020301021001000000")


def ber9(length):
    return b"\x88" + length.to_bytes(8, "big")


def partition_pack(key, kag, this, previous, footer, header_byte_count, index_byte_count, index_sid, body_sid,
                   op, containers):
    value = struct.pack(">HHIQQQQQIQI", 1, 2, kag, this, previous, footer, header_byte_count, index_byte_count,
                        index_sid, 0, body_sid) + op + struct.pack(">II", len(containers), 16) + b"".join(containers)
    return key + ber9(len(value)) + value


def fill_item(size):
    """A KLV fill item of size bytes in all, with a 9-byte length."""
    return KLV_FILL_KEY + ber9(size - 25) + bytes(size - 25)


def local(tag, value):
    return struct.pack(">HH", tag, len(value)) + value


class CheckError(Exception):
    pass


def expect_bytes(data, offset, expected, what):
    actual = data[offset:offset + len(expected)]
    if actual != expected:
        at = next((i for i, (a, b) in enumerate(zip(actual, expected)) if a != b), min(len(actual), len(expected)))
        raise CheckError(f"{what} at {offset:#x} differs at byte {at}: "
                         f"{actual[at:at + 8].hex()} instead of {expected[at:at + 8].hex()}")


def check_opatom(data, frames, frame_size):
    """Checks byte by byte the structure of a one-track OP-Atom DNxHD file in the Avid layout.

    Returns the offsets found; raises CheckError at the first byte that differs.
    """
    body = 0x40020
    essence_start = 0x60000
    essence_len = frames * frame_size
    essence_end = essence_start + essence_len
    footer = (essence_end + 25 + 0x1FFFF) // 0x20000 * 0x20000
    index_start = footer + 199
    segment_items = (local(0x3c0a, data[index_start + 29:index_start + 45])
                     + local(0x3f0b, struct.pack(">ii", 25, 1))
                     + local(0x3f0c, struct.pack(">q", 0))
                     + local(0x3f0d, struct.pack(">q", frames))
                     + local(0x3f05, struct.pack(">I", frame_size))
                     + local(0x3f06, struct.pack(">I", 2))
                     + local(0x3f07, struct.pack(">I", 1))
                     + local(0x3f08, b"\x00"))
    segment = INDEX_KEY + ber9(len(segment_items)) + segment_items
    index_end = (index_start + len(segment) + 25 + 255) // 256 * 256
    index_byte_count = index_end - index_start
    header_metadata_start = 0x100

    header_pack = partition_pack(HEADER_CLOSED_COMPLETE, 256, 0, 0, footer, body - header_metadata_start, 0, 0, 0,
                                 OP_ATOM_NTRACKS_NSOURCECLIPS, [DNXHD_CLIP_WRAPPED_CONTAINER])
    expect_bytes(data, 0, header_pack, "header partition pack")
    expect_bytes(data, len(header_pack), fill_item(header_metadata_start - len(header_pack)), "fill to the header KAG")
    expect_bytes(data, header_metadata_start, PRIMER_KEY, "primer pack")
    body_pack = partition_pack(BODY_CLOSED_COMPLETE, 0x20000, body, 0, footer, 0, 0, 0, 1,
                               OP_ATOM_NTRACKS_NSOURCECLIPS, [DNXHD_CLIP_WRAPPED_CONTAINER])
    expect_bytes(data, body, body_pack, "body partition pack")
    element = essence_start - 25
    expect_bytes(data, body + len(body_pack), fill_item(element - body - len(body_pack)), "fill to the essence")
    expect_bytes(data, element, DNXHD_ELEMENT_KEY + ber9(essence_len), "essence element key and length")
    expect_bytes(data, essence_end, fill_item(footer - essence_end), "fill to the body KAG")
    footer_pack = partition_pack(FOOTER_CLOSED_COMPLETE, 256, footer, body, footer, 0, index_byte_count, 2, 0,
                                 OP_ATOM_NTRACKS_NSOURCECLIPS, [DNXHD_CLIP_WRAPPED_CONTAINER])
    expect_bytes(data, footer, footer_pack, "footer partition pack")
    expect_bytes(data, footer + len(footer_pack), fill_item(index_start - footer - len(footer_pack)),
                 "fill to the index table")
    expect_bytes(data, index_start, segment, "index table segment")
    expect_bytes(data, index_start + len(segment), fill_item(index_end - index_start - len(segment)),
                 "fill to the footer KAG")
    rip_value = struct.pack(">IQIQIQ", 0, 0, 1, body, 0, footer)
    rip = RIP_KEY + ber9(len(rip_value) + 4) + rip_value
    rip += struct.pack(">I", len(rip) + 4)
    expect_bytes(data, index_end, rip, "random index pack")
    if len(data) != index_end + len(rip):
        raise CheckError(f"the file ends at {len(data):#x}, not after the random index pack at {index_end + len(rip):#x}")
    return {"footer": footer, "index_start": index_start, "index_end": index_end}


def main(path):
    data = open(path, "rb").read()
    primer = {}
    for klv in walk(data):
        value = data[klv.value_offset:klv.end]
        line = f"{klv.offset:#010x} {klv.key.hex('.')} llen={klv.llen} len={klv.length}"
        if klv.key[:13] == PARTITION_PREFIX and klv.key[13] in (2, 3, 4):
            line += f" partition {parse_partition(value)}"
        elif klv.key == PRIMER_KEY:
            primer = parse_primer(value)
            line += " primer\n" + "\n".join(f"    {t:04x} {ul.hex('.')}" for t, ul in sorted(primer.items()))
        elif klv.key == RIP_KEY:
            line += f" rip {parse_rip(value)}"
        elif is_fill(klv.key):
            line += " fill"
        elif klv.key[4] == 0x02 and klv.key[5] == 0x53:
            for tag, item in parse_local_set(value):
                name = primer.get(tag, b"").hex(".")
                line += f"\n    {tag:04x} {name} [{len(item)}] {item[:40].hex()}"
        print(line)


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--check-opatom":
        try:
            check_opatom(open(sys.argv[2], "rb").read(), int(sys.argv[3]), int(sys.argv[4]))
        except CheckError as error:
            print(error, file=sys.stderr)
            sys.exit(1)
        print("OP-Atom structure: OK")
    else:
        main(sys.argv[1])
