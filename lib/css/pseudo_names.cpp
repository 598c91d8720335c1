/*
 * Answers whether a selector's pseudo name belongs to a fixed set, by searching constant tables.
 * Plain and functional spellings have separate tables, because a name may exist in one form only:
 * "hover" is known plain, "lang" only as a function. Both is_known lookups let names that start
 * with "-" through before they search, and the pseudo-class lookup also takes in the scrollbar
 * states. Comparisons are exact, so callers have to pass lower-case names; no state is kept
 * between calls.
 */
#include "lib/css/pseudo_names.h"

#include <algorithm>
#include <array>

namespace vantle::css {
namespace {

// Pseudo-classes written without parentheses. The size is spelled out and has to follow the
// entries: one too small does not compile, while one too large compiles and leaves empty names at
// the end, which would make the empty name a known one.
constexpr std::array<std::string_view, 57> kPseudoClasses = {"active",
                                                             "any-link",
                                                             "autofill",
                                                             "blank",
                                                             "buffering",
                                                             "checked",
                                                             "closed",
                                                             "current",
                                                             "default",
                                                             "defined",
                                                             "disabled",
                                                             "empty",
                                                             "enabled",
                                                             "first-child",
                                                             "first-of-type",
                                                             "focus",
                                                             "focus-visible",
                                                             "focus-within",
                                                             "fullscreen",
                                                             "future",
                                                             "host",
                                                             "hover",
                                                             "in-range",
                                                             "indeterminate",
                                                             "invalid",
                                                             "last-child",
                                                             "last-of-type",
                                                             "link",
                                                             "local-link",
                                                             "modal",
                                                             "muted",
                                                             "only-child",
                                                             "only-of-type",
                                                             "open",
                                                             "optional",
                                                             "out-of-range",
                                                             "past",
                                                             "paused",
                                                             "picture-in-picture",
                                                             "placeholder-shown",
                                                             "playing",
                                                             "popover-open",
                                                             "read-only",
                                                             "read-write",
                                                             "required",
                                                             "root",
                                                             "scope",
                                                             "seeking",
                                                             "stalled",
                                                             "target",
                                                             "target-within",
                                                             "user-invalid",
                                                             "user-valid",
                                                             "valid",
                                                             "visited",
                                                             "volume-locked",
                                                             "active-view-transition"};
// The states of ::-webkit-scrollbar parts (the selector parser checks where they stand).
constexpr std::array<std::string_view, 11> kScrollbarStates = {
    "horizontal",    "vertical",      "decrement", "increment",      "start",          "end",
    "double-button", "single-button", "no-button", "corner-present", "window-inactive"};
// Pseudo-classes that take arguments. "host" stands in the plain table too, since :host and
// :host(...) both exist; a name with two forms needs an entry in each table. Nothing falls back
// from one table to the other, so a plain "not" is unknown.
constexpr std::array<std::string_view, 15> kFunctionalPseudoClasses = {"lang",
                                                                       "dir",
                                                                       "not",
                                                                       "is",
                                                                       "where",
                                                                       "has",
                                                                       "host",
                                                                       "nth-child",
                                                                       "nth-last-child",
                                                                       "nth-of-type",
                                                                       "nth-last-of-type",
                                                                       "nth-col",
                                                                       "nth-last-col",
                                                                       "state",
                                                                       "active-view-transition-type"};
// Pseudo-elements written without arguments. "marker" is listed here and not among the
// pseudo-classes, so "::marker" is known while ":marker" is not.
constexpr std::array<std::string_view, 19> kPseudoElements = {
    "before",          "after",    "first-line",           "first-letter",    "marker",         "placeholder",
    "selection",       "backdrop", "file-selector-button", "grammar-error",   "spelling-error", "target-text",
    "details-content", "cue",      "cue-region",           "view-transition", "picker-icon",    "checkmark",
    "search-text"};
// "cue" and "cue-region" are in the plain table as well, because both can be written with or
// without arguments. The others here are known only as functions: a plain "part" is looked up in
// kPseudoElements and not found.
constexpr std::array<std::string_view, 10> kFunctionalPseudoElements = {"cue",
                                                                        "cue-region",
                                                                        "part",
                                                                        "slotted",
                                                                        "highlight",
                                                                        "view-transition-group",
                                                                        "view-transition-image-pair",
                                                                        "view-transition-old",
                                                                        "view-transition-new",
                                                                        "picker"};

// N is deduced from the table, so one function serves arrays of different sizes. The search
// compares whole names with their case kept: neither "Hover" nor "focus-v" is found.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Vendor-prefixed and other names that start with "-" are each browser's own business.
bool is_prefixed(std::string_view name) {
  // One dash is enough, whatever follows it. An empty name is not prefixed, as starts_with is
  // false for it, and goes on to the tables.
  return name.starts_with('-');
}

}  // namespace

// The prefix test comes first, so "-webkit-any" is known with or without arguments. Only the plain
// form goes on to the scrollbar states: "horizontal" is known, but written as a function it is
// looked up in kFunctionalPseudoClasses alone and is unknown.
bool is_known_pseudo_class(std::string_view name, bool functional) {
  if (is_prefixed(name)) return true;
  if (functional) return contains(kFunctionalPseudoClasses, name);
  return contains(kPseudoClasses, name) || is_scrollbar_state(name);
}

// Searches a table kept apart from kPseudoClasses, so a caller can ask for these states alone.
// is_known_pseudo_class builds on it: a state added to the table becomes a known pseudo-class
// without a second entry.
bool is_scrollbar_state(std::string_view name) {
  return contains(kScrollbarStates, name);
}

// Works like is_known_pseudo_class without the scrollbar states. "-webkit-scrollbar" needs no
// entry, as its dash settles the answer before a table is searched, and "slotted" is known only
// when `functional` is true.
bool is_known_pseudo_element(std::string_view name, bool functional) {
  if (is_prefixed(name)) return true;
  return functional ? contains(kFunctionalPseudoElements, name) : contains(kPseudoElements, name);
}

}  // namespace vantle::css
