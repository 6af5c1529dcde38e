"""The straightforward way to make the same stimulus pairs, as a user would write it: Python +
Pillow, one pair per row, each saved with Image.save (no fsync), BMP or with --png Pillow's
default PNG.

usage: pillow_batch.py COUNT FOLDER [--png]
"""
import math
import os
import sys

from PIL import Image, ImageDraw



def region(draw, length, width, fill):
    x0 = 200 - round((length + 1) / 2)
    y0 = 200 - round((width + 1) / 2)
    xr, yb = x0 + length - 1, y0 + width - 1
    draw.rectangle([x0, y0, xr, yb], fill=fill, outline=(0, 0, 0))
    return x0, y0, xr, yb


def pair(kind, fin_length, angle=30, length=150, width=50):
    test = Image.new("RGB", (400, 400), "white")
    d = ImageDraw.Draw(test)
    theta = 180 - angle if kind == 0 else angle
    cx = round(math.cos(math.radians(theta)) * fin_length)
    sy = round(math.sin(math.radians(theta)) * fin_length)
    offsets = [0] if kind in (0, 1, 3) else [-75, 75]
    for dy in offsets:
        x0, y0, xr, yb = region(d, length, width, (255, 0, 0))
        y0, yb = y0 + dy, yb + dy
        for (x, y, ex, ey) in [(x0, y0, -cx, -sy), (x0, yb, -cx, sy), (xr, y0, cx, -sy), (xr, yb, cx, sy)]:
            d.line([x, y, x + ex, y + ey], fill=(0, 0, 0), width=1)
    comparison = Image.new("RGB", (400, 400), "white")
    region(ImageDraw.Draw(comparison), length - 30, width - 30, (255, 255, 255))
    return test, comparison


def main():
    count, folder = int(sys.argv[1]), sys.argv[2]
    ext = "png" if "--png" in sys.argv[3:] else "bmp"
    for i in range(count):
        test, comparison = pair(i % 4, 10 + i % 60)
        test.save(os.path.join(folder, f"t{i}.{ext}"))
        comparison.save(os.path.join(folder, f"c{i}.{ext}"))


main()
