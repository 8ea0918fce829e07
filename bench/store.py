"""Writes a data folder of n recipes byte for byte as doc/records.md lays the
files out, without going through the program."""

import os
import random

BLOCK = 128
RECIPE_LENGTH, COUNTS_LENGTH, CLASS_LENGTH, INGREDIENT_LENGTH = 417, 12, 14, 600

CLASSES = [("1", "Soups"), ("2", "Starters"), ("3", "Fish"), ("4", "Meat"), ("5", "Poultry"),
           ("6", "Vegetables"), ("7", "Salads"), ("8", "Breads"), ("9", "Desserts"),
           ("10", "Drinks"), ("11", "Sauces"), ("12", "Preserves")]
SUB_CLASSES = [("1", "Everyday"), ("2", "Festive"), ("3", "Quick"), ("4", "Slow"),
               ("5", "Cheap"), ("6", "Guests")]

QTY = ["1", "2", "1/2", "3", "4", "1 1/2", "250", "100", "2/3", "6"]
MEAS = ["cup", "tbsp", "tsp", "g", "ml", "pinch", "lb", "oz", "clove", "slice"]
INGREDIENTS = ["flour", "butter", "sugar", "salt", "black pepper", "onion, chopped",
               "garlic", "milk", "eggs", "carrots, diced", "olive oil", "lemon juice",
               "fresh parsley", "chicken stock", "tomatoes", "rice", "cream", "potatoes"]


def number_text(value):
    """A whole number as the program writes it: a blank in front."""
    return (" " if value >= 0 else "") + str(value)


def field(text, width):
    data = text.encode("cp437")[:width]
    return data + b" " * (width - len(data))


def count_text(n):
    return number_text(n) if n < 100 else str(n)


def whole_blocks(data):
    return data + b"\0" * (-len(data) % BLOCK)


def pack(slots):
    return "".join(s + "~" for s in slots)


def recipe_record(n, rng):
    class_code = rng.randint(1, len(CLASSES))
    sub_class_code = rng.randint(1, len(SUB_CLASSES))
    name = "Recipe %d %s" % (n, rng.choice(["stew", "pie", "soup", "cake", "salad", "roast"]))
    lines = [("Step %d: " % (i + 1)) + " ".join(rng.choice(INGREDIENTS) for _ in range(5))
             for i in range(5)]
    record = (field(name, 31) + field(number_text(class_code), 4) +
              field(number_text(sub_class_code), 4) + field(number_text(rng.randint(1, 12)), 3) +
              b"".join(field(line, 75) for line in lines))
    assert len(record) == RECIPE_LENGTH
    return record


def ingredient_record(rng):
    used = rng.randint(3, 12)
    qty = [rng.choice(QTY) for _ in range(used)] + [""] * (20 - used)
    meas = [rng.choice(MEAS) for _ in range(used)] + [""] * (20 - used)
    names = [rng.choice(INGREDIENTS) for _ in range(used)] + [""] * (20 - used)
    record = (field(pack(qty), 120) + field(pack(meas), 120) + field(pack(names[:10]), 180) +
              field(pack(names[10:]), 180))
    assert len(record) == INGREDIENT_LENGTH
    return record


def class_records(entries):
    return b"".join(field(code, 4) + field(name, 10) for code, name in entries)


def write_store(folder, recipes, seed=1):
    """RECIPE.DAT, RECIPE.CNT, CLASS.DAT, SCLASS.DAT and RECIP1.DAT for
    `recipes` recipes in `folder` (created when missing)."""
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    recipe_dat = b"".join(recipe_record(n, rng) for n in range(1, recipes + 1))
    recip1_dat = b"".join(ingredient_record(rng) for _ in range(recipes))
    counts = (field(count_text(recipes), 3) + field(count_text(len(CLASSES)), 3) +
              field(count_text(len(SUB_CLASSES)), 3) + b"\0\0\0")
    assert len(counts) == COUNTS_LENGTH
    files = {
        "RECIPE.DAT": recipe_dat,
        "RECIPE.CNT": counts,
        "CLASS.DAT": class_records(CLASSES),
        "SCLASS.DAT": class_records(SUB_CLASSES),
        "RECIP1.DAT": recip1_dat,
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(whole_blocks(data))
    return folder
