#!/usr/bin/python3
"""Tries the window as a user of a screen reader would, through its accessibility tree (AT-SPI):
every control of every tab and of every entry's page has a name, the status window is a dialog
with its title, the keyboard comes back to the window when a dialog closes, and no menu item
writes a warning on standard error. Run by scripts/window-check.sh inside its own X server and
D-Bus session; prints what it found and exits 1 on any problem."""

import os
import subprocess
import sys
import time

import pyatspi

PROGRAM, WORK = sys.argv[1], sys.argv[2]
# Roles said by name; panes, untitled groups, separators, scroll bars and grips are said by role.
NAMED = {
    "push button", "toggle button", "check box", "radio button", "text", "password text",
    "spin button", "combo box", "list", "list item", "table", "table cell", "page tab",
    "page tab list", "progress bar", "menu item", "check menu item", "radio menu item", "menu", "popup menu",
    "label", "status bar", "tool bar", "dialog", "alert", "frame", "slider", "split pane",
    "tree", "tree item", "menu bar",
}
problems = []


def wait_for(find, seconds=10.0):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.05)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Tessik":
            return app
    return None


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(acc, path=""):
    """The objects shown now, depth first, with where they are."""
    try:
        role, name, count = acc.getRoleName(), acc.name, acc.childCount
    except Exception:
        return
    here = f"{path}/{role}:{name}"
    yield acc, role, name, here
    for i in range(count):
        child = acc.getChildAtIndex(i)
        if child is not None and showing(child):
            yield from walk(child, here)


def check_names(root, where):
    for _acc, role, name, path in walk(root):
        if role in NAMED and not name.strip():
            problems.append(f"{where}: unnamed {role} at {path}")


def find(root, role, name=None):
    for acc, r, n, _ in walk(root):
        if r == role and (name is None or n == name):
            return acc
    return None


def find_any(root, role, name):
    """Also among hidden objects (the items of closed menus)."""
    try:
        if root.getRoleName() == role and root.name == name:
            return root
        for i in range(root.childCount):
            found = find_any(root.getChildAtIndex(i), role, name)
            if found is not None:
                return found
    except Exception:
        pass
    return None


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def main_frame(app):
    for w in windows(app):
        if w.getRoleName() == "frame" and w.name.startswith("Tessik"):
            return w
    return None


def press(acc):
    acc.queryAction().doAction(0)


def select(item):
    """A row chosen as a click would choose it."""
    action = item.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Toggle", "Press", "SetFocus"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise RuntimeError(f"cannot select {item.name}: {names}")


def press_in_background(menu, item):
    """Presses a menu item from another process: an item that opens a modal dialog answers
    only once the dialog has closed."""
    code = (
        "import pyatspi,sys\n"
        "d=pyatspi.Registry.getDesktop(0)\n"
        "app=[d.getChildAtIndex(i) for i in range(d.childCount) if d.getChildAtIndex(i).name=='Tessik'][0]\n"
        "def f(a,path):\n"
        "  if not path: return a\n"
        "  for i in range(a.childCount):\n"
        "    c=a.getChildAtIndex(i)\n"
        "    if c.name==path[0] and c.getRoleName()=='menu item': return f(c,path[1:])\n"
        "    if c.getRoleName() in ('frame','menu bar','menu','popup menu'):\n"
        "      r=f(c,path)\n"
        "      if r: return r\n"
        "item=f(app,sys.argv[1:])\n"
        "item.queryAction().doAction(0)\n"
    )
    return subprocess.Popen(["/usr/bin/python3", "-c", code, menu, item])


def close_dialogs(app, frame):
    """Answers every dialog over the window the way that changes nothing; the titles seen."""
    seen = []
    for _ in range(5):
        dialogs = [w for w in windows(app) if w is not None and w != frame and showing(w)
                   and w.getRoleName() in ("dialog", "alert", "file chooser", "frame", "window")]
        if not dialogs:
            break
        for dialog in dialogs:
            seen.append(f"{dialog.getRoleName()} '{dialog.name}'")
            check_names(dialog, f"dialog '{dialog.name}'")
            for caption in ("Cancel", "No", "Close", "OK", "&OK"):
                button = find(dialog, "push button", caption)
                if button is not None:
                    press(button)
                    break
            else:
                dialog.queryComponent()  # a window without a way out: leave it to the end
        time.sleep(0.3)
    return seen


def focus_in_main_window(app):
    frame = main_frame(app)
    return frame is not None and frame.getState().contains(pyatspi.STATE_ACTIVE)


def main():
    app = wait_for(application, 20)
    if app is None:
        print("window-check: the window did not appear in the accessibility tree")
        return 1
    frame = wait_for(lambda: main_frame(application()))
    time.sleep(0.5)

    # Every tab.
    tabs = find(frame, "page tab list")
    for i in range(tabs.childCount):
        tab = tabs.getChildAtIndex(i)
        if tab.getRoleName() != "page tab":
            continue
        press(tab)
        time.sleep(0.2)
        check_names(frame, f"tab {tab.name}")
    press(tabs.getChildAtIndex(0))

    # One entry of every kind, each shown on its page.
    menubar = find(frame, "menu bar")
    adders = []
    for menu_name in ("Convert", "Add", "Remove", "Email", "Special"):
        menu = find_any(menubar, "menu item", menu_name) or find_any(menubar, "menu", menu_name)

        def items(acc):
            for i in range(acc.childCount):
                c = acc.getChildAtIndex(i)
                if c.getRoleName() == "menu item" and c.childCount == 0:
                    yield c
                else:
                    yield from items(c)

        adders.extend(items(menu))
    for item in adders:
        press(item)
    time.sleep(0.5)
    entries = find(frame, "list", "Filter list") or find(frame, "list")
    count = entries.childCount
    if count < 40:
        problems.append(f"only {count} entries were added from {len(adders)} menu items")
    pages = find(frame, "split pane", "Filter list and entry page") or frame
    for row in range(count):
        select(entries.getChildAtIndex(row))
        time.sleep(0.05)
        check_names(pages, f"the page of '{entries.getChildAtIndex(row).name}'")

    # The status window of a run.
    go = find(frame, "push button", "Go")
    press(go)
    status = wait_for(lambda: next((w for w in windows(app) if w.name.startswith(
        "Tessik: Processing files")), None))
    if status is None:
        problems.append("no status window appeared for a run")
    else:
        if status.getRoleName() != "dialog":
            problems.append(f"the status window is a {status.getRoleName()}, not a dialog")
        wait_for(lambda: find(status, "push button", "OK"), 20)
        check_names(status, "the status window")
        press(find(status, "push button", "OK"))
        if not wait_for(lambda: focus_in_main_window(app) or None, 5):
            problems.append("the main window is not active after the status window closed")

    # Every item of the menus that do not add entries, each dialog answered with Cancel.
    for menu_name in ("File", "Maps", "Tasks", "Tools", "Help"):
        menu = find_any(menubar, "menu item", menu_name)
        if menu is None:
            continue
        popup = menu.getChildAtIndex(0) if menu.childCount else None
        names = []
        for holder in (menu, popup):
            if holder is None:
                continue
            for i in range(holder.childCount):
                c = holder.getChildAtIndex(i)
                # Hidden items are pressed too: they must not warn either.
                if c.getRoleName() == "menu item" and c.childCount == 0 and c.name:
                    names.append(c.name)
        for name in names:
            if name in ("Exit",) or name[:2].rstrip().isdigit():
                continue
            presser = press_in_background(menu_name, name)
            deadline = time.time() + 10
            while presser.poll() is None and time.time() < deadline:
                for seen in close_dialogs(app, frame):
                    print(f"window-check: {menu_name} > {name} showed {seen}")
                time.sleep(0.1)
            if presser.poll() is None:
                presser.kill()
                problems.append(f"{menu_name} > {name} did not come back")
            for seen in close_dialogs(app, frame):
                print(f"window-check: {menu_name} > {name} showed {seen}")
            if not wait_for(lambda: focus_in_main_window(app) or None, 3):
                problems.append(f"the main window is not active after {menu_name} > {name}")
            print(f"window-check: pressed {menu_name} > {name}")
    return 0


if __name__ == "__main__":
    status = main()
    for problem in problems:
        print("window-check:", problem)
    sys.exit(1 if status or problems else 0)
