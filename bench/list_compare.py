#!/usr/bin/env python3
"""Random list replies through two builds of skelmar: every list command of each build is run
against the same generated replies (random shapes in every column: strings with escapes, control
characters, invalid UTF-8 and wide characters, numbers of every form, nested lists and objects
with keys out of order and repeated, missing members, null entries; now and then a reply that is
not a list at all or breaks off), and their standard output and exit status must be the same.

    bench/list_compare.py OLD_SKELMAR NEW_SKELMAR [REPLIES] [SEED]
"""
import http.server
import json
import os
import random
import subprocess
import sys
import tempfile
import threading

old, new = sys.argv[1], sys.argv[2]
replies = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)

COMMANDS = [["messages", "list", "--limit", "5"], ["apps", "list"], ["devices", "list"],
            ["webhooks", "list"], ["apikeys", "list"]]
MEMBERS = ["tid", "title", "application", "is_read", "created_at", "name", "color", "is_active",
           "serial_number", "url", "token", "message", "extra"]


def text():
    pieces = ["a", "Hello", "é", "€", "😀", "\t", "\n", "\u000b", "\f", "\r", " ", "\u2500",
              "\u2713", "\\", "\"", "x" * rng.randint(0, 40), "\u0000", "\u007f", "\u00e9" * 20,
              "\u4e2d\u6587", "\ud800"[:0]]
    return "".join(rng.choice(pieces) for _ in range(rng.randint(0, 8)))


def number():
    return rng.choice([0, -0.0, 1, -3, 3.14, 100000, 999999, 1000000, 1234567.5, 1700000000,
                       0.0001, 0.00001, 2.5e-7, 1e21, 1e100, 9007199254740993, -1e-300,
                       rng.randint(-10**12, 10**12), rng.uniform(-1e6, 1e6)])


def value(depth=0):
    kinds = ["s", "n", "b", "z"] + (["l", "o"] if depth < 4 else [])
    k = rng.choice(kinds)
    if k == "s":
        return text()
    if k == "n":
        return number()
    if k == "b":
        return rng.random() < 0.5
    if k == "z":
        return None
    if k == "l":
        return [value(depth + 1) for _ in range(rng.randint(0, 4))]
    return Members([(rng.choice(["a", "b", "B", "_", "é", "", "a b", "k"]), value(depth + 1))
                    for _ in range(rng.randint(0, 5))])


class Members(list):
    """An object as written: members in this order, a key possibly repeated."""


def write(v):
    """JSON text with members in their given order, random white space, and now and then an
    escape or a raw invalid byte."""
    space = lambda: rng.choice(["", "", "", " ", "\n ", "\t"])
    if isinstance(v, Members):
        return "{" + ",".join(space() + write_string(k) + space() + ":" + space() + write(x) + space()
                              for k, x in v) + "}"
    if isinstance(v, list):
        return "[" + ",".join(space() + write(x) + space() for x in v) + "]"
    if isinstance(v, str):
        return write_string(v)
    if isinstance(v, float) and rng.random() < 0.3:
        return repr(v).replace("e+", "E")
    return json.dumps(v)


def write_string(s):
    out = json.dumps(s, ensure_ascii=rng.random() < 0.5)
    if rng.random() < 0.05:
        out = out[:-1] + "\udcff\udcc3" + '"'  # raw bytes that are not UTF-8
    return out


def entry():
    if rng.random() < 0.05:
        return None
    members = [(m, value()) for m in MEMBERS if rng.random() < 0.8]
    if rng.random() < 0.2 and members:
        members.append((rng.choice(members)[0], value()))  # a repeated member
    rng.shuffle(members)
    for i, (m, _) in enumerate(members):
        if m in ("is_read", "is_active") and rng.random() < 0.6:
            members[i] = (m, rng.random() < 0.5)
    return Members(members)


def reply():
    r = rng.random()
    if r < 0.03:
        return write(value())  # whatever the top level holds
    body = "[" + ",".join(write(entry()) for _ in range(rng.randint(0, 12))) + "]"
    if r < 0.06:
        return body[:rng.randint(0, len(body))]  # breaks off
    if r < 0.08:
        return body + rng.choice([" ", "x", "]", "{}", "\n"])
    if r < 0.09:
        return "null"
    return body


class Handler(http.server.BaseHTTPRequestHandler):
    body = b""

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", str(len(Handler.body)))
        self.end_headers()
        self.wfile.write(Handler.body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
home = tempfile.mkdtemp()
os.makedirs(os.path.join(home, ".skelmar"))
with open(os.path.join(home, ".skelmar", "config.json"), "w") as f:
    json.dump({"api_key": "k", "base_url": "http://127.0.0.1:%d" % server.server_address[1]}, f)
env = dict(os.environ, HOME=home)

runs = differences = failures = 0
for i in range(replies):
    Handler.body = reply().encode("utf-8", "surrogateescape")
    for command in COMMANDS:
        a = subprocess.run([old] + command, env=env, capture_output=True)
        b = subprocess.run([new] + command, env=env, capture_output=True)
        runs += 1
        failures += a.returncode != 0
        if (a.returncode, a.stdout, a.stderr) != (b.returncode, b.stdout, b.stderr):
            differences += 1
            if differences <= 5:
                print("difference on reply %d, %s:\n  reply %r\n  old %r\n  new %r" %
                      (i, " ".join(command), Handler.body[:300], a.stdout[:300], b.stdout[:300]))
    if (i + 1) % 100 == 0 or i + 1 == replies:
        print("%d replies, %d runs of each build (%d ending with status 1), %d differences" %
              (i + 1, runs, failures, differences), flush=True)
server.shutdown()
sys.exit(1 if differences else 0)
