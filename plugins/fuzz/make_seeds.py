#!/usr/bin/env python3
"""Writes the seed corpus of the plug-in fuzz targets (corpus/<target>/):
host programs in the encoding FuzzHost.cpp reads, one per typical session."""
import os
import struct

OPEN, CLOSE, COMPUTE, COMPUTEALT, START, STOP, CYCLE, PACKET, WRITE, FILL, SHAPE, OTHER, \
    TIMER, TICK, CLICK, POINTER, ANSWER, MODAL, FILES, RESIZE = range(20)


def u8(v): return struct.pack('<B', v & 0xFF)
def u16(v): return struct.pack('<H', v & 0xFFFF)
def u32(v): return struct.pack('<I', v & 0xFFFFFFFF)


def open_(param=0, resolver=0): return u8(OPEN) + u8(param) + u8(resolver)
def cycle(delta=0, accum=None): return u8(CYCLE) + u8(2 if accum is not None else 0) + u16(delta) + (u32(accum) if accum is not None else b'')
def modal_click(index=0): return u8(MODAL) + u8(0x81) + u8(4) + u8(index) + u8(0)
def modal_edit(col, row, text): return u8(MODAL) + u8(0x82) + u8(0) + u8(col) + u8(row) + u8(1) + u8(col) + u8(row) + u8(len(text)) + text


def morvel_frame(bad=0, channel=100): return u8(SHAPE) + u8(bad) + b''.join(u8(0x5A) + u16(channel) + u8(p) + u16(p + 1) for p in range(4))
def tarvex_records(start=0, status=117, gate=0x0203): return u8(SHAPE) + u8(start) + (u16(status) + u16(gate)) * 8
def ombrix_packet(rx=0): return u8(SHAPE) + u32(427) + u16(-1) + u16(300) + u16(-200) + u16(4000) + u16(-3000) + u8(5) + u8(rx)
def dorra_words(w0, n, k): return u8(SHAPE) + u32(w0) + u32(n) + u32(k)


TARVEX_INI = ('Месторождение=1\r\nПлощадь=1\r\nКуст=1\r\nСкважина=1\r\nТипПрибора=ВП\r\nНомерПрибора=1\r\n'
              'ДатаКаротажа=1\r\nВремяКаротажа=1\r\nОператор=1\r\nПримечание=1\r\nФайл сохранения=1\r\n'
              '[work]\r\nF20=8192\r\n').encode('cp1251')


def settings(index, text): return u8(FILES) + u8(1) + u8(index) + u16(len(text)) + text


def frames_falling(n, frame, step=-4): return b''.join(frame() + cycle(step) for _ in range(n))


SEEDS = {
    'morvel_fuzz': {
        'record': open_() + frames_falling(12, morvel_frame) + modal_click() + u8(START) + frames_falling(20, morvel_frame)
        + u8(TIMER) + u8(0) + u8(STOP) + u8(COMPUTE) + u8(0) + u8(CLOSE),
        'window': open_() + frames_falling(8, lambda: morvel_frame(bad=5)) + u8(TIMER) + u8(0)
        + b''.join(u8(CLICK) + u8(i) for i in range(12)) + u8(TIMER) + u8(0) + u8(RESIZE) + u8(0) + u16(300) + u16(301)
        + u8(COMPUTEALT) + u8(0) + u8(CLOSE),
        'header': open_() + modal_edit(1, 2, b'12a') + u8(START) + u8(FILES) + u8(0) + u8(2) + modal_click() + u8(START),
    },
    'tarvex_fuzz': {
        'record': settings(0, TARVEX_INI) + open_() + u8(START) + frames_falling(9, tarvex_records, 1000) + u8(TIMER) + u8(0)
        + u8(ANSWER) + u8(0) + b''.join(u8(CLICK) + u8(i) for i in range(8)) + frames_falling(5, tarvex_records, 10)
        + u8(STOP) + u8(CLOSE),
        'rate': open_() + u8(CLICK) + u8(4) + frames_falling(16, tarvex_records) + u8(TICK) + u16(3000)
        + u8(POINTER) + u8(0) + u16(200) + u16(100) + u8(0) + u8(CLOSE),
        'settings': settings(0, b'[work]\r\nF20=$30A8') + open_(0, 1) + u8(START) + u8(CLOSE),
    },
    'ombrix_fuzz': {
        'record': open_() + u8(START) + b''.join(ombrix_packet(rx) + u8(PACKET) + u8(0) + u32(rx) + cycle(0, 100 * rx) for rx in range(5))
        + u8(POINTER) + u8(0) + u16(150) + u16(100) + u8(0) + b''.join(u8(CLICK) + u8(i) for i in range(3)) + u8(STOP) + u8(CLOSE),
        'param': open_(1) + u8(START) + ombrix_packet() + u8(PACKET) + u8(0) + u32(7) + u8(CLOSE) + open_() + u8(START) + u8(START),
    },
    'dorra_fuzz': {
        f'type{t}': open_(t) + dorra_words(3, n, 0) + u8(COMPUTE) + u8(0) + u8(COMPUTEALT) + u8(0) + u8(CLOSE)
        for t, n in ((0, 20), (1, -20), (2, 0), (6, 20), (7, 20), (-1, 5))
    },
}

if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for target, seeds in SEEDS.items():
        folder = os.path.join(here, 'corpus', target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
