"""Installing. `cmake --install` of the build tree the binary comes from puts
the program, its manual page and its bash completion under the prefix and
DESTDIR; man and groff render the page without a warning; the completion
offers the commands, their options and the option values; and the page and
the completion name every command and option that `kitchora --help` and
`kitchora COMMAND --help` print, so a command added to the program without
its page fails here."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from pty_run import run_in_pty  # noqa: E402

BINARY = None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGE = os.path.join(SOURCE, "doc", "kitchora.1")
COMPLETION = os.path.join(SOURCE, "scripts", "completion", "kitchora.bash")

# Where each file goes, below the prefix.
INSTALLED = {
    "bin/kitchora": None,  # the binary just built
    "share/man/man1/kitchora.1": PAGE,
    "share/bash-completion/completions/kitchora": COMPLETION,
}


def run(args, **kwargs):
    return subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=60, **kwargs)


def install(destdir, prefix):
    env = dict(os.environ, DESTDIR=destdir)
    r = run(["cmake", "--install", os.path.dirname(BINARY), "--prefix", prefix, "--strip"],
            env=env)
    if r.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + r.stdout + r.stderr)


def help_text(*command):
    r = run([BINARY, *command, "--help"])
    if r.returncode != 0 or r.stderr:
        raise AssertionError("%s --help: status %d\n%s" % (" ".join(command), r.returncode, r.stderr))
    return r.stdout


def long_options(text):
    return set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", text))


def split_help(text):
    """The global part of `kitchora --help`, and the command names listed
    under its "Commands" heading."""
    lines = text.splitlines()
    heading = next((i for i, line in enumerate(lines) if line.startswith("Commands")), None)
    if heading is None:
        raise AssertionError("kitchora --help has no Commands heading:\n" + text)
    names = []
    for line in lines[heading + 1:]:
        m = re.match(r"  (\S+)\s\s", line)
        if not m:
            break
        names.append(m.group(1))
    return "\n".join(lines[:heading]), names


def render(page):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    env.pop("MAN_KEEP_FORMATTING", None)
    return run(["man", "-P", "cat", "-l", page], env=env)


def sections(rendered):
    """Heading to body lines: headings stand in column 1, between the page's
    own header and footer lines."""
    out = {}
    body = None
    for line in rendered.splitlines()[1:-1]:
        if line and not line[0].isspace():
            body = out.setdefault(line, [])
        elif body is not None:
            body.append(line)
    return out


def subsections(lines):
    """First word of each sub-heading (indented three) to its text."""
    out = {}
    body = None
    for line in lines:
        m = re.match(r"   (\S+)", line)
        if m:
            body = out.setdefault(m.group(1), [])
        elif body is not None:
            body.append(line)
    return {name: "\n".join(text) for name, text in out.items()}


def complete(folder, completion, cases):
    """COMPREPLY for each word list, as bash computes it from the
    completion script, in `folder`."""
    script = ["source %s" % shlex.quote(completion), "complete -p kitchora"]
    for words in cases:
        script += [
            "COMP_WORDS=(%s)" % " ".join(shlex.quote(w) for w in words),
            "COMP_CWORD=%d" % (len(words) - 1),
            "COMPREPLY=()",
            "_kitchora",
            "printf '%s\\n' \"${COMPREPLY[@]}\"",
            "echo @@",
        ]
    r = run(["bash", "--norc", "--noprofile", "-c", "\n".join(script)], cwd=folder)
    if r.returncode != 0:
        raise AssertionError("bash failed: " + r.stderr)
    registration, _, rest = r.stdout.partition("\n")
    replies = [set(filter(None, chunk.split("\n"))) for chunk in rest.split("@@\n")[:-1]]
    return registration, replies, r.stderr


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = os.path.dirname(BINARY)
        if not os.path.exists(os.path.join(cls.build, "CMakeCache.txt")):
            raise unittest.SkipTest("%s is not a CMake build tree" % cls.build)
        cls.scratch = tempfile.mkdtemp(prefix="kitchora-install-")
        cls.destdir = os.path.join(cls.scratch, "stage")
        install(cls.destdir, "/usr/local")
        cls.root = cls.destdir + "/usr/local"
        cls.help = help_text()
        cls.global_help, cls.commands = split_help(cls.help)
        cls.command_help = {name: help_text(name) for name in cls.commands}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_the_three_files_go_under_the_prefix(self):
        version = run([BINARY, "--version"]).stdout
        for prefix in ("/usr/local", "/opt/kitchora"):
            with self.subTest(prefix=prefix):
                destdir = os.path.join(self.scratch, "prefix" + prefix.replace("/", "-"))
                install(destdir, prefix)
                root = destdir + prefix
                found = sorted(os.path.relpath(os.path.join(d, f), root)
                               for d, _, files in os.walk(destdir) for f in files)
                self.assertEqual(found, sorted(INSTALLED))
                self.assertTrue(os.access(os.path.join(root, "bin/kitchora"), os.X_OK))
                self.assertEqual(run([os.path.join(root, "bin/kitchora"), "--version"]).stdout, version)
                for path, source in INSTALLED.items():
                    if source:
                        with open(os.path.join(root, path), "rb") as a, open(source, "rb") as b:
                            self.assertEqual(a.read(), b.read(), path)

    def test_the_installed_binary_is_stripped(self):
        installed = os.path.join(self.root, "bin/kitchora")
        if not shutil.which("readelf"):
            self.skipTest("no readelf")
        def sections_of(path):
            r = run(["readelf", "-S", "-W", path])
            self.assertEqual(r.returncode, 0, r.stderr)
            return set(re.findall(r"\]\s+(\.\S+)", r.stdout))
        self.assertIn(".debug_info", sections_of(BINARY))
        left = {name for name in sections_of(installed) if name.startswith(".debug")} | (
            {".symtab"} & sections_of(installed))
        self.assertEqual(left, set())
        self.assertLess(os.path.getsize(installed), os.path.getsize(BINARY))
        self.assertEqual(run([installed, "--version"]).stdout, run([BINARY, "--version"]).stdout)

    def test_every_library_is_linked_or_named_as_a_dependency(self):
        """ldd finds every library the binary is linked with; one the
        binary names but is not linked with (it loads it itself) is named
        in the README and the manual page."""
        installed = os.path.join(self.root, "bin/kitchora")
        r = run(["ldd", installed])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("not found", r.stdout)
        linked = set(re.findall(r"^\s*(lib\S+\.so\S*)", r.stdout, re.M))
        self.assertIn("libc.so.6", linked)
        with open(installed, "rb") as f:
            named = {m.decode() for m in re.findall(rb"lib[A-Za-z0-9_+]+(?:-[0-9.]+)?\.so(?:\.[0-9]+)*",
                                                    f.read())}
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        page = render(PAGE).stdout
        loaded = named - linked
        for name in sorted(loaded):
            base = re.sub(r"(-[0-9.]+)?\.so.*$", "", name)
            with self.subTest(library=name):
                self.assertIn(base, readme)
                self.assertIn(base, page)

    def test_without_ncurses_the_commands_run_and_the_screen_names_it(self):
        """ncursesw is loaded when the full-screen program starts: hidden
        (an empty file bound over it in a mount namespace of this run), a
        command still works, and the full-screen start is one line naming
        it, with the terminal left as it was."""
        out = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
        m = re.search(r"^\s*libncursesw\.so\.6 \(.*x86-64.*\) => (\S+)$", out, re.M)
        if not m:
            self.skipTest("ldconfig names no libncursesw.so.6")
        hide = "mount --bind /dev/null %s && " % shlex.quote(os.path.realpath(m.group(1)))
        probe = subprocess.run(["unshare", "-rm", "sh", "-c", hide + "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no mount namespace here: " + probe.stderr.decode())
        hidden = ["unshare", "-rm", "sh", "-c", hide + 'exec "$@"', "sh", BINARY]
        with tempfile.TemporaryDirectory() as data:
            r = run(hidden + ["--data", data, "list"])
            self.assertEqual((r.returncode, r.stderr), (1, ""))  # an empty store: none found
            screen = run_in_pty(hidden + ["--data", data])
        self.assertEqual(screen.status, 1)
        self.assertRegex(screen.stderr.decode(), r"^kitchora: libncursesw\.so\.6: cannot be loaded, "
                         r"and full-screen sessions need it \(.+\)\n$")
        self.assertTrue(screen.modes_kept, "the terminal's modes changed")

    def test_man_shows_the_installed_page_without_warnings(self):
        page = os.path.join(self.root, "share/man/man1/kitchora.1")
        r = render(page)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        lines = r.stdout.splitlines()
        self.assertRegex(lines[0], r"^KITCHORA\(1\)\s+User Commands\s+KITCHORA\(1\)$")
        self.assertIn("NAME", lines)
        self.assertRegex(lines[lines.index("NAME") + 1], r"^ {7}kitchora - a kitchen management tool")
        self.assertLessEqual(max(len(line) for line in lines), 80)
        # The footer carries the version the page describes.
        self.assertEqual(lines[-1].split("  ")[0], run([BINARY, "--version"]).stdout.strip())
        for heading in ("SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "FILES", "EXIT STATUS",
                        "ENVIRONMENT", "EXAMPLES", "SEE ALSO"):
            self.assertIn(heading, sections(r.stdout))
        files = "\n".join(sections(r.stdout)["FILES"])
        for name in ("RECIPE.DAT", "RECIPE.CNT", "CLASS.DAT", "SCLASS.DAT", "RECIP1.DAT",
                     "RECIPE.SRT", "RECIPE.JNL", "KITCHORA.LCK", "PRINTER.TXT"):
            self.assertIn(name, files)
        # What mandb and whatis(1) read from the NAME section.
        if shutil.which("lexgrog"):
            r = run(["lexgrog", page])
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertIn('"kitchora - a kitchen management tool', r.stdout)
        if shutil.which("groff"):
            r = run(["groff", "-man", "-Tutf8", "-ww", "-z", page])
            self.assertEqual((r.returncode, r.stderr), (0, ""))

    def test_the_page_names_every_command_and_option_of_help(self):
        self.assertIn("export", self.commands)
        self.assertIn("import", self.commands)
        page = sections(render(PAGE).stdout)
        options = "\n".join(page["OPTIONS"])
        for option in sorted(long_options(self.global_help)):
            with self.subTest(option=option):
                self.assertRegex(options, r"(?m)^ {7}%s\b" % re.escape(option))
        described = subsections(page["COMMANDS"])
        for name in self.commands:
            with self.subTest(command=name):
                self.assertTrue(name in described, "COMMANDS has no sub-section for " + name)
                self.assertIn("kitchora " + name, described[name])
                # A global option a command's help mentions is the OPTIONS section's.
                own = long_options(self.command_help[name]) - long_options(self.global_help)
                for option in sorted(own):
                    self.assertRegex(described[name], r"(?m)^ {7}%s\b" % re.escape(option))

    def test_the_readme_names_every_command_and_option_of_help(self):
        readme_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                   "README.md")
        with open(readme_path, encoding="utf-8") as f:
            readme = f.read()
        for option in sorted(long_options(self.global_help)):
            with self.subTest(option=option):
                self.assertIn("`" + option, readme)
        for name in self.commands:
            with self.subTest(command=name):
                self.assertRegex(readme, r"\| `%s[ `]" % re.escape(name))
                for option in sorted(long_options(self.command_help[name])):
                    self.assertIn(option, readme)

    def test_the_completion(self):
        folder = os.path.join(self.scratch, "cwd")
        os.makedirs(os.path.join(folder, "sub dir"))
        for name in ("a.mmf", "b c.html"):
            open(os.path.join(folder, name), "w").close()
        everything = {"a.mmf", "b c.html", "sub dir"}
        completion = os.path.join(self.root, "share/bash-completion/completions/kitchora")
        global_options = long_options(self.global_help)
        cases = [  # words, the cursor on the last; what is offered; or at least that
            (["kitchora", ""], set(self.commands), False),
            (["kitchora", "ex"], {"export"}, True),
            (["kitchora", "--"], global_options, False),
            (["kitchora", "export", "--format", ""], {"mmf", "json", "recipeml", "cooklang"}, True),
            (["kitchora", "export", "--format", "=", "j"], {"json"}, True),
            (["kitchora", "export", "--format", "="], {"mmf", "json", "recipeml", "cooklang"}, True),
            (["kitchora", "export", "--encoding", ""], {"utf-8", "cp437"}, True),
            (["kitchora", "export", "--paper", ""], {"a4", "letter"}, True),
            (["kitchora", "--data", ""], {"sub dir"}, True),
            (["kitchora", "export", "--output", "b"], {"b c.html"}, True),
            (["kitchora", "--printer", ""], everything, True),
            (["kitchora", "--printer", "pdf:a"], {"pdf:a.mmf"}, True),
            (["kitchora", "--data", "sub dir", "import", ""], everything, True),
            (["kitchora", "import", "--class", "3", "a.mmf", ""], everything, True),
            (["kitchora", "--data=x", "ex"], {"export"}, True),
            (["kitchora", "show", ""], set(), True),  # a recipe number
        ]
        for name in self.commands:
            options = (long_options(self.command_help[name]) - {"--version"}) | {
                "--help", "--data", "--printer"}
            cases.append((["kitchora", name, "--"], options, False))
            cases.append((["kitchora", "--data", "x", name, "--"], options, False))
        registration, replies, stderr = complete(folder, completion, [w for w, _, _ in cases])
        self.assertEqual(registration, "complete -F _kitchora kitchora")
        self.assertEqual(stderr, "")
        self.assertEqual(len(replies), len(cases))
        for (words, expected, exact), got in zip(cases, replies):
            with self.subTest(words=words):
                if exact:
                    self.assertEqual(got, expected)
                else:
                    self.assertEqual(expected - got, set(), "not offered")


if __name__ == "__main__":
    harness.main(sys.modules[__name__])
