// SPDX-License-Identifier: MIT
// The form a description makes: what OK waits for.
#include "linkform/form.h"

#include <gtest/gtest.h>

#include <string>

#include "linkctl/linkctl.h"
#include "linkform/description.h"
#include "tests/support/headless_env.h"

namespace {

tv::PView OkOf(tv::PDialog d) {
  return d->FirstThat([](tv::PView v) { return dynamic_cast<tv::TDepButton*>(v) != nullptr; });
}

void Type(tv::PView line, const std::string& text) {
  std::string rec(256, '\0');
  rec.replace(0, text.size(), text);
  line->SetData(rec.data());
}

// A required field is filled in and valid: an empty text that a picture or
// a lookup would let pass leaves OK off.
TEST(LinkformForm, OkWaitsForEveryRequiredFieldFilledAndValid) {
  tvtest::THeadlessEnv env(80, 24);
  env.Start();
  const struct {
    const char* Validator;
    const char* Bad;
    const char* Good;
  } cases[] = {
      {"{\"picture\": \"###\"}", "12", "123"},
      {"{\"lookup\": [\"red\", \"blue\"]}", "green", "red"},
      {"{\"range\": [1, 10]}", "11", "7"},
      {"{\"filter\": \"0123456789\"}", "4x", "42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Validator);
    linkform::TForm form(linkform::ParseDescription(
        std::string("{\"fields\": [{\"kind\": \"text\", \"name\": \"v\", \"required\": true, "
                    "\"validator\": ") +
        c.Validator + "}]}"));
    tv::PView ok = OkOf(form.Dialog);
    ASSERT_NE(ok, nullptr);
    tv::PView line =
        form.Dialog->FirstThat([](tv::PView v) { return dynamic_cast<tv::TLinkInputLine*>(v); });
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(ok->GetState(tv::sfDisabled)) << "empty";
    Type(line, c.Bad);
    EXPECT_TRUE(ok->GetState(tv::sfDisabled)) << c.Bad;
    Type(line, c.Good);
    EXPECT_FALSE(ok->GetState(tv::sfDisabled)) << c.Good;
  }
}

// A required field switched off by its condition asks nothing; switched on,
// it does.
TEST(LinkformForm, ARequiredFieldCountsOnlyWhileEnabled) {
  tvtest::THeadlessEnv env(80, 24);
  env.Start();
  linkform::TForm form(linkform::ParseDescription(
      "{\"fields\": [{\"kind\": \"check\", \"name\": \"c\", \"items\": [\"x\"]},"
      "{\"kind\": \"text\", \"name\": \"t\", \"required\": true,"
      " \"when\": {\"not\": {\"field\": \"c\", \"ticked\": [0]}}}]}"));
  tv::PView ok = OkOf(form.Dialog);
  auto* box = dynamic_cast<tv::TLinkCheckBoxes*>(
      form.Dialog->FirstThat([](tv::PView v) { return dynamic_cast<tv::TLinkCheckBoxes*>(v); }));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(ok->GetState(tv::sfDisabled));  // not ticked: the line is on and empty
  std::uint16_t ticked = 1;
  box->SetData(&ticked);
  EXPECT_FALSE(ok->GetState(tv::sfDisabled));  // the line is off
  const auto values = form.Values();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_TRUE(values[1].Disabled);
}

}  // namespace
