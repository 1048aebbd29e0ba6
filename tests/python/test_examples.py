import os
import re
import subprocess
import sys
import tempfile

import pytest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def readme_usage():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        return re.search(r"## Usage\n\n```python\n(.*?)```", f.read(), re.S).group(1)


# The README's usage example and the demo must keep working as the module changes.
@pytest.mark.parametrize("name, args", [("README usage", ["-c", readme_usage()]),
                                        ("demo", [os.path.join(ROOT, "examples", "demo.py")])])
def test_example_runs(name, args):
    # A folder of its own that goes away afterwards (pytest's tmp_path keeps its folders).
    with tempfile.TemporaryDirectory(prefix="kalvo-example-") as folder:
        out = subprocess.run([sys.executable] + args, capture_output=True, text=True, cwd=folder)
    assert out.returncode == 0, (name, out.stderr)
    assert out.stdout.startswith("Kalvo 1.8.0\n"), name
