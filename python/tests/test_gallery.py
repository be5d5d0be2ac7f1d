"""The gallery script keeps working: it draws its charts from the package into a folder of
the test's own (the pictures themselves are not compared)."""
import os
import subprocess
import sys

import pytest


def test_gallery_draws_every_family(tmp_path, source_dir, sig_code):
    pytest.importorskip("matplotlib")
    script = source_dir / "python" / "gallery" / "draw.py"
    done = subprocess.run([sys.executable, str(script), f"--code={sig_code}", f"--out={tmp_path}"],
                          capture_output=True, text=True, timeout=300, env=os.environ)
    assert done.returncode == 0, done.stderr
    for name in ("bands.png", "levels.png", "measures.png"):
        assert (tmp_path / name).read_bytes().startswith(b"\x89PNG\r\n\x1a\n"), name
    wrong = subprocess.run([sys.executable, str(script), f"--code={sig_code + 1}",
                            f"--out={tmp_path}"], capture_output=True, text=True, timeout=300)
    assert wrong.returncode != 0 and "caller code" in wrong.stderr
