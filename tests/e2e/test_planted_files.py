"""A shared data folder in which someone has planted links and special files
where the program's files go. For each work file and data file, a link to a
victim file outside the folder, a link to nowhere, a FIFO: the program either
refuses to start in one line naming the file and what it is (status 1,
nothing on the terminal), or, for what is planted while it runs, never
writes through it. The victim is byte for byte as it was, no file appears
outside the folder, and what was planted is left as it was. A data file that
is a link to a regular file is followed, as before.

Each case runs as root and as an ordinary user (setpriv), where that can
be had."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from disk_faults import at_menu, run_save  # noqa: E402
from job_control import Job  # noqa: E402
from pty_run import run_in_pty  # noqa: E402
from store_files import DATA_FILES, snapshot, store, write_store  # noqa: E402

BINARY = None
NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
VICTIM = b"the victim's own bytes\n" * 4
WORK_FILES = ("KITCHORA.LCK", "RECIPE.JNL", "PRINTER.TXT")


def users():
    """The users to run as: root and, where it can be had, nobody."""
    out = {"root": []}
    if os.geteuid() != 0:
        return {"this user": []}
    if shutil.which("setpriv") and subprocess.run(
            NOBODY + [BINARY, "--version"], capture_output=True).returncode == 0:
        out["nobody"] = NOBODY
    else:
        print("\nplanted files: the ordinary user skipped, setpriv cannot run as nobody", flush=True)
    return out


def plant(kind, path, victim):
    if kind == "a link to a victim":
        os.symlink(victim, path)
    elif kind == "a link to nowhere":
        os.symlink(victim + ".new", path)
    elif kind == "a FIFO":
        os.mkfifo(path)
    elif kind == "a link to a FIFO":
        os.mkfifo(victim + ".fifo")
        os.symlink(victim + ".fifo", path)
    elif kind == "a folder":
        os.mkdir(path)


# What the program calls each planted kind in its one line.
SAID = {"a link to a victim": "a symbolic link to a regular file",
        "a link to nowhere": "a symbolic link to a missing file", "a FIFO": "a FIFO",
        "a link to a FIFO": "a symbolic link to a FIFO", "a folder": "a folder"}


class Planted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.users = users()

    def place(self, user):
        """A data folder with a small store, and beside it the victim's
        folder, both the user's; returns (folder, victim)."""
        top = tempfile.mkdtemp(prefix="kitchora-e2e-planted-")
        os.chmod(top, 0o755)
        self.addCleanup(shutil.rmtree, top, True)
        folder, outside = os.path.join(top, "data"), os.path.join(top, "outside")
        os.mkdir(folder)
        os.mkdir(outside)
        write_store(folder, recipes=2)
        victim = os.path.join(outside, "victim")
        with open(victim, "wb") as f:
            f.write(VICTIM)
        os.chmod(victim, 0o666)
        if user != "root" and os.geteuid() == 0:
            subprocess.run(["chown", "-R", "nobody:nogroup", top], check=True)
        return folder, victim

    def outside_unchanged(self, victim):
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), VICTIM, "the victim outside the folder was written")
        made = sorted(os.listdir(os.path.dirname(victim)))
        self.assertEqual([n for n in made if n not in ("victim", "victim.fifo")], [],
                         "a file was created outside the folder")

    def refused_at_start(self, prefix, folder, name, said):
        files = {n: os.lstat(os.path.join(folder, n)) for n in os.listdir(folder)}
        run = run_in_pty(prefix + [BINARY, "--data", folder], timeout=8)
        self.assertEqual(run.status, 1)
        self.assertEqual(run.stderr.decode(), "kitchora: %s/%s: is %s, not a %s\n" % (
            folder, name, said, "lock file; nothing was written" if name == "KITCHORA.LCK"
            else "journal; it was not replayed and is left as it is" if name == "RECIPE.JNL"
            else "regular file; no printout is written through it" if name == "PRINTER.TXT"
            else "regular file; it is left as it is"))
        self.assertEqual(run.output, b"", "bytes written to the terminal")
        self.assertTrue(run.modes_kept)
        after = {n: os.lstat(os.path.join(folder, n)) for n in os.listdir(folder)}
        self.assertEqual(sorted(after), sorted(files), "files made or removed in the folder")
        for n, st in files.items():
            self.assertEqual((after[n].st_ino, after[n].st_mtime_ns, stat.S_IFMT(after[n].st_mode)),
                             (st.st_ino, st.st_mtime_ns, stat.S_IFMT(st.st_mode)), n)

    def test_planted_before_the_start(self):
        kinds = ("a link to a victim", "a link to nowhere", "a FIFO", "a link to a FIFO",
                 "a folder")
        refused = 0
        rows = [(name, kind) for name in WORK_FILES + tuple(DATA_FILES) for kind in kinds
                if not (name in DATA_FILES and kind == "a link to a victim")]
        for user, prefix in self.users.items():
            for name, kind in rows:
                with self.subTest(user=user, file=name, planted=kind):
                    folder, victim = self.place(user)
                    path = os.path.join(folder, name)
                    if os.path.lexists(path):
                        os.remove(path)
                    plant(kind, path, victim)
                    self.refused_at_start(prefix, folder, name, SAID[kind])
                    self.outside_unchanged(victim)
                    refused += 1
        print("\nplanted files: %d of %d starts (%d files x %d kinds, as %s) refused in one line "
              "naming the file and what it is, status 1, 0 bytes to the terminal, the folder and "
              "the victim untouched" % (refused, len(rows) * len(self.users),
                                        len(WORK_FILES) + len(DATA_FILES), len(kinds),
                                        " and ".join(self.users)), flush=True)

    def test_a_data_file_linked_to_a_regular_file_is_followed(self):
        for user, prefix in self.users.items():
            with self.subTest(user=user):
                folder, victim = self.place(user)
                # The user keeps RECIPE.DAT elsewhere and links it in.
                kept = os.path.join(os.path.dirname(victim), "RECIPE.DAT")
                os.rename(os.path.join(folder, "RECIPE.DAT"), kept)
                os.symlink(kept, os.path.join(folder, "RECIPE.DAT"))
                before = store(folder)
                k = Job(BINARY, args=["--data", folder], prefix=prefix)
                self.addCleanup(k.close)
                at_menu(k)
                self.assertIn("You have  2  recipes on file", k.row(20))
                self.assertTrue(run_save(k, "a correction"))
                self.assertTrue(os.path.islink(os.path.join(folder, "RECIPE.DAT")))
                self.assertNotEqual(store(folder), before, "the correction did not land")
                with open(kept, "rb") as f:
                    self.assertTrue(f.read().startswith(b"Renamed"), "not written through the link")
                k.close()

    def test_planted_while_the_program_runs(self):
        """At the menu, a link to the victim is planted as the sort file, the
        journal and the printout file; then a detail list, a correction and
        a printout. The list and the correction go on as usual; the printout
        through the link is refused."""
        done = 0
        for user, prefix in self.users.items():
            with self.subTest(user=user, file="RECIPE.SRT"):
                folder, victim = self.place(user)
                k = Job(BINARY, args=["--data", folder], prefix=prefix)
                self.addCleanup(k.close)
                at_menu(k)
                os.symlink(victim, os.path.join(folder, "RECIPE.SRT"))
                k.keys("9")
                k.wait_for("Enter Class (or ALL) - ?", row=10)
                k.type("ALL")
                k.keys("Enter")
                k.wait_for("To (S)creen or (P)rinter -", row=10)
                k.keys("S")
                for _ in range(2):
                    k.wait_for("Hit <CR> to Continue -", row=23)
                    k.keys("Enter")
                k.wait_for("Enter your Selection", row=20)
                self.assertFalse(os.path.lexists(os.path.join(folder, "RECIPE.SRT")))
                self.outside_unchanged(victim)
                k.keys("x")
                self.assertEqual(k.wait_exit(), 0)
                k.close()
                done += 1

            with self.subTest(user=user, file="RECIPE.JNL"):
                folder, victim = self.place(user)
                k = Job(BINARY, args=["--data", folder], prefix=prefix)
                self.addCleanup(k.close)
                at_menu(k)
                os.symlink(victim, os.path.join(folder, "RECIPE.JNL"))
                self.assertTrue(run_save(k, "a correction"))
                self.assertFalse(os.path.lexists(os.path.join(folder, "RECIPE.JNL")))
                with open(os.path.join(folder, "RECIPE.DAT"), "rb") as f:
                    self.assertTrue(f.read().startswith(b"Renamed"))
                self.outside_unchanged(victim)
                k.close()
                done += 1

            with self.subTest(user=user, file="PRINTER.TXT"):
                folder, victim = self.place(user)
                k = Job(BINARY, args=["--data", folder], prefix=prefix)
                self.addCleanup(k.close)
                at_menu(k)
                os.symlink(victim, os.path.join(folder, "PRINTER.TXT"))
                k.keys("0")
                k.wait_for("To (S)creen or (P)rinter -")
                k.keys("P")
                self.assertEqual(k.wait_exit(), 1)
                self.assertEqual(k.stderr().decode(),
                                 "kitchora: %s/PRINTER.TXT: is a symbolic link, not a regular "
                                 "file; it is left as it is\n" % folder)
                self.assertEqual(k.terminal_restored(), [])
                self.assertTrue(os.path.islink(os.path.join(folder, "PRINTER.TXT")))
                self.outside_unchanged(victim)
                k.close()
                done += 1
        print("\nplanted files: %d of %d links planted while the program ran (sort file, "
              "journal, printout file, as %s) never written through; the victim untouched"
              % (done, 3 * len(self.users), " and ".join(self.users)), flush=True)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
