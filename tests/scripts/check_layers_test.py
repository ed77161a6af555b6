#!/usr/bin/env python3
"""scripts/check-layers on small source trees: nested folders belong to their top folder's library."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"
LAYERS = "set(SONWICK_LAYERS\n  platform\n  dsp\n  document\n  effects\n  dsp_ui\n  effects_ui\n  shell)\n"


def check(files):
    """Runs the include check over a tree holding the given files; answers (exit code, output)."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "CMakeLists.txt").write_text(LAYERS)
        for name, text in files.items():
            path = root / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        run = subprocess.run([sys.executable, str(CHECK), "--root", str(root), "--no-links"],
                             capture_output=True, text=True)
        return run.returncode, run.stdout


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        headers = {"dsp/filter.h": "", "document/doc.h": "", "effects/echo/echo.h": "",
                   "dsp/ui/scope.h": "", "effects/echo/ui/panel.h": ""}
        cases = [
            # (file, its include, passes)
            ("dsp/filters/biquad.cpp", "dsp/filter.h", True),
            ("dsp/filters/biquad.cpp", "document/doc.h", False),
            ("effects/echo/deep/tap.cpp", "effects/echo/echo.h", True),
            ("effects/echo/deep/tap.cpp", "effects/echo/ui/panel.h", False),
            ("effects/echo/ui/editor.cpp", "dsp/ui/scope.h", True),
            ("effects/echo/ui/editor.cpp", "effects/echo/echo.h", True),
            ("dsp/filters/ui/plot.cpp", "effects/echo/ui/panel.h", False),
            ("effects/tools/make_tables.cpp", "effects/echo/ui/panel.h", True),
        ]
        for source, include, passes in cases:
            with self.subTest(source=source, include=include):
                code, output = check({**headers, source: f'#include "{include}"\n'})
                self.assertEqual(code == 0, passes, output)
                if not passes:
                    self.assertIn(f"src/{source}:1:", output)


if __name__ == "__main__":
    unittest.main()
