"""Menu key 4 as a new user meets it: a recipe typed on the form for 4
servings, printed for 6; the printer file receives exactly the printout, each
quantity scaled as a cook reads it. Escape at the servings question prints
nothing."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from recipe_forms import enter_catalogue, pause, start, type_recipe  # noqa: E402

BINARY = None

LINES = [("2", "cups", "split peas"), (".5", "tsp", "thyme"), ("1/2", "lb", "ham hock"),
         ("1 1/2", "qt", "water"), ("1\u00bd", "tbsp", "butter"), ("pinch", "", "salt")]
INSTRUCTIONS = ["Soak the peas overnight.", "Simmer for two hours with the ham."]

PRINTOUT = (b"\fNumber:  1  Name: " + b"Pea Soup".ljust(31) + b"\r\n" +
            b"Class: Soups       Sub-Class: Hearty    \r\n"
            b"\nFor  6  Servings\r\n"
            b"\nQTY      MEAS      INGREDIENTS\r\n"
            b"\n\r\n"
            b"  3.00   cups      split peas\r\n"
            b"  0.75   tsp       thyme\r\n"
            b"  0.75   lb        ham hock\r\n"
            b"  2.25   qt        water\r\n"
            b"  2.25   tbsp      butter\r\n"
            b" pinch             salt\r\n"
            b"\n\r\n" +
            b"".join(line.encode().ljust(75) + b"\r\n" for line in INSTRUCTIONS) +
            (b" " * 75 + b"\r\n") * 3)


class Meal(unittest.TestCase):
    def test_a_recipe_for_four_printed_for_six(self):
        k = harness.Kitchora(BINARY)
        self.addCleanup(k.close)
        start(k)
        enter_catalogue(k, "6", [("1", "Soups")])
        enter_catalogue(k, "7", [("1", "Quick"), ("2", "Hearty")])
        k.keys("1")
        k.wait_for("Number ]", row=2)
        type_recipe(k, "Pea Soup", "1", "2", "4", LINES, INSTRUCTIONS)
        k.wait_for(" Name: ]   ", row=2)
        k.keys("Enter")
        k.wait_for("You have  1  recipes on file", row=20)

        # A number that names no recipe: a bell, and the question afresh.
        k.keys("4")
        k.wait_for("Enter the Recipe # (0 to end) - ?", row=10)
        self.assertEqual(k.row(9)[7], "\u250c")
        self.assertEqual(k.cursor()[:2], (10, 44))
        bells = k.bells()
        k.type("2")
        k.keys("Enter")
        k.wait_bells(bells + 1)
        k.wait_for("Enter the Recipe # (0 to end) - ?", row=10)
        k.wait_settled()
        self.assertEqual(k.row(11).strip("\u2502 "), "")

        # Escape at the servings question: back at the menu, nothing printed.
        k.type("1")
        k.keys("Enter")
        k.wait_for("How many servings would you like - ?", row=11)
        pause()
        k.keys("Escape")
        k.wait_for("Enter your Selection", row=20)
        self.assertNotIn("PRINTER.TXT", k.files())

        # The printout itself.
        k.keys("4")
        k.wait_for("Enter the Recipe # (0 to end) - ?", row=10)
        k.type("1")
        k.keys("Enter")
        k.wait_for("How many servings would you like - ?", row=11)
        k.type("six")
        k.keys("Enter")
        k.wait_for("?Redo from start", row=12)
        k.type("6")
        k.keys("Enter")
        k.wait_for("Make sure that the printer is on - Hit any Key when ready", row=14)
        self.assertNotIn("PRINTER.TXT", k.files())
        k.keys("F1")
        k.wait_for("Enter your Selection", row=20)
        self.assertEqual(k.file("PRINTER.TXT"), PRINTOUT)

        # "0" ends at once.
        k.keys("4")
        k.wait_for("Enter the Recipe # (0 to end) - ?", row=10)
        k.type("0")
        k.keys("Enter")
        k.wait_for("Enter your Selection", row=20)
        k.keys("x")
        self.assertEqual(k.wait_exit(), 0)
        self.assertEqual(k.file("PRINTER.TXT"), PRINTOUT)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
