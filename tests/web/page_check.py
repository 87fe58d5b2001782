#!/usr/bin/env python3
"""The page (web/) in Debian's Chromium, headless, against native libpd.

  page_check.py WEB_DIR NATIVE_HOST NATIVE_OBJECTS WORK

Serves WEB_DIR (with its built marblit-web.mjs) on a local port and opens
index.html?test in headless Chromium, which renders the test sound (the
sequence native libpd's test host feeds) through the page's AudioWorklet,
offline, once in accurate mode and once plain, with the smile's levels,
and posts each output here. The same patch (web/app.pd, as an abstraction)
runs in native libpd with the same settings; each of the page's outputs
must equal native libpd's first channel, bit for bit.
"""
import http.server
import os
import shutil
import subprocess
import sys
import threading

web, native, objects, work = sys.argv[1:5]
RATE, LENGTH = 48000, 48000
SMILE = "6 6 5 4 3 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 2 3 4 5 6 6"
results = {}
finished = threading.Event()


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=web, **kwargs)

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def guess_type(self, path):  # modules must be served as JavaScript
        return "text/javascript" if path.endswith((".js", ".mjs")) else super().guess_type(path)

    def do_POST(self):
        name = self.path.rsplit("/", 1)[-1]
        results[name] = self.rfile.read(int(self.headers["Content-Length"]))
        self.send_response(200)
        self.end_headers()
        if name in ("done", "error"):
            finished.set()


def chromium():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return name
    print("skipped: no Chromium (scripts/deps.sh web installs it)")
    sys.exit(77)


def native_run(mode):
    """The native output of web/app.pd with the smile in MODE (0 or 1)."""
    folder = os.path.join(work, "native-%d" % mode)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(web, "app.pd"), folder)
    with open(os.path.join(folder, "reference.pd"), "w") as f:
        f.write("#N canvas 0 50 400 200 12;\n#X obj 20 20 loadbang;\n"
                "#X msg 20 50 \\; pd dsp 1 \\; marblit-app list %s \\; marblit-app accurate %d;\n"
                "#X obj 20 100 app;\n#X connect 0 0 1 0;\n" % (SMILE, mode))
    env = dict(os.environ, MARBLIT_REOPEN="0")
    subprocess.run([native, objects, folder, "reference.pd", str(LENGTH / RATE),
                    os.path.join(folder, "out"), "one-thread", str(RATE)],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    raw = open(os.path.join(folder, "out-0.f32"), "rb").read()
    outputs = 6  # the test host writes six channels, interleaved; the first is the page's
    return b"".join(raw[k:k + 4] for k in range(0, len(raw), 4 * outputs))


os.makedirs(work, exist_ok=True)
browser = chromium()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d/index.html?test" % server.server_address[1]
profile = os.path.join(work, "profile")
process = subprocess.Popen([browser, "--headless=new", "--no-sandbox", "--disable-gpu",
                            "--no-first-run", "--user-data-dir=" + profile,
                            "--autoplay-policy=no-user-gesture-required", url],
                           stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "chromium.log"), "w"))
done = finished.wait(120)
process.terminate()
process.wait()
server.shutdown()
if not done or "error" in results:
    print("FAIL: the page did not render:", results.get("error", b"no answer in 120 s").decode())
    sys.exit(1)
status = 0
for mode, name in ((1, "accurate"), (0, "plain")):
    page = results.get(name, b"")
    reference = native_run(mode)
    if len(page) != 4 * LENGTH or page != reference[:4 * LENGTH]:
        print("FAIL: the page's %s output (%d bytes) differs from native libpd's" % (name, len(page)))
        status = 1
    else:
        print("the page in Chromium, %s: %d samples at %d Hz, native libpd's bits" % (name, LENGTH, RATE))
sys.exit(status)
