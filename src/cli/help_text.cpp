#include "cli/help_text.h"

#include <set>
#include <vector>

namespace sv::cli {

namespace {

// Where the text of an option or a command starts, as the parser lays it out.
constexpr size_t kNameColumn = 30;

// The choices of an option with a list of them ("TEXT:{text,json,csv}" as the
// parser names its type) as {text,json,csv}: the shell completions read them there.
std::string typeText(const CLI::Option& option) {
  std::string type = option.get_type_name();
  const size_t colon = type.find(":{");
  if (colon == std::string::npos || type.back() != '}') return type;
  return type.substr(colon + 1);
}

// An option's name and type on lines of at most 80 columns: a list of choices
// too long for one is broken after a comma, its lines indented further.
std::string nameLines(const std::string& name) {
  if (name.size() <= kHelpWidth) return name;
  std::string out, line;
  size_t start = 0;
  while (start < name.size()) {
    size_t comma = name.find(',', start);
    const size_t end = comma == std::string::npos ? name.size() : comma + 1;
    const std::string piece = name.substr(start, end - start);
    if (!line.empty() && line.size() + piece.size() > kHelpWidth) {
      out += line + "\n";
      line = "      ";
    }
    line += piece;
    start = end;
  }
  return out + line;
}

std::vector<std::string> namesOf(const std::set<CLI::Option*>& options) {
  std::vector<std::string> names;
  names.reserve(options.size());
  for (const CLI::Option* o : options) names.push_back(o->get_name());
  return names;
}

class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* opt, bool is_positional) const override {
    const std::string name = make_option_name(opt, is_positional);
    return layout(name + make_option_opts(opt), make_option_desc(opt));
  }

  // The type and the repeat; what it needs and excludes is said in its text.
  std::string make_option_opts(const CLI::Option* opt) const override {
    std::string out;
    if (opt->get_type_size() != 0) {
      const std::string type = typeText(*opt);
      if (!type.empty()) out += " " + get_label(type);
      if (!opt->get_default_str().empty()) out += "=" + opt->get_default_str();
      if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) {
        out += " ...";
      } else if (opt->get_expected_min() > 1) {
        out += " x " + std::to_string(opt->get_expected());
      }
      if (opt->get_required()) out += " " + get_label("REQUIRED");
    }
    return out;
  }

  std::string make_option_desc(const CLI::Option* opt) const override {
    std::string text = opt->get_description();
    std::string relations = relationSentences(*opt);
    if (relations.empty()) return text;
    if (text.empty()) return relations;
    const char last = text.back();
    return text + (last == '.' || last == '!' || last == '?' ? " " : ". ") + relations;
  }

  std::string make_subcommand(const CLI::App* sub) const override {
    return layout(sub->get_display_name(true), sub->get_description());
  }

  std::string make_description(const CLI::App* app) const override {
    const std::string text = CLI::Formatter::make_description(app);
    return text.empty() ? text : wrapped(text, kHelpWidth, 0, 0);
  }

  std::string make_footer(const CLI::App* app) const override {
    const std::string text = CLI::Formatter::make_footer(app);
    return text.empty() ? text : wrapped(text, kHelpWidth, 0, 0);
  }

 private:
  // "  NAME" and its text beside it, or under it when the name is too wide.
  static std::string layout(const std::string& name, const std::string& text) {
    std::string out = nameLines("  " + name);
    if (!text.empty()) {
      if (out.size() >= kNameColumn) {
        out += "\n";
        out.append(kNameColumn, ' ');
      } else {
        out.append(kNameColumn - out.size(), ' ');
      }
      out += wrapped(text, kHelpWidth, kNameColumn, kNameColumn);
    }
    return out + "\n";
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> helpFormatter() {
  return std::make_shared<HelpFormatter>();
}

std::string wrapped(std::string_view text, size_t width, size_t used, size_t indent) {
  std::string out;
  size_t column = used;
  bool line_empty = true;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      out += '\n';
      ++i;
      if (i < text.size()) {
        out.append(indent, ' ');
        column = indent;
      } else {
        column = 0;
      }
      line_empty = true;
      continue;
    }
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = text.find_first_of(" \n", i);
    const std::string_view word = text.substr(i, end == std::string_view::npos ? end : end - i);
    i += word.size();
    if (!line_empty && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_empty = false;
  }
  return out;
}

std::string listed(const std::vector<std::string>& names, std::string_view conjunction) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      text += i + 1 == names.size() ? " " + std::string(conjunction) + " " : ", ";
    }
    text += names[i];
  }
  return text;
}

std::string relationSentences(const CLI::Option& option) {
  std::string text;
  if (!option.get_needs().empty()) {
    text += "Needs " + listed(namesOf(option.get_needs()), "and") + ".";
  }
  if (!option.get_excludes().empty()) {
    if (!text.empty()) text += " ";
    text += "Cannot be used with " + listed(namesOf(option.get_excludes()), "or") + ".";
  }
  return text;
}

}  // namespace sv::cli
