"""What the full-disk and read-only scenarios share: mounts that can never be
left behind, a disk filled to the last page, and the three kinds of save,
typed in the real program, with the store each one leaves when it lands."""

import ctypes
import errno
import os
import re
import shutil
import subprocess
import tempfile
import time

from places import PROMPT, at_menu
from recipe_forms import field, pad, type_recipe
from store_files import store, write_store

# Sized so that each save reaches for a new page of the disk part-way:
# RECIPE.DAT and CLASS.DAT end just short of 4096 bytes, RECIP1.DAT well short
# of 8192, so a new recipe's ingredients still fit and its header does not,
# and of two new classes the first fits and the second does not.
FIXTURE = dict(recipes=9, classes=291, sub_classes=1)
MEANINGS = {errno.ENOSPC: "No space left on device", errno.EROFS: "Read-only file system",
            errno.EACCES: "Permission denied"}


def private_mounts():
    """Moves this process into a mount namespace of its own, so that a mount
    it makes goes with it however it ends. Returns why it cannot, or None."""
    if os.geteuid() != 0:
        return "not running as root"
    if shutil.which("mount") is None or shutil.which("umount") is None:
        return "mount is not installed"
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(0x00020000) != 0:  # CLONE_NEWNS
        return "unshare(CLONE_NEWNS): " + os.strerror(ctypes.get_errno())
    r = subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True, text=True)
    if r.returncode != 0:
        return "mount --make-rprivate /: " + r.stderr.strip()
    return None


def mount(test, *args):
    """Runs mount with `args` (the last is the mount point) and has the test
    unmount it at its end, whatever happens. Returns mount's error, or None."""
    r = subprocess.run(["mount", *args], capture_output=True, text=True)
    if r.returncode != 0:
        return r.stderr.strip() or "mount failed"
    test.addCleanup(unmount, args[-1])
    return None


def unmount(point):
    for _ in range(50):
        if subprocess.run(["umount", point], capture_output=True).returncode == 0:
            return
        time.sleep(0.1)  # a program killed a moment ago may still hold it
    subprocess.run(["umount", "-l", point], capture_output=True)


def scratch(test):
    """A folder that the test removes at its end (after its mounts are gone),
    open to other users, so that one can be given a data folder in it."""
    path = tempfile.mkdtemp(prefix="kitchora-e2e-disk-")
    os.chmod(path, 0o755)
    test.addCleanup(shutil.rmtree, path, True)
    return path


def fill(disk):
    """Fills the disk to the last page; returns the filler's path."""
    path = os.path.join(disk, "filler")
    with open(path, "wb", buffering=0) as f:
        for size in (1 << 20, 4096, 1):
            chunk = b"\xff" * size
            try:
                while True:
                    f.write(chunk)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise
    return path


def one_line(stderr, folder, reason):
    """The failure's one line: the file in the folder it names, or None."""
    m = re.fullmatch(rb"kitchora: " + re.escape(folder.encode()) + rb"/([A-Z0-9.]+): " +
                     re.escape(reason.encode()) + rb"\n", stderr)
    return m.group(1).decode() if m else None


# --- the saves ---

def save_classes(k):
    """Menu 6: two classes, 292 and 293; the save follows the empty code."""
    k.keys("6")
    k.wait_for("You are Entering", row=2)
    for code in ("292", "293"):
        field(k, code, 3)
        field(k, "Class " + code, 10)
    k.keys("Enter")


def classes_back(k):
    k.keys("E")


def save_recipe(k):
    """Menu 1: recipe 10, as the fixture would have written it."""
    k.keys("1")
    k.wait_for(" Name: ]", row=2)
    type_recipe(k, "Recipe 10", "1", "1", "4", [("1", "cup", "item 10"), ("2", "tsp", "salt")],
                ["Cook 10."])


def recipe_back(k):
    k.keys("Enter")  # an empty name on the next form


def save_correction(k):
    """Menu 5: recipe 1 renamed, every other field kept."""
    k.keys("5")
    k.wait_for(PROMPT, row=10)
    k.type("1")
    k.keys("Enter")
    k.wait_for(" Correct One (Y/N) -", row=22)
    k.keys("Y")
    k.wait_settled()
    field(k, "Renamed", 31)
    for _ in range(3):  # class, sub-class, servings kept
        k.keys("Enter")
    field(k, "/", 6)  # the ingredients kept
    field(k, "/", 75)  # the instructions kept


def correction_back(k):
    k.type("0")
    k.keys("Enter")


def _landed_store(**fixture):
    folder = tempfile.mkdtemp(prefix="kitchora-e2e-store-")
    try:
        write_store(folder, **fixture)
        return store(folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def _renamed(seen):
    seen = dict(seen)
    seen["RECIPE.DAT"] = pad("Renamed", 31) + seen["RECIPE.DAT"][31:]
    return seen


# name: (type the save, where the dialogue waits once it has landed, the
# keys back to the menu from there, the store once it has landed)
SAVES = {
    "classes": (save_classes, "<M>ore, <E>xit -", classes_back,
                lambda: _landed_store(**dict(FIXTURE, classes=293))),
    "a new recipe": (save_recipe, "Number ] 11 [", recipe_back,
                     lambda: _landed_store(**dict(FIXTURE, recipes=10))),
    "a correction": (save_correction, PROMPT, correction_back,
                     lambda: _renamed(_landed_store(**FIXTURE))),
}


def run_save(k, name, timeout=15.0):
    """Types the save at the menu; returns True once it has landed (the
    dialogue goes on) and False once the program has ended."""
    do, landed_at, _, _ = SAVES[name]
    do(k)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if k.status() is not None:
            return False
        if landed_at in k.text():
            return True
        time.sleep(0.03)
    raise AssertionError("the save neither landed nor ended the program:\n" +
                         "\n".join(k.screen()))


def back_to_menu(k, name):
    SAVES[name][2](k)


__all__ = ["FIXTURE", "MEANINGS", "SAVES", "at_menu", "back_to_menu", "fill", "mount",
           "one_line", "private_mounts", "run_save", "scratch", "unmount"]
