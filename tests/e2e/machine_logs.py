#!/usr/bin/env python3
"""Figures from the logs brask_machine_measure writes (one per machine).

  machine_logs.py frames [--late MS] LOG...
                                         frame pace of each machine, in its rounds;
                                         fails when a frame starts more than MS
                                         (50) after the one before
  machine_logs.py screens HOST JOINED... time from the host drawing a screen
                                         to each joined machine showing it
  machine_logs.py cpu HOST...            the host's share of a core in its
                                         rounds, by the number of machines
  machine_logs.py delay HOST             the input delay of each round

Every time in a log is in microseconds of the steady clock, which all
processes on one machine share.
"""
import statistics
import sys

# A joined machine shows a screen the host drew later than this, or never:
# counted apart, not as a latency.
MATCH_WINDOW_US = 2_000_000


def read(path):
    frames, rounds, ends, drawn, shown = [], [], [], [], []
    with open(path) as log:
        for line in log:
            part = line.split()
            if not part:
                continue
            kind = part[0]
            if kind == "F":
                frames.append((int(part[1]), int(part[2]), part[3] == "R"))
            elif kind == "R":
                rounds.append((int(part[1]), int(part[2]), int(part[3]), int(part[4])))
            elif kind == "E":
                frame_cpu = float(part[6]) if len(part) > 6 else -1
                ends.append((int(part[1]), int(part[2]), float(part[3]), int(part[4]), int(part[5]), frame_cpu))
            elif kind == "D":
                drawn.append((int(part[1]), part[2]))
            elif kind == "S":
                shown.append((int(part[1]), part[2]))
    return {"frames": frames, "rounds": rounds, "ends": ends, "drawn": drawn, "shown": shown}


def percentile(sorted_values, share):
    return sorted_values[min(len(sorted_values) - 1, int(len(sorted_values) * share))]


def spread(values_ms):
    v = sorted(values_ms)
    return "median %6.2f ms, 99th %6.2f ms, longest %6.2f ms" % (
        statistics.median(v), percentile(v, 0.99), v[-1])


def round_frames(log):
    """The frames from the first round's start to the last round's end:
    (work in ms, start to start in ms) of each."""
    starts = [r[1] for r in log["rounds"]]
    ends = [e[1] for e in log["ends"]]
    if not starts or not ends:
        return [], []
    first, last = starts[0], ends[-1]
    work, between = [], []
    previous = None
    for start, took, in_round in log["frames"]:
        if first <= start <= last:
            if in_round:
                work.append(took / 1000)
            if previous is not None:
                between.append((start - previous) / 1000)
        previous = start
    return work, between


def frames(paths, limit_ms=50):
    late = 0
    for path in paths:
        log = read(path)
        work, between = round_frames(log)
        if not work:
            print("%s: no round" % path)
            late += 1
            continue
        over = sum(1 for b in between if b > limit_ms)
        late += over
        print("%s: %d rounds, %d frames in rounds" % (path, len(log["ends"]), len(work)))
        print("  frame work                  %s" % spread(work))
        print("  frame start to frame start  %s; over 25 ms: %d, over %d ms: %d" % (
            spread(between), sum(1 for b in between if b > 25), limit_ms, over))
    return 0 if late == 0 else 1


def screens(host_path, joined_paths):
    """A joined machine takes the newest screen it has: one the host drew
    over again before it arrived is never shown, and counts as shown when
    a later one is."""
    drawn = read(host_path)["drawn"]
    missed = 0
    every = []
    for path in joined_paths:
        shown = read(path)["shown"]
        latencies = []
        lost = skipped = 0
        for i, (t, picture) in enumerate(drawn):
            match = None
            for s, h in shown:
                if s < t:
                    continue
                if s > t + MATCH_WINDOW_US:
                    break
                later = [k for k in range(i, len(drawn)) if drawn[k][0] <= s and drawn[k][1] == h]
                if later:
                    match = (s, later[0] != i)
                    break
            if match is None:
                lost += 1
            else:
                latencies.append((match[0] - t) / 1000)
                skipped += match[1]
        missed += lost
        every += latencies
        if latencies:
            print("%s: %d screens, %s; over 100 ms: %d; drawn over before shown: %d; not shown within 2 s: %d" % (
                path, len(latencies), spread(latencies), sum(1 for l in latencies if l > 100), skipped, lost))
        else:
            print("%s: no screen shown of %d" % (path, len(drawn)))
    if every:
        print("all joined machines: %d screens, %s" % (len(every), spread(every)))
    return 0 if missed == 0 and every and max(every) <= 100 else 1


def cpu(paths):
    """Several logs of one count of machines (runs taken in turn) pool
    their rounds. The process's share, and where the logs know it, the
    frame thread's and the rest's (the network thread's)."""
    shares, frame_shares = {}, {}
    for path in paths:
        log = read(path)
        if not log["ends"]:
            print("%s: no round" % path)
            return 1
        machines = log["rounds"][0][3]
        for e in log["ends"]:
            if e[3] <= 0:
                continue
            shares.setdefault(machines, []).append(100 * e[2] / e[3])
            if e[5] >= 0:
                frame_shares.setdefault(machines, []).append(100 * e[5] / e[3])
    base = statistics.median(shares[0]) if 0 in shares else None
    for machines in sorted(shares):
        share = statistics.median(shares[machines])
        line = "%d joined: host %5.2f %% of a core (median of %d rounds; quartiles %5.2f, %5.2f)" % (
            machines, share, len(shares[machines]), *quartiles(shares[machines]))
        if base is not None and machines > 0:
            line += "; %+.2f points per joined machine" % ((share - base) / machines)
        if len(frame_shares.get(machines, [])) == len(shares[machines]):
            frame = statistics.median(frame_shares[machines])
            rest = statistics.median(a - b for a, b in zip(shares[machines], frame_shares[machines]))
            line += "\n    frame thread %5.2f %%, network thread and the rest %5.2f %%" % (frame, rest)
        print(line)
    return 0


def quartiles(values):
    v = sorted(values)
    return percentile(v, 0.25), percentile(v, 0.75)


def delay(path):
    delays = [r[2] for r in read(path)["rounds"]]
    if not delays:
        print("%s: no round" % path)
        return 1
    counts = {d: delays.count(d) for d in sorted(set(delays))}
    print("input delay over %d rounds: %s" % (
        len(delays), ", ".join("%d polls in %d" % (d, n) for d, n in counts.items())))
    return 0


def main(argv):
    if len(argv) >= 5 and argv[1] == "frames" and argv[2] == "--late":
        return frames(argv[4:], int(argv[3]))
    if len(argv) >= 3 and argv[1] == "frames":
        return frames(argv[2:])
    if len(argv) >= 4 and argv[1] == "screens":
        return screens(argv[2], argv[3:])
    if len(argv) >= 3 and argv[1] == "cpu":
        return cpu(argv[2:])
    if len(argv) == 3 and argv[1] == "delay":
        return delay(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
