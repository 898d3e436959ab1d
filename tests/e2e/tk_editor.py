#!/usr/bin/python3
# A stand-in for a movie player whose window Tk draws: a menu bar of its own (Edit, with a Clear item
# on its letter C) above a text field, shown as a top-level and announced as the player protocol says
# ("Window<TAB>id"). What reaches it is logged for the test:
#   window 0x...   the announced window, first
#   press KEY      a key reached it (its X key name), and "release KEY"
#   text TEXT      the field's text changed
#   chosen ITEM    an item of its own menus was chosen
# Usage: tk_editor.py LOG_FILE
import subprocess
import sys
import tkinter

log = open(sys.argv[1], "a", buffering=1)
root = tkinter.Tk()
root.withdraw()
root.title("tk editor")
root.geometry("400x300")

text = tkinter.StringVar()
text.trace_add("write", lambda *_: log.write("text %s\n" % text.get()))
field = tkinter.Entry(root, textvariable=text)
field.place(x=20, y=20, width=160, height=30)


def clear():
    log.write("chosen clear\n")
    text.set("")


# Every widget of the window, its menus' too, hears the window's keys after its own.
root.bind("<KeyPress>", lambda event: log.write("press %s\n" % event.keysym))
root.bind("<KeyRelease>", lambda event: log.write("release %s\n" % event.keysym))

bar = tkinter.Menu(root)
edit = tkinter.Menu(bar, tearoff=False)
edit.add_command(label="Clear", underline=0, command=clear)
bar.add_cascade(label="Edit", underline=0, menu=edit)
root.config(menu=bar)
field.focus_set()

# Tk puts the window, its menu bar included, in a window of its own making (its wrapper, the window's
# parent): that one is the top-level, and is announced once it is shown.
root.update_idletasks()
tree = subprocess.run(["xwininfo", "-children", "-id", str(root.winfo_id())], capture_output=True, text=True).stdout
wrapper = int(next(line.split()[3] for line in tree.splitlines() if "Parent window id" in line), 16)
root.deiconify()


def announce(_event):
    root.unbind("<Map>")
    log.write("window 0x%x\n" % wrapper)
    print("Window\t%d" % wrapper, flush=True)


root.bind("<Map>", announce)
root.mainloop()
