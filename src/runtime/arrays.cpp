#include "runtime/arrays.h"

#include <algorithm>
#include <array>

#include "kesh/kesh.h"
#include "os/text.h"
#include "runtime/binding.h"
#include "runtime/errors.h"
#include "runtime/reference.h"
#include "runtime/strings.h"

namespace rt {

namespace {

constexpr int32_t ERR_NOT_CONTROL_ARRAY = 707;
constexpr int32_t CONTROL_LIST_BUFFER = 65535;
constexpr int32_t CONTROL_LIST_FLAGS = 1;
constexpr int32_t ARRAY_VALUE_BUFFER = STRING_ELEMENT_MAX + 1;
constexpr int32_t NEXT_SIBLING = 2;
constexpr int32_t NO_SUCH_ITEM = -1;  // get_menu_state's 0xFFFFFFFF

// A fresh reference holding a copy of the given one, with KESH's id unless KESH answered -1.
Value with_member(const Value& ref, int32_t id) {
  Value out = ISREFERENCE(ref) ? ref : make_reference({});
  if (id != -1) out.component(2)->as_int() = id;
  return out;
}

// Looks a member id up through KESH (Controlarray or Controlselection) starting from -1.
template <class Call>
Value member_reference(const Value& ref, Call call) {
  const KeshTarget r(ref);
  int32_t id = -1;
  kesh_result(call(r, &id));
  return with_member(ref, id);
}

// A position asked of KESH with a working integer that starts at -1.
template <class Call>
int32_t position_of(Call call) {
  int32_t position = -1;
  kesh_result(call(&position));
  return position;
}

void bound(const Value& ref, int32_t& out, KeshIntGetter call) {
  const KeshTarget r(ref);
  call(r.name.c_str(), r.id, &out);
  if (out == -1) raise(ERR_NOT_CONTROL_ARRAY);
}

// Optional blanks, "0x", hexadecimal digits, "L", blanks; at most eight significant digits.
int32_t handle_from_text(std::string_view text) {
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  const std::size_t digits = i;
  while (i < text.size() && text[i] == '0') ++i;
  uint32_t value = 0;
  int significant = 0;
  for (; i < text.size() && os::hex_digit(text[i]) >= 0; ++i) {
    if (++significant > 8) return 0;
    value = value * 16 + static_cast<uint32_t>(os::hex_digit(text[i]));
  }
  if (i == digits) return 0;  // no digit at all
  if (i < text.size() && text[i] == 'L') ++i;
  skip_blanks();
  return i == text.size() ? static_cast<int32_t>(value) : 0;
}

// The control id of one control list line: the fifth of its tokens is the control's handle.
int32_t id_of_line(std::string_view line) {
  std::array<Str, 5> tokens{Str(41), Str(10), Str(41), Str(10), Str(35)};
  int32_t position = 1;
  for (Str& token : tokens) STRNEXTTOKEN(line, position, token);
  return kesh::get_dlg_ctrl_id(handle_from_text(tokens[4]));
}

bool menu_item_of(int32_t menu, int32_t id) { return kesh::get_menu_state(menu, id, 0) != NO_SUCH_ITEM; }

// Menu items: a lies between first and last by position in first's control array.
bool in_menu_range(const KeshTarget& a, const KeshTarget& first, const KeshTarget& last) {
  auto position = [&](const KeshTarget& member) {
    int32_t p = -1;
    kesh::Controlarraypos(first.name.c_str(), first.id, member.name.c_str(), member.id, &p);
    return p;
  };
  const int32_t pa = position(a), pfirst = position(first), plast = position(last);
  return pa != -1 && pfirst != -1 && plast != -1 && pfirst <= pa && pa <= plast;
}

// Controls: a lies between first and last when the walk from first's child window through its
// next siblings reaches a before last (a equal to either end counts as inside).
bool in_control_range(int32_t window, const KeshTarget& a, const KeshTarget& first, const KeshTarget& last) {
  const int32_t ha = kesh::get_dlg_item(window, a.id);
  const int32_t hfirst = kesh::get_dlg_item(window, first.id);
  const int32_t hlast = kesh::get_dlg_item(window, last.id);
  if (!kesh::is_window(ha) || !kesh::is_window(hfirst) || !kesh::is_window(hlast)) return false;
  int32_t h = hfirst;
  while (h != 0 && h != ha && h != hlast) h = kesh::get_window(h, NEXT_SIBLING);
  return h == ha;
}

}  // namespace

Value CONTROLARRAY(const Value& ref, int32_t n) {
  return member_reference(ref, [n](const KeshTarget& r, int32_t* id) {
    return kesh::Controlarray(r.name.c_str(), r.id, n, id);
  });
}

int32_t CONTROLARRAYPOS(const Value& array, const Value& member) {
  const KeshTarget a(array);
  const KeshTarget m(member);
  return position_of([&](int32_t* p) {
    return kesh::Controlarraypos(a.name.c_str(), a.id, m.name.c_str(), m.id, p);
  });
}

void CONTROLLBOUND(const Value& ref, int32_t& out) { bound(ref, out, kesh::ControlLbound); }
void CONTROLUBOUND(const Value& ref, int32_t& out) { bound(ref, out, kesh::ControlUbound); }

Value CONTROLLIST(const Value& window) {
  Value list;
  NEWCONTROLLIST(list, UNBOUNDED);
  const std::string name = KeshTarget(window, false).name;
  KeshBuffer buf(CONTROL_LIST_BUFFER);
  int32_t count = 0;
  kesh::ControlList(name.c_str(), CONTROL_LIST_FLAGS, buf.data(), buf.size(), &count);
  const std::string text = buf.text();
  auto& items = list.as_list().items;
  // Line after line, each with its line feed into a working text of 1,024 characters (a longer
  // one leaves 615 and reads as empty); a line beyond the text's last complete line is empty.
  std::size_t next = 0;
  for (int32_t i = 1; i <= count; ++i) {
    Str line(STRING_ELEMENT_MAX);
    const std::size_t lf = next < text.size() ? text.find('\n', next) : std::string::npos;
    if (lf != std::string::npos) {
      line.assign_exact(std::string_view(text).substr(next, lf + 1 - next));
      next = lf + 1;
    }
    std::string_view without_lf = line;
    if (!without_lf.empty()) without_lf.remove_suffix(1);
    items.push_back(make_reference(name, id_of_line(without_lf)));
  }
  return list;
}

Value CONTROLSELECTION(const Value& ref) {
  return member_reference(ref, [](const KeshTarget& r, int32_t* id) {
    return kesh::Controlselection(r.name.c_str(), r.id, id);
  });
}

int32_t CONTROLSELECTIONPOS(const Value& ref) {
  const KeshTarget r(ref);
  return position_of([&](int32_t* p) { return kesh::Controlselectionpos(r.name.c_str(), r.id, p); });
}

bool CONTROLINRANGE(const Value& a, const Value& first, const Value& last) {
  if (!ISREFERENCE(a) || !ISREFERENCE(first) || !ISREFERENCE(last)) return false;
  const KeshTarget ra(a), rfirst(first), rlast(last);
  const int32_t window = kesh::GetHandle(ra.name.c_str(), 0, 0);
  const int32_t menu = window != 0 ? kesh::get_menu(window) : 0;
  if (!kesh::is_window(window)) {
    raise(ERR_WINDOW_NOT_LOADED);
    return false;
  }
  if (kesh::GetHandle(rfirst.name.c_str(), 0, 0) != window || kesh::GetHandle(rlast.name.c_str(), 0, 0) != window)
    return false;
  if (kesh::is_menu(menu) && menu_item_of(menu, ra.id) && menu_item_of(menu, rfirst.id) && menu_item_of(menu, rlast.id))
    return in_menu_range(ra, rfirst, rlast);
  return in_control_range(window, ra, rfirst, rlast);
}

std::string GETARRAYVALUE(const Value& ref, std::string_view key) {
  const KeshTarget r(ref);
  KeshBuffer buf(ARRAY_VALUE_BUFFER);
  const int32_t result = kesh::GetArrayValue(r.name.c_str(), r.id, std::string(key).c_str(), buf.data(), buf.size());
  std::string value = buf.text();
  kesh_result(result);
  return value;
}

void SETARRAYVALUE(const Value& ref, std::string_view key, std::string_view value) {
  const KeshTarget r(ref);
  kesh_result(kesh::SetArrayValue(r.name.c_str(), r.id, std::string(key).c_str(), std::string(value).c_str()));
}

Value GETARRAYVALUES(const Value& ref, std::string_view key) {
  Value array = Value::array(1, 0, Value::string({}, STRING_ELEMENT_MAX), true);
  const KeshTarget r(ref);
  const char* text = nullptr;
  int32_t length = 0;
  const int32_t result = kesh::GetArrayValues(r.name.c_str(), r.id, std::string(key).c_str(), &text, &length);
  kesh_result(result);
  // The text stays KESH's: it is read in place, within the length KESH gave.
  if (result == 0 && text != nullptr && text[0] != '\0' && length > 0)
    STRARRAYSPLIT(std::string_view(text, static_cast<std::size_t>(length)), std::string_view("\0", 1), -1, 0,
                  true, false, array);
  return array;
}

void SETARRAYVALUES(const Value& ref, const Value& entries) {
  const KeshTarget r(ref);
  Str joined;
  STRARRAYJOIN(entries, std::string_view("\0", 1), true, joined);
  std::string list = joined.take();
  list += '\0';  // one more NUL ends the list
  kesh_result(kesh::SetArrayValues(r.name.c_str(), r.id, list.c_str()));
}

}  // namespace rt
