// SPDX-License-Identifier: MIT
// The group: a view made of subviews, with focus, event routing and modal runs.
#pragma once

#include <cstddef>
#include <vector>

#include "tv/core/view.h"

namespace tv {

// How SetCurrent moves sfSelected: both ways, or only onto the new view
// (Enter) or off the old one (Leave), as a modal run enters and leaves.
enum class TSelectMode { Normal, Enter, Leave };

// A view made of subviews: owns them, draws them back to front and routes
// events to them; the base of windows, the desktop and the program.
class TGroup : public TView {
 public:
  // Empty, selectable.
  explicit TGroup(const TRect& bounds);
  // Leaves its owner (see Remove), then destroys the subviews, front to
  // back, without sending events.
  ~TGroup() override;
  PGroup AsGroup() override { return this; }

  // Subviews from back to front: index 0 is the one inserted first.
  const std::vector<PView>& SubViews() const { return Views; }
  std::size_t Count() const { return Views.size(); }  // the number of subviews
  PView Current = nullptr;  // the selected subview, which gets focused events; or null
  // Which round of a focused event's delivery is running (see HandleEvent).
  enum TPhase { phFocused, phPreProcess, phPostProcess };
  TPhase Phase = phFocused;    // the round now running, for views that handle both
  std::uint16_t EndState = 0;  // the command that ends the modal run; 0 while it goes on

  // Puts p in front of all others; ofCenterX/ofCenterY centre it here. The
  // group owns p from here on; if there is no memory to hold it, p is
  // destroyed and std::bad_alloc passed on. Returns true when p went in. A
  // null p, or one that already has an owner, is refused: false, and p is
  // left as it was, still its group's or still the caller's to delete.
  bool Insert(PView p);
  // Puts p directly in front of target (target null: behind all others).
  // Refused as Insert is, and also when target is not a subview here.
  bool InsertBefore(PView p, PView target);
  // Takes p out again without destroying it, then broadcasts cmViewRemoved
  // with p to the topmost group of the tree (p itself no longer hears it).
  void Remove(PView p);
  // Moves p in front of all others and redraws.
  void BringToFront(PView p);
  // Front-most subview, or null.
  PView First() const { return Views.empty() ? nullptr : Views.back(); }

  // Moves the focus in insertion order (forwards: against it), skipping
  // views that are invisible, disabled or not selectable.
  void SelectNext(bool forwards);
  // As SelectNext, through Focus: false when the current view refuses.
  bool FocusNext(bool forwards);
  // Makes p the current subview, moving the selection and focus flags.
  void SetCurrent(PView p, TSelectMode mode);
  // Selects the front-most subview that can take the focus: visible, enabled
  // and selectable (none: no current view).
  void ResetCurrent();

  // Inserts p (unless it has an owner), runs it modally until EndModal,
  // takes it out again and returns the command that ended the run.
  std::uint16_t ExecView(PView p);
  std::uint16_t Execute() override;
  void EndModal(std::uint16_t command) override;
  // Called for an event that the modal run left unhandled; the base passes
  // it up to the owner.
  virtual void EventError(TEvent& event);

  // Focused events (keys, commands) in three rounds: the subviews with
  // ofPreProcess, the current one, those with ofPostProcess; mouse events
  // to the front-most visible subview under the pointer; broadcasts to
  // every subview in front-to-back order. Disabled views hear broadcasts only.
  void HandleEvent(TEvent& event) override;
  // The subviews, back to front.
  void Draw() override;
  // Redraws all subviews.
  void Redraw();
  void SetState(std::uint16_t aState, bool enable) override;
  void ChangeBounds(const TRect& bounds) override;
  bool Valid(std::uint16_t command) override;
  // The subviews' records one after another, in insertion order.
  std::size_t DataSize() override;
  void GetData(void* rec) override;  // each subview's part, in insertion order
  void SetData(void* rec) override;  // each subview's part, in insertion order
  using TView::SetData;

  // Front to back, until f returns true; returns that view or null.
  template <class F>
  PView FirstThat(F&& f) const {
    for (std::size_t i = Views.size(); i-- > 0;)
      if (f(Views[i])) return Views[i];
    return nullptr;
  }
  // The place of p in SubViews().
  std::size_t IndexOf(const TView* p) const;

 protected:
  // Destroys every subview without sending events.
  void DestroySubViews();

 private:
  // The view SelectNext and FocusNext move to, or null.
  PView FindNext(bool forwards) const;
  void DoHandleEvent(PView p, TEvent& event);
  void FocusView(PView p, bool enable);
  std::vector<PView> Views;
};

// Forgets `link` when the event tells that the view it points to, or a group
// holding that view, has left the tree: the view may be freed next. The
// pointer is then nil, as if the control had been built without it, and
// the control keeps the state it has.
template <class TPointer>
void ForgetRemoved(const TEvent& event, TPointer& link) {
  if (link == nullptr || event.What != evBroadcast || event.Command != cmViewRemoved) return;
  // Only pointers are compared until a match: a removed view being
  // destroyed is not to be looked into, and every owner above `link` that
  // is not the removed view still exists.
  for (const TView* v = link; v != nullptr; v = v->Owner) {
    if (v == event.InfoPtr) {
      link = nullptr;
      return;
    }
  }
}

}  // namespace tv
