#!/usr/bin/python3
"""What a screen reader on this desktop hears from the app, read over AT-SPI.

  atspi-probe.py live      prints one JSON line per child added inside a polite live region:
                           {"t": ms, "text": ..., "role": ..., "region": ...}, and {"t": ms,
                           "quiet": true} per child added anywhere else, after a first
                           {"ready": true} once the listener is registered
  atspi-probe.py buttons   prints one JSON line {"buttons": [names]} with the names of every push
                           button the app's windows expose, then ends

Runs on the session bus it is given (DBUS_SESSION_BUS_ADDRESS); the accessibility bus is found
through it.
"""
import json
import sys
import time

import pyatspi

APP = 'talvane'
# A page holds a few thousand nodes; a tree walk that goes past this has lost its way.
MOST_NODES = 20000


def emit(record):
    sys.stdout.write(json.dumps(record) + '\n')
    sys.stdout.flush()


def attributes(acc):
    try:
        pairs = acc.getAttributes() or []
    except Exception:
        return {}
    out = {}
    for pair in pairs:
        key, _, value = pair.partition(':')
        out[key] = value
    return out


def text_of(acc):
    try:
        text = acc.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        pass
    try:
        return acc.name or ''
    except Exception:
        return ''


def role_of(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return ''


def key_of(acc):
    try:
        return (acc.get_bus_name(), acc.get_path())
    except Exception:
        return None


def listen():
    # The story list adds rows under the same few containers over and over; asking each one's
    # attributes again for every row would fall behind the events being timed.
    polite = {}

    def region_of(source):
        key = key_of(source)
        if key is not None and key in polite:
            return polite[key]
        attrs = attributes(source)
        found = None
        if attrs.get('container-live') == 'polite' or attrs.get('live') == 'polite':
            # The region is the nearest ancestor (or the source itself) that declares itself live.
            node, steps = source, 0
            while node is not None and steps < 50:
                a = attrs if node is source else attributes(node)
                if a.get('live') == 'polite':
                    found = {'role': role_of(node), 'class': a.get('class', ''), 'id': a.get('id', '')}
                    break
                try:
                    node = node.parent
                except Exception:
                    node = None
                steps += 1
            if found is None:
                found = {'role': role_of(source), 'class': attrs.get('class', ''), 'id': attrs.get('id', '')}
        if key is not None:
            polite[key] = found
        return found

    def on_added(event):
        t = time.monotonic() * 1000
        region = region_of(event.source)
        if region is None:
            # Only counted, so a failure can tell a quiet page from a quiet live region.
            emit({'t': round(t, 1), 'quiet': True})
            return
        child = event.any_data
        emit({'t': round(t, 1), 'text': text_of(child) if child is not None else '', 'role': role_of(child) if child is not None else '', 'region': region})

    pyatspi.Registry.registerEventListener(on_added, 'object:children-changed:add')
    emit({'ready': True})
    pyatspi.Registry.start()


def buttons():
    names = []
    seen = 0
    desktop = pyatspi.Registry.getDesktop(0)
    stack = [app for app in desktop if app is not None and (app.name or '').lower().startswith(APP)]
    while stack and seen < MOST_NODES:
        node = stack.pop()
        seen += 1
        try:
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name:
                names.append(node.name)
            stack.extend(child for child in node if child is not None)
        except Exception:
            continue
    emit({'buttons': names, 'nodes': seen})


if __name__ == '__main__':
    mode = sys.argv[1] if len(sys.argv) > 1 else ''
    if mode == 'live':
        listen()
    elif mode == 'buttons':
        buttons()
    else:
        sys.stderr.write('usage: atspi-probe.py live|buttons\n')
        sys.exit(2)
