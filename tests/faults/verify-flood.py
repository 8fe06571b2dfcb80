#!/usr/bin/env python3
"""Floods a running floeguard-server's verifiers while honest players post, and measures how
long an honest post waits for its verdict.

The attackers post as fast as the rate limits let them: ADDRESSES client addresses (named by
X-Forwarded-For, so the server must trust 127.0.0.1 as a proxy) of 10 players each, every
player at its limit of 30 posts a minute, which is each address's limit of 300. Every attack
post carries a real long run with a false score, so a verifier plays it through before it
rejects it. Meanwhile a new honest player posts a real run every 2 seconds from an address of
its own and watches its board entry until the run is verified.
    verify-flood.py PORT ATTACK_REPLAY ATTACK_SCORE ATTACK_WAVE HONEST_REPLAY HONEST_SCORE
                    HONEST_WAVE SECONDS [ADDRESSES] [MAX_P99_SECONDS]
Replays are the game's own --record files. Prints the honest verdicts' median, 99th
percentile and slowest; exits 1 when the 99th percentile is over MAX_P99_SECONDS.
"""
import base64, json, math, sys, threading, time, urllib.error, urllib.request, zlib

BOARD = "/v1/leaderboards/floeguard_leaderboard"


def call(port, method, path, body=None, auth=None, address=None):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", method=method,
                                     data=body.encode() if body else None)
    if auth:
        request.add_header("Authorization", auth)
    if address:
        request.add_header("X-Forwarded-For", address)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as error:
        return error.code, {}
    except OSError:
        return 0, {}


def sign_up(port, address):
    status, player = call(port, "POST", "/v1/players", address=address)
    if status != 201:
        raise RuntimeError(f"sign-up got {status}")
    return f"Bearer {player['playerId']}:{player['secret']}"


def post_body(replay, score, wave):
    return json.dumps({"score": score, "wave": wave,
                       "extraData": json.dumps({"name": "flo", "characterCode": "ib"}),
                       "replay": replay})


def main():
    port = int(sys.argv[1])
    attack = base64.b64encode(zlib.compress(open(sys.argv[2], "rb").read(), 9)).decode()
    attack_score, attack_wave = int(sys.argv[3]), int(sys.argv[4])
    honest = base64.b64encode(zlib.compress(open(sys.argv[5], "rb").read(), 9)).decode()
    honest_score, honest_wave = int(sys.argv[6]), int(sys.argv[7])
    seconds = float(sys.argv[8])
    addresses = int(sys.argv[9]) if len(sys.argv) > 9 else 2
    max_p99 = float(sys.argv[10]) if len(sys.argv) > 10 else None
    end = time.time() + seconds
    counts = {"accepted": 0, "refused": 0, "other": 0}
    lock = threading.Lock()
    waits, lost = [], []

    def attacker(address):
        auth = sign_up(port, address)
        # A false score: the verifier plays the whole run before it can say no.
        body = post_body(attack, attack_score + 1, attack_wave)
        while time.time() < end:
            started = time.time()
            status, _ = call(port, "POST", f"{BOARD}/scores", body, auth, address)
            with lock:
                key = "accepted" if status == 202 else "refused" if status == 429 else "other"
                counts[key] += 1
            time.sleep(max(0.0, 2.0 - (time.time() - started)))

    def honest_post(number):
        address = f"10.9.{number // 250}.{number % 250 + 1}"
        auth = sign_up(port, address)
        posted = time.time()
        status, answer = call(port, "POST", f"{BOARD}/scores",
                              post_body(honest, honest_score, honest_wave), auth, address)
        if status != 202:
            with lock:
                lost.append(f"post {number} got {status}")
            return
        while time.time() < posted + 120:
            status, page = call(port, "GET", f"{BOARD}/entries?first=0&last=0", auth=auth)
            entry = page.get("data", {}).get("playerEntry") if status == 200 else None
            if entry and entry.get("verification") == "verified":
                with lock:
                    waits.append(time.time() - posted)
                return
            time.sleep(0.05)
        with lock:
            lost.append(f"post {number} had no verdict within 120 s")

    threads = [threading.Thread(target=attacker, args=(f"10.{a + 1}.0.1",))
               for a in range(addresses) for _ in range(10)]
    for thread in threads:
        thread.start()
    honest_threads, number = [], 0
    time.sleep(1)
    while time.time() < end:
        thread = threading.Thread(target=honest_post, args=(number,))
        thread.start()
        honest_threads.append(thread)
        number += 1
        time.sleep(2)
    for thread in threads + honest_threads:
        thread.join()
    waits.sort()
    if not waits:
        print(f"verify-flood: no honest verdicts ({'; '.join(lost)})", file=sys.stderr)
        return 1
    p50 = waits[len(waits) // 2]
    p99 = waits[math.ceil(0.99 * len(waits)) - 1]
    print(f"flood of {addresses} addresses x 10 players at the rate limits for {seconds:.0f} s:"
          f" attack posts {counts['accepted']} accepted, {counts['refused']} refused (429),"
          f" {counts['other']} other; {len(waits)} honest verdicts: median {p50:.2f} s,"
          f" p99 {p99:.2f} s, slowest {waits[-1]:.2f} s")
    for problem in lost:
        print(f"verify-flood: {problem}", file=sys.stderr)
    if lost or (max_p99 is not None and p99 > max_p99):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
