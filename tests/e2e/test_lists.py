"""The lists by class, keys 3, 8 and 9, tried on a store with classes 1-3,
sub-classes 1-2 and four recipes of classes 3, 1, 3 and 2, all typed as a new
user types them: the classes and sub-classes through keys 6 and 7, the
recipes through key 1."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import recipe_forms  # noqa: E402

BINARY = None

CLASSES = [("1", "Soups"), ("2", "Desserts"), ("3", "Breads")]
SUB_CLASSES = [("1", "Quick"), ("2", "Festive")]

# name, class, sub-class, ingredients (qty, meas, ingredient), instructions
RECIPES = [
    ("Rye Loaf", 3, 1, [("500", "g", "Rye flour"), ("1", "tsp", "Salt")], ["Knead and bake."]),
    ("Leek Soup", 1, 2, [("2", "lb", "Leeks"), ("1", "qt", "Stock"), ("1 1/2", "oz", "Butter")],
     ["Sweat the leeks.", "Add the stock and simmer."]),
    ("Oat Rolls", 3, 2, [("2", "cups", "Oats")], []),
    ("Plum Tart", 2, 1, [("6", "", "Plums")], ["Bake 40 minutes."]),
]


def field(text, width):
    return text[:width].ljust(width)


def blocks(data):
    return data + b"\0" * (-len(data) % 128)


def packed(slots):
    return "".join(s + "~" for s in slots)


def recipe_files():
    headers, ingredients = "", ""
    for name, cls, sub, lines, instructions in RECIPES:
        headers += field(name, 31) + field(" %d" % cls, 4) + field(" %d" % sub, 4) + field(" 4", 3)
        headers += "".join(field(t, 75) for t in (instructions + [""] * 5)[:5])
        slots = (lines + [("", "", "")] * 20)[:20]
        ingredient_texts = [s[2] for s in slots]
        ingredients += (field(packed([s[0] for s in slots]), 120) +
                        field(packed([s[1] for s in slots]), 120) +
                        field(packed(ingredient_texts[:10]), 180) +
                        field(packed(ingredient_texts[10:]), 180))
    return {
        "RECIPE.DAT": blocks(headers.encode("ascii")),
        "RECIP1.DAT": blocks(ingredients.encode("ascii")),
        "RECIPE.CNT": blocks(b" 4 " + b"\0" * 9),
    }


def detail_page(n):
    name, cls, sub, lines, instructions = RECIPES[n - 1]
    page = ("\f Detail List of Recipes" + " " * 26 + "Kitchora by Quorvandel\n\r\n" +
            "Number:  %d  Name: %s\r\n" % (n, field(name, 31)) +
            "Class: %s  Sub-Class: %s\r\n" % (field(CLASSES[cls - 1][1], 10),
                                             field(SUB_CLASSES[sub - 1][1], 10)) +
            "QTY      MEAS      INGREDIENTS\r\n")
    for qty, meas, ingredient in lines:
        page += field(qty, 9) + field(meas, 10) + ingredient + "\r\n"
    page += " " * 19 + "\r\n"
    page += "".join(field(t, 75) + "\r\n" for t in (instructions + [""] * 5)[:5])
    return page.encode("ascii")


class Lists(unittest.TestCase):
    def setUp(self):
        self.k = harness.Kitchora(BINARY)
        self.addCleanup(self.k.close)
        k = self.k
        recipe_forms.start(k)
        recipe_forms.enter_catalogue(k, "6", CLASSES)
        recipe_forms.enter_catalogue(k, "7", SUB_CLASSES)
        k.keys("1")
        k.wait_for("Name: ]", row=2)
        # Typed straight on, one recipe after the other; the empty name ends.
        for name, cls, sub, lines, instructions in RECIPES:
            recipe_forms.type_recipe(k, name, str(cls), str(sub), "4", lines, instructions)
        k.keys("Enter")
        k.wait_for("You have  4  recipes on file.", row=20)
        expected = recipe_files()
        for name in ("RECIPE.DAT", "RECIP1.DAT"):
            self.assertEqual(k.file(name), expected[name], name)
        self.assertEqual(k.file("RECIPE.CNT"), blocks(b" 4  3  2 \0\0\0"))

    def answer(self, prompt, text, row):
        self.k.wait_for(prompt, row=row)
        self.k.type(text)
        self.k.keys("Enter")

    def back_at_the_menu(self):
        self.k.wait_for("Enter your Selection", row=20)
        self.assertNotIn("RECIPE.SRT", self.k.files())
        self.assertEqual(self.k.bells(), 0)
        self.k.keys("x")
        self.assertEqual(self.k.wait_exit(), 0)

    def test_key_3_lists_one_class_and_sub_class(self):
        k = self.k
        k.keys("3")
        self.answer("Enter Class - ?", "3", 10)
        k.wait_for("Breads", row=10)
        self.answer("Enter Sub-Class - ?", "2", 11)
        k.wait_for("<E>xit, <Shift-PrtSc> to Print", row=22)
        screen = [r.rstrip() for r in k.wait_settled()]
        self.assertEqual(screen[0], "Choices By Class - Breads     & Sub-class - Festive")
        self.assertEqual(screen[1], "-" * 78)
        self.assertEqual(screen[2], " No.     Name")
        self.assertEqual(screen[3], " 3       Oat Rolls")
        self.assertEqual(screen[4:21], [""] * 17)
        self.assertEqual(screen[21], "  <E>xit, <Shift-PrtSc> to Print")
        for ch, fg, bg, bold in k.cells(1)[19:25]:
            self.assertTrue(fg == 15 or (fg == 7 and bold), "the class name is bright white")
        k.keys("e")
        self.back_at_the_menu()

    def test_key_8_prints_all_in_recipe_order(self):
        k = self.k
        k.keys("8")
        self.answer("Enter Class (or ALL) - ?", "ALL", 10)
        k.wait_for("To (S)creen or (P)rinter -", row=10)
        k.keys("P")
        k.wait_for("Enter your Selection", row=20)
        want = ("\f Summary List of Recipes" + " " * 26 + "Kitchora by Quorvandel\n\r\n" +
                " No.     Name\n\r\n" +
                "".join(" %d     %s\r\n" % (n, field(r[0], 31)) for n, r in enumerate(RECIPES, 1)))
        self.assertEqual(k.file("PRINTER.TXT"), want.encode("ascii"))
        self.back_at_the_menu()

    def test_key_9_presents_all_by_class(self):
        k = self.k
        # On the screen, each recipe on the form with its own number.
        k.keys("9")
        self.answer("Enter Class (or ALL) - ?", "ALL", 10)
        k.wait_for("To (S)creen or (P)rinter -", row=10)
        k.keys("x")
        for n in (2, 4, 1, 3):
            k.wait_for(RECIPES[n - 1][0], row=2)
            k.wait_for("Hit <CR> to Continue -", row=23)
            self.assertEqual(k.full_row(2)[72:75], " %d " % n)
            self.assertIn("RECIPE.SRT", k.files())
            k.keys("Enter")
        k.wait_for("Enter your Selection", row=20)
        self.assertNotIn("RECIPE.SRT", k.files())

        # On the printer, one page each.
        k.keys("9")
        self.answer("Enter Class (or ALL) - ?", "all", 10)
        k.wait_for("To (S)creen or (P)rinter -", row=10)
        k.keys("p")
        k.wait_for("Enter your Selection", row=20)
        self.assertEqual(k.file("PRINTER.TXT"), b"".join(detail_page(n) for n in (2, 4, 1, 3)))
        self.back_at_the_menu()

    def test_escape_at_the_class_question_goes_back_to_the_menu(self):
        k = self.k
        for menu_key in "389":
            k.keys(menu_key)
            k.wait_for("Enter Class", row=10)
            k.keys("Escape")
            k.wait_for("Enter your Selection", row=20)
        self.back_at_the_menu()


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
