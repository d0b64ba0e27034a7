#!/usr/bin/env python3
"""The Windows programs as the loader reads them: each carries DYNAMIC_BASE, NX_COMPAT, NO_SEH
and TERMINAL_SERVER_AWARE among its DllCharacteristics, no time stamp and a correct checksum
(so that two builds of one commit are byte-identical and still valid), and a manifest that asks
to run as the user who started it (asInvoker), for long paths, and names the project's version.

  check_pe.py --version VERSION [--objdump OBJDUMP] PROGRAM...

Reads the files with no tool of the toolchain: the header fields at the offsets of the PE
format, and the manifest from the resource directory (type 24). With --objdump, the
disassembly too: NO_SEH is true only while no code in the image registers an SEH frame, which
on 32-bit x86 is done through the thread's exception list at %fs:0."""

import argparse
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

FLAGS = {
    "DYNAMIC_BASE": 0x0040,
    "NX_COMPAT": 0x0100,
    "NO_SEH": 0x0400,
    "TERMINAL_SERVER_AWARE": 0x8000,
}
RT_MANIFEST = 24
RESOURCE_DIRECTORY = 2  # the index of the resource table among the data directories
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


class Image:
    """The headers of a 32-bit PE image, and reading by relative virtual address."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[self.pe:self.pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, self.pe + 6)
        self.optional = self.pe + 24
        if struct.unpack_from("<H", data, self.optional)[0] != 0x10B:
            raise ValueError("not a 32-bit (PE32) image")
        self.time_stamp = struct.unpack_from("<I", data, self.pe + 8)[0]
        self.checksum_offset = self.optional + 64
        self.checksum = struct.unpack_from("<I", data, self.checksum_offset)[0]
        self.characteristics = struct.unpack_from("<H", data, self.optional + 70)[0]
        self.directories = self.optional + 96
        self.sections = []
        table = self.optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<8xIIII", data, table + 40 * i)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def computed_checksum(self):
        """The loader's sum: the file's 16-bit words with their carries folded back, the
        checksum field itself left out, plus the file's length."""
        data = self.data + b"\0" * (len(self.data) % 2)
        words = struct.unpack(f"<{len(data) // 2}H", data)
        skip = self.checksum_offset // 2
        total = sum(words) - words[skip] - words[skip + 1]
        while total >> 16:
            total = (total & 0xFFFF) + (total >> 16)
        return total + len(self.data)

    def resources(self, type_id):
        """The data of every resource of a numbered type, of all names and languages."""
        rva, size = self.directory(RESOURCE_DIRECTORY)
        if size == 0:
            return []
        base = self.offset(rva)

        def entries(table):
            named, numbered = struct.unpack_from("<12xHH", self.data, base + table)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
                yield name, target

        def leaves(target):
            if target & 0x80000000:
                for _, inner in entries(target & 0x7FFFFFFF):
                    yield from leaves(inner)
            else:
                data_rva, data_size = struct.unpack_from("<II", self.data, base + target)
                start = self.offset(data_rva)
                yield self.data[start:start + data_size]

        return [blob for name, target in entries(0) if name == type_id
                for blob in leaves(target)]


def seh_frames(objdump, path):
    """The instructions of the image that touch the thread's SEH list (%fs:0)."""
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], check=True,
                             stdout=subprocess.PIPE, text=True).stdout
    found = []
    # The exception tables that the linker puts in .text are data: their bytes read as
    # instructions only by accident.
    in_data = False
    for line in listing.splitlines():
        block = re.match(r"^[0-9a-f]+ <([^>+]+)>:$", line)
        if block:
            in_data = block.group(1).startswith(".gcc_except_table")
            continue
        # A frame is registered at the list's head, %fs:0 by its absolute address.
        if not in_data and re.search(r"%fs:(0x0|0)\b", line):
            found.append(line.strip())
    return found


def check(path, version, objdump):
    with open(path, "rb") as f:
        image = Image(f.read())
    problems = []
    if objdump:
        found = seh_frames(objdump, path)
        if found:
            problems.append("NO_SEH, yet the code registers SEH frames: " + "; ".join(found[:3]))
    for name, bit in FLAGS.items():
        if not image.characteristics & bit:
            problems.append(f"no {name} in DllCharacteristics {image.characteristics:#06x}")
    if image.time_stamp != 0:
        problems.append(f"a time stamp, {image.time_stamp}")
    if image.checksum != image.computed_checksum():
        problems.append(f"checksum {image.checksum:#x} where {image.computed_checksum():#x} "
                        "belongs")

    manifests = image.resources(RT_MANIFEST)
    if len(manifests) != 1:
        return problems + [f"{len(manifests)} manifests where one belongs"]
    root = ElementTree.fromstring(manifests[0])
    identity = root.find(ASM_V1 + "assemblyIdentity")
    if identity is None or identity.get("version") != version:
        problems.append("the manifest's assemblyIdentity does not name version " + version)
    level = root.find(f".//{ASM_V3}requestedExecutionLevel")
    if level is None or level.get("level") != "asInvoker":
        problems.append("the manifest does not ask for asInvoker")
    long_paths = root.find(f".//{SETTINGS_2016}longPathAware")
    if long_paths is None or (long_paths.text or "").strip().lower() != "true":
        problems.append("the manifest does not declare longPathAware")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--version", required=True)
    parser.add_argument("--objdump", help="the toolchain's objdump, to read the code as well")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    failed = False
    for path in args.programs:
        try:
            problems = check(path, args.version, args.objdump)
        except (OSError, ValueError, struct.error, ElementTree.ParseError,
                subprocess.CalledProcessError) as error:
            problems = [f"unreadable: {error}"]
        if problems:
            failed = True
            print(f"FAILED: {path}:\n  " + "\n  ".join(problems))
        else:
            print(f"{path}: " + ", ".join(FLAGS) + (", no SEH frame" if args.objdump else "")
                  + "; no time stamp, its checksum; asInvoker, longPathAware")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
