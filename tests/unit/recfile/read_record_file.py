#!/usr/bin/env python3
"""An independent reader of a record file, written from the file format alone.

    read_record_file.py FILE EXPECTED

EXPECTED lists what the writer believes it left in FILE, one item a line:
    record BLOCK big|small HEXDATA     a live record and its data
    int KIND PRIORITY OBJ ATT PTR      an index entry: integer obj, short text att, integer ptr
    key KIND PRIORITY OBJ TEXT PTR     a key entry: integer obj, key text, integer ptr
The reader checks the header, every block below the next free block (each one is part of exactly
one live record, free list or index page), both free lists, the record chains and their data, and
the index tree, and compares the index keys with keys it builds itself from the listed values.
It prints what is wrong and exits 1, or prints "ok" and exits 0.
"""
import struct
import sys

SMALL, BIG = 64, 1024


def fail(text):
    print("record file:", text)
    sys.exit(1)


def main():
    data = open(sys.argv[1], "rb").read()
    expected = [line.split() for line in open(sys.argv[2]) if line.strip()]

    if len(data) % SMALL:
        fail("size %d is not whole blocks" % len(data))
    head = data[:SMALL]
    if head[0:4] != b"Quax" or head[4] != 0x1A or head[5:8] != b"\0\0\0":
        fail("bad magic %r" % head[:8])
    next_free, small_root, big_root, index_root = struct.unpack_from("<iiii", head, 8)
    if head[24:64] != bytes(40):
        fail("header bytes 24-63 not zero")
    if len(data) < next_free * SMALL:
        fail("file shorter than next free block %d" % next_free)

    owner = {}  # block number -> what holds it

    def claim(block, size, what):
        if block <= 0 or block >= next_free:
            fail("%s at block %d outside 1..%d" % (what, block, next_free - 1))
        if size == BIG and block % 16:
            fail("%s: big block %d not a multiple of 16" % (what, block))
        for b in range(block, block + size // SMALL):
            if b in owner:
                fail("block %d in %s and in %s" % (b, owner[b], what))
            owner[b] = what

    def block_at(n, size):
        return data[n * SMALL:n * SMALL + size]

    # Both free lists: last in, first out; each block marked "####", flags 0x02 or 0x03.
    for root, size, flags in ((small_root, SMALL, 0x02), (big_root, BIG, 0x03)):
        n = root
        while n:
            claim(n, size, "free list")
            b = block_at(n, size)
            nxt, fl = struct.unpack_from("<iB", b, 0)
            if fl != flags or b[5:9] != b"####" or b[9:] != bytes(size - 9):
                fail("free block %d: flags %#x data %r" % (n, fl, b[5:13]))
            n = nxt

    # Live records.
    for item in (e for e in expected if e[0] == "record"):
        first, size = int(item[1]), BIG if item[2] == "big" else SMALL
        want = bytes.fromhex(item[3]) if len(item) > 3 else b""
        got, n, flags_first = b"", first, None
        while n:
            claim(n, size, "record %d" % first)
            b = block_at(n, size)
            nxt, fl = struct.unpack_from("<iB", b, 0)
            if b[5:9] == b"####":
                fail("record %d: block %d is marked free" % (first, n))
            want_flags = (0x01 if size == BIG else 0) | (0x02 if n == first else 0)
            if fl & 0x03 != want_flags:
                fail("record %d: block %d flags %#x, not %#x" % (first, n, fl, want_flags))
            got += b[5:]
            n = nxt
        if got[:len(want)] != want or got[len(want):] != bytes(len(got) - len(want)):
            fail("record %d: data differ or are not zero past the end" % first)
        if len(got) - len(want) >= size - 5 and want:
            fail("record %d: a block more than its data need" % first)

    # The index.
    keys = []

    def walk(n, depth, leaves):
        claim(n, BIG, "index page")
        b = block_at(n, BIG)
        nxt, fl = struct.unpack_from("<iB", b, 0)
        if nxt != 0 or fl != 0x03:
            fail("index page %d: block header next %d flags %#x" % (n, nxt, fl))
        p = b[5:]
        magic, count, pflags, left = struct.unpack_from("<hBBi", p, 0)
        if magic != 17 or pflags != 0:
            fail("index page %d: magic %d flags %d" % (n, magic, pflags))
        if count > 20 or count < (1 if depth == 0 else 10):
            fail("index page %d: %d entries" % (n, count))
        if p[968:] != bytes(1019 - 968):
            fail("index page %d: bytes past 968 not zero" % n)
        if p[8 + 48 * count:968] != bytes(968 - 8 - 48 * count):
            fail("index page %d: slots past the count not zero" % n)
        children = [left] + [struct.unpack_from("<i", p, 8 + 48 * k + 44)[0] for k in range(count)]
        if any((c == 0) != (left == 0) for c in children):
            fail("index page %d mixes leaf and inner links" % n)
        for k in range(count + 1):
            if children[k]:
                walk(children[k], depth + 1, leaves)
            if k < count:
                e = p[8 + 48 * k:8 + 48 * k + 48]
                if struct.unpack_from("<h", e, 42)[0] != 1:
                    fail("index page %d entry %d: found word not 1" % (n, k))
                keys.append(e[:42])
        if left == 0:
            leaves.add(depth)

    if index_root:
        leaves = set()
        walk(index_root, 0, leaves)
        if len(leaves) != 1:
            fail("leaves at depths %s" % sorted(leaves))
    if any(keys[k] >= keys[k + 1] for k in range(len(keys) - 1)):
        fail("index keys not in strictly rising order")

    def int_slot(v):
        # An integer in key form: its 4 bytes reversed (big-endian), size 4, kind 0x0C; 0 is null.
        v = int(v)
        return bytes(10) if v == 0 else struct.pack(">i", v) + bytes(4) + b"\x04\x0c"

    def text_slot(t):
        # A short text in key form: lower case, NUL, zeros; size = length + 1; kind 0x05.
        raw = t.lower().encode("ascii")
        return raw + bytes(8 - len(raw)) + bytes([len(raw) + 1, 0x05])

    want = []
    for item in expected:
        if item[0] == "int":
            kind, prio = int(item[1]), int(item[2])
            order = 127 - prio if prio else 0
            k = bytes([kind]) + int_slot(item[3]) + text_slot(item[4]) + bytes([order]) + bytes(10) + int_slot(item[5])
            want.append(k)
        elif item[0] == "key":
            prio = int(item[2])
            text = item[4].lower().encode("ascii")[:19] + b"\0"
            # Bytes 11-30: the text and its NUL over a cleared entry whose order byte (21) was set.
            area = bytearray(20)
            area[10] = 127 - prio if prio else 0
            area[:len(text)] = text
            want.append(bytes([int(item[1])]) + int_slot(item[3]) + bytes(area) + bytes(1) + int_slot(item[5]))
    want.sort()
    if want != keys:
        missing = [w.hex() for w in want if w not in keys][:3]
        extra = [k.hex() for k in keys if k not in want][:3]
        fail("index keys differ: %d on disk, %d expected; missing %s; extra %s" % (len(keys), len(want), missing, extra))

    unowned = [b for b in range(1, next_free) if b not in owner]
    if unowned:
        fail("blocks %s belong to nothing" % unowned[:10])
    print("ok: %d blocks, %d index entries" % (next_free, len(keys)))


main()
