// SPDX-License-Identifier: MIT
// The result read back by a real shell: what eval and read -d '' set is
// what the form held, byte for byte, whatever the bytes.
#include "linkform/output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"

namespace {

using linkform::TOutput;
using linkform::TValue;
using linkform::Write;

// Values no quoting gets right by accident.
const std::vector<std::string> kAwkward = {"it's",
                                           "\"double\"",
                                           "$(touch pwned)",
                                           "`touch pwned`",
                                           "a\nb\n",
                                           "\xff\xfe bytes",
                                           "",
                                           "back\\slash",
                                           "tab\there",
                                           "'",
                                           "$HOME ${x} *",
                                           "ends in '\\''",
                                           "-n",
                                           " spaced "};

std::vector<TValue> Values() {
  std::vector<TValue> values;
  for (std::size_t i = 0; i < kAwkward.size(); ++i)
    values.push_back({"f" + std::to_string(i), {kAwkward[i]}, false, i % 3 == 0});
  values.push_back({"ticks", {"One", "Two's"}, true, false});
  return values;
}

// Runs script by sh in dir with input on its standard input; its output.
std::string Sh(const std::string& dir, const std::string& script, const std::string& input) {
  {
    std::ofstream(dir + "/in", std::ios::binary) << input;
    std::ofstream(dir + "/script") << script;
  }
  const std::string command = "cd '" + dir + "' && sh ./script < in > out";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script;
  std::ifstream in(dir + "/out", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each variable's bytes as hex, one a line, as sh and od print them.
std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

std::string Expected(const std::vector<TValue>& values) {
  std::string out;
  for (const TValue& v : values) {
    std::string joined;
    for (std::size_t i = 0; i < v.Values.size(); ++i) joined += (i ? "\n" : "") + v.Values[i];
    out += v.Name + " " + Hex(joined) + "\n";
  }
  return out;
}

// A script part that prints each field's name and value in hex.
std::string Dump(const std::vector<TValue>& values) {
  std::string out;
  for (const TValue& v : values)
    out += "printf '%s ' " + v.Name + "; printf '%s' \"$" + v.Name +
           "\" | od -An -v -tx1 | tr -d ' \\n'; echo\n";
  return out;
}

TEST(LinkformOutput, ShellOutputEvalsBackToTheSameBytes) {
  tvtest::TTempTree dir;
  const auto values = Values();
  const std::string got =
      Sh(dir.Path(""), "eval \"$(cat)\"\n" + Dump(values) + "echo \"$LINKFORM_DISABLED\"\n",
         Write(values, TOutput::Shell));
  EXPECT_EQ(got, Expected(values) + "f0 f3 f6 f9 f12\n");
  // Nothing in a value ran.
  EXPECT_FALSE(std::ifstream(dir.Path("") + "/pwned").good());
}

TEST(LinkformOutput, EnvOutputReadsBackWithReadD) {
  tvtest::TTempTree dir;
  const auto values = Values();
  // bash's read -d '' splits at NUL; plain sh has no -d.
  const std::string script =
      "exec bash -c '\nwhile IFS= read -r -d \"\" pair; do\n"
      "  name=${pair%%=*}; value=${pair#*=}\n"
      "  printf \"%s \" \"$name\"; printf \"%s\" \"$value\" | od -An -v -tx1 | tr -d \" \\n\"; "
      "echo\n"
      "done'\n";
  const std::string got = Sh(dir.Path(""), script, Write(values, TOutput::Env));
  EXPECT_EQ(got, Expected(values) + "LINKFORM_DISABLED " + Hex("f0 f3 f6 f9 f12") + "\n");
}

TEST(LinkformOutput, JsonHoldsEveryFieldAndMarksTheDisabled) {
  const auto values = Values();
  const auto json = nlohmann::json::parse(Write(values, TOutput::Json));
  for (std::size_t i = 0; i < kAwkward.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& v = json.at("f" + std::to_string(i));
    // Bytes that are no UTF-8 cannot stand in JSON: each is U+FFFD.
    const std::string want = i == 5 ? "\xef\xbf\xbd\xef\xbf\xbd bytes" : kAwkward[i];
    if (values[i].Disabled) {
      EXPECT_EQ(v.at("disabled"), true);
      EXPECT_EQ(v.at("value"), want);
    } else {
      EXPECT_EQ(v, want);
    }
  }
  EXPECT_EQ(json.at("ticks"), (std::vector<std::string>{"One", "Two's"}));
}

}  // namespace
