"""Runs the program once on a pseudo-terminal of its own, for the scenarios
in which it must not start: what it wrote to the terminal (every byte), its
standard error, its status, and whether the terminal modes were touched."""

import fcntl
import os
import struct
import subprocess
import termios
from dataclasses import dataclass

import harness


@dataclass
class Run:
    status: int
    stderr: bytes
    output: bytes         # every byte written to the terminal
    modes_kept: bool      # the terminal modes after as before


def run_in_pty(argv, cwd=None, timeout=harness.DEFAULT_TIMEOUT):
    master, slave = os.openpty()
    try:
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        before = termios.tcgetattr(slave)
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                cwd=cwd, env=env, start_new_session=True)
        try:
            _, err = proc.communicate(timeout=timeout)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        after = termios.tcgetattr(slave)
        os.set_blocking(master, False)
        out = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except (BlockingIOError, OSError):
                break
            if not chunk:
                break
            out += chunk
        return Run(proc.returncode, err, out, before == after)
    finally:
        os.close(master)
        os.close(slave)
