#!/usr/bin/env python3
# Writes the reply of a big account's `messages list` on standard output: COUNT messages (argument)
# as compact JSON, titles of 50 to 60 bytes, the same for every run (a fixed seed). The list
# benchmarks share it, so that their figures speak of the same reply.
import json, random, sys
random.seed(7)
words = ["deploy", "build", "alert", "backup", "disk", "usage", "finished", "failed", "server",
         "nightly", "release", "ready", "warning", "queue", "latency", "report", "payment"]
out = []
for i in range(int(sys.argv[1])):
    title = ""
    target = random.randint(50, 60)
    while len(title) < target:
        title += random.choice(words) + " "
    out.append({
        "tid": "msg_%08d" % i,
        "title": title[:target],
        "message": "Job %d finished in %d s on host-%d; %d tests passed, %d skipped, artifacts "
                   "uploaded to the release bucket and the changelog was published" %
                   (i, random.randint(1, 900), i % 40, random.randint(100, 9999), i % 17),
        "application": "app_%03d" % (i % 12),
        "device": "dev_%04d" % (i % 300),
        "is_read": i % 3 == 0,
        "created_at": "2026-%02d-%02dT%02d:%02d:%02dZ" % (1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60),
    })
json.dump(out, sys.stdout, separators=(",", ":"))
