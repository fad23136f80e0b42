"""docs/entities.schema.json against the stream that jgdata entities writes and jgdata build reads.

Every line that entities writes for the fixtures, the example and generated selection files is
valid and ends in the closing line; each kind of line in the schema has exactly the fields that
entities writes for it, names that come from the record descriptions in the code; lines the schema
rejects are refused by build too, and the shortest lines it accepts (required fields only) are built
in a stream that ends in the closing line.

    entities_schema_test.py SOURCE_DIR JGDATA GEN_SELECTION
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

SOURCE, JGDATA, GEN_SELECTION = sys.argv[1:4]
failures = []


def fail(what):
    failures.append(what)
    print("FAILED: " + what, file=sys.stderr)


with open(os.path.join(SOURCE, "docs", "entities.schema.json"), encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema, format_checker=jsonschema.Draft202012Validator.FORMAT_CHECKER)
defs = schema["$defs"]


def fields(name):
    """The fields a definition allows: its own and those of the definitions it takes in."""
    d = defs[name]
    names = set(d.get("properties", {}))
    for part in d.get("allOf", []):
        names |= fields(part["$ref"].split("/")[-1])
    return names


def variant(line):
    """The definition that describes a line, by its kind and a solid's form."""
    kind = line["kind"]
    if kind == "text":
        return "text_entity"
    if kind != "solid":
        return kind
    if "points" in line:
        return "solid%d" % line["points"]
    return "solid_code" if line["form"] in ("sc", "se") else "solid_ring"


variants = [ref["$ref"].split("/")[-1] for ref in schema["oneOf"]]
seen = {v: set() for v in variants}
dim_parts = {"dim_line": set(), "dim_label": set()}

with tempfile.TemporaryDirectory() as work:
    inputs = [os.path.join(SOURCE, "examples", "JWC_TEMP.TXT")]
    for root, _, files in os.walk(os.path.join(SOURCE, "tests", "data")):
        inputs += [os.path.join(root, f) for f in files if f.lower().endswith(".txt") and f != "CMakeLists.txt"]
    generated = os.path.join(work, "generated.txt")
    subprocess.run([GEN_SELECTION, "3000", generated], check=True)
    generated_utf8 = os.path.join(work, "generated-utf8.txt")
    subprocess.run([GEN_SELECTION, "3000", generated_utf8, "--utf8"], check=True)
    inputs += [generated, generated_utf8]

    lines = 0
    for path in sorted(inputs):
        out = subprocess.run([JGDATA, "entities", path], capture_output=True, check=True).stdout
        written = out.decode("utf-8", "surrogatepass").split("\n")[:-1]
        if not written or written[-1] != '{"kind":"end"}' or '{"kind":"end"}' in written[:-1]:
            fail("%s: the stream does not end in its closing line, or holds another" % path)
        for number, text in enumerate(written, 1):
            line = json.loads(text)
            lines += 1
            errors = list(validator.iter_errors(line))
            if errors:
                fail("%s:%d: %s" % (path, number, errors[0].message[:300]))
                continue
            seen[variant(line)] |= set(line)
            if line["kind"] == "dim":
                dim_parts["dim_line"] |= set(line["line"])
                dim_parts["dim_label"] |= set(line["label"])
    print("%d lines of %d files valid" % (lines, len(inputs)))

    for v in variants:
        if not seen[v]:
            fail("no line of the kind %s was written" % v)
        elif seen[v] != fields(v):
            fail("%s: the schema has %s, entities writes %s" % (v, sorted(fields(v) - seen[v]), sorted(seen[v] - fields(v))))
    for part, names in dim_parts.items():
        if names != fields(part):
            fail("%s: the schema has %s, entities writes %s" % (part, sorted(fields(part) - names), sorted(names - fields(part))))

    # Lines of required fields only: valid, and built. Lines one step wrong: rejected, and refused.
    line = '"kind":"line","x1":0,"y1":0,"x2":1,"y2":0'
    text = '"kind":"text","type":0,"x1":0,"y1":0,"x2":1,"y2":0,"text":"a"'
    dim = '"kind":"dim","line":{"x1":0,"y1":0,"x2":1,"y2":0},"label":{"x1":0,"y1":0,"x2":1,"y2":0,"text":"1"}'
    curved = '"kind":"solid","cx":0,"cy":0,"r":2,"ratio":1,"tilt":0,"start":0,"span":90'
    shortest = [
        '{"kind":"drawing"}', "{%s}" % line, '{"kind":"circle","cx":0,"cy":0,"r":1}',
        '{"kind":"arc","cx":0,"cy":0,"r":1,"start":0,"end":90,"ratio":1,"tilt":0}', "{%s}" % text,
        '{"kind":"point","x":0,"y":0}', '{"kind":"mark","x":0,"y":0,"scale":1,"angle":0,"code":1}', "{%s}" % dim,
        '{"kind":"block","x":0,"y":0,"name":"b"}', '{"kind":"solid","points":2,"x1":0,"y1":0,"x2":1,"y2":0}',
        '{"kind":"solid","points":3,"x1":0,"y1":0,"x2":1,"y2":0,"x3":1,"y3":1}',
        '{"kind":"solid","points":4,"x1":0,"y1":0,"x2":1,"y2":0,"x3":1,"y3":1,"x4":0,"y4":1}',
        '{%s,"form":"sc","code":5}' % curved, '{%s,"form":"so","r2":1}' % curved,
        '{"kind":"drawing","ipoints":[null,{"x":1,"y":2,"suffix":4}],"layer_names":["a"]}',
        '{"kind":"text","type":9,"size_kind":0,"x1":0,"y1":0,"x2":1,"y2":0,"text":"\\ud800"}',
        '{"kind":"end"}',
        "{%s,\"size_kind\":0,\"char_width\":3,\"color\":4}" % text,
    ]
    wrong = [
        '{"kind":"lines"}', "{%s,\"group\":16}" % line, "{%s,\"flags\":32}" % line, "{%s,\"colour\":1}" % line,
        "{%s,\"color\":1.5}" % line, "{%s,\"color\":2147483648}" % line, "{%s,\"curve\":-1}" % line,
        '{"kind":"line","x1":0,"y1":0,"x2":1}', "{%s,\"x1\":\"0\"}" % line.replace('"x1":0,', ""),
        "{%s,\"base\":9}" % text, "{%s,\"type\":10}" % text.replace('"type":0,', ""),
        "{%s,\"font\":\"a\\nb\"}" % text, '{"kind":"text","type":0,"x1":0,"y1":0,"x2":1,"y2":0,"text":"a\\u0000"}',
        '{"kind":"solid","points":2,"form":"sc","x1":0,"y1":0,"x2":1,"y2":0}',
        '{"kind":"solid","points":5,"x1":0,"y1":0,"x2":1,"y2":0}',
        '{"kind":"solid","points":2,"x1":0,"y1":0,"x2":1,"y2":0,"x3":1}',
        '{%s,"form":"so","code":5}' % curved, '{%s,"form":"sx","code":5}' % curved,
        "{%s}" % dim.replace('"label":{', '"label":{"type":3,'), "{%s}" % dim.replace('"line":{', '"line":{"curve":0,'),
        '{"kind":"dim","line":{"x1":0,"y1":0,"x2":1,"y2":0}}', '{"kind":"block","x":0,"y":0}',
        '{"kind":"drawing","encoding":"latin1"}', '{"kind":"drawing","ipoints":[{"x":1}]}',
        '{"kind":"drawing","group_scales":[%s]}' % ",".join(["1"] * 17), '{"kind":"drawing","current_group":16}',
        '{"kind":"drawing","bz":1}', '{"kind":"drawing","text_kinds":[{"colour":1}]}',
        '{"kind":"end","entities":1}',
        "{%s,\"size_kind\":5,\"char_width\":3}" % text, "{%s,\"color\":4}" % text,
        "{%s}" % dim.replace('"line":{', '"line":{"group":1,'), "{%s}" % dim.replace('"label":{', '"label":{"layer":1,'),
    ]
    stream = os.path.join(work, "line.jsonl")
    out = os.path.join(work, "out.txt")

    def build(text):
        """The line as a whole stream: itself, then the closing line (which a closing line needs not)."""
        with open(stream, "w", encoding="utf-8", errors="surrogatepass") as f:
            f.write(text + "\n" + ('{"kind":"end"}\n' if not text.startswith('{"kind":"end"') else ""))
        return subprocess.run([JGDATA, "build", stream, out, "--utf8"], capture_output=True)

    for text in shortest:
        errors = list(validator.iter_errors(json.loads(text)))
        if errors:
            fail("the schema rejects %s: %s" % (text, errors[0].message[:200]))
        done = build(text.replace("\\ud800", "u"))
        if done.returncode != 0:
            fail("build refuses %s: %s" % (text, done.stderr.decode()))
    for text in wrong:
        if validator.is_valid(json.loads(text)):
            fail("the schema accepts %s" % text)
        done = build(text)
        if done.returncode != 2:
            fail("build accepts %s (status %d)" % (text, done.returncode))

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
