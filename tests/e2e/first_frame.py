#!/usr/bin/env python3
"""Starts a program and prints the seconds from its start to the first
picture on the X screen: the first moment any pixel of a few sampled rows of
the root window is not black. Usage: first_frame.py FOLDER PROGRAM [ARGS...]
(runs PROGRAM in FOLDER; DISPLAY names the X server). Prints the process id
on the first line, the seconds on the second ("none" after 10 s)."""
import ctypes
import subprocess
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XImageHead(ctypes.Structure):
    # The leading fields of Xlib's XImage.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def row_shows_something(display, root, y, width):
    image = x11.XGetImage(display, root, 0, y, width, 1, ALL_PLANES, Z_PIXMAP)
    if not image:
        return False
    head = XImageHead.from_address(image)
    row = ctypes.string_at(head.data, head.bytes_per_line)
    x11.XFree(head.data)
    x11.XFree(image)
    return any(row)


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    root = x11.XDefaultRootWindow(display)
    width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    rows = [height // 2, height // 3, 2 * height // 3]
    start = time.monotonic()
    game = subprocess.Popen(sys.argv[2:], cwd=sys.argv[1], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print(game.pid, flush=True)
    while time.monotonic() - start < 10:
        if any(row_shows_something(display, root, y, width) for y in rows):
            print("%.3f" % (time.monotonic() - start), flush=True)
            return
        time.sleep(0.001)
    print("none", flush=True)


main()
