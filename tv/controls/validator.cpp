// SPDX-License-Identifier: MIT
#include "tv/controls/validator.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "tv/term/unicode.h"

namespace tv {

namespace {

// The clusters of text, in order.
std::vector<std::string_view> Clusters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = term::NextCluster(text, i);
    out.push_back(text.substr(i, next - i));
    i = next;
  }
  return out;
}

// A cluster in its composed form where it has one ("e" with a combining
// acute as "é"), so that both spellings are the same character.
std::string Composed(std::string_view cluster) {
  const char32_t cp = term::ComposedChar(cluster);
  if (cp == 0) return std::string(cluster);
  std::string out;
  term::AppendUtf8(out, cp);
  return out;
}

}  // namespace

// TValidator

void TValidator::Error() {
  if (Reporter != nullptr) Reporter(ErrorText());
}

std::string TValidator::ErrorText() const { return "The text is not valid here."; }

bool TValidator::IsValidInput(std::string&, bool) { return true; }

bool TValidator::IsValid(std::string_view) { return true; }

std::size_t TValidator::Transfer(std::string&, void*, TVTransfer) { return 0; }

bool TValidator::Valid(std::string_view text) {
  if (Status == vsOk && IsValid(text)) return true;
  Error();
  return false;
}

// TFilterValidator

TFilterValidator::TFilterValidator(std::string_view validChars) : ValidChars(validChars) {
  for (std::string_view c : Clusters(ValidChars)) Chars.push_back(Composed(c));
}

std::string TFilterValidator::ErrorText() const {
  return "The text has a character that is not allowed here.";
}

bool TFilterValidator::AllValid(std::string_view text) const {
  for (std::string_view c : Clusters(text)) {
    const std::string composed = Composed(c);
    if (std::find(Chars.begin(), Chars.end(), composed) == Chars.end()) return false;
  }
  return true;
}

bool TFilterValidator::IsValidInput(std::string& text, bool) { return AllValid(text); }

bool TFilterValidator::IsValid(std::string_view text) { return AllValid(text); }

// TRangeValidator

TRangeValidator::TRangeValidator(std::int32_t min, std::int32_t max)
    : TFilterValidator(min >= 0 ? "+0123456789" : "+-0123456789"), Min(min), Max(max) {
  if (min > max) Status = vsSyntax;
}

std::string TRangeValidator::ErrorText() const {
  if (Status != vsOk) return "The range of this field is empty.";
  return "The value is not in the range " + std::to_string(Min) + " to " + std::to_string(Max) +
         ".";
}

namespace {

// The number text spells: a sign, then one digit or more; false for
// anything else. Beyond the 32 bits it saturates, which is out of any
// range the validator has.
bool ParseNumber(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), std::int64_t{1} << 40);
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

bool TRangeValidator::IsValidInput(std::string& text, bool suppressFill) {
  if (!TFilterValidator::IsValidInput(text, suppressFill)) return false;
  // A sign comes first only.
  return text.find_first_of("+-", 1) == std::string::npos;
}

bool TRangeValidator::IsValid(std::string_view text) {
  std::int64_t v = 0;
  return Status == vsOk && ParseNumber(text, v) && v >= Min && v <= Max;
}

std::size_t TRangeValidator::Transfer(std::string& text, void* rec, TVTransfer flag) {
  if (!(Options & voTransfer)) return 0;
  std::int32_t value = 0;
  switch (flag) {
    case TVTransfer::GetData: {
      // A text out of range gives the nearest end of it; no number, 0.
      std::int64_t v = 0;
      if (ParseNumber(text, v))
        value = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, Min, Max));
      std::memcpy(rec, &value, sizeof value);
      break;
    }
    case TVTransfer::SetData:
      std::memcpy(&value, rec, sizeof value);
      text = std::to_string(value);
      break;
    case TVTransfer::DataSize:
      break;
  }
  return sizeof value;
}

// TPXPictureValidator

struct detail::TPictureNode {
  enum TKind { Literal, Digit, Letter, UpperLetter, UpperAny, Any, Seq, Alt, Optional, Repeat };
  TKind Kind = Seq;
  std::string Text;  // Literal: its cluster
  int Count = -1;    // Repeat: the times, -1 for any number
  // Seq: its items; Alt: the alternatives (each a Seq); Optional, Repeat:
  // the one item.
  std::vector<std::unique_ptr<TPictureNode>> Items;
};

namespace {

using TNode = detail::TPictureNode;

// The picture's grammar, top down: alternatives of sequences of items.
class TPictureParser {
 public:
  explicit TPictureParser(std::string_view s) : S(s) {}
  // The whole picture, or null when it is malformed.
  std::unique_ptr<TNode> Parse() {
    auto root = Alternatives(0);
    return Ok && Pos == S.size() ? std::move(root) : nullptr;
  }

 private:
  static bool Closer(char c) { return c == '}' || c == ']'; }

  std::unique_ptr<TNode> Alternatives(char close) {
    auto alt = std::make_unique<TNode>();
    alt->Kind = TNode::Alt;
    for (;;) {
      alt->Items.push_back(Sequence());
      if (Pos < S.size() && S[Pos] == ',') {
        ++Pos;
        continue;
      }
      break;
    }
    if (close != 0) {
      if (Pos < S.size() && S[Pos] == close)
        ++Pos;
      else
        Ok = false;
    }
    return alt;
  }

  std::unique_ptr<TNode> Sequence() {
    auto seq = std::make_unique<TNode>();
    seq->Kind = TNode::Seq;
    while (Ok && Pos < S.size() && S[Pos] != ',' && !Closer(S[Pos])) seq->Items.push_back(Item());
    return seq;
  }

  std::unique_ptr<TNode> Item() {
    auto node = std::make_unique<TNode>();
    const char c = S[Pos];
    switch (c) {
      case '*': {
        ++Pos;
        node->Kind = TNode::Repeat;
        if (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9') {
          // Far more than any field holds; keeps the count an int.
          int n = 0;
          while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9')
            n = std::min(n * 10 + (S[Pos++] - '0'), 100000);
          node->Count = n;
        }
        if (Pos == S.size() || S[Pos] == ',' || Closer(S[Pos])) {
          Ok = false;
          return node;
        }
        node->Items.push_back(Item());
        return node;
      }
      case '{':
        ++Pos;
        return Alternatives('}');
      case '[':
        ++Pos;
        node->Kind = TNode::Optional;
        node->Items.push_back(Alternatives(']'));
        return node;
      case ';':
        ++Pos;
        if (Pos == S.size()) {
          Ok = false;
          return node;
        }
        break;
      case '#':
        ++Pos;
        node->Kind = TNode::Digit;
        return node;
      case '?':
        ++Pos;
        node->Kind = TNode::Letter;
        return node;
      case '&':
        ++Pos;
        node->Kind = TNode::UpperLetter;
        return node;
      case '!':
        ++Pos;
        node->Kind = TNode::UpperAny;
        return node;
      case '@':
        ++Pos;
        node->Kind = TNode::Any;
        return node;
      default:
        break;
    }
    node->Kind = TNode::Literal;
    const std::size_t next = term::NextCluster(S, Pos);
    node->Text = std::string(S.substr(Pos, next - Pos));
    Pos = next;
    return node;
  }

  std::string_view S;
  std::size_t Pos = 0;
  bool Ok = true;
};

// A reference to a callable taking the input position reached; true
// stops the search (a complete match was found).
class TCont {
 public:
  template <class F>
  explicit TCont(F& f)
      : Obj(&f), Fn([](void* o, std::size_t i) { return (*static_cast<F*>(o))(i); }) {}
  bool operator()(std::size_t i) const { return Fn(Obj, i); }

 private:
  void* Obj;
  bool (*Fn)(void*, std::size_t);
};

// Matches the input's clusters against the picture, depth first, each
// choice in the order the picture gives it, building the text in the
// picture's form in Out. A complete match ends the search. Where the input
// runs out before the picture, each way the picture can go on from there
// is followed over its literals (the Tail) to where it needs a character
// typed or ends: what all those ways share is what the fill types.
class TPictureMatcher {
 public:
  TPictureMatcher(const std::vector<std::string_view>& in, bool autoFill)
      : In(in), AutoFill(autoFill) {}

  TPicResult Run(const TNode& root, std::string& text) {
    TPicResult result = Pass(root, false, text);
    // Literals typed for the user before a character that does not match
    // them ("1205" for "##/##"), only where the text matches no other way.
    if (result != prComplete && AutoFill) {
      std::string filled;
      const TPicResult second = Pass(root, true, filled);
      if (Rank(second) > Rank(result)) {
        result = second;
        text = std::move(filled);
      }
    }
    return result;
  }

 private:
  // More steps than a picture of any sensible size takes for a field's
  // text: a picture built to explode is cut off there.
  static constexpr long kBudget = 200000;
  // Each character typed takes the match a level or two deeper: a text of
  // some hundred characters is as far as it goes within a modest stack,
  // natively, in the browser and with the sanitizers' larger frames.
  static constexpr int kMaxDepth = 1024;

  static int Rank(TPicResult r) { return r == prComplete ? 2 : r == prIncomplete ? 1 : 0; }

  // Where the input ran out: the text so far, the literals after it on one
  // way on, and whether that way ended the picture.
  struct TCandidate {
    std::string Base;
    std::vector<std::string_view> Tail;
    bool End;
  };

  TPicResult Pass(const TNode& root, bool fillBefore, std::string& text) {
    FillBefore = fillBefore;
    TooDeep = false;
    Out.clear();
    Tail.clear();
    Candidates.clear();
    Complete = false;
    Steps = 0;
    auto end = [&](std::size_t i) {
      if (i != In.size()) return false;
      if (Tail.empty()) {
        Complete = true;
        text = Out;
        return true;
      }
      Candidates.push_back({Out, Tail, true});
      return false;
    };
    Match(root, 0, TCont(end));
    if (TooDeep) return prError;
    if (Complete) return prComplete;
    if (Candidates.empty()) return prError;
    const std::string base = Candidates.front().Base;
    text = base;
    if (!AutoFill) return prIncomplete;
    // The literals every way on from the same place shares.
    std::vector<std::string_view> common = Candidates.front().Tail;
    for (const TCandidate& c : Candidates) {
      if (c.Base != base) continue;
      std::size_t n = 0;
      while (n < common.size() && n < c.Tail.size() && common[n] == c.Tail[n]) ++n;
      common.resize(n);
    }
    bool ends = false;
    for (const TCandidate& c : Candidates) ends |= c.Base == base && c.End && c.Tail == common;
    for (std::string_view literal : common) text.append(literal);
    return ends ? prComplete : prIncomplete;
  }

  // Out with text after it while k runs.
  bool Emit(std::string_view text, std::size_t i, TCont k) {
    const std::size_t mark = Out.size();
    Out.append(text);
    const bool stop = k(i);
    Out.resize(mark);
    return stop;
  }

  bool Match(const TNode& n, std::size_t i, TCont k) {
    if (++Steps > kBudget) return true;
    if (Depth >= kMaxDepth) {
      TooDeep = true;
      return true;
    }
    ++Depth;
    const bool stop = MatchNode(n, i, k);
    --Depth;
    return stop;
  }

  bool MatchNode(const TNode& n, std::size_t i, TCont k) {
    const bool out = i == In.size();  // the input has run out: following the ways on
    switch (n.Kind) {
      case TNode::Seq:
        return Sequence(n, 0, i, k);
      case TNode::Alt:
        for (const auto& alt : n.Items)
          if (Match(*alt, i, k)) return true;
        return false;
      case TNode::Optional:
        if (Match(*n.Items[0], i, k)) return true;
        return k(i);
      case TNode::Repeat:
        return Repeat(n, n.Count, i, k);
      case TNode::Literal: {
        if (out) {
          Tail.push_back(n.Text);
          const bool stop = k(i);
          Tail.pop_back();
          return stop;
        }
        if (In[i] == n.Text || term::SameLetter(In[i], n.Text)) return Emit(n.Text, i + 1, k);
        return FillBefore && Emit(n.Text, i, k);
      }
      default:
        break;
    }
    if (out) {
      Candidates.push_back({Out, Tail, false});
      return false;
    }
    const std::string_view c = In[i];
    const term::TUtf8Char first = term::DecodeUtf8(c, 0);
    switch (n.Kind) {
      case TNode::Digit:
        if (c.size() != 1 || c[0] < '0' || c[0] > '9') return false;
        return Emit(c, i + 1, k);
      case TNode::Letter:
        if (!first.Valid || !term::IsLetter(first.Cp)) return false;
        return Emit(c, i + 1, k);
      case TNode::UpperLetter:
        if (!first.Valid || !term::IsLetter(first.Cp)) return false;
        return Emit(term::UpperText(c), i + 1, k);
      case TNode::UpperAny:
        return Emit(term::UpperText(c), i + 1, k);
      default:  // Any
        return Emit(c, i + 1, k);
    }
  }

  bool Sequence(const TNode& seq, std::size_t item, std::size_t i, TCont k) {
    if (item == seq.Items.size()) return k(i);
    auto rest = [&, item](std::size_t j) { return Sequence(seq, item + 1, j, k); };
    return Match(*seq.Items[item], i, TCont(rest));
  }

  bool Repeat(const TNode& n, int left, std::size_t i, TCont k) {
    const TNode& item = *n.Items[0];
    if (left == 0) return k(i);
    if (left > 0) {
      auto next = [&, left](std::size_t j) { return Repeat(n, left - 1, j, k); };
      return Match(item, i, TCont(next));
    }
    // Any number: as many as match, each round taking a character; none
    // once the input has run out.
    if (i == In.size()) return k(i);
    auto again = [&, i](std::size_t j) { return j > i && Repeat(n, -1, j, k); };
    if (Match(item, i, TCont(again))) return true;
    return k(i);
  }

  const std::vector<std::string_view>& In;
  bool AutoFill;
  bool FillBefore = false;
  std::string Out;
  std::vector<std::string_view> Tail;
  std::vector<TCandidate> Candidates;
  bool Complete = false;
  bool TooDeep = false;
  long Steps = 0;
  int Depth = 0;
};

}  // namespace

TPXPictureValidator::TPXPictureValidator(std::string_view picture, bool autoFill)
    : Source(picture), Root(TPictureParser(Source).Parse()) {
  if (Root == nullptr) Status = vsSyntax;
  if (autoFill) Options |= voFill;
}

TPXPictureValidator::~TPXPictureValidator() = default;

std::string TPXPictureValidator::ErrorText() const {
  if (Status != vsOk) return "The picture of this field is malformed: " + Source;
  return "The text does not match the form " + Source;
}

TPicResult TPXPictureValidator::Picture(std::string& input, bool autoFill) const {
  if (Root == nullptr) return prSyntax;
  if (input.empty()) return prEmpty;
  const std::vector<std::string_view> in = Clusters(input);
  std::string out = input;
  const TPicResult result = TPictureMatcher(in, autoFill).Run(*Root, out);
  if (result != prError) input = std::move(out);
  return result;
}

bool TPXPictureValidator::IsValidInput(std::string& text, bool suppressFill) {
  if (Root == nullptr) return false;
  return Picture(text, (Options & voFill) && !suppressFill) != prError;
}

bool TPXPictureValidator::IsValid(std::string_view text) {
  std::string s(text);
  const TPicResult r = Picture(s, false);
  return r == prComplete || r == prEmpty;
}

// TLookupValidator

bool TLookupValidator::IsValid(std::string_view text) { return Lookup(text); }

bool TLookupValidator::Lookup(std::string_view) { return true; }

// TStringLookupValidator

TStringLookupValidator::TStringLookupValidator(std::vector<std::string> strings)
    : List(std::move(strings)) {}

std::string TStringLookupValidator::ErrorText() const {
  return "The text is not one of those this field accepts.";
}

bool TStringLookupValidator::Lookup(std::string_view text) {
  return std::find(List.begin(), List.end(), text) != List.end();
}

void TStringLookupValidator::NewStringList(std::vector<std::string> strings) {
  List = std::move(strings);
}

}  // namespace tv
