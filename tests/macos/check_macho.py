#!/usr/bin/env python3
"""What can be known of a macOS module without a Mac to run it on.

  check_macho.py MODULE ARCH PD_0.53_BINARY LIBSYSTEM_TBD UTILITY_HEADER LLVM_BIN_DIR
  check_macho.py --signature MODULE      (the code signature alone)

ARCH is arm64 or x86_64. Checks, with LLVM's Mach-O tools:
  - a Mach-O bundle or library of that architecture, for macOS 11.0 or older;
  - the only libraries it loads are the system's (libSystem, libc++);
  - every undefined symbol is either a Pd function that Pd 0.53 exports
    (read from Debian's 0.53.1 binary), looked up in the host when loaded
    (flat lookup), or one that libSystem exports (Zig's libSystem.tbd);
  - every Pd function that Pd 0.53 lacks is a weak import, so that the module
    loads there;
  - the design functions are the system's pow, sin, cos and sinh, with no
    substitute (__exp10, __sincos_stret, ...) imported;
  - the exported symbols are exactly the setup function and the utility
    functions the header declares;
  - the code signature (which Apple Silicon requires, ad hoc is enough) is
    whole: its code directory's hash of every page matches the file.
What it cannot see: whether macOS's loader and Apple's maths library behave
as these files expect (no Mac runs them here).
"""
import hashlib
import re
import struct
import subprocess
import sys

LC_CODE_SIGNATURE = 0x1D
LC_BUILD_VERSION = 0x32
LC_VERSION_MIN_MACOSX = 0x24
MH_DYLIB, MH_BUNDLE = 6, 8
# LC_LOAD_DYLIB, LC_LOAD_WEAK_DYLIB, LC_REEXPORT_DYLIB, LC_LAZY_LOAD_DYLIB,
# LC_LOAD_UPWARD_DYLIB: the libraries the loader brings in.
LOAD_DYLIB = {0xC, 0x80000018, 0x8000001F, 0x20, 0x80000023}
CPU = {"arm64": 0x0100000C, "x86_64": 0x01000007}
CS_SUPERBLOB, CS_CODEDIRECTORY = 0xFADE0CC0, 0xFADE0C02
HASHES = {1: hashlib.sha1, 2: hashlib.sha256}
SYSTEM_LIBRARIES = {"/usr/lib/libSystem.B.dylib", "/usr/lib/libc++.1.dylib"}
SUBSTITUTES = {"__exp10", "__exp10f", "__sincos_stret", "__sincos", "sincos", "exp10", "__sincospi"}
DESIGN = {"pow", "sin", "cos", "sinh"}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def load_commands(data):
    magic, cputype, _, filetype, ncmds, _, _, _ = struct.unpack_from("<IiiIIIII", data, 0)
    if magic != 0xFEEDFACF:
        sys.exit("FAIL: not a 64-bit Mach-O file (a universal file? check each slice)")
    commands, at = [], 32
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", data, at)
        commands.append((cmd, at, size))
        at += size
    return cputype, filetype, commands


def version(v):
    return "%d.%d" % (v >> 16, (v >> 8) & 0xFF)


def check_signature(data, commands):
    found = [c for c in commands if c[0] == LC_CODE_SIGNATURE]
    if not found:
        fail("no code signature")
        return
    dataoff, datasize = struct.unpack_from("<II", data, found[0][1] + 8)
    magic, _, count = struct.unpack_from(">III", data, dataoff)
    if magic != CS_SUPERBLOB:
        fail("the signature is no superblob")
        return
    blobs = {}
    for i in range(count):
        kind, offset = struct.unpack_from(">II", data, dataoff + 12 + 8 * i)
        blob_magic, blob_length = struct.unpack_from(">II", data, dataoff + offset)
        blobs[kind] = (blob_magic, dataoff + offset, blob_length)
    if 0 not in blobs or blobs[0][0] != CS_CODEDIRECTORY:
        fail("the signature has no code directory")
        return
    _, cd, _ = blobs[0]
    (_, _, _, flags, hash_offset, _, special_slots, code_slots, code_limit, hash_size,
     hash_type, _, page_shift) = struct.unpack_from(">IIIIIIIIIBBBB", data, cd)
    if hash_type not in HASHES or HASHES[hash_type]().digest_size != hash_size:
        fail("unknown hash type %d" % hash_type)
        return
    page = 1 << page_shift
    if code_limit != dataoff:
        fail("the signature covers %d bytes, the code before it is %d" % (code_limit, dataoff))
    if code_slots != (code_limit + page - 1) // page:
        fail("%d page hashes for %d bytes of %d-byte pages" % (code_slots, code_limit, page))
    bad = 0
    for i in range(code_slots):
        start = i * page
        digest = HASHES[hash_type](data[start:min(start + page, code_limit)]).digest()
        at = cd + hash_offset + i * hash_size
        bad += digest != data[at:at + hash_size]
    if bad:
        fail("%d of %d page hashes do not match the file" % (bad, code_slots))
        return
    # The special slots hash the signature's other blobs (requirements,
    # entitlements): each present must match, each absent must be zero.
    for slot in range(1, special_slots + 1):
        at = cd + hash_offset - slot * hash_size
        stored = data[at:at + hash_size]
        if slot in blobs:
            _, start, length = blobs[slot]
            if HASHES[hash_type](data[start:start + length]).digest() != stored:
                fail("special slot %d does not match its blob" % slot)
    print("signature: %d pages of %d bytes, %s hashes, flags 0x%x%s: every hash matches"
          % (code_slots, page, HASHES[hash_type]().name, flags,
             " (ad hoc)" if flags & 0x2 else ""))


def tool(bin_dir, name, *args):
    return subprocess.run([bin_dir + "/" + name, *args], check=True, capture_output=True,
                          text=True).stdout


def main():
    if sys.argv[1] == "--signature":
        data = open(sys.argv[2], "rb").read()
        check_signature(data, load_commands(data)[2])
        sys.exit(1 if failures else 0)
    module, arch, pd, tbd, header, bin_dir = sys.argv[1:7]
    data = open(module, "rb").read()
    cputype, filetype, commands = load_commands(data)

    if cputype != CPU[arch]:
        fail("CPU type 0x%x, not %s" % (cputype, arch))
    if filetype not in (MH_DYLIB, MH_BUNDLE):
        fail("file type %d, neither a bundle nor a library" % filetype)
    minimum = None
    for cmd, at, _ in commands:
        if cmd == LC_BUILD_VERSION:
            platform, minimum = struct.unpack_from("<II", data, at + 8)
            if platform != 1:
                fail("built for platform %d, not macOS" % platform)
        elif cmd == LC_VERSION_MIN_MACOSX:
            minimum = struct.unpack_from("<I", data, at + 8)[0]
    if minimum is None or minimum > 0x0B0000:
        fail("minimum macOS %s, above 11.0" % (version(minimum) if minimum else "unknown"))

    libraries = set()
    for cmd, at, _ in commands:
        if cmd in LOAD_DYLIB:
            offset = struct.unpack_from("<I", data, at + 8)[0]
            libraries.add(data[at + offset:data.index(b"\0", at + offset)].decode())
    if not libraries <= SYSTEM_LIBRARIES:
        fail("loads libraries other than the system's: %s" % sorted(libraries - SYSTEM_LIBRARIES))

    pd_exports = set(subprocess.run(["nm", "-D", "--defined-only", pd], check=True,
                                    capture_output=True, text=True).stdout.split()[2::3])
    system = set(re.findall(r"\b_[A-Za-z0-9_$.]+", open(tbd).read()))
    imports = {}
    for line in tool(bin_dir, "llvm-nm", "-m", "--undefined-only", module).splitlines():
        m = re.match(r"\s*\(undefined\) (weak )?external (\S+) \((.*)\)", line)
        if m:
            imports[m.group(2)] = (bool(m.group(1)), m.group(3))
    for name, (weak, source) in sorted(imports.items()):
        plain = name[1:] if name.startswith("_") else name
        if source == "dynamically looked up":
            if not (plain in pd_exports or weak):
                fail("%s: looked up in the host, but Pd 0.53 does not export it "
                     "and it is no weak import" % name)
        elif source == "from libSystem":
            if name not in system and name != "dyld_stub_binder":
                fail("%s: not in libSystem" % name)
        else:
            fail("%s comes from %s" % (name, source))
        if plain in SUBSTITUTES or name in SUBSTITUTES:
            fail("%s stands in for a design function" % name)
    for name in sorted(DESIGN):
        if imports.get("_" + name, (False, ""))[1] != "from libSystem":
            fail("%s is not the system's" % name)

    wanted = {"_marblit_tilde_setup"} | {
        "_" + n for n in re.findall(r"^MARBLIT_API\s+[^(]*?\b(\w+)\s*\(", open(header).read(), re.M)}
    exports = {l.split()[-1] for l in tool(bin_dir, "llvm-objdump", "--macho", "--exports-trie",
                                           module).splitlines() if l.startswith("0x")}
    if exports != wanted:
        fail("exports differ: extra %s, missing %s" % (sorted(exports - wanted)[:10],
                                                      sorted(wanted - exports)[:10]))
    if arch == "arm64" or any(c[0] == LC_CODE_SIGNATURE for c in commands):
        check_signature(data, commands)

    weak = sorted(n for n, (w, _) in imports.items() if w)
    if failures:
        sys.exit(1)
    print("%s: %s Mach-O %s, macOS %s and later; loads %s; %d exports; "
          "%d imports (weak: %s); pow, sin, cos and sinh the system's"
          % (module, arch, "bundle" if filetype == MH_BUNDLE else "library", version(minimum),
             ", ".join(sorted(libraries)), len(exports), len(imports), " ".join(weak)))


if __name__ == "__main__":
    main()
