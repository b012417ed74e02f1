"""Photographs the served page as a phone shows it: headless Chromium
emulating a 360 x 640 touch screen at 2 device pixels a CSS pixel, after a
tap on a blank point in manual mode with 255 typed, so the picture is the
same on every run. A page that scrolls, either way, on that screen is an
error: the picture would cut it.

Usage: page_phone_shot.py URL OUTPUT_PNG (Debian's python3, whose
python3-selenium drives Chromium through chromedriver)."""

import base64
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

WIDTH, HEIGHT, SCALE = 360, 640, 2


def main(url, output):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-dev-shm-usage", "--hide-scrollbars"):
        options.add_argument(flag)
    with tempfile.TemporaryDirectory(prefix="coincidenze-shot-") as profile:
        options.add_argument(f"--user-data-dir={profile}")
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        try:
            shoot(driver, url, output)
        finally:
            driver.quit()


def shoot(driver, url, output):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": WIDTH, "height": HEIGHT, "deviceScaleFactor": SCALE, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                           {"enabled": True, "maxTouchPoints": 5})
    driver.get(url)
    wait = WebDriverWait(driver, 30)
    wait.until(lambda d: d.execute_script(
        "return document.documentElement.hasAttribute('data-ready')"))
    driver.find_element("id", "Option2").click()
    driver.find_element("id", "Text1").send_keys("255")
    # The lowest point of the screen is blank in the page's every
    # arrangement on a phone: the tap there runs one cycle.
    x, y = WIDTH // 2, HEIGHT - 8
    if not driver.execute_script(
            "const e = document.elementFromPoint(arguments[0], arguments[1]);"
            "return e === document.documentElement || e === document.body"
            " || e.localName === 'main';", x, y):
        raise SystemExit(f"page_phone_shot: ({x}, {y}) is not a blank point")
    driver.execute_cdp_cmd("Input.synthesizeTapGesture",
                           {"x": x, "y": y, "gestureSourceType": "touch"})
    wait.until(lambda d: d.execute_script(
        "return document.getElementById('Label1').textContent !== ''"))
    # No caret or focus ring: they blink, and the picture would differ.
    driver.execute_script("document.activeElement.blur()")
    # The picture is the page whole: one that scrolls, either way, would be
    # cut at the screen's edge.
    width, client_width, height, client_height = driver.execute_script(
        "const r = document.documentElement;"
        "return [r.scrollWidth, r.clientWidth, r.scrollHeight, r.clientHeight];")
    if width > client_width or height > client_height:
        raise SystemExit(f"page_phone_shot: the page scrolls on a {WIDTH} x {HEIGHT} screen:"
                         f" it is {width} x {height} CSS px in a viewport of {client_width} x"
                         f" {client_height}")
    picture = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    with open(output, "wb") as out:
        out.write(base64.b64decode(picture["data"]))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: page_phone_shot.py URL OUTPUT_PNG")
    main(sys.argv[1], sys.argv[2])
