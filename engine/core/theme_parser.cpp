/*
 * Parses a theme's text line by line into a Theme and stops at the first error. FieldsOf builds a
 * table of entries, each holding a section, a key and a typed pointer into the parser's own Theme.
 * SetField finds the line's entry, marks it seen, and lets std::visit pick the Store overload for
 * the pointer's type. Palette names resolve when their line is read, so a name must be defined
 * above its first use. After the last line, CheckComplete reports the first field, in table order,
 * that was never set.
 */
#include "theme_parser.h"

#include <algorithm>
#include <map>
#include <variant>
#include <vector>

namespace quorvane::skinh {
namespace {

using Target = std::variant<std::string*, Gradient*, Rgb*, int*>;

// seen catches repeated keys during the parse and missing keys afterwards.
struct Field {
  std::string_view section;
  std::string_view key;
  Target target;
  bool seen = false;
};

void AddLook(std::vector<Field>& fields, std::string_view section, Look& look) {
  fields.push_back({section, "background", &look.background});
  fields.push_back({section, "border", &look.border});
  fields.push_back({section, "text", &look.text});
}

// The pointers refer to t, so the table is valid only while that Theme stays in place. Run builds
// it from theme_ and moves theme_ out only after the last Store.
std::vector<Field> FieldsOf(Theme& t) {
  std::vector<Field> f;
  f.push_back({"skin", "name", &t.name});
  f.push_back({"window", "background", &t.window.background});
  f.push_back({"window", "text", &t.window.text});
  f.push_back({"label", "text", &t.label.text});
  AddLook(f, "title", t.title.active);
  f.push_back({"title", "radius", &t.title.radius});
  AddLook(f, "title:backdrop", t.title.backdrop);
  AddLook(f, "title-button", t.titleButton.normal);
  f.push_back({"title-button", "radius", &t.titleButton.radius});
  AddLook(f, "title-button:hover", t.titleButton.hover);
  AddLook(f, "title-button:pressed", t.titleButton.pressed);
  AddLook(f, "button", t.button.normal);
  f.push_back({"button", "radius", &t.button.radius});
  AddLook(f, "button:hover", t.button.hover);
  AddLook(f, "button:pressed", t.button.pressed);
  AddLook(f, "button:disabled", t.button.disabled);
  f.push_back({"progress", "trough", &t.progress.trough});
  f.push_back({"progress", "trough-border", &t.progress.troughBorder});
  f.push_back({"progress", "fill", &t.progress.fill});
  f.push_back({"progress", "fill-border", &t.progress.fillBorder});
  f.push_back({"progress", "text", &t.progress.text});
  f.push_back({"progress", "radius", &t.progress.radius});
  f.push_back({"message", "background", &t.message.background});
  f.push_back({"message", "text", &t.message.text});
  return f;
}

constexpr std::string_view kPalette = "palette";
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Example: "jade  deep" gives {"jade", "deep"}. No word is ever empty, which Resolve relies on
// when it reads word[0].
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = text.find_first_not_of(kBlanks, at)) {
    // find_first_of returns npos for the last word, and min turns that into the text's end.
    const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsPaletteName(std::string_view name) {
  // A name must start with a lower-case letter, so none begins with '#'. Resolve uses this to tell
  // literals from names by the first character.
  if (name.empty() || name.size() > 32 || name[0] < 'a' || name[0] > 'z') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool HasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Tabs stay allowed as blanks, while DEL and the other C0 controls are refused.
    return (byte < 0x20 && c != '\t') || byte == 0x7f;
  });
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

class Parser {
 public:
  ParsedTheme Run(std::string_view text) {
    fields_ = FieldsOf(theme_);
    // line_ advances after each line, so it is 1-based while a line is parsed. A text ending in
    // '\n' yields a final empty line, which is skipped. An empty text yields one empty line, after
    // which CheckComplete reports that [skin] lacks 'name'.
    for (std::size_t start = 0; start <= text.size() && error_.empty(); ++line_) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      ParseLine(text.substr(start, end - start));
      start = end + 1;
    }
    if (error_.empty()) CheckComplete();
    if (!error_.empty()) return {std::nullopt, {errorLine_, error_}};
    return {std::move(theme_), {}};
  }

 private:
  void Fail(std::string message) {
    error_ = std::move(message);
    errorLine_ = line_;
  }

  void ParseLine(std::string_view raw) {
    // Dropping a trailing '\r' accepts CRLF line ends, which the control check would otherwise
    // refuse.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (HasControlCharacter(raw)) return Fail("control character in line");
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') return;
    if (line[0] == '[') return OpenSection(line);
    if (section_.empty()) return Fail("key outside a section");
    // The key runs to the first blank and the value is the rest, trimmed. A key on its own gets an
    // empty value, which each Store and DefineColour refuse.
    const std::size_t keyEnd = std::min(line.find_first_of(kBlanks), line.size());
    const std::string_view key = line.substr(0, keyEnd);
    const std::string_view value = Trim(line.substr(keyEnd));
    if (section_ == kPalette) return DefineColour(key, value);
    SetField(key, value);
  }

  void OpenSection(std::string_view line) {
    if (line.back() != ']') return Fail("section header lacks ']'");
    const std::string_view name = line.substr(1, line.size() - 2);
    // A section counts as known when any field lives in it, or when it is [palette], which holds
    // no fields.
    const bool known =
        name == kPalette || std::any_of(fields_.begin(), fields_.end(),
                                        [&](const Field& f) { return f.section == name; });
    if (!known) return Fail("unknown section [" + std::string(name) + "]");
    // A section may appear only once, so its keys cannot be split over two headers.
    if (std::find(opened_.begin(), opened_.end(), name) != opened_.end()) {
      return Fail("section [" + std::string(name) + "] appears twice");
    }
    opened_.push_back(name);
    section_ = name;
  }

  void DefineColour(std::string_view name, std::string_view value) {
    if (!IsPaletteName(name)) return Fail("bad palette name " + Quoted(name));
    if (palette_.count(name) != 0) return Fail("palette colour " + Quoted(name) + " defined twice");
    const auto colour = ParseHexColour(value);
    if (!colour) return Fail("palette colour " + Quoted(name) + " needs one #rrggbb value");
    palette_.emplace(name, *colour);
  }

  void SetField(std::string_view key, std::string_view value) {
    const auto field = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) {
      return f.section == section_ && f.key == key;
    });
    if (field == fields_.end()) {
      return Fail("unknown key " + Quoted(key) + " in [" + std::string(section_) + "]");
    }
    // The field is marked before storing, since a failed Store ends the parse anyway.
    if (field->seen) return Fail("key " + Quoted(key) + " repeated");
    field->seen = true;
    std::visit([&](auto* target) { Store(value, *target); }, field->target);
  }

  void Store(std::string_view value, std::string& name) {
    // The value is the rest of the line, so inner spaces stay: "Jade Harbour" is one 12-byte name.
    if (value.empty() || value.size() > kMaxNameLength) {
      return Fail("name must be 1 to " + std::to_string(kMaxNameLength) + " bytes");
    }
    name = value;
  }

  void Store(std::string_view value, Rgb& colour) {
    const auto words = Words(value);
    if (words.size() != 1) return Fail("expected one colour");
    // A failed lookup has already recorded its error, and the colour is left untouched.
    if (const auto resolved = Resolve(words[0])) colour = *resolved;
  }

  void Store(std::string_view value, Gradient& gradient) {
    const auto words = Words(value);
    if (words.empty() || words.size() > kMaxGradientStops) {
      return Fail("expected 1 to " + std::to_string(kMaxGradientStops) + " colours");
    }
    for (const std::string_view word : words) {
      const auto resolved = Resolve(word);
      // Stops at the first bad word, whose error Resolve has already recorded.
      if (!resolved) return;
      gradient.push_back(*resolved);
    }
  }

  void Store(std::string_view value, int& pixels) {
    // At most two digits are accepted, so stoi never sees a number it cannot hold: "24" passes,
    // "25" and "007" fail, and a sign makes the value -1.
    const bool digits =
        !value.empty() && value.size() <= 2 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int number = digits ? std::stoi(std::string(value)) : -1;
    if (number < 0 || number > kMaxRadius) {
      return Fail("radius must be 0 to " + std::to_string(kMaxRadius) + " pixels");
    }
    pixels = number;
  }

  std::optional<Rgb> Resolve(std::string_view word) {
    // A word starting with '#' is always treated as a literal, never as a palette name.
    if (word[0] == '#') {
      const auto colour = ParseHexColour(word);
      if (!colour) Fail("bad colour " + Quoted(word) + ", expected #rrggbb");
      return colour;
    }
    const auto named = palette_.find(word);
    if (named == palette_.end()) {
      Fail("unknown colour " + Quoted(word));
      return std::nullopt;
    }
    return named->second;
  }

  void CheckComplete() {
    const auto missing =
        std::find_if(fields_.begin(), fields_.end(), [](const Field& f) { return !f.seen; });
    if (missing == fields_.end()) return;
    line_ = 0;
    Fail("[" + std::string(missing->section) + "] lacks " + Quoted(missing->key));
  }

  Theme theme_{};
  std::vector<Field> fields_;
  std::vector<std::string_view> opened_;
  std::map<std::string_view, Rgb, std::less<>> palette_;
  std::string_view section_;
  int line_ = 1;
  int errorLine_ = 0;
  std::string error_;
};

}  // namespace

ParsedTheme ParseTheme(std::string_view text) { return Parser().Run(text); }

}  // namespace quorvane::skinh
