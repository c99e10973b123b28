#!/usr/bin/env python3
# Key-to-sound benchmark: the built game under Xvfb, playing into a PulseAudio null sink of
# its own; presses A, S and D in the menu's practice lane through XTest, records the sink and
# prints key-down -> first sample of the note, and underruns, per audio buffer size. From the
# source folder, after a build:
#   source scripts/packages.sh && bash scripts/deps.sh "${BENCH_PACKAGES[@]}"
#   python3 bench/key_to_sound.py build/zumbelo [--presses 48] [--buffers default,256,1024]
# A benchmark, not a test: it prints figures and fails only when it cannot run at all.
import argparse
import array
import bisect
import ctypes
import ctypes.util
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RATE = 44100  # the game's mixer rate; sink and recording use it too, so nothing is resampled
SINK = "zumbelo_bench"
GAP_SAMPLES = 22  # 0.5 ms of exact digital silence; a sounding note never holds one
QUIET_SAMPLES = 8  # 0.2 ms at the floor: longer than a note's zero crossing


def record(raw_path, times_path, server):
    """Recorder process: parec's output into raw_path, and for every read the monotonic time
    and the number of samples read so far into times_path. A process of its own, so that the
    timestamps of the reads never wait for the presser."""
    parec = subprocess.Popen(
        ["parec", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
         "--latency-msec=1", "-d", SINK + ".monitor"],
        stdout=subprocess.PIPE, bufsize=0, env=dict(os.environ, PULSE_SERVER=server))
    signal.signal(signal.SIGTERM, lambda *_: parec.terminate())
    fd = parec.stdout.fileno()
    total = 0
    with open(raw_path, "wb") as raw, open(times_path, "w") as times:
        while True:
            try:
                chunk = os.read(fd, 1 << 16)
            except InterruptedError:
                continue
            now = time.monotonic()
            if not chunk:
                break
            raw.write(chunk)
            total += len(chunk) // 2
            times.write(f"{now:.7f} {total}\n")
    parec.wait()


class X:
    """The few Xlib and XTest calls the presser needs, through ctypes: a fake key event costs
    a few microseconds this way instead of the milliseconds of starting xdotool."""

    def __init__(self, display):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        x, t = self.xlib, self.xtst
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XStringToKeysym.restype = ctypes.c_ulong
        x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                        ctypes.c_ulong]
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_int, ctypes.c_ulong]
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")

    def find_window(self, title):
        todo = [self.xlib.XDefaultRootWindow(self.dpy)]
        while todo:
            w = todo.pop()
            name = ctypes.c_char_p()
            if self.xlib.XFetchName(self.dpy, w, ctypes.byref(name)) and name.value:
                found = name.value == title.encode()
                self.xlib.XFree(name)
                if found:
                    return w
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if self.xlib.XQueryTree(self.dpy, w, ctypes.byref(root), ctypes.byref(parent),
                                    ctypes.byref(children), ctypes.byref(count)):
                todo.extend(children[i] for i in range(count.value))
                if children:
                    self.xlib.XFree(children)
        return None

    def focus(self, window):
        # The pointer off the window, away from the menu's buttons (they play a sound when lit).
        self.xtst.XTestFakeMotionEvent(self.dpy, 0, 1270, 1015, 0)
        self.xlib.XSetInputFocus(self.dpy, window, 2, 0)  # RevertToParent, CurrentTime
        self.xlib.XSync(self.dpy, 0)

    def keycode(self, letter):
        return self.xlib.XKeysymToKeycode(self.dpy, self.xlib.XStringToKeysym(letter.encode()))

    def key(self, code, down):
        """Sends the key event and returns the monotonic times before and after the server
        has taken it (XSync waits for the reply)."""
        before = time.monotonic()
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1 if down else 0, 0)
        self.xlib.XSync(self.dpy, 0)
        return before, time.monotonic()

    def close(self):
        self.xlib.XCloseDisplay(self.dpy)


def wait_for(what, test, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = test()
        if result:
            return result
        time.sleep(0.05)
    raise RuntimeError(f"timed out waiting for {what}")


def start_xvfb(tmp, log):
    # -displayfd: Xvfb picks a free display itself and writes its number.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[write_end], stdout=log, stderr=log,
                            cwd=tmp)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        part = os.read(read_end, 16)
        if not part:
            raise RuntimeError("Xvfb did not start")
        number += part
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Clock:
    """Maps recording sample indices to monotonic time.

    Calibration: a monitor hands each sample to its recorder once the sink has played it (it
    holds back what the sink could still rewind), and the null sink plays on the system clock.
    So sample n reaches parec, asking for 1 ms fragments, at its play time plus a hand-over
    delay that is never negative; the recorder process timestamps every read. Per 0.2 s of
    recording the read with the smallest (read time - samples so far / RATE) marks the play
    clock; between those marks it is interpolated, which follows the null sink's clock drift
    (its per-block rounding: 50-400 ppm). The median read lies about 0.1-0.5 ms above that
    envelope; presses are timed just before the fake key event goes out."""

    WINDOW = 0.2  # seconds

    def __init__(self, times_path):
        reads = []
        with open(times_path) as f:
            for line in f:
                t, n = line.split()
                reads.append((int(n), float(t) - int(n) / RATE))
        if len(reads) < 100:
            raise RuntimeError("the recorder delivered almost nothing")
        # (sample index, offset) of the lowest read of each window
        lowest = {}
        for n, offset in reads:
            window = int(n // (self.WINDOW * RATE))
            if window not in lowest or offset < lowest[window][1]:
                lowest[window] = (n, offset)
        self.marks = [lowest[w] for w in sorted(lowest)]
        self.mark_index = [n for n, _ in self.marks]
        self.excess_ms = [(offset - self.offset(n)) * 1000 for n, offset in reads]

    def offset(self, n):
        k = bisect.bisect_left(self.mark_index, n)
        if k == 0:
            return self.marks[0][1]
        if k == len(self.marks):
            return self.marks[-1][1]
        (n0, o0), (n1, o1) = self.marks[k - 1], self.marks[k]
        return o0 + (o1 - o0) * (n - n0) / (n1 - n0)

    def index(self, t):
        # offset() changes by well under a sample per sample: two rounds settle it.
        n = (t - self.marks[0][1]) * RATE
        for _ in range(2):
            n = (t - self.offset(n)) * RATE
        return int(round(n))


def analyse(samples, clock, presses):
    """For each press (key-down and key-up times) whose note starts over a quiet floor: the
    time from key-down to the note's first sample, in ms. Also counts the gaps of digital
    silence inside the sounding notes, and the seconds of note searched for them."""
    result = {"latencies": [], "loud": 0, "missing": 0, "gaps": 0, "note_seconds": 0.0}
    for k, (down, up) in enumerate(presses):
        at, released = clock.index(down), clock.index(up)
        end = clock.index(presses[k + 1][0]) if k + 1 < len(presses) else at + RATE // 2
        floor = samples[max(0, at - RATE // 50):at]  # the 20 ms before the press
        if len(floor) == 0 or end > len(samples):
            result["missing"] += 1
            continue
        floor_peak = max(abs(v) for v in floor)
        if floor_peak > 64:  # the last note has not died away: its tail would hide the onset
            result["loud"] += 1
            continue
        # The note is there once it stands clearly over the floor; its first sample is the one
        # after the floor's last stretch of QUIET_SAMPLES before that (an attack's first samples
        # are tiny and cross zero).
        rise = max(16, 8 * floor_peak)
        quiet = max(2, 2 * floor_peak)
        hit = next((i for i in range(at, end) if abs(samples[i]) > rise), None)
        if hit is None:
            result["missing"] += 1
            continue
        first, run = hit, 0
        while first > at and run < QUIET_SAMPLES:
            first -= 1
            run = run + 1 if abs(samples[first]) <= quiet else 0
        first += run
        result["latencies"].append((first - at) * 1000 / RATE)
        # Between the end of the attack and the release the note sounds at full level, where a
        # run of exact zeros is the stream having run dry.
        run = 0
        for i in range(hit + RATE // 100, min(released, end)):
            run = run + 1 if samples[i] == 0 else 0
            if run == GAP_SAMPLES:
                result["gaps"] += 1
        result["note_seconds"] += max(0, min(released, end) - hit - RATE // 100) / RATE
    return result


def run_game(args, buffer, tmp, server, log):
    """One run: fresh X server, recorder and game; returns the figures."""
    raw = os.path.join(tmp, f"rec_{buffer}.raw")
    times = os.path.join(tmp, f"rec_{buffer}.times")
    recorder = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--record", raw,
                                 times, server], stdout=log, stderr=log)
    xvfb, display = start_xvfb(tmp, log)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="pulseaudio", PULSE_SERVER=server)
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("ZUMBELO_AUDIO_BUFFER", None)
    if buffer != "default":
        env["ZUMBELO_AUDIO_BUFFER"] = buffer
    game_path = os.path.abspath(args.game)
    game_errors = os.path.join(tmp, f"game_{buffer}.log")
    with open(game_errors, "wb") as errors:
        game = subprocess.Popen([game_path], cwd=os.path.dirname(game_path), env=env,
                                stdout=errors, stderr=errors)
    x = None
    try:
        x = wait_for(f"display {display}", lambda: _try_x(display), 10)
        window = wait_for("the game's window", lambda: x.find_window("Zumbelo"), 30)
        x.focus(window)
        time.sleep(3)  # the menu is up and its first sounds (none expected) are over
        x.focus(window)
        codes = [x.keycode(k) for k in "asd"]
        rng = random.Random(args.seed)
        presses, send_spread = [], []
        pulse_log = os.path.join(tmp, "pulseaudio.log")
        log_from = os.path.getsize(pulse_log)
        started = time.monotonic()
        for _ in range(args.presses):
            code = rng.choice(codes)
            down, after = x.key(code, True)
            send_spread.append((after - down) * 1000)
            time.sleep(rng.uniform(0.080, 0.150))
            up, _ = x.key(code, False)
            presses.append((down, up))
            # The release fades the note out over 100 ms: the next press comes after it.
            time.sleep(rng.uniform(0.250, 0.600))
        minutes = (time.monotonic() - started) / 60
        time.sleep(0.3)
        # Underruns: no client can ask for another stream's, so the server's debug log counts
        # them, once each time the sink wanted more of the game's stream than it held
        # ("Implicit underrun of ..."). The server hides some of them by rewriting what the sink
        # has not played yet, so analyse() also counts the gaps heard: 0.5 ms of exact digital
        # silence inside a sounding note (the game's is the only stream, passed bit for bit).
        with open(pulse_log, "rb") as f:
            f.seek(log_from)
            dry = f.read().count(b"Implicit underrun of")
        if game.poll() is not None:
            raise RuntimeError(f"the game ended early with status {game.returncode}")
        with open(game_errors, errors="replace") as f:
            said = f.read().strip()
        if "no audio device" in said:
            raise RuntimeError(f"the game played silently: {said}")
    finally:
        if x:
            x.close()
        stop(game)
        stop(xvfb)
        stop(recorder)
    clock = Clock(times)
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    with open(os.path.join(tmp, f"presses_{buffer}.txt"), "w") as f:
        f.writelines(f"{down:.7f} {up:.7f}\n" for down, up in presses)
    result = analyse(samples, clock, presses)
    result.update(buffer=buffer, presses=len(presses), dry_per_min=dry / minutes,
                  excess=statistics.median(clock.excess_ms), send=max(send_spread))
    return result


def _try_x(display):
    try:
        return X(display)
    except RuntimeError:
        return None


def start_pulseaudio(tmp, log):
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700)
    socket = os.path.join(tmp, "native")
    script = os.path.join(tmp, "bench.pa")
    with open(script, "w") as f:
        f.write(f"load-module module-null-sink sink_name={SINK} rate={RATE} channels=2 "
                "format=s16le\n"
                f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket}\n"
                f"set-default-sink {SINK}\n")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=tmp,
               PULSE_RUNTIME_PATH=os.path.join(runtime, "pulse"))
    # With its debug log, which counts the underruns (see run_game).
    with open(os.path.join(tmp, "pulseaudio.log"), "wb") as plog:
        server = subprocess.Popen(["pulseaudio", "--system=no", "--daemonize=no",
                                   "--exit-idle-time=-1", "--disallow-exit", "-n", "-F", script,
                                   "--log-target=stderr", "--log-level=debug"],
                                  stdout=log, stderr=plog, env=env)
    address = "unix:" + socket
    wait_for("the PulseAudio server", lambda: subprocess.run(
        ["pactl", "info"], env=dict(os.environ, PULSE_SERVER=address), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL).returncode == 0, 10)
    return server, address


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--record":
        record(*sys.argv[2:5])
        return 0
    parser = argparse.ArgumentParser(description="key-to-sound latency of the game")
    parser.add_argument("game", help="path to the built zumbelo")
    parser.add_argument("--presses", type=int, default=48)
    parser.add_argument("--buffers", default="default,256",
                        help="ZUMBELO_AUDIO_BUFFER values, comma-separated; 'default' unsets it")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", action="store_true", help="keep the recordings and logs")
    args = parser.parse_args()
    for tool in ("pulseaudio", "parec", "pactl", "Xvfb"):
        if not shutil.which(tool):
            print(f"key_to_sound: {tool} is missing (bash scripts/deps.sh ... BENCH_PACKAGES)")
            return 1
    if not os.access(args.game, os.X_OK):
        print(f"key_to_sound: {args.game} is not a program")
        return 1
    tmp = tempfile.mkdtemp(prefix="zumbelo_key_to_sound_")
    server = None
    results = []
    with open(os.path.join(tmp, "run.log"), "wb") as log:
        try:
            server, address = start_pulseaudio(tmp, log)
            for buffer in args.buffers.split(","):
                results.append(run_game(args, buffer, tmp, address, log))
        except (RuntimeError, OSError) as error:
            print(f"key_to_sound: {error} (logs in {tmp})")
            return 1
        finally:
            stop(server)
    print("key down -> first sample of the note played by the sink, ms")
    print("| buffer  | presses | median |  p10 |  p90 | worst | underruns/min | gaps/min of note |")
    print("|---------|---------|--------|------|------|-------|---------------|------------------|")
    for r in results:
        lat = r["latencies"]
        if lat:
            figures = (f"{statistics.median(lat):6.1f} | {percentile(lat, 10):4.1f} | "
                       f"{percentile(lat, 90):4.1f} | {max(lat):5.1f}")
        else:
            figures = "     - |    - |    - |     -"
        gaps = r["gaps"] / (r["note_seconds"] / 60) if r["note_seconds"] else 0
        print(f"| {r['buffer']:7} | {len(lat):7} | {figures} | {r['dry_per_min']:13.1f} | "
              f"{gaps:16.1f} |")
    print("underruns: the game's stream was empty when the sink wanted more (server's count),")
    print("per minute of pressing; gaps: 0.5 ms of exact silence heard inside a sounding note")
    for r in results:
        print(f"  {r['buffer']}: {r['presses']} presses, {r['loud']} skipped over a sounding "
              f"floor, {r['missing']} without a note, {r['gaps']} gaps in "
              f"{r['note_seconds']:.1f} s of notes; recorder reads median "
              f"{r['excess']:.2f} ms over the clock; slowest key send {r['send']:.2f} ms")
    if args.keep:
        print(f"  recordings and logs in {tmp}")
    else:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
