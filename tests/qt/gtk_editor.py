#!/usr/bin/python3
# A stand-in for a movie player whose window GTK 3 draws: a window painted in one colour by GTK itself
# (not by the X server's background), shown as a top-level of its own and then announced as the player
# protocol says ("Window<TAB>id"). Like a player that rebuilds its window, it reads lines on its input:
#   replace RRGGBB   destroys the window and shows and announces a new one painted in that colour
# and logs to LOG_FILE:
#   window 0x... RRGGBB   a window announced
#   drawn RRGGBB WxH      GTK painted the window at that size
# Usage: gtk_editor.py LOG_FILE RRGGBB
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, GLib, Gtk  # noqa: E402,F401  (GdkX11 gives windows their X id)

log = open(sys.argv[1], "a", buffering=1)
window = None


def show(colour):
    global window
    if window is not None:
        window.destroy()
    window = Gtk.Window(title="gtk " + colour)
    window.set_default_size(300, 200)
    # GTK paints the window's background itself, in frames of its own.
    style = Gtk.CssProvider()
    style.load_from_data(b"window { background-color: #%s; }" % colour.encode())
    window.get_style_context().add_provider(style, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)

    this = window

    def painted(_clock):
        log.write("drawn %s %dx%d\n" % (colour, this.get_allocated_width(), this.get_allocated_height()))

    window.connect("realize", lambda shown: shown.get_frame_clock().connect("after-paint", painted))

    # Announced once it is first on the screen, as a player that shows its window first.
    def mapped(shown, _event):
        shown.disconnect(handler)
        xid = shown.get_window().get_xid()
        log.write("window 0x%x %s\n" % (xid, colour))
        print("Window\t%d" % xid, flush=True)
        return False

    handler = window.connect("map-event", mapped)
    window.show()


def command(source, _condition):
    line = source.readline()
    if not line:
        Gtk.main_quit()
        return False
    words = line.split()
    if len(words) == 2 and words[0] == "replace":
        show(words[1])
    return True


show(sys.argv[2])
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
Gtk.main()
