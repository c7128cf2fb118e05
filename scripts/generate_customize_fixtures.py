#!/usr/bin/env python3
"""Writes the fixtures of the keyboard shortcut file and of "Tools.dat" into tests/data/app,
laid out byte by byte from the formats, independently of the program's own writers.

Shortcuts.MAC: "MACR", version 1 (16-bit), the record count (16-bit), then 6-byte records:
flags (0x01 virtual key, 0x04 Shift, 0x08 Ctrl, 0x10 Alt), a pad byte, the 16-bit key code and
the 16-bit command. Tools.dat: the object archive of an array of user tools: the count, the
first tool's class tag 0xFFFF, schema 1, name length 11 and "SECUserTool", later tools the class
reference 0x8001; each tool's wait (32-bit), menu text, command, arguments, initial directory
(each a length byte and the characters) and show state (32-bit). All little-endian.
Usage: scripts/generate_customize_fixtures.py [output folder]
"""
import pathlib
import struct
import sys

VIRTKEY, SHIFT, CONTROL, ALT = 0x01, 0x04, 0x08, 0x10

# (flags, key, command): Ctrl+N, Ctrl+O, Ctrl+S, F5, Shift+Q, Alt+Ctrl+K, keypad 2, "#" as a
# character, and three keys of one command (33063) to list together.
SHORTCUTS = [
    (VIRTKEY | CONTROL, ord("N"), 57600),
    (VIRTKEY | CONTROL, ord("O"), 57601),
    (VIRTKEY | CONTROL, ord("S"), 33045),
    (VIRTKEY, 0x74, 32780),
    (VIRTKEY | SHIFT, ord("Q"), 33097),
    (VIRTKEY | ALT | CONTROL, ord("K"), 33081),
    (VIRTKEY, 0x62, 32821),
    (0, ord("#"), 33062),
    (VIRTKEY | CONTROL, ord("W"), 33063),
    (VIRTKEY | CONTROL | SHIFT, ord("W"), 33063),
    (VIRTKEY | ALT, 0x7B, 33063),
]

TOOLS = [
    (1, "&Editor", "/usr/bin/editor", "--wait 'two words'", "/tmp", 1),
    (0, "List Files", "/bin/ls", "", "", 1),
    (1, "Long Text", "/usr/bin/env", "x" * 300, "", 3),
]


def archived_string(text):
    data = text.encode("utf-8")
    if len(data) < 0xFF:
        return struct.pack("<B", len(data)) + data
    if len(data) < 0xFFFE:
        return struct.pack("<BH", 0xFF, len(data)) + data
    return struct.pack("<BHI", 0xFF, 0xFFFF, len(data)) + data


def shortcut_file():
    out = b"MACR" + struct.pack("<HH", 1, len(SHORTCUTS))
    for flags, key, command in SHORTCUTS:
        out += struct.pack("<BBHH", flags, 0, key, command)
    return out


def tools_file():
    out = struct.pack("<H", len(TOOLS))
    for index, (wait, text, command, arguments, folder, show) in enumerate(TOOLS):
        if index == 0:
            out += struct.pack("<HHH", 0xFFFF, 1, 11) + b"SECUserTool"
        else:
            out += struct.pack("<H", 0x8001)
        out += struct.pack("<i", wait)
        for field in (text, command, arguments, folder):
            out += archived_string(field)
        out += struct.pack("<i", show)
    return out


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        pathlib.Path(__file__).resolve().parent.parent / "tests" / "data" / "app")
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "Shortcuts.MAC").write_bytes(shortcut_file())
    (folder / "Tools.dat").write_bytes(tools_file())


if __name__ == "__main__":
    main()
