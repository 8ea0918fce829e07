"""The stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) at the menu, inside a
form field and inside a prompt end the program by that signal, with the
terminal as it was (`stty -g` the same before and after, the normal screen
and cursor back) and nothing written."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from job_control import Job  # noqa: E402
from places import PLACES, in_form_field  # noqa: E402
from store_files import snapshot, unlocked, write_store  # noqa: E402

BINARY = None


class Signals(unittest.TestCase):
    def start(self):
        k = Job(BINARY)
        self.addCleanup(k.close)
        write_store(k.data, recipes=2)
        return k

    def test_each_stop_signal_at_each_place(self):
        cases = [(sig, place, None) for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP,
                                                signal.SIGQUIT) for place in PLACES]
        # From the keyboard too: the terminal sends these to the whole job.
        cases += [(signal.SIGINT, "in a form field", "C-c"),
                  (signal.SIGQUIT, "in a prompt", "C-\\")]
        restored = 0
        for sig, place, key in cases:
            with self.subTest(signal=sig.name, place=place, key=key):
                k = self.start()
                PLACES[place](k)
                k.wait_settled()
                before = unlocked(snapshot(k.data))
                if key:
                    k.keys(key)
                else:
                    k.signal(sig)
                self.assertEqual(k.wait_exit(), 128 + sig)
                self.assertEqual(k.terminal_restored(), [])
                self.assertEqual(k.stderr(), b"")
                # Nothing written, nothing left behind (no core file either).
                self.assertEqual(snapshot(k.data), before)
                restored += 1
                k.close()
        print("\nsignals: %d of %d terminals restored (SIGINT, SIGTERM, SIGHUP, SIGQUIT at the "
              "menu, in a form field and in a prompt; Ctrl-C and Ctrl-\\ from the keyboard)"
              % (restored, len(cases)), flush=True)
        self.assertEqual(restored, len(cases))

    def test_a_hangup_while_stopped(self):
        # A shell that ends sends its stopped jobs SIGHUP, then SIGCONT.
        k = self.start()
        in_form_field(k)
        files = unlocked(snapshot(k.data))
        k.keys("C-z")
        k.wait_stopped()
        os.kill(k.pid(), signal.SIGHUP)
        k.fg()
        self.assertEqual(k.wait_exit(), 128 + signal.SIGHUP)
        self.assertEqual(k.terminal_restored(), [])
        self.assertEqual(k.stderr(), b"")
        self.assertEqual(snapshot(k.data), files)


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
