#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the reference Doxygen built (its xml/ and html/ folders), after
the fact, for what Doxygen itself lets pass:

- a description that is a comment marker (`*/`, `//`, ...): a comment
  Doxygen misread, its delimiter taken for the text;
- a documented class, namespace or file without a one-line description;
- an empty page: a class or namespace page with no members and no
  description (a name Doxygen took for a class), or a page without text;
- a picture or a link of a page that leads to no file or to no anchor.

Usage: check_reference.py DOCS_DIR. Prints every fault and exits with 1 if
there is any.
"""

import html
import os
import re
import sys
import xml.etree.ElementTree as ET

MARKER = re.compile(r"^[/*!<]+$")
# The kinds whose pages describe code, each with a one-line description.
CODE_KINDS = {"class", "struct", "union", "interface", "namespace", "file", "concept"}
# Compound pages, by the name Doxygen gives their file; not the indexes.
COMPOUND_PAGE = re.compile(r"^(class|struct|union|interface|namespace|concept)[^-]+\.html$")
INDEX_PAGES = re.compile(r"^(classes|namespaces|namespacemembers(_\w+)?)\.html$")
REFERENCE = re.compile(r"\b(href|src|data)=\"([^\"]*)\"")
ANCHOR = re.compile(r"\b(?:id|name)=\"([^\"]*)\"")


def text_of(element):
    """The text of a description, its white space folded."""
    if element is None:
        return ""
    return " ".join("".join(element.itertext()).split())


def name_of(compound):
    title = compound.find("title")
    if compound.get("kind") == "page" and title is not None and title.text:
        return title.text
    return compound.findtext("compoundname") or compound.get("id")


def is_marker(text):
    return bool(MARKER.match(text.replace("\u200d", "")))


def check_xml(xml_dir, html_dir):
    """The faults of the compounds in xml_dir; a compound has a page when
    html_dir holds a file of its id."""
    faults = []
    for entry in sorted(os.listdir(xml_dir)):
        if not entry.endswith(".xml") or entry in ("index.xml", "Doxyfile.xml"):
            continue
        root = ET.parse(os.path.join(xml_dir, entry)).getroot()
        for compound in root.iter("compounddef"):
            kind, name = compound.get("kind"), name_of(compound)
            brief = text_of(compound.find("briefdescription"))
            detail = text_of(compound.find("detaileddescription"))
            has_page = os.path.exists(os.path.join(html_dir, compound.get("id") + ".html"))
            members = [m for m in compound.iter("memberdef")
                       if text_of(m.find("briefdescription")) or text_of(m.find("detaileddescription"))]
            inner = [e for e in compound if e.tag.startswith("inner")]
            if is_marker(brief):
                faults.append(f"{kind} {name}: its description is the comment marker '{brief}'")
            elif kind in CODE_KINDS and not brief and has_page and (detail or members or inner):
                faults.append(f"{kind} {name}: documented, but without a one-line description")
            for member in compound.iter("memberdef"):
                member_brief = text_of(member.find("briefdescription"))
                if is_marker(member_brief):
                    faults.append(f"{kind} {name}, member {member.findtext('name')}: its description "
                                  f"is the comment marker '{member_brief}'")
            if not has_page:
                continue
            if kind == "page":
                if not detail and not inner:
                    faults.append(f"page {name}: an empty page")
            elif not members and not inner and not brief and not detail:
                faults.append(f"{kind} {name}: an empty page, with no members and no description")
    return faults


def check_pages(xml_dir, html_dir):
    """The compound pages in html_dir that no compound in xml_dir stands
    for: pages Doxygen made for a name it knows nothing about."""
    faults = []
    for entry in sorted(os.listdir(html_dir)):
        if not COMPOUND_PAGE.match(entry) or INDEX_PAGES.match(entry):
            continue
        if not os.path.exists(os.path.join(xml_dir, entry[:-5] + ".xml")):
            with open(os.path.join(html_dir, entry), encoding="utf-8") as f:
                title = re.search(r'<div class="title">(.*?)</div>', f.read())
            label = html.unescape(re.sub(r"<[^>]*>", "", title.group(1))) if title else entry
            faults.append(f"{entry} ({label}): an empty page, with no members and no description")
    return faults


def check_links(html_dir):
    """The pictures and links of the pages that lead nowhere: no file, or no
    such anchor in it."""
    faults, anchors = [], {}

    def anchors_of(page):
        if page not in anchors:
            with open(os.path.join(html_dir, page), encoding="utf-8") as f:
                anchors[page] = set(ANCHOR.findall(f.read()))
        return anchors[page]

    for entry in sorted(os.listdir(html_dir)):
        if not entry.endswith(".html"):
            continue
        with open(os.path.join(html_dir, entry), encoding="utf-8") as f:
            page = f.read()
        for attribute, target in REFERENCE.findall(page):
            target = html.unescape(target)
            if not target or re.match(r"^[a-z]+:", target):
                continue  # a site elsewhere, mail, script
            path, _, anchor = target.partition("#")
            path = path.split("?", 1)[0]
            local = os.path.normpath(os.path.join(html_dir, path or entry))
            if not os.path.isfile(local):
                what = "a picture" if attribute in ("src", "data") else "a link"
                faults.append(f"{entry}: {what} to {target}, which is not there")
            elif anchor and local.endswith(".html") and os.path.dirname(local) == os.path.normpath(html_dir) \
                    and anchor not in anchors_of(os.path.basename(local)):
                faults.append(f"{entry}: a link to {target}, an anchor that is not there")
    return faults


def check(docs_dir):
    """Every fault of the reference in docs_dir."""
    xml_dir, html_dir = os.path.join(docs_dir, "xml"), os.path.join(docs_dir, "html")
    for folder in (xml_dir, html_dir):
        if not os.path.isdir(folder):
            return [f"{folder}: not there (GENERATE_XML and GENERATE_HTML must be on)"]
    return check_xml(xml_dir, html_dir) + check_pages(xml_dir, html_dir) + check_links(html_dir)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_reference.py DOCS_DIR")
    faults = check(sys.argv[1])
    for fault in faults:
        print("reference: " + fault, file=sys.stderr)
    if faults:
        print(f"reference: {len(faults)} fault(s)", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
