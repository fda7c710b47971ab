#!/usr/bin/env python3
"""Writes the benchmark's input files quickly: one block of text built once and
repeated, so that hundreds of MiB take well under a second per file.

  make_data.py crlf  FILE MIB         text whose every line ends with CR LF
  make_data.py mixed FILE MIB         lines ending with lone CR, CR LF and lone LF in turn
  make_data.py small FOLDER COUNT     COUNT files of about 2 KiB of CR LF text
  make_data.py acr   FILE MIB         one-byte lines "a", each ended by a lone CR
"""
import os
import random
import sys

MIB = 1 << 20
WORDS = ("kolvane", "alldata", "テキスト", "行末", "pack", "folder", "0123456789",
         "the quick brown fox", "jumps over", "改行コード", "lorem ipsum dolor")


def lines(rng, count):
    for _ in range(count):
        yield " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 12))).encode()


def block(kind, rng, size):
    ends = {"crlf": [b"\r\n"], "mixed": [b"\r", b"\r\n", b"\n"]}[kind]
    parts, total, i = [], 0, 0
    for line in lines(rng, 1 << 30):
        end = ends[i % len(ends)]
        i += 1
        parts.append(line + end)
        total += len(line) + len(end)
        if total >= size:
            break
    data = b"".join(parts)[:size]
    # Close the block on a full CR LF, so repeated blocks keep the line pattern.
    return data[:-2] + b"\r\n"


def big(kind, path, mib):
    rng = random.Random(1)
    chunk = b"a\r" * (MIB // 2) if kind == "acr" else block(kind, rng, MIB)
    with open(path, "wb") as out:
        for _ in range(mib):
            out.write(chunk)


def small(folder, count):
    rng = random.Random(2)
    text = block("crlf", rng, 4 * MIB)
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        start = rng.randrange(0, len(text) - 4096)
        size = rng.randint(1536, 2560)
        with open(os.path.join(folder, "f%05d.txt" % n), "wb") as out:
            out.write(text[start:start + size])


def main(argv):
    if len(argv) != 4 or argv[1] not in ("crlf", "mixed", "small", "acr"):
        sys.exit(__doc__)
    if argv[1] == "small":
        small(argv[2], int(argv[3]))
    else:
        big(argv[1], argv[2], int(argv[3]))


if __name__ == "__main__":
    main(sys.argv)
