"""Small movies that each show one drawing effect of the Flash player.

Every case comes as a pair: the movie with the effect and its plain twin,
the same movie without it, which is what a player that lacks the effect
would draw. Shapes are big and colours strong, so a missing effect changes a
large part of the picture. All are one static frame on a SIZE stage.

  filters      a red rectangle in a clip with a blur, glow, drop shadow,
               bevel or colour matrix filter (PlaceObject3 filter list)
  blend modes  a clip over two coloured bands, blended by multiply, screen,
               add, subtract, difference or invert; "layer" groups two
               overlapping rectangles so that the clip's half transparency
               applies to them as one; alpha and erase cut into a red
               rectangle inside a layer clip, as they need one
  gradient     a linear gradient fill from red to blue (twin: plain red)
  mask         a clip masked by a diamond through ClipDepth
  cached       a half transparent clip of two overlapping rectangles, cached
               as a bitmap: the cache fades as one picture, so where they
               overlap only the top one shows (twin: each fades alone)
"""
import struct

from parts import (DEFINE_SHAPE, alpha_multiplier, box, clip, fixed8, fixed16, linear_gradient, place3,
                   polygon, rectangle, sprite, stage_movie)
from swfgen import TWIPS

SIZE = (320, 240)
STAGE = (0xE8, 0xE8, 0xE8)
RED, BLUE, YELLOW = (0xD0, 0x10, 0x10), (0x10, 0x30, 0xD0), (0xF0, 0xD0, 0x00)
ORANGE, NAVY, GREEN = (0xFF, 0x80, 0x20), (0x20, 0x40, 0xA0), (0x60, 0xC0, 0x60)

# BlendMode UI8 values of PlaceObject3.
LAYER, MULTIPLY, SCREEN, DIFFERENCE, ADD, SUBTRACT, INVERT, ALPHA, ERASE = 2, 3, 4, 7, 8, 9, 10, 11, 12

# FilterID UI8 values, and the flags byte that ends a filter.
DROP_SHADOW, BLUR, GLOW, BEVEL, COLOUR_MATRIX = 0, 1, 2, 3, 6
INNER, COMPOSITE_SOURCE = 0x80, 0x20


def blur_filter(blur, passes):
    """BlurX, BlurY FIXED; Passes UB5, Reserved UB3."""
    return bytes([BLUR]) + fixed16(blur) + fixed16(blur) + bytes([passes << 3])


def glow_filter(colour, blur, strength, passes):
    """GlowColor RGBA, BlurX, BlurY FIXED, Strength FIXED8, then InnerGlow,
    Knockout, CompositeSource UB1 and Passes UB5."""
    return (bytes([GLOW, *colour]) + fixed16(blur) + fixed16(blur) + fixed8(strength) +
            bytes([COMPOSITE_SOURCE | passes]))


def drop_shadow_filter(colour, blur, angle, distance, strength, passes):
    """DropShadowColor RGBA, BlurX, BlurY, Angle (radians), Distance FIXED,
    Strength FIXED8, then InnerShadow, Knockout, CompositeSource UB1 and
    Passes UB5."""
    return (bytes([DROP_SHADOW, *colour]) + fixed16(blur) + fixed16(blur) + fixed16(angle) +
            fixed16(distance) + fixed8(strength) + bytes([COMPOSITE_SOURCE | passes]))


def bevel_filter(highlight, shadow, blur, angle, distance, strength, passes):
    """An inner bevel. Players read the highlight colour before the shadow
    colour (both RGBA), whatever the published format says; then as a drop
    shadow, with OnTop UB1 before Passes UB4."""
    return (bytes([BEVEL, *highlight, *shadow]) + fixed16(blur) + fixed16(blur) + fixed16(angle) +
            fixed16(distance) + fixed8(strength) + bytes([INNER | COMPOSITE_SOURCE | passes]))


def colour_matrix_filter(matrix):
    """Matrix FLOAT[20]: four rows of R, G, B, A multipliers and an offset."""
    return bytes([COLOUR_MATRIX]) + struct.pack("<20f", *matrix)


SWAP_RED_AND_BLUE = [0, 0, 1, 0, 0,
                     0, 1, 0, 0, 0,
                     1, 0, 0, 0, 0,
                     0, 0, 0, 1, 0]

FILTERS = {
    "blur": blur_filter(24, 2),
    "glow": glow_filter((0x00, 0xA0, 0xFF, 0xFF), 24, 3, 2),
    "drop shadow": drop_shadow_filter((0x00, 0x00, 0x00, 0xFF), 6, 0.785398, 24, 1, 1),
    "bevel": bevel_filter((0xFF, 0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00, 0xFF), 8, 0.785398, 8, 2, 1),
    "colour matrix": colour_matrix_filter(SWAP_RED_AND_BLUE),
}

# Blend modes that mix a clip with what lies below it on the stage.
STAGE_BLENDS = {"multiply": MULTIPLY, "screen": SCREEN, "add": ADD, "subtract": SUBTRACT,
                "difference": DIFFERENCE, "invert": INVERT}


def one_frame(*tags):
    return stage_movie(SIZE, STAGE, [list(tags)])


def filtered(name, with_effect):
    return one_frame(rectangle(1, RED, 90, 70, 230, 170), clip(2, 1),
                     place3(1, 2, filters=[FILTERS[name]] if with_effect else []))


def blended_on_stage(name, with_effect):
    """The clip straddles an orange and a navy band, so each mode shows on two backdrops."""
    return one_frame(rectangle(1, ORANGE, 0, 0, 160, 240), rectangle(2, NAVY, 160, 0, 320, 240),
                     rectangle(3, GREEN, 70, 50, 250, 190), clip(4, 3),
                     place3(1, 1), place3(2, 2),
                     place3(3, 4, blend_mode=STAGE_BLENDS[name] if with_effect else None))


def layer(with_effect):
    """A layer clip over the bands holds a green rectangle and a yellow clip
    that multiplies: in a layer it multiplies with the green alone, and
    stays yellow where it leaves the green; without, it darkens the bands."""
    return one_frame(rectangle(1, ORANGE, 0, 0, 160, 240), rectangle(2, NAVY, 160, 0, 320, 240),
                     rectangle(3, GREEN, 30, 40, 150, 200), rectangle(4, YELLOW, 100, 70, 290, 170),
                     clip(5, 4), sprite(6, place3(1, 3), place3(2, 5, blend_mode=MULTIPLY)),
                     place3(1, 1), place3(2, 2), place3(3, 6, blend_mode=LAYER if with_effect else None))


def cached(with_effect):
    """Half transparent as a group: cached, the two overlapping rectangles
    are drawn as one picture, so where they overlap only the top one shows."""
    return one_frame(rectangle(1, BLUE, 50, 40, 210, 180), rectangle(2, YELLOW, 110, 70, 270, 210),
                     sprite(3, place3(1, 1), place3(2, 2)),
                     place3(1, 3, colour_transform=alpha_multiplier(0.5), cached=with_effect))


def cut_in_layer(mode, cutter_colour):
    """A layer clip holding a red rectangle and a clip that cuts into it by
    mode: where it cuts, the stage shows through."""
    def build(with_effect):
        return one_frame(rectangle(1, RED, 50, 40, 270, 200), rectangle(2, cutter_colour, 110, 80, 210, 160),
                         clip(3, 2),
                         sprite(4, place3(1, 1), place3(2, 3, blend_mode=mode if with_effect else None)),
                         place3(1, 4, blend_mode=LAYER))
    return build


def gradient(with_effect):
    fill = linear_gradient([RED, BLUE], 60, 260) if with_effect else bytes([0x00, *RED])
    return one_frame(polygon(DEFINE_SHAPE, 1, fill, box(60, 40, 260, 200)), place3(1, 1))


def mask(with_effect):
    diamond = [(160 * TWIPS, 10 * TWIPS), (290 * TWIPS, 120 * TWIPS), (160 * TWIPS, 230 * TWIPS),
               (30 * TWIPS, 120 * TWIPS)]
    masking = [polygon(DEFINE_SHAPE, 3, bytes([0x00, *BLUE]), diamond), place3(1, 3, clip_depth=2)]
    return one_frame(rectangle(1, GREEN, 40, 20, 280, 220), clip(2, 1),
                     *(masking if with_effect else []), place3(2, 2))


CASES = {
    **{name: (lambda with_effect, name=name: filtered(name, with_effect)) for name in FILTERS},
    **{name: (lambda with_effect, name=name: blended_on_stage(name, with_effect)) for name in STAGE_BLENDS},
    "alpha": cut_in_layer(ALPHA, (*BLUE, 0x20)),
    "erase": cut_in_layer(ERASE, BLUE),
    "layer": layer,
    "gradient": gradient,
    "mask": mask,
    "cached as bitmap": cached,
}


def movie(name, with_effect=True):
    """The movie of a case; with_effect False gives its plain twin."""
    return CASES[name](with_effect)
