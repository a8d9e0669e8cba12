"""Reads the skin sources, so screenshots can be checked against them."""
import glob
import os

SKINS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "skins")


def _hex(value):
    return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))


def load(number):
    """{section: {key: [rgb, ...]}} of skin number (1..33)."""
    path = glob.glob(os.path.join(SKINS, f"{number:02d}-*.theme"))[0]
    palette, sections, section = {}, {}, None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):  # comments fill whole lines
            continue
        if line.startswith("["):
            section = line.strip("[]")
            sections.setdefault(section, {})
            continue
        key, *values = line.split()
        if section == "palette":
            palette[key] = _hex(values[0])
        elif section != "skin":
            sections[section][key] = [palette.get(v) or (_hex(v) if v.startswith("#") else v) for v in values]
    return sections


def gradient_at(stops, fraction):
    """The colour a vertical gradient has at fraction (0 top, 1 bottom)."""
    if len(stops) == 1:
        return stops[0]
    top, bottom = stops[0], stops[-1]
    return tuple(round(t + (b - t) * fraction) for t, b in zip(top, bottom))


def all_skins():
    return {number: load(number) for number in range(1, 34)}
