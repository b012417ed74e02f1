#!/usr/bin/python3
"""The page's speed, in Debian's Chromium, headless; figures, not a test.

- transfer: every file of the page compressed as a web host sends it (gzip -9),
  summed, against a budget of 150 kB;
- load: navigation to the first painted window (first contentful paint) and to
  the first result (the first frame after a click's three captions, the click
  sent as soon as the page answers clicks), for the page and for a bare static
  page with the same texts and a few lines of plain script that answer the
  same click, loaded in turns in the same browser, caches off;
- click: the script time of one cycle (the events of a press and release on a
  blank point up to the three captions written), as the median of batches.

Usage: bench/web_page_bench.py SITE_DIR [--smoke]
(Debian's python3, whose python3-selenium drives the browser.)
"""

import gzip
import os
import re
import shutil
import statistics
import sys
import tempfile

# The tests' support is read, not compiled into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))

from support.page import Server, start_chromium  # noqa: E402

TRANSFER_BUDGET = 150 * 1024
LOAD_RATIO_GOAL = 1.2
CLICK_GOAL_MS = 1.0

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

# Before anything of the page runs: click as soon as the page answers clicks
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

# The bare page's few lines: the same cycle in plain script, random mode.
BARE_SCRIPT = """<script>
document.documentElement.setAttribute('data-ready', '');
document.addEventListener('pointerup', () => {
  const y = Math.floor(Math.random() * 65535);
  const d = y.toString(2).padStart(16, '0');
  let c = 0;
  for (let k = 0; k < 8; ++k) c += d[k] === d[15 - k] ? 1 : 0;
  document.getElementById('Label21').textContent = 'n\\u00b0 coincidenze = ' + c;
  document.getElementById('Label1').textContent =
      d.slice(0, 8).split('').join('  ') + ' | ' + d.slice(8).split('').join('  ');
  document.getElementById('Label4').textContent =
      "Numero all'ingresso del calcolatore:  Y =  " + y;
});
</script>
"""


def transfer_sizes(site):
    sizes = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as data:
            sizes[name] = len(gzip.compress(data.read(), 9))
    return sizes


def bare_page(site, folder):
    """The page's HTML without its module, manifest and icon: the same texts
    in the same places, answered by plain script."""
    with open(os.path.join(site, "index.html"), encoding="utf-8") as page:
        html = page.read()
    html = re.sub(r'<script src="[^"]*" async></script>\n', "", html)
    html = re.sub(r'<link rel="(manifest|icon)"[^>]*>\n', "", html)
    # Its script is inline, which the page's own policy forbids.
    html = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>\n', "", html)
    html = html.replace("</body>", BARE_SCRIPT + "</body>")
    with open(os.path.join(folder, "bare.html"), "w", encoding="utf-8") as out:
        out.write(html)


def load_once(driver, url):
    driver.get(url)
    for _ in range(200):
        figures = driver.execute_script(
            "const paint = performance.getEntriesByName('first-contentful-paint')[0];"
            "return [paint ? paint.startTime : null, window.__bench.result || null];")
        if None not in figures:
            return figures
        driver.execute_async_script("setTimeout(arguments[arguments.length - 1], 10)")
    raise RuntimeError(f"{url} showed no result")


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


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    site = os.path.abspath(sys.argv[1])
    smoke = "--smoke" in sys.argv[2:]
    runs = 3 if smoke else 15

    sizes = transfer_sizes(site)
    total = sum(sizes.values())
    print("transfer (gzip -9):")
    for name, size in sizes.items():
        print(f"  {name:24} {size / 1024:7.1f} kB")
    print(f"  {'whole page':24} {total / 1024:7.1f} kB (budget {TRANSFER_BUDGET // 1024} kB)")
    print(f"  {'coincidenze.wasm, raw':24} {os.path.getsize(os.path.join(site, 'coincidenze.wasm')) / 1024:7.1f} kB")

    scratch = tempfile.mkdtemp(prefix="coincidenze-bench-")
    served = os.path.join(scratch, "site")
    shutil.copytree(site, served)
    bare_page(site, served)
    server = Server(served)
    server.start()
    driver = start_chromium(os.path.join(scratch, "profile"))
    try:
        driver.set_script_timeout(60)
        # Every load from the network, as a first visit: no HTTP cache, no
        # service worker.
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
        page, bare = [], []
        load_once(driver, server.url)  # warms the browser itself, not the page's files
        for _ in range(runs):
            page.append(load_once(driver, server.url))
            bare.append(load_once(driver, server.url + "bare.html"))
        paint_page = statistics.median(p[0] for p in page)
        paint_bare = statistics.median(b[0] for b in bare)
        result_page = statistics.median(p[1] for p in page)
        result_bare = statistics.median(b[1] for b in bare)
        print(f"load, median of {runs} in turns (ms):   page    bare   ratio (goal <= {LOAD_RATIO_GOAL})")
        print(f"  to first painted window      {paint_page:7.1f} {paint_bare:7.1f} {paint_page / paint_bare:6.2f}")
        print(f"  to first result              {result_page:7.1f} {result_bare:7.1f} {result_page / result_bare:6.2f}")

        driver.get(server.url)
        load_once(driver, server.url)
        batches, per_batch = (5, 20) if smoke else (31, 200)
        click = click_time(driver, batches, per_batch)
        print(f"click to the three captions, script time: {click * 1000:.1f} us median "
              f"(goal < {CLICK_GOAL_MS * 1000:.0f} us)")
    finally:
        driver.quit()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
