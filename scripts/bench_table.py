#!/usr/bin/env python3
"""Runs the benchmark programs and the whole-process start and play timings of a Release build, and prints
one table: figure, goal, measured median (min..max over the repetitions), and whether the goal holds."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build/release"
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPETITIONS = int(os.environ.get("BENCH_REPETITIONS", "3"))
RUNS = int(os.environ.get("BENCH_RUNS", "10"))
CPU = os.environ.get("BENCH_CPU")  # pin to this processor when set
GAME = os.path.join(BUILD, "app", "mechshift")

# figure, goal text, goal value, unit scale from the benchmark's seconds, program, benchmark name, counter
BENCHMARKS = [
    ("Level 1 fight frame (bench, CPU)", "<= 50 us", 50, 1e6, "combat", "BM_LevelOneFight/1", "per_frame"),
    ("Level frame, 10 enemies", "-", None, 1e6, "enemies", "BM_LevelFrameWithEnemies/10", "per_frame"),
    ("Level frame, 100 enemies", "<= 300 us", 300, 1e6, "enemies", "BM_LevelFrameWithEnemies/100", "per_frame"),
    ("Level frame, 1,000 enemies", "<= 3000 us", 3000, 1e6, "enemies", "BM_LevelFrameWithEnemies/1000", "per_frame"),
    ("Level frame, 10,000 enemies", "<= 30000 us (linear)", 30000, 1e6, "enemies", "BM_LevelFrameWithEnemies/10000", "per_frame"),
    ("Heap allocations per enemy-frame, 1,000", "~0", 0.05, 1, "enemies", "BM_LevelFrameWithEnemies/1000", "allocs_per_enemy_frame"),
    ("Heap allocations per enemy-frame, 10,000", "~0", 0.05, 1, "enemies", "BM_LevelFrameWithEnemies/10000", "allocs_per_enemy_frame"),
    ("Content on, 10,000 objects", "<= 50 ms", 50, 1e3, "content", "BM_ContentSwitch/10000", "on"),
    ("Content off, 10,000 objects", "<= 50 ms", 50, 1e3, "content", "BM_ContentSwitch/10000", "off"),
    ("Content on, 30,000 objects", "<= 150 ms (linear)", 150, 1e3, "content", "BM_ContentSwitch/30000", "on"),
    ("Content off, 30,000 objects", "<= 150 ms (linear)", 150, 1e3, "content", "BM_ContentSwitch/30000", "off"),
    ("1,000 boxes settling, per body-step", "<= 3 us", 3, 1e6 / 1000, "physics", "BM_ThousandBoxesSettling", "per_step"),
    ("1,000 boxes at rest, per body-step", "<= 0.3 us", 0.3, 1e6 / 1000, "physics", "BM_ThousandBoxesAtRest", "per_step"),
    ("Short path query (2 corners)", "<= 1.5 us", 1.5, 1e6, "nav", "BM_NavShortPathQuery", "per_query"),
    ("Long path query (~10 corners)", "-", None, 1e6, "nav", "BM_NavPathQuery", "per_query"),
    ("1,000 agents, per frame", "<= 1500 us", 1500, 1e6 * 1000, "nav", "BM_NavAgents/1000", "per_agent_frame"),
]


def pinned(command):
    return (["taskset", "-c", CPU] if CPU else []) + command


def run_benchmark(program):
    path = os.path.join(BUILD, "bench", "bench_" + program)
    out = subprocess.run(pinned([path, "--benchmark_format=json", f"--benchmark_repetitions={REPETITIONS}"]),
                         check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(plain(b["run_name"]), []).append(b)
    return runs


def plain(name):
    """A benchmark's name without its fixed iteration count, which its program may change."""
    return "/".join(part for part in name.split("/") if not part.startswith("iterations:"))


def process_times(command, env=None, runs=RUNS):
    """Wall and CPU seconds of whole runs of `command`."""
    walls, cpus = [], []
    for _ in range(runs):
        start = time.monotonic()
        before = os.times()
        subprocess.run(pinned(command), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        after = os.times()
        walls.append(time.monotonic() - start)
        cpus.append((after.children_user - before.children_user) + (after.children_system - before.children_system))
    return walls, cpus


def row(figure, goal, value, values, unit, verdict):
    low, high = min(values), max(values)
    print(f"| {figure} | {goal} | {value:.3g} {unit} ({low:.3g}..{high:.3g}) | {verdict} |")


def verdict(value, limit):
    if limit is None:
        return ""
    return "met" if value <= limit else "NOT met"


def main():
    print("| figure | goal | measured: median (min..max) | |")
    print("|---|---|---|---|")
    cache = {}
    for figure, goal, limit, scale, program, name, counter in BENCHMARKS:
        if program not in cache:
            cache[program] = run_benchmark(program)
        samples = [r[counter] * scale for r in cache[program].get(plain(name), [])]
        if not samples:
            print(f"| {figure} | {goal} | (no result for {name}) | |")
            continue
        value = statistics.median(samples)
        unit = "" if scale == 1 else ("ms" if scale == 1e3 else "us")
        row(figure, goal, value, samples, unit, verdict(value, limit))

    data = tempfile.mkdtemp(prefix="mechshift-bench-")
    try:
        warm = os.path.join(data, "warm")
        headless = [GAME, "--headless", "--data-dir", warm, "--frames", "1"]
        subprocess.run(headless, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        walls, cpus = process_times(headless)
        row("Headless start to first frame, wall (warm data dir)", "<= 20 ms", 1e3 * statistics.median(walls),
            [1e3 * w for w in walls], "ms", verdict(1e3 * statistics.median(walls), 20))
        row("Headless start to first frame, CPU", "-", 1e3 * statistics.median(cpus), [1e3 * c for c in cpus], "ms", "")

        # Level 1 won by the player's own controls, whole process: CPU per frame past the start.
        replay = os.path.join(SOURCE, "tests", "e2e", "replays", "level1_fight.replay")
        per_frame = []
        for i in range(3):
            fresh = os.path.join(data, f"fight{i}")
            report = os.path.join(data, f"fight{i}.json")
            fight = [GAME, "--headless", "--data-dir", fresh, "--scene", "MainScene", "--pref", "Tutorial=1",
                     "--replay", replay, "--report", report]
            _, full = process_times(fight, runs=1)
            frames = json.load(open(report))["frame"]
            start = [GAME, "--headless", "--data-dir", os.path.join(data, f"start{i}"), "--scene", "MainScene",
                     "--pref", "Tutorial=1", "--frames", "1"]
            _, first = process_times(start, runs=1)
            per_frame.append(1e6 * (full[0] - first[0]) / max(1, frames - 1))
        value = statistics.median(per_frame)
        row("Level 1 fight replay, CPU per frame (real binary)", "<= 50 us", value, per_frame, "us", verdict(value, 50))
        factor = [(1e6 / 60) / p for p in per_frame]
        row("Level 1 fight replay, times real time", ">= 330x", statistics.median(factor), factor, "x",
            "met" if statistics.median(factor) >= 330 else "NOT met")

        xvfb = shutil.which("Xvfb")
        if xvfb:
            display = f":{90 + os.getpid() % 400}"
            server = subprocess.Popen([xvfb, display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(1.0)
                env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
                desk = os.path.join(data, "desk")
                menu = [GAME, "--data-dir", desk, "--scene", "MainMenu", "--frames", "1"]
                subprocess.run(menu, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
                walls, _ = process_times(menu, env=env, runs=5)
                value = 1e3 * statistics.median(walls)
                row("Desktop start to main menu drawn, wall (Xvfb, exit included)", "<= 300 ms", value,
                    [1e3 * w for w in walls], "ms", verdict(value, 300))
            finally:
                server.terminate()
                server.wait()
        else:
            print("| Desktop start to main menu drawn | <= 300 ms | (no Xvfb here) | |")
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
