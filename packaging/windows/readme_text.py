#!/usr/bin/env python3
"""Writes the Windows read-me (plain text) from README.ja.md, so that the two
never drift apart.

usage: readme_text.py README.ja.md OUT.txt

Headings become "■ heading" lines, pictures are left out, links keep their
text, and code and emphasis marks are dropped; line breaks stay as written.
The text is UTF-8 with a byte order mark and CR LF line ends, as Notepad on
every Windows reads it.
"""
import re
import sys


def plain(markdown):
    out = []
    for line in markdown.splitlines():
        if re.fullmatch(r"\s*!\[[^\]]*\]\([^)]*\)\s*", line):
            continue  # a picture: nothing to show in text
        heading = re.match(r"(#+)\s+(.*)", line)
        if heading:
            line = heading.group(2) if len(heading.group(1)) == 1 else "■ " + heading.group(2)
        line = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", line)
        line = line.replace("**", "").replace("`", "")
        out.append(line.rstrip())
    # One blank line at most between paragraphs, none at the ends.
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(out)).strip("\n")
    return text + "\n"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = plain(f.read())
    with open(argv[2], "w", encoding="utf-8-sig", newline="\r\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except OSError as error:
        sys.stderr.write(f"readme_text: {error}\n")
        sys.exit(1)
