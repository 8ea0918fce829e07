"""An ingredient list that would overflow its packed field: the answer is
refused with a beep and "*LIST FULL*", and the field asked again shows
exactly what it holds, in the real terminal."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import recipe_forms  # noqa: E402
from recipe_forms import field  # noqa: E402

BINARY = None


class ListFull(unittest.TestCase):
    def up_to_the_grid(self, k, name):
        """A class and a sub-class entered, then a new recipe's header."""
        recipe_forms.start(k)
        recipe_forms.enter_catalogue(k, "6", [("1", "Soups")])
        recipe_forms.enter_catalogue(k, "7", [("1", "Quick")])
        k.keys("1")
        k.wait_for(" Name: ]", row=2)
        field(k, name, recipe_forms.NAME)
        field(k, "1", recipe_forms.CODE)
        field(k, "1", recipe_forms.CODE)
        field(k, "", recipe_forms.SERVINGS)

    def test_the_field_asked_again_shows_what_it_holds(self):
        with harness.Kitchora(BINARY) as k:
            self.up_to_the_grid(k, "Many")
            # Sixteen full quantities take 112 of the 120 characters.
            for _ in range(16):
                field(k, "123456", recipe_forms.QTY)
                field(k, "m", recipe_forms.MEAS)
                field(k, "i", recipe_forms.INGREDIENT)
            k.wait_for("]i ", row=11)
            field(k, "123456", recipe_forms.QTY)  # slot 17 would need 122
            k.wait_for("*LIST FULL*", row=22)
            k.wait_bells(1)
            k.wait_settled()
            self.assertEqual(k.full_row(12)[40:48], "]      [", "the refused answer is gone")
            self.assertEqual(k.cursor(), (12, 42, True))
            field(k, "12", recipe_forms.QTY)  # it fits: the message goes
            k.wait_settled()
            self.assertEqual(k.full_row(12)[40:48], "]12    [")
            self.assertEqual(k.row(22), "")
            self.assertEqual(k.cursor(), (12, 51, True))
            k.keys("C-c")
            k.wait_exit()

    def test_a_paste_that_overflows_the_list(self):
        with harness.Kitchora(BINARY) as k:
            self.up_to_the_grid(k, "Flour")
            # Into the first quantity field: it runs on through the fields
            # until the ingredients of the second column are refused.
            k._tmux("set-buffer", "1 cup flour~sugar" * 43)
            k._tmux("paste-buffer", "-t", "0")
            k.wait_for("*LIST FULL*", row=22)
            screen = k.wait_settled(quiet=1.0)
            row, column, _ = k.cursor()
            line = screen[row - 1]
            end = line.index("[", column - 1)
            # What the field holds is before the cursor; after it, nothing.
            self.assertEqual(line[column - 1:end], " " * (end - column + 1), line)
            k.keys("C-c")
            k.wait_exit()


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
