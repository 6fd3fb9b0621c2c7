#!/usr/bin/env python3
"""Draws the interface's line icons as filled outlines.

The window tints these pictures by using them as masks, so every icon is one black shape on a
24 x 24 grid: strokes are turned into outlines here instead of relying on stroke rendering, which
differs between renderers at small sizes. All outer contours wind the same way so that one path with
the default non-zero rule unites them; holes wind the other way.

The mark, the logos and the check badge are drawn by hand in their SVG files; the theme cards'
pictures are screens of the window itself (scripts/theme-cards.sh).

Run: python3 scripts/draw-artwork.py [name...]  (rewrites resources/images/<name>.svg)
"""
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


def fmt(v):
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def area(pts):
    return sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts))) / 2


def poly(pts, hole=False):
    """A closed polygon; outer contours positive, holes negative."""
    a = area(pts)
    if (a < 0) != hole:
        pts = list(reversed(pts))
    return "M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in pts) + " Z"


def circle(cx, cy, r, hole=False):
    s = 0 if hole else 1
    return (f"M{fmt(cx + r)} {fmt(cy)} A{fmt(r)} {fmt(r)} 0 1 {s} {fmt(cx - r)} {fmt(cy)} "
            f"A{fmt(r)} {fmt(r)} 0 1 {s} {fmt(cx + r)} {fmt(cy)} Z")


def rect(x0, y0, x1, y1, r=0.0, hole=False):
    if r <= 0:
        return poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], hole)
    s = 0 if hole else 1
    if not hole:
        return (f"M{fmt(x0 + r)} {fmt(y0)} H{fmt(x1 - r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x1)} {fmt(y0 + r)} "
                f"V{fmt(y1 - r)} A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x1 - r)} {fmt(y1)} H{fmt(x0 + r)} "
                f"A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x0)} {fmt(y1 - r)} V{fmt(y0 + r)} "
                f"A{fmt(r)} {fmt(r)} 0 0 1 {fmt(x0 + r)} {fmt(y0)} Z")
    return (f"M{fmt(x0 + r)} {fmt(y0)} A{fmt(r)} {fmt(r)} 0 0 0 {fmt(x0)} {fmt(y0 + r)} "
            f"V{fmt(y1 - r)} A{fmt(r)} {fmt(r)} 0 0 0 {fmt(x0 + r)} {fmt(y1)} H{fmt(x1 - r)} "
            f"A{fmt(r)} {fmt(r)} 0 0 0 {fmt(x1)} {fmt(y1 - r)} V{fmt(y0 + r)} "
            f"A{fmt(r)} {fmt(r)} 0 0 0 {fmt(x1 - r)} {fmt(y0)} Z")


def frame(x0, y0, x1, y1, w, r=0.0):
    """A rectangular outline of line width w (r: outer corner radius)."""
    return rect(x0, y0, x1, y1, r) + " " + rect(x0 + w, y0 + w, x1 - w, y1 - w, max(0.0, r - w), hole=True)


def line(points, w, cap="round"):
    """An open polyline of width w with mitred joins; caps 'round', 'butt' or 'square'."""
    h = w / 2
    pts = [tuple(p) for p in points]
    if cap == "square":
        (x0, y0), (x1, y1) = pts[0], pts[1]
        d = math.hypot(x1 - x0, y1 - y0)
        pts[0] = (x0 - (x1 - x0) / d * h, y0 - (y1 - y0) / d * h)
        (x0, y0), (x1, y1) = pts[-1], pts[-2]
        d = math.hypot(x1 - x0, y1 - y0)
        pts[-1] = (x0 - (x1 - x0) / d * h, y0 - (y1 - y0) / d * h)

    def normal(a, b):
        dx, dy = b[0] - a[0], b[1] - a[1]
        d = math.hypot(dx, dy)
        return (-dy / d, dx / d)

    left, right = [], []
    for i, p in enumerate(pts):
        if i == 0:
            n = normal(pts[0], pts[1])
            left.append((p[0] + n[0] * h, p[1] + n[1] * h))
            right.append((p[0] - n[0] * h, p[1] - n[1] * h))
        elif i == len(pts) - 1:
            n = normal(pts[-2], pts[-1])
            left.append((p[0] + n[0] * h, p[1] + n[1] * h))
            right.append((p[0] - n[0] * h, p[1] - n[1] * h))
        else:
            n1, n2 = normal(pts[i - 1], p), normal(p, pts[i + 1])
            m = (n1[0] + n2[0], n1[1] + n2[1])
            ml = math.hypot(*m)
            m = (m[0] / ml, m[1] / ml)
            k = h / (m[0] * n1[0] + m[1] * n1[1])
            left.append((p[0] + m[0] * k, p[1] + m[1] * k))
            right.append((p[0] - m[0] * k, p[1] - m[1] * k))
    out = poly(left + list(reversed(right)))
    if cap == "round":
        out += " " + circle(*pts[0], h) + " " + circle(*pts[-1], h)
    return out


def ring_arc(cx, cy, r, w, a0, a1):
    """A band of width w along a circle of radius r from angle a0 to a1 (degrees, clockwise on screen)."""
    ro, ri = r + w / 2, r - w / 2
    p = lambda rr, a: (cx + rr * math.cos(math.radians(a)), cy + rr * math.sin(math.radians(a)))
    large = 1 if (a1 - a0) % 360 > 180 else 0
    o0, o1, i1, i0 = p(ro, a0), p(ro, a1), p(ri, a1), p(ri, a0)
    return (f"M{fmt(o0[0])} {fmt(o0[1])} A{fmt(ro)} {fmt(ro)} 0 {large} 1 {fmt(o1[0])} {fmt(o1[1])} "
            f"L{fmt(i1[0])} {fmt(i1[1])} A{fmt(ri)} {fmt(ri)} 0 {large} 0 {fmt(i0[0])} {fmt(i0[1])} Z")


def gear(cx, cy, teeth, r_out, r_in, hole):
    pts = []
    step = 360 / teeth
    for i in range(teeth):
        a = i * step - 90
        for da, rr in ((-step * 0.36, r_in), (-step * 0.2, r_out), (step * 0.2, r_out), (step * 0.36, r_in)):
            t = math.radians(a + da)
            pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    return poly(pts) + " " + circle(cx, cy, hole, hole=True)


def arrow_head(tip, direction, length, half_width):
    """A solid triangle pointing in direction (dx, dy) with its tip at tip."""
    d = math.hypot(*direction)
    ux, uy = direction[0] / d, direction[1] / d
    bx, by = tip[0] - ux * length, tip[1] - uy * length
    return poly([tip, (bx - uy * half_width, by + ux * half_width), (bx + uy * half_width, by - ux * half_width)])


def retry_head(cx, cy, r, a):
    """The head at the end of the retry arc, pointing on along the circle."""
    t = math.radians(a)
    end = (cx + r * math.cos(t), cy + r * math.sin(t))
    tangent = (-math.sin(t), math.cos(t))
    base = (end[0] - tangent[0] * 0.5, end[1] - tangent[1] * 0.5)
    return arrow_head((base[0] + tangent[0] * 4.5, base[1] + tangent[1] * 4.5), tangent, 4.5, 3.4)


W = 2.0      # line width of the content icons
WT = 1.5     # lighter line width of the title-bar buttons

ICONS = {
    # A cross for closing a panel or removing a row.
    "close": [line([(6, 6), (18, 18)], W), line([(18, 6), (6, 18)], W)],
    # The title-bar buttons are lighter and sit on the same 12 x 12 square.
    "window_close": [line([(6.5, 6.5), (17.5, 17.5)], WT, "butt"), line([(17.5, 6.5), (6.5, 17.5)], WT, "butt")],
    "minimize": [rect(6, 11.25, 18, 12.75)],
    "maximize": [frame(6, 6, 18, 18, WT, 1)],
    "restore": [frame(6, 9, 15, 18, WT, 1),
                # The window behind shows only above and to the right of the front one.
                line([(9.75, 8.25), (9.75, 6.75), (17.25, 6.75), (17.25, 14.25), (15.75, 14.25)], WT, "butt")],
    # A bin with a cross on its front: removes for good.
    "delete_forever": [rect(4.5, 5, 19.5, 7, 1), line([(9.5, 5.5), (9.5, 3.5), (14.5, 3.5), (14.5, 5.5)], W, "butt"),
                       line([(6.5, 8), (7.5, 20), (16.5, 20), (17.5, 8)], W, "butt"),
                       line([(10, 11.5), (14, 15.5)], 1.6), line([(14, 11.5), (10, 15.5)], 1.6)],
    # The queue: a list of lines with a note beside it.
    "downloaderqueue_music": [rect(3, 5, 14, 7, 1), rect(3, 10, 14, 12, 1), rect(3, 15, 10, 17, 1),
                              rect(18, 4, 20, 18), poly([(18, 4), (22.5, 5.6), (22.5, 8.2), (18, 6.6)]),
                              circle(16, 18, 3)],
    # An open folder: the back panel with its tab and the front flap leaning forward.
    "folder_open": ["M2.5 5.5 A1 1 0 0 1 3.5 4.5 H9 L11 6.5 H19.5 A1 1 0 0 1 20.5 7.5 V10 H18.5 V8.5 H10.2 L8.2 6.5 "
                    "H4.5 V16.5 L3.2 19.5 H2.5 Z",
                    poly([(6, 11), (22.5, 11), (19, 19.5), (2.5, 19.5)])],
    # An arrow dropping into a tray.
    "play_for_work": [line([(12, 3), (12, 12)], W, "butt"), arrow_head((12, 15.5), (0, 1), 5, 4.5),
                      line([(4.5, 14), (4.5, 20), (19.5, 20), (19.5, 14)], W, "round")],
    # A list with a plus: add to the queue.
    "playlist_add": [rect(3, 6, 15, 8, 1), rect(3, 11, 15, 13, 1), rect(3, 16, 10, 18, 1),
                     rect(17, 12, 19, 22, 1), rect(13, 16, 23, 18, 1)],
    # A gear with eight teeth.
    "settings": [gear(12, 12, 8, 10, 7.6, 3.2)],
    # Up and down arrows side by side: the order of the list.
    "sort_button": [line([(8, 19), (8, 7)], W, "butt"), arrow_head((8, 3.5), (0, -1), 5, 4.2),
                    line([(16, 5), (16, 17)], W, "butt"), arrow_head((16, 20.5), (0, 1), 5, 4.2)],
    # A circular arrow: try again.
    "retry": [ring_arc(12, 12.5, 7, W, -40, 255), retry_head(12, 12.5, 7, 255)],
    "expand_more": [line([(6, 9.5), (12, 15.5), (18, 9.5)], W + 0.25, "round")],
    "expand_less": [line([(6, 14.5), (12, 8.5), (18, 14.5)], W + 0.25, "round")],
    "check": [line([(4.5, 12.5), (9.5, 17.5), (19.5, 7.5)], W + 0.25, "round")],
}


def main():
    names = sys.argv[1:] or sorted(ICONS)
    for name in names:
        d = " ".join(ICONS[name])
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
               f'  <path fill="#000000" d="{d}"/>\n</svg>\n')
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
