"""A real full disk: a small tmpfs, filled to its last page while the
program waits at the menu; then a save of classes, of a new recipe and of a
correction. A save that fails ends the program with status 1 and one line on
standard error naming the file and "No space left on device", with the
terminal restored and the store as it was before that save; a save that
could finish (a correction rewrites records in place) leaves the whole of
it. Either way every data file is still whole 128-byte blocks, and the
next copy, on the freed disk, starts on the same store.

Where the machine does not allow a mount (not root, no mount namespace, no
tmpfs), the scenario is skipped and says why."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from disk_faults import (FIXTURE, SAVES, at_menu, back_to_menu, fill, mount,  # noqa: E402
                         one_line, private_mounts, run_save, scratch)
from job_control import Job  # noqa: E402
from store_files import DATA_FILES, store, write_store  # noqa: E402

BINARY = None
NO_SPACE = "No space left on device"
# The saves that cannot finish on this layout, and the file each fails on.
MUST_FAIL = {"classes": "CLASS.DAT", "a new recipe": "RECIPE.DAT"}


class FullDisk(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.why_not = private_mounts()

    def skip(self, why):
        print("\nfull disk: skipped, %s" % why, flush=True)
        self.skipTest(why)

    def test_a_save_on_a_full_disk(self):
        if self.why_not:
            self.skip(self.why_not)
        disk = os.path.join(scratch(self), "disk")
        os.mkdir(disk)
        error = mount(self, "-t", "tmpfs", "-o", "size=256k,mode=0755", "tmpfs", disk)
        if error:
            self.skip("cannot mount a tmpfs: " + error)
        refused = landed = mixed = 0
        named = []
        for n, name in enumerate(SAVES):
            with self.subTest(save=name):
                folder = os.path.join(disk, "data%d" % n)
                os.mkdir(folder)
                write_store(folder, **FIXTURE)
                before, whole = store(folder), SAVES[name][3]()
                k = Job(BINARY, args=["--data", folder])
                self.addCleanup(k.close)
                at_menu(k)
                filler = fill(disk)
                self.assertEqual(os.statvfs(disk).f_bavail, 0)
                if run_save(k, name):
                    self.assertNotIn(name, MUST_FAIL, "the save finished on a full disk")
                    self.assertEqual(store(folder), whole)
                    back_to_menu(k, name)
                    k.wait_for("Enter your Selection", row=20)
                    k.keys("x")
                    self.assertEqual(k.wait_exit(), 0)
                    landed += 1
                else:
                    self.assertEqual(k.wait_exit(), 1)
                    failed_on = one_line(k.stderr(), folder, NO_SPACE)
                    self.assertIsNotNone(failed_on, k.stderr())
                    named.append(failed_on)
                    if name in MUST_FAIL:
                        self.assertEqual(failed_on, MUST_FAIL[name])
                    self.assertEqual(k.terminal_restored(), [])
                    self.assertEqual(store(folder), before)
                    refused += 1
                after = store(folder)
                mixed += after not in (before, whole)
                for data in DATA_FILES:
                    self.assertEqual(os.path.getsize(os.path.join(folder, data)) % 128, 0, data)
                k.close()
                os.remove(filler)

                # The next copy, with room again, starts on that same store.
                again = Job(BINARY, args=["--data", folder])
                self.addCleanup(again.close)
                at_menu(again)
                recipes = int(after["RECIPE.CNT"][:3].strip(b" \0") or b"0")
                self.assertIn("You have  %d  recipes on file" % recipes, again.row(20))
                again.keys("x")
                self.assertEqual(again.wait_exit(), 0)
                self.assertEqual(store(folder), after)
                self.assertNotIn("RECIPE.JNL", os.listdir(folder))
                again.close()
                shutil.rmtree(folder)
        print("\nfull disk: %d of %d saves refused with status 1, one line naming the file (%s) "
              "and \"%s\", the terminal restored and the store as before; %d finished whole; "
              "%d mixed stores" % (refused, len(SAVES), ", ".join(named), NO_SPACE, landed, mixed),
              flush=True)
        self.assertEqual((refused + landed, mixed), (len(SAVES), 0))


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
