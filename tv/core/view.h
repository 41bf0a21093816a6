// SPDX-License-Identifier: MIT
// The view: a rectangle of the screen that draws itself and handles events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "tv/core/events.h"
#include "tv/core/geometry.h"
#include "tv/core/palette.h"
#include "tv/term/backend.h"

namespace tv {

class TView;
class TGroup;
// How views are passed around: plain pointers, owned by their group.
using PView = TView*;
using PGroup = TGroup*;
using term::TCell;

// State flags (TView::State).
constexpr std::uint16_t sfVisible = 0x001;    // drawn, and reached by the mouse
constexpr std::uint16_t sfCursorVis = 0x002;  // the cursor shows while the view is focused
constexpr std::uint16_t sfCursorIns = 0x004;  // a block cursor (overwrite) rather than a line
constexpr std::uint16_t sfShadow = 0x008;     // casts a shadow: two columns right, one row down
constexpr std::uint16_t sfActive = 0x010;     // the active window, or a view in it
constexpr std::uint16_t sfSelected = 0x020;   // its owner's current view
constexpr std::uint16_t sfFocused = 0x040;    // selected, and every owner is too
constexpr std::uint16_t sfDragging = 0x080;   // being moved or resized by the user
constexpr std::uint16_t sfDisabled = 0x100;   // gets no mouse, key or command events
constexpr std::uint16_t sfModal = 0x200;      // the view a group runs modally
constexpr std::uint16_t sfDefault = 0x400;    // unused by the framework
constexpr std::uint16_t sfExposed = 0x800;    // set on the program; Exposed() tells for any view

// Option flags (TView::Options).
constexpr std::uint16_t ofSelectable = 0x001;   // can take the focus (Tab, a click)
constexpr std::uint16_t ofTopSelect = 0x002;    // comes to the front when selected
constexpr std::uint16_t ofFirstClick = 0x004;   // the click that selects it is handled too
constexpr std::uint16_t ofFramed = 0x008;       // unused by the framework
constexpr std::uint16_t ofPreProcess = 0x010;   // sees focused events before the current view
constexpr std::uint16_t ofPostProcess = 0x020;  // sees focused events the current view left
constexpr std::uint16_t ofBuffered = 0x040;     // set on groups; the framework keeps no buffers
constexpr std::uint16_t ofTileable = 0x080;     // the desktop's Tile and Cascade arrange it
// Centred on insertion and again when the owner changes size; a drag that
// moves or resizes the view clears them, so that it stays where it was put.
constexpr std::uint16_t ofCenterX = 0x100;   // centred across its owner
constexpr std::uint16_t ofCenterY = 0x200;   // centred down its owner
constexpr std::uint16_t ofCentered = 0x300;  // both
constexpr std::uint16_t ofValidate = 0x400;  // Valid(cmReleasedFocus) asked before focus leaves

// Grow modes (TView::GrowMode): which edges follow the owner's size.
constexpr std::uint8_t gfGrowLoX = 0x01;
constexpr std::uint8_t gfGrowLoY = 0x02;
constexpr std::uint8_t gfGrowHiX = 0x04;
constexpr std::uint8_t gfGrowHiY = 0x08;
constexpr std::uint8_t gfGrowAll = 0x0F;
constexpr std::uint8_t gfGrowRel = 0x10;

// Drag modes (TView::DragMode and DragView).
constexpr std::uint8_t dmDragMove = 0x01;
constexpr std::uint8_t dmDragGrow = 0x02;
constexpr std::uint8_t dmLimitLoX = 0x10;
constexpr std::uint8_t dmLimitLoY = 0x20;
constexpr std::uint8_t dmLimitHiX = 0x40;
constexpr std::uint8_t dmLimitHiY = 0x80;
constexpr std::uint8_t dmLimitAll = 0xF0;

// The help context of a view without one (TView::HelpCtx).
constexpr std::uint16_t hcNoContext = 0;

// The set of commands 0..255; commands above 255 are always enabled.
class TCommandSet {
 public:
  TCommandSet();                       // all enabled
  bool Has(std::uint16_t cmd) const;   // true for every command above 255
  void EnableCmd(std::uint16_t cmd);   // no effect above 255
  void DisableCmd(std::uint16_t cmd);  // no effect above 255
  void Clear();                        // disables 0..255
  friend bool operator==(const TCommandSet&, const TCommandSet&) = default;  // the same commands

 private:
  std::uint32_t Bits[8];
};

// One row of cells, prepared before it is written to a view. Texts are
// UTF-8; a wide character takes two cells, and where it would be cut (by
// the end of the row, or of the part of a text shown) the cell it would
// have left half filled is a blank. The cells are made as they are used,
// not where the buffer is declared: a draw that sets the few cells of a
// control's row pays for those, not for all MaxWidth. A cell read before
// anything was written to it is a blank (' ' in 0x07), as if the buffer
// had been filled with blanks at the start. A row of up to InlineWidth
// cells is held in the buffer itself; a wider one (a screen that wide)
// moves to the heap once it is reached.
class TDrawBuffer {
 public:
  // The widest row, as wide as the widest screen; writes beyond it are dropped.
  static constexpr int MaxWidth = term::MaxColumns;
  static constexpr int InlineWidth = 1024;  // the cells held without the heap
  TDrawBuffer();
  TDrawBuffer(const TDrawBuffer& other);             // copies the cells made so far
  TDrawBuffer& operator=(const TDrawBuffer& other);  // copies the cells made so far
  ~TDrawBuffer();
  // count cells from indent, each c (a wide c fills them in pairs); c == 0
  // keeps the characters, attr == 0 keeps the attributes.
  void MoveChar(int indent, char32_t c, std::uint8_t attr, int count);
  // The columns [begin, begin + width) of str, from indent; attr == 0 keeps
  // the attributes. Returns the columns written.
  int MoveStr(int indent, std::string_view str, std::uint8_t attr, int width = MaxWidth,
              int begin = 0);
  // Tildes switch between the low (normal) and high (highlight) attribute.
  // Returns the columns written.
  int MoveCStr(int indent, std::string_view str, TAttrPair attrs);
  // count cells of source from indent; attr == 0 keeps theirs.
  void MoveBuf(int indent, const TCell* source, std::uint8_t attr, int count);
  // One cell's attribute, or character (a wide one takes the next cell too).
  void PutAttribute(int indent, std::uint8_t attr);
  void PutChar(int indent, char32_t c);  // the character, keeping the attribute
  // The first count cells (at most MaxWidth), to be read; those never
  // written are made blank here.
  const TCell* Cells(int count) const {
    if (count > Made) Blank(count < MaxWidth ? count : MaxWidth);
    return Data();
  }

 private:
  TCell* Data() const { return Far != nullptr ? Far : std::launder(reinterpret_cast<TCell*>(Raw)); }
  // Room for the cells up to end (at most MaxWidth). Data() may move.
  void Reserve(int end) const {
    if (end > Room) Grow(end);
  }
  void Grow(int end) const;
  // Makes the cells from Made up to end blank.
  void Blank(int end) const;
  // The cells [from, to) were written whole: the gap before them is made
  // blank, and they count as made.
  void Written(int from, int to);
  // The cells up to end, made, for changing in part (only the character or
  // only the attribute).
  TCell* Reach(int end);
  // One character of width 1 or 2 at x, as far as it lies in [lo, hi): whole,
  // or a blank for the half inside; keepAttr changes only the characters.
  void PutGlyph(int x, std::uint32_t glyph, int width, std::uint8_t attr, bool keepAttr, int lo,
                int hi);
  // Columns [begin, begin + width) of str from indent.
  int Text(int indent, std::string_view str, std::uint8_t attr, bool keepAttr, int width,
           int begin);
  // No half of a wide character left where cells [from, to) were written.
  void Seal(int from, int to) {
    // The cells not made yet are blanks, which no half of a character needs.
    if (HasWide) term::SealRun(Data(), Made, from, to < Made ? to : Made);
  }

  // Cells [0, Made) are made, in Raw or else in Far, which holds Room
  // cells; the rest holds nothing yet. Reading is allowed to make blanks
  // (and room for them), which changes no cell's value.
  alignas(TCell) mutable std::byte Raw[InlineWidth * sizeof(TCell)];
  mutable TCell* Far = nullptr;
  mutable int Room = InlineWidth;
  mutable int Made = 0;
  // Whether a wide character was ever written: until then no write needs
  // sealing.
  bool HasWide = false;
  static_assert(std::is_trivially_copyable_v<TCell> && std::is_trivially_destructible_v<TCell>,
                "cells are made in place in raw storage");
};

// Declared above and defaulted here, so that the cells are left alone even
// where a buffer is value-initialised.
inline TDrawBuffer::TDrawBuffer() = default;
inline TDrawBuffer::~TDrawBuffer() {
  if (Far != nullptr) ::operator delete(Far);
}

// Watches one view across calls that may destroy it: once the view's
// destructor has run, View() is null and Destroyed() has been called. For a
// caller that must not touch the view, or a record inside it, afterwards.
// Held on the stack around such a call, or as a member that follows a view
// for longer; either way it costs the view no more than a pointer.
class TViewWatch {
 public:
  TViewWatch() = default;
  // Watches view (null: none).
  explicit TViewWatch(const TView* view) { Watch(view); }
  virtual ~TViewWatch() { Watch(nullptr); }
  TViewWatch(const TViewWatch&) = delete;
  TViewWatch& operator=(const TViewWatch&) = delete;

  // Stops watching the view watched so far and watches view instead.
  void Watch(const TView* view);
  // The watched view; null when there is none or it has been destroyed.
  const TView* View() const { return Watched; }

 protected:
  // Called by the view's destructor, with View() already null; a derived
  // watch forgets what it kept of the view here.
  virtual void Destroyed() {}

 private:
  friend class TView;
  const TView* Watched = nullptr;
  TViewWatch* Prev = nullptr;  // the view's list of watches, newest first
  TViewWatch* Next = nullptr;
};

// The base of everything on the screen: a rectangle in its owner's
// coordinates that draws itself, handles events and has state flags.
class TView {
 public:
  // Visible, enabled, not selectable; no owner until a group inserts it.
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // In a group, bounds change through SetBounds (as ChangeBounds, Locate,
  // MoveTo and GrowTo do) and the flags sfVisible and sfShadow through
  // SetState: the group keeps a summary of where its subviews lie, by which
  // a write skips the views in front far from it.
  PGroup Owner = nullptr;               // the group it is inserted in, or null
  TPoint Origin;                        // top-left corner in the owner's coordinates
  TPoint Size;                          // width and height in cells
  TPoint Cursor;                        // the cursor's place, local, shown while focused
  std::uint8_t GrowMode = 0;            // gf* flags: how ChangeBounds of the owner moves it
  std::uint8_t DragMode = dmLimitLoY;   // dm* flags for moving it with the mouse
  std::uint16_t HelpCtx = hcNoContext;  // shown by the status line while the view is focused
  std::uint16_t State = sfVisible;      // sf* flags; changed through SetState
  std::uint16_t Options = 0;            // of* flags
  // The event classes the view wants; the owner delivers no others.
  std::uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

  // The base handles a mouse press on an unselected, selectable view by
  // selecting it.
  virtual void HandleEvent(TEvent& event);
  // Paints the whole view; the base fills it with blanks in entry 1.
  virtual void Draw();
  // Sets or clears state flags, then redraws, moves the cursor or tells the
  // owner as the flag needs; a view without an owner only records them.
  virtual void SetState(std::uint16_t aState, bool enable);
  // Null or an empty palette: colours pass through to the owner.
  virtual PPalette GetPalette() const;
  // The view's part of a data record (none in the base): its size in
  // bytes, and copying it out of the view and into it.
  virtual std::size_t DataSize();
  virtual void GetData(void* rec);  // copies DataSize() bytes into rec
  // Reads rec, never writes it.
  virtual void SetData(void* rec);
  // The same for a const record. A class that overrides SetData brings this
  // form along with `using TView::SetData;` (the framework's classes do).
  void SetData(const void* rec) { SetData(const_cast<void*>(rec)); }
  // Whether the view agrees to command (cmValid, cmOK, cmReleasedFocus...).
  virtual bool Valid(std::uint16_t command);
  // New bounds in the owner's coordinates, then a redraw.
  virtual void ChangeBounds(const TRect& bounds);
  // The bounds after the owner grew by delta, as GrowMode says; a view with
  // ofCenterX or ofCenterY is centred in the owner's new size again.
  virtual void CalcBounds(TRect& bounds, TPoint delta);
  // The smallest and largest size: none up to the owner's in the base.
  virtual void SizeLimits(TPoint& min, TPoint& max);
  // The view's own modal loop; the base has none and yields cmCancel.
  virtual std::uint16_t Execute();
  // Ends the modal run of the top view with command.
  virtual void EndModal(std::uint16_t command);
  // The next event, through the owners from the program (evNothing without one).
  virtual void GetEvent(TEvent& event);
  // Makes event the next one that GetEvent returns.
  virtual void PutEvent(TEvent& event);
  // A hook for derived classes; the framework itself never calls it.
  virtual void Awaken() {}
  // Called by a group once the view is in it (Owner set, shown again if it
  // was visible): a view that depends on its new siblings catches up here.
  // The base does nothing.
  virtual void Inserted() {}
  // The view as a group, or null: TGroup answers itself. Walking the focus
  // chain asks this for every link on every key, which a type test makes
  // a search of the class hierarchy.
  virtual PGroup AsGroup() { return nullptr; }

  // Geometry, in the owner's coordinates unless it says otherwise.

  // Origin to Origin + Size.
  TRect GetBounds() const;
  TRect GetExtent() const;  // (0, 0) to Size
  // Records new bounds without redrawing or telling anyone (see ChangeBounds).
  void SetBounds(const TRect& bounds);
  // Moves bounds to where ofCenterX and ofCenterY place the view in an
  // owner of ownerSize: centred on the axes they name, but never above or
  // left of the owner's corner, so that a view larger than its owner keeps
  // its top-left corner (a window's title line and close icon) in view.
  void CenterIn(TRect& bounds, TPoint ownerSize) const;
  // Moves or resizes within the size limits and redraws what changed.
  void Locate(TRect& bounds);
  void MoveTo(int x, int y);               // Locate at a new origin, the size kept
  void GrowTo(int x, int y);               // Locate with a new size, the origin kept
  TPoint MakeGlobal(TPoint source) const;  // local to screen coordinates
  TPoint MakeLocal(TPoint source) const;   // screen to local coordinates
  bool MouseInView(TPoint mouse) const;    // mouse: global
  // The event's mouse position is inside the view, and the view is visible.
  bool ContainsMouse(const TEvent& event) const;

  // State.

  // True when every flag of aState is set.
  bool GetState(std::uint16_t aState) const { return (State & aState) == aState; }
  void Show();  // sets sfVisible through SetState
  void Hide();  // clears sfVisible through SetState
  // Makes the view its owner's current one (in front, for ofTopSelect).
  void Select();
  // Focuses the owners, then selects the view; false when the current view
  // refuses to let the focus go.
  bool Focus();
  // Puts the view in front of its siblings and selects it when selectable.
  void MakeFirst();
  // The view running modally: the one a group runs, or the nearest modal owner.
  PView TopView() const;
  // Visible, owned all the way up to the application, and visible there.
  bool Exposed() const;

  // Events.

  // Marks the event handled: What evNothing, InfoPtr this view.
  void ClearEvent(TEvent& event);
  // Whether an event is waiting, without taking it.
  bool EventAvail();
  // Reads events until one in mask or a mouse release; false on the release
  // (and when the view has no program above it to read from).
  bool MouseEvent(TEvent& event, std::uint16_t mask);
  // Reads events until a key press.
  void KeyEvent(TEvent& event);
  // Lets the user move (dmDragMove) or resize (dmDragGrow) the view within
  // limits: after a mouse press until its release, otherwise by keys until
  // Enter keeps the new bounds or Esc gives the old ones back (arrows move,
  // Shift-arrows resize up to the limits' far edges, Ctrl-Left and
  // Ctrl-Right go further, Home, End, PgUp and PgDn move to the edges). A
  // move keeps the size. Bounds changed by the drag clear ofCentered.
  // Should the owner change size during a drag by keys, limits that were
  // its extent follow it, and Esc puts the view where that change would
  // have put it.
  void DragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

  // Drawing. Writes land only on the cells where the view is visible.

  // Draw, if the view is exposed; the way to repaint a view.
  void DrawView();
  // Maps palette entries to attributes; the low and high byte separately.
  TAttrPair GetColor(std::uint16_t color) const;
  // Maps one entry through this palette and every owner's; ErrorAttr when
  // it lies outside one of them.
  std::uint8_t MapColor(std::uint8_t index) const;
  // A w x h block of cells at local (x, y), row after row from buf.
  void WriteBuf(int x, int y, int w, int h, const TCell* buf);
  // As far as buf holds it (MaxWidth cells).
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
  // The same row h times.
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
  // count cells of c (a blank for 0), or str (UTF-8), at local (x, y) in
  // palette entry color.
  void WriteChar(int x, int y, char32_t c, std::uint8_t color, int count);
  void WriteStr(int x, int y, std::string_view str, std::uint8_t color);  // str, the same way

  // Cursor.

  // Moves the cursor to local (x, y).
  void SetCursor(int x, int y);
  void ShowCursor();    // sets sfCursorVis
  void HideCursor();    // clears sfCursorVis
  void NormalCursor();  // clears sfCursorIns: a line cursor (insert)
  void BlockCursor();   // sets sfCursorIns: a block cursor (overwrite)
  // True when the cell at local (x, y) is visible on the screen.
  bool IsCellVisible(int x, int y) const;

  // The command set, shared by the whole program. A change sets
  // CommandSetChanged; the program's Idle then broadcasts
  // cmCommandSetChanged, and buttons and menus follow.

  // Whether command is enabled (always, above 255).
  static bool CommandEnabled(std::uint16_t command);
  static void EnableCommand(std::uint16_t command);          // no effect above 255
  static void DisableCommand(std::uint16_t command);         // no effect above 255
  static void EnableCommands(const TCommandSet& commands);   // each of them
  static void DisableCommands(const TCommandSet& commands);  // each of them
  static void GetCommands(TCommandSet& commands);            // a copy of the whole set
  static void SetCommands(const TCommandSet& commands);      // replaces the whole set
  static TCommandSet CurCommandSet;                          // the set itself
  static bool CommandSetChanged;  // set on a change, cleared once it is broadcast

  // Set by the group while it runs a view modally.
  static PView TheTopView;
  // Shown when a palette lookup goes wrong.
  static constexpr std::uint8_t ErrorAttr = 0xCF;

 private:
  friend class TGroup;
  // The view's place in its owner's SubViews(), kept there by the owner, so
  // that finding it costs no search.
  std::size_t OwnerIndex = 0;
  // The owner's count of changes when it last found nothing in front of this
  // view (see TGroup::Uncovered); 0: not known.
  mutable std::uint64_t UncoveredAt = 0;
  friend class TViewWatch;
  // The watches on this view, newest first.
  mutable TViewWatch* Watches = nullptr;
};

// Calls receiver's HandleEvent with a fresh event; returns the event's
// InfoPtr when the receiver cleared it, else null. Null receiver: nothing.
void* Message(PView receiver, std::uint16_t what, std::uint16_t command, void* infoPtr);
// The same for a record the caller holds const: receivers read InfoPtr, and
// one that wrote through it would be at fault.
inline void* Message(PView receiver, std::uint16_t what, std::uint16_t command,
                     const void* infoPtr) {
  return Message(receiver, what, command, const_cast<void*>(infoPtr));
}
// A null InfoPtr, which would otherwise fit both forms.
inline void* Message(PView receiver, std::uint16_t what, std::uint16_t command, std::nullptr_t) {
  return Message(receiver, what, command, static_cast<void*>(nullptr));
}

}  // namespace tv
