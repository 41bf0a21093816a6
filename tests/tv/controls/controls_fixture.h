// SPDX-License-Identifier: MIT
// A dialog on the desktop of a headless program, for the tests of the
// standard controls: direct events for the unit cases, scripted input
// through the program for mouse tracking and issued commands.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/headless_env.h"
#include "tv/app/desktop.h"
#include "tv/controls/cluster.h"
#include "tv/core/window.h"

namespace tvtest {

// An item list in the order given (the cluster takes it over).
inline tv::PSItem Items(std::initializer_list<std::string_view> texts) {
  tv::PSItem list = nullptr;
  for (auto it = std::rbegin(texts); it != std::rend(texts); ++it) list = tv::NewSItem(*it, list);
  return list;
}

// Logs the broadcasts and commands of interest that it hears, as
// "b<command>" and "c<command>", with their InfoPtr.
class TRecorder : public tv::TView {
 public:
  explicit TRecorder(std::set<std::uint16_t> commands)
      : TView(tv::TRect(0, 0, 0, 0)), Commands(std::move(commands)) {
    EventMask = tv::evBroadcast | tv::evCommand;
    Options |= tv::ofPostProcess;
  }
  void HandleEvent(tv::TEvent& event) override {
    if (!Commands.count(event.Command)) return;
    if (event.What == tv::evBroadcast)
      Log.push_back(std::string("b").append(std::to_string(event.Command)));
    else if (event.What == tv::evCommand)
      Log.push_back(std::string("c").append(std::to_string(event.Command)));
    else
      return;
    Infos.push_back(event.InfoPtr);
  }
  std::set<std::uint16_t> Commands;
  std::vector<std::string> Log;
  std::vector<void*> Infos;
};

struct TControlsTest : ::testing::Test {
  THeadlessEnv Env{60, 20};
  tv::PDialog Dialog = nullptr;

  void SetUp() override {
    Env.Start();
    Dialog = new tv::TDialog(tv::TRect(0, 0, 50, 16), "Test");
    tv::TProgram::DeskTop->Insert(Dialog);
  }

  template <class V>
  V* Add(V* v) {
    Dialog->Insert(v);
    return v;
  }

  // A key routed through the dialog's three phases; the event as left.
  tv::TEvent Key(std::uint16_t keyCode, std::uint8_t shift = 0) {
    tv::TEvent e;
    e.SetKey(keyCode, shift);
    Dialog->HandleEvent(e);
    return e;
  }

  // The attribute that the dialog gives its palette entry.
  std::uint8_t Color(int entry) const {
    return static_cast<std::uint8_t>(Dialog->GetColor(static_cast<std::uint16_t>(entry)));
  }

  tv::TPoint At(const tv::TView* v, int x = 0, int y = 0) const {
    return Dialog->MakeGlobal({v->Origin.X + x, v->Origin.Y + y});
  }
  void Click(const tv::TView* v, int x, int y = 0) {
    const tv::TPoint p = At(v, x, y);
    Env.Term().PushClick(p.X, p.Y);
  }
  void Mouse(tv::term::TInput::Kind kind, const tv::TView* v, int x, int y = 0) {
    const tv::TPoint p = At(v, x, y);
    const bool up = kind == tv::term::TInput::Kind::MouseUp;
    Env.Term().PushMouse(kind, p.X, p.Y, up ? 0 : tv::mbLeftButton, tv::mbLeftButton);
  }
  // Runs the script, then sends what was drawn to the headless screen.
  void Run() {
    Env.Run();
    Env.Flush();
  }

  // The view's row on the screen, as text and as attributes.
  std::string Text(const tv::TView* v, int y = 0) {
    Env.Flush();
    const tv::TPoint p = At(v, 0, y);
    return RowText(Env.Term(), p.Y, p.X, v->Size.X);
  }
  std::vector<std::uint8_t> Attrs(const tv::TView* v, int y = 0) {
    Env.Flush();
    const tv::TPoint p = At(v, 0, y);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(v->Size.X));
    for (int i = 0; i < v->Size.X; ++i) out.push_back(Env.Term().At(p.X + i, p.Y).Attr);
    return out;
  }
  // Attributes written as runs: {{attr, count}, ...}.
  static std::vector<std::uint8_t> Runs(std::initializer_list<std::pair<std::uint8_t, int>> runs) {
    std::vector<std::uint8_t> out;
    for (const auto& [attr, n] : runs) out.insert(out.end(), static_cast<std::size_t>(n), attr);
    return out;
  }
};

}  // namespace tvtest
