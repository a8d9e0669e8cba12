"""The game sounds from its first frame, with no click into the view.

Two movies (tools/swfgen/sounds.py) play side by side in the program, on the
test's own PulseAudio server: an event sound and a streamed sound, each its
own tone. A recording of the sink's monitor tells the two tones apart.
Reaching the game page takes a click on the launch button and Return on the
reminder box, neither of them in the game view.
"""
from harness import wait_for
from movies import MovieSession
from pulse import SoundServer, level, tone_level

import sounds  # from tools/swfgen, on the path through movies

TONES = {"event sound": sounds.EVENT_TONE, "stream sound": sounds.STREAM_TONE}
# RMS levels of full scale 32768: each tone plays at about 8500, a silent
# sink records zeros.
LOUD, QUIET = 2000, 50
LISTEN_SECONDS = 0.5


class SoundTest(MovieSession):
    def setUp(self):
        super().setUp()
        self.sound = SoundServer(self.directory)
        self.addCleanup(self.sound.close)
        self.env.update(self.sound.env)
        self.movies.add("event sound", sounds.event_sound(), sounds.SIZE)
        self.movies.add("stream sound", sounds.stream_sound(), sounds.SIZE)

    def test_event_and_stream_sound_play_from_the_first_frame(self):
        self.movies.show(*TONES)
        self.assertLess(level(self.sound.record(LISTEN_SECONDS)), QUIET, "the sink plays before the program does")

        self.reach_game_page()
        heard = []

        def both_loud():
            samples = self.sound.record(LISTEN_SECONDS)
            heard.append({name: tone_level(samples, frequency) for name, frequency in TONES.items()})
            return all(value > LOUD for value in heard[-1].values())
        try:
            wait_for(both_loud, timeout=30, interval=0, message="both sounds")
        except AssertionError:
            last = ", ".join(f"{name} {value:.0f}" for name, value in heard[-1].items())
            self.fail(f"the sounds did not both play; last levels heard: {last} (loud is over {LOUD})")
