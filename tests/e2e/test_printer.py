"""Printouts: appended to PRINTER.TXT by default, or handed to a command
once per print job; a failing command ends the program with its name."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BINARY = None

# The class and sub-class list of an empty catalogue, as printed.
EMPTY_LIST = b"\fList of Class/Sub Class\r\n***   Classes   ***\r\n \r\n*** Sub-Classes *** \r\n"


def print_catalogue(k):
    """Menu key 0 to the printer, and back at the menu."""
    k.keys("0")
    k.wait_for("(S)creen or (P)rinter")
    k.keys("P")
    k.wait_for("Enter your Selection", row=20)


class Printer(unittest.TestCase):
    def start(self, *args):
        k = harness.Kitchora(BINARY, args=args)
        self.addCleanup(k.close)
        k.wait_for("Strike Any Key")
        k.keys("Enter")
        k.wait_for("Enter your Selection", row=20)
        return k

    def test_default_is_printer_txt_in_the_data_folder(self):
        k = self.start()
        print_catalogue(k)
        print_catalogue(k)
        k.keys("x")
        self.assertEqual(k.wait_exit(), 0)
        self.assertEqual(k.file("PRINTER.TXT"), EMPTY_LIST * 2)

    def test_a_command_runs_once_per_job(self):
        folder = tempfile.TemporaryDirectory(prefix="kitchora-e2e-")
        self.addCleanup(folder.cleanup)
        out = os.path.join(folder.name, "jobs")
        k = self.start("--printer", "|cat >> '%s'; echo '-- end of job --' >> '%s'" % (out, out))
        print_catalogue(k)
        print_catalogue(k)
        k.keys("x")
        self.assertEqual(k.wait_exit(), 0)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), (EMPTY_LIST + b"-- end of job --\n") * 2)
        self.assertNotIn("PRINTER.TXT", k.files())

    def test_a_failing_command_is_a_printer_failure(self):
        k = self.start("--printer", "|cat > /dev/null; echo 'printer is out of paper' >&2; exit 4")
        k.keys("0")
        k.wait_for("(S)creen or (P)rinter")
        k.keys("P")
        self.assertEqual(k.wait_exit(), 1)
        self.assertEqual(k.terminal_restored(), [])
        self.assertEqual(k.text().rstrip().split("[kitchora ended")[0].rstrip(),
                         "kitchora: printer command 'cat > /dev/null; echo 'printer is out of "
                         "paper' >&2; exit 4': exited with status 4: printer is out of paper")


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
