#!/usr/bin/env python3
"""Makes the large LX modules of the lxinspect benchmarks and the text files GNU sort and diff
are timed on.

BIG.DLL has 65,535 resident names, 65,535 non-resident names and 65,535 needed modules in a
shuffled order; BIG2.DLL is the same module with 1% of its names and 1% of its ordinals changed.
names.txt holds every exported name of BIG.DLL, one per line (what sort must order);
BIG.lst and BIG2.lst are the sorted "ordinal name" listings of the two modules (what diff must
compare).
"""
import os
import random
import struct
import subprocess
import sys

COUNT = 65535
LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789"


def random_name(rng, used):
    while True:
        name = rng.choice(LETTERS[:53]) + "".join(
            rng.choice(LETTERS) for _ in range(rng.randint(5, 23)))
        if name not in used:
            used.add(name)
            return name


def name_table(entries):
    table = bytearray()
    for name, ordinal in entries:
        encoded = name.encode("ascii")
        table += bytes([len(encoded)]) + encoded + struct.pack("<H", ordinal)
    return bytes(table + b"\0")


def module_bytes(module_name, resident, non_resident, imports):
    stub = bytearray(0x80)
    stub[0:2] = b"MZ"
    struct.pack_into("<I", stub, 0x3C, 0x80)
    header = bytearray(0xC4)
    header[0:2] = b"LX"
    struct.pack_into("<H", header, 0x0A, 1)  # OS/2
    struct.pack_into("<I", header, 0x10, 0x40008014)  # DLL, per-process, no internal fixups
    resident_table = name_table([(module_name, 0)] + resident)
    import_table = b"".join(bytes([len(n)]) + n.encode("ascii") for n in imports)
    non_resident_table = name_table([(module_name + " benchmark module", 0)] + non_resident)
    resident_offset = len(header)
    import_offset = resident_offset + len(resident_table)
    non_resident_offset = 0x80 + import_offset + len(import_table)
    struct.pack_into("<I", header, 0x58, resident_offset)
    struct.pack_into("<I", header, 0x70, import_offset)
    struct.pack_into("<I", header, 0x74, len(imports))
    struct.pack_into("<I", header, 0x88, non_resident_offset)
    struct.pack_into("<I", header, 0x8C, len(non_resident_table))
    return bytes(stub) + bytes(header) + resident_table + import_table + non_resident_table


def changed(rng, entries, used):
    """1% of the names renamed and another 1% given a new ordinal."""
    entries = list(entries)
    picks = rng.sample(range(len(entries)), 2 * len(entries) // 100)
    half = len(picks) // 2
    for index in picks[:half]:
        entries[index] = (random_name(rng, used), entries[index][1])
    for index in picks[half:]:
        entries[index] = (entries[index][0], rng.randint(1, 0xFFFF))
    return entries


def listing(entries):
    return [f"{ordinal:X} {name}" for name, ordinal in entries]


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(1990)
    used = set()
    ordinals = list(range(1, COUNT + 1))
    rng.shuffle(ordinals)
    resident = [(random_name(rng, used), ordinal) for ordinal in ordinals]
    rng.shuffle(ordinals)
    non_resident = [(random_name(rng, used), ordinal) for ordinal in ordinals]
    imports = [random_name(rng, used)[:8].upper() for _ in range(COUNT)]

    resident2 = changed(rng, resident, used)
    non_resident2 = changed(rng, non_resident, used)
    imports2 = list(imports)
    for index in rng.sample(range(COUNT), COUNT // 100):
        imports2[index] = random_name(rng, used)[:8].upper()

    def write(name, data):
        with open(os.path.join(directory, name), "wb") as file:
            file.write(data)

    write("BIG.DLL", module_bytes("BIG", resident, non_resident, imports))
    write("BIG2.DLL", module_bytes("BIG", resident2, non_resident2, imports2))
    names = ["BIG"] + [n for n, _ in resident] + ["BIG benchmark module"] + [n for n, _ in non_resident]
    write("names.txt", ("\n".join(names) + "\n").encode("ascii"))
    environment = dict(os.environ, LC_ALL="C")
    for name, entries in (("BIG.lst", resident + non_resident), ("BIG2.lst", resident2 + non_resident2)):
        text = "\n".join(listing(entries)) + "\n"
        sorted_text = subprocess.run(["sort"], input=text.encode(), capture_output=True,
                                     env=environment, check=True).stdout
        write(name, sorted_text)


if __name__ == "__main__":
    main()
