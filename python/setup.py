"""Builds the extension modules of orv with the project's CMake (the folder above this one).

The settings reach the build as CMake options in the CMAKE_ARGS environment variable, as
Python users pass them (CMAKE_ARGS="-DORVSIG32_CALLER_CODE=1234"). CMake builds for the
interpreter that runs this build (-DPython3_EXECUTABLE), configured afresh each time, so
that a setting left out is the default again, not what an earlier build had;
CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (4 by default).

The wheel's entries are timed at SOURCE_DATE_EPOCH, which this file sets when it is not set,
as the project's other packages are timed: to the commit time of HEAD when the source tree
is a git checkout of its own (not a tree unpacked inside another checkout), else to
1980-01-01. So a wheel of the same commit and settings has the same bytes.
"""
import os
import pathlib
import shlex
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
PROJECT = HERE.parent
FIXED_EPOCH = "315532800"  # 1980-01-01, the earliest time a zip entry holds


def git(*args):
    """git's output in PROJECT, or None when git is missing or fails."""
    try:
        done = subprocess.run(["git", "-C", str(PROJECT), *args], capture_output=True,
                              text=True, check=False)
    except OSError:
        return None
    return done.stdout.strip() if done.returncode == 0 else None


def source_date_epoch():
    """The commit time of HEAD when PROJECT is the top of a git checkout of its own (the
    rule of cmake/GitCheckout.cmake), else the fixed time."""
    top = git("rev-parse", "--show-toplevel")
    if top and pathlib.Path(top).resolve() == PROJECT:
        return git("log", "-1", "--format=%ct") or FIXED_EPOCH
    return FIXED_EPOCH


# Read by the wheel's writer when it times the entries, later in this process.
os.environ.setdefault("SOURCE_DATE_EPOCH", source_date_epoch())


class CMakeBuild(build_ext):
    def run(self):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "--fresh", "-S", str(PROJECT), "-B", str(build),
                     "-DCMAKE_BUILD_TYPE=Release", "-DORV_BUILD_TESTS=OFF",
                     "-DORV_BUILD_PYTHON=ON", "-DORV_PYTHON_FLOORS=OFF",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run(["cmake", "--build", str(build), "--target", "orv_python",
                        "--parallel", jobs], check=True)
        modules = build / "python" / "modules"
        for ext in self.extensions:
            name = ext.name.rsplit(".", 1)[-1]
            built = [p for p in modules.iterdir() if p.name.startswith(name + ".")]
            if len(built) != 1:
                raise RuntimeError(f"CMake made {built} for {ext.name} in {modules}")
            target = pathlib.Path(self.get_ext_fullpath(ext.name))
            target.parent.mkdir(parents=True, exist_ok=True)
            self.copy_file(str(built[0]), str(target))
        # The type stubs printed from the export tables, beside the modules.
        for stub in sorted(modules.glob("*.pyi")):
            self.copy_file(str(stub), str(target.parent / stub.name))


setup(ext_modules=[Extension("orv._sig", sources=[]), Extension("orv._rec", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
