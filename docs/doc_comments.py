#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Doxygen's input filter for the public headers and the guide's pages.

The headers keep plain `//` comments. Read as a reader reads them:
- the comment at the top of a file describes the file (the licence line
  is left out);
- a comment directly above a declaration, at namespace, class or enum
  level, documents that declaration;
- a comment after a member on its own line documents that member;
- a comment directly above a table of constants or pointer types (lines
  of one declaration each) heads the table, a member group of its own, and
  documents every entry without a comment of its own;
- a comment followed by a blank line, a preprocessor line, an access
  specifier or a closing brace stands alone (a heading, a note);
- comments inside function bodies are left alone.
Every line stays where it was, so Doxygen's warnings name the real lines.

The pages in docs/ and the README are written for reading on the forge;
the filter gives their headings the anchors links to them use there
(`#the-cost-of-gates`), prefixed by the page, turns links between the pages
into references, and ends the main page with the description of docs/, a
list of its pages.
"""

import os
import re
import sys

DECL_OPENERS = re.compile(r"\b(namespace|class|struct|union|enum)\b")
ACCESS = re.compile(r"^\s*(public|protected|private)\s*:")
COMMENT_ONLY = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TABLE_ENTRY = re.compile(r"^\s*((static |inline )*constexpr |using \w+ = )[^{}]*;\s*(//.*)?$")


def doc(text):
    """A plain comment's text as Doxygen is to show it: no commands."""
    return text.replace("\\", "\\\\").replace("@", "\\@")


def split_code(line):
    """The code of a line and its trailing `//` comment (or None), with
    strings and character literals taken into account."""
    i, quote = 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        elif line.startswith("//", i):
            return line[:i], line[i:]
        i += 1
    return line, None


def strip_literals(code):
    return re.sub(r"\"(\\.|[^\"\\])*\"|'(\\.|[^'\\])*'", '""', code)


def ends_member(code):
    """Whether a line ends a member: a declaration, an enumerator, or a
    function whose body opens and closes on the line."""
    text = strip_literals(code).strip()
    if not text or text.strip("{};, ") == "":
        return False
    if text[-1] in ";,":
        return True
    return text[-1] == "}" and not text.startswith("}") and text.count("{") == text.count("}")


def filter_lines(lines):
    out = list(lines)
    # The file's own comment: the block before the first other line.
    n = 0
    while n < len(lines) and COMMENT_ONLY.match(lines[n]):
        n += 1
    if n:
        first = True
        for k in range(n):
            text = COMMENT_ONLY.match(lines[k]).group(2)
            if text.startswith("SPDX-License-Identifier"):
                text = ""
            out[k] = ("/// \\file " if first else "/// ") + doc(text)
            first = False

    scopes = ["decl"]  # the kind of every open brace: decl or code
    statement = ""  # the code since the last ; { or } at this level
    table = None  # the lines of the table being read, and its heading's text
    opening = set()  # the first lines of tables, which open a member group
    k = n
    while k < len(lines):
        line = lines[k]
        in_decl = scopes[-1] == "decl"
        m = COMMENT_ONLY.match(line)
        if m and in_decl:
            end = k
            while end < len(lines) and COMMENT_ONLY.match(lines[end]):
                end += 1
            after = lines[end] if end < len(lines) else ""
            stands_alone = (not after.strip() or after.lstrip().startswith("#")
                            or ACCESS.match(after) or after.strip().startswith("}"))
            if not stands_alone:
                last = end
                while last < len(lines) and TABLE_ENTRY.match(lines[last]):
                    last += 1
                if last - end >= 2:
                    heading = table_heading([COMMENT_ONLY.match(lines[j]) for j in range(k, end)])
                    out[k:end] = heading
                    table = (range(end, last), heading[0].split("@name ", 1)[1])
                    opening.add(end)
                else:
                    for j in range(k, end):
                        cm = COMMENT_ONLY.match(lines[j])
                        out[j] = cm.group(1) + "/// " + doc(cm.group(2))
            k = end
            continue
        code, comment = split_code(line)
        if table and k == table[0][-1]:
            # The group is closed after the last entry's comment, which is
            # one of the /* */ kind for that: in a `//` comment the command
            # would be text, and the "*/" the next declaration's description.
            own = comment.lstrip("/").lstrip("<").strip() if comment is not None else ""
            text = doc(own) if own else table[1]
            out[k] = (code if own else code.rstrip() + "  ") + "/**< " + text.replace("*/", "* /") + " */ /** @} */"
            table = None
        elif comment is not None and in_decl and not comment.startswith("///") and ends_member(code):
            out[k] = code + "///< " + doc(comment[2:].lstrip())
        elif table and k in table[0] and comment is None:
            out[k] = code.rstrip() + "  ///< " + table[1]
        for c in strip_literals(code):
            if c == "{":
                kind = "decl" if (scopes[-1] == "decl" and DECL_OPENERS.search(statement)
                                  and "(" not in statement and "=" not in statement) else "code"
                scopes.append(kind)
                statement = ""
            elif c == "}":
                if len(scopes) > 1:
                    scopes.pop()
                statement = ""
            elif c == ";":
                statement = ""
            else:
                statement += c
        statement += " "
        k += 1
    for line in opening:
        out[line] = "/** @{ */ " + out[line]
    return out


def table_heading(comments):
    """The heading of a table of constants as a member group's name: its
    first sentence, the rest as the group's description. The lines it
    leaves empty stay plain comments, for the numbers of the lines."""
    indent = comments[0].group(1)
    text = " ".join(m.group(2).strip() for m in comments).strip()
    cut = re.search(r"\.\s", text)
    if len(comments) == 1 or not cut:
        title, rest = text, ""
    else:
        title, rest = text[:cut.start() + 1], text[cut.end():].strip()
    out = [indent + "/// @name " + doc(title)]
    if rest:
        out.append(indent + "/// " + doc(rest))
    out += [indent + "//"] * (len(comments) - len(out))
    return out


MAIN_PAGE = "guide"  # USE_MDFILE_AS_MAINPAGE: its label is "index"
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*$")
LINK = re.compile(r"\]\((?![a-z]+:)([\w./-]*?\.md)?(#[\w-]+)?\)")


def label(page, slug=None):
    base = "index" if page == MAIN_PAGE and slug is None else page.replace("-", "_")
    return base if slug is None else base + "_" + slug.replace("-", "_")


def slug_of(title):
    text = re.sub(r"[`*_]|\[([^]]*)\]\([^)]*\)", r"\1", title).lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def page_of(path, target):
    """The page a link from the page at path to target leads to: one in
    docs/ or the README; None for any other file."""
    docs = os.path.dirname(os.path.abspath(__file__))
    full = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(path)), target))
    if os.path.dirname(full) == docs or full == os.path.join(os.path.dirname(docs), "README.md"):
        return os.path.basename(full)[:-3]
    return None


def filter_page(path, lines):
    page = os.path.basename(path)[:-3]
    out, fence = [], False
    for line in lines:
        if line.startswith("```"):
            fence = not fence
        m = HEADING.match(line) if not fence else None
        if m:
            first = all(not o.strip() for o in out)
            if not first:
                line += " {#" + label(page, slug_of(m.group(2))) + "}"
            elif page != MAIN_PAGE:  # the main page is "index" already
                line += " {#" + label(page) + "}"
        elif not fence:
            def ref(link):
                target, anchor = link.group(1), link.group(2)
                name = page if target is None else page_of(path, target)
                if name is None:
                    return link.group(0)  # a file outside the pages
                return "](#" + label(name, anchor[1:] if anchor else None) + ")"
            line = LINK.sub(ref, line)
        out.append(line)
    if page == MAIN_PAGE:
        out += folder_doc(os.path.dirname(os.path.abspath(path)))
    return out


def folder_doc(docs):
    """The description of the folder of the pages, at the end of the main
    page: Doxygen gives the folder a page of its own, empty without it."""
    out = ["", "\\dir docs", "The guide and the other pages of the reference:", ""]
    for entry in sorted(os.listdir(docs)):
        if entry.endswith(".md"):
            with open(os.path.join(docs, entry), encoding="utf-8") as f:
                title = next((m.group(2) for m in map(HEADING.match, f) if m), entry)
            out.append("- [" + title + "](#" + label(entry[:-3]) + ")")
    return out


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if path.endswith(".md"):
        sys.stdout.write("\n".join(filter_page(path, lines)))
    else:
        sys.stdout.write("\n".join(filter_lines(lines)))


if __name__ == "__main__":
    main()
