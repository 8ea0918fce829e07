"""Drives the real kitchora binary in a real terminal: a private, detached
tmux server with one 80 x 25 pane.

    with Kitchora(binary) as k:          # a fresh, empty data folder
        k.wait_for("Strike Any Key")
        k.keys("q")                      # tmux key names: "F1", "Escape", "Enter"
        k.wait_for("MAIN MENU")
        k.row(20), k.cursor(), k.bells(), k.file("RECIPE.DAT")
        k.keys("x"); k.wait_exit() == 0; k.terminal_restored()

Every wait has a timeout, so a scenario fails instead of hanging. Everything
the program writes to the terminal is logged (tmux pipe-pane) before it
starts, so bells are counted exactly, one BEL byte each, from output() and
not from tmux's alerts, which merge bells that come close together. The
program runs under a small shell wrapper that notes the terminal modes before
and after it, and its exit status, and then keeps the pane open so that the
end can be inspected.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROWS, COLUMNS = 25, 80
DEFAULT_TIMEOUT = 15.0

_WRAPPER = """#!/bin/sh
state="$1"; shift
# Outlive a Ctrl-C or hangup meant for the program, to note how it ended.
trap : INT HUP TERM
# Wait until the harness logs the pane's output.
while [ ! -e "$state/go" ]; do sleep 0.01; done
stty -g > "$state/stty.before" 2>/dev/null
"$@"
status=$?
stty -g > "$state/stty.after" 2>/dev/null
echo "$status" > "$state/status"
printf '[kitchora ended with status %s]' "$status"
exec sleep 100000
"""

_CONFIG = """set -g status off
set -g remain-on-exit on
set -g default-terminal "{term}"
set -g history-limit 0
"""


def _terminal_type():
    """tmux-256color where the terminfo entry is installed, else screen."""
    for base in ("/usr/share/terminfo", "/lib/terminfo", "/usr/lib/terminfo", "/etc/terminfo"):
        if os.path.exists(os.path.join(base, "t", "tmux-256color")):
            return "tmux-256color"
    return "screen"


class Timeout(AssertionError):
    pass


class Kitchora:
    _serial = 0

    def __init__(self, binary, args=(), data=None, columns=COLUMNS, rows=ROWS, env=None,
                 typed_ahead=(), term=None, program_env=None):
        """Starts the program in a new pane. `typed_ahead`: tmux key names
        struck before the program has started. `term`: the pane's TERM
        (tmux-256color where installed). `program_env`: variables set for the
        program alone (a locale tmux itself does not run in)."""
        self.binary = os.path.abspath(binary)
        self.tmp = tempfile.mkdtemp(prefix="kitchora-e2e-")
        self.state = os.path.join(self.tmp, "state")
        os.mkdir(self.state)
        self.data = data or os.path.join(self.tmp, "data")
        os.makedirs(self.data, exist_ok=True)
        Kitchora._serial += 1
        self.socket = "kitchora-e2e-%d-%d" % (os.getpid(), Kitchora._serial)

        self.env = {k: v for k, v in os.environ.items() if not k.startswith("TMUX")}
        self.env.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        self.env.pop("LINES", None)
        self.env.pop("COLUMNS", None)
        if env:
            self.env.update(env)

        wrapper = os.path.join(self.tmp, "run.sh")
        with open(wrapper, "w") as f:
            f.write(_WRAPPER)
        config = os.path.join(self.tmp, "tmux.conf")
        with open(config, "w") as f:
            f.write(_CONFIG.replace("{term}", term or _terminal_type()))

        settings = ["%s=%s" % item for item in (program_env or {}).items()]
        program = (["env", *settings] if settings else []) + [self.binary, *args]
        command = " ".join(_quote(a) for a in ["sh", wrapper, self.state, *program])
        self._tmux("-f", config, "new-session", "-d", "-x", str(columns), "-y", str(rows),
                   "-c", self.data, command)
        self.log = os.path.join(self.state, "output")
        open(self.log, "wb").close()
        self._tmux("pipe-pane", "-o", "-t", "0", "cat >> " + _quote(self.log))
        if typed_ahead:
            self.keys(*typed_ahead)
        open(os.path.join(self.state, "go"), "w").close()

    # --- tmux ---

    def _tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-u", "-L", self.socket, *args], env=self.env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    def display(self, fmt):
        return self._tmux("display-message", "-p", "-t", "0", fmt).rstrip("\n")

    # --- the screen ---

    def screen(self):
        """The 25 rows as text, each padded to the pane's width."""
        text = self._tmux("capture-pane", "-p", "-N", "-t", "0")
        rows = text.split("\n")[:ROWS]
        rows += [""] * (ROWS - len(rows))
        width = int(self.display("#{pane_width}"))
        return [r.ljust(width) for r in rows]

    def text(self):
        """The whole screen as one string, rows run together (for messages
        that wrap)."""
        return "".join(self.screen())

    def row(self, r):
        """Row r (from 1), trailing blanks removed."""
        return self.screen()[r - 1].rstrip(" ")

    def full_row(self, r):
        return self.screen()[r - 1]

    def cursor(self):
        """(row, column) from 1, and whether the cursor is shown."""
        x, y, flag = self.display("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def cells(self, r):
        """Row r as a list of (char, fg, bg, bold): SGR colour numbers as tmux
        reports them (fg 30-37/90-97 become 0-15, bg 40-47 become 0-7), None
        for the default colours."""
        line = self._tmux("capture-pane", "-p", "-e", "-N", "-t", "0", "-S", str(r - 1),
                          "-E", str(r - 1)).rstrip("\n")
        return _parse_sgr(line)

    def wait_for(self, text, row=None, timeout=DEFAULT_TIMEOUT):
        """Waits until `text` is on the screen (or on row `row`)."""
        deadline = time.monotonic() + timeout
        while True:
            screen = self.screen()
            hay = screen[row - 1] if row else "\n".join(screen)
            if text in hay:
                return screen
            if time.monotonic() > deadline:
                raise Timeout("%r did not appear; the screen was:\n%s" % (text, "\n".join(screen)))
            time.sleep(0.03)

    def wait_settled(self, quiet=0.3, timeout=DEFAULT_TIMEOUT):
        """Waits until the screen and cursor stop changing for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while True:
            now = (tuple(self.screen()), self.cursor())
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return list(now[0])
            if time.monotonic() > deadline:
                raise Timeout("the screen did not settle")
            time.sleep(0.03)

    # --- keys ---

    def keys(self, *names):
        """Keys by tmux name ("q", "F1", "Escape", "Enter", "BSpace", "Up", "C-c")."""
        self._tmux("send-keys", "-t", "0", *names)

    def type(self, text):
        """Literal text, each character a key."""
        self._tmux("send-keys", "-t", "0", "-l", text)

    def send_bytes(self, data):
        """Raw bytes, as a terminal would send them (whatever they mean)."""
        self._tmux("send-keys", "-t", "0", "-H", *("%02x" % b for b in data))

    def resize(self, columns, rows):
        self._tmux("resize-window", "-t", "0", "-x", str(columns), "-y", str(rows))

    # --- the bell ---

    def output(self):
        """Every byte the program has written to the terminal so far."""
        with open(self.log, "rb") as f:
            return f.read()

    def bells(self):
        """BEL bytes written, not counting those that end an OSC string."""
        return _OSC.sub(b"", self.output()).count(b"\a")

    def wait_bells(self, count, timeout=DEFAULT_TIMEOUT):
        """Waits until `count` bells have rung in all; returns the count then."""
        deadline = time.monotonic() + timeout
        while True:
            n = self.bells()
            if n >= count:
                return n
            if time.monotonic() > deadline:
                raise Timeout("expected %d bells, heard %d" % (count, n))
            time.sleep(0.03)

    # --- the process ---

    def pid(self, timeout=DEFAULT_TIMEOUT):
        """The kitchora process (the wrapper shell's child)."""
        shell = int(self.display("#{pane_pid}"))
        deadline = time.monotonic() + timeout
        while True:
            try:
                with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
                    children = f.read().split()
            except OSError:
                children = []
            for child in children:
                try:
                    with open("/proc/%s/cmdline" % child, "rb") as f:
                        if f.read().split(b"\0")[0].endswith(b"kitchora"):
                            return int(child)
                except OSError:
                    pass
            if time.monotonic() > deadline:
                raise Timeout("no kitchora process")
            time.sleep(0.03)

    def cpu_ticks(self, pid=None):
        """User plus system time of the process, in clock ticks."""
        with open("/proc/%d/stat" % (pid or self.pid())) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def signal(self, sig):
        os.kill(self.pid(), sig)

    def status(self):
        """The exit status as the shell saw it (128 + n for signal n), or None."""
        try:
            with open(os.path.join(self.state, "status")) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            s = self.status()
            if s is not None:
                return s
            if time.monotonic() > deadline:
                raise Timeout("the program did not end; the screen was:\n%s" % "\n".join(self.screen()))
            time.sleep(0.03)

    def terminal_restored(self):
        """After the end: the terminal modes as before, the normal screen back
        and the cursor shown. Returns a list of what is wrong (empty when all is well)."""
        wrong = []
        with open(os.path.join(self.state, "stty.before")) as f:
            before = f.read()
        with open(os.path.join(self.state, "stty.after")) as f:
            after = f.read()
        if before != after:
            wrong.append("terminal modes changed: %s -> %s" % (before.strip(), after.strip()))
        alternate, cursor, keypad = self.display("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}").split()
        if alternate != "0":
            wrong.append("still on the alternate screen")
        if cursor != "1":
            wrong.append("cursor hidden")
        if keypad != "0":
            wrong.append("cursor keys left in application mode")
        return wrong

    # --- the data folder ---

    def path(self, name):
        return os.path.join(self.data, name)

    LOCK = "KITCHORA.LCK"

    def files(self):
        """The data folder's files, leaving out the lock that a running copy
        holds (it is no data)."""
        return sorted(n for n in os.listdir(self.data) if n != self.LOCK)

    def all_files(self):
        return sorted(os.listdir(self.data))

    def file(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    # --- the end ---

    def close(self):
        # The wrapper outlives a hangup to note how the program ended; end its
        # whole process group first, so that nothing is left sleeping.
        try:
            os.killpg(int(self.display("#{pane_pid}")), signal.SIGKILL)
        except (OSError, ValueError, RuntimeError, subprocess.TimeoutExpired):
            pass
        self._tmux("kill-server", check=False)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


_OSC = re.compile(rb"\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)")
_SGR = re.compile(r"\x1b\[([0-9;]*)m")


def _parse_sgr(line):
    cells = []
    fg = bg = None
    bold = False
    pos = 0
    for m in _SGR.finditer(line):
        for ch in line[pos:m.start()]:
            cells.append((ch, fg, bg, bold))
        pos = m.end()
        codes = [int(c) if c else 0 for c in m.group(1).split(";")] or [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                fg = bg = None
                bold = False
            elif c == 1:
                bold = True
            elif c == 22:
                bold = False
            elif 30 <= c <= 37:
                fg = c - 30
            elif 90 <= c <= 97:
                fg = c - 90 + 8
            elif c == 39:
                fg = None
            elif 40 <= c <= 47:
                bg = c - 40
            elif c == 49:
                bg = None
            elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                if c == 38:
                    fg = codes[i + 2]
                else:
                    bg = codes[i + 2]
                i += 2
            i += 1
    for ch in line[pos:]:
        cells.append((ch, fg, bg, bold))
    return cells


def main(test_case_module):
    """Runs a scenario file: argv[1] is the kitchora binary."""
    if len(sys.argv) < 2:
        print("usage: %s PATH/TO/kitchora" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    test_case_module.BINARY = os.path.abspath(sys.argv[1])
    if shutil.which("tmux") is None:
        print("tmux is not installed", file=sys.stderr)
        sys.exit(1)
    unittest.main(module=test_case_module, argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
