#!/usr/bin/env python3
"""scripts/run-tests on a small build folder: both passes run, and a failure in either fails it; a
machine where test programs cannot have namespaces of their own is told so once, and no test runs."""

import pathlib
import subprocess
import tempfile
import textwrap
import unittest

RUN_TESTS = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "run-tests"


REFUSED = "a test program cannot enter a user namespace"


def run(ctest_passes, shuffled_passes, namespaces=True):
    """Runs the script over a build folder of one ctest test that notes its run and one test program
    that notes its shuffled run, on a machine that gives test programs namespaces of their own or
    not; answers (exit code, whether the ctest run happened, whether the shuffled run happened,
    output)."""
    with tempfile.TemporaryDirectory() as folder:
        build = pathlib.Path(folder)
        (build / "CTestTestfile.cmake").write_text(
            f'add_test(Case.Alone sh -c "touch {build}/ctest-ran; {"true" if ctest_passes else "false"}")\n')
        check = build / "tests" / "tools" / "private_namespaces_check"
        check.parent.mkdir(parents=True)
        check.write_text("#!/bin/sh\n" + ("exit 0\n" if namespaces else f"echo '{REFUSED}' >&2\nexit 1\n"))
        check.chmod(0o755)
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
        return (result.returncode, (build / "ctest-ran").exists(), (build / "shuffled-ran").exists(),
                result.stdout + result.stderr)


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
                code, ctest_ran, shuffled_ran, output = run(ctest_passes, shuffled_passes)
                self.assertTrue(ctest_ran and shuffled_ran, output)
                self.assertEqual(code == 0, ctest_passes and shuffled_passes, output)

    def test_a_machine_without_namespaces_for_test_programs(self):
        code, ctest_ran, shuffled_ran, output = run(True, True, namespaces=False)
        self.assertNotEqual(code, 0, output)
        self.assertEqual(output.count(REFUSED), 1, output)
        self.assertFalse(ctest_ran or shuffled_ran, output)


if __name__ == "__main__":
    unittest.main()
