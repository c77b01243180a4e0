# SPDX-License-Identifier: BSD-2-Clause
"""Reads what the tests need of an ELF file's headers.

Any ELF file, 32 or 64 bits, either byte order: every Linux target's game
is read on the build machine.
"""

import dataclasses
import os
import struct

ET_DYN = 3
EM_MIPS = 8
EM_PARISC = 15
PT_LOAD = 1
PT_DYNAMIC = 2
PT_GNU_STACK = 0x6474E551
PT_GNU_RELRO = 0x6474E552
PF_X = 1
DT_NULL, DT_BIND_NOW, DT_FLAGS, DT_FLAGS_1 = 0, 24, 30, 0x6FFFFFFB
DF_BIND_NOW = 0x8
DF_1_NOW = 0x1


class ElfError(Exception):
    """The file is not an ELF file that this module can read."""


@dataclasses.dataclass(frozen=True)
class Elf:
    """type: e_type; machine: e_machine; segments: {p_type: p_flags} of the
    program headers; dynamic: {d_tag: d_val} of the dynamic section; loaded:
    the bytes of the file that are loaded (the LOAD segments' file sizes)."""

    type: int
    machine: int
    segments: dict[int, int]
    dynamic: dict[int, int]
    loaded: int


def read(path: str | os.PathLike[str]) -> Elf:
    """The headers of the ELF file at `path`; raises ElfError."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:4] != b"\x7fELF" or len(data) < 64 or data[4] not in (1, 2) or data[5] not in (1, 2):
        raise ElfError(f"{path} is not an ELF file")
    wide = data[4] == 2
    order = "<" if data[5] == 1 else ">"
    word = "Q" if wide else "I"
    try:
        e_type, e_machine = struct.unpack_from(order + "HH", data, 16)
        if wide:
            phoff, = struct.unpack_from(order + "Q", data, 32)
            phentsize, phnum = struct.unpack_from(order + "HH", data, 54)
        else:
            phoff, = struct.unpack_from(order + "I", data, 28)
            phentsize, phnum = struct.unpack_from(order + "HH", data, 42)
        segments: dict[int, int] = {}
        dynamic: dict[int, int] = {}
        loaded = 0
        for index in range(phnum):
            at = phoff + index * phentsize
            if wide:
                p_type, p_flags, p_offset, _, _, p_filesz = struct.unpack_from(
                    order + "IIQQQQ", data, at)
            else:
                p_type, p_offset, _, _, p_filesz, _, p_flags = struct.unpack_from(
                    order + "IIIIIII", data, at)
            segments[p_type] = p_flags
            if p_type == PT_LOAD:
                loaded += p_filesz
            if p_type == PT_DYNAMIC:
                entry = struct.Struct(order + word + word)
                for place in range(p_offset, p_offset + p_filesz - entry.size + 1, entry.size):
                    tag, value = entry.unpack_from(data, place)
                    if tag == DT_NULL:
                        break
                    dynamic[tag] = value
    except struct.error as error:
        raise ElfError(f"{path}: headers beyond the end of the file ({error})") from None
    return Elf(e_type, e_machine, segments, dynamic, loaded)
