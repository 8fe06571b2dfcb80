#!/usr/bin/env python3
"""Verification figures on this machine, over loopback only.

Records a few seeded bot runs with the game, starts floeguard-server on a scratch SQLite
database and measures: replays verified per second by one worker (a burst of posts, timed from
the first post to the last verdict), the mean time from post to verdict at a fixed rate of
posts, and the database bytes per stored run.

usage: server/loadtest/verification.py BUILD_DIR [players] [seconds] [workers]
       players: the rate is one post per second per hundred players (default 1000)
       workers: verifying the fixed rate (default 2)
"""
import base64, json, os, subprocess, sys, tempfile, threading, time, urllib.request, zlib

build, players, seconds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 1000, \
    int(sys.argv[3]) if len(sys.argv) > 3 else 30
workers = int(sys.argv[4]) if len(sys.argv) > 4 else 2
game, server = os.path.join(build, "floeguard"), os.path.join(build, "server", "floeguard-server")
scratch = tempfile.mkdtemp(prefix="fg-verify-load-")
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=scratch)


def record(seed):
    path = os.path.join(scratch, f"{seed}.fgr")
    out = subprocess.run([game, "--headless", "--bot", "--perks", "random", "--until-game-over",
                          "--report", "--seed", str(seed), "--record", path],
                         env=env, check=True, capture_output=True, text=True).stdout
    report = json.loads(out.strip().splitlines()[-1])
    raw = open(path, "rb").read()
    return {"score": report["score"], "wave": report["wave"], "frames": report["frames"],
            "raw": len(raw), "replay": zlib.compress(raw, 9)}


def start(workers, queue):
    db = os.path.join(scratch, f"server-{workers}-{queue}.db")
    process = subprocess.Popen([server, "--port", "0", "--database", "sqlite:" + db,
                                "--verify-workers", str(workers), "--verify-queue", str(queue),
                                "--sign-up-limit", "off", "--player-limit", "off",
                                "--address-limit", "off", "--threads", "4"],
                               stderr=subprocess.PIPE, text=True)
    for line in process.stderr:
        if "listening on" in line:
            port = int(line.split(":")[-1].split()[0])
            threading.Thread(target=lambda: [None for _ in process.stderr], daemon=True).start()
            return process, f"http://127.0.0.1:{port}", db
    raise SystemExit("the server did not start")


def call(url, path, body=None, auth=None):
    request = urllib.request.Request(url + path, data=None if body is None else body.encode(),
                                     method="GET" if body is None else "POST")
    if auth:
        request.add_header("Authorization", auth)
    with urllib.request.urlopen(request) as answer:
        return json.loads(answer.read())


def post(url, run):
    who = call(url, "/v1/players", "{}")
    body = json.dumps({"score": run["score"], "wave": run["wave"],
                       "extraData": json.dumps({"name": "bot", "characterCode": "ib"}),
                       "replay": base64.b64encode(run["replay"]).decode()})
    call(url, "/v1/leaderboards/floeguard_leaderboard/scores", body,
         f"Bearer {who['playerId']}:{who['secret']}")


def health(url):
    return call(url, "/v1/health")["verification"]


runs = [record(seed) for seed in range(1, 6)]
frames = sum(r["frames"] for r in runs) / len(runs)
print(f"runs: {frames:.0f} frames on average, {sum(r['raw'] for r in runs) / len(runs):.0f} "
      f"bytes raw, {sum(len(r['replay']) for r in runs) / len(runs):.0f} bytes compressed")

# Throughput: one worker, a burst well inside the queue.
burst = 60
process, url, db = start(1, burst)
began = time.monotonic()
for i in range(burst):
    post(url, runs[i % len(runs)])
while health(url)["verified"] + health(url)["rejected"] < burst:
    time.sleep(0.01)
took = time.monotonic() - began
print(f"one worker: {burst / took:.1f} replays verified per second "
      f"({health(url)['rejected']} rejected)")
process.terminate()
process.wait()
size = os.path.getsize(db) + (os.path.getsize(db + "-wal") if os.path.exists(db + "-wal") else 0)
print(f"storage: {size / burst:.0f} database bytes per stored run (file {size} bytes, "
      f"{burst} runs)")

# Latency: a fixed rate of posts.
rate = players / 100
process, url, db = start(workers, 256)
began = time.monotonic()
sent = 0
while time.monotonic() - began < seconds:
    due = began + sent / rate
    if time.monotonic() < due:
        time.sleep(due - time.monotonic())
    threading.Thread(target=post, args=(url, runs[sent % len(runs)])).start()
    sent += 1
while health(url)["verified"] + health(url)["rejected"] < sent:
    time.sleep(0.05)
state = health(url)
print(f"{players} players, {rate:g} posts a second for {seconds} s on {workers} workers: "
      f"{state['meanSecondsToVerdict'] * 1000:.0f} ms mean from post to verdict, "
      f"{state['verified']} verified, {state['rejected']} rejected")
process.terminate()
process.wait()
