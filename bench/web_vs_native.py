#!/usr/bin/python3
"""The frame benchmark of the browser build beside the desktop's, in one run.

  web_vs_native.py [--rounds N] [--passes P] [NATIVE] [WASM]

NATIVE is the desktop build's bench_render_frame (default
build/release/bench/bench_render_frame), WASM the browser build's
(default build/web-tests/bench/bench_render_frame.js, run under node as the
web-tests preset runs its tests). The two run by turns, N rounds each, on the
same scenes from the same files, each with P passes per scene. Per scene, of
each build, the median over the rounds of its median RenderFrame, median
RunFrame and median two copies are printed in microseconds, then the browser
build's figures divided by the desktop's.
"""
import argparse
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COLUMNS = ["frames", "render_med", "render_p99", "frame_med", "frame_p99", "copies_med"]
SHOWN = ["render_med", "frame_med", "copies_med"]


def run(command):
    """One run of a frame benchmark: {scene: {column: value}}."""
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    table, header = {}, None
    for line in output.splitlines():
        fields = line.split()
        if fields[:2] == ["scene", "frames"]:
            header = fields
        elif header and len(fields) == len(header):
            table[fields[0]] = {name: float(value) for name, value in zip(header[1:], fields[1:])}
    if not table:
        sys.exit(f"web_vs_native: no table from {' '.join(command)}:\n{output}")
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--passes", type=int, default=9)
    parser.add_argument("native", nargs="?",
                        default=os.path.join(ROOT, "build/release/bench/bench_render_frame"))
    parser.add_argument("wasm", nargs="?",
                        default=os.path.join(ROOT, "build/web-tests/bench/bench_render_frame.js"))
    arguments = parser.parse_args()
    builds = {
        "native": [arguments.native, "--passes", str(arguments.passes)],
        "wasm": ["node", "--no-experimental-fetch", arguments.wasm, "--passes",
                 str(arguments.passes)],
    }
    runs = {name: [] for name in builds}
    for _ in range(arguments.rounds):
        for name, command in builds.items():
            runs[name].append(run(command))

    def median(build, scene, column):
        return statistics.median(table[scene][column] for table in runs[build])

    print(f"frame benchmark, browser build beside the desktop's: {arguments.rounds} rounds by "
          f"turns, {arguments.passes} passes each; medians over the rounds, microseconds")
    heads = [f"{build}_{column}" for build in builds for column in SHOWN]
    ratios = [f"{column}_ratio" for column in SHOWN]
    print(" ".join([f"{'scene':<14}"] + [f"{head:>17}" for head in heads] +
                   [f"{ratio:>16}" for ratio in ratios]))
    for scene in runs["native"][0]:
        figures = [median(build, scene, column) for build in builds for column in SHOWN]
        quotients = [median("wasm", scene, column) / median("native", scene, column)
                     for column in SHOWN]
        print(" ".join([f"{scene:<14}"] + [f"{value:>17.1f}" for value in figures] +
                       [f"{value:>16.2f}" for value in quotients]))


if __name__ == "__main__":
    main()
