// SPDX-License-Identifier: MIT
// Compiled, never run, by ctest: without CASE every line here must compile;
// with CASE=n the line after `CASE == n` must be rejected, and nothing else
// (expect_error.cmake checks where the error is).
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/form_data.h"

using namespace tv;

// Pins down which pairs of control and record member TFormData::Bind accepts at compile time.
// Build makes the accepted bindings whatever CASE is, and a CASE adds a single one that must be
// rejected. TRec holds the member types both sides draw on, so a rejected binding often differs
// from an accepted one in a single respect.
enum class TKind { A, B };
// Unlike TKind, its values are character codes and do not start at 0.
enum class TLetter : char { A = 'a', B = 'b' };

struct TRec {
  std::string Name;
  int Count = 0;
  std::uint8_t Small = 0;
  bool Flag = false;
  double Ratio = 0;
  char Fixed[21] = {};
  TKind Kind = TKind::A;
  TLetter Letter = TLetter::A;
  std::bitset<4> Bits;
  std::array<bool, 3> Marks{};
  bool Flags[3] = {};
  unsigned Mask = 0;
  std::vector<std::string> Entries;
  std::vector<int> Numbers;
  // Being const, it also leaves TRec without an assignment operator.
  const std::string Fixedname = "x";
};

// Name has the same type as in TRec, so case 12 differs only in the class.
struct TOther {
  std::string Name;
};

// Without CASE, gate, button and cluster have no use but the void casts; cases 9 to 11 bind them.
void Build(PInputLine line, PLinkInputLine linked, PMemo memo, PCheckBoxes boxes,
           PLinkRadioButtons radios, PListBox list, PLinkGate gate, PButton button,
           PCluster cluster) {
  TFormData<TRec> data;
  // The accepted bindings.
  data.Bind(line, &TRec::Name).Bind(linked, &TRec::Count).Bind(line, &TRec::Small);
  data.Bind(memo, &TRec::Name);
  data.Bind(boxes, &TRec::Bits).Bind(boxes, &TRec::Marks).Bind(boxes, &TRec::Flags);
  data.Bind(boxes, &TRec::Mask);
  data.Bind(radios, &TRec::Kind).Bind(radios, &TRec::Count).Bind(radios, &TRec::Letter);
  data.Bind(list, &TRec::Kind).Bind(list, &TRec::Count, &TRec::Entries);
  (void)gate;
  (void)button;
  (void)cluster;
#if CASE == 1
  data.Bind(line, &TRec::Flag);
#elif CASE == 2
  data.Bind(line, &TRec::Fixed);
#elif CASE == 3
  data.Bind(line, &TRec::Ratio);
#elif CASE == 4
  data.Bind(memo, &TRec::Count);
#elif CASE == 5
  // Mask is accepted above; Count differs from it in being signed.
  data.Bind(boxes, &TRec::Count);
#elif CASE == 6
  data.Bind(radios, &TRec::Name);
#elif CASE == 7
  // Entries is accepted only as the third argument, beside Count.
  data.Bind(list, &TRec::Entries);
#elif CASE == 8
  data.Bind(list, &TRec::Count, &TRec::Numbers);
#elif CASE == 9
  data.Bind(gate, &TRec::Name);
#elif CASE == 10
  data.Bind(button, &TRec::Count);
#elif CASE == 11
  data.Bind(cluster, &TRec::Count);
#elif CASE == 12
  data.Bind(line, &TOther::Name);
#elif CASE == 13
  data.Bind(line, &TRec::Fixedname);
#endif
}
