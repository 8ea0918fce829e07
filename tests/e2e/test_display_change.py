"""Recipes entered through menu 1, then shown by number with menu 2 (the form
exactly as painted, "N" to the end and a bell past it) and corrected with
menu 5, where only the fields typed change and every other byte stays."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from recipe_forms import (blocks, empty_form, enter_catalogue, field,  # noqa: E402
                          ingredient_record, is_bright_white, put, recipe_record, start,
                          type_recipe)

BINARY = None

RECIPES = [
    ("Pea soup", "2", "1", "4", [("1", "cup", "peas"), ("1/2", "tsp", "salt"), ("2", "tbsp", "butter")],
     ["Boil the peas.", "Serve hot."]),
    ("Toast", "1", "05", "2", [("2", "slice", "bread")], ["Toast it."]),
    ("Trifle", "12", "1", "8", [(str(n), "g", "item %d" % n) for n in range(1, 13)], []),
]
CLASSES = {"1": "Soups", "2": "Desserts", "12": "Twelve"}
SUB_CLASSES = {"1": "Main", "5": "Quick"}
PROMPT = "Enter the Recipe # (0 to end) - ? "
FOOTER = " <E>xit, <N>ext, <Shift-PrtSc> to Print Screen -"


def painted(recipe, number_text):
    """The form as the display paints a stored recipe."""
    name, class_code, sub_class_code, servings, lines, instructions = recipe
    rows = empty_form()
    put(rows, 2, 9, name.ljust(31))
    put(rows, 2, 73, number_text)
    put(rows, 3, 9, " %d " % int(class_code))
    put(rows, 3, 15, CLASSES[str(int(class_code))].ljust(10))
    put(rows, 3, 39, " %d " % int(sub_class_code))
    put(rows, 3, 45, SUB_CLASSES[str(int(sub_class_code))].ljust(10))
    put(rows, 3, 73, (" " + servings).ljust(3))
    for slot, (qty, meas, ingredient) in enumerate(lines, start=1):
        row, column = (slot + 5, 2) if slot <= 10 else (slot - 5, 42)
        put(rows, row, column, qty)
        put(rows, row, column + 9, meas)
        put(rows, row, column + 18, ingredient)
    for n in range(5):
        put(rows, 17 + n, 2, (instructions[n] if n < len(instructions) else "").ljust(75))
    return rows


class DisplayAndChange(unittest.TestCase):
    def setUp(self):
        self.k = harness.Kitchora(BINARY)
        self.addCleanup(self.k.close)
        k = self.k
        start(k)
        enter_catalogue(k, "6", [("1", "Soups"), ("2", "Desserts"), ("12", "Twelve")])
        enter_catalogue(k, "7", [("1", "Main"), ("05", "Quick")])
        k.keys("1")
        for recipe in RECIPES:
            k.wait_for(" Name: ]   ", row=2)
            type_recipe(k, *recipe)
        k.wait_for(" Name: ]   ", row=2)
        k.keys("Enter")
        k.wait_for("You have  3  recipes on file", row=20)

    def ask(self, answer):
        k = self.k
        k.wait_for(PROMPT, row=10)
        k.type(answer)
        k.keys("Enter")

    def assert_form(self, expected):
        k = self.k
        k.wait_for(FOOTER, row=23)
        screen = k.wait_settled()
        for r in range(1, 23):
            self.assertEqual(screen[r - 1], expected[r - 1], "row %d" % r)

    def test_display_walks_to_the_end(self):
        k = self.k
        k.keys("2")
        self.ask("01")
        self.assert_form(painted(RECIPES[0], "01"))
        cells = k.cells(2)
        self.assertTrue(is_bright_white(cells[8]), "the name in bright white")
        self.assertFalse(is_bright_white(cells[1]), "the frame in light grey")

        bells = k.bells()
        k.keys("q")  # any other key only rings
        k.wait_bells(bells + 1)
        k.keys("N")
        k.wait_for("Toast", row=2)
        self.assert_form(painted(RECIPES[1], " 2 "))
        k.keys("n")
        k.wait_for("Trifle", row=2)
        self.assert_form(painted(RECIPES[2], " 3 "))

        # Past the last recipe: a bell and the number box again.
        k.keys("N")
        k.wait_bells(bells + 2)
        k.wait_for(PROMPT, row=10)
        self.assertEqual(k.row(2), "")
        self.ask("0")
        k.wait_for("Enter your Selection", row=20)

    def test_correction_changes_only_the_fields_typed(self):
        k = self.k
        before = {name: k.file(name) for name in ("RECIPE.DAT", "RECIP1.DAT", "RECIPE.CNT")}
        k.keys("5")
        self.ask("1")
        k.wait_for(" Correct One (Y/N) -", row=22)
        k.keys("Y")
        k.wait_settled()
        self.assertEqual(k.row(22), "")
        self.assertEqual(k.cursor()[:2], (2, 9))

        for _ in range(4):            # name, class, sub-class, servings kept
            k.keys("Enter")
        for _ in range(3):            # slot 1 kept
            k.keys("Enter")
        k.keys("Enter")               # slot 2: a new measure only
        field(k, "tbs", 6)
        k.keys("Enter")
        field(k, "/", 6)              # the rest of the ingredients kept
        field(k, "Boil well.", 75)    # a new first line
        field(k, "/", 75)             # the other lines kept
        k.wait_for(PROMPT, row=10)
        self.ask("0")
        k.wait_for("You have  3  recipes on file", row=20)

        name, class_code, sub_class_code, servings, lines, instructions = RECIPES[0]
        lines = [lines[0], ("1/2", "tbs", "salt"), lines[2]]
        self.assertEqual(k.file("RECIPE.DAT"),
                         recipe_record(name, " 2", " 1", " 4", ["Boil well.", "Serve hot."]) +
                         before["RECIPE.DAT"][417:])
        self.assertEqual(k.file("RECIP1.DAT"), ingredient_record(lines) + before["RECIP1.DAT"][600:])
        self.assertEqual(k.file("RECIPE.CNT"), before["RECIPE.CNT"])

        # Shown again, the recipe is the corrected one.
        k.keys("2")
        self.ask("1")
        self.assert_form(painted((name, class_code, sub_class_code, servings, lines,
                                  ["Boil well.", "Serve hot."]), "1"))


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
