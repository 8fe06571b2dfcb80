#!/usr/bin/env python3
"""Writes a replay of a session that taps the main menu everywhere, corners first (where the
social buttons sit), as a crafted replay posted to a server would.
    tests/faults/tap-sweep-replay.py GAME_VERSION OUT_FILE"""
import struct
import sys
import zlib


def varint(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out)


def text(s):
    data = s.encode()
    return varint(len(data)) + data


def floats(*values):
    return b"".join(struct.pack("<f", v) for v in values)


WIDTH, HEIGHT = 1280, 720
FRAME_US = 16667  # 1/60 s in whole microseconds
PLACED, HELD, PRESSED, RELEASED, MORE = 0x08, 0x10, 0x20, 0x40, 0x80
SCREEN = 0x04


def taps():
    corners, rest = [], []
    for y in range(HEIGHT - 8, 0, -16):
        for x in range(8, WIDTH, 16):
            near_corner = y > HEIGHT - 140 and (x < 140 or x > WIDTH - 140)
            (corners if near_corner else rest).append((x, y))
    return corners + rest


def main():
    version, out = sys.argv[1], sys.argv[2]
    frames = [bytes([0x01 | MORE, SCREEN]) + varint(FRAME_US) + floats(WIDTH, HEIGHT)]
    frames += [b"\x00"] * 60  # the menu settles
    for x, y in taps():
        frames.append(bytes([PLACED | HELD | PRESSED]) + floats(x, y))
        frames.append(bytes([RELEASED]))
        frames.append(b"\x00")
    body = b"FGRP" + struct.pack("<H", 1) + text(version) + varint(1)
    settings = [("scene", "MainMenu"), ("screen", f"{WIDTH}x{HEIGHT}")]
    body += varint(len(settings)) + b"".join(text(k) + text(v) for k, v in settings)
    body += varint(0)  # no profile values: the replay plays on defaults
    body += varint(len(frames)) + b"".join(frames)
    with open(out, "wb") as f:
        f.write(body + struct.pack("<I", zlib.crc32(body)))


main()
