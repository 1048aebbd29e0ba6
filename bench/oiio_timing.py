"""Timing shared by the benchmark scripts."""
import statistics
import time


def median_time(run, repeats, setup=lambda: None):
    """Median wall time in seconds of REPEATS runs after one warm-up (first touch of the output pages);
    setup runs before each, untimed."""
    setup()
    run()
    times = []
    for _ in range(repeats):
        setup()
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)
