#!/usr/bin/env python3
"""Where a window's opening on screen spends its time: runs one benchmark of
uiqt_windows_bench (build/rel) under `perf record --call-graph dwarf` and prints the
functions by the share of the opening's samples they are in (inclusive) and by the
share they take themselves (exclusive). Only the samples of the timed part count: the
opening call, the flush and the wait for the first paint; the database's generation
and the closing of the window between openings are left out.

    bench/uiqt/profile_screen.py BM_QtStockWindow [--seconds 4] [--top 30] [--platform xcb]

PERF_FREQ=4000 in the environment samples at that rate instead of 499 a second.

--platform xcb opens the windows on the X server of DISPLAY instead of offscreen.

A developer's command: not a test and not part of CI. Needs perf.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PROGRAM = os.path.join(ROOT, "build", "rel", "bench", "uiqt", "uiqt_windows_bench")
TIMED = re.compile(r"\(anonymous namespace\)::(opening|tenOpenings|hubSwitch)\b|bench_qt::openOnce|bench_qt::openModalOnce|bench_qt::measureOpening|bench_qt::waitForPaint")
LEFT_OUT = re.compile(r"bench_qt::settle|collectUnloadedForms|discardAllForms|ui::unload|makeScreen|Db::put|"
                      r"bench_qt::Opening::close|::hide\(\)|BareForm::~|~Form")


def frames(block):
    out = []
    for line in block.splitlines()[1:]:
        parts = line.strip().split(None, 1)
        if len(parts) == 2:
            name = re.sub(r"\+0x[0-9a-f]+ \(.*\)$", "", parts[1])
            name = re.sub(r" \(.*\)$", "", name)
            out.append(name)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("benchmark")
    ap.add_argument("--seconds", type=float, default=4)
    ap.add_argument("--top", type=int, default=30)
    ap.add_argument("--platform", default="offscreen")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "perf.data")
        subprocess.run(["perf", "record", "-q", "-F", os.environ.get("PERF_FREQ", "499"), "--call-graph", "dwarf,32768", "-o", data, PROGRAM,
                        f"--benchmark_filter=^{args.benchmark}(/|$)", f"--benchmark_min_time={args.seconds}s"],
                       env=dict(os.environ, QT_QPA_PLATFORM=args.platform), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        script = subprocess.run(["perf", "script", "-i", data, "-F", "ip,sym"], capture_output=True, text=True).stdout
    inclusive, exclusive = collections.Counter(), collections.Counter()
    total = 0
    for block in script.split("\n\n"):
        stack = frames("x\n" + block)
        if not stack or not any(TIMED.search(f) for f in stack) or any(LEFT_OUT.search(f) for f in stack):
            continue
        total += 1
        exclusive[stack[0]] += 1
        for f in set(stack):
            inclusive[f] += 1
    if not total:
        sys.exit("no sample of the timed part")
    short = lambda f: f if len(f) < 110 else f[:107] + "..."
    print(f"{total} samples of the timed part\n\ninclusive")
    for f, n in inclusive.most_common(args.top):
        print(f"{100 * n / total:5.1f}%  {short(f)}")
    print("\nexclusive")
    for f, n in exclusive.most_common(args.top):
        print(f"{100 * n / total:5.1f}%  {short(f)}")


if __name__ == "__main__":
    main()
