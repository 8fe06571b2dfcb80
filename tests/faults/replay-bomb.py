#!/usr/bin/env python3
"""Posts replay bombs to a running floeguard-server and prints its peak resident memory.

A bomb is a real replay's header followed by millions of one-byte idle frames: a few kilobytes
of zlib that inflate to megabytes, each byte a frame for the verifier to hold and play.
    replay-bomb.py PORT SERVER_PID GAME_REPLAY [POSTS] [FRAMES]
GAME_REPLAY is any replay the game recorded (its header makes the bomb pass the version check).
"""
import base64, json, struct, sys, time, urllib.request, zlib


def varint(n):
    out = bytearray()
    while n >= 0x80:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    out.append(n)
    return bytes(out)


def header_end(data):
    pos = 6

    def read_varint():
        nonlocal pos
        value, shift = 0, 0
        while True:
            byte = data[pos]
            pos += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                return value

    def skip_text():
        nonlocal pos
        length = read_varint()
        pos += length

    skip_text()  # game version
    read_varint()  # seed
    for _ in range(2 * read_varint()):
        skip_text()
    for _ in range(read_varint()):
        skip_text()
        kind = data[pos]
        pos += 1
        if kind == 0:
            read_varint()
        elif kind == 1:
            pos += 4
        else:
            skip_text()
    return pos


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def call(port, method, path, body=None, auth=None):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", method=method,
                                     data=body.encode() if body else None)
    if auth:
        request.add_header("Authorization", auth)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read())


def main():
    port, pid, replay_path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    posts = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    frames = int(sys.argv[5]) if len(sys.argv) > 5 else 16_700_000
    data = open(replay_path, "rb").read()
    body = data[: header_end(data)] + varint(frames) + bytes(frames)
    bomb = zlib.compress(body + struct.pack("<I", zlib.crc32(body)), 9)
    before = peak_kib(pid)
    started = time.time()
    for _ in range(posts):
        status, player = call(port, "POST", "/v1/players")
        auth = f"Bearer {player['playerId']}:{player['secret']}"
        post = {"score": 0, "extraData": json.dumps({"name": "bmb", "characterCode": "ib"}),
                "wave": 1, "replay": base64.b64encode(bomb).decode()}
        status, answer = call(port, "POST", "/v1/leaderboards/floeguard_leaderboard/scores",
                              json.dumps(post), auth)
        if status != 202:
            print(f"replay-bomb: the post got {status} {answer}", file=sys.stderr)
            return 1
    while True:
        status, health = call(port, "GET", "/v1/health")
        verification = health.get("verification", {})
        if verification.get("rejected", 0) + verification.get("verified", 0) >= posts:
            break
        if time.time() - started > 120:
            print("replay-bomb: no verdicts within 120 s", file=sys.stderr)
            return 1
        time.sleep(0.1)
    print(f"{posts} posts of {len(bomb)} bytes inflating to {len(body)} ({frames} frames):"
          f" server peak memory {before / 1024:.0f} MB before, {peak_kib(pid) / 1024:.0f} MB after,"
          f" verdicts in {time.time() - started:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
