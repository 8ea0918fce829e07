"""A program in an 80 x 25 pseudo-terminal, and a small terminal emulator that
keeps what the program has drawn, so that a measurement can tell when a
screen is complete or a key has been echoed without guessing from timing.

Only the standard library is used. Every byte the program writes is counted
and time-stamped as it is read from the pty's master side."""

import codecs
import fcntl
import os
import select
import signal
import struct
import subprocess
import termios
import time

ROWS, COLUMNS = 25, 80


class Vt:
    """Enough of an xterm to follow what ncurses and a cooked-mode echo send:
    cursor motion, erasing, insert/delete of characters and lines, scrolling
    regions, repeat. Colours and modes are parsed and ignored."""

    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.rows, self.columns = rows, columns
        self.cells = [[" "] * columns for _ in range(rows)]
        self.row = self.col = 0
        self.pending_wrap = False
        self.top, self.bottom = 0, rows - 1
        self.saved = (0, 0)
        self.last = " "
        self.bells = 0
        self._state = "ground"
        self._params = ""
        self._decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")

    # --- reading the screen ---

    def text(self, row):
        """Row `row` (from 1), trailing blanks removed."""
        return "".join(self.cells[row - 1]).rstrip(" ")

    def snapshot(self):
        return tuple("".join(r) for r in self.cells)

    def cursor(self):
        return self.row + 1, self.col + 1

    # --- feeding ---

    def feed(self, data: bytes):
        for ch in self._decoder.decode(data):
            self._char(ch)

    def _char(self, ch):
        s = self._state
        if s == "ground":
            if ch == "\x1b":
                self._state = "esc"
            elif ord(ch) < 32 or ch == "\x7f":
                self._control(ch)
            else:
                self._put(ch)
        elif s == "esc":
            self._escape(ch)
        elif s == "csi":
            if "\x40" <= ch <= "\x7e":
                self._state = "ground"
                self._csi(self._params, ch)
            else:
                self._params += ch
        elif s == "charset":
            self._state = "ground"
        elif s == "string":  # OSC, DCS and the like: up to BEL or ST
            if ch == "\x07":
                self._state = "ground"
            elif ch == "\x1b":
                self._state = "string-esc"
        elif s == "string-esc":
            self._state = "ground" if ch == "\\" else "string"

    def _control(self, ch):
        if ch == "\r":
            self.col, self.pending_wrap = 0, False
        elif ch in "\n\x0b\x0c":
            self._index()
        elif ch == "\b":
            if self.col > 0:
                self.col -= 1
            self.pending_wrap = False
        elif ch == "\t":
            self.col = min(self.columns - 1, (self.col // 8 + 1) * 8)
        elif ch == "\x07":
            self.bells += 1

    def _escape(self, ch):
        self._state = "ground"
        if ch == "[":
            self._state, self._params = "csi", ""
        elif ch in "]PX^_":
            self._state = "string"
        elif ch in "()*+-./#%":
            self._state = "charset"
        elif ch == "D":
            self._index()
        elif ch == "E":
            self.col = 0
            self._index()
        elif ch == "M":
            self._reverse_index()
        elif ch == "7":
            self.saved = (self.row, self.col)
        elif ch == "8":
            self.row, self.col = self.saved
        elif ch == "c":
            self.__init__(self.rows, self.columns)

    def _put(self, ch):
        if self.pending_wrap:
            self.col = 0
            self._index()
            self.pending_wrap = False
        self.cells[self.row][self.col] = ch
        self.last = ch
        if self.col == self.columns - 1:
            self.pending_wrap = True
        else:
            self.col += 1

    def _index(self):
        self.pending_wrap = False
        if self.row == self.bottom:
            self._scroll_up(self.top, self.bottom, 1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _reverse_index(self):
        if self.row == self.top:
            self._scroll_down(self.top, self.bottom, 1)
        elif self.row > 0:
            self.row -= 1

    def _scroll_up(self, top, bottom, n):
        for _ in range(n):
            del self.cells[top]
            self.cells.insert(bottom, [" "] * self.columns)

    def _scroll_down(self, top, bottom, n):
        for _ in range(n):
            del self.cells[bottom]
            self.cells.insert(top, [" "] * self.columns)

    def _csi(self, params, final):
        private = params[:1] in ("?", ">", "<", "=")
        body = params.lstrip("?><=").rstrip(" !\"#$%&'*+,-./")
        if private or params.endswith(" "):
            if private and final in "hl" and ("1049" in body.split(";") or "47" in body.split(";")):
                self._erase_rect(0, 0, self.rows - 1, self.columns - 1)
            return
        try:
            args = [int(p) if p else 0 for p in body.split(";")] if body else []
        except ValueError:
            return

        def arg(i, default=1):
            return args[i] if len(args) > i and args[i] else default

        r, c = self.row, self.col
        self.pending_wrap = False
        if final in "Hf":
            self.row = min(self.rows - 1, arg(0) - 1)
            self.col = min(self.columns - 1, arg(1) - 1)
        elif final == "A":
            self.row = max(0, r - arg(0))
        elif final in "Be":
            self.row = min(self.rows - 1, r + arg(0))
        elif final in "Ca":
            self.col = min(self.columns - 1, c + arg(0))
        elif final == "D":
            self.col = max(0, c - arg(0))
        elif final == "E":
            self.row, self.col = min(self.rows - 1, r + arg(0)), 0
        elif final == "F":
            self.row, self.col = max(0, r - arg(0)), 0
        elif final in "G`":
            self.col = min(self.columns - 1, arg(0) - 1)
        elif final == "d":
            self.row = min(self.rows - 1, arg(0) - 1)
        elif final == "K":
            mode = arg(0, 0)
            start = 0 if mode in (1, 2) else c
            end = self.columns - 1 if mode in (0, 2) else c
            self._erase_rect(r, start, r, end)
        elif final == "J":
            mode = arg(0, 0)
            if mode == 0:
                self._erase_rect(r, c, r, self.columns - 1)
                self._erase_rect(r + 1, 0, self.rows - 1, self.columns - 1)
            elif mode == 1:
                self._erase_rect(0, 0, r - 1, self.columns - 1)
                self._erase_rect(r, 0, r, c)
            else:
                self._erase_rect(0, 0, self.rows - 1, self.columns - 1)
        elif final == "X":
            self._erase_rect(r, c, r, min(self.columns - 1, c + arg(0) - 1))
        elif final == "b":
            for _ in range(arg(0)):
                self._put(self.last)
        elif final == "@":
            line = self.cells[r]
            n = min(arg(0), self.columns - c)
            self.cells[r] = line[:c] + [" "] * n + line[c:self.columns - n]
        elif final == "P":
            line = self.cells[r]
            n = min(arg(0), self.columns - c)
            self.cells[r] = line[:c] + line[c + n:] + [" "] * n
        elif final == "L":
            if self.top <= r <= self.bottom:
                self._scroll_down(r, self.bottom, min(arg(0), self.bottom - r + 1))
        elif final == "M":
            if self.top <= r <= self.bottom:
                self._scroll_up(r, self.bottom, min(arg(0), self.bottom - r + 1))
        elif final == "S":
            self._scroll_up(self.top, self.bottom, arg(0))
        elif final == "T":
            self._scroll_down(self.top, self.bottom, arg(0))
        elif final == "r":
            self.top = arg(0) - 1
            self.bottom = min(self.rows - 1, arg(1, self.rows) - 1)
            self.row = self.col = 0
        # m (colours), h/l (modes), n, c, t, q: nothing to keep.

    def _erase_rect(self, r0, c0, r1, c1):
        for r in range(max(0, r0), min(self.rows - 1, r1) + 1):
            for c in range(max(0, c0), min(self.columns - 1, c1) + 1):
                self.cells[r][c] = " "


class Timeout(RuntimeError):
    pass


def _controlling_terminal():
    # Runs in the child after setsid: the pty on fd 0 becomes its terminal.
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def bench_env():
    env = {k: v for k, v in os.environ.items()
           if k not in ("LINES", "COLUMNS") and not k.startswith(("TMUX", "LC_"))}
    env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    env.pop("DIALOGRC", None)
    return env


class PtyProcess:
    """One program on a fresh 80 x 25 pty. `spawned` is the perf_counter time
    just before the fork; `log` holds (time, bytes) of every read."""

    def __init__(self, argv, cwd=None, env=None, keep_log=False):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        modes = termios.tcgetattr(slave)
        modes[3] |= termios.ICANON | termios.ECHO | termios.ECHOE | termios.ISIG
        modes[1] |= termios.OPOST | termios.ONLCR
        modes[6][termios.VERASE] = b"\x7f"
        termios.tcsetattr(slave, termios.TCSANOW, modes)
        os.set_blocking(self.master, False)
        self.vt = Vt()
        self.bytes = 0
        self.keep_log = keep_log
        self.raw = bytearray()
        self.last_data = None
        self.spawned = time.perf_counter()
        self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                                     env=env if env is not None else bench_env(),
                                     start_new_session=True, preexec_fn=_controlling_terminal,
                                     close_fds=True)
        os.close(slave)
        self.pid = self.proc.pid

    # --- output ---

    def pump(self, timeout):
        """Reads what arrives within `timeout` seconds (all that is there when
        it is 0). Returns the time of the last read, or None."""
        got = None
        while True:
            r, _, _ = select.select([self.master], [], [], timeout)
            if not r:
                return got
            try:
                data = os.read(self.master, 65536)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:  # EIO: the program has gone and the pty is closed
                return got
            if not data:
                return got
            got = time.perf_counter()
            self._take(data, got)
            timeout = 0

    def _take(self, data, when):
        self.bytes += len(data)
        self.last_data = when
        if self.keep_log:
            self.raw += data
        self.vt.feed(data)

    def wait(self, predicate, timeout=30.0):
        """Reads until predicate(vt) holds; returns the time of the read that
        made it hold."""
        if predicate(self.vt):
            return self.last_data or time.perf_counter()
        deadline = time.perf_counter() + timeout
        while True:
            left = deadline - time.perf_counter()
            if left <= 0:
                raise Timeout("the screen did not come; it was:\n" + "\n".join(self.vt.snapshot()))
            r, _, _ = select.select([self.master], [], [], left)
            if not r:
                continue
            try:
                data = os.read(self.master, 65536)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                raise Timeout("the program ended; the screen was:\n" + "\n".join(self.vt.snapshot()))
            if not data:
                continue
            when = time.perf_counter()
            self._take(data, when)
            if predicate(self.vt):
                return when

    def wait_text(self, text, row=None, timeout=30.0):
        if row is None:
            return self.wait(lambda vt: any(text in line for line in vt.snapshot()), timeout)
        return self.wait(lambda vt: text in vt.text(row), timeout)

    def settle(self, quiet=0.05, timeout=30.0):
        """Reads until nothing has come for `quiet` seconds; returns the time of
        the last read (None when nothing came)."""
        deadline = time.perf_counter() + timeout
        last = None
        while time.perf_counter() < deadline:
            got = self.pump(quiet)
            if got is None:
                return last
            last = got
        raise Timeout("the output did not stop")

    # --- input ---

    def send(self, data):
        if isinstance(data, str):
            data = data.encode()
        t = time.perf_counter()
        os.write(self.master, data)
        return t

    # --- the process ---

    def cpu_ns(self):
        """CPU time used so far, in nanoseconds (scheduler statistics)."""
        try:
            with open("/proc/%d/schedstat" % self.pid) as f:
                return int(f.read().split()[0])
        except OSError:
            with open("/proc/%d/stat" % self.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) * 10**9 // os.sysconf("SC_CLK_TCK")

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def close(self):
        if self.proc.poll() is None:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        self.pump(0)
        os.close(self.master)

    def wait_exit(self, timeout=10.0):
        deadline = time.perf_counter() + timeout
        while self.proc.poll() is None and time.perf_counter() < deadline:
            self.pump(0.01)
        return self.proc.poll()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
