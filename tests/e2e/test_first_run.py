"""A first run in an empty folder: the notice, a key, the menu, wrong keys
beeping, x, five empty data files and the terminal given back."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BINARY = None
DATA_FILES = ["CLASS.DAT", "RECIP1.DAT", "RECIPE.CNT", "RECIPE.DAT", "SCLASS.DAT"]

BLANK = "║" + " " * 72 + "║"
MENU = [
    "╔" + "═" * 29 + "  Kitchora   " + "═" * 30 + "╗",
    "║** MAIN MENU **      Quorvandel Kitchen Software - your recipes in order║",
    "╠" + "═" * 72 + "╣",
    BLANK,
    "║   <1>  Enter a New Recipe                 <6>  Enter a Class           ║",
    BLANK,
    "║   <2>  Display a Recipe                   <7>  Enter a Sub-Class       ║",
    BLANK,
    "║   <3>  Display Choices by Class           <8>  Prt/Dis Choice by Class ║",
    BLANK,
    "║   <4>  Calculate & Print a Meal           <9>  Prt/Dis Detail by Class ║",
    BLANK,
    "║   <5>  Change a Recipe                    <0>  Prt/Dis Class/Sub-Class ║",
    BLANK,
    "║                           <X>  Exit to DOS                             ║",
    "╚" + "═" * 72 + "╝",
]
PROMPT = "         You have  0  recipes on file.  Enter your Selection "


class FirstRun(unittest.TestCase):
    def setUp(self):
        # No --data: the program works in the folder it is started in.
        self.k = harness.Kitchora(BINARY)
        self.addCleanup(self.k.close)

    def test_first_run(self):
        k = self.k
        screen = k.wait_for("Strike Any Key")
        k.wait_settled()
        screen = k.screen()

        # The notice: frame rows, the product line, the key prompt in reverse.
        self.assertEqual(screen[0].rstrip(), "┌" + "─" * 77 + "┐")
        self.assertEqual(screen[1].rstrip(), "│" + " " * 77 + "│")
        for r in range(1, 23):
            left, right = ("┌", "┐") if r == 1 else ("└", "┘") if r == 22 else ("│", "│")
            self.assertEqual(screen[r - 1][0], left, "row %d" % r)
            self.assertEqual(screen[r - 1][78], right, "row %d" % r)
            self.assertEqual(screen[r - 1][79], " ", "row %d, column 80" % r)
        for r in range(23, 26):
            self.assertEqual(screen[r - 1].rstrip(), "", "row %d" % r)
        self.assertTrue(screen[14].startswith("│   Kitchora, a Kitchen Management Tool"))
        self.assertEqual(screen[21].rstrip(),
                         "└" + "─" * 28 + " Strike Any Key " + "─" * 33 + "┘")
        prompt_cells = k.cells(22)[29:45]
        self.assertEqual("".join(c[0] for c in prompt_cells), " Strike Any Key ")
        for ch, fg, bg, bold in prompt_cells:
            self.assertEqual((fg, bg), (0, 7), "the key prompt is black on light grey")
        ch, fg, bg, bold = k.cells(22)[10]
        self.assertEqual((fg, bg, bold), (7, 0, False))
        self.assertEqual(k.files(), [], "the notice touches no file")

        # Any key: the menu.
        k.keys("q")
        k.wait_for("Enter your Selection", row=20)
        k.wait_settled()
        screen = k.screen()
        self.assertEqual(screen[0].rstrip(), "")
        for r in range(2, 18):
            self.assertEqual(screen[r - 1].rstrip(), MENU[r - 2], "row %d" % r)
        self.assertEqual(screen[19], PROMPT.ljust(80))
        self.assertEqual(k.cursor(), (20, len(PROMPT) + 1, True))
        word = k.cells(2)[32:41]
        self.assertEqual("".join(c[0] for c in word), "Kitchora ")
        for ch, fg, bg, bold in word:
            self.assertTrue(fg == 15 or (fg == 7 and bold), "the product word is bright white")
        self.assertEqual(k.files(), DATA_FILES)
        for name in DATA_FILES:
            self.assertEqual(k.file(name), b"", name)

        # Wrong keys: one bell each, the menu stays as it was.
        menu = k.screen()
        for n, key in enumerate(["A", "F1", "Escape"], start=1):
            k.keys(key)
            k.wait_bells(n)
            time.sleep(0.3)  # a second bell would have come by now
            self.assertEqual(k.bells(), n, "one bell for %s" % key)
            self.assertEqual(k.wait_settled(), menu, key)
            self.assertEqual(k.cursor(), (20, len(PROMPT) + 1, True), key)

        # Waiting at the menu costs nothing.
        pid = k.pid()
        before = k.cpu_ticks(pid)
        time.sleep(3)
        self.assertLessEqual(k.cpu_ticks(pid) - before, 2, "CPU used while idle")

        # x leaves, with the terminal as it was and the files untouched.
        k.keys("x")
        self.assertEqual(k.wait_exit(), 0)
        self.assertEqual(k.terminal_restored(), [])
        self.assertEqual(k.files(), DATA_FILES)
        for name in DATA_FILES:
            self.assertEqual(k.file(name), b"", name)
        self.assertEqual(k.bells(), 3)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
