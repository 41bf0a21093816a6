// SPDX-License-Identifier: MIT
// The group: a view made of subviews, with focus, event routing and modal runs.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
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
  // destroyed and std::bad_alloc passed on. Returns true when p went in,
  // after p's Inserted(). A null p, one that already has an owner, and this
  // group itself or any group holding it (which would make the tree a
  // cycle) are refused: false, and p is left as it was, still its group's
  // or still the caller's to delete.
  bool Insert(PView p);
  // Puts p directly in front of target (target null: behind all others).
  // Refused as Insert is, and also when target is not a subview here.
  bool InsertBefore(PView p, PView target);
  // Takes p out again without destroying it, then broadcasts cmViewRemoved
  // with p to the topmost group of the tree (p itself no longer hears it).
  // A current p gives up the selection and the focus first, while it and
  // its siblings are still together: a line leaving a closing dialog
  // announces cmReleasedFocus to its history icon.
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
  // takes it out again and returns the command that ended the run. The view
  // current before becomes current again, unless the run destroyed it or
  // took it out of this group.
  std::uint16_t ExecView(PView p);
  std::uint16_t Execute() override;
  void EndModal(std::uint16_t command) override;
  // Called for an event that the modal run left unhandled; the base passes
  // it up to the owner.
  virtual void EventError(TEvent& event);

  // Focused events (keys, commands) in three rounds: the subviews with
  // ofPreProcess, the current one, those with ofPostProcess; mouse events
  // to the front-most visible subview under the pointer; broadcasts to
  // every subview in front-to-back order. Disabled views hear broadcasts
  // only. A round goes to the subviews present when it starts, each at
  // most once, and to each only while it is still here when its turn
  // comes: a view that a handler inserts misses it, one that a handler
  // removes or destroys is passed by, and the others hear it whatever the
  // handlers do to the order. A group that a handler destroys stops there.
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
  // The place of p in SubViews(), Count() when p is not a subview; without
  // a search.
  std::size_t IndexOf(const TView* p) const;
  // The first subview from place `from` on (towards the front) that is
  // visible and whose cells or shadow may lie on row y between columns x1
  // and x2 (exclusive, in this group's coordinates); Count() when there is
  // none. A filter for clipping: the caller tests the view found exactly.
  // Costs about the logarithm of Count() per view that it has to look into.
  std::size_t NextCovering(std::size_t from, int y, int x1, int x2) const;
  // True when no visible subview in front of p (a subview) may lie on its
  // cells, so that its writes need no clipping here. Remembered in p until
  // the next change of a subview's place, bounds or visibility.
  bool Uncovered(const TView* p) const;

 protected:
  // Destroys every subview without sending events.
  void DestroySubViews();

 private:
  // The view SelectNext and FocusNext move to, or null.
  PView FindNext(bool forwards) const;
  void DoHandleEvent(PView p, TEvent& event);
  // One round of HandleEvent in phase, front to back, until the event is
  // cleared. False when a handler destroyed this group.
  bool Deliver(TEvent& event, TPhase phase);
  // The rounds under way, innermost first, each with the views it has
  // still to reach: ~TView takes a view out of them, so that no round
  // reaches a destroyed view.
  struct TDelivery {
    TDelivery* Outer;
    PView* Views;
    std::size_t Count;
  };
  static inline TDelivery* Deliveries = nullptr;
  static void ForgetDelivered(const TView* p);
  // The rounds under way, and the lists of the rounds longer than a few
  // views, one per depth, kept for the next rounds at that depth (their
  // place moves when this grows; the lists inside stay where they are).
  static inline std::size_t Depth = 0;
  static inline std::vector<std::vector<PView>> Spare;
  void FocusView(PView p, bool enable);
  std::vector<PView> Views;

  // Where the subviews lie, for NextCovering: a box per subview (its cells
  // and shadow, empty while it is hidden) and, above them, a binary tree
  // whose every node holds the union of its two children. Boxes[1] is the
  // root and Boxes[Leaves + i] the box of Views[i]. Built on the first
  // search after a change of the order; a view whose bounds or visibility
  // change updates its path only.
  struct TBox {
    int Top, Bottom, Left, Right;
    friend bool operator==(const TBox&, const TBox&) = default;
  };
  // Lies on no row: the union leaves the other box as it is.
  static constexpr TBox NoBox{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
  static TBox BoxOf(const TView* p);
  static bool Hits(const TBox& b, const TBox& q) {
    return b.Top < q.Bottom && q.Top < b.Bottom && b.Left < q.Right && q.Left < b.Right;
  }
  static TBox Union(const TBox& a, const TBox& b);
  // The first subview from place `from` on whose box meets q, or Count().
  std::size_t FirstHit(std::size_t from, const TBox& q) const;
  // False when there is no memory for the tree: FirstHit then looks at
  // every view in turn.
  bool BoxesReady() const;
  // Views[i]'s box has changed, or Views[i] is gone from the front.
  void UpdateBox(std::size_t i);
  // The places from i on have moved: renumbers them, and the tree is built
  // again on the next search.
  void Renumber(std::size_t i);
  friend class TView;
  // Called by p when its bounds, sfVisible or sfShadow have changed.
  void SubViewChanged(const TView* p) { UpdateBox(IndexOf(p)); }
  mutable std::vector<TBox> Boxes;
  mutable std::size_t Leaves = 0;  // 0: the tree is to be built
  // Uncovered's answers hold until the next change of a subview's place,
  // bounds or visibility. Changes is the count of all such changes in all
  // groups at this group's last one, so that no two states of any groups
  // share it, and a subview keeps the value at which it was last found
  // uncovered, which a view from another group never matches.
  void Changed() { Changes = ++AllChanges; }
  static inline std::uint64_t AllChanges = 0;
  std::uint64_t Changes = ++AllChanges;
  mutable std::uint64_t NoRoomAt = 0;  // Changes when the tree last found no memory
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
