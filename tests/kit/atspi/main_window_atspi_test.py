#!/usr/bin/python3
"""The program's main window as a screen reader or a UI automation script sees
it over AT-SPI: the program runs on a simulated Quoll mouse under a private
X server (started here) and D-Bus session (the caller's dbus-run-session);
this script turns accessibility on, finds the window, the language
combo and a language option by their identifiers, reads their names and
states, presses the option through the action interface and waits for the
window's texts to change.

Usage: dbus-run-session -- main_window_atspi_test.py --xvfb Xvfb --program vortelin
           --mouse vhid-quoll --skin res/Skin
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402

TIMEOUT_S = 30


def fail(message):
    print("FAIL: " + message, flush=True)
    raise SystemExit(1)


def wait_for(what, probe, timeout=TIMEOUT_S):
    """Polls probe until it returns something true, delivering the events
    that arrive meanwhile; fails naming what."""
    deadline = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        while context.iteration(False):
            pass
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def language_text(skin, file_name, key):
    root = ET.parse(os.path.join(skin, "Languages", file_name)).getroot()
    for text in root.iter():
        if text.get("id") == key:
            return text.get("value")
    fail("%s has no text %s" % (file_name, key))


def start_x_server(xvfb):
    """A private X server on a display number it chooses itself, so that test
    runs side by side never race for one."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = numbers.readline().strip()  # written once the server takes clients
    if not display:
        fail("the X server did not start")
    return server, ":" + display


def enable_accessibility(runtime_dir):
    """What a desktop session does for a screen reader: the accessibility bus
    (started by the session bus on the first call) with accessibility on. Its
    socket goes to our own runtime folder: runs side by side never share one."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "UpdateActivationEnvironment", GLib.Variant("(a{ss})", ({"XDG_RUNTIME_DIR": runtime_dir},)),
                      None, Gio.DBusCallFlags.NONE, 5000, None)

    def bus_up():
        try:
            session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, None, Gio.DBusCallFlags.NONE, 1000, None)
            return True
        except GLib.Error:
            return False

    wait_for("the accessibility bus", bus_up)
    session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


def fresh(acc):
    # Names and states change under us; never answer from the client's cache.
    acc.clear_cache()
    return acc


def find(acc, identifier):
    """Depth-first search for the object whose identifier (description) matches."""
    if fresh(acc).get_description() == identifier:
        return acc
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is None:
            continue
        found = find(child, identifier)
        if found:
            return found
    return None


def states(acc):
    return fresh(acc).get_state_set()


def action_names(acc):
    action = acc.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def press(acc, action_name="Press"):
    names = action_names(acc)
    if action_name not in names:
        fail("%s offers %s, not %s" % (acc.get_description(), names, action_name))
    if not acc.queryAction().doAction(names.index(action_name)):
        fail("%s refused %s" % (acc.get_description(), action_name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--mouse", required=True)
    parser.add_argument("--skin", required=True)
    parser.add_argument("--xvfb", required=True)
    args = parser.parse_args()
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        fail("run under dbus-run-session")

    home = tempfile.mkdtemp(prefix="vortelin-atspi-")
    for sub in ("run", "data", "bus"):
        os.makedirs(os.path.join(home, sub), mode=0o700)
    children = []
    try:
        server, display = start_x_server(args.xvfb)
        children.append(server)
        enable_accessibility(os.path.join(home, "run"))
        image = os.path.join(home, "mouse.bin")
        mouse = subprocess.Popen([args.mouse, "--dir", os.path.join(home, "bus"), "--image", image], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        children.append(mouse)
        while (line := mouse.stdout.readline()) and line.strip() != "ready":
            pass
        if not line:
            fail("the simulated mouse did not start")

        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", VORTELIN_VHID_DIR=os.path.join(home, "bus"),
                   XDG_RUNTIME_DIR=os.path.join(home, "run"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), LANG="C.UTF-8",
                   LC_MESSAGES="fr_CA.UTF-8", TMPDIR=home)
        # The messages' locale chooses the first language of the list.
        env.pop("LC_ALL", None)
        program = subprocess.Popen([args.program], env=env)
        children.append(program)

        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            if program.poll() is not None:
                fail("the program ended with %d" % program.returncode)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is not None and app.get_process_id() == program.pid:
                    return app
            return None

        app = wait_for("the program on the accessibility bus", application)
        window = wait_for("the main window", lambda: next(
            (w for w in (fresh(app).get_child_at_index(i) for i in range(app.get_child_count()))
             if w is not None and w.get_role() == Atspi.Role.FRAME), None))
        combo = wait_for("the language combo", lambda: find(window, "language_combo"))
        english = find(window, "language_3")
        first = find(window, "language_1")
        title = find(window, "title")
        close = find(window, "closebtn")
        if not (english and first and title and close):
            fail("language options or the title are missing from the tree")

        # A screen reader follows the focus by its events.
        focused = []
        listener = Atspi.EventListener.new(
            lambda event: focused.append(event.source.get_description()) if event.detail1 else None)
        listener.register("object:state-changed:focused")
        press(combo, "SetFocus")
        wait_for("the focus event of the combo", lambda: "language_combo" in focused)
        if not states(combo).contains(Atspi.StateType.FOCUSED):
            fail("the combo does not say it has the focus")

        # Names and states as a screen reader reads them.
        checks = [
            (combo.get_role(), Atspi.Role.COMBO_BOX, "combo role"),
            (fresh(combo).get_name(), "Français (Canada)", "combo name"),
            (english.get_role(), Atspi.Role.RADIO_BUTTON, "option role"),
            (fresh(english).get_name(), "English", "option name"),
            (states(combo).contains(Atspi.StateType.FOCUSABLE), True, "combo focusable"),
            (states(combo).contains(Atspi.StateType.ENABLED), True, "combo enabled"),
            (states(combo).contains(Atspi.StateType.SHOWING), True, "combo showing"),
            (states(first).contains(Atspi.StateType.CHECKED), True, "first language checked"),
            (states(english).contains(Atspi.StateType.CHECKED), False, "English not yet checked"),
            (fresh(title).get_name(), language_text(args.skin, "CA-French.xml", "*088"), "title in CA-French"),
            # The button shows only a symbol: its tooltip is its name.
            (fresh(close).get_name(), language_text(args.skin, "CA-French.xml", "*306"), "close button name"),
            (action_names(english), ["Press", "SetFocus"], "option actions"),
        ]
        for got, expected, what in checks:
            if got != expected:
                fail("%s: expected %r, got %r" % (what, expected, got))

        press(english)
        english_title = language_text(args.skin, "English.xml", "*088")
        wait_for("the window's texts in English", lambda: fresh(title).get_name() == english_title)
        wait_for("English checked", lambda: states(english).contains(Atspi.StateType.CHECKED))
        if states(first).contains(Atspi.StateType.CHECKED):
            fail("the first language is still checked")
        wait_for("the combo showing English", lambda: fresh(combo).get_name() == "English")

        # The Quoll page: a section tab pressed, a DPI slider set through the
        # value interface, and the change found in the mouse's memory.
        performance = wait_for("the Quoll page's sections", lambda: find(window, "advanced_Settings_Quoll"))
        wait_for("the Quoll page in use", lambda: states(performance).contains(Atspi.StateType.ENABLED))
        if performance.get_role() != Atspi.Role.PUSH_BUTTON:
            fail("a section tab is a %s" % performance.get_role())
        press(performance)
        slider = wait_for("the slider of DPI level 3", lambda: find(window, "result_DPI3_slider_Quoll"))
        wait_for("the slider shown", lambda: states(slider).contains(Atspi.StateType.SHOWING))
        value = slider.queryValue()
        if (value.minimumValue, value.maximumValue) != (0, 15):
            fail("slider range %s..%s" % (value.minimumValue, value.maximumValue))
        target = 12 if value.currentValue != 12 else 5
        value.currentValue = target

        def dpi_level_3():
            with open(image, "rb") as f:
                data = f.read()
            return len(data) == 2048 and data[45] & 0x0F == target
        wait_for("DPI level 3 at step %d in the mouse" % target, dpi_level_3)
        if program.poll() is not None:
            fail("the program ended with %d" % program.returncode)
        print("1 passed, 0 failed", flush=True)
    finally:
        for child in reversed(children):
            if child.poll() is None:
                if child.stdin:
                    try:
                        child.stdin.write("quit\n")
                        child.stdin.flush()
                    except OSError:
                        pass
                child.send_signal(signal.SIGTERM)
                try:
                    child.wait(10)
                except subprocess.TimeoutExpired:
                    child.kill()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
