"""A window smaller than 80 x 25 is asked to grow; once it has, the screen
comes back exactly as it was and the dialogue goes on."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BINARY = None
TOO_SMALL = "Kitchora needs 80 x 25: please enlarge the window."


class Resize(unittest.TestCase):
    def test_shrink_and_grow_at_the_menu(self):
        with harness.Kitchora(BINARY) as k:
            k.wait_for("Strike Any Key")
            k.keys("Enter")
            k.wait_for("Enter your Selection", row=20)
            menu, cursor = k.wait_settled(), k.cursor()

            k.resize(70, 25)
            k.wait_for(TOO_SMALL)
            self.assertEqual(k.row(1), TOO_SMALL)
            self.assertEqual([k.row(r) for r in range(2, 26)], [""] * 24)
            k.keys("A")  # nobody can see what it would do: dropped, no bell
            time.sleep(0.3)  # let it arrive while the window is still small
            k.resize(80, 24)
            k.wait_for(TOO_SMALL)

            k.resize(80, 25)
            k.wait_for("Enter your Selection", row=20)
            self.assertEqual(k.wait_settled(), menu)
            self.assertEqual(k.cursor(), cursor)
            self.assertEqual(k.bells(), 0)

            k.keys("F1")
            k.wait_bells(1)
            k.keys("x")
            self.assertEqual(k.wait_exit(), 0)
            self.assertEqual(k.terminal_restored(), [])

    def test_starting_too_small_waits_for_the_window(self):
        with harness.Kitchora(BINARY, columns=80, rows=20) as k:
            k.wait_for(TOO_SMALL)
            k.resize(100, 30)
            k.wait_for("Strike Any Key")
            self.assertEqual(k.full_row(22)[29:45], " Strike Any Key ")
            self.assertEqual(k.full_row(22)[79:], " " * 21)  # the model is 80 wide
            k.keys("Enter")
            k.wait_for("Enter your Selection", row=20)
            k.keys("x")
            self.assertEqual(k.wait_exit(), 0)

    def test_the_message_fits_every_size_with_no_word_cut(self):
        sizes = [
            (40, 10, ["Kitchora needs 80 x 25: please enlarge", "the window."]),
            (20, 4, ["Kitchora needs 80 x", "25: please enlarge", "the window."]),
            (12, 2, ["Needs 80 x", "25."]),
            (5, 1, ["80x25"]),
            (1, 1, ["!"]),
        ]
        with harness.Kitchora(BINARY) as k:
            k.wait_for("Strike Any Key")
            for columns, rows, lines in sizes:
                with self.subTest(size="%d x %d" % (columns, rows)):
                    k.resize(columns, rows)
                    k.wait_for(lines[-1], row=len(lines))
                    screen = [r.rstrip() for r in k.wait_settled()[:rows]]
                    self.assertEqual(screen, lines + [""] * (rows - len(lines)))
            k.resize(80, 25)
            k.wait_for("Strike Any Key")
            k.keys("Enter")
            k.wait_for("Enter your Selection", row=20)
            k.keys("x")
            self.assertEqual(k.wait_exit(), 0)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
