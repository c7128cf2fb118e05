#!/usr/bin/env python3
"""Writes two_frames.avi: the full-frame movie of two 8 x 2 frames at 25 frames per second,
spelled out field by field. Frame n (0, 1) holds the bytes n * 48 + i, i = 0..47, in the order
the bitmap block stores them (bottom row first, blue, green, red)."""
import struct

WIDTH, HEIGHT, FPS = 8, 2, 25
FRAME_BYTES = WIDTH * 3 * HEIGHT
frames = [bytes((n * 48 + i) for i in range(FRAME_BYTES)) for n in range(2)]

def chunk(code, data):
    return code + struct.pack('<I', len(data)) + data

avih = struct.pack('<14I',
                   1000000 // FPS,          # microseconds per frame
                   FRAME_BYTES * FPS,       # maximum bytes per second
                   0,                       # padding granularity
                   0x10,                    # has an index
                   len(frames),             # total frames
                   0,                       # initial frames
                   1,                       # streams
                   FRAME_BYTES,             # suggested buffer size
                   WIDTH, HEIGHT,
                   0, 0, 0, 0)              # reserved
strh = (b'vids' + b'DIB ' + struct.pack('<IHHIIIIIIII', 0, 0, 0, 0, 1, FPS, 0, len(frames), 0,
                                        0xFFFFFFFF, 0) +
        struct.pack('<4H', 0, 0, WIDTH, HEIGHT))
strf = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 24, 0, 0, 0, 0, 0, 0)
strl = b'LIST' + struct.pack('<I', 4 + 64 + 48) + b'strl' + chunk(b'strh', strh) + chunk(b'strf', strf)
hdrl = b'LIST' + struct.pack('<I', 4 + 64 + len(strl)) + b'hdrl' + chunk(b'avih', avih) + strl
movi_data = b''.join(chunk(b'00db', f) for f in frames)
movi = b'LIST' + struct.pack('<I', 4 + len(movi_data)) + b'movi' + movi_data
index = b''.join(b'00db' + struct.pack('<III', 0x10, 4 + n * (8 + FRAME_BYTES), FRAME_BYTES)
                 for n in range(len(frames)))
body = b'AVI ' + hdrl + movi + chunk(b'idx1', index)
with open('two_frames.avi', 'wb') as out:
    out.write(b'RIFF' + struct.pack('<I', len(body)) + body)
