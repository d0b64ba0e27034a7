#!/usr/bin/python3
# The committed resource files are what make-resources.py makes now: runs it into a scratch
# folder and compares every file it writes, byte for byte, with the one beside the script.
#     check-generated.py SCRATCH_DIR
import filecmp
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent.parent
scratch = pathlib.Path(sys.argv[1])
shutil.rmtree(scratch, ignore_errors=True)
subprocess.run([sys.executable, str(HERE / "make-resources.py"), "--output-dir", str(scratch)],
               check=True, stdout=subprocess.DEVNULL)
made = sorted(p.relative_to(scratch) for p in scratch.rglob("*") if p.is_file())
if not made:
    sys.exit("make-resources.py wrote nothing")
differ = [str(p) for p in made
          if not (HERE / p).is_file() or not filecmp.cmp(scratch / p, HERE / p, shallow=False)]
for p in differ:
    print(f"{p}: differs from what make-resources.py makes now (rerun it and commit)")
print(f"{len(made) - len(differ)} of {len(made)} generated files as committed")
sys.exit(1 if differ else 0)
