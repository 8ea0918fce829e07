"""The program in locales that are not UTF-8 (C and ISO-8859-1): the screens
sent in the locale's own set, the box lines drawn with the terminal's line
drawing (double lines as single ones), what neither can show as "?", and
the keys read in the same set. Checked as tmux shows it and as pyte renders
the bytes read in the locale's set."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import emulators  # noqa: E402
import harness  # noqa: E402
import recipe_forms  # noqa: E402
from screens import SCREENS  # noqa: E402

BINARY = None

LATIN1 = "en_US.ISO-8859-1"


def locale_env(name):
    return {"LANG": name, "LC_ALL": name}


class Locales(emulators.Screens):
    def walk_and_compare(self, term, name, encoding, block):
        with harness.Kitchora(BINARY, term=term, program_env=locale_env(name)) as k:
            def check(screen, k):
                expected = emulators.without_unicode(SCREENS[screen], block)
                self.compare("%s, %s, %s in tmux" % (name, term, screen), emulators.tmux_rows(k),
                             expected)
                self.compare("%s, %s, %s in pyte" % (name, term, screen),
                             emulators.pyte_rows(k, encoding), expected)

            self.assertEqual(emulators.walk(k, check), 0)
            self.assertEqual(k.terminal_restored(), [])
            output = k.output()
            self.assertFalse(any(b >= 0x80 for b in output), "only ASCII and line drawing sent")

    def test_c_locale(self):
        emulators.need_pyte(self)
        # tmux-256color draws the block with its line drawing; xterm's has none.
        self.walk_and_compare("tmux-256color", "C", "ascii", "█")
        self.walk_and_compare("xterm-256color", "C", "ascii", "?")

    def test_latin1_locale(self):
        emulators.need_pyte(self)
        if not emulators.has_locale(LATIN1):
            self.skipTest("no %s locale (scripts/setup.sh generates it)" % LATIN1)
        self.walk_and_compare("screen-256color", LATIN1, "latin-1", "█")

    def test_latin1_keys_and_letters(self):
        emulators.need_pyte(self)
        if not emulators.has_locale(LATIN1):
            self.skipTest("no %s locale (scripts/setup.sh generates it)" % LATIN1)
        with harness.Kitchora(BINARY, term="xterm-256color", program_env=locale_env(LATIN1)) as k:
            recipe_forms.start(k)
            recipe_forms.enter_catalogue(k, "6", [("1", "Soups")])
            recipe_forms.enter_catalogue(k, "7", [("1", "Quick")])
            k.keys("1")
            k.wait_for("Name: ]", row=2)
            # "Pâté" as a Latin-1 terminal sends it, é being the byte E9.
            k.send_bytes(b"P\xe2t\xe9")
            k.keys("Enter")
            # tmux reads the screen as UTF-8 and cannot show the name: pyte can.
            rows = emulators.wait_in_pyte(k, "Number ] 1 [", 2, "latin-1")
            self.assertEqual(rows[1][:16], " Name: ]Pâté    ")
            self.assertIn(b"P\xe2t\xe9", k.output(), "sent back in Latin-1")
            self.assertEqual(k.bells(), 0)
            recipe_forms.type_after_name(k, "1", "1", "2", [("1", "cup", "peas")], ["Heat."])
            emulators.wait_in_pyte(k, " Name: ]   ", 2, "latin-1")
            k.keys("Enter")
            emulators.wait_in_pyte(k, "You have  1  recipes on file.", 20, "latin-1")
            self.assertEqual(k.file("RECIPE.DAT")[:8], b"P\x83t\x82    ", "kept in CP437")
            k.keys("x")
            self.assertEqual(k.wait_exit(), 0)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
