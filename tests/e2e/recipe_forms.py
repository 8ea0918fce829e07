"""What the recipe scenarios share: typing on the forms as a user does, and
the bytes the data files are expected to hold."""

import time

# The form's fields and how many keys each takes before it ends by itself.
NAME, CODE, SERVINGS, QTY, MEAS, INGREDIENT, LINE = 31, 3, 3, 6, 6, 18, 75


def field(k, text, width):
    """Answers one form field: the text, then Enter unless it fills the field."""
    if text:
        k.type(text)
    if len(text) < width:
        k.keys("Enter")


def start(k):
    k.wait_for("Strike Any Key")
    k.keys("q")
    k.wait_for("Enter your Selection", row=20)


def print_meal(k, number, servings):
    """Menu 4 from the main menu: the recipe and servings, the printer key,
    and back at the menu."""
    k.keys("4")
    k.wait_for("Enter the Recipe #")
    k.type(str(number))
    k.keys("Enter")
    k.wait_for("How many servings")
    k.type(str(servings))
    k.keys("Enter")
    k.wait_for("Hit any Key")
    k.keys("q")
    k.wait_for("Enter your Selection", row=20)


def enter_catalogue(k, menu_key, entries):
    """Menu 6 or 7: the entries (code, name), then Enter at the next code and E."""
    k.keys(menu_key)
    k.wait_for("You are Entering", row=2)
    for code, name in entries:
        field(k, code, 3)
        field(k, name, 10)
    k.keys("Enter")
    k.wait_for("<M>ore, <E>xit -")
    k.keys("E")
    k.wait_for("Enter your Selection", row=20)


def type_recipe(k, name, class_code, sub_class_code, servings, lines, instructions):
    """One new recipe on the empty form; empty answers end the short lists."""
    field(k, name, NAME)
    type_after_name(k, class_code, sub_class_code, servings, lines, instructions)


def type_after_name(k, class_code, sub_class_code, servings, lines, instructions):
    """The rest of a recipe once its name is in; a class code of None when
    it has been answered already."""
    if class_code is not None:
        field(k, class_code, CODE)
    field(k, sub_class_code, CODE)
    field(k, servings, SERVINGS)
    for qty, meas, ingredient in lines:
        field(k, qty, QTY)
        field(k, meas, MEAS)
        field(k, ingredient, INGREDIENT)
    if len(lines) < 20:
        k.keys("Enter")
    for line in instructions:
        field(k, line, LINE)
    if len(instructions) < 5:
        k.keys("Enter")


def pad(text, width):
    return text.encode("cp437").ljust(width, b" ")[:width]


def blocks(data):
    return data + b"\0" * (-len(data) % 128)


def recipe_record(name, class_code, sub_class_code, servings, instructions):
    out = pad(name, 31) + pad(class_code, 4) + pad(sub_class_code, 4) + pad(servings, 3)
    for i in range(5):
        out += pad(instructions[i] if i < len(instructions) else "", 75)
    return out


def packed(texts, slots, width):
    return pad("".join(t + "~" for t in texts) + "~" * (slots - len(texts)), width)


def ingredient_record(lines):
    qty = [q for q, _, _ in lines]
    meas = [m for _, m, _ in lines]
    ingredients = [i for _, _, i in lines]
    return (packed(qty, 20, 120) + packed(meas, 20, 120) + packed(ingredients[:10], 10, 180) +
            packed(ingredients[10:], 10, 180))


def is_bright_white(cell):
    ch, fg, bg, bold = cell
    return fg == 15 or (fg == 7 and bold)


def pause():
    # Lets the terminal tell a lone Escape from the start of a key sequence.
    time.sleep(0.5)


FORM = {
    2: " Name: ]                               [                        Number ]   [",
    3: " Class:]   [ ]          [ Sub-Class: ]   [ ]          [ # of Services: ]   [",
    4: " - - - - - - - - - - - - - - < Ingredients > - - - - - - - - - - - - - - - -",
    5: "  Qty      Meas        Ingredient         Qty      Meas        Ingredient",
    16: " - - - - - - - - - - - - - - < Instructions > - - - - - - - - - - - - - - -",
}
for _r in range(6, 16):
    FORM[_r] = "]      [ ]      [ ]                  [  ]      [ ]      [ ]                  ["
for _r in range(17, 22):
    FORM[_r] = "]" + " " * 75 + "["


def empty_form():
    """The 25 rows of the empty recipe form, 80 columns each."""
    return [FORM.get(r, "").ljust(80) for r in range(1, 26)]


def put(rows, r, c, text):
    """Writes text into rows at row r, column c (both from 1)."""
    line = rows[r - 1]
    rows[r - 1] = line[:c - 1] + text + line[c - 1 + len(text):]
