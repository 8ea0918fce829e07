"""The notice, the menu, the recipe form and a list, whole row by whole row,
under four terminal types, each as tmux shows it and as a second emulator
(pyte) renders it from the bytes the program wrote. Under xterm-256color a
terminal that repeats only ASCII characters once lost every box line to one
character."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emulators  # noqa: E402
import harness  # noqa: E402
from screens import SCREENS  # noqa: E402

BINARY = None

TERMS = ["xterm-256color", "tmux-256color", "screen-256color", "linux"]


class TerminalTypes(emulators.Screens):
    def test_every_screen_under_every_terminal_type(self):
        emulators.need_pyte(self)
        for term in TERMS:
            with self.subTest(term=term), harness.Kitchora(BINARY, term=term) as k:
                def check(name, k):
                    self.compare("%s, %s in tmux" % (term, name), emulators.tmux_rows(k),
                                 SCREENS[name])
                    self.compare("%s, %s in pyte" % (term, name), emulators.pyte_rows(k),
                                 SCREENS[name])

                self.assertEqual(emulators.walk(k, check), 0)
                self.assertEqual(k.terminal_restored(), [])
                self.assertEqual(k.bells(), 0)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
