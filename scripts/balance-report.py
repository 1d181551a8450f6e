#!/usr/bin/env python3
"""Plots and a summary from the autoplay bot's stage rows (archery --autoplay --csv).

Writes into --out: time-per-stage.png, damage-taken.png, shots-per-kill.png,
defeats-per-stage.png, coins-and-prices.png, novice-vs-expert.png and
summary.md. Only the standard library and gnuplot.
"""
import argparse
import csv
import json
import os
import statistics
import subprocess
import sys
from collections import OrderedDict, defaultdict

SKILLS = ["novice", "expert"]


def read_rows(paths):
    rows = []
    for path in paths:
        with open(path, newline="") as f:
            for r in csv.DictReader(f):
                for k in ("run", "attempt", "shots", "hits", "kills", "headshots", "deaths", "coins_earned",
                          "coins_spent", "coins", "world_cleared"):
                    r[k] = int(r.get(k) or 0)
                for k in ("seconds", "damage_dealt", "damage_taken"):
                    r[k] = float(r.get(k) or 0)
                r["key"] = r["world"] + (" / " + r["stage"] if r["stage"] else "")
                rows.append(r)
    return rows


def stage_order(rows):
    order = OrderedDict()
    for r in rows:
        if r["result"] != "left":
            order.setdefault(r["key"], len(order))
    return list(order)


def mean(xs):
    return statistics.fmean(xs) if xs else float("nan")


def per_stage(rows, skill, stages):
    """stage -> dict of measures over the runs of one skill."""
    mine = [r for r in rows if r["skill"] == skill and r["result"] != "left"]
    runs = {(r["run"], r["seed"]) for r in mine} or {0}
    out = {}
    for s in stages:
        here = [r for r in mine if r["key"] == s]
        cleared = [r for r in here if r["result"] == "cleared"]
        kills = sum(r["kills"] for r in here)
        out[s] = {
            "clear_s": mean([r["seconds"] for r in cleared]),
            "defeats": sum(1 for r in here if r["result"] == "defeat") / len(runs),
            "taken": mean([r["damage_taken"] for r in here]),
            "shots_per_kill": sum(r["shots"] for r in here) / kills if kills else float("nan"),
            "reached": len({(r["run"], r["seed"]) for r in here}),
        }
    return out, len(runs)


def per_run(rows, skill):
    runs = defaultdict(list)
    for r in rows:
        if r["skill"] == skill:
            runs[(r["run"], r["seed"])].append(r)
    return runs


def world_order(rows):
    order = OrderedDict()
    for r in rows:
        order.setdefault(r["world"], None)
    return list(order)


def write_dat(path, header, lines):
    with open(path, "w") as f:
        f.write("# " + "\t".join(header) + "\n")
        for line in lines:
            f.write("\t".join(str(x) for x in line) + "\n")


def tick_label(stage_key):
    """'Samurai / Level - 12' -> 'Samurai 12': short enough that the last labels fit under the plot."""
    world, _, stage = stage_key.partition(" / ")
    number = stage.rpartition(" - ")[2] if stage.startswith("Level - ") else stage
    return (world + " " + number).strip()


def stage_number(stage):
    """'Level - 7' -> 7; 0 for a label of another form."""
    tail = stage.rpartition(" - ")[2]
    return int(tail) if stage.startswith("Level - ") and tail.isdigit() else 0


def target_lines(rows, worlds):
    """The measures docs/balance.md states its targets in, one line each."""
    lines = []
    first = worlds[0] if worlds else ""
    novice = per_run(rows, "novice")
    if novice and first:
        minutes, defeats, late, total = [], [], 0, 0
        for run_rows in novice.values():
            mine = [r for r in run_rows if r["world"] == first]
            done = next((i for i, r in enumerate(mine) if r["world_cleared"]), None)
            if done is not None:
                mine = mine[:done + 1]
                minutes.append(sum(r["seconds"] for r in mine) / 60)
            lost = [r for r in mine if r["result"] == "defeat"]
            defeats.append(len(lost))
            total += len(lost)
            late += sum(1 for r in lost if stage_number(r["stage"]) >= 7)
        inside = sum(1 for m in minutes if 5 <= m <= 15)
        span = f"{min(minutes):.1f} / {statistics.median(minutes):.1f} / {max(minutes):.1f}" if minutes else "-"
        lines.append(f"- target 1, novice, {first}: {len(minutes)} of {len(novice)} runs clear it, {inside} of them in 5 to 15 game "
                     f"minutes (least / median / most {span}); defeats per run {mean(defeats):.2f} "
                     f"({sum(1 for d in defeats if d == 0)} runs without one); {late} of {total} defeats at Level - 7 or later")
    expert = per_run(rows, "expert")
    if expert:
        full = sum(1 for rr in expert.values() if sum(r["world_cleared"] for r in rr) >= len(worlds))
        lines.append(f"- target 2, expert: {full} of {len(expert)} runs complete every world ({', '.join(worlds)})")
    idle = per_run(rows, "idle")
    if idle:
        times = []
        for run_rows in idle.values():
            elapsed = 0.0
            for r in run_rows:
                elapsed += r["seconds"]
                if r["result"] == "defeat":
                    times.append(elapsed)
                    break
        span = f"{min(times):.0f} to {max(times):.0f}" if times else "-"
        lines.append(f"- target 3, idle: {len(times)} of {len(idle)} runs are defeated, the first time after {span} game seconds")
    if novice:
        worst, where = -1.0, "-"
        for key in stage_order([r for r in rows if r["skill"] == "novice"]):
            here = [r for r in rows if r["skill"] == "novice" and r["key"] == key]
            lost = sum(1 for r in here if r["result"] == "defeat")
            tries = lost + sum(1 for r in here if r["result"] == "cleared")
            if tries and lost / tries > worst:
                worst, where = lost / tries, f"{key} ({lost} of {tries} attempts lost)"
        lines.append(f"- target 5, the novice's hardest stage: {where}, {100 * worst:.0f}% of its attempts lost")
    return lines


def fmt(x, digits=1):
    return "-" if x != x else f"{x:.{digits}f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--catalogue", required=True)
    ap.add_argument("csv", nargs="+")
    a = ap.parse_args()
    rows = read_rows(a.csv)
    if not rows:
        sys.exit("balance-report: no stage rows in " + " ".join(a.csv))
    os.makedirs(a.out, exist_ok=True)
    stages = stage_order(rows)
    worlds = world_order(rows)
    skills = [s for s in SKILLS if any(r["skill"] == s for r in rows)]
    measures = {s: per_stage(rows, s, stages) for s in skills}
    with open(a.catalogue) as f:
        prices = [(b["NameWeapon"], b["Price"]) for b in json.load(f)["Bows"] if b.get("Price", 0) > 0]

    # One row per stage: index, label, then each skill's measures.
    tmp = os.path.join(a.out, "stages.dat")
    header = ["i", "stage"] + [f"{s}_{m}" for s in skills for m in ("clear_s", "defeats", "taken", "shots_per_kill")]
    lines = []
    for i, st in enumerate(stages):
        line = [i, '"' + tick_label(st).replace('"', "'") + '"']
        for s in skills:
            m = measures[s][0][st]
            line += [fmt(m["clear_s"], 2) if m["clear_s"] == m["clear_s"] else "NaN", f"{m['defeats']:.3f}",
                     fmt(m["taken"], 2) if m["taken"] == m["taken"] else "NaN",
                     fmt(m["shots_per_kill"], 3) if m["shots_per_kill"] == m["shots_per_kill"] else "NaN"]
        lines.append(line)
    write_dat(tmp, header, lines)

    # Coins earned so far when a run leaves each world (finished or not), mean over the runs that reached it.
    coins_dat = os.path.join(a.out, "coins.dat")
    clines = []
    for wi, world in enumerate(worlds):
        line = [wi, '"' + world + '"']
        for s in skills:
            totals = []
            for run_rows in per_run(rows, s).values():
                earned, at_exit = 0, None
                for r in run_rows:
                    earned += r["coins_earned"]
                    if r["world"] == world:
                        at_exit = earned
                if at_exit is not None:
                    totals.append(at_exit)
            line.append(fmt(mean(totals), 0) if totals else "NaN")
        clines.append(line)
    write_dat(coins_dat, ["i", "world"] + skills, clines)

    # Novice against expert, per run: stages cleared, defeats, game minutes, hit share.
    vs = os.path.join(a.out, "versus.dat")
    vlines = []
    summary_rows = []
    for s in skills:
        runs = per_run(rows, s)
        cleared = [sum(1 for r in rr if r["result"] == "cleared") for rr in runs.values()]
        defeats = [sum(1 for r in rr if r["result"] == "defeat") for rr in runs.values()]
        minutes = [sum(r["seconds"] for r in rr) / 60 for rr in runs.values()]
        shots = sum(r["shots"] for rr in runs.values() for r in rr)
        hits = sum(r["hits"] for rr in runs.values() for r in rr)
        worlds_done = [sum(r["world_cleared"] for r in rr) for rr in runs.values()]
        vlines.append([s, f"{mean(cleared):.2f}", f"{mean(defeats):.2f}", f"{mean(minutes):.2f}",
                       f"{(100.0 * hits / shots) if shots else 0:.1f}", f"{mean(worlds_done):.2f}"])
        summary_rows.append((s, len(runs), mean(cleared), mean(defeats), mean(minutes),
                             (100.0 * hits / shots) if shots else 0.0, mean(worlds_done),
                             sum(1 for w in worlds_done if w >= len(worlds))))
    write_dat(vs, ["skill", "stages_cleared", "defeats", "minutes", "hit_percent", "worlds"], vlines)

    plot = os.path.join(a.out, "plots.gp")
    cols = {s: 3 + 4 * k for k, s in enumerate(skills)}
    colour = {"novice": "#d95f02", "expert": "#1b9e77"}

    def series(offset, title_fmt="{}"):
        return ", ".join(
            f"'stages.dat' using 1:{cols[s] + offset}:xtic(2) with linespoints lw 2 pt 7 lc rgb '{colour[s]}' "
            f"title '{title_fmt.format(s)}'" for s in skills)

    price_lines = "\n".join(
        f"set arrow from graph 0, first {p} to graph 1, first {p} nohead dt 2 lc rgb '#555555'\n"
        f"set label '{n} ({p})' at graph 0.02, first {p} offset 0, 0.6 font ',9'" for n, p in prices)
    coin_values = [float(x) for line in clines for x in line[2:] if x != "NaN"]
    coin_top = int(1.15 * max([p for _, p in prices] + coin_values + [1]))
    with open(plot, "w") as f:
        f.write(f"""set terminal pngcairo size 1200,640 font 'DejaVu Sans,10'
set bmargin 7
set rmargin 10
set datafile missing 'NaN'
set grid ytics
set key top left
set xtics rotate by -40
set style data linespoints
set yrange [0:*]
set offsets 0.3, 0.3, 0, 0

set output 'time-per-stage.png'
set title 'Game seconds to clear a stage (mean of cleared attempts)'
set ylabel 'seconds'
plot {series(0)}

set output 'defeats-per-stage.png'
set title 'Defeats per run at each stage'
set ylabel 'defeats per run'
plot {series(1)}

set output 'damage-taken.png'
set title 'Damage the archer takes per attempt of a stage'
set ylabel 'health lost'
plot {series(2)}

set output 'shots-per-kill.png'
set title 'Shots per kill'
set ylabel 'shots'
plot {series(3)}

set output 'coins-and-prices.png'
set title 'Coins earned by the time a run leaves each world, against the bows in the shop'
set ylabel 'coins'
set xtics norotate
set yrange [0:{coin_top}]
{price_lines}
plot """ + ", ".join(
            f"'coins.dat' using 1:{3 + k}:xtic(2) with linespoints lw 2 pt 7 lc rgb '{colour[s]}' title '{s}'"
            for k, s in enumerate(skills)) + """
unset arrow
unset label
set yrange [0:*]
set offsets 0, 0, 0, 0

set output 'novice-vs-expert.png'
set title 'Novice against expert (means per run)'
set ylabel ''
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set xtics norotate
plot 'versus.dat' using 2:xtic(1) title 'stages cleared', '' using 3 title 'defeats', \\
     '' using 4 title 'game minutes', '' using 6 title 'worlds complete'
""")
    subprocess.run(["gnuplot", "plots.gp"], cwd=a.out, check=True)

    with open(os.path.join(a.out, "summary.md"), "w") as f:
        f.write("# Balance report (generated by scripts/balance-report)\n\n")
        f.write("Against the targets of docs/balance.md (target 4, the coins, is the line at the end):\n\n")
        for line in target_lines(rows, worlds):
            f.write(line + "\n")
        f.write("\n")
        f.write("| skill | runs | stages cleared | defeats | game minutes | hits per shot | worlds complete | runs through every world |\n")
        f.write("|---|---|---|---|---|---|---|---|\n")
        for s, n, c, d, m, h, wd, allw in summary_rows:
            f.write(f"| {s} | {n} | {c:.1f} | {d:.1f} | {m:.1f} | {h:.0f}% | {wd:.2f} | {allw} |\n")
        f.write("\nPer stage (mean clear seconds / defeats per run / damage taken per attempt / shots per kill):\n\n")
        f.write("| stage | " + " | ".join(skills) + " |\n|---|" + "---|" * len(skills) + "\n")
        for st in stages:
            cells = []
            for s in skills:
                m = measures[s][0][st]
                cells.append(f"{fmt(m['clear_s'])} s / {m['defeats']:.2f} / {fmt(m['taken'], 0)} / "
                             f"{fmt(m['shots_per_kill'], 2)}")
            f.write(f"| {st} | " + " | ".join(cells) + " |\n")
        f.write("\nCoins earned by the time a run leaves each world (mean over the runs that reached it): " +
                ", ".join(f"{line[1].strip(chr(34))}: " + ", ".join(f"{s} {line[2 + k]}" for k, s in enumerate(skills))
                          for line in clines) + ".\n")
        f.write("Bows for sale: " + ", ".join(f"{n} {p}" for n, p in prices) + ".\n")
    for name in ("plots.gp", "stages.dat", "coins.dat", "versus.dat"):
        os.remove(os.path.join(a.out, name))
    print(f"balance-report: plots and summary.md in {a.out}")


if __name__ == "__main__":
    main()
