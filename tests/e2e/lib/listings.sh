# Sourced by the scripts that check what the documentation shows. A listing is the fenced block
# right after a marker line `<!-- listing NAME -->`; NAME is a path of this tree (the listing must
# be that file, whole) or, under quickstart/, a file the consumer-package test builds.

# Prints listing NAME of the Markdown file DOC; fails when DOC has none.
listing() {
    awk -v marker="<!-- listing $2 -->" '
        $0 == marker { state = 1; next }
        state == 1 && /^```/ { state = 2; found = 1; next }
        state == 2 && /^```$/ { exit }
        state == 2 { print }
        END { exit !found }' "$1"
}

# Prints the name of every listing of DOC, one a line.
listing_names() {
    sed -n 's/^<!-- listing \(.*\) -->$/\1/p' "$1"
}
