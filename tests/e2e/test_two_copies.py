"""One copy at a time on a data folder: a second copy, however it names the
folder, says which copy holds it and exits 1 without touching its terminal
or the files; once the first is killed with kill -9, the next copy starts as
usual. The same when the lock file was deleted, replaced or made a link
under the first copy: the second keeps off, and the first, at its next save,
saves nothing and ends in one line naming the lock file. A clean exit
removes the lock file."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from places import at_menu  # noqa: E402
from pty_run import run_in_pty  # noqa: E402
from store_files import snapshot, store, write_store  # noqa: E402
from disk_faults import run_save  # noqa: E402
from job_control import Job  # noqa: E402
import test_planted_files as planted  # noqa: E402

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

    def test_the_lock_file_deleted_replaced_or_made_a_link(self):
        planted.BINARY = BINARY
        users = planted.users()
        def replace(lock, victim):
            os.remove(lock)
            with open(lock, "w") as f:
                f.write("1\n")

        ways = {"deleted": lambda lock, victim: os.remove(lock),
                "replaced": replace,
                "made a link": lambda lock, victim: (os.remove(lock), os.symlink(victim, lock))}
        held = 0
        for user, prefix in users.items():
            for way, change in ways.items():
                with self.subTest(user=user, lock=way):
                    folder, victim = planted.Planted.place(self, user)
                    first = Job(BINARY, args=["--data", folder], prefix=prefix)
                    self.addCleanup(first.close)
                    at_menu(first)
                    pid = first.pid()
                    lock = os.path.join(folder, harness.Kitchora.LOCK)
                    change(lock, victim)
                    before = store(folder)

                    second = run_in_pty(prefix + [BINARY, "--data", folder], timeout=8)
                    self.assertEqual(second.status, 1)
                    self.assertEqual(second.stderr.decode(), "kitchora: the data files in %s are "
                                     "in use by another copy (pid %d)\n" % (folder, pid))
                    self.assertEqual(second.output, b"")

                    self.assertFalse(run_save(first, "classes"), "the first copy saved")
                    self.assertEqual(first.wait_exit(), 1)
                    self.assertEqual(first.stderr().decode(),
                                     "kitchora: %s: the lock file was removed or replaced while "
                                     "this copy held it; nothing was saved\n" % lock)
                    self.assertEqual(first.terminal_restored(), [])
                    self.assertEqual(store(folder), before, "the first copy wrote")
                    # What someone else put there is theirs: left as it was.
                    self.assertEqual(os.path.lexists(lock), way != "deleted")
                    planted.Planted.outside_unchanged(self, victim)
                    first.close()
                    held += 1
        print("\ntwo copies: lock file deleted, replaced, made a link (as %s): %d of %d second "
              "copies refused, the first copy's next save refused in one line, nothing written, "
              "the victim untouched" % (" and ".join(users), held, len(ways) * len(users)),
              flush=True)

    def test_a_clean_exit_removes_the_lock_file(self):
        k = harness.Kitchora(BINARY)
        self.addCleanup(k.close)
        write_store(k.data, recipes=1)
        at_menu(k)
        self.assertTrue(os.path.exists(k.path(harness.Kitchora.LOCK)))
        k.keys("x")
        self.assertEqual(k.wait_exit(), 0)
        self.assertFalse(os.path.lexists(k.path(harness.Kitchora.LOCK)))


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
