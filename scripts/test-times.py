#!/usr/bin/env python3
"""Runs every test of a build one by one, as ctest would, and reports the CPU time (user + sys)
and the wall time of each, slowest first. Tests whose CPU time passes the limit are listed after
the table; the exit status is 1 when one fails or passes the limit.

  scripts/test-times.py [--build build/asan] [-j 2] [-R regex] [--top 10] [--limit 10]
                        [--tsv file]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor


def tests_of(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
    for t in json.loads(out)["tests"]:
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        # The name without the parameter note GoogleTest adds after "  # ".
        name = t["name"].split("  # ")[0]
        yield name, t["command"], props.get("WORKING_DIRECTORY", build), env


def run(test, timeout):
    name, command, cwd, env = test
    start = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    # Ended at the time limit, as ctest would.
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    _, status, usage = os.wait4(proc.pid, 0)
    timer.cancel()
    wall = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    cpu = usage.ru_utime + usage.ru_stime
    return name, cpu, wall, proc.returncode == 0 and wall < timeout


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build/asan")
    ap.add_argument("-j", type=int, default=2, help="tests run at once")
    ap.add_argument("-R", default="", help="only tests whose name matches")
    ap.add_argument("--top", type=int, default=10)
    ap.add_argument("--limit", type=float, default=10.0, help="CPU seconds a test may take")
    ap.add_argument("--timeout", type=float, default=180.0, help="wall seconds counted a failure")
    ap.add_argument("--tsv", help="also write every test's figures here")
    args = ap.parse_args()

    tests = [t for t in tests_of(os.path.abspath(args.build)) if re.search(args.R, t[0])]
    start = time.monotonic()
    with ThreadPoolExecutor(max_workers=args.j) as pool:
        results = list(pool.map(lambda t: run(t, args.timeout), tests))
    total_wall = time.monotonic() - start
    results.sort(key=lambda r: -r[1])
    if args.tsv:
        with open(args.tsv, "w") as f:
            for name, cpu, wall, ok in results:
                f.write(f"{name}\t{cpu:.2f}\t{wall:.2f}\t{'ok' if ok else 'FAILED'}\n")

    print(f"{len(results)} tests, {total_wall:.0f} s wall at -j{args.j}, "
          f"{sum(r[1] for r in results):.0f} s CPU")
    print(f"{'CPU s':>8} {'wall s':>8}  test")
    for name, cpu, wall, ok in results[:args.top]:
        print(f"{cpu:8.2f} {wall:8.2f}  {name}{'' if ok else '  FAILED'}")
    failed = [r for r in results if not r[3]]
    over = [r for r in results if r[1] > args.limit]
    for name, cpu, _, _ in over:
        print(f"over {args.limit:g} s CPU: {name} ({cpu:.1f} s)")
    for name, _, _, _ in failed:
        print(f"failed: {name}")
    return 1 if failed or over else 0


if __name__ == "__main__":
    sys.exit(main())
