"""Every way out gives the terminal back: X, the stop signals, a crash, a
platform failure, and the end of the terminal's input."""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BINARY = None


class Leaving(unittest.TestCase):
    def start(self, *args):
        k = harness.Kitchora(BINARY, args=args)
        self.addCleanup(k.close)
        k.wait_for("Strike Any Key")
        return k

    def at_menu(self, *args):
        k = self.start(*args)
        k.keys("Enter")
        k.wait_for("Enter your Selection", row=20)
        return k

    def test_capital_x_leaves_too(self):
        k = self.at_menu()
        k.keys("X")
        self.assertEqual(k.wait_exit(), 0)
        self.assertEqual(k.terminal_restored(), [])

    def test_stop_signals_restore_and_end_by_the_signal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                k = self.at_menu()
                k.signal(sig)
                self.assertEqual(k.wait_exit(), 128 + sig)
                self.assertEqual(k.terminal_restored(), [])
                # Nothing was written on the way out.
                for name in k.files():
                    self.assertEqual(k.file(name), b"", name)

    def test_ctrl_c_at_the_notice(self):
        k = self.start()
        k.keys("C-c")
        self.assertEqual(k.wait_exit(), 128 + signal.SIGINT)
        self.assertEqual(k.terminal_restored(), [])
        self.assertEqual(k.files(), [])

    def test_a_crash_restores_the_terminal(self):
        for sig in (signal.SIGSEGV, signal.SIGABRT):
            with self.subTest(signal=sig.name):
                k = self.at_menu()
                k.signal(sig)
                self.assertEqual(k.wait_exit(), 128 + sig)
                self.assertEqual(k.terminal_restored(), [])
                self.assertIn(b"\x1b[?1049l", k.output().split(b"\x1b[?1049h")[-1])

    def test_a_platform_failure_names_the_file_and_exits_1(self):
        k = self.start()
        os.mkdir(k.path("RECIPE.DAT"))  # a folder where a data file belongs
        k.keys("Enter")
        self.assertEqual(k.wait_exit(), 1)
        self.assertEqual(k.terminal_restored(), [])
        screen = "\n".join(k.screen())
        self.assertIn("kitchora: ", screen)
        self.assertIn("RECIPE.DAT", screen)

    def test_end_of_input_is_a_clean_exit(self):
        # A terminal that goes away without a hangup signal: the program's
        # pty is not its controlling terminal, so closing it only ends input.
        master, slave = pty.openpty()
        _set_size(slave, 25, 80)
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        with tempfile.TemporaryDirectory(prefix="kitchora-e2e-") as data:
            proc = subprocess.Popen([BINARY, "--data", data], stdin=slave, stdout=slave,
                                    stderr=subprocess.PIPE, env=env, start_new_session=True)
            _read_until(master, b"Strike Any Key")
            os.write(master, b"\r")
            _read_until(master, b"Selection")
            os.close(master)
            try:
                _, errors = proc.communicate(timeout=harness.DEFAULT_TIMEOUT)
            finally:
                proc.kill()
                os.close(slave)
            self.assertEqual(proc.returncode, 0, errors)
            self.assertEqual(errors, b"")


def _set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def _read_until(fd, text, timeout=harness.DEFAULT_TIMEOUT):
    seen = b""
    deadline = time.monotonic() + timeout
    while text not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            raise harness.Timeout("%r not seen in %r" % (text, seen[-200:]))
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            seen += os.read(fd, 65536)
    return seen


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
