#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The reference's tools: the check of Doxygen's output on small fixtures
of that output, the header filter on the forms it misread, and both with
the project's Doxyfile over a header that holds those forms."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "docs"))

import check_reference  # noqa: E402
import doc_comments  # noqa: E402

XML_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<doxygen version="1.9.4">\n')


def compound(cid, kind, name, brief="", detail="", members=(), inner=(), title=None):
    """One compound file of Doxygen's XML output."""
    para = lambda text: f"<para>{text}</para>" if text else ""
    out = [f'<compounddef id="{cid}" kind="{kind}">', f"<compoundname>{name}</compoundname>"]
    if title:
        out.append(f"<title>{title}</title>")
    out += [f'<innerclass refid="{ref}">{ref}</innerclass>' for ref in inner]
    if members:
        out.append('<sectiondef kind="public-func">')
        for mname, mbrief in members:
            out.append(f'<memberdef kind="function" id="{cid}_{mname}"><name>{mname}</name>'
                       f"<briefdescription>{para(mbrief)}</briefdescription>"
                       "<detaileddescription></detaileddescription></memberdef>")
        out.append("</sectiondef>")
    out += [f"<briefdescription>{para(brief)}</briefdescription>",
            f"<detaileddescription>{para(detail)}</detaileddescription>", "</compounddef>"]
    return XML_HEAD + "\n".join(out) + "\n</doxygen>\n"


def page(title, body=""):
    return (f'<html><body><div class="title">{title}</div>'
            f'<div class="contents">{body}</div></body></html>')


class ReferenceFixture(unittest.TestCase):
    """A reference of one class, one file and one page, all well; each
    case spoils one thing."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.xml = {
            "classtv_1_1TButton": compound("classtv_1_1TButton", "class", "tv::TButton",
                                           brief="A push button.", members=[("Press", "Presses it.")]),
            "button_8h": compound("button_8h", "file", "button.h", brief="The push button."),
            "guide": compound("guide", "page", "guide", title="The guide", detail="Some text."),
        }
        self.html = {
            "classtv_1_1TButton.html": page("TButton Class Reference", '<a id="details"></a>'),
            "button_8h.html": page("button.h File Reference"),
            "guide.html": page("The guide", '<img src="dialog.svg"/>'
                                            '<a href="classtv_1_1TButton.html#details">TButton</a>'),
            "classes.html": page("Class Index"),
            "dialog.svg": "<svg/>",
        }

    def faults(self):
        for folder, files, suffix in (("xml", self.xml, ".xml"), ("html", self.html, "")):
            os.makedirs(os.path.join(self.dir, folder), exist_ok=True)
            for name, text in files.items():
                with open(os.path.join(self.dir, folder, name + suffix), "w", encoding="utf-8") as f:
                    f.write(text)
        return check_reference.check(self.dir)

    def assertFault(self, *words):
        faults = self.faults()
        self.assertEqual(len(faults), 1, faults)
        for word in words:
            self.assertIn(word, faults[0])

    def test_a_sound_reference_passes(self):
        self.assertEqual(self.faults(), [])

    def test_a_comment_marker_as_a_class_description(self):
        for marker in ("*/", "/*", "//", "*", "*\u200d/"):
            with self.subTest(marker=marker):
                self.xml["classtv_1_1TButton"] = compound(
                    "classtv_1_1TButton", "class", "tv::TButton", brief=marker, detail="A push button.",
                    members=[("Press", "Presses it.")])
                self.assertFault("tv::TButton", "comment marker")

    def test_a_comment_marker_as_a_member_description(self):
        self.xml["classtv_1_1TButton"] = compound("classtv_1_1TButton", "class", "tv::TButton",
                                                  brief="A push button.", members=[("Press", "*/")])
        self.assertFault("member Press", "comment marker")

    def test_a_documented_class_or_file_without_a_description(self):
        for cid, kind, name in (("classtv_1_1TButton", "class", "tv::TButton"),
                                ("button_8h", "file", "button.h")):
            with self.subTest(kind=kind):
                self.setUp()
                self.xml[cid] = compound(cid, kind, name, detail="Told at length.",
                                         members=[("Press", "Presses it.")])
                self.assertFault(name, "without a one-line description")

    def test_a_page_for_a_name_doxygen_took_for_a_class(self):
        self.html["classfriend.html"] = page("friend Class Reference")
        self.assertFault("friend Class Reference", "empty page")

    def test_a_class_page_with_nothing_on_it(self):
        self.xml["classTWhileDisabled"] = compound("classTWhileDisabled", "class", "TWhileDisabled")
        self.html["classTWhileDisabled.html"] = page("TWhileDisabled Class Reference")
        self.assertFault("TWhileDisabled", "empty page")

    def test_a_page_without_text(self):
        self.xml["guide"] = compound("guide", "page", "guide", title="The guide")
        self.assertFault("The guide", "empty page")

    def test_what_has_no_page_is_not_checked(self):
        # The XML holds what the pages leave out: a private struct, std.
        self.xml["structtv_1_1TGroup_1_1TBox"] = compound("structtv_1_1TGroup_1_1TBox", "struct",
                                                           "tv::TGroup::TBox")
        self.xml["namespacestd"] = compound("namespacestd", "namespace", "std")
        self.assertEqual(self.faults(), [])

    def test_a_picture_that_is_not_there(self):
        del self.html["dialog.svg"]
        self.assertFault("guide.html", "picture", "dialog.svg")

    def test_a_link_to_an_anchor_that_is_not_there(self):
        self.html["guide.html"] = page("The guide", '<img src="dialog.svg"/><a href="#nested-classes">x</a>')
        self.assertFault("guide.html", "#nested-classes", "anchor")

    def test_without_xml_output(self):
        os.makedirs(os.path.join(self.dir, "html"))
        self.assertIn("GENERATE_XML", check_reference.check(self.dir)[0])


HEADER = textwrap.dedent("""\
    // SPDX-License-Identifier: MIT
    // The push button.
    #pragma once

    namespace tv {

    // Button flags (TButton::Flags).
    constexpr int bfNormal = 0x00;  // none of the others
    constexpr int bfDefault = 0x01;
    constexpr int bfGrabFocus = 0x08;  // the hot key focuses the button too
    // The flags a button keeps when it is copied, over two lines of
    // comment.
    constexpr int bfKept = 0x09;

    // A push button with a shadow.
    class TButton {
     public:
      // Parts of a button, as Part reports them. The shadow counts as
      // outside.
      static constexpr int bpTitle = 1;
      static constexpr int bpFrame = 2;  // the rest
    };

    }  // namespace tv
    """)


def comment_of(line):
    return doc_comments.split_code(line)[1] or ""


class HeaderFilter(unittest.TestCase):
    def setUp(self):
        self.lines = HEADER.split("\n")
        self.out = doc_comments.filter_lines(self.lines)

    def test_every_line_stays_where_it_was(self):
        self.assertEqual(len(self.out), len(self.lines))
        for before, after in zip(self.lines, self.out):
            code = doc_comments.split_code(before)[0].strip()
            if code:
                self.assertIn(code, after)

    def test_a_table_is_one_member_group_closed_outside_any_comment(self):
        text = "\n".join(self.out)
        self.assertEqual(text.count("@{"), 2)
        self.assertEqual(text.count("@}"), 2)
        for line in self.out:
            # A `//` comment runs to the end of its line: a command or a
            # comment's delimiter in it is text, and broke the next entry.
            self.assertNotRegex(comment_of(line), r"/\*|\*/|@[{}]", line)

    def test_the_heading_names_the_group_and_documents_the_entries_without_a_comment(self):
        self.assertIn("/// @name Button flags (TButton::Flags).", self.out)
        line = next(o for o in self.out if "bfDefault" in o)
        self.assertTrue(line.endswith("///< Button flags (TButton::Flags)."), line)
        line = next(o for o in self.out if "bfGrabFocus" in o)
        self.assertIn("< the hot key focuses the button too */", line)

    def test_a_heading_of_two_sentences(self):
        start = self.out.index("  /// @name Parts of a button, as Part reports them.")
        self.assertEqual(self.out[start + 1], "  /// The shadow counts as outside.")
        self.assertTrue(self.out[start + 2].endswith("///< Parts of a button, as Part reports them."))

    def test_what_follows_a_table_keeps_its_comment(self):
        # Nothing of the table's group in front of them, where it would cut
        # a comment into a brief line and the rest.
        line = self.out.index("/// The flags a button keeps when it is copied, over two lines of")
        self.assertEqual(self.out[line + 1: line + 3], ["/// comment.", "constexpr int bfKept = 0x09;"])
        line = self.out.index("/// A push button with a shadow.")
        self.assertEqual(self.out[line + 1], "class TButton {")


class PageLinks(unittest.TestCase):
    """Links between the pages become references; others stay."""

    def test_links(self):
        readme, page = os.path.join(ROOT, "README.md"), os.path.join(ROOT, "docs", "text.md")
        cases = [
            (readme, "[web](docs/web.md)", "[web](#web)"),
            (readme, "[it](docs/link-protocol.md#the-cost-of-gates)", "[it](#link_protocol_the_cost_of_gates)"),
            (readme, "[guide](docs/guide.md)", "[guide](#index)"),
            (readme, "[run](#run-it)", "[run](#README_run_it)"),
            (readme, "![desktop](docs/img/desktop-menu.svg)", "![desktop](docs/img/desktop-menu.svg)"),
            (page, "[web](web.md)", "[web](#web)"),
            (page, "[readme](../README.md#pictures)", "[readme](#README_pictures)"),
            (page, "[example](../examples/notes.md)", "[example](../examples/notes.md)"),
        ]
        for path, line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(doc_comments.filter_page(path, ["# Title", line])[1], expected)

    def test_the_main_page_describes_the_folder_of_every_page(self):
        out = doc_comments.filter_page(os.path.join(ROOT, "docs", "guide.md"), ["# Guide"])
        self.assertIn("\\dir docs", out)
        for entry in os.listdir(os.path.join(ROOT, "docs")):
            if entry.endswith(".md"):
                self.assertTrue(any(o.endswith("(#" + doc_comments.label(entry[:-3]) + ")") for o in out),
                                entry)


@unittest.skipUnless(shutil.which("doxygen"), "doxygen is not installed")
class ProjectDoxyfile(unittest.TestCase):
    """The project's Doxyfile and filter over a header with the forms that
    gave a comment marker as a description and empty pages."""

    def test_the_reference_of_a_tricky_header_passes_the_check(self):
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        header = HEADER.replace("}  // namespace tv\n", textwrap.dedent("""\
            // What a follower sees.
            enum class TMode : unsigned char {
              Fails,        // the condition fails
              ValueCounts,  // the value counts
            };

            // A field only its owner writes.
            template <class T, class TOwner>
            class TReadOnly {
             public:
              // The value.
              T Get() const { return Value; }

             private:
              friend TOwner;
              T Value{};
            };

            // A control with a mode.
            class TChain {
             public:
              TReadOnly<TMode, TChain> Mode;  // how it counts
            };

            }  // namespace tv
            """))
        with open(os.path.join(work, "button.h"), "w", encoding="utf-8") as f:
            f.write(header)
        with open(os.path.join(ROOT, "docs", "Doxyfile.in"), encoding="utf-8") as f:
            config = f.read()
        for name, value in (("PROJECT_SOURCE_DIR", ROOT), ("PROJECT_VERSION", "0"),
                            ("LINKCTL_DOCS_DIR", os.path.join(work, "out")),
                            ("Python3_EXECUTABLE", sys.executable), ("LINKCTL_DOCS_PAGES", "")):
            config = config.replace("@" + name + "@", value)
        config += f'\nINPUT = "{work}/button.h"\nSTRIP_FROM_PATH = "{work}"\nUSE_MDFILE_AS_MAINPAGE =\n'
        with open(os.path.join(work, "Doxyfile"), "w", encoding="utf-8") as f:
            f.write(config)
        run = subprocess.run(["doxygen", os.path.join(work, "Doxyfile")], cwd=work,
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(check_reference.check(os.path.join(work, "out")), [])
        with open(os.path.join(work, "out", "html", "annotated.html"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r"TButton</a></td><td class=\"desc\">A push button with a shadow")


if __name__ == "__main__":
    unittest.main()
