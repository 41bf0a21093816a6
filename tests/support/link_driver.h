// SPDX-License-Identifier: MIT
// Linked controls driven through their public API by a stream of bytes:
// built, inserted, removed, moved between groups, destroyed (also by a
// view from inside an announcement), given data, keys and broadcasts. The
// randomized test and the fuzz target share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tv/core/group.h"

namespace tvtest {

class TLinkDriver {
 public:
  TLinkDriver();
  ~TLinkDriver();
  TLinkDriver(const TLinkDriver&) = delete;
  TLinkDriver& operator=(const TLinkDriver&) = delete;

  // One operation, chosen by op, with a and b for its arguments. Returns ""
  // or, once the delivery it caused has ended, the first rule broken:
  // every follower whose source shares its group holds the outcome that
  // EvaluateLink gives on the source's value now, a gate's Result is its
  // Op on its states, and every view is in one group at most, with no group
  // inside itself.
  std::string Step(std::uint8_t op, std::uint8_t a, std::uint8_t b);
  // The rules above, as they stand.
  std::string Check() const;
  // Views alive now (in a group or not).
  std::size_t Alive() const;

  class TMeddler;

 private:
  struct TTracked;
  // The a-th live view, counting round; null when there is none.
  tv::PView Pick(std::uint8_t a) const;
  tv::PGroup PickGroup(std::uint8_t a) const;
  void Adopt(tv::PView v, std::uint8_t where);
  void Build(std::uint8_t kind, std::uint8_t a, std::uint8_t b);
  void Key(std::uint8_t a, std::uint8_t b);
  // Step without the check, also from inside a delivery.
  void Act(std::uint8_t op, std::uint8_t a, std::uint8_t b);
  std::vector<std::unique_ptr<TTracked>> Views;
  tv::PGroup Dialog;  // the dialog and the other group: never destroyed
  tv::PGroup Other;
};

}  // namespace tvtest
