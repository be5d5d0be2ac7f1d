#!/usr/bin/env python3
"""Rewrites .zip and .tar.gz archives in place so that their bytes depend only on the names,
contents and executable bits of their entries: nothing of the machine, the user, the umask,
the time zone or the time of the build.

    normalise_archive.py EPOCH ARCHIVE...

Each entry gets the time EPOCH (seconds since 1970, UTC), the mode 0755 (folders and files
that their owner may run) or 0644, and for a tar no owner (0:0, no names). The entries are
written sorted by path, a folder before what it holds, whatever order the file system listed
them in. The gzip header holds no time and no file name; a zip entry holds no extra fields,
and its DOS time is EPOCH as a UTC time, which no zip before 1980 can hold: earlier times
become 1980-01-01.
"""

import gzip
import io
import os
import sys
import tarfile
import time
import zipfile

FOLDER_MODE = 0o755
RUN_MODE = 0o755
FILE_MODE = 0o644
DOS_EPOCH = (1980, 1, 1, 0, 0, 0)


def order(name):
    """Sort key: path components, so that a folder comes before what it holds."""
    return name.rstrip("/").split("/")


def file_mode(mode):
    return RUN_MODE if mode & 0o100 else FILE_MODE


def normalise_tar_gz(path, epoch):
    with tarfile.open(path, "r:gz") as old:
        entries = []
        for member in old.getmembers():
            data = old.extractfile(member).read() if member.isfile() else None
            entries.append((member, data))
    buffer = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=buffer, mtime=0, compresslevel=9) as gz:
        with tarfile.open(fileobj=gz, mode="w", format=tarfile.PAX_FORMAT) as new:
            for member, data in sorted(entries, key=lambda e: order(e[0].name)):
                info = tarfile.TarInfo(member.name)
                info.type = member.type
                info.linkname = member.linkname
                if member.isdir():
                    info.mode = FOLDER_MODE
                elif member.issym():
                    info.mode = 0o777
                elif member.isfile():
                    info.mode = file_mode(member.mode)
                else:
                    raise SystemExit(f"{path}: {member.name} is neither a file, a folder nor a link")
                info.uid = info.gid = 0
                info.uname = info.gname = ""
                info.mtime = epoch
                if data is not None:
                    info.size = len(data)
                    new.addfile(info, io.BytesIO(data))
                else:
                    new.addfile(info)
    return buffer.getvalue()


def normalise_zip(path, epoch):
    stamp = time.gmtime(epoch)[:6]
    if stamp < DOS_EPOCH:
        stamp = DOS_EPOCH
    with zipfile.ZipFile(path) as old:
        entries = [(i, None if i.is_dir() else old.read(i)) for i in old.infolist()]
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as new:
        for old_info, data in sorted(entries, key=lambda e: order(e[0].filename)):
            info = zipfile.ZipInfo(old_info.filename, date_time=stamp)
            info.create_system = 3  # Unix, so that the modes below are read on unpacking
            if old_info.is_dir():
                info.external_attr = ((0o040000 | FOLDER_MODE) << 16) | 0x10
                info.compress_type = zipfile.ZIP_STORED
                new.writestr(info, b"")
            else:
                mode = file_mode((old_info.external_attr >> 16) & 0o777)
                info.external_attr = (0o100000 | mode) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                new.writestr(info, data, compresslevel=9)
    return buffer.getvalue()


def main(argv):
    if len(argv) < 3 or not argv[1].isdigit():
        raise SystemExit("usage: normalise_archive.py EPOCH ARCHIVE...")
    epoch = int(argv[1])
    for path in argv[2:]:
        if path.endswith(".zip"):
            data = normalise_zip(path, epoch)
        elif path.endswith(".tar.gz"):
            data = normalise_tar_gz(path, epoch)
        else:
            raise SystemExit(f"{path}: not a .zip or a .tar.gz")
        with open(path + ".new", "wb") as f:
            f.write(data)
        os.replace(path + ".new", path)


if __name__ == "__main__":
    main(sys.argv)
