#!/usr/bin/env python3
"""Makes the tree Surpen's sweep is measured on: 100,000 small files in nested directories
(10 x 10 x 10 directories of 100 files each), 1% of them Win32 PE files, the rest look-alikes
(stubs pointing at NE and LX headers, short stubs) and plain data."""
import os
import random
import struct
import sys

FAN_OUT = 10
FILES_PER_DIRECTORY = 100
PE_EVERY = 100


def stub_pointing_at(signature: bytes, size: int) -> bytes:
    image = bytearray(b"MZ" + bytes(0x3A) + struct.pack("<I", 0x80) + bytes(0x40))
    image += signature + bytes(2)
    image += bytes(max(0, size - len(image)))
    return bytes(image)


def contents(number: int, rng: random.Random) -> bytes:
    size = rng.randrange(200, 1200)
    if number % PE_EVERY == 0:
        return stub_pointing_at(b"PE", size)
    kind = number % 4
    if kind == 0:
        return stub_pointing_at(b"NE", size)
    if kind == 1:
        return stub_pointing_at(b"LX", size)
    if kind == 2:
        return b"MZ" + bytes(10)
    return rng.randbytes(size)


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: make_tree.py DIRECTORY", file=sys.stderr)
        return 2
    root = sys.argv[1]
    rng = random.Random(7)
    number = 0
    for a in range(FAN_OUT):
        for b in range(FAN_OUT):
            for c in range(FAN_OUT):
                directory = os.path.join(root, f"dir{a}", f"sub{b}", f"leaf{c}")
                os.makedirs(directory, exist_ok=True)
                for _ in range(FILES_PER_DIRECTORY):
                    with open(os.path.join(directory, f"file{number:06}.dll"), "wb") as out:
                        out.write(contents(number, rng))
                    number += 1
    print(f"{number} files, {number // PE_EVERY} PE files, in {root}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
