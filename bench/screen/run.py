#!/usr/bin/env python3
"""The picture's path to the screen, measured on the whole program against its peers.

Plays one generated 16:9 PAL disc on an Xvfb screen of 1920x1080 with each subject in
turn, several rounds interleaved, and prints the CPU time per second of film (all
threads, read from /proc over the same stretch of playback for every subject), the peak
resident memory and, for Lumivue, how many of the decoded pictures it showed. It also
measures Lumivue idle with nothing loaded and its start until the bar is shown.

  bench/screen/run.py --app build/Lumivue --bare build/bench/lumivue_bench_playback
                      [--rounds 3] [--seconds 45] [--work DIR] [--subjects a,b,...]

Subjects: lumivue-window, lumivue-full, bare, vlc-window, vlc-full, mpv-window,
mpv-full, idle, floor (bench/idlefloor: an empty Qt program with the same two timers),
floor-noqt (the same program's --no-qt: a thread that only sleeps to the next 10 ms).
vlc, mpv and openbox are needed only for their rows (apt-get install vlc mpv openbox):
vlc refuses to run as root, so as root it runs as the user "nobody", and it fills the
screen only through a window manager's full-screen state, so vlc-full runs under openbox.
"""
import argparse
import os
import pwd
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
SCREEN = (1920, 1080)
# The bar (800x100) is centred with its bottom 70 pixels above the screen's bottom; its
# full-screen button's centre is at 750,50 inside it.
FULLSCREEN_BUTTON = ((SCREEN[0] - 800) // 2 + 750, SCREEN[1] - 70 - 100 + 50)


def cpu_ns(pid, only=None):
    """CPU time of every thread of the process so far (or of thread `only`), in nanoseconds."""
    total = 0
    try:
        for task in [str(only)] if only else os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
    except OSError:
        pass
    return total


def rss_mb(pid, field="VmHWM:"):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def wait_until(condition, seconds, step=0.01):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


def windows(env):
    """Sizes of the mapped top-level windows on the display."""
    out = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True,
                         text=True).stdout
    sizes = []
    for line in out.splitlines():
        parts = line.split()
        for p in parts:
            if "x" in p and "+" in p and p[0].isdigit():
                try:
                    wh = p.split("+")[0]
                    w, h = (int(v) for v in wh.split("x"))
                    sizes.append((w, h))
                except ValueError:
                    pass
                break
    return sizes


def visible_named(env, name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env,
                          capture_output=True).returncode == 0


class Display:
    def __init__(self):
        for n in range(150, 250):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                self.name = f":{n}"
                break
        self.proc = subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)
        if not wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env,
                                                 capture_output=True).returncode == 0, 20, 0.1):
            sys.exit("Xvfb did not start")

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Run:
    """One subject playing once: start it, let playback settle, measure a stretch."""

    def __init__(self, args, display, subject):
        self.args, self.display, self.subject = args, display, subject
        self.home = tempfile.mkdtemp(prefix="lumivue-screen-")
        self.log = os.path.join(self.home, "log.txt")
        self.proc = None

    def lumivue_env(self):
        env = dict(self.display.env, HOME=os.path.join(self.home, "home"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "home/.config"),
                   XDG_RUNTIME_DIR=os.path.join(self.home, "run"), TEMP=os.path.join(self.home, "tmp"),
                   LUMIVUE_DRIVES=f"D={self.args.disc}", LUMIVUE_STAGE_STATS="1")
        for d in ("home/Desktop", "run", "tmp"):
            os.makedirs(os.path.join(self.home, d), exist_ok=True)
        os.chmod(os.path.join(self.home, "run"), 0o700)
        return env

    def start(self, argv, env, user=None):
        kwargs = {}
        if user:
            pw = pwd.getpwnam(user)
            kwargs = dict(user=pw.pw_uid, group=pw.pw_gid, extra_groups=[])
            env = dict(env, HOME=self.home)
            os.chmod(self.home, 0o777)
        self.logf = open(self.log, "w")
        if user:
            os.chown(self.log, pwd.getpwnam(user).pw_uid, -1)
        self.proc = subprocess.Popen(argv, env=env, stdout=self.logf, stderr=subprocess.STDOUT,
                                     cwd=self.home, start_new_session=True, **kwargs)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        self.logf.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def stage_counts(self):
        """The last 'pictures shown of published' line Lumivue wrote."""
        try:
            with open(self.log) as f:
                lines = [l for l in f if l.startswith("stage: ")]
        except OSError:
            return None
        if not lines:
            return None
        parts = lines[-1].split()
        return int(parts[1]), int(parts[5])

    def measure(self, settle, stretch):
        time.sleep(settle)
        before_counts = self.stage_counts()
        c0, t0 = cpu_ns(self.proc.pid), time.monotonic()
        m0 = cpu_ns(self.proc.pid, self.proc.pid)
        if self.args.perf:
            subprocess.run(["perf", "record", "-q", "-F", "2000", "-g", "-p", str(self.proc.pid), "-o",
                            f"{self.args.perf}.{self.subject}.data", "--", "sleep", str(stretch)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            time.sleep(stretch)
        c1, t1 = cpu_ns(self.proc.pid), time.monotonic()
        m1 = cpu_ns(self.proc.pid, self.proc.pid)
        if self.args.smaps:
            shutil.copyfile(f"/proc/{self.proc.pid}/smaps", f"{self.args.smaps}.{self.subject}.smaps")
        after_counts = self.stage_counts()
        result = {"cpu": (c1 - c0) / 1e9 / (t1 - t0), "main": (m1 - m0) / 1e9 / (t1 - t0), "rss": rss_mb(self.proc.pid),
                  "rss_now": rss_mb(self.proc.pid, "VmRSS:"),
                  "alive": self.proc.poll() is None,
                  "largest": max(windows(self.display.env), default=(0, 0),
                                 key=lambda s: s[0] * s[1])}
        if before_counts and after_counts:
            shown = after_counts[0] - before_counts[0]
            published = after_counts[1] - before_counts[1]
            result["shown"] = shown
            result["lost"] = published - shown
        return result


def run_subject(args, display, subject):
    run = Run(args, display, subject)
    a = args
    try:
        if subject.startswith("lumivue") or subject == "idle":
            app = os.path.join(run.home, "Lumivue")
            shutil.copytree(a.app, app)
            for f in ("Config.cfg", "errorlog.txt"):
                if os.path.exists(os.path.join(app, f)):
                    os.remove(os.path.join(app, f))
            env = run.lumivue_env()
            # A first start writes Config.cfg; the measured one starts like any later one.
            run.start([os.path.join(app, "Lumivue")], env)
            wait_until(lambda: visible_named(env, "^Lumivue$"), 20)
            run.proc.kill()
            run.proc.wait()
            run.logf.close()
            started = time.monotonic()
            run.start([os.path.join(app, "Lumivue")] + ([] if subject == "idle" else ["D:\\"]), env)
            if not wait_until(lambda: visible_named(env, "^Lumivue$"), 20, 0.005):
                return {"error": "no window"}
            start_ms = (time.monotonic() - started) * 1000
            if subject == "idle":
                r = run.measure(3, a.idle)
                r["start_ms"] = start_ms
                return r
            if not wait_until(lambda: run.stage_counts() is not None, 20, 0.05):
                return {"error": "no picture"}
            if subject == "lumivue-full":
                time.sleep(1)
                subprocess.run(["xdotool", "mousemove", str(FULLSCREEN_BUTTON[0]),
                                str(FULLSCREEN_BUTTON[1]), "click", "1"], env=env)
            return run.measure(a.settle, a.stretch)
        if subject == "floor":
            run.start([a.floor], display.env)
            if not wait_until(lambda: visible_named(display.env, "^Lumivue$"), 20):
                return {"error": "no window"}
            return run.measure(3, a.idle)
        if subject == "floor-noqt":
            run.start([a.floor, "--no-qt"], display.env)
            return run.measure(3, a.idle)
        if subject == "bare":
            run.start([a.bare, "--child", "bare", "--disc", a.disc, "--seconds",
                       str(a.seconds)], display.env)
            return run.measure(a.settle + 1, a.stretch)
        aout = os.environ.get("LUMIVUE_AOUT", "pulse,adummy").split(",")[-1]
        user = "nobody" if os.geteuid() == 0 else None
        if subject.startswith("vlc"):
            argv = ["vlc", "-I", "qt", "--no-qt-privacy-ask", "--vout=xcb_x11", "--no-video-title-show",
                    f"--aout={aout}", "--no-one-instance", "--play-and-exit", "--no-qt-error-dialogs",
                    f"dvd://{a.disc}"]
            if subject == "vlc-full":
                argv.insert(1, "--fullscreen")
        else:
            argv = ["mpv", "--vo=x11", f"--ao={'null' if aout == 'adummy' else aout}",
                    "--no-config", "--x11-netwm=no", "--autofit=1024x576", f"--dvd-device={a.disc}",
                    "dvd://"]
            if subject == "mpv-full":
                argv.insert(1, "--fs")
            user = None
        wm = None
        if subject == "vlc-full":
            # vlc goes full screen only through a window manager's full-screen state.
            wm = subprocess.Popen(["openbox"], env=display.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            time.sleep(0.5)
        try:
            run.start(argv, display.env, user)
            return run.measure(a.settle + 1, a.stretch)
        finally:
            if wm:
                wm.terminate()
                wm.wait()
    finally:
        run.stop()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--app", default="build/Lumivue")
    p.add_argument("--bare", default="build/bench/lumivue_bench_playback")
    p.add_argument("--floor", default="build/bench/bench_idlefloor")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--seconds", type=int, default=45, help="length of the generated disc")
    p.add_argument("--settle", type=float, default=4, help="seconds of playback before measuring")
    p.add_argument("--stretch", type=float, default=30, help="seconds measured")
    p.add_argument("--idle", type=float, default=30, help="seconds of idle measured")
    p.add_argument("--smaps", help="keep each subject's memory map at the end into PREFIX.SUBJECT.smaps")
    p.add_argument("--perf", help="profile each measured stretch into PREFIX.SUBJECT.data")
    p.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "lumivue-bench"))
    p.add_argument("--subjects", default="lumivue-window,lumivue-full,bare,vlc-window,vlc-full,"
                                         "mpv-window,mpv-full,idle,floor")
    a = p.parse_args()
    a.app, a.bare, a.floor = (os.path.abspath(x) for x in (a.app, a.bare, a.floor))
    os.makedirs(a.work, exist_ok=True)
    os.chmod(a.work, 0o755)
    a.disc = os.path.join(a.work, f"BENCH169-{a.seconds}s.iso")
    if not os.path.exists(a.disc):
        subprocess.run([os.path.join(SOURCE, "tests/fixtures/make-dvd-image"), "--label", "BENCH",
                        "--seconds", str(a.seconds), "--aspect", "16:9", "--out", a.disc], check=True)
    os.chmod(a.disc, 0o644)
    subjects = a.subjects.split(",")
    display = Display()
    results = {s: [] for s in subjects}
    try:
        for r in range(a.rounds):
            # Each round in another order, so that no subject always follows the same one.
            order = subjects[r % len(subjects):] + subjects[:r % len(subjects)]
            for s in order:
                l0 = load()
                res = run_subject(a, display, s)
                res["load"] = l0
                results[s].append(res)
                print(f"round {r + 1} {s:15} " + " ".join(
                    f"{k} {v:.4f}" if isinstance(v, float) else f"{k} {v}" for k, v in res.items()),
                    flush=True)
    finally:
        display.close()

    def med(s, key):
        vals = [x[key] for x in results.get(s, []) if key in x]
        return (statistics.median(vals), min(vals), max(vals)) if vals else None

    print("\nsubject          cpu s/s median (min-max)   peak RSS MB   pictures lost   load")
    for s in subjects:
        c, m, l = med(s, "cpu"), med(s, "rss"), med(s, "load")
        lost = [x.get("lost") for x in results[s] if "lost" in x]
        if c:
            print(f"{s:15}  {c[0]:.3f} ({c[1]:.3f}-{c[2]:.3f})      {m[0]:6.1f}        "
                  f"{lost if lost else '-'}   {l[0]:.1f}")
    st = med("idle", "start_ms")
    if st:
        print(f"start until the bar is shown: {st[0]:.0f} ms ({st[1]:.0f}-{st[2]:.0f})")
        print(f"idle: {med('idle', 'cpu')[0] * 100:.2f} % of a core")
    if med("floor", "cpu"):
        print(f"empty Qt program with the same timers: {med('floor', 'cpu')[0] * 100:.2f} % of a core")
    if med("floor-noqt", "cpu"):
        print(f"a thread that only sleeps to the next 10 ms: {med('floor-noqt', 'cpu')[0] * 100:.2f} % of a core")
    bare = med("bare", "cpu")
    for s in ("lumivue-window", "lumivue-full"):
        if med(s, "cpu") and bare:
            print(f"{s} / bare: {med(s, 'cpu')[0] / bare[0]:.2f}x")
    for s, peer in (("lumivue-window", "vlc-window"), ("lumivue-full", "vlc-full"),
                    ("lumivue-window", "mpv-window"), ("lumivue-full", "mpv-full")):
        if med(s, "cpu") and med(peer, "cpu"):
            print(f"{s} / {peer}: {med(s, 'cpu')[0] / med(peer, 'cpu')[0]:.2f}x")
    # The machine's load changes between rounds: ratios within one round compare like
    # with like.
    print("\nratios within each round (median, min-max):")
    for s, peer in (("lumivue-window", "bare"), ("lumivue-full", "bare"),
                    ("lumivue-window", "vlc-window"), ("lumivue-full", "vlc-full"),
                    ("lumivue-window", "mpv-window"), ("lumivue-full", "mpv-full"),
                    ("idle", "floor")):
        pairs = [x["cpu"] / y["cpu"] for x, y in zip(results.get(s, []), results.get(peer, []))
                 if "cpu" in x and "cpu" in y and y["cpu"] > 0]
        if pairs:
            print(f"{s} / {peer}: {statistics.median(pairs):.2f}x "
                  f"({min(pairs):.2f}-{max(pairs):.2f})")


if __name__ == "__main__":
    main()
