"""A small store for the command tests, written straight to disk: three
recipes with fractional, mixed and non-numeric amounts and accented names."""

import os

from recipe_forms import blocks, ingredient_record, pad, recipe_record
from store_files import count_text

# number: (name, class, sub-class, servings, lines, instructions)
RECIPES = [
    ("Crème brûlée", "2", "1", " 4",
     [("1/2", "cup", "cream"), ("1/4", "cup", "sugar"), ("4", "", "egg yolks"),
      ("pinch", "", "salt")],
     ["Whisk the yolks with the sugar.", "Bake in a bain-marie."]),
    ("Leek soup", "1", "1", " 2",
     [("3", "", "leeks"), ("1 1/2", "cup", "cream"), ("1/2", "tsp", "salt")],
     ["Sweat the leeks, add water, simmer."]),
    ("Pancakes", "2", "2", " 1",
     [("1", "cup", "flour"), ("1/4", "cup", "sugar"), ("100", "g", "cream"), ("", "", "")],
     ["Mix and fry; serve with CREME fraiche."]),
]
CLASSES = [("1", "Soups"), ("2", "Desserts")]
SUB_CLASSES = [("1", "Classic"), ("2", "Quick")]


def write_fixture(folder):
    headers, lines = b"", b""
    for name, cls, sub, servings, ingredients, steps in RECIPES:
        headers += recipe_record(name, " " + cls, " " + sub, servings, steps)
        lines += ingredient_record([l for l in ingredients if l[0]])
    files = {
        "RECIPE.DAT": blocks(headers),
        "RECIP1.DAT": blocks(lines),
        "CLASS.DAT": blocks(b"".join(pad(c, 4) + pad(n, 10) for c, n in CLASSES)),
        "SCLASS.DAT": blocks(b"".join(pad(c, 4) + pad(n, 10) for c, n in SUB_CLASSES)),
        "RECIPE.CNT": blocks((count_text(len(RECIPES)) + count_text(len(CLASSES)) +
                              count_text(len(SUB_CLASSES))).encode() + b"\0\0\0"),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
