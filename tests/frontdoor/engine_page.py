#!/usr/bin/python3
"""Opens one page in QtWebKit with plug-ins on and prints, as one JSON line, the MIME types the
engine knows and where each embed of the page sits. The engine finds plug-ins through
QTWEBKIT_PLUGIN_PATH, which the caller sets."""
import argparse
import json
import sys

REPORT = """JSON.stringify({
  types: Array.prototype.map.call(navigator.mimeTypes, function (m) {
    return [m.type, m.suffixes, m.description, m.enabledPlugin ? m.enabledPlugin.name : ''];
  }),
  embeds: Array.prototype.map.call(document.embeds, function (e) {
    var r = e.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  })
})"""


# A tick this much later than asked for means the engine's thread was held (in a plug-in's
# call, say), not running.
STEP = 50
HELD = 250


def wait_freely(milliseconds, then):
    """Calls then once the engine's thread has run for milliseconds. The engine starts a page's
    plug-ins right after it reports the load, and a plug-in's start may hold the thread for
    seconds (Wine starting); time held does not count, or a plain timer would come due inside
    that start and run before the engine's own timers that request the embeds' streams."""
    from PyQt5.QtCore import QElapsedTimer, QTimer

    clock = QElapsedTimer()
    clock.start()

    def tick(left):
        passed = clock.restart()
        if passed < HELD:
            left -= passed
        if left <= 0:
            then()
        else:
            QTimer.singleShot(min(STEP, left), lambda: tick(left))

    QTimer.singleShot(min(STEP, milliseconds), lambda: tick(milliseconds))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("page", help="file name or URL of the page")
    parser.add_argument("--wait", type=int, default=1500,
                        help="milliseconds the engine runs freely after the page's load before "
                             "the report")
    parser.add_argument("--grab", help="PNG file for a picture of the view at the report")
    parser.add_argument("--watch", help="a file to watch for --leave-on or --quit-on")
    parser.add_argument("--leave-on", help="leave the page for an empty one once the watched "
                                           "file holds this text")
    parser.add_argument("--quit-on", help="end the browser at once once the watched file holds "
                                          "this text")
    args = parser.parse_args()

    from PyQt5.QtCore import QTimer, QUrl
    from PyQt5.QtWebKit import QWebSettings
    from PyQt5.QtWebKitWidgets import QWebView
    from PyQt5.QtWidgets import QApplication

    app = QApplication([sys.argv[0]])
    QWebSettings.globalSettings().setAttribute(QWebSettings.PluginsEnabled, True)
    view = QWebView()
    view.resize(800, 600)
    view.show()

    def report():
        result = json.loads(view.page().mainFrame().evaluateJavaScript(REPORT))
        if args.grab:
            view.grab().save(args.grab, "PNG")
        print(json.dumps(result), flush=True)
        # Closing the page destroys its instances before the engine ends.
        view.setUrl(QUrl("about:blank"))
        QTimer.singleShot(300, app.quit)

    loaded = []

    def finished(_ok):
        if loaded or args.watch:
            return
        loaded.append(True)
        wait_freely(args.wait, report)

    view.loadFinished.connect(finished)
    def end():
        # A quit that arrives inside an event loop the engine runs for a load of its own ends
        # only that loop: asked again until the application's own loop ends.
        app.exit(0)
        QTimer.singleShot(20, end)

    def watch(left=6000):
        if left == 0:
            print("engine_page: the watched text never came", file=sys.stderr, flush=True)
            app.exit(3)
            return
        try:
            with open(args.watch, "rb") as watched:
                text = watched.read().decode("latin-1")
        except OSError:
            text = ""
        if args.leave_on and args.leave_on in text:
            view.setUrl(QUrl("about:blank"))
            QTimer.singleShot(args.wait, app.quit)
        elif args.quit_on and args.quit_on in text:
            print("engine_page: ending the browser", file=sys.stderr, flush=True)
            end()
        else:
            QTimer.singleShot(5, lambda: watch(left - 1))

    if args.watch:
        watch()
    import os
    url = (QUrl.fromLocalFile(os.path.abspath(args.page)) if os.path.exists(args.page)
           else QUrl.fromUserInput(args.page))
    view.setUrl(url)
    return app.exec_()


if __name__ == "__main__":
    sys.exit(main())
