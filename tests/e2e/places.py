"""Where the signal scenarios catch the program: at the menu, inside a form
field and inside a prompt, over a small store; and the checks they share."""

import os
import termios
import time

import harness

PROMPT = "Enter the Recipe # (0 to end) - ? "


def at_menu(k):
    k.wait_for("Strike Any Key")
    k.keys("Enter")
    k.wait_for("Enter your Selection", row=20)


def in_form_field(k):
    """Half a recipe name typed into the first field of the new recipe form."""
    at_menu(k)
    k.keys("1")
    k.wait_for(" Name: ]", row=2)
    k.type("Pea so")
    k.wait_for("Pea so", row=2)


def in_prompt(k):
    """A recipe number typed, not yet entered."""
    at_menu(k)
    k.keys("2")
    k.wait_for(PROMPT, row=10)
    k.type("1")
    k.wait_for(PROMPT + "1", row=10)


PLACES = {"at the menu": at_menu, "in a form field": in_form_field, "in a prompt": in_prompt}


def pane_modes(k):
    """The pane's terminal modes now, as the program has set them."""
    fd = os.open(k.display("#{pane_tty}"), os.O_RDWR | os.O_NOCTTY)
    try:
        return termios.tcgetattr(fd)
    finally:
        os.close(fd)


def screen_modes(k):
    """(alternate screen, cursor shown, application cursor keys) as tmux has them."""
    return tuple(k.display("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}").split())


def wait_until(check, what, timeout=harness.DEFAULT_TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        got = check()
        if got:
            return got
        if time.monotonic() > deadline:
            raise harness.Timeout(what + "\n" + getattr(check, "last", ""))
        time.sleep(0.03)


def same_screen(k, screen, cursor):
    """A check for wait_until: the screen and the cursor are as given."""
    def check():
        now, at = k.screen(), k.cursor()
        check.last = "cursor %s, wanted %s\n" % (at, cursor) + "\n".join(
            "row %d: %r, wanted %r" % (r, a, b)
            for r, (a, b) in enumerate(zip(now, screen), start=1) if a != b)
        return now == screen and at == cursor
    check.last = ""
    return check
