// bench/latency/frame_time.h — the game's own frame time, the part of the
// floor the window cannot show: the stored scenes replayed on the headless
// backend in the benchmark's own process, every RunFrame timed.
//
// Depends on: replay/replay.h (the scenes), the headless platform.
#pragma once

// Median and 99th percentile (nearest rank) of the wall-clock microseconds of
// each RunFrame over every stored scene; false when a scene cannot be read.
// Closes the headless screen again before it returns.
bool MeasureFrameTime(double* medianMicroseconds, double* p99Microseconds);
