"""One copy at a time on a data folder: a second copy, however it names the
folder, says which copy holds it and exits 1 without touching its terminal
or the files; once the first is killed with kill -9, the next copy starts as
usual."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from places import at_menu  # noqa: E402
from pty_run import run_in_pty  # noqa: E402
from store_files import snapshot, write_store  # noqa: E402

BINARY = None


class TwoCopies(unittest.TestCase):
    def test_a_second_copy_keeps_off_and_kill_9_frees_the_folder(self):
        first = harness.Kitchora(BINARY)
        self.addCleanup(first.close)
        folder = first.data
        write_store(folder, recipes=2)
        at_menu(first)
        pid = first.pid()
        files = snapshot(folder)
        message = ("kitchora: the data files in %s are in use by another copy (pid %d)\n"
                   % (folder, pid)).encode()

        ways = {"--data DIR": ([BINARY, "--data", folder], None),
                "started in the folder": ([BINARY], folder),
                "--data DIR/../DIR/": ([BINARY, "--data", os.path.join(folder, "..", "data", "")],
                                       None)}
        refused = 0
        for way, (argv, cwd) in ways.items():
            with self.subTest(way=way):
                run = run_in_pty(argv, cwd=cwd)
                self.assertEqual(run.status, 1)
                self.assertEqual(run.stderr, message)
                self.assertEqual(run.output, b"", "bytes written to the second copy's terminal")
                self.assertTrue(run.modes_kept, "the second copy changed its terminal's modes")
                self.assertEqual(snapshot(folder), files)
                refused += 1
        # The first copy never noticed.
        self.assertEqual(first.status(), None)
        self.assertIn("Enter your Selection", first.row(20))

        os.kill(pid, signal.SIGKILL)
        self.assertEqual(first.wait_exit(), 128 + signal.SIGKILL)
        after = harness.Kitchora(BINARY, data=folder)
        self.addCleanup(after.close)
        at_menu(after)
        self.assertIn("You have  2  recipes on file", after.row(20))
        after.keys("x")
        self.assertEqual(after.wait_exit(), 0)
        self.assertEqual(after.terminal_restored(), [])
        data = {n: b for n, b in snapshot(folder).items() if n != harness.Kitchora.LOCK}
        self.assertEqual(data, {n: b for n, b in files.items() if n != harness.Kitchora.LOCK})
        print("\ntwo copies: %d of %d second copies refused with status 1 and the message, "
              "0 bytes to their terminals, modes and files untouched; after kill -9 the next "
              "copy started" % (refused, len(ways)), flush=True)
        self.assertEqual(refused, len(ways))


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
