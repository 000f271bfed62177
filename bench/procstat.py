"""What a process costs, read from /proc: CPU time of all its threads, resident memory."""

import os
import time

TICKS = os.sysconf("SC_CLK_TCK")


def _thread_ns(pid):
    """Nanoseconds on a CPU per live thread, from schedstat (exact, unlike the tick counts)."""
    times = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
            pass
    return times


def _process_ns(pid):
    """utime + stime of the whole process, dead threads included, in ticks turned into ns."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1_000_000_000 // TICKS


def cpu_percent(pid, seconds):
    """Share of one core the process used over the next `seconds`, in percent.

    Threads live through a measuring window here, so the exact per-thread counters are summed; if
    a thread came or went meanwhile, the process's tick counters are used instead.
    """
    before, before_total, t0 = _thread_ns(pid), _process_ns(pid), time.monotonic_ns()
    time.sleep(seconds)
    after, after_total, t1 = _thread_ns(pid), _process_ns(pid), time.monotonic_ns()
    wall = t1 - t0
    if set(before) == set(after):
        used = sum(after[t] - before[t] for t in after)
    else:
        used = after_total - before_total
    return 100.0 * used / wall


def memory_mb(pid):
    """Resident memory in MB: total, and its anonymous, file-backed and shared-memory parts."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                values[key] = int(rest.split()[0]) / 1024.0
    return values


def children(pid):
    """Process ids of the direct children of a process."""
    kids = []
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{tid}/children") as f:
                kids += [int(k) for k in f.read().split()]
    except (FileNotFoundError, ProcessLookupError):
        pass
    return kids
