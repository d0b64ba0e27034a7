#!/usr/bin/python3
# Writes every generated file of this folder: the program icon (.ico, hicolor PNGs and SVG, the
# Windows program's caption icons of every size),
# the About picture, the Windows resource script and the Linux desktop entry and metainfo.
# The outputs are committed, so building never needs Python. After changing this script run
#     /usr/bin/python3 resources/make-resources.py
# (Debian's Python with python3-pil) and commit what changed; two runs give the same bytes.
# With --output-dir DIR the files go to DIR instead, as the build's test of them does.

import argparse
import io
import pathlib
import re
import struct
import zlib

from PIL import Image, ImageDraw, ImageFilter

HERE = pathlib.Path(__file__).resolve().parent
OUTPUT = HERE

APP_ID = "ru.tsifromer.Tsifromer"
TITLE = "Цифромер"


def project_version():
    """The four parts of the version that project() states in the top-level CMakeLists.txt, the
    one place it is written; the build's tests hold these files to the same."""
    cmake = (HERE.parent / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"\bproject\(\s*tsifromer\s+VERSION\s+(\d+)\.(\d+)\.(\d+)\.(\d+)\b", cmake)
    if not found:
        raise SystemExit("CMakeLists.txt: no project(tsifromer VERSION a.b.c.d ...)")
    return tuple(int(part) for part in found.groups())


VERSION = project_version()
VERSION_TEXT = ".".join(str(part) for part in VERSION)
RELEASE_DATE = "2026-12-31"

# The standard Windows 16-colour palette, in the order the icon's palette stores it.
PALETTE = [
    ("black", 0x000000),
    ("maroon", 0x800000),
    ("green", 0x008000),
    ("olive", 0x808000),
    ("navy", 0x000080),
    ("purple", 0x800080),
    ("teal", 0x008080),
    ("grey", 0x808080),
    ("silver", 0xC0C0C0),
    ("red", 0xFF0000),
    ("lime", 0x00FF00),
    ("yellow", 0xFFFF00),
    ("blue", 0x0000FF),
    ("fuchsia", 0xFF00FF),
    ("aqua", 0x00FFFF),
    ("white", 0xFFFFFF),
]
PALETTE_INDEX = {name: index for index, (name, _) in enumerate(PALETTE)}
PALETTE_RGB = {name: rgb for name, rgb in PALETTE}

ICON_UNITS = 32


def _keys():
    # Three rows of three keys, each a grey face with a black edge to the right and below.
    shapes = []
    for row in range(3):
        for column in range(3):
            x, y = 8 + 6 * column, 14 + 5 * row
            shapes.append((x, y, 4, 4, "black"))
            shapes.append((x, y, 3, 3, "grey"))
    return shapes


# The icon, drawn once: rectangles (x, y, width, height, colour) in a 32-unit square, painted
# in order. Everything left unpainted is transparent. The 32-pixel icon is this drawing at one
# pixel per unit; the larger PNGs and the SVG are the same rectangles at their own scale.
ICON_SHAPES = [
    # Black outline with its corners cut, so the body reads as slightly rounded.
    (5, 2, 22, 28, "black"),
    (6, 1, 20, 30, "black"),
    # The light-grey body, lit from the top left.
    (6, 2, 20, 28, "silver"),
    (6, 2, 19, 1, "white"),
    (6, 2, 1, 27, "white"),
    (7, 29, 19, 1, "grey"),
    (25, 3, 1, 27, "grey"),
    # The display: a sunken well holding a green strip that shows "12" in lit segments.
    (8, 3, 16, 9, "white"),
    (8, 3, 15, 8, "grey"),
    (9, 4, 14, 7, "green"),
    (17, 5, 1, 5, "lime"),
    (19, 5, 3, 1, "lime"),
    (21, 6, 1, 1, "lime"),
    (19, 7, 3, 1, "lime"),
    (19, 8, 1, 1, "lime"),
    (19, 9, 3, 1, "lime"),
] + _keys()


def _edge(units, pixels_per_unit):
    # Round half up, so that a shape's edges land on the same pixel whatever its size.
    return int(units * pixels_per_unit + 0.5)


def rasterize_icon(size):
    """Returns size rows of size palette names, None where the icon is transparent."""
    scale = size / ICON_UNITS
    pixels = [[None] * size for _ in range(size)]
    for x, y, width, height, colour in ICON_SHAPES:
        for row in range(_edge(y, scale), _edge(y + height, scale)):
            for column in range(_edge(x, scale), _edge(x + width, scale)):
                pixels[row][column] = colour
    return pixels


def ico_bytes(pixels):
    """The 32x32 16-colour icon in icon-file form: header, one directory entry, one image."""
    size = ICON_UNITS
    palette = b"".join(struct.pack("<BBBB", rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 0)
                       for _, rgb in PALETTE)
    colour_rows = []
    mask_rows = []
    for row in reversed(pixels):  # bitmaps are stored bottom-up
        indices = [PALETTE_INDEX[c] if c else 0 for c in row]
        colour_rows.append(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2)))
        bits = 0
        for colour in row:
            bits = (bits << 1) | (colour is None)  # 1 = let the screen show through
        mask_rows.append(bits.to_bytes(size // 8, "big"))
    colour_data = b"".join(colour_rows)
    mask_data = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0,
                         len(colour_data) + len(mask_data), 0, 0, 0, 0)
    image = header + palette + colour_data + mask_data
    assert len(image) == 744
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", size, size, 16, 0, 0, 0, len(image), 6 + 16)
    return directory + image


# The caption icons of the Windows program: the drawing at the small and large icon sizes of
# 96, 120, 144 and 192 pixels per inch, and 256 for the shell's largest views.
CAPTION_ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def caption_ico_bytes():
    """Every size of CAPTION_ICON_SIZES in one icon file, smallest first: 32-bit images with
    alpha (and the mask that Windows still reads), the 256-pixel one as a PNG, as the icon
    format has it."""
    images = []
    for size in CAPTION_ICON_SIZES:
        pixels = rasterize_icon(size)
        if size == 256:
            images.append((size, png_bytes(pixels)))
            continue
        colour = bytearray()
        mask = bytearray()
        mask_row_bytes = (size + 31) // 32 * 4
        for row in reversed(pixels):  # bitmaps are stored bottom-up
            bits = 0
            for colour_name in row:
                if colour_name is None:
                    colour += b"\0\0\0\0"
                else:
                    rgb = PALETTE_RGB[colour_name]
                    colour += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 255))
                bits = (bits << 1) | (colour_name is None)
            bits <<= mask_row_bytes * 8 - size
            mask += bits.to_bytes(mask_row_bytes, "big")
        header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                             len(colour) + len(mask), 0, 0, 0, 0)
        images.append((size, header + bytes(colour) + bytes(mask)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        side = size if size < 256 else 0
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(image for _, image in images)


def png_bytes(pixels):
    """An 8-bit RGBA PNG of the given palette-name rows."""
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type None
        for colour in row:
            if colour is None:
                raw += b"\0\0\0\0"
            else:
                rgb = PALETTE_RGB[colour]
                raw += bytes((rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def svg_text():
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{ICON_UNITS}" height="{ICON_UNITS}"'
        f' viewBox="0 0 {ICON_UNITS} {ICON_UNITS}" shape-rendering="crispEdges">',
        f'  <title>{TITLE}</title>',
    ]
    for x, y, width, height, colour in ICON_SHAPES:
        lines.append(f'  <rect x="{x}" y="{y}" width="{width}" height="{height}"'
                     f' fill="#{PALETTE_RGB[colour]:06X}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


# --- The About picture ---------------------------------------------------------------------

ABOUT_SIZE = (129, 145)
SKY_BLUE = (166, 202, 240)
SS = 4  # drawn at four times the size and scaled down, for smooth edges

# Seven-segment layout: a top, b top right, c bottom right, d bottom, e bottom left,
# f top left, g middle.
SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
    "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg", "C": "afed", "-": "g",
}


def draw_comma(draw, x, baseline, thickness, colour):
    """A decimal comma whose head sits on the baseline at x and whose tail hangs below it."""
    t = thickness
    draw.polygon([(x, baseline - t), (x + t, baseline - t), (x + t, baseline + t * 0.5),
                  (x - t * 0.5, baseline + t * 1.6)], fill=colour)


def draw_segments(draw, text, x, y, width, height, thickness, gap, colour, inset=0.6):
    """Seven-segment glyphs of the given cell size, left to right from (x, y)."""
    t = thickness
    inset *= t
    half = height / 2
    for char in text:
        if char == ",":
            draw_comma(draw, x - gap / 2 - t / 2, y + height, t, colour)
            continue
        horizontal = {"a": y, "g": y + half - t / 2, "d": y + height - t}
        vertical = {"f": (x, y), "b": (x + width - t, y),
                    "e": (x, y + half), "c": (x + width - t, y + half)}
        for segment in SEGMENTS[char]:
            if segment in horizontal:
                top = horizontal[segment]
                draw.polygon([(x + inset, top), (x + width - inset, top),
                              (x + width - inset * 0.4, top + t / 2),
                              (x + width - inset, top + t), (x + inset, top + t),
                              (x + inset * 0.4, top + t / 2)], fill=colour)
            else:
                left, top = vertical[segment]
                draw.polygon([(left, top + inset), (left + t / 2, top + inset * 0.4),
                              (left + t, top + inset), (left + t, top + half - inset),
                              (left + t / 2, top + half - inset * 0.4),
                              (left, top + half - inset)], fill=colour)
        x += width + gap


def draw_key_label(draw, label, box, colour):
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    stroke = 1.5 * SS
    arm = 3.4 * SS
    if label in "0123456789C":
        width, height, t = 5.5 * SS, 9 * SS, 1.4 * SS
        left = cx - width / 2
        if label == "1":
            left = cx - width + t / 2  # a lone right-hand stroke looks centred only when moved
        draw_segments(draw, label, left, cy - height / 2, width, height, t, 0, colour,
                      inset=0.2)
    elif label == ",":
        draw_comma(draw, cx - 0.8 * SS, cy + 2.5 * SS, 1.8 * SS, colour)
    elif label == "+":
        draw.rectangle([cx - arm, cy - stroke / 2, cx + arm, cy + stroke / 2], fill=colour)
        draw.rectangle([cx - stroke / 2, cy - arm, cx + stroke / 2, cy + arm], fill=colour)
    elif label == "-":
        draw.rectangle([cx - arm, cy - stroke / 2, cx + arm, cy + stroke / 2], fill=colour)
    elif label == "*":
        d = arm * 0.75
        draw.line([(cx - d, cy - d), (cx + d, cy + d)], fill=colour, width=int(stroke))
        draw.line([(cx - d, cy + d), (cx + d, cy - d)], fill=colour, width=int(stroke))
    elif label == "/":
        draw.rectangle([cx - arm, cy - stroke / 2, cx + arm, cy + stroke / 2], fill=colour)
        r = 0.9 * SS
        for dy in (-3.3 * SS, 3.3 * SS):
            draw.ellipse([cx - r, cy + dy - r, cx + r, cy + dy + r], fill=colour)
    elif label == "=":
        for dy in (-1.7 * SS, 1.7 * SS):
            draw.rectangle([cx - arm, cy + dy - stroke / 2, cx + arm, cy + dy + stroke / 2],
                           fill=colour)
    elif label == "sqrt":
        points = [(-4.4, 0.6), (-3.0, -0.4), (-1.0, 4.0), (1.2, -4.0), (4.6, -4.0)]
        draw.line([(cx + px * SS, cy + py * SS) for px, py in points], fill=colour,
                  width=int(1.3 * SS), joint="curve")


# The keypad: (label, column, row, columns spanned, rows spanned, kind).
ABOUT_KEYS = [
    ("C", 0, 0, 1, 1, "clear"), ("sqrt", 1, 0, 1, 1, "op"), ("/", 2, 0, 1, 1, "op"),
    ("*", 3, 0, 1, 1, "op"),
    ("7", 0, 1, 1, 1, "digit"), ("8", 1, 1, 1, 1, "digit"), ("9", 2, 1, 1, 1, "digit"),
    ("-", 3, 1, 1, 1, "op"),
    ("4", 0, 2, 1, 1, "digit"), ("5", 1, 2, 1, 1, "digit"), ("6", 2, 2, 1, 1, "digit"),
    ("+", 3, 2, 1, 1, "op"),
    ("1", 0, 3, 1, 1, "digit"), ("2", 1, 3, 1, 1, "digit"), ("3", 2, 3, 1, 1, "digit"),
    ("=", 3, 3, 1, 2, "equals"),
    ("0", 0, 4, 2, 1, "digit"), (",", 2, 4, 1, 1, "digit"),
]
KEY_COLOURS = {  # face, lower edge, label
    "digit": ((246, 246, 242), (150, 150, 156), (40, 40, 48)),
    "op": ((92, 100, 120), (44, 48, 60), (255, 255, 255)),
    "clear": ((214, 64, 52), (120, 30, 24), (255, 255, 255)),
    "equals": ((232, 140, 40), (140, 76, 16), (255, 255, 255)),
}


def about_image():
    width, height = ABOUT_SIZE[0] * SS, ABOUT_SIZE[1] * SS
    image = Image.new("RGB", (width, height), SKY_BLUE)

    def box(x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    body = (14, 6, 115, 139)

    # A soft shadow below and to the right of the body.
    shadow = Image.new("L", (width, height), 0)
    ImageDraw.Draw(shadow).rounded_rectangle(
        box(body[0] + 3, body[1] + 4, body[2] + 3, body[3] + 4), radius=10 * SS, fill=110)
    shadow = shadow.filter(ImageFilter.GaussianBlur(3 * SS))
    image.paste((70, 100, 150), mask=shadow)

    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle(box(*body), radius=10 * SS, fill=(58, 62, 74))
    draw.rounded_rectangle(box(body[0] + 2, body[1] + 2, body[2] - 2, body[3] - 2),
                           radius=8 * SS, fill=(196, 198, 204))
    draw.rounded_rectangle(box(body[0] + 2, body[1] + 2, body[2] - 3, body[3] - 3),
                           radius=8 * SS, fill=(214, 216, 222))

    # The display: a dark bezel around a green liquid-crystal window showing "3,14159".
    draw.rounded_rectangle(box(21, 13, 108, 43), radius=4 * SS, fill=(46, 50, 60))
    draw.rounded_rectangle(box(24, 16, 105, 40), radius=2 * SS, fill=(150, 196, 120))
    draw.rectangle(box(24, 16, 105, 18), fill=(132, 178, 104))
    draw_segments(draw, "3,14159", 34 * SS, 21 * SS, 7 * SS, 14 * SS, 1.8 * SS, 3.5 * SS,
                  (28, 44, 24))

    # The keypad grid.
    left, top, key_w, key_h, step_x, step_y = 21, 51, 18, 14, 23, 17.6
    for label, column, row, columns, rows, kind in ABOUT_KEYS:
        face, edge, ink = KEY_COLOURS[kind]
        x0, y0 = left + column * step_x, top + row * step_y
        x1 = x0 + key_w + (columns - 1) * step_x
        y1 = y0 + key_h + (rows - 1) * step_y
        draw.rounded_rectangle(box(x0, y0, x1, y1 + 1.5), radius=3 * SS, fill=edge)
        draw.rounded_rectangle(box(x0, y0, x1, y1), radius=3 * SS, fill=face)
        draw_key_label(draw, label, box(x0, y0, x1, y1), ink)

    return image.resize(ABOUT_SIZE, Image.LANCZOS)


def jpeg_bytes(image):
    out = io.BytesIO()
    # Baseline, 4:4:4: the About window's picture decoder is given nothing fancier.
    image.save(out, format="JPEG", quality=90, subsampling=0, progressive=False,
               optimize=False)
    return out.getvalue()


# --- Text resources ------------------------------------------------------------------------

def version_rc_text():
    comma_version = ",".join(str(part) for part in VERSION)
    # Every value carries an explicit terminator, so an empty value is the terminator alone.
    strings = [
        ("CompanyName", ""),
        ("FileDescription", ""),
        ("FileVersion", VERSION_TEXT),
        ("InternalName", ""),
        ("LegalCopyright", ""),
        ("LegalTrademarks", ""),
        ("OriginalFilename", ""),
        ("ProductName", TITLE),
        ("ProductVersion", VERSION_TEXT),
        ("Comments", ""),
    ]
    values = "\n".join(f'            VALUE "{key}", "{value}\\0"' for key, value in strings)
    return f"""\
// The executable's icon and version record, in Russian (language 0x0419).
// Generated by make-resources.py; edit that script, not this file.
// Each value ends in an explicit \\0: some resource compilers add no terminator of their own.
#pragma code_page(65001)

LANGUAGE 0x19, 1

MAINICON ICON "tsifromer.ico"

1 VERSIONINFO
FILEVERSION {comma_version}
PRODUCTVERSION {comma_version}
FILEFLAGSMASK 0x3F
FILEFLAGS 0
FILEOS 4
FILETYPE 1
FILESUBTYPE 0
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "041904E3"
        BEGIN
{values}
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x0419, 1251
    END
END
"""


def desktop_text():
    return f"""\
[Desktop Entry]
Type=Application
Name={TITLE}
Name[ru]={TITLE}
GenericName=Calculator
GenericName[ru]=Калькулятор
Comment=Calculate left to right with the four operations, squares, roots and trigonometry
Comment[ru]=Вычисления слева направо: четыре действия, квадрат, корень и тригонометрия
Exec=tsifromer
Icon={APP_ID}
Terminal=false
StartupNotify=true
Categories=Utility;Calculator;
Keywords=calculator;arithmetic;square root;sine;cosine;tangent;
Keywords[ru]=калькулятор;арифметика;квадратный корень;синус;косинус;тангенс;
"""


def metainfo_text():
    return f"""\
<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>{APP_ID}</id>
  <metadata_license>CC0-1.0</metadata_license>
  <project_license>MIT</project_license>
  <name>{TITLE}</name>
  <name xml:lang="ru">{TITLE}</name>
  <summary>Simple desktop calculator with immediate execution</summary>
  <summary xml:lang="ru">Простой настольный калькулятор с немедленным выполнением</summary>
  <description>
    <p>
      A small calculator with a single-line display and a keypad of 23 buttons: the ten
      digits, a decimal comma, clear, the four arithmetic operations, equals, square, square
      root, and the sine, cosine, tangent and cotangent of an angle in degrees.
    </p>
    <p xml:lang="ru">
      Небольшой калькулятор с однострочным индикатором и клавиатурой из 23 кнопок: десять
      цифр, десятичная запятая, сброс, четыре арифметических действия, равно, квадрат,
      квадратный корень, синус, косинус, тангенс и котангенс угла в градусах.
    </p>
    <p>
      Operations are applied strictly from left to right, without precedence, and results
      are shown with at most 15 significant digits.
    </p>
    <p xml:lang="ru">
      Действия выполняются строго слева направо, без приоритетов; результат показывается
      не более чем с 15 значащими цифрами.
    </p>
  </description>
  <launchable type="desktop-id">{APP_ID}.desktop</launchable>
  <categories>
    <category>Utility</category>
    <category>Calculator</category>
  </categories>
  <provides>
    <binary>tsifromer</binary>
  </provides>
  <releases>
    <release version="{VERSION_TEXT}" date="{RELEASE_DATE}"/>
  </releases>
  <content_rating type="oars-1.1"/>
</component>
"""


def write(relative, data):
    path = OUTPUT / relative
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    path.write_bytes(data)
    print(f"{relative}: {len(data)} bytes")


def main():
    global OUTPUT
    parser = argparse.ArgumentParser(description="Writes the generated resource files.")
    parser.add_argument("--output-dir", type=pathlib.Path, default=HERE,
                        help="where to write them (default: this script's folder)")
    OUTPUT = parser.parse_args().output_dir
    icon = rasterize_icon(ICON_UNITS)
    write("tsifromer.ico", ico_bytes(icon))
    write("icons/32x32/tsifromer.png", png_bytes(icon))
    for size in (48, 64, 128, 256):
        write(f"icons/{size}x{size}/tsifromer.png", png_bytes(rasterize_icon(size)))
    write("icons/scalable/tsifromer.svg", svg_text())
    write("tsifromer-caption.ico", caption_ico_bytes())
    write("about.jpg", jpeg_bytes(about_image()))
    write("version.rc", version_rc_text())
    write(f"{APP_ID}.desktop", desktop_text())
    write(f"{APP_ID}.metainfo.xml", metainfo_text())


if __name__ == "__main__":
    main()
