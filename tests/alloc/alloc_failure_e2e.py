#!/usr/bin/env python3
"""The programs run with one call failed in turn: the Nth malloc (or calloc, realloc, aligned
allocation), the Nth anonymous mmap or the Nth pthread_create, through alloc_fail_shim.so under
LD_PRELOAD. Every N on a small selection file per program, sampled N on a large one, helpers on and
off. Each run must end right (status 0, the clean run's files) or as a clean failure (a failing
status, a message on the standard error, every file byte for byte as before, nothing left beside).
Prints one table and one summary line; fails on any other outcome.

    alloc_failure_e2e.py --build DIR --source DIR [--samples N] [--entities N] [--jobs N]
                         [--only PROGRAM] [--keep DIR]
"""
import argparse
import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 20
OLD_OUTPUT = b"an output file from an earlier run\r\n"
OLD_POSITION = b"60\n70\n"  # the dialog's place, in a form its save changes
FAMILIES = ("malloc", "mmap", "thread")
COLUMNS = ("right", "clean", "crash", "hang", "wrong", "silent", "leftover")


class Program:
    """A program's job: the files it starts from and the command, in a folder of its own."""

    def __init__(self, name, inputs, outputs, command):
        self.name = name
        self.inputs = inputs  # file name in the folder -> key of the fixture's bytes
        self.outputs = outputs  # file name -> bytes it holds before the run
        self.command = command  # argv, given the programs; run in the folder

    def lay(self, folder, fixture):
        os.makedirs(folder, exist_ok=True)
        for name, key in self.inputs.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(fixture[key])
        for name, data in self.outputs.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


def programs(bins):
    return [
        Program("m264", {"JWC_TEMP.TXT": "selection"}, {"m264.dat": OLD_POSITION},
                [bins["m264"], "--dir", ".", "--yes"]),
        Program("rewrite", {"in.txt": "selection"}, {"out.txt": OLD_OUTPUT},
                [bins["jgdata"], "rewrite", "in.txt", "out.txt"]),
        Program("entities", {"in.txt": "selection"}, {"out.jsonl": OLD_OUTPUT},
                [bins["jgdata"], "entities", "in.txt", "--out", "out.jsonl"]),
        Program("build", {"in.jsonl": "stream"}, {"out.txt": OLD_OUTPUT},
                [bins["jgdata"], "build", "in.jsonl", "out.txt"]),
    ]


def snapshot(folder):
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return files


def run(bins, program, fixture, helpers, family, n, place):
    """One run in a fresh folder under `place`: (status, stderr, files after, calls, failed)."""
    folder = os.path.join(place, "files")
    shutil.rmtree(folder, ignore_errors=True)
    program.lay(folder, fixture)
    report = os.path.join(place, "report")
    if os.path.exists(report):
        os.remove(report)
    env = dict(os.environ)
    env.pop("M264_HELPER_THREADS", None)
    if not helpers:
        env["M264_HELPER_THREADS"] = "0"
    env.update(LD_PRELOAD=bins["shim"], M264_FAIL_FAMILY=family, M264_FAIL_AT=str(n), M264_FAIL_REPORT=report)
    proc = subprocess.Popen(program.command, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, err = proc.communicate(timeout=TIMEOUT)
        status = proc.returncode
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        _, err = proc.communicate()
        status = None
    calls, failed = None, None
    if os.path.exists(report):
        with open(report) as f:
            fields = f.read().split()
        if len(fields) == 2:
            calls, failed = int(fields[0]), fields[1] == "1"
    return status, err.decode("utf-8", "replace"), snapshot(folder), calls, failed


def classify(program, before, expected, status, err, after):
    """The outcome's column and, for any but right and clean, what was seen."""
    if status is None:
        return "hang", f"no end within {TIMEOUT} s"
    if status < 0:
        return "crash", f"signal {-status}: {err.strip()[-300:]}"
    known = {k: v for k, v in after.items() if k in before}
    extra = sorted(set(after) - set(before))
    # m264 saves the dialog's place after the command file: the command file written and the old
    # place kept is a finished conversion, whether or not the program says the place was not saved.
    place_kept = program.name == "m264" and known == dict(expected, **{"m264.dat": before["m264.dat"]})
    right = known == expected or place_kept
    if not right and known != before:
        changed = sorted(k for k in before if known.get(k) != before[k])
        return "wrong", "changed: " + ", ".join(changed) + f" (status {status}) {err.strip()[-300:]}"
    if extra:
        return "leftover", "left: " + ", ".join(extra)
    if status == 0:
        return ("right", "") if right else ("silent", "status 0, files as before")
    if place_kept and known != expected and err.strip():
        return "right", ""
    if right:
        return "silent", f"status {status} but the output was written: {err.strip()[-300:]}"
    if not err.strip():
        return "silent", f"status {status} with no message"
    return "clean", ""


def samples(calls, count):
    """`count` values of 1..calls spread evenly, the first ten always among them; all when fewer."""
    if calls <= count:
        return list(range(1, calls + 1))
    chosen = set(range(1, 11))
    for i in range(count - 10):
        chosen.add(11 + (i * (calls - 11)) // max(1, count - 11))
    return sorted(chosen)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--samples", type=int, default=150, help="N per family on the large file")
    ap.add_argument("--entities", type=int, default=20000, help="entities of the large file")
    ap.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1))
    ap.add_argument("--only", help="one program: m264, rewrite, entities, build")
    ap.add_argument("--keep", help="a folder for the work, kept")
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    bins = {
        "m264": os.path.join(build, "src/app/m264"),
        "jgdata": os.path.join(build, "src/tools/jgdata"),
        "gen": os.path.join(build, "tests/e2e/e2e_gen_selection"),
        "shim": os.path.join(build, "tests/alloc_fail_shim.so"),
    }
    for path in bins.values():
        if not os.access(path, os.X_OK if not path.endswith(".so") else os.R_OK):
            sys.exit(f"alloc-failure: {path} is missing; build the linux preset first")

    work = args.keep or tempfile.mkdtemp(prefix="m264-allocfail-")
    os.makedirs(work, exist_ok=True)
    started = time.monotonic()

    # The fixtures: two small selection files and a large one, each with its entity stream.
    data = os.path.join(args.source, "tests/data/e2e")
    fixtures = []
    for name, path in (("cp932", f"{data}/cp932/JWC_TEMP.TXT"), ("utf8", f"{data}/utf8/JWC_TEMP.TXT")):
        with open(path, "rb") as f:
            fixtures.append((name, {"selection": f.read()}, False))
    large = os.path.join(work, "large.txt")
    subprocess.run([bins["gen"], str(args.entities), large], check=True, stdout=subprocess.DEVNULL)
    with open(large, "rb") as f:
        fixtures.append((f"{args.entities} entities", {"selection": f.read()}, True))
    for _, fixture, _ in fixtures:
        src = os.path.join(work, "stream-in.txt")
        with open(src, "wb") as f:
            f.write(fixture["selection"])
        fixture["stream"] = subprocess.run([bins["jgdata"], "entities", src], check=True,
                                           stdout=subprocess.PIPE).stdout

    # The clean runs: what each job leaves and how many calls of each family it makes.
    plan = []  # (row key, program, fixture, helpers, before, expected, family, n)
    rows = []
    problems = []
    for program in programs(bins):
        if args.only and program.name != args.only:
            continue
        for fname, fixture, is_large in fixtures:
            for helpers in (True, False):
                key = (program.name, fname, "on" if helpers else "off")
                place = os.path.join(work, "clean")
                os.makedirs(place, exist_ok=True)
                program.lay(os.path.join(place, "before"), fixture)
                before = snapshot(os.path.join(place, "before"))
                shutil.rmtree(os.path.join(place, "before"))
                counts = {}
                expected = None
                for family in FAMILIES:
                    status, err, after, calls, _ = run(bins, program, fixture, helpers, family, 0, place)
                    if status != 0 or calls is None or (expected is not None and after != expected):
                        problems.append(f"{key}: the clean run failed (status {status}): {err.strip()}")
                        break
                    expected = after
                    counts[family] = calls
                if len(counts) != len(FAMILIES):
                    continue
                if after == before:
                    problems.append(f"{key}: the clean run changed nothing")
                    continue
                rows.append(key)
                for family in FAMILIES:
                    ns = samples(counts[family], args.samples) if is_large else range(1, counts[family] + 1)
                    for n in ns:
                        plan.append((key, program, fixture, helpers, before, expected, family, n))

    results = {key: {c: 0 for c in COLUMNS} for key in rows}
    tried = {key: 0 for key in rows}
    bad = []

    def one(lane, item):
        key, program, fixture, helpers, before, expected, family, n = item
        place = os.path.join(work, f"run{lane}")
        os.makedirs(place, exist_ok=True)
        status, err, after, _, _ = run(bins, program, fixture, helpers, family, n, place)
        column, what = classify(program, before, expected, status, err, after)
        return item, column, what

    # Each worker takes every jobs-th run, in a folder of its own.
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        def lane_work(lane):
            return [one(lane, item) for item in plan[lane::args.jobs]]

        for done in pool.map(lane_work, range(args.jobs)):
            for item, column, what in done:
                key, program, _, helpers, _, _, family, n = item
                results[key][column] += 1
                tried[key] += 1
                if column not in ("right", "clean"):
                    env = "" if helpers else "M264_HELPER_THREADS=0 "
                    bad.append((key, FAMILIES.index(family), n,
                                f"{key[0]} / {key[1]} / helpers {key[2]}: {family} {n}: {column}: {what}\n"
                               f"    reproduce: {env}LD_PRELOAD={bins['shim']} M264_FAIL_FAMILY={family} "
                               f"M264_FAIL_AT={n} {' '.join(program.command)}"))
    bad = [line for *_, line in sorted(bad, key=lambda b: (rows.index(b[0]), b[1], b[2]))]

    widths = (9, 16, 7, 6) + tuple(max(8, len(c)) for c in COLUMNS)
    head = ("program", "file", "helpers", "N") + COLUMNS
    print("  ".join(h.ljust(w) for h, w in zip(head, widths)))
    for key in rows:
        cells = key + (str(tried[key]),) + tuple(str(results[key][c]) for c in COLUMNS)
        print("  ".join(c.ljust(w) for c, w in zip(cells, widths)))
    total = {c: sum(r[c] for r in results.values()) for c in COLUMNS}
    runs = sum(tried.values())
    for line in bad[:40]:
        print(line)
    if len(bad) > 40:
        print(f"... and {len(bad) - 40} more")
    if args.keep:
        with open(os.path.join(work, "faults.txt"), "w") as f:
            f.write("\n".join(bad) + "\n")
    else:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print(p)
    failing = runs - total["right"] - total["clean"] + len(problems)
    print(f"alloc-failure: {runs} runs in {time.monotonic() - started:.0f} s: "
          + ", ".join(f"{total[c]} {c}" for c in COLUMNS)
          + ("; passed" if failing == 0 else f"; FAILED ({failing})"))
    return 0 if failing == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
