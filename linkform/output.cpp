// SPDX-License-Identifier: MIT
#include "linkform/output.h"

#include <nlohmann/json.hpp>

namespace linkform {

// Renders a list of field values as one string in the format asked for. Write picks the format;
// its Shell and Env branches build on the same helpers, which join a field's values and list the
// disabled names, and Shell alone adds quotes. Field names go out as they are in both.
std::string ShellQuote(const std::string& s) {
  // Inside single quotes every byte is itself; a quote closes, is escaped
  // and reopens.
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

namespace {

std::string Joined(const TValue& v) {
  std::string out;
  for (std::size_t i = 0; i < v.Values.size(); ++i) {
    // Goes before each value but the first: {"a", "b"} gives "a\nb", no values give "".
    if (i > 0) out += '\n';
    out += v.Values[i];
  }
  return out;
}

std::string DisabledNames(const std::vector<TValue>& values) {
  std::string names;
  for (const TValue& v : values)
    if (v.Disabled) names += (names.empty() ? "" : " ") + v.Name;
  return names;
}

}  // namespace

std::string Write(const std::vector<TValue>& values, TOutput how) {
  switch (how) {
    case TOutput::Json: {
      nlohmann::ordered_json out = nlohmann::ordered_json::object();
      for (const TValue& v : values) {
        // Multiple decides the shape, not the count: one ticked item still gives ["a"], none gives
        // [].
        nlohmann::ordered_json value =
            v.Multiple ? nlohmann::ordered_json(v.Values)
                       : nlohmann::ordered_json(v.Values.empty() ? "" : v.Values[0]);
        if (v.Disabled) value = {{"value", value}, {"disabled", true}};
        // A repeated name overwrites the earlier entry here, while Shell and Env write both.
        out[v.Name] = value;
      }
      // The default handler would throw on invalid UTF-8.
      return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    case TOutput::Shell: {
      std::string out;
      for (const TValue& v : values) out += v.Name + "=" + ShellQuote(Joined(v)) + "\n";
      out += "LINKFORM_DISABLED=" + ShellQuote(DisabledNames(values)) + "\n";
      return out;
    }
    case TOutput::Env: {
      std::string out;
      for (const TValue& v : values) {
        out += v.Name + "=" + Joined(v);
        // Appended as a char, since the literal "\0" would add nothing.
        out += '\0';
      }
      out += "LINKFORM_DISABLED=" + DisabledNames(values);
      out += '\0';
      return out;
    }
  }
  return {};
}

}  // namespace linkform
