#!/usr/bin/env python3
"""Draws the launcher's built-in pictures and icon (PNG, and an ICO of PNGs).

Everything is drawn here from simple shapes with the standard library only:
a beach background, the logo lettering, a controller diagram and two photo
examples, in the sizes the launcher's layout expects.
"""
import math
import struct
import sys
import zlib
from pathlib import Path


class Image:
    def __init__(self, w, h, rgba=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.buf = bytearray(bytes(rgba) * (w * h))

    def span(self, y, x0, x1, rgba):
        if y < 0 or y >= self.h:
            return
        x0, x1 = max(0, int(x0)), min(self.w, int(x1))
        if x1 <= x0:
            return
        o = (y * self.w + x0) * 4
        self.buf[o:o + (x1 - x0) * 4] = bytes(rgba) * (x1 - x0)

    def rect(self, x, y, w, h, rgba):
        for yy in range(int(y), int(y + h)):
            self.span(yy, x, x + w, rgba)

    def ellipse(self, cx, cy, rx, ry, rgba):
        for yy in range(int(cy - ry), int(cy + ry) + 1):
            t = (yy + 0.5 - cy) / ry
            if abs(t) <= 1:
                half = rx * math.sqrt(1 - t * t)
                self.span(yy, cx - half, cx + half, rgba)

    def round_rect(self, x, y, w, h, r, rgba):
        for yy in range(int(y), int(y + h)):
            dy = 0.0
            if yy < y + r:
                dy = y + r - (yy + 0.5)
            elif yy >= y + h - r:
                dy = (yy + 0.5) - (y + h - r)
            inset = r - math.sqrt(max(0.0, r * r - dy * dy)) if dy > 0 else 0
            self.span(yy, x + inset, x + w - inset, rgba)

    def png(self):
        raw = bytearray()
        row = self.w * 4
        for y in range(self.h):
            raw.append(0)
            raw += self.buf[y * row:(y + 1) * row]

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def lerp(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def background():
    w, h = 2272, 1473
    img = Image(w, h)
    horizon, shore = int(h * 0.55), int(h * 0.72)
    for y in range(h):
        if y < horizon:
            c = lerp((38, 120, 214, 255), (150, 214, 245, 255), y / horizon)
        elif y < shore:
            c = lerp((20, 110, 180, 255), (60, 190, 210, 255), (y - horizon) / (shore - horizon))
        else:
            c = lerp((236, 214, 160, 255), (214, 182, 120, 255), (y - shore) / (h - shore))
        img.span(y, 0, w, c)
    img.ellipse(1700, 330, 150, 150, (255, 244, 200, 255))
    for i in range(6):  # wave crests
        y = horizon + 40 + i * 45
        img.rect(200 + (i * 373) % 1500, y, 380, 6, (220, 245, 250, 255))
    # A palm: trunk and leaves.
    for i in range(60):
        t = i / 60
        img.ellipse(330 + 90 * t * t, 1280 - 700 * t, 26 - 8 * t, 14, (120, 84, 50, 255))
    for a in range(0, 360, 45):
        for k in range(40):
            r = k * 7
            img.ellipse(420 + r * math.cos(math.radians(a)), 580 + r * math.sin(math.radians(a)) * 0.5 + k * k * 0.08,
                        22 - k * 0.4, 10, (40, 140, 60, 255))
    return img


GLYPHS = {
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
}


def text(img, s, x, y, cell, rgba):
    for ch in s:
        for gy, line in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    img.round_rect(x + gx * cell, y + gy * cell, cell - 2, cell - 2, cell * 0.3, rgba)
        x += 6 * cell


def logo():
    img = Image(1200, 603)
    text(img, "VELRA", 96, 96, 38, (8, 36, 84, 140))
    text(img, "VELRA", 84, 80, 38, (255, 255, 255, 255))
    text(img, "RERUVE", 300, 400, 22, (184, 224, 42, 255))
    return img


def controller():
    img = Image(2000, 925)
    body = (60, 70, 90, 255)
    img.ellipse(560, 520, 420, 330, body)
    img.ellipse(1440, 520, 420, 330, body)
    img.round_rect(560, 220, 880, 520, 200, body)
    img.round_rect(330, 130, 360, 90, 45, (90, 100, 120, 255))   # LB
    img.round_rect(1310, 130, 360, 90, 45, (90, 100, 120, 255))  # RB
    img.ellipse(560, 420, 120, 120, (30, 34, 44, 255))   # left stick
    img.ellipse(560, 420, 80, 80, (110, 118, 136, 255))
    img.ellipse(1220, 640, 120, 120, (30, 34, 44, 255))  # right stick
    img.ellipse(1220, 640, 80, 80, (110, 118, 136, 255))
    img.rect(740, 600, 70, 210, (30, 34, 44, 255))       # d-pad
    img.rect(670, 670, 210, 70, (30, 34, 44, 255))
    for (x, y, c) in [(1440, 300, (240, 200, 40, 255)), (1560, 420, (220, 60, 60, 255)),
                      (1320, 420, (50, 120, 230, 255)), (1440, 540, (80, 190, 70, 255))]:
        img.ellipse(x, y, 58, 58, c)
    img.ellipse(880, 400, 34, 34, (200, 205, 215, 255))   # back
    img.ellipse(1120, 400, 34, 34, (200, 205, 215, 255))  # start
    img.ellipse(1000, 300, 60, 60, (150, 220, 60, 255))   # guide
    return img


def example(w, h, seed):
    img = Image(w, h, (30, 20, 16, 255))
    for y in range(h):
        img.span(y, 0, w, lerp((60, 40, 30, 255), (120, 90, 70, 255), y / h))
    for i in range(140):  # fine strands, the detail the photo options smooth
        x0 = (i * 97 + seed * 31) % w
        for y in range(0, h, 2):
            x = x0 + int(40 * math.sin((y + i * 13) / (37 + i % 11)))
            img.span(y, x, x + 2 + (i % 3), (20 + i % 40, 14, 10, 255))
    img.ellipse(w * 0.7, h * 0.5, h * 0.25, h * 0.16, (240, 240, 235, 255))
    img.ellipse(w * 0.7, h * 0.5, h * 0.11, h * 0.11, (70, 110, 60, 255))
    return img


def icon():
    entries = []
    for size in (16, 24, 32, 48, 64, 128, 256):
        img = Image(size, size)
        img.round_rect(0, 0, size, size, size * 0.22, (30, 120, 214, 255))
        img.ellipse(size * 0.5, size * 0.8, size * 0.55, size * 0.25, (236, 214, 160, 255))
        img.rect(size * 0.3, size * 0.22, size * 0.12, size * 0.45, (255, 255, 255, 255))
        img.rect(size * 0.58, size * 0.22, size * 0.12, size * 0.45, (255, 255, 255, 255))
        img.rect(size * 0.3, size * 0.55, size * 0.4, size * 0.12, (255, 255, 255, 255))
        entries.append((size, img.png()))
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    dir_bytes, data = b"", b""
    for size, png in entries:
        dim = 0 if size == 256 else size
        dir_bytes += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + dir_bytes + data


def main(out_dir):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    (out / "background.png").write_bytes(background().png())
    (out / "logo.png").write_bytes(logo().png())
    (out / "controller.png").write_bytes(controller().png())
    (out / "example_supersample.png").write_bytes(example(951, 466, 1).png())
    (out / "example_fxaa.png").write_bytes(example(1351, 643, 2).png())
    (out / "launcher.ico").write_bytes(icon())


if __name__ == "__main__":
    main(sys.argv[1])
