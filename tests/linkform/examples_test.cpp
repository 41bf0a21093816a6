// SPDX-License-Identifier: MIT
// The described forms of examples/forms/ are read and built as linkform
// would build them on a terminal of 80 by 24.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "forms/form_builder.h"
#include "linkctl/linkctl.h"
#include "linkform/description.h"
#include "linkform/form.h"
#include "tests/support/headless_env.h"
#include "tv/app/program.h"

namespace {

// The program linkform runs: a desktop and nothing else.
struct TBare : tv::TApplication {
  TBare() : TApplication(tv::TProgInit{nullptr, nullptr, StandardInit().CreateDeskTop}) {}
};

TEST(LinkformExamples, EveryDescribedFormIsReadAndBuilt) {
  tvtest::THeadlessEnv env(80, 24);
  env.Start<TBare>();
  int seen = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(LINKCTL_SOURCE_DIR) + "/examples/forms")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++seen;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto description = linkform::ParseDescription(text);
    // As linkform does: the rows closer together when they do not fit.
    std::unique_ptr<linkform::TForm> form;
    try {
      form = std::make_unique<linkform::TForm>(description);
    } catch (const tv::TFormError&) {
      form = std::make_unique<linkform::TForm>(description, 0);
    }
    ASSERT_NE(form->Dialog, nullptr);
    EXPECT_LE(form->Dialog->Size.Y, 22);
    EXPECT_LE(form->Dialog->Size.X, 80);
    std::size_t named = 0;
    for (const auto& f : description.Fields) named += f.Kind != linkform::TKind::Static;
    EXPECT_EQ(form->Values().size(), named);
  }
  EXPECT_EQ(seen, 4);
}

// Items with a condition follow it, the others stay as they are: the
// installer's server extras only while the server is ticked.
TEST(LinkformExamples, ItemsWithAConditionFollowIt) {
  tvtest::THeadlessEnv env(80, 24);
  env.Start<TBare>();
  std::ifstream in(std::string(LINKCTL_SOURCE_DIR) + "/examples/forms/installer.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  linkform::TForm form(linkform::ParseDescription(text), 0);
  auto* core = dynamic_cast<tv::TLinkCheckBoxes*>(
      form.Dialog->FirstThat([](tv::PView v) { return dynamic_cast<tv::TLinkCheckBoxes*>(v); }));
  auto* extras = dynamic_cast<tv::TDepCheckBoxes*>(
      form.Dialog->FirstThat([](tv::PView v) { return dynamic_cast<tv::TDepCheckBoxes*>(v); }));
  ASSERT_NE(core, nullptr);
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(extras->EnableMask & 7u, 7u);  // the server is ticked at first
  std::uint16_t clientOnly = 2;
  core->SetData(&clientOnly);
  EXPECT_EQ(extras->EnableMask & 7u, 4u);  // the server's two are off, the third stays
  std::uint16_t both = 3;
  core->SetData(&both);
  EXPECT_EQ(extras->EnableMask & 7u, 7u);
}

}  // namespace
