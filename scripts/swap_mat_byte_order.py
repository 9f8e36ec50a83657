#!/usr/bin/env python3
"""Writes a little-endian Level 5 MAT-file again in big-endian byte order ("MI" mark), as a
big-endian computer stores it: every tag and every number of every element swapped,
compressed elements unpacked, swapped and packed again. The values stay the same.

    scripts/swap_mat_byte_order.py IN.mat OUT.mat
"""
import struct
import sys
import zlib

MATRIX, COMPRESSED = 14, 15
SIZES = {1: 1, 2: 1, 3: 2, 4: 2, 5: 4, 6: 4, 7: 4, 9: 8, 12: 8, 13: 8, 16: 1, 17: 2, 18: 4}


def swapped_data(data, type_):
    size = SIZES[type_]
    if size == 1:
        return data
    return b"".join(data[i:i + size][::-1] for i in range(0, len(data), size))


def swapped_elements(buf):
    """The elements of `buf` (little-endian, one after the other) in big-endian order."""
    out = b""
    at = 0
    while at + 8 <= len(buf):
        first, = struct.unpack_from("<I", buf, at)
        if first >> 16:  # a small element: data in the tag's second word
            size, type_ = first >> 16, first & 0xFFFF
            data = buf[at + 4:at + 4 + size]
            out += struct.pack(">I", first) + swapped_data(data, type_).ljust(4, b"\0")
            at += 8
            continue
        size, = struct.unpack_from("<I", buf, at + 4)
        data = buf[at + 8:at + 8 + size]
        if first == MATRIX:
            data = swapped_elements(data)
        elif first == COMPRESSED:
            data = zlib.compress(swapped_elements(zlib.decompress(data)))
        else:
            data = swapped_data(data, first)
        out += struct.pack(">II", first, len(data)) + data
        if first != COMPRESSED:
            padded = (len(data) + 7) // 8 * 8
            out += b"\0" * (padded - len(data))
            at += 8 + (size + 7) // 8 * 8
        else:
            at += 8 + size
    return out


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        buf = f.read()
    assert buf[126:128] == b"IM", "not a little-endian MAT-file"
    header = buf[:124] + b"\x01\x00" + b"MI"
    with open(target, "wb") as f:
        f.write(header + swapped_elements(buf[128:]))


if __name__ == "__main__":
    main()
