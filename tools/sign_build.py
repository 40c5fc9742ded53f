#!/usr/bin/python3
"""Signs a build of the Linux edition: fills its ".vorlund_signature" section in place with the
signer's Ed25519 public key and a signature over the file with that section zeroed, followed by
the key. Keys are kept outside the tree; Debian's python3-nacl (libsodium) does the signing.

usage: sign_build.py keygen KEY_FILE        makes a new key (hex seed, readable by its owner only)
       sign_build.py sign --key KEY_FILE BUILD
       sign_build.py show BUILD             prints the signer's public key, or "unsigned\""""
import argparse
import os
import struct
import sys

import nacl.encoding
import nacl.signing

SECTION = b".vorlund_signature"
MAGIC = b"vorlund-ed25519\0"
KEY_SIZE, SIGNATURE_SIZE = 32, 64
SECTION_SIZE = len(MAGIC) + KEY_SIZE + SIGNATURE_SIZE


def find_section(data):
    """Offset of the signature section in a 64-bit little-endian ELF file."""
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        sys.exit("not a 64-bit little-endian ELF file")
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)

    def header(index):
        name, kind, _flags, _addr, offset, size = struct.unpack_from("<IIQQQQ", data, shoff + index * shentsize)
        return name, kind, offset, size

    _, _, names_at, names_size = header(shstrndx)
    names = data[names_at:names_at + names_size]
    for index in range(shnum):
        name, kind, offset, size = header(index)
        if names[name:names.find(b"\0", name)] == SECTION:
            if size != SECTION_SIZE or data[offset:offset + len(MAGIC)] != MAGIC:
                sys.exit(f"the {SECTION.decode()} section has an unexpected form")
            return offset
    sys.exit(f"the build has no {SECTION.decode()} section")


def read_key(path):
    seed = bytes.fromhex(open(path, encoding="ascii").read().strip())
    if len(seed) != KEY_SIZE:
        sys.exit(f"{path}: not an Ed25519 key made by keygen")
    return nacl.signing.SigningKey(seed)


def keygen(path):
    key = nacl.signing.SigningKey.generate()
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(descriptor, "w", encoding="ascii") as out:
        out.write(key.encode(nacl.encoding.HexEncoder).decode() + "\n")
    print(key.verify_key.encode(nacl.encoding.HexEncoder).decode())


def sign(key_path, build):
    key = read_key(key_path)
    public = key.verify_key.encode()
    data = bytearray(open(build, "rb").read())
    at = find_section(data)
    data[at + len(MAGIC):at + SECTION_SIZE] = bytes(SECTION_SIZE - len(MAGIC))
    message = bytes(data[:at]) + bytes(SECTION_SIZE) + bytes(data[at + SECTION_SIZE:]) + public
    signature = key.sign(message).signature
    data[at + len(MAGIC):at + SECTION_SIZE] = public + signature
    with open(build, "r+b") as out:
        out.seek(at)
        out.write(data[at:at + SECTION_SIZE])


def show(build):
    data = open(build, "rb").read()
    at = find_section(data)
    public = data[at + len(MAGIC):at + len(MAGIC) + KEY_SIZE]
    print(public.hex() if any(public) else "unsigned")


def main():
    parser = argparse.ArgumentParser(description="Signs builds of the Linux edition.")
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("keygen").add_argument("key_file")
    signing = commands.add_parser("sign")
    signing.add_argument("--key", required=True)
    signing.add_argument("build")
    commands.add_parser("show").add_argument("build")
    arguments = parser.parse_args()
    if arguments.command == "keygen":
        keygen(arguments.key_file)
    elif arguments.command == "sign":
        sign(arguments.key, arguments.build)
    else:
        show(arguments.build)


if __name__ == "__main__":
    main()
