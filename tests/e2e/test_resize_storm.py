"""Resize storms, down to 1 x 1 and back, many in a row and fast, at the menu,
inside a form field and inside a prompt: the program never crashes and, once
the window is 80 x 25 or more again, the screen is painted exactly."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from job_control import Job  # noqa: E402
from places import PLACES, same_screen, wait_until  # noqa: E402
from store_files import write_store  # noqa: E402

BINARY = None


class ResizeStorm(unittest.TestCase):
    def start(self):
        k = Job(BINARY)
        self.addCleanup(k.close)
        write_store(k.data, recipes=2)
        return k

    def test_resize_storms(self):
        sizes = [(1, 1), (80, 25), (1, 1), (37, 9), (1, 25), (80, 1), (200, 60), (1, 1),
                 (79, 25), (80, 24), (80, 25)]
        resizes = exact = crashes = 0
        repaints = 4 * len(PLACES)  # after each of three storms, and at 100 x 30
        for place in PLACES:
            with self.subTest(place=place):
                k = self.start()
                PLACES[place](k)
                screen, cursor = k.wait_settled(), k.cursor()
                for storm in range(3):
                    if k.status() is not None:
                        crashes += 1
                        self.fail("the program ended with status %s" % k.status())
                    for columns, rows in sizes:
                        k.resize(columns, rows)
                        resizes += 1
                    if storm == 1:
                        time.sleep(0.2)  # one storm that ends small, seen as such
                        k.resize(1, 1)
                        time.sleep(0.2)
                        k.resize(80, 25)
                        resizes += 2
                    wait_until(same_screen(k, screen, cursor), "no exact repaint after the storm")
                    exact += 1
                # Larger than needed: the same 80 x 25, blank beyond.
                k.resize(100, 30)
                resizes += 1
                wide = [row.ljust(100) for row in screen]
                wait_until(same_screen(k, wide, cursor), "no exact repaint at 100 x 30")
                below = ["".join(c[0] for c in k.cells(r)).rstrip() for r in range(26, 31)]
                self.assertEqual(below, [""] * 5)
                exact += 1
                k.resize(80, 25)
                resizes += 1
                k.wait_settled()
                if k.status() is not None:
                    crashes += 1
                    self.fail("the program ended with status %s" % k.status())
                k.signal(signal.SIGTERM)
                self.assertEqual(k.wait_exit(), 128 + signal.SIGTERM)
                self.assertEqual(k.terminal_restored(), [])
                self.assertEqual(k.stderr(), b"")
                k.close()
        print("\nresize: %d resizes down to 1 x 1 and back, %d crashes, %d of %d repaints exact"
              % (resizes, crashes, exact, repaints), flush=True)
        self.assertEqual((crashes, exact), (0, repaints))


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
