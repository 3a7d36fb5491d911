"""Runs tools/make-art.py into a scratch folder and compares the result with
the committed data/ and docs/ files.

    check_art.py CHECKOUT SCRATCH

PNG files are compared by their decoded RGBA pixels (the encoder's byte
stream may differ between library versions; the pictures may not). Bitmaps
and sprite information files are compared byte for byte. Exit code 0 when
everything matches, 1 on a difference, 77 (skip) when Pillow or the DejaVu
fonts are missing.
"""
import os
import shutil
import subprocess
import sys

SKIP = 77
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"


def files_under(root, folder):
    base = os.path.join(root, folder)
    out = set()
    for dirpath, _, names in os.walk(base):
        for name in names:
            out.add(os.path.relpath(os.path.join(dirpath, name), root))
    return out


def same_png(a, b):
    from PIL import Image
    with Image.open(a) as ia, Image.open(b) as ib:
        ra, rb = ia.convert("RGBA"), ib.convert("RGBA")
        if ra.size != rb.size:
            return "size %s, generated %s" % (ra.size, rb.size)
        if ra.tobytes() != rb.tobytes():
            pa, pb = list(ra.getdata()), list(rb.getdata())
            first = next(i for i in range(len(pa)) if pa[i] != pb[i])
            return "pixel (%d, %d) is %s, generated %s" % (first % ra.width, first // ra.width, pa[first], pb[first])
    return None


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    checkout, scratch = sys.argv[1], sys.argv[2]
    try:
        import PIL  # noqa: F401
    except ImportError:
        print("skipped: Pillow (python3-pil) is not installed")
        return SKIP
    if not os.path.exists(FONT):
        print("skipped: the DejaVu fonts (fonts-dejavu-core) are not installed")
        return SKIP

    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    generator = os.path.join(checkout, "tools", "make-art.py")
    run = subprocess.run([sys.executable, generator, "--out", scratch])
    if run.returncode != 0:
        print("the generator failed with exit code %d" % run.returncode)
        return 1

    # Every file of data/ comes from the generator; of docs/ only the pictures it
    # makes itself (the game's screenshot comes from the shot tool).
    generated_docs = files_under(scratch, "docs")
    committed = files_under(checkout, "data") | (files_under(checkout, "docs") & generated_docs)
    generated = files_under(scratch, "data") | files_under(scratch, "docs")
    faults = []
    for path in sorted(committed - generated):
        faults.append("%s: committed but not generated" % path)
    for path in sorted(generated - committed):
        faults.append("%s: generated but not committed" % path)
    for path in sorted(committed & generated):
        a, b = os.path.join(checkout, path), os.path.join(scratch, path)
        if path.endswith(".png"):
            problem = same_png(a, b)
        else:
            with open(a, "rb") as fa, open(b, "rb") as fb:
                problem = None if fa.read() == fb.read() else "bytes differ"
        if problem:
            faults.append("%s: %s" % (path, problem))
    for fault in faults:
        print(fault)
    if faults:
        print("the committed art differs from the generator's output: run tools/make-art.py and commit")
        return 1
    print("%d files match the generator's output" % len(committed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
