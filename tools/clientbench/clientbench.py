#!/usr/bin/env python3
"""Measures the windowed client under Xvfb: start to menu, idle CPU at the menu and while
waiting for a move, Play to the first turn, frames per second and the longest frame of a
bot game. The client is driven by a script (see engine/script/ScriptRunner.h); its `mark`
lines carry the timestamps and frame counts.

    tools/clientbench/clientbench.py --vesk build/scenes/vesk [--runs 3] [--idle 20]

--legacy drives a client without the `mark` and `waitturn` commands: marks become
screenshots whose files are timed from outside, and the first turn is taken to be when
--turn-object is shown (no frame figures then).
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")
MARK = re.compile(r"^mark (\S+) monotonic=([\d.]+) steps=(\d+) drawn=(\d+) longest_step_ms=([\d.]+)")
TARGETS = {"start_to_menu_s": 1.0, "menu_idle_cpu_pct": 5.0, "turn_idle_cpu_pct": 5.0,
           "play_to_first_turn_s": 2.0, "game_longest_step_ms": 50.0}


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime, every thread


def start_xvfb(width, height):
    for n in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return proc, f":{n}"
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
        proc.wait()
    sys.exit("clientbench: cannot start Xvfb")


def script(marks, idle, legacy, turn_object, shots):
    def mark(name):
        return f"screenshot {shots}/mark-{name}.png\n" if legacy else f"mark {name}\n"
    turn = f"waitfor {turn_object} 60\n" if legacy else "waitturn 60\n"
    # Presses wait a second after their screen appears: buttons take no press while they slide in.
    return ("waitfor PlayButton 60\n" + mark("menu") + f"wait {idle}\n" + mark("menu-idle") +
            "press PlayButton\nwaitfor SingleplayerButton 20\nwait 1\npress SingleplayerButton\n"
            "waitfor StartButton 20\nwait 1\n"
            "press ModeSingle\npress Difficulty0\npress ColorWhite\nwait 0.5\n" + mark("play") +
            "press StartButton\n" + turn + mark("first-turn") + f"wait {idle}\n" + mark("turn-idle") +
            "playout 120\n" + mark("game") + "quit\n")


def run_once(args, display, legacy):
    work = tempfile.mkdtemp(prefix="vesk-bench-")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
    env.pop("SDL_VIDEODRIVER", None)
    data = os.path.join(work, "data")
    common = [args.vesk, "--data-dir", data] + (["--size", args.size] if args.size and not legacy else [])
    # First launch: the language choice, so the measured launch opens on the menu.
    with open(os.path.join(work, "first.txt"), "w") as f:
        f.write("waitfor Language_English 60\nwait 2\npress Language_English\nwaitfor PlayButton 60\nquit\n")
    # A scripted press in a window now and then misses its button under Xvfb: tried three times.
    for _ in range(3):
        shutil.rmtree(data, ignore_errors=True)
        first = subprocess.run(common + ["--script", os.path.join(work, "first.txt")], env=env, timeout=120,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if first.returncode == 0:
            break
    if first.returncode != 0:
        sys.exit(f"clientbench: the first launch failed: {first.stderr.strip()}")
    shots = os.path.join(work, "shots")
    os.makedirs(shots)
    with open(os.path.join(work, "bench.txt"), "w") as f:
        f.write(script(None, args.idle, legacy, args.turn_object, shots))
    started = time.monotonic()
    proc = subprocess.Popen(common + ["--script", os.path.join(work, "bench.txt")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    marks = {}  # name -> (monotonic, cpu seconds, steps, drawn, longest ms)
    if legacy:
        os.set_blocking(proc.stdout.fileno(), False)
        while proc.poll() is None:
            for name in os.listdir(shots):
                key = name[5:-4]
                if key not in marks:
                    marks[key] = (time.monotonic(), cpu_seconds(proc.pid), None, None, None)
            time.sleep(0.005)
    else:
        for line in proc.stdout:
            m = MARK.match(line)
            if m:
                marks[m.group(1)] = (float(m.group(2)), cpu_seconds(proc.pid), int(m.group(3)), int(m.group(4)),
                                     float(m.group(5)))
    proc.wait()
    shutil.rmtree(work, ignore_errors=True)
    need = ["menu", "menu-idle", "play", "first-turn", "turn-idle", "game"]
    if any(k not in marks for k in need):
        sys.exit(f"clientbench: the client stopped early (status {proc.returncode}); marks seen: {sorted(marks)}")

    def cpu(a, b):
        return 100.0 * (marks[b][1] - marks[a][1]) / (marks[b][0] - marks[a][0])
    result = {
        "start_to_menu_s": marks["menu"][0] - started,
        "menu_idle_cpu_pct": cpu("menu", "menu-idle"),
        "play_to_first_turn_s": marks["first-turn"][0] - marks["play"][0],
        "turn_idle_cpu_pct": cpu("first-turn", "turn-idle"),
        "game_cpu_pct": cpu("turn-idle", "game"),
        "game_seconds": marks["game"][0] - marks["turn-idle"][0],
    }
    if not legacy:
        result["game_fps"] = marks["game"][3] / result["game_seconds"]
        result["game_longest_step_ms"] = marks["game"][4]
        result["menu_idle_frames_drawn"] = marks["menu-idle"][3]
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--vesk", required=True, help="the client binary")
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--idle", type=float, default=20.0, help="seconds of each idle measurement")
    p.add_argument("--size", default="1280x720", help="window size")
    p.add_argument("--screen", default="1920x1080")
    p.add_argument("--legacy", action="store_true")
    p.add_argument("--turn-object", default="GameSidepanel", help="legacy: what shows at the first turn")
    p.add_argument("--json", help="also write the runs and medians here")
    args = p.parse_args()
    width, height = (int(v) for v in args.screen.split("x"))
    xvfb, display = start_xvfb(width, height)
    try:
        runs = [run_once(args, display, args.legacy) for _ in range(args.runs)]
    finally:
        xvfb.terminate()
        xvfb.wait()
    keys = list(runs[0])
    medians = {k: statistics.median(r[k] for r in runs) for k in keys}
    print(f"{'figure':<26}{'median':>10}{'min':>10}{'max':>10}{'target':>10}")
    for k in keys:
        values = [r[k] for r in runs]
        target = TARGETS.get(k)
        print(f"{k:<26}{medians[k]:>10.2f}{min(values):>10.2f}{max(values):>10.2f}"
              f"{'' if target is None else ('<= %g' % target):>10}")
    print(f"load average: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": runs, "medians": medians}, f, indent=2)


if __name__ == "__main__":
    main()
