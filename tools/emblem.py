"""Prints the emblem table of the first post pass: the letters VELOMIR as closed outlines,
one line segment (x1, y1, x2, y2) per row, to paste between "float[npts](" and ");" in
glsl/passes/post1.frag. No build step runs it; the shader holds the numbers.

The table's box is x -0.5..0.5, y -0.145..0.145, and the pass stretches it 1.43 times in x
and 4.4 times in y. The letters are drawn here in ems (letter height 1) that come out square
on screen, so an em is 0.29 box units high and 0.094 wide. The even-odd rule of the shader
makes holes of the inner outlines (the counters of O and R). The table holds exactly 71
segments: add or remove chamfers to change the count."""

import sys

EM_Y = 0.29                 # box units per em in y
EM_X = EM_Y * 1.43 / 4.4    # box units per em in x
SV, SH = 0.32, 0.2          # upright stroke width and bar thickness, ems


def letter_v(w):
    """Two diagonal strokes meeting in a point at the bottom."""
    t = 0.42                            # width of each stroke along the top
    inner = 1 - (w / 2 - t) / (w / 2)   # inner apex, keeping the inner edges parallel
    return [[(0, 1), (t, 1), (w / 2, inner), (w - t, 1), (w, 1), (w / 2, 0)]]


def letter_e(w):
    arm = 0.86 * w                      # the middle arm is a little shorter
    m0, m1 = 0.5 - SH / 2, 0.5 + SH / 2
    return [[(0, 0), (w, 0), (w, SH), (SV, SH), (SV, m0), (arm, m0), (arm, m1), (SV, m1),
             (SV, 1 - SH), (w, 1 - SH), (w, 1), (0, 1)]]


def letter_l(w):
    return [[(0, 0), (w, 0), (w, SH), (SV, SH), (SV, 1), (0, 1)]]


def letter_o(w):
    """An octagon with an octagonal counter."""
    co, ci = 0.3, 0.12                  # outer and inner chamfers
    outer = [(co, 0), (w - co, 0), (w, co), (w, 1 - co), (w - co, 1), (co, 1), (0, 1 - co),
             (0, co)]
    x0, x1, y0, y1 = SV, w - SV, SH, 1 - SH
    inner = [(x0 + ci, y0), (x1 - ci, y0), (x1, y0 + ci), (x1, y1 - ci), (x1 - ci, y1),
             (x0 + ci, y1), (x0, y1 - ci), (x0, y0 + ci)]
    return [outer, inner]


def letter_m(w):
    top = SV + 0.12                     # the diagonals leave the top a little inside the stems
    return [[(0, 0), (0, 1), (top, 1), (w / 2, 0.5), (w - top, 1), (w, 1), (w, 0),
             (w - SV, 0), (w - SV, 0.6), (w / 2, 0.1), (SV, 0.6), (SV, 0)]]


def letter_i(w):
    return [[(0, 0), (w, 0), (w, 1), (0, 1)]]


def letter_r(w):
    """A bowl with a chamfered top right corner and a rectangular counter, and a slanted leg
    set off from the bowl by a notch."""
    c = 0.3                             # chamfer of the top right corner
    base = 0.4                          # bottom of the bowl, top of the leg
    notch = 0.14                        # how far the notch cuts in
    leg = 0.42                          # width of the leg
    outer = [(0, 0), (0, 1), (w - c, 1), (w, 1 - c), (w, base + notch), (w - notch, base),
             (w, 0), (w - leg, 0), (w - notch - leg, base), (SV, base), (SV, 0)]
    counter = [(SV, base + SH), (w - SV, base + SH), (w - SV, 1 - SH), (SV, 1 - SH)]
    return [outer, counter]


# Name, outline maker and width in ems of each letter, left to right; the six gaps share
# what is left of the box's width.
LETTERS = [("V", letter_v, 1.45), ("E", letter_e, 1.2), ("L", letter_l, 1.1),
           ("O", letter_o, 1.45), ("M", letter_m, 1.7), ("I", letter_i, SV + 0.02),
           ("R", letter_r, 1.3)]


def outlines():
    """The closed outlines as (name, points) in box units, rounded to three decimals."""
    widths = sum(w for _, _, w in LETTERS)
    gap = (1.0 / EM_X - widths) / (len(LETTERS) - 1)
    x = 0.0
    result = []
    for name, make, w in LETTERS:
        for k, outline in enumerate(make(w)):
            points = [(round(-0.5 + (x + px) * EM_X, 3) + 0.0,
                       round(-0.145 + py * EM_Y, 3) + 0.0) for px, py in outline]
            result.append((name + (" counter" if k else ""), points))
        x += w + gap
    return result


def segments(points):
    """The segments of one closed outline, each starting where the one before ends."""
    result = []
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        if p == q:
            sys.exit("emblem.py: a segment of length 0 at %s" % (p,))
        result.append(p + q)
    return result


def number(v):
    """Three decimals in the shaders' style, without a leading zero: -.432, .145."""
    text = "%.3f" % v
    return text.replace("0.", ".", 1) if abs(v) < 1 else text


def main():
    rows = []
    count = 0
    for name, points in outlines():
        for x, y in points:
            if not (-0.5 <= x <= 0.5 and -0.145 <= y <= 0.145):
                sys.exit("emblem.py: %s leaves the box at (%g, %g)" % (name, x, y))
        segs = segments(points)
        count += len(segs)
        rows.append("    // %s, %d segments" % (name, len(segs)))
        rows += ["    " + ", ".join(number(v) for v in s) + "," for s in segs]
    if count != 71:
        sys.exit("emblem.py: %d segments, the table holds 71" % count)
    rows[-1] = rows[-1].rstrip(",")
    print("\n".join(rows))


if __name__ == "__main__":
    main()
