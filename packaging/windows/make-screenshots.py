#!/usr/bin/env python3
"""Takes the README's screenshots of the Windows program under Wine: both windows side by side
after 2 and "sqrt" (docs/screenshot-wine.png), and the error box of a division by zero over the
main window (docs/error-box-wine.png).

    packaging/windows/make-screenshots.py [PROGRAM]    default: build/win32/dist/tsifromer.exe

Runs the program in a Wine prefix of its own in a temporary folder, in Wine's own desktop
(explorer /desktop, which draws the frames as Windows does) on a private Xvfb, at 96 dpi, in a
Russian locale (so the display shows a decimal comma), with the controls clicked where the
windows' layout puts them. Needs Wine, Xvfb, xdotool, xwd, xwininfo and localedef. Debian's
fonts-wine gives Wine its "MS Sans Serif" and the glyphs of the caption buttons, without which
Wine draws those buttons as letters; --wine-fonts names another folder of those fonts."""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

SCREEN = (1280, 800)
# The windows' outer rectangles at their stored places (ui/model/Layout.h), and where Wine's
# frames put their client areas at 96 dpi: a 4-pixel frame, a 19-pixel caption and a 19-pixel
# menu bar.
MAIN = (459, 310, 297, 256)
ABOUT = (756, 310, 281, 280)
FRAME, CAPTION, MENU = 4, 19, 19
MAIN_CLIENT = (MAIN[0] + FRAME, MAIN[1] + FRAME + CAPTION + MENU)
ABOUT_CLIENT = (ABOUT[0] + FRAME, ABOUT[1] + FRAME + CAPTION)
# Controls in client coordinates (left, top, width, height), from the layout.
DISPLAY_FIELD = (24, 24, 241, 21)
BUTTON_SQRT = (192, 56, 33, 25)
BUTTON_DIVIDE = (192, 88, 33, 25)
BUTTON_ZERO = (24, 152, 33, 25)
BUTTON_EQUALS = (192, 152, 33, 25)
ABOUT_OK = (176, 208, 75, 25)
# The menu bar's "Помощь" and its one item, in screen pixels: Wine's menu font decides them.
MENU_HELP = (MAIN[0] + 128, MAIN[1] + FRAME + CAPTION + 10)
MENU_ABOUT = (MENU_HELP[0] + 13, MENU_HELP[1] + 20)


def capture(display, window=None):
    """The screen, or one X window, as (width, height, rows of RGB bytes), read through xwd."""
    which = ["-root"] if window is None else ["-id", window]
    data = subprocess.run(["xwd", *which, "-silent", "-display", display],
                          stdout=subprocess.PIPE, check=True).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    colours = header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise RuntimeError(f"xwd gave format {pixmap_format} at {bits_per_pixel} bits a pixel")
    n = bits_per_pixel // 8
    start = header_size + 12 * colours
    rows = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * n]
        rgb = bytearray(width * 3)
        if byte_order == 0:  # least significant byte first: blue, green, red
            rgb[0::3], rgb[1::3], rgb[2::3] = row[2::n], row[1::n], row[0::n]
        else:
            rgb[0::3], rgb[1::3], rgb[2::3] = row[n - 3::n], row[n - 2::n], row[n - 1::n]
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, image, box):
    """The box (left, top, right, bottom) of the image as a PNG file."""
    left, top, right, bottom = box
    rows = [row[left * 3:right * 3] for row in image[2][top:bottom]]

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", right - left, bottom - top, 8, 2, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels)
                + chunk(b"IEND", b""))


def painted(image, box):
    """Whether the box has been drawn: a window that Wine has not drawn yet shows as a black
    area, where drawn windows have black lines (the frames' outer edge) but no black block."""
    left, top, right, bottom = box
    run = b"\0\0\0" * 40
    rows = image[2]
    for y in range(top, bottom - 10):
        at = rows[y].find(run, left * 3, right * 3)
        while at >= 0:
            if at % 3 == 0 and all(rows[y + k][at:at + len(run)] == run for k in range(1, 10)):
                return False
            at = rows[y].find(run, at + 1, right * 3)
    return True


def capture_painted(display, box):
    """A capture once the box has been drawn (a loaded machine may take seconds)."""
    for _ in range(100):
        image = capture(display)
        if painted(image, box):
            return image
        time.sleep(0.2)
    write_png(os.path.join(tempfile.gettempdir(), "make-screenshots-failed.png"), image,
              (0, 0, image[0], image[1]))
    raise RuntimeError(f"nothing was drawn in {box}: the screen is in "
                       f"{tempfile.gettempdir()}/make-screenshots-failed.png")


def error_box_window(display):
    """The X window and the box (left, top, right, bottom) of the program's error box: the
    window of its title that is neither the main window nor the hidden application window."""
    found = subprocess.run(["xdotool", "search", "--name", "^Цифромер$"],
                           stdout=subprocess.PIPE,
                           env=dict(os.environ, DISPLAY=display)).stdout.split()
    for window in found:
        info = subprocess.run(["xwininfo", "-display", display, "-id", window],
                              stdout=subprocess.PIPE, text=True, check=True).stdout
        field = {k.strip(): v.strip() for k, _, v in
                 (line.partition(":") for line in info.splitlines()) if v}
        left, top = int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"])
        width, height = int(field["Width"]), int(field["Height"])
        if width > 1 and (left, top, width, height) != MAIN:
            return window.decode(), (left, top, left + width, top + height)
    return None, None


def paste(image, piece, at):
    """The image with another laid over it, its top-left corner at the point given."""
    rows = list(image[2])
    for y, row in enumerate(piece[2]):
        target = rows[at[1] + y]
        rows[at[1] + y] = target[:at[0] * 3] + row + target[at[0] * 3 + len(row):]
    return image[0], image[1], rows


def union(*boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


def outer_box(rect):
    return (rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3])


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", nargs="?",
                        default=os.path.join(ROOT, "build", "win32", "dist", "tsifromer.exe"))
    parser.add_argument("--wine-fonts", default="/usr/share/wine/fonts")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs"))
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    for tool in ("wine", "wineboot", "wineserver", "Xvfb", "xdotool", "xwd", "xwininfo",
                 "localedef"):
        if shutil.which(tool) is None:
            sys.exit(f"make-screenshots: {tool} is missing")
    if not os.path.exists(program):
        sys.exit(f"make-screenshots: no {program} (cmake --build --preset win32)")

    work = tempfile.mkdtemp(prefix="tsifromer-shots-")
    processes = []
    env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"))
    try:
        subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                        os.path.join(work, "ru_RU.UTF-8")], stderr=subprocess.DEVNULL)
        read_end, write_end = os.pipe()
        processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = ":" + pipe.readline().strip()
        home = os.path.join(work, "home")
        os.makedirs(home)
        env.update(WINEARCH="win32", WINEDEBUG="-all",
                   WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml=", HOME=home,
                   DISPLAY=display, LOCPATH=work, LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8")
        subprocess.run(["wineboot", "--init"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if os.path.exists(os.path.join(args.wine_fonts, "marlett.ttf")):
            fonts = os.path.join(env["WINEPREFIX"], "drive_c", "windows", "Fonts")
            for name in os.listdir(args.wine_fonts):
                shutil.copy(os.path.join(args.wine_fonts, name), fonts)
        else:
            print(f"make-screenshots: no Wine fonts in {args.wine_fonts} (fonts-wine): the "
                  "caption buttons will show letters", file=sys.stderr)
        subprocess.run(["wineserver", "-w"], env=env)

        processes.append(subprocess.Popen(
            ["wine", "explorer", f"/desktop=shots,{SCREEN[0]}x{SCREEN[1]}", program], env=env))
        # Shown once the caption bar is drawn over the desktop's colour.
        for _ in range(200):
            image = capture(display)
            if image[2][MAIN[1] + 10][(MAIN[0] + 100) * 3:(MAIN[0] + 101) * 3] != \
                    image[2][5][15:18]:
                break
            time.sleep(0.1)
        else:
            sys.exit("make-screenshots: the main window did not show")
        time.sleep(1)

        def click(origin, rect=None):
            x, y = origin if rect is None else (origin[0] + rect[0] + rect[2] // 2,
                                                origin[1] + rect[1] + rect[3] // 2)
            subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env,
                           check=True)
            time.sleep(0.6)

        click(MAIN_CLIENT, DISPLAY_FIELD)
        subprocess.run(["xdotool", "type", "2"], env=env, check=True)
        click(MAIN_CLIENT, BUTTON_SQRT)
        click(MENU_HELP)
        click(MENU_ABOUT)
        both = os.path.join(args.out, "screenshot-wine.png")
        write_png(both, capture_painted(display, outer_box(ABOUT)),
                  union(outer_box(MAIN), outer_box(ABOUT)))
        print(f"make-screenshots: {both}")

        click(ABOUT_CLIENT, ABOUT_OK)
        click(MAIN_CLIENT, BUTTON_DIVIDE)
        click(MAIN_CLIENT, BUTTON_ZERO)
        click(MAIN_CLIENT, BUTTON_EQUALS)
        for _ in range(100):
            window, box = error_box_window(display)
            if window is not None:
                break
            time.sleep(0.2)
        else:
            sys.exit("make-screenshots: no error box showed")
        # The box read from its own window: on the screen Wine may leave it black for a while.
        for _ in range(100):
            piece = capture(display, window)
            if painted(piece, (0, 0, piece[0], piece[1])):
                break
            time.sleep(0.2)
        else:
            sys.exit("make-screenshots: the error box was not drawn")
        error = os.path.join(args.out, "error-box-wine.png")
        write_png(error, paste(capture(display), piece, box[:2]), union(outer_box(MAIN), box))
        print(f"make-screenshots: {error}")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        for process in reversed(processes):
            process.terminate()
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
