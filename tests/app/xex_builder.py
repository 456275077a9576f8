"""Builds small XEX2 files for the end-to-end tests of the game executable."""

import struct

ENTRY_POINT = 0x00010100
IMAGE_BASE = 0x00010201
EXECUTION_INFO = 0x00040006
FILE_FORMAT_INFO = 0x000003FF


def build_xex(image: bytes, load_address=0x82000000, entry=0x82A796C0, title_id=0x4D5307E6,
              image_size=None, encryption=0, compression=0, blocks=None, magic=b"XEX2"):
    """A whole XEX2 file: header, execution and file format info, security info, data.

    With compression 1 (basic) `image` is the stored data of `blocks`, a list of
    (data_size, zero_size) pairs.
    """
    if image_size is None:
        image_size = len(image) if not blocks else sum(d + z for d, z in blocks)
    exec_info = struct.pack(">IIIIBBBBI", 0, 0x00010000, 0, title_id, 0, 0, 1, 1, 0)
    ffi = struct.pack(">IHH", 8 + 8 * len(blocks or []), encryption, compression)
    for data_size, zero_size in blocks or []:
        ffi += struct.pack(">II", data_size, zero_size)

    header_count = 4
    exec_off = 0x18 + 8 * header_count
    ffi_off = exec_off + len(exec_info)
    sec_off = (ffi_off + len(ffi) + 15) & ~15
    security = bytearray(0x184)
    struct.pack_into(">I", security, 0x000, len(security))
    struct.pack_into(">I", security, 0x004, image_size)
    struct.pack_into(">I", security, 0x110, load_address)
    data_off = (sec_off + len(security) + 0xFFF) & ~0xFFF

    out = bytearray()
    out += magic + struct.pack(">IIIII", 1, data_off, 0, sec_off, header_count)
    out += struct.pack(">II", ENTRY_POINT, entry)
    out += struct.pack(">II", IMAGE_BASE, load_address)
    out += struct.pack(">II", EXECUTION_INFO, exec_off)
    out += struct.pack(">II", FILE_FORMAT_INFO, ffi_off)
    out += exec_info + ffi
    out += b"\0" * (sec_off - len(out)) + security
    out += b"\0" * (data_off - len(out)) + image
    return bytes(out)
