// The window model: windows built from definitions, handles, callbacks, the window life cycle and the
// user's input. See model.h for what it promises.
#include "kesh/model.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "kesh/backend.h"
#include "kesh/dialog_units.h"
#include "kesh/kesh.h"
#include "kesh/rc/types.h"
#include "kesh/stand_in.h"
#include "kesh/utf8.h"
#include "kesh/util.h"
#include "os/clock.h"
#include "os/exit_files.h"
#include "os/invariant.h"

namespace kesh {

namespace {

// The type's spelling in the library's table of control types, or nothing when the type is
// unknown or (window says which) of the wrong kind.
std::optional<std::string> known_type(std::string_view type, bool window) {
  // Returns the table's own spelling, not the caller's, because the rest of the model compares
  // type names exactly, as in Object::is_list.
  const rc::ControlType* t = rc::find_control_type(type);
  if (t == nullptr || t->window != window) return std::nullopt;
  return std::string(t->name);
}

// Ids given to objects whose name has no resource id start here.
constexpr int32_t FIRST_FREE_ID = 30000;

// The properties the window model reads when it builds an object.
enum Key : uint8_t {
  // The order must match KEY_NAMES, which is indexed by these values. KEY_COUNT is both the number
  // of keys and the answer of key_of for a name that is not among them.
  K_NAME, K_TYPEOF, K_POSITION, K_MENU, K_ID, K_INDEX, K_CAPTION, K_TEXT, K_ENABLED, K_VISIBLE, K_CHECKED,
  K_VALUE, K_COMBOSTYLE, K_BORDERSTYLE, K_MAXLENGTH, K_MIN, K_MAX, K_FLAGS, K_MULTILINE, K_GROUP,
  K_PASSWORDCHAR, K_FONTNAME, K_FONTSIZE, K_FONTBOLD, K_FONTITALIC, K_BACKCOLOUR, K_BACKCOLOR,
  K_FORECOLOUR, K_FORECOLOR, KEY_COUNT
};

constexpr std::array<std::string_view, KEY_COUNT> KEY_NAMES = {
    "NAME", "TYPEOF", "POSITION", "MENU", "ID", "INDEX", "CAPTION", "TEXT", "ENABLED", "VISIBLE", "CHECKED",
    "VALUE", "COMBOSTYLE", "BORDERSTYLE", "MAXLENGTH", "MIN", "MAX", "FLAGS", "MULTILINE", "GROUP",
    "PASSWORDCHAR", "FONTNAME", "FONTSIZE", "FONTBOLD", "FONTITALIC", "BACKCOLOUR", "BACKCOLOR",
    "FORECOLOUR", "FORECOLOR"};

constexpr std::size_t LONGEST_KEY = 12;
constexpr std::size_t KEYS_OF_ONE_LENGTH = 6;

// The keys of each length, so that a line's key is compared with a few names at most.
struct KeysByLength {
  // The first index is a name's length, the second runs over the keys of that length, of which the
  // first count[length] entries are in use. Length 3, for example, holds K_MIN and K_MAX with a
  // count of 2.
  std::array<std::array<uint8_t, KEYS_OF_ONE_LENGTH>, LONGEST_KEY + 1> keys{};
  std::array<uint8_t, LONGEST_KEY + 1> count{};
};

constexpr KeysByLength keys_by_length() {
  KeysByLength t;
  for (std::size_t k = 0; k < KEY_COUNT; ++k) {
    const std::size_t n = KEY_NAMES[k].size();
    t.keys[n][t.count[n]++] = static_cast<uint8_t>(k);
  }
  return t;
}

constexpr KeysByLength KEYS = keys_by_length();
// Whoever adds a key must keep within both limits: a longer name has no row in the table, and a
// seventh name of one length has no place in its row. At present no length has more than four.
static_assert([] {
  for (std::string_view k : KEY_NAMES)
    if (k.size() > LONGEST_KEY) return false;
  for (uint8_t c : KEYS.count)
    if (c > KEYS_OF_ONE_LENGTH) return false;
  return true;
}());

// A name of at most 16 bytes as two numbers, its letters made upper case, for comparing in one
// step.
struct Packed {
  uint64_t low = 0, high = 0;
  bool operator==(const Packed&) const = default;
};

// Byte i goes to bits 8 * i, the first eight bytes to `low` and the rest to `high`: "ID" becomes
// 0x4449 in `low`, with I (0x49) in the lowest byte. A name over 16 bytes would need a shift of 64
// or more, which is undefined, so the length is a precondition.
constexpr Packed pack_folded(std::string_view name) {
  Packed p;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const uint64_t byte = static_cast<unsigned char>(os::upper_ascii(name[i]));
    if (i < 8) p.low |= byte << (8 * i);
    else p.high |= byte << (8 * (i - 8));
  }
  return p;
}

constexpr std::array<Packed, KEY_COUNT> PACKED_KEYS = [] {
  std::array<Packed, KEY_COUNT> out{};
  for (std::size_t k = 0; k < KEY_COUNT; ++k) out[k] = pack_folded(KEY_NAMES[k]);
  return out;
}();

// The key a property line names (compared without regard to case), KEY_COUNT for any other; the
// name is `size` bytes of `list` from `at`.
Key key_of(std::string_view list, std::size_t at, std::size_t size) {
  static_assert(LONGEST_KEY <= 16);
  // This test comes first because the size is used below as an index into the table by length. It
  // also turns away long names without looking at their letters.
  if (size > LONGEST_KEY) return KEY_COUNT;
  namespace words = rc::words;
  Packed folded;
  folded.low = words::upper(words::first_bytes(words::load8(list, at, '\0'), size));
  if (size > 8) folded.high = words::upper(words::first_bytes(words::load8(list, at + 8, '\0'), size - 8));
  // Names of equal length are the only candidates, so zero bytes that fill up the packed numbers
  // cannot make a short name equal to a longer one.
  const auto& candidates = KEYS.keys[size];
  for (std::size_t i = 0; i < KEYS.count[size]; ++i)
    if (PACKED_KEYS[candidates[i]] == folded) return static_cast<Key>(candidates[i]);
  return KEY_COUNT;
}

// The properties of one property list the model reads, in one pass over its lines (the first
// line of a key holds, its value unquoted as property() gives it).
class Properties {
 public:
  // The values are views into `list`, so the string must neither change, move nor end while the
  // object is in use. Bit k of seen_ marks a key as taken, which makes the first line hold even
  // when its value is empty.
  explicit Properties(std::string_view list) {
    rc::for_each_property(list, [this, list](std::string_view key, std::string_view value) {
      const Key k = key_of(list, static_cast<std::size_t>(key.data() - list.data()), key.size());
      if (k != KEY_COUNT && !(seen_ >> k & 1u)) {
        seen_ |= uint32_t{1} << k;
        values_[k] = value;
      }
      return true;
    });
  }
  std::string_view get(Key key) const { return values_[key]; }
  // An absent property, an empty one and one that is not a number all give the fallback; logical()
  // does the same.
  int32_t integer(Key key, int32_t fallback = 0) const {
    std::string_view v = get(key);
    return v.empty() ? fallback : parse_int(v).value_or(fallback);
  }
  bool logical(Key key, bool fallback) const {
    std::string_view v = get(key);
    return v.empty() ? fallback : parse_bool(v).value_or(fallback);
  }
  // The British spelling wins whenever it has a value. If that value is not a number the result is
  // the fallback, not the American spelling's colour.
  int32_t colour(Key british, Key american, int32_t fallback) const {
    std::string_view v = get(british);
    return parse_int(v.empty() ? get(american) : v).value_or(fallback);
  }

 private:
  static_assert(KEY_COUNT <= 32);
  std::array<std::string_view, KEY_COUNT> values_{};
  uint32_t seen_ = 0;
};

bool is_push_button(const Object& o) { return o.type == "Pushbutton" || o.type == "Bitmapbutton"; }

}  // namespace

std::string window_class_name(std::string_view type) {
  // "Dialog" gives "Dialog.1.3.1127". FindWindowHandle compares against this whole text, so a new
  // version or build number changes the class name that callers must ask for.
  return std::string(type) + "." + VERSION + "." + std::to_string(BUILD);
}

Font default_font() { return Font{"Sans Serif", 8, false, false}; }

BaseUnits base_units_of(const Font& font) {
  const Size s = backend().measure(font, AVERAGE_WIDTH_TEXT);
  return base_units(s.width, s.height);
}

// ---- Named values ---------------------------------------------------------------------------

std::string NamedValues::get(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (equal_fold(k, key)) return v;
  return {};
}

// Setting a known key replaces its value but keeps its place and its first spelling. A new key
// goes to the end, so block() lists the keys in the order they were first set.
void NamedValues::set(std::string_view key, std::string_view value) {
  for (auto& [k, v] : entries_)
    if (equal_fold(k, key)) {
      v = value;
      return;
    }
  entries_.emplace_back(key, value);
}

void NamedValues::set_block(const char* block) {
  entries_.clear();
  if (block == nullptr) return;
  // The block is a run of NUL-ended entries closed by an empty one: a=1, NUL, b, NUL, NUL sets a
  // to "1" and b to the empty text. The first equals sign splits an entry, so a value may contain
  // more of them. For a key given twice the last value holds.
  for (const char* p = block; *p != '\0'; p += std::strlen(p) + 1) {
    std::string_view entry(p);
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos)
      set(entry, "");
    else
      set(entry.substr(0, eq), entry.substr(eq + 1));
  }
}

// For the key "*" the result is in the form set_block reads, while one key gives its bare value. A
// closing NUL is added in each case, so a key that is not there gives a single NUL. The string
// holds NULs inside: its size counts, not strlen.
std::string NamedValues::block(std::string_view key) const {
  std::string out;
  for (const auto& [k, v] : entries_) {
    if (key == "*") {
      out += k;
      out += '=';
      out += v;
      out += '\0';
    } else if (equal_fold(k, key)) {
      out += v;
      out += '\0';
    }
  }
  out += '\0';
  return out;
}

// ---- Objects and windows --------------------------------------------------------------------

bool Object::is_list() const {
  return type == "Listbox" || type == "Combobox" || type == "Iconlist";
}

bool Object::has_own_text() const {
  return type == "Edit" || type == "Combobox" || type == "Editwindow" || type == "Richeditwindow";
}

bool Object::is_separator() const {
  return role == Role::MenuItem && (caption == "-" || (caption.empty() && name.empty()));
}

std::string Object::property(std::string_view key) const { return rc::property(properties, key); }

// Id 0 is the window itself, and controls are searched before menu items. The pointer leads into a
// vector of the window, so adding or removing menu items can make it invalid.
Object* Window::object(int32_t id) {
  if (id == 0) return &self;
  for (Object& c : controls)
    if (c.id == id) return &c;
  for (Object& m : menu)
    if (m.id == id) return &m;
  return nullptr;
}

// Menu items are not searched: load_definition gives handles to the window, its controls and the
// menu as a whole, but not to single items.
Object* Window::control_by_handle(int32_t handle) {
  if (handle == self.handle) return &self;
  for (Object& c : controls)
    if (c.handle == handle) return &c;
  return nullptr;
}

// The first enabled and visible Pushbutton with a true DEFAULT property; a Bitmapbutton does not
// count here, though it does for cancel_button, which goes by the id IDCANCEL. The property is
// read again on each call.
Object* Window::default_button() {
  for (Object& c : controls)
    if (c.type == "Pushbutton" && c.enabled && c.visible && parse_bool(c.property("DEFAULT")).value_or(false))
      return &c;
  return nullptr;
}

Object* Window::cancel_button() {
  for (Object& c : controls)
    if (is_push_button(c) && c.id == IDCANCEL && c.enabled && c.visible)
      return &c;
  return nullptr;
}

std::vector<Object*> Window::array_members(int32_t array) {
  std::vector<Object*> out;
  // 0 marks an object outside any array. Without this test all such objects would come back as if
  // they formed one.
  if (array == 0) return out;
  for (Object& c : controls)
    if (c.array == array) out.push_back(&c);
  for (Object& m : menu)
    if (m.array == array) out.push_back(&m);
  return out;
}

// ---- Callbacks -----------------------------------------------------------------------------

int32_t register_callback(Callback callback) {
  // Numbers are not used again, not even after reset(), so an old number finds no callback instead
  // of somebody else's.
  Model& m = model();
  int32_t n = m.next_callback_++;
  m.callbacks_[n] = std::move(callback);
  return n;
}

void unregister_callback(int32_t number) { model().callbacks_.erase(number); }

// ---- The model -----------------------------------------------------------------------------

Model& model() {
  static Model instance;
  return instance;
}

void Model::set_reader(WindowReader reader) { reader_ = std::move(reader); }

namespace {

// Reads the common properties of a window, control or menu item from its property list.
void init_object(Object& o, const Properties& p, const Object* window) {
  // Captions are stored escaped; the model holds them as they are shown.
  o.caption = unescape_caption(p.get(K_CAPTION));
  o.text = p.get(K_TEXT);
  o.enabled = p.logical(K_ENABLED, true);
  // A window's VISIBLE property is ignored here; whether a window is on show is kept in
  // Window::shown.
  o.visible = o.role == Role::Window ? true : p.logical(K_VISIBLE, true);
  o.checked = p.logical(K_CHECKED, false);
  // VALUE wins over CHECKED for the two button types. CHECKED true without a VALUE gives 1 and
  // stays checked; CHECKED true with a VALUE of 0 ends up unchecked, because the line below
  // derives `checked` from the value.
  o.value = p.integer(K_VALUE, o.checked ? 1 : 0);
  // Compared as views, which check the size before the letters.
  if (const std::string_view type = o.type; type == "Checkbox" || type == "Radiobutton") o.checked = o.value != 0;
  o.combo_style = p.integer(K_COMBOSTYLE);
  o.border_style = p.integer(K_BORDERSTYLE);
  o.max_length = p.integer(K_MAXLENGTH);
  o.min = p.integer(K_MIN);
  o.max = p.integer(K_MAX);
  o.flags = p.integer(K_FLAGS);
  o.multiline = p.logical(K_MULTILINE, false);
  o.group_start = p.logical(K_GROUP, false);
  std::string_view pw = p.get(K_PASSWORDCHAR);
  // One character that is not a digit stands for itself, so "*" gives 42. Anything else is read as
  // a character code: "42" gives 42 as well, and "7" gives code 7, not the digit's own.
  if (pw.size() == 1 && (pw[0] < '0' || pw[0] > '9'))
    o.password_char = static_cast<unsigned char>(pw[0]);
  else
    o.password_char = parse_int(pw).value_or(0);
  // The window's font (or the default) is the base each property given overrides.
  if (window != nullptr) o.font = window->font;
  else o.font = default_font();
  if (std::string_view f = p.get(K_FONTNAME); !f.empty()) o.font.name = f;
  o.font.size = p.integer(K_FONTSIZE, o.font.size);
  o.font.bold = p.logical(K_FONTBOLD, o.font.bold);
  o.font.italic = p.logical(K_FONTITALIC, o.font.italic);
  // The starting colour when none is given: light grey for a Dialog, white for other windows.
  // Controls and menu items start from the window's colour, so the window must be initialised
  // before them.
  int32_t back = o.role == Role::Window && o.type == "Dialog" ? 0xC0C0C0 : 0xFFFFFF;
  if (window != nullptr) back = window->back_colour;
  o.back_colour = p.colour(K_BACKCOLOUR, K_BACKCOLOR, back);
  o.fore_colour = p.colour(K_FORECOLOUR, K_FORECOLOR, 0x000000);
  o.indexed = !p.get(K_INDEX).empty();
}

// A rectangle held to the range a screen position can take: x and y from -32,768 to 32,767,
// width and height from 0 to 32,767. No size can turn negative, nor a sum of two overflow.
Rect on_screen_range(int64_t x, int64_t y, int64_t width, int64_t height) {
  auto hold = [](int64_t v, int64_t lo) { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, 32767)); };
  return Rect{hold(x, -32768), hold(y, -32768), hold(width, 0), hold(height, 0)};
}

// A stored position (x, y, width, height in dialog units) in pixels, held to the screen's range.
Rect to_pixels(const Ints& du, const BaseUnits& b) {
  auto at = [&](std::size_t i) { return i < du.size() ? du[i] : 0; };
  return on_screen_range(dialog_x_to_pixels(at(0), b), dialog_y_to_pixels(at(1), b), dialog_x_to_pixels(at(2), b),
                         dialog_y_to_pixels(at(3), b));
}

// The ids given so far in one window: resource ids (below 65,536) in a bitmap, any others in a set.
class IdSet {
 public:
  // A small id is found by word and bit: 130 is bit 2 of word 2. Negative ids fail the first test
  // and go to the set, so they cannot index outside the bitmap.
  bool contains(int32_t id) const {
    if (id >= 0 && id < LIMIT) return (low_[static_cast<std::size_t>(id) / 64] >> (id % 64) & 1u) != 0;
    return others_.count(id) != 0;
  }
  void insert(int32_t id) {
    if (id >= 0 && id < LIMIT) low_[static_cast<std::size_t>(id) / 64] |= uint64_t{1} << (id % 64);
    else others_.insert(id);
  }

 private:
  static constexpr int32_t LIMIT = 65536;
  std::vector<uint64_t> low_ = std::vector<uint64_t>(LIMIT / 64);
  std::unordered_set<int32_t> others_;
};

// Groups objects sharing a name into control arrays; a lone object is one when it has INDEX.
// Arrays are numbered in the order of their first member.
void make_arrays(std::vector<Object>& objects, int32_t& next_array) {
  // One entry for each distinct name, compared without regard to case. The name is a view of the
  // first object that has it, so `objects` must not change while groups are in use. An `array` of
  // 0 means the group is no array.
  struct Group {
    std::string_view name;
    std::size_t members = 0;
    bool indexed = false;
    int32_t array = 0;
  };
  std::vector<Group> groups;
  std::vector<uint32_t> group_of(objects.size(), UINT32_MAX);
  // Open addressing over the groups, at most half full: slot -> group + 1, 0 for none.
  std::size_t slots = 16;
  while (slots < objects.size() * 2) slots *= 2;
  // The number of slots is a power of two, so the mask below replaces a division: 20 objects need
  // at least 40 slots and get 64. At least half of the slots stay empty, so the search for a name
  // ends.
  std::vector<uint32_t> table(slots, 0);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const Object& o = objects[i];
    if (o.name.empty()) continue;
    std::size_t at = rc::fold_hash(o.name) & (slots - 1);
    while (table[at] != 0 && !equal_fold(groups[table[at] - 1].name, o.name)) at = (at + 1) & (slots - 1);
    if (table[at] == 0) {
      groups.push_back(Group{o.name});
      table[at] = static_cast<uint32_t>(groups.size());
    }
    Group& g = groups[table[at] - 1];
    ++g.members;
    g.indexed = g.indexed || o.indexed;
    group_of[i] = table[at] - 1;
  }
  // Numbers are given out only now, because a later object may be the one that makes its group an
  // array. For the names Opt, Ok and OPT the first group has two members and gets a number; Ok
  // gets one only with an INDEX.
  for (Group& g : groups)
    if (g.members >= 2 || g.indexed) g.array = next_array++;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (group_of[i] != UINT32_MAX) objects[i].array = groups[group_of[i]].array;
}

// An object's property list from its definition: moved out of a definition the model owns, else
// copied. (A conditional of the moved list and the const one would be a const temporary, which
// is copied once more on assignment.)
void take_list(std::string& to, const std::string& list, bool owned) {
  // The cast is valid only for a definition that was not created const. load_from_file passes true
  // for its own local variable; load passes false, so the caller's definition stays whole.
  if (owned) to = std::move(const_cast<std::string&>(list));
  else to = list;
}

}  // namespace

int32_t Model::load(const rc::WindowDefinition& definition, const std::string& file, int32_t callback,
                    const char* args, std::string& message, int32_t& handle) {
  return load_definition(definition, false, file, callback, args, message, handle);
}

// Builds the window outside the model and adds it only when everything has been read. Each failure
// returns before that point, with the reason in `message`, the handle still 0 and no event sent.
int32_t Model::load_definition(const rc::WindowDefinition& definition, bool owned, const std::string& file,
                               int32_t callback, const char* args, std::string& message, int32_t& handle) {
  handle = 0;
  if (definition.objects.empty()) {
    message = "The window has no properties.";
    return err::WINDOW_SYNTAX;
  }
  auto w = std::make_unique<Window>();
  Object& self = w->self;
  self.role = Role::Window;
  take_list(self.properties, definition.objects[0], owned);
  // The list must be in its final place before this line, since `own` holds views into it. The
  // Window is on the heap and stays there when its pointer is moved into windows_.
  const Properties own(self.properties);
  self.name = own.get(K_NAME);
  if (standard_reference_name(self.name)) {
    message = "Window '" + self.name + "' cannot be loaded: the name '" + self.name +
              "' belongs to the standard reference of that name.";
    return err::WINDOW_SYNTAX;
  }
  // A loaded window of that name is a success: its handle is returned, while the new callback and
  // arguments are ignored and no second LOAD_EVENT is sent.
  if (Window* loaded = window(self.name); loaded != nullptr && !self.name.empty()) {
    handle = loaded->self.handle;
    return 0;
  }
  std::string type(own.get(K_TYPEOF));
  auto window_type = known_type(type.empty() ? "Dialog" : type, true);
  if (!window_type) {
    message = "Window '" + self.name + "' has the unknown type '" + type + "'.";
    return 728;
  }
  self.type = *window_type;
  init_object(self, own, nullptr);
  w->face_colour = self.back_colour;
  auto position = parse_ints(own.get(K_POSITION));
  if (position.size() != 4) {
    message = "Window '" + self.name + "' has no valid POSITION.";
    return err::WINDOW_SYNTAX;
  }
  // The window and its controls are placed with the window's font: its base units are measured once.
  const BaseUnits units = base_units_of(self.font);
  self.position = to_pixels(position, units);
  w->normal_position = self.position;
  w->file = file;
  w->callback = callback;
  w->menu_name = own.get(K_MENU);
  self.values.set_block(args);

  // Ids: the reader's; for a WindowDefinition made in code, an ID property or the name's resource id; a
  // number taken already or none at all gets a free one.
  IdSet used_ids;
  int32_t next_free = FIRST_FREE_ID;
  rc::ResourceValues resource_value;
  // With 100 asked for twice, the second object gets 30000. The window's controls and menu items
  // share one set of used ids, because Window::object searches both by id. 0 is not given out, as
  // it names the window.
  auto give_id = [&](Object& o, const Properties& p, const std::vector<int32_t>& ids,
                     std::size_t at) {
    int32_t id = at < ids.size() ? ids[at] : 0;
    if (id == 0) id = p.integer(K_ID);
    if (id == 0 && !o.name.empty()) id = resource_value(o.name);
    if (id == 0 || used_ids.contains(id)) {
      while (used_ids.contains(next_free)) ++next_free;
      id = next_free;
    }
    used_ids.insert(id);
    o.id = id;
  };

  // A control or menu item with its property list, which a definition the model owns gives up.
  auto start_object = [owned](std::vector<Object>& objects, Role role, const std::string& list) -> Object& {
    Object& o = objects.emplace_back();
    o.role = role;
    take_list(o.properties, list, owned);
    return o;
  };
  // Entry 0 is the window itself. The empty definition was refused above, so the subtraction
  // cannot wrap round.
  w->controls.reserve(definition.objects.size() - 1);
  for (std::size_t i = 1; i < definition.objects.size(); ++i) {
    Object& o = start_object(w->controls, Role::Control, definition.objects[i]);
    const Properties p(o.properties);
    o.name = p.get(K_NAME);
    const rc::ControlType* known = rc::find_control_type(p.get(K_TYPEOF));
    // A window type is known to the table but is no control, so it is refused with the same
    // message as an unknown name.
    if (known == nullptr || known->window) {
      message = "Control '" + o.name + "' of window '" + self.name + "' has the unknown type '" +
                std::string(p.get(K_TYPEOF)) + "'.";
      return err::CONTROL_INVALID;
    }
    o.type = known->name;
    init_object(o, p, &self);
    auto du = parse_ints(p.get(K_POSITION));
    if (du.size() != 4) {
      message = "Control '" + o.name + "' of window '" + self.name + "' has no valid POSITION.";
      return err::CONTROL_INVALID;
    }
    o.position = to_pixels(du, units);
    give_id(o, p, definition.ids, i);
  }
  w->menu.reserve(definition.menu.size());
  for (std::size_t i = 1; i < definition.menu.size(); ++i) {
    Object& o = start_object(w->menu, Role::MenuItem, definition.menu[i]);
    const Properties p(o.properties);
    o.name = p.get(K_NAME);
    std::string_view mtype = p.get(K_TYPEOF);
    o.type = mtype.empty() ? "Menuitem" : mtype;
    init_object(o, p, &self);
    // For a menu item POSITION is not a rectangle but its nesting level, 1 when absent. The items
    // nested under an item are those that follow it with a higher level.
    o.level = p.integer(K_POSITION, 1);
    give_id(o, p, definition.menu_ids, i);
  }
  // Both calls advance the same counter, so no array of controls shares its number with one of
  // menu items; array_members collects from both by number alone.
  make_arrays(w->controls, w->next_array);
  make_arrays(w->menu, w->next_array);

  // The handles of a window must follow one another without a gap, the window's own first: with
  // two controls and a menu, 10 is the window, 11 and 12 the controls and 13 the menu. window_of
  // relies on the range from first to last, so no other handle may be taken in between.
  self.handle = new_handle();
  for (Object& c : w->controls) c.handle = new_handle();
  if (!w->menu.empty() || !w->menu_name.empty()) w->menu_handle = new_handle();
  handles_.push_back(HandleRange{self.handle, next_handle_ - 1, w.get()});
  handle = self.handle;
  Window& loaded = *w;
  windows_.push_back(std::move(w));
  check_handles();
  backend().window_loaded(loaded);
  // Sent last, when the window can be found by its handle and the back-end knows it. The callback
  // may already close the window, so `loaded` is not used after this.
  send(handle, LOAD_EVENT, 0, 0);
  return 0;
}

int32_t Model::load_from_file(const std::string& file, const std::string& name, int32_t callback,
                              const char* args, std::string& message, int32_t& handle) {
  handle = 0;
  // The test comes before the reading, so asking for a loaded window costs no file access. An
  // empty message from the reader means success.
  if (Window* w = window(name); w != nullptr) {
    handle = w->self.handle;
    return 0;
  }
  std::string path = file.empty() ? rc::application_file() : file;
  rc::WindowDefinition definition;
  message = reader_ ? reader_(path, name, definition) : rc::read_window(path, name, definition);
  if (!message.empty()) return definition.error != 0 ? definition.error : err::WINDOW_NOT_FOUND;
  return load_definition(definition, true, path, callback, args, message, handle);
}

Window* Model::window(std::string_view name) {
  for (auto& w : windows_)
    if (equal_fold(w->self.name, name)) return w.get();
  return nullptr;
}

Window* Model::window(int32_t handle) {
  // window_of also answers for the handles of controls and of the menu; the comparison leaves only
  // the window's own.
  Window* w = window_of(handle);
  return w != nullptr && w->self.handle == handle ? w : nullptr;
}

Window* Model::window_of(int32_t handle) {
  // The ranges are sorted by their first handle, so the one before the first that starts above
  // `handle` is the only candidate. With ranges 10 to 13 and 20 to 25, 12 leads to the first
  // range; 15 does too, but fails the test against its last handle. Such gaps arise from closed
  // windows and from remote_handle, which takes numbers from the same counter.
  auto after = std::upper_bound(handles_.begin(), handles_.end(), handle,
                                [](int32_t h, const HandleRange& r) { return h < r.first; });
  if (after == handles_.begin()) return nullptr;
  const HandleRange& r = *std::prev(after);
  return handle <= r.last ? r.window : nullptr;
}

void Model::changed(const Window& w, const Object& o, Change what) { backend().changed(w, o, what); }

// Any mode but 1 shows the window and returns at once. Mode 1 runs its own loop until the window
// is gone, no longer modal or asked to quit. A second modal show of the same window is refused,
// and so is the wait when nobody can act.
int32_t Model::show(Window& w, int32_t mode, int32_t& result) {
  const int32_t h = w.self.handle;
  if (mode != 1) {
    if (w.shown == Shown::Hidden) w.shown = Shown::Modeless;
    changed(w, w.self, CHANGE_SHOWN);
    activate(h);
    return 0;
  }
  if (w.shown == Shown::Modal) return err::MODAL_SHOW;
  w.shown = Shown::Modal;
  w.quit_posted = false;
  w.modal_result = IDCANCEL;
  changed(w, w.self, CHANGE_SHOWN);
  activate(h);
  const std::string waiting_for = "the modal show of '" + w.self.name + "'";
  modal_.push_back(h);
  bool ok = run_until(
      [this, h] {
        // Looked up by handle on each round, because an event handled in the loop may destroy the
        // window.
        Window* x = window(h);
        return x == nullptr || x->shown != Shown::Modal || x->quit_posted;
      },
      waiting_for);
  modal_.erase(std::find(modal_.begin(), modal_.end(), h));
  Window* x = window(h);
  auto ended = ended_modal_.find(h);
  // hide and destroy leave the result in ended_modal_, where it outlives the window. Without an
  // entry, as after a posted quit, the result is IDCANCEL. The entry is removed so that a later
  // show does not find it.
  result = ended != ended_modal_.end() ? ended->second : IDCANCEL;
  if (ended != ended_modal_.end()) ended_modal_.erase(ended);
  // The loop ended without hide or destroy, so the window stays open and goes on as a modeless
  // one.
  if (x != nullptr && x->shown == Shown::Modal) {
    x->shown = Shown::Modeless;
    x->quit_posted = false;
    changed(*x, x->self, CHANGE_SHOWN);
  }
  return ok ? 0 : err::MODAL_SHOW;
}

void Model::end_modal(Window& w) {
  // The result is the id of the command being handled: when the handler of button 5 hides the
  // window, the show returns 5. Outside a command it is IDCANCEL. Callers must come here before
  // they change w.shown.
  if (w.shown == Shown::Modal) ended_modal_[w.self.handle] = w.command_id != 0 ? w.command_id : IDCANCEL;
}

int32_t Model::hide(Window& w) {
  end_modal(w);
  w.shown = Shown::Hidden;
  if (active == w.self.handle) active = 0;
  changed(w, w.self, CHANGE_SHOWN);
  return 0;
}

bool Model::close(int32_t handle) {
  Window* w = window(handle);
  if (w == nullptr) return true;
  // A close asked for from within the CLOSE_EVENT callback returns false here; otherwise the event
  // would be sent again and again.
  if (w->closing) return false;
  w->closing = true;
  int32_t answer = send(handle, CLOSE_EVENT, 0, 0);
  // The callback may have destroyed the window itself, so the old pointer is not used again. An
  // answer other than 0 keeps the window open; a window without a callback answers 0 and closes.
  w = window(handle);
  if (w == nullptr) return true;
  w->closing = false;
  if (answer != 0) return false;
  destroy(handle);
  return true;
}

void Model::destroy(int32_t handle) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [handle](const auto& w) { return w->self.handle == handle; });
  if (it == windows_.end()) return;
  Window& w = **it;
  // The result of a modal show is stored first, while the window still knows its state and
  // command. The back-end is told before the handles go. No event is sent and nobody is asked;
  // that is the part of close().
  end_modal(w);
  std::erase_if(timers_, [handle](const Timer& t) { return t.window == handle; });
  if (active != 0 && window_of(active) == &w) active = 0;
  if (focus != 0 && window_of(focus) == &w) focus = 0;
  backend().window_unloaded(w);
  forget_handles(w);
  // Keeps the window alive to the end of the function, so it is freed only after the lists no
  // longer hold it and have been checked.
  std::unique_ptr<Window> gone = std::move(*it);
  windows_.erase(it);
  check_handles();
}

void Model::forget_handles(const Window& w) {
  std::erase_if(handles_, [&w](const HandleRange& r) { return r.window == &w; });
}

void Model::check_handles() const {
  if constexpr (os::invariants_on) {
    // handles_ and windows_ run in parallel, entry for entry, in rising order of handles. Whatever
    // adds or removes a window must therefore change both before it calls this.
    IDE_INVARIANT(handles_.size() == windows_.size());
    int32_t above = 0;  // every handle of the ranges before
    for (std::size_t i = 0; i < handles_.size(); ++i) {
      const HandleRange& r = handles_[i];
      const Window& w = *windows_[i];
      IDE_INVARIANT(r.window == &w);
      IDE_INVARIANT(r.first > above && r.first <= r.last && r.last < next_handle_);
      IDE_INVARIANT(w.self.handle == r.first);
      for (const Object& c : w.controls) IDE_INVARIANT(c.handle > r.first && c.handle <= r.last);
      IDE_INVARIANT(w.menu_handle == 0 || (w.menu_handle > r.first && w.menu_handle <= r.last));
      above = r.last;
    }
  }
}

void Model::activate(int32_t handle) {
  Window* w = window(handle);
  if (w == nullptr || !w->visible()) return;
  active = handle;
  // Read before the event, as the callback may destroy the window. The main callback gets the
  // event as well, unless it is the window's own, which would then hear of it twice.
  int32_t own = w->callback;
  send(handle, ACTIVATE_EVENT, 0, handle);
  if (main_callback_ != 0 && main_callback_ != own) {
    auto cb = callbacks_.find(main_callback_);
    if (cb != callbacks_.end()) {
      Callback fn = cb->second;
      fn(handle, ACTIVATE_EVENT, 0, handle);
    }
  }
}

void Model::set_position(Window& w, Object& o, Rect r) {
  r = on_screen_range(r.x, r.y, r.width, r.height);
  if (o.role == Role::Window) {
    // A limit of 0 means none. The upper limit is applied last and so wins a conflict: with a
    // minimum of 300 and a maximum of 200, a width of 100 becomes 300 and then 200.
    auto clamp = [](int32_t v, int32_t lo, int32_t hi) {
      if (lo > 0 && v < lo) v = lo;
      if (hi > 0 && v > hi) v = hi;
      return v;
    };
    r.width = clamp(r.width, w.self.min_position.width, w.self.max_position.width);
    r.height = clamp(r.height, w.self.min_position.height, w.self.max_position.height);
  }
  Rect old = o.position;
  o.position = r;
  changed(w, o, CHANGE_GEOMETRY);
  if (o.role == Role::Window && (old.width != r.width || old.height != r.height)) {
    // The event carries the size before the change, height in the upper 16 bits and width in the
    // lower: 300 by 200 gives 200 * 65536 + 300 = 13,107,500. A mere move sends no event.
    int32_t value = static_cast<int32_t>((static_cast<uint32_t>(old.height) << 16) |
                                         (static_cast<uint32_t>(old.width) & 0xFFFFu));
    send(o.handle, RESIZE_EVENT, 0, value);
  }
}

void Model::set_state(Window& w, int32_t state) {
  if (state == w.state) return;
  const int32_t h = w.self.handle;
  // The position is saved only on leaving state 0, so going from 0 to 2 to 1 and back to 0 still
  // restores the first rectangle. State 1 leaves the position as it is; state 2 uses the maximum
  // position, or the whole screen if that has no size.
  if (w.state == 0) w.normal_position = w.self.position;
  w.state = state;
  Rect target = w.normal_position;
  if (state == 2) {
    Rect max = w.self.max_position;
    if (max.width == 0 && max.height == 0) {
      Size s = backend().screen();
      max = Rect{0, 0, s.width, s.height};
    }
    target = max;
  }
  changed(w, w.self, CHANGE_GEOMETRY);
  if (state != 1) set_position(w, w.self, target);
  // set_position may have sent RESIZE_EVENT, whose callback can destroy the window, hence the new
  // look-up.
  if (window(h) != nullptr) changed(*window(h), window(h)->self, CHANGE_GEOMETRY);
}

std::vector<Object*> Model::radio_group(Window& w, Object& o) {
  if (o.array != 0) return w.array_members(o.array);
  std::vector<Object*> group;
  auto& cs = w.controls;
  auto at = std::find_if(cs.begin(), cs.end(), [&](const Object& c) { return &c == &o; });
  if (at == cs.end() || at->type != "Radiobutton") return group;
  // Without an array the group is the unbroken run of radio buttons around this one, split where
  // group_start is set. For A (start), B, C (start), D, the group of B is A and B: the walk back
  // stops at A, the walk forward before C.
  auto first = at;
  while (!first->group_start && first != cs.begin() && std::prev(first)->type == "Radiobutton")
    --first;
  for (auto it = first; it != cs.end() && it->type == "Radiobutton"; ++it) {
    if (it != first && it->group_start) break;
    group.push_back(&*it);
  }
  return group;
}

void Model::set_value(Window& w, Object& o, int32_t value) {
  // The others are switched off first, each reported to the back-end, so two buttons of a group
  // are not on together. Setting a radio button to 0 leaves the others alone. No event is sent
  // from here.
  if (o.type == "Radiobutton" && value != 0)
    for (Object* other : radio_group(w, o))
      if (other != &o && other->value != 0) {
        other->value = 0;
        other->checked = false;
        changed(w, *other, CHANGE_VALUE);
      }
  o.value = value;
  if (o.type == "Checkbox" || o.type == "Radiobutton") o.checked = value != 0;
  changed(w, o, CHANGE_VALUE);
}

// ---- Events --------------------------------------------------------------------------------

int32_t Model::send(int32_t window_handle, int32_t event, int32_t id, int32_t value) {
  Window* w = window(window_handle);
  if (w == nullptr) return 0;
  auto it = callbacks_.find(w->callback);
  if (it == callbacks_.end()) return 0;
  Callback fn = it->second;  // the callback may unregister itself
  return fn(window_handle, event, id, value);
}

int32_t Model::send_command(int32_t window_handle, int32_t id, int32_t value) {
  Window* w = window(window_handle);
  if (w == nullptr) return 0;
  if (StandIn* s = stand_in(); s != nullptr && id != 0)
    if (const Object* o = w->object(id)) s->input_noticed("command", *w, *o);
  // Commands can nest, for instance when a handler shows another window, so the former id is put
  // back afterwards. The window is looked up again because the handler may have closed it.
  int32_t before = w->command_id;
  w->command_id = id;
  int32_t answer = send(window_handle, COMMAND_EVENT, id, value);
  if (Window* x = window(window_handle)) x->command_id = before;
  return answer;
}

void Model::post(Posted message) { posted_.push_back(message); }

int32_t Model::deliver(const Posted& p) {
  // A quit only sets a flag, which the loop of a modal show tests. The id of a command is the low
  // 16 bits of wparam, so 0x10005 means id 5. Other messages are dropped.
  switch (p.message) {
    case 0x10:  // WM_CLOSE
      close(p.handle);
      return 0;
    case 0x12:  // WM_QUIT
      if (Window* w = window(p.handle)) w->quit_posted = true;
      return 0;
    case 0x111:  // WM_COMMAND
      return send_command(p.handle, p.wparam & 0xFFFF, p.lparam);
    default:
      return 0;
  }
}

bool Model::deliver_handed_over() {
  if (handed_over_.empty()) return false;
  const Posted p = handed_over_.front();
  // Taken off the queue before it is acted on, because a callback may add to the queue. run_until
  // comes here only with main_loop set, so these requests wait while an inner loop runs.
  handed_over_.pop_front();
  if (p.message == FOREGROUND_MESSAGE)
    activate(p.handle);
  else
    deliver(p);
  return true;
}

void Model::set_end_signal_handler(std::function<void()> handler) {
  end_signal_handler_ = std::move(handler);
  // A back-end chosen later learns of the signals as it is put in place: the display is not
  // chosen here, before a second start has handed its file over.
  if (backend_chosen()) backend().end_signals_arrive_at(os::end_signal_fd());
}

void Model::act_on_end_signal() {
  static bool acting = false;
  const int signal = os::take_end_signal();
  // The handler may itself run a loop that arrives here again; `acting` keeps it from being
  // started a second time. A further signal is then taken and dropped.
  if (signal == 0 || acting) return;
  acting = true;
  if (end_signal_handler_) end_signal_handler_();
  os::end_by_signal(signal);
}

// Handles one kind of work and returns, so that run_until can test its condition in between.
// Posted messages come before timers, and timers before requests of other processes, which are
// looked at with a timeout of 0.
bool Model::dispatch_pending() {
  act_on_end_signal();
  if (!posted_.empty()) {
    Posted p = posted_.front();
    posted_.pop_front();
    deliver(p);
    return true;
  }
  if (fire_timers()) return true;
  return serve_one(0);
}

bool Model::run_until(const std::function<bool()>& done, const std::string& waiting_for, bool main_loop) {
  bool busy = false;  // something was handled since the loop last waited
  // The condition is tested before anything else, so a loop whose end is already reached handles
  // nothing. False means the wait was given up: the script has no further step, nobody is present,
  // or the back-end cannot wait.
  while (!done()) {
    if (dispatch_pending() || backend().take_input()) {
      busy = true;
      continue;
    }
    if (main_loop && deliver_handed_over()) continue;
    // A script acts in the person's place; nothing waits for a person who is not there.
    if (stand_in_answers()) {
      if (!stand_in()->act_next(waiting_for)) return false;
      busy = false;
      continue;
    }
    if (!backend().person_present()) {
      std::fprintf(stderr, "kesh: nobody is at the display and no script acts while waiting for %s\n",
                   waiting_for.c_str());
      return false;
    }
    WaitInfo info;
    info.waiting_for = waiting_for;
    // A script's clock moves only with the script: its timers are not waited for.
    if (stand_in() == nullptr) info.timer_due = next_timer_due();
    info.listen_fd = listen_fd();
    // The script let a person act, whose turn may have ended now.
    if (stand_in() != nullptr && stand_in()->person_turn_ended(info, busy)) continue;
    busy = false;
    if (!backend().wait(info)) return false;
  }
  return true;
}

// ---- Timers --------------------------------------------------------------------------------

int32_t Model::set_timer(int32_t window_handle, int32_t id, int32_t period_ms) {
  if (window(window_handle) == nullptr || id == 0) return 0;
  // A period under 10 ms is raised to 10, which also makes sure that each firing moves the due
  // time forward. A timer with the same window and id is replaced. The result 0 means failure, so
  // 0 is refused as an id.
  period_ms = std::max(period_ms, 10);
  kill_timer(window_handle, id);
  timers_.push_back(Timer{window_handle, id, period_ms, os::monotonic_ms() + period_ms});
  return id;
}

bool Model::kill_timer(int32_t window_handle, int32_t id) {
  return std::erase_if(timers_, [&](const Timer& t) {
           return t.window == window_handle && t.id == id;
         }) != 0;
}

std::optional<int64_t> Model::next_timer_due() const {
  std::optional<int64_t> due;
  for (const Timer& t : timers_)
    if (!due || t.due_ms < *due) due = t.due_ms;
  return due;
}

bool Model::fire_timers() {
  // The time is read once, so the loop ends even if callbacks are slow. A timer of 100 ms due at
  // 1000, looked at when it is 1250, fires for 1000, 1100 and 1200 and is next due at 1300.
  const int64_t now = os::monotonic_ms();
  bool fired = false;
  for (;;) {
    auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due_ms < b.due_ms;
    });
    if (next == timers_.end() || next->due_ms > now) return fired;
    // The timer is moved on and copied before the event is sent: the callback may set or remove
    // timers, after which `next` is no longer valid. The earliest one is searched for afresh each
    // time.
    next->due_ms += next->period_ms;
    Timer t = *next;
    fired = true;
    send(t.window, TIMER_EVENT, t.id, 0);
  }
}

// ---- Commands ------------------------------------------------------------------------------

int32_t Model::keep_command_text(std::string text) {
  // Only the 64 newest texts are kept. The 65th pushes out the first, whose number then gives the
  // empty text in command_text. Reading a text does not remove it.
  constexpr std::size_t KEPT = 64;
  int32_t n = next_command_text_++;
  command_texts_.emplace_back(n, std::move(text));
  if (command_texts_.size() > KEPT) command_texts_.pop_front();
  return n;
}

std::string Model::command_text(int32_t number) const {
  for (const auto& [n, text] : command_texts_)
    if (n == number) return text;
  return {};
}

int32_t Model::remote_handle(const std::string& socket, int32_t handle) {
  // The same window of the same process keeps its local handle. New ones come from the counter
  // used for windows here, so they do not clash with those.
  for (const auto& [local, r] : remotes_)
    if (r.first == socket && r.second == handle) return local;
  int32_t local = new_handle();
  remotes_[local] = {socket, handle};
  return local;
}

const std::pair<std::string, int32_t>* Model::remote(int32_t handle) const {
  auto it = remotes_.find(handle);
  return it == remotes_.end() ? nullptr : &it->second;
}

void Model::reset() {
  while (!windows_.empty()) destroy(windows_.back()->self.handle);
  // The lists are cleared after the windows are destroyed, because destroy() itself still works on
  // handles_ and ended_modal_. The counters for handles, callbacks and command texts run on, so
  // old numbers do not come to mean something new.
  handles_.clear();
  callbacks_.clear();
  posted_.clear();
  handed_over_.clear();
  timers_.clear();
  command_texts_.clear();
  remotes_.clear();
  ended_modal_.clear();
  modal_.clear();
  main_callback_ = 0;
  active = focus = 0;
  cursor = 32512;
  job = Surface{};
  printing = false;
  page = 0;
  print_file.clear();
  job_font = default_font();
  job_back = 0xFFFFFF;
  job_fore = 0x000000;
  array_values_text.clear();
  app_icon.clear();
  reader_ = nullptr;
  stop_listening();
}

// ---- User input ----------------------------------------------------------------------------

namespace input {

namespace {

// The object the user can reach (see input::reachable), else null.
Object* reachable_object(Window* w, int32_t id) {
  // Id 0 stands for the window itself. While a modal window is open, objects of other windows are
  // out of reach.
  if (w == nullptr || !w->user_enabled) return nullptr;
  int32_t modal = model().modal_window();
  if (modal != 0 && modal != w->self.handle) return nullptr;
  Object* o = w->object(id);
  if (o == nullptr || !o->enabled || !o->visible || o->is_separator()) return nullptr;
  return o;
}

bool sends_command(const Object& o) {
  return is_push_button(o) || o.type == "Checkbox" || o.type == "Radiobutton" || o.type == "Menuitem" ||
         o.role == Role::MenuItem;
}

}  // namespace

bool reachable(int32_t window, int32_t id) {
  return reachable_object(model().window(window), id) != nullptr;
}

int32_t click(int32_t window, int32_t id, int32_t value) {
  Model& m = model();
  Window* w = m.window(window);
  Object* o = reachable_object(w, id);
  if (o == nullptr) return 0;
  if (!sends_command(*o)) return m.send(window, CLICK_EVENT, id, value);
  // The new state is set before the command is sent, so the handler reads it as the user sees it.
  // A check box with any value but 0 goes to 0, else to 1; a radio button is only ever switched on
  // by a click.
  if (o->type == "Checkbox")
    m.set_value(*w, *o, o->value != 0 ? 0 : 1);
  else if (o->type == "Radiobutton")
    m.set_value(*w, *o, 1);
  return m.send_command(window, id, 0);
}

int32_t double_click(int32_t window, int32_t id, int32_t value) {
  Model& m = model();
  if (reachable_object(m.window(window), id) == nullptr) return 0;
  return m.send(window, DBLCLICK_EVENT, id, value);
}

int32_t right_click(int32_t window, int32_t id, int32_t value) {
  Model& m = model();
  if (reachable_object(m.window(window), id) == nullptr) return 0;
  return m.send(window, RCLICK_EVENT, id, value);
}

int32_t select_item(int32_t window, int32_t id, int32_t position) {
  Model& m = model();
  Window* w = m.window(window);
  Object* o = reachable_object(w, id);
  if (o == nullptr || !o->is_list()) return 0;
  bool inside = position >= 1 && position <= static_cast<int32_t>(o->items.size());
  // The choice is stored before the two events, so both handlers find it. CLICK_EVENT comes first,
  // and the answer returned is that of CHANGE_EVENT.
  o->list_index = inside ? position : 0;
  if (o->type == "Combobox" && inside) o->combo_text = o->items[position - 1].text;
  m.changed(*w, *o, CHANGE_ITEMS);
  m.send(window, CLICK_EVENT, id, o->list_index);
  return m.send(window, CHANGE_EVENT, id, position);
}

namespace {

// Where typing puts its text: at the selection, over the whole text, or over a given range.
enum class Where { Selection, Whole, Range };

// Puts `typed` in place of characters of the object's text as typing does: cut to the input
// limit (in bytes) where a whole character ends, the caret after it, the modified flag set. A
// range is [start, start + length) from 1.
int32_t edit(int32_t window, int32_t id, std::string_view typed, Where where, int32_t from = 1,
             int32_t count = 0) {
  Model& m = model();
  Window* w = m.window(window);
  Object* o = reachable_object(w, id);
  if (o == nullptr) return 0;
  std::string text = o->multiline ? with_crlf(typed) : std::string(typed);
  std::string& target = o->type == "Combobox" ? o->combo_text : o->has_own_text() ? o->text : o->caption;
  if (where == Where::Selection) from = o->sel_start, count = o->sel_length;
  // Positions count from 1 and are held to the text: in a text of 4 bytes, from 3 with a count of
  // 9 gives start 2 and length 2.
  std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(from, 1) - 1), target.size());
  std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), target.size() - start);
  if (where == Where::Whole) start = 0, length = target.size();
  if (o->type == "Combobox" && where == Where::Selection) start = target.size(), length = 0;
  bool cut = false;
  if (o->max_length > 0) {
    // The replaced part makes room: with a limit of 10, a text of 8 bytes and 3 selected, 5 remain
    // and 5 may be typed. The inner minimum keeps the unsigned subtraction from wrapping when the
    // text is already longer than the limit.
    std::size_t room = static_cast<std::size_t>(o->max_length) -
                       std::min(static_cast<std::size_t>(o->max_length), target.size() - length);
    // Cut where a whole character ends: a character cut in two is another text.
    if (text.size() > room) {
      text.resize(whole_characters(text, room));
      cut = true;
    }
  }
  // Input an editor window has no room for changes nothing there: the selection it would have
  // replaced stays.
  if (cut && text.empty() && (o->type == "Editwindow" || o->type == "Richeditwindow"))
    return cut_at_limit(window, id, true);
  target.replace(start, length, text);
  // In "abcd" with 2 characters selected from 2, typing X gives "aXd" and puts the caret at 3,
  // just after the X. The state is complete before the event goes out, as the handler may read it.
  o->sel_start = static_cast<int32_t>(start + text.size()) + 1;
  o->sel_length = 0;
  o->sel_backwards = false;
  o->modified = true;
  m.changed(*w, *o, CHANGE_TEXT);
  const int32_t answer = m.send(window, CHANGE_EVENT, id, 0);
  return cut ? cut_at_limit(window, id) : answer;
}

}  // namespace

int32_t type(int32_t window, int32_t id, std::string_view text) {
  return edit(window, id, text, Where::Selection);
}

int32_t fill(int32_t window, int32_t id, std::string_view text) {
  return edit(window, id, text, Where::Whole);
}

int32_t replace_text(int32_t window, int32_t id, int32_t start, int32_t length, std::string_view text) {
  return edit(window, id, text, Where::Range, start, length);
}

int32_t cut_at_limit(int32_t window, int32_t id, bool nothing) {
  Model& m = model();
  Window* w = m.window(window);
  const Object* o = reachable_object(w, id);
  if (o == nullptr || (o->type != "Editwindow" && o->type != "Richeditwindow")) return 0;
  return m.send(window, CHANGE_EVENT, id, nothing ? CHANGE_REFUSED_AT_LIMIT : CHANGE_CUT_AT_LIMIT);
}

void select_text(int32_t window, int32_t id, int32_t start, int32_t length) {
  select_range(window, id, start, start + std::max(length, 0));
}

void select_range(int32_t window, int32_t id, int32_t anchor, int32_t caret) {
  Model& m = model();
  Window* w = m.window(window);
  Object* o = reachable_object(w, id);
  // An unchanged selection is not reported again. Otherwise an anchor of 5 and a caret of 2 are
  // kept as start 2, length 3 and backwards. No event is sent; the back-end alone is told.
  if (o == nullptr || (o->sel_anchor() == anchor && o->sel_caret() == caret)) return;
  o->sel_start = std::min(anchor, caret);
  o->sel_length = std::abs(caret - anchor);
  o->sel_backwards = caret < anchor;
  m.changed(*w, *o, CHANGE_TEXT);
}

int32_t scroll(int32_t window, int32_t id, int32_t value) {
  Model& m = model();
  Window* w = m.window(window);
  Object* o = reachable_object(w, id);
  if (o == nullptr) return 0;
  m.set_value(*w, *o, value);
  return m.send(window, CHANGE_EVENT, id, value);
}

int32_t key(int32_t window, int32_t id, int32_t virtual_key) {
  Model& m = model();
  // The test is made on the window (id 0), not the control, so a key is sent even when the control
  // itself is disabled.
  if (reachable_object(m.window(window), 0) == nullptr) return 0;
  return m.send(window, KEY_EVENT, id, virtual_key);
}

int32_t dialog_key(int32_t window, int32_t id, int32_t virtual_key) {
  constexpr int32_t RETURN = 0x0D, ESCAPE = 0x1B;
  const int32_t answer = key(window, id, virtual_key);
  Window* w = model().window(window);
  // An answer other than 0 means the handler has dealt with the key, so no button is pressed. The
  // handler may also have closed or hidden the window, which ends the matter too. The value
  // returned is the answer to the key, not to the click.
  if (answer != 0 || w == nullptr || w->shown == Shown::Hidden) return answer;
  const Object* button = nullptr;
  if (virtual_key == RETURN) {
    button = enter_button(window, id);
  } else if (virtual_key == ESCAPE) {
    button = w->cancel_button();
  }
  if (button != nullptr) click(window, button->id);
  return answer;
}

const Object* enter_button(int32_t window, int32_t id) {
  Window* w = model().window(window);
  if (w == nullptr) return nullptr;
  // A push button with the focus is the one Enter presses, as it shows while it has the focus.
  const Object* focused = id != 0 ? reachable_object(w, id) : nullptr;
  return focused != nullptr && is_push_button(*focused) ? focused : w->default_button();
}

int32_t next_in_group(int32_t window, int32_t id, bool forward) {
  Model& m = model();
  Window* w = m.window(window);
  Object* o = reachable_object(w, id);
  if (o == nullptr || o->type != "Radiobutton") return 0;
  const std::vector<Object*> group = m.radio_group(*w, *o);
  const auto at = std::find(group.begin(), group.end(), o);
  if (at == group.end()) return 0;
  const std::size_t n = group.size(), here = static_cast<std::size_t>(at - group.begin());
  for (std::size_t step = 1; step < n; ++step) {
    // The search goes round the ends of the group. With 4 buttons and the last one focused, one
    // step forward is (3 + 1) % 4 = 0 and one back is (3 + 3) % 4 = 2; adding n - step avoids a
    // negative index. Buttons out of reach are skipped, and 0 means there is no other.
    const Object* next = group[(here + (forward ? step : n - step)) % n];
    if (next->type == "Radiobutton" && reachable_object(w, next->id) != nullptr) return next->id;
  }
  return 0;
}

void focus(int32_t window, int32_t id) {
  Model& m = model();
  Window* w = m.window(window);
  const Object* o = w != nullptr ? w->object(id) : nullptr;
  if (o == nullptr || o->role == Role::MenuItem || m.focus == o->handle) return;
  m.focus = o->handle;
  if (StandIn* s = stand_in()) s->input_noticed("focus", *w, *o);
}

bool control_uses_key(const Object& o, int32_t k) {
  constexpr int32_t BACK = 0x08, RETURN = 0x0D, PRIOR = 0x21, NEXT = 0x22, END = 0x23, HOME = 0x24,
                    LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28, INSERT = 0x2D, DELETE = 0x2E;
  if (o.role != Role::Control) return false;
  // Home and End are in both sets, since they move the caret in a text and the choice in a list.
  // For a combo box of style 2 they therefore still count, while Backspace and Delete do not.
  const bool caret = k == LEFT || k == RIGHT || k == HOME || k == END || k == BACK || k == DELETE;
  const bool moves = k == UP || k == DOWN || k == PRIOR || k == NEXT || k == HOME || k == END;
  if (o.type == "Editwindow" || o.type == "Richeditwindow" || (o.type == "Edit" && o.multiline))
    return caret || moves || k == RETURN || k == INSERT;
  if (o.type == "Edit") return caret;
  // An icon list is one column that Left and Right do not move in: they reach the window, which
  // may give them a meaning of its own (opening and closing a tree's groups).
  if (o.type == "Iconlist") return moves;
  if (o.type == "Listbox") return moves || k == LEFT || k == RIGHT;
  if (o.type == "Combobox") return moves || (o.combo_style != 2 ? caret : k == LEFT || k == RIGHT);
  if (o.type == "Scrollbar") return moves || k == LEFT || k == RIGHT;
  if (o.type == "Radiobutton") return k == UP || k == DOWN || k == LEFT || k == RIGHT;
  return false;
}

int32_t resize(int32_t window, int32_t width, int32_t height) {
  Model& m = model();
  Window* w = m.window(window);
  if (w == nullptr) return 0;
  Rect r = w->self.position;
  r.width = width;
  r.height = height;
  m.set_position(*w, w->self, r);
  return 0;
}

void place(int32_t window, const Rect& r) {
  Model& m = model();
  Window* w = m.window(window);
  // An unchanged rectangle is left alone, so the back-end gets no change report for a window that
  // is already there.
  if (w != nullptr && !(r == w->self.position)) m.set_position(*w, w->self, r);
}

void move(int32_t window, int32_t x, int32_t y) {
  const Window* w = model().window(window);
  if (w == nullptr) return;
  Rect r = w->self.position;
  r.x = x;
  r.y = y;
  place(window, r);
}

void activate(int32_t window) { model().activate(window); }

bool close(int32_t window) {
  // A window the person cannot reach (disabled, as every window is while the environment waits
  // for an outside program, or behind a modal window) is not closed by its frame either.
  if (!reachable(window, 0)) return false;
  return model().close(window);
}

}  // namespace input

}  // namespace kesh
