#!/usr/bin/env python3
"""Times real clicks on a real X screen: for each window of the benchmarks on screen, starts
the subject program (xclick_subject) on the display given, clicks its launcher's button
with the click timer (xclick_timer) again and again, and prints, per window, the time
from the click to the window's first paint and to its last paint (the window quiet
after), the first opening apart and the medians of the openings after it.

With --perf DIR the subject is recorded by `perf record` (call graphs) over the clicks after
the first, into DIR/WINDOW.data, for `perf report -i`: where a slow window's time goes.

The last column is the subject's resident size once its clicks are done: what the openings
left the program holding. With --bin DIR the xclick_subject and xclick_timer of DIR are used
as they are, not built: an older build kept aside, to time it beside this one in turn.

With --scale N each window opens over the growth benchmark's firm of N times a busy firm
(bench/growth) instead of its own database; without window names, every window whose
database that firm makes.

    bench/xclick/run_clicks.py --display :17 [--clicks 7] [window ...]
    bench/xclick/run_clicks.py --display :17 --start [--clicks 5] [window ...]
    bench/xclick/run_clicks.py --display :17 --rounds 5 [--start] [window ...]
    bench/xclick/run_clicks.py --display :17 --scale 16 [window ...]

The subject starts as the program does, with the warm-up after its first paint. With
XCLICK_NO_WARM_UP=1 in the environment it does not warm up, which times what a first
opening costs without it. --rounds N times every window N times over, a row per round,
then the medians over the rounds.

"login" and "login-month" time the login instead: a fresh subject per click, its login
window's "Открыть" clicked once, to the first and the last paint of the main window (the
working day stored, or the month before it so that the start opens this month); the
columns after the first are the medians of the clicks after the first.

With --start, the program's start is timed instead: from starting the subject to the
first and the last paint of its first window (the launcher, once the window's data
are made; "bare" makes none), once per click count, each in a fresh program.

Each window gets an X server of its own (Xvfb on the display given, 1600x1000) with the
openbox window manager, both started afresh and ended after it. Uses the programs
of build/rel, built first (cmake --build build/rel --target xclick_subject
xclick_timer), so that a click never times an older program than the sources. A
developer's command: not a test and not part of CI.
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BIN = os.path.join(ROOT, "build", "rel", "bench", "xclick")
# The subject's resident size after its clicks (kB), per window and round: what the openings
# left behind.
RESIDENT = {}
ROW = re.compile(r"^0x[0-9a-f]+\s+(—|\d+ ms)\s+(—|\d+ ms)\s+(—|\d+ ms)\s+(\d+)\s+(yes|no)\s*(.*)$")
LAUNCHER = "Пуск"


def ms(cell):
    return None if cell == "—" else float(cell.split()[0])


def click(x, y):
    """One click; the first and the last paint of the window it opened (ms), or None: a named
    window made after the click, else one there before that was mapped after it (a window
    hidden and shown again)."""
    out = subprocess.run([os.path.join(BIN, "xclick_timer"), str(x), str(y), "--quiet", "400", "--wait-map", "--timeout", "8000"],
                         capture_output=True, text=True, timeout=30).stdout
    first = last = None
    for want_new in (True, False):
        for line in out.splitlines():
            m = ROW.match(line)
            name = m.group(6).strip() if m else ""
            if not m or not name or name == LAUNCHER or (m.group(5) == "yes") != want_new:
                continue
            if not want_new and ms(m.group(1)) is None:
                continue
            f, l = ms(m.group(2)), ms(m.group(3))
            if f is not None and (first is None or f < first):
                first, last = f, l
        if first is not None:
            break
    return first, last


def subject_env():
    """The subject's environment: the X window system."""
    return dict(os.environ, QT_QPA_PLATFORM="xcb")


def scale_args(scale):
    """The subject's options for a firm of `scale` times a busy firm (0: the window's own)."""
    return ["--scale", str(scale)] if scale else []


def start_once(window, scale):
    """The subject started for `window`: the first and the last paint of its launcher (ms)."""
    out = subprocess.run([os.path.join(BIN, "xclick_timer"), "--quiet", "1500", "--wait-map", "--timeout", "20000", "--run",
                          os.path.join(BIN, "xclick_subject"), window, *scale_args(scale)],
                         capture_output=True, text=True, timeout=60, env=subject_env()).stdout
    started = re.search(r"^started .* \(process (\d+)\)", out, re.M)
    if started:
        try:
            os.kill(int(started.group(1)), 15)
        except ProcessLookupError:
            pass
    for line in out.splitlines():
        m = ROW.match(line)
        if m and m.group(6).strip() == LAUNCHER and m.group(5) == "yes":
            return ms(m.group(2)), ms(m.group(3))
    return None


def x_server(display):
    """Xvfb and openbox on `display`, started; their processes."""
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return [wm, xvfb]


def resident_kb(pid):
    """The resident size of process `pid` (kB), None when it cannot be read."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def measure(window, clicks, close_after, scale=0, perf_dir=None):
    subject = subprocess.Popen([os.path.join(BIN, "xclick_subject"), window, "--close-after", str(close_after),
                                *scale_args(scale)],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=subject_env())
    try:
        line = subject.stdout.readline().split()
        if len(line) != 3 or line[0] != "button":
            return None
        x, y = int(line[1]), int(line[2])
        time.sleep(1.0)
        runs = []
        perf = None
        for k in range(clicks):
            if k == 1 and perf_dir:  # the openings after the first, as the columns after the first
                perf = subprocess.Popen(["perf", "record", "-q", "-F", "999", "--call-graph", "dwarf,32768", "-p",
                                         str(subject.pid), "-o", os.path.join(perf_dir, f"{window}.data")],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(0.5)
            runs.append(click(x, y))
            time.sleep(close_after / 1000 + 0.8)
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait(timeout=60)
        RESIDENT.setdefault(window, []).append(resident_kb(subject.pid))
        return runs
    finally:
        subject.terminate()
        subject.wait(timeout=10)


def with_servers(display, work):
    servers = x_server(display)
    try:
        return work()
    finally:
        for p in servers:
            p.kill()
            p.wait()


def median_or_none(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def cell(t, width):
    return f"{t:>{width - 3}.0f} ms" if t is not None else f"{'—':>{width}}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("windows", nargs="*")
    ap.add_argument("--display", default=":17")
    ap.add_argument("--clicks", type=int, default=7)
    ap.add_argument("--close-after", type=int, default=2500)
    ap.add_argument("--start", action="store_true")
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--scale", type=int, default=0, help="the growth benchmark's firm of this many times a busy firm")
    ap.add_argument("--perf", metavar="DIR", help="perf record of the subject over the clicks after the first, DIR/WINDOW.data")
    ap.add_argument("--bin", metavar="DIR", help="the xclick_subject and xclick_timer of DIR, not built (an older build to "
                                                 "compare with)")
    args = ap.parse_args()
    global BIN
    if args.bin:
        BIN = os.path.abspath(args.bin)
    else:
        subprocess.run(["cmake", "--build", os.path.join(ROOT, "build", "rel"), "--target", "xclick_subject", "xclick_timer"],
                       check=True, stdout=subprocess.DEVNULL)
    os.environ["DISPLAY"] = args.display
    names = args.windows or subprocess.run([os.path.join(BIN, "xclick_subject"), "--list", *scale_args(args.scale)],
                                           capture_output=True, text=True).stdout.split()
    # Per window, one figure per round for each column.
    summary = {}
    if args.start:
        print(f"{'window':<12} {'round':>5} {'start, first paint':>18} {'start, last paint':>18}  runs")
        for round_no in range(args.rounds):
            for name in names:
                runs = []
                for _ in range(args.clicks):
                    r = with_servers(args.display, lambda: start_once(name, args.scale))
                    if r and r[0] is not None:
                        runs.append(r)
                first = median_or_none(r[0] for r in runs)
                last = median_or_none(r[1] for r in runs)
                summary.setdefault(name, []).append((first, last))
                print(f"{name:<12} {round_no + 1:>5} {cell(first, 18)} {cell(last, 18)}  {len(runs)}", flush=True)
        header = f"{'window':<12} {'rounds':>6} {'start, first paint':>18} {'start, last paint':>18}"
    else:
        print(f"{'window':<12} {'round':>5} {'first open':>10} {'reopen, first paint':>20} {'reopen, last paint':>19}  clicks"
              "  resident after")
        for round_no in range(args.rounds):
            for name in names:
                if name.startswith("login"):
                    runs = with_servers(args.display, lambda: [r for _ in range(args.clicks)
                                                               for r in (measure(name, 1, 0) or [(None, None)])])
                else:
                    runs = with_servers(args.display,
                                        lambda: measure(name, args.clicks, args.close_after, args.scale, args.perf))
                if not runs or runs[0][0] is None:
                    print(f"{name:<12} {round_no + 1:>5} {'no paint':>10}", flush=True)
                    continue
                later = [r for r in runs[1:] if r[0] is not None]
                row = (runs[0][0], median_or_none(r[0] for r in later), median_or_none(r[1] for r in later))
                summary.setdefault(name, []).append(row)
                rss = RESIDENT.get(name, [None])[-1]
                rss_cell = f"{rss / 1024:.0f} MB" if rss else "—"
                print(f"{name:<12} {round_no + 1:>5} {cell(row[0], 10)} {cell(row[1], 20)} {cell(row[2], 19)}  {len(runs):>6}"
                      f"  {rss_cell:>14}", flush=True)
        header = f"{'window':<12} {'rounds':>6} {'first open':>10} {'reopen, first paint':>20} {'reopen, last paint':>19}"
    if args.rounds > 1:
        print("\nmedians over the rounds")
        print(header)
        widths = (18, 18) if args.start else (10, 20, 19)
        for name, rows in summary.items():
            cells = " ".join(cell(median_or_none(r[k] for r in rows), w) for k, w in enumerate(widths))
            print(f"{name:<12} {len(rows):>6} {cells}")


if __name__ == "__main__":
    main()
