"""Builds the extension modules of orv with the project's CMake (the folder above this one).

The settings reach the build as CMake options in the CMAKE_ARGS environment variable, as
Python users pass them (CMAKE_ARGS="-DORVSIG32_CALLER_CODE=1234"). CMake builds for the
interpreter that runs this build (-DPython3_EXECUTABLE), configured afresh each time, so
that a setting left out is the default again, not what an earlier build had;
CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (4 by default).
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


class CMakeBuild(build_ext):
    def run(self):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "--fresh", "-S", str(PROJECT), "-B", str(build),
                     "-DCMAKE_BUILD_TYPE=Release", "-DORV_BUILD_TESTS=OFF",
                     "-DORV_BUILD_PYTHON=ON", f"-DPython3_EXECUTABLE={sys.executable}"]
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


setup(ext_modules=[Extension("orv._sig", sources=[]), Extension("orv._rec", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
