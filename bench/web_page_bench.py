#!/usr/bin/python3
"""The page's speed, in Debian's Chromium, headless; figures, not a test.

- weight: the files a first visit loads, raw and as scripts/serve-web.sh's
  server sends them (gzip for text and WebAssembly), against a budget of
  80 kB, and how often each came whole from the server, the service
  worker's own fetches included (the server's log counts them); the
  folder's other files (the PNG icons that installing browsers and iOS ask
  for) apart;
- a phone (Chromium emulating one: CPU 4 x slower, 150 ms round trips,
  1.6 Mbit/s down, 360 x 640 at 2 x, the HTTP cache off), served as
  scripts/serve-web.sh serves it: navigation to the first painted window
  (first contentful paint) and to the first tap answered (the first frame
  after a tap's three captions, the tap sent as soon as the page marks that
  it answers), for the page on a first visit (cold: nothing kept), a second
  visit (the service worker's copy) and offline (the server stopped), and
  for a bare static page with the same texts and a few lines of plain
  script that answer the same tap with one Y's captions, taken from the
  tests' independent model (tests/web/support/word_model.py) and checked
  against it after each tap, served from another origin, in turns in the
  same run; the ratios are to the bare page's first paint, and the
  goals 1.5 cold, 1.2 on a second visit and offline;
- click: the script time of one cycle (the events of a press and release on a
  blank point up to the three captions written), as the median of batches.

Usage: bench/web_page_bench.py SITE_DIR [--smoke]
(Debian's python3, whose python3-selenium drives the browser.)
"""

import collections
import gzip
import json
import os
import random
import re
import shutil
import statistics
import sys
import tempfile
import time

# The tests' support and the served site's server are read, not compiled
# into the source tree.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts", "lib"))

from serve_site import compressed_type, content_type  # noqa: E402
from support import word_model  # noqa: E402
from support.page import start_chromium  # noqa: E402
from support.served import Server  # noqa: E402

WEIGHT_BUDGET = 80 * 1024
GOALS = {"cold": 1.5, "second visit": 1.2, "offline": 1.2}
CLICK_GOAL_MS = 1.0

# A phone on a mobile connection, as DevTools emulates one.
PHONE_SCREEN = {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True}
PHONE_CPU_SLOWDOWN = 4
PHONE_NETWORK = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8,
                 "uploadThroughput": 0.75e6 / 8}

# A press and release of the mouse's primary button on a blank point of the
# layout. (A tap's release also asks the page for the element under it,
# which in this loop, with no frame between clicks, would time a layout
# that a real tap's frame has already made.)
CLICK = """
const at = {clientX: 20, clientY: 60, bubbles: true, isPrimary: true, button: 0, pointerId: 1,
            pointerType: 'mouse'};
const area = document.getElementById('Form1');
area.dispatchEvent(new PointerEvent('pointerdown', at));
area.dispatchEvent(new PointerEvent('pointerup', at));
"""

# Before anything of the page runs: tap as soon as the page answers taps
# (the page marks that with data-ready, the bare page is ready at once),
# then note the first frame after the captions change.
PROBE = """
window.__bench = {};
const click = () => {
  const row = document.getElementById('Label1');
  new MutationObserver(() => requestAnimationFrame(() => {
    window.__bench.result = window.__bench.result || performance.now();
  })).observe(row, {childList: true, characterData: true, subtree: true});
  %s
};
const ready = () => document.documentElement.hasAttribute('data-ready');
document.addEventListener('DOMContentLoaded', () => {
  if (ready()) { click(); return; }
  new MutationObserver((_, observer) => {
    if (ready()) { observer.disconnect(); click(); }
  }).observe(document.documentElement, {attributes: true});
});
""" % CLICK

# The bare page's few lines: a tap writes the three captions of the Y the
# bench chose (Label21, Label1, Label4, in the order a cycle writes them).
BARE_SCRIPT = """<script>
document.documentElement.setAttribute('data-ready', '');
const captions = %s;
document.addEventListener('pointerup', () => {
  for (const [id, text] of [['Label21', captions[0]], ['Label1', captions[1]],
                            ['Label4', captions[2]]]) {
    document.getElementById(id).textContent = text;
  }
});
</script>
"""
CAPTION_IDS = ("Label21", "Label1", "Label4")

# A request as the server logs it: the path and the status.
REQUEST = re.compile(r'"GET (\S+) HTTP/[0-9.]+" (\d{3})')


def weights(site):
    """Each file's bytes, raw and as the server sends them."""
    sizes = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as data:
            raw = data.read()
        compressed = compressed_type(content_type(name))
        sent = len(gzip.compress(raw, 9, mtime=0)) if compressed else len(raw)
        sizes[name] = (len(raw), sent)
    return sizes


def bare_page(site, folder, word):
    """The page's HTML without its scripts, module, manifest and icons: the
    same texts in the same places, and a tap answered with the model's
    captions for `word`."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        html = page.read()
    html = re.sub(r"<script\b.*?</script>\n?", "", html, flags=re.DOTALL)
    html = re.sub(r'<link rel="[^"]*(preload|manifest|icon)[^"]*"[^>]*>\n', "", html)
    # Its script is inline, which the page's own policy forbids.
    html = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>\n', "", html)
    # ensure_ascii: nothing in the captions can close the script element.
    script = BARE_SCRIPT % json.dumps(word_model.captions_of(word), ensure_ascii=True)
    html = html.replace("</body>", script + "</body>")
    os.makedirs(folder)
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as out:
        out.write(html)


def wait(driver, ms):
    driver.execute_async_script("setTimeout(arguments[arguments.length - 1], arguments[0])", ms)


def load_once(driver, url):
    """Navigates to url: [first paint, first tap answered], in ms."""
    driver.get(url)
    for _ in range(1000):
        figures = driver.execute_script(
            "const paint = performance.getEntriesByName('first-contentful-paint')[0];"
            "return [paint ? paint.startTime : null, (window.__bench || {}).result || null];")
        if None not in figures:
            return figures
        wait(driver, 10)
    raise RuntimeError(f"{url} showed no result")


def check_bare_captions(driver, word):
    """The bare page, once tapped, shows the model's captions for `word`: a
    baseline that wrote other texts would be measured on other work."""
    shown = tuple(driver.execute_script(
        "return arguments[0].map((id) => document.getElementById(id).textContent)",
        list(CAPTION_IDS)))
    if shown != word_model.captions_of(word):
        raise RuntimeError(f"the bare page shows {shown}, the model {word_model.captions_of(word)}")


def wait_kept(driver):
    """Until the service worker has kept the page and controls it."""
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "navigator.serviceWorker.ready.then(() => done(true));")
    for _ in range(500):
        if driver.execute_script("return navigator.serviceWorker.controller !== null"):
            return
        wait(driver, 10)
    raise RuntimeError("the service worker never took the page over")


def wait_logged(driver, log, offset, ceiling=20):
    """Until the server's log since `offset` names every file the service
    worker keeps, so that the visit's count of files sent includes the
    worker's own fetches."""
    kept = set(driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name)"
        "  .then((cache) => cache.keys()))))"
        ".then((lists) => done(lists.flat().map((r) => new URL(r.url).pathname)));"))
    deadline = time.monotonic() + ceiling
    while True:
        logged = {path.split("?", 1)[0] for path, _ in requests_since(log, offset)}
        if kept <= logged:
            return
        if time.monotonic() > deadline:
            raise RuntimeError(f"kept but never logged as sent: {sorted(kept - logged)}")
        time.sleep(0.05)


def requests_since(log, offset):
    with open(log, encoding="utf-8", errors="replace") as lines:
        lines.seek(offset)
        return REQUEST.findall(lines.read())


def click_time(driver, batches, per_batch):
    """Median over batches of the mean script time of one cycle, in ms."""
    return driver.execute_script("""
const batches = arguments[0], perBatch = arguments[1];
const means = [];
for (let b = 0; b < batches; ++b) {
  const start = performance.now();
  for (let i = 0; i < perBatch; ++i) { %s }
  means.push((performance.now() - start) / perBatch);
}
means.sort((a, b) => a - b);
return means[Math.floor(means.length / 2)];
""" % CLICK, batches, per_batch)


def emulate_phone(driver):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", PHONE_NETWORK)
    driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": PHONE_CPU_SLOWDOWN})
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE_SCREEN)
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})


def forget(driver, origin):
    """Nothing of the origin kept: no service worker, no cache, no storage."""
    driver.get("about:blank")
    driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
    driver.execute_cdp_cmd("Network.clearBrowserCache", {})


def print_weights(sizes, travels):
    """The files a first visit loaded, with how often each came whole from
    the server (the most over the runs), their weight as sent and raw; then
    the folder's other files, which only installing browsers and iOS's Home
    Screen ask for."""
    loaded = set().union(*travels)
    # A file asked for with a version query (icon.svg?v=...) is the file.
    name_of = {path: path.split("?", 1)[0].rsplit("/", 1)[-1] or "index.html" for path in loaded}
    print("a first visit: file, times sent whole (most over the runs), kB as sent, kB raw")
    for path in sorted(loaded):
        raw, sent = sizes.get(name_of[path], (0, 0))
        times = max(counts[path] for counts in travels)
        print(f"  {path:36} {times:2} {sent / 1024:7.1f} {raw / 1024:7.1f}")
    visit = [sizes.get(name, (0, 0)) for name in set(name_of.values())]
    print(f"  {'the files of a visit':36}    {sum(s for _, s in visit) / 1024:7.1f} "
          f"{sum(r for r, _ in visit) / 1024:7.1f} (budget {WEIGHT_BUDGET // 1024} kB)")
    print("the folder's other files (kB as sent, kB raw):")
    for name, (raw, sent) in sizes.items():
        if name not in name_of.values():
            print(f"  {name:36}    {sent / 1024:7.1f} {raw / 1024:7.1f}")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    site = os.path.abspath(sys.argv[1])
    smoke = "--smoke" in sys.argv[2:]
    runs = 2 if smoke else 9

    scratch = tempfile.mkdtemp(prefix="coincidenze-bench-")
    log = os.path.join(scratch, "requests.log")
    server = Server(site, log=log)
    bare = Server(os.path.join(scratch, "bare"))
    # One word for the whole run: what the bare page does with it is the same for any.
    word = random.randrange(0x10000)
    bare_page(site, bare.folder, word)
    server.start()
    bare.start()
    driver = start_chromium(os.path.join(scratch, "profile"))
    figures = collections.defaultdict(list)
    travels = []
    try:
        driver.set_script_timeout(120)
        emulate_phone(driver)
        origin = server.url.rstrip("/")
        load_once(driver, bare.url)  # warms the browser itself, not the page's files
        for _ in range(runs):
            forget(driver, origin)
            forget(driver, bare.url.rstrip("/"))
            figures["bare"].append(load_once(driver, bare.url))
            check_bare_captions(driver, word)
            offset = os.path.getsize(log)
            figures["cold"].append(load_once(driver, server.url))
            wait_kept(driver)
            wait_logged(driver, log, offset)
            travels.append(collections.Counter(
                path for path, status in requests_since(log, offset) if status == "200"))
            figures["second visit"].append(load_once(driver, server.url))
            server.stop()
            try:
                figures["offline"].append(load_once(driver, server.url))
            finally:
                server.start()
        bare_paint = statistics.median(paint for paint, _ in figures["bare"])
        print(f"phone, median of {runs} runs (ms): first paint, first tap answered, "
              f"tap / bare page's first paint (goal)")
        print(f"  {'bare page':14} {bare_paint:7.0f} "
              f"{statistics.median(tap for _, tap in figures['bare']):7.0f}")
        for visit, goal in GOALS.items():
            paint = statistics.median(p for p, _ in figures[visit])
            tap = statistics.median(t for _, t in figures[visit])
            print(f"  {visit:14} {paint:7.0f} {tap:7.0f} {tap / bare_paint:6.2f} ({goal})")
        print_weights(weights(site), travels)

        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
        load_once(driver, server.url)
        batches, per_batch = (5, 20) if smoke else (31, 200)
        click = click_time(driver, batches, per_batch)
        print(f"click to the three captions, script time: {click * 1000:.1f} us median "
              f"(goal < {CLICK_GOAL_MS * 1000:.0f} us)")
    finally:
        driver.quit()
        server.stop()
        bare.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
