"""What a Wine prefix holds, to compare before and after: the files of drive_c and the keys and
values of a registry file (user.reg, system.reg).

Left out is what Wine rewrites on its own: each key's time of writing. Wine 8 changes nothing
else in drive_c or HKCU when programs run or its Windows restarts (wineboot -r); in HKLM it
rewrites the display's and the monitors' keys each time its desktop starts, so only mentions of
a program are looked for there."""

import hashlib
import os
import re

def snapshot_files(drive_c):
    """{path below drive_c: what it is}: a folder, a symbolic link with its target, or a file
    with its size and SHA-256. Links are not followed (the user's folders point out of the
    prefix)."""
    entries = {}
    for folder, subfolders, files in os.walk(drive_c):
        for name in subfolders + files:
            full = os.path.join(folder, name)
            path = os.path.relpath(full, drive_c)
            if os.path.islink(full):
                entries[path] = ("link", os.readlink(full))
            elif os.path.isdir(full):
                entries[path] = ("folder",)
            else:
                with open(full, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
                entries[path] = ("file", os.path.getsize(full), digest)
    return entries


_KEY = re.compile(r"^\[(.*)\](?: \d+)?$")
_VALUE = re.compile(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$')


def parse_registry(path):
    """{key: {value name: value as written}} from a Wine registry file. The keys' times (the
    number after the name and the #time line) are left out: Wine sets them on every write."""
    keys = {}
    current = None
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        # A long value goes on over lines that end in a backslash.
        while line.endswith("\\") and i < len(lines) and not _KEY.match(line):
            line = line[:-1] + lines[i].lstrip()
            i += 1
        key = _KEY.match(line)
        if key:
            current = keys.setdefault(key.group(1), {})
            continue
        value = _VALUE.match(line)
        if value and current is not None:
            current[value.group(1)] = value.group(2)
    return keys


def unescape(text):
    """A registry name or string value as Wine writes it ("..." with \\\\, \\" and \\xHHHH)
    back into its text."""
    if text.startswith('"') and text.endswith('"'):
        text = text[1:-1]
    return re.sub(
        r"\\(x[0-9a-fA-F]{1,4}|.)",
        lambda m: chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "x" and len(m.group(1)) > 1
        else {"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(m.group(1), m.group(1)),
        text,
    )


def key_name(text):
    """A key as written between the brackets back into its path."""
    return text.replace("\\\\", "\\")


def diff(before, after, ignore=lambda name: False):
    """Lines that tell how two snapshots of the same kind differ, entries ignore() names left
    out; empty when they are equal."""
    lines = []
    for name in sorted(set(before) | set(after)):
        if ignore(name):
            continue
        if name not in after:
            lines.append(f"gone:    {name} {before[name]}")
        elif name not in before:
            lines.append(f"new:     {name} {after[name]}")
        elif before[name] != after[name]:
            lines.append(f"changed: {name} {before[name]} -> {after[name]}")
    return lines


def diff_registry(before, after):
    """Lines that tell how two parsed registries differ, key by key and value by value."""
    lines = []
    for key in sorted(set(before) | set(after)):
        if key not in after:
            lines.append(f"key gone: [{key}]")
        elif key not in before:
            lines.append(f"key new:  [{key}] {after[key]}")
        else:
            lines.extend(f"[{key}] {line}" for line in diff(before[key], after[key]))
    return lines
