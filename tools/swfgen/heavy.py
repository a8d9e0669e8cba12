"""A heavy movie for the benchmarks: blurred shapes that move every frame.

On a stage the size of the game's view, at 60 frames a second, each of
SHAPES rectangles sits in a clip with a blur filter and travels its own
Lissajous path, so every frame redraws every blur. The timeline is LOOP
frames long and loops forever. With shapes=0 it is one still frame of a
solid colour, the same stage with no drawing work, to set the heavy one
against.
"""
import math

from effects import blur_filter
from parts import clip, place3, rectangle, stage_movie
from swfgen import HEIGHT, TWIPS, WIDTH, place

SIZE = (WIDTH, HEIGHT)
RATE = 60
LOOP = 240  # four seconds before the paths repeat
SHAPES = 6
SIDE = 120  # pixels
STAGE = (0x10, 0x18, 0x30)
COLOURS = [(0xE0, 0x40, 0x40), (0x40, 0xC0, 0x60), (0x40, 0x70, 0xE0), (0xF0, 0xD0, 0x30),
           (0xC0, 0x50, 0xD0), (0x40, 0xD0, 0xD0)]
BLUR = 16  # pixels, two passes


def position(shape, frame):
    """The top left corner of a shape at a frame, in twips: each shape
    crosses the stage on a path of its own, back where it began after LOOP."""
    phase = 2 * math.pi * frame / LOOP
    x = (WIDTH - SIDE) / 2 * (1 + math.sin((shape % 3 + 1) * phase + shape))
    y = (HEIGHT - SIDE) / 2 * (1 + math.sin((shape % 2 + 1) * phase + 2 * shape))
    return round(x * TWIPS), round(y * TWIPS)


def movie(shapes=SHAPES):
    if not shapes:
        return stage_movie(SIZE, STAGE, [[]], RATE)
    # Character ids: shape n is 2n + 1, its blurred clip 2n + 2; depth n + 1.
    first = []
    for n in range(shapes):
        first += [rectangle(2 * n + 1, COLOURS[n % len(COLOURS)], 0, 0, SIDE, SIDE),
                  clip(2 * n + 2, 2 * n + 1),
                  place3(n + 1, 2 * n + 2, filters=[blur_filter(BLUR, 2)]),
                  place(n + 1, position=position(n, 0))]
    moves = [[place(n + 1, position=position(n, frame)) for n in range(shapes)] for frame in range(1, LOOP)]
    return stage_movie(SIZE, STAGE, [first, *moves], RATE)
