#!/usr/bin/env python3
"""The figures of server/loadtest/workers.sh, which starts PostgreSQL and records the runs.
    workers.py SERVER DATABASE_URL PSQL WORK_DIR BACKLOG RATE SECONDS RATE_WORKERS THREADS
Times come from the database: a run's verdict time is its decided_at less its posted_at, and a
backlog's rate is its runs over the time from the first verdict to the last."""
import base64, json, os, re, statistics, subprocess, sys, threading, time, urllib.request, zlib
from concurrent.futures import ThreadPoolExecutor

server, url, psql, work = sys.argv[1:5]
backlog, rate, seconds, rate_workers, threads = map(int, sys.argv[5:10])
runs = []
for seed in range(1, 6):
    report = json.load(open(os.path.join(work, f"{seed}.json")))
    raw = open(os.path.join(work, f"{seed}.fgr"), "rb").read()
    runs.append(json.dumps({"score": report["score"], "wave": report["wave"],
                            "extraData": json.dumps({"name": "flo", "characterCode": "ib"}),
                            "replay": base64.b64encode(zlib.compress(raw, 9)).decode()}))


def sql(query):
    out = subprocess.run([psql, url, "-Atc", query], check=True, capture_output=True, text=True)
    return [line.split("|") for line in out.stdout.splitlines() if line]


def call(port, path, body=None, auth=None):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", method="POST",
                                     data=body.encode() if body else None)
    if auth:
        request.add_header("Authorization", auth)
    with urllib.request.urlopen(request, timeout=60) as answer:
        return json.loads(answer.read())


def post(port, i):
    player = call(port, "/v1/players")
    answer = call(port, "/v1/leaderboards/floeguard_leaderboard/scores", runs[i % len(runs)],
                  f"Bearer {player['playerId']}:{player['secret']}")
    return answer["submission"]


def serve(verify):
    log = os.path.join(work, f"server-{time.monotonic_ns()}.log")
    process = subprocess.Popen([server, "--port", "0", "--database", url, "--log", log,
                                "--sign-up-limit", "off", "--player-limit", "off",
                                "--address-limit", "off", "--pending-per-address", "1000000"]
                               + verify, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(3000):
        found = re.search(r"listening on 127\.0\.0\.1:(\d+)",
                          open(log).read() if os.path.exists(log) else "")
        if found:
            return process, int(found.group(1))
        time.sleep(0.01)
    raise SystemExit("workers: the server did not start")


def workers(count, threads):
    return [subprocess.Popen([server, "verify", "--database", url, "--threads", str(threads)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(count)]


def stop(processes):
    for process in processes:
        process.terminate()
    for process in processes:
        process.wait()


def wait_decided(ids):
    listed = ",".join(map(str, ids))
    while sql(f"SELECT COUNT(*) FROM submissions WHERE state = 0 AND id IN ({listed})")[0][0] != "0":
        time.sleep(0.05)
    rows = sql(f"SELECT state, posted_at, decided_at FROM submissions WHERE id IN ({listed})")
    return [(int(s), int(p), int(d)) for s, p, d in rows]


def verified_rate(rows):
    decided = sorted(d for _, _, d in rows)
    return (len(decided) - 1) / ((decided[-1] - decided[0]) / 1000)


def post_backlog(port):
    with ThreadPoolExecutor(8) as pool:
        return list(pool.map(lambda i: post(port, i), range(backlog)))


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p / 100 * len(values)))]


print(f"a backlog of {backlog} runs of seeds 1-5:")
# Reference: one serving process verifying on its own threads.
for verifiers in (1, 4):
    serving, port = serve(["--verify-workers", str(verifiers)])
    rows = wait_decided(post_backlog(port))
    stop([serving])
    print(f"  one serving process, {verifiers} verifier thread(s): "
          f"{verified_rate(rows):.1f} runs verified a second")
serving, port = serve(["--verify", "workers"])
for count in (1, 2, 4):
    ids = post_backlog(port)
    pool = workers(count, 1)
    rows = wait_decided(ids)
    stop(pool)
    rejected = sum(1 for s, _, _ in rows if s != 1)
    print(f"  {count} worker process(es) of 1 thread: {verified_rate(rows):.1f} runs verified a "
          f"second ({rejected} rejected)")

pool = workers(rate_workers, threads)
time.sleep(1)
ids, began, sent, lock = [], time.monotonic(), 0, threading.Lock()


def post_at_rate(i):
    submission = post(port, i)
    with lock:
        ids.append(submission)


posters = []
while time.monotonic() - began < seconds:
    due = began + sent / rate
    if time.monotonic() < due:
        time.sleep(due - time.monotonic())
    posters.append(threading.Thread(target=post_at_rate, args=(sent,)))
    posters[-1].start()
    sent += 1
for poster in posters:
    poster.join()
rows = wait_decided(ids)
stop(pool)
stop([serving])
times = [(d - p) / 1000 for _, p, d in rows]
print(f"{rate} posts a second for {seconds} s on {rate_workers} workers of {threads} threads: "
      f"verdict p50 {percentile(times, 50):.2f} s, p99 {percentile(times, 99):.2f} s, slowest "
      f"{max(times):.2f} s ({len(rows)} runs)")
