"""The demo game's movie is the generator's output and holds together."""
import importlib.util
import os
import struct
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DEMO_MOVIE = os.path.join(ROOT, "demo", "flash", "91800.swf")

_spec = importlib.util.spec_from_file_location("swfgen", os.path.join(ROOT, "tools", "swfgen", "swfgen.py"))
swfgen = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(swfgen)


def parse(data):
    """Header fields and the (code, body) of every tag, read as a player does."""
    signature, version, length = data[:3], data[3], struct.unpack_from("<I", data, 4)[0]
    bits = data[8] >> 3
    rect_bytes = (5 + 4 * bits + 7) // 8
    rate, frames = struct.unpack_from("<HH", data, 8 + rect_bytes)
    offset, tags = 8 + rect_bytes + 4, []
    while offset < len(data):
        header = struct.unpack_from("<H", data, offset)[0]
        code, size, offset = header >> 6, header & 0x3F, offset + 2
        if size == 0x3F:
            size, offset = struct.unpack_from("<I", data, offset)[0], offset + 4
        tags.append((code, data[offset:offset + size]))
        offset += size
    return {"signature": signature, "version": version, "length": length, "rate": rate,
            "frames": frames, "end": offset, "tags": tags}


def goto_targets(actions):
    """Frames the ActionGotoFrame records of an action list jump to."""
    targets, offset = [], 0
    while actions[offset] != 0:
        code, offset = actions[offset], offset + 1
        if code >= 0x80:
            size = struct.unpack_from("<H", actions, offset)[0]
            if code == swfgen.ACTION_GOTO_FRAME:
                targets.append(struct.unpack_from("<H", actions, offset + 2)[0])
            offset += 2 + size
    return targets


def button_actions(body):
    """The actions of a DefineButton2's single BUTTONCONDACTION."""
    action_offset = struct.unpack_from("<H", body, 3)[0]
    return body[3 + action_offset + 4:]


class DemoMovieTest(unittest.TestCase):
    def setUp(self):
        self.movie = swfgen.movie()
        self.parsed = parse(self.movie)

    def test_the_committed_demo_is_what_the_generator_makes(self):
        with open(DEMO_MOVIE, "rb") as committed:
            self.assertEqual(committed.read(), self.movie,
                             "run tools/swfgen/swfgen.py demo/flash/91800.swf")

    def test_the_header_describes_the_file(self):
        parsed = self.parsed
        self.assertEqual((parsed["signature"], parsed["version"]), (b"FWS", 10))
        self.assertEqual(parsed["length"], len(self.movie))
        self.assertEqual(parsed["end"], len(self.movie))
        self.assertEqual(self.movie[8:8 + 9], swfgen.rect(0, 987 * 20, 0, 540 * 20))
        self.assertEqual(parsed["rate"], 12 << 8)

    def test_the_tags_make_a_whole_timeline(self):
        tags = self.parsed["tags"]
        codes = [code for code, _ in tags]
        self.assertEqual(codes[0], swfgen.FILE_ATTRIBUTES)
        self.assertEqual(codes[-1], swfgen.END)
        self.assertEqual(codes.count(swfgen.END), 1)
        self.assertEqual(codes.count(swfgen.SHOW_FRAME), self.parsed["frames"])

    def test_characters_are_defined_before_they_are_placed(self):
        defined = set()
        for code, body in self.parsed["tags"]:
            if code in (swfgen.DEFINE_SHAPE, swfgen.DEFINE_BUTTON2):
                defined.add(struct.unpack_from("<H", body)[0])
            if code == swfgen.PLACE_OBJECT2 and body[0] & swfgen.PLACE_HAS_CHARACTER:
                self.assertIn(struct.unpack_from("<H", body, 3)[0], defined)

    def test_every_jump_lands_on_the_start_of_a_lap(self):
        targets = []
        for code, body in self.parsed["tags"]:
            if code == swfgen.DO_ACTION:
                targets += goto_targets(body)
            if code == swfgen.DEFINE_BUTTON2:
                targets += goto_targets(button_actions(body))
        # Each lap's last frame loops to its start; each lap's star jumps to
        # the other lap.
        self.assertEqual(sorted(targets), [0, 0, swfgen.LAP_FRAMES, swfgen.LAP_FRAMES])


if __name__ == "__main__":
    unittest.main()
