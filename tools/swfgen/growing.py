"""A movie whose player's memory grew without end over a long play:
blurred shapes placed on the stage directly, moving every frame.

On an 800 x 600 white stage at 60 frames a second, SHAPES solid rectangles
of 200 x 150 pixels are placed as shapes (not in clips) by PlaceObject3,
each with a 40 x 40 pixel blur of quality 3; every frame moves each one by
a PlaceObject3 that carries only the move flag and a matrix. The timeline
is LOOP frames long and loops forever. With the defaults this is, byte for
byte, the movie the growth was first seen with.

The keywords pull one feature at a time, to tell which one the growth
needs: in_clips puts each shape in a clip and the filter on the clip, as
the heavy movie (heavy.py) does; blur and passes set the filter (blur=0
places no filter at all); moving=False leaves every shape where it starts.

Usage: growing.py OUTPUT.swf [name=value ...], e.g. in_clips=1 blur=8
"""
import struct
import sys

from effects import blur_filter
from parts import (PLACE_HAS_CHARACTER, PLACE_HAS_FILTER_LIST, PLACE_HAS_MATRIX, PLACE_OBJECT3, clip,
                   stage_movie)
from swfgen import DEFINE_SHAPE, PLACE_MOVE, TWIPS, Bits, rect, signed_width, solid_fill, tag, translation

SIZE = (800, 600)
RATE = 60
LOOP = 120
SHAPES = 6
SHAPE_SIZE = (200, 150)  # pixels
STAGE = (0xFF, 0xFF, 0xFF)
COLOURS = [(0x00, 0x96, 0xDC), (0x3C, 0xBE, 0xBE), (0x78, 0xE6, 0xA0), (0xB4, 0x0E, 0x82),
           (0xF0, 0x36, 0x64), (0x2C, 0x5E, 0x46)]
BLUR, PASSES = 40, 3  # pixels; passes are Flash's "quality"
# Pages embed the movie larger than its stage, so the player scales it.
EMBED = (1000, 700)


# The first copy's tool wrote the shape's start with fields of this width.
MOVE_BITS = 14


def rectangle(shape_id, colour, width, height):
    """DefineShape: a solid rectangle from (0, 0), its sides as horizontal
    and vertical edge records (TypeFlag 1, StraightFlag 1, NumBits UB4,
    GeneralLineFlag 0, VertLineFlag UB1, then one delta SB)."""
    width, height = width * TWIPS, height * TWIPS
    body = struct.pack("<H", shape_id) + rect(0, width, 0, height)
    body += bytes([1]) + solid_fill(colour) + bytes([0])  # fills: 1; lines: 0
    bits = Bits()
    bits.unsigned(1, 4)  # NumFillBits
    bits.unsigned(0, 4)  # NumLineBits
    bits.unsigned(0b000101, 6)  # StyleChangeRecord: StateFillStyle1, StateMoveTo
    bits.unsigned(MOVE_BITS, 5)
    bits.signed(0, MOVE_BITS)
    bits.signed(0, MOVE_BITS)
    bits.unsigned(1, 1)  # FillStyle1
    for vertical, delta in ((0, width), (1, height), (0, -width), (1, -height)):
        size = max(2, signed_width(delta))
        bits.unsigned(0b11, 2)
        bits.unsigned(size - 2, 4)
        bits.unsigned(0, 1)
        bits.unsigned(vertical, 1)
        bits.signed(delta, size)
    bits.unsigned(0, 6)  # EndShapeRecord
    return tag(DEFINE_SHAPE, body + bits.bytes())


def position(shape, frame):
    """The top left corner of a shape at a frame, in twips: each shape runs
    to the right at a speed of its own, wrapping round, in a row of its own."""
    travel = SIZE[0] - SHAPE_SIZE[0]
    x = (90 * shape + (4 + shape) * frame) % travel
    return x * TWIPS, (20 + 70 * shape) * TWIPS


def place3_at(depth, character, where, filters):
    """PlaceObject3 of a character at a place, with its filters if any."""
    flags = PLACE_HAS_CHARACTER | PLACE_HAS_MATRIX
    body = translation(*where)
    if filters:
        flags |= PLACE_HAS_FILTER_LIST
        body += bytes([len(filters)]) + b"".join(filters)
    return tag(PLACE_OBJECT3, struct.pack("<HHH", flags, depth, character) + body)


def move3(depth, where):
    """PlaceObject3 moving what stands at depth: the move flag and a matrix only."""
    return tag(PLACE_OBJECT3, struct.pack("<HH", PLACE_MOVE | PLACE_HAS_MATRIX, depth) + translation(*where))


def movie(in_clips=False, blur=BLUR, passes=PASSES, moving=True, shapes=SHAPES):
    filters = [blur_filter(blur, passes)] if blur else []
    # Character ids: shape n is n + 1, its clip (if any) shapes + n + 1; depth n + 1.
    definitions, placements = [], []
    for n in range(shapes):
        definitions.append(rectangle(n + 1, COLOURS[n % len(COLOURS)], *SHAPE_SIZE))
        character = n + 1
        if in_clips:
            character = shapes + n + 1
            definitions.append(clip(character, n + 1))
        placements.append(place3_at(n + 1, character, position(n, 0), filters))
    moves = [[move3(n + 1, position(n, frame if moving else 0)) for n in range(shapes)]
             for frame in range(1, LOOP)]
    return stage_movie(SIZE, STAGE, [definitions + placements, *moves], RATE)


def keywords(arguments):
    """name=value pairs of the command line, as movie()'s keywords."""
    kinds = {"in_clips": bool, "moving": bool, "blur": float, "passes": int, "shapes": int}
    chosen = {}
    for argument in arguments:
        name, _, value = argument.partition("=")
        if name not in kinds:
            sys.exit(f"unknown keyword {name}; known: {', '.join(kinds)}")
        chosen[name] = bool(int(value)) if kinds[name] is bool else kinds[name](value)
    return chosen


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    made = movie(**keywords(sys.argv[2:]))
    with open(sys.argv[1], "wb") as output:
        output.write(made)
