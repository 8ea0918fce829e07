"""Data folders written straight to disk, in the program's own format, and
the store as the program reads it back, to compare before and after."""

import os

from recipe_forms import blocks, ingredient_record, pad, recipe_record

DATA_FILES = {"RECIPE.DAT": 417, "RECIPE.CNT": 12, "CLASS.DAT": 14, "SCLASS.DAT": 14,
              "RECIP1.DAT": 600}


def count_text(n):
    return ("%d" % n) if n >= 100 else (" %d " % n)[:3]


def sample_recipe(n):
    """Recipe n of a sample store: class 1, sub-class 1."""
    lines = [("1", "cup", "item %d" % n), ("2", "tsp", "salt")]
    return (recipe_record("Recipe %d" % n, " 1", " 1", " 4", ["Cook %d." % n]),
            ingredient_record(lines))


def write_store(folder, recipes=1, classes=2, sub_classes=1):
    """A store of `recipes` sample recipes and numbered classes."""
    made = [sample_recipe(n) for n in range(1, recipes + 1)]
    contents = {
        "RECIPE.DAT": blocks(b"".join(r for r, _ in made)),
        "RECIP1.DAT": blocks(b"".join(i for _, i in made)),
        "CLASS.DAT": blocks(b"".join(pad(str(c), 4) + pad("Class %d" % c, 10)
                                     for c in range(1, classes + 1))),
        "SCLASS.DAT": blocks(b"".join(pad(str(c), 4) + pad("Sub %d" % c, 10)
                                      for c in range(1, sub_classes + 1))),
        "RECIPE.CNT": blocks((count_text(recipes) + count_text(classes) +
                              count_text(sub_classes)).encode() + b"\0\0\0"),
    }
    for name, data in contents.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def _read(folder, name):
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def _count(text):
    digits = text.replace(b"\0", b" ").strip()
    return int(float(digits)) if digits else 0


def store(folder):
    """What a reload sees: the three counts and every record in use, byte
    for byte. Bytes past the records in use (a record a failed save began)
    are no part of it."""
    counts = _read(folder, "RECIPE.CNT")[:12].ljust(12, b"\0")
    n = {"RECIPE.DAT": _count(counts[0:3]), "RECIP1.DAT": _count(counts[0:3]),
         "CLASS.DAT": _count(counts[3:6]), "SCLASS.DAT": _count(counts[6:9])}
    seen = {"RECIPE.CNT": counts}
    for name, count in n.items():
        length = DATA_FILES[name]
        seen[name] = _read(folder, name)[:count * length].ljust(count * length, b"\0")
    return seen


def snapshot(folder):
    """Every file in the folder, byte for byte."""
    return {name: _read(folder, name) for name in sorted(os.listdir(folder))}


def unlocked(files):
    """A snapshot without the lock file, which goes when the program ends."""
    return {name: data for name, data in files.items() if name != "KITCHORA.LCK"}
