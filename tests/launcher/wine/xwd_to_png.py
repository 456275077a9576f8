#!/usr/bin/env python3
"""Turns an xwd screen dump (24/32-bit TrueColor) into a PNG, optionally cropped.

Usage: xwd_to_png.py in.xwd out.png [x y w h]
"""
import struct
import sys
import zlib


def main():
    data = open(sys.argv[1], "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bpp, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if bpp not in (24, 32):
        sys.exit("only 24- and 32-bit TrueColor pixels are handled")
    step = bpp // 8
    pixels = data[header_size + 12 * ncolors:]
    x0, y0, w, h = 0, 0, width, height
    if len(sys.argv) >= 7:
        x0, y0, w, h = (int(v) for v in sys.argv[3:7])
        w, h = min(w, width - x0), min(h, height - y0)
    fmt = "<I" if byte_order == 0 else ">I"

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    shifts = [shift(m) for m in masks]
    raw = bytearray()
    for y in range(y0, y0 + h):
        raw.append(0)
        row = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
        for x in range(x0, x0 + w):
            chunk_bytes = row[x * step:x * step + step] + b"\0" * (4 - step)
            (p,) = struct.unpack(fmt, chunk_bytes if byte_order == 0 else b"\0" * (4 - step) + row[x * step:x * step + step])
            raw += bytes(((p & masks[i]) >> shifts[i]) & 0xFF for i in range(3))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))
    open(sys.argv[2], "wb").write(png)


if __name__ == "__main__":
    main()
