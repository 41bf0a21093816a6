// SPDX-License-Identifier: MIT
// The character properties of the web build, where utf8proc is not: the
// browser's own Unicode (its grapheme segmenter, the property classes of its
// regular expressions, its case mappings and normalisation), and the widths
// of the page's terminal emulator, which are what it lays the text out by
// (Module.linkctlPage.width, set up by linkctl-web.js).
#include <emscripten.h>

#include <string>

#include "tv/term/unicode_internal.h"

namespace {

// Texts go to the page as code points (HEAPU32), decoded here as for the
// native build: an invalid byte is U+FFFD.
// clang-format off
EM_JS(int, linkctl_cluster_length, (const char32_t* cps, int n), {
  if (Module.linkctlGraphemes === undefined)
    Module.linkctlGraphemes = new Intl.Segmenter(undefined, {granularity : 'grapheme'});
  const text = String.fromCodePoint.apply(null, HEAPU32.subarray(cps >> 2, (cps >> 2) + n));
  return Array.from(Module.linkctlGraphemes.segment(text).containing(0).segment).length;
});
// The width the emulator gives a code point (bits 0-1); whether a cluster of
// it alone ends with it unless a code point that continues it follows (bit
// 2); whether it continues the cluster before it (bit 3). Both asked of the
// segmenter: it continues "a" when it is an extending or spacing mark or a
// joiner; it is plain when a combining accent joins it (it is no control)
// and none of the code points that only some clusters join to their start
// does: a letter (after a prepended mark), the Hangul vowel and final (after
// jamo), a regional indicator (after another), an emoji after a joiner
// (after an emoji), LF (after CR).
EM_JS(int, linkctl_char_props, (int cp), {
  const page = Module.linkctlPage;
  if (page === undefined || page.width === undefined)
    throw new Error('the page gives no character widths (Module.linkctlPage.width)');
  if (Module.linkctlGraphemes === undefined)
    Module.linkctlGraphemes = new Intl.Segmenter(undefined, {granularity : 'grapheme'});
  const one = (text) => {
    const it = Module.linkctlGraphemes.segment(text)[Symbol.iterator]();
    it.next();
    return it.next().done;
  };
  const at = String.fromCodePoint;
  const c = at(cp);
  const continues = one('a' + c);
  let plain = !continues && one(c + at(0x301));
  const after = [ 'a', at(0x1161), at(0x11A8), at(0x1F1E6), at(0x200D, 0x1F600), at(10) ];
  for (let i = 0; plain && i < after.length; ++i) plain = !one(c + after[i]);
  return page.width(cp) | (plain ? 4 : 0) | (continues ? 8 : 0);
});
EM_JS(int, linkctl_composed, (const char32_t* cps, int n), {
  const text = String.fromCodePoint.apply(null, HEAPU32.subarray(cps >> 2, (cps >> 2) + n));
  const composed = text.normalize('NFC');
  const cp = composed.codePointAt(0);
  return composed.length === (cp > 0xFFFF ? 2 : 1) ? cp : 0;
});
// The classes are made from strings, the backslash as a character code: the
// optimiser of this emscripten reads regular expression literals of an
// older standard, without them, and the text here keeps no backslash.
EM_JS(int, linkctl_is_space_separator, (int cp), {
  if (Module.linkctlSpace === undefined) Module.linkctlSpace = new RegExp('^' + String.fromCharCode(92) + 'p{Zs}$', 'u');
  return Module.linkctlSpace.test(String.fromCodePoint(cp)) ? 1 : 0;
});
EM_JS(int, linkctl_is_letter, (int cp), {
  if (Module.linkctlLetter === undefined) Module.linkctlLetter = new RegExp('^' + String.fromCharCode(92) + 'p{L}$', 'u');
  return Module.linkctlLetter.test(String.fromCodePoint(cp)) ? 1 : 0;
});
// The simple mapping only: a capital of more than one code point ("SS")
// leaves the letter as it is.
EM_JS(int, linkctl_upper, (int cp), {
  const upper = String.fromCodePoint(cp).toUpperCase();
  const up = upper.codePointAt(0);
  return upper.length === (up > 0xFFFF ? 2 : 1) ? up : cp;
});
// Case folded as lower, upper, lower ("ẞ", "ß" and "SS" all become "ss"),
// between canonical decompositions.
EM_JS(int, linkctl_same_folded, (const char32_t* a, int na, const char32_t* b, int nb), {
  const text = (at, n) => String.fromCodePoint.apply(null, HEAPU32.subarray(at >> 2, (at >> 2) + n));
  const fold = (s) => s.normalize('NFD').toLowerCase().toUpperCase().toLowerCase().normalize('NFD');
  return fold(text(a, na)) === fold(text(b, nb)) ? 1 : 0;
});
// clang-format on

// The code points of text[pos, end).
std::u32string CodePoints(std::string_view text, std::size_t pos, std::size_t end) {
  std::u32string out;
  std::size_t len;
  for (std::size_t i = pos; i < end; i += len) out += tv::term::props::CodeAt(text, i, len);
  return out;
}

}  // namespace

namespace tv::term::props {

std::size_t ClusterEnd(std::string_view text, std::size_t pos) {
  // Whether a cluster that starts with a ends before b: a question of the
  // two alone, asked of the page once for each pair seen lately. Most
  // clusters (frames, a script's letters) end so.
  struct TPair {
    char32_t A = 0, B = 0;
    bool Breaks = false;
  };
  static TPair seen[512];
  std::size_t len, next;
  const char32_t a = CodeAt(text, pos, len);
  if (pos + len >= text.size()) return text.size();
  const char32_t b = CodeAt(text, pos + len, next);
  TPair& s = seen[(a * 31 + b) & 511];
  if (s.A != a || s.B != b) {
    const char32_t pair[2] = {a, b};
    s = {a, b, linkctl_cluster_length(pair, 2) == 1};
  }
  if (s.Breaks) return pos + len;
  // A longer cluster: the segmenter's first one in a window of the text,
  // which is the text's own once the window goes on past it.
  for (std::size_t window = 16;; window *= 2) {
    std::size_t end = pos;
    for (std::size_t k = 0; k < window && end < text.size(); ++k) end += DecodeUtf8(text, end).Len;
    const std::u32string cps = CodePoints(text, pos, end);
    const auto n =
        static_cast<std::size_t>(linkctl_cluster_length(cps.data(), static_cast<int>(cps.size())));
    if (n < cps.size() || end == text.size()) {
      std::size_t at = pos;
      for (std::size_t k = 0; k < n; ++k) at += DecodeUtf8(text, at).Len;
      return at;
    }
  }
}

TCharProps Props(char32_t cp) {
  const int bits = linkctl_char_props(static_cast<int>(cp));
  return {bits & 3, (bits & 4) != 0, (bits & 8) != 0};
}

bool IsSpaceSeparator(char32_t cp) { return linkctl_is_space_separator(static_cast<int>(cp)) != 0; }

bool IsLetter(char32_t cp) { return linkctl_is_letter(static_cast<int>(cp)) != 0; }

char32_t Upper(char32_t cp) { return static_cast<char32_t>(linkctl_upper(static_cast<int>(cp))); }

bool SameFolded(std::string_view a, std::string_view b) {
  // As natively, a text that is not UTF-8 names no letter.
  if (!IsValidUtf8(a) || !IsValidUtf8(b)) return false;
  const std::u32string ca = CodePoints(a, 0, a.size()), cb = CodePoints(b, 0, b.size());
  return linkctl_same_folded(ca.data(), static_cast<int>(ca.size()), cb.data(),
                             static_cast<int>(cb.size())) != 0;
}

char32_t Composed(std::string_view character) {
  if (!IsValidUtf8(character)) return 0;
  const std::u32string cps = CodePoints(character, 0, character.size());
  return static_cast<char32_t>(linkctl_composed(cps.data(), static_cast<int>(cps.size())));
}

}  // namespace tv::term::props
