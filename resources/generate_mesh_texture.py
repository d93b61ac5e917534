#!/usr/bin/env python3
"""Writes mesh-texture.png: a 400 x 400 grey woven mesh, RGB without alpha, channels 0 to 46.

The panels tint it with their background colour, so only its grey levels matter. Run it again
only to change the pattern; the PNG is kept in the repository.
"""
import math
import pathlib
import struct
import zlib

SIZE = 400
PERIOD = 8  # the pattern repeats 50 times across the tile, so tiles join seamlessly


def level(x, y):
    # Two diagonal thread families; where a thread lies on top it is lit, the gaps stay dark.
    u = (x + y) % PERIOD
    v = (x - y) % PERIOD
    over_u = ((x + y) // PERIOD + (x - y) // PERIOD) % 2 == 0
    thread_u = math.cos(math.pi * (u - PERIOD / 2 + 0.5) / PERIOD) ** 2
    thread_v = math.cos(math.pi * (v - PERIOD / 2 + 0.5) / PERIOD) ** 2
    top = thread_u if over_u else thread_v
    under = thread_v if over_u else thread_u
    return 0.4 + 0.6 * top if top > 0.35 else 0.7 * under


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    raw = [[level(x, y) for x in range(SIZE)] for y in range(SIZE)]
    low = min(min(row) for row in raw)
    high = max(max(row) for row in raw)
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            # Stretched to exactly 0 ... 46, the range the tint formula was made for.
            g = int(round(46 * (raw[y][x] - low) / (high - low)))
            rows += bytes((g, g, g))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    pathlib.Path(__file__).with_name("mesh-texture.png").write_bytes(png)


if __name__ == "__main__":
    main()
