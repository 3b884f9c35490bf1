"""Text for the benchmarks: lines of words, and the 10 000 small CR LF files of the in-place case.

Seeded, so every benchmark and every run gets the same files; what a script draws after
many_files() is the same each time too.
"""
import os
import random

random.seed(11)
WORDS = ("the cat sat on a mat while another cat watched Tessik convert 1234 lines of text "
         "with tabs and CAPITALS, punctuation; and more words").split(" ")


def line():
    return " ".join(random.choice(WORDS) for _ in range(random.randint(0, 14)))


def many_files(folder="files"):
    """10 000 files of 10-100 CR LF lines each."""
    os.mkdir(folder)
    for i in range(10000):
        with open(f"{folder}/f{i:05d}.txt", "w", newline="") as f:
            f.write("".join(line() + "\r\n" for _ in range(random.randint(10, 100))))
