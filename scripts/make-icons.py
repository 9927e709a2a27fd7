#!/usr/bin/env python3
"""Draws the two program icons and writes them as .ico files, without any imaging library.

Each icon holds exactly one image: 32 x 32 pixels, 24-bit colour (BITMAPINFOHEADER with
biBitCount 24) and a 1-bit AND mask that makes the background transparent.

    python3 scripts/make-icons.py            # writes chooser/NimbraChooser.ico, imeswitch/Quarnet.ico
    python3 scripts/make-icons.py OUT_DIR    # writes both into OUT_DIR instead
"""
import os
import struct
import sys

SIZE = 32


class Canvas:
    """A 32 x 32 picture: a colour per pixel, None where it is transparent. Row 0 is the top."""

    def __init__(self):
        self.px = [[None] * SIZE for _ in range(SIZE)]

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = colour

    def rounded_rect(self, x0, y0, x1, y1, radius, colour):
        """Fills the pixels whose centres lie inside the rectangle [x0, x1] x [y0, y1] with round corners."""
        for y in range(SIZE):
            for x in range(SIZE):
                cx, cy = x + 0.5, y + 0.5
                if not (x0 <= cx <= x1 and y0 <= cy <= y1):
                    continue
                # Distance into the corner square, if the pixel is in one.
                dx = max(x0 + radius - cx, 0, cx - (x1 - radius))
                dy = max(y0 + radius - cy, 0, cy - (y1 - radius))
                if dx * dx + dy * dy <= radius * radius:
                    self.put(x, y, colour)

    def circle(self, mx, my, r, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - mx) ** 2 + (y + 0.5 - my) ** 2 <= r * r:
                    self.put(x, y, colour)


def chooser_icon():
    """A blue key cap with a wide thumb bar below it."""
    c = Canvas()
    dark, body, face, light = (0x12, 0x3A, 0x8C), (0x20, 0x60, 0xC0), (0x4A, 0x8C, 0xE8), (0xDC, 0xE8, 0xFA)
    # Key cap: a dark outline, the body, and the lighter top face the finger touches.
    c.rounded_rect(5, 1, 27, 21, 4, dark)
    c.rounded_rect(6, 2, 26, 20, 3.5, body)
    c.rounded_rect(9, 3, 23, 15, 2.5, face)
    # A short stroke on the face, like the home-key bump.
    for x in range(13, 19):
        c.put(x, 12, light)
    # The thumb bar: a long flat key below.
    c.rounded_rect(1, 24, 31, 31, 3, dark)
    c.rounded_rect(2, 25, 30, 30, 2.5, body)
    for x in range(5, 27):
        c.put(x, 26, face)
    return c


def quarnet_icon():
    """A green toggle switch in its on position: a rounded track with the knob on the right."""
    c = Canvas()
    dark, track, knob, rim = (0x1B, 0x6B, 0x2A), (0x2E, 0xA0, 0x43), (0xFF, 0xFF, 0xFF), (0xB8, 0xC8, 0xBC)
    c.rounded_rect(1, 8, 31, 24, 8, dark)
    c.rounded_rect(2, 9, 30, 23, 7, track)
    c.circle(23, 16, 6.5, rim)
    c.circle(23, 16, 5.5, knob)
    # A small mark on the track: the "on" side shows a bar.
    for y in range(13, 20):
        c.put(9, y, knob)
        c.put(10, y, knob)
    return c


def ico_bytes(canvas):
    """One-image .ico: ICONDIR, one ICONDIRENTRY, BITMAPINFOHEADER, 24-bit pixels, AND mask."""
    xor_rows = []
    and_rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        row = bytearray()
        mask_bits = 0
        for x in range(SIZE):
            colour = canvas.px[y][x]
            if colour is None:
                row += b"\x00\x00\x00"
                mask_bits |= 1 << (SIZE - 1 - x)
            else:
                r, g, b = colour
                row += bytes((b, g, r))
        xor_rows.append(bytes(row))  # 96 bytes: already a multiple of 4
        and_rows.append(struct.pack(">I", mask_bits))  # 32 bits = 4 bytes, padded rows
    pixels = b"".join(xor_rows)
    mask = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 24, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return icondir + entry + image


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if len(sys.argv) > 1:
        targets = {os.path.join(sys.argv[1], "NimbraChooser.ico"): chooser_icon,
                   os.path.join(sys.argv[1], "Quarnet.ico"): quarnet_icon}
    else:
        targets = {os.path.join(root, "chooser", "NimbraChooser.ico"): chooser_icon,
                   os.path.join(root, "imeswitch", "Quarnet.ico"): quarnet_icon}
    for path, draw in targets.items():
        data = ico_bytes(draw())
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")


if __name__ == "__main__":
    main()
