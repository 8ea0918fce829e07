"""Classes and sub-classes typed on a new installation, then listed on the
screen and printed, byte for byte."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BINARY = None


def blocks(data):
    return data + b"\0" * (-len(data) % 128)


class Catalogue(unittest.TestCase):
    def setUp(self):
        self.k = harness.Kitchora(BINARY)
        self.addCleanup(self.k.close)
        self.k.wait_for("Strike Any Key")
        self.k.keys("Enter")
        self.k.wait_for("Enter your Selection", row=20)

    def enter(self, menu_key, rows, footer):
        k = self.k
        k.keys(menu_key)
        k.wait_for("You are Entering", row=2)
        for code, name in rows:
            k.type(code)
            k.keys("Enter")
            k.type(name)
            k.keys("Enter")
        k.keys("Enter")
        k.wait_for(footer, row=22)

    def test_entry_and_listing(self):
        k = self.k
        self.enter("6", [("1", "Soups"), ("2", "Desserts")], "<M>ore, <E>xit -")
        self.assertEqual(k.row(2), " You are Entering CLASS" + " " * 16 +
                         "The Number of Classes on file is  0")
        k.keys("m")
        k.wait_for("The Number of Classes on file is  2", row=2)
        k.keys("Enter")
        k.wait_for("<M>ore, <E>xit -", row=22)
        k.keys("E")
        k.wait_for("Enter your Selection", row=20)

        self.enter("7", [("1", "Main"), ("05", "Quick")], "<M>ore, <E>xit -")
        self.assertEqual(k.row(22), "              <M>ore, <E>xit -")
        k.keys("e")
        k.wait_for("Enter your Selection", row=20)

        self.assertEqual(k.file("CLASS.DAT"), blocks(b"1   Soups     2   Desserts  "))
        self.assertEqual(k.file("SCLASS.DAT"), blocks(b"1   Main      05  Quick     "))
        self.assertEqual(k.file("RECIPE.CNT"), blocks(b"\0\0\0 2  2 \0\0\0"))

        # On the screen.
        k.keys("0")
        k.wait_for("To (S)creen or (P)rinter -", row=10)
        k.keys("s")
        k.wait_for("Hit Return to Continue", row=22)
        screen = k.wait_settled()
        listed = [r.rstrip() for r in screen[:8]]
        self.assertEqual(listed, ["List of Class/Sub Class", "***   Classes   ***",
                                  "1             Soups", "2             Desserts", "",
                                  "*** Sub-Classes ***", "1             Main",
                                  "05            Quick"])
        k.keys("Enter")
        k.wait_for("Enter your Selection", row=20)

        # On the printer.
        k.keys("0")
        k.wait_for("To (S)creen or (P)rinter -", row=10)
        k.keys("P")
        k.wait_for("Enter your Selection", row=20)
        self.assertEqual(k.file("PRINTER.TXT"),
                         b"\fList of Class/Sub Class\r\n***   Classes   ***\r\n"
                         b"1             Soups     \r\n2             Desserts  \r\n"
                         b" \r\n*** Sub-Classes *** \r\n"
                         b"1             Main      \r\n05            Quick     \r\n")
        self.assertEqual(k.bells(), 0)
        k.keys("x")
        self.assertEqual(k.wait_exit(), 0)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
