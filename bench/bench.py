"""Kitchora's benchmark: the real binary in an 80 x 25 pty, side by side with
a peer (Debian's dialog) and the limit (the pty's own echo, or cat writing
the same bytes), plus the Google Benchmark micro-benchmarks. Prints one
table with PASS or MISS against the targets.

    python3 bench/bench.py build/kitchora [--micro build/kitchora_micro] [--json FILE]
"""

import argparse
import gc
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ptyterm import PtyProcess, Timeout  # noqa: E402
from store import write_store  # noqa: E402

IDLE_SECONDS = 5.0
ECHO_KEYS = 200
ECHO_ROUNDS = 16
ECHO_GROUP = 10          # letters typed before as many backspaces take them away
STARTUP_RUNS = 21
SCALE_RUNS = 7
SCALE_SIZES = (99, 999)

LETTERS = "abcdefghijklmnopqrstuvwxyz"
BACKSPACE = "\x7f"


def median(values):
    return statistics.median(values)


def p99(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(0.99 * (len(ordered) - 1))))]


def log(text):
    print(text, file=sys.stderr, flush=True)


# --- the programs -----------------------------------------------------------

class Bench:
    def __init__(self, binary, work):
        self.binary = os.path.abspath(binary)
        self.work = work
        self.serial = 0

    def folder(self, name):
        self.serial += 1
        path = os.path.join(self.work, "%s-%d" % (name, self.serial))
        os.makedirs(path)
        return path

    def kitchora(self, data=None, keep_log=False):
        data = data or self.folder("data")
        return PtyProcess([self.binary, "--data", data], cwd=data, keep_log=keep_log)

    @staticmethod
    def to_menu(p):
        p.wait_text("Strike Any Key", row=22)
        p.settle(0.02)
        p.send("q")
        p.wait_text("Enter your Selection", row=20)
        p.settle(0.02)

    @staticmethod
    def dialog_inputbox():
        return PtyProcess(["dialog", "--inputbox", "Recipe name:", "8", "60"])


class Typist:
    """Types into one program: letters, ECHO_GROUP at a time, each group
    taken away again with Backspace. Keeps the latency of every letter
    (from the write to the read that shows it) and the bytes that came for
    each letter and each Backspace."""

    def __init__(self, p):
        self.p = p
        self.latencies, self.letter_bytes, self.backspace_bytes = [], [], []
        self.typed = 0        # letters in the field now
        self.erasing = False  # taking a full group away

    def key(self):
        """One key: the next letter, or a Backspace while a group is taken away."""
        p = self.p
        row, col = p.vt.row, p.vt.col  # where the key's echo lands
        before = p.bytes
        if not self.erasing:
            ch = LETTERS[len(self.latencies) % len(LETTERS)]
            sent = p.send(ch)
            seen = p.wait(lambda vt: vt.cells[row][col] == ch and (vt.row, vt.col) != (row, col), 5)
            self.latencies.append(seen - sent)
            p.pump(0.001)  # whatever belongs to the same echo
            self.letter_bytes.append(p.bytes - before)
            self.typed += 1
            self.erasing = self.typed == ECHO_GROUP
            return
        p.send(BACKSPACE)
        p.wait(lambda vt: (vt.row, vt.col) == (row, col - 1) and vt.cells[row][col - 1] == " ", 5)
        p.pump(0.001)
        self.backspace_bytes.append(p.bytes - before)
        self.typed -= 1
        self.erasing = self.typed > 0


def type_interleaved(programs, letters, seed):
    """`letters` letters into each program, a key to each in turn, in an order
    shuffled every turn, so that the machine's noise falls on all of them
    alike and none always follows the same other."""
    typists = {name: Typist(p) for name, p in programs.items()}
    order = list(typists.values())
    rng = random.Random(seed)
    while any(len(t.latencies) < letters or t.erasing for t in order):
        rng.shuffle(order)
        for t in order:
            if len(t.latencies) < letters or t.erasing:
                t.key()
    return typists


def idle_cpu(p, seconds=IDLE_SECONDS):
    """Per cent of one core used while the program waits for a key."""
    p.settle(0.05)
    start_cpu, start = p.cpu_ns(), time.perf_counter()
    while time.perf_counter() - start < seconds:
        p.pump(0.25)
    used = p.cpu_ns() - start_cpu
    return 100.0 * used / ((time.perf_counter() - start) * 1e9)


def painted_limit(vt):
    """The least a terminal could be sent for a screen: the UTF-8 bytes of
    its characters other than blanks."""
    return sum(len(ch.encode()) for row in vt.cells for ch in row if ch != " ")


# --- the measurements -------------------------------------------------------

def measure_echo(b, results):
    log("echo: kitchora, dialog --inputbox, cat; %d rounds of %d keys, a key to each in turn"
        % (ECHO_ROUNDS, ECHO_KEYS))
    k = b.kitchora()
    d = b.dialog_inputbox()
    c = PtyProcess(["cat"])
    programs = {"kitchora": k, "dialog": d, "cat": c}
    try:
        b.to_menu(k)
        k.send("1")
        k.wait_text("Name:", row=2)
        d.wait_text("Recipe name:")
        for p in programs.values():
            p.settle(0.1)
        rounds = {name: [] for name in programs}
        gc.disable()  # no collector pauses inside a timing
        for n in range(ECHO_ROUNDS):
            typists = type_interleaved(programs, ECHO_KEYS, seed=n)
            for name, t in typists.items():
                rounds[name].append(t)
        results["rss_dialog"] = d.peak_rss_kib()
    finally:
        gc.enable()
        for p in programs.values():
            p.close()
    for name, typists in rounds.items():
        # All rounds together: the p99 of one round is its second-slowest
        # key, and the programs were typed into over the same stretch of time.
        latencies = [v for t in typists for v in t.latencies]
        results["echo_median_us_" + name] = median(latencies) * 1e6
        results["echo_p99_us_" + name] = p99(latencies) * 1e6
        letters = [n for t in typists for n in t.letter_bytes]
        backspaces = [n for t in typists for n in t.backspace_bytes]
        results["bytes_key_" + name] = sum(letters) / len(letters)
        results["bytes_backspace_" + name] = sum(backspaces) / len(backspaces)


def measure_idle(b, results):
    log("idle: main menu, form field, dialog --inputbox (%.0f s each)" % IDLE_SECONDS)
    p = b.kitchora()
    with p:
        b.to_menu(p)
        results["idle_menu"] = idle_cpu(p)
        p.send("1")
        p.wait_text("Name:", row=2)
        results["idle_field"] = idle_cpu(p)
    d = b.dialog_inputbox()
    with d:
        d.wait_text("Recipe name:")
        results["idle_dialog"] = idle_cpu(d)


def measure_paints(b, results, store):
    log("paints: main menu, recipe form, a shown recipe")
    p = b.kitchora(data=store, keep_log=True)
    with p:
        p.wait_text("Strike Any Key", row=22)
        p.settle(0.1)
        results["paint_notice"] = p.bytes
        results["paint_notice_limit"] = painted_limit(p.vt)
        notice_bytes = bytes(p.raw)

        before = p.bytes
        p.send("q")
        p.wait_text("Enter your Selection", row=20)
        p.settle(0.1)
        results["paint_menu"] = p.bytes - before
        results["paint_menu_limit"] = painted_limit(p.vt)

        before = p.bytes
        p.send("1")
        p.wait_text("Instructions", row=16)
        p.settle(0.1)
        results["paint_form"] = p.bytes - before
        results["paint_form_limit"] = painted_limit(p.vt)

        p.send("\r")  # an empty name ends the series
        p.wait_text("Enter your Selection", row=20)
        p.send("2")
        p.wait_text("Enter the Recipe #")
        p.send("1")
        p.settle(0.05)
        before = p.bytes
        p.send("\r")
        p.wait_text("<E>xit, <N>ext", row=23)
        p.settle(0.1)
        results["paint_recipe"] = p.bytes - before
        results["paint_recipe_limit"] = painted_limit(p.vt)
    return notice_bytes


DIALOG_TEXT = ("Kitchora, a Kitchen Management Tool  Release 1.0\n\n"
               "This program may be copied and passed on freely, as long as no fee is asked "
               "for it, it is passed on whole and this notice goes with every copy.")


def measure_startup(b, results, notice_bytes):
    log("start-up: kitchora, dialog --msgbox 22x79, cat of the same bytes (%d runs each)"
        % STARTUP_RUNS)
    notice_file = os.path.join(b.work, "notice.bytes")
    with open(notice_file, "wb") as f:
        f.write(notice_bytes)
    starters = {
        "kitchora": lambda: b.kitchora(),
        "dialog": lambda: PtyProcess(["dialog", "--msgbox", DIALOG_TEXT, "22", "79"]),
        "cat": lambda: PtyProcess(["cat", notice_file]),
    }
    # What each screen looks like once complete, from a first run that settles.
    final = {}
    for name, start in starters.items():
        with start() as p:
            p.settle(0.3)
            final[name] = p.vt.snapshot()
            if name == "dialog":
                results["paint_dialog_msgbox"] = p.bytes
    times = {name: [] for name in starters}
    for _ in range(STARTUP_RUNS):
        for name, start in starters.items():
            p = start()
            with p:
                done = p.wait(lambda vt, want=final[name]: vt.snapshot() == want, 10)
                times[name].append(done - p.spawned)
    for name, values in times.items():
        results["startup_ms_" + name] = median(values) * 1e3


def scale_step(p, kind):
    """One timed run of a list or of the menu; seconds from the deciding key
    until the main menu stands on the screen again."""
    if kind == "menu":
        p.send("2")
        p.wait_text("Enter the Recipe # (0 to end)")
        p.send("0")
        p.wait_text("? 0", row=10)
        p.settle(0.01)
        start = p.send("\r")  # recipe 0: back to the menu
    else:
        p.send("8" if kind == "summary" else "9")
        p.wait_text("Enter Class (or ALL)")
        p.send("ALL\r")
        p.wait_text("To (S)creen or (P)rinter")
        p.settle(0.01)
        start = p.send("P")
    done = p.wait_text("Enter your Selection", row=20, timeout=120)
    p.settle(0.01)
    return done - start


def measure_scale(b, results, stores):
    log("scale: stores of %s recipes, %d runs of each" % (" and ".join(map(str, SCALE_SIZES)),
                                                        SCALE_RUNS))
    sessions = {}
    try:
        for n in SCALE_SIZES:
            sessions[n] = b.kitchora(data=stores[n])
            b.to_menu(sessions[n])
        results["rss_menu"] = sessions[SCALE_SIZES[-1]].peak_rss_kib()
        times = {(kind, n): [] for kind in ("summary", "detail", "menu") for n in SCALE_SIZES}
        for _ in range(SCALE_RUNS):
            for kind in ("summary", "detail", "menu"):
                for n in SCALE_SIZES:
                    times[(kind, n)].append(scale_step(sessions[n], kind))
        results["rss_detail"] = sessions[SCALE_SIZES[-1]].peak_rss_kib()
        for n in SCALE_SIZES:
            # The lists did their work: a page for every recipe, every time.
            with open(os.path.join(stores[n], "PRINTER.TXT"), "rb") as f:
                pages = f.read().count(b"Detail List of Recipes")
            if pages != SCALE_RUNS * n:
                raise Timeout("the detail lists of %d recipes printed %d pages, not %d"
                              % (n, pages, SCALE_RUNS * n))
        for (kind, n), values in times.items():
            results["scale_ms_%s_%d" % (kind, n)] = median(values) * 1e3
    finally:
        for p in sessions.values():
            p.close()


def measure_micro(micro, results):
    log("micro-benchmarks: " + micro)
    out = subprocess.run([micro, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true",
                          "--benchmark_min_time=0.05"],
                         capture_output=True, text=True, timeout=180, check=True)
    data = json.loads(out.stdout)
    micro_results = []
    for bm in data["benchmarks"]:
        if bm.get("aggregate_name") == "median":
            micro_results.append((bm["run_name"], bm["real_time"], bm["time_unit"]))
    results["micro"] = micro_results


# --- the table --------------------------------------------------------------

def fmt(value, digits=1):
    if value is None:
        return "-"
    if isinstance(value, str):
        return value
    if abs(value) >= 100 or value == int(value) and abs(value) >= 10:
        return "%.0f" % value
    return "%.*f" % (digits, value)


def table(results):
    """The results as one table (and the micro-benchmarks as a second), and
    how many figures missed their target. Figures not measured are left out."""
    r = results
    rows = []

    def row(figure, ours, peer, limit, ratio, target, passed):
        verdict = "-" if passed is None else ("PASS" if passed else "MISS")
        rows.append((figure, ours, peer, limit, ratio, target, verdict))

    def vs(a, b):
        return "%.2f" % (a / b) if b else "-"

    def idle():
        for key, where in (("menu", "at the main menu"), ("field", "in a form field")):
            ours = r["idle_" + key]
            row("idle CPU %s, %% of a core" % where, fmt(ours, 3), fmt(r["idle_dialog"], 3), "0",
                "-", "< 0.5", ours < 0.5)

    def echo():
        for stat in ("median", "p99"):
            k, d, c = (r["echo_%s_us_%s" % (stat, n)] for n in ("kitchora", "dialog", "cat"))
            row("key echo latency %s, us" % stat, fmt(k), fmt(d), fmt(c), vs(k, d), "<= peer",
                k <= d)
        k, d = r["bytes_key_kitchora"], r["bytes_key_dialog"]
        row("bytes to the terminal per echoed key", fmt(k), fmt(d), fmt(r["bytes_key_cat"]),
            vs(k, d), "<= peer", k <= d)
        k, d = r["bytes_backspace_kitchora"], r["bytes_backspace_dialog"]
        row("bytes per Backspace", fmt(k), fmt(d), fmt(r["bytes_backspace_cat"]), vs(k, d), "-",
            None)

    def paints():
        k, d = r["paint_notice"], r.get("paint_dialog_msgbox")
        row("bytes: start-up notice (peer: its msgbox)", fmt(k), fmt(d),
            fmt(r["paint_notice_limit"]), vs(k, d), "-", None)
        for key, name in (("menu", "the main menu"), ("form", "the recipe form"),
                          ("recipe", "a shown recipe")):
            ours, limit = r["paint_" + key], r["paint_%s_limit" % key]
            row("bytes: painting %s" % name, fmt(ours), "-", fmt(limit),
                vs(ours, limit) + " of limit", "-", None)

    def startup():
        k, d, c = (r["startup_ms_" + n] for n in ("kitchora", "dialog", "cat"))
        row("start-up until the notice is complete, ms", fmt(k, 2), fmt(d, 2), fmt(c, 2),
            vs(k, d), "<= peer", k <= d)

    def scale():
        small, large = SCALE_SIZES
        for kind, name in (("summary", "summary list ALL to the printer"),
                           ("detail", "detail list ALL to the printer"),
                           ("menu", "opening the menu")):
            a, b = r["scale_ms_%s_%d" % (kind, small)], r["scale_ms_%s_%d" % (kind, large)]
            row("%s, ms (%d / %d recipes)" % (name, small, large),
                "%s / %s" % (fmt(a, 2), fmt(b, 2)), "-", "-", "%.2f" % (b / a), "<= 12",
                b / a <= 12)

    def memory():
        large = SCALE_SIZES[-1]
        row("peak RSS at the menu, KiB (%d recipes; peer: dialog)" % large, fmt(r["rss_menu"]),
            fmt(r.get("rss_dialog")), "-", vs(r["rss_menu"], r.get("rss_dialog")), "-", None)
        row("peak RSS after a detail list of %d, KiB" % large, fmt(r["rss_detail"]), "-", "-",
            "-", "-", None)

    for block in (idle, echo, paints, startup, scale, memory):
        try:
            block()
        except KeyError:
            pass  # not measured in this run

    head = ("Figure", "Kitchora", "Peer", "Limit", "Ratio", "Target", "Result")
    lines = [head] + rows
    widths = [max(len(str(line[i])) for line in lines) for i in range(len(head))]

    def render(line):
        return "| " + " | ".join(str(v).ljust(w) for v, w in zip(line, widths)) + " |"

    out = [render(head), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    out += [render(line) for line in rows]
    text = "\n".join(out)
    if r.get("micro"):
        mrows = [("Micro-benchmark (median of 5)", "Time")]
        mrows += [(name, "%.1f %s" % (t, unit)) for name, t, unit in r["micro"]]
        mw = [max(len(m[i]) for m in mrows) for i in range(2)]
        text += "\n\n" + "| %s | %s |" % (mrows[0][0].ljust(mw[0]), mrows[0][1].ljust(mw[1]))
        text += "\n|" + "|".join("-" * (w + 2) for w in mw) + "|"
        for m in mrows[1:]:
            text += "\n| %s | %s |" % (m[0].ljust(mw[0]), m[1].rjust(mw[1]))
    misses = sum(1 for line in rows if line[-1] == "MISS")
    return text, misses


def legend():
    return ("Peer: Debian's dialog (--inputbox for keys and idle, --msgbox 22x79 for the "
            "start-up). Limit: the pty's own echo of cat in cooked mode; for start-up, cat "
            "writing Kitchora's own notice bytes; for paints, the UTF-8 bytes of the "
            "characters on the screen, with no colour, cursor motion or repeat. Times are "
            "medians: latency over %d rounds of %d keys typed into the recipe-name field "
            "(dialog: its input field), a key to each program in turn, all keys together; "
            "start-up over %d runs, scale over %d runs."
            % (ECHO_ROUNDS, ECHO_KEYS, STARTUP_RUNS, SCALE_RUNS))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--micro")
    parser.add_argument("--json")
    parser.add_argument("--only", help="comma-separated: echo,idle,paints,startup,scale,micro")
    args = parser.parse_args()
    only = set(args.only.split(",")) if args.only else None

    def wanted(section):
        return only is None or section in only
    if shutil.which("dialog") is None:
        sys.exit("bench: dialog is not installed (make bench installs it)")

    began = time.perf_counter()
    work = tempfile.mkdtemp(prefix="kitchora-bench-")
    results = {}
    try:
        b = Bench(args.binary, work)
        stores = {n: write_store(os.path.join(work, "store-%d" % n), n) for n in SCALE_SIZES}
        if wanted("echo"):
            measure_echo(b, results)
        if wanted("idle"):
            measure_idle(b, results)
        if wanted("paints") or wanted("startup"):
            notice = measure_paints(b, results, stores[SCALE_SIZES[0]])
        if wanted("startup"):
            measure_startup(b, results, notice)
        if wanted("scale"):
            measure_scale(b, results, stores)
        if args.micro and wanted("micro"):
            measure_micro(args.micro, results)
    except Timeout as e:
        sys.exit("bench: %s" % e)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    text, misses = table(results)
    results["seconds"] = time.perf_counter() - began
    print(text)
    print()
    print(legend())
    print("bench: %d figures missed their target; %.0f s" % (misses, results["seconds"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
