// SPDX-License-Identifier: MIT
#include "linkform/description.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "tv/controls/validator.h"

namespace linkform {

using nlohmann::json;

namespace {

// A key as a step of a JSON pointer: our own map's keys, never parsed.
std::string Escape(const std::string& key) {
  std::string out;
  for (char c : key) {
    // The two characters a JSON pointer reserves are replaced, so the key "a/b~c" becomes
    // "a~1b~0c". A bare slash would read as a further step, and Fail cuts paths at their last
    // slash.
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// An iterator over the text that counts what the parser has read, so that
// every value's place is known when its event comes.
struct TCounting {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  // The next character to hand out. It alone decides equality, so the end iterator needs no
  // matching count.
  const char* At = nullptr;
  // The counter belongs to the caller and is shared by every copy, so it keeps counting however
  // the parser copies or moves its iterators.
  std::size_t* Read = nullptr;
  const char& operator*() const { return *At; }
  TCounting& operator++() {
    ++At;
    ++*Read;
    return *this;
  }
  TCounting operator++(int) {
    TCounting before = *this;
    // The copy made above keeps its old position, but the shared counter moves on for both.
    ++*this;
    return before;
  }
  bool operator==(const TCounting& o) const { return At == o.At; }
  bool operator!=(const TCounting& o) const { return At != o.At; }
};

// Records the offset of every value by its JSON pointer.
class TPlaces : public nlohmann::json_sax<json> {
 public:
  // The counter is held by reference, because its value at the moment of each event is what tells
  // where the parser stands. It must outlive this object and be the one the iterators advance.
  TPlaces(std::string_view text, const std::size_t& read) : Text(text), Read(read) {}
  // Byte offsets keyed by pointer. The root is the empty string, and the first field's kind is
  // "/fields/0/kind".
  std::map<std::string, std::size_t> At;

  // The scalars are all handled alike: only their place matters here, since their types and
  // contents are taken from the DOM.
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // The event comes just after the brace is read, so the brace is one byte back. Open has to run
    // before the push, while the stack still describes the container's own path and not a step
    // inside it.
    Open(Read - 1);
    Stack.push_back({false, 0, ""});
    return true;
  }
  bool key(string_t& k) override {
    // Kept so that Path can name the member whose value comes next.
    Stack.back().Key = k;
    // The key's opening quote: back from its closing one, past escaped ones.
    KeyAt = Read > 0 ? Read - 1 : 0;
    // With the key "a\"b" the search starts at the closing quote, meets the inner quote with one
    // backslash before it, an odd count, and goes on to the opening quote, which has none. An even
    // count means that the backslashes escape each other and the quote is real.
    while (KeyAt > 0) {
      --KeyAt;
      if (Text[KeyAt] != '"') continue;
      std::size_t slashes = 0;
      while (KeyAt > slashes && Text[KeyAt - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) break;
    }
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    Open(Read - 1);
    Stack.push_back({true, 0, ""});
    return true;
  }
  bool end_array() override { return Close(); }
  // Returning false stops the parse. ParseDescription has already parsed the same text in full by
  // then and reported its errors.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct TLevel {
    bool Array;
    // The number of the element being read, from 0. It goes up after an element ends, so
    // everything nested in the element still sees its own number.
    int Index;
    // The member being read; for an array it stays empty and Path uses Index instead.
    std::string Key;
  };
  std::string Path() const {
    std::string p;
    for (const TLevel& l : Stack) p += "/" + (l.Array ? std::to_string(l.Index) : Escape(l.Key));
    return p;
  }
  // A member is placed at its key, an element where it starts.
  void Open(std::size_t at) {
    // The innermost open container decides: inside an object the value is a member, while the root
    // and the elements of an array are not.
    const bool member = !Stack.empty() && !Stack.back().Array;
    At.emplace(Path(), member ? KeyAt : at);
  }
  bool Value() {
    Open(Read);
    if (!Stack.empty() && Stack.back().Array) ++Stack.back().Index;
    return true;
  }
  bool Close() {
    // The closed container has to leave the stack first, because the index to advance is that of
    // the array around it.
    Stack.pop_back();
    if (!Stack.empty() && Stack.back().Array) ++Stack.back().Index;
    return true;
  }
  std::string_view Text;
  const std::size_t& Read;
  // The opening quote of the latest key. Keys nested in a value overwrite it, which does no harm
  // because Open has used it by the time the value's own members are read.
  std::size_t KeyAt = 0;
  std::vector<TLevel> Stack;
};

// The reader of one description: the DOM, the places, the fields so far.
class TReader {
 public:
  // The text and the DOM are only referred to, so both must outlive the reader; the map of places
  // is taken over.
  TReader(std::string_view text, const json& root, std::map<std::string, std::size_t> at)
      : Text(text), Root(root), At(std::move(at)) {}

  // Throws with the line and column of the path. A path that was not recorded gives way to its
  // nearest recorded ancestor, so "/fields/2/x" falls back to "/fields/2". Paths are empty or
  // begin with a slash, which the cutting below relies on.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    std::string p = path;
    auto it = At.find(p);
    while (it == At.end() && !p.empty()) {
      p.erase(p.rfind('/'));
      it = At.find(p);
    }
    const auto [line, column] = Place(Text, it == At.end() ? 0 : it->second);
    throw TDescriptionError(what, line, column);
  }
  // Unlike Fail, this does not climb to a parent: a path that was not recorded gives 0, the start
  // of the text.
  std::size_t OffsetOf(const std::string& path) const {
    auto it = At.find(path);
    return it == At.end() ? 0 : it->second;
  }

  // Builds the whole result or throws at the first error. The members come in the sorted order of
  // their keys, not the order of the text, so with several errors the one reported need not be the
  // first in the text.
  TDescription Read() {
    if (!Root.is_object()) Fail("", "a description is an object with \"fields\"");
    TDescription d;
    for (const auto& [key, value] : Root.items()) {
      const std::string path = "/" + Escape(key);
      if (key == "title")
        d.Title = String(value, path);
      else if (key == "ok")
        d.Ok = String(value, path);
      else if (key == "cancel")
        d.Cancel = String(value, path);
      else if (key == "fields") {
        if (!value.is_array()) Fail(path, "\"fields\" is a list of fields");
        for (std::size_t i = 0; i < value.size(); ++i)
          d.Fields.push_back(Field(value[i], path + "/" + std::to_string(i)));
      } else
        Fail(path, "unknown key \"" + key + "\" (title, fields, ok, cancel)");
    }
    if (!Root.contains("fields")) Fail("", "a description needs \"fields\"");
    // This has to wait until every field is read, since a condition refers to fields by name and
    // may name one that stands further down.
    Resolve(d);
    return d;
  }

 private:
  std::string String(const json& v, const std::string& path) const {
    if (!v.is_string()) Fail(path, "a text is expected");
    return v.get<std::string>();
  }
  int Number(const json& v, const std::string& path, long long lo, long long hi) const {
    // Signed and unsigned integers both pass, but 3.0 is a floating-point number to the parser and
    // is refused.
    if (!v.is_number_integer()) Fail(path, "a whole number is expected");
    const long long n = v.get<long long>();
    if (n < lo || n > hi)
      Fail(path,
           "a number from " + std::to_string(lo) + " to " + std::to_string(hi) + " is expected");
    // The cast loses nothing as long as the caller's limits fit an int, as they do in all the
    // calls here.
    return static_cast<int>(n);
  }
  bool Bool(const json& v, const std::string& path) const {
    if (!v.is_boolean()) Fail(path, "true or false is expected");
    return v.get<bool>();
  }
  std::vector<std::string> Strings(const json& v, const std::string& path) const {
    if (!v.is_array()) Fail(path, "a list of texts is expected");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < v.size(); ++i)
      out.push_back(String(v[i], path + "/" + std::to_string(i)));
    return out;
  }
  // A cluster's or list's items: texts, or for clusters {"label", "when"}
  // objects; the items with a condition must share one.
  std::vector<std::string> Items(const json& v, const std::string& path, TField& field) const {
    if (!v.is_array()) Fail(path, "a list of items is expected");
    std::vector<std::string> out;
    // The comparison is made on the dumped JSON, where spacing and key order are gone: {"field":
    // "a", "choice": 1} equals {"choice": 1, "field": "a"}. A choice written as [1] does differ
    // from one written as 1.
    std::string first;  // the items' condition, as written
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string at = path + "/" + std::to_string(i);
      if (!v[i].is_object()) {
        out.push_back(String(v[i], at));
        continue;
      }
      if (field.Kind == TKind::List) Fail(at, "a list's entries are texts");
      for (const auto& [key, value] : v[i].items())
        if (key != "label" && key != "when")
          Fail(at + "/" + Escape(key), "an item has no \"" + key + "\" (label, when)");
      if (!v[i].contains("label")) Fail(at, "an item needs a \"label\"");
      out.push_back(String(v[i]["label"], at + "/label"));
      if (!v[i].contains("when")) continue;
      // A condition without governed items can only be the field's own, read by Field before the
      // items. Once the first conditional item has set both, later items pass this test and are
      // compared with it instead.
      if (field.When && field.Governed.empty())
        Fail(at + "/when", "a field with a condition of its own has none on items");
      const std::string written = v[i]["when"].dump();
      if (field.Governed.empty()) {
        first = written;
        field.When = Condition(v[i]["when"], at + "/when");
      } else if (written != first) {
        Fail(at + "/when", "the items of one field that have conditions share one condition");
      }
      // Holds the positions of the items that depend on the shared condition. With items "a",
      // {"label": "b", "when": ...}, "c" it becomes {1}, while all three labels are in the result.
      field.Governed.push_back(static_cast<int>(i));
    }
    return out;
  }
  // Numbers count from 0, so a count of 3 admits 0, 1 and 2. An empty list is returned as such,
  // and callers that need at least one item check for it themselves.
  std::vector<int> Indices(const json& v, const std::string& path, int count) const {
    if (!v.is_array()) Fail(path, "a list of item numbers is expected");
    std::vector<int> out;
    for (std::size_t i = 0; i < v.size(); ++i)
      out.push_back(Number(v[i], path + "/" + std::to_string(i), 0, count - 1));
    return out;
  }

  // Reads one field in a fixed order: the kind, the check of the keys that kind allows, the parts
  // the kinds share, then those of its own. Names in conditions are only stored here; Resolve ties
  // them to fields.
  TField Field(const json& f, const std::string& path) {
    if (!f.is_object()) Fail(path, "a field is an object");
    TField field;
    // Kept for Resolve, which works on finished fields and no longer knows their paths.
    field.Offset = OffsetOf(path);
    if (!f.contains("kind")) Fail(path, "a field needs a \"kind\"");
    const std::string kind = String(f["kind"], path + "/kind");
    static const std::map<std::string, TKind> kinds = {
        {"text", TKind::Text}, {"check", TKind::Check}, {"radio", TKind::Radio},
        {"list", TKind::List}, {"memo", TKind::Memo},   {"static", TKind::Static}};
    const auto k = kinds.find(kind);
    if (k == kinds.end())
      Fail(path + "/kind",
           "unknown field kind \"" + kind + "\" (text, check, radio, list, memo, static)");
    field.Kind = k->second;
    // Which keys each kind takes.
    static const std::map<TKind, std::set<std::string>> keys = {
        {TKind::Text,
         {"kind", "name", "label", "default", "width", "length", "password", "history", "validator",
          "required", "when"}},
        {TKind::Check, {"kind", "name", "label", "items", "default", "when"}},
        {TKind::Radio, {"kind", "name", "label", "items", "default", "when"}},
        {TKind::List, {"kind", "name", "label", "items", "default", "width", "height", "when"}},
        {TKind::Memo, {"kind", "name", "label", "default", "width", "height", "required", "when"}},
        {TKind::Static, {"kind", "text"}}};
    // Every key is checked before any is used, so a misspelt or misplaced key is an error and is
    // not silently dropped. The lookup by kind cannot miss, as the table has all the kinds that
    // can be parsed.
    for (const auto& [key, value] : f.items())
      if (!keys.at(field.Kind).count(key))
        Fail(path + "/" + Escape(key), "a " + kind + " field has no \"" + key + "\"");
    // The DOM is const here, and indexing a const object with a key it lacks is undefined in this
    // JSON library. So an optional key is always tested before it is read.
    auto has = [&](const char* key) { return f.contains(key); };
    auto sub = [&](const char* key) { return path + "/" + key; };
    if (field.Kind == TKind::Static) {
      if (!has("text")) Fail(path, "a static field needs a \"text\"");
      field.Text = String(f["text"], sub("text"));
      // A static field ends here without a name, which is why Resolve leaves it out of its table
      // of names.
      return field;
    }
    if (!has("name")) Fail(path, "a " + kind + " field needs a \"name\"");
    field.Name = String(f["name"], sub("name"));
    if (!SafeName(field.Name))
      Fail(sub("name"), "\"" + field.Name +
                            "\" cannot be a shell variable: a name is letters, digits and _, "
                            "not starting with a digit, and none the shell reads itself");
    if (has("label")) field.Label = String(f["label"], sub("label"));
    if (has("width")) field.Width = Number(f["width"], sub("width"), 1, 1000);
    if (has("height")) field.Height = Number(f["height"], sub("height"), 1, 1000);
    if (has("required")) field.Required = Bool(f["required"], sub("required"));
    // The field's own condition must be read before its items: Items tells the two sorts of
    // condition apart by finding this one already set.
    if (has("when")) field.When = Condition(f["when"], sub("when"));
    switch (field.Kind) {
      case TKind::Text:
        if (has("length")) field.Length = Number(f["length"], sub("length"), 1, 4096);
        if (has("password")) field.Password = Bool(f["password"], sub("password"));
        if (has("history")) {
          field.History = String(f["history"], sub("history"));
          if (field.History.empty()) Fail(sub("history"), "a history list needs a name");
        }
        if (has("validator")) field.Validator = Validator(f["validator"], sub("validator"));
        if (has("default")) {
          field.Text = String(f["default"], sub("default"));
          // Without a length the line is taken to hold 255 bytes. The limit is in bytes and not in
          // letters, so a letter that takes two bytes in UTF-8 counts twice.
          const std::size_t room = field.Length > 0 ? static_cast<std::size_t>(field.Length) : 255;
          if (field.Text.size() > room)
            Fail(sub("default"),
                 "the default is longer than the line holds (" + std::to_string(room) + " bytes)");
          if (field.Validator.Type != TValidatorSpec::TType::None) {
            // The default is tried on a validator built by the same function that other code can
            // call, and not on a copy of its rules. The pointer is not null, because the type None
            // was excluded just before.
            std::unique_ptr<tv::TValidator> v = MakeValidator(field.Validator);
            if (!v->IsValid(field.Text))
              Fail(sub("default"),
                   "the validator refuses the default \"" + field.Text + "\": " + v->ErrorText());
          }
        }
        break;
      case TKind::Memo:
        if (has("default")) field.Text = String(f["default"], sub("default"));
        break;
      case TKind::Check:
      case TKind::Radio:
      case TKind::List: {
        if (!has("items")) Fail(path, "a " + kind + " field needs \"items\"");
        field.Items = Items(f["items"], sub("items"), field);
        // The count also bounds the default below: with 4 items the numbers 0 to 3 are accepted.
        const int n = static_cast<int>(field.Items.size());
        if (n == 0) Fail(sub("items"), "a " + kind + " field needs at least one item");
        // A cluster's items are bits of its value, the conditions' sets too.
        if (field.Kind != TKind::List && n > 16)
          Fail(sub("items"), "a " + kind + " field holds at most 16 items");
        // A check field takes a list of item numbers, as several can be ticked, while a radio or
        // list field takes a single number.
        if (has("default")) {
          if (field.Kind == TKind::Check)
            field.Ticked = Indices(f["default"], sub("default"), n);
          else
            field.Chosen = Number(f["default"], sub("default"), 0, n - 1);
        }
        break;
      }
      // Static fields have returned long before the switch; the case is there so that it names
      // every kind.
      case TKind::Static:
        break;
    }
    return field;
  }

  TValidatorSpec Validator(const json& v, const std::string& path) const {
    if (!v.is_object() || v.size() != 1)
      Fail(path,
           "a validator is one of {\"filter\": ...}, {\"range\": [min, max]}, "
           "{\"picture\": ...}, {\"lookup\": [...]}");
    TValidatorSpec s;
    // The object's one member, by its iterator: a structured binding of
    // items() would refer into a temporary that is gone at the semicolon.
    const auto member = v.begin();
    // The reference stays good through the function, because the iterator it comes from is a named
    // local.
    const std::string& key = member.key();
    const json& value = member.value();
    const std::string sub = path + "/" + Escape(key);
    if (key == "filter") {
      s.Type = TValidatorSpec::TType::Filter;
      s.Chars = String(value, sub);
    } else if (key == "range") {
      s.Type = TValidatorSpec::TType::Range;
      if (!value.is_array() || value.size() != 2) Fail(sub, "a range is [min, max]");
      // Both ends may be negative and must fit 32 bits. Equal ends are allowed and leave one
      // value, so [5, 5] accepts just 5.
      s.Min = Number(value[0], sub + "/0", INT32_MIN, INT32_MAX);
      s.Max = Number(value[1], sub + "/1", INT32_MIN, INT32_MAX);
      if (s.Min > s.Max) Fail(sub, "a range's min is above its max");
    } else if (key == "picture") {
      s.Type = TValidatorSpec::TType::Picture;
      s.Chars = String(value, sub);
      tv::TPXPictureValidator check(s.Chars, false);
      // Nothing is being validated here: the empty input serves only to make the kit go through
      // the picture and answer prSyntax if the picture itself is malformed.
      std::string empty;
      if (check.Picture(empty, false) == tv::prSyntax)
        Fail(sub, "the picture \"" + s.Chars + "\" is not well formed");
    } else if (key == "lookup") {
      s.Type = TValidatorSpec::TType::Lookup;
      s.Strings = Strings(value, sub);
    } else {
      Fail(sub, "unknown validator \"" + key + "\" (filter, range, picture, lookup)");
    }
    return s;
  }

  // Reads one condition and, through itself, the ones nested in it. The tested names and item
  // numbers are checked only for form here, since the field they refer to may not have been read
  // yet; Resolve does the rest.
  TCondition Condition(const json& c, const std::string& path) const {
    if (!c.is_object() || c.empty())
      Fail(path,
           "a condition is an object: {\"filled\": name}, {\"valid\": name}, "
           "{\"field\": name, \"choice\": ...}, {\"field\": name, \"ticked\": [...]}, "
           "{\"all\"|\"any\"|\"one\": [...]}, {\"not\": ...}");
    TCondition cond;
    // A first place for the condition as a whole. The tests of a single field move it below to the
    // key that holds the name, so that later errors point there.
    cond.Offset = OffsetOf(path);
    // Refuses keys beside those of the chosen form. An object with both "all" and "any" is taken
    // as "all", and "any" is then reported as unexpected.
    auto only = [&](std::initializer_list<const char*> allowed) {
      for (const auto& [key, value] : c.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
          Fail(path + "/" + Escape(key), "unexpected \"" + key + "\" in this condition");
    };
    using T = TCondition::TTest;
    static const std::map<std::string, T> groups = {
        {"all", T::All}, {"any", T::Any}, {"one", T::One}};
    for (const auto& [key, test] : groups)
      if (c.contains(key)) {
        only({key.c_str()});
        cond.Test = test;
        const json& parts = c[key];
        // Because an empty group is refused, a condition has parts exactly when it is a group or a
        // negation. Resolve depends on this to tell them from tests of a field.
        if (!parts.is_array() || parts.empty())
          Fail(path + "/" + key, "\"" + key + "\" takes a list of conditions");
        for (std::size_t i = 0; i < parts.size(); ++i)
          cond.Parts.push_back(Condition(parts[i], path + "/" + key + "/" + std::to_string(i)));
        return cond;
      }
    if (c.contains("not")) {
      only({"not"});
      cond.Test = T::Not;
      // A negation has exactly one part, an object and not a list, and its path therefore has no
      // index.
      cond.Parts.push_back(Condition(c["not"], path + "/not"));
      return cond;
    }
    for (const char* key : {"filled", "valid"})
      if (c.contains(key)) {
        only({key});
        cond.Test = std::string_view(key) == "filled" ? T::Filled : T::Valid;
        cond.Field = String(c[key], path + "/" + key);
        cond.Offset = OffsetOf(path + "/" + key);
        return cond;
      }
    if (!c.contains("field")) Fail(path, "a condition names a field to test");
    cond.Field = String(c["field"], path + "/field");
    cond.Offset = OffsetOf(path + "/field");
    if (c.contains("choice")) {
      only({"field", "choice"});
      cond.Test = T::Choice;
      const json& v = c["choice"];
      // A single number and a list end up in the same form and under the same limit: the count
      // 0x8000 lets Indices accept 0 to 0x7FFF. Whether the field has so many items is checked in
      // Resolve.
      if (v.is_array())
        cond.Items = Indices(v, path + "/choice", 0x8000);
      else
        cond.Items = {Number(v, path + "/choice", 0, 0x7FFF)};
      if (cond.Items.empty()) Fail(path + "/choice", "a choice names at least one item");
    } else if (c.contains("ticked")) {
      only({"field", "ticked"});
      cond.Test = T::Ticked;
      // The limit of 16 gives item numbers 0 to 15, matching the most items a check field can
      // hold.
      cond.Items = Indices(c["ticked"], path + "/ticked", 16);
      if (cond.Items.empty()) Fail(path + "/ticked", "\"ticked\" names at least one item");
    } else {
      Fail(path, "a condition on a field says \"choice\" or \"ticked\"");
    }
    return cond;
  }

  // Names to fields, the sources' kinds, cycles, and order.
  void Resolve(TDescription& d) const {
    // Maps each name to its position in the list of fields. Conditions keep such positions as
    // their sources, so the list must not be reordered or shortened afterwards.
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < d.Fields.size(); ++i) {
      const TField& f = d.Fields[i];
      if (f.Kind == TKind::Static) continue;
      const auto [it, fresh] = byName.emplace(f.Name, i);
      if (!fresh) {
        // The error itself is placed at the second field, so the place of the first has to be
        // worked out for the message.
        const auto [line, column] = Place(Text, d.Fields[it->second].Offset);
        FailAt(f.Offset, "two fields are named \"" + f.Name + "\" (the first at line " +
                             std::to_string(line) + ", column " + std::to_string(column) + ")");
      }
    }
    // Each condition's sources, checked against their kinds.
    std::function<void(TCondition&, std::vector<std::size_t>&)> bind =
        [&](TCondition& c, std::vector<std::size_t>& sources) {
          // A group has no field of its own: its parts are bound and add their sources to the same
          // list, and the group is done.
          for (TCondition& p : c.Parts) bind(p, sources);
          if (!c.Parts.empty()) return;
          const auto it = byName.find(c.Field);
          if (it == byName.end())
            FailAt(c.Offset,
                   "the condition tests \"" + c.Field + "\", a field that does not exist");
          c.Source = it->second;
          const TField& s = d.Fields[c.Source];
          using T = TCondition::TTest;
          const bool fits =
              (c.Test == T::Filled && (s.Kind == TKind::Text || s.Kind == TKind::Memo)) ||
              (c.Test == T::Valid && s.Kind == TKind::Text) ||
              (c.Test == T::Choice && (s.Kind == TKind::Radio || s.Kind == TKind::List)) ||
              (c.Test == T::Ticked && s.Kind == TKind::Check);
          if (!fits)
            FailAt(c.Offset, "\"" + c.Field + "\" is a " + KindName(s.Kind) +
                                 " field, which this condition cannot test (filled: text or "
                                 "memo; valid: text; choice: radio or list; ticked: check)");
          // Only now is the size of the tested field known. With 3 items, number 3 is already
          // refused. The tests "filled" and "valid" carry no items, so the loop does nothing for
          // them.
          for (int item : c.Items)
            if (item >= static_cast<int>(s.Items.size()))
              FailAt(c.Offset, "\"" + c.Field + "\" has no item " + std::to_string(item));
          // A single entry may lie higher: on a list of 30 entries a choice of 20 passes, while
          // [3, 20] is refused.
          if (c.Test == T::Choice && s.Kind == TKind::List && c.Items.size() > 1)
            for (int item : c.Items)
              if (item > 14)
                FailAt(c.Offset, "a choice of several list entries names entries 0 to 14");
          sources.push_back(c.Source);
        };
    // For each field, the positions of the fields its condition tests. A field tested twice
    // appears twice, which changes nothing in the walks below.
    std::vector<std::vector<std::size_t>> edges(d.Fields.size());
    for (std::size_t i = 0; i < d.Fields.size(); ++i)
      if (d.Fields[i].When) bind(*d.Fields[i].When, edges[i]);
    // A cycle: a field enabled, through others, by itself.
    std::vector<int> mark(d.Fields.size(), 0);  // 0 new, 1 on the path, 2 done
    std::vector<std::size_t> trail;
    // Walks depth first from a field to the fields it depends on. The trail holds the path from
    // the start to the current field, and the marks keep finished fields from being walked again.
    std::function<void(std::size_t)> visit = [&](std::size_t i) {
      mark[i] = 1;
      trail.push_back(i);
      for (std::size_t j : edges[i]) {
        // Meeting a field that is still on the path closes a circle. If a tests b and b tests a,
        // the message reads "a -> b -> a"; a field testing itself gives "a -> a". The field met
        // has a condition, since the path leads on from it.
        if (mark[j] == 1) {
          std::string names;
          auto from = std::find(trail.begin(), trail.end(), j);
          for (auto it = from; it != trail.end(); ++it) names += d.Fields[*it].Name + " -> ";
          FailAt(d.Fields[j].When->Offset, "a cycle of conditions: " + names + d.Fields[j].Name);
        }
        if (mark[j] == 0) visit(j);
      }
      trail.pop_back();
      mark[i] = 2;
    };
    // Cycles are looked for before the order is checked. A longer cycle always has a field that
    // depends on a later one and would be reported as a matter of order, and a field testing
    // itself would pass the order check.
    for (std::size_t i = 0; i < d.Fields.size(); ++i)
      if (mark[i] == 0) visit(i);
    // A follower asks its source when it is made: sources come first.
    for (std::size_t i = 0; i < d.Fields.size(); ++i)
      for (std::size_t j : edges[i]) {
        if (j > i)
          FailAt(d.Fields[i].When->Offset, "\"" + d.Fields[i].Name + "\" depends on \"" +
                                               d.Fields[j].Name +
                                               "\", which comes after it: put the field it "
                                               "depends on first");
        // Set on the tested field by fields further down, so the rules that read it need loops of
        // their own after this one has ended.
        d.Fields[j].Followed = true;
      }
    for (const TField& f : d.Fields)
      if (f.When && f.Required && f.Kind == TKind::Memo)
        FailAt(f.Offset, "\"" + f.Name + "\": a memo field with a condition cannot be required");
    for (const TField& f : d.Fields)
      if (f.Followed && !f.Governed.empty())
        FailAt(f.Offset,
               "\"" + f.Name +
                   "\": a field whose items have conditions cannot be tested by another's");
    // The kit has no list or memo that both follows and is followed.
    for (const TField& f : d.Fields)
      if (f.When && f.Followed && (f.Kind == TKind::List || f.Kind == TKind::Memo))
        FailAt(f.Offset, "\"" + f.Name + "\": a " + KindName(f.Kind) +
                             " field with a condition cannot be tested by another's");
  }

  // For errors found once the paths are gone: it takes an offset stored in a field or condition,
  // where Fail takes a path.
  [[noreturn]] void FailAt(std::size_t offset, const std::string& what) const {
    const auto [line, column] = Place(Text, offset);
    throw TDescriptionError(what, line, column);
  }

  // The names must match the table of kinds in Field, as they appear in messages beside the words
  // the user wrote.
  static std::string KindName(TKind k) {
    switch (k) {
      case TKind::Text:
        return "text";
      case TKind::Check:
        return "check";
      case TKind::Radio:
        return "radio";
      case TKind::List:
        return "list";
      case TKind::Memo:
        return "memo";
      case TKind::Static:
        return "static";
    }
    return "";
  }

  std::string_view Text;
  const json& Root;
  std::map<std::string, std::size_t> At;
};

}  // namespace

// Makes a new validator, owned by the caller, from the checked description of one. The result is
// null when the type is None, so the caller must test for that or rule it out first.
std::unique_ptr<tv::TValidator> MakeValidator(const TValidatorSpec& s) {
  switch (s.Type) {
    case TValidatorSpec::TType::Filter:
      return std::make_unique<tv::TFilterValidator>(s.Chars);
    case TValidatorSpec::TType::Range:
      return std::make_unique<tv::TRangeValidator>(s.Min, s.Max);
    case TValidatorSpec::TType::Picture:
      return std::make_unique<tv::TPXPictureValidator>(s.Chars, true);
    case TValidatorSpec::TType::Lookup:
      return std::make_unique<tv::TStringLookupValidator>(s.Strings);
    case TValidatorSpec::TType::None:
      break;
  }
  return nullptr;
}

std::pair<int, int> Place(std::string_view text, std::size_t offset) {
  // An offset past the end is taken as the end, which keeps the loop inside the text.
  offset = std::min(offset, text.size());
  int line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

bool SafeName(std::string_view name) {
  // The test for an empty name comes first because the first character is read right after it.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  // What the shell reads itself: setting it changes what the script runs.
  static const std::set<std::string_view> shell = {"PATH",       "IFS",
                                                   "ENV",        "BASH_ENV",
                                                   "CDPATH",     "HOME",
                                                   "PS1",        "PS2",
                                                   "PS3",        "PS4",
                                                   "SHELL",      "SHELLOPTS",
                                                   "BASHOPTS",   "OPTIND",
                                                   "OPTARG",     "PPID",
                                                   "PWD",        "OLDPWD",
                                                   "MAIL",       "MAILPATH",
                                                   "FPATH",      "PROMPT_COMMAND",
                                                   "GLOBIGNORE", "LINKFORM_DISABLED"};
  // The comparison is exact and minds case: "HOME" is refused and "home" is accepted.
  if (shell.count(name)) return false;
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix: "LC_X" is refused, "MY_LC_X" is not.
  return name.rfind("LD_", 0) != 0 && name.rfind("BASH_", 0) != 0 && name.rfind("LC_", 0) != 0 &&
         name != "LANG";
}

std::string Plain(std::string_view label) {
  // Every tilde is dropped, paired or not, so "~N~ame" gives "Name" and a label cannot keep one.
  std::string out;
  for (char c : label)
    if (c != '~') out += c;
  return out;
}

TDescription ParseDescription(std::string_view text) {
  // Must be declared before the iterators and the places, which all refer to it.
  std::size_t read = 0;
  TCounting begin{text.data(), &read}, end{text.data() + text.size(), &read};
  TPlaces places(text, read);
  json root;
  try {
    // The text is parsed twice. This pass builds the values and reports malformed JSON; the second
    // only records where each value stands, which the DOM does not keep.
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser's own message names its place by byte; ours by line.
    std::string what = e.what();
    const auto colon = what.find(": syntax error");
    // Cuts off the library's prefix with its own position, leaving the text from "syntax error"
    // on. A message without that part is kept whole.
    if (colon != std::string::npos) what = what.substr(colon + 2);
    // The library counts bytes from 1 and Place takes offsets from 0. A count of 0 stays at the
    // start of the text, as subtracting would wrap around.
    const auto [line, column] = Place(text, e.byte > 0 ? e.byte - 1 : 0);
    throw TDescriptionError("not JSON: " + what, line, column);
  }
  // The result is not needed, since the same text has just been parsed without error.
  json::sax_parse(begin, end, &places);
  // The DOM and the text outlive the temporary reader, and the places are moved out because
  // nothing uses them here afterwards.
  return TReader(text, root, std::move(places.At)).Read();
}

}  // namespace linkform
