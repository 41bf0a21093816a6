// SPDX-License-Identifier: MIT
// Small views and fixtures shared by the linked-control tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "linkctl/linkctl.h"
#include "tests/support/headless_env.h"
#include "tests/tv/controls/controls_fixture.h"
#include "tv/app/desktop.h"
#include "tv/core/group.h"
#include "tv/core/window.h"

namespace linktest {

using namespace tv;

using tvtest::Items;

// Hears every broadcast of its owner and logs the sources of the
// cmLinkState ones. Covers no cell.
class TLinkRecorder : public TView {
 public:
  TLinkRecorder() : TView(TRect(0, 0, 0, 0)) { EventMask = evBroadcast; }
  void HandleEvent(TEvent& event) override {
    if (event.What != evBroadcast || event.Command != cmLinkState) return;
    const auto* info = static_cast<const TLinkInfo*>(event.InfoPtr);
    // Null once the source was destroyed during the delivery.
    if (info == nullptr) return;
    Infos.push_back(info);
    Sources.push_back(info->Source);
    if (OnState) OnState(*info);
  }
  void Clear() {
    Infos.clear();
    Sources.clear();
  }
  std::vector<const TLinkInfo*> Infos;
  std::vector<PView> Sources;
  std::function<void(const TLinkInfo&)> OnState;
};

// Any control with its draws and its sfDisabled changes counted. Draws from
// inside the base's constructor go to the base and are not counted.
template <class TBase>
class TCounted : public TBase {
 public:
  using TBase::TBase;
  void Draw() override {
    ++Draws;
    TBase::Draw();
  }
  void SetState(std::uint16_t aState, bool enable) override {
    if (aState & sfDisabled) ++DisabledSets;
    TBase::SetState(aState, enable);
  }
  int Draws = 0;
  int DisabledSets = 0;
  void ResetCounts() { Draws = DisabledSets = 0; }
};

// Sets a cluster's value through its data record, as a dialog transfer does.
inline void SetWord(TView& v, std::uint16_t word) { v.SetData(&word); }

// Sets a line's text through its data record.
inline void SetText(TView& v, const std::string& text) {
  std::vector<char> rec(text.begin(), text.end());
  rec.resize(v.DataSize() > rec.size() ? v.DataSize() : rec.size() + 1, '\0');
  v.SetData(rec.data());
}

// The palette entries a control returns, as a list.
inline std::vector<int> PaletteOf(const TView& v) {
  PPalette p = v.GetPalette();
  std::vector<int> out;
  for (int i = 1; p != nullptr && i <= p->Len; ++i) out.push_back((*p)[i]);
  return out;
}

// A dialog on the desktop of a headless application; the script drives it
// through the program's own event loop, so routing and nesting are real.
struct TDialogTest : ::testing::Test {
  tvtest::THeadlessEnv Env{80, 25};
  PDialog Dialog = nullptr;
  TCommandSet SavedCommands;

  void SetUp() override {
    TView::GetCommands(SavedCommands);
    Env.Start();
    Dialog = new TDialog(TRect(0, 0, 70, 20), "Links");
    TProgram::DeskTop->Insert(Dialog);
  }
  void TearDown() override {
    Env.Stop();
    TView::SetCommands(SavedCommands);
  }
  template <class T>
  T* Add(T* view) {
    Dialog->Insert(view);
    return view;
  }
  // A press and release at (x, y) of the view.
  void Click(const TView* view, int x, int y) {
    const TPoint p = view->MakeGlobal({x, y});
    Env.Term().PushClick(p.X, p.Y);
  }
  void Key(std::uint16_t key) { Env.Term().PushKey(key); }
  void Type(const char* text) { Env.Term().PushText(text); }
  void Check(std::function<void()> check) { Env.Term().PushCheckpoint(std::move(check)); }
  void Run() { Env.Run(); }
  // The attribute at (x, y) of the view, as on the headless screen.
  std::uint8_t AttrAt(const TView* view, int x, int y) {
    Env.Flush();
    const TPoint p = view->MakeGlobal({x, y});
    return Env.Term().At(p.X, p.Y).Attr;
  }
  char32_t CharAt(const TView* view, int x, int y) {
    Env.Flush();
    const TPoint p = view->MakeGlobal({x, y});
    return Env.Term().At(p.X, p.Y).Char();
  }
};

}  // namespace linktest
