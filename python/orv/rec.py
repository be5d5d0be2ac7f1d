"""The ORVREC32 recovery exports and their parameter files.

RECOVER21(line, code) ... RECOVER24(line, code) are the library's exports as NumPy ufuncs
(broadcasting, out=, where=, pandas, xarray, Dask): each element is one call, which opens
the export's parameter file in this build's folder (orv.settings["ORVREC32_PARAM_DIR"]),
reads and decodes it, closes it and returns the line asked for. Nothing is cached. A long
call can be interrupted (Ctrl-C) between elements.

write(), show() and read() handle the files as the parameter tool does, through its own
implementation: write replaces a file atomically (mode and links kept, a read-only file
refused unless forced, the folder flushed); show says what the export returns from a file
and what is wrong with each line; read returns the eight results of a well-formed file
and raises otherwise.
"""
import dataclasses
import errno
import operator
import os

from . import _rec
from ._rec import accepts

EXPORTS = tuple(_rec.ufuncs)
_INT32 = (-2**31, 2**31 - 1)


class ParamFileError(ValueError):
    """A parameter file that is not well-formed; .report is what show() says of it."""

    def __init__(self, message, report):
        super().__init__(message)
        self.report = report


def _index(export):
    index = _rec.export_index(export) if isinstance(export, str) else None
    if index is None:
        raise ValueError(f"{export!r} is not a recovery export: use RECOVER21, RECOVER22, "
                         "RECOVER23 or RECOVER24")
    return index


#: The exports as NumPy ufuncs: broadcasting, out=, where=, pandas, xarray and Dask work as
#: with any ufunc.
RECOVER21, RECOVER22, RECOVER23, RECOVER24 = (_rec.ufuncs[name] for name in EXPORTS)


def path(export, dir=None):
    """The path of the export's parameter file in DIR (by default this build's folder)."""
    return _rec.param_path(_index(export), _rec.param_dir if dir is None else os.fspath(dir))


def _check_folder(dir):
    fault, text, code = _rec.check_folder(dir)
    if fault == "no_folder":
        raise FileNotFoundError(errno.ENOENT, f"{text}; nothing was written (make it first, "
                                "or name another folder with dir=)", dir)
    if fault == "wrong_type":
        raise NotADirectoryError(errno.ENOTDIR, f"{text}; nothing was written", dir)
    if fault:
        raise OSError(code or errno.EIO, f"{text}; nothing was written", dir)


def write(export, results, *, dir=None, force=False):
    """Replaces the export's parameter file by one from which it returns RESULTS[k-1] for
    line k: eight 32-bit integers. Returns the path written.

    The file is written beside the old one and renamed over it, so a call reads one file
    or the other whole; it keeps the old file's permissions (a new file is readable by all,
    0644, whatever the umask), and through a symbolic link the file it points to is
    replaced. A read-only file raises PermissionError unless FORCE, a folder the user may
    not write PermissionError, forced or not, and so does a link that another user put in
    a folder others may write; a missing folder FileNotFoundError; a result that a file
    cannot carry ValueError (nothing is written then)."""
    index = _index(export)
    values = list(results)
    if len(values) != _rec.line_count:
        raise ValueError(f"{EXPORTS[index]} needs eight results, one for each line; got "
                         f"{len(values)}")
    for n, v in enumerate(values, 1):
        try:
            v = operator.index(v)
        except TypeError:
            raise TypeError(f"{EXPORTS[index]}: result {n} is {v!r}, not an integer: a "
                            "parameter file carries eight 32-bit integers") from None
        if not _INT32[0] <= v <= _INT32[1]:
            raise OverflowError(f"{EXPORTS[index]}: result {n} is {v}, outside the 32-bit "
                                "integer range -2147483648 to 2147483647")
        values[n - 1] = v
    folder = _rec.param_dir if dir is None else os.fspath(dir)
    data = _rec.build(index, values)
    _check_folder(folder)
    target = _rec.param_path(index, folder)
    _rec.replace(target, data, bool(force))
    return target


@dataclasses.dataclass(frozen=True)
class Line:
    number: int
    result: int            # what the export returns for this line
    problems: tuple        # what makes the file not well-formed
    notes: tuple           # facts worth knowing that are not faults


@dataclasses.dataclass(frozen=True)
class Report:
    """What show() says of a parameter file, as `orvparam show` prints it."""
    export: str
    path: str
    error: str             # why the file could not be opened, or ""
    lines: tuple           # eight Line
    notes: tuple           # notes on the file as a whole

    @property
    def results(self):
        return tuple(line.result for line in self.lines)

    @property
    def problems(self):
        return tuple(f"line {line.number}: {p}" for line in self.lines for p in line.problems)

    @property
    def well_formed(self):
        return not self.error and not self.problems

    def __str__(self):
        return _rec.show_text(self.export, self.path, self.error, self.lines, self.notes)


def _show(export, dir, file):
    """show()'s report, and the fault and system error of a file that did not open ("" and
    0 when it did)."""
    index = _index(export)
    if file is not None and dir is not None:
        raise ValueError("give dir or file, not both")
    folder = "" if file is not None else _rec.param_dir if dir is None else os.fspath(dir)
    target = os.fspath(file) if file is not None else _rec.param_path(index, folder)
    opened, lines, notes = _rec.inspect(index, target)
    fault, error, code = ("", "", 0) if opened else _rec.why_not_open(target, folder)
    if fault == "no_folder":
        error += " (make it, or name another folder with dir=)"
    report = Report(
        export=EXPORTS[index], path=target, error=error,
        lines=tuple(Line(n, r, tuple(p) if opened else (), tuple(t))
                    for n, (r, p, t) in enumerate(lines, 1)),
        notes=tuple(notes))
    return report, fault, code


def show(export, *, dir=None, file=None):
    """What the export returns from its parameter file (in DIR, by default this build's
    folder, or at FILE), line by line, and what is wrong with each line: a Report."""
    return _show(export, dir, file)[0]


def read(export, *, dir=None, file=None):
    """The eight results of a well-formed parameter file. A file or folder that is missing
    raises FileNotFoundError, a file the user may not read PermissionError, one that is not a
    regular file or cannot be opened otherwise OSError, one that is not well-formed
    ParamFileError (with its report): each names the path and what to do."""
    report, fault, code = _show(export, dir, file)
    if fault == "no_folder":  # no write before the folder is made: it would fail
        raise FileNotFoundError(errno.ENOENT, report.error, report.path)
    if fault == "no_file":
        raise FileNotFoundError(errno.ENOENT, f"{report.error}: write it with "
                                f"orv.rec.write({report.export!r}, ...)", report.path)
    if fault == "wrong_type":
        raise OSError(errno.EINVAL, report.error, report.path)
    if fault:  # OSError picks the class from the system's error: PermissionError for EACCES
        raise OSError(code or errno.EIO, report.error, report.path)
    if report.problems:
        raise ParamFileError(f"{report.path} is not well-formed: " + "; ".join(report.problems)
                             + f"; write it again with orv.rec.write({report.export!r}, ...)",
                             report)
    return report.results


__all__ = list(EXPORTS) + ["EXPORTS", "accepts", "path", "write", "show", "read", "Report",
                           "Line", "ParamFileError"]
