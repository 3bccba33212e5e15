#!/usr/bin/python3
"""check_cfb.py FILE STREAM SHA256: FILE is a sound compound file whose only entry is STREAM
with the given content. Reads with olefile, which raises on any defect it finds."""
import hashlib
import sys

import olefile


def main(path, stream, digest):
    if not olefile.isOleFile(path):
        return "not a compound file"
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    if ole.parsing_issues:
        return "parsing issues: %r" % (ole.parsing_issues,)
    if ole.listdir(streams=True, storages=True) != [[stream]]:
        return "entries: %r" % (ole.listdir(streams=True, storages=True),)
    data = ole.openstream(stream).read()
    if len(data) != ole.get_size(stream):
        return "read %d bytes of %d" % (len(data), ole.get_size(stream))
    if hashlib.sha256(data).hexdigest() != digest:
        return "content differs (%d bytes read)" % len(data)
    return None


if __name__ == "__main__":
    error = main(*sys.argv[1:4])
    if error:
        print(error)
        sys.exit(1)
