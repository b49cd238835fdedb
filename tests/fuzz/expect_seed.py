#!/usr/bin/env python3
"""Writes a fuzz seed that states its own answer (fuzz::expected_answer):
    expect_seed.py OUT OPTION-BYTE ANSWER TEXT
OPTION-BYTE is the target's first byte (a number); TEXT the query or
expression. The seed is the option byte, then "(:expect HASH ANSWER:)" and
the text, HASH being FNV-1a (32 bits) of ANSWER, a line feed and the text.
The answer is asked only when the option byte's bits 0, 1 and 4 (context
and document) are clear."""
import sys


def fnv1a(data: bytes) -> int:
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def main() -> None:
    out, option, answer, text = sys.argv[1], int(sys.argv[2], 0), sys.argv[3], sys.argv[4]
    digest = fnv1a((answer + "\n" + text).encode())
    with open(out, "wb") as f:
        f.write(bytes([option]) + f"(:expect {digest:08x} {answer}:)".encode() + text.encode())


if __name__ == "__main__":
    main()
