#!/usr/bin/env python3
"""Moves every text of the selection onto one layer: an external command in Python.

    texts_to_layer.py [--jgdata PATH] [--dimensions] GROUP LAYER [SELECTION]
    texts_to_layer.py --filter [--dimensions] GROUP LAYER

GROUP and LAYER are 0-15 (decimal, or one hex digit as the CAD program names them). SELECTION is
the selection file, by default JWC_TEMP.TXT beside this script, where the CAD program writes it.
With --dimensions the dimensions move too: a dimension's text cannot leave its line, so the whole
dimension goes.

The script reads the selection as JSON Lines with `jgdata entities`, changes the layer of the texts,
and hands the stream to `jgdata build`, which writes the command file in place of the selection.
With --filter it is only the middle step, for `jgdata run`: it reads the stream on its standard
input and writes it, changed, on its standard output (the closing line {"kind":"end"} last, as it
came), and runs no jgdata:

    jgdata run JWC_TEMP.TXT --hd -- python3 texts_to_layer.py --filter 2 3

The jgdata it runs is the one --jgdata or the environment variable JGDATA names, else the one
beside this script, else the one on PATH. The selection stays as it was on any failure: the build
starts only once `jgdata entities` has succeeded, and its save replaces the file in one step. The
stream is held in memory, some hundred bytes per entity. The exit status is 0 on success,
jgdata's own status when jgdata fails, 2 for bad arguments and 1 when jgdata cannot be run.

Standard library only.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
JGDATA_NAME = "jgdata.exe" if os.name == "nt" else "jgdata"


def layer_number(text):
    """0-15 in decimal, or a single hex digit A-F as the CAD program shows layers."""
    try:
        value = int(text, 16) if len(text) == 1 else int(text, 10)
    except ValueError:
        value = -1
    if not 0 <= value <= 15:
        raise argparse.ArgumentTypeError("needs 0-15 or a hex digit, not %r" % text)
    return value


def find_jgdata(given):
    if given:
        return given
    if os.environ.get("JGDATA"):
        return os.environ["JGDATA"]
    beside = os.path.join(HERE, JGDATA_NAME)
    if os.path.isfile(beside) and os.access(beside, os.X_OK):
        return beside
    return shutil.which("jgdata")


def moved(lines, group, layer, kinds):
    """The stream with the entities of the given kinds on group and layer; other lines untouched."""
    out = []
    for line in lines:
        entity = json.loads(line)
        if entity.get("kind") in kinds:
            # A dimension's own layer places its line and label too.
            entity["group"], entity["layer"] = group, layer
            line = json.dumps(entity).encode("ascii") + b"\n"
        out.append(line)
    return out


def filter_stream(group, layer, kinds):
    """The stream from the standard input to the standard output, as bytes: UTF-8 whatever the
    console's code page."""
    sys.stdout.buffer.writelines(moved(sys.stdin.buffer, group, layer, kinds))
    return 0


def status(returncode):
    """A program's exit status passed on; one ended by a signal (negative here) counts as 1."""
    return returncode if returncode >= 0 else 1


def main():
    parser = argparse.ArgumentParser(
        prog="texts_to_layer.py", description="Moves every text of the selection onto one layer.")
    parser.add_argument("--jgdata", metavar="PATH", help="the jgdata program to run")
    parser.add_argument("--dimensions", action="store_true", help="move the dimensions too")
    parser.add_argument("--filter", action="store_true",
                        help="read the stream on standard input, write it on standard output")
    parser.add_argument("group", metavar="GROUP", type=layer_number, help="layer group, 0-15")
    parser.add_argument("layer", metavar="LAYER", type=layer_number, help="layer, 0-15")
    parser.add_argument("selection", metavar="SELECTION", nargs="?",
                        default=os.path.join(HERE, "JWC_TEMP.TXT"),
                        help="the selection file (default: JWC_TEMP.TXT beside this script)")
    args = parser.parse_args()
    kinds = {"text", "dim"} if args.dimensions else {"text"}
    if args.filter:
        return filter_stream(args.group, args.layer, kinds)

    jgdata = find_jgdata(args.jgdata)
    if not jgdata:
        print("texts_to_layer: no jgdata beside this script or on PATH; name it with --jgdata "
              "or JGDATA", file=sys.stderr)
        return 1
    try:
        # jgdata's messages go straight to the standard error; only the stream comes here.
        read = subprocess.run([jgdata, "entities", args.selection], stdout=subprocess.PIPE)
        if read.returncode != 0:
            return status(read.returncode)
        stream = moved(read.stdout.splitlines(keepends=True), args.group, args.layer, kinds)
        write = subprocess.run([jgdata, "build", "-", args.selection, "--hd"], input=b"".join(stream))
        return status(write.returncode)
    except OSError as e:
        print("texts_to_layer: cannot run %s: %s" % (jgdata, e.strerror or e), file=sys.stderr)
        return 1
    except ValueError as e:
        print("texts_to_layer: jgdata entities wrote a line that is no JSON: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
