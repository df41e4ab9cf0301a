/*
 * Keeps each setting as a pointer to one of the allowed values in a fixed table. Names and values
 * from outside are matched against the table without regard to case, and what is stored is the
 * table's own text. Changes made through changeSetting also call keepSettings, while
 * applySettingsText and resetSettings only alter the values in memory. settingsText writes the
 * form that applySettingsText reads.
 */
#include "game/settings.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "game/settings_file.h"

namespace {

struct SettingRule {
    const char* name;
    const char* const* values;  // the values it takes, nullptr after the last; the first is the default
    const char* meaning;        // the comment above its line in the file
};

// The order matters in these lists: the first value is the default, and stepSetting walks them
// from left to right.
constexpr const char* kOnOff[] = {"on", "off", nullptr};
constexpr const char* kOffOn[] = {"off", "on", nullptr};
constexpr const char* kTargets[] = {"off", "auto", "50", "100", "200", "500", nullptr};

// A rule's place here is also its index in g_values and its place in the written file.
constexpr SettingRule kRules[] = {
    {"sound", kOnOff, "the sounds of the rounds (M on the main menu or the setup screen)"},
    {"target", kTargets, "the points that win a match, auto: 10 for each seat but one (T on the setup screen)"},
    {"phones", kOffOn, "the phone server, listening from the start (P on the setup screen, then P)"},
};
constexpr size_t kRuleCount = std::size(kRules);

// Each points at one of its rule's values, so reading never allocates and a
// reader on another thread always sees a whole value.
std::atomic<const char*> g_values[kRuleCount];

bool sameText(const char* a, const char* b) {
    // The loop stops at the end of the shorter text, and the last comparison is true only if both
    // ended there: "on" and "one" differ.
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

int ruleIndex(const char* name) {
    for (size_t i = 0; i < kRuleCount; ++i)
        if (sameText(kRules[i].name, name)) return static_cast<int>(i);
    return -1;
}

// Returns the table's pointer, not the caller's. It stays valid for the whole run, and values of
// one rule can be compared by address.
const char* valueOf(size_t rule, const char* value) {
    for (const char* const* v = kRules[rule].values; *v != nullptr; ++v)
        if (sameText(*v, value)) return *v;
    return nullptr;
}

const char* current(size_t rule) {
    // Null means never set or reset, and reads as the rule's default.
    const char* value = g_values[rule].load();
    return value != nullptr ? value : kRules[rule].values[0];
}

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// A line of a file as a message may show it: printable characters only (a
// stray escape sequence must not reach the terminal), and not too long.
std::string shown(const std::string& line) {
    constexpr size_t kShownLength = 60;
    std::string out;
    // The cut comes before the replacement, so at most 60 characters are looked at however long
    // the line is.
    for (char c : line.substr(0, kShownLength)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (line.size() > kShownLength) out += "...";
    return out;
}

std::string valuesList(size_t rule) {
    std::string list;
    for (const char* const* v = kRules[rule].values; *v != nullptr; ++v) {
        // The last value gets " or " in front: "off, auto, 50, 100, 200 or 500".
        if (!list.empty()) list += v[1] == nullptr ? " or " : ", ";
        list += *v;
    }
    return list;
}

// Why the line cannot be used, or "" when it was taken.
std::string applyLine(const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') return "";
    // Splits at the first '='; a later one stays in the value, which then matches nothing in the
    // table.
    const size_t equals = text.find('=');
    // A zero byte is refused here because the lookups below use C strings and would stop at it,
    // taking "on" followed by junk as "on".
    if (equals == std::string::npos || text.find('\0') != std::string::npos) return "not \"name = value\"";
    const std::string name = trimmed(text.substr(0, equals));
    const std::string value = trimmed(text.substr(equals + 1));
    const int rule = ruleIndex(name.c_str());
    if (rule < 0) return "no setting of that name";
    const char* known = valueOf(static_cast<size_t>(rule), value.c_str());
    if (known == nullptr) return std::string(kRules[rule].name) + " is " + valuesList(static_cast<size_t>(rule));
    // Stored without keepSettings, so loading a file does not write it again.
    g_values[rule].store(known);
    return "";
}

}  // namespace

const char* settingValue(const char* name) {
    const int rule = ruleIndex(name);
    return rule < 0 ? "" : current(static_cast<size_t>(rule));
}

// An exact comparison is enough, as settingValue gives the table's spelling. An unknown name gives
// "" and so false.
bool settingOn(const char* name) { return std::strcmp(settingValue(name), "on") == 0; }

int32_t settingNumber(const char* name, int32_t fallback) {
    const char* value = settingValue(name);
    // The first character decides: "50" becomes 50, while "auto" and the "" of an unknown name
    // give fallback.
    if (!std::isdigit(static_cast<unsigned char>(value[0]))) return fallback;
    return static_cast<int32_t>(std::strtol(value, nullptr, 10));
}

bool changeSetting(const char* name, const char* value) {
    const int rule = ruleIndex(name);
    if (rule < 0) return false;
    const char* known = valueOf(static_cast<size_t>(rule), value);
    if (known == nullptr) return false;
    // Both pointers come from the same rule's list, so comparing addresses compares values. An
    // unchanged value counts as success but does not cause the file to be kept again.
    if (current(static_cast<size_t>(rule)) == known) return true;
    g_values[rule].store(known);
    keepSettings();
    return true;
}

void changeSettingOn(const char* name, bool on) { changeSetting(name, on ? "on" : "off"); }

void stepSetting(const char* name) {
    const int rule = ruleIndex(name);
    if (rule < 0) return;
    const char* const* values = kRules[rule].values;
    const char* now = current(static_cast<size_t>(rule));
    for (const char* const* v = values; *v != nullptr; ++v) {
        if (*v != now) continue;
        // Wraps at the end of the list: target goes from "auto" to "50", and from "500" back to
        // "off".
        changeSetting(name, v[1] != nullptr ? v[1] : values[0]);
        return;
    }
}

void resetSettings() {
    // Null rather than the default's text, which current then supplies.
    for (std::atomic<const char*>& value : g_values) value.store(nullptr);
}

void applySettingsText(const std::string& text, const char* fileName, std::string& problems) {
    // A file that is not text at all would give a message for every line.
    constexpr int kMostMessages = 10;
    int ignored = 0;
    size_t begin = 0;
    // Every line is counted, blank ones and comments too, so the number in a message matches the
    // line in an editor.
    for (int number = 1; begin < text.size(); ++number) {
        size_t end = text.find('\n', begin);
        // The last line may lack its newline; begin then moves past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        const std::string why = applyLine(line);
        if (why.empty()) continue;
        // Further bad lines are still counted for the summary: 12 of them give ten messages and "2
        // more lines ignored".
        if (++ignored > kMostMessages) continue;
        char head[64];
        std::snprintf(head, sizeof head, " line %d ignored (", number);
        problems += std::string("brask: ") + fileName + head + why + "): " + shown(trimmed(line)) + "\n";
    }
    if (ignored > kMostMessages)
        problems += std::string("brask: ") + fileName + ": " + std::to_string(ignored - kMostMessages) +
                    " more lines ignored\n";
}

std::string settingsText() {
    std::string text = "# brask settings, one \"name = value\" a line; the game rewrites this file.\n";
    for (size_t i = 0; i < kRuleCount; ++i) {
        // The leading '#' makes applyLine skip the explanation when the file is read back.
        text += std::string("\n# ") + kRules[i].meaning + ": " + valuesList(i) + "\n";
        // Writes defaults out as well, so each setting has a line to edit.
        text += std::string(kRules[i].name) + " = " + current(i) + "\n";
    }
    return text;
}
