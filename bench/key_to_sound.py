#!/usr/bin/env python3
# Key-to-sound benchmark: key-down -> first sample of the note, for the built game under Xvfb
# (per audio buffer size) and for pages in Debian's Chromium, each in a real window on Xvfb,
# all playing into one PulseAudio null sink of the benchmark's own whose monitor is recorded.
# Keys go out through XTest: A, S and D, which in the menu play a note in the practice lane.
# With --gamepad, the benchmark's program plays the game with SDL's virtual gamepad plugged in
# (zumbelo_bench --gamepad-play), whose controls for the menu's practice lane (the shoulder
# buttons and a trigger) the keys J, K and L press: each press there is a key or a button, at
# random, so that a button's note is timed beside a key's in one run.
# The targets take turns in rounds of a few presses each, so that the load of a shared
# machine changes for all of them alike. From the source folder, after a build:
#   source scripts/packages.sh && bash scripts/deps.sh "${BENCH_PACKAGES[@]}"
#   python3 bench/key_to_sound.py build/zumbelo [--presses 48] [--buffers default,256,1024]
#   python3 bench/key_to_sound.py build/zumbelo --buffers default --page page=http://...
#   python3 bench/key_to_sound.py build/zumbelo --buffers default \
#       --gamepad build/bench/zumbelo_bench
# bench/web/key_to_sound.sh serves the pages (and the browser's floor page) and runs it.
# A benchmark, not a test: it prints figures and fails only when it cannot run at all.
import argparse
import array
import bisect
import ctypes
import ctypes.util
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RATE = 44100  # the game's mixer rate; sink and recording use it too, so nothing is resampled
SINK = "zumbelo_bench"
CHROMIUM = "chromium"  # Debian's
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


_IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
    lambda display, event: 0)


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
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.net_wm_name = x.XInternAtom(self.dpy, b"_NET_WM_NAME", 0)
        self.utf8_string = x.XInternAtom(self.dpy, b"UTF8_STRING", 0)
        # Xlib's own error handler ends the process; a browser's window can go away or not be
        # mapped yet when it is focused, which is no reason to stop the benchmark.
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler(ctypes.cast(_IGNORE_X_ERRORS, ctypes.c_void_p))

    def find_window(self, title):
        """The first window whose name is title or, given a function, for which it is true."""
        todo = [self.xlib.XDefaultRootWindow(self.dpy)]
        while todo:
            w = todo.pop()
            text = self.title(w)
            if text and (title(text) if callable(title) else text == title):
                return w
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if self.xlib.XQueryTree(self.dpy, w, ctypes.byref(root), ctypes.byref(parent),
                                    ctypes.byref(children), ctypes.byref(count)):
                todo.extend(children[i] for i in range(count.value))
                if children:
                    self.xlib.XFree(children)
        return None

    def title(self, window):
        # Chromium names its window in UTF-8 only (_NET_WM_NAME), which XFetchName never reads.
        kind, size, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong()
        count, data = ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ubyte)()
        if self.xlib.XGetWindowProperty(self.dpy, window, self.net_wm_name, 0, 1024, 0,
                                        self.utf8_string, ctypes.byref(kind), ctypes.byref(size),
                                        ctypes.byref(count), ctypes.byref(after),
                                        ctypes.byref(data)) == 0 and data:
            text = ctypes.string_at(data, count.value).decode(errors="replace")
            self.xlib.XFree(data)
            if text:
                return text
        name = ctypes.c_char_p()
        if not self.xlib.XFetchName(self.dpy, window, ctypes.byref(name)):
            return ""
        text = (name.value or b"").decode(errors="replace")
        self.xlib.XFree(name)
        return text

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


def wait_for(what, test, seconds, process=None):
    """Waits for test() to give something true, failing at once if process ends."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if process is not None and process.poll() is not None:
            raise RuntimeError(f"{what}: the program ended with status {process.returncode}")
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
    """For each press (key-down and key-up times, and what was pressed) whose note starts over
    a quiet floor: the time from key-down to the note's first sample, in ms, also by what was
    pressed. Also counts the gaps of digital silence inside the sounding notes, and the seconds
    of note searched for them."""
    result = {"latencies": [], "by_kind": {}, "loud": 0, "missing": 0, "gaps": 0,
              "note_seconds": 0.0}
    for k, (down, up, kind) in enumerate(presses):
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
        result["by_kind"].setdefault(kind, []).append((first - at) * 1000 / RATE)
        # Between the end of the attack and the release the note sounds at full level, where a
        # run of exact zeros is the stream having run dry.
        run = 0
        for i in range(hit + RATE // 100, min(released, end)):
            run = run + 1 if samples[i] == 0 else 0
            if run == GAP_SAMPLES:
                result["gaps"] += 1
        result["note_seconds"] += max(0, min(released, end) - hit - RATE // 100) / RATE
    return result


class Target:
    """One thing to press keys at: the game at an audio buffer size, or a page in Chromium.
    Collects its runs' figures."""

    def __init__(self, label, game=None, buffer=None, url=None, gamepad=False):
        self.label, self.game, self.buffer, self.url = label, game, buffer, url
        # The benchmark's program with a virtual gamepad, run from the game's folder.
        self.gamepad = gamepad
        self.runs = []  # per run: presses, minutes, underruns by stream, streams
        self.errors = []
        self.titles = set()

    @property
    def is_page(self):
        return self.url is not None

    def wanted_window(self, name):
        if not self.is_page:
            return name == "Zumbelo"
        # Chromium names its window after the page's title; the floor page's says once its
        # sound runs.
        return name.startswith("Zumbelo") or name.startswith("Floor running")

    def start(self, display, server, tmp, name):
        env = dict(os.environ, DISPLAY=display, PULSE_SERVER=server)
        errors = open(os.path.join(tmp, f"{name}.log"), "wb")
        if not self.is_page:
            env.update(SDL_AUDIODRIVER="pulseaudio")
            env.pop("SDL_VIDEODRIVER", None)
            env.pop("ZUMBELO_AUDIO_BUFFER", None)
            if self.buffer != "default":
                env["ZUMBELO_AUDIO_BUFFER"] = self.buffer
            game = os.path.abspath(self.game)
            command = [game]
            if self.gamepad:
                command = [os.path.abspath(self.gamepad), "--gamepad-play"]
            process = subprocess.Popen(command, cwd=os.path.dirname(game), env=env,
                                       stdout=errors, stderr=errors, start_new_session=True)
        else:
            # A fresh profile each time: nothing cached, no first-run questions; sound allowed
            # without a gesture (the presses are the gestures, but not the first one's).
            profile = os.path.join(tmp, f"{name}.profile")
            env.update(HOME=profile)
            command = [CHROMIUM, f"--user-data-dir={profile}", "--no-first-run",
                       "--no-default-browser-check", "--autoplay-policy=no-user-gesture-required",
                       "--disable-gpu", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--password-store=basic",
                       "--window-position=0,0", "--window-size=1000,900"]
            if os.geteuid() == 0:
                command.append("--no-sandbox")  # Chromium refuses to run as root otherwise
            process = subprocess.Popen(command + [self.url], env=env, stdout=errors,
                                       stderr=errors, start_new_session=True)
        errors.close()
        return process


def stop_group(process):
    """Stops a process started in a session of its own, and what it started (Chromium's
    helpers), which may outlive it for a moment."""
    if process is None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        pass
    end = time.monotonic() + 3
    try:
        while time.monotonic() < end:
            os.killpg(process.pid, 0)
            time.sleep(0.05)
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def peak_since(raw, offset):
    """The loudest sample recorded after byte offset of the recording."""
    with open(raw, "rb") as f:
        f.seek(offset - offset % 2)
        data = f.read()
    samples = array.array("h")
    samples.frombytes(data[:len(data) - len(data) % 2])
    return max((abs(v) for v in samples), default=0)


def sounds(x, window, code, raw):
    """One trial press: whether a note came. The target is ready once one does: the page's game
    runs its menu (or the floor page its sound), and whatever it opens on its first note is
    open."""
    x.focus(window)
    offset = os.path.getsize(raw)
    x.key(code, True)
    time.sleep(0.12)
    x.key(code, False)
    time.sleep(0.6)
    return peak_since(raw, offset) > 256


STREAM_LINE = re.compile(rb'Created input (\d+) "([^"]*)" on \S+ with sample spec ([^\n]*?) and '
                         rb'channel map')
LATENCY_LINE = re.compile(rb'Final latency ([0-9.]+) ms')
UNDERRUN_LINE = re.compile(rb"Implicit underrun of '([^']*)'")


def run_target(target, count, rng, bench, name):
    """One run of count presses at target: a fresh X server and a fresh target process; the
    presses are kept on the target, analysed once the recording is over."""
    xvfb, display = start_xvfb(bench["tmp"], bench["log"])
    pulse_log = bench["pulse_log"]
    run_from = os.path.getsize(pulse_log)
    process = target.start(display, bench["server"], bench["tmp"], name)
    x = None
    try:
        x = wait_for(f"display {display}", lambda: _try_x(display), 10)
        window = wait_for(f"the window of {target.label}",
                          lambda: x.find_window(target.wanted_window), 90, process)
        codes = [x.keycode(k) for k in "asd"]
        # J, K and L press the virtual gamepad's lane controls.
        kinds = {"key": codes}
        if target.gamepad:
            kinds["button"] = [x.keycode(k) for k in "jkl"]
        # Chromium's first load of a page can take long on a busy machine.
        wait_for(f"a first note from {target.label}",
                 lambda: sounds(x, window, rng.choice(codes), bench["raw"]), 120, process)
        time.sleep(1)  # the trial note has died away
        x.focus(window)
        presses = []
        log_from = os.path.getsize(pulse_log)
        started = time.monotonic()
        for _ in range(count):
            kind = rng.choice(sorted(kinds))
            code = rng.choice(kinds[kind])
            down, _ = x.key(code, True)
            time.sleep(rng.uniform(0.080, 0.150))
            up, _ = x.key(code, False)
            presses.append((down, up, kind))
            # The release fades the note out over 100 ms: the next press comes after it.
            time.sleep(rng.uniform(0.250, 0.600))
        minutes = (time.monotonic() - started) / 60
        time.sleep(0.3)
        if process.poll() is not None:
            raise RuntimeError(f"{target.label} ended early with status {process.returncode}")
        target.titles.add(x.title(window))
        with open(pulse_log, "rb") as f:
            f.seek(run_from)
            whole = f.read()
    finally:
        if x:
            x.close()
        stop_group(process)
        stop(xvfb)
    # Underruns: no client can ask for another stream's, so the server's debug log counts
    # them, once each time the sink wanted more of a stream than it held ("Implicit underrun
    # of <stream>"), only while this target is pressed: it plays alone. The server hides some
    # of them by rewriting what the sink has not played yet, so analyse() also counts the gaps
    # heard: 0.5 ms of exact digital silence inside a sounding note.
    underruns = {}
    for m in UNDERRUN_LINE.finditer(whole[log_from - run_from:]):
        stream = m.group(1).decode(errors="replace")
        underruns[stream] = underruns.get(stream, 0) + 1
    streams = [(int(m.group(1)), m.group(2).decode(errors="replace"),
                m.group(3).decode(errors="replace")) for m in STREAM_LINE.finditer(whole)]
    latencies = [float(m.group(1)) for m in LATENCY_LINE.finditer(whole)]
    if not target.is_page:
        with open(os.path.join(bench["tmp"], f"{name}.log"), errors="replace") as f:
            if "no audio device" in f.read():
                raise RuntimeError(f"{target.label} played silently")
    target.runs.append({"presses": presses, "minutes": minutes, "underruns": underruns,
                        "streams": streams, "stream_latencies": latencies})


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


def summarise(target, samples, clock):
    """Analyses every run of the target against the whole recording and adds the runs up."""
    total = {"latencies": [], "by_kind": {}, "loud": 0, "missing": 0, "gaps": 0,
             "note_seconds": 0.0, "presses": 0, "minutes": 0.0, "underruns": {},
             "streams": set(), "stream_latencies": []}
    for run in target.runs:
        result = analyse(samples, clock, run["presses"])
        for key in ("latencies",):
            total[key].extend(result[key])
        for kind, values in result["by_kind"].items():
            total["by_kind"].setdefault(kind, []).extend(values)
        for key in ("loud", "missing", "gaps", "note_seconds"):
            total[key] += result[key]
        total["presses"] += len(run["presses"])
        total["minutes"] += run["minutes"]
        for stream, n in run["underruns"].items():
            total["underruns"][stream] = total["underruns"].get(stream, 0) + n
        total["streams"].update(f'"{name}" {spec}' for _, name, spec in run["streams"])
        total["stream_latencies"].extend(run["stream_latencies"])
    return total


def parse_page(text):
    label, sep, url = text.partition("=")
    if not sep or not label or not url:
        raise argparse.ArgumentTypeError(f"{text}: give a page as LABEL=URL")
    return label, url


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--record":
        record(*sys.argv[2:5])
        return 0
    parser = argparse.ArgumentParser(description="key-to-sound latency of the game")
    parser.add_argument("game", help="path to the built zumbelo")
    parser.add_argument("--presses", type=int, default=48, help="per target")
    parser.add_argument("--per-round", type=int, default=12,
                        help="presses per target in each round of turns")
    parser.add_argument("--buffers", default="default,256",
                        help="ZUMBELO_AUDIO_BUFFER values, comma-separated; 'default' unsets it")
    parser.add_argument("--page", action="append", default=[], type=parse_page,
                        metavar="LABEL=URL", help="a page to measure in Chromium, repeatable")
    parser.add_argument("--gamepad", metavar="ZUMBELO_BENCH",
                        help="also the game with a virtual gamepad: keys and buttons in one run")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", action="store_true", help="keep the recordings and logs")
    args = parser.parse_args()
    tools = ["pulseaudio", "parec", "pactl", "Xvfb"] + ([CHROMIUM] if args.page else [])
    for tool in tools:
        if not shutil.which(tool):
            print(f"key_to_sound: {tool} is missing (bash scripts/deps.sh ... BENCH_PACKAGES)")
            return 1
    for program in [args.game] + ([args.gamepad] if args.gamepad else []):
        if not os.access(program, os.X_OK):
            print(f"key_to_sound: {program} is not a program")
            return 1
    targets = [Target("desktop" if b == "default" else f"desktop, buffer {b}", game=args.game,
                      buffer=b) for b in args.buffers.split(",") if b]
    if args.gamepad:
        targets.append(Target("desktop + gamepad", game=args.game, buffer="default",
                              gamepad=args.gamepad))
    targets += [Target(label, url=url) for label, url in args.page]
    tmp = tempfile.mkdtemp(prefix="zumbelo_key_to_sound_")
    server = recorder = None
    rng = random.Random(args.seed)
    raw, times = os.path.join(tmp, "rec.raw"), os.path.join(tmp, "rec.times")
    with open(os.path.join(tmp, "run.log"), "wb") as log:
        try:
            server, address = start_pulseaudio(tmp, log)
            # One recording for the whole benchmark, from before the first press to after the
            # last: the clock is calibrated over all of it.
            recorder = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--record",
                                         raw, times, address], stdout=log, stderr=log)
            wait_for("the recorder", lambda: os.path.exists(times) and os.path.getsize(raw), 10)
            bench = {"tmp": tmp, "log": log, "server": address, "raw": raw,
                     "pulse_log": os.path.join(tmp, "pulseaudio.log")}
            left = {t.label: args.presses for t in targets}
            round_number = 0
            while any(left.values()):
                round_number += 1
                for n, target in enumerate(targets):
                    count = min(args.per_round, left[target.label])
                    if not count:
                        continue
                    left[target.label] -= count
                    try:
                        run_target(target, count, rng, bench, f"round{round_number}_{n}")
                    except RuntimeError as error:
                        target.errors.append(f"round {round_number}: {error}")
                        print(f"key_to_sound: {target.label}, round {round_number}: {error}",
                              file=sys.stderr)
                        # Once may be the machine; twice, the target will not run here.
                        if len(target.errors) == 2:
                            left[target.label] = 0
        except (RuntimeError, OSError) as error:
            print(f"key_to_sound: {error} (logs in {tmp})")
            return 1
        finally:
            stop(recorder)
            stop(server)
    if not any(t.runs for t in targets):
        print(f"key_to_sound: no target could be measured (logs in {tmp})")
        return 1
    clock = Clock(times)
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    with open(os.path.join(tmp, "presses.txt"), "w") as f:
        for target in targets:
            for run in target.runs:
                f.writelines(f"{target.label}\t{kind}\t{down:.7f} {up:.7f}\n"
                             for down, up, kind in run["presses"])
    totals = [(t, summarise(t, samples, clock)) for t in targets]
    desktop = next((r for t, r in totals if not t.is_page and r["latencies"]), None)
    reference = statistics.median(desktop["latencies"]) if desktop else None

    print("key down -> first sample of the note played by the sink, ms")
    print("| target | presses | median | p10 | p90 | worst | underruns/min | minus desktop "
          "| gaps/min of note |")
    print("|---|---|---|---|---|---|---|---|---|")
    for target, r in totals:
        dry = sum(r["underruns"].values()) / r["minutes"] if r["minutes"] else 0
        gaps = r["gaps"] / (r["note_seconds"] / 60) if r["note_seconds"] else 0
        # The gamepad's run: a row for its keys and one for its buttons, measured against
        # its keys.
        rows = [(target.label, r["latencies"], reference if target.is_page else None)]
        if target.gamepad:
            keys = r["by_kind"].get("key", [])
            rows = [(f"{target.label}: key", keys, None),
                    (f"{target.label}: button", r["by_kind"].get("button", []),
                     statistics.median(keys) if keys else None)]
        for label, lat, against in rows:
            if lat:
                median = statistics.median(lat)
                figures = (f"{median:.1f} | {percentile(lat, 10):.1f} | "
                           f"{percentile(lat, 90):.1f} | {max(lat):.1f}")
                versus = f"{median - against:+.1f}" if against is not None else ""
            else:
                figures, versus = "- | - | - | -", ""
            print(f"| {label} | {len(lat)} | {figures} | {dry:.1f} | {versus} | {gaps:.1f} |")
    print("underruns: a stream was empty when the sink wanted more (server's count), per")
    print("minute of pressing; minus desktop: the page's median minus the desktop's, the")
    print("gamepad's button median minus its key median; gaps: 0.5 ms of exact silence heard")
    print("inside a sounding note")
    for target, r in totals:
        print(f"  {target.label}{' ' + target.url if target.is_page else ''}: {r['presses']} "
              f"presses in {len(target.runs)} turns, {r['loud']} skipped over a sounding floor, "
              f"{r['missing']} without a note, {r['gaps']} gaps in {r['note_seconds']:.1f} s "
              "of notes")
        if r["streams"]:
            print(f"    streams: {'; '.join(sorted(r['streams']))}")
        if r["stream_latencies"]:
            print("    server's latency per stream, ms: "
                  f"{', '.join(sorted({f'{v:.1f}' for v in r['stream_latencies']}))}")
        if r["underruns"]:
            print("    underruns by stream: "
                  f"{', '.join(f'{k}: {v}' for k, v in sorted(r['underruns'].items()))}")
        titles = sorted(t for t in target.titles if t.startswith("Floor"))
        if titles:
            print(f"    {'; '.join(titles)}")
        for error in target.errors:
            print(f"    failed: {error}")
    print(f"  recorder reads median {statistics.median(clock.excess_ms):.2f} ms over the clock")
    if args.keep:
        print(f"  recordings and logs in {tmp}")
    else:
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
