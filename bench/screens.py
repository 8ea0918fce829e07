"""The screens the benchmark waits for, fixed here rather than taken from a
first run: a timing that ends on the wrong screen is no timing. A change to
the start-up notice or the main menu must be made here as well."""

NOTICE = (
    "┌─────────────────────────────────────────────────────────────────────────────┐",
    "│                                                                             │",
    "│                                                                             │",
    "│   ▄▄▄▄▄▄▄    ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄                                               │",
    "│ ▄▄       ▄▄                                             Q U O R V A N D E L │",
    "│ ▄▄       ▄▄                                   Software for the Home Kitchen │",
    "│ ▄▄    ▄▄ ▄▄                                     Recipes  *  Meals  *  Lists │",
    "│   ▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄                                               │",
    "│         ▄▄▄▄                                                                │",
    "│            ▄▄▄▄▄▄▄▄                                                         │",
    "│                                         Made in the Quorvandel test kitchen │",
    "│                                                                             │",
    "│                                                                             │",
    "│                                                                             │",
    "│   Kitchora, a Kitchen Management Tool  Release 1.0  -  Made by Quorvandel   │",
    "│                                                                             │",
    "│                                                                             │",
    "│                                                                             │",
    "│                                                                             │",
    "│ This program may be copied and passed on freely, as long as no fee is asked │",
    "│ for it, it is passed on whole and this notice goes with every copy.         │",
    "└──────────────────────────── Strike Any Key ─────────────────────────────────┘",
    "",
    "",
    "",
)

_MENU = (
    "",
    "╔═════════════════════════════  Kitchora   ══════════════════════════════╗",
    "║** MAIN MENU **      Quorvandel Kitchen Software - your recipes in order║",
    "╠════════════════════════════════════════════════════════════════════════╣",
    "║                                                                        ║",
    "║   <1>  Enter a New Recipe                 <6>  Enter a Class           ║",
    "║                                                                        ║",
    "║   <2>  Display a Recipe                   <7>  Enter a Sub-Class       ║",
    "║                                                                        ║",
    "║   <3>  Display Choices by Class           <8>  Prt/Dis Choice by Class ║",
    "║                                                                        ║",
    "║   <4>  Calculate & Print a Meal           <9>  Prt/Dis Detail by Class ║",
    "║                                                                        ║",
    "║   <5>  Change a Recipe                    <0>  Prt/Dis Class/Sub-Class ║",
    "║                                                                        ║",
    "║                           <X>  Exit to DOS                             ║",
    "╚════════════════════════════════════════════════════════════════════════╝",
    "",
    "",
    "         You have  {count}  recipes on file.  Enter your Selection",
    "", "", "", "", "",
)

# The menu's choices as dialog --menu takes them: tag, item.
MENU_ITEMS = [("1", "Enter a New Recipe"), ("2", "Display a Recipe"),
              ("3", "Display Choices by Class"), ("4", "Calculate & Print a Meal"),
              ("5", "Change a Recipe"), ("6", "Enter a Class"), ("7", "Enter a Sub-Class"),
              ("8", "Prt/Dis Choice by Class"), ("9", "Prt/Dis Detail by Class"),
              ("0", "Prt/Dis Class/Sub-Class"), ("X", "Exit to DOS")]


def padded(rows, columns=80):
    return tuple(r.ljust(columns) for r in rows)


def main_menu(recipes):
    """The main menu over a store of `recipes` recipes (below 100)."""
    return padded(r.replace("{count}", str(recipes)) for r in _MENU)


def first_difference(got, want):
    """Where a screen differs from the one expected, as one line."""
    for n, (g, w) in enumerate(zip(got, want), 1):
        if g != w:
            return "row %d is %r, expected %r" % (n, g.rstrip(), w.rstrip())
    return "the screens are the same"
