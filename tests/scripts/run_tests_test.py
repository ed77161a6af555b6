#!/usr/bin/env python3
"""scripts/run-tests on a small build folder: both passes run, and a failure in either fails it."""

import pathlib
import subprocess
import tempfile
import textwrap
import unittest

RUN_TESTS = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "run-tests"


def run(ctest_passes, shuffled_passes):
    """Runs the script over a build folder of one ctest test and one test program that notes its
    shuffled run; answers (exit code, whether the shuffled run happened, output)."""
    with tempfile.TemporaryDirectory() as folder:
        build = pathlib.Path(folder)
        (build / "CTestTestfile.cmake").write_text(
            f'add_test(Case.Alone "{"true" if ctest_passes else "false"}")\n')
        program = build / "tests" / "unit" / "test_unit"
        program.parent.mkdir(parents=True)
        (program.parent / "test_unit[1]_tests.cmake").write_text(
            f"add_test([=[Case.Alone]=] {program})\n")
        program.write_text(textwrap.dedent(f"""\
            #!/bin/sh
            touch {build}/shuffled-ran
            exit {0 if shuffled_passes else 1}
            """))
        program.chmod(0o755)
        result = subprocess.run([str(RUN_TESTS), str(build), "1"], capture_output=True, text=True)
        return result.returncode, (build / "shuffled-ran").exists(), result.stdout + result.stderr


class RunTests(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (the ctest pass passes, the shuffled pass passes)
            (True, True),
            (False, True),
            (True, False),
        ]
        for ctest_passes, shuffled_passes in cases:
            with self.subTest(ctest_passes=ctest_passes, shuffled_passes=shuffled_passes):
                code, shuffled_ran, output = run(ctest_passes, shuffled_passes)
                self.assertTrue(shuffled_ran, output)
                self.assertEqual(code == 0, ctest_passes and shuffled_passes, output)


if __name__ == "__main__":
    unittest.main()
