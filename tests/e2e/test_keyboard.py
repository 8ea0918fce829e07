"""The keyboard off the beaten path, in the terminal types where it once
went wrong: bytes that are no character, Alt+letter, escape sequences the
program does not know or that come in pieces, and Ctrl-S. Each ends in one
beep at most and the input goes on."""

import os
import signal
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402
from job_control import Job  # noqa: E402

BINARY = None
MENU_PROMPT = "Enter your Selection"
# Short waits: a lost key shows as a hang, and a scenario must fail, not wait.
QUICK = 5


def settled_bells(k, expected):
    """Waits for `expected` bells, then a little more to hear any extra one."""
    k.wait_bells(expected, timeout=QUICK)
    time.sleep(0.4)
    return k.bells()


class BadBytes(unittest.TestCase):
    """Bytes that begin no character, or cut one off, in the Name field."""

    CASES = [
        ("FF", b"\xff", "Stew"),
        ("C3 28: ( cannot continue", b"\xc3\x28", "(Stew"),
        ("E2 94 then ASCII", b"\xe2\x94", "Stew"),
        ("Latin-1 E9 in a UTF-8 locale", b"\xe9", "Stew"),
    ]

    def test_a_bad_byte_beeps_and_typing_goes_on(self):
        for what, data, shown in self.CASES:
            with self.subTest(what), harness.Kitchora(BINARY, term="xterm-256color") as k:
                places.at_menu(k)
                k.keys("1")
                k.wait_for(" Name: ]", row=2)
                k.send_bytes(data)
                k.type("Stew")
                k.wait_for(" Name: ]" + shown + " ", row=2, timeout=QUICK)
                self.assertEqual(settled_bells(k, 1), 1)
                # One Ctrl-C leaves at once.
                k.keys("C-c")
                self.assertEqual(k.wait_exit(timeout=QUICK), 128 + signal.SIGINT)
                self.assertEqual(k.terminal_restored(), [])

    def test_sigterm_after_a_bad_byte(self):
        with harness.Kitchora(BINARY, term="xterm-256color") as k:
            places.in_form_field(k)
            k.send_bytes(b"\xff")
            k.wait_bells(1, timeout=QUICK)
            k.signal(signal.SIGTERM)
            self.assertEqual(k.wait_exit(timeout=QUICK), 128 + signal.SIGTERM)
            self.assertEqual(k.terminal_restored(), [])


class Sequences(unittest.TestCase):
    """At the menu every extended key beeps once and the menu stays."""

    def at_menu(self, term):
        k = harness.Kitchora(BINARY, term=term)
        self.addCleanup(k.close)
        places.at_menu(k)
        k.wait_settled()
        return k

    def assert_menu_stays(self, k, bells, what):
        menu = k.screen()
        self.assertEqual(settled_bells(k, bells), bells, what)
        self.assertEqual(k.wait_settled(), menu, what)
        self.assertIsNone(k.status(), what)

    def test_alt_letter_is_an_extended_key(self):
        for term in ("xterm-256color", "tmux-256color"):
            with self.subTest(term=term):
                k = self.at_menu(term)
                k.keys("M-x")  # ESC x: once Escape, then x, which left
                self.assert_menu_stays(k, 1, "Alt+X")
                # In a form field: code 0 (a blank) and the scan code (30, ▲).
                k.keys("1")
                k.wait_for(" Name: ]", row=2)
                k.keys("M-a")
                k.type("b")
                k.wait_for(" Name: ] ▲b ", row=2, timeout=QUICK)
                k.keys("C-c")
                k.wait_exit()

    def test_sequences_whatever_the_terminal_type(self):
        cases = [
            ("Home", lambda k: k.keys("Home"), 1),
            ("End, Ins, Del, PgUp, PgDn", lambda k: k.keys("End", "IC", "DC", "PPage", "NPage"), 5),
            ("F1, F5, F12", lambda k: k.keys("F1", "F5", "F12"), 3),
            ("Ctrl+Left, Shift+F3", lambda k: k.keys("C-Left", "S-F3"), 2),
            ("an unknown sequence, dropped whole", lambda k: k.send_bytes(b"\x1b[99~"), 1),
            ("the marks of a bracketed paste, dropped quietly",
             lambda k: k.send_bytes(b"\x1b[200~\x1b[201~"), 0),
            ("ESC [ and, 0.6 s later, A", lambda k: (k.send_bytes(b"\x1b["), time.sleep(0.6),
                                                    k.send_bytes(b"A")), 1),
            ("Home as the Linux console sends it", lambda k: k.send_bytes(b"\x1b[1~"), 1),
            ("F1 as the Linux console sends it", lambda k: k.send_bytes(b"\x1b[[A"), 1),
        ]
        for term in ("xterm-256color", "screen-256color", "linux"):
            k = self.at_menu(term)
            bells = 0
            for what, strike, rings in cases:
                with self.subTest(term=term, key=what):
                    strike(k)
                    bells += rings
                    self.assert_menu_stays(k, bells, what)
            # A lone Escape is still Escape: one beep at the menu.
            k.keys("Escape")
            self.assert_menu_stays(k, bells + 1, "Escape")
            k.keys("x")
            self.assertEqual(k.wait_exit(timeout=QUICK), 0)
            self.assertEqual(k.terminal_restored(), [])

    def test_escape_leaves_a_question_at_once(self):
        k = self.at_menu("xterm-256color")
        k.keys("2")
        k.wait_for(places.PROMPT, row=10)
        start = time.monotonic()
        k.keys("Escape")
        k.wait_for(MENU_PROMPT, row=20, timeout=QUICK)
        self.assertLess(time.monotonic() - start, 1.0)


class FlowControl(unittest.TestCase):
    def test_ctrl_s_and_ctrl_q_are_keys(self):
        with harness.Kitchora(BINARY, term="xterm-256color") as k:
            places.at_menu(k)
            k.keys("C-s")  # once it stopped the screen until Ctrl-Q
            k.wait_bells(1, timeout=QUICK)
            k.keys("1")
            k.wait_for(" Name: ]", row=2, timeout=QUICK)
            k.type("a")
            k.keys("C-s", "C-q")
            k.type("b")
            k.wait_for(" Name: ]a‼◄b ", row=2, timeout=QUICK)
            k.keys("C-c")
            self.assertEqual(k.wait_exit(timeout=QUICK), 128 + signal.SIGINT)
            # stty -g the same before and after: flow control is back.
            self.assertEqual(k.terminal_restored(), [])

    def test_flow_control_stays_off_after_a_suspend(self):
        k = Job(BINARY, term="xterm-256color")
        self.addCleanup(k.close)
        places.at_menu(k)
        self.assertFalse(places.pane_modes(k)[0] & termios.IXON, "flow control off")
        k.keys("C-z")
        self.assertEqual(k.wait_stopped(), "SIGTSTP")
        places.wait_until(lambda: b"[stopped]" in k.output(), "the shell's line")
        self.assertTrue(places.pane_modes(k)[0] & termios.IXON, "the shell's flow control")
        k.fg()
        places.wait_until(lambda: not places.pane_modes(k)[0] & termios.IXON,
                          "flow control off again")
        k.keys("C-s")
        k.wait_bells(1, timeout=QUICK)
        k.keys("x")
        self.assertEqual(k.wait_exit(timeout=QUICK), 0)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
