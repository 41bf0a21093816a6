// SPDX-License-Identifier: MIT
// Descriptions that cannot be shown: each refused with its place and what
// is wrong, before anything is built.
#include "linkform/description.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using linkform::ParseDescription;
using linkform::TDescriptionError;

// Runs bad description texts through ParseDescription and compares the error's message, line and
// column with a table of cases, then parses a good text and checks what its conditions were
// resolved to. Each TBad is one refused text with the error it must raise. Most texts go through
// Fields, which puts the list on a line after the opening one, so the expected places count that
// extra line. Parsing is a single call with no state carried over, so the cases are independent
// and their order does not matter.
struct TBad {
  const char* Why;
  std::string Text;
  int Line, Column;
  // Matched as a substring, so the rest of the message may be reworded without touching the case.
  const char* Says;  // a part of the message
};

// A description of fields, one a line, so that each case's place is its line.
std::string Fields(const std::string& lines) { return "{\"fields\": [\n" + lines + "\n]}"; }

TEST(LinkformDescription, BadDescriptionsNameTheirPlaceAndFault) {
  // The place is that of the narrowest culprit: a bad condition is reported at its first key
  // (column 40 in several rows), a duplicate name at the brace of the second field. Some texts
  // hold two faults and fix which one wins: in the two-field cycle a also names a later field, yet
  // the cycle is reported, and in the last case "filled" names a missing field t, yet the clash of
  // conditions is.
  const TBad cases[] = {
      {"not JSON", "{\"fields\": [\n  {\"kind\": \"text\",,}\n]}", 2, 19, "not JSON"},
      {"unknown kind",
       Fields("{\"kind\": \"text\", \"name\": \"a\"},\n{\"kind\": \"slider\", \"name\": \"b\"}"), 3,
       2, "unknown field kind \"slider\""},
      {"condition on a missing field",
       Fields("{\"kind\": \"text\", \"name\": \"a\",\n \"when\": {\"filled\": \"nobody\"}}"), 3, 11,
       "\"nobody\", a field that does not exist"},
      {"a field depending on itself",
       Fields("{\"kind\": \"text\", \"name\": \"a\", \"when\": {\"filled\": \"a\"}}"), 2, 40,
       "a cycle of conditions: a -> a"},
      {"a cycle through two fields",
       Fields("{\"kind\": \"text\", \"name\": \"a\", \"when\": {\"filled\": \"b\"}},\n"
              "{\"kind\": \"text\", \"name\": \"b\", \"when\": {\"filled\": \"a\"}}"),
       2, 40, "a cycle of conditions: a -> b -> a"},
      {"duplicate names",
       Fields("{\"kind\": \"text\", \"name\": \"a\"},\n{\"kind\": \"memo\", \"name\": \"a\"}"), 3,
       1, "two fields are named \"a\" (the first at line 2, column 1)"},
      {"a default out of range",
       Fields("{\"kind\": \"text\", \"name\": \"port\", \"validator\": {\"range\": [1, 65535]},\n"
              " \"default\": \"70000\"}"),
       3, 2, "the validator refuses the default \"70000\""},
      {"a default not in the lookup",
       Fields("{\"kind\": \"text\", \"name\": \"c\", \"validator\": {\"lookup\": [\"red\"]}, "
              "\"default\": \"blue\"}"),
       2, 65, "refuses the default \"blue\""},
      {"a name the shell cannot take", Fields("{\"kind\": \"text\", \"name\": \"my-name\"}"), 2, 18,
       "\"my-name\" cannot be a shell variable"},
      {"a name the shell reads itself", Fields("{\"kind\": \"text\", \"name\": \"PATH\"}"), 2, 18,
       "\"PATH\" cannot be a shell variable"},
      {"a test the source cannot answer",
       Fields("{\"kind\": \"check\", \"name\": \"c\", \"items\": [\"x\"]},\n"
              "{\"kind\": \"text\", \"name\": \"t\", \"when\": {\"filled\": \"c\"}}"),
       3, 40, "\"c\" is a check field, which this condition cannot test"},
      {"an item that is not there",
       Fields("{\"kind\": \"radio\", \"name\": \"r\", \"items\": [\"x\", \"y\"]},\n"
              "{\"kind\": \"text\", \"name\": \"t\", \"when\": {\"field\": \"r\", \"choice\": 2}}"),
       3, 40, "\"r\" has no item 2"},
      {"a source after its follower",
       Fields("{\"kind\": \"text\", \"name\": \"a\", \"when\": {\"filled\": \"b\"}},\n"
              "{\"kind\": \"text\", \"name\": \"b\"}"),
       2, 40, "which comes after it"},
      {"a key the kind does not take",
       Fields("{\"kind\": \"check\", \"name\": \"c\", \"items\": [\"x\"], \"password\": true}"), 2,
       48, "a check field has no \"password\""},
      {"a default item beyond the items",
       Fields("{\"kind\": \"radio\", \"name\": \"r\", \"items\": [\"x\"], \"default\": 3}"), 2, 48,
       "a number from 0 to 0"},
      {"a malformed picture",
       Fields("{\"kind\": \"text\", \"name\": \"p\", \"validator\": {\"picture\": \"[#\"}}"), 2, 45,
       "is not well formed"},
      {"an empty group", Fields("{\"kind\": \"text\", \"name\": \"p\", \"when\": {\"all\": []}}"),
       2, 40, "\"all\" takes a list of conditions"},
      {"no fields", "{\"title\": \"x\"}", 1, 1, "needs \"fields\""},
      {"items with different conditions",
       Fields("{\"kind\": \"check\", \"name\": \"a\", \"items\": [\"x\", \"y\"]},\n"
              "{\"kind\": \"radio\", \"name\": \"b\", \"items\": [\n"
              " {\"label\": \"p\", \"when\": {\"field\": \"a\", \"ticked\": [0]}},\n"
              " {\"label\": \"q\", \"when\": {\"field\": \"a\", \"ticked\": [1]}}]}"),
       5, 17, "share one condition"},
      {"a condition on the field and on an item",
       Fields("{\"kind\": \"check\", \"name\": \"a\", \"items\": [\"x\"]},\n"
              "{\"kind\": \"check\", \"name\": \"b\", \"when\": {\"filled\": \"t\"}, \"items\": [\n"
              " {\"label\": \"p\", \"when\": {\"field\": \"a\", \"ticked\": [0]}}]}"),
       4, 17, "a condition of its own"},
  };
  for (const TBad& c : cases) {
    SCOPED_TRACE(c.Why);
    try {
      // The result is dropped because only the exception matters; returning normally means the bad
      // text was accepted.
      ParseDescription(c.Text);
      ADD_FAILURE() << "accepted";
    } catch (const TDescriptionError& e) {
      // The checks here do not stop the test, so one run shows every mismatch of a case and goes
      // on to the next.
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
      EXPECT_EQ(e.Line, c.Line) << e.what();
      EXPECT_EQ(e.Column, c.Column) << e.what();
    }
  }
}

// The accepted counterpart: host follows use, and port follows host, which is itself a follower,
// so chains are allowed as long as each source comes first.
TEST(LinkformDescription, ConditionsResolveToTheirSources) {
  const auto d = ParseDescription(Fields(
      "{\"kind\": \"check\", \"name\": \"use\", \"items\": [\"~P~roxy\", \"x\"], \"default\": "
      "[1]},\n"
      "{\"kind\": \"static\", \"text\": \"Proxy:\"},\n"
      "{\"kind\": \"text\", \"name\": \"host\", \"when\": {\"field\": \"use\", \"ticked\": [0]}},\n"
      "{\"kind\": \"text\", \"name\": \"port\", \"when\": {\"all\": [{\"valid\": \"host\"}, "
      "{\"not\": {\"filled\": \"host\"}}]}}"));
  // Fatal, because the lines below index up to Fields[3].
  ASSERT_EQ(d.Fields.size(), 4u);
  EXPECT_TRUE(d.Fields[0].Followed);
  EXPECT_EQ(d.Fields[0].Ticked, std::vector<int>{1});
  ASSERT_TRUE(d.Fields[2].When);
  // Source is an index into Fields, not a name.
  EXPECT_EQ(d.Fields[2].When->Source, 0u);
  ASSERT_TRUE(d.Fields[3].When);
  const auto& all = *d.Fields[3].When;
  ASSERT_EQ(all.Parts.size(), 2u);
  // The static text takes index 1 although it has no name, so host is 2.
  EXPECT_EQ(all.Parts[0].Source, 2u);
  EXPECT_EQ(all.Parts[1].Test, linkform::TCondition::TTest::Not);
  // A "not" keeps the condition it negates as its own first part, and the source is found there.
  EXPECT_EQ(all.Parts[1].Parts[0].Source, 2u);
}

}  // namespace
