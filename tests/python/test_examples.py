import os
import re
import subprocess
import sys

import pytest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def readme_usage():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        return re.search(r"## Usage\n\n```python\n(.*?)```", f.read(), re.S).group(1)


# The README's usage example and the demo must keep working as the module changes.
@pytest.mark.parametrize("name, args", [("README usage", ["-c", readme_usage()]),
                                        ("demo", [os.path.join(ROOT, "examples", "demo.py")])])
def test_example_runs(name, args, tmp_path):
    out = subprocess.run([sys.executable] + args, capture_output=True, text=True, cwd=str(tmp_path))
    assert out.returncode == 0, (name, out.stderr)
    assert out.stdout.startswith("Kalvo 1.8.0\n"), name
