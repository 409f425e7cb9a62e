#!/usr/bin/env python3
"""Runs every benchmark program and the whole-process timings of a Release build, and prints one table:
figure, goal, measured median (min..max over the repetitions), and whether the goal holds.

Environment: BENCH_REPETITIONS (default 3) repeats each benchmark; the slow ones (10,000 enemies, the
navigation build of a town) run once. BENCH_RUNS (default 10) repeats each start timing, BENCH_FIGHTS
(default 3) the level-1 fight replay. BENCH_CPU pins every run to that processor. BENCH_TIMEOUT (default
900 s) bounds each program, so that the table is printed whole even when one of them hangs."""
import glob
import json
import os
import re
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
FIGHTS = int(os.environ.get("BENCH_FIGHTS", "3"))
TIMEOUT = float(os.environ.get("BENCH_TIMEOUT", "900"))
CPU = os.environ.get("BENCH_CPU")  # pin to this processor when set
GAME = os.path.join(BUILD, "app", "mechshift")
FRAME_SECONDS = 1.0 / 60.0
REPLAYS = os.path.join(SOURCE, "tests", "e2e", "replays")

# Benchmarks that take minutes per repetition: taken once.
SLOW = {"BM_LevelFrameWithEnemies/10000", "BM_NavTownBuild/1", "BM_NavTownBuild/0", "BM_ModelsPosedPerFrame/10000",
        "BM_ModelsAnimatedUnseenPerFrame/10000"}

# figure, goal text, goal limit (None: no goal), program, benchmark, what to read, unit. What to read is a
# counter and the factor that turns it into the unit, or None for the benchmark's time per iteration.
US, MS = ("us", 1e6), ("ms", 1e3)
BENCHMARKS = [
    ("Level 1 fight frame (bench, in process)", "<= 50 us", 50, "combat", "BM_LevelOneFight/1", "per_frame", US),
    ("Level 1 idle frame (bench, in process)", "-", None, "combat", "BM_LevelOneFight/0", "per_frame", US),
    ("200 live projectiles, per frame", "-", None, "combat", "BM_LiveProjectiles/200", "per_frame", US),
    ("Heap allocations per frame, level 1 fight (bench, in process)", "-", None, "combat", "BM_LevelOneFight/1",
     "allocs_per_frame", ("", 1)),
    ("Heap allocations per frame, 200 live projectiles", "-", None, "combat", "BM_LiveProjectiles/200",
     "allocs_per_frame", ("", 1)),
    ("Level frame, 10 enemies", "-", None, "enemies", "BM_LevelFrameWithEnemies/10", "per_frame", US),
    ("Level frame, 100 enemies", "<= 300 us", 300, "enemies", "BM_LevelFrameWithEnemies/100", "per_frame", US),
    ("Level frame, 1,000 enemies", "<= 3000 us", 3000, "enemies", "BM_LevelFrameWithEnemies/1000", "per_frame", US),
    ("Level frame, 10,000 enemies (one repetition)", "<= 30000 us (linear)", 30000, "enemies",
     "BM_LevelFrameWithEnemies/10000", "per_frame", US),
    ("Models posed by their clips, per model-frame, 1,000", "-", None, "models", "BM_ModelsPosedPerFrame/1000",
     "per_model", US),
    ("Models posed by their clips, per model-frame, 10,000 (one repetition)", "-", None, "models",
     "BM_ModelsPosedPerFrame/10000", "per_model", US),
    ("Models' clips moved on, nobody looking, per model-frame, 1,000", "-", None, "models",
     "BM_ModelsAnimatedUnseenPerFrame/1000", "per_model", US),
    ("Models' clips moved on, nobody looking, per model-frame, 10,000 (one repetition)", "-", None, "models",
     "BM_ModelsAnimatedUnseenPerFrame/10000", "per_model", US),
    ("Heap allocations per enemy-frame, 1,000", "~0", 0.05, "enemies", "BM_LevelFrameWithEnemies/1000",
     "allocs_per_enemy_frame", ("", 1)),
    ("Heap allocations per enemy-frame, 10,000", "~0", 0.05, "enemies", "BM_LevelFrameWithEnemies/10000",
     "allocs_per_enemy_frame", ("", 1)),
    ("Heap allocations per frame, 1,000 enemies", "-", None, "enemies", "BM_LevelFrameWithEnemies/1000",
     "allocs_per_frame", ("", 1)),
    ("Heap allocations per frame, 10,000 enemies", "-", None, "enemies", "BM_LevelFrameWithEnemies/10000",
     "allocs_per_frame", ("", 1)),
    ("Content on, 10,000 objects", "<= 50 ms", 50, "content", "BM_ContentSwitch/10000", "on", MS),
    ("Content off, 10,000 objects", "<= 50 ms", 50, "content", "BM_ContentSwitch/10000", "off", MS),
    ("Content on, 30,000 objects", "<= 150 ms (linear)", 150, "content", "BM_ContentSwitch/30000", "on", MS),
    ("Content off, 30,000 objects", "<= 150 ms (linear)", 150, "content", "BM_ContentSwitch/30000", "off", MS),
    ("1,000 boxes settling, per body-step", "<= 3 us", 3, "physics", "BM_ThousandBoxesSettling", "per_step",
     ("us", 1e6 / 1000)),
    ("1,000 boxes at rest, per body-step", "<= 0.3 us", 0.3, "physics", "BM_ThousandBoxesAtRest", "per_step",
     ("us", 1e6 / 1000)),
    ("1,000 boxes settling, bare Bullet world (reference)", "-", None, "physics",
     "BM_ThousandBoxesSettlingPlainBullet", "per_step", ("us", 1e6 / 1000)),
    ("1,000 boxes at rest, bare Bullet world (reference)", "-", None, "physics", "BM_ThousandBoxesAtRestPlainBullet",
     "per_step", ("us", 1e6 / 1000)),
    ("Raycasts among static boxes, per batch", "-", None, "physics", "BM_RaycastsAmongStaticBoxes", None, MS),
    ("Short path query (2 corners)", "<= 1.5 us", 1.5, "nav", "BM_NavShortPathQuery", "per_query", US),
    ("Long path query (~10 corners)", "-", None, "nav", "BM_NavPathQuery", "per_query", US),
    ("Sample position, 75 points", "-", None, "nav", "BM_NavSamplePosition/75", None, US),
    ("1,000 agents, per frame", "<= 1500 us", 1500, "nav", "BM_NavAgents/1000", "per_agent_frame",
     ("us", 1e6 * 1000)),
    ("Heap allocations per agent-frame, 1,000 agents", "-", None, "nav", "BM_NavAgents/1000",
     "allocs_per_agent_frame", ("", 1)),
    ("Navigation mesh build of a 200 m town, one thread (one repetition)", "-", None, "nav", "BM_NavTownBuild/1",
     None, MS),
    ("Navigation mesh build of a 200 m town, the builder's threads, wall (one repetition; one core if pinned)", "-",
     None, "nav", "BM_NavTownBuild/0", None, MS),
    ("10,000 component updates", "-", None, "core", "BM_ComponentUpdates/10000", None, US),
    ("10,000 waiting sequences", "-", None, "core", "BM_WaitingSequences/10000", None, US),
    ("1,000 preference sets in one frame", "-", None, "prefs", "BM_ThousandSetsInOneFrame", None, MS),
]
SECONDS_PER = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def pinned(command):
    return (["taskset", "-c", CPU] if CPU else []) + command


def plain(name):
    """A benchmark's name without its fixed iteration count, which its program may change."""
    return "/".join(part for part in name.split("/") if not part.startswith("iterations:"))


class TimedOut(Exception):
    pass


def run_benchmarks(program, names, repetitions):
    """{name: [run, ...]} for the named benchmarks of one program."""
    path = os.path.join(BUILD, "bench", "bench_" + program)
    pattern = "^(" + "|".join(re.escape(n) for n in names) + ")(/iterations:[0-9]+)?$"
    try:
        out = subprocess.run(pinned([path, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
                                     f"--benchmark_filter={pattern}"]),
                             check=True, capture_output=True, text=True, timeout=TIMEOUT).stdout
    except subprocess.TimeoutExpired as e:
        raise TimedOut(f"timed out after {TIMEOUT:.0f} s") from e
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(plain(b["run_name"]), []).append(b)
    return runs


def number(value):
    return f"{value:,.0f}" if abs(value) >= 1000 else f"{value:.3g}"


def row(figure, goal, value, values, unit, verdict):
    low, high = min(values), max(values)
    spread = f" ({number(low)}..{number(high)})" if len(values) > 1 else ""
    unit = f" {unit}" if unit else ""
    print(f"| {figure} | {goal} | {number(value)}{unit}{spread} | {verdict} |", flush=True)


def note(figure, goal, text):
    print(f"| {figure} | {goal} | {text} | |", flush=True)


def at_most(value, limit):
    if limit is None:
        return ""
    return "met" if value <= limit else "NOT met"


def at_least(value, limit):
    return "met" if value >= limit else "NOT met"


def benchmark_rows():
    # One invocation per program and repetition count, for the benchmarks the table names.
    wanted = {}
    for _, _, _, program, name, _, _ in BENCHMARKS:
        key = (program, 1 if name in SLOW else REPETITIONS)
        wanted.setdefault(key, [])
        if name not in wanted[key]:
            wanted[key].append(name)
    results, failures = {}, {}
    for (program, repetitions), names in wanted.items():
        try:
            for name, runs in run_benchmarks(program, names, repetitions).items():
                results[(program, name)] = runs
        except (TimedOut, subprocess.CalledProcessError, FileNotFoundError) as e:
            for name in names:
                failures[(program, name)] = str(e).splitlines()[0] if str(e) else type(e).__name__
    medians = {}
    for figure, goal, limit, program, name, counter, (unit, scale) in BENCHMARKS:
        runs = results.get((program, name), [])
        if not runs:
            note(figure, goal, f"(no result for {name}: {failures.get((program, name), 'not in the program')})")
            continue
        if counter:
            samples = [r[counter] * scale for r in runs]
        else:
            samples = [r["real_time"] * SECONDS_PER[r["time_unit"]] * scale for r in runs]
        value = statistics.median(samples)
        medians[(name, counter)] = value
        row(figure, goal, value, samples, unit, at_most(value, limit))
    growth_rows(medians)


def growth_rows(medians):
    # How the level frame grows from 1,000 enemies to 10,000: its time (linear is 10x) and the heap
    # allocations each added enemy brings per frame (what stays the same per frame, such as the shots of the
    # enemies within reach of the player, is not per enemy).
    small, large = "BM_LevelFrameWithEnemies/1000", "BM_LevelFrameWithEnemies/10000"
    if (small, "per_frame") in medians and (large, "per_frame") in medians:
        ratio = medians[(large, "per_frame")] / medians[(small, "per_frame")]
        row("Level frame, 10,000 enemies against 1,000", "<= 10x (linear)", ratio, [ratio], "x", at_most(ratio, 10))
    if (small, "allocs_per_frame") in medians and (large, "allocs_per_frame") in medians:
        added = (medians[(large, "allocs_per_frame")] - medians[(small, "allocs_per_frame")]) / 9000
        row("Heap allocations per frame for each enemy added, 1,000 -> 10,000", "~0", added, [added], "",
            at_most(added, 0.05))


def cpu_seconds(command, env=None):
    """Wall and CPU seconds of one whole run of `command` (the child's own accounting, to the microsecond)."""
    start = time.monotonic()
    with subprocess.Popen(pinned(command), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env) as child:
        deadline = start + TIMEOUT
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                child.kill()
                child.wait()
                raise subprocess.TimeoutExpired(command, TIMEOUT)
            time.sleep(0.002)
        child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, command)
    return time.monotonic() - start, usage.ru_utime + usage.ru_stime


def fresh_data_dir(parent, name, cache_from=None):
    """A new data directory; with `cache_from`, holding what the game kept there (its built navigation
    meshes and parsed models): a warm start, with no progress or settings of the earlier run."""
    path = os.path.join(parent, name)
    os.makedirs(path)
    if cache_from:
        for kept in glob.glob(os.path.join(cache_from, "*.cache")):
            shutil.copy(kept, path)
    return path


def frame_log(path):
    with open(path) as f:
        return [float(line) for line in f if line.strip()]


def start_rows(data):
    warm = os.path.join(data, "warm")
    headless = [GAME, "--headless", "--data-dir", warm, "--frames", "1"]
    subprocess.run(headless, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    times = [cpu_seconds(headless) for _ in range(RUNS)]
    walls, cpus = [1e3 * w for w, _ in times], [1e3 * c for _, c in times]
    row("Headless start to first frame, wall (warm data dir)", "<= 20 ms", statistics.median(walls), walls, "ms",
        at_most(statistics.median(walls), 20))
    row("Headless start to first frame, CPU", "-", statistics.median(cpus), cpus, "ms", "")


def level_one_rows(data):
    # The first run builds level 1's navigation mesh and parses the models, and keeps them; later runs
    # start from a new data directory holding only those, as a second play of the level on this machine.
    level = ["--scene", "MainScene", "--pref", "Tutorial=1"]
    replay = os.path.join(REPLAYS, "level1_fight.replay")
    cold = fresh_data_dir(data, "cold")
    report = os.path.join(data, "cold.json")
    _, cold_cpu = cpu_seconds([GAME, "--headless", "--data-dir", cold, *level, "--replay", replay, "--report", report])
    with open(report) as f:
        frames = json.load(f)["frame"]

    starts = []
    for i in range(RUNS):
        warm = fresh_data_dir(data, f"start{i}", cold)
        starts.append(1e3 * cpu_seconds([GAME, "--headless", "--data-dir", warm, *level, "--frames", "1"])[1])
    row("Level 1 start to first frame, CPU (mesh and models kept)", "-", statistics.median(starts), starts, "ms", "")

    medians, means, whole, factors = [], [], [], []
    for i in range(FIGHTS):
        warm = fresh_data_dir(data, f"fight{i}", cold)
        log = os.path.join(data, f"fight{i}.frames")
        _, cpu = cpu_seconds([GAME, "--headless", "--data-dir", warm, *level, "--replay", replay, "--frame-log", log])
        ms = frame_log(log)
        medians.append(1e3 * statistics.median(ms))
        means.append(1e3 * statistics.mean(ms))
        whole.append(1e6 * cpu / len(ms))
        factors.append(len(ms) * FRAME_SECONDS / cpu)
    value = statistics.median(medians)
    row(f"Level 1 fight replay ({frames} frames), CPU per frame, median (real binary)", "<= 50 us", value, medians,
        "us", at_most(value, 50))
    row("Level 1 fight replay, CPU per frame, mean of the frames", "-", statistics.median(means), means, "us", "")
    row("Level 1 fight replay, whole process CPU / frames (start included)", "-", statistics.median(whole), whole,
        "us", "")
    row("Level 1 fight replay, times real time (whole process)", ">= 330x", statistics.median(factors), factors, "x",
        at_least(statistics.median(factors), 330))
    cold_factor = frames * FRAME_SECONDS / cold_cpu
    row("Level 1 fight replay, times real time, first play (mesh built, models parsed)", "-", cold_factor,
        [cold_factor], "x", "")
    return cold


def bot_rows(data, cache_from):
    # Every level in one data directory, as a player going through them (the bot's end-to-end test).
    levels = len(json.load(open(os.path.join(SOURCE, "content", "levels.json")))["levels"])
    bot = fresh_data_dir(data, "bot", cache_from)
    played = cpu = 0.0
    factors = []
    for level in range(1, levels + 1):
        report = os.path.join(data, f"bot{level}.json")
        _, seconds = cpu_seconds([GAME, "--headless", "--autoplay", "--data-dir", bot, "--seed", str(level), "--pref",
                                  f"CurrentLevel={level}", "--report", report])
        with open(report) as f:
            game = json.load(f)["frame"] * FRAME_SECONDS
        played += game
        cpu += seconds
        factors.append(game / seconds)
    factor = played / cpu
    row(f"Bot, all {levels} levels ({played:.0f} s of play), times real time", ">= 300x", factor, [factor], "x",
        at_least(factor, 300))
    row("Bot, slowest level, times real time", "-", min(factors), [min(factors)], "x", "")


def desktop_rows(data):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        note("Desktop start to main menu drawn", "<= 300 ms", "(no Xvfb here)")
        return
    display = f":{90 + os.getpid() % 400}"
    server = subprocess.Popen([xvfb, display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null")
        desk = os.path.join(data, "desk")
        menu = [GAME, "--data-dir", desk, "--scene", "MainMenu", "--frames", "1"]
        subprocess.run(menu, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        walls = [1e3 * cpu_seconds(menu, env=env)[0] for _ in range(5)]
        value = statistics.median(walls)
        row("Desktop start to main menu drawn, wall (Xvfb, exit included)", "<= 300 ms", value, walls, "ms",
            at_most(value, 300))
    finally:
        server.terminate()
        server.wait()


def guarded(figure, goal, part, *args):
    """Runs one group of whole-process rows; a run that fails or hangs gives a row saying so."""
    try:
        return part(*args)
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired, OSError, ValueError, KeyError) as e:
        note(figure, goal, f"(failed: {str(e).splitlines()[0] if str(e) else type(e).__name__})")
        return None


def main():
    print("| figure | goal | measured: median (min..max) | |")
    print("|---|---|---|---|", flush=True)
    benchmark_rows()
    data = tempfile.mkdtemp(prefix="mechshift-bench-")
    try:
        guarded("Headless start", "<= 20 ms", start_rows, data)
        kept = guarded("Level 1 fight replay", "<= 50 us", level_one_rows, data)
        guarded("Bot, all levels", ">= 300x", bot_rows, data, kept)
        guarded("Desktop start", "<= 300 ms", desktop_rows, data)
    finally:
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()
