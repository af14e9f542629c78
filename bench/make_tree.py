#!/usr/bin/env python3
# The generated data of the tree benchmarks (tree.sh, window_tree.sh), from
# one seed, so both time the same files:
#   make_tree.py ROOT FILES [BIG MIB]
# makes FILES text files of 200 to 4000 bytes with CR LF lines in 100
# folders below ROOT, and, when asked, one file BIG of MIB MiB of such lines.
import os
import random
import sys

root, files = sys.argv[1], int(sys.argv[2])
big, mib = (sys.argv[3], int(sys.argv[4])) if len(sys.argv) > 4 else (None, 0)
rng = random.Random(1)
words = "the quick brown fox jumps over a lazy dog text line file tree".split()


def lines(size):
    out, total = [], 0
    while total < size:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(1, 12))) + "\r\n"
        out.append(line)
        total += len(line)
    return "".join(out)


for i in range(files):
    folder = os.path.join(root, "d%02d" % (i % 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.txt" % i), "w", newline="") as f:
        f.write(lines(rng.randint(200, 4000)))
if big:
    block = lines(1 << 20)
    with open(big, "w", newline="") as f:
        for _ in range(mib):
            f.write(block)
