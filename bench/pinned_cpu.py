"""pinned_cpu.py CORE COMMAND...: runs COMMAND on the one CPU core CORE, its output discarded, and
prints the CPU seconds (user + system) it and its children took."""
import os
import resource
import subprocess
import sys

os.sched_setaffinity(0, {int(sys.argv[1])})
# A python3 that is a wrapper script has run processes of its own before it became the
# interpreter: their time is in the children total already, so only the difference counts.
start = resource.getrusage(resource.RUSAGE_CHILDREN)
subprocess.run(sys.argv[2:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
end = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.3f" % (end.ru_utime + end.ru_stime - start.ru_utime - start.ru_stime))
