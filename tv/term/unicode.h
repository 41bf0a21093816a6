// SPDX-License-Identifier: MIT
// Unicode text as the framework and the terminals see it: UTF-8, grapheme
// clusters (what the user edits as one character), the terminal's
// characters (what it puts into one or two columns) and their widths. Every
// character property comes from a maintained Unicode implementation, never
// a table of our own: natively utf8proc; in the web build, where utf8proc is
// not, the browser's (its grapheme segmenter, property classes, case
// mappings and normalisation) and the widths of the page's terminal
// emulator. The interface is the same for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv::term {

constexpr char32_t kReplacementChar = 0xFFFD;  // shown for what is no character
constexpr char32_t kZeroWidthJoiner = 0x200D;  // joins emoji into one (ZWJ sequences)

// One code point decoded from UTF-8. An invalid sequence (a stray or
// missing continuation byte, an overlong form, a surrogate, a value beyond
// U+10FFFF, or a sequence cut off at the end) counts as one byte that is not
// Valid, shown as U+FFFD.
struct TUtf8Char {
  char32_t Cp = 0;       // the code point; U+FFFD when not Valid
  std::uint8_t Len = 1;  // its bytes; 1 when not Valid
  bool Valid = false;    // whether the bytes are a code point's UTF-8
};
// The code point at byte at of text (U+FFFD, not Valid, at or past its end).
inline TUtf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  TUtf8Char out;
  out.Cp = kReplacementChar;
  if (at >= text.size()) return out;
  const auto byte = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
  };
  const unsigned char b = byte(0);
  if (b < 0x80) return {b, 1, true};
  std::size_t len;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return out;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char c = byte(k);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return out;
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, static_cast<std::uint8_t>(len), true};
}
// The code point as UTF-8 into out (room for 4); the number of bytes.
int EncodeUtf8(char32_t cp, char* out);
void AppendUtf8(std::string& out, char32_t cp);  // cp as UTF-8 at the end of out
bool IsValidUtf8(std::string_view text);         // whether every byte is of a code point

// Grapheme clusters, the extended ones of Unicode's text segmentation. pos
// lies on a boundary. NextCluster: the end of the cluster that starts at
// pos; PrevCluster: the start of the cluster that ends at pos.
std::size_t NextCluster(std::string_view text, std::size_t pos);
std::size_t PrevCluster(std::string_view text, std::size_t pos);  // see NextCluster
// A cluster of this code point alone ends with it, unless a code point
// that continues it follows: true for letters, ideographs and most symbols
// (not for controls, Hangul jamo, emoji, regional indicators, prepended
// marks, whose clusters have rules of their own).
bool Plain(char32_t cp);
// A code point that continues the cluster before it: a combining mark, a
// spacing mark, a zero-width joiner, an emoji modifier.
bool Continues(char32_t cp);
// The end of the cluster at pos when it is a plain code point alone (most
// text), else 0.
std::size_t PlainCluster(std::string_view text, std::size_t pos);
// CharWidth, Plain and Continues of one code point at once.
struct TCodeInfo {
  int Width;       // CharWidth
  bool Plain;      // Plain
  bool Continues;  // Continues
};
TCodeInfo CodeInfo(char32_t cp);  // see TCodeInfo
// The longest prefix of whole clusters within maxBytes, in bytes.
std::size_t FitClusters(std::string_view text, std::size_t maxBytes);
// True when the first code point of after continues the last cluster of
// before (a combining accent typed after its letter).
bool Joins(std::string_view before, std::string_view after);
// A blank between words: a space of any width (Unicode's space separators)
// or a tab.
bool IsBlank(char32_t cp);
// A letter of any script (Unicode's letter categories).
bool IsLetter(char32_t cp);
// The capital of a letter by Unicode's simple mapping (one code point for
// one: "ä" is "Ä", "ß" stays), or cp itself.
char32_t ToUpper(char32_t cp);
// The text with each code point as ToUpper gives it; invalid bytes kept.
std::string UpperText(std::string_view text);
// The one code point a character composes to (its canonical composition:
// "e" with a combining acute is "é"), or 0 when it is more than one.
char32_t ComposedChar(std::string_view character);

// How a code point of a text is shown: NUL as a blank, the other C0
// controls and DEL as the classic screen glyphs (☺ … ⌂), the C1 controls
// and what is no code point as U+FFFD. No text ever reaches a terminal as a
// control.
char32_t ControlGlyph(char32_t cp);
// The code point shown for cp: itself, or as ControlGlyph says.
inline char32_t DisplayChar(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return cp;
  if (cp < 0x20 || cp == 0x7F) return ControlGlyph(cp);
  if (cp < 0xA0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementChar;
  return cp;
}
// The columns a terminal gives a (displayed) code point: 0 for one that
// joins the character before it, else 1 or 2. Natively utf8proc's width,
// except that spacing marks take their column and the conjoining vowels and
// final consonants of Hangul join the syllable, as in terminals; in the web
// build the width the page's emulator gives it.
int CharWidth(char32_t cp);

// Whether the terminal puts a character that a zero-width joiner joins to
// the one before into that one's cells (an emoji ZWJ sequence as one
// picture). The page's emulator does not: there each takes its own.
#ifdef __EMSCRIPTEN__
inline constexpr bool kJoinerJoins = false;  // the page's emulator
#else
inline constexpr bool kJoinerJoins = true;  // terminals
#endif

// A terminal's character: a code point of width 1 or 2 with the code points
// of width 0 that follow it and, where kJoinerJoins, those a zero-width
// joiner joins to it (an emoji ZWJ sequence). A grapheme cluster holds one
// or more of them (an emoji with a skin-tone modifier is two, as terminals
// lay it out); a cluster of width 0 alone (a lone combining mark, a
// zero-width space) holds none and takes no column.
struct TGlyphPiece {
  std::size_t Begin = 0;  // the first byte of the text
  std::size_t End = 0;    // the byte after the last
  int Width = 0;          // 1 or 2
};
// Calls f(piece) for each of the cluster's characters, in order.
template <class F>
void ForEachGlyph(std::string_view cluster, F&& f) {
  TGlyphPiece piece;
  bool afterJoiner = false;
  for (std::size_t i = 0; i < cluster.size();) {
    const TUtf8Char c = DecodeUtf8(cluster, i);
    const int w = CharWidth(DisplayChar(c.Cp));
    if (w > 0 && piece.Width > 0 && !afterJoiner) {
      f(piece);
      piece = TGlyphPiece{i, i, 0};
    }
    if (piece.Width == 0) piece.Width = w;
    afterJoiner = kJoinerJoins && c.Valid && c.Cp == kZeroWidthJoiner;
    i += c.Len;
    piece.End = i;
  }
  if (piece.Width > 0) f(piece);
}

// The columns of a cluster and of a text.
int ClusterWidth(std::string_view cluster);
int TextWidth(std::string_view text);  // see ClusterWidth
// The longest prefix of whole clusters within width columns, in bytes.
std::size_t FitWidth(std::string_view text, int width);

// True when both name the same letter once case is folded: "ä" and "Ä",
// "ß" and "SS", a composed "é" and "e" with a combining accent.
bool SameLetter(std::string_view a, std::string_view b);

}  // namespace tv::term
