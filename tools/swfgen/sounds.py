"""Small movies that sound from their first frame, each its own tone.

Each tone is a sine as uncompressed 16-bit little-endian mono PCM at 22050
Hz (SoundFormat 3): players decode it without a codec and Python writes it
alone. Both tones together stay below full scale, and a recording tells
one from the other. Tones of whole periods repeat without a click.

  event sound   DefineSound holds half a second of EVENT_TONE; StartSound
                on frame 1 plays it looped (SOUNDINFO LoopCount) for
                minutes; the timeline stops there
  stream sound  SoundStreamHead2 announces a PCM stream; every frame of a
                STREAM_FRAMES-frame timeline carries its share of
                STREAM_TONE in a SoundStreamBlock, and the timeline loops
"""
import math
import struct

from parts import (DEFINE_SOUND, SOUND_STREAM_BLOCK, SOUND_STREAM_HEAD2, START_SOUND, place3, rectangle,
                   stage_movie, stop)
from swfgen import tag

SIZE = (160, 120)
STAGE = (0x30, 0x30, 0x30)
SPEAKER = (0x40, 0xC0, 0x60)

RATE, AMPLITUDE = 22050, 12000  # each tone about -9 dBFS
EVENT_TONE, STREAM_TONE = 440, 660  # Hz
STREAM_FRAME_RATE = 10  # 66 periods of the stream's tone fill each frame's block exactly
STREAM_FRAMES = 30
EVENT_SAMPLES = RATE // 2  # 220 whole periods
EVENT_LOOPS = 600  # five minutes

# SoundFormat 3 (uncompressed, little-endian) << 4, SoundRate 2 (22 kHz) << 2,
# SoundSize 1 (16 bits) << 1, SoundType 0 (mono).
PCM_22K_16BIT_MONO = 3 << 4 | 2 << 2 | 1 << 1
# The playback format of a stream head: the same without a format (reserved bits).
PLAYBACK_22K_16BIT_MONO = PCM_22K_16BIT_MONO & 0x0F
# SOUNDINFO flags: HasLoops.
HAS_LOOPS = 0x04
SOUND_ID = 1


def tone(frequency, first, count):
    """Samples first..first + count of a tone, as 16-bit little-endian PCM."""
    return b"".join(struct.pack("<h", round(AMPLITUDE * math.sin(2 * math.pi * frequency * n / RATE)))
                    for n in range(first, first + count))


def speaker():
    """Something to see where the sound plays."""
    return [rectangle(2, SPEAKER, 40, 30, 120, 90), place3(1, 2)]


def event_sound():
    """DefineSound: SoundId UI16, format UI8, SoundSampleCount UI32, the
    samples; StartSound: SoundId UI16, SOUNDINFO (flags UI8, LoopCount UI16)."""
    define = tag(DEFINE_SOUND, struct.pack("<HBI", SOUND_ID, PCM_22K_16BIT_MONO, EVENT_SAMPLES) +
                 tone(EVENT_TONE, 0, EVENT_SAMPLES))
    start = tag(START_SOUND, struct.pack("<HBH", SOUND_ID, HAS_LOOPS, EVENT_LOOPS))
    return stage_movie(SIZE, STAGE, [[*speaker(), define, start, stop()]])


def stream_sound():
    """SoundStreamHead2: playback format UI8, stream format UI8,
    StreamSoundSampleCount UI16 (per frame); then per frame a
    SoundStreamBlock of raw samples."""
    per_frame = RATE // STREAM_FRAME_RATE
    head = tag(SOUND_STREAM_HEAD2, struct.pack("<BBH", PLAYBACK_22K_16BIT_MONO, PCM_22K_16BIT_MONO, per_frame))
    frames = [[tag(SOUND_STREAM_BLOCK, tone(STREAM_TONE, frame * per_frame, per_frame))]
              for frame in range(STREAM_FRAMES)]
    frames[0] = [*speaker(), head, *frames[0]]
    return stage_movie(SIZE, STAGE, frames, rate=STREAM_FRAME_RATE)
