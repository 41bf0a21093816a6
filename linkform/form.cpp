// SPDX-License-Identifier: MIT
#include "linkform/form.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "forms/form_builder.h"
#include "linkctl/link_kit.h"
#include "linkctl/linkctl.h"
#include "tv/controls/validator.h"
#include "tv/term/unicode.h"

namespace linkform {

using namespace tv;

namespace {

// The dialog: its Cancel button ends it as Cancel, not as Esc does.
class TFormDialog : public TDialog {
 public:
  explicit TFormDialog(std::string_view title) : TDialog(TRect(0, 0, 10, 5), title) {}
  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    // The base class handles the event first, so what is left here is a command it did not take.
    // EndModal makes sense only while the dialog runs modally, hence the sfModal test. The command
    // itself becomes the result of the run, which lets the caller tell the button from Esc, and
    // clearing the event stops it from being handled again.
    if (event.What == evCommand && event.Command == cmFormCancel && (State & sfModal)) {
      EndModal(cmFormCancel);
      ClearEvent(event);
    }
  }
};

// An input line shown as stars, one a character: what is typed stays as it
// is, only the cells it takes are covered.
template <class T>
class TPassword : public T {
 public:
  using T::T;
  void Draw() override {
    T::Draw();
    const std::string_view text(this->Data, std::strlen(this->Data));
    // FirstPos is where the scrolled line starts to show. Clamping it to the text's length keeps
    // the scan below inside the text.
    const auto from =
        static_cast<std::size_t>(std::clamp(this->FirstPos, 0, static_cast<int>(text.size())));
    const int room = std::max(this->Size.X - 2, 0);
    int cells = 0;
    // Counts the cells the visible text takes, cluster by cluster, so that the stars cover exactly
    // what the base class drew. A character two cells wide gets two stars, and one of no width
    // still counts as a cell. The last cluster may overshoot: with room 7 and 6 cells counted, a
    // wide one makes 8, which the min below cuts back to 7.
    for (std::size_t at = from; at < text.size() && cells < room;) {
      const std::size_t next = term::NextCluster(text, at);
      cells += std::max(1, term::ClusterWidth(text.substr(at, next - at)));
      at = next;
    }
    const auto color = static_cast<std::uint8_t>(this->GetColor((this->State & sfFocused) ? 2 : 1));
    if (cells > 0) this->WriteChar(1, 0, U'*', color, std::min(cells, room));
    // The selection's colour is lost under the stars: a hidden text has no
    // selection worth seeing.
  }
};

// NewSItem puts an item in front of the list it is given, so going backwards yields the items in
// their own order. An empty vector gives null.
PSItem Items(const std::vector<std::string>& items) {
  PSItem list = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = NewSItem(*it, list);
  return list;
}

// A source and the match followers test it with.
struct TSource {
  // Either the control of the tested field or a gate that combines several tests.
  PView View = nullptr;
  TMatch Match = TMatch::Holds();
  bool Holds = true;  // false: the condition is that the test fails
};

// Gives up ownership: the raw pointer is meant to go straight into SetValidator.
TValidator* NewValidator(const TValidatorSpec& spec) { return MakeValidator(spec).release(); }

// The classic item mask of a field's governed items, its sign the polarity.
std::int32_t Governed(const TField& f, TEnabled when) {
  // Items 0 and 2 give 1 + 4 = 5, or -5 when they are enabled while the condition fails. An empty
  // list would give 0, which has no sign to carry the polarity, so callers come here only with
  // governed items.
  std::int32_t mask = 0;
  for (int i : f.Governed) mask |= 1 << i;
  return when == TEnabled::WhileHolds ? mask : -mask;
}

// Names the whole cluster for a condition that governs the field itself; the sixteen indexes match
// the 16-bit value that SetData is given below.
constexpr TItems AllItems{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

// Each field kept with its control: the description may be gone by the
// time the values are read.
struct TForm::TBuilt {
  TField Field;
  // Points into the dialog and does not own the control, so it is good only as long as the dialog
  // lives.
  PView View;
};

// Whoever takes the dialog over sets Dialog to null first; deleting null then does nothing.
TForm::~TForm() { delete Dialog; }

// Builds the fields in order. For each one the condition is turned into a source first, then the
// control is made to follow it, and last its view is recorded for later conditions and for Values.
// The OK button comes at the end, once all required fields are known.
TForm::TForm(const TDescription& d, int gap) {
  TFormSpacing spacing;
  spacing.RowGap = gap;
  TFormBuilder form(new TFormDialog(d.Title), spacing);
  // Indexed like d.Fields and filled as the fields are built. A condition takes its source from
  // here, so the field it tests has to be built earlier: the entry of a later one is still null.
  std::vector<PView> views(d.Fields.size(), nullptr);
  // Returns the gate so that it can be inserted and used as a source in one expression.
  auto insertGate = [&](PView gate) {
    form.Insert(gate);
    return gate;
  };
  // The view whose Result is the condition; gates made as needed.
  std::function<TSource(const TCondition&)> source = [&](const TCondition& c) -> TSource {
    using T = TCondition::TTest;
    switch (c.Test) {
      case T::Filled:
        return {views[c.Source], TMatch::Filled(), true};
      case T::Valid:
        return {views[c.Source], TMatch::Valid(), true};
      case T::Ticked: {
        std::int32_t mask = 0;
        // One bit for each item: items 0 and 2 give 5.
        for (int i : c.Items) mask |= 1 << i;
        return {views[c.Source], TMatch::Of(mask), true};
      }
      case T::Choice: {
        const bool list = d.Fields[c.Source].Kind == TKind::List;
        if (c.Items.size() == 1)
          return {views[c.Source], list ? TMatch::Entry(c.Items[0]) : TMatch::Item(c.Items[0]),
                  true};
        if (list) {
          // A list box can test several entries with one match, so no gate is needed. Entries 1
          // and 3 give the mask 2 + 8 = 10, and EntrySetBit marks it as a set of entries.
          std::int32_t mask = 0;
          for (int i : c.Items) mask |= 1 << i;
          return {views[c.Source], TMatch::Of(TMatch::EntrySetBit | mask), true};
        }
        // Radio buttons: any of several items is one of several tests.
        std::vector<TLinkInput> inputs;
        for (int i : c.Items) inputs.push_back({views[c.Source], TMatch::Item(i)});
        auto* gate = new TLinkGateN(TLinkOp::Any, inputs);
        gate->AnnounceChangesOnly = true;
        return {insertGate(gate), TMatch::Holds(), true};
      }
      case T::Not: {
        // Makes no gate, but passes the negation on to whoever uses the source: a field turns it
        // into WhileFails, an enclosing gate puts a flip in between. Two nested Nots cancel out.
        TSource s = source(c.Parts[0]);
        s.Holds = !s.Holds;
        return s;
      }
      case T::All:
      case T::Any:
      case T::One: {
        std::vector<TLinkInput> inputs;
        for (const TCondition& p : c.Parts) {
          // The recursion inserts the gates of the inner conditions before the gate that listens
          // to them.
          TSource s = source(p);
          if (!s.Holds) {
            // Negation: XOR with an input that always holds.
            auto* flip = new TLinkGate(TLinkOp::Xor, s.Match, s.View, nullptr);
            flip->AnnounceChangesOnly = true;
            s = {insertGate(flip), TMatch::Holds(), true};
          }
          inputs.push_back({s.View, s.Match});
        }
        const TLinkOp op = c.Test == T::All   ? TLinkOp::All
                           : c.Test == T::Any ? TLinkOp::Any
                                              : TLinkOp::One;
        auto* gate = new TLinkGateN(op, inputs);
        gate->AnnounceChangesOnly = true;
        return {insertGate(gate), TMatch::Holds(), true};
      }
    }
    // Every test above returns; this is for the end of the function and yields no view.
    return {};
  };
  auto historyId = [&](const std::string& name) {
    // The id is the place in Lists plus 1, and fields that use the same name share it. With Lists
    // holding "user" and "host", "host" is found at 1 and gets id 2.
    auto it = std::find(Lists.begin(), Lists.end(), name);
    if (it == Lists.end()) {
      // Ids are kept in one byte, starting from 1. A 256th list would wrap around to 0.
      if (Lists.size() >= 255) throw TFormError("more than 255 history lists");
      Lists.push_back(name);
      return static_cast<std::uint8_t>(Lists.size());
    }
    return static_cast<std::uint8_t>(it - Lists.begin() + 1);
  };
  // One input for each required field; together they decide whether OK is enabled.
  std::vector<TLinkInput> required;

  for (std::size_t i = 0; i < d.Fields.size(); ++i) {
    const TField& f = d.Fields[i];
    std::optional<TSource> when;
    // Comes before the control is made, because the control's constructor takes the view it is to
    // follow.
    if (f.When) when = source(*f.When);
    // A negated condition needs no flip gate here. For "not filled" the source is the field with
    // the match Filled and Holds false, so the control is enabled while that match fails.
    const TEnabled enabled = when && !when->Holds ? TEnabled::WhileFails : TEnabled::WhileHolds;
    PView view = nullptr;
    switch (f.Kind) {
      case TKind::Static:
        form.Text(f.Text);
        break;
      case TKind::Text: {
        const int length = f.Length > 0 ? f.Length : TFormBuilder::LineRoom;
        // Without a width the length decides, within 8 to 40 columns: a length of 3 shows 8
        // columns, one of 100 shows 40.
        const TWidth width{f.Width > 0 ? f.Width : std::min(std::max(length, 8), 40)};
        TInputLine* line = nullptr;
        if (when) {
          TChainInputLine* chain =
              f.Password ? form.Row<TPassword<TChainInputLine>>(f.Label, width, length, when->Match,
                                                                enabled, when->View)
                         : form.Row<TChainInputLine>(f.Label, width, length, when->Match, enabled,
                                                     when->View);
          if (f.Validator.Type != TValidatorSpec::TType::None)
            chain->SetValidator(NewValidator(f.Validator));
          line = chain;
        } else {
          TLinkInputLine* link = f.Password
                                     ? form.Row<TPassword<TLinkInputLine>>(f.Label, width, length)
                                     : form.Row<TLinkInputLine>(f.Label, width, length);
          if (f.Validator.Type != TValidatorSpec::TType::None)
            link->SetValidator(NewValidator(f.Validator));
          line = link;
        }
        // A password gets no history list, so its name does not enter Lists either. The call is
        // passed an id but no line, so it has to stay right after the line's Row.
        if (!f.History.empty() && !f.Password) form.History(historyId(f.History));
        // The record is a full length + 1 zero bytes, whatever the default text's size. At most
        // length bytes are copied, so the last byte stays NUL: with length 8, "administrator"
        // becomes "administ".
        std::string rec(static_cast<std::size_t>(length) + 1, '\0');
        std::memcpy(rec.data(), f.Text.data(), std::min(f.Text.size(), rec.size() - 1));
        line->SetData(rec.data());
        view = line;
        break;
      }
      case TKind::Check: {
        TCheckBoxes* boxes = nullptr;
        // Governed items presuppose a condition: when is used here without a test. The mask covers
        // just those items, while the next branch puts all of them under the condition.
        if (!f.Governed.empty())
          boxes = form.Row<TDepCheckBoxes>(f.Label, Items(f.Items), when->Match.Value(),
                                           Governed(f, enabled), when->View);
        else if (when)
          boxes = form.Row<TChainCheckBoxes>(f.Label, Items(f.Items), when->Match, AllItems,
                                             enabled, when->View);
        else
          boxes = form.Row<TLinkCheckBoxes>(f.Label, Items(f.Items));
        // The record of check boxes is a bit mask: items 0 and 3 ticked give 1 + 8 = 9.
        std::uint16_t value = 0;
        for (int t : f.Ticked) value = static_cast<std::uint16_t>(value | (1u << t));
        boxes->SetData(&value);
        view = boxes;
        break;
      }
      case TKind::Radio: {
        TRadioButtons* radios = nullptr;
        if (!f.Governed.empty())
          radios = form.Row<TDepRadioButtons>(f.Label, Items(f.Items), when->Match.Value(),
                                              Governed(f, enabled), when->View);
        else if (when)
          radios = form.Row<TChainRadioButtons>(f.Label, Items(f.Items), when->Match, AllItems,
                                                enabled, when->View);
        else
          radios = form.Row<TLinkRadioButtons>(f.Label, Items(f.Items));
        // Unlike check boxes, radio buttons keep the index of the chosen item, not a bit.
        auto value = static_cast<std::uint16_t>(f.Chosen);
        radios->SetData(&value);
        view = radios;
        break;
      }
      case TKind::List: {
        // Without a width the longest entry decides: 12 cells give 13 columns, 70 give the limit
        // of 60, and short entries still get 9.
        int widest = 8;
        for (const std::string& s : f.Items) widest = std::max(widest, term::TextWidth(s));
        // A column of the list box's own stands between its entries and the bar.
        const TArea area{f.Width > 0 ? f.Width : std::min(widest + 1, 60),
                         f.Height > 0 ? f.Height : std::min(static_cast<int>(f.Items.size()), 8)};
        if (when) {
          auto* box =
              form.Row<TDepListBox>(f.Label, area, 1, form.Bar(), when->Match, enabled, when->View);
          // The entries go in first, so that the index to focus refers to something.
          box->NewList(f.Items);
          box->FocusItem(f.Chosen);
          view = box;
        } else {
          auto* box = form.Row<TLinkListBox>(f.Label, area, 1, form.Bar());
          box->NewList(f.Items);
          box->FocusItem(f.Chosen);
          box->ListChanged();
          view = box;
        }
        break;
      }
      case TKind::Memo: {
        const TArea area{f.Width > 0 ? f.Width : 40, f.Height > 0 ? f.Height : 5};
        if (when) {
          auto* memo = form.Row<TDepMemo>(f.Label, area, nullptr, form.Bar(), when->Match, enabled,
                                          when->View);
          memo->SetText(f.Text);
          view = memo;
        } else {
          auto* memo = form.Row<TLinkMemo>(f.Label, area, nullptr, form.Bar());
          memo->SetText(f.Text);
          view = memo;
        }
        break;
      }
    }
    // From here on later conditions can test this field. Static text leaves null here and stays
    // out of Built, having no value to read.
    views[i] = view;
    if (view != nullptr) Built.push_back({f, view});
    if (f.Required) {
      // The plain requirement; the two steps below may replace it with a gate that says more.
      TLinkInput input{view, TMatch::Filled()};
      if (f.Kind == TKind::Text && f.Validator.Type != TValidatorSpec::TType::None) {
        // Filled and valid: a picture or a filter lets an empty text pass.
        auto* both =
            new TLinkGateN(TLinkOp::All, {{view, TMatch::Filled()}, {view, TMatch::Valid()}});
        both->AnnounceChangesOnly = true;
        input = {insertGate(both), TMatch::Holds()};
      }
      if (when) {
        // A field switched off asks nothing of the user: it is filled, or
        // its condition does not hold.
        TSource off = *when;
        // The condition turned round. For "filled" this leaves Holds false, so a flip gate is
        // needed; for "not filled" the negation cancels and the source serves as it is.
        off.Holds = !off.Holds;
        if (!off.Holds) {
          auto* flip = new TLinkGate(TLinkOp::Xor, off.Match, off.View, nullptr);
          flip->AnnounceChangesOnly = true;
          off = {insertGate(flip), TMatch::Holds(), true};
        }
        // For example, an empty required field whose condition fails gives false or true, which is
        // true, and does not hold OK back.
        auto* either = new TLinkGateN(TLinkOp::Any, {input, {off.View, off.Match}});
        either->AnnounceChangesOnly = true;
        input = {insertGate(either), TMatch::Holds()};
      }
      required.push_back(input);
    }
  }
  if (required.empty()) {
    form.Buttons({{d.Ok, cmOK, bfDefault}, {d.Cancel, cmFormCancel, bfNormal}});
  } else {
    // Has to exist before the OK button, which is given it as the view to follow. OK is enabled
    // while all the required inputs hold.
    auto* ready = new TLinkGateN(TLinkOp::All, required);
    ready->AnnounceChangesOnly = true;
    insertGate(ready);
    form.Button<TDepButton>(d.Ok, cmOK, bfDefault, TMatch::Holds(), TEnabled::WhileHolds,
                            static_cast<PView>(ready));
    form.Buttons({{d.Cancel, cmFormCancel, bfNormal}});
  }
  Dialog = form.Build();
}

std::vector<TValue> TForm::Values() const {
  std::vector<TValue> out;
  // Reads the live controls, so it must run before the dialog is deleted. The casts below rely on
  // the constructor having picked the control by the same Kind.
  for (const TBuilt& b : Built) {
    const TField& f = b.Field;
    TValue v;
    v.Name = f.Name;
    switch (f.Kind) {
      case TKind::Text: {
        auto* line = static_cast<TInputLine*>(b.View);
        v.Values.emplace_back(line->Data, std::strlen(line->Data));
        v.Disabled = line->GetState(sfDisabled);
        break;
      }
      case TKind::Check:
      case TKind::Radio: {
        auto* cluster = static_cast<TCluster*>(b.View);
        // One bit for each item the field has: three items give 7. Bits of EnableMask beyond them
        // are ignored, and a single enabled item is enough for the field not to count as disabled.
        const std::uint32_t all = (1u << f.Items.size()) - 1;
        v.Disabled = (cluster->EnableMask & all) == 0 || cluster->GetState(sfDisabled);
        if (f.Kind == TKind::Check) {
          v.Multiple = true;
          // Goes by the ticks alone: a ticked item is reported even when it is disabled.
          for (std::size_t i = 0; i < f.Items.size(); ++i)
            if (cluster->Value & (1 << i)) v.Values.push_back(Plain(f.Items[i]));
        } else {
          // Yields exactly one value. A negative index is taken as 0, and one past the items gives
          // an empty string.
          const auto at = static_cast<std::size_t>(std::max(cluster->Value, 0));
          v.Values.push_back(at < f.Items.size() ? Plain(f.Items[at]) : "");
        }
        break;
      }
      case TKind::List: {
        auto* box = static_cast<TListBox*>(b.View);
        v.Values.emplace_back(box->FocusedText());
        v.Disabled = box->GetState(sfDisabled);
        break;
      }
      case TKind::Memo: {
        auto* memo = static_cast<TMemo*>(b.View);
        v.Values.push_back(memo->GetText());
        v.Disabled = memo->GetState(sfDisabled);
        break;
      }
      case TKind::Static:
        // Skips the push_back below, so static text would add no value.
        continue;
    }
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace linkform
