#!/usr/bin/env python3
"""Random list replies through two builds of skelmar: every list command (messages, apps, devices,
webhooks, apikeys) of each build is run against the same generated replies, and their standard
output, standard error and exit status must be the same.

    bench/list_compare.py OLD_SKELMAR NEW_SKELMAR [REPLIES] [SEED]

Reply i of a seed is the same whatever the number of replies or jobs, so a difference can be shown
again alone: FIRST=i REPLIES=1 runs just that reply. Settings from the environment:
    JOBS   processes running replies side by side (default: the number of cores)
    FIRST  the first reply's number (default 0)
    KEEP   a folder where each differing reply and both outputs are written

The replies hold every member that the five commands show, with random shapes in every column:
texts with escapes, control characters (tab, newline, vertical tab, form feed in cells), raw bytes
that are not UTF-8, wide characters, the lengths around the shortening and comparison limits, now
and then a cell over 64 KiB or over 1 MiB; numbers of every form; nested lists and objects with
keys out of order, repeated and escaped differently; repeated and missing members; null entries;
long lists of a few entries repeated (whole rows and single cells the same as the ones above),
now and then thousands of rows of long cells; rows as a service writes them (plain texts,
integers and literals without white space), now and then with one flaw;
empty lists, null, replies that are not a list, break off or turn invalid at the very end. The
reply arrives with a length, in chunks of random size (so that the reader gets it in pieces cut
anywhere), gzipped, cut off in transfer, or with an error status.

A difference in which the new build only pads less (the same text with runs of two and more
blanks shorter, never longer) is counted apart: the new table bounds its padding by the bytes of
its text, which the old one did not. Any other difference fails the run.
"""
import gzip
import multiprocessing
import os
import random
import re
import socket
import subprocess
import sys
import tempfile
import threading

COMMANDS = [["messages", "list", "--limit", "5"], ["apps", "list"], ["devices", "list"],
            ["webhooks", "list"], ["apikeys", "list"]]
SHOWN = ["tid", "title", "application", "is_read", "created_at", "name", "color", "is_active",
         "serial_number", "url", "token"]
IGNORED = ["message", "device", "extra", "ti", "tid ", "TID", "is_active2"]
# DETAIL=1: the detail views instead, each reply one object.
DETAIL = os.environ.get("DETAIL", "") == "1"
if DETAIL:
    COMMANDS = [["messages", "get", "m1"], ["apps", "get", "a1"], ["devices", "get", "d1"],
                ["webhooks", "get", "w1"], ["profile"]]
    SHOWN = SHOWN + ["message", "device", "attachment", "username", "email", "email_verified",
                     "subscription_status"]
    IGNORED = ["extra", "ti", "tid ", "TID", "file_name", "link", "attachment2"]
STATUS = ["is_read", "is_active"]


class Reply:
    """Generates one reply from its own random stream."""

    def __init__(self, seed, index):
        self.rng = random.Random("%s/%d" % (seed, index))
        # Drawn apart, so that adding this kind left the other replies of a seed as they were.
        self.blocks = random.Random("%s/%d/blocks" % (seed, index)).random() < 0.01
        self.flat = random.Random("%s/%d/flat" % (seed, index)).random() < 0.3
        self.long = False  # a cell over 256 bytes
        self.huge = False  # a cell over 64 KiB

    # --- texts -------------------------------------------------------------------------------
    PIECES = ["a", "Hello", "deploy finished", " ", "  ", "é", "€", "😀", "中文", "Ａ", "e\u0301",
              "👨\u200d👩\u200d👧", "\u2500", "\u2713", "\u2717", "\ufffd", "\u00a0", "\u2028",
              "\u0085", "\u200b", "\t", "\n", "\u000b", "\f", "\r", "\r\n", "\u0000", "\u0001",
              "\u001b[31m", "\u007f", "\\", "\"", "/", "<nil>", "map[", "]", "[", ":", "...",
              "\U0010ffff", "\uffff", "tid", "x"]
    RAW_BYTES = [b"\xff", b"\xfe", b"\xc3", b"\x80", b"\xbf", b"\xc0\x80", b"\xc1\xbf",
                 b"\xed\xa0\x80", b"\xed\xbf\xbf", b"\xf4\x90\x80\x80", b"\xf8\x88\x80\x80\x80",
                 b"\xe2\x9c", b"\xf0\x9f\x98", b"\xe2\x28\xa1", b"\xc3\xc3\xa9"]
    BAD_ESCAPES = ["\\ud800", "\\udc00", "\\uD83D", "\\ud800\\u0041", "\\ud800\\ud800\\udc00",
                   "\\udbff\\udfff", "\\uDBFF", "\\ud800x"]

    def text_length(self):
        """A length around one of the limits that matter to a cell, or a small one."""
        r = self.rng.random()
        if r < 0.08:
            return self.rng.choice([17, 19, 20, 21, 27, 29, 30, 31, 255, 256, 257, 258])
        if r < 0.10:
            self.long = True
            return self.rng.randint(257, 3000)
        return -1

    def text(self):
        """A string value as a list of pieces: str pieces (written raw or escaped) and bytes
        pieces (written as they are: raw bytes that are not UTF-8, or escapes of lone surrogates)."""
        n = self.text_length()
        if n >= 0:
            # A text of n bytes, now and then with a character of several bytes across the limit.
            fill = self.rng.choice(["x", "é", "€", "😀", "a\t", "ab"])
            s = (fill * n).encode()[:n].decode("utf-8", "ignore")
            return [s + "x" * (n - len(s.encode()))]
        out = []
        for _ in range(self.rng.randint(0, 8)):
            r = self.rng.random()
            if r < 0.04:
                out.append(self.rng.choice(self.RAW_BYTES))
            elif r < 0.07:
                out.append(self.rng.choice(self.BAD_ESCAPES).encode())
            elif r < 0.12:
                out.append(chr(self.rng.randint(0, 0x1f)))
            elif r < 0.16:
                out.append("x" * self.rng.randint(0, 60))
            else:
                out.append(self.rng.choice(self.PIECES))
        return out

    def write_string(self, pieces):
        out = bytearray(b'"')
        mode = self.rng.random()  # how often a character is written as an escape
        for p in pieces:
            if isinstance(p, bytes):
                out += p
                continue
            for ch in p:
                c = ord(ch)
                if ch == '"' or ch == "\\":
                    out += ("\\" + ch).encode()
                elif c < 0x20 or self.rng.random() < mode * 0.5:
                    short = {"\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t",
                             "/": "\\/"}.get(ch)
                    if short and self.rng.random() < 0.5:
                        out += short.encode()
                    elif c > 0xffff:
                        c -= 0x10000
                        out += self.hex_escape(0xd800 + (c >> 10)) + self.hex_escape(0xdc00 + (c & 0x3ff))
                    else:
                        out += self.hex_escape(c)
                else:
                    out += ch.encode()
        out += b'"'
        return bytes(out)

    def hex_escape(self, c):
        return (self.rng.choice(["\\u%04x", "\\u%04X"]) % c).encode()

    def string(self):
        return self.write_string(self.text())

    # --- numbers -----------------------------------------------------------------------------
    NUMBERS = ["0", "-0", "0.0", "-0.0", "1", "-3", "42", "3.14", "100000", "999999", "1000000",
               "1234567.5", "1700000000", "0.0001", "0.00001", "2.5e-7", "2.5E-7", "1e21", "1E+21",
               "1e100", "1e+2", "1.0e2", "0e5", "-0e-5", "9007199254740993", "9007199254740992",
               "123456789012345678901234567890", "0.1", "0.30000000000000004", "1e-300", "5e-324",
               "4.9e-324", "2e-324", "1e-400", "1.7976931348623157e308", "1e308",
               "0.1000000000000000055511151231257827021181583404541015625", "123456.7", "1e6",
               "999999.9999999999", "-1e-5", "1.5e-5", "100000.5", "12345678"]
    BAD_NUMBERS = ["1e309", "-1e400", "01", "1.", ".5", "+1", "-", "1e", "1e+", "NaN",
                   "Infinity", "-Infinity", "0x10", "1_000", "--1", "1.2.3"]

    def number(self):
        r = self.rng.random()
        if r < 0.5:
            return self.rng.choice(self.NUMBERS).encode()
        if r < 0.7:
            return str(self.rng.randint(-10**12, 10**12)).encode()
        if r < 0.85:
            return repr(self.rng.uniform(-1e6, 1e6)).encode()
        return repr(self.rng.uniform(-1, 1) * 10.0 ** self.rng.randint(-30, 30)).replace(
            "e+", self.rng.choice(["e+", "E", "e"])).encode()

    # --- values --------------------------------------------------------------------------------
    KEYS = ["a", "b", "B", "_", "é", "", "a b", "k", "~", "\u007f", "\ufffd", "a:b", "Z", "aa",
            "tid", "title", "is_read", "name", "0", "10", "9"]

    def space(self):
        return self.rng.choice([b"", b"", b"", b" ", b"\n ", b"\t", b"\r\n", b"  "])

    def value(self, depth=0):
        kinds = "ssssnnbz" + ("lo" if depth < 4 else "")
        k = self.rng.choice(kinds)
        if k == "s":
            return self.string()
        if k == "n":
            return self.number()
        if k == "b":
            return self.rng.choice([b"true", b"false"])
        if k == "z":
            return b"null"
        if k == "l":
            return self.write_list([self.value(depth + 1) for _ in range(self.rng.randint(0, 4))])
        return self.write_object([(self.write_string([self.rng.choice(self.KEYS)]), self.value(depth + 1))
                                  for _ in range(self.rng.randint(0, 5))])

    def write_list(self, items):
        return b"[" + b",".join(self.space() + x + self.space() for x in items) + self.space() + b"]"

    def write_object(self, members):
        return b"{" + b",".join(self.space() + k + self.space() + b":" + self.space() + v + self.space()
                                for k, v in members) + self.space() + b"}"

    def member_value(self, name):
        if name in STATUS and self.rng.random() < 0.7:
            return self.rng.choice([b"true", b"false"])
        if name == "attachment" and self.rng.random() < 0.6:
            inner = [(self.write_string([k]), self.value()) for k in ["file_name", "link", "size"]
                     if self.rng.random() < 0.8]
            if inner and self.rng.random() < 0.2:
                inner.append(self.rng.choice(inner))
            self.rng.shuffle(inner)
            return self.write_object(inner)
        return self.value()

    def entry(self):
        """An entry as (key, value) pairs (values as JSON text), or None for a null entry."""
        if self.rng.random() < 0.05:
            return None
        members = [(m, self.member_value(m)) for m in SHOWN + IGNORED
                   if self.rng.random() < (0.85 if m in SHOWN else 0.15)]
        if members and self.rng.random() < 0.2:
            m = self.rng.choice(members)[0]
            members.append((m, self.member_value(m)))  # a repeated member: the later one counts
        if self.rng.random() < 0.7:
            self.rng.shuffle(members)
        return members

    def write_entry(self, e):
        if e is None:
            return b"null"
        return self.write_object([(self.write_string([k]), v) for k, v in e])

    def changed(self, e):
        """The entry with one member changed, or the same entry."""
        if e is None or not e or self.rng.random() < 0.5:
            return e
        e = list(e)
        i = self.rng.randrange(len(e))
        e[i] = (e[i][0], self.member_value(e[i][0]))
        return e

    def huge_cell(self, entries):
        """One shown member of one entry becomes a text over 64 KiB (now and then over 1 MiB)."""
        entries = [e for e in entries if e]
        if not entries:
            return
        e = self.rng.choice(entries)
        name = self.rng.choice([m for m in SHOWN if m not in STATUS])
        n = self.rng.choice([65535, 65536, 65537, self.rng.randint(65537, 300000),
                             (1 << 20) - 1, 1 << 20, (1 << 20) + self.rng.randint(1, 100000)])
        fill = self.rng.choice(["x", "é", "中", "a b ", "x\ty"])
        e[:] = [(k, v) for k, v in e if k != name] + [(name, self.write_string([fill * (n // len(fill.encode()))]))]
        self.long = self.huge = True

    # --- the whole reply ---------------------------------------------------------------------
    def entries(self):
        r = self.rng.random()
        if r < 0.12:
            # Many rows from a few entries: runs of the same row, cells the same as above.
            pool = [self.entry() for _ in range(self.rng.randint(1, 4))]
            out = []
            for _ in range(self.rng.randint(100, 400)):
                if self.rng.random() < 0.3:
                    pool[self.rng.randrange(len(pool))] = self.changed(self.rng.choice(pool))
                out.append(self.rng.choice(pool) if self.rng.random() < 0.3 else (out[-1] if out else pool[0]))
            return out
        entries = [self.entry() for _ in range(self.rng.randint(0, 12))]
        if r < 0.16:
            self.huge_cell(entries[:self.rng.randint(1, 4)])
            entries = entries[:4]
        return entries

    def many_long_rows(self):
        """Thousands of rows of cells of 200 to 300 bytes, runs of them the same: the rows kept
        for printing fill several blocks of 1 MiB, with repeated rows and cells across their
        ends; the cells of up to 256 bytes are compared with the ones above, the longer ones not."""
        def long_entry():
            e = []
            for m in SHOWN + ["message"]:
                if m in STATUS:
                    e.append((m, self.rng.choice([b"true", b"false", b"1"])))
                else:
                    n = self.rng.choice([200, 255, 256, 256, 257, self.rng.randint(200, 300)])
                    fill = self.rng.choice(["x", "é", "€", "😀", "ab\tc"])
                    t = (fill * n).encode()[:n].decode("utf-8", "ignore")
                    e.append((m, self.write_string([t + "y" * (n - len(t.encode()))])))
            return e
        pool = [long_entry() for _ in range(self.rng.randint(2, 4))] + [None]
        rows = [pool[0]]
        for _ in range(self.rng.randint(2000, 5000)):
            r = self.rng.random()
            rows.append(rows[-1] if r < 0.5 else self.rng.choice(pool) if r < 0.8 else self.changed(rows[-1]))
        self.long = True
        return self.write_list([self.write_entry(e) for e in rows])

    def flat_rows(self):
        """Rows as a service writes them: members holding plain ASCII texts (some long enough to
        cross blocks of 64 bytes), integers, true, false and null, without white space; now and
        then one flaw in an entry (white space, an escape, a character beyond ASCII, a control
        character, a number that is not an integer, a nested value, a bad literal, one too
        large), the lists long enough to be read in several pieces."""
        def plain_text():
            n = self.rng.choice([0, 1, 5, 12, 20, 30, 31, 60, 63, 64, 65, 127, 128, self.rng.randint(0, 300)])
            return "".join(self.rng.choice(" abcxyz-_:,{}[]/<>.0123456789~!") for _ in range(n)).encode()
        def flat_value(name):
            r = self.rng.random()
            if name in STATUS and r < 0.8:
                return self.rng.choice([b"true", b"false"])
            if r < 0.75:
                return b'"' + plain_text() + b'"'
            if r < 0.85:
                return self.rng.choice([b"0", b"-0", b"7", b"-12", b"1700000000", b"123456789012345678901234567890",
                                        str(self.rng.randint(-10**15, 10**15)).encode()])
            return self.rng.choice([b"true", b"false", b"null"])
        FLAWS = [b" ", b"\n", b"\t", b'"\\n"', b'"\\u0041"', b'"\xc3\xa9"', b'"a\x01"', b"1.5", b"1e3",
                 b"[]", b"{}", b'{"a":1}', b"tru", b"nul", b"01", b"-", b"1" * 400, b'"\xff"', b"\x7f"]
        def flat_entry():
            if self.rng.random() < 0.03:
                return b"null"
            names = [m for m in SHOWN + IGNORED if self.rng.random() < (0.9 if m in SHOWN else 0.2)]
            if self.rng.random() < 0.5:
                self.rng.shuffle(names)
            if names and self.rng.random() < 0.05:
                names.append(self.rng.choice(names))
            members = [b'"' + m.encode() + b'":' + flat_value(m) for m in names]
            text = b"{" + b",".join(members) + b"}"
            if self.rng.random() < 0.05:
                # One flaw somewhere: in place of a value, or put between two bytes.
                flaw = self.rng.choice(FLAWS)
                if members and self.rng.random() < 0.5:
                    i = self.rng.randrange(len(members))
                    members[i] = members[i].split(b":", 1)[0] + b":" + flaw
                    text = b"{" + b",".join(members) + b"}"
                else:
                    at = self.rng.randrange(len(text) + 1)
                    text = text[:at] + flaw + text[at:]
            return text
        count = self.rng.choice([0, 1, 2, 5, 50, self.rng.randint(100, 3000)])
        return b"[" + b",".join(flat_entry() for _ in range(count)) + b"]"

    def body(self):
        if DETAIL:
            return self.detail_body()
        if self.blocks:
            return self.many_long_rows()
        if self.flat:
            return self.flat_rows()
        r = self.rng.random()
        if r < 0.02:
            return self.value()  # whatever the top level holds
        if r < 0.03:
            return self.rng.choice([b"", b" ", b"\n", b"null", b" null\n", b"[]", b" [ ] ", b"{}",
                                    b"[null]", b"[{}]", b"[[]]", b"[1]", b"true", b"\"[]\"",
                                    b"[] []", b"[", b"[{", b"[{\"tid\"", b"[{\"tid\":", b"[,]",
                                    b"[{},]", b"[{}", b"\xef\xbb\xbf[]"])
        if r < 0.04:
            depth = self.rng.choice([9999, 10000, 10001])  # around the nesting limit
            inner = b"[" * (depth - 2) + b"]" * (depth - 2)
            return b'[{"tid":' + inner + b"}]"
        body = self.write_list([self.write_entry(e) for e in self.entries()])
        r = self.rng.random()
        if r < 0.04:
            return body[:self.rng.randint(0, len(body))]  # breaks off
        if r < 0.07:
            # Invalid at the very end: after the list, or as the list's last element.
            tail = self.rng.choice([b" ", b"x", b"]", b"{}", b"\n", b"\x00", b"\xff", b",", b" []"])
            if self.rng.random() < 0.5 or len(body) < 3:
                return body + tail
            last = self.rng.choice([b"1", b"\"s\"", b"true", b"[]", b"{", b"nul", b"{\"tid\":}",
                                    b"{\"tid\":1,}", b"{\"tid\":" + self.rng.choice(self.BAD_NUMBERS).encode() + b"}"])
            return body[:-1] + (b"," if body[1:-1].strip() else b"") + last + b"]"
        if r < 0.09:
            # A fault inside: a raw control character in a string, a bad number or whitespace.
            fault = self.rng.choice([b'{"tid":"a\x01b"}', b'{"tid":"a\tb"}', b'{"tid":"\\x"}',
                                     b'{"tid":"\\u12"}', b'{"tid":' + self.rng.choice(self.BAD_NUMBERS).encode() + b'}',
                                     b'{"tid":1}\x0b', b'{\xc2\xa0"tid":1}', b"{'tid':1}",
                                     b'{"tid" 1}', b'{tid:1}', b'{"tid":tru}'])
            return b"[" + fault + b"," + body[1:] if len(body) > 2 else b"[" + fault + b"]"
        return body

    def detail_body(self):
        """One object (now and then null, another kind, or a faulty text)."""
        r = self.rng.random()
        if r < 0.03:
            return self.value()
        if r < 0.05:
            return self.rng.choice([b"", b"null", b" null\n", b"{}", b"[]", b"[{}]", b"{", b"{\"tid\"",
                                    b"{\"tid\":}", b"{} {}", b"{\"a\":1e400}", b"\xef\xbb\xbf{}"])
        e = self.entry() or []
        body = self.write_entry(e)
        r = self.rng.random()
        if r < 0.04:
            return body[:self.rng.randint(0, len(body))]
        if r < 0.07:
            return body + self.rng.choice([b" ", b"x", b"}", b"{}", b"\x00", b","])
        return body

    def transfer(self, body):
        """How the reply travels: (status, headers, pieces, closes early)."""
        r = self.rng.random()
        if r < 0.03:
            status = self.rng.choice([400, 401, 404, 500, 503])
            body = self.rng.choice([b'{"error":"' + self.string()[1:-1] + b'"}', b"{}", b"", body,
                                    b'{"error":null}', b'{"error":["a",1]}', b"oops"])
            return status, [b"Content-Length: %d" % len(body)], [body], False
        if r < 0.06:
            packed = gzip.compress(body)
            return 200, [b"Content-Encoding: gzip", b"Content-Length: %d" % len(packed)], [packed], False
        if r < 0.08:
            cut = self.rng.randint(0, len(body))
            return 200, [b"Content-Length: %d" % (len(body) + 1)], [body[:cut]], True
        if r < 0.30:
            pieces = []
            at = 0
            while at < len(body):
                n = self.rng.choice([1, 1, 2, 3, 7, 64, self.rng.randint(1, 4096), 1 << 16])
                pieces.append(b"%x\r\n%s\r\n" % (n if at + n <= len(body) else len(body) - at, body[at:at + n]))
                at += n
            if self.rng.random() < 0.05:
                return 200, [b"Transfer-Encoding: chunked"], pieces, True  # no last chunk
            return 200, [b"Transfer-Encoding: chunked"], pieces + [b"0\r\n\r\n"], False
        return 200, [b"Content-Length: %d" % len(body)], [body], False


class Server:
    """A loopback HTTP server answering every request with the reply set last."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.answer = (200, [], [b""], False)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            conn, _ = self.listener.accept()
            try:
                self.answer_one(conn)
            except OSError:
                pass
            finally:
                conn.close()

    def answer_one(self, conn):
        conn.settimeout(10)
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        request = b""
        while b"\r\n\r\n" not in request:
            got = conn.recv(65536)
            if not got:
                return
            request += got
        status, headers, pieces, _ = self.answer
        head = b"HTTP/1.1 %d X\r\nContent-Type: application/json\r\nConnection: close\r\n" % status
        conn.sendall(head + b"".join(h + b"\r\n" for h in headers) + b"\r\n")
        for piece in pieces:
            conn.sendall(piece)


def spaces_only(old, new):
    """Whether `new` is `old` with some runs of two and more blanks shortened (never below two)."""
    a = re.split(rb"( +)", old)
    b = re.split(rb"( +)", new)
    if len(a) != len(b):
        return False
    for i, (x, y) in enumerate(zip(a, b)):
        if i % 2 == 0:
            if x != y:
                return False
        elif x != y and not (2 <= len(y) < len(x)):
            return False
    return True


state = {}
TOTALS = ["runs", "failing", "padding", "padding_short_cells", "table", "empty", "parse error",
          "request error", "other"]


def outcome(out):
    """What the old build made of a reply."""
    if out.startswith(b"TID"):
        return "table"
    if out.startswith(b"No ") and out.endswith(b" found.\n"):
        return "empty"
    if out.startswith(b"Error parsing response: "):
        return "parse error"
    if out.startswith(b"Error: "):
        return "request error"
    return "other"


def setup(old, new, seed, keep):
    home = tempfile.mkdtemp(prefix="list-compare-")
    os.makedirs(os.path.join(home, ".skelmar"))
    server = Server()
    with open(os.path.join(home, ".skelmar", "config.json"), "w") as f:
        f.write('{\n  "api_key": "k",\n  "base_url": "http://127.0.0.1:%d"\n}' % server.port)
    state.update(old=old, new=new, seed=seed, keep=keep, server=server,
                 env=dict({k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy")},
                          HOME=home, LC_ALL="C.UTF-8"))


def run(index):
    """Runs reply `index` through every command of both builds; gives the counts and the
    differences that are not padding only."""
    reply = Reply(state["seed"], index)
    body = reply.body()
    state["server"].answer = reply.transfer(body)
    counts = dict.fromkeys(TOTALS, 0)
    found = []
    for command in COMMANDS:
        a = subprocess.run([state["old"]] + command, env=state["env"], capture_output=True, timeout=120)
        b = subprocess.run([state["new"]] + command, env=state["env"], capture_output=True, timeout=120)
        counts["runs"] += 1
        counts["failing"] += a.returncode != 0
        counts[outcome(a.stdout)] += 1
        if (a.returncode, a.stdout, a.stderr) == (b.returncode, b.stdout, b.stderr):
            continue
        if a.returncode == b.returncode and a.stderr == b.stderr and spaces_only(a.stdout, b.stdout):
            counts["padding"] += 1
            counts["padding_short_cells"] += not reply.long
            continue
        found.append((command, a, b))
        if state["keep"]:
            name = os.path.join(state["keep"], "reply-%s-%d" % (state["seed"], index))
            for suffix, data in [("body", body), ("old.out", a.stdout), ("new.out", b.stdout),
                                 ("old.err", a.stderr), ("new.err", b.stderr)]:
                with open("%s-%s.%s" % (name, command[0], suffix), "wb") as f:
                    f.write(data)
    shown = [(" ".join(c), a.returncode, b.returncode, a.stdout[:400], b.stdout[:400],
              a.stderr[:200], b.stderr[:200]) for c, a, b in found]
    return index, counts, shown, body[:400], state["server"].answer[0]


def main():
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    replies = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    seed = sys.argv[4] if len(sys.argv) > 4 else "1"
    first = int(os.environ.get("FIRST", "0"))
    jobs = int(os.environ.get("JOBS", str(os.cpu_count() or 1)))
    keep = os.environ.get("KEEP", "")
    if keep:
        os.makedirs(keep, exist_ok=True)
    totals = dict.fromkeys(TOTALS, 0)
    differences = done = 0
    with multiprocessing.Pool(jobs, setup, (old, new, seed, keep)) as pool:
        for index, counts, shown, body, status in pool.imap_unordered(run, range(first, first + replies), 4):
            done += 1
            for k in totals:
                totals[k] += counts[k]
            for command, sa, sb, oa, ob, ea, eb in shown:
                differences += 1
                if differences <= 10:
                    print("difference on reply %d (seed %s), %s (status %d):\n  reply %r\n"
                          "  old exit %d, stdout %r\n      stderr %r\n  new exit %d, stdout %r\n"
                          "      stderr %r" % (index, seed, command, status, body, sa, oa, ea, sb, ob, eb),
                          flush=True)
            if done % 250 == 0 or done == replies:
                print("%d replies, %d runs of each build (%d ending with status 1), %d differences, "
                      "%d where the new build only pads less (%d of them in replies without a cell "
                      "over 256 bytes)" % (done, totals["runs"], totals["failing"], differences,
                                           totals["padding"], totals["padding_short_cells"]), flush=True)
    print("the old build printed: %s" % ", ".join("%s %d" % (k, totals[k]) for k in TOTALS[4:]))
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
