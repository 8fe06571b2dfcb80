#!/usr/bin/env python3
"""The disk's flush floor: how long one small durable append takes here, the least a durable
post can cost. Appends 4 KiB and fdatasyncs, N times, in DIRECTORY (the database's disk).
    server/loadtest/flush-floor.py DIRECTORY [N (default 3000)]"""
import os
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    block = b"x" * 4096
    took = []
    with tempfile.NamedTemporaryFile(dir=sys.argv[1]) as scratch:
        for _ in range(count):
            started = time.perf_counter()
            os.write(scratch.fileno(), block)
            os.fdatasync(scratch.fileno())
            took.append(time.perf_counter() - started)
    took.sort()

    def ms(fraction):
        return took[min(len(took) - 1, int(fraction * len(took)))] * 1000

    print(f"4 KiB append + fdatasync in {sys.argv[1]}, {count} times: p50 {ms(0.5):.3f} ms, "
          f"p99 {ms(0.99):.3f} ms, max {took[-1] * 1000:.3f} ms")


if __name__ == "__main__":
    main()
