"""Tag builders the small test movies share, beyond those of the demo game.

Every test movie is an SWF 10 with ActionScript 1 (AVM1) on a stage of its
own size, one frame unless it says otherwise. Lengths given in pixels here are
turned into twips.
"""
import struct

from swfgen import (DEFINE_SHAPE, DO_ACTION, END, FILE_ATTRIBUTES, SET_BACKGROUND_COLOR, SHOW_FRAME,
                    TWIPS, Bits, polygon, signed_width, solid_fill, swf, tag, translation)

# Tag codes.
DEFINE_SOUND, START_SOUND, SOUND_STREAM_BLOCK = 14, 15, 19
DEFINE_SHAPE3, DEFINE_SPRITE, SOUND_STREAM_HEAD2, PLACE_OBJECT3 = 32, 39, 45, 70

# PlaceObject3 flags, read as one UI16.
PLACE_HAS_CHARACTER, PLACE_HAS_MATRIX, PLACE_HAS_COLOR_TRANSFORM = 0x0002, 0x0004, 0x0008
PLACE_HAS_CLIP_DEPTH, PLACE_HAS_FILTER_LIST, PLACE_HAS_BLEND_MODE = 0x0040, 0x0100, 0x0200
PLACE_HAS_CACHE_AS_BITMAP = 0x0400

# AVM1 action codes.
ACTION_STOP = 0x07


def box(left, top, right, bottom):
    """The corners of a rectangle given in pixels, in twips."""
    return [(left * TWIPS, top * TWIPS), (right * TWIPS, top * TWIPS), (right * TWIPS, bottom * TWIPS),
            (left * TWIPS, bottom * TWIPS)]


def rectangle(shape_id, colour, left, top, right, bottom):
    """A solid rectangle: DefineShape for an RGB colour, DefineShape3 for RGBA."""
    code = DEFINE_SHAPE3 if len(colour) == 4 else DEFINE_SHAPE
    return polygon(code, shape_id, solid_fill(colour), box(left, top, right, bottom))


def fixed16(value):
    """FIXED: signed 16.16 fixed point."""
    return struct.pack("<i", round(value * (1 << 16)))


def fixed8(value):
    """FIXED8: signed 8.8 fixed point."""
    return struct.pack("<h", round(value * (1 << 8)))


def linear_gradient(colours, left, right):
    """FILLSTYLE 0x10 (DefineShape, RGB): colours evenly spread from the
    left edge to the right one. A gradient spans -16384..16384 twips in its
    own square, which the matrix maps onto the pixels [left, right]."""
    width = right - left
    matrix = translation(round((left + width / 2) * TWIPS), 0, scale=(width * TWIPS / 32768, 1))
    # GRADIENT: SpreadMode UB2 (pad), InterpolationMode UB2 (RGB), NumGradients UB4.
    records = bytes([len(colours)])
    for index, colour in enumerate(colours):
        records += bytes([round(255 * index / (len(colours) - 1)), *colour])  # Ratio UI8, RGB
    return bytes([0x10]) + matrix + records


def alpha_multiplier(alpha):
    """CXFORMWITHALPHA multiplying alpha only: HasAddTerms 0, HasMultTerms 1,
    Nbits UB4, then R, G, B, A multipliers SB (8.8 fixed point)."""
    terms = [256, 256, 256, round(alpha * 256)]
    bits = Bits()
    bits.unsigned(0b01, 2)
    width = signed_width(*terms)
    bits.unsigned(width, 4)
    for term in terms:
        bits.signed(term, width)
    return bits.bytes()


def place3(depth, character, *, colour_transform=None, clip_depth=None, filters=(), blend_mode=None,
           cached=False):
    """PlaceObject3: flags UI16, Depth UI16, CharacterId UI16, MATRIX (none
    moved: everything is drawn where its shape says), then, as flagged,
    CXFORMWITHALPHA, ClipDepth UI16, FILTERLIST (count UI8 + FILTERs),
    BlendMode UI8 and BitmapCache UI8."""
    flags = PLACE_HAS_CHARACTER | PLACE_HAS_MATRIX
    body = translation(0, 0)
    if colour_transform:
        flags |= PLACE_HAS_COLOR_TRANSFORM
        body += colour_transform
    if clip_depth:
        flags |= PLACE_HAS_CLIP_DEPTH
        body += struct.pack("<H", clip_depth)
    if filters:
        flags |= PLACE_HAS_FILTER_LIST
        body += bytes([len(filters)]) + b"".join(filters)
    if blend_mode:
        flags |= PLACE_HAS_BLEND_MODE
        body += bytes([blend_mode])
    if cached:
        flags |= PLACE_HAS_CACHE_AS_BITMAP
        body += bytes([1])
    return tag(PLACE_OBJECT3, struct.pack("<HHH", flags, depth, character) + body)


def sprite(sprite_id, *placements):
    """DefineSprite of one frame: SpriteID UI16, FrameCount UI16, then its
    own placements, ShowFrame and End."""
    control = b"".join(placements) + tag(SHOW_FRAME) + tag(END)
    return tag(DEFINE_SPRITE, struct.pack("<HH", sprite_id, 1) + control)


def clip(sprite_id, shape_id):
    """A movie clip holding one shape: effects go on clips, as authoring tools put them."""
    return sprite(sprite_id, place3(1, shape_id))


def stop():
    """DoAction: ActionStop, so a frame's tags run once."""
    return tag(DO_ACTION, bytes([ACTION_STOP, 0]))


def stage_movie(size, background, frames, rate=12):
    """A whole movie: FileAttributes, the stage colour, then each frame's tags
    followed by ShowFrame, and End."""
    tags = [tag(FILE_ATTRIBUTES, struct.pack("<I", 0)), tag(SET_BACKGROUND_COLOR, bytes(background))]
    for frame in frames:
        tags += [*frame, tag(SHOW_FRAME)]
    return swf(b"".join(tags) + tag(END), len(frames), size, rate)
