"""The program under a small job-control shell in the tmux pane, for the
scenarios that stop, continue and signal it.

The harness's wrapper runs this file as the program; it starts kitchora in a
process group of its own, gives it the terminal as a shell gives it to a
foreground job, and then does what such a shell does: when the job stops it
notes the terminal modes the job left (`stty -g`), takes the terminal back,
puts its own modes back, writes a line, and waits to be told `fg`. A job in
a group of its own whose parent is in another group of the same session is
not orphaned, so Ctrl-Z and SIGTSTP really stop it (in the wrapper's own
group they would be discarded by the kernel).

kitchora's standard error goes to a file, so that a scenario can require it
to be exactly one line, or empty.

    with Job(binary) as k:             # a harness.Kitchora
        k.keys("C-z"); k.wait_stopped() == "SIGTSTP"
        k.modes_when_stopped() == k.modes_before()
        k.fg()
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def _note(notes, name, text):
    path = os.path.join(notes, name)
    with open(path + ".part", "w") as f:
        f.write(text)
    os.replace(path + ".part", path)


def _modes():
    """`stty -g` of the terminal on standard input (a read: allowed from a
    background group)."""
    return subprocess.run(["stty", "-g"], stdin=0, capture_output=True).stdout.decode().strip()


def _lead(notes, argv):
    tty = 0
    # The shell is in the background whenever the job is in front.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    signal.signal(signal.SIGTTIN, signal.SIG_IGN)
    import termios
    own_modes = termios.tcgetattr(tty)
    err = os.open(os.path.join(notes, "stderr"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    pid = os.fork()
    if pid == 0:
        try:
            os.setpgid(0, 0)
            os.tcsetpgrp(tty, os.getpid())
            signal.signal(signal.SIGTTOU, signal.SIG_DFL)
            signal.signal(signal.SIGTTIN, signal.SIG_DFL)
            os.dup2(err, 2)
            os.close(err)
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    os.close(err)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass  # the child got there first, or has already gone
    try:
        os.tcsetpgrp(tty, pid)
    except OSError:
        pass
    _note(notes, "pid", str(pid))
    stops = 0
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            stops += 1
            _note(notes, "modes.%d" % stops, _modes())
            os.tcsetpgrp(tty, os.getpgrp())
            termios.tcsetattr(tty, termios.TCSADRAIN, own_modes)
            os.write(1, b"\r\n[stopped]\r\n")
            _note(notes, "stopped.%d" % stops, signal.Signals(os.WSTOPSIG(status)).name)
            fg = os.path.join(notes, "fg.%d" % stops)
            while not os.path.exists(fg):
                if not os.path.isdir(notes):
                    # The scenario is over (it failed while the job was
                    # stopped): nobody will continue the job, so end it.
                    os.killpg(pid, signal.SIGKILL)
                    os.waitpid(pid, 0)
                    return 1
                time.sleep(0.01)
            os.tcsetpgrp(tty, pid)
            os.killpg(pid, signal.SIGCONT)
            continue
        break
    try:
        os.tcsetpgrp(tty, os.getpgrp())
    except OSError:
        pass
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


class Job(harness.Kitchora):
    def __init__(self, binary, args=(), prefix=(), **kwargs):
        """`prefix`: a command that runs the program (it must exec it, as
        setpriv does, so that the pid stays the program's)."""
        self.notes = tempfile.mkdtemp(prefix="kitchora-job-")
        self._stops = 0
        super().__init__(sys.executable,
                         args=[os.path.abspath(__file__), self.notes, *prefix,
                               os.path.abspath(binary), *args],
                         **kwargs)

    def _read_note(self, name):
        try:
            with open(os.path.join(self.notes, name)) as f:
                return f.read()
        except OSError:
            return None

    def pid(self, timeout=harness.DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            pid = self._read_note("pid")
            if pid:
                return int(pid)
            if time.monotonic() > deadline:
                raise harness.Timeout("no kitchora process")
            time.sleep(0.02)

    def stderr(self):
        """What kitchora wrote on its standard error (once it has ended)."""
        with open(os.path.join(self.notes, "stderr"), "rb") as f:
            return f.read()

    def modes_before(self):
        with open(os.path.join(self.state, "stty.before")) as f:
            return f.read().strip()

    def wait_stopped(self, timeout=harness.DEFAULT_TIMEOUT):
        """Waits for the next stop of the job; returns the signal's name."""
        n = self._stops + 1
        deadline = time.monotonic() + timeout
        while True:
            sig = self._read_note("stopped.%d" % n)
            if sig:
                self._stops = n
                return sig
            if time.monotonic() > deadline:
                raise harness.Timeout("the program did not stop; the screen was:\n%s"
                                      % "\n".join(self.screen()))
            time.sleep(0.02)

    def stops(self):
        return self._stops

    def modes_when_stopped(self):
        """`stty -g` as the shell found it when the job last stopped."""
        return self._read_note("modes.%d" % self._stops)

    def fg(self):
        """Gives the terminal back to the stopped job and continues it."""
        open(os.path.join(self.notes, "fg.%d" % self._stops), "w").close()

    def close(self):
        # The wrapper outlives the pane's hangup (it traps SIGHUP to note
        # how the program ended) and would then sleep on: it is ended here,
        # which hangs up the job too if it still runs.
        try:
            wrapper = int(self.display("#{pane_pid}"))
        except (RuntimeError, ValueError, subprocess.SubprocessError):
            wrapper = None
        super().close()
        if wrapper:
            try:
                os.kill(wrapper, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.notes, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(_lead(sys.argv[1], sys.argv[2:]))
