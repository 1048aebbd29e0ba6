import os
import sys

# The built module lives in the build tree; KALVO_PYTHON_DIR names its folder.
_here = os.path.dirname(os.path.abspath(__file__))
_module_dir = os.environ.get("KALVO_PYTHON_DIR",
                             os.path.join(_here, "..", "..", "build", "release", "python"))
sys.path.insert(0, os.path.abspath(_module_dir))
os.environ["PYTHONPATH"] = os.pathsep.join([os.path.abspath(_module_dir), os.environ.get("PYTHONPATH", "")])
