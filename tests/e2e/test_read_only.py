"""Folders the program may not write. One that another user cannot write:
that user's copy does not start, says so in one line naming the file and
the reason, exits 1, and leaves its terminal and the files alone. One made
read-only while the program waits at the menu (a read-only mount: EROFS; or
its permissions taken away from the user running it: EACCES): the next
save or opening of a file that fails ends the program with status 1 and one
such line, with the terminal restored and the store either as it was before
the save or holding the whole of it (a save through files opened before
goes through; the next opening of the files fails).

Where this cannot be set up (not root, no setpriv, no mount namespace), the
scenario is skipped and says why."""

import errno
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from disk_faults import (FIXTURE, MEANINGS, SAVES, at_menu, back_to_menu, mount,  # noqa: E402
                         one_line, private_mounts, run_save, scratch)
from job_control import Job  # noqa: E402
from pty_run import run_in_pty  # noqa: E402
from store_files import snapshot, store, write_store  # noqa: E402

BINARY = None
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def nobody_cannot_run():
    """Why the program cannot be run as another user here, or None."""
    if os.geteuid() != 0:
        return "not running as root"
    if shutil.which("setpriv") is None:
        return "setpriv is not installed"
    r = subprocess.run(NOBODY + [BINARY, "--version"], capture_output=True)
    if r.returncode != 0:
        return "nobody cannot run %s: %s" % (BINARY, r.stderr.decode(errors="replace").strip())
    return None


class ReadOnly(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.no_nobody = nobody_cannot_run()
        cls.no_mounts = private_mounts()

    def skip(self, what, why):
        print("\nread-only: %s skipped, %s" % (what, why), flush=True)
        self.skipTest(why)

    def folder(self):
        folder = os.path.join(scratch(self), "data")
        os.mkdir(folder, 0o755)
        write_store(folder, **FIXTURE)
        return folder

    def test_a_folder_another_user_cannot_write(self):
        if self.no_nobody:
            self.skip("a folder another user cannot write:", self.no_nobody)
        folder = self.folder()
        files = snapshot(folder)
        run = run_in_pty(NOBODY + [BINARY, "--data", folder])
        self.assertEqual(run.status, 1)
        self.assertEqual(run.stderr, ("kitchora: %s/KITCHORA.LCK: Permission denied\n"
                                      % folder).encode())
        self.assertEqual(run.output, b"", "bytes written to the terminal")
        self.assertTrue(run.modes_kept, "the terminal's modes changed")
        self.assertEqual(snapshot(folder), files)
        print("\nread-only: a folder another user cannot write (run as nobody): status 1, one line (%s), 0 bytes to "
              "the terminal, 0 files changed" % run.stderr.decode().strip(), flush=True)

    def test_data_files_another_user_cannot_write(self):
        """A folder the user may write, holding data files of mode 444: told
        before the notice, in one line, with nothing created or written."""
        if self.no_nobody:
            self.skip("data files another user cannot write:", self.no_nobody)
        told = 0
        for name in ("RECIPE.DAT", "SCLASS.DAT"):
            with self.subTest(file=name):
                folder = self.folder()
                os.remove(os.path.join(folder, "CLASS.DAT"))  # missing: not to be created
                subprocess.run(["chown", "-R", "nobody:nogroup", folder], check=True)
                os.chmod(os.path.join(folder, name), 0o444)
                files = snapshot(folder)
                run = run_in_pty(NOBODY + [BINARY, "--data", folder])
                self.assertEqual(run.status, 1)
                self.assertEqual(run.stderr.decode(),
                                 "kitchora: %s/%s: Permission denied\n" % (folder, name))
                self.assertEqual(run.output, b"", "the notice was shown")
                self.assertTrue(run.modes_kept)
                self.assertEqual(snapshot(folder), files)
                told += 1
        print("\nread-only: data files of mode 444 (run as nobody): %d of 2 told before the "
              "notice, status 1, 0 bytes to the terminal, 0 files made or changed" % told,
              flush=True)

    def make_read_only(self, way, folder):
        if way == errno.EROFS:
            error = mount(self, "--bind", folder, folder)
            if not error:
                r = subprocess.run(["mount", "-o", "remount,bind,ro", folder],
                                   capture_output=True, text=True)
                error = r.stderr.strip() if r.returncode != 0 else None
            if error:
                self.skip("a read-only mount:", error)
        else:
            os.chmod(folder, 0o555)
            for name in os.listdir(folder):
                os.chmod(os.path.join(folder, name), 0o444)

    def test_a_folder_made_read_only_while_the_program_runs(self):
        ways = {errno.EROFS: self.no_mounts, errno.EACCES: self.no_nobody}
        cases = [(way, save) for way, why in ways.items() if not why
                 for save in ("classes", "a correction")]
        for way, why in ways.items():
            if why:
                print("\nread-only: %s skipped, %s" % (MEANINGS[way], why), flush=True)
        if not cases:
            self.skipTest("neither a read-only mount nor another user can be had here")
        clean = refused = landed = 0
        for way, name in cases:
            with self.subTest(way=MEANINGS[way], save=name):
                folder = self.folder()
                before, whole = store(folder), SAVES[name][3]()
                prefix = []
                if way == errno.EACCES:
                    subprocess.run(["chown", "-R", "nobody:nogroup", folder], check=True)
                    prefix = NOBODY
                k = Job(BINARY, args=["--data", folder], prefix=prefix)
                self.addCleanup(k.close)
                at_menu(k)
                self.make_read_only(way, folder)
                if run_save(k, name):
                    # Through the files opened at the menu; the next opening fails.
                    self.assertEqual(store(folder), whole)
                    back_to_menu(k, name)
                    landed += 1
                else:
                    refused += 1
                self.assertEqual(k.wait_exit(), 1)
                failed_on = one_line(k.stderr(), folder, MEANINGS[way])
                self.assertIsNotNone(failed_on, k.stderr())
                self.assertEqual(k.terminal_restored(), [])
                self.assertIn(store(folder), (before, whole))
                clean += 1
                k.close()
        print("\nread-only: %d of %d ended with status 1, one line naming the file and the "
              "reason, the terminal restored and the store whole (%d saves refused, %d went "
              "through files already open before the next opening failed)"
              % (clean, len(cases), refused, landed), flush=True)
        self.assertEqual(clean, len(cases))


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
