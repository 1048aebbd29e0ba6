import os
import sys

# The built module lives in the build tree; KALVO_PYTHON_DIR names its folder.
_here = os.path.dirname(os.path.abspath(__file__))
_module_dir = os.environ.get("KALVO_PYTHON_DIR",
                             os.path.join(_here, "..", "..", "build", "release", "python"))
sys.path.insert(0, os.path.abspath(_module_dir))
os.environ["PYTHONPATH"] = os.pathsep.join([os.path.abspath(_module_dir), os.environ.get("PYTHONPATH", "")])


def pytest_configure(config):
    config.addinivalue_line(
        "markers", "skip_sanitized(reason): skip in the run against the sanitizer build, for the reason given")


# KALVO_SANITIZED is set by the test command for the run against the sanitizer build.
def pytest_collection_modifyitems(config, items):
    if os.environ.get("KALVO_SANITIZED") != "1":
        return
    import pytest
    for item in items:
        marker = item.get_closest_marker("skip_sanitized")
        if marker is not None:
            item.add_marker(pytest.mark.skip(reason="sanitizer build: " + marker.args[0]))
