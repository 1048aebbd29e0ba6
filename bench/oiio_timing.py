"""Timing shared by the OpenImageIO reference scripts."""
import statistics
import time


def median_time(run, repeats):
    """Median wall time in seconds of REPEATS runs after one warm-up (first touch of the output pages)."""
    run()
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)
