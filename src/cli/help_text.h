#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The help of the command line in lines of at most 80 columns: each option's
// and each command's text wrapped beside its name, and what an option needs
// or cannot go with said in a sentence of its text.

namespace sv::cli {

constexpr size_t kHelpWidth = 80;

// The formatter of a parser's help; the commands added after it take it too.
std::shared_ptr<CLI::Formatter> helpFormatter();

// `text` in lines of at most `width` columns, the first of which starts
// `used` columns in and the others `indent` columns in (blanks written); a
// line break in the text stays one. A word wider than its line stands alone.
std::string wrapped(std::string_view text, size_t width, size_t used, size_t indent);

// Names in a list as a sentence has them: "a, b or c" (the conjunction given).
std::string listed(const std::vector<std::string>& names, std::string_view conjunction);

// The sentences of what an option needs and what it cannot go with:
// "Needs --volume." "Cannot be used with --qtc or --volume."
std::string relationSentences(const CLI::Option& option);

}  // namespace sv::cli
