"""Ctrl-Z and SIGTSTP give the terminal back in its normal modes (the shell
sees the modes it had before the program started, the normal screen, the
cursor shown in its own shape) and stop the program; on SIGCONT the program
takes its modes again and paints the screen exactly as it was. A SIGSTOP from
outside, which cannot be caught, is followed by the same return."""

import os
import re
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from job_control import Job  # noqa: E402
from places import PLACES, pane_modes, same_screen, screen_modes, wait_until  # noqa: E402
from store_files import snapshot, unlocked, write_store  # noqa: E402

BINARY = None


class Suspend(unittest.TestCase):
    def start(self):
        k = Job(BINARY)
        self.addCleanup(k.close)
        write_store(k.data, recipes=2)
        return k

    def suspend_and_resume(self, k, stop, tally):
        """Stops the job with `stop` (keys, or a signal sent to it), checks the
        terminal while it is stopped, continues it and waits for the exact
        repaint; counts in `tally` what held."""
        screen, cursor = k.wait_settled(), k.cursor()
        running_modes, running_screen_modes = pane_modes(k), screen_modes(k)
        if isinstance(stop, str):
            k.keys(stop)
        else:
            os.kill(k.pid(), stop)
        sig = k.wait_stopped()
        self.assertEqual(sig, "SIGSTOP" if stop == signal.SIGSTOP else "SIGTSTP")
        if sig == "SIGTSTP":
            wait_until(lambda: b"[stopped]" in k.output(), "the shell's line")
            self.assertEqual(k.modes_when_stopped(), k.modes_before())
            self.assertEqual(screen_modes(k), ("0", "1", "0"))
            # The cursor in the terminal's own shape again (where it has shapes).
            out = k.output()
            shapes = re.findall(rb"\x1b\[(\d) q", out[:out.rindex(b"[stopped]")])
            if shapes:
                self.assertEqual(shapes[-1], b"0")
            tally["normal"] += 1
        k.fg()
        wait_until(same_screen(k, screen, cursor), "the screen was not painted again")
        self.assertEqual(k.wait_settled(), screen)
        self.assertEqual(k.cursor(), cursor)
        self.assertEqual(screen_modes(k), running_screen_modes)
        self.assertEqual(pane_modes(k), running_modes)
        tally["exact"] += 1

    def test_suspend_and_resume(self):
        cases = [(place, "C-z") for place in PLACES]
        cases += [("at the menu", signal.SIGTSTP), ("in a form field", signal.SIGSTOP)]
        # Each case stops twice: as given, then by Ctrl-Z.
        stops = sum(2 if stop != signal.SIGSTOP else 1 for _, stop in cases)
        resumes = 2 * len(cases)
        tally = {"normal": 0, "exact": 0}
        for place, stop in cases:
            with self.subTest(place=place, stop=stop):
                k = self.start()
                PLACES[place](k)
                files = snapshot(k.data)
                self.suspend_and_resume(k, stop, tally)
                self.suspend_and_resume(k, "C-z", tally)
                # The dialogue goes on.
                if place == "at the menu":
                    k.keys("x")
                    self.assertEqual(k.wait_exit(), 0)
                    self.assertEqual(k.terminal_restored(), [])
                elif place == "in a form field":
                    k.type("up")
                    k.keys("Enter")
                    k.wait_for("Pea soup", row=2)
                    wait_until(lambda: k.cursor()[:2] == (3, 9), "the class field")
                else:
                    k.keys("Enter")
                    k.wait_for("Recipe 1", row=2)
                now = snapshot(k.data)
                self.assertEqual(now if place != "at the menu" else unlocked(now),
                                 files if place != "at the menu" else unlocked(files))
                k.close()
        print("\nsuspend: %d of %d stops by SIGTSTP left the terminal in its normal modes; "
              "%d of %d resumes repainted exactly with the program's modes taken again"
              % (tally["normal"], stops, tally["exact"], resumes), flush=True)
        self.assertEqual((tally["normal"], tally["exact"]), (stops, resumes))

if __name__ == "__main__":
    harness.main(sys.modules[__name__])
