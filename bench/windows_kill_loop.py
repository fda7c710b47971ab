#!/usr/bin/env python3
"""kolvane-pack.exe under Wine killed outright at random moments of packs of a
few big files, then a user's note of random length (often whole pages) appended
to the output, then `--list` of the folder. Each iteration is exact when the
output is old (the pack put back or never touched), old + the pack, or left as
it is with the message that names the byte it may hold a cut-off pack from; and
every note is kept. Not a test: it runs for minutes (bench/README.md).

    bench/windows_kill_loop.py build-windows/kolvane-pack.exe [iterations] [MiB per file]

Wine must be set up as scripts/test-windows leaves it (WINEPREFIX in the build
folder). Each kill is a SIGKILL to the Unix process of the one `wine` started
for that pack, by its PID.
"""
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

MESSAGE_PUT_BACK = "前回中断されたパックを元に戻しました"
MESSAGE_MAY_BE_PART = "バイト目以降は中断されたパックの一部かもしれません"


def text_block(rng, size):
    ends = ["\r\n", "\n", "\r"]
    parts, total = [], 0
    while total < size:
        line = "".join(chr(0x61 + rng.randrange(26)) for _ in range(rng.randrange(80))) + rng.choice(ends)
        parts.append(line)
        total += len(line)
    return "".join(parts).encode()


def write_big(path, rng, size):
    block = text_block(rng, 1 << 20)
    with open(path, "wb") as out:
        written, n = 0, 0
        while written < size:
            piece = b"block %d\n" % n + block
            out.write(piece)
            written += len(piece)
            n += 1


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for piece in iter(lambda: f.read(1 << 22), b""):
            h.update(piece)
    return h.hexdigest()


def digest_of(data):
    return hashlib.sha256(data).hexdigest()


class Wine:
    def __init__(self, exe):
        self.exe = exe
        self.env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d",
                        LANG="ja_JP.UTF-8")
        self.env.pop("LC_ALL", None)
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def start(self, args, log):
        # Output to a file, never a pipe: a service Wine starts keeps an inherited pipe open.
        with open(log, "wb") as out:
            return subprocess.Popen(["wine", self.exe] + args, env=self.env, stdout=out, stderr=out)

    def run(self, args, log):
        process = self.start(args, log)
        process.wait()
        with open(log, "rb") as f:
            # The console's code page under ja_JP: 932.
            return process.returncode, f.read().decode("cp932", "replace")

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def main():
    exe = os.path.abspath(sys.argv[1])
    iterations = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    mib = int(sys.argv[3]) if len(sys.argv) > 3 else 64
    build = os.path.dirname(exe)
    os.environ.setdefault("WINEPREFIX", os.path.join(build, "wineprefix"))
    rng = random.Random(int(os.environ.get("SEED", "23")))
    work = tempfile.mkdtemp(prefix="kolvane-winkill-")
    folder = os.path.join(work, "notes")
    os.mkdir(folder)
    log = os.path.join(work, "log.txt")
    output = os.path.join(folder, "alldata.txt")
    journal = os.path.join(folder, "alldata-journal-txt")
    wine = Wine(exe)
    try:
        for i in range(3):
            write_big(os.path.join(folder, "big%d.txt" % i), rng, mib << 20)
        old = text_block(rng, 5000)

        # The whole pack, with no output before it and with the old one (which
        # is then an input too, so the pack's bytes differ).
        whole = {}
        for existed in (False, True):
            if existed:
                with open(output, "wb") as f:
                    f.write(old)
            started = time.monotonic()
            code, said = wine.run([windows_path(folder)], log)
            duration = time.monotonic() - started
            assert code == 0, said
            whole[existed] = digest(output)
            print("one pack of 3 x %d MiB (output there before: %s): %.2f s, output %d bytes" %
                  (mib, existed, duration, os.path.getsize(output)), flush=True)
            os.remove(output)

        # mid: the journal held a record at the kill; cut: the output was neither
        # old nor a whole pack then; put back: the message said so.
        counts = {"exact": 0, "inexact": 0, "mid": 0, "cut": 0, "put back": 0, "told": 0, "noted": 0,
                  "empty made": 0}
        for n in range(iterations):
            for name in (output, journal):
                if os.path.exists(name):
                    os.remove(name)
            existed = rng.random() < 0.5
            if existed:
                with open(output, "wb") as f:
                    f.write(old)
            process = wine.start([windows_path(folder)], log)
            time.sleep(rng.uniform(0, duration * 1.1))
            process.kill()  # SIGKILL to the pid this loop started
            process.wait()
            # The wineserver notices the process gone; give it a moment to drop the lock.
            time.sleep(0.05)
            mid = os.path.exists(journal) and os.path.getsize(journal) > 0
            counts["mid"] += mid
            present = os.path.exists(output)
            at_kill = digest(output) if present else None
            size_at_kill = os.path.getsize(output) if present else -1
            if present and not existed and size_at_kill == 0:
                counts["empty made"] += 1
            old_digest = digest_of(old) if existed else None
            counts["cut"] += present and at_kill not in (old_digest, whole[existed])
            note = b""
            if present and rng.random() < 0.5:
                size = 4096 * rng.randrange(1, 4) if rng.random() < 0.5 else rng.randrange(1, 9000)
                note = bytes(0x6e for _ in range(size))
                with open(output, "ab") as f:
                    f.write(note)
                counts["noted"] += 1
            code, said = wine.run(["--list", windows_path(folder)], log)
            after = digest(output) if os.path.exists(output) else None
            counts["put back"] += MESSAGE_PUT_BACK in said
            counts["told"] += MESSAGE_MAY_BE_PART in said
            exact = False
            if not note:
                if after in (old_digest, whole[existed]):
                    exact = True  # put back, untouched, or the pack completed
                elif after == at_kill and MESSAGE_MAY_BE_PART in said:
                    exact = True  # left as it is, and told
            else:
                with open(output, "rb") as f:
                    f.seek(size_at_kill)
                    kept = f.read() == note
                told = MESSAGE_MAY_BE_PART in said
                if kept and os.path.getsize(output) == size_at_kill + len(note):
                    # The note stays; bytes before it are as the kill left them, and
                    # anything but old or a whole pack is told.
                    exact = at_kill in (old_digest, whole[existed]) or told
            if exact:
                counts["exact"] += 1
            else:
                counts["inexact"] += 1
                print("inexact at %d: existed=%s size_at_kill=%d note=%d exit=%d said=%r" %
                      (n, existed, size_at_kill, len(note), code, said[:300]), flush=True)
            if (n + 1) % 10 == 0:
                print("%d iterations: %s" % (n + 1, counts), flush=True)
        print("done: %d iterations: %s" % (iterations, counts))
        return 0 if counts["inexact"] == 0 else 1
    finally:
        wine.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
