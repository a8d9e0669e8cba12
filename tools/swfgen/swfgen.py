#!/usr/bin/env python3
"""Writes the demo Flash game: catch the drifting star.

A star drifts across a sky; clicking it turns the sky from blue to green and
back. Every colour is solid and known, so tests find them in screenshots.

The movie is an uncompressed SWF 10 with ActionScript 1 (AVM1) and these tags:

  FileAttributes (69)     first tag: no AS3, no network flags
  SetBackgroundColor (9)  the sky's colour behind everything
  DefineShape (2)         the two skies (full-stage rectangles), the star and
                          the square around it where a press catches it: one
                          solid fill each, straight edges only
  DefineButton2 (34)      two buttons drawn as the star, one per sky; pressing
                          one runs ActionGotoFrame + ActionPlay into the other
                          sky's half of the timeline
  PlaceObject2 (26)       puts a sky at depth 1 and a star button at depth 2,
                          then moves the star every frame
  RemoveObject2 (28)      clears both depths where the second half begins
  DoAction (12)           at each half's last frame, loops back to its start
  ShowFrame (1), End (0)

The timeline holds two laps of LAP_FRAMES frames, blue then green; within a
lap the star bounces along a fixed path. Output is byte-for-byte reproducible.

Usage: swfgen.py OUTPUT.swf
"""
import math
import struct
import sys

WIDTH, HEIGHT = 987, 540  # pixels; the game's visible area in the program
FRAME_RATE = 12
LAP_FRAMES = 120  # ten seconds a lap: slow enough to catch
TWIPS = 20  # SWF lengths are in twentieths of a pixel

BLUE_SKY = (0x1E, 0x5A, 0xA0)
GREEN_SKY = (0x2E, 0x9E, 0x44)
STAR = (0xFF, 0xD8, 0x4A)
STAR_RADIUS = 56  # pixels, outer points
HIT_HALF_SIDE = 72  # pixels: the star is caught anywhere in this square around it

BLUE_SKY_ID, GREEN_SKY_ID, STAR_ID, HIT_AREA_ID, BLUE_BUTTON_ID, GREEN_BUTTON_ID = 1, 2, 3, 4, 5, 6
SKY_DEPTH, STAR_DEPTH = 1, 2

# Tag codes.
END, SHOW_FRAME, DEFINE_SHAPE, SET_BACKGROUND_COLOR, DO_ACTION = 0, 1, 2, 9, 12
PLACE_OBJECT2, REMOVE_OBJECT2, DEFINE_BUTTON2, FILE_ATTRIBUTES = 26, 28, 34, 69

# AVM1 action codes.
ACTION_PLAY, ACTION_GOTO_FRAME = 0x06, 0x81

# DefineButton2 state flags and the button event that runs its action.
BUTTON_UP, BUTTON_OVER, BUTTON_DOWN, BUTTON_HIT = 0x01, 0x02, 0x04, 0x08
CONDITION_PRESS = 0x04  # CondOverUpToOverDown: pressed while over the button

# PlaceObject2 flags.
PLACE_MOVE, PLACE_HAS_CHARACTER, PLACE_HAS_MATRIX = 0x01, 0x02, 0x04


class Bits:
    """Packs SWF bit fields, most significant bit first."""

    def __init__(self):
        self.value, self.count = 0, 0
        self.data = bytearray()

    def unsigned(self, value, width):
        for shift in range(width - 1, -1, -1):
            self.value = (self.value << 1) | ((value >> shift) & 1)
            self.count += 1
            if self.count == 8:
                self.data.append(self.value)
                self.value, self.count = 0, 0

    def signed(self, value, width):
        self.unsigned(value & ((1 << width) - 1), width)

    def bytes(self):
        """The packed fields, padded with zero bits to a whole byte."""
        if self.count:
            self.unsigned(0, 8 - self.count)
        return bytes(self.data)


def signed_width(*values):
    """Bits a signed field needs to hold every one of values."""
    return max(1, *(v.bit_length() + 1 for v in values))


def rect(x_min, x_max, y_min, y_max):
    """RECT: Nbits UB5, then Xmin, Xmax, Ymin, Ymax SB[Nbits], in twips."""
    bits = Bits()
    width = signed_width(x_min, x_max, y_min, y_max)
    bits.unsigned(width, 5)
    for value in (x_min, x_max, y_min, y_max):
        bits.signed(value, width)
    return bits.bytes()


def translation(x, y, scale=None):
    """MATRIX with no rotation: with a scale (x, y), HasScale 1, NScaleBits
    UB5 and ScaleX/Y FB (16.16); then HasRotate 0, NTranslateBits UB5 and
    TranslateX/Y SB."""
    bits = Bits()
    bits.unsigned(1 if scale else 0, 1)  # HasScale
    if scale:
        scales = [round(factor * (1 << 16)) for factor in scale]
        width = signed_width(*scales)
        bits.unsigned(width, 5)
        for value in scales:
            bits.signed(value, width)
    bits.unsigned(0, 1)  # HasRotate
    width = signed_width(x, y)
    bits.unsigned(width, 5)
    bits.signed(x, width)
    bits.signed(y, width)
    return bits.bytes()


def tag(code, body=b""):
    """RECORDHEADER (short form below 63 bytes, long form otherwise) + body."""
    if len(body) < 0x3F:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + body


def shape(shape_id, colour, points):
    """DefineShape: one polygon filled with one solid colour."""
    return polygon(DEFINE_SHAPE, shape_id, solid_fill(colour), points)


def solid_fill(colour):
    """FILLSTYLE: type 0x00 and the colour (RGB, or RGBA from DefineShape3 on)."""
    return bytes([0x00, *colour])


def polygon(code, shape_id, fill, points):
    """A DefineShape-family tag: one polygon with one fill style.

    SHAPEWITHSTYLE: a FILLSTYLEARRAY holding fill, no line styles, then shape
    records: a StyleChangeRecord moving to the first point with FillStyle1 =
    1, a StraightEdgeRecord per side and an EndShapeRecord.
    """
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    body = struct.pack("<H", shape_id) + rect(min(xs), max(xs), min(ys), max(ys))
    body += bytes([1]) + fill + bytes([0])  # fills: 1; lines: 0
    bits = Bits()
    bits.unsigned(1, 4)  # NumFillBits
    bits.unsigned(0, 4)  # NumLineBits
    # StyleChangeRecord: TypeFlag 0, StateNewStyles 0, StateLineStyle 0,
    # StateFillStyle1 1, StateFillStyle0 0, StateMoveTo 1.
    bits.unsigned(0b000101, 6)
    start_x, start_y = points[0]
    move_width = signed_width(start_x, start_y)
    bits.unsigned(move_width, 5)
    bits.signed(start_x, move_width)
    bits.signed(start_y, move_width)
    bits.unsigned(1, 1)  # FillStyle1
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        # StraightEdgeRecord: TypeFlag 1, StraightFlag 1, NumBits UB4 (width
        # - 2), GeneralLineFlag 1, DeltaX SB, DeltaY SB.
        dx, dy = x1 - x0, y1 - y0
        width = max(2, signed_width(dx, dy))
        bits.unsigned(0b11, 2)
        bits.unsigned(width - 2, 4)
        bits.unsigned(1, 1)
        bits.signed(dx, width)
        bits.signed(dy, width)
    bits.unsigned(0, 6)  # EndShapeRecord
    return tag(code, body + bits.bytes())


def sky(shape_id, colour):
    return shape(shape_id, colour,
                 [(0, 0), (WIDTH * TWIPS, 0), (WIDTH * TWIPS, HEIGHT * TWIPS), (0, HEIGHT * TWIPS)])


def star_points():
    """A five-pointed star around (0, 0), its points alternating outer and inner."""
    points = []
    for i in range(10):
        radius = STAR_RADIUS if i % 2 == 0 else STAR_RADIUS * 0.45
        angle = math.pi * i / 5 - math.pi / 2
        points.append((round(radius * math.cos(angle) * TWIPS), round(radius * math.sin(angle) * TWIPS)))
    return points


def hit_area_points():
    side = HIT_HALF_SIDE * TWIPS
    return [(-side, -side), (side, -side), (side, side), (-side, side)]


def actions(*records):
    """ACTIONRECORDs followed by ActionEndFlag 0."""
    return b"".join(records) + b"\x00"


def goto_and_play(frame):
    """ActionGotoFrame (0-based frame, UI16) then ActionPlay."""
    return actions(struct.pack("<BHH", ACTION_GOTO_FRAME, 2, frame), bytes([ACTION_PLAY]))


def button_record(states, character):
    """BUTTONRECORD of DefineButton2: state flags UI8, CharacterID UI16,
    PlaceDepth UI16, PlaceMatrix MATRIX, CXFORMWITHALPHA (here without terms)."""
    return bytes([states]) + struct.pack("<HH", character, 1) + translation(0, 0) + b"\x00"


def star_button(button_id, target_frame):
    """DefineButton2: the star, caught within a square around it; pressing
    it plays target_frame.

    ButtonId UI16, flags UI8 (TrackAsMenu 0), ActionOffset UI16 (from this
    field to the first BUTTONCONDACTION), BUTTONRECORDs ended by a 0 byte,
    then one BUTTONCONDACTION: CondActionSize UI16 (0: last), condition flags
    UI16, its actions.
    """
    characters = (button_record(BUTTON_UP | BUTTON_OVER | BUTTON_DOWN, STAR_ID) +
                  button_record(BUTTON_HIT, HIT_AREA_ID) + b"\x00")
    condition = struct.pack("<HBB", 0, CONDITION_PRESS, 0) + goto_and_play(target_frame)
    body = struct.pack("<HBH", button_id, 0, 2 + len(characters)) + characters + condition
    return tag(DEFINE_BUTTON2, body)


def place(depth, character=None, position=None):
    """PlaceObject2: a new character at depth, or a move of the one there."""
    flags = PLACE_HAS_CHARACTER if character else PLACE_MOVE
    body = b""
    if character:
        body += struct.pack("<H", character)
    if position:
        flags |= PLACE_HAS_MATRIX
        body += translation(*position)
    return tag(PLACE_OBJECT2, bytes([flags]) + struct.pack("<H", depth) + body)


def star_position(step):
    """Where the star is at a step of its lap, in twips: a bouncing path."""
    phase = step / LAP_FRAMES
    x = 120 + (WIDTH - 240) * (1 - abs(1 - 2 * phase))
    y = HEIGHT / 2 + (HEIGHT / 2 - 110) * math.sin(2 * math.pi * phase)
    return round(x * TWIPS), round(y * TWIPS)


def lap(sky_id, button_id, first_frame):
    """LAP_FRAMES frames of the star crossing one sky, looping to the first."""
    tags = [place(SKY_DEPTH, sky_id), place(STAR_DEPTH, button_id, star_position(0)),
            tag(SHOW_FRAME)]
    for step in range(1, LAP_FRAMES):
        tags.append(place(STAR_DEPTH, position=star_position(step)))
        if step == LAP_FRAMES - 1:
            tags.append(tag(DO_ACTION, goto_and_play(first_frame)))
        tags.append(tag(SHOW_FRAME))
    return tags


def movie():
    blue_lap, green_lap = 0, LAP_FRAMES
    tags = [
        tag(FILE_ATTRIBUTES, struct.pack("<I", 0)),
        tag(SET_BACKGROUND_COLOR, bytes(BLUE_SKY)),
        sky(BLUE_SKY_ID, BLUE_SKY),
        sky(GREEN_SKY_ID, GREEN_SKY),
        shape(STAR_ID, STAR, star_points()),
        shape(HIT_AREA_ID, STAR, hit_area_points()),
        star_button(BLUE_BUTTON_ID, green_lap),
        star_button(GREEN_BUTTON_ID, blue_lap),
        *lap(BLUE_SKY_ID, BLUE_BUTTON_ID, blue_lap),
        tag(REMOVE_OBJECT2, struct.pack("<H", STAR_DEPTH)),
        tag(REMOVE_OBJECT2, struct.pack("<H", SKY_DEPTH)),
        *lap(GREEN_SKY_ID, GREEN_BUTTON_ID, green_lap),
        tag(END),
    ]
    return swf(b"".join(tags), frame_count=2 * LAP_FRAMES)


def swf(tags, frame_count, size=(WIDTH, HEIGHT), rate=FRAME_RATE):
    """Header: "FWS", version UI8, FileLength UI32 (whole file), FrameSize
    RECT (size in pixels), FrameRate UI16 (8.8 fixed point), FrameCount
    UI16; then the tags."""
    width, height = size
    rest = rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack("<HH", rate << 8, frame_count) + tags
    return b"FWS" + bytes([10]) + struct.pack("<I", 8 + len(rest)) + rest


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(argv[1], "wb") as out:
        out.write(movie())


if __name__ == "__main__":
    main(sys.argv)
