// SPDX-License-Identifier: MIT
// The decoder under hostile input: overlong sequences cut by reads anywhere,
// and a pasted megabyte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tv/term/input_decoder.h"
#include "tv/term/keys.h"

namespace {

using tv::term::TInput;
using tv::term::TInputDecoder;

constexpr std::uint32_t kT0 = 1000;

std::string Describe(const std::vector<TInput>& ins) {
  std::string out;
  for (const TInput& in : ins)
    out += std::to_string(static_cast<int>(in.What)) + ":" + std::to_string(in.KeyCode) + ":" +
           std::to_string(in.Shift) + ":" + std::to_string(in.X) + "," + std::to_string(in.Y) + " ";
  return out;
}

// Feeds the parts as separate reads at one moment, then lets every wait run out.
std::string Decode(const std::vector<std::string>& parts) {
  TInputDecoder d;
  for (const std::string& p : parts) d.Feed(p.data(), p.size(), kT0);
  d.Expire(kT0 + 10 * TInputDecoder::PasteIdleMs);
  std::vector<TInput> out;
  for (TInput in; d.Next(in);) out.push_back(in);
  return Describe(out);
}

TEST(TInputDecoderRobust, OverlongSequencesDecodeTheSameWhereverAReadEnds) {
  const std::string digits(TInputDecoder::MaxSequence + 5, '1');
  // Each ends in a key that must come through, whichever read brought it.
  const std::vector<std::string> cases = {
      "\x1b[" + digits + "Ax",       // params, final
      "\x1b[" + digits + "$x",       // rxvt's '$' as the final byte
      "\x1b[" + digits + " !Ax",     // with intermediates
      "\x1b[" + digits + " 1x",      // a parameter after intermediates ends it
      "\x1b[" + digits + "\rx",      // a control byte ends it and counts
      "\x1b[<0;" + digits + ";1Mx",  // an absurd mouse report
      "\x1b[" + digits + "?<=>Ax",   // every kind of parameter byte
      "\x1bO" + digits + "Px",       // SS3 with an endless modifier
      "\x1bO" + digits + "@x",       // and the lowest final byte
      "\x1bO" + digits + ";x",       // SS3 cut by a byte that is no final
      "\x1b\x1b[" + digits + "Ax",   // with an Alt prefix
  };
  for (const std::string& c : cases) {
    const std::string whole = Decode({c});
    EXPECT_NE(whole.find(":120:"), std::string::npos) << "the x after it was lost";
    for (std::size_t cut = 1; cut < c.size(); ++cut) {
      SCOPED_TRACE(testing::PrintToString(c) + " cut at " + std::to_string(cut));
      ASSERT_EQ(Decode({c.substr(0, cut), c.substr(cut)}), whole);
    }
  }
}

TEST(TInputDecoderRobust, APastedMegabyteStaysTextAndHoldsNothingBack) {
  // Text with line ends, tabs and stray Esc bytes, as pasted from a file.
  std::string chunk;
  for (int i = 0; i < 16; ++i)
    chunk +=
        "Zeile \xc3\xbc"
        "ber\tden\x1b Rand\r\n";
  TInputDecoder d;
  d.Feed("\x1b[200~", 6, kT0);
  std::size_t fed = 0, keys = 0;
  std::size_t rounds = 0;
  while (fed < (1u << 20)) {
    d.Feed(chunk.data(), chunk.size(), kT0);
    fed += chunk.size();
    ++rounds;
    ASSERT_LE(d.PendingBytes(), TInputDecoder::MaxSequence);
    for (TInput in; d.Next(in);) {
      ASSERT_EQ(in.What, TInput::Kind::Key);
      ASSERT_TRUE(in.KeyCode == 0 || (in.KeyCode >= 0x20 && in.KeyCode < 0x7F))
          << "a key came out of a paste";
      ASSERT_FALSE(in.Text.Empty());
      ASSERT_NE(in.Paste, tv::TPaste::None);
      ++keys;
    }
    ASSERT_TRUE(d.InPaste());
  }
  // Each chunk holds 16 lines of "Zeile über" "den" " Rand": 18 characters
  // (ü is one), the tab, and CR LF as one line break; the Esc dropped.
  EXPECT_EQ(keys, rounds * 16 * (18 + 2));
  d.Feed("\x1b[201~q", 7, kT0);
  TInput in;
  ASSERT_TRUE(d.Next(in));
  EXPECT_FALSE(d.InPaste());
  EXPECT_EQ(in.KeyCode, 'q');
}

}  // namespace
