#!/usr/bin/env python3
"""SIGKILL trials of verification workers (run by verify-workers.sh, which starts PostgreSQL).

Serves with --verify workers on the database, and per trial posts a batch of honest runs, starts
two workers, kills one with SIGKILL as soon as it holds a run, and starts another. Every run of
the batch must end verified, played to a verdict once: the killed worker's run taken up again
after its lease (two leases), every other run in one, and on the serving process's board. Stopped workers must leave the health count
at once; with more than 3 trials, health must then answer 503 once the killed ones are too old.
    worker-kill.py SERVER DATABASE_URL PSQL REPLAY REPORT_JSON TRIALS WORK_DIR
"""
import base64, json, os, re, signal, subprocess, sys, time, urllib.error, urllib.request, zlib

server, url, psql, replay_path, report_path, trials, work = sys.argv[1:8]
trials = int(trials)
report = json.load(open(report_path))
replay = base64.b64encode(zlib.compress(open(replay_path, "rb").read(), 9)).decode()
BATCH, LEASE = 6, 2


def sql(query):
    out = subprocess.run([psql, url, "-Atc", query], check=True, capture_output=True, text=True)
    return [line.split("|") for line in out.stdout.splitlines() if line]


def call(port, method, path, body=None, auth=None):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", method=method,
                                     data=body.encode() if body else None)
    if auth:
        request.add_header("Authorization", auth)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read() or b"{}")


def start(arguments, log):
    return subprocess.Popen([server] + arguments, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, log), "w"))


def wait_for(done, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if done():
            return
        time.sleep(0.01)
    raise SystemExit(f"worker-kill: {what} within {seconds} s")


serving = start(["--port", "0", "--database", url, "--verify", "workers", "--log",
                 os.path.join(work, "server.log"), "--sign-up-limit", "off", "--player-limit",
                 "off", "--address-limit", "off", "--pending-per-address", "1000"], "server.err")
port = None


def listening():
    global port
    found = re.search(r"listening on 127\.0\.0\.1:(\d+)",
                      open(os.path.join(work, "server.log")).read()
                      if os.path.exists(os.path.join(work, "server.log")) else "")
    port = int(found.group(1)) if found else None
    return port is not None


wait_for(listening, 30, "the server did not start")
worker_args = ["verify", "--database", url, "--threads", "1", "--lease-seconds", str(LEASE)]
failed = False
workers = []
for trial in range(trials):
    ids = []
    for _ in range(BATCH):
        status, player = call(port, "POST", "/v1/players")
        auth = f"Bearer {player['playerId']}:{player['secret']}"
        body = json.dumps({"score": report["score"], "wave": report["wave"],
                           "extraData": json.dumps({"name": "flo", "characterCode": "ib"}),
                           "replay": replay})
        status, answer = call(port, "POST", "/v1/leaderboards/floeguard_leaderboard/scores", body,
                              auth)
        if status != 202:
            raise SystemExit(f"worker-kill: a post got {status} {answer}")
        ids.append(answer["submission"])
    victim = start(worker_args, f"victim-{trial}.log")
    workers.append(start(worker_args, f"worker-{trial}.log"))
    held = []
    wait_for(lambda: held.extend(sql(
        f"SELECT id FROM submissions WHERE state = 0 AND leased_by LIKE '%:{victim.pid}:%'"))
        or held, 60, "the worker took no run")
    victim.send_signal(signal.SIGKILL)
    victim.wait()
    killed = {int(row[0]) for row in sql(
        f"SELECT id FROM submissions WHERE state = 0 AND leased_by LIKE '%:{victim.pid}:%'")}
    workers.append(start(worker_args, f"worker-{trial}b.log"))
    wait_for(lambda: sql(f"SELECT COUNT(*) FROM submissions WHERE state = 0 AND id IN "
                         f"({','.join(map(str, ids))})")[0][0] == "0", 120,
             "the batch was not decided")
    rows = sql(f"SELECT id, state, attempts FROM submissions WHERE id IN "
               f"({','.join(map(str, ids))}) ORDER BY id")
    logs = "".join(open(os.path.join(work, name)).read() for name in os.listdir(work)
                   if name.startswith(("worker-", "victim-")))
    for id, state, attempts in rows:
        verdicts = len(re.findall(rf"submission {id} (verified|rejected)", logs))
        want = 2 if int(id) in killed else 1
        if state != "1" or int(attempts) != want or verdicts != 1:
            print(f"worker-kill: trial {trial}: submission {id} state {state}, {attempts} leases "
                  f"(want {want}), {verdicts} verdicts", file=sys.stderr)
            failed = True
    # The serving process's ranks follow what the workers wrote, within its --cache-ms.
    def board_has_all():  # every run so far is one player's entry: the last at rank N, no more
        entries = BATCH * (trial + 1)
        status, page = call(port, "GET", "/v1/leaderboards/floeguard_leaderboard/entries"
                            f"?first={entries - 1}&last={entries}")
        rows = page.get("data", {}).get("leaderboard", [])
        return [row.get("verification") for row in rows] == ["verified"]
    try:
        wait_for(board_has_all, 10, "the board did not show every verified run")
    except SystemExit as error:
        print(error, file=sys.stderr)
        failed = True
    print(f"trial {trial}: {len(ids)} runs verified; killed mid-run: {sorted(killed) or 'none'}")
    # The next trial's batch waits for its own workers.
    for worker in workers:
        worker.terminate()
        if worker.wait() != 0:
            print("worker-kill: a worker did not stop cleanly on SIGTERM", file=sys.stderr)
            failed = True
    workers = []
# A stopped worker takes its line away at once; a killed one's stays until it is too old.
status, health = call(port, "GET", "/v1/health")
if health["verification"]["workers"] > trials:
    print(f"worker-kill: stopped workers still count as alive: {health}", file=sys.stderr)
    failed = True
if trials > 3:
    wait_for(lambda: call(port, "GET", "/v1/health")[0] == 503, 40,
             "health did not answer 503 once every worker was gone")
    status, health = call(port, "GET", "/v1/health")
    if "no verification worker" not in " ".join(health.get("problems", [])):
        print(f"worker-kill: with no worker left health said {health}", file=sys.stderr)
        failed = True
serving.terminate()
serving.wait()
sys.exit(1 if failed else 0)
