#!/usr/bin/python3
"""libnpquorvex.so in a real browser engine: QtWebKit, driven by engine_page.py under the X server
the caller provides (xvfb-run), compared with the browser stand-in on the same pages."""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
OPTIONS = None  # the command line's --bin, --source and --wine-cache


def read_log(folder):
    with open(os.path.join(folder, "QUORVEX.LOG"), "rb") as log:
        return log.read().decode("latin-1").replace("\r", "")


class Run:
    """One engine run on a page with its own copy of the Quorvex folder."""

    def __init__(self, workspace, name):
        self.home = os.path.join(workspace, name, "quorvex")
        shutil.copytree(os.path.join(OPTIONS.bin, "plugins"), self.home, symlinks=True,
                        ignore=shutil.ignore_patterns("QUORVEX.LOG"))
        self.plugins = os.path.join(workspace, name, "engine-plugins")
        os.makedirs(self.plugins)
        os.symlink(os.path.join(OPTIONS.bin, "libnpquorvex.so"),
                   os.path.join(self.plugins, "libnpquorvex.so"))
        self.profile = os.path.join(workspace, name, "home")
        os.makedirs(self.profile)

    def environment(self):
        environment = dict(os.environ)
        environment.update({
            "QTWEBKIT_PLUGIN_PATH": self.plugins,
            "QUORVEX_HOME": self.home,
            # The engine's own plug-in directory and caches stay out of the test.
            "HOME": self.profile,
            "MOZ_PLUGIN_PATH": "",
            "XDG_CACHE_HOME": OPTIONS.wine_cache,
        })
        return environment

    def engine(self, page, *arguments, timeout=120, environment=None):
        command = ["/usr/bin/python3", os.path.join(HERE, "engine_page.py"), page, *arguments]
        return subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                              env=environment or self.environment())

    def log(self):
        return read_log(self.home)


def report_of(result):
    lines = [line for line in result.stdout.splitlines() if line.startswith("{")]
    return json.loads(lines[-1]) if lines else None


def standin(workspace, page, *arguments):
    """The stand-in on the page with its own copy of the sample plug-in directory."""
    home = os.path.join(workspace, "standin")
    shutil.copytree(os.path.join(OPTIONS.bin, "plugins"), home, symlinks=True,
                    ignore=shutil.ignore_patterns("QUORVEX.LOG"))
    environment = dict(os.environ, XDG_CACHE_HOME=OPTIONS.wine_cache)
    result = subprocess.run([os.path.join(OPTIONS.bin, "minibrowser"), "--plugins", home,
                             *arguments, page], capture_output=True, text=True, timeout=120,
                            env=environment, cwd=OPTIONS.source)
    return result, home


ADDRESS = re.compile(r"0x[0-9A-F]{6,}")
POSITION = re.compile(r"X=-?\d+ Y=-?\d+")
CALL = re.compile(r"^(?:(\d+)\) )?(NP[PN]?_\w+)(.*)$")
NEW = re.compile(r"^(\d+)\) NPP_New: PlugInType=(\S+)", re.M)


def call_lines(log, page_directory):
    """The log's call lines by the type of the instance that made them ("" before an instance
    has its number), each kept once, with what the engine rightly does or spells differently
    from the stand-in made equal:
    - addresses of streams, memory and windows differ from run to run;
    - the stand-in places its windows in a page window, the engine's stand-in windows are the
      embeds' own (X=0 Y=0), and the engine sets a window again whenever it repaints the page;
    - the engine numbers instances in the order it starts them, which is not the page's;
    - the engine names a page's files by their whole file:// URL;
    - the engine delivers a file in one write per 8 KiB, the stand-in in writes of 1 KiB;
    - the engine names a src stream's type from the file (application/octet-stream for an
      unknown extension), the stand-in by the embed's type;
    - the engine's user agent is its own;
    - the engine never calls NP_Shutdown (the process ends with the library loaded)."""
    types = dict(NEW.findall(log))
    agent = re.search(r"^NPN_UserAgent\nResult: (.*)$", log, re.M)
    calls = {}
    for line in log.splitlines():
        match = CALL.match(line)
        if not match:
            continue
        instance, name, rest = match.groups()
        rest = ADDRESS.sub("0x#", rest)
        rest = POSITION.sub("X=# Y=#", rest)
        rest = rest.replace("file://" + page_directory + "/", "")
        if agent:
            rest = rest.replace(agent.group(1), "<agent>")
        if name in ("NPP_Write", "NPN_Write"):
            rest = re.sub(r"(Offset|Len)=0x[0-9A-F]+", r"\1=#", rest)
        if name == "NPP_NewStream" and "PlugInType=text/plain" not in rest:
            rest = re.sub(r"PlugInType=\S+", "PlugInType=<src type>", rest)
        if name != "NP_Shutdown":
            calls.setdefault(types.get(instance, ""), set()).add(name + rest)
    return calls


class RealBrowserTest(unittest.TestCase):
    def setUp(self):
        self.workspace = tempfile.mkdtemp(prefix="quorvex-realbrowser-")

    def tearDown(self):
        shutil.rmtree(self.workspace, ignore_errors=True)

    def page(self, name, text):
        path = os.path.join(self.workspace, name)
        with open(path, "w") as page:
            page.write(text)
        return path

    def assertEngineWentOn(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("Exception", result.stderr)

    def test_the_engine_lists_the_types_the_stand_in_lists(self):
        # Each on a fresh copy of the sample folder: the library may renew the copy's
        # registration when it first runs there.
        listed = subprocess.run([os.path.join(OPTIONS.bin, "minibrowser"), "--plugins",
                                 Run(self.workspace, "standin").home, "--list"],
                                capture_output=True, text=True, timeout=60, check=True).stdout
        want = set()
        for line in listed.splitlines():
            match = re.match(r'.*QUORVEX\.DLL: (\S+), extensions "(.*)", open name "(.*)"$', line)
            if match:
                # The engine keeps a plug-in's MIME description in lower case.
                want.add(tuple(group.lower() for group in match.groups()))
        self.assertTrue(any(t == "plugin/win32" for t, _, _ in want), listed)
        run = Run(self.workspace, "list")
        result = run.engine(self.page("blank.html", "<p>nothing</p>"), "--wait", "0")
        self.assertEngineWentOn(result)
        report = report_of(result)
        got = {(t, s, d) for t, s, d, plugin in report["types"] if plugin == "Quorvex"}
        self.assertEqual(got, want)

    def sample_page(self, keep):
        """The sample page with only the embeds whose type is in keep, beside its files."""
        directory = os.path.join(OPTIONS.source, "samples", "pages")
        with open(os.path.join(directory, "welcome.html")) as page:
            text = page.read()
        text = re.sub(r'<embed type="([^"]+)"[^>]*>',
                      lambda match: match.group(0) if match.group(1) in keep else "", text)
        path = os.path.join(self.workspace, "pages", "welcome.html")
        shutil.copytree(directory, os.path.dirname(path))
        with open(path, "w") as page:
            page.write(text)
        return path

    def test_the_sample_page_runs_as_in_the_stand_in(self):
        # All three embeds: the PE one starts Wine inside its NPP_New, and the others' streams
        # must still arrive.
        page = self.sample_page({"application/x-quorvex-stream", "application/x-quorvex-caller",
                                 "application/x-quorvex-pe-stream"})
        result, home = standin(self.workspace, page)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        standin_log = read_log(home)
        run = Run(self.workspace, "engine")
        with open(os.path.join(run.home, "QUORVEX.CFG"), "a") as configuration:
            configuration.write("PROBETIMEOUT=60\n")
        engine = run.engine(page, "--wait", "2000", timeout=180)
        self.assertEngineWentOn(engine)
        engine_log = run.log()
        directory = os.path.dirname(page)
        want = call_lines(standin_log, directory)
        got = call_lines(engine_log, directory)
        # QtWebKit refuses a stream a plug-in makes (NPN_NewStream answers 1): WPCALLER writes
        # nothing and says so.
        caller = "application/x-quorvex-caller"
        want[caller] = {line for line in want[caller]
                        if not line.startswith(("NPN_Write", "NPN_DestroyStream"))
                        and "wrote 41 bytes" not in line}
        self.assertIn("NPN_NewStream: PlugInType=text/plain Target=_blank", got[caller])
        self.assertEqual(sorted(got), sorted(want), engine_log)
        for kind in want:
            with self.subTest(type=kind):
                self.assertEqual(got[kind], want[kind], engine_log)

    def test_the_pe_sample_runs_through_wine(self):
        page = self.sample_page({"application/x-quorvex-pe-stream"})
        run = Run(self.workspace, "engine")
        # Wine's first start on a busy machine may take longer than the usual limit.
        with open(os.path.join(run.home, "QUORVEX.CFG"), "a") as configuration:
            configuration.write("PROBETIMEOUT=60\n")
        engine = run.engine(page, "--wait", "2000", timeout=180)
        self.assertEngineWentOn(engine)
        log = run.log()
        for line in ("WPW32STR.DLL loaded", "1) NPP_New: PlugInType=application/x-quorvex-pe-stream",
                     "1) NPP_SetWindow:  X=0 Y=0 W=200 H=60", "1) NPP_Write:",
                     "1) NPN_Status: Message=WPSTREAM: 3000 bytes, Adler-32 0x2A9AE8BD",
                     "1) NPP_Destroy", "WPW32STR.DLL unloaded"):
            self.assertIn(line, log)
        self.assertNotIn("Exception", log)

    def test_quorvex_window_in_the_page_is_the_stand_in_snapshot(self):
        page = os.path.join(OPTIONS.source, "samples", "pages", "settings.html")
        shots = os.path.join(self.workspace, "shots")
        os.makedirs(shots)
        result, _ = standin(self.workspace, page, "--snapshot", shots)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        run = Run(self.workspace, "engine")
        grab = os.path.join(self.workspace, "grab.png")
        engine = run.engine(page, "--wait", "1500", "--grab", grab)
        self.assertEngineWentOn(engine)
        report = report_of(engine)
        from PyQt5.QtGui import QImage
        screen = QImage(grab)
        # The second embed shows the whole name at once (ANIMATE=no): one fixed picture.
        left, top, width, height = (int(round(v)) for v in report["embeds"][1])
        snapshot = QImage(os.path.join(shots, "settings-2.png"))
        self.assertEqual((width, height), (snapshot.width(), snapshot.height()))
        differing = [(x, y) for y in range(height) for x in range(width)
                     if screen.pixel(left + x, top + y) & 0xFFFFFF != snapshot.pixel(x, y) & 0xFFFFFF]
        self.assertEqual(differing[:10], [], f"{len(differing)} pixels differ")

    def test_a_hundred_embeds(self):
        embeds = "".join('<embed type="plugin/win32" width="40" height="20">' for _ in range(100))
        run = Run(self.workspace, "hundred")
        result = run.engine(self.page("hundred.html", embeds), "--wait", "1000")
        self.assertEngineWentOn(result)
        self.assertEqual(len(report_of(result)["embeds"]), 100)
        log = run.log()
        self.assertEqual(log.count("NPP_New: PlugInType=plugin/win32"), 100, log[-2000:])
        self.assertEqual(log.count(") NPP_Destroy"), 100, log[-2000:])

    def test_an_embed_of_no_size(self):
        run = Run(self.workspace, "empty")
        page = self.page("empty.html", '<embed type="plugin/win32" width="0" height="0">'
                                       '<embed type="plugin/win32" width="100" height="40">')
        result = run.engine(page, "--wait", "800", "--grab", os.path.join(self.workspace, "g.png"))
        self.assertEngineWentOn(result)
        self.assertEqual(run.log().count(") NPP_Destroy"), 2)

    def big_stream_page(self):
        data = os.path.join(self.workspace, "big.qvs")
        with open(data, "wb") as big:
            big.write(os.urandom(1 << 20) * 10)
        return self.page("big.html", '<embed type="application/x-quorvex-stream" src="big.qvs" '
                                     'width="200" height="60">')

    def test_page_left_while_a_stream_is_written(self):
        run = Run(self.workspace, "leave")
        result = run.engine(self.big_stream_page(), "--watch", os.path.join(run.home, "QUORVEX.LOG"),
                            "--leave-on", "1) NPP_Write:", "--wait", "500")
        self.assertEngineWentOn(result)
        log = run.log()
        self.assertIn("1) NPP_Write:", log)
        self.assertIn("1) NPP_Destroy", log)

    def test_browser_ended_while_a_stream_is_written(self):
        run = Run(self.workspace, "quit")
        result = run.engine(self.big_stream_page(), "--watch", os.path.join(run.home, "QUORVEX.LOG"),
                            "--quit-on", "1) NPP_Write:")
        self.assertEngineWentOn(result)
        self.assertIn("1) NPP_Write:", run.log())

    def test_without_quorvex_the_engine_goes_on_with_one_line(self):
        run = Run(self.workspace, "missing")
        os.remove(os.path.join(run.home, "QUORVEX.DLL"))
        page = self.page("p.html", '<embed type="plugin/win32" width="100" height="40">')
        result = run.engine(page, "--wait", "200")
        self.assertEngineWentOn(result)
        reasons = [line for line in result.stderr.splitlines() if line.startswith("libnpquorvex:")]
        self.assertEqual(len(reasons), 1, result.stderr)
        self.assertIn("QUORVEX.DLL", reasons[0])

    def test_without_a_display_the_engine_goes_on_with_one_line(self):
        run = Run(self.workspace, "nodisplay")
        environment = dict(run.environment(), QT_QPA_PLATFORM="offscreen")
        environment.pop("DISPLAY", None)
        page = self.page("p.html", '<embed type="plugin/win32" width="100" height="40">' * 3)
        result = run.engine(page, "--wait", "200", environment=environment)
        self.assertEngineWentOn(result)
        reasons = [line for line in result.stderr.splitlines() if line.startswith("libnpquorvex:")]
        self.assertEqual(len(reasons), 1, result.stderr)
        self.assertIn("display", reasons[0])

    def test_a_damaged_configuration(self):
        run = Run(self.workspace, "damaged")
        with open(os.path.join(run.home, "QUORVEX.CFG"), "wb") as configuration:
            configuration.write(b"\x00\xff" * 5000 + b"DIR=\x01\x02\n" * 100)
        page = self.page("p.html", '<embed type="plugin/win32" width="100" height="40">')
        result = run.engine(page, "--wait", "300")
        self.assertEngineWentOn(result)
        reasons = [line for line in result.stderr.splitlines() if line.startswith("libnpquorvex:")]
        self.assertEqual(len(reasons), 1, result.stderr)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True, help="build/bin with libnpquorvex.so")
    parser.add_argument("--source", required=True, help="the source tree (for its sample pages)")
    parser.add_argument("--wine-cache", required=True, help="XDG_CACHE_HOME for the Wine prefix")
    parser.add_argument("--skip", help="reason to skip every test (exit status 77)")
    OPTIONS, rest = parser.parse_known_args()
    if OPTIONS.skip:
        print("skipped:", OPTIONS.skip)
        return 77
    program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
