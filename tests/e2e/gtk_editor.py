#!/usr/bin/python3
# A stand-in for a movie player whose window GTK 3 draws: a window painted in one colour by GTK itself
# (not by the X server's background), shown as a top-level of its own and then announced as the player
# protocol says ("Window<TAB>id") once GTK has drawn it. Like a player that draws anew and rebuilds
# its window, it reads lines on its input:
#   paint RRGGBB     paints the window in that colour
#   replace RRGGBB   destroys the window and shows and announces a new one painted in that colour
# and logs to LOG_FILE:
#   window 0x... RRGGBB   a window announced
#   drawn WxH             GTK painted the window at that size
# Usage: gtk_editor.py LOG_FILE RRGGBB
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
# Only an X window can be held in the program's, on a Wayland desktop too (through its XWayland).
os.environ["GDK_BACKEND"] = "x11"
from gi.repository import GdkX11, GLib, Gtk  # noqa: E402,F401  (GdkX11 gives windows their X id)

log = open(sys.argv[1], "a", buffering=1)
window = None
style = None


def paint(colour):
    # GTK paints the window's background itself, in a frame of its own.
    style.load_from_data(b"window { background-color: #%s; }" % colour.encode())


def show(colour):
    global window, style
    if window is not None:
        window.destroy()
    window = Gtk.Window(title="gtk")
    window.set_default_size(300, 200)
    style = Gtk.CssProvider()
    paint(colour)
    window.get_style_context().add_provider(style, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)

    this = window
    announced = False

    # Announced once its first picture is drawn, as a player that shows its window first.
    def painted(_clock):
        nonlocal announced
        log.write("drawn %dx%d\n" % (this.get_allocated_width(), this.get_allocated_height()))
        if announced or not this.get_mapped():
            return
        announced = True
        xid = this.get_window().get_xid()
        log.write("window 0x%x %s\n" % (xid, colour))
        print("Window\t%d" % xid, flush=True)

    window.connect("realize", lambda shown: shown.get_frame_clock().connect("after-paint", painted))
    window.show()


def command(source, _condition):
    line = source.readline()
    if not line:
        Gtk.main_quit()
        return False
    words = line.split()
    if len(words) == 2 and words[0] == "paint":
        paint(words[1])
    elif len(words) == 2 and words[0] == "replace":
        show(words[1])
    return True


show(sys.argv[2])
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
Gtk.main()
