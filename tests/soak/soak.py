#!/usr/bin/python3
"""Soak of the whole game in a real window: a random storm of keys.

  soak.py GAME [--seconds N] [--seed S] [--rss-log FILE] [--audio DRIVER]

Starts a private Xvfb server and a window manager with no key bindings of its
own, runs GAME in it and plays it with a storm of keys drawn from a random
generator seeded with S: arrows (alone and in pairs), Alt, Space, P (paused,
keys while paused, P again), M, F11 and window resizes, each key held for a
random time. Every 45 s begin with 20 s without arrows, in which the blocks
stay where they enter, so that the game comes to its end. Every two seconds
the soak looks at the window: a picture that stands still and shows the
game-over message is answered with Enter (play again); a still picture
without it is a pause that a lost key left behind, answered with P. After N
seconds every key goes up and Esc ends the game. The seed fixes the order of
the acts and their lengths; how they fall on the game's frames depends on
the machine's speed.

Passes (exit 0) when the game exited with status 0 on that Esc, printed no
sanitizer report (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer,
ThreadSanitizer) and played at least one game to its end and then again.
Prints one line of figures: seconds, key events (key presses sent), resizes,
games over, new games, pauses undone, resident memory of the game after one
minute and at the end.
--rss-log writes the game's resident memory every ten seconds.

The storm never sends a close request and never stops the X server; the game
is observed only through its window's picture and its exit status, so it
needs no output of its own for this.
"""
import argparse
import ctypes
import glob
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image

PAGE_WIDTH, PAGE_HEIGHT = 640, 480
# The game-over message: two lines of light text at (250, 270), 18 rows apart.
MESSAGE_LINES = [(250, 270, 170, 16), (250, 288, 150, 16)]
MESSAGE_LIGHT = (40, 25)  # light pixels each line shows at least, scaled back to 640 x 480
ARROWS = ["Up", "Down", "Left", "Right"]
# The storm runs in cycles: a calm phase without arrow keys, in which a game
# comes to its end (a block sinks from its entry to the board in about 15 s),
# then a wild phase with every key.
CALM_SECONDS, CYCLE_SECONDS = 20, 45
# The first line of every sanitizer report (not the note of suppressions used).
SANITIZER_REPORTS = ["ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                     "WARNING: ThreadSanitizer", "SUMMARY: AddressSanitizer",
                     "SUMMARY: ThreadSanitizer", "SUMMARY: UndefinedBehaviorSanitizer"]
# A window manager that takes no keys of its own: the storm's Alt and Space
# must reach the game, not open a window menu.
WM_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
"""


class Failure(Exception):
    pass


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Display:
    """Keys, pictures and sizes through Xlib and XTEST in this process: a
    program started per key or picture costs a tenth of a second to a second
    on a busy machine, which would thin the storm out."""

    ZPixmap = 2
    AllPlanes = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)

    def __init__(self, name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        for function in ("XFlush", "XSync", "XKeysymToKeycode", "XGetGeometry", "XResizeWindow",
                         "XCloseDisplay"):
            getattr(self.x11, function).argtypes = None
        # A window that changes size between two requests makes XGetImage fail
        # with BadMatch; Xlib's default handler would end this program.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda display, event: 0)
        self.x11.XSetErrorHandler(self.handler)
        self.display = self.x11.XOpenDisplay(name.encode())
        if not self.display:
            raise Failure("cannot open display " + name)
        self.codes = {}

    def key(self, name, down):
        if name not in self.codes:
            keysym = self.x11.XStringToKeysym(name.encode())
            self.codes[name] = self.x11.XKeysymToKeycode(ctypes.c_void_p(self.display),
                                                         ctypes.c_ulong(keysym))
        self.xtest.XTestFakeKeyEvent(ctypes.c_void_p(self.display), self.codes[name], int(down),
                                     ctypes.c_ulong(0))
        self.x11.XFlush(ctypes.c_void_p(self.display))

    def size(self, window):
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        if not self.x11.XGetGeometry(ctypes.c_void_p(self.display), ctypes.c_ulong(window),
                                     ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                     ctypes.byref(width), ctypes.byref(height),
                                     ctypes.byref(border), ctypes.byref(depth)):
            return None
        return width.value, height.value

    def picture(self, window):
        size = self.size(window)
        if not size:
            return None
        image = self.x11.XGetImage(ctypes.c_void_p(self.display), window, 0, 0, size[0], size[1],
                                   self.AllPlanes, self.ZPixmap)
        if not image:
            return None
        try:
            ximage = image.contents
            if ximage.bits_per_pixel != 32:
                raise Failure("a window of %d bits per pixel" % ximage.bits_per_pixel)
            data = ctypes.string_at(ximage.data, ximage.bytes_per_line * ximage.height)
            return Image.frombuffer("RGB", (ximage.width, ximage.height), data, "raw", "BGRX",
                                    ximage.bytes_per_line, 1)
        finally:
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))

    def resize(self, window, width, height):
        self.x11.XResizeWindow(ctypes.c_void_p(self.display), ctypes.c_ulong(window),
                               ctypes.c_uint(width), ctypes.c_uint(height))
        self.x11.XFlush(ctypes.c_void_p(self.display))


class Soak:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.random = random.Random(args.seed)
        self.env = dict(os.environ)
        self.processes = []
        self.game = None
        self.window = None
        self.x = None
        self.key_events = 0
        self.resizes = 0
        self.games_over = 0
        self.new_games = 0
        self.pauses_undone = 0
        self.awaiting_new_game = False
        self.rss_one_minute = None
        self.rss_samples = []

    # --- processes -------------------------------------------------------

    def start_x(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.work, "xvfb.log"), "w")
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=[write_end], stdout=log, stderr=log)
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        deadline = time.time() + 10
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise Failure("Xvfb did not start: " + open(log.name).read())
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.keep_gl_driver_loaded()
        self.env["SDL_VIDEODRIVER"] = "x11"
        if self.args.audio:
            self.env["SDL_AUDIODRIVER"] = self.args.audio

        config = os.path.join(self.work, "openbox.xml")
        with open(config, "w") as file:
            file.write(WM_CONFIG)
        wm_log = open(os.path.join(self.work, "wm.log"), "w")
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable", "--config-file", config],
                                               env=self.env, stdout=wm_log, stderr=wm_log))
        for _ in range(100):
            check = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                   capture_output=True, text=True)
            if "window id" in check.stdout:
                return
            time.sleep(0.05)
        raise Failure("the window manager did not start: " + open(wm_log.name).read())

    def keep_gl_driver_loaded(self):
        """Under a sanitizer, loads Xvfb's GL driver with the game for the whole
        run. The window library loads it for its renderer and unloads it again
        before LeakSanitizer reports, which would then name the driver's own
        leaks "<unknown module>", not by the library the suppressions name."""
        linked = subprocess.run(["ldd", self.args.game], capture_output=True, text=True).stdout
        if "libasan" not in linked and "libtsan" not in linked:
            return
        drivers = sorted(glob.glob("/usr/lib/*/dri/swrast_dri.so"))
        if drivers:
            self.env["LD_PRELOAD"] = drivers[0]
            # The sanitizer's runtime still comes before the driver's libraries
            # where it matters: the game names it first among its own.
            self.env["ASAN_OPTIONS"] = ":".join(
                filter(None, [self.env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))

    def start_game(self):
        self.log_path = os.path.join(self.work, "game.log")
        log = open(self.log_path, "w")
        self.game = subprocess.Popen([self.args.game], cwd=self.work, env=self.env, stdout=log,
                                     stderr=subprocess.STDOUT)
        for _ in range(300):
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^isoblocks$"],
                                   env=self.env, capture_output=True, text=True)
            if found.stdout.split():
                self.window = int(found.stdout.split()[0])
                self.x = Display(self.env["DISPLAY"])
                time.sleep(0.5)
                return
            if self.game.poll() is not None:
                raise Failure("the game ended before showing its window: " + self.output())
            time.sleep(0.1)
        raise Failure("no window named isoblocks appeared")

    def stop_all(self):
        for process in [self.game] + list(reversed(self.processes)):
            if process is not None and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def output(self):
        with open(self.log_path, errors="replace") as file:
            return file.read()

    def rss_kb(self):
        try:
            with open("/proc/%d/status" % self.game.pid) as file:
                for line in file:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    # --- input -----------------------------------------------------------

    def hold(self, keys, seconds):
        """Keys down together, held, then up in reverse order."""
        self.key_events += len(keys)
        for key in keys:
            self.x.key(key, True)
        time.sleep(seconds)
        for key in reversed(keys):
            self.x.key(key, False)

    def storm_step(self, calm):
        """One random act. A calm step moves no block: a block the game will
        not drop (it hangs over settled cells) then sinks where it is and
        ends the game, so that games end and start again within a calm phase."""
        r = self.random
        choice = r.random()
        if calm and choice < 0.30:
            choice += 0.30
        if choice < 0.30:
            keys = [r.choice(ARROWS)]
            if r.random() < 0.3:
                keys.append(r.choice([k for k in ARROWS if k != keys[0]]))
            self.hold(keys, r.uniform(0.02, 0.12) if r.random() < 0.9 else r.uniform(0.2, 0.6))
        elif choice < 0.45:
            self.hold([r.choice(["Alt_L", "Alt_R"])], r.uniform(0.02, 0.15) if r.random() < 0.9 else 0.7)
        elif choice < 0.80:
            self.hold(["space"], r.uniform(0.02, 0.1))
        elif choice < 0.83:
            # Pause, a few keys while paused, and go on.
            self.hold(["p"], r.uniform(0.03, 0.1))
            for _ in range(r.randrange(3)):
                self.hold([r.choice(ARROWS + ["space", "Alt_L", "m"])], r.uniform(0.02, 0.1))
            time.sleep(r.uniform(0.0, 0.5))
            self.hold(["p"], r.uniform(0.03, 0.1))
        elif choice < 0.88:
            self.hold(["m"], r.uniform(0.03, 0.1))
        elif choice < 0.91:
            self.hold(["F11"], r.uniform(0.03, 0.1))
        else:
            self.resizes += 1
            self.x.resize(self.window, r.randrange(320, 1601), r.randrange(240, 1001))
        time.sleep(r.uniform(0.0, 0.05))

    def picture(self):
        return self.x.picture(self.window)

    @staticmethod
    def page(picture):
        """The 640 x 480 page out of a window that shows it scaled, centred between bars."""
        width, height = picture.size
        scale = min(width / PAGE_WIDTH, height / PAGE_HEIGHT)
        shown_w, shown_h = round(PAGE_WIDTH * scale), round(PAGE_HEIGHT * scale)
        left, top = (width - shown_w) // 2, (height - shown_h) // 2
        box = (left, top, left + shown_w, top + shown_h)
        return picture.crop(box).resize((PAGE_WIDTH, PAGE_HEIGHT), Image.BILINEAR)

    @staticmethod
    def light(page, rectangle):
        x, y, w, h = rectangle
        return sum(1 for r, g, b in page.crop((x, y, x + w, y + h)).getdata()
                   if min(r, g, b) >= 180 and max(r, g, b) - min(r, g, b) <= 40)

    def look(self):
        """Answers a still picture: Enter at the game-over message, else P."""
        first = self.picture()
        time.sleep(0.5)
        second = self.picture()
        if first is None or second is None or first.size != second.size:
            return
        if first.tobytes() != second.tobytes():
            if self.awaiting_new_game:
                self.new_games += 1
                self.awaiting_new_game = False
            return
        page = self.page(second)
        page.save(os.path.join(self.work, "still.png"))  # the last still picture, for a failure
        if all(self.light(page, line) >= least for line, least in zip(MESSAGE_LINES, MESSAGE_LIGHT)):
            if not self.awaiting_new_game:
                self.games_over += 1
                if self.games_over == 1:
                    page.save(os.path.join(self.work, "game_over.png"))
            self.awaiting_new_game = True
            self.hold(["Return"], 0.2)
        else:
            self.pauses_undone += 1
            self.hold(["p"], 0.2)

    # --- the run ---------------------------------------------------------

    def run(self):
        self.start_x()
        self.start_game()
        started = time.time()
        next_look = started + 2
        next_sample = started + 10
        while time.time() - started < self.args.seconds:
            if self.game.poll() is not None:
                raise Failure("the game ended during the storm with status %d: %s"
                              % (self.game.returncode, self.output()[-3000:]))
            now = time.time()
            if now >= next_sample:
                rss = self.rss_kb()
                self.rss_samples.append((round(now - started), rss))
                if self.rss_one_minute is None and now - started >= 60:
                    self.rss_one_minute = rss
                next_sample += 10
            if now >= next_look:
                self.look()
                next_look = time.time() + 2
            else:
                self.storm_step((now - started) % CYCLE_SECONDS < CALM_SECONDS)
        rss_end = self.rss_kb()
        elapsed = time.time() - started

        for key in ARROWS + ["Alt_L", "Alt_R", "space", "p", "m", "F11", "Return"]:
            self.x.key(key, False)
        time.sleep(0.3)
        self.hold(["Escape"], 0.2)
        try:
            status = self.game.wait(60)
        except subprocess.TimeoutExpired:
            raise Failure("Esc did not end the game within 60 s")
        output = self.output()
        reports = [line for line in output.splitlines() if any(s in line for s in SANITIZER_REPORTS)]
        if self.args.rss_log:
            with open(self.args.rss_log, "w") as file:
                for second, rss in self.rss_samples + [(round(elapsed), rss_end)]:
                    file.write("%d %s\n" % (second, rss))

        def megabytes(kb):
            return "-" if kb is None else "%.1f MB" % (kb / 1024)

        print("soak: %d s, seed %s, %d key events, %d resizes, %d games over, %d new games, "
              "%d pauses undone, RSS after 1 min %s, at the end %s"
              % (elapsed, self.args.seed, self.key_events, self.resizes, self.games_over,
                 self.new_games, self.pauses_undone, megabytes(self.rss_one_minute),
                 megabytes(rss_end)))
        if reports:
            raise Failure("sanitizer report:\n" + output[-6000:])
        if status != 0:
            raise Failure("exit status %d after Esc, expected 0: %s" % (status, output[-3000:]))
        if self.games_over < 1 or self.new_games < 1:
            raise Failure("no game was played to its end and then again")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    parser.add_argument("game")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rss-log", help="file for the resident memory every ten seconds")
    parser.add_argument("--audio", default="dummy",
                        help="SDL audio driver (default dummy: the mixer runs, nothing is heard)")
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    work = tempfile.mkdtemp(prefix="isoblocks-soak-")
    soak = Soak(args, work)
    try:
        soak.run()
    except Failure as failure:
        print("FAIL: %s (pictures and logs kept in %s)" % (failure, work), file=sys.stderr)
        return 1
    finally:
        soak.stop_all()
    subprocess.run(["rm", "-rf", work])
    print("soak test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
